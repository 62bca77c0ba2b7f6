/*
 * Runs a menu with two cursors, one over the editors and one over the mod folders. create() builds
 * the rows and the bottom bar, finds the current mod folder in the list, then calls both change
 * methods with step 0 to apply that starting state. From then on update() turns key presses into
 * steps and recomputes the place and brightness of the rows from curSelected. Accepting compares
 * the selected label's text, so the labels double as keys.
 */
#include "editors/MasterEditorMenu.h"

#include <algorithm>
#include <cctype>

#include "core/LoadingState.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "core/WeekData.h"
#include "kit/G.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "menus/FreeplayState.h"
#include "menus/MainMenuState.h"
#include "objects/Character.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"

namespace brisko {

namespace {

void playScroll() {
  if (auto asset = Paths::sound("scrollMenu")) kit::G::sound().play(asset, 0.5);
}

// A step past either end lands on the opposite end and the overshoot is lost: with 6 entries, -1
// gives 5, 6 gives 0 and 8 gives 0 as well. An empty list gives 0.
int wrap(int value, int count) {
  if (count <= 0) return 0;
  if (value < 0) return count - 1;
  if (value >= count) return 0;
  return value;
}

// Editors that may need their assets loaded first go through the loading screen, without the fade.
void openThroughLoading(std::shared_ptr<kit::State> editor) {
  kit::G::switchState(LoadingState::getNextState(std::move(editor), false));
}

}  // namespace

// openSelected() compares against these exact strings, so a renamed entry has to be renamed there
// too. The single empty entry in directories keeps that list from starting empty, which the search
// in create() relies on when it skips entry 0.
MasterEditorMenu::MasterEditorMenu()
    : options{"Week Editor",      "Menu Character Editor", "Dialogue Editor", "Dialogue Portrait Editor",
              "Character Editor", "Chart Editor"},
      directories{std::nullopt} {}

void MasterEditorMenu::create() {
  if (kit::Camera* cam = kit::G::camera()) cam->bgColor = 0xFF000000;
  DiscordClient::changePresence("Editors Main Menu");

  auto bg = std::make_shared<kit::Sprite>(0, 0);
  if (auto g = Paths::returnGraphic("menuDesat")) bg->loadGraphic(g);
  bg->scrollFactor.set(0, 0);
  bg->setColor(0xFF353535);
  add(bg);

  grpTexts = std::make_shared<kit::TypedGroup<Alphabet>>();
  add(grpTexts);
  for (size_t i = 0; i < options.size(); ++i) {
    auto text = std::make_shared<Alphabet>(0, 30 + 70 * static_cast<double>(i), options[i], true, false);
    text->isMenuItem = true;
    text->targetY = static_cast<double>(i);
    grpTexts->add(text);
  }

  const double W = kit::G::width, H = kit::G::height;
  // The bar's height equals its distance from the bottom edge, so it ends flush with the screen;
  // the two 42s belong together.
  auto bar = std::make_shared<kit::Sprite>(0, H - 42);
  bar->makeGraphic(static_cast<int>(W), 42, 0xFF000000);
  bar->setAlpha(0.6);
  add(bar);

  directoryTxt = std::make_shared<kit::Text>(bar->x, bar->y + 4, W, "", 32);
  directoryTxt->setFormat(Paths::fontPath("vcr.ttf"), 32, kit::colors::WHITE, kit::TextAlign::Center);
  directoryTxt->scrollFactor.set(0, 0);
  add(directoryTxt);

  for (const std::string& folder : Paths::getModDirectories()) directories.emplace_back(folder);
  // The empty name stands for no folder and matches only entry 0.
  const std::string& current = Paths::currentModDirectory();
  if (!current.empty()) {
    // The result is an index into the whole list, entry 0 included: with folders a and b and b
    // current, it is 2. A folder that is not listed leaves curDirectory at 0.
    const auto found = std::find(directories.begin() + 1, directories.end(), std::optional<std::string>(current));
    if (found != directories.end()) curDirectory = static_cast<int>(found - directories.begin());
  }

  // Must come after the search above: even with step 0 it applies the entry at curDirectory, so
  // running it earlier would act on entry 0 instead of the folder in use.
  changeDirectory();
  changeSelection();

  kit::G::mouse().visible = false;
  MusicBeatState::create();
}

void MasterEditorMenu::changeSelection(int step) {
  playScroll();
  curSelected = wrap(curSelected + step, static_cast<int>(options.size()));
}

void MasterEditorMenu::changeDirectory(int step) {
  playScroll();
  curDirectory = wrap(curDirectory + step, static_cast<int>(directories.size()));
  WeekData::setDirectoryFromWeek();
  std::string shown = "< No Mod Directory Loaded >";
  const auto& entry = directories[static_cast<size_t>(curDirectory)];
  // The "no directory" text stays for entry 0, for an empty name, and when
  // setCurrentModDirectory() reports failure.
  if (entry && !entry->empty() && Paths::setCurrentModDirectory(*entry))
    shown = "< Loaded Mod Directory: " + *entry + " >";
  // Only the displayed copy is upper-cased; the entry keeps its spelling. The unsigned char
  // parameter matters because toupper is undefined for negative char values, which bytes of
  // non-ASCII folder names can be.
  std::transform(shown.begin(), shown.end(), shown.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (directoryTxt) directoryTxt->setText(shown);
}

void MasterEditorMenu::openSelected() {
  const std::string& entry = options[static_cast<size_t>(curSelected)];
  if (entry == "Character Editor") {
    openThroughLoading(Screens::make("editors.CharacterEditorState",
                                     {kit::Value(Character::DEFAULT_CHARACTER), kit::Value(false)}));
  } else if (entry == "Chart Editor") {
    openThroughLoading(Screens::make("editors.ChartingState"));
  } else if (entry == "Dialogue Editor") {
    openThroughLoading(Screens::make("editors.DialogueEditorState"));
  } else if (entry == "Dialogue Portrait Editor") {
    openThroughLoading(Screens::make("editors.DialogueCharacterEditorState"));
  } else if (entry == "Menu Character Editor") {
    MusicBeatState::switchState(Screens::make("editors.MenuCharacterEditorState"));
  } else if (entry == "Week Editor") {
    MusicBeatState::switchState(Screens::make("editors.WeekEditorState"));
  }
  // Runs after whichever branch was taken, so the menu music is silenced for both ways of opening
  // an editor.
  if (auto& music = kit::G::sound().music) music->setVolume(0);
  FreeplayState::destroyFreeplayVocals();
}

void MasterEditorMenu::update(double elapsed) {
  Controls& c = controls();
  if (c.UI_UP_P()) changeSelection(-1);
  if (c.UI_DOWN_P()) changeSelection(1);
  if (c.UI_LEFT_P()) changeDirectory(-1);
  if (c.UI_RIGHT_P()) changeDirectory(1);

  if (c.BACK()) MusicBeatState::switchState(std::make_shared<MainMenuState>());
  if (c.ACCEPT()) openSelected();

  if (grpTexts) {
    for (size_t k = 0; k < grpTexts->members.size(); ++k) {
      const auto& text = grpTexts->members[k];
      if (!text) continue;
      // Rows are placed by their distance from the selection: with curSelected 2, row 0 gets -2
      // and row 2 gets 0, the only value drawn at full opacity.
      text->targetY = static_cast<double>(static_cast<int>(k) - curSelected);
      text->setAlpha(text->targetY == 0 ? 1 : 0.6);
    }
  }
  MusicBeatState::update(elapsed);
}

KIT_REFLECT_CLASS(MasterEditorMenu, "editors.MasterEditorMenu") {
  using M = MasterEditorMenu;
  cls.base<MusicBeatState>();
  cls.constructorOf<>();
  cls.field("options", &M::options);
  cls.readonly("grpTexts", [](M& m) { return kit::Value::object(m.grpTexts); });
  // A script's write to curSelected shows at the next update(), while one to curDirectory takes
  // effect only when changeDirectory() runs.
  cls.field("curSelected", &M::curSelected);
  cls.field("curDirectory", &M::curDirectory);
  cls.readonly("directoryTxt", [](M& m) { return kit::Value::object(m.directoryTxt); });
  cls.method("changeSelection", [](M& m, int step) { m.changeSelection(step); });
  cls.method("changeDirectory", [](M& m, int step) { m.changeDirectory(step); });
}

}  // namespace brisko
