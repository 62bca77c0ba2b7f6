// The check box over the game's own atlas (assets/images/checkboxanim): its four looks and their
// offsets, the turns between them, and how it follows its label.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "fixtures/actors/ActorsFixture.h"
#include "options/CheckboxThingie.h"
#include "startup/ClientPrefs.h"

using brisko::CheckboxThingie;

namespace {

// Drives the check box through set_daValue() and update() and reads back its animation name, frame
// and offset. A box is either at rest ("checked", "unchecked") or turning ("checking",
// "unchecking"); set_daValue() starts a turn and update() lets it run out into the matching rest.
// The expected offsets come from the box's own kLooks table, so the tests check that the offset
// changes together with the look, not its numbers.
class Checkbox : public actors_tests::ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    // Comes after the base set-up, so that the game's own files are the ones the box loads.
    useRoot(gameRoot());
  }
  static std::string look(const CheckboxThingie& box) { return box.animation.name(); }
  // Updates the box until its turn is over (at most two seconds).
  static void settle(CheckboxThingie& box) {
    // The cap of 120 frames turns an animation that never finishes into a failed check instead of
    // an endless loop.
    for (int i = 0; i < 120 && !box.animation.finished(); ++i) box.update(1.0 / 60);
  }
  static kit::Point offsetOf(const std::string& name) {
    for (const auto& l : CheckboxThingie::kLooks)
      if (name == l.name) return {l.offsetX, l.offsetY};
    // An unlisted name yields this marker point, so the caller's comparison decides instead of the
    // search failing.
    return {-1, -1};
  }
};

TEST_F(Checkbox, ItLoadsItsFourLooksAndRestsOnTheSideItWasBuiltWith) {
  for (bool checked : {false, true}) {
    CheckboxThingie box(0, 0, checked);
    for (const auto& l : CheckboxThingie::kLooks) {
      ASSERT_TRUE(box.animation.exists(l.name)) << l.name;
      EXPECT_GE(box.animation.getByName(l.name)->numFrames(), 1) << l.name;
      // A turn must be able to finish, because its end is what moves the box on to the resting
      // look.
      EXPECT_FALSE(box.animation.getByName(l.name)->looped) << l.name;
    }
    EXPECT_EQ(look(box), checked ? "checked" : "unchecked") << "no turn is played on building";
    EXPECT_EQ(box.animation.curAnim()->curFrame(), 0);
    EXPECT_EQ(box.daValue(), checked);
    EXPECT_EQ(box.offset, offsetOf(look(box)));
    EXPECT_GT(box.width, 0);
    // The scaled width is cut down to a whole number: a frame 155 wide would give 139, not 139.5.
    EXPECT_EQ(box.width, std::floor(0.9 * box.frameWidth)) << "drawn at nine tenths of its size";
  }
}

TEST_F(Checkbox, EveryStateAnswersAsItsTableSays) {
  // The four states, each reached from a box at rest.
  const std::function<void(CheckboxThingie&)> reach[] = {
      [](CheckboxThingie&) {},                           // unchecked
      [](CheckboxThingie& b) { b.set_daValue(true); },   // checking
      [](CheckboxThingie& b) {                           // checked
        b.set_daValue(true);
        settle(b);
      },
      [](CheckboxThingie& b) {  // unchecking
        b.set_daValue(true);
        settle(b);
        b.set_daValue(false);
      },
  };
  const char* states[] = {"unchecked", "checking", "checked", "unchecking"};
  // One row per state in the order of the names above, one column per event: set to true, set to
  // false, left to finish. Example: "checking" set to false goes straight to "unchecking", without
  // passing through "checked".
  const struct {
    const char* onTrue;
    const char* onFalse;
    const char* onEnd;
  } table[] = {
      {"checking", "unchecked", "unchecked"},
      {"checking", "unchecking", "checked"},
      {"checked", "unchecking", "checked"},
      {"checking", "unchecking", "unchecked"},
  };
  for (int s = 0; s < 4; ++s) {
    for (int event = 0; event < 3; ++event) {
      // Each of the twelve pairs starts from a new box, so no state leaks from one event into the
      // next.
      CheckboxThingie box;
      reach[s](box);
      ASSERT_EQ(look(box), states[s]);
      const std::string before = look(box);
      const int frameBefore = box.animation.curAnim()->curFrame();
      if (event == 0) box.set_daValue(true);
      if (event == 1) box.set_daValue(false);
      if (event == 2) settle(box);
      const char* expected = event == 0 ? table[s].onTrue : event == 1 ? table[s].onFalse : table[s].onEnd;
      EXPECT_EQ(look(box), expected) << states[s] << " event " << event;
      EXPECT_EQ(box.offset, offsetOf(expected)) << states[s] << " event " << event;
      // The end event is left out, as the frame on which a finished turn lands isn't fixed here.
      // For the two writes, a changed look must restart at frame 0 and an unchanged one must keep
      // its frame.
      if (look(box) != before && event < 2) {
        EXPECT_EQ(box.animation.curAnim()->curFrame(), 0) << "a turn starts from its first frame";
      } else if (event < 2) {
        EXPECT_EQ(box.animation.curAnim()->curFrame(), frameBefore) << "staying does not restart";
      }
    }
  }
}

TEST_F(Checkbox, ASecondTrueDoesNotRestartTheTurnAndFalseReversesItAtOnce) {
  CheckboxThingie box;
  box.set_daValue(true);
  box.update(0.1);
  const int frame = box.animation.curAnim()->curFrame();
  // Without having left frame 0, a restart could not be told from a turn that simply went on.
  ASSERT_GT(frame, 0);
  EXPECT_TRUE(box.set_daValue(true));
  EXPECT_EQ(look(box), "checking");
  EXPECT_EQ(box.animation.curAnim()->curFrame(), frame);

  EXPECT_FALSE(box.set_daValue(false));
  EXPECT_EQ(look(box), "unchecking");
  // The reversal plays the whole opposite turn from its start, however far the first one had come.
  EXPECT_EQ(box.animation.curAnim()->curFrame(), 0);
  EXPECT_FALSE(box.daValue());
  settle(box);
  EXPECT_EQ(look(box), "unchecked");
}

TEST_F(Checkbox, ItFollowsItsLabelAndTakesItsOpacity) {
  auto label = std::make_shared<kit::Sprite>(400, 300);
  label->setAlpha(0.6);
  CheckboxThingie box(5, 5);
  box.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(box.x, 5) << "without a label it stays put";
  box.sprTracker = label;
  box.update(1.0 / 60);
  // The box stands 130 to the left of its label and 30 below its top: 400 - 130 and 300 + 30.
  EXPECT_DOUBLE_EQ(box.x, 270);
  EXPECT_DOUBLE_EQ(box.y, 330);
  EXPECT_DOUBLE_EQ(box.alpha(), 0.6);

  box.offsetX = 7;
  box.offsetY = -3;
  box.copyAlpha = false;
  box.setAlpha(0.9);
  label->x = 100;
  label->setAlpha(0.2);
  box.update(1.0 / 60);
  // The extra offsets are added on top: 100 - 130 + 7 = -23 and 300 + 30 - 3 = 327. With copyAlpha
  // off, the box keeps its own 0.9 while the label drops to 0.2.
  EXPECT_DOUBLE_EQ(box.x, -23);
  EXPECT_DOUBLE_EQ(box.y, 327);
  EXPECT_DOUBLE_EQ(box.alpha(), 0.9);
}

TEST_F(Checkbox, SmoothingFollowsTheSettingWhenBuilt) {
  // The setting is read in the constructor, so each pass writes it first and then builds a new
  // box.
  for (bool aa : {true, false}) {
    brisko::ClientPrefs::globalAntialiasing = aa;
    EXPECT_EQ(CheckboxThingie().antialiasing, aa);
  }
}

}  // namespace
