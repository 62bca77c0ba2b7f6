// Score, rating and health: the accuracy names, the full-combo classes, the score line and its
// bump, the health display tween and the bar colours.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "core/CoolUtil.h"

using brisko::ClientPrefs;
using brisko::PlayState;

namespace play_tests {

namespace {

class PlayHud : public PlayTest {
 protected:
  // This reads the static instance, so it may be called only after start().
  PlayState& play() { return *PlayState::instance; }
  // Sets the counters directly, as if the notes had been played; nothing is derived until
  // RecalculateRating runs. The accuracy is weights divided by played.
  void counts(int played, double weights, int sicks, int goods, int bads, int shits, int misses) {
    PlayState& p = play();
    p.totalPlayed = played;
    p.totalNotesHit = weights;
    p.sicks = sicks;
    p.goods = goods;
    p.bads = bads;
    p.shits = shits;
    p.songMisses = misses;
  }
};

}  // namespace

TEST_F(PlayHud, TheScoreLineStartsWithNothingCounted) {
  start(builtIn("test"));
  EXPECT_EQ(play().scoreTxt->text(), "Score: 0 | Misses: 0 | Rating: ?");
  EXPECT_EQ(play().ratingName, "?");
  // The class is an empty text at the start, not an unset value.
  EXPECT_EQ(play().ratingFC, std::optional<std::string>(""));
  EXPECT_DOUBLE_EQ(play().ratingPercent, 0);
}

// The percentage keeps at most two decimals: 2.5 of 3 shows as 83.33%, 39 of 40 as 97.5%. Without
// misses the worst hit decides the class: sicks alone give SFC, a good makes it GFC, a bad or
// worse FC. 70% is already "Good", while 69% has a name of its own.
TEST_F(PlayHud, RatingNamesAndFullComboClasses) {
  start(builtIn("test"));
  struct Case {
    int played;
    double weights;
    int sicks, goods, bads, shits, misses, score;
    const char* line;
  } cases[] = {
      {1, 0.7, 0, 1, 0, 0, 0, 200, "Score: 200 | Misses: 0 | Rating: Good (70%) - GFC"},
      {4, 4, 4, 0, 0, 0, 0, 1400, "Score: 1400 | Misses: 0 | Rating: Perfect!! (100%) - SFC"},
      {10000, 9999, 9999, 0, 0, 0, 1, 0, "Score: 0 | Misses: 1 | Rating: Sick! (99.99%) - SDCB"},
      {100, 69, 69, 0, 0, 0, 31, 0, "Score: 0 | Misses: 31 | Rating: Nice (69%) - Clear"},
      {10, 2, 2, 0, 0, 0, 8, 0, "Score: 0 | Misses: 8 | Rating: Shit (20%) - SDCB"},
      {3, 2.5, 2, 0, 1, 0, 0, 0, "Score: 0 | Misses: 0 | Rating: Great (83.33%) - FC"},
      {40, 39, 38, 1, 0, 1, 0, 0, "Score: 0 | Misses: 0 | Rating: Sick! (97.5%) - FC"},
      // Misses only: fewer than ten is "SDCB", the tenth makes it "Clear".
      {9, 0, 0, 0, 0, 0, 9, -90, "Score: -90 | Misses: 9 | Rating: You Suck! (0%) - SDCB"},
      {10, 0, 0, 0, 0, 0, 10, -100, "Score: -100 | Misses: 10 | Rating: You Suck! (0%) - Clear"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    counts(c.played, c.weights, c.sicks, c.goods, c.bads, c.shits, c.misses);
    play().songScore = c.score;
    play().RecalculateRating();
    EXPECT_EQ(play().scoreTxt->text(), c.line);
  }
}

// The bump needs a hit and a player who is not on botplay; a miss or botplay updates the line
// without it.
TEST_F(PlayHud, ScoreLineBumpsOnHitsOnly) {
  ClientPrefs::scoreZoom = true;
  start(builtIn("test"));
  struct Case {
    bool miss, botplay, bumps;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.miss) + std::to_string(c.botplay));
    step(0.5);  // any earlier bump has settled
    // Starting from exactly 1 means that a scale of 1.075 can come only from the call below.
    play().scoreTxt->scale.set(1, 1);
    play().cpuControlled = c.botplay;
    play().RecalculateRating(c.miss);
    EXPECT_EQ(play().scoreTxt->scale.x == 1.075, c.bumps);
    EXPECT_EQ(static_cast<bool>(play().scoreTxtTween), c.bumps);
    // The bump lasts no longer than this step, so both the scale and the tween pointer are back at
    // rest.
    step(0.25);
    EXPECT_DOUBLE_EQ(play().scoreTxt->scale.x, 1);
    EXPECT_FALSE(play().scoreTxtTween) << "the finished bump forgets itself";
  }
}

TEST_F(PlayHud, HealthDisplayFollowsHealthAndRestartsFromWhereItIs) {
  start(builtIn("test"));
  ASSERT_TRUE(play().healthTween) << "always holds a tween";
  // The health changes at once, while the displayed value stays at 1 until a step moves the tween.
  play().healthChange(0.5);
  EXPECT_DOUBLE_EQ(play().health, 1.5);
  EXPECT_DOUBLE_EQ(play().healthDisplay, 1);
  step(0.05);
  const double midway = play().healthDisplay;
  EXPECT_GT(midway, 1);
  EXPECT_LT(midway, 1.5);
  // A second change starts from the value shown, not from the old target.
  play().healthChange(-1);
  EXPECT_DOUBLE_EQ(play().health, 0.5);
  // The step is very short on purpose. A tween that restarted from the old target of 1.5 would
  // still be above the midway value after it.
  step(1.0 / 600);
  EXPECT_LT(play().healthDisplay, midway);
  step(0.25);
  EXPECT_DOUBLE_EQ(play().healthDisplay, 0.5);
  // No clamping here: the frame update clamps.
  play().healthChange(3);
  EXPECT_DOUBLE_EQ(play().health, 3.5);
}

TEST_F(PlayHud, HealthBarColoursComeFromTheIcons) {
  struct Case {
    bool vanilla;
  } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vanilla);
    // The setting must be made before start(), as the bar gets its colours while the play screen
    // is created.
    ClientPrefs::vanillaColors = c.vanilla;
    PlayState& p = start(builtIn("test"));
    // The unfilled part belongs to the opponent, whose icon is iconP2, and the fill to the player.
    // The vanilla pair is plain red and green. The comparison covers all 32 bits, so the alpha
    // must match too.
    kit::Color empty = c.vanilla ? 0xFFFF0000 : brisko::CoolUtil::dominantColor(*p.iconP2);
    kit::Color fill = c.vanilla ? 0xFF66FF33 : brisko::CoolUtil::dominantColor(*p.iconP1);
    ASSERT_TRUE(p.healthBar->graphic());
    ASSERT_TRUE(p.healthBar->fillGraphic());
    EXPECT_EQ(p.healthBar->graphic()->bitmap->getPixel32(1, 1), empty);
    EXPECT_EQ(p.healthBar->fillGraphic()->bitmap->getPixel32(1, 1), fill);
    EXPECT_DOUBLE_EQ(p.healthBar->value(), 1);
    game.reset();
  }
}

}  // namespace play_tests
