// Effects: flicker, after-image trail, tiled backdrop (looked at in captured frames), particle
// emitter, and the colour helpers and random numbers they lean on.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kit/Backdrop.h"
#include "kit/ColorUtil.h"
#include "kit/Emitter.h"
#include "kit/Flicker.h"
#include "kit/G.h"
#include "kit/Random.h"
#include "kit/Timer.h"
#include "kit/Trail.h"
#include "support/TestGame.h"

using testing_support::Capture;
using testing_support::TestGame;

namespace {
// Colours are 0xAARRGGBB. These are fully opaque, and the pixel checks compare all four channels.
constexpr kit::Color RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLACK = 0xFF000000;
}

// --- Flicker -----------------------------------------------------------------------------------

TEST(Flicker, TogglesEachIntervalAndEndsWithTheChosenVisibility) {
  TestGame tg(nullptr, false);
  auto obj = std::make_shared<kit::Basic>();
  int completions = 0, progress = 0;
  // One second in intervals of 0.04 makes 25 loops. The object is to end hidden, and the two
  // lambdas count the end and the single toggles.
  auto f = kit::Flicker::flicker(obj, 1, 0.04, false, true, [&](kit::Flicker& fl) {
    ++completions;
    EXPECT_TRUE(kit::Flicker::isFlickering(fl.object));  // still registered inside the callback
  }, [&](kit::Flicker&) { ++progress; });
  ASSERT_TRUE(f);
  EXPECT_EQ(f->timer->loops, 25);
  EXPECT_TRUE(kit::Flicker::isFlickering(obj));
  std::vector<bool> seen;
  for (int i = 0; i < 4; ++i) {
    tg.step(0.04);
    seen.push_back(obj->visible);
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
  // The four steps above plus these 21 reach the 25th and last loop, which also calls the progress
  // callback.
  tg.step(0.04, 21);
  EXPECT_EQ(progress, 25);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(obj->visible);  // the end visibility, not the toggle's
  EXPECT_FALSE(kit::Flicker::isFlickering(obj));
}

TEST(Flicker, LoopCountsAndOneToggleInALongStep) {
  TestGame tg(nullptr, false);
  auto a = std::make_shared<kit::Basic>();
  // 1.1 / 0.15 is about 7.33, and the unfinished period does not count.
  EXPECT_EQ(kit::Flicker::flicker(a, 1.1, 0.15)->timer->loops, 7);
  auto b = std::make_shared<kit::Basic>();
  auto fb = kit::Flicker::flicker(b, 1, 0.04);
  // 0.1 holds two and a half periods of 0.04. The timer counts two loops but the object is toggled
  // once; two toggles would have left it visible.
  tg.step(0.1);  // two periods, one toggle
  EXPECT_FALSE(b->visible);
  EXPECT_EQ(fb->timer->elapsedLoops(), 2);
  // Duration 0 flickers until stopped.
  auto c = std::make_shared<kit::Basic>();
  EXPECT_EQ(kit::Flicker::flicker(c, 0, 0.04)->timer->loops, 0);
  // Four seconds pass without an end, since a loop count of 0 means endless.
  tg.step(0.04, 100);
  EXPECT_TRUE(kit::Flicker::isFlickering(c));
  kit::Flicker::stopFlickering(c);
  EXPECT_TRUE(c->visible);
  EXPECT_FALSE(kit::Flicker::isFlickering(c));
}

TEST(Flicker, RestartRulesAndAScreenSwitchUnregisters) {
  TestGame tg(nullptr, false);
  auto obj = std::make_shared<kit::Basic>();
  auto first = kit::Flicker::flicker(obj, 1, 0.04);
  tg.step(0.04);
  EXPECT_FALSE(obj->visible);
  // Without force the running flicker is kept.
  EXPECT_EQ(kit::Flicker::flicker(obj, 5, 0.5, true, false), first);
  // With force it is stopped (visible again) and started afresh.
  auto second = kit::Flicker::flicker(obj, 5, 0.5, true, true);
  EXPECT_NE(second, first);
  EXPECT_TRUE(obj->visible);
  // 5 / 0.5 gives 10, so the new timer uses the new numbers and not those of the first flicker.
  EXPECT_EQ(second->timer->loops, 10);
  // A screen switch drops the timers; the object may flicker again without force.
  kit::G::switchState(std::make_shared<kit::State>());
  // The switch is carried out during this step, so the registration is checked only after it.
  tg.step();
  EXPECT_FALSE(kit::Flicker::isFlickering(obj));
  // Without force a leftover registration would hand back the old flicker, so getting a different
  // one proves that it was dropped.
  auto third = kit::Flicker::flicker(obj, 1, 0.5, true, false);
  EXPECT_NE(third, second);
  EXPECT_TRUE(kit::Flicker::isFlickering(obj));
  kit::Flicker::stopFlickering(obj);
}

// --- Trail -------------------------------------------------------------------------------------

TEST(Trail, SnapshotsEveryDelayUpdatesWithAnAlphaRamp) {
  auto target = std::make_shared<kit::Sprite>(10, 20);
  target->makeGraphic(8, 8, RED);
  target->offset.set(2, 3);
  // Three copies, a snapshot every 2 updates, alpha from 0.5 down by 0.25 for each copy: 0.5,
  // 0.25, 0.
  kit::Trail trail(target, nullptr, 3, 2, 0.5, 0.25);
  auto& copies = trail.members();
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_DOUBLE_EQ(copies[0]->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(copies[1]->alpha(), 0.25);
  EXPECT_FALSE(copies[2]->alive);  // alpha 0: killed at creation
  for (auto& c : copies) {
    EXPECT_FALSE(c->exists);
    EXPECT_FALSE(c->active);
  }
  // The delay counts calls to update, not seconds, so the first call only moves the counter.
  trail.update(1.0 / 60);
  EXPECT_FALSE(copies[0]->exists);  // first snapshot on the second update
  trail.update(1.0 / 60);
  ASSERT_TRUE(copies[0]->exists);
  EXPECT_DOUBLE_EQ(copies[0]->x, 8);  // target position minus its offset
  // 20 - 3 is 17, the vertical counterpart of 10 - 2 above.
  EXPECT_DOUBLE_EQ(copies[0]->y, 17);
  target->setPosition(50, 60);
  target->angle = 30;
  trail.update(1.0 / 60);
  trail.update(1.0 / 60);
  // 50 - 2 is 48. The earlier snapshot has moved on to the second copy with its own position and
  // angle, so the new angle of 30 must not show there.
  EXPECT_DOUBLE_EQ(copies[0]->x, 48);  // newest first
  EXPECT_DOUBLE_EQ(copies[0]->angle, 30);
  EXPECT_DOUBLE_EQ(copies[1]->x, 8);
  EXPECT_TRUE(copies[1]->exists);
  EXPECT_DOUBLE_EQ(copies[1]->angle, 0);
  trail.resetTrail();
  for (auto& c : copies) EXPECT_FALSE(c->exists);
  trail.increaseLength(1);
  EXPECT_EQ(trail.length(), 4);
  // The fourth copy would get 0.5 - 3 · 0.25 = -0.25, so it is killed at creation like the third.
  EXPECT_FALSE(trail.members()[3]->alive);  // continues the ramp below zero
}

TEST(Trail, CopiesDoNotAdvanceTheTargetsAnimation) {
  auto target = std::make_shared<kit::Sprite>(0, 0);
  auto bmp = kit::Bitmap::create(40, 10, RED);
  // The 40 × 10 strip is cut into four 10 × 10 frames, one for each index in the animation below.
  target->loadGraphic(kit::G::bitmap().addBitmap(bmp, false, "trail-strip"), true, 10, 10);
  target->animation.add("run", {0, 1, 2, 3}, 10, true);
  target->animation.play("run");
  kit::Trail trail(target, nullptr, 5, 1);
  // Half a second would be five frames at 10 per second, so the target would have moved if the
  // trail had advanced it.
  for (int i = 0; i < 10; ++i) trail.update(0.05);
  EXPECT_EQ(target->animation.frameIndex(), 0);  // only the target's own update moves it
  // At 10 frames per second a frame lasts 0.1, so 0.15 moves the animation on by exactly one.
  target->update(0.15);
  EXPECT_EQ(target->animation.frameIndex(), 1);
  trail.update(0.05);
  EXPECT_EQ(trail.members()[0]->animation.frameIndex(), 1);  // the copy shows the snapshot's frame
}

// --- Backdrop ----------------------------------------------------------------------------------

namespace {
// The tile has a marked corner so that a captured pixel tells where each copy begins. repeatY is
// read once, in create, so a test has to set it in the factory, before the game runs the screen.
struct BackdropScreen : kit::State {
  std::shared_ptr<kit::Backdrop> backdrop;
  bool repeatY = true;
  void create() override {
    // A 10 × 10 red tile with a green top-left pixel; 10 px gaps between columns.
    auto bmp = kit::Bitmap::create(10, 10, RED);
    bmp->setPixel32(0, 0, GREEN);
    backdrop = std::make_shared<kit::Backdrop>(kit::G::bitmap().addBitmap(bmp, false, "backdrop-tile"), 1, 1, true,
                                               repeatY, 10, 0);
    // Off so that tiles lie at exact pixels; the test of the seam fix turns it on.
    backdrop->useScaleHack = false;
    backdrop->setPosition(5, 3);
    add(backdrop);
  }
};
// The cast is unchecked, so it suits only games whose current state is a BackdropScreen.
BackdropScreen* backdropOf(TestGame& tg) { return static_cast<BackdropScreen*>(tg.game->state()); }
}  // namespace

TEST(Backdrop, TilesRepeatWithSpacingOverTheWholeView) {
  TestGame tg([] { return std::make_shared<BackdropScreen>(); });
  auto& b = *backdropOf(tg)->backdrop;
  // The step is the tile plus its spacing: 10 + 10 across and 10 + 0 down.
  EXPECT_EQ(b.stepX(), 20);
  EXPECT_EQ(b.stepY(), 10);
  // One step more than the view of 1280 × 720, which gives 1300 here and 730 for the height.
  EXPECT_DOUBLE_EQ(b.width, 20 + 1280);  // the covered area, as the framework reports it
  EXPECT_EQ(b.frameHeight, 10 + 720);
  Capture cap = tg.draw();
  // Tiles begin at x = 5 + 20 · n and y = 3 + 10 · m, for negative n and m too. A tile covers ten
  // pixels across, 5 to 14, and the gap runs from 15 to 24.
  EXPECT_EQ(cap.at(5, 3), GREEN);
  EXPECT_EQ(cap.at(6, 3), RED);
  EXPECT_EQ(cap.at(14, 12), RED);
  EXPECT_EQ(cap.at(15, 3), BLACK);  // the gap
  EXPECT_EQ(cap.at(24, 3), BLACK);
  EXPECT_EQ(cap.at(25, 13), GREEN);
  EXPECT_EQ(cap.at(6, 0), RED);     // the tile above the position
  // The column to the left begins at -15 and ends at -6, so x = 0 lies in the gap from -5 to 4.
  EXPECT_EQ(cap.at(0, 0), BLACK);   // a gap left of it
  // 5 + 63 · 20 is 1265 and 3 + 71 · 10 is 713, the start of the last tile before the corner.
  EXPECT_EQ(cap.at(1265, 713), GREEN);  // reaches the far corner
}

TEST(Backdrop, ScrollFactorAndVelocity) {
  TestGame tg([] { return std::make_shared<BackdropScreen>(); });
  auto& b = *backdropOf(tg)->backdrop;
  b.scrollFactor.set(0.5, 0);
  // The vertical scroll of 500 is there to show that a factor of 0 ignores it.
  kit::G::camera()->scroll.set(30, 500);
  Capture a = tg.draw();
  EXPECT_EQ(a.at(10, 3), GREEN);  // 5 − 30 · 0.5 = −10, one step later at 10; y unaffected
  kit::G::camera()->scroll.set(0, 0);
  b.velocity.set(100, 0);
  // 100 px/s for 0.1 s moves the backdrop from x = 5 to 15.
  tg.step(0.1);
  Capture c = tg.draw();
  EXPECT_EQ(c.at(15, 3), GREEN);
}

TEST(Backdrop, ANonRepeatingAxisShowsOneRow) {
  TestGame tg([] {
    auto s = std::make_shared<BackdropScreen>();
    s->repeatY = false;
    return s;
  });
  Capture d = tg.draw();
  EXPECT_EQ(d.at(5, 3), GREEN);
  EXPECT_EQ(d.at(25, 3), GREEN);  // still repeats across
  // The one row covers y from 3 to 12, so 13 is just below it and 2, checked next, just above.
  EXPECT_EQ(d.at(5, 13), BLACK);  // but only one row
  EXPECT_EQ(d.at(6, 2), BLACK);
}

TEST(Backdrop, ScaleChangesTheStepAndTheSeamFixCoversGaps) {
  TestGame tg([] { return std::make_shared<BackdropScreen>(); });
  auto& b = *backdropOf(tg)->backdrop;
  // With the spacing gone, the step is the scaled tile alone, 10 · 1.5 = 15, and the next corner
  // lies at (20, 18).
  b.setSpacing(0, 0);
  b.scale.set(1.5, 1.5);
  Capture cap = tg.draw();
  EXPECT_EQ(b.stepX(), 15);
  EXPECT_EQ(b.stepY(), 15);
  EXPECT_EQ(cap.at(5, 3), GREEN);
  EXPECT_EQ(cap.at(20, 18), GREEN);
  // The green pixel is now 1.5 wide and ends at 6.5, so x = 9 is red again.
  EXPECT_EQ(cap.at(9, 3), RED);
  // Under a fractional zoom, tiles without the fix may leave seams; with it every pixel is covered.
  b.useScaleHack = true;
  kit::G::camera()->setZoom(1.37);
  Capture z = tg.draw();
  // The tiles are only red and green, so a black pixel on this line can only be the background
  // showing between two of them.
  int black = 0;
  for (int x = 100; x < 1100; ++x)
    if (z.at(x, 300) == BLACK) ++black;
  EXPECT_EQ(black, 0);
}

// --- Emitter -----------------------------------------------------------------------------------

TEST(Emitter, ExplodesEveryParticleFromItsBoxAndDiesAfterTheLongestLifespan) {
  // Launch places and speeds are random; a fixed seed keeps each run the same.
  kit::G::random().setInitialSeed(42);
  kit::Emitter e(100, 200);
  e.setSize(50, 10);
  e.makeParticles(4, 4, kit::colors::WHITE, 10);
  e.lifespan.set(1);
  EXPECT_FALSE(e.exists);
  // Explode mode: the first update launches all ten particles at once, and emitting is over right
  // after, though the emitter itself still exists.
  e.start(true);
  e.update(0.1);
  int alive = 0;
  for (auto& p : e.members) {
    if (!p->exists) continue;
    ++alive;
    // The box, centred by the particle's size (it has moved for one update at up to 100 px/s).
    EXPECT_GE(p->x, 100 - 2 - 10);
    EXPECT_LE(p->x, 150 - 2 + 10);
    EXPECT_GE(p->y, 200 - 2 - 10);
    EXPECT_LE(p->y, 210 - 2 + 10);
    EXPECT_DOUBLE_EQ(p->lifespan, 1);
  }
  EXPECT_EQ(alive, 10);
  EXPECT_FALSE(e.emitting);
  // Brings the total to 1.1 s, past the lifespan of 1. The particles are gone by now, but the
  // emitter takes one more update to end.
  for (int i = 0; i < 10; ++i) e.update(0.1);
  alive = 0;
  for (auto& p : e.members) alive += p->exists ? 1 : 0;
  EXPECT_EQ(alive, 0);  // every particle outlived its lifespan
  EXPECT_TRUE(e.exists);
  e.update(0.1);
  EXPECT_FALSE(e.exists);  // the wait passed the longest lifespan
}

TEST(Emitter, StreamsOneParticlePerFrequencyAndReusesTheOldestSlot) {
  kit::G::random().setInitialSeed(7);
  kit::Emitter e;
  e.makeParticles(2, 2, kit::colors::WHITE, 2);
  // Far longer than the two seconds tested, so no particle dies of age and the count stops at 2
  // only because there are two slots.
  e.lifespan.set(100);
  e.start(false, 0.5, 3);
  std::vector<int> living;
  // The timer reads 0.25, 0.5, 0.75 and launches at the third. It keeps the 0.25 left over, which
  // is why the next launch comes two updates later and not three.
  for (int i = 0; i < 8; ++i) {
    e.update(0.25);
    int now = 0;
    for (auto& p : e.members) now += p->exists ? 1 : 0;
    living.push_back(now);
  }
  // A launch each time the timer is strictly above the frequency: updates 3, 5 and 7.
  EXPECT_EQ(living, (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 2}));
  EXPECT_FALSE(e.emitting);  // three launched
  ASSERT_EQ(e.members.size(), 2u);
  // The third launch took the oldest slot again.
  EXPECT_DOUBLE_EQ(e.members[0]->age, 0.5);
  EXPECT_DOUBLE_EQ(e.members[1]->age, 1.0);
}

TEST(Emitter, ParticlesMoveFromStartToEndValuesOverTheirLife) {
  kit::G::random().setInitialSeed(3);
  kit::Emitter e;
  e.makeParticles(2, 2, kit::colors::WHITE, 1);
  e.launchMode = kit::EmitterMode::Square;
  // A start range followed by an end range, each with equal bounds, so x goes from exactly 10 to
  // exactly 30 with no chance involved.
  e.velocity.set(10, 0, 10, 0, 30, 0, 30, 0);
  e.alpha.set(1, 1, 0, 0);
  e.color.set(0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF);
  e.lifespan.set(1);
  e.start(false, 0, 1);
  // A step of zero launches the particle without ageing it, so the start values can be read.
  e.update(0);  // launch
  auto p = e.members[0];
  ASSERT_TRUE(p->exists);
  EXPECT_DOUBLE_EQ(p->velocity.x, 10);
  // Half of the lifespan: 10 + (30 - 10) · 0.5 is 20, and each colour channel is 127.5, cut to
  // 0x7F.
  p->update(0.5);
  EXPECT_DOUBLE_EQ(p->velocity.x, 20);
  EXPECT_DOUBLE_EQ(p->alpha(), 0.5);
  EXPECT_EQ(p->color(), 0x7F7F7Fu);
  // The age reaches the lifespan of 1, which is enough to end the particle.
  p->update(0.5);
  EXPECT_FALSE(p->exists);

  // Circle mode: the launch angle and speed give the velocity (90° points down the screen).
  kit::Emitter c;
  c.makeParticles(2, 2, kit::colors::WHITE, 1);
  c.launchAngle.set(90, 90);
  c.speed.set(100);
  c.start(true);
  c.update(0);
  // The cosine of 90° is not exactly zero in floating point, hence the tolerance.
  EXPECT_NEAR(c.members[0]->velocity.x, 0, 1e-9);
  EXPECT_NEAR(c.members[0]->velocity.y, 100, 1e-9);
}

// --- Colours and random numbers ------------------------------------------------------------------

TEST(Colors, ParsingTable) {
  // Six digits get full alpha, eight bring their own. Case and surrounding spaces do not matter,
  // but other lengths, a missing prefix and unknown names fail. The optional is needed to tell a
  // failure from transparent, which is a valid 0.
  const std::vector<std::pair<const char*, std::optional<kit::Color>>> rows = {
      {"#FF0000", 0xFFFF0000},   {"#ff8000", 0xFFFF8000},      {"0x80FF0000", 0x80FF0000},
      {"0xff00ff", 0xFFFF00FF},  {"0X00ff00", 0xFF00FF00},     {"  #00FF00  ", 0xFF00FF00},
      {"0x00000000", 0x00000000}, {"red", kit::colors::RED},   {"Transparent", 0x00000000},
      {"  WHITE ", 0xFFFFFFFF},  {"brown", 0xFF8B4513},         {"#FFF", std::nullopt},
      {"0x1234567", std::nullopt}, {"#GG0000", std::nullopt},  {"FF0000", std::nullopt},
      {"", std::nullopt},        {"0x", std::nullopt},          {"rose", std::nullopt},
  };
  for (const auto& [text, expected] : rows) EXPECT_EQ(kit::colors::fromString(text), expected) << '"' << text << '"';
}

TEST(Colors, ConstructionTextAndHelpers) {
  using namespace kit::colors;
  // Channels are clamped, 300 to 255 and -5 to 0, and alpha is opaque unless given as the fourth
  // argument.
  EXPECT_EQ(fromRGB(300, -5, 128), 0xFFFF0080u);
  EXPECT_EQ(fromRGB(1, 2, 3, 4), 0x04010203u);
  // Here 127.5 is rounded up to 0x80, whereas interpolate below cuts it down to 0x7F; the two must
  // not be unified.
  EXPECT_EQ(fromRGBFloat(1, 0.5, 0), 0xFFFF8000u);
  EXPECT_EQ(fromHSB(0, 1, 1), 0xFFFF0000u);
  EXPECT_EQ(fromHSB(120, 1, 1), 0xFF00FF00u);
  EXPECT_EQ(fromHSB(240, 1, 0.5), 0xFF000080u);
  EXPECT_EQ(fromHSB(-120, 1, 1), 0xFF0000FFu);  // hue wraps
  EXPECT_EQ(fromHSL(0, 1, 0.5), 0xFFFF0000u);
  EXPECT_EQ(fromHSL(60, 1, 0.25), 0xFF808000u);
  EXPECT_EQ(fromCMYK(0, 1, 1, 0), 0xFFFF0000u);
  EXPECT_NEAR(hue(0xFF00FF00), 120, 1e-9);
  EXPECT_NEAR(hue(0xFF0000FF), 240, 1e-9);
  EXPECT_DOUBLE_EQ(saturation(0xFF808080), 0);
  EXPECT_DOUBLE_EQ(brightness(0xFF800000), 128 / 255.0);
  EXPECT_DOUBLE_EQ(lightness(0xFFFF0000), 0.5);
  EXPECT_EQ(interpolate(0xFF000000, 0xFFFFFFFF, 0.5), 0xFF7F7F7Fu);
  // Alpha is blended like the colours: 63.75 becomes 0x3F, red falls to 191.25 or 0xBF, and blue
  // rises to 0x3F.
  EXPECT_EQ(interpolate(0x00FF0000, 0xFF0000FF, 0.25), 0x3FBF003Fu);
  EXPECT_EQ(toHexString(0x80FF0000), "0x80FF0000");
  EXPECT_EQ(toHexString(0x80FF0000, false), "0xFF0000");
  // Without the prefix the leading zeros stay, so the text is still eight digits long.
  EXPECT_EQ(toHexString(0x0000ABCD, true, false), "0000ABCD");
  EXPECT_EQ(toWebString(0x80FF8000), "#FF8000");
  // Only the colour channels are inverted; the alpha of 0x80 stays.
  EXPECT_EQ(getInverted(0x80FF0000), 0x8000FFFFu);
  EXPECT_EQ(getDarkened(0xFFFFFFFF, 0.5), 0xFF808080u);
  EXPECT_EQ(getLightened(0xFF000000, 0.5), 0xFF808080u);
  EXPECT_EQ(getDarkened(0xFFFF0000, 1), 0xFF000000u);
  std::vector<kit::Color> g = gradient(0xFF000000, 0xFFFFFFFF, 3);
  // Both ends are part of the three colours, and the middle one is cut like interpolate's.
  EXPECT_EQ(g, (std::vector<kit::Color>{0xFF000000, 0xFF7F7F7F, 0xFFFFFFFF}));
  // Channels multiply as fractions of 255: 128 · 128 / 255 is about 64, or 0x40.
  EXPECT_EQ(multiply(0xFFFF8000, 0xFF808080), 0xFF804000u);
  // 0xF0 + 0x20 would overflow the channel and stops at 0xFF. The subtraction below stops at 0 in
  // the same way and keeps its alpha opaque.
  EXPECT_EQ(add(0xFFF00000, 0xFF200000), 0xFFFF0000u);
  EXPECT_EQ(subtract(0xFF100000, 0xFF200000), 0xFF000000u);
}

TEST(Random, SeededSequencesRepeat) {
  kit::Random a(1234), b(1234);
  std::vector<int> ra, rb;
  for (int i = 0; i < 20; ++i) {
    // 3 and 4 are excluded from the draw. Both generators make the same calls in the same order,
    // which equal sequences depend on.
    ra.push_back(a.intRange(0, 9, {3, 4}));
    rb.push_back(b.intRange(0, 9, {3, 4}));
  }
  EXPECT_EQ(ra, rb);
  for (int v : ra) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 9);
    EXPECT_NE(v, 3);
    EXPECT_NE(v, 4);
  }
  kit::Random c(1);
  EXPECT_EQ(c.intRange(), 48271);  // the generator's first step from seed 1
  // Equal bounds leave a single possible value.
  EXPECT_EQ(c.intRange(5, 5), 5);
}
