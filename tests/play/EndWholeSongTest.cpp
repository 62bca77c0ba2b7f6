// Whole built-in songs played headless on the loopback device: by auto-play, by presses scripted
// around every note's time, and by nobody.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "JudgeFixture.h"

using brisko::ClientPrefs;
using brisko::Highscore;
using brisko::Note;
using brisko::PlayState;

namespace play_tests {

namespace {

// Plays the built-in "test" song from start to end in three ways and checks every note's fate, the
// totals and the saved score. Each test loads the chart with startWith and steps frames under a
// limit, so a song that never ends fails instead of hanging. The note list is taken before the
// first step, because notes leave the play state's own lists as the song runs.
class EndWholeSong : public JudgeRun {
 protected:
  // A missing group counts as empty, and a negative count is raised to 0.
  static int living(const PlayState& p) { return p.notes ? std::max(0, p.notes->countLiving()) : 0; }
};

}  // namespace

TEST_F(EndWholeSong, AutoPlayHitsEveryNoteAndLeavesNothing) {
  ClientPrefs::gameplaySettings.set("botplay", kit::Value(true));
  PlayState& p = startWith(builtIn("test"));
  ASSERT_TRUE(p.cpuControlled);
  const auto all = allNotes(p);
  ASSERT_GT(all.size(), 50u);

  ASSERT_TRUE(stepUntil([&] { return p.endingSong; }, 60 * 120));
  EXPECT_FALSE(p.isDead);
  EXPECT_EQ(p.songMisses, 0);
  int player = 0, opponent = 0;
  for (const auto& n : all) {
    if (n->mustPress) {
      // Player notes that toPlay turns down are neither counted nor expected to be hit.
      if (!toPlay(*n)) continue;
      ++player;
      EXPECT_TRUE(n->wasGoodHit) << "player note at " << n->strumTime;
    } else {
      ++opponent;
      EXPECT_TRUE(n->hitByOpponent) << "opponent note at " << n->strumTime;
    }
  }
  // Without these two counts the loop would also pass on a chart with no notes for one side.
  EXPECT_GT(player, 0);
  EXPECT_GT(opponent, 0);
  EXPECT_EQ(living(p), 0);
  EXPECT_TRUE(p.unspawnNotes.empty());
}

TEST_F(EndWholeSong, ScriptedPressesRateEveryNoteAndSaveTheScore) {
  Highscore::resetSong("test", PlayState::storyDifficulty);
  const double frame = 1.0 / 30;
  PlayState& p = startWith(builtIn("test"));
  const auto all = allNotes(p);

  // A press within 10 ms of every head note the player should play, held through its hold.
  std::vector<std::shared_ptr<Note>> heads;
  ASSERT_TRUE(playEveryNote(p, frame, &heads));

  EXPECT_FALSE(p.isDead);
  EXPECT_EQ(p.songMisses, 0);
  for (const auto& n : all) {
    if (!toPlay(*n)) continue;
    EXPECT_TRUE(n->wasGoodHit) << "note at " << n->strumTime << (n->isSustainNote ? " (hold)" : "");
    // Hold pieces must be hit, but only head notes are checked for a rating.
    if (!n->isSustainNote) {
      EXPECT_EQ(n->rating, "sick") << "note at " << n->strumTime;
    }
  }
  // Hold pieces add nothing to the hits, so the total equals the number of heads pressed.
  EXPECT_EQ(p.songHits, static_cast<int>(heads.size()));
  EXPECT_DOUBLE_EQ(p.ratingPercent, 1);
  EXPECT_EQ(p.ratingName, "Perfect!!");
  EXPECT_EQ(p.ratingFC.value_or(""), "SFC");
  EXPECT_GT(p.songScore, 0);
  // Saved in the main save.
  const std::string key = Highscore::formatSong("test", PlayState::storyDifficulty);
  EXPECT_EQ(Highscore::getScore("test", PlayState::storyDifficulty), p.songScore);
  EXPECT_EQ(Highscore::save().data.get("songScores").get(key).asInt(), p.songScore);
  EXPECT_DOUBLE_EQ(Highscore::save().data.get("songRating").get(key).asNumber(), 1);
}

TEST_F(EndWholeSong, WithNoPressesThePlayerDies) {
  PlayState::deathCounter = 0;
  PlayState& p = startWith(builtIn("test"));
  // Waits for either outcome, so that surviving to the end fails the checks below at once.
  ASSERT_TRUE(stepUntil([&] { return p.isDead || p.endingSong; }, 60 * 120));
  EXPECT_TRUE(p.isDead);
  EXPECT_FALSE(p.endingSong);
  EXPECT_GT(p.songMisses, 0);
  EXPECT_EQ(PlayState::deathCounter, 1);
}

}  // namespace play_tests
