// The after-image of the main menu's character: its drift, its life and its fade.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/G.h"
#include "objects/BBTrail.h"

using brisko::BBTrail;

namespace {

// Updates at 60 frames per second until the trail is killed; the seconds it took.
double secondsToDeath(BBTrail& t) {
  int frames = 0;
  while (t.alive && frames < 10000) {
    t.update(1.0 / 60);
    ++frames;
  }
  return frames / 60.0;
}

TEST(TrailTest, DriftsRightAndDiesAfterLifeAndFade) {
  struct Case {
    double alpha, life, seconds;
  } cases[] = {{1, 0.2, 2.2}, {0.5, 0.2, 1.2}, {1, -1, 2.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alpha);
    BBTrail t(10, 20);
    EXPECT_EQ(t.life, 0.2);
    t.life = c.life;
    t.setAlpha(c.alpha);
    EXPECT_NEAR(secondsToDeath(t), c.seconds, 1.5 / 60);
    EXPECT_FALSE(t.alive);
    EXPECT_FALSE(t.exists);
  }
}

TEST(TrailTest, MovesOnePointTwoPixelsPerFrameAndHoldsItsAlphaFirst) {
  BBTrail t(10, 20);
  t.update(1.0 / 60);
  EXPECT_NEAR(t.x, 11.2, 1e-9);
  EXPECT_DOUBLE_EQ(t.y, 20);
  EXPECT_DOUBLE_EQ(t.alpha(), 1);
  for (int i = 0; i < 11; ++i) t.update(1.0 / 60);
  EXPECT_NEAR(t.x, 10 + 12 * 1.2, 1e-9);
  t.update(1.0 / 60);
  t.update(1.0 / 60);
  EXPECT_LT(t.alpha(), 1);  // fading now
  // A negative life starts the fade on the next update.
  BBTrail u(0, 0);
  u.life = -0.5;
  u.update(0.1);
  EXPECT_NEAR(u.alpha(), 0.95, 1e-9);
}

}  // namespace
