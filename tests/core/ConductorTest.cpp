// The song clock and the rating rows: the tempo map, time conversions, and judging a timing error.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Conductor.h"
#include "core/Rating.h"
#include "core/Song.h"
#include "kit/Reflect.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"

using brisko::BpmChangeEvent;
using brisko::ChartSection;
using brisko::Conductor;
using brisko::Rating;
using brisko::SongChart;
using kit::Value;

namespace {

// The fixture and its tables feed known tempos, charts and timing errors to Conductor and Rating
// and compare the results with figures worked out by hand. Both keep their state in statics (the
// tempo map, the current tempo, the settings, the running PlayState), so Clock puts tempo and map
// back to a known start around its tests. The usual path is chartOf to mapBPMChanges to the
// lookups, or table to judgeNote to increase. What Clock does not reset, such as a setting or the
// song position, the test that changed it puts back itself.
class Clock : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    reset();
    brisko::PlayState::instance.reset();
  }
  // With an empty map at 100 BPM a beat lasts 600 ms and a step 150 ms, the figures the first
  // lookups expect.
  static void reset() {
    Conductor::bpmChangeMap.clear();
    Conductor::changeBPM(100);
  }
};

struct SectionShape {
  // Left implicit so that a case can write a section as {4.0, true, 200}; std::nullopt stands for
  // a field the chart does not give.
  SectionShape(std::optional<double> b, bool change = false, std::optional<double> tempo = std::nullopt)
      : beats(b), changeBPM(change), bpm(tempo) {}
  std::optional<double> beats;
  bool changeBPM;
  std::optional<double> bpm;
};

// Makes a new ChartSection for each shape, so reusing `plain` in a case never shares one section
// between two places. Absent beats and tempos are passed on as absent.
SongChart chartOf(double bpm, const std::vector<SectionShape>& sections) {
  SongChart c;
  c.bpm = bpm;
  for (const auto& s : sections) {
    auto sec = std::make_shared<ChartSection>();
    sec->sectionBeats = s.beats;
    sec->changeBPM = s.changeBPM;
    sec->bpm = s.bpm;
    c.notes.push_back(sec);
  }
  return c;
}

std::vector<std::shared_ptr<Rating>> table(std::vector<std::optional<int>> windows) {
  const char* names[] = {"sick", "good", "bad", "shit"};
  std::vector<std::shared_ptr<Rating>> rows;
  for (size_t i = 0; i < windows.size(); ++i) {
    auto r = std::make_shared<Rating>(names[i % 4]);
    // Replaces the window the constructor took from the settings, so the judging cases do not
    // depend on them. std::nullopt leaves the row without a window.
    r->hitWindow = windows[i];
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

TEST_F(Clock, TempoMapHoldsTheChangesOfTheChart) {
  struct Case {
    const char* name;
    SongChart chart;
    std::vector<BpmChangeEvent> expected;
  };
  const SectionShape plain{4.0};
  // Each expected event is {step, time in ms, tempo, step length in ms}. At 150 BPM a step is
  // 60000 / 150 / 4 = 100 ms, so two sections of 4 beats put the change at step 32 and 3200 ms. In
  // the last case 2 beats at 120 BPM are 8 steps of 125 ms, so 240 starts at 1000 ms; its section
  // has no length, counts as 4 beats, and adds 16 steps of 62.5 ms, so 60 starts at step 24 and
  // 2000 ms.
  const std::vector<Case> cases = {
      {"change to 200 at the third section", chartOf(150, {plain, plain, {4.0, true, 200}, plain}),
       {{32, 3200, 200, 75}}},
      {"change to the tempo in force", chartOf(150, {plain, {4.0, true, 150}, plain}), {}},
      {"change without a tempo", chartOf(150, {plain, {4.0, true, std::nullopt}, {4.0, true, 120}}),
       {{32, 3200, 120, 125}}},
      {"change to no tempo at all", chartOf(150, {{4.0, true, 0.0}, {4.0, true, -10.0}}), {}},
      {"lengths at the tempo a section sets", chartOf(120, {{2.0}, {std::nullopt, true, 240}, {4.0, true, 60}}),
       {{8, 1000, 240, 62.5}, {24, 2000, 60, 250}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing clears the map between cases: mapBPMChanges has to start it afresh, or the second
    // case would still find the event of the first.
    Conductor::mapBPMChanges(c.chart);
    ASSERT_EQ(Conductor::bpmChangeMap.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(Conductor::bpmChangeMap[i].stepTime, c.expected[i].stepTime);
      EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[i].songTime, c.expected[i].songTime);
      EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[i].bpm, c.expected[i].bpm);
      EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[i].stepCrochet, c.expected[i].stepCrochet);
    }
  }
  EXPECT_DOUBLE_EQ(Conductor::bpm, 100);  // the map leaves the current tempo alone
}

TEST_F(Clock, LookupsUseTheLastChangeInForce) {
  // With no changes mapped, the answer is made up from the current tempo, starting at step 0 and
  // time 0.
  BpmChangeEvent none = Conductor::getBPMFromSeconds(5000);
  EXPECT_EQ(none.stepTime, 0);
  EXPECT_DOUBLE_EQ(none.songTime, 0);
  EXPECT_DOUBLE_EQ(none.bpm, 100);
  EXPECT_DOUBLE_EQ(none.stepCrochet, 150);
  Conductor::changeBPM(120);
  EXPECT_DOUBLE_EQ(Conductor::getBPMFromSeconds(0).bpm, 120);
  EXPECT_DOUBLE_EQ(Conductor::getBPMFromSeconds(0).stepCrochet, 125);
  // The result is in milliseconds in spite of the name: 8 beats are 32 steps of 125 ms.
  EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(8), 4000);

  // Set to the chart's own tempo first, because a moment before the first change gets the current
  // tempo.
  Conductor::changeBPM(150);
  Conductor::mapBPMChanges(chartOf(150, {{4.0}, {4.0}, {4.0, true, 200}}));
  struct Case {
    double time, step, bpm;
  };
  // A change is in force from its exact start, so 3200 ms and step 32 already give 200. Time and
  // step are looked up separately; in the third row they are not the same moment.
  const Case cases[] = {{3199.9, 31.9, 150}, {3200, 32, 200}, {100000, 1000, 200}, {0, 0, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_DOUBLE_EQ(Conductor::getBPMFromSeconds(c.time).bpm, c.bpm);
    EXPECT_DOUBLE_EQ(Conductor::getBPMFromStep(c.step).bpm, c.bpm);
  }
  // Beat 10 is step 40, 8 steps past the change at step 32: 3200 + 8 * 75 = 3800 ms. Beat 4 lies
  // before the change and is counted at 100 ms a step.
  EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(10), 3200 + 8 * 0.3 * 250);
  EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(4), 1600);
}

TEST_F(Clock, SectionsCountTheirBeatsInSteps) {
  SongChart c = chartOf(120, {{2.5}, {std::nullopt}, {3.0}});
  struct Case {
    int section;
    double beats;
    int steps;
  };
  // A section without a length and an index outside the chart, on either side, count as 4 beats.
  // Steps are beats times 4, so 2.5 beats give 10.
  const Case cases[] = {{0, 2.5, 10}, {1, 4, 16}, {2, 3, 12}, {3, 4, 16}, {-1, 4, 16}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.section);
    EXPECT_DOUBLE_EQ(Conductor::getSectionBeats(c, k.section), k.beats);
    EXPECT_EQ(Conductor::sectionSteps(Conductor::getSectionBeats(c, k.section)), k.steps);
  }
}

TEST_F(Clock, TempoChangesSetBothCrochets) {
  Conductor::changeBPM(150);
  EXPECT_DOUBLE_EQ(Conductor::crochet, 400);
  EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 100);
  // An unusable tempo is ignored and 150 stays. NaN needs its own look: it fails every ordered
  // comparison, so a test for `<= 0` alone would let it through.
  for (double bad : {0.0, -5.0, std::nan("")}) {
    Conductor::changeBPM(bad);
    EXPECT_DOUBLE_EQ(Conductor::bpm, 150);
  }
  EXPECT_TRUE(kit::Reflect::setStatic("Conductor", "songPosition", Value(1234.5)));
  EXPECT_DOUBLE_EQ(Conductor::songPosition, 1234.5);
  // Clock's reset does not touch the song position.
  Conductor::songPosition = 0;
}

TEST_F(Clock, SafeZoneFollowsTheSafeFramesSetting) {
  EXPECT_NEAR(Conductor::safeZoneOffset, brisko::ClientPrefs::safeFrames / 60 * 1000, 1e-9);
  // Holds while the setting is at 10 frames: 10 / 60 * 1000 ms.
  EXPECT_NEAR(Conductor::safeZoneOffset, 166.6666, 1e-3);
  double kept = brisko::ClientPrefs::safeFrames;
  brisko::ClientPrefs::safeFrames = 6;
  Conductor::updateSafeZoneOffset();
  EXPECT_DOUBLE_EQ(Conductor::safeZoneOffset, 100);
  // The setting goes back before the offset is worked out again; the other way round, later tests
  // would keep 100 ms.
  brisko::ClientPrefs::safeFrames = kept;
  Conductor::updateSafeZoneOffset();
}

TEST_F(Clock, JudgingPicksTheTightestWindowThatHolds) {
  auto rows = table({45, 90, 135, 0});
  struct Case {
    double diff;
    const char* rating;
  };
  // Windows include their edge: 45 is still "sick", 45.01 is not. 136 is outside all three real
  // windows and falls to the last row, whose window of 0 is not compared.
  const Case cases[] = {{0, "sick"}, {45, "sick"}, {45.01, "good"}, {90, "good"}, {135, "bad"},
                        {136, "shit"}, {10000, "shit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diff);
    auto r = Conductor::judgeNote(rows, c.diff);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, c.rating);
  }
  // A row without a window is skipped, unless it is the catch-all.
  rows = table({45, std::nullopt, 135, std::nullopt});
  // 60 would belong to the second row, but that has no window, so the 135 of the third takes it.
  EXPECT_EQ(Conductor::judgeNote(rows, 60)->name, "bad");
  EXPECT_EQ(Conductor::judgeNote(rows, 200)->name, "shit");
  // A single row is also the last one, so it catches 100 although its window is 5. Only an empty
  // table gives no rating.
  EXPECT_EQ(Conductor::judgeNote(table({5}), 100)->name, "sick");
  EXPECT_EQ(Conductor::judgeNote(table({}), 0), nullptr);
}

TEST_F(Clock, JudgingAndCountingNeedARunningPlayScreen) {
  brisko::PlayState::instance.reset();
  EXPECT_EQ(Conductor::judgeNote(nullptr, 10), nullptr);
  Rating sick("sick");
  sick.increase();  // nothing to count on, nothing happens

  auto screen = std::make_shared<brisko::PlayState>();
  // A null table makes judgeNote use the rows of the running screen, so they must be in place
  // before the call.
  screen->ratingsData = Rating::defaultTable();
  brisko::PlayState::instance = screen;
  auto r = Conductor::judgeNote(nullptr, 100);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name, "bad");
  r->increase();
  r->increase(3);
  EXPECT_EQ(screen->bads, 4);
  EXPECT_EQ(screen->sicks, 0);

  // Scripts call both by name.
  Value judged = kit::Reflect::callStatic("Conductor", "judgeNote", {Value(), Value(20)});
  ASSERT_NE(judged.as<Rating>(), nullptr);
  EXPECT_EQ(judged.as<Rating>()->name, "sick");
  kit::Reflect::callMethod(judged, "increase", {});
  EXPECT_EQ(screen->sicks, 1);
  brisko::PlayState::instance.reset();
}

TEST(Ratings, RowsTakeTheirWindowFromTheSettingsByName) {
  int kept = brisko::ClientPrefs::goodWindow;
  brisko::ClientPrefs::goodWindow = 77;
  Rating good("good");
  EXPECT_EQ(good.image, "good");
  EXPECT_EQ(good.counter, "goods");
  EXPECT_EQ(good.hitWindow, 77);
  // `good` keeps the 77 it read when it was built. The setting must be back before `expected` and
  // the default table below read it.
  brisko::ClientPrefs::goodWindow = kept;
  // A name that has no window setting gets 0, whether it is a known row or not.
  EXPECT_EQ(Rating("shit").hitWindow, 0);
  EXPECT_EQ(Rating("perfect").hitWindow, 0);

  struct Row {
    const char* name;
    int window;
    double mod;
    int score;
    bool splash;
  };
  const Row expected[] = {{"sick", brisko::ClientPrefs::sickWindow, 1, 350, true},
                          {"good", brisko::ClientPrefs::goodWindow, 0.7, 200, false},
                          {"bad", brisko::ClientPrefs::badWindow, 0.4, 100, false},
                          {"shit", 0, 0, 50, false}};
  auto rows = Rating::defaultTable();
  ASSERT_EQ(rows.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(rows[i]->name, expected[i].name);
    EXPECT_EQ(rows[i]->hitWindow, expected[i].window);
    EXPECT_DOUBLE_EQ(rows[i]->ratingMod, expected[i].mod);
    EXPECT_EQ(rows[i]->score, expected[i].score);
    EXPECT_EQ(rows[i]->noteSplash, expected[i].splash);
  }

  // Counting on any object with the counter field; an object without one is left alone.
  auto screen = std::make_shared<brisko::PlayState>();
  EXPECT_TRUE(rows[3]->increaseOn(Value::object(screen), 2));
  EXPECT_EQ(screen->shits, 2);
  // The field is looked up by the text in `counter` at each call, so a new text is enough to make
  // the row miss.
  rows[3]->counter = "nothing";
  EXPECT_FALSE(rows[3]->increaseOn(Value::object(screen)));
  EXPECT_FALSE(rows[3]->increaseOn(Value()));
}
