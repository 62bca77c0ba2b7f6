// The end of a song: the note-offset wait, the charge for unplayed notes, the score save, the next
// story song, the end of a week with its saves and unlocks, freeplay and the chart editor.
#include <gtest/gtest.h>

#include "JudgeFixture.h"
#include "core/CoolUtil.h"
#include "kit/Save.h"
#include "kit/Keyboard.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include "support/Screens.h"

using brisko::ClientPrefs;
using brisko::Highscore;
using brisko::PlayState;
using brisko::StoryMenuState;
using brisko::StoryMenuStateDemo;

namespace play_tests {

namespace {

// Ends songs either by letting the music run out or by calling endSong(), then checks the saved
// scores, the static story state and the screen that follows. A test that needs story mode calls
// story() before playing(), because the week, playlist and campaign totals are statics the running
// song picks up. Scores and flags are checked right after endSong(), while the change of screen
// needs more frames and so is awaited with stepUntil.
class End : public JudgeRun {
 protected:
  void SetUp() override {
    JudgeRun::SetUp();
    // Scores outlive a single test, so both songs are cleared here; a score left behind would
    // upset the checks that expect 0. The base set-up runs first, since these entries are keyed by
    // the difficulty.
    Highscore::resetSong("test", PlayState::storyDifficulty);
    Highscore::resetSong("sine-walk", PlayState::storyDifficulty);
  }

  // "test" with its music running, `rows` in the first section.
  PlayState& playing(const std::vector<Row>& rows = {}) {
    auto& p = startWith(testSong({{true, rows}, {true, {}}}));
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    // A start that fails is reported and the test carries on.
    EXPECT_TRUE(untilMusic(p));
    return p;
  }

  // Story mode on the week of that index, with the songs left to play (the current one first).
  static void story(int week, std::vector<std::string> playlist) {
    // The week list has to be loaded before the loop below walks it to reset each week's score.
    brisko::WeekData::reloadWeekFiles(true);
    PlayState::isStoryMode = true;
    PlayState::storyWeek = week;
    PlayState::storyPlaylist = std::move(playlist);
    PlayState::campaignScore = 0;
    PlayState::campaignMisses = 0;
    for (const auto& w : brisko::WeekData::weeksList) Highscore::resetWeek(w, PlayState::storyDifficulty);
    // Only the first week starts open, so a flag found true later at another index was set by the
    // end of the week.
    StoryMenuStateDemo::unlockedThis = {true, false, false, false};
    StoryMenuState::weekCompleted.clear();
  }

  bool shows(std::string_view name) { return testing_support::showsScreen(game->game->state(), name); }
  int savedScore(const std::string& song) { return Highscore::getScore(song, PlayState::storyDifficulty); }
};

}  // namespace

TEST_F(End, TheSongEndsAfterTheNoteOffsetOnceTheMusicIsDone) {
  // With no offset the song ends in the frame the music completes; with 250 ms a timer runs first.
  for (int offset : {0, 250}) {
    SCOPED_TRACE(offset);
    ClientPrefs::noteOffset = offset;
    PlayState& p = playing();
    const auto song = kit::G::sound().music;
    // Jumps to 100 ms before the end, so the music still completes by playing out rather than by a
    // direct call to endSong().
    song->setTime(song->length() - 100);
    ASSERT_TRUE(stepUntil([&] { return !p.updateTime; }, 100));
    // The music completed in this frame: the voices are silent, and so is the music while the
    // offset runs; at the end the menu music takes its place.
    EXPECT_DOUBLE_EQ(p.vocals->volume(), 0);
    EXPECT_EQ(p.endingSong, offset == 0);
    if (offset > 0) {
      EXPECT_DOUBLE_EQ(song->volume(), 0);
      ASSERT_TRUE(p.finishTimer);
      // 200 ms is still short of the 250 ms offset; the next 100 ms bring the total to 300 ms and
      // the song ends.
      step(0.2);
      EXPECT_FALSE(p.endingSong);
      step(0.1);
      EXPECT_TRUE(p.endingSong);
    }
    ASSERT_TRUE(kit::G::sound().music && kit::G::sound().music->asset());
    EXPECT_NE(kit::G::sound().music->asset()->path().find("freakyMenu"), std::string::npos);
    EXPECT_TRUE(p.transitioning);
    EXPECT_FALSE(p.canPause);
    EXPECT_FALSE(p.timeTxt->visible);
    EXPECT_TRUE(stepUntil([&] { return shows("FreeplayState"); }, 120));
  }
}

TEST_F(End, UnplayedNotesCostHealthAndCanKill) {
  struct Case {
    int notes;
    double healthLoss;
    double health;
    bool dies;
  };
  // Health starts at 1 and a row costs 0.05 times the loss setting: 40 rows at 1 give 1 - 2 = -1,
  // 40 at 0.5 give exactly 0, which already kills, and 10 at 1 leave 0.5.
  for (const Case c : {Case{40, 1, -1, true}, Case{40, 0.5, 0, true}, Case{10, 1, 0.5, false}}) {
    SCOPED_TRACE(testing::Message() << c.notes << " notes, loss " << c.healthLoss);
    ClientPrefs::gameplaySettings.set("healthloss", kit::Value(c.healthLoss));
    std::vector<Row> rows;
    // The first row lies at 10 s, well after the music starts, so none has been played when the
    // song is ended.
    for (int i = 0; i < c.notes; ++i) rows.push_back({10000.0 + 500 * i, static_cast<double>(i % 8)});
    PlayState& p = playing(rows);
    p.songScore = 1234;
    p.endSong();
    EXPECT_NEAR(p.health, c.health, 1e-9);
    EXPECT_EQ(p.isDead, c.dies);
    EXPECT_EQ(p.endingSong, !c.dies);
    EXPECT_EQ(p.transitioning, !c.dies);
    // A death stops the end before the score is saved. The surviving case must stay last: the
    // score is reset once per test, so its 1234 would still be there for a dying case that expects
    // 0.
    EXPECT_EQ(savedScore("test"), c.dies ? 0 : 1234);
  }
}

TEST_F(End, AFinishedSongSavesItsScoreOnceAndResetsTheDeathCounter) {
  // Both statics start away from their reset values, so the checks below can tell that the end
  // changed them.
  PlayState::deathCounter = 3;
  PlayState::seenCutscene = true;
  PlayState& p = playing();
  p.songScore = 4321;
  p.ratingPercent = 0.75;
  p.endSong();
  EXPECT_EQ(savedScore("test"), 4321);
  EXPECT_DOUBLE_EQ(Highscore::getRating("test", PlayState::storyDifficulty), 0.75);
  // Reads the save's own map as well, under the key formatSong builds, to show the score reached
  // the save data and not just the getter.
  EXPECT_EQ(Highscore::save().data.get("songScores").get(Highscore::formatSong("test", PlayState::storyDifficulty)).asInt(), 4321);
  EXPECT_EQ(PlayState::deathCounter, 0);
  EXPECT_FALSE(PlayState::seenCutscene);
  // A second end (a script) saves nothing more.
  p.songScore = 9999;
  p.endSong();
  // 9999 beats the stored score, so a second save would show even if only better scores replaced
  // old ones.
  EXPECT_EQ(savedScore("test"), 4321);
}

TEST_F(End, AChartWithoutAValidScoreSavesNothing) {
  auto c = testSong({{true, {}}});
  c->validScore = false;
  auto& p = startWith(c);
  ASSERT_TRUE(untilMusic(p));
  p.songScore = 777;
  p.endSong();
  // The song still ends as usual; only the score is held back.
  EXPECT_TRUE(p.transitioning);
  EXPECT_EQ(savedScore("test"), 0);
}

TEST_F(End, TheEndOfAWeekSavesItUnlessPracticeOrBotplay) {
  struct Case {
    const char* modifier;
    bool saved;
  };
  for (const Case c : {Case{"", true}, Case{"practice", false}, Case{"botplay", false}}) {
    SCOPED_TRACE(c.modifier);
    // Back to the defaults on each pass, or practice from the second case would still be on in the
    // botplay case.
    ClientPrefs::gameplaySettings = ClientPrefs::defaultGameplaySettings();
    if (*c.modifier) ClientPrefs::gameplaySettings.set(c.modifier, kit::Value(true));
    story(0, {"test"});
    ASSERT_GE(brisko::WeekData::weeksList.size(), 4u);
    const std::string week = brisko::WeekData::weeksList[0];
    // Stands for songs played earlier in the week. It must follow story(), which sets the total to
    // 0; with this song's 500 the week comes to 1500.
    PlayState::campaignScore = 1000;
    PlayState& p = playing();
    p.songScore = 500;
    p.songMisses = 2;
    p.endSong();
    EXPECT_EQ(PlayState::campaignScore, 1500);
    EXPECT_EQ(PlayState::campaignMisses, 2);
    EXPECT_TRUE(PlayState::storyPlaylist.empty());
    // Each song's score is saved whatever the modifiers.
    EXPECT_EQ(savedScore("test"), 500);
    EXPECT_EQ(Highscore::getWeekScore(week, PlayState::storyDifficulty), c.saved ? 1500 : 0);
    EXPECT_EQ(StoryMenuState::weekCompleted.count(week) > 0, c.saved);
    // Index 1 is the week after the one just finished, which opens only when the week counts.
    EXPECT_EQ(StoryMenuStateDemo::unlockedThis.at(1), c.saved);
    if (c.saved) {
      const kit::Value& data = Highscore::save().data;
      EXPECT_TRUE(data.get("weekCompleted").get(week).asBool());
      EXPECT_TRUE(data.get("unlockedThis").at(1).asBool());
      EXPECT_TRUE(data.get("unlockedAnim").isArray());
    }
    EXPECT_FALSE(PlayState::changedDifficulty);
    EXPECT_TRUE(stepUntil([&] { return shows("StoryMenuStateDemo"); }, 120));
  }
}

TEST_F(End, TheLastWeekUnlocksNothingAndWeeksPastTheListAreSafe) {
  struct Case {
    int week;
    std::vector<bool> unlocked;
  };
  // Finishing week n sets flag n + 1: week 2 sets flag 3, and week 6 grows the four flags to
  // eight, filling the gap with false. Week 3 is the last of the list and leaves the flags as they
  // were.
  for (const Case& c : {Case{2, {true, false, false, true}}, Case{3, {true, false, false, false}},
                        Case{6, {true, false, false, false, false, false, false, true}}}) {
    SCOPED_TRACE(c.week);
    story(c.week, {"test"});
    PlayState& p = playing();
    p.endSong();
    EXPECT_EQ(StoryMenuStateDemo::unlockedThis, c.unlocked);
    const auto& weeks = brisko::WeekData::weeksList;
    // A week past the list has no name to record, so nothing may be marked completed. For a listed
    // week, operator[] yields false when the entry is absent, which fails the check.
    if (static_cast<size_t>(c.week) < weeks.size()) {
      EXPECT_TRUE(StoryMenuState::weekCompleted[weeks[static_cast<size_t>(c.week)]]);
    } else {
      EXPECT_TRUE(StoryMenuState::weekCompleted.empty());
    }
    EXPECT_TRUE(p.transitioning);
  }
}

TEST_F(End, TheFourthWeekEndsOnTheEndingScreenOnceAndItsFlagReachesTheDisk) {
  kit::Save& save = Highscore::save();
  // Removes the flag and writes the save out, so finding it in the file later proves that this run
  // put it there.
  if (save.data.isMap()) save.data.erase("sawThisShit");
  save.flush();
  story(3, {"test"});
  PlayState& p = startWith(testSong({{true, {}}, {true, {}}}), nullptr, true);
  ASSERT_TRUE(untilMusic(p));
  p.endSong();
  ASSERT_TRUE(stepUntil([&] { return shows("End"); }, 120));
  ASSERT_TRUE(stepUntil([&] { return !game->game->state()->subState; }, 120));  // the fade-in
  step(0.25);
  game->draw();
  // The picture is written only when the variable is set; no check depends on it.
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game->game->captureToPng(std::string(dir) + "/menus-9-ending.png");
  // The flag is on disk already, before anything else flushes the save.
  std::ifstream in(save.filePath());
  const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(onDisk.find("\"sawThisShit\""), std::string::npos);
  keyEvent(true, kit::Key::ENTER, game->game->ticks());
  // One frame passes between press and release so that the screen sees the key held down.
  step(1.0 / 60);
  keyEvent(false, kit::Key::ENTER, game->game->ticks());
  EXPECT_TRUE(stepUntil([&] { return shows("MainMenuState"); }, 120));

  // The next end of that week goes back to the story menu.
  story(3, {"test"});
  PlayState& again = playing();
  again.endSong();
  EXPECT_TRUE(stepUntil([&] { return shows("StoryMenuStateDemo"); }, 120));
}

TEST_F(End, TheNextSongOfTheWeekFollowsWithoutAFade) {
  story(0, {"test", "sine-walk"});
  PlayState& p = playing();
  p.songScore = 300;
  // Copied before the end, since the state behind p may be gone by the time the next song is
  // compared with it.
  const auto camFollow = p.camFollow;
  p.endSong();
  EXPECT_EQ(PlayState::storyPlaylist, std::vector<std::string>{"sine-walk"});
  ASSERT_TRUE(PlayState::SONG);
  // The playlist holds "sine-walk" while the chart carries its own title, so this shows the next
  // chart was really loaded.
  EXPECT_EQ(PlayState::SONG->song.value_or(""), "Sine Walk");
  EXPECT_EQ(PlayState::campaignScore, 300);
  EXPECT_EQ(PlayState::prevCamFollow, camFollow);
  EXPECT_TRUE(brisko::FlxTransitionableState::skipNextTransOut);
  EXPECT_TRUE(p.transitioning);
  EXPECT_EQ(savedScore("test"), 300);

  // Both songs run in a PlayState, so the cast alone would accept the old one. The address is only
  // compared, never followed.
  PlayState* old = &p;
  ASSERT_TRUE(stepUntil(
      [&] {
        auto* next = dynamic_cast<PlayState*>(game->game->state());
        return next && next != old;
      },
      600));
  EXPECT_EQ(PlayState::instance->curStage, "stage");
  // The very same camera target is handed on, so the view does not jump between songs.
  EXPECT_EQ(PlayState::instance->camFollow, camFollow);
}

TEST_F(End, AMissingNextChartEndsTheWeekUnfinished) {
  story(0, {"test", "no-such-song"});
  PlayState& p = playing();
  p.endSong();
  EXPECT_TRUE(p.transitioning);
  // The week is left early without counting as completed.
  EXPECT_TRUE(StoryMenuState::weekCompleted.empty());
  EXPECT_TRUE(stepUntil([&] { return shows("StoryMenuStateDemo"); }, 120));
}

TEST_F(End, InChartingModeTheEndOpensTheChartEditor) {
  PlayState::chartingMode = true;
  PlayState& p = playing();
  p.songScore = 50;
  p.endSong();
  EXPECT_EQ(savedScore("test"), 50);
  EXPECT_TRUE(p.paused);
  EXPECT_FALSE(p.persistentUpdate);
  EXPECT_FALSE(p.transitioning);
  // Without the editor the main menu stands for it, and chart testing is over.
  EXPECT_EQ(PlayState::chartingMode, brisko::Screens::has("editors.ChartingState"));
  EXPECT_TRUE(stepUntil([&] { return shows("editors.ChartingState"); }, 120));
}

}  // namespace play_tests
