/*
 * Shows the list of options entries and opens the page or screen behind the chosen one. A label
 * leads through entryScreens to a registered class name; most labels become a substate over the
 * hub, while the delay entry replaces the hub. Settings are written when the hub is created and
 * after a page closes. The closing only raises a flag, which tryUpdate acts on once the frame's
 * update has returned.
 */
#include "options/OptionsState.h"

#include "core/LoadingState.h"
#include "core/Screens.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Notice.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "objects/Alphabet.h"
#include "options/OptionsCommon.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"

namespace brisko {

const std::vector<std::string> OptionsState::kEntries{"Note Colors", "Controls", "Adjust Delay", "Graphics",
                                                      "Visuals and UI", "Gameplay", "Misc"};
// Keys must match the labels letter for letter, since a label without an entry here is ignored
// when chosen.
std::map<std::string, std::string> OptionsState::entryScreens{
    {"Note Colors", "options.NotesSubState"},
    {"Controls", "options.ControlsSubState"},
    {"Adjust Delay", "options.NoteOffsetState"},
    {"Graphics", "options.GraphicsSettingsSubState"},
    {"Visuals and UI", "options.VisualsUISubState"},
    {"Gameplay", "options.GameplaySettingsSubState"},
    {"Misc", "options.VsyncSubState"},
};
int OptionsState::curSelected = 0;

namespace {

// Logged when an entry's page or screen is not in the game yet.
void missing(const std::string& label, const std::string& name) {
  kit::logMessage("Options: \"" + label + "\" opens nothing yet (no " + name + ")");
}

// A page by the name its class registered; null when none of that name can be made.
std::shared_ptr<kit::SubState> makePage(const std::string& name) {
  // Going by registered name means the hub needs no include of the page classes.
  const kit::ClassInfo* cls = kit::Reflect::findClass(name);
  if (!cls || !cls->canConstruct()) return nullptr;
  return kit::Reflect::create(cls, {}).as<kit::SubState>();
}

}  // namespace

// Copies the list, so changing one hub's options leaves kEntries as it was.
OptionsState::OptionsState() : options(kEntries) {}

void OptionsState::create() {
  DiscordClient::changePresence("Options Menu");
  options::addBackdrop(*this);

  grpOptions = std::make_shared<kit::TypedGroup<Alphabet>>();
  add(grpOptions);
  const double half = static_cast<double>(options.size()) / 2;
  for (size_t i = 0; i < options.size(); ++i) {
    auto text = std::make_shared<Alphabet>(0, 0, options[i], true);
    text->screenCenter();
    // Spreads the entries evenly around the centre: with seven, half is 3.5, so the first is moved
    // by -300, the fourth by 0 and the last by 300.
    text->setY(text->y + 100 * (static_cast<double>(i) - half) + 50);
    grpOptions->add(text);
  }
  selectorLeft = std::make_shared<Alphabet>(0, 0, ">", true);
  add(selectorLeft);
  selectorRight = std::make_shared<Alphabet>(0, 0, "<", true);
  add(selectorRight);

  // Runs after both selectors exist, because it positions them beside the selected entry.
  changeSelection(0);
  // Covers changes made on the delay screen, which comes back to a new hub and so never passes
  // through closeSubState.
  save();
  MusicBeatState::create();
}

// Steps of one wrap at both ends. A change of 0 just reapplies the layout, and also brings a kept
// index that is past the end of a shorter list back to 0.
void OptionsState::changeSelection(int change) {
  const int n = static_cast<int>(options.size());
  if (n == 0) return;
  curSelected += change;
  if (curSelected < 0) curSelected = n - 1;
  if (curSelected >= n) curSelected = 0;
  for (size_t i = 0; i < grpOptions->members.size(); ++i) {
    auto& text = grpOptions->members[i];
    if (!text) continue;
    // The distance in rows from the selected entry; both terms are whole numbers, so the exact
    // comparison with 0 below holds.
    text->targetY = static_cast<double>(i) - curSelected;
    text->setAlpha(0.6);
    if (text->targetY == 0) {
      text->setAlpha(1);
      selectorLeft->setPosition(text->x - 63, text->y);
      selectorRight->setPosition(text->x + text->width + 15, text->y);
    }
  }
  options::playSound("scrollMenu", 0.5);
}

void OptionsState::update(double elapsed) {
  MusicBeatState::update(elapsed);
  Controls& c = controls();
  if (c.UI_UP_P()) changeSelection(-1);
  if (c.UI_DOWN_P()) changeSelection(1);

  if (c.BACK()) {
    // When the flag on the current PlayState is set, Back starts a new PlayState with the music
    // muted; otherwise it goes to the main menu.
    if (PlayState::instance && PlayState::instance->backOutfromOptions) {
      if (auto& music = kit::G::sound().music) music->setVolume(0);
      options::playSound("cancelMenu", 1);
      MusicBeatState::switchState(std::make_shared<PlayState>());
    } else {
      options::playSound("cancelMenu", 1);
      MusicBeatState::switchState(Screens::make("MainMenuState"));
    }
  }

  // The range test matters because options and curSelected can both be changed through reflection
  // between key presses.
  if (c.ACCEPT() && curSelected >= 0 && static_cast<size_t>(curSelected) < options.size())
    openSelectedSubstate(options[static_cast<size_t>(curSelected)]);
}

// An unknown label does nothing, while a known label whose class cannot be made is logged.
void OptionsState::openSelectedSubstate(const std::string& label) {
  auto entry = entryScreens.find(label);
  if (entry == entryScreens.end()) return;
  // This entry is a full state, so it is made through Screens and switched to; the others are
  // substates and open over the hub.
  if (label == "Adjust Delay") {
    // The hub is left for the delay screen, with the music left playing.
    if (auto screen = Screens::tryMake(entry->second)) {
      LoadingState::loadAndSwitchState(screen);
    } else {
      missing(label, entry->second);
    }
  } else if (auto page = makePage(entry->second)) {
    openSubState(page);
  } else {
    missing(label, entry->second);
  }
}

void OptionsState::closeSubState() {
  MusicBeatState::closeSubState();
  // Saved once the closing page's frame is over, so a change made in that same frame is kept too.
  saveAfterFrame_ = true;
}

void OptionsState::tryUpdate(double elapsed) {
  MusicBeatState::tryUpdate(elapsed);
  if (saveAfterFrame_) {
    // Cleared whatever save returns, so a failed save gives one notice and is not repeated each
    // frame.
    saveAfterFrame_ = false;
    save();
  }
}

// On failure the player is told why and the values in memory stay as they are; a later page close
// tries again.
bool OptionsState::save() {
  std::string why;
  if (ClientPrefs::saveSettings(&why)) return true;
  kit::notice("The settings could not be saved: " + why + ". They stay in force until the game ends.");
  return false;
}

KIT_REFLECT_CLASS(OptionsState, "options.OptionsState") {
  using O = OptionsState;
  cls.base<MusicBeatState>();
  // Writable, but the texts in grpOptions are built once in create, so a later change to the list
  // does not alter what is drawn.
  cls.field("options", &O::options);
  cls.readonly("grpOptions", [](O& o) { return kit::Value::object(o.grpOptions); });
  cls.readonly("selectorLeft", [](O& o) { return kit::Value::object(o.selectorLeft); });
  cls.readonly("selectorRight", [](O& o) { return kit::Value::object(o.selectorRight); });
  cls.staticVar("curSelected", &O::curSelected);
  cls.method("changeSelection", [](O& o, int change) { o.changeSelection(change); });
  cls.method("openSelectedSubstate", [](O& o, const std::string& label) { o.openSelectedSubstate(label); });
  cls.constructor([](std::vector<kit::Value>&) { return std::make_shared<OptionsState>(); });
}

}  // namespace brisko
