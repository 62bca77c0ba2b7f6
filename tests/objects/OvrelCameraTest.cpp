// The play camera: its own scroll with the offset laid over it, bounds widened for zoom, the
// picture's shift on the screen, the raymarch filter in the filter list and its view angle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fixtures/actors/ActorsFixture.h"
#include "kit/Reflect.h"
#include "kit/Renderer.h"
#include "kit/Game.h"
#include "kit/Sprite.h"
#include "kit/State.h"
#include "objects/OvrelCamera.h"

using brisko::OvrelCamera;

namespace {

class OvrelCameraTest : public actors_tests::ActorsTest {};

TEST_F(OvrelCameraTest, ScrollOffsetShiftsThePictureButNotTheFollowing) {
  auto target = std::make_shared<kit::Sprite>(900, 600);
  target->width = target->height = 40;
  OvrelCamera plain, shifted;
  shifted.scrollOffset.set(30, 0);
  plain.follow(target, kit::FollowStyle::LockOn, 0.04);
  shifted.follow(target, kit::FollowStyle::LockOn, 0.04);
  for (int i = 0; i < 30; ++i) {
    target->x += 7;
    target->y -= 3;
    plain.update(1.0 / 60);
    shifted.update(1.0 / 60);
    ASSERT_EQ(shifted._scroll, plain._scroll) << "frame " << i;
  }
  EXPECT_NE(plain._scroll, kit::Point(0, 0));
  EXPECT_EQ(plain.scroll, plain._scroll);
  EXPECT_DOUBLE_EQ(shifted.scroll.x, plain.scroll.x + 30);
  EXPECT_DOUBLE_EQ(shifted.scroll.y, plain.scroll.y);
  // A direct write to the visible scroll lasts until the next update.
  plain.scroll.set(-999, -999);
  plain.update(1.0 / 60);
  EXPECT_EQ(plain.scroll, plain._scroll);
}

TEST_F(OvrelCameraTest, FollowingWithoutDeadZoneCentresItsOwnScroll) {
  auto target = std::make_shared<kit::Sprite>(1000, 500);
  target->width = target->height = 20;
  OvrelCamera cam;
  cam.scrollOffset.set(0, 10);
  cam.follow(target, kit::FollowStyle::NoDeadZone);
  cam.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(cam._scroll.x, 1010 - 640);
  EXPECT_DOUBLE_EQ(cam._scroll.y, 510 - 360);
  EXPECT_DOUBLE_EQ(cam.scroll.y, 510 - 360 + 10);
}

TEST_F(OvrelCameraTest, BoundsClampTheOwnScrollWidenedForZoom) {
  struct Case {
    double zoom;
    kit::Point start, clamped;
  } cases[] = {
      {1, {-50, 5000}, {0, 280}},      // the kit's bounds exactly: [0, 2000 - 1280] × [0, 1000 - 720]
      {1, {5000, -50}, {720, 0}},
      {2, {-50, 0}, {-50, 0}},         // widened by 1280 × (2 − 1) / 4 = 320 on x
      {2, {-1000, -1000}, {-320, -180}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    OvrelCamera cam;
    cam.setZoom(c.zoom);
    cam.setScrollBounds(0, 2000, 0, 1000);
    cam._scroll = c.start;
    cam.update(1.0 / 60);
    EXPECT_DOUBLE_EQ(cam._scroll.x, c.clamped.x);
    EXPECT_DOUBLE_EQ(cam._scroll.y, c.clamped.y);
  }
  OvrelCamera free;
  free._scroll.set(-5000, 9000);
  free.update(1.0 / 60);
  EXPECT_EQ(free._scroll, kit::Point(-5000, 9000));
  EXPECT_EQ(free.scroll, kit::Point(-5000, 9000));
}

TEST_F(OvrelCameraTest, RaymarchFilterIsAppendedOnce) {
  OvrelCamera cam;
  ASSERT_NE(cam.raymarcherShader, nullptr);
  EXPECT_EQ(cam.raymarcherShader, cam.raymarcher->shader);
  EXPECT_EQ(cam.filters, (std::vector<kit::ShaderPtr>{cam.raymarcherShader}));

  auto a = std::make_shared<kit::Shader>(), b = std::make_shared<kit::Shader>();
  std::vector<kit::ShaderPtr> list{a, b};
  cam.setFilters(list);
  EXPECT_EQ(cam.filters, (std::vector<kit::ShaderPtr>{a, b, cam.raymarcherShader}));
  EXPECT_EQ(list.size(), 2u);  // the caller's list is left alone
  cam.setFilters(list);
  EXPECT_EQ(cam.filters.size(), 3u);
  cam.setFilters(cam.filters);  // already holding it: not added twice
  EXPECT_EQ(cam.filters.size(), 3u);
  cam.setFilters({});
  EXPECT_EQ(cam.filters, (std::vector<kit::ShaderPtr>{cam.raymarcherShader}));

  // Through the kit's camera type too.
  kit::Camera& base = cam;
  base.setFilters({a});
  EXPECT_EQ(cam.filters, (std::vector<kit::ShaderPtr>{a, cam.raymarcherShader}));

  cam.useRaymarcher = false;
  cam.setFilters({a});
  EXPECT_EQ(cam.filters, (std::vector<kit::ShaderPtr>{a}));
}

// Scripts hand over a list of shaders or shader filters: both give their shader, in order; a
// filter without a shader and anything else add nothing; no list leaves the raymarch filter alone.
TEST_F(OvrelCameraTest, ScriptFilterListTakesShadersAndShaderFilters) {
  auto cam = std::make_shared<OvrelCamera>();
  auto a = std::make_shared<kit::Shader>(), b = std::make_shared<kit::Shader>();
  auto withShader = std::make_shared<kit::ShaderFilter>(kit::ShaderFilter{b});
  auto empty = std::make_shared<kit::ShaderFilter>();
  const kit::Value self = kit::Value::object(cam);
  kit::Reflect::callMethod(self, "setFilters",
                           {kit::Value::array({kit::Value::object(a), kit::Value::object(withShader),
                                               kit::Value::object(empty), kit::Value(3)})});
  EXPECT_EQ(cam->filters, (std::vector<kit::ShaderPtr>{a, b, cam->raymarcherShader}));
  kit::Reflect::callMethod(self, "setFilters", {kit::Value(3)});
  EXPECT_EQ(cam->filters, (std::vector<kit::ShaderPtr>{cam->raymarcherShader}));
}

TEST_F(OvrelCameraTest, YawReachesTheEffectInRadians) {
  auto cam = std::make_shared<OvrelCamera>();
  auto yawUniform = [&] {
    auto* u = cam->raymarcherShader->uniform("yaw");
    return u && !u->floats.empty() ? u->floats[0] : -1.f;
  };
  EXPECT_FLOAT_EQ(yawUniform(), 0);
  ASSERT_NE(cam->raymarcherShader->uniform("pitch"), nullptr);
  EXPECT_EQ(cam->set_yaw(90), 90);
  EXPECT_EQ(cam->yaw, 90);
  EXPECT_FLOAT_EQ(yawUniform(), static_cast<float>(M_PI / 2));

  // By name: a property write runs the setter, a bare write only stores.
  kit::Value v = kit::Value::object(cam);
  ASSERT_TRUE(kit::Reflect::setField(v, "yaw", kit::Value(45)));
  EXPECT_FLOAT_EQ(yawUniform(), static_cast<float>(M_PI / 4));
  ASSERT_TRUE(kit::Reflect::setField(v, "yaw", kit::Value(30), nullptr, kit::WriteMode::Bare));
  EXPECT_EQ(cam->yaw, 30);
  EXPECT_FLOAT_EQ(yawUniform(), static_cast<float>(M_PI / 4));
  ASSERT_TRUE(kit::Reflect::setPath(v, "scrollOffset.x", kit::Value(12)));
  EXPECT_EQ(cam->scrollOffset.x, 12);
}

class OvrelCameraDrawTest : public actors_tests::ActorsTest {
 protected:
  bool withWindow() const override { return true; }
};

TEST_F(OvrelCameraDrawTest, PictureIsUnchangedByTheFilterAndShiftedByOffsets) {
  auto cam = std::make_shared<OvrelCamera>();
  kit::G::cameras().reset(cam);
  auto s = std::make_shared<kit::Sprite>(100, 100);
  s->makeGraphic(20, 20, 0xFF336699);
  auto t = std::make_shared<kit::Sprite>(300, 100);
  t->makeGraphic(4, 4, 0xFFFF8000);
  kit::G::state()->add(s);
  kit::G::state()->add(t);
  const uint32_t colour = 0xFF336699, black = 0xFF000000;

  step(1.0 / 60);
  actors_tests::Messages log;
  auto filtered = game().draw();
  EXPECT_FALSE(cam->raymarcherShader->failed()) << cam->raymarcherShader->error();
  EXPECT_NE(cam->raymarcherShader->program(), nullptr);
  EXPECT_TRUE(log.list.empty());
  EXPECT_EQ(filtered.at(110, 110), colour);
  EXPECT_EQ(filtered.at(301, 101), 0xFFFF8000u);
  EXPECT_EQ(filtered.at(50, 50), black);
  // The raymarch filter hands the picture through exactly.
  cam->useRaymarcher = false;
  cam->setFilters({});
  step(1.0 / 60);
  auto unfiltered = game().draw();
  EXPECT_EQ(unfiltered.rgba, filtered.rgba);

  // `offset` moves the whole picture on the screen.
  cam->offset.set(50, 0);
  step(1.0 / 60);
  auto moved = game().draw();
  EXPECT_EQ(moved.at(160, 110), colour);
  EXPECT_EQ(moved.at(110, 110), black);

  // `scrollOffset` moves the view over the world.
  cam->offset.set(0, 0);
  cam->scrollOffset.set(30, 0);
  step(1.0 / 60);
  auto scrolled = game().draw();
  EXPECT_EQ(scrolled.at(80, 110), colour);
  EXPECT_EQ(scrolled.at(115, 110), black);
}

// A play camera at rest, or moved by whole pixels, draws straight into the frame (the frame its own
// target would give); a turned card or a move by part of a pixel goes through its target.
TEST_F(OvrelCameraDrawTest, AtRestItDrawsStraightIntoTheFrame) {
  struct Case {
    const char* what;
    double yaw, offsetX, offsetY;
    bool straight;
  } cases[] = {
      {"at rest", 0, 0, 0, true},
      {"moved by whole pixels", 0, 50, -12, true},
      {"moved by half a pixel", 0, 0.5, 0, false},
      {"turned half a degree", 0.5, 0, 0, false},
  };
  auto cam = std::make_shared<OvrelCamera>();
  kit::G::cameras().reset(cam);
  auto s = std::make_shared<kit::Sprite>(100, 100);
  s->makeGraphic(20, 20, 0xFF336699);
  s->setAlpha(0.7);
  kit::G::state()->add(s);
  auto* renderer = game().game->renderer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cam->set_yaw(c.yaw);
    cam->offset.set(c.offsetX, c.offsetY);
    step(1.0 / 60);
    auto frame = game().draw();
    EXPECT_EQ(renderer->drawnThroughTarget(*cam), !c.straight);
    if (!c.straight) continue;
    cam->setFilters({std::make_shared<kit::Shader>()});  // a live pass that copies the picture
    auto throughTarget = game().draw();
    EXPECT_TRUE(renderer->drawnThroughTarget(*cam));
    cam->setFilters({});
    EXPECT_EQ(frame.rgba, throughTarget.rgba);
  }
}

}  // namespace
