// The fade transition: sizes at each camera zoom, the sweeps in and out, the camera it draws on,
// closing, and the finish callback run exactly once.
#include <gtest/gtest.h>

#include <memory>

#include "core/CustomFadeTransition.h"
#include "core/MusicBeatState.h"
#include "kit/G.h"
#include "kit/State.h"
#include "support/TestGame.h"

using brisko::CustomFadeTransition;
using testing_support::TestGame;

namespace fade_tests {

class Fade : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    CustomFadeTransition::finishCallback = nullptr;
    CustomFadeTransition::nextCamera = nullptr;
    finished = 0;
  }
  // Opens a transition on the current (plain) screen and lets it open.
  static std::shared_ptr<CustomFadeTransition> open(TestGame& tg, double duration, bool in) {
    auto fade = std::make_shared<CustomFadeTransition>(duration, in);
    tg.game->state()->openSubState(fade);
    return fade;
  }
  static inline int finished = 0;
};

TEST_F(Fade, SizesFollowTheCameraZoomWithinItsLimits) {
  struct Case {
    double zoom;
    int width, height;
    double x;
  } cases[] = {
      {1, 1280, 720, 0}, {0.5, 2560, 1440, -640}, {2, 1280, 720, 0}, {0.01, 25600, 14400, -12160},
  };
  TestGame tg(nullptr, false);
  for (const Case& c : cases) {
    kit::G::camera()->setZoom(c.zoom);
    for (bool in : {true, false}) {
      CustomFadeTransition fade(0.6, in);
      EXPECT_DOUBLE_EQ(fade.transGradient->width, c.width) << c.zoom;
      EXPECT_DOUBLE_EQ(fade.transGradient->height, c.height) << c.zoom;
      EXPECT_DOUBLE_EQ(fade.transBlack->width, c.width) << c.zoom;
      EXPECT_DOUBLE_EQ(fade.transBlack->height, c.height + 400) << c.zoom;
      EXPECT_DOUBLE_EQ(fade.transGradient->x, c.x) << c.zoom;
      EXPECT_DOUBLE_EQ(fade.transBlack->x, c.x) << c.zoom;
      EXPECT_EQ(fade.transGradient->scrollFactor.x, 0);
      EXPECT_EQ(fade.transBlack->scrollFactor.y, 0);
      fade.destroy();
    }
  }
}

TEST_F(Fade, SweepsStartEndAndSpeeds) {
  // At zoom 1 with H = 720: the fade-in travels from -1120 to 770 (1890 px) in 0.7 s, the fade-out
  // from -720 to 770 (1490 px) in 0.6 s, both at a constant speed.
  struct Case {
    bool in;
    double duration, startY, travel;
  } cases[] = {{true, 0.7, -1120, 1890}, {false, 0.6, -720, 1490}};
  for (const Case& c : cases) {
    TestGame tg(nullptr, false);
    auto fade = open(tg, c.duration, c.in);
    EXPECT_DOUBLE_EQ(fade->transGradient->y, c.startY);
    EXPECT_EQ(fade->leTween != nullptr, !c.in);
    int half = static_cast<int>(c.duration * 60 / 2 + 0.5);
    tg.step(1.0 / 60, half);
    EXPECT_NEAR(fade->transGradient->y, c.startY + c.travel / 2, 1e-6) << c.in;
    // The black stays glued to the gradient: below it on the way in, above it on the way out.
    if (c.in)
      EXPECT_DOUBLE_EQ(fade->transBlack->y, fade->transGradient->y + 720);
    else
      EXPECT_DOUBLE_EQ(fade->transBlack->y, fade->transGradient->y - 1120);
    tg.step(1.0 / 60, half);
    EXPECT_NEAR(fade->transGradient->y, c.startY + c.travel, 1e-6) << c.in;
  }
}

TEST_F(Fade, AFadeInClosesItselfAFadeOutStaysOpen) {
  TestGame tg(nullptr, false);
  auto in = open(tg, 0.7, true);
  tg.step(1.0 / 60, 43);
  EXPECT_EQ(tg.game->state()->subState, nullptr);

  auto out = open(tg, 0.6, false);
  tg.step(1.0 / 60, 90);
  EXPECT_EQ(tg.game->state()->subState, out);
}

TEST_F(Fade, NextCameraIsTakenByOneTransitionOnly) {
  TestGame tg(nullptr, false);
  auto top = std::make_shared<kit::Camera>();
  CustomFadeTransition::nextCamera = top;
  CustomFadeTransition out(0.6, false);
  EXPECT_EQ(out.transGradient->cameras, kit::CameraList{top});
  EXPECT_EQ(out.transBlack->cameras, kit::CameraList{top});
  EXPECT_EQ(CustomFadeTransition::nextCamera, nullptr);
  CustomFadeTransition in(0.7, true);
  EXPECT_TRUE(in.transGradient->cameras.empty());
  EXPECT_TRUE(in.transBlack->cameras.empty());
  out.destroy();
  in.destroy();
}

TEST_F(Fade, ADestroyedFadeOutFinishesOnce) {
  // Midway: the destruction performs the finish and stops the sweep.
  {
    TestGame tg(nullptr, false);
    CustomFadeTransition::finishCallback = [] { ++finished; };
    auto fade = open(tg, 0.6, false);
    tg.step(1.0 / 60, 10);
    EXPECT_EQ(finished, 0);
    tg.game->state()->closeSubState();
    tg.step();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(fade->leTween->active);
    double y = fade->transGradient->y;
    tg.step(1.0 / 60, 40);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(fade->transGradient->y, y);
  }
  // After the sweep ended: the finish ran then, and the destruction by the switch does not run it
  // again.
  finished = 0;
  {
    TestGame tg(nullptr, false);
    CustomFadeTransition::finishCallback = [] {
      ++finished;
      kit::G::switchState(std::make_shared<kit::State>());
    };
    auto* screen = tg.game->state();
    open(tg, 0.6, false);
    tg.step(1.0 / 60, 38);
    EXPECT_EQ(finished, 1);
    tg.step(1.0 / 60, 5);
    EXPECT_NE(tg.game->state(), screen);
    EXPECT_EQ(finished, 1);
  }
}

TEST_F(Fade, TheFadeOutCoversTheViewFromTheTop) {
  TestGame tg;
  tg.game->state()->setBgColor(kit::colors::WHITE);
  open(tg, 0.6, false);
  tg.step(1.0 / 60, 18);  // half way: the gradient's top edge is at y = 25
  auto cap = tg.draw();
  for (int x : {0, 640, 1279}) {
    EXPECT_EQ(cap.at(x, 10), 0xFF000000u) << x;
    EXPECT_LT(cap.at(x, 30) & 0xFF, 8u) << x;      // the gradient starts opaque
    EXPECT_GT(cap.at(x, 715) & 0xFF, 0xE0u) << x;  // and is nearly clear near its end
  }
  tg.step(1.0 / 60, 18);
  cap = tg.draw();
  EXPECT_EQ(cap.at(640, 700), 0xFF000000u);  // fully covered once the sweep is over
}

}  // namespace fade_tests
