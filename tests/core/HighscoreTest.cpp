// Highscore: the keep-the-best rules, first lookups, resets, week scores, the save round trip and
// floorDecimal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/CoolUtil.h"
#include "core/Highscore.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "support/FilePermissions.h"
#include "support/Scratch.h"

using brisko::CoolUtil;
using brisko::Highscore;

namespace {

// Plays scores into Highscore and checks what it holds in memory and what it leaves on disk.
// Highscore keeps static maps and writes them through the game's shared save, so the fixture moves
// the storage root to a scratch folder, sets a known difficulty list and empties the maps for each
// test. A restart is imitated by closing the save, forgetting the loaded data and calling load;
// onDisk reads the file through a separate Save instead.
class HighscoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The "saves" folder itself is not made here, so its existence later proves that something was
    // written.
    root_ = testing_support::makeScratchFolder("brisko-highscore") / "saves";
    savedRoot_ = kit::Save::storageRoot();
    // Closed and forgotten before the root moves, so that no data loaded from the former root is
    // carried into the scratch folder.
    kit::G::save().close();
    kit::Save::forgetLoaded();
    kit::Save::setStorageRoot(root_.string());
    savedDifficulties_ = CoolUtil::difficulties;
    // Index 0 is the default difficulty and adds no suffix to a key; the third name has a space to
    // test the hyphen.
    CoolUtil::difficulties = {"Normal", "Hard", "Very Hard"};
    Highscore::songScores.clear();
    Highscore::songRating.clear();
    Highscore::weekScores.clear();
  }
  void TearDown() override {
    // The save is closed while the root still points at the scratch folder; the folder goes last.
    kit::G::save().close();
    kit::Save::forgetLoaded();
    kit::Save::setStorageRoot(savedRoot_);
    CoolUtil::difficulties = savedDifficulties_;
    Highscore::songScores.clear();
    Highscore::songRating.clear();
    Highscore::weekScores.clear();
    // The parent is the scratch folder itself, with "saves" inside it.
    std::filesystem::remove_all(root_.parent_path());
  }

  // What a fresh start would read from the disk.
  static std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static kit::Value onDisk(const char* key) {
    kit::Save fresh;
    // Without this, bind could hand back the data already in memory and the check would say
    // nothing about the file.
    kit::Save::forgetLoaded();
    fresh.bind("brisko", "briskoOvrel");
    return fresh.data.get(key);
  }

  std::filesystem::path root_;
  std::string savedRoot_;
  std::vector<std::string> savedDifficulties_;
};

}  // namespace

TEST_F(HighscoreTest, KeysFollowTheSongFolderNameAndTheSuffix) {
  struct Case {
    std::string name;
    int diff;
    std::string want;
  };
  // The key is the name in lower case with hyphens for spaces, then the difficulty's suffix: "SINE
  // WALK" at index 2 gives "sine-walk" + "-very-hard".
  const Case cases[] = {
      {"Sine Walk", 0, "sine-walk"},
      {"sine walk", 1, "sine-walk-hard"},
      {"SINE WALK", 2, "sine-walk-very-hard"},
      {"week1", 1, "week1-hard"},
  };
  for (const auto& c : cases) EXPECT_EQ(Highscore::formatSong(c.name, c.diff), c.want);
  Highscore::saveScore("Sine Walk", 700, 1);
  EXPECT_EQ(Highscore::getScore("sine-walk", 1), 700) << "the same key";
}

TEST_F(HighscoreTest, OnlyAHigherScoreReplacesTheStoredOne) {
  // A rating belongs to the score it came with: 0.95 is dropped along with the lower 800, and 1200
  // brings its own 0 even though 0.9 was better.
  Highscore::saveScore("song", 1000, 0, 0.9);
  Highscore::saveScore("song", 800, 0, 0.95);  // lower: nothing changes
  EXPECT_EQ(Highscore::getScore("song", 0), 1000);
  EXPECT_DOUBLE_EQ(Highscore::getRating("song", 0), 0.9);
  Highscore::saveScore("song", 1000, 0, 0.5);  // equal: nothing changes
  EXPECT_DOUBLE_EQ(Highscore::getRating("song", 0), 0.9);
  Highscore::saveScore("song", 1200, 0, 0);  // higher, with a rating of 0 (stored)
  EXPECT_EQ(Highscore::getScore("song", 0), 1200);
  EXPECT_DOUBLE_EQ(Highscore::getRating("song", 0), 0);
  Highscore::saveScore("song", 1300);  // higher, no rating: the rating stays
  EXPECT_DOUBLE_EQ(Highscore::getRating("song", 0), 0);
  // saveScore has written the file by itself; the test asks for no flush.
  EXPECT_EQ(onDisk("songScores").get("song").asInt(), 1300);
}

TEST_F(HighscoreTest, AScoreWithoutRatingStoresNoRatingUntilItIsAskedFor) {
  Highscore::saveScore("fresh", 500, 1);
  EXPECT_EQ(Highscore::songScores["fresh-hard"], 500);
  // count is used because operator[] would add the very entry that must be absent. It is repeated
  // after getRating to show that the lookup adds none either.
  EXPECT_EQ(Highscore::songRating.count("fresh-hard"), 0u);
  EXPECT_DOUBLE_EQ(Highscore::getRating("fresh", 1), 0);
  EXPECT_EQ(Highscore::songRating.count("fresh-hard"), 0u);
  EXPECT_FALSE(onDisk("songRating").has("fresh-hard"));
}

TEST_F(HighscoreTest, LookupsNeverWrite) {
  EXPECT_EQ(Highscore::getScore("never played", 0), 0);
  EXPECT_EQ(Highscore::getWeekScore("week9", 1), 0);
  EXPECT_DOUBLE_EQ(Highscore::getRating("never played", 2), 0);
  EXPECT_TRUE(Highscore::songScores.empty());
  EXPECT_TRUE(Highscore::weekScores.empty());
  EXPECT_TRUE(Highscore::songRating.empty());
  EXPECT_FALSE(std::filesystem::exists(root_)) << "nothing was written";
}

// A good save the game may not read (mode 000) stays as it is: the game runs on empty scores, says
// so once, and no flush writes over it, so the scores are back once the permission is mended.
TEST_F(HighscoreTest, ASaveThatCannotBeReadIsLeftUntouched) {
  Highscore::saveScore("kept song", 900, 0, 0.75);
  // The path and the bytes are taken while the file can still be read, as the later comparison
  // needs both.
  const std::filesystem::path file = Highscore::save().filePath();
  // From here the game is as after a restart: nothing in memory, a good file on disk.
  kit::G::save().close();
  kit::Save::forgetLoaded();
  Highscore::songScores.clear();
  Highscore::songRating.clear();
  const std::string before = readFile(file);
  ASSERT_FALSE(before.empty());

  std::vector<std::string> messages;
  kit::setLogSink([&](const std::string& m) { messages.push_back(m); });
  std::filesystem::permissions(file, std::filesystem::perms::none);
  {
    // Permissions do not hold back a privileged user, so the guard is asked first whether they
    // count here; it covers only this block.
    testing_support::PermissionsEnforced enforced;
    if (!enforced.active()) {
      // The sink refers to the local `messages`, so it must be removed on this early way out too.
      kit::setLogSink({});
      GTEST_SKIP() << "file permissions cannot be enforced here";
    }
    Highscore::load();
    EXPECT_EQ(Highscore::getScore("kept song", 0), 0) << "runs on defaults";
    // 500 beats the 0 of the empty scores and is kept in memory; false reports only that the write
    // failed.
    EXPECT_FALSE(Highscore::saveScore("other song", 500)) << "the failed write reaches the caller";
    EXPECT_FALSE(Highscore::saveWeekScore("week1", 100));
    EXPECT_EQ(Highscore::getScore("other song", 0), 500) << "kept in memory for this run";
  }
  kit::setLogSink({});
  // Readable again before the comparison, which would otherwise see an empty text.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(readFile(file), before);
  // A single entry in the folder means that no temporary or backup file was left there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1) << "nothing beside it";
  // Two saves were refused above, but only the first adds a line.
  EXPECT_EQ(messages.size(), 2u) << "one line when reading, one when the first write is refused";

  kit::G::save().close();
  kit::Save::forgetLoaded();
  Highscore::load();
  EXPECT_EQ(Highscore::getScore("kept song", 0), 900);
  EXPECT_DOUBLE_EQ(Highscore::getRating("kept song", 0), 0.75);
}

TEST_F(HighscoreTest, ResetsKeepTheEntriesAtZero) {
  Highscore::saveScore("song", 900, 2, 0.8);
  Highscore::resetSong("song", 2);
  // `at` throws on a missing key, so this also proves that the entry was set to 0 and not erased.
  EXPECT_EQ(Highscore::songScores.at("song-very-hard"), 0);
  EXPECT_DOUBLE_EQ(Highscore::songRating.at("song-very-hard"), 0);
  Highscore::saveWeekScore("week1", 5000, 1);
  Highscore::resetWeek("week1", 1);
  EXPECT_EQ(Highscore::weekScores.at("week1-hard"), 0);
}

TEST_F(HighscoreTest, WeekScoresKeepTheBest) {
  Highscore::saveWeekScore("week1", 3000, 1);
  Highscore::saveWeekScore("week1", 2000, 1);
  EXPECT_EQ(Highscore::getWeekScore("week1", 1), 3000);
  Highscore::saveWeekScore("week1", 3500, 1);
  EXPECT_EQ(Highscore::getWeekScore("week1", 1), 3500);
  EXPECT_EQ(Highscore::getWeekScore("week1", 0), 0) << "another difficulty, another key";
}

TEST_F(HighscoreTest, LoadTakesTheMapsFromTheSave) {
  Highscore::saveScore("a", 10, 0, 0.5);
  Highscore::saveWeekScore("w", 20, 0);
  kit::G::save().close();
  kit::Save::forgetLoaded();
  Highscore::songScores.clear();
  Highscore::songRating.clear();
  // An entry that is not in the file, to show whether load replaces this map.
  Highscore::weekScores = {{"kept", 1}};

  // Replaces the stored {"w", 20} with a text. As load finds no map there, "kept" survives, while
  // the song maps are filled from the file.
  Highscore::save().data.set("weekScores", kit::Value("not a map"));  // leaves the map alone
  Highscore::save().data["songScores"].set("odd", kit::Value("text"));  // entries that are no numbers are skipped
  Highscore::load();
  EXPECT_EQ(Highscore::songScores, (std::map<std::string, int>{{"a", 10}}));
  EXPECT_EQ(Highscore::songRating.at("a"), 0.5);
  EXPECT_EQ(Highscore::weekScores, (std::map<std::string, int>{{"kept", 1}}));
}

TEST(HighscoreFloor, FloorDecimal) {
  struct Case {
    double value;
    int decimals;
    double want;
  };
  // The value is scaled, floored and scaled back: 97.4567 becomes 9745.67, then 9745, then 97.45.
  // Flooring goes down for negatives too, so -12.5 becomes -13 and gives -1.3. Negative decimals
  // count as 0. 3e10 with one decimal scales to 3e11, which a 32-bit int could not hold.
  const Case cases[] = {
      {97.4567, 2, 97.45}, {97.4567, 0, 97},   {97.4567, -3, 97}, {-1.25, 1, -1.3},
      {-0.5, 0, -1},       {3e10, 1, 3e10},    {0.999, 3, 0.999}, {12.0, 2, 12},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Highscore::floorDecimal(c.value, c.decimals), c.want, 1e-9) << c.value << " " << c.decimals;
}

TEST_F(HighscoreTest, ReachableByNameWithDefaults) {
  using kit::Reflect;
  using kit::Value;
  // Neither difficulty nor rating is given: the first counts as 0, while the second stays absent
  // and leaves no entry in songRating, as the check below shows.
  Reflect::callStatic("Highscore", "saveScore", {Value("By Name"), Value(321)});
  EXPECT_EQ(Reflect::callStatic("Highscore", "getScore", {Value("by name")}).asInt(), 321) << "absent diff is 0";
  EXPECT_EQ(Reflect::callStatic("Highscore", "getScore", {Value("by name"), Value()}).asInt(), 321) << "null diff is 0";
  EXPECT_TRUE(Reflect::getStatic("Highscore", "songScores").has("by-name"));
  EXPECT_FALSE(Reflect::getStatic("Highscore", "songRating").has("by-name"));
  EXPECT_DOUBLE_EQ(Reflect::callStatic("Highscore", "floorDecimal", {Value(-1.25), Value(1)}).asNumber(), -1.3);
}
