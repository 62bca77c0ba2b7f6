// The character editor's tabs: the settings, character and animation controls and what they do.
// Buttons, check boxes and lists act through their own callbacks; text fields and steppers through
// the screen's getEvent, which tells them apart by identity.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/CoolUtil.h"
#include "editors/CharacterEditorState.h"
#include "kit/G.h"
#include "kit/Value.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {

using DropDown = FlxUIDropDownMenuCustom;

// The index an id names in a list of `count` entries, or -1 (a stale list, "NO ANIMATIONS").
int entryIndex(const std::string& id, size_t count) {
  // The length limit comes before the arithmetic: nine digits reach at most 999999999, which fits
  // an int, so the loop below cannot overflow.
  if (id.empty() || id.size() > 9) return -1;
  int value = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  // The index must lie below count: "2" in a list of three gives 2, "3" gives -1. The callers
  // treat -1 as "do nothing".
  return static_cast<size_t>(value) < count ? value : -1;
}

// Searching backwards from position 0 can match only at the very start, so "bf-pixel" passes for
// "bf" and "my-bf" does not.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  // A text of nothing but blanks has no first character to keep, and the substr arithmetic below
  // needs a real position.
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The whole number a piece of the indices text starts with (after spaces); none for anything else.
bool leadingInteger(const std::string& piece, int& out) {
  const std::string t = trimmed(piece);
  size_t i = 0;
  bool negative = false;
  // The sign is stepped over here, so the digit scan starts after it and a lone "-" still counts
  // as having no digits.
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  const size_t digits = i;
  long long value = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9' && value < 1000000000) value = value * 10 + (t[i++] - '0');
  // No digit was read, so out stays untouched and the caller has to drop the piece. "12abc" passes
  // with 12, "abc" and an empty piece fail.
  if (i == digits) return false;
  out = static_cast<int>(negative ? -value : value);
  return true;
}

// Halves go towards positive infinity: 23.5 becomes 24 and -2.5 becomes -2.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

std::shared_ptr<kit::Text> label(double x, double y, const std::string& text) {
  return std::make_shared<kit::Text>(x, y, 0, text);
}

std::shared_ptr<kit::NumericStepper> stepper(double x, double y, double step, double value, double min, double max,
                                             int decimals) {
  return std::make_shared<kit::NumericStepper>(x, y, step, value, min, max, decimals);
}

// Character arrays may be shorter than the controls expect; a missing element reads as 0 rather
// than running past the end.
double at(const std::vector<double>& v, size_t i) { return i < v.size() ? v[i] : 0.0; }
int at(const std::vector<int>& v, size_t i) { return i < v.size() ? v[i] : 0; }

// Grows the list just far enough to hold index i and fills the gap with zeros: writing 40 at index
// 1 of an empty list leaves 0, 40. An element that is already there is simply replaced.
template <class T>
void setAt(std::vector<T>& v, size_t i, T value) {
  if (v.size() <= i) v.resize(i + 1, T{});
  v[i] = value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Building

void CharacterEditorState::addTabs() {
  const double W = kit::G::width;
  UI_box = std::make_shared<kit::TabMenu>(nullptr, std::vector<kit::TabMenu::Tab>{{"Settings", "Settings"}},
                                          std::nullopt, true);
  UI_box->cameras = {camMenu};
  UI_box->resize(250, 120);
  UI_box->setX(W - 275);
  UI_box->setY(25);
  UI_box->scrollFactor.set(0, 0);

  // Placed from the settings box, so UI_box must have its size and position first. With widths of
  // 250 and 350 and a shift of 100 to the left, both right edges fall on W - 25.
  UI_characterbox = std::make_shared<kit::TabMenu>(
      nullptr, std::vector<kit::TabMenu::Tab>{{"Character", "Character"}, {"Animations", "Animations"}}, std::nullopt,
      true);
  UI_characterbox->cameras = {camMenu};
  UI_characterbox->resize(350, 250);
  UI_characterbox->setX(UI_box->x - 100);
  UI_characterbox->setY(UI_box->y + UI_box->height);
  UI_characterbox->scrollFactor.set(0, 0);

  add(UI_characterbox);
  add(UI_box);
}

void CharacterEditorState::addSettingsUI() {
  auto tab = std::make_shared<kit::UIGroup>();
  // The group carries the same string as the tab's id in addTabs; rename the two together. The
  // other two tabs follow the same rule.
  tab->name = "Settings";

  playableCheckBox_ = std::make_shared<kit::CheckBox>(10, 60, nullptr, nullptr, "Playable Character", 100);
  playableCheckBox_->checked = startsWith(daAnim, "bf");
  // The callback toggles the character's side instead of copying the tick, so the box and isPlayer
  // have to agree before the click. Both flags turn together because a player is drawn mirrored:
  // with originalFlipX false, an opponent has flipX false and becomes a player with flipX true.
  // The backdrop depends on the side and is rebuilt, and the ghost takes the new flip last.
  playableCheckBox_->callback = [this] {
    char_->isPlayer = !char_->isPlayer;
    char_->flipX = !char_->flipX;
    updatePointerPos();
    reloadBGs();
    ghostChar->flipX = char_->flipX;
  };

  // loadChar asks whether the character is the opponent, the reverse of what the box says, hence
  // the negation here and in chooseCharacter.
  auto reloadCharacter = std::make_shared<kit::Button>(140, 20, "Reload Char", [this] {
    loadChar(!playableChecked());
    reloadCharacterDropDown();
  });

  // The single empty entry is a placeholder until the list is filled. The list must exist before
  // reloadCharacterDropDown runs, since fillCharacterList returns at once without it.
  charDropDown = std::make_shared<DropDown>(10, 30, DropDown::makeStrIdLabelArray({""}, true),
                                            [this](const std::string& id) { chooseCharacter(id); });
  charDropDown->setSelectedLabel(daAnim);
  reloadCharacterDropDown();

  auto templateCharacter = std::make_shared<kit::Button>(140, 50, "Load Template", [this] { loadTemplate(); });
  templateCharacter->setColor(0xFFFF0000);
  templateCharacter->label->setColor(kit::colors::WHITE);

  tab->add(label(charDropDown->x, charDropDown->y - 18, "Character:"));
  tab->add(playableCheckBox_);
  tab->add(reloadCharacter);
  tab->add(charDropDown);
  tab->add(templateCharacter);
  UI_box->addGroup(tab);
}

// Most controls are placed from one made earlier, so the order of creation matters and moving one
// shifts those that hang on it. From the image field at y 30 the icon field lands at 65, the sing
// length at 110, the scale at 150, and the save button with the three colour steppers at 190. The
// character must already be loaded and the health icon made, because their values are read here.
void CharacterEditorState::addCharacterUI() {
  auto tab = std::make_shared<kit::UIGroup>();
  tab->name = "Character";

  imageInputText = std::make_shared<kit::InputText>(15, 30, 200, "characters/BOYFRIEND", 8);
  auto reloadImage = std::make_shared<kit::Button>(imageInputText->x + 210, imageInputText->y - 3, "Reload Image",
                                                   [this] {
                                                     // Takes the field's text over before the reload,
                                                     // then restarts the animation that is current
                                                     // afterwards. With no current animation nothing is
                                                     // played.
                                                     char_->imageFile = imageInputText->text();
                                                     reloadCharacterImage();
                                                     if (kit::Animation* a = char_->animation.curAnim())
                                                       char_->playAnim(a->name, true);
                                                   });
  auto decideIconColor = std::make_shared<kit::Button>(reloadImage->x, reloadImage->y + 30, "Get Icon Color", [this] {
    // The colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
    // 0xFF31B0D1 splits into 49, 176 and 209.
    const kit::Color c = CoolUtil::dominantColor(*leHealthIcon);
    healthColorStepperR->setValue((c >> 16) & 0xFF);
    healthColorStepperG->setValue((c >> 8) & 0xFF);
    healthColorStepperB->setValue(c & 0xFF);
    // Each stepper is handed to getEvent as if the user had changed it; that is what writes
    // healthColorArray and tints the bar.
    for (const auto& s : {healthColorStepperR, healthColorStepperG, healthColorStepperB})
      getEvent(kit::NumericStepper::CHANGE_EVENT, s.get(), kit::Value(), kit::Value());
  });

  healthIconInputText = std::make_shared<kit::InputText>(15, imageInputText->y + 35, 75, leHealthIcon->getCharacter(), 8);
  // The 4 here and the 1 of the scale stepper are only starting figures; setCharacterControls puts
  // in the character's own.
  singDurationStepper = stepper(15, healthIconInputText->y + 45, 0.1, 4, 0, 999, 1);
  scaleStepper = stepper(15, singDurationStepper->y + 40, 0.1, 1, 0.05, 10, 1);

  flipXCheckBox = std::make_shared<kit::CheckBox>(singDurationStepper->x + 80, singDurationStepper->y, nullptr, nullptr,
                                                  "Flip X", 50);
  // The box shows the flip without the mirroring a player gets, so a player drawn with flipX true
  // shows an empty box. For the same reason setCharacterControls can use originalFlipX directly.
  flipXCheckBox->checked = char_->isPlayer ? !char_->flipX : char_->flipX;
  // The unmirrored flag is the one that toggles, and the drawn flip is worked out from it. For a
  // player, originalFlipX going from false to true turns flipX from true to false; for an opponent
  // the two are equal.
  flipXCheckBox->callback = [this] {
    char_->originalFlipX = !char_->originalFlipX;
    char_->flipX = char_->isPlayer ? !char_->originalFlipX : char_->originalFlipX;
    ghostChar->flipX = char_->flipX;
  };

  noAntialiasingCheckBox = std::make_shared<kit::CheckBox>(flipXCheckBox->x, flipXCheckBox->y + 40, nullptr, nullptr,
                                                           "No Antialiasing", 80);
  noAntialiasingCheckBox->checked = char_->noAntialiasing;
  // Smoothing needs both an empty box and the global preference. The character's own flag records
  // the box alone, so a user who has smoothing switched off globally does not change the
  // character's setting.
  noAntialiasingCheckBox->callback = [this] {
    char_->antialiasing = !noAntialiasingCheckBox->checked && ClientPrefs::globalAntialiasing;
    char_->noAntialiasing = noAntialiasingCheckBox->checked;
    ghostChar->antialiasing = char_->antialiasing;
  };

  positionXStepper = stepper(flipXCheckBox->x + 110, flipXCheckBox->y, 10, at(char_->positionArray, 0), -9000, 9000, 0);
  positionYStepper = stepper(positionXStepper->x + 60, positionXStepper->y, 10, at(char_->positionArray, 1), -9000,
                             9000, 0);
  positionCameraXStepper = stepper(positionXStepper->x, positionXStepper->y + 40, 10, at(char_->cameraPosition, 0),
                                   -9000, 9000, 0);
  positionCameraYStepper = stepper(positionYStepper->x, positionYStepper->y + 40, 10, at(char_->cameraPosition, 1),
                                   -9000, 9000, 0);

  auto saveCharacterButton = std::make_shared<kit::Button>(reloadImage->x, noAntialiasingCheckBox->y + 40,
                                                           "Save Character", [this] { saveCharacter(); });
  const double colorsY = saveCharacterButton->y;
  // The range of 0 to 255 keeps each channel within one colour byte. A click moves it by 20.
  healthColorStepperR = stepper(singDurationStepper->x, colorsY, 20, at(char_->healthColorArray, 0), 0, 255, 0);
  healthColorStepperG = stepper(singDurationStepper->x + 65, colorsY, 20, at(char_->healthColorArray, 1), 0, 255, 0);
  healthColorStepperB = stepper(singDurationStepper->x + 130, colorsY, 20, at(char_->healthColorArray, 2), 0, 255, 0);

  tab->add(label(15, imageInputText->y - 18, "Image file name:"));
  tab->add(label(15, healthIconInputText->y - 18, "Health icon name:"));
  tab->add(label(15, singDurationStepper->y - 18, "Sing Animation length:"));
  tab->add(label(15, scaleStepper->y - 18, "Scale:"));
  tab->add(label(positionXStepper->x, positionXStepper->y - 18, "Character X/Y:"));
  tab->add(label(positionCameraXStepper->x, positionCameraXStepper->y - 18, "Camera X/Y:"));
  tab->add(label(healthColorStepperR->x, healthColorStepperR->y - 18, "Health bar R/G/B:"));
  tab->add(imageInputText);
  tab->add(reloadImage);
  tab->add(decideIconColor);
  tab->add(healthIconInputText);
  tab->add(singDurationStepper);
  tab->add(scaleStepper);
  tab->add(flipXCheckBox);
  tab->add(noAntialiasingCheckBox);
  tab->add(positionXStepper);
  tab->add(positionYStepper);
  tab->add(positionCameraXStepper);
  tab->add(positionCameraYStepper);
  tab->add(healthColorStepperR);
  tab->add(healthColorStepperG);
  tab->add(healthColorStepperB);
  tab->add(saveCharacterButton);
  UI_characterbox->addGroup(tab);
}

// Placed like the character tab, each control from an earlier one: the name field at y 85 puts the
// lists at 30, the prefix field at 120, the indices at 160 and the buttons at 190. Except for the
// two lists and the buttons, these controls form a plain form: editing them changes nothing on the
// character until addOrUpdateAnimation or removeAnimation reads them.
void CharacterEditorState::addAnimationsUI() {
  auto tab = std::make_shared<kit::UIGroup>();
  tab->name = "Animations";

  animationInputText = std::make_shared<kit::InputText>(15, 85, 80, "", 8);
  animationNameInputText = std::make_shared<kit::InputText>(animationInputText->x, animationInputText->y + 35, 150, "", 8);
  animationIndicesInputText =
      std::make_shared<kit::InputText>(animationNameInputText->x, animationNameInputText->y + 40, 250, "", 8);
  animationNameFramerate = stepper(animationInputText->x + 170, animationInputText->y, 1, 24, 0, 240, 0);
  animationLoopCheckBox = std::make_shared<kit::CheckBox>(animationNameInputText->x + 170,
                                                          animationNameInputText->y - 1, nullptr, nullptr,
                                                          "Should it Loop?", 100);
  auto addUpdateButton =
      std::make_shared<kit::Button>(70, animationIndicesInputText->y + 30, "Add/Update", [this] { addOrUpdateAnimation(); });
  auto removeButton =
      std::make_shared<kit::Button>(180, animationIndicesInputText->y + 30, "Remove", [this] { removeAnimation(); });
  animationDropDown = std::make_shared<DropDown>(15, animationInputText->y - 55, DropDown::makeStrIdLabelArray({""}, true),
                                                 [this](const std::string& id) { chooseAnimation(id); });
  ghostDropDown = std::make_shared<DropDown>(animationDropDown->x + 150, animationDropDown->y,
                                             DropDown::makeStrIdLabelArray({""}, true),
                                             [this](const std::string& id) { chooseGhost(id); });

  tab->add(label(animationDropDown->x, animationDropDown->y - 18, "Animations:"));
  tab->add(label(ghostDropDown->x, ghostDropDown->y - 18, "Animation Ghost:"));
  tab->add(label(animationInputText->x, animationInputText->y - 18, "Animation name:"));
  tab->add(label(animationNameFramerate->x, animationNameFramerate->y - 18, "Framerate:"));
  tab->add(label(animationNameInputText->x, animationNameInputText->y - 18, "Animation on .XML/.TXT file:"));
  tab->add(label(animationIndicesInputText->x, animationIndicesInputText->y - 18, "ADVANCED - Animation Indices:"));
  tab->add(animationInputText);
  tab->add(animationNameInputText);
  tab->add(animationIndicesInputText);
  tab->add(animationNameFramerate);
  tab->add(animationLoopCheckBox);
  tab->add(addUpdateButton);
  tab->add(removeButton);
  tab->add(ghostDropDown);
  tab->add(animationDropDown);
  UI_characterbox->addGroup(tab);
}

// Has to run after all three tabs are built, because it collects their controls. A text field or
// stepper added to a tab later needs an entry here too, or typing in it would also trigger the
// editor's keys.
void CharacterEditorState::selectFirstTab() {
  UI_characterbox->selected_tab_id("Character");
  // Every field that holds the editor's keys while it has the focus: the five text fields, then
  // the steppers' own fields (their arrows would move the offsets too).
  blockPressWhileTypingOn = {animationInputText, imageInputText, healthIconInputText, animationNameInputText,
                             animationIndicesInputText};
  for (const auto& s : {singDurationStepper, scaleStepper, positionXStepper, positionYStepper, positionCameraXStepper,
                        positionCameraYStepper, healthColorStepperR, healthColorStepperG, healthColorStepperB,
                        animationNameFramerate})
    if (s && s->text_field) blockPressWhileTypingOn.push_back(s->text_field);
}

// ---------------------------------------------------------------------------------------------------
// What the rest of the editor reads and sets through the controls

bool CharacterEditorState::playableChecked() const {
  // Until the settings tab exists the answer comes from the name, by the same "bf" rule that gives
  // the box its first tick.
  return playableCheckBox_ ? playableCheckBox_->checked : startsWith(daAnim, "bf");
}

bool CharacterEditorState::characterListOpen() const { return charDropDown && charDropDown->isOpen(); }

std::string CharacterEditorState::ghostLabel() const { return ghostDropDown ? ghostDropDown->selectedLabel() : ""; }

void CharacterEditorState::selectGhostEntry(const std::string& label) {
  if (ghostDropDown) ghostDropDown->setSelectedLabel(label);
}

// Does nothing before the settings tab is built. The selection follows the new data so that daAnim
// is picked from the list just set. The ids are positions in characterList, which chooseCharacter
// relies on.
void CharacterEditorState::fillCharacterList() {
  if (!charDropDown) return;
  charDropDown->setData(DropDown::makeStrIdLabelArray(characterList, true));
  charDropDown->setSelectedLabel(daAnim);
}

// The ids are positions in these vectors, so their order is a contract: animations must follow
// animationsArray entry for entry, and ghosts must hold one extra entry in front for "no ghost".
// Any change to animationsArray calls for a refill, or an old id would name the wrong animation.
void CharacterEditorState::fillAnimationLists(const std::vector<std::string>& animations,
                                              const std::vector<std::string>& ghosts) {
  if (animationDropDown) animationDropDown->setData(DropDown::makeStrIdLabelArray(animations, true));
  if (ghostDropDown) ghostDropDown->setData(DropDown::makeStrIdLabelArray(ghosts, true));
}

void CharacterEditorState::setColorSteppers(int r, int g, int b) {
  // One test covers all three, since addCharacterUI makes them together. Unlike the icon colour
  // button, this does not go through getEvent.
  if (!healthColorStepperR) return;
  healthColorStepperR->setValue(r);
  healthColorStepperG->setValue(g);
  healthColorStepperB->setValue(b);
}

// Copies the character into its tab, the reverse of what getEvent does. The character tab must
// have been built and char_ set. The colours are not included; setColorSteppers handles them.
void CharacterEditorState::setCharacterControls() {
  imageInputText->setText(char_->imageFile);
  healthIconInputText->setText(char_->healthIcon);
  singDurationStepper->setValue(char_->singDuration);
  scaleStepper->setValue(char_->jsonScale);
  flipXCheckBox->checked = char_->originalFlipX;
  noAntialiasingCheckBox->checked = char_->noAntialiasing;
  positionXStepper->setValue(at(char_->positionArray, 0));
  positionYStepper->setValue(at(char_->positionArray, 1));
  positionCameraXStepper->setValue(at(char_->cameraPosition, 0));
  positionCameraYStepper->setValue(at(char_->cameraPosition, 1));
}

// ---------------------------------------------------------------------------------------------------
// The lists

void CharacterEditorState::chooseCharacter(const std::string& id) {
  const int i = entryIndex(id, characterList.size());
  if (i < 0) return;
  // The old tick is kept because the box changes before the load is known to work.
  const bool wasChecked = playableChecked();
  daAnim = characterList[static_cast<size_t>(i)];
  if (playableCheckBox_) playableCheckBox_->checked = startsWith(daAnim, "bf");
  // loadChar may change daAnim, so the requested name is kept for comparison. Going from "dad" to
  // "bf-pixel" ticks the box and calls loadChar(false); if daAnim comes back different, the box
  // returns to its old state.
  const std::string asked = daAnim;
  loadChar(!playableChecked());
  // A file that could not be loaded left the character shown, and with it its side.
  if (daAnim != asked && playableCheckBox_) playableCheckBox_->checked = wasChecked;
  updatePresence();
  reloadCharacterDropDown();
}

// Only fills the form from the chosen entry; it neither plays the animation nor moves curAnim.
void CharacterEditorState::chooseAnimation(const std::string& id) {
  if (!char_) return;
  const int i = entryIndex(id, char_->animationsArray.size());
  if (i < 0 || !animationInputText) return;
  const CharacterAnimation& a = char_->animationsArray[static_cast<size_t>(i)];
  animationInputText->setText(a.anim);
  animationNameInputText->setText(a.name);
  animationLoopCheckBox->checked = a.loop;
  animationNameFramerate->setValue(a.fps);
  std::string indices;
  // Joins the indices in the form addOrUpdateAnimation splits again: 0, 1 and 2 become "0,1,2",
  // and an entry without indices leaves the field empty.
  for (size_t k = 0; k < a.indices.size(); ++k) indices += (k ? "," : "") + std::to_string(a.indices[k]);
  animationIndicesInputText->setText(indices);
}

void CharacterEditorState::chooseGhost(const std::string& id) {
  if (!char_ || !ghostChar) return;
  // Entry 0 is "no ghost"; entry g names the character's animation g - 1, and that is what plays.
  const int g = entryIndex(id, char_->animationsArray.size() + 1);
  if (g < 0) return;
  // When the call does not come from the list itself, this brings the list into line with the id.
  if (ghostDropDown && ghostDropDown->selectedId() != id) ghostDropDown->setSelectedId(id);
  // Starts from the "no ghost" state, which is already the whole result for entry 0. For id "3"
  // the ghost then plays animationsArray[2], and the character turns slightly see-through so that
  // the ghost shows behind it.
  ghostChar->visible = false;
  char_->setAlpha(1);
  if (g >= 1) {
    ghostChar->visible = true;
    ghostChar->playAnim(char_->animationsArray[static_cast<size_t>(g - 1)].anim, true);
    char_->setAlpha(0.85);
  }
}

// ---------------------------------------------------------------------------------------------------
// The animation buttons

void CharacterEditorState::addOrUpdateAnimation() {
  if (!char_ || !animationInputText) return;
  const std::string name = animationInputText->text();

  // 1. Indices only from a list: one piece alone gives none.
  std::vector<int> indices;
  const std::string text = trimmed(animationIndicesInputText->text());
  std::vector<std::string> pieces;
  // Splitting always gives at least one piece, even for an empty text, and keeps the empty pieces
  // between two commas.
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (pieces.size() > 1) {
    for (const std::string& piece : pieces) {
      int value = 0;
      // Pieces without a leading number and negative ones are dropped without a message:
      // "0,1,,x,-2,3" gives 0, 1 and 3. Ranges are not expanded, so "0-3,5" gives 0 and 5.
      if (leadingInteger(piece, value) && value >= 0) indices.push_back(value);
    }
  }

  // 2-3. Every entry of that name goes, the last one's offsets stay.
  const std::string lastAnim = currentValid() ? char_->animationsArray[static_cast<size_t>(curAnim)].anim : "";
  // A name that is new to the list starts with these zero offsets.
  std::vector<double> lastOffsets{0, 0};
  auto& anims = char_->animationsArray;
  // source_.animations must match animationsArray index for index. Levelling the lengths first
  // makes the paired erase below valid; slots added here are null.
  source_.animations.resize(anims.size());
  // i advances only past entries that stay. After an erase the next entry has moved into position
  // i and still has to be checked.
  for (size_t i = 0; i < anims.size();) {
    if (anims[i].anim != name) {
      ++i;
      continue;
    }
    lastOffsets = anims[i].offsets;
    // With duplicate names the first pass has already taken the animation out, hence the test.
    if (char_->animation.exists(name)) char_->animation.remove(name);
    anims.erase(anims.begin() + static_cast<std::ptrdiff_t>(i));
    source_.animations.erase(source_.animations.begin() + static_cast<std::ptrdiff_t>(i));
  }

  // 4-7. The new entry, last.
  CharacterAnimation entry;
  entry.offsets = lastOffsets;
  entry.indices = indices;
  entry.fps = roundHalfUp(animationNameFramerate->value());
  entry.anim = name;
  entry.loop = animationLoopCheckBox->checked;
  entry.name = animationNameInputText->text();
  // Without indices the animation takes the frames its prefix matches; with them it takes just the
  // listed ones, in that order.
  if (!entry.indices.empty())
    char_->animation.addByIndices(entry.anim, entry.name, entry.indices, "", entry.fps, entry.loop);
  else
    char_->animation.addByPrefix(entry.anim, entry.name, entry.fps, entry.loop);
  // A replaced animation still has its offsets in animOffsets, as the loop above leaves that map
  // alone; only a name not yet known there gets 0, 0.
  if (!char_->animOffsets.count(entry.anim)) char_->addOffset(entry.anim, 0, 0);
  anims.push_back(entry);
  // The null partner keeps the two lists the same length and marks the entry as made in the
  // editor.
  source_.animations.emplace_back();

  // 8. The shown animation was the one replaced: play it again, or the first that can be played.
  if (lastAnim == name) {
    // Being registered is not enough: an animation without frames has nothing to show.
    const auto playable = [this](const std::string& n) {
      const kit::Animation* a = char_->animation.getByName(n);
      return a && a->numFrames() > 0;
    };
    if (playable(lastAnim)) {
      char_->playAnim(lastAnim, true);
    } else {
      // Takes the first entry with frames and points curAnim at it. If there is none, curAnim
      // stays as it was and nothing is played.
      for (size_t i = 0; i < anims.size(); ++i) {
        if (!playable(anims[i].anim)) continue;
        char_->playAnim(anims[i].anim, true);
        curAnim = static_cast<int>(i);
        break;
      }
    }
  }
  // The entry has moved to the end, so the ids in both lists are renewed along with the offsets
  // text.
  reloadAnimationDropDown();
  genBoyOffsets();
}

// Works on the name typed in the field, not on the list's selection, and takes out the first entry
// of that name. An unknown name changes nothing.
void CharacterEditorState::removeAnimation() {
  if (!char_ || !animationInputText) return;
  const std::string name = animationInputText->text();
  auto& anims = char_->animationsArray;
  const auto found = std::find_if(anims.begin(), anims.end(), [&](const CharacterAnimation& a) { return a.anim == name; });
  if (found == anims.end()) return;
  const size_t index = static_cast<size_t>(found - anims.begin());
  // Asked before the removal, while the current animation can still be compared by name.
  const bool reset = char_->animation.curAnim() && char_->animation.curAnim()->name == name;
  if (char_->animation.exists(name)) char_->animation.remove(name);
  char_->animOffsets.erase(name);
  anims.erase(found);
  // index was worked out before the erase, which invalidates found. The source list may be shorter
  // than the animation list, hence the bound.
  if (index < source_.animations.size())
    source_.animations.erase(source_.animations.begin() + static_cast<std::ptrdiff_t>(index));
  // The first remaining animation takes over only if the removed one was showing; with an empty
  // list nothing is played.
  if (reset && !anims.empty()) char_->playAnim(anims.front().anim, true);
  reloadAnimationDropDown();
  genBoyOffsets();
}

// ---------------------------------------------------------------------------------------------------
// Fields and steppers

void CharacterEditorState::getEvent(const std::string& id, kit::Basic* sender, const kit::Value&, const kit::Value&) {
  // Events can arrive while there is no character, and everything below writes to it.
  if (!char_ || !sender) return;
  if (id == "change_input_text") {
    auto* field = dynamic_cast<kit::InputText*>(sender);
    if (!field) return;
    if (field == healthIconInputText.get()) {
      leHealthIcon->changeIcon(field->text());
      char_->healthIcon = field->text();
      updatePresence();
    } else if (field == imageInputText.get()) {
      // Only the name is stored while typing; the picture is loaded when "Reload Image" is
      // pressed. The animation tab's fields match neither branch and are read by its buttons
      // instead.
      char_->imageFile = field->text();
    }
    return;
  }
  // The framerate stepper passes this test but matches none of the branches below;
  // addOrUpdateAnimation reads it when needed.
  if (id != kit::NumericStepper::CHANGE_EVENT) return;
  auto* s = dynamic_cast<kit::NumericStepper*>(sender);
  if (!s) return;
  const double value = s->value();
  if (s == scaleStepper.get()) {
    reloadCharacterImage();
    char_->jsonScale = value;
    char_->setGraphicSize(static_cast<int>(char_->width * char_->jsonScale));
    char_->updateHitbox();
    ghostChar->setGraphicSize(static_cast<int>(ghostChar->width * char_->jsonScale));
    ghostChar->updateHitbox();
    reloadGhost();
    updatePointerPos();
    if (kit::Animation* a = char_->animation.curAnim()) char_->playAnim(a->name, true);
  } else if (s == positionXStepper.get()) {
    setAt(char_->positionArray, 0, value);
    // The stage adds a fixed shift to x alone: with OFFSET_X at 300, a position of 50 puts the
    // character at x 450, while y is used as it stands. The same sum must hold wherever the
    // character is placed, or the first step of this control would make it jump.
    char_->x = char_->positionArray[0] + OFFSET_X + 100;
    updatePointerPos();
  } else if (s == singDurationStepper.get()) {
    char_->singDuration = value;
  } else if (s == positionYStepper.get()) {
    setAt(char_->positionArray, 1, value);
    char_->y = char_->positionArray[1];
    updatePointerPos();
  } else if (s == positionCameraXStepper.get()) {
    // The camera point does not move the character, so only the cross is placed again.
    setAt(char_->cameraPosition, 0, value);
    updatePointerPos();
  } else if (s == positionCameraYStepper.get()) {
    setAt(char_->cameraPosition, 1, value);
    updatePointerPos();
  } else if (s == healthColorStepperR.get() || s == healthColorStepperG.get() || s == healthColorStepperB.get()) {
    // Maps the stepper to its place in healthColorArray: red 0, green 1, blue 2. The value is
    // rounded because the array holds whole numbers, and the bar is tinted once the array is up to
    // date.
    const size_t channel = s == healthColorStepperR.get() ? 0 : s == healthColorStepperG.get() ? 1 : 2;
    setAt(char_->healthColorArray, channel, roundHalfUp(value));
    tintHealthBar();
  }
}

}  // namespace brisko
