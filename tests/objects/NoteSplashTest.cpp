// Note splashes: placement and size with the note scale, skins and their reuse, the random burst
// and frame rate, the colour shift, killing at the end and recycling through a group.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fixtures/notes/NoteSheets.h"
#include "kit/G.h"
#include "kit/Group.h"
#include "kit/Random.h"
#include "kit/Reflect.h"
#include "objects/NoteSplash.h"
#include "startup/ClientPrefs.h"

using brisko::ClientPrefs;
using brisko::NoteSplash;
using kit::Reflect;
using kit::Value;

namespace {

// Bursts are told apart by animation name: "note", the lane, a dash and the variant. The variant
// is drawn at random, so tests that know just the lane check the prefix with rfind(prefix, 0) == 0
// and leave the last digit open.
class NoteSplashTest : public notes_fixture::NoteContentTest {
 protected:
  // A splash that plays nothing reads as "(none)", so a failed comparison prints a name instead of
  // dereferencing null.
  static std::string anim(const NoteSplash& s) { return s.animation.curAnim() ? s.animation.curAnim()->name : "(none)"; }
};

TEST_F(NoteSplashTest, StandsUpAndLeftOfTheReceptorAtTheNoteScale) {
  // The corners follow from the lane width, 112 times the note scale: 740 - 0.95 * 112 = 633.6 and
  // 50 - 112 = -62. At scale 1.5 the width is 168, which gives 740 - 159.6 = 580.4 and 50 - 168 =
  // -118.
  struct Case {
    double noteScale, x, y, drawnW, drawnH;
  } cases[] = {{1, 633.6, -62, 100, 110}, {1.5, 580.4, -118, 150, 165}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.noteScale);
    ClientPrefs::noteScale = c.noteScale;
    NoteSplash s;
    s.setupNoteSplash(740, 50, 1);
    EXPECT_NEAR(s.x, c.x, 1e-9);
    EXPECT_NEAR(s.y, c.y, 1e-9);
    EXPECT_DOUBLE_EQ(s.alpha(), 0.6);
    EXPECT_DOUBLE_EQ(s.scale.x, c.noteScale);
    // Drawn with its top-left corner on the position, at the scaled atlas size.
    kit::Rect drawn = s.getScreenBounds(nullptr);
    EXPECT_NEAR(drawn.x, c.x, 1e-9);
    EXPECT_NEAR(drawn.y, c.y, 1e-9);
    EXPECT_NEAR(drawn.width, c.drawnW, 1e-9);
    EXPECT_NEAR(drawn.height, c.drawnH, 1e-9);
  }
}

TEST_F(NoteSplashTest, TheSameSkinTwiceLoadsTheSheetOnce) {
  NoteSplash s;
  // Construction alone already loads the default skin, so the single load counted below happens
  // before the test calls setupNoteSplash.
  ASSERT_EQ(s.textureLoaded, std::optional<std::string>("noteSplashes"));
  EXPECT_EQ(loadsOf("noteSplashes"), 1);
  // Kept as an identity check: the same pointer after two more setups shows the animations were
  // not rebuilt, which the load count alone would not reveal.
  const kit::Animation* burst = s.animation.getByName("note0-1");
  ASSERT_TRUE(burst);

  s.setupNoteSplash(100, 100, 0, std::string("noteSplashes"));
  s.setupNoteSplash(100, 100, 3, std::string("noteSplashes"));
  EXPECT_EQ(loadsOf("noteSplashes"), 1);
  EXPECT_EQ(s.animation.getByName("note0-1"), burst);

  s.setupNoteSplash(100, 100, 2, std::string("HURTnoteSplashes"));
  EXPECT_EQ(loadsOf("HURTnoteSplashes"), 1);
  EXPECT_EQ(s.textureLoaded, std::optional<std::string>("HURTnoteSplashes"));
  EXPECT_EQ(s.graphic()->key, "HURTnoteSplashes");
  EXPECT_EQ(s.frameWidth, 90);
  EXPECT_EQ(anim(s).rfind("note2-", 0), 0u) << anim(s);
  // A new skin has to bring its own animations for four lanes times two variants. They must not
  // loop, because a splash is killed when its burst finishes and a looping one would not finish.
  for (int lane = 0; lane < 4; ++lane)
    for (int v = 1; v <= 2; ++v) {
      const kit::Animation* a = s.animation.getByName("note" + std::to_string(lane) + "-" + std::to_string(v));
      ASSERT_TRUE(a);
      EXPECT_EQ(a->numFrames(), 2);
      EXPECT_FALSE(a->looped);
    }
}

TEST_F(NoteSplashTest, SkinsComeFromTheChartOrTheDefault) {
  useChart(std::nullopt, std::string("HURTnoteSplashes"));
  NoteSplash fromChart;
  EXPECT_EQ(fromChart.textureLoaded, std::optional<std::string>("HURTnoteSplashes"));

  // An empty chart skin means the default; an empty skin handed over is a name of its own.
  useChart(std::nullopt, std::string(""));
  NoteSplash s;
  EXPECT_EQ(s.textureLoaded, std::optional<std::string>("noteSplashes"));
  s.setupNoteSplash(0, 0, 1);
  EXPECT_EQ(s.textureLoaded, std::optional<std::string>("noteSplashes"));
  // Starts listening after the default skin has loaded, so what it collects comes from the empty
  // skin name.
  notes_fixture::Messages log;
  s.setupNoteSplash(0, 0, 1, std::string(""));
  EXPECT_EQ(s.textureLoaded, std::optional<std::string>(""));
  EXPECT_EQ(s.numFrames(), 0);
  EXPECT_FALSE(log.list.empty());  // the missing sheet is reported by the asset layer
  s.update(0.1);                   // nothing to play: stays safe
}

TEST_F(NoteSplashTest, TakesTheColourShiftAsGiven) {
  NoteSplash s;
  EXPECT_EQ(s.shader, s.colorSwap->shader);
  EXPECT_EQ(s.antialiasing, ClientPrefs::globalAntialiasing);
  // The last three arguments are hue, saturation and brightness, stored without scaling. The
  // shader receives them as floats, with saturation at index 1.
  s.setupNoteSplash(0, 0, 0, std::nullopt, 0.25, -0.5, 0.1);
  EXPECT_DOUBLE_EQ(s.colorSwap->hue, 0.25);
  EXPECT_DOUBLE_EQ(s.colorSwap->saturation, -0.5);
  EXPECT_DOUBLE_EQ(s.colorSwap->brightness, 0.1);
  EXPECT_FLOAT_EQ(s.colorSwap->shader->uTime()[1], -0.5f);
}

TEST_F(NoteSplashTest, BurstsAndFrameRatesAreDrawnAtRandom) {
  // A fixed seed makes the 300 draws repeatable, so the exact sets expected below cannot fail by
  // chance on some runs.
  kit::G::random().setInitialSeed(12345);
  NoteSplash s;
  std::set<std::string> names;
  std::set<int> rates;
  for (int i = 0; i < 300; ++i) {
    s.setupNoteSplash(0, 0, 2);
    ASSERT_TRUE(s.animation.curAnim());
    // Drawing the same burst twice in a row must still restart it from its first frame.
    EXPECT_EQ(s.animation.curAnim()->curFrame(), 0);
    names.insert(anim(s));
    double rate = s.animation.curAnim()->frameRate();
    // Checked before the cast below, which would otherwise hide a fractional rate such as 24.5.
    EXPECT_EQ(rate, static_cast<int>(rate));
    rates.insert(static_cast<int>(rate));
  }
  EXPECT_EQ(names, (std::set<std::string>{"note2-1", "note2-2"}));
  EXPECT_EQ(rates, (std::set<int>{22, 23, 24, 25, 26}));
}

TEST_F(NoteSplashTest, KillsItselfWhenTheBurstEndsAndIsRecycled) {
  kit::TypedGroup<NoteSplash> group;
  auto make = [] { return std::make_shared<NoteSplash>(); };
  auto first = group.recycle(make);
  first->setupNoteSplash(740, 50, 0);
  // Two frames at the slowest rate, 22 per second, last about 0.09 s, so the burst ends well
  // within these 0.5 s. The cap keeps a splash that never dies from hanging the test.
  for (int i = 0; i < 10 && first->exists; ++i) group.update(0.05);
  EXPECT_FALSE(first->exists);
  EXPECT_FALSE(first->alive);

  auto again = group.recycle(make);
  EXPECT_EQ(again, first);
  EXPECT_EQ(group.length(), 1);
  // The revived splash still carries its finished burst until this call picks a new one.
  again->setupNoteSplash(740, 50, 3);
  EXPECT_TRUE(again->exists);
  EXPECT_EQ(anim(*again).rfind("note3-", 0), 0u);
  EXPECT_FALSE(again->animation.curAnim()->finished);

  // A splash still bursting is not handed out again.
  auto second = group.recycle(make);
  EXPECT_NE(second, first);
  EXPECT_EQ(group.length(), 2);
}

TEST_F(NoteSplashTest, ScriptsReachTheFieldsAndMethods) {
  auto s = std::make_shared<NoteSplash>(10, 20, 1);
  Value v = Value::object(s);
  EXPECT_EQ(Reflect::getField(v, "textureLoaded").asString(), "noteSplashes");
  EXPECT_TRUE(Reflect::getField(v, "colorSwap").as<brisko::ColorSwap>());
  std::string error;
  Reflect::callMethod(v, "setupNoteSplash", {Value(740), Value(50), Value(2), Value("HURTnoteSplashes"), Value(0.5)},
                      &error);
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(s->textureLoaded, std::optional<std::string>("HURTnoteSplashes"));
  EXPECT_DOUBLE_EQ(s->colorSwap->hue, 0.5);
  // The constructor takes x, y and lane in that order, so the third value selects the "note3-"
  // bursts.
  Value made = Reflect::create("NoteSplash", {Value(1), Value(2), Value(3)}, &error);
  ASSERT_TRUE(made.as<NoteSplash>()) << error;
  EXPECT_EQ(anim(*made.as<NoteSplash>()).rfind("note3-", 0), 0u);
}

}  // namespace
