// Cameras: several cameras with their own zoom and scroll drawing the same sprite, flash and fade
// reaching full colour at their duration, follow styles and lerp at 60 and 144 updates per second,
// and scroll bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Object.h"
#include "kit/Renderer.h"
#include "kit/Shader.h"
#include "kit/Sprite.h"
#include "support/TestGame.h"

using kit::Camera;
using kit::FollowStyle;
using testing_support::Capture;
using testing_support::TestGame;

namespace {

constexpr kit::Color RED = 0xFFFF0000, BLACK = 0xFF000000, BLUE = 0xFF0000FF, WHITE = 0xFFFFFFFF;

struct TwoCameras : kit::State {
  std::shared_ptr<kit::Sprite> sprite;
  std::shared_ptr<Camera> left, right;
  void create() override {
    // Left: top-left quarter, zoom 1, scrolled by (100, 50).
    left = std::make_shared<Camera>(0, 0, 640, 360, 1);
    left->scroll.set(100, 50);
    kit::G::cameras().reset(left);
    // Right: bottom-right quarter, zoom 2 (centred), scrolled by (300, 100).
    right = std::make_shared<Camera>(640, 360, 640, 360, 1);
    right->setZoom(2);
    right->scroll.set(300, 100);
    kit::G::cameras().add(right);
    sprite = std::make_shared<kit::Sprite>(600, 300);
    sprite->makeGraphic(20, 20, RED);
    add(sprite);
  }
};

struct OneSprite : kit::State {
  std::shared_ptr<kit::Sprite> sprite;
  void create() override {
    sprite = std::make_shared<kit::Sprite>(0, 0);
    sprite->makeGraphic(100, 100, RED);
    add(sprite);
  }
};

int channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

TEST(Camera, TwoCamerasWithTheirOwnZoomAndScrollDrawTheSameSprite) {
  TestGame tg([] { return std::make_shared<TwoCameras>(); });
  Capture cap = tg.draw();
  // Left camera: world (600, 300) − scroll (100, 50) = (500, 250), 20 × 20.
  EXPECT_EQ(cap.at(500, 250), RED);
  EXPECT_EQ(cap.at(519, 269), RED);
  EXPECT_EQ(cap.at(520, 250), BLACK);
  EXPECT_EQ(cap.at(499, 250), BLACK);
  // Right camera: camera space (300, 200); zoom 2 around the centre (320, 180) gives
  // (280, 220) in the camera's picture, 40 × 40, plus the camera's place (640, 360).
  EXPECT_EQ(cap.at(920, 580), RED);
  EXPECT_EQ(cap.at(959, 619), RED);
  EXPECT_EQ(cap.at(960, 600), BLACK);
  EXPECT_EQ(cap.at(919, 600), BLACK);
  // The sprite is not drawn where no camera shows it.
  EXPECT_EQ(cap.at(640 + 500, 250), BLACK);
}

TEST(Camera, ASpriteWithItsOwnCameraListDrawsOnlyThere) {
  TestGame tg([] { return std::make_shared<TwoCameras>(); });
  auto* s = static_cast<TwoCameras*>(tg.game->state());
  s->sprite->cameras = {s->right};
  Capture cap = tg.draw();
  EXPECT_EQ(cap.at(510, 260), BLACK);
  EXPECT_EQ(cap.at(930, 590), RED);
}

TEST(Camera, TransparentBackgroundShowsTheCameraBelow) {
  TestGame tg([] { return std::make_shared<OneSprite>(); });
  auto top = std::make_shared<Camera>(0, 0, 1280, 720, 1);
  top->bgColor = kit::colors::TRANSPARENT;
  kit::G::cameras().add(top, false);
  auto blueSprite = std::make_shared<kit::Sprite>(200, 0);
  blueSprite->makeGraphic(50, 50, BLUE);
  blueSprite->cameras = {top};
  tg.game->state()->add(blueSprite);
  Capture cap = tg.draw();
  EXPECT_EQ(cap.at(50, 50), RED);    // from the main camera, through the top one
  EXPECT_EQ(cap.at(210, 10), BLUE);  // drawn by the top camera
}

TEST(Camera, FlashAndFadeReachFullColourAtTheirDuration) {
  TestGame tg([] { return std::make_shared<OneSprite>(); });
  Camera* cam = kit::G::camera();
  int flashDone = 0, fadeDone = 0;
  // A flash starts at full colour and is gone after its duration.
  cam->flash(WHITE, 0.5, [&] { ++flashDone; });
  EXPECT_EQ(tg.draw().at(50, 50), WHITE);
  tg.step(0.25);
  uint32_t half = tg.draw().at(50, 50);
  EXPECT_EQ(channel(half, 16), 255);
  EXPECT_NEAR(channel(half, 8), 128, 2);
  tg.step(0.25);
  EXPECT_EQ(flashDone, 1);
  EXPECT_EQ(tg.draw().at(50, 50), RED);
  tg.step(0.25);
  EXPECT_EQ(flashDone, 1);

  // A fade-out covers fully at its duration and stays.
  cam->fade(BLUE, 0.5, false, [&] { ++fadeDone; });
  tg.step(0.125, 3);
  uint32_t partly = tg.draw().at(50, 50);
  EXPECT_NEAR(channel(partly, 0), 191, 2);
  EXPECT_NEAR(channel(partly, 16), 64, 2);
  EXPECT_EQ(fadeDone, 0);
  tg.step(0.125);
  EXPECT_EQ(fadeDone, 1);
  EXPECT_EQ(tg.draw().at(50, 50), BLUE);
  EXPECT_EQ(tg.draw().at(1000, 600), BLUE);
  tg.step(1.0, 3);
  EXPECT_EQ(tg.draw().at(50, 50), BLUE);
  EXPECT_EQ(fadeDone, 1);
  // A second fade is ignored while one runs, unless forced; a fade-in uncovers.
  cam->fade(BLACK, 0.5, true, [&] { ++fadeDone; });
  EXPECT_EQ(tg.draw().at(50, 50), BLACK);
  tg.step(0.5);
  EXPECT_EQ(fadeDone, 2);
  EXPECT_EQ(tg.draw().at(50, 50), RED);
}

TEST(Camera, FollowLerpAt60And144UpdatesPerSecond) {
  struct Row {
    int fps;
    double lerp;
    std::vector<double> scrollX;  // after each update
  };
  // The target's scroll target is (360, 140) (lock-on: the target at the centre). Each update
  // moves lerp · fps / 60 of the way; a lerp at or above 60 / fps snaps.
  const std::vector<Row> rows = {
      {60, 0.1, {36, 68.4, 97.56}},
      {144, 0.1, {86.4, 152.064}},
      {60, 1, {360, 360}},
      {144, 0.5, {360}},  // clamped to 60 / 144, which snaps
  };
  for (const Row& row : rows) {
    TestGame tg(nullptr, false);
    tg.game->setUpdateFramerate(row.fps);
    auto cam = std::make_shared<Camera>(0, 0, 1280, 720, 1);
    kit::G::cameras().reset(cam);
    auto target = std::make_shared<kit::Object>(1000, 500, 0, 0);
    cam->follow(target, FollowStyle::LockOn, row.lerp);
    EXPECT_LE(cam->followLerp, 60.0 / row.fps + 1e-12);
    for (size_t i = 0; i < row.scrollX.size(); ++i) {
      tg.step(1.0 / row.fps);
      EXPECT_NEAR(cam->scroll.x, row.scrollX[i], 1e-9) << row.fps << " fps, lerp " << row.lerp << ", update " << i;
    }
    EXPECT_NEAR(cam->scroll.y / cam->scroll.x, 140.0 / 360.0, 1e-9);
  }
}

TEST(Camera, FollowStylesAndDeadZones) {
  TestGame tg(nullptr, false);
  auto cam = std::make_shared<Camera>(0, 0, 800, 600, 1);
  kit::G::cameras().reset(cam);
  auto target = std::make_shared<kit::Object>(0, 0, 40, 80);
  struct Row {
    FollowStyle style;
    kit::Rect deadzone;
  };
  const std::vector<Row> rows = {
      {FollowStyle::LockOn, {380, 260 - 20, 40, 80}},
      {FollowStyle::Platformer, {350, 200 - 50, 100, 200}},
      {FollowStyle::TopDown, {300, 200, 200, 200}},
      {FollowStyle::TopDownTight, {350, 250, 100, 100}},
      {FollowStyle::ScreenByScreen, {0, 0, 800, 600}},
  };
  for (const Row& row : rows) {
    cam->follow(target, row.style);
    ASSERT_TRUE(cam->deadzone.has_value());
    EXPECT_EQ(*cam->deadzone, row.deadzone) << static_cast<int>(row.style);
  }
  cam->follow(target, FollowStyle::NoDeadZone);
  EXPECT_FALSE(cam->deadzone.has_value());
  target->setPosition(1000, 1000);
  cam->targetOffset.set(10, 0);
  tg.step();
  // No dead zone: the target's midpoint (plus offset) is centred.
  EXPECT_DOUBLE_EQ(cam->scroll.x, 1020 + 10 - 400);
  EXPECT_DOUBLE_EQ(cam->scroll.y, 1040 - 300);
  cam->snapToTarget();
  EXPECT_DOUBLE_EQ(cam->scroll.x, 630);  // kept centred

  // Screen by screen: one screen per update toward the target.
  cam->targetOffset.set(0, 0);
  cam->scroll.set(0, 0);
  target->setPosition(1700, 100);
  cam->follow(target, FollowStyle::ScreenByScreen);
  tg.step();
  EXPECT_DOUBLE_EQ(cam->scroll.x, 800);
  tg.step();
  EXPECT_DOUBLE_EQ(cam->scroll.x, 1600);
  tg.step();
  EXPECT_DOUBLE_EQ(cam->scroll.x, 1600);
}

TEST(Camera, ScrollBoundsKeepTheZoomedViewInside) {
  TestGame tg(nullptr, false);
  auto cam = std::make_shared<Camera>(0, 0, 800, 600, 1);
  kit::G::cameras().reset(cam);
  cam->setScrollBoundsRect(0, 0, 2000, 1000);
  cam->scroll.set(-500, 5000);
  tg.step();
  EXPECT_DOUBLE_EQ(cam->scroll.x, 0);
  EXPECT_DOUBLE_EQ(cam->scroll.y, 400);
  // At zoom 2 the view is half as large: it may scroll a quarter view further on each side.
  cam->setZoom(2);
  cam->scroll.set(-500, 5000);
  tg.step();
  EXPECT_DOUBLE_EQ(cam->scroll.x, -200);
  EXPECT_DOUBLE_EQ(cam->scroll.y, 550);
  kit::Rect view = cam->getViewRect();
  EXPECT_DOUBLE_EQ(view.x, 0);
  EXPECT_DOUBLE_EQ(view.bottom(), 1000);
}

TEST(Camera, ShakeMovesThePictureNotTheScroll) {
  TestGame tg([] { return std::make_shared<OneSprite>(); });
  Camera* cam = kit::G::camera();
  int done = 0;
  cam->shake(0.05, 0.5, [&] { ++done; }, true, 1);
  bool moved = false;
  for (int i = 0; i < 5; ++i) {
    tg.step(0.05);
    EXPECT_EQ(cam->shakeOffset().y, 0);  // x axis only
    EXPECT_LE(std::fabs(cam->shakeOffset().x), 0.05 * 1280);
    moved = moved || cam->shakeOffset().x != 0;
    EXPECT_EQ(cam->scroll.x, 0);
  }
  EXPECT_TRUE(moved);
  tg.step(0.3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(cam->shakeOffset().x, 0);
}

// A camera that shows nothing costs nothing: no clear, no filter pass, no composite, and the frame
// is the same as without it; a filter that would leave the picture unchanged does not make it draw.
TEST(CameraCost, AnEmptyTransparentCameraDrawsNothing) {
  struct Screen : kit::State {
    void create() override {
      auto s = std::make_shared<kit::Sprite>(40, 40);
      s->makeGraphic(30, 30, 0xFF20C040);
      add(s);
    }
  };
  testing_support::TestGame tg([] { return std::make_shared<Screen>(); });
  auto drawCalls = [&] {
    long before = tg.game->renderer()->drawCalls();
    testing_support::Capture c = tg.draw();
    return std::make_pair(tg.game->renderer()->drawCalls() - before, c.rgba);
  };
  auto [alone, frameAlone] = drawCalls();
  auto empty = std::make_shared<kit::Camera>(0, 0, kit::G::width, kit::G::height);
  empty->bgColor = 0;
  kit::G::cameras().add(empty, false);
  auto [withEmpty, frameWithEmpty] = drawCalls();
  EXPECT_EQ(withEmpty, alone);
  EXPECT_EQ(frameWithEmpty, frameAlone);

  struct Unchanged : kit::Shader {
    bool leavesPictureUnchanged() const override { return true; }
  };
  empty->setFilters({std::make_shared<Unchanged>()});
  EXPECT_EQ(drawCalls().first, alone);
  // A filter that may change a transparent picture, a background or a flash makes it draw again.
  empty->setFilters({std::make_shared<kit::Shader>()});
  EXPECT_GT(drawCalls().first, alone);
  empty->setFilters({});
  empty->bgColor = 0x40FF0000;
  auto [tinted, frameTinted] = drawCalls();
  EXPECT_GT(tinted, alone);
  EXPECT_NE(frameTinted, frameAlone);
  empty->bgColor = 0;
  empty->flash(0xFFFFFFFF, 1);
  EXPECT_GT(drawCalls().first, alone);
}

// A camera whose picture would pass through unchanged (no filter that changes it, composited as it
// stands) draws its quads straight into the screen picture, with no target of its own, and the frame
// is the same as when it goes through its target (forced here by a live pass-through filter). Turned,
// faded or tinted cameras, quads that blend otherwise or carry a shader, and live filters keep the
// target.
TEST(CameraCost, ACameraThatChangesNothingDrawsStraightIntoTheFrame) {
  struct Unchanged : kit::Shader {
    bool leavesPictureUnchanged() const override { return true; }
  };
  struct Case {
    const char* name;
    std::function<void(Camera&, kit::Sprite& tinted)> set;
    bool straight;
  };
  const std::vector<Case> cases = {
      {"transparent background", [](Camera&, kit::Sprite&) {}, true},
      {"opaque background", [](Camera& c, kit::Sprite&) { c.bgColor = 0xFF203040; }, true},
      {"see-through background", [](Camera& c, kit::Sprite&) { c.bgColor = 0x80FF8000; }, true},
      {"filters that change nothing",
       [](Camera& c, kit::Sprite&) { c.setFilters({std::make_shared<Unchanged>(), std::make_shared<Unchanged>()}); }, true},
      {"live filter switched off",
       [](Camera& c, kit::Sprite&) {
         c.setFilters({std::make_shared<kit::Shader>()});
         c.filtersEnabled = false;
       },
       true},
      {"flashing", [](Camera& c, kit::Sprite&) { c.flash(0xFFFFFFFF, 2); }, true},
      {"turned", [](Camera& c, kit::Sprite&) { c.angle = 10; }, false},
      {"faded", [](Camera& c, kit::Sprite&) { c.setAlpha(0.5); }, false},
      {"tinted", [](Camera& c, kit::Sprite&) { c.color = 0xFF80FF80; }, false},
      {"an added sprite", [](Camera&, kit::Sprite& s) { s.blend = kit::BlendMode::Add; }, false},
      {"a sprite with a shader", [](Camera&, kit::Sprite& s) { s.shader = std::make_shared<kit::Shader>(); }, false},
      {"live filter", [](Camera& c, kit::Sprite&) { c.setFilters({std::make_shared<kit::Shader>()}); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestGame tg([] { return std::make_shared<OneSprite>(); });
    // A smaller camera at its own place, zoomed and scrolled, over the main one.
    auto top = std::make_shared<Camera>(100, 60, 800, 400, 1);
    top->setZoom(1.5);
    top->scroll.set(-30, -20);
    top->bgColor = kit::colors::TRANSPARENT;
    kit::G::cameras().add(top, false);
    std::vector<std::shared_ptr<kit::Sprite>> sprites;
    auto add = [&](double x, double y, int w, int h, kit::Color c) {
      auto s = std::make_shared<kit::Sprite>(x, y);
      s->makeGraphic(w, h, c);
      s->cameras = {top};
      tg.game->state()->add(s);
      sprites.push_back(s);
      return s;
    };
    add(10, 10, 200, 120, 0xFF3080F0);
    add(150, 60, 160, 160, 0xC0F04020)->setAlpha(0.5);  // half over the first, half over the main camera
    auto tinted = add(400, 40, 80, 200, 0xFF20E060);
    tinted->setColorTransform(0.5, 1, 1, 1, 40, 0, 0, 0);
    auto turned = add(60, 200, 90, 40, 0xFFFFFF00);
    turned->angle = 30;
    turned->antialiasing = true;
    k.set(*top, *tinted);
    tg.step();
    Capture frame = tg.draw();
    EXPECT_EQ(tg.game->renderer()->drawnThroughTarget(*top), !k.straight);
    // The same frame through the camera's own target.
    auto filters = top->filters;
    bool enabled = top->filtersEnabled;
    top->filters.push_back(std::make_shared<kit::Shader>());
    top->filtersEnabled = true;
    tg.game->step(0);
    Capture throughTarget = tg.draw();
    EXPECT_TRUE(tg.game->renderer()->drawnThroughTarget(*top));
    top->filters = filters;
    top->filtersEnabled = enabled;
    if (k.straight) {
      int differ = 0, worst = 0;
      for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
          if (frame.at(x, y) != throughTarget.at(x, y)) {
            ++differ;
            for (int shift : {0, 8, 16, 24})
              worst = std::max(worst, std::abs(channel(frame.at(x, y), shift) - channel(throughTarget.at(x, y), shift)));
          }
      EXPECT_EQ(differ, 0) << "worst " << worst;
    }
  }
}
