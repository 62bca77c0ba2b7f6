#include "editors/DialogueEditorState.h"

#include <cmath>

#include "core/Paths.h"
#include "editors/EditorFiles.h"
#include "editors/MasterEditorMenu.h"
#include "editors/SpeechBubble.h"
#include "editors/TypingGuard.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Log.h"
#include "kit/Math.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/ui/UIButton.h"
#include "overlays/DialogueBoxVexto.h"
#include "startup/ClientPrefs.h"
#include "startup/DiscordClient.h"

namespace brisko {

const std::string DialogueEditorState::DEFAULT_TEXT = "coolswag";
const std::string DialogueEditorState::DEFAULT_BUBBLETYPE = "normal";
std::function<void(const std::string&, const std::string&)> DialogueEditorState::sendPresence =
    [](const std::string& details, const std::string& state) { DiscordClient::changePresence(details, state); };

namespace {

// A dialogue file: a "dialogue" list holding at least one line (an object).
const editorFiles::FileKind kDialogueKind{"dialogue file", {}, "dialogue", true};

// Starts at x 10 and is 20 narrower than the screen, which leaves a margin of 10 on both sides.
// The zero scroll factor keeps it in place when the camera scrolls.
std::shared_ptr<kit::Text> statusText(double y, int size, const std::string& text) {
  auto t = std::make_shared<kit::Text>(10, y, kit::G::width - 20, text, size);
  t->setFormat(Paths::fontPath("vcr.ttf"), size, kit::colors::WHITE, kit::TextAlign::Left, kit::BorderStyle::Outline,
               kit::colors::BLACK);
  t->scrollFactor.set(0, 0);
  return t;
}

// A value of the wrong type counts as missing and is not converted: a line whose "text" is the
// number 5 yields the fallback, not "5".
std::string stringAt(const kit::Value& line, const char* key, const std::string& fallback) {
  const kit::Value& v = line.get(key);
  return v.isString() ? v.asString() : fallback;
}

}  // namespace

// Scales from the portrait's present width, so the frames must be set first. A product that is
// NaN, infinite or below 1 gives no usable pixel width, and the portrait then stays at scale 1.
void sizeDialoguePortrait(DialogueCharacter& portrait) {
  const double w = portrait.width * DialogueCharacter::DEFAULT_SCALE * portrait.jsonFile.scale();
  if (std::isfinite(w) && w >= 1)
    portrait.setGraphicSize(kit::math::toIntChecked(w));
  else
    portrait.scale.set(1, 1);
  portrait.updateHitbox();
}

// Needs the final width, so it runs after sizeDialoguePortrait. With a screen 1280 wide and a
// portrait 400 wide, "center" gives x = 640 - 200 = 440; the file's own position and the origin
// are added afterwards.
void placeDialoguePortrait(DialogueCharacter& portrait, double originX, double originY) {
  portrait.x = DialogueBoxVexto::LEFT_CHAR_X;
  portrait.y = DialogueBoxVexto::DEFAULT_CHAR_Y;
  const std::string_view pos = portrait.jsonFile.dialoguePos();
  if (pos == "center")
    portrait.x = kit::G::width / 2.0 - portrait.width / 2;
  else if (pos == "right")
    portrait.x = kit::G::width - portrait.width + DialogueBoxVexto::RIGHT_CHAR_X;
  const kit::Point shift = portrait.jsonFile.position();
  portrait.x += shift.x + originX;
  portrait.y += shift.y + originY;
}

void DialogueEditorState::create() {
  persistentUpdate = true;
  persistentDraw = true;
  if (kit::Camera* cam = kit::G::camera()) cam->bgColor = 0xFF808080;

  // The template for new lines. The document gets a copy of it, so editing the first line leaves
  // the template as it was.
  defaultLine = kit::Value::map();
  defaultLine.set("portrait", kit::Value(DialogueCharacter::DEFAULT_CHARACTER));
  defaultLine.set("expression", kit::Value("talk"));
  defaultLine.set("text", kit::Value(DEFAULT_TEXT));
  defaultLine.set("boxState", kit::Value(DEFAULT_BUBBLETYPE));
  defaultLine.set("speed", kit::Value(0.05));
  dialogueFile = kit::Value::map();
  dialogueFile.set("dialogue", kit::Value::array({copyDefaultLine()}));

  character = std::make_shared<DialogueCharacter>();
  character->scrollFactor.set(0, 0);
  add(character);

  box = makeSpeechBubble({{"normal", "speech bubble normal"},
                          {"angry", "AHH speech bubble"},
                          {"center", "speech bubble middle"},
                          {"center-angry", "AHH Speech Bubble middle"}});
  add(box);

  addEditorBox();
  kit::G::mouse().visible = true;

  add(statusText(10, 16,
                 "Press O to remove the current dialogue line, Press P to add another line after the current one."));
  selectedText = statusText(32, 24, "");
  add(selectedText);
  animText = statusText(62, 24, "");
  add(animText);

  // Comes after the portrait, the box, the controls and both status texts exist, because it writes
  // to all of them. It also creates the first daText.
  changeText();
  MusicBeatState::create();
}

void DialogueEditorState::addEditorBox() {
  UI_box = std::make_shared<kit::TabMenu>(nullptr, std::vector<kit::TabMenu::Tab>{{"Dialogue Line", "Dialogue Line"}},
                                          std::nullopt, true);
  // Resized before it is placed, since the x position is worked out from the width.
  UI_box->resize(250, 190);
  UI_box->setX(kit::G::width - UI_box->width - 10);
  UI_box->setY(10);
  UI_box->scrollFactor.set(0, 0);
  UI_box->setAlpha(0.8);
  addDialogueLineUI();
  add(UI_box);
}

void DialogueEditorState::addDialogueLineUI() {
  auto tab = std::make_shared<kit::UIGroup>();
  tab->name = "Dialogue Line";

  characterInputText = std::make_shared<kit::InputText>(10, 20, 80, DialogueCharacter::DEFAULT_CHARACTER, 8);
  // Both text fields go into this list, which update hands to typingGuard, so that letters typed
  // into them don't also act as shortcuts such as O or P.
  blockPressWhileTypingOn.push_back(characterInputText);
  speedStepper = std::make_shared<kit::NumericStepper>(10, characterInputText->y + 40, 0.005, 0.05, 0, 0.5, 3);
  angryCheckbox = std::make_shared<kit::CheckBox>(speedStepper->x + 120, speedStepper->y, nullptr, nullptr,
                                                  "Angry Textbox", 200);
  // Stores only "angry" or "normal". The centred variants are never written to the line, as
  // updateTextBox derives them from the portrait's position.
  angryCheckbox->callback = [this] {
    updateTextBox();
    kit::Value line = currentLine();
    if (line.isMap()) line.set("boxState", kit::Value(angryCheckbox->checked ? "angry" : "normal"));
  };
  lineInputText = std::make_shared<kit::InputText>(10, speedStepper->y + 45, 200, DEFAULT_TEXT, 8);
  blockPressWhileTypingOn.push_back(lineInputText);
  auto loadButton = std::make_shared<kit::UIButton>(20, lineInputText->y + 30, "Load Dialogue", [this] { loadDialogue(); });
  auto saveButton = std::make_shared<kit::UIButton>(loadButton->x + 120, loadButton->y, "Save Dialogue",
                                                    [this] { saveDialogue(); });

  auto label = [&tab](double y, const char* text) { tab->add(std::make_shared<kit::Text>(10, y - 18, 0, text)); };
  label(speedStepper->y, "Interval/Speed (ms):");
  label(characterInputText->y, "Character:");
  label(lineInputText->y, "Text:");
  tab->add(characterInputText);
  tab->add(speedStepper);
  tab->add(angryCheckbox);
  tab->add(lineInputText);
  tab->add(loadButton);
  tab->add(saveButton);
  UI_box->addGroup(tab);
}

// ---- The document ----

kit::Value& DialogueEditorState::lines() {
  // A document without a usable list gets one holding a default line, so callers always receive an
  // array. The list is then looked up again because the first pointer was null or led to the value
  // just replaced.
  kit::Value* list = dialogueFile.find("dialogue");
  if (!list || !list->isArray()) {
    dialogueFile.set("dialogue", kit::Value::array({copyDefaultLine()}));
    list = dialogueFile.find("dialogue");
  }
  return *list;
}

kit::Value DialogueEditorState::currentLine() {
  const kit::Value& line = lines().at(static_cast<size_t>(std::max(0, curSelected)));
  return line.isMap() ? line : kit::Value();
}

std::string DialogueEditorState::linePortrait() {
  return stringAt(currentLine(), "portrait", DialogueCharacter::DEFAULT_CHARACTER);
}
std::string DialogueEditorState::lineText() { return stringAt(currentLine(), "text", ""); }
std::string DialogueEditorState::lineBoxState() { return stringAt(currentLine(), "boxState", DEFAULT_BUBBLETYPE); }
// NaN is treated like a missing speed, so it reaches neither the stepper nor the typing.
double DialogueEditorState::lineSpeed() {
  const kit::Value& v = currentLine().get("speed");
  return v.isNumber() && !std::isnan(v.asNumber()) ? v.asNumber() : DEFAULT_SPEED;
}

// Builds a new map on each call, so two inserted lines never share their fields.
kit::Value DialogueEditorState::copyDefaultLine() const {
  kit::Value line = kit::Value::map();
  for (const char* key : {"speed", "portrait", "boxState", "expression", "text"}) line.set(key, defaultLine.get(key));
  return line;
}

// ---- The preview ----

void DialogueEditorState::changeText(int add) {
  const int count = static_cast<int>(lines().size());
  // Stepping past either end wraps: with 3 lines, index 2 plus 1 becomes 0, and index 0 minus 1
  // becomes 2. A step of 0 repairs the index after a removal.
  curSelected += add;
  if (curSelected < 0) curSelected = count - 1;
  if (curSelected >= count) curSelected = 0;

  // The controls are filled first because the calls below read them: the portrait name, the bubble
  // state and the typed text all come from the controls, not from the line.
  characterInputText->setText(linePortrait());
  lineInputText->setText(lineText());
  angryCheckbox->checked = lineBoxState() == "angry";
  speedStepper->setValue(lineSpeed());

  // Reset before the reloads, since the previous portrait may have had more expressions than this
  // one, and reloadText plays the expression at this index.
  curAnim = 0;
  character->reloadCharacterJson(characterInputText->text());
  reloadCharacter();
  updateTextBox();
  // Must precede the playAnim below, which reads daText->finishedText; on the first call there is
  // no daText until this has run.
  reloadText(lineSpeed());

  const auto anims = character->jsonFile.animations();
  if (!anims.empty()) {
    // An expression the portrait doesn't have leaves curAnim at 0, so the first one is previewed
    // while the line keeps its stored name.
    const std::string expression = stringAt(currentLine(), "expression", "");
    for (size_t i = 0; i < anims.size(); ++i)
      if (anims[i].anim() == expression) {
        curAnim = static_cast<int>(i);
        break;
      }
    character->playAnim(anims[static_cast<size_t>(curAnim)].anim(), daText->finishedText);
    showAnimText();
  } else {
    animText->setText("ERROR! NO ANIMATIONS FOUND");
  }
  characterAnimSpeed();
  selectedText->setText("Line: (" + std::to_string(curSelected + 1) + " / " + std::to_string(count) +
                        ") - Press A or D to scroll");
}

void DialogueEditorState::showAnimText() {
  const auto anims = character->jsonFile.animations();
  if (anims.empty() || curAnim < 0 || curAnim >= static_cast<int>(anims.size())) {
    animText->setText("ERROR! NO ANIMATIONS FOUND");
    return;
  }
  animText->setText("Animation: " + anims[static_cast<size_t>(curAnim)].anim() + " (" + std::to_string(curAnim + 1) +
                    " / " + std::to_string(anims.size()) + ") - Press W or S to scroll");
}

// Sets the rate on whichever animation is current at that moment, so it has to follow playAnim. It
// reads the stepper rather than the line.
void DialogueEditorState::characterAnimSpeed() {
  if (kit::Animation* a = character->animation.curAnim())
    a->setFrameRate(DialogueBoxVexto::talkingFrameRate(speedStepper->value()));
}

// Works from the jsonFile already held, so callers run reloadCharacterJson first. The order
// matters: frames, then the animations built on them, then the size, then the position that
// depends on that size.
void DialogueEditorState::reloadCharacter() {
  const std::string image = character->jsonFile.image();
  character->setFrames(image.empty() ? nullptr : Paths::sparrowFrames("dialogue/" + image));
  character->reloadAnimations();
  sizeDialoguePortrait(*character);
  placeDialoguePortrait(*character, 0, 0);
  character->playAnim();
  characterAnimSpeed();
  if (character->animation.curAnim())
    showAnimText();
  else
    animText->setText("ERROR! NO ANIMATIONS FOUND");
}

// Shows the text in lineInputText, not the text in the line, so the field must be up to date
// before the call.
void DialogueEditorState::reloadText(double speed) {
  if (daText) {
    // The timer is stopped before the old text is removed and destroyed, so that it can't go on
    // typing into an object that is gone.
    daText->killTheTimer();
    daText->kill();
    remove(daText, true);
    daText->destroy();
  }
  // NaN needs its own test because NaN < 0.001 is false. A speed of 0.0005 becomes 0, and at 0 the
  // talking animation below is not started again.
  if (std::isnan(speed) || speed < 0.001) speed = 0;
  const std::string text = lineInputText->text().empty() ? " " : lineInputText->text();
  daText = std::make_shared<Alphabet>(DialogueBoxVexto::DEFAULT_TEXT_X, DialogueBoxVexto::DEFAULT_TEXT_Y, text, false,
                                      true, speed, 0.7);
  add(daText);

  if (speed > 0) {
    const auto anims = character->jsonFile.animations();
    if (curAnim >= 0 && curAnim < static_cast<int>(anims.size())) {
      character->playAnim(anims[static_cast<size_t>(curAnim)].anim());
      characterAnimSpeed();
    }
  }

  // Short states are padded to at least three bytes: "a" becomes "a" plus two spaces, and an empty
  // text is sent as "(Empty)".
  std::string state = lineInputText->text();
  if (state.empty()) state = "(Empty)";
  if (state.size() < 3) state += "  ";
  if (sendPresence) sendPresence("Dialogue Editor", state);
}

// Combines the checkbox with the portrait's position: a left portrait mirrors the box, and a
// centred one switches to the centred artwork. The flip is cleared first so that it doesn't carry
// over from an earlier left portrait.
void DialogueEditorState::updateTextBox() {
  box->flipX = false;
  const bool angry = angryCheckbox->checked;
  std::string anim = angry ? "angry" : "normal";
  const std::string_view pos = character->jsonFile.dialoguePos();
  if (pos == "left")
    box->flipX = true;
  else if (pos == "center")
    anim = angry ? "center-angry" : "center";
  box->animation.play(anim, true);
  DialogueBoxVexto::updateBoxOffsets(*box);
}

// ---- Controls ----

void DialogueEditorState::getEvent(const std::string& name, kit::Basic* sender, const kit::Value&, const kit::Value&) {
  if (!sender) return;
  // Fetched once for all branches. Edits go into this line, and a null Value here means the
  // preview changes but nothing is stored.
  kit::Value line = currentLine();
  if (name == "change_input_text" && sender == characterInputText.get()) {
    // Runs on each change of the field, so the portrait follows the name while it is typed, and
    // the line stores the text exactly as entered.
    const std::string text = characterInputText->text();
    character->reloadCharacterJson(text);
    reloadCharacter();
    updateTextBox();
    const auto anims = character->jsonFile.animations();
    if (!anims.empty()) {
      curAnim = 0;
      character->playAnim(anims[0].anim(), daText->finishedText);
      showAnimText();
      characterAnimSpeed();
    }
    if (line.isMap()) line.set("portrait", kit::Value(text));
  } else if (name == "change_input_text" && sender == lineInputText.get()) {
    // Speed 0 keeps the talking animation from restarting at each keystroke.
    reloadText(0);
    if (line.isMap()) line.set("text", kit::Value(lineInputText->text()));
  } else if (name == kit::NumericStepper::CHANGE_EVENT && sender == speedStepper.get()) {
    const double v = speedStepper->value();
    reloadText(v);
    characterAnimSpeed();  // the rate follows the stepper also where no retyping plays the talk again
    // Uses the same 0.001 limit as reloadText, so the stored speed matches what the preview just
    // used.
    if (line.isMap()) line.set("speed", kit::Value(std::isnan(v) || v < 0.001 ? 0.0 : v));
  }
}

// Inserts the two characters backslash and n, not a real newline, which is why the caret moves on
// by 2: in "ab" with the caret at 1, the break lands between the letters and the caret ends at 3.
void DialogueEditorState::insertLineBreak(int caret) {
  // The field keeps the focus and the break goes in where the caret was; the line learns of it
  // at once, as if it had been typed.
  std::string text = lineInputText->text();
  caret = std::clamp(caret, 0, lineInputText->length());
  size_t at = 0;  // the caret counts characters; find its byte in the UTF-8 text
  // Continuation bytes are skipped, so only the first byte of each character is counted. In "éa"
  // with caret 1, the two bytes of "é" are passed and the loop stops at byte 2. With the caret at
  // the end, the loop runs out and the break is appended.
  for (int seen = 0; at < text.size(); ++at)
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == caret) break;
  text.insert(at, "\\n");
  lineInputText->setHasFocus(true);
  lineInputText->setText(text);
  lineInputText->setCaretIndex(caret + 2);
  // Called by hand so that the preview and the line take in the changed text through the same path
  // as typed input.
  getEvent("change_input_text", lineInputText.get(), kit::Value(lineInputText->text()), kit::Value());
}

void DialogueEditorState::update(double elapsed) {
  if (transitioning) {
    MusicBeatState::update(elapsed);
    return;
  }
  // While text is being typed, a finished animation starts over, so the portrait keeps talking.
  // Once the text is complete, a finished loop is replayed with true, the same flag that
  // finishedText supplies elsewhere.
  if (kit::Animation* a = character->animation.curAnim()) {
    if (daText && !daText->finishedText) {
      if (a->finished) a->play(true);
    } else if (character->animationIsLoop() && a->finished) {
      character->playAnim(a->name, true);
    }
  }

  auto& keys = kit::G::keys();
  // Focus and caret are read before typingGuard runs, so ENTER works with the state the field had
  // when the key was pressed, whatever the guard does to it.
  const bool lineFocused = lineInputText->hasFocus();
  const int caret = lineInputText->caretIndex();
  // While a field is being typed in, the shortcuts below are skipped, but the base update still
  // runs.
  if (typingGuard(blockPressWhileTypingOn)) {
    if (lineFocused && keys.justPressed(kit::Key::ENTER)) insertLineBreak(caret);
    MusicBeatState::update(elapsed);
    return;
  }

  if (keys.justPressed(kit::Key::SPACE)) reloadText(speedStepper->value());
  if (keys.justPressed(kit::Key::ESCAPE)) {
    MusicBeatState::switchState(std::make_shared<MasterEditorMenu>());
    if (auto music = Paths::musicSound("freakyMenu")) kit::G::sound().playMusic(music, 1, true);
    // From the next frame on, update does nothing but the base call, so no shortcut can act while
    // the state is being left.
    transitioning = true;
    MusicBeatState::update(elapsed);
    return;
  }
  // The three arrays are read in step: index 0 is W and D with +1, index 1 is S and A with -1.
  const int steps[] = {1, -1};
  const int animKeys[] = {kit::Key::W, kit::Key::S};
  const int lineKeys[] = {kit::Key::D, kit::Key::A};
  for (int i = 0; i < 2; ++i) {
    if (keys.justPressed(animKeys[i])) {
      const auto anims = character->jsonFile.animations();
      if (!anims.empty()) {
        const int n = static_cast<int>(anims.size());
        // The % operator keeps the sign of a negative number, so n is added before the second one:
        // with 3 expressions, 0 - 1 gives -1, then 2.
        curAnim = ((curAnim + steps[i]) % n + n) % n;
        const std::string anim = anims[static_cast<size_t>(curAnim)].anim();
        // Only an expression found in dialogueAnimations is played and stored in the line. For
        // others the index and the status text still move on.
        if (character->dialogueAnimations.count(anim)) {
          character->playAnim(anim, daText->finishedText);
          kit::Value line = currentLine();
          if (line.isMap()) line.set("expression", kit::Value(anim));
        }
        showAnimText();
      }
    }
    if (keys.justPressed(lineKeys[i])) changeText(steps[i]);
  }
  if (keys.justPressed(kit::Key::O)) {
    if (auto* list = lines().arrayItems()) {
      if (curSelected >= 0 && curSelected < static_cast<int>(list->size()))
        list->erase(list->begin() + curSelected);
      if (list->empty()) list->push_back(copyDefaultLine());
    }
    changeText();
  } else if (keys.justPressed(kit::Key::P)) {
    // The new line goes in right after the current one, at the end at most, and changeText(1) then
    // steps onto it.
    if (auto* list = lines().arrayItems())
      list->insert(list->begin() + std::min<int>(curSelected + 1, static_cast<int>(list->size())), copyDefaultLine());
    changeText(1);
  }
  MusicBeatState::update(elapsed);
}

// ---- Files ----

void DialogueEditorState::loadDialogue() {
  editorFiles::browse(_file, editorFiles::loadHandlersOf(this));
}

void DialogueEditorState::onLoadComplete(const kit::FileEvent& e) {
  // When nothing usable comes back, the method returns with the present document and selection
  // untouched.
  auto loaded = editorFiles::takeLoaded(_file, e, kDialogueKind);
  if (!loaded) return;
  // Entries that are no lines have nothing to edit or show: they go, and the log says which.
  kit::Value* list = loaded->record.find("dialogue");
  // kDialogueKind asks for a "dialogue" list with at least one object, so the list is used without
  // a null check and kept can't end up empty.
  std::vector<kit::Value> kept;
  std::string dropped;
  size_t droppedCount = 0;
  for (size_t i = 0; i < list->size(); ++i) {
    const kit::Value& entry = list->at(i);
    if (entry.isMap()) {
      kept.push_back(entry);
    } else {
      ++droppedCount;
      // Records positions as they were in the loaded list, and only the first 8: with 10 dropped
      // entries the message names eight and ends in ", ...", while the count still says 10.
      if (droppedCount <= 8) dropped += (dropped.empty() ? "" : ", ") + std::to_string(i);
    }
  }
  if (droppedCount > 0) {
    if (droppedCount > 8) dropped += ", ...";
    kit::logMessage(loaded->name + ": " + std::to_string(droppedCount) + " entr" + (droppedCount == 1 ? "y" : "ies") +
                    " of \"dialogue\" that " + (droppedCount == 1 ? "is" : "are") +
                    " no line dropped (at " + dropped + ")");
    *list = kit::Value::array(std::move(kept));
  }
  dialogueFile = loaded->record;
  // Reset before changeText, as the old index may lie beyond the end of the new list.
  curSelected = 0;
  changeText();
}

// These five outcomes are handled alike: _file is passed to drop, and the document stays as it is.
void DialogueEditorState::onLoadCancel(const kit::FileEvent&) { editorFiles::drop(_file); }
void DialogueEditorState::onLoadError(const kit::FileEvent&) { editorFiles::drop(_file); }
void DialogueEditorState::onSaveComplete(const kit::FileEvent&) { editorFiles::drop(_file); }
void DialogueEditorState::onSaveCancel(const kit::FileEvent&) { editorFiles::drop(_file); }
void DialogueEditorState::onSaveError(const kit::FileEvent&) { editorFiles::drop(_file); }

// Writes the document itself and collects nothing from the controls, so a control's change is
// saved only if it was written into the line when it happened.
void DialogueEditorState::saveDialogue() {
  editorFiles::save(_file, editorFiles::jsonText(dialogueFile), "dialogue.json",
                    editorFiles::saveHandlersOf(this));
}

// Scripts can read the indexes but not set them, so they change lines through changeText, which
// also wraps the index and refreshes the preview.
KIT_REFLECT_CLASS(DialogueEditorState, "editors.DialogueEditorState") {
  using S = DialogueEditorState;
  cls.base<MusicBeatState>();
  cls.constructor([](std::vector<kit::Value>&) { return kit::Value::object(std::make_shared<S>()); });
  cls.readonly("dialogueFile", [](S& s) { return s.dialogueFile; });
  cls.readonly("curSelected", [](S& s) { return kit::Value(s.curSelected); });
  cls.readonly("curAnim", [](S& s) { return kit::Value(s.curAnim); });
  cls.method("changeText", [](S& s, int add) { s.changeText(add); });
  cls.method("copyDefaultLine", [](S& s) { return s.copyDefaultLine(); });
  cls.method("reloadCharacter", [](S& s) { s.reloadCharacter(); });
  cls.method("reloadText", [](S& s, double speed) { s.reloadText(speed); });
  cls.method("updateTextBox", [](S& s) { s.updateTextBox(); });
  cls.method("characterAnimSpeed", [](S& s) { s.characterAnimSpeed(); });
  cls.method("loadDialogue", [](S& s) { s.loadDialogue(); });
  cls.method("saveDialogue", [](S& s) { s.saveDialogue(); });
}

}  // namespace brisko
