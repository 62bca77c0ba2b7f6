// The chart editor's test play: from the editor's section to the editor again, the notes made
// from the chart, judging, the frame and the note-type scripts.
#include <lua.hpp>

#include <cmath>
#include <cstdlib>
#include <set>

#include "EditorPlayFixture.h"
#include "kit/Json.h"
#include "kit/Keyboard.h"
#include "play/NoteLanes.h"

namespace editor_play_tests {

namespace {

bool hasText(kit::State& s, const std::string& text) {
  for (const auto& m : s.members)
    if (auto t = std::dynamic_pointer_cast<kit::Text>(m))
      if (t->text() == text && t->visible) return true;
  return false;
}

}  // namespace

// The whole way: the built-in chart in the editor at section 2, Esc, every player note pressed on
// time (held through its hold), a look at the screen, Esc back.
TEST_F(EditorPlayTest, FromSectionTwoEveryPlayerNoteIsSickAndEscGoesBack) {
  ChartingState::curSec = 2;
  ChartingState::lastSong = "test";
  auto chart = testChart();
  ASSERT_TRUE(chart);
  auto e = editor(chart);
  ASSERT_EQ(ChartingState::curSec, 2);
  const double start = e->sectionStartTime();
  ASSERT_GT(start, 0);
  const kit::Value before = PlayState::SONG->toValue();

  press(Key::ESCAPE);
  step(1.0 / 60, 2);
  auto p = std::dynamic_pointer_cast<EditorPlayState>(kit::G::state()->shared_from_this());
  ASSERT_TRUE(p) << "the test play is not the screen";
  EXPECT_EQ(p->startPos, start);
  EXPECT_EQ(EditorPlayState::instance, p);

  // The player's notes from the start on to 30 s, as the chart has them (lane side by section),
  // but its hurt notes, which a player leaves alone.
  const double until = 30000;
  struct Due {
    double time;
    int lane;
    double sustain;
  };
  std::vector<Due> due;
  for (const auto& section : chart->notes)
    for (const auto& r : section->sectionNotes) {
      const double lane = r.cell(1).asNumber(-1);
      if (lane < 0 || r.strumTime() < start || r.strumTime() > until) continue;
      const bool player = lane > 3 ? !section->mustHitSection : section->mustHitSection;
      if (player && r.noteType() != "Hurt Note") due.push_back({r.strumTime(), static_cast<int>(lane) % 4, r.sustainLength()});
    }
  ASSERT_GT(due.size(), 3u);
  const auto made = allNotes(*p);
  for (const auto& n : made) EXPECT_GE(n->strumTime, start);

  // A beat's delay, then the music from the start.
  EXPECT_TRUE(p->startingSong);
  // (The screen's fade-in holds the frame first.)
  auto* music = kit::G::sound().music.get();
  ASSERT_TRUE(music);
  double clock = 0;
  for (int i = 0; i < 600 && p->startingSong; ++i) {
    clock = Conductor::songPosition;
    EXPECT_FALSE(music->playing());
    step(1.0 / 60);
  }
  ASSERT_FALSE(p->startingSong);
  EXPECT_GT(clock, start - Conductor::crochet);
  EXPECT_TRUE(music->playing());
  EXPECT_NEAR(music->time(), start, 1000.0 / 60 + 1);

  // Presses on time, releases at the hold's end (or just before the lane's next note).
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.time < b.time; });
  size_t next = 0;
  std::vector<double> releaseAt(4, -1);
  bool looked = false;
  int frames = 0;
  while ((next < due.size() || releaseAt[0] + releaseAt[1] + releaseAt[2] + releaseAt[3] > -4) && frames++ < 60 * 60) {
    const kit::PlayPosition at = music->playedPosition();
    const double frameEnd = at.timeMs + 1000.0 / 60;
    for (int lane = 0; lane < 4; ++lane)
      if (releaseAt[lane] >= 0 && releaseAt[lane] <= frameEnd) {
        keyEvent(false, laneKey(*p, lane));
        releaseAt[lane] = -1;
      }
    while (next < due.size() && due[next].time <= frameEnd) {
      const Due& d = due[next++];
      keyEvent(true, laneKey(*p, d.lane), at.stampMs + (d.time - at.timeMs) / at.rate);
      double until = d.time + (d.sustain > 0 ? d.sustain + Conductor::stepCrochet * 2 : 30);
      for (size_t k = next; k < due.size(); ++k)
        if (due[k].lane == d.lane) {
          until = std::min(until, due[k].time - 20);
          break;
        }
      releaseAt[d.lane] = until;
    }
    step(1.0 / 60);
    if (!looked && p->songHits >= 3 && p->comboGroup->countLiving() > 0) {
      looked = true;
      capture("editor-play.png");
      EXPECT_EQ(p->strumLineNotes->members.size(), 8u);
      EXPECT_TRUE(hasText(*p, "Press ESC to Go Back to Chart Editor"));
      EXPECT_EQ(p->lastRating(), "sick");
    }
  }
  EXPECT_TRUE(looked);
  stepFor(0.3);
  EXPECT_EQ(p->songHits, static_cast<int>(due.size()));
  EXPECT_EQ(p->songMisses, 0);
  EXPECT_EQ(p->scoreTxt->text(), "Hits: " + std::to_string(due.size()) + " | Misses: 0");

  // The test play only read the chart.
  EXPECT_EQ(kit::toJson(PlayState::SONG->toValue(), false), kit::toJson(before, false));

  press(Key::ESCAPE);
  step(1.0 / 60, 3);
  auto back = std::dynamic_pointer_cast<ChartingState>(kit::G::state()->shared_from_this());
  ASSERT_TRUE(back) << "the chart editor is not the screen";
  EXPECT_EQ(ChartingState::curSec, 2);
  ASSERT_TRUE(kit::G::sound().music);
  EXPECT_NEAR(kit::G::sound().music->time(), start, 1);

  EXPECT_EQ(EditorPlayState::instance, nullptr);
}

// The notes made from chart rows.
TEST_F(EditorPlayTest, ChartRowsBecomeNotesFromTheStart) {
  struct Case {
    const char* what;
    double start;
    std::vector<std::tuple<double, int, double>> rows;  // time, lane, sustain (section 0, must hit)
    size_t heads, pieces, opponent;
  };
  // At 100 BPM a step is 150 ms.
  const std::vector<Case> cases = {
      {"start 0 keeps every note", 0, {{0, 0, 0}, {600, 1, 0}, {1200, 2, 0}}, 3, 0, 0},
      {"a start inside the section drops earlier rows and their holds, keeps one at it",
       600,
       {{0, 0, 600}, {300, 1, 0}, {600, 2, 0}, {900, 3, 0}},
       2,
       0,
       0},
      {"lanes 4-7 under a must-hit section are the opponent's", 0, {{0, 4, 0}, {100, 7, 0}, {200, 1, 0}}, 3, 0, 2},
      {"under one step: no pieces", 0, {{0, 0, 149}}, 1, 0, 0},
      {"exactly two steps: three pieces", 0, {{0, 0, 300}}, 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto chart = chartOf(100, 2);
    for (const auto& [time, lane, sustain] : c.rows) row(*chart, 0, time, lane, sustain);
    auto p = play(chart, c.start);
    size_t heads = 0, pieces = 0, opponent = 0;
    for (const auto& n : allNotes(*p)) {
      EXPECT_GE(n->strumTime, c.start);
      (n->isSustainNote ? pieces : heads)++;
      if (!n->isSustainNote && !n->mustPress) ++opponent;
    }
    EXPECT_EQ(heads, c.heads);
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(opponent, c.opponent);
  }
}

TEST_F(EditorPlayTest, NoteTypesByNumberAndName) {
  auto chart = chartOf(100, 1);
  row(*chart, 0, 0, 0, 0, kit::Value(3));
  row(*chart, 0, 100, 1, 0, kit::Value(999));
  row(*chart, 0, 200, 2, 0, kit::Value("Hey!"));
  auto p = play(chart);
  std::map<double, std::optional<std::string>> types;
  for (const auto& n : allNotes(*p)) types[n->strumTime] = n->noteType;
  EXPECT_EQ(types[0], std::optional<std::string>("Hurt Note"));
  EXPECT_FALSE(types[100].has_value() && !types[100]->empty()) << *types[100];
  EXPECT_EQ(types[200], std::optional<std::string>("Hey!"));
  // No voices: an empty sound stands in.
  ASSERT_TRUE(p->vocals);
  EXPECT_FALSE(p->vocals->playing());
}

TEST_F(EditorPlayTest, MiddleScrollDimsAndSplitsTheOpponent) {
  ClientPrefs::middleScroll = true;
  auto p = play(chartOf(100, 1));
  ASSERT_EQ(p->opponentStrums->members.size(), 4u);
  ASSERT_EQ(p->playerStrums->members.size(), 4u);
  const double playerLeft = p->playerStrums->members[0]->x, playerRight = p->playerStrums->members[3]->x;
  for (int i = 0; i < 4; ++i) {
    const auto& o = p->opponentStrums->members[static_cast<size_t>(i)];
    EXPECT_DOUBLE_EQ(o->alpha(), 0.35);
    if (i < 2)
      EXPECT_LT(o->x, playerLeft);
    else
      EXPECT_GT(o->x, playerRight);
  }
  EXPECT_DOUBLE_EQ(p->playerStrums->members[0]->alpha(), 1);
}

// --- Judging ---------------------------------------------------------------------------------------

class EditorPlayJudge : public EditorPlayTest {
 protected:
  // A test play of one section with the rows given, music playing from 0.
  std::shared_ptr<EditorPlayState> started(const std::vector<std::tuple<double, int, kit::Value>>& rows) {
    auto chart = chartOf(100, 4);
    for (const auto& [time, lane, type] : rows) row(*chart, 0, time, lane, 0, type);
    auto p = play(chart);
    stepFor(Conductor::crochet / 1000 + 0.05);
    return p;
  }
  // A press of a lane at song time `songMs` (from the music's played position).
  void pressAt(const EditorPlayState& p, int lane, double songMs) {
    const kit::PlayPosition at = kit::G::sound().music->playedPosition();
    keyEvent(true, laneKey(p, lane), at.stampMs + (songMs - at.timeMs) / at.rate);
    step(1.0 / 60);
    keyEvent(false, laneKey(p, lane));
    step(1.0 / 60);
  }
  void untilSong(double ms) {
    for (int i = 0; i < 6000 && kit::G::sound().music->time() < ms; ++i) step(1.0 / 60);
  }
};

// As in song play: one press takes every note of a stack, each once; nothing later.
TEST_F(EditorPlayJudge, StackedNotesAreEachTakenOnce) {
  auto p = started({{1500, 0, {}}, {1500.5, 0, {}}, {1800, 0, {}}});
  untilSong(1450);
  pressAt(*p, 0, 1500);
  EXPECT_EQ(p->songHits, 2);
  EXPECT_EQ(p->songMisses, 0);
  size_t left = 0;
  for (const auto& n : allNotes(*p))
    if (n->alive) ++left;
  EXPECT_EQ(left, 1u) << "the stack is gone, the later note stays";
}

TEST_F(EditorPlayJudge, StrayPressesByGhostTapping) {
  for (bool ghost : {true, false}) {
    SCOPED_TRACE(ghost);
    ClientPrefs::ghostTapping = ghost;
    auto p = started({{3000, 2, {}}});
    p->combo = 5;
    pressAt(*p, 0, kit::G::sound().music->time());
    EXPECT_EQ(p->songMisses, ghost ? 0 : 1);
    EXPECT_EQ(p->combo, ghost ? 5 : 0);
  }
}

TEST_F(EditorPlayJudge, AHurtNoteCostsTheComboNotAMiss) {
  auto p = started({{1500, 1, kit::Value("Hurt Note")}});
  p->combo = 7;
  p->vocals->setVolume(1);
  untilSong(1450);
  pressAt(*p, 1, 1500);
  EXPECT_EQ(p->songMisses, 0);
  EXPECT_EQ(p->songHits, 0);
  EXPECT_EQ(p->combo, 0);
  EXPECT_EQ(p->vocals->volume(), 0);
}

TEST_F(EditorPlayJudge, ComboDigitsAndRatings) {
  auto p = started({});
  struct Digits {
    int combo;
    const char* shown;
  };
  for (const Digits& d : std::vector<Digits>{{0, "000"}, {1, ""}, {9, ""}, {10, "010"}, {999, "999"},
                                             {1000, "1000"}, {9999, "9999"}}) {
    SCOPED_TRACE(d.combo);
    auto note = std::make_shared<Note>(Conductor::songPosition, 0);
    note->mustPress = true;
    p->notes->add(note);
    p->combo = d.combo;
    p->goodNoteHit(note);
    EXPECT_EQ(p->lastDigits(), d.shown);
    EXPECT_EQ(p->combo, std::min(d.combo + 1, 9999));
  }
  // The four ratings by fractions of the hit zone (the rating offset taken off).
  const double zone = Conductor::safeZoneOffset;
  struct Bound {
    double off;
    const char* rating;
  };
  for (const Bound& b : std::vector<Bound>{{0.76, "shit"}, {0.74, "bad"}, {0.51, "bad"}, {0.49, "good"},
                                           {0.26, "good"}, {0.24, "sick"}, {0, "sick"}}) {
    SCOPED_TRACE(b.rating);
    auto note = std::make_shared<Note>(Conductor::songPosition - ClientPrefs::ratingOffset + b.off * zone, 0);
    note->mustPress = true;
    p->popUpScore(note);
    EXPECT_EQ(p->lastRating(), b.rating);
  }
}

TEST_F(EditorPlayJudge, ControllerModeTakesPressesFromTheActionsOnly) {
  ClientPrefs::controllerMode = true;
  auto p = started({{1500, 0, {}}});
  untilSong(1500 - 5);
  // The keyboard listeners are not there: the press reaches the screen through the player's actions.
  keyEvent(true, laneKey(*p, 0));
  step(1.0 / 60);
  keyEvent(false, laneKey(*p, 0));
  step(1.0 / 60);
  EXPECT_EQ(p->songHits, 1);
}

// --- The frame -------------------------------------------------------------------------------------

TEST_F(EditorPlayTest, SpawnWindowBySpeed) {
  struct Case {
    double speed, window;
  };
  for (const Case& c : std::vector<Case>{{0.5, 3000}, {2, 1500}, {-1, 1500}}) {
    SCOPED_TRACE(c.speed);
    auto chart = chartOf(100, 8);
    chart->speed = c.speed;
    // The clock starts a beat (600 ms) before 0.
    row(*chart, 0, c.window - 600 - 20, 0);
    row(*chart, 0, c.window - 600 + 20, 1);
    auto p = play(chart);
    step(0);
    EXPECT_EQ(p->notes->countLiving(), 1) << "only the note inside the window spawned";
  }
}

TEST_F(EditorPlayTest, PassedNotesCountOneMissEach) {
  auto chart = chartOf(100, 4);
  row(*chart, 0, 1000, 0);
  row(*chart, 0, 1005, 0);  // a duplicate within 10 ms goes with it
  row(*chart, 0, 1500, 1);
  auto p = play(chart);
  for (const auto& n : allNotes(*p))
    if (n->strumTime == 1500) n->ignoreNote = true;
  p->combo = 4;
  stepFor(4);
  EXPECT_EQ(p->songMisses, 1);
  EXPECT_EQ(p->combo, 4) << "a passed note keeps the combo";
  EXPECT_EQ(allNotes(*p).size(), 0u);
}

// A passed note whose duplicate sits before it in the list takes two notes out from under the walk;
// the note behind them still moves that frame.
TEST_F(EditorPlayTest, CullingADuplicateBeforeTheNoteSkipsNoNote) {
  auto chart = chartOf(100, 4);
  row(*chart, 0, 1000, 0);
  row(*chart, 0, 1005, 0);
  row(*chart, 0, 2000, 1);
  auto p = play(chart);
  while (Conductor::songPosition < 700) step(1.0 / 60);
  std::shared_ptr<Note> passed, duplicate, later;
  for (const auto& n : p->notes->members) {
    if (!n || !n->alive) continue;
    if (n->strumTime == 1000) passed = n;
    if (n->strumTime == 1005) duplicate = n;
    if (n->strumTime == 2000) later = n;
  }
  ASSERT_TRUE(passed && duplicate && later);
  passed->mustPress = duplicate->mustPress = true;
  duplicate->copyY = false;  // held on screen: only the passed note's culling takes it
  duplicate->y = 300;
  p->notes->members = {duplicate, passed, later};
  later->y = -12345;
  Conductor::songPosition = 1400;
  step(1.0 / 60);
  EXPECT_FALSE(passed->alive);
  EXPECT_FALSE(duplicate->alive);
  ASSERT_TRUE(later->alive);
  EXPECT_NE(later->y, -12345) << "the note behind the culled pair was not moved this frame";
  EXPECT_EQ(p->songMisses, 1);
}

// The longest run of pixels down the middle of a hold's trail that are not the trail's green, from
// just below its head to `bottom`, in the frame shown now (kept as `png`).
static int longestGapDownTheTrail(testing_support::TestGame& game, const kit::TypedGroup<Note>& notes, double time, double bottom,
                                  const std::string& png) {
  std::shared_ptr<Note> head;
  for (const auto& n : notes.members)
    if (n && n->alive && n->strumTime == time && !n->isSustainNote) head = n;
  EXPECT_TRUE(head);
  if (!head) return -1;
  const testing_support::Capture frame = game.draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game.game->captureToPng(std::string(dir) + "/" + png);
  const int x = static_cast<int>(head->x + head->width / 2);
  int gap = 0, longest = 0, trail = 0;
  for (int y = static_cast<int>(head->y + head->height); y < static_cast<int>(bottom); ++y) {
    const uint32_t c = frame.at(x, y);
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    if (g > 90 && g > r + 40 && g > b + 40) {
      ++trail;
      gap = 0;
    } else {
      longest = std::max(longest, ++gap);
    }
  }
  EXPECT_GT(trail, 100) << "no trail found under the head";
  return longest;
}

// A hold's trail at a fast chart speed is one piece in the test play, as in song play: each body
// piece is as long as the step to the next.
TEST_F(EditorPlayTest, AHoldsTrailHasNoGapsAsInSongPlay) {
  PlayState::instance = nullptr;  // no song play ran before
  auto chart = chartOf(100, 4);
  chart->speed = 2.5;
  row(*chart, 0, 2000, 2, 1500);  // a player's hold in the green lane
  const double before = 2000 - 90;
  auto p = play(chart);
  // The backdrop's colour is drawn at random: a dark grey, so the probe reads the same every run.
  if (auto bg = std::dynamic_pointer_cast<kit::Sprite>(p->members.front())) bg->setColor(0xFF303030);
  while (Conductor::songPosition < before) step(1.0 / 60);
  EXPECT_LE(longestGapDownTheTrail(game(), *p->notes, 2000, 600, "editor-play-hold.png"), 2);

  PlayState::SONG = chart;
  auto song = open(std::make_shared<PlayState>());
  while (Conductor::songPosition < before) step(1.0 / 60);
  EXPECT_LE(longestGapDownTheTrail(game(), *song->notes, 2000, 600, "song-play-hold.png"), 2);
  kit::G::switchState(std::make_shared<kit::State>());
  step(0);
  PlayState::instance = nullptr;
}

TEST_F(EditorPlayTest, MusicDriftResyncsOnTheNextStepVoicesAloneDoNot) {
  auto chart = chartOf(100, 8);
  chart->needsVoices = true;
  auto p = play(chart);
  stepFor(Conductor::crochet / 1000 + 0.5);
  auto& music = *kit::G::sound().music;
  // The voices alone drifting: nothing moves the clock.
  p->vocals->setTime(p->vocals->time() + 25);
  const double clock = Conductor::songPosition;
  p->stepHit();
  EXPECT_EQ(Conductor::songPosition, clock);
  // The music drifting 25 ms: the clock follows it.
  music.setTime(music.time() + 25);
  p->stepHit();
  EXPECT_NEAR(Conductor::songPosition, brisko::lanes::playbackTime(kit::G::sound().music), 0.5);
}

TEST_F(EditorPlayTest, LosingFocusPausesOnlyTheVoices) {
  auto chart = chartOf(100, 8);
  chart->needsVoices = true;
  auto p = play(chart);
  stepFor(Conductor::crochet / 1000 + 0.2);
  p->onFocusLost();
  EXPECT_FALSE(p->vocals->playing());
  EXPECT_TRUE(kit::G::sound().music->playing()) << "the music is the framework's to pause";
  p->onFocus();
  EXPECT_TRUE(p->vocals->playing());
}

TEST_F(EditorPlayTest, EscDuringTheDelayAndTheMusicsEndGoBack) {
  for (bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc in the delay" : "the music's end");
    auto p = play(chartOf(100, 1));
    if (esc) {
      press(Key::ESCAPE);
    } else {
      stepFor(Conductor::crochet / 1000 + 0.1);
      ASSERT_TRUE(kit::G::sound().music);
      p->endSong();  // what the music's completion calls
    }
    step(1.0 / 60, 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<ChartingState>(kit::G::state()->shared_from_this()));
    EXPECT_EQ(EditorPlayState::instance, nullptr);
  }
}

// --- Note-type scripts -----------------------------------------------------------------------------

TEST_F(EditorPlayTest, ANoteTypeScriptRunsOnceOnTheFirstFrameAndStops) {
  writeMod("custom_notetypes/Dim.lua", R"(
function onCreate()
  setPropertyFromGroup('playerStrums', 0, 'alpha', 0.25)
  setProperty('songMisses', inChartEditor and Function_Stop or 0)
end)");
  auto chart = chartOf(100, 4);
  for (int i = 0; i < 3; ++i) row(*chart, 0, 2000 + 100 * i, i, 0, kit::Value("Dim"));
  row(*chart, 0, 2500, 3, 0, kit::Value("NoScript"));
  row(*chart, 0, 2600, 3, 0, kit::Value("../Dim"));
  auto p = play(chart);
  EXPECT_EQ(p->liveScripts().size(), 1u) << "one runner for a type many notes use";
  EXPECT_DOUBLE_EQ(p->playerStrums->members[0]->alpha(), 0.25);
  EXPECT_EQ(p->songMisses, 1);
  capture("editor-play-script.png");
  stepFor(0.2);
  EXPECT_TRUE(p->liveScripts().empty());
  EXPECT_TRUE(alerts.empty());
}

TEST_F(EditorPlayTest, LeavingAtOnceStopsTheScripts) {
  writeMod("custom_notetypes/Stay.lua", "function onCreate() end");
  auto chart = chartOf(100, 1);
  row(*chart, 0, 0, 0, 0, kit::Value("Stay"));
  auto p = play(chart);
  ASSERT_EQ(p->liveScripts().size(), 1u);
  std::weak_ptr<brisko::EditorLua> runner = p->liveScripts()[0];
  press(Key::ESCAPE);
  step(1.0 / 60, 2);
  EXPECT_EQ(EditorPlayState::instance, nullptr);
  if (auto r = runner.lock()) {
    EXPECT_EQ(r->lua, nullptr);
  }
}

// The runner by itself, on the live test play.
class EditorLuaTest : public EditorPlayTest {
 protected:
  std::shared_ptr<EditorPlayState> p;
  void SetUp() override {
    EditorPlayTest::SetUp();
    p = play(chartOf(100, 1));
  }
  void TearDown() override {
    p.reset();
    EditorPlayTest::TearDown();
  }
  std::unique_ptr<brisko::EditorLua> runner(const std::string& body) {
    static int n = 0;
    const std::string name = "custom_notetypes/t" + std::to_string(n++) + ".lua";
    writeMod(name, body);
    return std::make_unique<brisko::EditorLua>("mods/" + name);
  }
};

TEST_F(EditorLuaTest, LoadingAndCalling) {
  // No onCreate: silent.
  auto quiet = runner("x = 1");
  EXPECT_NE(quiet->lua, nullptr);
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(quiet->call("onCreate", {}), kit::Value(0));

  // A syntax error: one alert, an inert runner.
  auto broken = runner("function (");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].first, "Error on .LUA script!");
  EXPECT_EQ(broken->lua, nullptr);
  EXPECT_EQ(broken->call("f", {}), kit::Value(0));
  broken->set("x", kit::Value(1));
  broken->stop();

  auto r = runner(R"(
function globals()
  local s = tostring(inChartEditor) .. Function_Stop .. Function_Continue
  for i = 0, 3 do
    s = s .. defaultPlayerStrumX0 .. defaultPlayerStrumY0 .. defaultOpponentStrumX0 .. defaultOpponentStrumY0
    s = s .. _G['defaultPlayerStrumX' .. i] .. _G['defaultPlayerStrumY' .. i] .. _G['defaultOpponentStrumX' .. i] .. _G['defaultOpponentStrumY' .. i]
  end
  return s
end
function hex() return getColorFromHex('FF0000') == getColorFromHex('0xffFF0000') and getColorFromHex('zz') == nil end
function past() return getPropertyFromGroup('keysArray', 9, 0) end
function six() local ok, message = pcall(getProperty, 'songHits', 1, 2, 3, 4, 5) return message end
function fails() error('boom') end
function text() return 'plain' end
function sandbox() return io == nil and require == nil and (os.execute == nil) end
)");
  ASSERT_NE(r->lua, nullptr);
  EXPECT_EQ(r->call("globals", {}), kit::Value("true10" + std::string(32, '0')));
  EXPECT_EQ(r->call("hex", {}), kit::Value(true));
  EXPECT_TRUE(r->call("past", {}).isNull());
  EXPECT_NE(r->call("six", {}).toString().find("> 5 arguments is not supported"), std::string::npos);
  EXPECT_TRUE(r->call("fails", {}).isNull());
  EXPECT_EQ(r->call("text", {}), kit::Value("plain"));
  EXPECT_EQ(r->call("sandbox", {}), kit::Value(true));
  EXPECT_EQ(r->call("missing", {}), kit::Value(0));
  const int top = lua_gettop(r->lua);
  r->call("text", {});
  r->call("fails", {});
  EXPECT_EQ(lua_gettop(r->lua), top);
  r->stop();
  r->stop();
  EXPECT_EQ(r->lua, nullptr);
}

TEST_F(EditorLuaTest, TheFunctionsReachTheTestPlay) {
  auto r = runner(R"(
function size() setGraphicSize('strumLine', 640) return getProperty('strumLine.height') end
function keep() removeFromGroup('playerStrums', 1, true) end
)");
  const double h = r->call("size", {}).asNumber();
  EXPECT_EQ(p->strumLine->width, 640);
  EXPECT_NEAR(h, 5, 1) << "the width alone keeps the aspect";
  auto member = p->playerStrums->members.at(1);
  r->call("keep", {});
  EXPECT_EQ(p->playerStrums->members.size(), 3u);
  EXPECT_TRUE(member->alive && member->exists);
  EXPECT_EQ(member->ID, 1);
  // With no test play live, the functions change nothing and give nil.
  auto live = p;
  EditorPlayState::instance = nullptr;
  EXPECT_TRUE(r->call("size", {}).isNull());
  EditorPlayState::instance = live;
}

}  // namespace editor_play_tests
