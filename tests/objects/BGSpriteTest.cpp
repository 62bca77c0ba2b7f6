// Stage pieces and the two dancer sprites (the dancers over the game's own sheets).
#include <gtest/gtest.h>

#include <memory>

#include "fixtures/actors/ActorsFixture.h"
#include "objects/BGSprite.h"
#include "objects/BackgroundDancer.h"
#include "objects/BackgroundGirls.h"

using brisko::BackgroundDancer;
using brisko::BackgroundGirls;
using brisko::BGSprite;

namespace {

// Builds stage pieces and dancers, then checks the animation and frame each shows after
// construction, dance() and update(). BGSpriteTest keeps the fixture root, while DancerTest
// changes the root before its sprites are built, because their constructors load the sheets. The
// dancers keep their side in danceDir between dance() calls, so the expectations depend on the
// order of the calls before them.
class BGSpriteTest : public actors_tests::ActorsTest {};

TEST_F(BGSpriteTest, AnimatedPieceIdlesOnItsFirstAnimation) {
  BGSprite s("chars/sheet", "", 10, 20, 0.5, 0.7, {"idle", "hey"}, false);
  EXPECT_DOUBLE_EQ(s.x, 10);
  EXPECT_DOUBLE_EQ(s.y, 20);
  EXPECT_EQ(s.scrollFactor, kit::Point(0.5, 0.7));
  EXPECT_TRUE(s.active);
  ASSERT_TRUE(s.idleAnim.has_value());
  EXPECT_EQ(*s.idleAnim, "idle");
  EXPECT_TRUE(s.animation.exists("hey"));
  EXPECT_EQ(s.animation.name(), "idle");
  EXPECT_FALSE(s.animation.curAnim()->looped);
  // The step has to leave frame 0, or the unforced and the forced dance() below would give the
  // same result.
  s.update(0.1);
  int frame = s.animation.curAnim()->curFrame();
  ASSERT_GT(frame, 0);
  s.dance();  // not forced: it carries on
  EXPECT_EQ(s.animation.curAnim()->curFrame(), frame);
  s.dance(true);  // restarted
  EXPECT_EQ(s.animation.curAnim()->curFrame(), 0);
  // An unforced dance() carries on only if idle is already playing; here it replaces "hey".
  s.animation.play("hey");
  s.dance();
  EXPECT_EQ(s.animation.name(), "idle");
  EXPECT_TRUE(BGSprite("chars/sheet", "", 0, 0, 1, 1, {"idle"}, true).animation.curAnim()->looped);
}

TEST_F(BGSpriteTest, StillPieceIsInactiveButDrawn) {
  // Without an animation list the sheet loads as one still picture and idleAnim stays empty, so
  // dance() does nothing.
  BGSprite s("chars/sheet", "", 0, 0, 0.9, 0.8);
  EXPECT_FALSE(s.active);
  EXPECT_TRUE(s.visible);
  ASSERT_NE(s.graphic(), nullptr);
  EXPECT_DOUBLE_EQ(s.width, 40);
  EXPECT_EQ(s.scrollFactor, kit::Point(0.9, 0.8));
  EXPECT_FALSE(s.idleAnim.has_value());
  s.dance();  // nothing to dance
  EXPECT_EQ(s.animation.curAnim(), nullptr);

  BGSprite empty;
  EXPECT_FALSE(empty.active);
  EXPECT_EQ(empty.graphic(), nullptr);
}

class DancerTest : public actors_tests::ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    useRoot(gameRoot());
  }
};

TEST_F(DancerTest, BackgroundGirlsAlternateAndSwapTheirSet) {
  BackgroundGirls g(5, 6);
  EXPECT_FALSE(g.isPissed);  // the cheerful set
  EXPECT_TRUE(g.danceDir);
  EXPECT_EQ(g.animation.name(), "danceLeft");
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
  EXPECT_EQ(g.animation.frameName().rfind("BG girls group", 0), 0u);
  // With danceDir true, dance() plays danceLeft and leaves it false; with false it plays
  // danceRight. The sprite starts on danceLeft with danceDir true, so the first call stays on the
  // left.
  g.dance();
  EXPECT_EQ(g.animation.name(), "danceLeft");
  EXPECT_FALSE(g.danceDir);
  g.dance();
  EXPECT_EQ(g.animation.name(), "danceRight");
  EXPECT_EQ(g.animation.curAnim()->curFrame(), 0);

  bool dir = g.danceDir;
  g.swapDanceType();
  EXPECT_TRUE(g.isPissed);
  // Both sets use the names danceLeft and danceRight, so only the frame name tells which is
  // loaded.
  EXPECT_EQ(g.animation.frameName().rfind("BG fangirls dissuaded", 0), 0u);
  g.swapDanceType();
  EXPECT_FALSE(g.isPissed);
  // Compared after two swaps: if each swap flipped the side, the flips would cancel here.
  EXPECT_EQ(g.danceDir, dir);
  EXPECT_EQ(g.animation.frameName().rfind("BG girls group", 0), 0u);
  EXPECT_EQ(g.animation.getByName("danceLeft")->numFrames(), 14);
  EXPECT_EQ(g.animation.getByName("danceRight")->numFrames(), 15);
}

TEST_F(DancerTest, BackgroundDancerHasBothHalves) {
  BackgroundDancer d(1, 2);
  EXPECT_EQ(d.animation.name(), "danceLeft");
  ASSERT_NE(d.animation.getByName("danceRight"), nullptr);
  EXPECT_EQ(d.animation.getByName("danceLeft")->numFrames(), 15);
  EXPECT_EQ(d.animation.getByName("danceRight")->numFrames(), 15);
  EXPECT_FALSE(d.animation.getByName("danceRight")->looped);
}

}  // namespace
