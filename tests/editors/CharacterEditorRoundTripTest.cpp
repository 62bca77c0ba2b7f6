// A character edited in every control, saved through the dialog into the mods folder, chosen again
// in the list (every control shows what was saved) and met as the opponent of a play screen.
#include <gtest/gtest.h>

#include "CharacterEditorFixture.h"
#include "core/Song.h"
#include "kit/Json.h"
#include "play/PlayState.h"
#include "support/ScriptedFileDialog.h"

namespace editor_tests {
namespace {

using brisko::PlayState;

// Follows one character through its whole life: changed by keys and controls, saved, loaded again
// from the list, then built by the play screen. The steps depend on each other, because the saved
// file must be in mods/characters before the list is rebuilt, and both the list and the play
// screen must find it ahead of the copy in the assets. The reloaded controls are checked against
// the typed numbers, the opponent mostly against the character edited by hand. A value lost in
// writing, in reading or in play's own loading therefore shows up at its own stage.
TEST_F(CharacterEditorTest, AnEditedCharacterSavedIsTheOneListedAndPlayed) {
  // SONG is static and is replaced further down, so the old chart is kept here and put back at the
  // end.
  const auto savedSong = PlayState::SONG;
  auto e = editor("dad");
  // Offsets by keys, the rest by the controls.
  press(Key::S);
  // One shifted Left and one Down turn the offsets of singLEFT into 10 and -1, the pair looked for
  // after the reload.
  pressWith(Key::SHIFT, Key::LEFT);
  press(Key::DOWN);
  typeStepper(*e->scaleStepper, "1.5");
  typeStepper(*e->positionXStepper, "50");
  typeStepper(*e->positionYStepper, "300");
  typeStepper(*e->positionCameraXStepper, "20");
  typeStepper(*e->positionCameraYStepper, "-30");
  typeStepper(*e->singDurationStepper, "3.5");
  typeStepper(*e->healthColorStepperR, "10");
  typeStepper(*e->healthColorStepperG, "20");
  typeStepper(*e->healthColorStepperB, "30");
  typeInto(*e->healthIconInputText, "bf");
  // typeInto() leaves the field focused, whereas typeStepper() clicks away by itself; the focus is
  // dropped here before the check boxes are used.
  clickAway();
  clickCheck(*e->flipXCheckBox);
  clickCheck(*e->noAntialiasingCheckBox);

  // Keeps the edited character alive after the list replaces char_, so it can still be compared
  // with the play screen's opponent.
  const auto edited = e->char_;
  testing_support::ScriptedFileDialog dialog;
  // The answer must be waiting before the button is clicked. The path is the mods folder, which
  // the list searches before the assets.
  dialog.answerPath(dir_ / "mods/characters/dad.json");
  // The button is found by its caption among the tab's members. The empty pointer is spelled out
  // with its type so that both returns of the lambda agree.
  clickButton(*[&] {
    for (const auto& m : e->UI_characterbox->getTabGroup("Character")->members()) {
      auto b = std::dynamic_pointer_cast<kit::Button>(m);
      if (b && b->text() == "Save Character") return b;
    }
    return std::shared_ptr<kit::Button>();
  }());
  step(1.0 / 60, 2);
  ASSERT_EQ(dialog.requests().size(), 1u);
  EXPECT_EQ(dialog.requests()[0].proposedName, "dad.json");
  const std::string text = readAll((dir_ / "mods/characters/dad.json").string());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find("{\n\t\"animations\""), 0u);

  // Chosen again: the mods copy comes first, and every control shows the saved values.
  e->reloadCharacterDropDown();
  pick(*e->charDropDown, "dad");
  // dad was already shown, so only a new object proves that the choice read the file again and
  // that the controls are not just showing the old edits.
  ASSERT_NE(e->char_, edited);
  const auto& c = *e->char_;
  EXPECT_EQ(e->imageInputText->text(), "characters/DAD");
  EXPECT_EQ(e->healthIconInputText->text(), "bf");
  EXPECT_DOUBLE_EQ(e->singDurationStepper->value(), 3.5);
  EXPECT_DOUBLE_EQ(e->scaleStepper->value(), 1.5);
  EXPECT_TRUE(e->flipXCheckBox->checked);
  EXPECT_TRUE(e->noAntialiasingCheckBox->checked);
  EXPECT_DOUBLE_EQ(e->positionXStepper->value(), 50);
  EXPECT_DOUBLE_EQ(e->positionYStepper->value(), 300);
  EXPECT_DOUBLE_EQ(e->positionCameraXStepper->value(), 20);
  EXPECT_DOUBLE_EQ(e->positionCameraYStepper->value(), -30);
  EXPECT_DOUBLE_EQ(e->healthColorStepperR->value(), 10);
  EXPECT_DOUBLE_EQ(e->healthColorStepperG->value(), 20);
  EXPECT_DOUBLE_EQ(e->healthColorStepperB->value(), 30);
  EXPECT_EQ(e->leHealthIcon->getCharacter(), "bf");
  EXPECT_EQ(c.animOffsets.at("singLEFT"), (std::vector<double>{10, -1}));
  // An opponent's preview stands at 400 plus the file's x, here 400 + 50, while y is taken as it
  // is.
  EXPECT_DOUBLE_EQ(c.x, 450);
  EXPECT_DOUBLE_EQ(c.y, 300);

  // The play screen's opponent is the edited character.
  PlayState::SONG = brisko::Song::chartFromText(
      R"({"song": {"song": "Test", "bpm": 120, "speed": 1, "needsVoices": false, "player1": "bf",
          "player2": "dad", "gfVersion": "gf", "stage": "stage",
          "notes": [{"sectionNotes": [], "mustHitSection": true}]}})",
      "test chart");
  auto play = open(std::make_shared<PlayState>());
  ASSERT_NE(play->dad, nullptr);
  const auto& d = *play->dad;
  EXPECT_EQ(d.animOffsets, edited->animOffsets);
  EXPECT_EQ(d.imageFile, edited->imageFile);
  EXPECT_DOUBLE_EQ(d.jsonScale, 1.5);
  EXPECT_DOUBLE_EQ(d.width, edited->width);
  EXPECT_DOUBLE_EQ(d.height, edited->height);
  EXPECT_EQ(d.positionArray, edited->positionArray);
  EXPECT_EQ(d.cameraPosition, edited->cameraPosition);
  EXPECT_EQ(d.flipX, edited->flipX);
  // The comparison above would also pass with both false; this shows that the click on the check
  // box really reached play.
  EXPECT_TRUE(d.flipX);
  EXPECT_FALSE(d.antialiasing);
  EXPECT_EQ(d.healthColorArray, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(d.healthIcon, "bf");
  EXPECT_DOUBLE_EQ(d.singDuration, 3.5);
  std::vector<std::string> names;
  for (const auto& a : d.animationsArray) names.push_back(a.anim);
  // The names are compared in order, so a lost, doubled or moved animation fails.
  EXPECT_EQ(names, anims(*e));
  PlayState::SONG = savedSong;
}

}  // namespace
}  // namespace editor_tests
