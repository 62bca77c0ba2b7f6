// The week catalogue: the order weeks are found in, which file wins a name, what the mods list
// orders and disables, what each mode hides, and bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "core/SongMetadata.h"
#include "core/WeekData.h"
#include "kit/Log.h"
#include "play/PlayState.h"

using brisko::Paths;
using brisko::PlayState;
using brisko::WeekData;
namespace fs = std::filesystem;

namespace {

// A content root of its own in a temporary folder, filled by each test.
class Weeks : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and tmpl
    // holds the real folder name afterwards.
    std::string tmpl = (fs::temp_directory_path() / "brisko-weeks-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    Paths::resetForTests();
    Paths::setContentRoot(root_);
    PlayState::isStoryMode = false;
    PlayState::storyWeek = 0;
    // The sink captures this test object, so it has to be removed before the object goes away;
    // TearDown does that first.
    kit::setLogSink([this](const std::string& m) { messages_.push_back(m); });
  }
  void TearDown() override {
    kit::setLogSink({});
    Paths::resetForTests();
    Paths::setContentRoot("");
    WeekData::weeksList.clear();
    WeekData::weeksLoaded.clear();
    PlayState::isStoryMode = false;
    PlayState::storyWeek = 0;
    std::error_code ec;
    // The error_code form keeps a failed clean-up from throwing out of TearDown.
    fs::remove_all(root_, ec);
  }

  void write(const std::string& path, const std::string& text) {
    fs::path p = fs::path(root_) / path;
    // Parent folders are made on demand, so writing one file is enough to bring a mod folder into
    // being. Binary mode keeps line ends such as "\r\n" exactly as a test gives them.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // A week file whose storyName tells where it came from.
  void week(const std::string& path, const std::string& story, bool hideStory = false, bool hideFree = false) {
    write(path, "{\"songs\": [[\"Test\", \"dad\", [1, 2, 3]]], \"storyName\": \"" + story +
                    "\", \"hideStoryMode\": " + (hideStory ? "true" : "false") +
                    ", \"hideFreeplay\": " + (hideFree ? "true" : "false") + "}");
  }
  // The flag on PlayState and the argument are set to the same mode, so a reload is not left with
  // two different answers.
  void reload(bool storyMode) {
    PlayState::isStoryMode = storyMode;
    WeekData::reloadWeekFiles(storyMode);
  }
  // Gives the story name and the mod folder joined by "@", as in "A zeta@A"; nothing after the "@"
  // means the week belongs to no mod folder. find is used because operator[] would add an entry
  // for an unknown name.
  std::string story(const std::string& name) {
    auto it = WeekData::weeksLoaded.find(name);
    return it == WeekData::weeksLoaded.end() ? "<none>" : it->second->storyName + "@" + it->second->folder;
  }

  std::string root_;
  std::vector<std::string> messages_;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(Weeks, CatalogueOrderAndWhichFileWinsAName) {
  write("assets/weeks/weekList.txt", "week1\nweek2\n");
  week("assets/weeks/week1.json", "built-in 1");
  week("assets/weeks/week2.json", "built-in 2");
  week("assets/weeks/extra.json", "assets extra");
  week("mods/weeks/week2.json", "root 2");          // the mods root replaces the built-in week
  week("mods/weeks/rootweek.json", "root own");
  week("mods/A/weeks/week1.json", "A 1");           // a mod folder's copy is ignored
  week("mods/A/weeks/zeta.json", "A zeta");
  week("mods/A/weeks/alpha.json", "A alpha");
  write("mods/A/weeks/weekList.txt", "zeta\n");     // a folder's own list comes before its other files
  write("mods/A/weeks/notes.txt", "not a week");
  // A folder whose name ends in .json must not be taken for a week file, nor cause a message.
  fs::create_directories(fs::path(root_) / "mods/A/weeks/folder.json");
  week("mods/images/weeks/hidden.json", "content folder, no mod");

  reload(false);
  // The built-in list gives week1 and week2, followed by the unlisted weeks of the mods root and
  // then of assets. Folder A comes last, with zeta ahead of alpha because its own weekList.txt
  // names it.
  EXPECT_EQ(WeekData::weeksList, (Names{"week1", "week2", "rootweek", "extra", "zeta", "alpha"}));
  EXPECT_EQ(story("week1"), "built-in 1@");
  EXPECT_EQ(story("week2"), "root 2@");
  EXPECT_EQ(story("zeta"), "A zeta@A");
  EXPECT_TRUE(messages_.empty());

  auto zeta = WeekData::weeksLoaded["zeta"];
  ASSERT_EQ(zeta->songs.size(), 1u);
  EXPECT_EQ(zeta->songs[0].songName(), "Test");
  EXPECT_EQ(zeta->songs[0].character(), "dad");
  EXPECT_EQ(zeta->songs[0].color(), (std::vector<int>{1, 2, 3}));

  // Choosing a week makes its mod folder the current one. A week with no folder clears the
  // setting, so files of the mod chosen before are no longer looked up.
  WeekData::setDirectoryFromWeek(zeta);
  EXPECT_EQ(Paths::currentModDirectory(), "A");
  WeekData::setDirectoryFromWeek(WeekData::weeksLoaded["week2"]);
  EXPECT_EQ(Paths::currentModDirectory(), "");
  // The mod is set again because the previous call left it empty; without this the call with no
  // argument could do nothing and still pass.
  Paths::setCurrentModDirectory("A");
  WeekData::setDirectoryFromWeek();
  EXPECT_EQ(Paths::currentModDirectory(), "");
}

TEST_F(Weeks, EachModeLeavesOutTheWeeksHiddenForIt) {
  write("assets/weeks/weekList.txt", "week1\nweek2\n");
  week("assets/weeks/week1.json", "built-in 1", false, true);  // hidden from freeplay
  week("assets/weeks/week2.json", "built-in 2", true, false);  // hidden from story mode
  week("mods/A/weeks/week1.json", "A 1");                       // used where the built-in one is hidden
  week("mods/A/weeks/solo.json", "A solo", false, true);

  // In freeplay the built-in week1 is hidden, so the copy in A takes over the name and keeps its
  // place before week2. solo is hidden in this mode.
  reload(false);
  EXPECT_EQ(WeekData::weeksList, (Names{"week1", "week2"}));
  EXPECT_EQ(story("week1"), "A 1@A");
  EXPECT_EQ(story("week2"), "built-in 2@");

  // In story mode the built-in week1 is visible again and wins over A's copy, week2 drops out and
  // solo appears. The catalogue is rebuilt from the files, so nothing carries over from the first
  // reload.
  reload(true);
  EXPECT_EQ(WeekData::weeksList, (Names{"week1", "solo"}));
  EXPECT_EQ(story("week1"), "built-in 1@");

  PlayState::isStoryMode = false;
  WeekData::reloadWeekFiles();  // no argument: freeplay
  EXPECT_EQ(WeekData::weeksList, (Names{"week1", "week2"}));
}

TEST_F(Weeks, ModsListOrdersAndDisablesFolders) {
  struct Case {
    const char* modsList;  // nullptr: no file
    Names weeks;           // each folder X holds the week "weekX"
    const char* firstEnabled;
  };
  const Case cases[] = {
      {nullptr, {"weekA", "weekB", "weekC"}, ""},
      {"A|0\n", {"weekB", "weekC"}, ""},
      {"B|1\nA|1\n", {"weekB", "weekA", "weekC"}, "B"},
      {"Z|1\nA|1\n", {"weekA", "weekB", "weekC"}, "Z"},  // no such folder, still the first enabled
      {"C\nB|1\n", {"weekC", "weekB", "weekA"}, "B"},    // no "|": enabled, but never chosen
      {"A|0\nA|1\n", {"weekB", "weekC"}, "A"},
      {"A|1\nA|0\n", {"weekA", "weekB", "weekC"}, "A"},
      {"  B|1  \r\n\r\nC|1\n", {"weekB", "weekC", "weekA"}, "B"},
      {"../A|1\nweeks|1\nB|2\n", {"weekB", "weekA", "weekC"}, ""},  // no plain folder name; B|2 enabled
      {"../A|1\nweeks|1\nB|1\n", {"weekB", "weekA", "weekC"}, "B"},  // bad lines never hide a later mod
  };
  // With one week in each folder, the order of the weeks shows directly the order in which the
  // folders were visited.
  for (const char* m : {"A", "B", "C"}) week(std::string("mods/") + m + "/weeks/week" + m + ".json", m);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modsList ? c.modsList : "(no modsList.txt)");
    std::error_code ec;
    // The file of the previous case has to go, since the first case needs none. A file that does
    // not exist is no error here.
    fs::remove(fs::path(root_) / "modsList.txt", ec);
    if (c.modsList) write("modsList.txt", c.modsList);
    reload(false);
    // Listed folders come first in the order of their lines, then the unlisted ones: "B" and "A"
    // in the list give B, A, C. When a folder is listed twice its first line decides, so "A|0"
    // before "A|1" leaves A out.
    EXPECT_EQ(WeekData::weeksList, c.weeks);
    // C is made current first, so an expected "" proves that the call clears the setting when it
    // finds no enabled mod.
    Paths::setCurrentModDirectory("C");
    WeekData::loadTheFirstEnabledMod();
    // This lookup reads the list by itself and differs from the catalogue. With "A|0" and then
    // "A|1" the catalogue leaves A out, yet A is the first enabled mod here, because a later line
    // ending in "|1" still counts.
    EXPECT_EQ(Paths::currentModDirectory(), c.firstEnabled);
  }
}

TEST_F(Weeks, BadWeekFilesAreSkippedWithOneMessageEach) {
  write("assets/weeks/weekList.txt", "good\ncut\nempty\nlist\nnotweek\n../../escape\n");
  week("assets/weeks/good.json", "fine");
  write("assets/weeks/cut.json", "{\"songs\": [[\"Test\", \"dad\"");
  write("assets/weeks/empty.json", "");
  write("assets/weeks/list.json", "[1, 2]");
  write("assets/weeks/notweek.json", "{\"songs\": 5}");
  // The last name in the week list leads from assets/weeks to this valid file, so following it out
  // of the content folders would add a week to the catalogue.
  week("escape.json", "outside the content folders");
  week("mods/A/weeks/late.json", "later weeks still load");

  reload(false);
  EXPECT_EQ(WeekData::weeksList, (Names{"good", "late"}));
  // Three files are reported: the cut one, the list and the one whose songs are not a list. The
  // empty file and the name that leaves the folder are passed over without a message.
  ASSERT_EQ(messages_.size(), 3u);
  for (const char* file : {"assets/weeks/cut.json", "assets/weeks/list.json", "assets/weeks/notweek.json"}) {
    bool named = false;
    for (const auto& m : messages_) named = named || m.find(file) != std::string::npos;
    EXPECT_TRUE(named) << file;
  }
  EXPECT_FALSE(WeekData::getWeekFile("../escape.json").has_value());
  // escape.json exists right under the content root, so it is refused for where it lies and not
  // for being absent.
  EXPECT_FALSE(WeekData::getWeekFile("escape.json").has_value());
  EXPECT_TRUE(WeekData::getWeekFile("assets/weeks/good.json").has_value());
}

TEST_F(Weeks, CurrentWeekFollowsTheStoryIndex) {
  write("assets/weeks/weekList.txt", "week1\n");
  week("assets/weeks/week1.json", "one");
  reload(true);
  struct Case {
    int index;
    const char* name;  // nullptr: outside the catalogue
  };
  // The catalogue has one week, so 0 is the one valid index, with 1 just past the end and -1 just
  // before the start.
  for (const Case& c : {Case{0, "week1"}, Case{1, nullptr}, Case{-1, nullptr}}) {
    SCOPED_TRACE(c.index);
    PlayState::storyWeek = c.index;
    if (c.name) {
      EXPECT_EQ(WeekData::getWeekFileName(), c.name);
      ASSERT_NE(WeekData::getCurrentWeek(), nullptr);
      EXPECT_EQ(WeekData::getCurrentWeek()->storyName, "one");
    } else {
      // An index outside the catalogue gives no name and a null week, so callers have to check
      // before using either.
      EXPECT_EQ(WeekData::getWeekFileName(), std::nullopt);
      EXPECT_EQ(WeekData::getCurrentWeek(), nullptr);
    }
  }
}

TEST_F(Weeks, NewWeekAndWriteBack) {
  brisko::WeekFile w = WeekData::createWeekFile();
  // A new week starts from a filled-in template instead of empty fields, and the checks below fix
  // its contents.
  ASSERT_EQ(w.songs.size(), 3u);
  EXPECT_EQ(w.songs[2].songName(), "Last Step");
  EXPECT_EQ(w.songs[0].color(), (std::vector<int>{146, 113, 253}));
  EXPECT_EQ(w.weekCharacters, (Names{"dad", "bf", "gf"}));
  EXPECT_EQ(w.weekBefore, "week1");
  EXPECT_EQ(w.storyName, "Your New Week");
  EXPECT_EQ(w.weekName, "Custom Week");
  EXPECT_TRUE(w.startUnlocked);

  write("assets/weeks/custom.json",
        "{\"songs\": [[\"A\", \"bf\", [9, 8, 7], \"kept\"]], \"weekCharacters\": \"dad\", \"author\": \"me\"}");
  auto read = WeekData::getWeekFile("assets/weeks/custom.json");
  ASSERT_TRUE(read.has_value());
  // One value of the wrong kind does not make the whole file fail: the week still loads.
  EXPECT_TRUE(read->weekCharacters.empty());  // not a list: the field keeps its default...
  EXPECT_EQ(read->extra.get("weekCharacters").asString(), "dad");  // ...and the value is kept aside
  EXPECT_FALSE(read->hideFreeplay);
  kit::Value back = read->toValue();
  // The old text "dad" in extra must not overwrite the field when both have the same key, while
  // keys with no field, such as "author", are written from what was kept.
  EXPECT_TRUE(back.get("weekCharacters").isArray());  // the field is what is written
  EXPECT_EQ(back.get("author").asString(), "me");
  // A fourth cell that the song accessors do not cover survives the round trip.
  EXPECT_EQ(back.get("songs").at(0).at(3).asString(), "kept");
}

TEST_F(Weeks, FreeplayEntriesKeepTheModTheyWereMadeIn) {
  // The colour has its top bit set and does not fit a signed 32-bit integer as a positive number,
  // hence the cast, which the comparison below repeats.
  brisko::SongMetadata builtIn("Test", 0, "dad", static_cast<std::int32_t>(0xFF112233));
  EXPECT_EQ(builtIn.folder, "");
  EXPECT_EQ(builtIn.color, static_cast<std::int32_t>(0xFF112233));
  ASSERT_TRUE(Paths::setCurrentModDirectory("A"));
  brisko::SongMetadata modded("Other", 2, "bf", 0);
  ASSERT_TRUE(Paths::setCurrentModDirectory("B"));
  // The folder is taken from the current mod when the entry is constructed, so the later switch to
  // B leaves it at A. Freeplay can then list songs of several mods side by side.
  EXPECT_EQ(modded.folder, "A");
  EXPECT_EQ(modded.songName, "Other");
  EXPECT_EQ(modded.week, 2);
  EXPECT_EQ(modded.songCharacter, "bf");
}
