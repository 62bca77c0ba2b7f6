// A built-in chart with its events file played headless with botplay: the events fire as the song
// reaches them, the sections move the camera between the singers, and a frame captured after a
// "Change Character" shows the new opponent.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/FrameChecks.h"
#include "CameraFixture.h"

using brisko::PlayState;
using testing_support::Capture;

namespace play_tests {

using testing_support::onScreen;
using testing_support::changedIn;

namespace {

class EventsPlay : public CameraEventsTest {
 protected:
  void SetUp() override {
    CameraEventsTest::SetUp();
    noteOffset_ = brisko::ClientPrefs::noteOffset;
    brisko::ClientPrefs::noteOffset = 0;
    brisko::ClientPrefs::gameplaySettings.set("botplay", kit::Value(true));
  }
  void TearDown() override {
    CameraEventsTest::TearDown();
    brisko::ClientPrefs::noteOffset = noteOffset_;
  }

  // Steps frames until the song clock reaches `ms` (false when it does not within `maxSteps`).
  // Each frame notes where the camera is aimed.
  bool playTo(double ms, int maxSteps) {
    for (int i = 0; i < maxSteps && brisko::Conductor::songPosition < ms; ++i) {
      step(1.0 / 60);
      auto& play = *PlayState::instance;
      if (play.camFollow) targetsX.insert(play.camFollow->x);
    }
    return brisko::Conductor::songPosition >= ms;
  }

  std::set<double> targetsX;


 private:
  int noteOffset_ = 0;
};

}  // namespace

TEST_F(EventsPlay, TheTestSongPlaysItsEventsWithBotplayAndShowsTheNewOpponent) {
  auto song = builtIn("test");
  ASSERT_TRUE(song && song->events);
  song->events->push_back(brisko::ChartEventRow(3000, "Change Character", "dad", "bf"));
  PlayState& play = open(song, true);
  ASSERT_TRUE(play.cpuControlled);
  // The events file's four rows (five events) and the chart's one, earliest first.
  ASSERT_EQ(play.eventNotes.size(), 6u);
  EXPECT_DOUBLE_EQ(play.eventNotes.front().strumTime, 3000);
  EXPECT_TRUE(play.dadMap.count("bf")) << "made ahead of time";
  auto oldDad = play.dad;

  ASSERT_TRUE(playTo(3000, 60 * 8));
  step(1.0 / 60);
  EXPECT_EQ(play.eventNotes.size(), 5u);
  ASSERT_EQ(play.dad->curCharacter, "bf");
  EXPECT_EQ(play.iconP2->getCharacter(), "bf");
  EXPECT_DOUBLE_EQ(oldDad->alpha(), 0.00001);

  Capture shown = game->draw();
  const kit::Rect box = onScreen(*play.dad, *play.camGame);
  play.dad->visible = false;
  Capture hidden = game->draw();
  play.dad->visible = true;
  EXPECT_GT(changedIn(shown, hidden, box), box.width * box.height * 0.1) << "the new opponent is drawn";

  // The flash at 8 s, on the game camera only.
  ASSERT_TRUE(playTo(8000, 60 * 6));
  step(1.0 / 60);
  EXPECT_EQ(play.eventNotes.size(), 4u);
  EXPECT_GT(play.camGame->flashAlpha(), 0);
  EXPECT_DOUBLE_EQ(play.camHUD->flashAlpha(), 0);

  // The girlfriend's cheer at 17.5 s; meanwhile the sections handed the camera between the singers.
  ASSERT_TRUE(playTo(17500, 60 * 11));
  step(1.0 / 60);
  EXPECT_EQ(play.eventNotes.size(), 3u);
  EXPECT_EQ(play.gf->animation.name(), "cheer");
  EXPECT_TRUE(play.camZooming);
  EXPECT_GE(targetsX.size(), 2u);
  EXPECT_GT(play.lastBeatHit, 30);
  EXPECT_GT(play.combo, 0) << "the player's notes are hit by the bot";
  EXPECT_EQ(play.songMisses, 0);
  EXPECT_GT(play.health, 0);
}

}  // namespace play_tests
