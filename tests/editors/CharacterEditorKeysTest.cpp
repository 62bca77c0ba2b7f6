// The character editor's keys: choosing and replaying animations, nudging offsets, zooming and
// moving the camera, a character without animations, and the ways out by Escape.
#include <gtest/gtest.h>

#include "CharacterEditorFixture.h"
#include "editors/MasterEditorMenu.h"
#include "kit/Sound.h"
#include "menus/TitleState.h"

namespace editor_tests {
namespace {

// Presses and holds keys on an open editor and follows their effect through curAnim, the
// character, its ghost, the text labels and the camera. curAnim is the state the animation keys
// share: W and S move it, while the arrows, T and the label act on the entry it points at. shown()
// reads that entry without a range check, so it may be called only while curAnim lies inside
// animationsArray. Where a label is checked, a further frame is run first. Tests that need an
// unusual character write its file before opening the editor.
std::string shown(const CharacterEditorState& e) {
  return e.char_->animationsArray[static_cast<size_t>(e.curAnim)].anim;
}

TEST_F(CharacterEditorTest, WAndSWrapAroundTheAnimations) {
  auto e = editor("dad");
  const int last = static_cast<int>(e->char_->animationsArray.size()) - 1;
  // The editor opens on index 0, so one step back lands on the last entry and the S below returns
  // from there to 0.
  press(Key::W);
  EXPECT_EQ(e->curAnim, last);
  EXPECT_EQ(e->char_->animation.name(), shown(*e));
  press(Key::S);
  EXPECT_EQ(e->curAnim, 0);
  press(Key::S);
  EXPECT_EQ(e->curAnim, 1);
  EXPECT_EQ(e->char_->animation.name(), "singLEFT");
  step(1.0 / 60);
  EXPECT_EQ(e->textAnim->text(), "singLEFT");
}

TEST_F(CharacterEditorTest, ArrowsNudgeTheShownOffsetsAndTResetsThem) {
  auto e = editor("dad");
  press(Key::S);  // singLEFT
  // Left raises x and Down lowers y: three shifted presses give 3 * 10 = 30, and one plain Down
  // gives -1.
  for (int i = 0; i < 3; ++i) pressWith(Key::SHIFT, Key::LEFT);
  press(Key::DOWN);
  // This is a reference into the array, so the later checks on it see the values after the further
  // key presses.
  const auto& a = e->char_->animationsArray[1];
  EXPECT_EQ(a.offsets, (std::vector<double>{30, -1}));
  // An offset lives in several places: the array entry that is saved, the offset maps of character
  // and ghost, and the offset in use. A nudge must reach all of them.
  EXPECT_EQ(e->char_->animOffsets["singLEFT"], (std::vector<double>{30, -1}));
  EXPECT_EQ(e->ghostChar->animOffsets["singLEFT"], (std::vector<double>{30, -1}));
  EXPECT_DOUBLE_EQ(e->char_->offset.x, 30);
  EXPECT_DOUBLE_EQ(e->char_->offset.y, -1);
  const auto lines = offsetLines(*e);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "singLEFT: [30,-1]"), lines.end());

  // Left and Right in one frame cancel; Up adds.
  down(Key::LEFT);
  down(Key::RIGHT);
  down(Key::UP);
  // All three keys are held for a single frame, so x stays at 30 and y goes from -1 to 0.
  step(1.0 / 60);
  up(Key::LEFT);
  up(Key::RIGHT);
  up(Key::UP);
  EXPECT_EQ(a.offsets, (std::vector<double>{30, 0}));

  press(Key::T);
  EXPECT_EQ(a.offsets, (std::vector<double>{0, 0}));
  EXPECT_EQ(e->ghostChar->animOffsets["singLEFT"], (std::vector<double>{0, 0}));
}

TEST_F(CharacterEditorTest, ZoomStaysBetweenATenthAndThreeAndRResetsIt) {
  auto e = editor("dad");
  hold({Key::E}, 3);
  // The hold is long enough to run into the limit, and the exact comparison shows that the zoom is
  // clamped to 3 and does not overshoot.
  EXPECT_DOUBLE_EQ(e->camEditor->zoom(), 3);
  press(Key::R);
  EXPECT_DOUBLE_EQ(e->camEditor->zoom(), 1);
  hold({Key::Q}, 5);
  EXPECT_DOUBLE_EQ(e->camEditor->zoom(), 0.1);
}

TEST_F(CharacterEditorTest, IJKLMoveTheCameraFiveHundredPixelsASecond) {
  struct Case {
    std::vector<int> keys;
    double dx, dy;
  };
  const std::vector<Case> cases{{{Key::L}, 500, 0},
                                {{Key::J}, -500, 0},
                                {{Key::I}, 0, -500},
                                {{Key::K}, 0, 500},
                                {{Key::I, Key::K}, 0, -500},
                                {{Key::SHIFT, Key::L}, 2000, 0},
                                {{Key::J, Key::L, Key::K}, -500, 500}};
  for (const Case& c : cases) {
    auto e = editor("dad");
    const double x = e->camFollow->x, y = e->camFollow->y;
    for (int k : c.keys) down(k);
    // Sixty frames of a sixtieth make one second, so the distance moved equals the speed.
    step(1.0 / 60, 60);
    // Keys are released before the next case, whose new editor would otherwise start with them
    // held.
    for (int k : c.keys) up(k);
    EXPECT_NEAR(e->camFollow->x - x, c.dx, 1e-6);
    EXPECT_NEAR(e->camFollow->y - y, c.dy, 1e-6);
  }
}

TEST_F(CharacterEditorTest, ACharacterWithoutAnimationsShowsTheErrorAndTheKeysRest) {
  put("mods/characters/bare.json", R"({"image": "characters/BOYFRIEND", "position": [0, 0]})");
  auto e = editor("bare");
  step(1.0 / 60);
  EXPECT_EQ(offsetLines(*e), (std::vector<std::string>{"ERROR! No animations found."}));
  EXPECT_FALSE(e->textAnim->visible);
  EXPECT_EQ(e->textAnim->text(), "");
  for (int k : {Key::W, Key::S, Key::SPACE, Key::T, Key::LEFT, Key::UP}) press(k);
  EXPECT_EQ(e->curAnim, 0);
  // The arrows and T must not create an offset entry when there is no animation to own it.
  EXPECT_TRUE(e->char_->animOffsets.empty());
  EXPECT_TRUE(e->char_->animationsArray.empty());
}

TEST_F(CharacterEditorTest, AnIndexPastTheListIsNeverReadUntilWOrSBringsItBack) {
  auto e = editor("dad");
  // An index far outside the list; the keys that read the current entry must do nothing with it.
  e->curAnim = 40;
  const auto before = e->char_->animationsArray;
  for (int k : {Key::SPACE, Key::T, Key::LEFT, Key::DOWN}) press(k);
  step(1.0 / 60);
  EXPECT_EQ(e->textAnim->text(), "");
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(e->char_->animationsArray[i].offsets, before[i].offsets);
  // S moves on to 41, which is past the end, and so wraps to 0.
  press(Key::S);
  EXPECT_EQ(e->curAnim, 0);
  step(1.0 / 60);
  EXPECT_EQ(e->textAnim->text(), "idle");
}

TEST_F(CharacterEditorTest, TheLabelMarksAnAnimationTheSheetLacks) {
  // wave is listed in the file, but no frame of the sheet has its prefix, so it can be selected
  // without being playable.
  put("mods/characters/odd.json", R"({"image": "characters/DAD", "animations": [
      {"anim": "idle", "name": "Dad idle dance"}, {"anim": "wave", "name": "No such prefix"}]})");
  auto e = editor("odd");
  press(Key::S);
  step(1.0 / 60);
  EXPECT_EQ(e->textAnim->text(), "wave (ERROR!)");
}

TEST_F(CharacterEditorTest, EscapeReturnsToTheEditorsMenuWithItsMusic) {
  auto e = editor("bf", false);
  press(Key::ESCAPE);
  EXPECT_FALSE(kit::G::mouse().visible);
  // Leaving takes some time; the menu is looked for only after two seconds of frames.
  stepFor(2);
  EXPECT_NE(dynamic_cast<brisko::MasterEditorMenu*>(screen()), nullptr);
  ASSERT_NE(kit::G::sound().music, nullptr);
  EXPECT_TRUE(kit::G::sound().music->playing());
  EXPECT_DOUBLE_EQ(kit::G::sound().music->volume(), 1);
  EXPECT_TRUE(kit::G::sound().music->looped);
}

}  // namespace
}  // namespace editor_tests
