/*
 * Runs the dialogue portrait editor: widgets and keys change one JSON record, and a preview sprite
 * with two tinted ghosts shows the result. The record held by the character's jsonFile is the
 * source for everything; reloadCharacter and rebuildAnimations copy that file to the ghosts and
 * rebuild their animations from it. update drives the preview each frame and passes control to
 * keys unless a field or the drop-down has the keyboard. The widgets must exist before
 * updateCharTypeBox runs, so create builds them first. Loading replaces the record and then
 * refreshes preview and widgets; saving writes the record out.
 */
#include "editors/DialogueCharacterEditorState.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "editors/DialogueEditorState.h"
#include "editors/EditorFiles.h"
#include "editors/MasterEditorMenu.h"
#include "editors/SpeechBubble.h"
#include "editors/TypingGuard.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Math.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/ui/UIButton.h"
#include "overlays/DialogueBoxVexto.h"
#include "startup/ClientPrefs.h"
#include "startup/DiscordClient.h"

namespace brisko {

namespace {

const char* const kLineJoin = "\r\n\t\n";

// The separator goes in front of each line but the first, so the text has none at its end.
std::string joined(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += (out.empty() ? "" : kLineJoin) + std::string(l);
  return out;
}

const editorFiles::FileKind kPortraitKind{"portrait file", {"dialogue_pos"}, ""};

// A whole number for a value that is one ("1", not "1.0", in the file).
kit::Value number(double v) {
  // Below 1e15 a double holds whole numbers exactly and the cast fits a long long. So 120.0 is
  // stored as 120 and 0.85 stays a double; infinity fails the bound and NaN fails the first test,
  // so neither reaches the cast.
  if (std::floor(v) == v && std::fabs(v) < 1e15) return kit::Value(static_cast<long long>(v));
  return kit::Value(v);
}

// Sets element `index` (0 or 1) of the number pair at `key`. A missing, short or non-list pair
// becomes a pair of two numbers first, keeping the other number (what does not read as one is 0);
// a longer list keeps what follows the pair.
void setPairElement(kit::Value& record, const std::string& key, size_t index, double value) {
  // With index 0 and value 30, [12, "x", 7] gives the pair [30, 0, 7], while a missing key gives
  // [30, 0].
  const kit::Value old = record.get(key);
  kit::Value pair = kit::Value::array();
  for (size_t i = 0; i < 2; ++i) pair.push(i == index ? number(value) : number(old.at(i).asNumber(0)));
  for (size_t i = 2; old.isArray() && i < old.size(); ++i) pair.push(old.at(i));
  // A list that already has two elements is edited in place. The other number is written only when
  // it isn't one, so an untouched number keeps its stored form instead of passing through
  // number().
  if (old.isArray() && old.size() >= 2) {
    auto* items = record.find(key)->arrayItems();
    (*items)[index] = pair.at(index);
    if (!(*items)[1 - index].isNumber()) (*items)[1 - index] = pair.at(1 - index);
    return;
  }
  record.set(key, pair);
}

std::string pairText(const kit::Point& p) {
  return "[" + kit::numberToString(p.x) + "," + kit::numberToString(p.y) + "]";
}

// Callers pass the position of the widget being captioned; the 18 pixels lift the caption above
// it.
std::shared_ptr<kit::Text> label(kit::UIGroup& tab, double x, double y, const std::string& text) {
  auto t = std::make_shared<kit::Text>(x, y - 18, 0, text);
  tab.add(t);
  return t;
}

}  // namespace

const std::string DialogueCharacterEditorState::DEFAULT_TEXT = "Lorem ipsum dolor sit amet";
const std::string DialogueCharacterEditorState::TIP_TEXT_MAIN =
    joined({"JKLI - Move camera (Hold Shift to move 4x faster)", "Q/E - Zoom out/in", "R - Reset Camera",
            "H - Toggle Speech Bubble", "Space - Reset text"});
const std::string DialogueCharacterEditorState::TIP_TEXT_OFFSET =
    joined({"JKLI - Move camera (Hold Shift to move 4x faster)", "Q/E - Zoom out/in", "R - Reset Camera",
            "H - Toggle Ghosts", "WASD - Move Looping animation offset (Red)",
            "Arrow Keys - Move Idle/Finished animation offset (Blue)", "Hold Shift to move offsets 10x faster"});
// reloadCharacter tests this before calling it, so an empty function switches the presence report
// off.
std::function<void(const std::string&, const std::string&)> DialogueCharacterEditorState::sendPresence =
    [](const std::string& details, const std::string& state) { DiscordClient::changePresence(details, state); };

void DialogueCharacterEditorState::create() {
  const double W = kit::G::width;
  camGame = std::make_shared<kit::Camera>();
  camOther = std::make_shared<kit::Camera>();
  camGame->bgColor = 0xFF808080;
  // A transparent background lets camGame show through beneath the texts drawn on this camera.
  camOther->bgColor = 0;
  kit::G::cameras().reset(camGame);
  // Not a default draw target: only objects that name camOther appear on it. The tip and offset
  // lines do, which keeps them at a fixed size while Q and E zoom camGame.
  kit::G::cameras().add(camOther, false);
  kit::G::cameras().setDefaultDrawTarget(camGame, true);

  mainGroup = std::make_shared<kit::SpriteGroup>();
  mainGroup->cameras = {camGame};
  hudGroup = std::make_shared<kit::SpriteGroup>();
  hudGroup->cameras = {camGame};
  add(mainGroup);
  add(hudGroup);

  character = std::make_shared<DialogueCharacter>();
  character->scrollFactor.set(0, 0);
  mainGroup->add(character);

  // The ghosts are added to the state and not to mainGroup, so setTab can fade the group to 0 and
  // still show them. In return they don't follow the group, and reloadCharacter and keys copy the
  // character's position to them.
  for (auto* ghost : {&ghostLoop, &ghostIdle}) {
    *ghost = std::make_shared<DialogueCharacter>();
    (*ghost)->setAlpha(0);
    (*ghost)->setColor(ghost == &ghostLoop ? 0xFFFF0000 : 0xFF0000FF);
    (*ghost)->isGhost = true;
    (*ghost)->jsonFile = character->jsonFile;
    (*ghost)->cameras = {camGame};
    add(*ghost);
  }

  box = makeSpeechBubble({{"normal", "speech bubble normal"}, {"center", "speech bubble middle"}});
  hudGroup->add(box);

  const std::string vcr = Paths::fontPath("vcr.ttf");
  tipText = std::make_shared<kit::Text>(10, 10, W - 20, TIP_TEXT_MAIN, 16);
  tipText->setFormat(vcr, 16, kit::colors::WHITE, kit::TextAlign::Right, kit::BorderStyle::Outline, kit::colors::BLACK);
  tipText->cameras = {camOther};
  tipText->scrollFactor.set(0, 0);
  add(tipText);
  for (auto* t : {&offsetLoopText, &offsetIdleText}) {
    *t = std::make_shared<kit::Text>(10, t == &offsetLoopText ? 10 : 46, 0, "", 32);
    (*t)->setFormat(vcr, 32, kit::colors::WHITE, kit::TextAlign::Left, kit::BorderStyle::Outline, kit::colors::BLACK);
    (*t)->cameras = {camOther};
    (*t)->scrollFactor.set(0, 0);
    add(*t);
    (*t)->visible = false;
  }

  // These calls need the sprites, the box and the offset texts made above: reloadCharacter ends in
  // showExpression, which plays the ghosts and writes both offset lines.
  reloadCharacter();
  updateTextBox();
  reloadText();
  addEditorBox();
  kit::G::mouse().visible = true;
  // Has to follow addEditorBox, because it ticks the checkboxes made there.
  updateCharTypeBox();
  MusicBeatState::create();
}

// ---- Tab boxes ----

void DialogueCharacterEditorState::addEditorBox() {
  const double H = kit::G::height;
  UI_typebox = std::make_shared<kit::TabMenu>(
      nullptr, std::vector<kit::TabMenu::Tab>{{"Character Type", "Character Type"}}, std::nullopt, true);
  // The size is set before the position, since the y below is worked out from the height so that
  // the box ends 50 pixels above the bottom of the screen.
  UI_typebox->resize(120, 180);
  UI_typebox->setX(900);
  UI_typebox->setY(H - UI_typebox->height - 50);
  UI_typebox->scrollFactor.set(0, 0);
  UI_typebox->cameras = {camGame};
  // The builder adds its page to UI_typebox, so the box must exist by now; the same goes for the
  // two builders of UI_mainbox.
  addTypeUI();
  add(UI_typebox);

  UI_mainbox = std::make_shared<kit::TabMenu>(
      nullptr, std::vector<kit::TabMenu::Tab>{{"Animations", "Animations"}, {"Character", "Character"}}, std::nullopt,
      true);
  UI_mainbox->resize(200, 250);
  UI_mainbox->setX(UI_typebox->x + UI_typebox->width);
  UI_mainbox->setY(H - UI_mainbox->height - 50);
  UI_mainbox->scrollFactor.set(0, 0);
  UI_mainbox->cameras = {camGame};
  addAnimationsUI();
  addCharacterUI();
  add(UI_mainbox);
  UI_mainbox->showTabId("Character");
  // Matches the tab just shown, so keys sees no change on its first run and doesn't call setTab.
  lastTab = "Character";
}

// The three checkboxes act as one choice: a click stores its position, then updateCharTypeBox
// unticks all and ticks the one the record names. Clicking the ticked box therefore leaves it
// ticked.
void DialogueCharacterEditorState::addTypeUI() {
  auto tab = std::make_shared<kit::UIGroup>();
  tab->name = "Character Type";
  const struct {
    std::shared_ptr<kit::CheckBox>* box;
    const char* label;
    const char* pos;
    double y;
  } boxes[] = {{&leftCheckbox, "Left", "left", 20}, {&centerCheckbox, "Center", "center", 60},
               {&rightCheckbox, "Right", "right", 100}};
  for (const auto& b : boxes) {
    *b.box = std::make_shared<kit::CheckBox>(10, b.y, nullptr, nullptr, b.label, 100);
    // Captured by value, as the callback outlives both the loop variable and the table.
    const std::string pos = b.pos;
    (*b.box)->callback = [this, pos] {
      record().set("dialogue_pos", kit::Value(pos));
      updateCharTypeBox();
    };
    tab->add(*b.box);
  }
  UI_typebox->addGroup(tab);
}

// The three fields are also listed in blockPressWhileTypingOn, which update hands to typingGuard;
// a field left out of that list would let typed letters act as editor keys.
void DialogueCharacterEditorState::addAnimationsUI() {
  auto tab = std::make_shared<kit::UIGroup>();
  tab->name = "Animations";
  label(*tab, 10, 30, "Animations:");
  label(*tab, 15, 85, "Animation name:");
  label(*tab, 15, 120, "Loop name on .XML file:");
  label(*tab, 15, 160, "Idle/Finished name on .XML file:");
  animationInputText = std::make_shared<kit::InputText>(15, 85, 80, "", 8);
  loopInputText = std::make_shared<kit::InputText>(15, 120, 150, "", 8);
  idleInputText = std::make_shared<kit::InputText>(15, 160, 150, "", 8);
  for (const auto& f : {animationInputText, loopInputText, idleInputText}) {
    blockPressWhileTypingOn.push_back(f);
    tab->add(f);
  }
  tab->add(std::make_shared<kit::UIButton>(10, 190, "Add/Update", [this] { addOrUpdateAnimation(); }));
  tab->add(std::make_shared<kit::UIButton>(100, 190, "Remove", [this] { removeAnimation(); }));

  animationDropDown = std::make_shared<FlxUIDropDownMenuCustom>(
      10, 30, FlxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true), [this](const std::string& id) {
        // The id is the text of an index into animationArray. Text that isn't a number, an index
        // past the end and a name without a built animation all leave the selection and the fields
        // as they were.
        size_t index = 0;
        try {
          index = static_cast<size_t>(std::stoul(id));
        } catch (...) {
          return;
        }
        if (index >= animationArray.size()) return;
        const std::string name = animationArray[index];
        auto it = character->dialogueAnimations.find(name);
        if (it == character->dialogueAnimations.end()) return;
        showExpression(name);
        animationInputText->setText(it->second.anim());
        loopInputText->setText(it->second.loopName());
        idleInputText->setText(it->second.idleName());
      });
  tab->add(animationDropDown);
  UI_mainbox->addGroup(tab);
  // Replaces the single blank entry the drop-down was made with, so it can run only once
  // animationDropDown is set.
  reloadAnimationsDropDown();
}

// Each row is placed from the one above: the image field at y 30, the position steppers at 80, the
// scale at 130, Reload and Load at 190, and Save 30 higher at 160, above Load.
void DialogueCharacterEditorState::addCharacterUI() {
  auto tab = std::make_shared<kit::UIGroup>();
  tab->name = "Character";
  const kit::Point pos = character->jsonFile.position();
  imageInputText = std::make_shared<kit::InputText>(10, 30, 80, character->jsonFile.image(), 8);
  blockPressWhileTypingOn.push_back(imageInputText);
  xStepper = std::make_shared<kit::NumericStepper>(10, imageInputText->y + 50, 10, pos.x, -2000, 2000, 0);
  yStepper = std::make_shared<kit::NumericStepper>(xStepper->x + 80, xStepper->y, 10, pos.y, -2000, 2000, 0);
  scaleStepper =
      std::make_shared<kit::NumericStepper>(10, xStepper->y + 50, 0.05, character->jsonFile.scale(), 0.1, 10, 2);
  auto reload = std::make_shared<kit::UIButton>(10, scaleStepper->y + 60, "Reload Image", [this] { reloadCharacter(); });
  auto loadButton =
      std::make_shared<kit::UIButton>(reload->x + 100, reload->y, "Load Character", [this] { loadCharacter(); });
  auto saveButton =
      std::make_shared<kit::UIButton>(loadButton->x, loadButton->y - 30, "Save Character", [this] { saveCharacter(); });
  label(*tab, 10, imageInputText->y, "Image file name:");
  label(*tab, 10, xStepper->y, "Position Offset:");
  label(*tab, 10, scaleStepper->y, "Scale:");
  for (const kit::SpritePtr& m : std::initializer_list<kit::SpritePtr>{imageInputText, xStepper, yStepper, scaleStepper,
                                                                       reload, loadButton, saveButton})
    tab->add(m);
  UI_mainbox->addGroup(tab);
}

// The names keep the order of the file, and the array must stay in step with the drop-down's data,
// because the pick handler uses the id as an index into it. An empty list becomes one blank label.
void DialogueCharacterEditorState::reloadAnimationsDropDown() {
  animationArray.clear();
  for (const auto& entry : character->jsonFile.animations()) animationArray.push_back(entry.anim());
  if (animationArray.empty()) animationArray.push_back("");
  animationDropDown->setData(FlxUIDropDownMenuCustom::makeStrIdLabelArray(animationArray, true));
}

// ---- Controls ----

void DialogueCharacterEditorState::getEvent(const std::string& name, kit::Basic* sender, const kit::Value&,
                                            const kit::Value&) {
  if (!sender) return;
  // Typing only stores the name. The sheet is looked up at the next reload, such as the Reload
  // Image button, and not for each half-typed name.
  if (name == "change_input_text" && sender == imageInputText.get()) {
    record().set("image", kit::Value(imageInputText->text()));
    return;
  }
  if (name != kit::NumericStepper::CHANGE_EVENT) return;
  if (sender == scaleStepper.get()) {
    record().set("scale", number(scaleStepper->value()));
  } else if (sender == xStepper.get()) {
    setPairElement(record(), "position", 0, xStepper->value());
  } else if (sender == yStepper.get()) {
    setPairElement(record(), "position", 1, yStepper->value());
  } else {
    // A stepper that isn't one of these three leaves before the reload below.
    return;
  }
  reloadCharacter();
}

// The light form of reloadCharacter: it rebuilds the animations on the sheet already loaded and
// leaves sheet, position and selection alone.
void DialogueCharacterEditorState::rebuildAnimations() {
  for (const auto& c : {character, ghostLoop, ghostIdle}) {
    c->jsonFile = character->jsonFile;
    c->reloadAnimations();
  }
}

void DialogueCharacterEditorState::addOrUpdateAnimation() {
  const std::string name = CoolUtil::trim(animationInputText->text());
  // A known name is an update: only the two sheet names change, so the offsets set with the keys
  // survive. The drop-down needs no refresh because no label changed.
  if (character->dialogueAnimations.count(name)) {
    if (kit::Value* list = record().find("animations"); list && list->isArray()) {
      for (size_t i = 0; i < list->size(); ++i) {
        kit::Value entry = list->at(i);
        // Both sides are trimmed, so an entry stored as " talk" is found by "talk". The first
        // match is updated and the search stops.
        if (!entry.isMap() || CoolUtil::trim(DialogueCharacterAnimation{entry}.anim()) != name) continue;
        entry.set("loop_name", kit::Value(loopInputText->text()));
        entry.set("idle_name", kit::Value(idleInputText->text()));
        break;
      }
    }
    rebuildAnimations();
    // Shows the new frames at once when the changed expression is the one on display.
    if (curSelectedAnim && *curSelectedAnim == name) showExpression(name);
    return;
  }
  kit::Value entry = kit::Value::map();
  entry.set("loop_name", kit::Value(loopInputText->text()));
  entry.set("idle_offsets", kit::Value::array({kit::Value(0), kit::Value(0)}));
  entry.set("idle_name", kit::Value(idleInputText->text()));
  entry.set("anim", kit::Value(name));
  entry.set("loop_offsets", kit::Value::array({kit::Value(0), kit::Value(0)}));
  // A record without a list, or with something else under the key, gets an empty list first, so
  // find below has one to push to.
  if (!record().get("animations").isArray()) record().set("animations", kit::Value::array());
  record().find("animations")->push(entry);
  // Read before the drop-down gets new data, so that the same label can be chosen again
  // afterwards.
  const std::string remembered = animationDropDown->selectedLabel();
  rebuildAnimations();
  reloadAnimationsDropDown();
  animationDropDown->setSelectedLabel(remembered);
}

void DialogueCharacterEditorState::removeAnimation() {
  const std::string name = CoolUtil::trim(animationInputText->text());
  kit::Value* list = record().find("animations");
  if (!list || !list->isArray()) return;
  auto* items = list->arrayItems();
  auto it = std::find_if(items->begin(), items->end(), [&name](const kit::Value& entry) {
    return entry.isMap() && CoolUtil::trim(DialogueCharacterAnimation{entry}.anim()) == name;
  });
  // An unknown name changes nothing, and the text fields keep what was typed.
  if (it == items->end()) return;
  // Taken before the erase, which invalidates the iterator.
  const std::string removed = CoolUtil::trim(DialogueCharacterAnimation{*it}.anim());
  const std::string remembered = animationDropDown->selectedLabel();
  items->erase(it);
  rebuildAnimations();
  reloadAnimationsDropDown();
  // The ghosts, the selection and the offset lines move on together to the first expression left.
  if (remembered == removed || (curSelectedAnim && *curSelectedAnim == removed)) {
    // With talk and angry in the list, removing a selected talk shows angry; removing angry as
    // well leaves nothing to show and clears the selection.
    const auto left = character->jsonFile.animations();
    if (!left.empty())
      showExpression(left.front().anim());
    else
      clearExpression();
  }
  animationDropDown->setSelectedLabel(remembered);
  for (const auto& f : {animationInputText, loopInputText, idleInputText}) f->setText("");
}

// An unknown name returns before anything changes, so the ghosts, curSelectedAnim and the offset
// lines keep describing the same expression. The second argument makes ghostIdle play the idle
// form of the animation where ghostLoop plays the loop.
void DialogueCharacterEditorState::showExpression(const std::string& name) {
  auto it = character->dialogueAnimations.find(name);
  if (it == character->dialogueAnimations.end()) return;
  ghostLoop->playAnim(name);
  ghostIdle->playAnim(name, true);
  curSelectedAnim = name;
  showOffsets(it->second);
}

void DialogueCharacterEditorState::showOffsets(const DialogueCharacterAnimation& entry) {
  offsetLoopText->setText("Loop: " + pairText(entry.loopOffsets()));
  offsetIdleText->setText("Idle: " + pairText(entry.idleOffsets()));
}

// With no selection the offset keys in keys() do nothing.
void DialogueCharacterEditorState::clearExpression() {
  curSelectedAnim.reset();
  offsetLoopText->setText("");
  offsetIdleText->setText("");
}

// ---- The preview ----

void DialogueCharacterEditorState::reloadCharacter() {
  const std::string image = character->jsonFile.image();
  // An empty image name means no sheet, rather than a lookup of "dialogue/" alone.
  const kit::FramesPtr sheet = image.empty() ? nullptr : Paths::sparrowFrames("dialogue/" + image);
  for (const auto& c : {character, ghostLoop, ghostIdle}) {
    // The frames come before reloadAnimations, which needs the new sheet to build from, and the
    // sizing comes after both.
    c->setFrames(sheet);
    c->jsonFile = character->jsonFile;
    c->reloadAnimations();
    sizeDialoguePortrait(*c);
  }
  mainGroup->sync();
  // The portrait is placed from the group's corner, so a reload keeps the camera movement made
  // with JKLI; the ghosts then take the same spot.
  placeDialoguePortrait(*character, mainGroup->x, mainGroup->y);
  ghostLoop->setPosition(character->x, character->y);
  ghostIdle->setPosition(character->x, character->y);
  character->playAnim();
  const auto anims = character->jsonFile.animations();
  // A reload selects the first expression again, so changing the scale or position also moves the
  // offset keys back to that one.
  if (!anims.empty()) showExpression(anims.front().anim());
  if (sendPresence) sendPresence("Dialogue Character Editor", "Editting: " + image);
}

void DialogueCharacterEditorState::updateCharTypeBox() {
  // Clearing all three first also covers a position that is none of them: no box is ticked then,
  // and updateTextBox shows the normal, unflipped bubble.
  for (const auto& b : {leftCheckbox, centerCheckbox, rightCheckbox}) b->checked = false;
  const std::string_view pos = character->jsonFile.dialoguePos();
  if (pos == "left") leftCheckbox->checked = true;
  if (pos == "center") centerCheckbox->checked = true;
  if (pos == "right") rightCheckbox->checked = true;
  reloadCharacter();
  updateTextBox();
}

void DialogueCharacterEditorState::updateTextBox() {
  // Reset first, or a bubble flipped for "left" would stay mirrored after a change to "center".
  box->flipX = false;
  const std::string_view pos = character->jsonFile.dialoguePos();
  if (pos == "center") {
    box->animation.play("center", true);
  } else {
    box->animation.play("normal", true);
    box->flipX = pos == "left";
  }
  // Comes last, once the box has its final animation and flip.
  DialogueBoxVexto::updateBoxOffsets(*box);
}

// Starts the sample text over. The old one has its timer stopped and leaves the group before it is
// destroyed, so neither the timer nor the group goes on using it; the first call finds none and
// skips this.
void DialogueCharacterEditorState::reloadText() {
  if (daText) {
    daText->killTheTimer();
    daText->kill();
    hudGroup->remove(daText, true);
    daText->destroy();
  }
  daText = std::make_shared<Alphabet>(0, 0, DEFAULT_TEXT, false, true, 0.05, 0.7);
  daText->setPosition(DialogueBoxVexto::DEFAULT_TEXT_X, DialogueBoxVexto::DEFAULT_TEXT_Y);
  hudGroup->add(daText);  // placed from the group's corner
}

// ---- The frame loop ----

void DialogueCharacterEditorState::update(double elapsed) {
  // After Escape the screen only runs out its transition. The keys are no longer read, so a second
  // press can't switch state again.
  if (transitioning) {
    MusicBeatState::update(elapsed);
    return;
  }
  if (kit::Animation* a = character->animation.curAnim()) {
    if (daText && daText->finishedText) {
      // Once the text is complete, the loop animation is swapped for the idle one of the same
      // name. That one is no loop, so the swap happens once; while text is still appearing, a
      // finished animation is replayed instead.
      if (character->animationIsLoop()) character->playAnim(a->name, true);
    } else if (a->finished) {
      a->play(true);
    }
  }
  // Blocking keys() also delays its closing steps: a tab change or a moved group is applied on the
  // first frame that isn't blocked.
  if (!typingGuard(blockPressWhileTypingOn) && !animationDropDown->isOpen()) keys(elapsed);
  MusicBeatState::update(elapsed);
}

void DialogueCharacterEditorState::keys(double elapsed) {
  auto& k = kit::G::keys();
  const bool onAnimations = UI_mainbox->selected_tab_id() == "Animations";
  if (k.justPressed(kit::Key::SPACE) && UI_mainbox->selected_tab_id() == "Character") {
    character->playAnim();
    updateTextBox();
    reloadText();
  }

  const bool shift = k.pressed(kit::Key::SHIFT);
  const double speed = shift ? 1200 : 300;
  const int offsetStep = shift ? 10 : 1;
  // Shared by the three key tables below, which all run left, up, right, down: an even index
  // changes x, an odd one y, and the first two add. J thus pushes the group right, which looks
  // like the camera going left.
  const int directions[] = {1, 1, -1, -1};
  const int cameraKeys[] = {kit::Key::J, kit::Key::I, kit::Key::L, kit::Key::K};
  for (int i = 0; i < 4; ++i) {
    if (!k.pressed(cameraKeys[i])) continue;
    // At 60 frames a second this is 5 pixels a frame, or 20 with Shift.
    const double d = elapsed * speed * directions[i];
    if (i % 2 == 0)
      mainGroup->x += d;
    else
      mainGroup->y += d;
  }

  // The selected name may have gone from the map since a rebuild, and operator[] below would
  // insert a blank entry for it.
  if (onAnimations && curSelectedAnim && character->dialogueAnimations.count(*curSelectedAnim)) {
    const int loopKeys[] = {kit::Key::A, kit::Key::W, kit::Key::D, kit::Key::S};
    const int idleKeys[] = {kit::Key::LEFT, kit::Key::UP, kit::Key::RIGHT, kit::Key::DOWN};
    // The record's own entry: the change goes to the next save.
    kit::Value entry = character->dialogueAnimations[*curSelectedAnim].record;
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
      for (const auto& [key, field] : {std::pair{loopKeys[i], "loop_offsets"}, std::pair{idleKeys[i], "idle_offsets"}}) {
        // One step per press, however long the key is held. From loop offsets [4,0], Shift+A gives
        // [14,0] and a plain D then [13,0].
        if (!k.justPressed(key)) continue;
        const size_t index = static_cast<size_t>(i % 2);
        const double was = entry.get(field).at(index).asNumber(0);
        setPairElement(entry, field, index, was + offsetStep * directions[i]);
        moved = true;
      }
    }
    if (moved) {
      // The offsets are put on the ghosts directly, so their animations run on without a restart.
      const DialogueCharacterAnimation anim{entry};
      showOffsets(anim);
      ghostLoop->offset.set(anim.loopOffsets().x, anim.loopOffsets().y);
      ghostIdle->offset.set(anim.idleOffsets().x, anim.idleOffsets().y);
    }
  }

  // The step is a share of the current zoom, so zooming feels even at each size; max and min stop
  // the last step from passing 0.1 or 1.
  if (k.pressed(kit::Key::Q) && camGame->zoom() > 0.1)
    camGame->setZoom(std::max(0.1, camGame->zoom() - elapsed * camGame->zoom()));
  if (k.pressed(kit::Key::E) && camGame->zoom() < 1)
    camGame->setZoom(std::min(1.0, camGame->zoom() + elapsed * camGame->zoom()));

  if (k.justPressed(kit::Key::H)) {
    if (onAnimations) {
      // Cycles through 0, both ghosts at 0.6; 1, only the idle ghost at full alpha; and 2, only
      // the loop ghost at full alpha.
      currentGhosts = (currentGhosts + 1) % 3;
      ghostLoop->visible = currentGhosts != 1;
      ghostIdle->visible = currentGhosts != 2;
      ghostLoop->setAlpha(currentGhosts == 2 ? 1 : 0.6);
      ghostIdle->setAlpha(currentGhosts == 1 ? 1 : 0.6);
    } else {
      hudGroup->visible = !hudGroup->visible;
    }
  }
  if (k.justPressed(kit::Key::R)) {
    camGame->setZoom(1);
    mainGroup->setPosition(0, 0);
    hudGroup->visible = true;
  }

  // The tab is polled: lastTab is the one setTab last applied, so a click on a tab takes effect
  // here.
  if (UI_mainbox->selected_tab_id() != lastTab) setTab(UI_mainbox->selected_tab_id());

  if (k.justPressed(kit::Key::ESCAPE)) {
    MusicBeatState::switchState(std::make_shared<MasterEditorMenu>());
    // When the menu track can't be had, the current music is left playing.
    if (auto music = Paths::musicSound("freakyMenu")) kit::G::sound().playMusic(music, 1, true);
    transitioning = true;
  }

  // The keys above write the group's x and y directly, so sync goes first to carry its members
  // along; the ghosts and the bubble then copy the new positions.
  mainGroup->sync();
  ghostLoop->setPosition(character->x, character->y);
  ghostIdle->setPosition(character->x, character->y);
  hudGroup->setPosition(mainGroup->x, mainGroup->y);
}

void DialogueCharacterEditorState::setTab(const std::string& tab) {
  if (tab == "Animations") {
    // The groups are hidden by alpha because hudGroup's visible flag belongs to the H key: a
    // bubble switched off there is still off when the Character tab returns.
    hudGroup->setAlpha(0);
    mainGroup->setAlpha(0);
    ghostLoop->setAlpha(0.6);
    ghostIdle->setAlpha(0.6);
    tipText->setText(TIP_TEXT_OFFSET);
    offsetLoopText->visible = true;
    offsetIdleText->visible = true;
  } else {
    hudGroup->setAlpha(1);
    mainGroup->setAlpha(1);
    ghostLoop->setAlpha(0);
    ghostIdle->setAlpha(0);
    tipText->setText(TIP_TEXT_MAIN);
    offsetLoopText->visible = false;
    offsetIdleText->visible = false;
    // The preview starts from the beginning on return, portrait and sample text together.
    character->playAnim();
    updateTextBox();
    reloadText();
  }
  lastTab = tab;
  currentGhosts = 0;
}

// ---- Files ----

void DialogueCharacterEditorState::loadCharacter() {
  editorFiles::browse(_file, editorFiles::loadHandlersOf(this));
}

void DialogueCharacterEditorState::onLoadComplete(const kit::FileEvent& e) {
  auto loaded = editorFiles::takeLoaded(_file, e, kPortraitKind);
  // A cancelled or unusable file leaves the current portrait as it is.
  if (!loaded) return;
  // Must precede the calls below, which all read the new record.
  character->jsonFile.record = loaded->record;
  reloadCharacter();
  reloadAnimationsDropDown();
  updateCharTypeBox();
  updateTextBox();
  reloadText();
  // The field has to follow the record, because saveCharacter takes the proposed file name from
  // it.
  imageInputText->setText(character->jsonFile.image());
  scaleStepper->setValue(character->jsonFile.scale());
  const kit::Point pos = character->jsonFile.position();
  xStepper->setValue(pos.x);
  yStepper->setValue(pos.y);
}

// These endings only let go of _file. The record isn't touched, so the edits are still there after
// a failed or cancelled dialog.
void DialogueCharacterEditorState::onLoadCancel(const kit::FileEvent&) { editorFiles::drop(_file); }
void DialogueCharacterEditorState::onLoadError(const kit::FileEvent&) { editorFiles::drop(_file); }
void DialogueCharacterEditorState::onSaveComplete(const kit::FileEvent&) { editorFiles::drop(_file); }
void DialogueCharacterEditorState::onSaveCancel(const kit::FileEvent&) { editorFiles::drop(_file); }
void DialogueCharacterEditorState::onSaveError(const kit::FileEvent&) { editorFiles::drop(_file); }

// Trims, cuts at the first underscore, drops spaces and lowers the case: "My Hero_Talk" gives
// "myhero.json". A name that is empty or starts with an underscore gives "portrait.json".
std::string DialogueCharacterEditorState::proposedName(const std::string& imageField) {
  std::string name = CoolUtil::trim(imageField);
  name = name.substr(0, name.find('_'));
  std::string out;
  // tolower is undefined for negative values, hence the unsigned char.
  for (unsigned char c : name)
    if (c != ' ') out += static_cast<char>(std::tolower(c));
  return (out.empty() ? std::string("portrait") : out) + ".json";
}

void DialogueCharacterEditorState::saveCharacter() {
  editorFiles::save(_file, editorFiles::jsonText(record()), proposedName(imageInputText->text()),
                    editorFiles::saveHandlersOf(this));
}

KIT_REFLECT_CLASS(DialogueCharacterEditorState, "editors.DialogueCharacterEditorState") {
  using S = DialogueCharacterEditorState;
  cls.base<MusicBeatState>();
  cls.constructor([](std::vector<kit::Value>&) { return kit::Value::object(std::make_shared<S>()); });
  // Readable but not settable from outside, since both values must match what keys and setTab last
  // applied to the sprites.
  cls.readonly("currentGhosts", [](S& s) { return kit::Value(s.currentGhosts); });
  cls.readonly("lastTab", [](S& s) { return kit::Value(s.lastTab); });
  cls.method("reloadCharacter", [](S& s) { s.reloadCharacter(); });
  cls.method("updateCharTypeBox", [](S& s) { s.updateCharTypeBox(); });
  cls.method("updateTextBox", [](S& s) { s.updateTextBox(); });
  cls.method("reloadText", [](S& s) { s.reloadText(); });
  cls.method("reloadAnimationsDropDown", [](S& s) { s.reloadAnimationsDropDown(); });
  cls.method("loadCharacter", [](S& s) { s.loadCharacter(); });
  cls.method("saveCharacter", [](S& s) { s.saveCharacter(); });
}

}  // namespace brisko
