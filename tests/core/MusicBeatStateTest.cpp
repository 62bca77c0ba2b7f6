// The beat-aware base screens: counters from the song position, the step / beat / section hooks,
// the section bookkeeping, screen switching behind the fade, and the overlay base.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/Conductor.h"
#include "core/CustomFadeTransition.h"
#include "core/MusicBeatState.h"
#include "core/MusicBeatSubstate.h"
#include "core/Song.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "play/PlayState.h"
#include "shaders/SugarShader.h"
#include "startup/ClientPrefs.h"
#include "kit/ui/UIEvents.h"
#include "support/TestGame.h"

using brisko::ClientPrefs;
using brisko::Conductor;
using brisko::CustomFadeTransition;
using brisko::FlxTransitionableState;
using brisko::MusicBeatState;
using brisko::MusicBeatSubstate;
using brisko::PlayState;
using testing_support::TestGame;

namespace beat_tests {

// Records every hook with the counter it saw.
class BeatScreen : public MusicBeatState {
 public:
  std::vector<int> steps, beats, sections;
  void stepHit() override {
    steps.push_back(curStep);
    MusicBeatState::stepHit();
  }
  // Stores curStep, not curBeat, so the expected lists below read 4, 8, 12 and not 1, 2, 3.
  void beatHit() override { beats.push_back(curStep); }
  void sectionHit() override { sections.push_back(curSection); }

  // Goes up where a factory or the registered constructor makes the screen, not for a plain
  // construction inside a test.
  static inline int made = 0;
};

class OtherScreen : public MusicBeatState {
 public:
  void create() override {
    ++created;
    MusicBeatState::create();
  }
  static inline int created = 0;
};

class BeatOverlay : public MusicBeatSubstate {
 public:
  std::vector<int> beats;
  void beatHit() override { beats.push_back(curStep); }
};

// Registers the class for creation and field access by name. base<MusicBeatState>() brings in the
// inherited fields such as curStep.
KIT_REFLECT_CLASS(BeatScreen, "tests.BeatScreen") {
  cls.base<MusicBeatState>();
  cls.constructor([] {
    ++BeatScreen::made;
    return std::make_shared<BeatScreen>();
  });
}

void resetClock() {
  // With no tempo change in the map, steps are counted from position 0 at the 100 BPM set next:
  // 60000 / 100 / 4 = 150 ms.
  Conductor::bpmChangeMap.clear();
  Conductor::changeBPM(100);  // 150 ms per step
  Conductor::songPosition = 0;
  ClientPrefs::noteOffset = 0;
  PlayState::SONG = nullptr;
  FlxTransitionableState::skipNextTransIn = false;
  FlxTransitionableState::skipNextTransOut = false;
  // A callback left by one test would otherwise still be there to run in the next.
  CustomFadeTransition::finishCallback = nullptr;
  CustomFadeTransition::nextCamera = nullptr;
  BeatScreen::made = 0;
  OtherScreen::created = 0;
}

// A chart whose sections have these beats (none = "sectionBeats" missing).
std::shared_ptr<brisko::SongChart> chartOf(const std::vector<std::optional<double>>& beats) {
  auto chart = std::make_shared<brisko::SongChart>();
  chart->song = "Test";
  for (auto b : beats) {
    auto section = std::make_shared<brisko::ChartSection>();
    // An empty optional stays empty, so a missing length is kept apart from 0 beats.
    section->sectionBeats = b;
    chart->notes.push_back(section);
  }
  return chart;
}

// Moves the song to `step` whole steps (150 ms each) and runs one update.
template <class S>
void toStep(S& screen, double step) {
  // The factor holds for the 100 BPM of resetClock() and a note offset of 0. update(0) passes no
  // time, so the position alone moves the counters.
  Conductor::songPosition = step * 150;
  screen.update(0);
}

class BeatCounters : public ::testing::Test {
 protected:
  void SetUp() override { resetClock(); }
  void TearDown() override { resetClock(); }
};

// The offset is taken off first and the step rounded down: 1275 - 300 = 975 ms is 6.5 steps, so
// step 6 and beat 1. Rounding goes down below zero as well: -75 ms is -0.5 steps, giving step -1
// and beat -1.
TEST_F(BeatCounters, StepsFollowThePositionLessTheNoteOffset) {
  struct Case {
    double position;
    int noteOffset;
    int step;
    double decStep;
    int beat;
  } cases[] = {
      {0, 0, 0, 0, 0},       {300, 150, 1, 1, 0},     {149.9, 0, 0, 149.9 / 150, 0},
      {150, 0, 1, 1, 0},     {-75, 0, -1, -0.5, -1},  {-300, 0, -2, -2, -1},
      {1200, 0, 8, 8, 2},    {1275, 300, 6, 6.5, 1},
  };
  for (const Case& c : cases) {
    BeatScreen screen;
    ClientPrefs::noteOffset = c.noteOffset;
    Conductor::songPosition = c.position;
    screen.update(0);
    EXPECT_EQ(screen.curStep, c.step) << c.position << " / " << c.noteOffset;
    EXPECT_NEAR(screen.curDecStep, c.decStep, 1e-9) << c.position;
    EXPECT_EQ(screen.curBeat, c.beat) << c.position;
    EXPECT_NEAR(screen.curDecBeat, c.decStep / 4, 1e-9) << c.position;
  }
}

TEST_F(BeatCounters, StepsCountFromTheTempoChangeInForce) {
  // 100 BPM until step 16 (2400 ms), then 200 BPM: 75 ms per step.
  Conductor::bpmChangeMap.push_back({16, 2400, 200, 75});
  BeatScreen screen;
  // 235 ms after the change is 3.13 steps of 75 ms, so 16 + 3 = 19. Counting 150 ms steps all the
  // way would give 17.
  Conductor::songPosition = 2400 + 75 * 3 + 10;
  screen.update(0);
  EXPECT_EQ(screen.curStep, 19);
}

TEST_F(BeatCounters, NoStepHookAtZeroOrBelow) {
  BeatScreen screen;
  // The step changes on the way down and back up to 0, yet a change alone is not enough: the new
  // step must be above 0.
  for (double step : {0.0, -0.5, -1.0, -4.0, 0.0}) toStep(screen, step);
  EXPECT_TRUE(screen.steps.empty());
  EXPECT_TRUE(screen.beats.empty());
  toStep(screen, 1);
  EXPECT_EQ(screen.steps, std::vector<int>{1});
}

TEST_F(BeatCounters, BeatHitOnEveryFourthStep) {
  BeatScreen screen;
  for (int s = 1; s <= 12; ++s) toStep(screen, s);
  EXPECT_EQ(screen.steps.size(), 12u);
  EXPECT_EQ(screen.beats, (std::vector<int>{4, 8, 12}));
  // A step that does not change fires nothing.
  toStep(screen, 12.5);
  EXPECT_EQ(screen.steps.size(), 12u);
}

TEST_F(BeatCounters, AJumpGivesOneStepHitButEverySectionHit) {
  PlayState::SONG = chartOf({4, 4, 4, 4});
  BeatScreen screen;
  // One update from 0 to 40 skips 39 steps. The step hook sees just the last, and the beat hook
  // fires since 40 is a multiple of 4, but the sections are walked one at a time. stepsToDo is the
  // step at which the current section ends: 3 * 16 = 48.
  toStep(screen, 40);  // past the boundaries at 16 and 32
  EXPECT_EQ(screen.steps, std::vector<int>{40});
  EXPECT_EQ(screen.beats, std::vector<int>{40});
  EXPECT_EQ(screen.sections, (std::vector<int>{1, 2}));
  EXPECT_EQ(screen.curSection, 2);
  EXPECT_EQ(screen.stepsToDo, 48);
  toStep(screen, 41);
  EXPECT_EQ(screen.steps, (std::vector<int>{40, 41}));
  EXPECT_EQ(screen.beats, std::vector<int>{40});
}

TEST_F(BeatCounters, SectionLengthsComeFromTheirBeats) {
  struct Case {
    double beats;
    int steps;
  } cases[] = {{4, 16}, {3, 12}, {4.125, 17}, {2.5, 10}, {0.1, 0}};
  // Beats times 4, rounded to the nearest step: 4.125 gives 16.5 and so 17, 0.1 gives 0.4 and so
  // 0.
  for (const Case& c : cases) EXPECT_EQ(MusicBeatState::stepsOfBeats(c.beats), c.steps) << c.beats;

  // Sections of 4.125 and 3 beats, one without "sectionBeats", then the chart's end (16 each).
  PlayState::SONG = chartOf({4.125, 3, std::nullopt});
  BeatScreen screen;
  std::vector<int> hitAt;
  for (int s = 1; s <= 80; ++s) {
    size_t before = screen.sections.size();
    toStep(screen, s);
    if (screen.sections.size() != before) hitAt.push_back(s);
  }
  // Each boundary adds to the one before: 17, 17 + 12 = 29, then 16 more each time, as the missing
  // length and the steps past the last section both count as 4 beats.
  EXPECT_EQ(hitAt, (std::vector<int>{17, 29, 45, 61, 77}));
  EXPECT_EQ(screen.sections, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(BeatCounters, GoingBackwardsRecountsFromTheFirstSection) {
  PlayState::SONG = chartOf({4, 4, 4, 4});
  BeatScreen screen;
  toStep(screen, 40);
  ASSERT_EQ(screen.curSection, 2);
  // Emptied so that the list shows hooks from the backward moves alone.
  screen.sections.clear();

  toStep(screen, 20);  // back into the second section: recounted, no hook
  EXPECT_EQ(screen.curSection, 1);
  EXPECT_EQ(screen.stepsToDo, 32);
  toStep(screen, 0);  // back to the start
  EXPECT_EQ(screen.curSection, 0);
  EXPECT_EQ(screen.stepsToDo, 16);
  toStep(screen, -3);  // before the start: nothing is recounted
  EXPECT_EQ(screen.curSection, 0);
  EXPECT_TRUE(screen.sections.empty());

  // Counted without a chart, the section stays 0; a step back with a chart recounts it upwards,
  // and that is the one backward move that fires the hook.
  PlayState::SONG = nullptr;
  BeatScreen fresh;
  toStep(fresh, 20);
  EXPECT_EQ(fresh.curSection, 0);
  PlayState::SONG = chartOf({4, 4, 4});
  // 18 is below 20, so the sections are recounted from 0: the first ends at 16, which puts step 18
  // in section 1. That is above the old 0, so the hook fires; the drop from 2 to 1 earlier did not
  // fire it.
  toStep(fresh, 18);
  EXPECT_EQ(fresh.curSection, 1);
  EXPECT_EQ(fresh.sections, std::vector<int>{1});
}

TEST_F(BeatCounters, OverlayBeatsOnSteps4And8NeverOn0) {
  BeatOverlay overlay;
  // 4.5 is still step 4 and adds nothing, while 0 and -4 are multiples of 4 but not above 0.
  for (double s : {0.0, 1.0, 4.0, 4.5, 0.0, -4.0, 8.0, 9.0, 12.0}) toStep(overlay, s);
  EXPECT_EQ(overlay.beats, (std::vector<int>{4, 8, 12}));
  EXPECT_EQ(overlay.curBeat, 3);
  // The position is 2 * 150 = 300 ms, and taking off 150 leaves one step.
  ClientPrefs::noteOffset = 150;
  toStep(overlay, 2);
  EXPECT_EQ(overlay.curStep, 1);
}

TEST_F(BeatCounters, UpdateTicksTheShadersAndStoresTheFullScreenFlag) {
  // Neither screen is handed the shader, yet both updates reach it: 0.25 + 0.25 gives an iTime of
  // 0.5, while the delta stays at the last 0.25.
  auto shader = brisko::SugarShader::create(nullptr, {"void mainImage(out vec4 c, in vec2 f) { c = vec4(1.0); }", {}});
  kit::Value saved = kit::G::save().data;
  // Starting from an empty map proves that "fullscreen" was written by the update. The earlier
  // save data goes back at the end.
  kit::G::save().data = kit::Value::map();
  BeatScreen screen;
  screen.update(0.25);
  BeatOverlay overlay;
  overlay.update(0.25);
  EXPECT_NEAR(shader->iTime(), 0.5, 1e-6);
  EXPECT_NEAR(shader->iTimeDelta(), 0.25, 1e-6);
  EXPECT_TRUE(kit::G::save().data.has("fullscreen"));
  EXPECT_EQ(kit::G::save().data.get("fullscreen"), kit::Value(false));
  kit::G::save().data = saved;
}

TEST_F(BeatCounters, CountersAreReachableByName) {
  auto screen = std::make_shared<BeatScreen>();
  kit::Value v = kit::Value::object(screen);
  ASSERT_TRUE(kit::Reflect::setField(v, "curStep", kit::Value(12)));
  EXPECT_EQ(screen->curStep, 12);
  EXPECT_EQ(kit::Reflect::getField(v, "curSection"), kit::Value(0));
  // controls can be read by name but not written, so setField returns false.
  EXPECT_FALSE(kit::Reflect::getField(v, "controls").isNull());
  EXPECT_FALSE(kit::Reflect::setField(v, "controls", kit::Value(1)));
  ASSERT_TRUE(kit::Reflect::setStatic("flixel.addons.transition.FlxTransitionableState", "skipNextTransIn",
                                      kit::Value(true)));
  EXPECT_TRUE(FlxTransitionableState::skipNextTransIn);
}

// --- Switching ------------------------------------------------------------------------------------

class BeatSwitching : public ::testing::Test {
 protected:
  void SetUp() override { resetClock(); }
  void TearDown() override { resetClock(); }
};

TEST_F(BeatSwitching, ANewScreenFadesInUnlessSkipped) {
  TestGame tg([] { return std::make_shared<BeatScreen>(); }, false);
  auto* screen = static_cast<BeatScreen*>(tg.game->state());
  tg.step();
  auto fade = std::dynamic_pointer_cast<CustomFadeTransition>(screen->subState);
  ASSERT_TRUE(fade);
  EXPECT_TRUE(fade->isTransIn);
  EXPECT_DOUBLE_EQ(fade->duration(), 0.7);
  EXPECT_EQ(MusicBeatState::camBeat.get(), kit::G::camera());

  // The two flags are used up at different moments: skipNextTransIn is already false when
  // switchState returns, skipNextTransOut by the end of the step that brings in the new screen.
  FlxTransitionableState::skipNextTransOut = true;
  FlxTransitionableState::skipNextTransIn = true;
  MusicBeatState::switchState(std::make_shared<OtherScreen>());
  EXPECT_FALSE(FlxTransitionableState::skipNextTransIn);
  tg.step();  // switched at the next step, without a fade on either side
  auto* other = dynamic_cast<OtherScreen*>(tg.game->state());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->subState, nullptr);
  EXPECT_FALSE(FlxTransitionableState::skipNextTransOut);
}

// Every full screen is a UI screen (the editors read their widgets there); the fade over it is a
// plain overlay, so widget events raised while it is open are dropped.
TEST_F(BeatSwitching, WidgetEventsReachTheScreenButNotThroughTheFade) {
  struct Editor : BeatScreen {
    std::vector<std::string> events;
    void getEvent(const std::string& name, kit::Basic*, const kit::Value&, const kit::Value&) override {
      events.push_back(name);
    }
  };
  TestGame tg([] { return std::make_shared<Editor>(); }, false);
  auto* editor = static_cast<Editor*>(tg.game->state());
  tg.step();
  ASSERT_TRUE(std::dynamic_pointer_cast<CustomFadeTransition>(editor->subState)) << "fading in";
  // event() returns false for a dropped event, and the list checked at the end holds just the
  // later one.
  EXPECT_FALSE(kit::ui::event("click_button", nullptr));
  // 50 frames are about 0.83 s, longer than the 0.7 s fade-in.
  tg.step(1.0 / 60, 50);  // the fade-in is over
  ASSERT_EQ(editor->subState, nullptr);
  EXPECT_TRUE(kit::ui::event("click_button", nullptr));
  EXPECT_EQ(editor->events, std::vector<std::string>{"click_button"});
}

TEST_F(BeatSwitching, SwitchStateFadesOutThenSwitchesOnce) {
  TestGame tg([] { return std::make_shared<BeatScreen>(); }, false);
  tg.step(1.0 / 60, 50);  // the fade-in is over
  auto* screen = tg.game->state();
  ASSERT_EQ(screen->subState, nullptr);

  MusicBeatState::switchState(std::make_shared<OtherScreen>());
  tg.step();
  auto fade = std::dynamic_pointer_cast<CustomFadeTransition>(screen->subState);
  ASSERT_TRUE(fade);
  EXPECT_FALSE(fade->isTransIn);
  EXPECT_DOUBLE_EQ(fade->duration(), 0.6);
  // The fade-out lasts 0.6 s, or 36 frames: 31 frames in it is still running, 41 frames in the
  // switch is done.
  tg.step(1.0 / 60, 30);
  EXPECT_EQ(tg.game->state(), screen);  // still sweeping
  tg.step(1.0 / 60, 10);
  EXPECT_NE(dynamic_cast<OtherScreen*>(tg.game->state()), nullptr);
  tg.step(1.0 / 60, 10);
  EXPECT_EQ(OtherScreen::created, 1);
}

TEST_F(BeatSwitching, ResetStateRestartsTheScreenAsANewInstanceOnce) {
  TestGame tg(
      [] {
        ++BeatScreen::made;
        return std::make_shared<BeatScreen>();
      },
      false);
  tg.step(1.0 / 60, 50);
  auto* first = tg.game->state();
  MusicBeatState::resetState();
  // 45 frames are 0.75 s, enough to outlast the 0.6 s fade-out.
  tg.step(1.0 / 60, 45);
  auto* second = tg.game->state();
  EXPECT_NE(second, first);
  EXPECT_NE(dynamic_cast<BeatScreen*>(second), nullptr);
  tg.step(1.0 / 60, 20);
  EXPECT_EQ(tg.game->state(), second);  // the fade's destruction did not restart it again
  // One comes from the factory at the start and one from the restart.
  EXPECT_EQ(BeatScreen::made, 2);
  EXPECT_EQ(MusicBeatState::getState().get(), second);
}

TEST_F(BeatSwitching, GetStateIsNullForOtherScreens) {
  TestGame tg([] { return std::make_shared<kit::State>(); }, false);
  EXPECT_EQ(MusicBeatState::getState(), nullptr);
  // Not a beat-aware screen: nothing to fade over, so the switch is immediate.
  MusicBeatState::switchState(std::make_shared<OtherScreen>());
  // One step is enough here, where a fade-out would have taken 0.6 s.
  tg.step();
  EXPECT_NE(MusicBeatState::getState(), nullptr);
}

}  // namespace beat_tests
