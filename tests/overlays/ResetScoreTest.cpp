// The reset-score prompt: its question as drawn in both modes, the answer keys, what a confirmed
// reset erases (and nothing else), and difficulties or weeks that name nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/CoolUtil.h"
#include "core/Highscore.h"
#include "core/WeekData.h"
#include "menus/FreeplayState.h"
#include "objects/Alphabet.h"
#include "objects/HealthIcon.h"
#include "options/OptionsFixture.h"
#include "overlays/ResetScoreSubState.h"
#include "support/TestGame.h"

namespace overlay_tests {
namespace {

using brisko::Highscore;
using brisko::ResetScoreSubState;
using kit::Value;
namespace Key = kit::Key;

// Seeds two songs and one week with a different score for each entry, so a reset that hits the
// wrong one shows up by its number. Tests answer the prompt by key and then compare memory or the
// save file.
class ResetPrompt : public options_tests::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    // The score maps are static, so they are emptied before and after each test. The difficulty
    // list is static too and is put back in TearDown.
    clearScores();
    difficulties_ = brisko::CoolUtil::difficulties;
    brisko::CoolUtil::difficulties = brisko::CoolUtil::defaultDifficulties;  // Normal, Hard
    brisko::WeekData::reloadWeekFiles(false);
    game = std::make_unique<testing_support::TestGame>([] { return std::make_shared<brisko::MusicBeatState>(); });
    // The save is bound before the scores below are stored, because the tests later look for them
    // on disk.
    bindMainSave();
    // Difficulty 0 is stored under the bare name "sine-walk", while difficulty 1 gets a suffix,
    // "sine-walk-hard". The last argument is the rating, kept in a map of its own.
    Highscore::saveScore("Sine Walk", 1000, 0, 0.5);
    Highscore::saveScore("Sine Walk", 2000, 1, 0.75);
    Highscore::saveScore("Test", 3000, 0, 0.9);
    Highscore::saveWeekScore("week1", 4000, 0);
    Highscore::saveWeekScore("week1", 5000, 1);
  }
  void TearDown() override {
    brisko::CoolUtil::difficulties = difficulties_;
    clearScores();
    OptionsTest::TearDown();
  }
  static void clearScores() {
    Highscore::weekScores.clear();
    Highscore::songScores.clear();
    Highscore::songRating.clear();
  }
  std::shared_ptr<ResetScoreSubState> prompt(const std::string& song, int difficulty, const std::string& icon,
                                             int week = -1) {
    auto p = std::make_shared<ResetScoreSubState>(song, difficulty, icon, week);
    screen()->openSubState(p);
    // The frame stepped here lets the screen open the prompt, so callers get one that already
    // takes keys.
    step();
    return p;
  }
  // The scores as written on disk.
  Value disk(const char* map) { return readSave("brisko").get(map); }
  std::vector<std::string> difficulties_;
};

TEST_F(ResetPrompt, ASongPromptAsDrawnThenYesErasesOnlyThatSongAtThatDifficulty) {
  // The old game is destroyed first. Assigning the new one directly would build it while the old
  // one still existed.
  game.reset();
  game = std::make_unique<testing_support::TestGame>([] { return std::make_shared<brisko::MusicBeatState>(); }, true);
  // The game is new, so the save is bound again. The scores seeded in SetUp are still in the
  // static maps.
  bindMainSave();
  auto p = prompt("Sine Walk", 1, "dad");
  // Gives the prompt time to fade in, so the capture and the alpha checks below see its final
  // look.
  stepFor(0.4);
  const testing_support::Capture frame = game->draw();
  game->game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/reset-score.png");
  {
    // The icon's frame reaches 10 px into the line by design; its drawing stays clear of the
    // first letter: dark columns between them, across the rows they share.
    const auto& line = *p->alphabetArray[1];
    // Only rows covered by both the icon and the text line count, from the lower of the two tops
    // to the higher of the two bottoms.
    const int y0 = static_cast<int>(std::max(line.y, p->icon->y));
    const int y1 = static_cast<int>(std::min(line.y + line.height, p->icon->y + p->icon->height));
    // A column is dark when no channel in those rows goes above 40, which leaves room for the
    // dimmed background.
    auto darkColumn = [&](int x) {
      for (int y = y0; y < y1; ++y) {
        const uint32_t c = frame.at(x, y);
        if (((c >> 16) & 0xFF) > 40 || ((c >> 8) & 0xFF) > 40 || (c & 0xFF) > 40) return false;
      }
      return true;
    };
    // Starts in the middle of the icon and walks right to the first dark column, where the icon's
    // drawing ends. The run of dark columns from there is the gap.
    int x = static_cast<int>(p->icon->x + p->icon->width / 2);
    while (x < frame.width && !darkColumn(x)) ++x;
    int gap = 0;
    while (x < frame.width && darkColumn(x)) ++x, ++gap;
    EXPECT_GE(gap, 8) << "clear columns between the icon and the song's name";
    // Without this bound, a missing text line would pass too, since the dark run would simply go
    // on to the window's edge.
    EXPECT_LT(x, line.x + 30) << "the gap ends at the first letter";
  }
  EXPECT_EQ(p->alphabetArray[0]->text, "Reset the score of");
  EXPECT_EQ(p->alphabetArray[1]->text, "Sine Walk (Hard)?");
  EXPECT_NEAR(p->bg->alpha(), 0.6, 1e-9);
  EXPECT_DOUBLE_EQ(p->alphabetArray[1]->alpha(), 1);
  ASSERT_TRUE(p->icon);
  EXPECT_LT(p->icon->x, p->alphabetArray[1]->x) << "the icon on the line's left";
  // "No" is chosen at first, so it stands at full size while "Yes" is smaller and dimmed.
  EXPECT_DOUBLE_EQ(p->noText->scale.x, 1);
  EXPECT_DOUBLE_EQ(p->yesText->scale.x, 0.75);
  EXPECT_DOUBLE_EQ(p->yesText->alpha(), 0.6);

  press(Key::LEFT);
  EXPECT_TRUE(p->onYes);
  EXPECT_EQ(p->icon->animation.name(), "lose");
  press(Key::ENTER);
  EXPECT_EQ(playingCount("cancelMenu.ogg"), 1);
  step();
  EXPECT_FALSE(screen()->subState);
  // An erased score is expected as 0 under its key. The neighbouring entries below keep their
  // seeded numbers: same song at the other difficulty, other song, and the week.
  EXPECT_EQ(disk("songScores").get("sine-walk-hard"), Value(0));
  EXPECT_EQ(disk("songRating").get("sine-walk-hard"), Value(0));
  EXPECT_EQ(disk("songScores").get("sine-walk"), Value(1000));
  EXPECT_EQ(disk("songRating").get("sine-walk"), Value(0.5));
  EXPECT_EQ(disk("songScores").get("test"), Value(3000));
  EXPECT_EQ(disk("weekScores").get("week1-hard"), Value(5000));
}

TEST_F(ResetPrompt, NoAtOnceBackAfterYesAndBothArrowsInOneFrameEraseNothing) {
  auto p = prompt("Sine Walk", 1, "dad");
  press(Key::ENTER);  // "No" is chosen at first
  step();
  EXPECT_EQ(Highscore::getScore("Sine Walk", 1), 2000);

  p = prompt("Sine Walk", 1, "dad");
  // Both arrows go down before a single step, so the prompt sees them in the same frame. Two
  // toggles would cancel out and leave "No" chosen.
  down(Key::LEFT);
  down(Key::RIGHT);
  step();
  up(Key::LEFT);
  up(Key::RIGHT);
  EXPECT_TRUE(p->onYes) << "toggled once";
  step();
  // "Yes" is chosen at this point, so going back must close the prompt without counting as an
  // answer.
  press(Key::ESCAPE);
  step();
  EXPECT_FALSE(screen()->subState);
  EXPECT_EQ(Highscore::getScore("Sine Walk", 1), 2000);
  EXPECT_EQ(disk("songScores").get("sine-walk-hard"), Value(2000));
}

// The shift is 60 times the text size: 0.8 gives 48 and 1 gives 60. A week of -1 means song mode.
// A week of 0 or more means week mode, where the line stays centred.
TEST_F(ResetPrompt, LongSubjectsAreDrawnSmallerAndWeeksHaveNoIconNorShift) {
  const struct {
    const char* song;
    int week;
    const char* subject;
    double size;
    double shift;
  } cases[] = {
      {"Warm Table", -1, "Warm Table (Normal)?", 0.8, 48},
      {"Sine Walk", -1, "Sine Walk (Normal)?", 0.8, 48},
      {"Test", -1, "Test (Normal)?", 1, 60},
      {"", 0, nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    auto p = prompt(c.song, 0, "bf", c.week);
    auto& line = *p->alphabetArray[1];
    // A second line with the same text and size is centred to find where the prompt's line would
    // stand without a shift. The difference between the two is the shift itself.
    brisko::Alphabet same(0, 0, p->subject(), true, false, 0.05, line.textSize);
    same.screenCenter(kit::Axes::X);
    const double centred = same.x;
    if (c.week >= 0) {
      EXPECT_FALSE(p->icon);
      EXPECT_NEAR(line.x, centred, 1e-6);
      EXPECT_NE(p->subject().find("(Normal)?"), std::string::npos) << p->subject();
    } else {
      EXPECT_EQ(p->subject(), c.subject);
      EXPECT_DOUBLE_EQ(line.textSize, c.size) << c.subject;
      EXPECT_NEAR(line.x - centred, c.shift, 1e-6) << c.subject;
      ASSERT_TRUE(p->icon);
    }
    p->close();
    step();
  }
}

TEST_F(ResetPrompt, WeekModeErasesThatWeekAtThatDifficultyOnly) {
  auto p = prompt("", 1, "", 0);
  // RIGHT moves from "No" to "Yes" just as LEFT does, because either arrow toggles the choice.
  press(Key::RIGHT);
  press(Key::ENTER);
  step();
  EXPECT_EQ(disk("weekScores").get("week1-hard"), Value(0));
  EXPECT_EQ(disk("weekScores").get("week1"), Value(4000));
  EXPECT_EQ(disk("songScores").get("sine-walk-hard"), Value(2000));
}

// With two difficulties the valid indices are 0 and 1, so 2, 5 and -1 name nothing, and neither
// does week 99. The unknown part is shown as "?", and a confirmed answer logs one line and leaves
// the scores alone.
TEST_F(ResetPrompt, ADifficultyOrWeekThatNamesNothingErasesNothing) {
  std::vector<std::string> logged;
  const struct {
    const char* song;
    int difficulty;
    int week;
    const char* shown;
  } cases[] = {
      {"Sine Walk", 2, -1, "Sine Walk (?)?"},
      {"Sine Walk", -1, -1, "Sine Walk (?)?"},
      {"", 1, 99, "? (Hard)?"},
      {"", 5, 0, nullptr},
  };
  for (const auto& c : cases) {
    auto p = prompt(c.song, c.difficulty, "dad", c.week);
    // The last case has no expected text, since its week is real and its name comes from the week
    // data.
    if (c.shown) EXPECT_EQ(p->subject(), c.shown);
    kit::setLogSink([&](const std::string& m) { logged.push_back(m); });
    logged.clear();
    press(Key::LEFT);
    press(Key::ENTER);
    // The sink refers to the local `logged`, so it is removed before that vector goes out of
    // scope.
    kit::setLogSink({});
    EXPECT_EQ(logged.size(), 1u) << c.difficulty << " " << c.week;
    step();
  }
  EXPECT_EQ(disk("songScores").get("sine-walk-hard"), Value(2000));
  EXPECT_EQ(disk("songScores").get("sine-walk"), Value(1000));
  EXPECT_EQ(disk("weekScores").get("week1-hard"), Value(5000));
  EXPECT_EQ(disk("weekScores").get("week1"), Value(4000));
}

TEST_F(ResetPrompt, FreeplaysResetKeyAsksForTheChosenSongWithItsIcon) {
  game.reset();
  // Without the skip, a transition could still be running when the reset key is pressed. The
  // selection and last difficulty are statics as well, so they are set to known values first.
  brisko::FlxTransitionableState::skipNextTransOut = true;
  brisko::FreeplayState::curSelected = 0;
  brisko::FreeplayState::lastDifficultyName = "";
  game = std::make_unique<testing_support::TestGame>([] { return std::make_shared<brisko::FreeplayState>(); });
  bindMainSave();
  step();
  auto* freeplay = dynamic_cast<brisko::FreeplayState*>(screen());
  ASSERT_TRUE(freeplay);
  ASSERT_FALSE(freeplay->songs.empty());
  // A reference into the state's own list, valid as long as that screen lives.
  const auto& entry = freeplay->songs.front();
  press(Key::R);
  step();
  auto p = std::dynamic_pointer_cast<ResetScoreSubState>(screen()->subState);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->song, entry.songName);
  EXPECT_EQ(p->subject(), entry.songName + " (Normal)?");
  ASSERT_TRUE(p->icon);
  EXPECT_EQ(p->icon->getCharacter(), entry.songCharacter);
  // With the prompt open, the keys belong to it, so the selection underneath has to stay at 0.
  press(Key::DOWN);  // the list holds still meanwhile
  EXPECT_EQ(brisko::FreeplayState::curSelected, 0);
}

}  // namespace
}  // namespace overlay_tests
