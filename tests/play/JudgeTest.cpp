// Judging a press: stacked notes, ghost tapping, note types, the turn of the judgement text, the
// combo cap, splashes, the camera nudge, the opponent's notes, late misses and auto-play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "JudgeFixture.h"
#include "core/Paths.h"
#include "kit/Sound.h"

using brisko::ClientPrefs;
using brisko::Conductor;
using brisko::PlayState;

namespace play_tests {

namespace {

class Judge : public JudgeRun {
 protected:
  // A screen playing "test" with the rows in one player section, the music running and the song at
  // least at `until` ms.
  // The rows sit in the first of three sections of two seconds each.
  PlayState& playing(const std::vector<Row>& rows, double until, bool mustHit = true) {
    auto& p = startWith(testSong({{mustHit, rows}, {mustHit, {}}, {mustHit, {}}}));
    EXPECT_TRUE(untilMusic(p));
    EXPECT_TRUE(untilSongTime(until));
    return p;
  }
};

}  // namespace

TEST_F(Judge, NotesLessThanAMillisecondApartAreHitByOnePress) {
  struct Case {
    double gap;
    int hits;
  };
  for (const Case c : {Case{0.4, 2}, Case{1.0, 1}, Case{5, 1}}) {
    SCOPED_TRACE(c.gap);
    PlayState& p = playing({{3000, 0}, {3000 + c.gap, 0}}, 2990);
    press(p, 0);
    step();
    EXPECT_EQ(p.songHits, c.hits);
    EXPECT_EQ(p.combo, c.hits);
    EXPECT_EQ(p.currentTurnCombo, c.hits);
    EXPECT_EQ(p.sicks, c.hits);
    EXPECT_EQ(p.songMisses, 0);
    // The later note waits for the next press unless it was stacked on the first.
    EXPECT_EQ(noteAt(p, 3000 + c.gap, 0) != nullptr, c.hits == 1);
    EXPECT_EQ(noteAt(p, 3000, 0), nullptr);
  }
}

TEST_F(Judge, StrayPressesCostWhatGhostTappingSays) {
  struct Case {
    bool ghostTapping;
    bool noteElsewhere;  // a hittable note in another lane
    double health;       // with healthLoss 2
    int misses, score;
  };
  for (const Case c : {Case{true, true, 1 - 0.05 * 2, 0, 0}, Case{true, false, 1, 0, 0},
                       Case{false, false, 1 - 0.05 * 2, 1, -10}, Case{false, true, 1 - 0.05 * 2, 1, -10}}) {
    SCOPED_TRACE(testing::Message() << "ghost " << c.ghostTapping << " elsewhere " << c.noteElsewhere);
    ClientPrefs::ghostTapping = c.ghostTapping;
    ClientPrefs::gameplaySettings.set("healthloss", kit::Value(2.0));
    PlayState& p = playing({{c.noteElsewhere ? 3000.0 : 9000.0, 0}}, 2990);
    p.combo = 7;
    press(p, 2);
    step();
    EXPECT_NEAR(p.health, c.health, 1e-9);
    EXPECT_EQ(p.songMisses, c.misses);
    EXPECT_EQ(p.songScore, c.score);
    EXPECT_EQ(p.combo, c.misses ? 0 : 7);
    EXPECT_TRUE(p.keysPressed.at(2));
  }
}

TEST_F(Judge, AStrayPressHookFiresOnceWithGhostTappingAndTwiceWithout) {
  // A song script counts the hook and tells the count when asked.
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(brisko::Paths::contentRoot()) / "mods" / "data" / "test";
  fs::create_directories(dir);
  std::ofstream(dir / "count.lua") << "presses = 0\nfunction noteMissPress(d) presses = presses + 1 end\n"
                                       "function count() return presses end\n";
  struct Remove {
    fs::path file;
    ~Remove() {
      std::error_code ec;
      fs::remove(file, ec);
    }
  } remove{dir / "count.lua"};

  for (bool ghost : {true, false}) {
    SCOPED_TRACE(ghost);
    ClientPrefs::ghostTapping = ghost;
    PlayState& p = playing({{3000, 0}}, 2990);
    ASSERT_EQ(p.luaArray.size(), 1u);
    press(p, 2);
    step();
    EXPECT_EQ(p.callOnLuas("count", {}), kit::Value(ghost ? 1 : 2));
  }
}

TEST_F(Judge, PressingAHurtNoteIsAMiss) {
  PlayState& p = playing({{3000, 0, 0, kit::Value("Hurt Note")}}, 2990);
  auto hurt = noteAt(p, 3000, 0);
  ASSERT_TRUE(hurt);
  ASSERT_TRUE(hurt->hitCausesMiss);
  const double missHealth = hurt->missHealth;
  press(p, 0);
  step();
  EXPECT_EQ(p.songMisses, 1);
  EXPECT_EQ(p.songHits, 0);
  EXPECT_EQ(p.songScore, -10);
  EXPECT_EQ(p.combo, 0);
  EXPECT_EQ(p.lastJudgement, 4);
  EXPECT_NEAR(p.health, 1 - missHealth, 1e-9);
  EXPECT_TRUE(hurt->wasGoodHit);
  EXPECT_EQ(noteAt(p, 3000, 0), nullptr);
  ASSERT_TRUE(p.boyfriend->animation.curAnim());
  EXPECT_EQ(p.boyfriend->animation.curAnim()->name, "hurt");
}

TEST_F(Judge, TheTurnEndsTwoSecondsAfterTheLastJudgedHit) {
  PlayState& p = playing({{3000, 0}}, 2990);
  press(p, 0);
  step();
  ASSERT_EQ(p.combo, 1);
  ASSERT_EQ(p.currentTurnCombo, 1);
  EXPECT_DOUBLE_EQ(p.comboTxt->alpha(), 1);
  release(p, 0);
  step(0.1, 21);  // 2.12 s after the hit
  EXPECT_EQ(p.combo, 1);
  EXPECT_EQ(p.currentTurnCombo, 1);
  EXPECT_GT(p.comboTxt->alpha(), 0);
  step(0.05, 2);  // 2.22 s: the fade is over
  EXPECT_EQ(p.combo, 0);
  EXPECT_EQ(p.currentTurnCombo, 0);
  EXPECT_DOUBLE_EQ(p.comboTxt->alpha(), 0);
  EXPECT_EQ(p.vScoreTarget, p.songScore);
}

TEST_F(Judge, TheComboStopsAt9999) {
  PlayState& p = playing({{3000, 0}, {3200, 1}}, 2990);
  p.combo = 9998;
  tap(p, 0);
  EXPECT_EQ(p.combo, 9999);
  ASSERT_TRUE(untilSongTime(3195));
  tap(p, 1);
  EXPECT_EQ(p.combo, 9999);
  EXPECT_EQ(p.songHits, 2);
}

TEST_F(Judge, RatingsByTimingWithSplashesOnSickOnly) {
  ClientPrefs::noteSplashes = true;
  // "sick" within 45 ms (the default window), "good" within 90: the press lands 60 ms late.
  PlayState& p = playing({{3000, 0}, {3500, 1}}, 2995);
  tap(p, 0);
  EXPECT_EQ(p.sicks, 1);
  EXPECT_EQ(p.lastJudgement, 3);
  const int splashes = p.grpNoteSplashes->countLiving();
  EXPECT_EQ(splashes, 1);
  EXPECT_EQ(p.songScore, 350);

  ASSERT_TRUE(untilSongTime(3560));
  tap(p, 1);
  EXPECT_EQ(p.goods, 1);
  EXPECT_EQ(p.lastJudgement, 2);
  EXPECT_GE(p.noteDiff, 60);
  EXPECT_LE(p.noteDiff, 90);
  EXPECT_LE(p.grpNoteSplashes->countLiving(), splashes);
  EXPECT_EQ(p.totalPlayed, 2);
  EXPECT_NEAR(p.totalNotesHit, 1 + 0.7, 1e-9);
}

TEST_F(Judge, PressesTooEarlyOrWithoutNotesJudgeNothing) {
  // A note can be hit from one hit zone (about 167 ms with the default 10 frames) before its time.
  PlayState& p = playing({{3000, 0}}, 2800);
  ClientPrefs::ghostTapping = true;
  press(p, 0);
  step();

  EXPECT_EQ(p.songHits, 0);
  EXPECT_TRUE(noteAt(p, 3000, 0));
  // A key bound to no lane and a repeated key-down are no presses.
  keyEvent(true, kit::Key::F9, game->game->ticks());
  step();
  EXPECT_EQ(p.songHits, 0);
}

TEST_F(Judge, AHitLightsTheReceptorAndTheReleaseTurnsItOff) {
  PlayState& p = playing({{3000, 0}}, 2990);
  press(p, 1);  // nothing to hit in this lane
  step();
  EXPECT_EQ(p.playerStrums->members[1]->animation.curAnim()->name, "pressed");
  press(p, 0);
  step();
  EXPECT_EQ(p.playerStrums->members[0]->animation.curAnim()->name, "confirm");
  release(p, 0);
  release(p, 1);
  step();
  EXPECT_EQ(p.playerStrums->members[0]->animation.curAnim()->name, "static");
  EXPECT_EQ(p.playerStrums->members[1]->animation.curAnim()->name, "static");
}

TEST_F(Judge, KeysMapToLanes) {
  PlayState& p = playing({}, 0);
  p.keysArray = {{37, 65}, {40}, {38, 87}, {}};
  EXPECT_EQ(p.getKeyFromEvent(37), 0);
  EXPECT_EQ(p.getKeyFromEvent(65), 0);
  EXPECT_EQ(p.getKeyFromEvent(40), 1);
  EXPECT_EQ(p.getKeyFromEvent(87), 2);
  EXPECT_EQ(p.getKeyFromEvent(39), -1);
  EXPECT_EQ(p.getKeyFromEvent(-1), -1);
}

TEST_F(Judge, HeldKeysHitHoldPiecesAndTheSingerGoesBackToTheDance) {
  PlayState& p = playing({{3000, 0, 400}}, 2990);
  press(p, 0);
  ASSERT_TRUE(untilSongTime(3500));
  EXPECT_EQ(p.songHits, 1);
  EXPECT_EQ(p.songMisses, 0);
  int held = 0;
  for (const auto& n : p.notes->members)
    if (n && n->isSustainNote && n->wasGoodHit) ++held;
  EXPECT_GT(held, 0);
  release(p, 0);
  step(0.5);
  step();
  ASSERT_TRUE(p.boyfriend->animation.curAnim());
  EXPECT_EQ(p.boyfriend->animation.curAnim()->name.rfind("sing", 0), std::string::npos);
  EXPECT_EQ(p.songMisses, 0);
}

TEST_F(Judge, LateNotesAreMissesAndAStackCostsOneMiss) {
  PlayState& p = playing({{3000, 0}, {3000.5, 0}}, 2990);
  ASSERT_TRUE(untilSongTime(3400));
  step();
  EXPECT_EQ(p.songMisses, 1);
  EXPECT_EQ(p.combo, 0);
  EXPECT_EQ(p.lastJudgement, 4);
  EXPECT_NEAR(p.health, 1 - 0.0475, 1e-9);
  EXPECT_EQ(p.songScore, -10);
  EXPECT_EQ(noteAt(p, 3000, 0), nullptr);
  EXPECT_EQ(noteAt(p, 3000.5, 0), nullptr);
}

TEST_F(Judge, AMissTakesThePlayersStackButNotTheOpponentsNote) {
  // Lanes 4-7 of a player section are the opponent's: its note shares the time and the lane.
  PlayState& p = playing({{3000, 0}, {3000.5, 0}, {3000, 4}, {3002, 0}}, 2500);
  auto player = noteAt(p, 3000, 0, false, true);
  ASSERT_TRUE(player);
  p.noteMiss(player);
  EXPECT_EQ(p.songMisses, 1);
  EXPECT_EQ(noteAt(p, 3000.5, 0), nullptr);
  int left = 0;
  for (const auto& n : p.notes->members)
    if (n && n->exists && n->noteData == 0) ++left;
  EXPECT_EQ(left, 3);  // the note itself (its caller removes it), the opponent's, the one 2 ms later
}

TEST_F(Judge, TheOpponentsNotesPlayThemselves) {
  // Lanes 4-7 of a player section are the opponent's.
  auto& p = startWith(testSong({{true, {{3000, 5}, {3000, 6, 300}}}}));
  ASSERT_TRUE(untilMusic(p));
  auto head = noteAt(p, 3000, 2);
  ASSERT_TRUE(head);
  ASSERT_FALSE(head->mustPress);
  ASSERT_TRUE(untilSongTime(3020));
  step();
  EXPECT_TRUE(head->hitByOpponent);
  EXPECT_EQ(noteAt(p, 3000, 1), nullptr);
  EXPECT_EQ(noteAt(p, 3000, 2), nullptr);
  EXPECT_EQ(p.dad->animation.curAnim()->name.rfind("sing", 0), 0u);
  EXPECT_EQ(p.strumLineNotes->members[2]->animation.curAnim()->name, "confirm");
  EXPECT_EQ(p.songHits, 0);
  EXPECT_EQ(p.songMisses, 0);
}

TEST_F(Judge, AutoPlayHitsWhatThePlayerShouldAndLeavesHurtNotes) {
  ClientPrefs::gameplaySettings.set("botplay", kit::Value(true));
  auto& p = startWith(testSong({{true, {{3000, 0}, {3000, 1, 0, kit::Value("Hurt Note")}, {3500, 2, 300}}}}));
  ASSERT_TRUE(p.cpuControlled);
  ASSERT_TRUE(untilMusic(p));
  auto hurt = noteAt(p, 3000, 1);
  ASSERT_TRUE(untilSongTime(3030));
  step();
  EXPECT_EQ(noteAt(p, 3000, 0), nullptr);
  // The bot's receptor light goes out by itself after 0.15 s.
  EXPECT_EQ(p.playerStrums->members[0]->animation.curAnim()->name, "confirm");
  EXPECT_GT(p.playerStrums->members[0]->resetAnim, 0);
  EXPECT_LE(p.playerStrums->members[0]->resetAnim, 0.15);
  ASSERT_TRUE(untilSongTime(4200));
  EXPECT_FALSE(hurt->wasGoodHit);
  EXPECT_EQ(p.songMisses, 0);
  // In auto-play the score and the hit counts stay.
  EXPECT_EQ(p.songScore, 0);
  EXPECT_EQ(p.songHits, 0);
  EXPECT_EQ(p.sicks, 2);  // the two heads; hold pieces are not judged
}

TEST_F(Judge, AGirlfriendNoteOnAStageWithoutHerIsSungByThePlayer) {
  auto c = testSong({{true, {{3000, 0, 0, kit::Value("GF Sing")}}}});
  c->stage = "nogf";
  auto& p = startWith(c);
  ASSERT_FALSE(p.gf);
  ASSERT_TRUE(untilMusic(p));
  ASSERT_TRUE(untilSongTime(2990));
  press(p, 0);
  step();
  EXPECT_EQ(p.songHits, 1);
  EXPECT_EQ(p.boyfriend->animation.curAnim()->name, "singLEFT");
}

TEST_F(Judge, NoteTypesChangeTheSinger) {
  struct Case {
    const char* type;
    const char* bf;  // the player's animation after the hit
  };
  for (const Case c : {Case{"", "singLEFT"}, Case{"Hey!", "hey"}, Case{"Bullet Note", "dodge"},
                       Case{"No Animation", "idle"}}) {
    SCOPED_TRACE(c.type);
    PlayState& p = playing({{3000, 0, 0, kit::Value(c.type)}}, 2990);
    p.boyfriend->playAnim("idle", true);
    press(p, 0);
    step();
    EXPECT_EQ(p.songHits, 1);
    EXPECT_EQ(p.boyfriend->animation.curAnim()->name, c.bf);
  }
}

TEST_F(Judge, APlayerHitInThePlayersSectionHoldsTheCamera) {
  PlayState& p = playing({{3000, 3}}, 2990);
  ASSERT_GE(p.curStep, 1);
  ASSERT_FALSE(p.isCameraOnForcedPos);
  press(p, 3);
  step();
  EXPECT_TRUE(p.isCameraOnForcedPos);
  const kit::Point mid = p.boyfriend->getMidpoint();
  const double camX = p.boyfriend->cameraPosition.size() > 0 ? p.boyfriend->cameraPosition[0] : 0;
  const double offX = p.boyfriendCameraOffset.size() > 0 ? p.boyfriendCameraOffset[0] : 0;
  EXPECT_NEAR(p.camFollow->x, mid.x - 100 - camX - offX + 20, 1e-6);
}

TEST_F(Judge, ControllerModeTurnsTheActionsIntoPresses) {
  ClientPrefs::controllerMode = true;
  PlayState& p = playing({{3000, 0}}, 2990);
  press(p, 0);
  step();
  EXPECT_EQ(p.songHits, 1);
  EXPECT_EQ(p.playerStrums->members[0]->animation.curAnim()->name, "confirm");
  release(p, 0);
  step();
  EXPECT_EQ(p.playerStrums->members[0]->animation.curAnim()->name, "static");
}

}  // namespace play_tests
