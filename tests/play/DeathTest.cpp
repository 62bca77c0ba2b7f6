// Death: an empty health bar, an instant-kill miss, practice mode and the game-over overlay.
#include <gtest/gtest.h>

#include "JudgeFixture.h"
#include "kit/State.h"
#include "kit/Timer.h"
#include "kit/Tween.h"

using brisko::ClientPrefs;
using brisko::PlayState;

namespace play_tests {

namespace {

class Death : public JudgeRun {
 protected:
  // Runs the song to 2500 ms, half a second before the first player note at 3000, so no note has
  // yet touched health or misses. The checks are EXPECTs because gtest's ASSERT macros can't be
  // used in a function that returns a value.
  PlayState& playing() {
    auto& p = startWith(testSong({{true, {{3000, 0}, {3200, 1}}}, {true, {}}}));
    EXPECT_TRUE(untilMusic(p));
    EXPECT_TRUE(untilSongTime(2500));
    return p;
  }
};

// What the game-over overlay was opened with.
struct Opened {
  // Counts the openings, so that a second overlay would be noticed.
  int count = 0;
  double x = 0, y = 0, camX = 0, camY = 0;
};

}  // namespace

TEST_F(Death, AnEmptyHealthBarKillsOnce) {
  PlayState& p = playing();
  // The counter is static and carries over between screens, so only its growth is compared.
  const int deaths = PlayState::deathCounter;
  EXPECT_FALSE(p.doDeathCheck());
  p.health = 0;
  EXPECT_TRUE(p.doDeathCheck());
  EXPECT_TRUE(p.isDead);
  EXPECT_TRUE(p.paused);
  EXPECT_FALSE(p.persistentUpdate);
  EXPECT_FALSE(p.persistentDraw);
  EXPECT_TRUE(p.boyfriend->stunned);
  EXPECT_FALSE(music()->playing());
  EXPECT_EQ(PlayState::deathCounter, deaths + 1);
  // Dead already: later checks report nothing.
  EXPECT_FALSE(p.doDeathCheck());
  EXPECT_EQ(PlayState::deathCounter, deaths + 1);
  // The frame goes on under the (missing) overlay without judging anything.
  press(p, 0);
  // Ten frames make a full second, enough to pass both notes at 3000 and 3200 if the song were
  // still running.
  step(0.1, 10);
  EXPECT_EQ(p.songHits, 0);
}

// Health of 0 or less kills, and so does instakill at full health, but only when the check is told
// to skip the health test. Practice mode or canDie being false prevents death; the last row shows
// practice winning over instakill.
TEST_F(Death, WhoDiesWhen) {
  struct Case {
    double health;
    bool skipHealthCheck, instakill, practice, canDie;
    bool dies;
  };
  for (const Case c : {Case{0, false, false, false, true, true}, Case{-0.5, false, false, false, true, true},
                       Case{0.01, false, false, false, true, false}, Case{0, false, false, true, true, false},
                       Case{0, false, false, false, false, false}, Case{1, true, true, false, true, true},
                       Case{1, true, false, false, true, false}, Case{1, false, true, false, true, false},
                       Case{1, true, true, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << "health " << c.health << " skip " << c.skipHealthCheck << " instakill "
                                    << c.instakill << " practice " << c.practice << " canDie " << c.canDie);
    // A new screen for each row: isDead stays set after a death and would make later checks return
    // false.
    PlayState& p = playing();
    p.health = c.health;
    p.instakillOnMiss = c.instakill;
    p.practiceMode = c.practice;
    p.canDie = c.canDie;
    EXPECT_EQ(p.doDeathCheck(c.skipHealthCheck), c.dies);
    EXPECT_EQ(p.isDead, c.dies);
  }
}

TEST_F(Death, TheFrameKillsAtZeroHealthButNotInPracticeMode) {
  for (bool practice : {false, true}) {
    SCOPED_TRACE(practice);
    // Set before the screen starts, because the screen takes its practice mode from the settings
    // at that point.
    ClientPrefs::gameplaySettings.set("practice", kit::Value(practice));
    PlayState& p = playing();
    p.health = -0.2;
    step();
    EXPECT_EQ(p.isDead, !practice);
    EXPECT_DOUBLE_EQ(p.health, 0);  // clamped by the frame
  }
}

TEST_F(Death, AMissWithInstantKillIsDeath) {
  ClientPrefs::gameplaySettings.set("instakill", kit::Value(true));
  PlayState& p = playing();
  ASSERT_TRUE(p.instakillOnMiss);
  // Nothing is pressed, so the first note goes by and is missed. Health still above 0 afterwards
  // shows that the miss itself killed, not an empty bar.
  ASSERT_TRUE(untilSongTime(3400));
  step();
  EXPECT_EQ(p.songMisses, 1);
  EXPECT_TRUE(p.isDead);
  EXPECT_GT(p.health, 0);
}

TEST_F(Death, TheGameOverOverlayOpensAtThePlayer) {
  // Shared with the hook by value, so the record stays alive for as long as the hook does.
  auto opened = std::make_shared<Opened>();
  PlayState::makeGameOver = [opened](double x, double y, double camX, double camY) {
    // Counted first, because the assignment below replaces the whole record and carries the new
    // count along.
    ++opened->count;
    *opened = {opened->count, x, y, camX, camY};
    return std::make_shared<kit::SubState>();
  };
  PlayState& p = playing();
  // Script tweens and timers go on under the overlay.
  bool timerRan = false;
  auto timer = kit::Timer::after(0.1, [&](kit::Timer&) { timerRan = true; });
  // Stopped by hand, so that being active again after the death proves that the death check
  // restarted it through modchartTimers.
  timer->active = false;
  p.modchartTimers["t"] = timer;
  p.health = 0;
  ASSERT_TRUE(p.doDeathCheck());
  EXPECT_EQ(opened->count, 1);
  const kit::Point at = p.boyfriend->getScreenPosition();
  // The overlay gets the player's screen position with the character's own offset taken out.
  EXPECT_DOUBLE_EQ(opened->x, at.x - p.boyfriend->positionArray.at(0));
  EXPECT_DOUBLE_EQ(opened->y, at.y - p.boyfriend->positionArray.at(1));
  EXPECT_DOUBLE_EQ(opened->camX, p.camFollowPos->x);
  EXPECT_DOUBLE_EQ(opened->camY, p.camFollowPos->y);
  EXPECT_TRUE(timer->active);
  // Four steps make 0.2 s, past the timer's 0.1 s.
  step(0.05, 4);
  EXPECT_TRUE(timerRan);
}

}  // namespace play_tests
