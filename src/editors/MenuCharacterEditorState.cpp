/*
 * Edits one menu character record, characterFile, and previews it in one of three character slots.
 * Widget events, arrow keys and loaded files all write into that record; reloadSelectedCharacter()
 * then pushes it into the slot chosen by curTypeSelected, and updateOffset() does the same for the
 * position alone. The slots that are not selected show their defaults, dimmed. create() has to
 * build the record, the slots and the widgets before the first updateCharTypeBox(), which reaches
 * into all of them. Saving writes the record, not the preview.
 */
#include "editors/MenuCharacterEditorState.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "editors/EditorFiles.h"
#include "editors/MasterEditorMenu.h"
#include "editors/TypingGuard.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Mouse.h"
#include "kit/Notice.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/ui/UIButton.h"
#include "startup/DiscordClient.h"

namespace brisko {

// Presence updates go through this replaceable function; presence() tests it first, so an empty
// one turns them off.
std::function<void(const std::string&, const std::string&)> MenuCharacterEditorState::sendPresence =
    [](const std::string& details, const std::string& state) { DiscordClient::changePresence(details, state); };

namespace {

const editorFiles::FileKind kMenuCharacterKind{"menu character file", {"idle_anim", "confirm_anim"}, ""};
// Serves both as the type number and as the slot index in grpWeekCharacters, so it has to match
// the number given to the Boyfriend checkbox in addTypeUI().
constexpr int kBoyfriend = 1;

// The record a fresh editor starts from. Its image and animations match each other, so there is
// something to preview before the user types or loads anything.
kit::Value newCharacterFile() {
  kit::Value file = kit::Value::map();
  file.set("idle_anim", kit::Value("M Dad Idle"));
  file.set("image", kit::Value("Menu_Dad"));
  file.set("position", kit::Value::array({0, 0}));
  file.set("scale", kit::Value(1));
  file.set("confirm_anim", kit::Value("M Dad Idle"));
  return file;
}

// A value that is not a string reads as empty text, so a loaded record with a wrong type there can
// still fill the input fields.
std::string textOf(const kit::Value& file, const char* key) {
  const kit::Value& v = file.get(key);
  return v.isString() ? v.asString() : std::string();
}

std::shared_ptr<kit::Text> label(double x, double y, const std::string& text) {
  return std::make_shared<kit::Text>(x, y, 0, text);
}

}  // namespace

// The range is checked by at(): a negative curTypeSelected turns into a huge index in the cast and
// is rejected like one that is too large.
const std::shared_ptr<MenuCharacter>& MenuCharacterEditorState::selected() const {
  return grpWeekCharacters->members.at(static_cast<size_t>(curTypeSelected));
}

double MenuCharacterEditorState::position(size_t i) const {
  const kit::Value& v = characterFile.get("position").at(i);
  return v.isNumber() ? v.asNumber() : 0;
}

// Builds the file name offered on saving from what follows the last underscore, in lower case and
// without spaces: "Menu_Dad" gives "dad.json" and "Menu_Big Guy" gives "bigguy.json". Without an
// underscore the whole name is used. If nothing is left, as with "Menu_", the result is
// "menucharacter.json".
std::string MenuCharacterEditorState::proposedName(const std::string& image) {
  const std::string trimmed = CoolUtil::trim(image);
  const size_t cut = trimmed.rfind('_');
  std::string name;
  for (char c : cut == std::string::npos ? trimmed : trimmed.substr(cut + 1))
    if (c != ' ') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (name.empty() ? std::string("menucharacter") : name) + ".json";
}

void MenuCharacterEditorState::presence() {
  if (sendPresence) sendPresence("Menu Character Editor", "Editting: " + textOf(characterFile, "image"));
}

void MenuCharacterEditorState::create() {
  const double W = kit::G::width;
  // Comes first because presence() reads the image name from the record, and addEditorBox() fills
  // the input fields from it.
  characterFile = newCharacterFile();
  presence();

  grpWeekCharacters = std::make_shared<kit::TypedGroup<MenuCharacter>>();
  for (size_t i = 0; i < 3; ++i) {
    // Spaces the slots a quarter of the screen apart: at a width of 1280 they start at x = 170,
    // 490 and 810. The order of adding fixes the slot index that curTypeSelected refers to.
    auto c = std::make_shared<MenuCharacter>(W * 0.25 * static_cast<double>(i + 1) - 150, defaultCharacters[i]);
    c->y += 70;
    c->setAlpha(0.2);
    grpWeekCharacters->add(c);
  }

  auto band = std::make_shared<kit::Sprite>(0, 56);
  band->makeGraphic(static_cast<int>(W), 386, 0xFFF9CF51);
  // Added before the characters so that it is drawn behind them.
  add(band);
  add(grpWeekCharacters);

  txtOffsets = std::make_shared<kit::Text>(20, 10, 0, "[0, 0]", 32);
  txtOffsets->setFormat("VCR OSD Mono", 32, kit::colors::WHITE, kit::TextAlign::Center);
  txtOffsets->setAlpha(0.7);
  add(txtOffsets);

  auto help = std::make_shared<kit::Text>(0, 540, W,
                                          "Arrow Keys - Change Offset (Hold shift for 10x speed)\r\n\t\t\t\n"
                                          "Space - Play \"Start Press\" animation (Boyfriend Character Type)",
                                          16);
  help->setFormat(Paths::fontPath("vcr.ttf"), 16, kit::colors::WHITE, kit::TextAlign::Center);
  help->scrollFactor.set(0, 0);
  add(help);

  addEditorBox();
  kit::G::mouse().visible = true;
  // Has to follow addEditorBox() and the creation of txtOffsets: it sets the checkboxes, then
  // reloads the selected slot, which touches the confirm field and the offset text.
  updateCharTypeBox();
  MusicBeatState::create();
}

void MenuCharacterEditorState::addEditorBox() {
  const double W = kit::G::width, H = kit::G::height;
  UI_typebox = std::make_shared<kit::TabMenu>(
      nullptr, std::vector<kit::TabMenu::Tab>{{"Character Type", "Character Type"}}, std::nullopt, true);
  // The size is set before the position, because the y below is worked out from the resulting
  // height. The same holds for the second box, whose x also depends on its width.
  UI_typebox->resize(120, 180);
  UI_typebox->setX(100);
  UI_typebox->setY(H - UI_typebox->height - 50);
  UI_typebox->scrollFactor.set(0, 0);
  addTypeUI();
  UI_typebox->showTabId("Character Type");
  add(UI_typebox);

  UI_mainbox = std::make_shared<kit::TabMenu>(nullptr, std::vector<kit::TabMenu::Tab>{{"Character", "Character"}},
                                              std::nullopt, true);
  UI_mainbox->resize(240, 180);
  UI_mainbox->setX(W - UI_mainbox->width - 100);
  UI_mainbox->setY(H - UI_mainbox->height - 50);
  UI_mainbox->scrollFactor.set(0, 0);
  addCharacterUI();
  UI_mainbox->showTabId("Character");
  add(UI_mainbox);

  // Both buttons are centred first and then moved 60 to either side. Their handlers hold a plain
  // this, so the buttons must not outlive the state.
  auto load = std::make_shared<kit::UIButton>(0, 480, "Load Character", [this] { loadCharacter(); });
  load->screenCenter(kit::Axes::X);
  load->x -= 60;
  add(load);
  auto save = std::make_shared<kit::UIButton>(0, 480, "Save Character", [this] { saveCharacter(); });
  save->screenCenter(kit::Axes::X);
  save->x += 60;
  add(save);
}

// Makes the three checkboxes act as one choice. A click stores the type and then
// updateCharTypeBox() rewrites all three marks, so clicking the box that is already checked leaves
// it checked. It also reloads the slots.
std::shared_ptr<kit::CheckBox> MenuCharacterEditorState::typeBox(double y, const std::string& text, int type) {
  auto box = std::make_shared<kit::CheckBox>(10, y, nullptr, nullptr, text, 100);
  box->callback = [this, type] {
    curTypeSelected = type;
    updateCharTypeBox();
  };
  return box;
}

void MenuCharacterEditorState::addTypeUI() {
  auto tab = std::make_shared<kit::UIGroup>();
  // The same string as the tab id that addEditorBox() creates and shows; change them together.
  tab->name = "Character Type";
  opponentCheckbox = typeBox(20, "Opponent", 0);
  boyfriendCheckbox = typeBox(opponentCheckbox->y + 40, "Boyfriend", 1);
  girlfriendCheckbox = typeBox(boyfriendCheckbox->y + 40, "Girlfriend", 2);
  tab->add(opponentCheckbox);
  tab->add(boyfriendCheckbox);
  tab->add(girlfriendCheckbox);
  UI_typebox->addGroup(tab);
}

void MenuCharacterEditorState::addCharacterUI() {
  auto tab = std::make_shared<kit::UIGroup>();
  tab->name = "Character";
  imageInputText = std::make_shared<kit::InputText>(10, 20, 80, textOf(characterFile, "image"), 8);
  // Each row is placed from the one above: the inputs land at y = 20, 55 and 90 and the reload
  // button at 120. The positions are read before anything joins the tab, so they are still
  // relative to its corner.
  idleInputText = std::make_shared<kit::InputText>(10, imageInputText->y + 35, 100, textOf(characterFile, "idle_anim"), 8);
  confirmInputText =
      std::make_shared<kit::InputText>(10, idleInputText->y + 35, 100, textOf(characterFile, "confirm_anim"), 8);
  // While one of these fields is being typed in, update() skips its shortcuts, so arrows, Space
  // and Escape do not act on the character.
  blockPressWhileTypingOn = {imageInputText, idleInputText, confirmInputText};
  auto reload = std::make_shared<kit::UIButton>(10, confirmInputText->y + 30, "Reload Char",
                                                [this] { reloadSelectedCharacter(); });
  scaleStepper = std::make_shared<kit::NumericStepper>(140, imageInputText->y, 0.05, 1, 0.1, 30, 2);
  confirmDescText = label(10, confirmInputText->y - 18, "Start Press animation on the .XML:");

  tab->add(label(10, imageInputText->y - 18, "Image file name:"));
  tab->add(label(10, idleInputText->y - 18, "Idle animation on the .XML:"));
  tab->add(label(scaleStepper->x, scaleStepper->y - 18, "Scale:"));
  tab->add(reload);
  tab->add(confirmDescText);
  tab->add(imageInputText);
  tab->add(idleInputText);
  tab->add(confirmInputText);
  tab->add(scaleStepper);
  UI_mainbox->addGroup(tab);
}

// Call this after changing curTypeSelected: it brings the checkboxes in line and hands the record
// over to the newly selected slot.
void MenuCharacterEditorState::updateCharTypeBox() {
  opponentCheckbox->checked = curTypeSelected == 0;
  boyfriendCheckbox->checked = curTypeSelected == 1;
  girlfriendCheckbox->checked = curTypeSelected == 2;
  updateCharacters();
}

void MenuCharacterEditorState::updateCharacters() {
  // Every slot goes back to its default look, so a slot left behind shows no stale edit.
  for (size_t i = 0; i < grpWeekCharacters->members.size(); ++i) {
    const auto& slot = grpWeekCharacters->members[i];
    slot->character.reset();
    slot->changeCharacter(defaultCharacters[i]);
    slot->setAlpha(0.2);
  }
  // Runs last, so the selected slot loses the default look and the dimming that the loop has just
  // given it.
  reloadSelectedCharacter();
}

// Shows the record in the selected slot. If the record cannot be used, the slot is hidden and a
// notice gives the reason, but the steps after that still run, so the offset text and the presence
// follow the record either way.
void MenuCharacterEditorState::reloadSelectedCharacter() {
  const auto& slot = selected();
  slot->setAlpha(1);
  std::string error;
  if (slot->useRecord(characterFile, error)) {
    slot->visible = true;
  } else {
    slot->visible = false;
    kit::notice("The menu character cannot be shown from images/menucharacters/" +
                editorFiles::shortName(textOf(characterFile, "image")) +
                ".png: " + error);
  }
  // Only the boyfriend slot can play the confirm animation here, so its field and caption are
  // hidden for the other types. The record keeps its confirm_anim all the same.
  const bool boyfriend = curTypeSelected == kBoyfriend;
  confirmDescText->visible = boyfriend;
  confirmInputText->visible = boyfriend;
  updateOffset();
  presence();
}

void MenuCharacterEditorState::updateOffset() {
  selected()->offset.set(position(0), position(1));
  txtOffsets->setText("[" + kit::numberToString(position(0)) + "," + kit::numberToString(position(1)) + "]");
}

// Moves one axis and rounds both to whole numbers, so a loaded position of [12.5, 4] nudged by 1
// on axis 1 becomes [13, 5]. Only the offset is refreshed; the character is not reloaded.
void MenuCharacterEditorState::nudge(size_t axis, double by) {
  const double x = position(0), y = position(1);
  const auto whole = [](double v) { return static_cast<long long>(std::llround(v)); };
  characterFile.set("position", kit::Value::array({whole(axis == 0 ? x + by : x), whole(axis == 1 ? y + by : y)}));
  updateOffset();
}

void MenuCharacterEditorState::getEvent(const std::string& name, kit::Basic* sender, const kit::Value&,
                                        const kit::Value&) {
  if (!sender) return;
  // Compares identity, with both sides as kit::Basic pointers; a widget that has not been created
  // matches nothing.
  const auto is = [sender](const auto& widget) { return widget && static_cast<kit::Basic*>(widget.get()) == sender; };
  // Typing only updates the record. A new image or animation name shows once the reload button is
  // pressed, so half-typed names are not looked up on each keystroke.
  if (name == "change_input_text") {
    if (is(imageInputText))
      characterFile.set("image", kit::Value(imageInputText->text()));
    else if (is(idleInputText))
      characterFile.set("idle_anim", kit::Value(idleInputText->text()));
    else if (is(confirmInputText))
      characterFile.set("confirm_anim", kit::Value(confirmInputText->text()));
  } else if (name == kit::NumericStepper::CHANGE_EVENT && is(scaleStepper)) {
    characterFile.set("scale", kit::Value(scaleStepper->value()));
    // Unlike the text fields, a scale step is a finished value, so the preview follows at once.
    reloadSelectedCharacter();
  }
}

void MenuCharacterEditorState::update(double elapsed) {
  if (!typingGuard(blockPressWhileTypingOn)) {
    kit::Keyboard& keys = kit::G::keys();
    if (keys.justPressed(kit::Key::ESCAPE)) {
      MusicBeatState::switchState(std::make_shared<MasterEditorMenu>());
      if (auto music = Paths::musicSound("freakyMenu")) kit::G::sound().playMusic(music, 1, true);
    }
    const double step = keys.pressed(kit::Key::SHIFT) ? 10 : 1;
    // Left and Up raise the offset, Right and Down lower it: from [0, 0], Shift with Left gives
    // [10, 0]. Each press counts once, as justPressed does not repeat while the key is held.
    if (keys.justPressed(kit::Key::LEFT)) nudge(0, step);
    if (keys.justPressed(kit::Key::RIGHT)) nudge(0, -step);
    if (keys.justPressed(kit::Key::UP)) nudge(1, step);
    if (keys.justPressed(kit::Key::DOWN)) nudge(1, -step);
    if (keys.justPressed(kit::Key::SPACE) && curTypeSelected == kBoyfriend)
      grpWeekCharacters->members[kBoyfriend]->animation.play("confirm", true);
  }
  const auto& boyfriend = grpWeekCharacters->members[kBoyfriend];
  // Kept outside the typing check so that a confirm animation already started returns to idle even
  // if the user moves on to a text field.
  if (boyfriend->animation.name() == "confirm" && boyfriend->animation.finished())
    boyfriend->animation.play("idle", true);
  MusicBeatState::update(elapsed);
}

// ---- Files ----

void MenuCharacterEditorState::loadCharacter() {
  editorFiles::browse(_file, editorFiles::loadHandlersOf(this));
}

void MenuCharacterEditorState::onLoadComplete(const kit::FileEvent& e) {
  auto loaded = editorFiles::takeLoaded(_file, e, kMenuCharacterKind);
  // Without a usable record nothing below runs, and the character being edited stays as it was.
  if (!loaded) return;
  characterFile = loaded->record;
  reloadSelectedCharacter();
  imageInputText->setText(textOf(characterFile, "image"));
  idleInputText->setText(textOf(characterFile, "idle_anim"));
  confirmInputText->setText(textOf(characterFile, "confirm_anim"));
  const kit::Value& scale = characterFile.get("scale");
  // A record whose scale is not a number shows as 1 in the stepper.
  scaleStepper->setValue(scale.isNumber() ? scale.asNumber() : 1);
  updateOffset();
}

// The five handlers from here on only give up _file; a cancelled or failed dialog leaves
// characterFile untouched.
void MenuCharacterEditorState::onLoadCancel(const kit::FileEvent&) { editorFiles::drop(_file); }
void MenuCharacterEditorState::onLoadError(const kit::FileEvent&) { editorFiles::drop(_file); }
void MenuCharacterEditorState::onSaveComplete(const kit::FileEvent&) { editorFiles::drop(_file); }
void MenuCharacterEditorState::onSaveCancel(const kit::FileEvent&) { editorFiles::drop(_file); }
void MenuCharacterEditorState::onSaveError(const kit::FileEvent&) { editorFiles::drop(_file); }

void MenuCharacterEditorState::saveCharacter() {
  // The content comes from the record and the suggested name from the image field, so an image of
  // "Menu_Dad" is offered as "dad.json".
  editorFiles::save(_file, editorFiles::jsonText(characterFile), proposedName(imageInputText->text()),
                    editorFiles::saveHandlersOf(this));
}

KIT_REFLECT_CLASS(MenuCharacterEditorState, "editors.MenuCharacterEditorState") {
  using S = MenuCharacterEditorState;
  cls.base<MusicBeatState>();
  cls.constructorOf<>();
  cls.readonly("characterFile", [](S& s) { return s.characterFile; });
  // Writing curTypeSelected or defaultCharacters from a script changes nothing on screen by
  // itself; updateCharTypeBox() applies both.
  cls.field("curTypeSelected", &S::curTypeSelected);
  cls.field("defaultCharacters", &S::defaultCharacters);
  cls.method("updateCharTypeBox", [](S& s) { s.updateCharTypeBox(); });
  cls.method("reloadSelectedCharacter", [](S& s) { s.reloadSelectedCharacter(); });
  cls.method("updateOffset", [](S& s) { s.updateOffset(); });
  cls.method("loadCharacter", [](S& s) { s.loadCharacter(); });
  cls.method("saveCharacter", [](S& s) { s.saveCharacter(); });
}

}  // namespace brisko
