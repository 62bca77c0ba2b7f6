// The character editor's tabs by scripted mouse and typing: adding, updating and removing
// animations, the ghost, the image and icon fields, the icon colour, flip, scale and colour
// steppers, the template, the typing guard, and the lists' callbacks given ids of a stale list.
#include <gtest/gtest.h>

#include "CharacterEditorFixture.h"
#include "kit/Sound.h"
#include "core/CoolUtil.h"
#include "kit/Json.h"
#include "menus/TitleState.h"

namespace editor_tests {
namespace {

// Drives the editor by clicks and typing, so a control has to be reachable on its tab before a
// test can use it. The helpers cover the two steps most tests share: getting onto the animations
// page and finding a button by its label.
class CharacterEditorTabs : public CharacterEditorTest {
 protected:
  // The lower box starts on its Character tab, so the Animations tab is clicked before its fields
  // and buttons are used.
  std::shared_ptr<CharacterEditorState> onAnimations(const std::string& name = "dad") {
    auto e = editor(name);
    clickButton(*e->UI_characterbox->getTab("Animations"));
    return e;
  }
  // Fills the three text fields and presses Add/Update. The click away comes first so that no
  // field still has the focus when the button is pressed.
  void addAnimation(CharacterEditorState& e, const std::string& name, const std::string& prefix,
                    const std::string& indices = "") {
    typeInto(*e.animationInputText, name);
    typeInto(*e.animationNameInputText, prefix);
    typeInto(*e.animationIndicesInputText, indices);
    clickAway();
    clickButton(*findButton(e, "Add/Update"));
  }
  // Searches both boxes under all three tab names and returns the first button whose label matches
  // exactly. It returns a value, so it reports a miss with ADD_FAILURE: the ASSERT macros only
  // work in functions returning void.
  static std::shared_ptr<kit::Sprite> findButton(CharacterEditorState& e, const std::string& text) {
    for (auto* box : {e.UI_box.get(), e.UI_characterbox.get()}) {
      for (const char* tab : {"Settings", "Character", "Animations"}) {
        auto page = box->getTabGroup(tab);
        // Neither box has all three tabs, so a null page only means that the tab belongs to the
        // other box.
        if (!page) continue;
        for (const auto& m : page->members()) {
          auto b = std::dynamic_pointer_cast<kit::Button>(m);
          if (b && b->text() == text) return b;
        }
      }
    }
    ADD_FAILURE() << "no button " << text;
    return nullptr;
  }
};

TEST_F(CharacterEditorTabs, EveryControlStandsAtItsPlaceWithItsSettings) {
  auto e = editor("dad");
  EXPECT_DOUBLE_EQ(e->UI_box->x, 1280 - 275);
  EXPECT_DOUBLE_EQ(e->UI_box->y, 25);
  // The lower box hangs directly under the upper one and reaches 100 pixels further left, so its
  // place depends on the upper box's height.
  EXPECT_DOUBLE_EQ(e->UI_characterbox->x, e->UI_box->x - 100);
  EXPECT_DOUBLE_EQ(e->UI_characterbox->y, e->UI_box->y + e->UI_box->height);
  EXPECT_EQ(e->UI_characterbox->selected_tab_id(), "Character");
  // One control with its expected offset from the corner of its tab page, not from the screen.
  struct Place {
    const char* tab;
    kit::Object* control;
    double x, y;
  };
  const std::vector<Place> places{
      {"Settings", e->charDropDown.get(), 10, 30},         {"Settings", e->playableCheckBox().get(), 10, 60},
      {"Character", e->imageInputText.get(), 15, 30},       {"Character", e->healthIconInputText.get(), 15, 65},
      {"Character", e->singDurationStepper.get(), 15, 110}, {"Character", e->scaleStepper.get(), 15, 150},
      {"Character", e->flipXCheckBox.get(), 95, 110},       {"Character", e->noAntialiasingCheckBox.get(), 95, 150},
      {"Character", e->positionXStepper.get(), 205, 110},   {"Character", e->positionYStepper.get(), 265, 110},
      {"Character", e->positionCameraXStepper.get(), 205, 150},
      {"Character", e->positionCameraYStepper.get(), 265, 150},
      {"Character", e->healthColorStepperR.get(), 15, 190}, {"Character", e->healthColorStepperG.get(), 80, 190},
      {"Character", e->healthColorStepperB.get(), 145, 190},
      {"Animations", e->animationInputText.get(), 15, 85},  {"Animations", e->animationNameInputText.get(), 15, 120},
      {"Animations", e->animationIndicesInputText.get(), 15, 160},
      {"Animations", e->animationNameFramerate.get(), 185, 85},
      {"Animations", e->animationLoopCheckBox.get(), 185, 119},
      {"Animations", e->animationDropDown.get(), 15, 30},   {"Animations", e->ghostDropDown.get(), 165, 30},
  };
  for (const Place& p : places) {
    // Settings is the only page of the table in the upper box; Character and Animations both lie
    // in the lower one.
    auto* box = std::string(p.tab) == "Settings" ? e->UI_box.get() : e->UI_characterbox.get();
    const auto page = box->getTabGroup(p.tab);
    ASSERT_NE(page, nullptr) << p.tab;
    // Control and page are measured in the same space, so the difference is the offset inside the
    // page. Moving a whole box leaves the table valid.
    EXPECT_DOUBLE_EQ(p.control->x - page->x, p.x) << p.tab << " " << p.x << "," << p.y;
    EXPECT_DOUBLE_EQ(p.control->y - page->y, p.y) << p.tab << " " << p.x << "," << p.y;
  }
  struct Settings {
    kit::NumericStepper* stepper;
    double step, value, min, max;
    int decimals;
  };
  // The starting values are those of the loaded character: for dad a sing duration of 6.1, a
  // vertical position of 380, and 123 and 201 for red and blue. The frame rate shows 24 while no
  // animation has been picked.
  const std::vector<Settings> steppers{
      {e->singDurationStepper.get(), 0.1, 6.1, 0, 999, 1},   {e->scaleStepper.get(), 0.1, 1, 0.05, 10, 1},
      {e->positionXStepper.get(), 10, 0, -9000, 9000, 0},    {e->positionYStepper.get(), 10, 380, -9000, 9000, 0},
      {e->positionCameraXStepper.get(), 10, 0, -9000, 9000, 0},
      {e->healthColorStepperR.get(), 20, 123, 0, 255, 0},    {e->healthColorStepperB.get(), 20, 201, 0, 255, 0},
      {e->animationNameFramerate.get(), 1, 24, 0, 240, 0},
  };
  for (const Settings& s : steppers) {
    EXPECT_DOUBLE_EQ(s.stepper->stepSize, s.step);
    EXPECT_DOUBLE_EQ(s.stepper->value(), s.value);
    EXPECT_DOUBLE_EQ(s.stepper->min(), s.min);
    EXPECT_DOUBLE_EQ(s.stepper->max(), s.max);
    EXPECT_EQ(s.stepper->decimals(), s.decimals);
  }
  EXPECT_EQ(e->imageInputText->text(), "characters/DAD");
  EXPECT_EQ(e->healthIconInputText->text(), "dad");
  EXPECT_EQ(e->charDropDown->selectedLabel(), "dad");
  EXPECT_FALSE(e->playableCheckBox()->checked);
  EXPECT_EQ(e->flipXCheckBox->text(), "Flip X");
  EXPECT_EQ(e->animationLoopCheckBox->text(), "Should it Loop?");
}

// Only text with a comma counts as a list of frames; anything else adds the animation with all
// frames of its prefix.
TEST_F(CharacterEditorTabs, IndicesComeOnlyFromAList) {
  struct Case {
    const char* text;
    std::vector<int> indices;
  };
  // "3" has no comma and gives no indices. ",x,-1,4" loses its empty, non-numeric and negative
  // parts and keeps 4. In " 0 , 2 " the blanks around the numbers are ignored.
  for (const Case& c : {Case{"3", {}}, Case{"1,2", {1, 2}}, Case{",x,-1,4", {4}}, Case{" 0 , 2 ", {0, 2}}}) {
    SCOPED_TRACE(c.text);
    // Each case opens a fresh editor, so "wave" is added as a new name every time and never
    // updates the entry of the case before.
    auto e = onAnimations();
    addAnimation(*e, "wave", "Dad idle dance", c.text);
    const auto& last = e->char_->animationsArray.back();
    EXPECT_EQ(last.anim, "wave");
    EXPECT_EQ(last.name, "Dad idle dance");
    EXPECT_EQ(last.indices, c.indices);
    EXPECT_EQ(last.fps, 24);
    const kit::Animation* a = e->char_->animation.getByName("wave");
    ASSERT_NE(a, nullptr);
    // Without indices the animation has the 12 frames of "Dad idle dance"; with them it has one
    // frame for each index, so {1, 2} gives 2.
    EXPECT_EQ(a->numFrames(), c.indices.empty() ? 12 : static_cast<int>(c.indices.size()));
    // operator[] would create a missing entry, but as an empty vector, which still differs from
    // {0, 0}. The check therefore also proves that the offsets were registered.
    EXPECT_EQ(e->char_->animOffsets["wave"], (std::vector<double>{0, 0}));
    // A new entry is written with its keys in the order it was made.
    const kit::Value saved = kit::parseJson(e->characterFileText());
    EXPECT_EQ(saved.get("animations").at(saved.get("animations").size() - 1).keys(),
              (std::vector<std::string>{"offsets", "indices", "fps", "anim", "loop", "name"}));
  }
}

// The character lists singLEFT twice with different offsets. One update replaces both entries with
// a single one at the end, which takes over the offsets of the later duplicate, {5, 5}.
TEST_F(CharacterEditorTabs, AddUpdateOnAnExistingNameKeepsItsOffsetsAndMovesItLast) {
  put("mods/characters/twice.json", R"({"image": "characters/DAD", "animations": [
      {"anim": "idle", "name": "Dad idle dance", "offsets": [1, 1]},
      {"anim": "singLEFT", "name": "Dad Sing Note LEFT", "offsets": [2, 2]},
      {"anim": "singUP", "name": "Dad Sing Note UP", "offsets": [3, 3]},
      {"anim": "singLEFT", "name": "Dad Sing Note LEFT", "offsets": [5, 5]}]})");
  auto e = onAnimations("twice");
  // Picking an entry fills the name and prefix fields, so Add/Update can be pressed without typing
  // and works on that same name.
  pick(*e->animationDropDown, "singLEFT");
  EXPECT_EQ(e->animationInputText->text(), "singLEFT");
  EXPECT_EQ(e->animationNameInputText->text(), "Dad Sing Note LEFT");
  clickButton(*findButton(*e, "Add/Update"));
  EXPECT_EQ(anims(*e), (std::vector<std::string>{"idle", "singUP", "singLEFT"}));
  EXPECT_EQ(e->char_->animationsArray.back().offsets, (std::vector<double>{5, 5}));
  // The list must be rebuilt along with the array, as its rows are expected in the same order as
  // the animations.
  std::vector<std::string> labels;
  for (const auto& b : e->animationDropDown->list) labels.push_back(b->text());
  EXPECT_EQ(labels, anims(*e));
}

// Removal goes by the name in the text field, not by the entry picked in the list.
TEST_F(CharacterEditorTabs, RemoveTakesTheNamedAnimationAndAnUnknownNameChangesNothing) {
  auto e = onAnimations();
  typeInto(*e->animationInputText, "nothing");
  clickAway();
  // A copy taken before the click, so that the later comparison is with the old contents and not
  // with the live list itself.
  const auto texts = e->dumbTexts->members;
  const auto before = anims(*e);
  clickButton(*findButton(*e, "Remove"));
  EXPECT_EQ(anims(*e), before);
  EXPECT_EQ(e->dumbTexts->members, texts);

  typeInto(*e->animationInputText, "idle");
  clickAway();
  clickButton(*findButton(*e, "Remove"));
  EXPECT_EQ(anims(*e), (std::vector<std::string>{"singLEFT", "singDOWN", "singUP", "singRIGHT", "hey"}));
  // An animation is held in three places: the array that is saved, the playable animations and the
  // offsets. Removing it has to clear all three, or a later lookup would still find it.
  EXPECT_FALSE(e->char_->animation.exists("idle"));
  EXPECT_EQ(e->char_->animOffsets.count("idle"), 0u);
  EXPECT_EQ(e->char_->animation.name(), "singLEFT");  // the shown one went: the first plays
}

TEST_F(CharacterEditorTabs, TheGhostPlaysTheEntryItsListNames) {
  auto e = onAnimations();
  // "wave" uses the same prefix as singUP, so the name check below shows that the ghost plays the
  // picked entry and not another one with the same frames.
  addAnimation(*e, "wave", "Dad Sing Note UP");
  pick(*e->ghostDropDown, "wave");
  EXPECT_TRUE(e->ghostChar->visible);
  EXPECT_EQ(e->ghostChar->animation.name(), "wave");
  // While the ghost shows, the character is drawn at 0.85; picking the blank entry hides the ghost
  // and brings the character back to full opacity.
  EXPECT_DOUBLE_EQ(e->char_->alpha(), 0.85);
  pick(*e->ghostDropDown, "");
  EXPECT_FALSE(e->ghostChar->visible);
  EXPECT_DOUBLE_EQ(e->char_->alpha(), 1);
}

// The callbacks are called directly, as a click on a current row could not hand them such ids.
// They have to check the id against the list before using it.
TEST_F(CharacterEditorTabs, StaleIdsDoNothing) {
  auto e = editor("dad");
  e->reloadCharacterDropDown();
  // Holding the old character keeps it alive, so a newly loaded one could not take its address and
  // pass for the same object.
  const auto shownChar = e->char_;
  // One id past the end, one below zero, one that is no number and an empty one.
  for (const char* id : {"99", "-1", "x", ""}) {
    e->chooseCharacter(id);
    e->chooseAnimation(id);
    e->chooseGhost(id);
  }
  EXPECT_EQ(e->char_, shownChar);
  EXPECT_EQ(e->animationInputText->text(), "");
  EXPECT_FALSE(e->ghostChar->visible);

  // A character without animations lists "NO ANIMATIONS" under id 0.
  put("mods/characters/bare.json", R"({"image": "characters/BOYFRIEND"})");
  auto bare = editor("bare");
  ASSERT_EQ(bare->animationDropDown->list.size(), 1u);
  EXPECT_EQ(bare->animationDropDown->list[0]->text(), "NO ANIMATIONS");
  // Id 0 is a real row here but has no animation behind it, so a check against the number of rows
  // alone would not be enough.
  bare->chooseAnimation("0");
  bare->chooseGhost("1");
  EXPECT_EQ(bare->animationInputText->text(), "");
  EXPECT_FALSE(bare->ghostChar->visible);
}

// Typing an image path only changes the stored name; the frames are loaded by the Reload Image
// button. The icon field needs no button and changes the icon, the character and the presence text
// as soon as it is typed.
TEST_F(CharacterEditorTabs, TheImageFieldWaitsForReloadAndTheIconFieldActsAtOnce) {
  auto e = editor("dad");
  // Kept to tell whether the character still uses the same loaded frames after the path was typed,
  // and others after the reload.
  const auto frames = e->char_->frames();
  typeInto(*e->imageInputText, "characters/GF");
  EXPECT_EQ(e->char_->imageFile, "characters/GF");
  EXPECT_EQ(e->char_->frames(), frames);
  clickAway();
  clickButton(*findButton(*e, "Reload Image"));
  EXPECT_NE(e->char_->frames(), frames);

  typeInto(*e->healthIconInputText, "bf");
  EXPECT_EQ(e->leHealthIcon->getCharacter(), "bf");
  EXPECT_EQ(e->char_->healthIcon, "bf");
  // The whole list is compared, so the two texts from opening the editor must be followed by the
  // new icon's text and nothing more.
  EXPECT_EQ(presence, (std::vector<std::string>{"Character Editor", "Character: dad", "bf"}));
}

TEST_F(CharacterEditorTabs, GetIconColorSetsTheStepsAndTheTintAtOnce) {
  auto e = editor("gf");
  clickButton(*findButton(*e, "Get Icon Color"));
  // The expected colour is worked out from the icon on screen, so the test holds whatever the
  // artwork looks like.
  const kit::Color c = brisko::CoolUtil::dominantColor(*e->leHealthIcon);
  // Splits the packed colour into red, green and blue, eight bits each from the top down; 0xA1A1A1
  // would give 161 three times.
  const std::vector<int> rgb{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                             static_cast<int>(c & 0xFF)};
  EXPECT_EQ(e->healthColorStepperR->value(), rgb[0]);
  EXPECT_EQ(e->healthColorStepperG->value(), rgb[1]);
  EXPECT_EQ(e->healthColorStepperB->value(), rgb[2]);
  EXPECT_EQ(e->char_->healthColorArray, rgb);
  // The mask drops the alpha byte, so only the red, green and blue of the bar are compared.
  EXPECT_EQ(e->healthBarBG->color() & 0xFFFFFFu, c & 0xFFFFFFu);
}

// The check box shows the stored flip, while a player is drawn with the opposite one. Here bf is
// stored as flipped and drawn unflipped; clearing the box gives stored false and drawn true, for
// the ghost as well.
TEST_F(CharacterEditorTabs, FlipOnAPlayerShowsTheInverseAndToggles) {
  auto bf = editor("bf");
  EXPECT_FALSE(bf->char_->flipX);
  EXPECT_TRUE(bf->flipXCheckBox->checked);
  clickCheck(*bf->flipXCheckBox);
  EXPECT_FALSE(bf->char_->originalFlipX);
  EXPECT_TRUE(bf->char_->flipX);
  EXPECT_TRUE(bf->ghostChar->flipX);

  // No longer a player, the character is drawn with its stored flip, which is false by now. The
  // background moves too: its first piece ends at 300 - 600 = -300.
  clickCheck(*bf->playableCheckBox());
  EXPECT_FALSE(bf->char_->isPlayer);
  EXPECT_FALSE(bf->char_->flipX);
  EXPECT_DOUBLE_EQ(bf->bgLayer->members[0]->x, 300 - 600);
}

// Typed values pass through the stepper's limits and rounding before they reach the character, so
// some results differ from the text.
TEST_F(CharacterEditorTabs, StepperValuesReachTheCharacter) {
  auto e = editor("dad");
  const double width = e->char_->width, height = e->char_->height;
  typeStepper(*e->scaleStepper, "2");
  EXPECT_DOUBLE_EQ(e->char_->jsonScale, 2);
  EXPECT_NEAR(e->char_->width, width * 2, 1);
  // Going from 2 back to 1 must restore the exact size. This only works if the scale is applied to
  // the unscaled size; multiplying the current size by 1 would leave it doubled.
  typeStepper(*e->scaleStepper, "1");
  EXPECT_DOUBLE_EQ(e->char_->width, width);
  EXPECT_DOUBLE_EQ(e->char_->height, height);

  // Pairs a typed text with a check that reads the character when it is called, after the typing,
  // rather than when the table is built.
  struct Case {
    kit::NumericStepper* stepper;
    const char* text;
    std::function<bool()> check;
  };
  // The positions are added to a base of (400, 0): 50 gives x = 450 and -20 gives y = -20. The
  // colours stay whole and within 0 to 255, so 300 becomes 255, -5 becomes 0 and 7.5 becomes 8.
  const std::vector<Case> cases{
      {e->positionXStepper.get(), "50", [&] { return e->char_->x == 450 && e->char_->positionArray[0] == 50; }},
      {e->positionYStepper.get(), "-20", [&] { return e->char_->y == -20 && e->char_->positionArray[1] == -20; }},
      {e->positionCameraXStepper.get(), "30", [&] { return e->char_->cameraPosition[0] == 30; }},
      {e->positionCameraYStepper.get(), "-40", [&] { return e->char_->cameraPosition[1] == -40; }},
      {e->singDurationStepper.get(), "2.5", [&] { return e->char_->singDuration == 2.5; }},
      {e->healthColorStepperR.get(), "300", [&] { return e->char_->healthColorArray[0] == 255; }},
      {e->healthColorStepperG.get(), "-5", [&] { return e->char_->healthColorArray[1] == 0; }},
      {e->healthColorStepperB.get(), "7.5", [&] { return e->char_->healthColorArray[2] == 8; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    typeStepper(*c.stepper, c.text);
    EXPECT_TRUE(c.check());
  }
  // The last three cases together leave red 255, green 0 and blue 8, which is 0xFF0008.
  EXPECT_EQ(e->healthBarBG->color() & 0xFFFFFFu, 0xFF0008u);
  // The cross follows the camera point.
  const kit::Point mid = e->char_->getMidpoint();
  // The midpoint is read after the position steps and already contains them. What is added are the
  // typed camera offsets, 30 and -40, and the fixed shifts for a character who is not the player.
  EXPECT_DOUBLE_EQ(e->cameraFollowPointer->x, mid.x + 30 + 150 - 20);
  EXPECT_DOUBLE_EQ(e->cameraFollowPointer->y, mid.y - 100 - 40 - 20);
}

TEST_F(CharacterEditorTabs, TheTemplateGivesFiveAnimationsAndItsValues) {
  auto e = editor("bf");
  clickButton(*findButton(*e, "Load Template"));
  // The template has to replace the ghost's data as well, or the ghost would go on showing the
  // former character.
  for (const auto* c : {e->char_.get(), e->ghostChar.get()}) {
    std::vector<std::string> names;
    for (const auto& a : c->animationsArray) names.push_back(a.anim);
    EXPECT_EQ(names, (std::vector<std::string>{"idle", "singLEFT", "singDOWN", "singUP", "singRIGHT"}));
    EXPECT_EQ(c->healthIcon, "face");
    EXPECT_EQ(c->healthColorArray, (std::vector<int>{161, 161, 161}));
    EXPECT_EQ(c->imageFile, "characters/DAD");
    EXPECT_DOUBLE_EQ(c->singDuration, 6.1);
    EXPECT_DOUBLE_EQ(c->x, 400);
  }
  EXPECT_EQ(e->healthIconInputText->text(), "face");
  EXPECT_EQ(e->leHealthIcon->getCharacter(), "face");
  EXPECT_EQ(e->healthColorStepperG->value(), 161);
  // 161 is 0xA1, so the grey template colour fills all three bytes.
  EXPECT_EQ(e->healthBarBG->color() & 0xFFFFFFu, 0xA1A1A1u);
  EXPECT_NE(e->char_->animation.getByName("singUP"), nullptr);
  EXPECT_EQ(kit::parseJson(e->characterFileText()).get("animations").at(0).keys(),
            (std::vector<std::string>{"offsets", "indices", "fps", "anim", "loop", "name"}));
}

// While a field has the focus its keys are text only. A leaking shortcut would show in the chosen
// animation, the offsets or the zoom, and Escape must not leave the editor.
TEST_F(CharacterEditorTabs, AFocusedFieldHoldsEveryKeyAndTheVolumeKeys) {
  auto e = editor("dad");
  // The last one is the text field inside a number stepper, which has to block the shortcuts just
  // like the plain text fields.
  std::vector<kit::InputText*> fields{e->imageInputText.get(), e->healthIconInputText.get(),
                                      e->positionXStepper->text_field.get()};
  for (kit::InputText* field : fields) {
    clickAt(field->x + 2, field->y + field->height / 2);
    ASSERT_TRUE(field->hasFocus());
    const int anim = e->curAnim;
    const auto offsets = e->char_->animationsArray[0].offsets;
    for (int k : {Key::S, Key::LEFT, Key::UP, Key::T}) press(k);
    hold({Key::E, Key::L}, 0.2);
    EXPECT_EQ(e->curAnim, anim);
    EXPECT_EQ(e->char_->animationsArray[0].offsets, offsets);
    EXPECT_DOUBLE_EQ(e->camEditor->zoom(), 1);
    EXPECT_TRUE(kit::G::sound().muteKeys.empty());
    EXPECT_TRUE(kit::G::sound().volumeUpKeys.empty());
    EXPECT_TRUE(kit::G::sound().volumeDownKeys.empty());
    press(Key::ESCAPE);
    EXPECT_EQ(screen(), e.get());
    clickAway();
    ASSERT_FALSE(field->hasFocus());
    // The volume keys are compared after one more frame, which gives the editor an update without
    // the focus in which to put them back.
    step(1.0 / 60);
    EXPECT_EQ(kit::G::sound().muteKeys, brisko::TitleState::muteKeys);
    EXPECT_EQ(kit::G::sound().volumeUpKeys, brisko::TitleState::volumeUpKeys);
  }
}

// An open list blocks the shortcuts as a focused field does, but the rest of the frame's update
// must still run.
TEST_F(CharacterEditorTabs, TheOpenCharacterListHoldsTheKeysButTheGhostFollows) {
  auto e = editor("dad");
  clickButton(*e->charDropDown->header->button);
  ASSERT_TRUE(e->charDropDown->isOpen());
  press(Key::S);
  hold({Key::E}, 0.2);
  EXPECT_EQ(e->curAnim, 0);
  EXPECT_DOUBLE_EQ(e->camEditor->zoom(), 1);
  // Moved directly, not by a key, so the ghost can only get there through the update of the next
  // frame.
  e->char_->x += 25;
  step(1.0 / 60);
  EXPECT_DOUBLE_EQ(e->ghostChar->x, e->char_->x);
}

}  // namespace
}  // namespace editor_tests
