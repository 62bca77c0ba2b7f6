// Animation timing, prefixes, indices and callbacks; hitbox and offset helpers.
#include <gtest/gtest.h>

#include "kit/G.h"
#include "kit/Sprite.h"
#include "support/TestGame.h"

namespace {

// A sprite over a sheet of 1×1 frames named as given, in this order.
std::shared_ptr<kit::Sprite> spriteWithFrames(const std::vector<std::string>& names) {
  // One pixel column per name: frame i sits at x = i, so the frame numbers the tests expect are
  // positions in the given list.
  auto bmp = kit::Bitmap::create(static_cast<int>(names.size()), 1, 0xFFFFFFFF);
  auto g = kit::G::bitmap().addBitmap(bmp);
  auto fc = std::make_shared<kit::FrameCollection>(g);
  for (size_t i = 0; i < names.size(); ++i)
    fc->addAtlasFrame(kit::Rect(static_cast<double>(i), 0, 1, 1), kit::Point(1, 1), kit::Point(0, 0), names[i]);
  auto s = std::make_shared<kit::Sprite>();
  s->setFrames(fc);
  return s;
}

// Numbers are zero-padded to four digits, so names("a", 3) gives a0000, a0001, a0002 and sheet
// order equals number order.
std::vector<std::string> names(const std::string& prefix, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", i);
    out.push_back(prefix + buf);
  }
  return out;
}

}  // namespace

TEST(Animation, PrefixCollectsByNumberAndLongerPrefixes) {
  auto s = spriteWithFrames({"idle0002", "idle-alt0000", "idle0000", "idle0001", "sing0000"});
  // The resulting list holds sheet positions, not the numbers in the names: idle0000, idle0001 and
  // idle0002 sit at 2, 3 and 0. "sing0000" does not match and stays out.
  s->animation.addByPrefix("idle", "idle", 24);
  auto* a = s->animation.getByName("idle");
  ASSERT_NE(a, nullptr);
  // "idle-alt0000" parses to 0 ("-alt" is junk after the sign): stable order keeps atlas order.
  EXPECT_EQ(a->frames, (std::vector<int>{1, 2, 3, 0}));
  // Each index is matched against the number in a frame's name. 1 finds idle0001 at position 3, 0
  // finds the first frame numbered 0, which is idle-alt0000 at position 1, 7 has no frame and is
  // dropped, and the repeated 1 is kept.
  s->animation.addByIndices("pick", "idle", {1, 0, 7, 1}, "", 24);
  EXPECT_EQ(s->animation.getByName("pick")->frames, (std::vector<int>{3, 1, 3}));
  // A prefix that matches no frame registers no animation at all, rather than an empty one.
  s->animation.addByPrefix("none", "missing");
  EXPECT_FALSE(s->animation.exists("none"));
}

TEST(Animation, TimingTable) {
  struct Case {
    int frames;
    double fps;
    bool looped;
    double elapsed;  // total, in steps of 1/60
    int expectFrame;
    bool expectFinished;
  };
  const Case cases[] = {
      {4, 24, false, 0.0, 0, false},
      {4, 24, false, 1.0 / 24 + 0.001, 1, false},
      {4, 24, false, 4.0 / 24 - 0.01, 3, false},   // the last frame is shown for a full delay
      {4, 24, false, 4.0 / 24 + 0.02, 3, true},
      {4, 24, true, 4.0 / 24 + 0.02, 0, false},    // looped: wraps
      {3, 0, false, 1.0, 0, true},                 // rate 0: still, finished at once
  };
  for (const auto& c : cases) {
    // A new sprite for each row, so no time or finished state carries over.
    auto s = spriteWithFrames(names("a", c.frames));
    s->animation.addByPrefix("a", "a", c.fps, c.looped);
    s->animation.play("a");
    double t = 0;
    const double dt = 1.0 / 60;
    // Whole 1/60 steps first; the small tolerance keeps rounding in the sum from losing the last
    // one. A total of 0 runs no update, so that row sees the state straight after play.
    while (t + dt <= c.elapsed + 1e-9) {
      s->update(dt);
      t += dt;
    }
    // The remainder brings the clock to the exact total: 1/24 + 0.001 is about 0.0427 s, two full
    // steps and then about 0.0093 s.
    if (c.elapsed - t > 1e-9) s->update(c.elapsed - t);
    SCOPED_TRACE("frames " + std::to_string(c.frames) + " elapsed " + std::to_string(c.elapsed));
    EXPECT_EQ(s->animation.curAnim()->curFrame(), c.expectFrame);
    EXPECT_EQ(s->animation.finished(), c.expectFinished);
  }
}

TEST(Animation, PlayRulesAndCallbacks) {
  auto s = spriteWithFrames(names("a", 5));
  s->animation.addByPrefix("a", "a", 10, false);
  s->animation.addByPrefix("b", "a", 10, true);
  int finishes = 0;
  s->animation.finishCallback = [&](const std::string&) { ++finishes; };
  // The last argument is the starting frame.
  s->animation.play("a", false, false, 2);
  EXPECT_EQ(s->animation.curAnim()->curFrame(), 2);
  // At 10 frames per second the delay is 0.1 s, so 0.15 s moves on by one frame, from 2 to 3.
  s->update(0.15);
  EXPECT_EQ(s->animation.curAnim()->curFrame(), 3);
  s->animation.play("a", false, false, 0);  // running, not forced: continues
  EXPECT_EQ(s->animation.curAnim()->curFrame(), 3);
  s->animation.play("a", true, false, 99);  // forced: restarts, frame clamped to the last
  EXPECT_EQ(s->animation.curAnim()->curFrame(), 4);
  // Already on the last frame, so 0.2 s outlasts its 0.1 s delay and ends the animation. The count
  // of 1 below also shows that the forced restart did not report the interrupted run as finished.
  s->update(0.2);
  EXPECT_TRUE(s->animation.finished());
  EXPECT_EQ(finishes, 1);
  // Reversed, non-looped: finishes at frame 0 (never below).
  s->animation.play("a", true, true);
  EXPECT_EQ(s->animation.curAnim()->curFrame(), 4);
  // Ten delays' worth of time for only four steps down from frame 4, so the surplus must not run
  // past 0.
  s->update(1.0);
  EXPECT_EQ(s->animation.curAnim()->curFrame(), 0);
  EXPECT_TRUE(s->animation.finished());
  EXPECT_EQ(s->animation.frameIndex(), 0);
  // Unknown names change nothing; frame rate can change while running.
  s->animation.play("b");
  s->animation.play("nope");
  EXPECT_EQ(s->animation.name(), "b");
  // The delay follows the rate at once: 1 / 20 = 0.05 s.
  s->animation.curAnim()->setFrameRate(20);
  EXPECT_DOUBLE_EQ(s->animation.curAnim()->delay, 0.05);
}

// With nothing playing, finished() is true while curAnim() is null, so code that waits for the end
// does not hang but must not use the pointer unchecked.
TEST(Animation, NoAnimationIsNeverACrash) {
  auto s = std::make_shared<kit::Sprite>();
  s->animation.play("idle");
  s->animation.finish();
  s->animation.setFrameIndex(3);
  s->update(0.1);
  EXPECT_EQ(s->animation.curAnim(), nullptr);
  EXPECT_TRUE(s->animation.finished());
}

// The hitbox is the 100 × 50 frame times the absolute scale, and the offset is half of frame size
// minus hitbox size: at scale 2, (100 − 200) / 2 = −50; at 0.5, (100 − 50) / 2 = 25. A flip by −1
// therefore changes neither, and the origin stays at the unscaled frame's centre.
TEST(SpriteSize, HitboxAndOffsetTable) {
  struct Case {
    double sx, sy;
    double width, height, offX, offY, originX, originY;
  };
  const Case cases[] = {
      {1, 1, 100, 50, 0, 0, 50, 25},
      {2, 2, 200, 100, -50, -25, 50, 25},
      {0.5, 1, 50, 50, 25, 0, 50, 25},
      {-1, 1, 100, 50, 0, 0, 50, 25},
  };
  for (const auto& c : cases) {
    auto s = std::make_shared<kit::Sprite>();
    s->makeGraphic(100, 50, 0xFFFFFFFF);
    s->scale.set(c.sx, c.sy);
    s->updateHitbox();
    EXPECT_DOUBLE_EQ(s->width, c.width);
    EXPECT_DOUBLE_EQ(s->height, c.height);
    EXPECT_DOUBLE_EQ(s->offset.x, c.offX);
    EXPECT_DOUBLE_EQ(s->offset.y, c.offY);
    EXPECT_DOUBLE_EQ(s->origin.x, c.originX);
    EXPECT_DOUBLE_EQ(s->origin.y, c.originY);
  }
  auto s = std::make_shared<kit::Sprite>();
  s->makeGraphic(100, 50, 0xFFFFFFFF);
  s->setGraphicSize(200);  // height 0 keeps the aspect
  EXPECT_DOUBLE_EQ(s->scale.x, 2);
  EXPECT_DOUBLE_EQ(s->scale.y, 2);
  EXPECT_DOUBLE_EQ(s->width, 100);  // the hitbox is untouched until updateHitbox
  s->width = 60;
  // Centring uses the unscaled frame width: (100 − 60) / 2 = 20, although the scale is 2 here.
  s->centerOffsets();
  EXPECT_DOUBLE_EQ(s->offset.x, 20);
}

TEST(SpriteSize, MakeGraphicSharesSameSizeAndColour) {
  auto a = std::make_shared<kit::Sprite>();
  auto b = std::make_shared<kit::Sprite>();
  a->makeGraphic(7, 3, 0xFF112233);
  b->makeGraphic(7, 3, 0xFF112233);
  EXPECT_EQ(a->graphic(), b->graphic());
  EXPECT_EQ(a->graphic()->useCount(), 2);
  // destroy() gives up the use of the shared picture at once, even though the sprite object itself
  // is still held by a.
  a->destroy();
  EXPECT_EQ(b->graphic()->useCount(), 1);
}
