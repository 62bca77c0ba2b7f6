// Menu characters from their files (mods first, then the assets, then bf's file), with bad files
// named once and replaced by the default; week titles gliding to their row and flashing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "kit/Frames.h"
#include "menus/MenuCharacter.h"
#include "menus/MenuItem.h"
#include "play/PlayFixture.h"

using brisko::MenuCharacter;
using brisko::MenuItem;

namespace menus_tests {

namespace {

namespace fs = std::filesystem;

// Fixture for characters and week titles: the base set-up runs first, then a game without a window
// is built, because sprites load and update against it. Files a test adds go under the mods root
// and are recorded, so one test's characters can't leak into the next.
class MenuCharacters : public play_tests::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    game = std::make_unique<testing_support::TestGame>(nullptr, false);
  }
  void TearDown() override {
    std::error_code ec;
    // Full paths were recorded, so removal needs no look-up of the content root. The error code
    // keeps a failed removal from throwing and skipping the base tear-down.
    for (const auto& f : written_) fs::remove_all(f, ec);
    PlayTest::TearDown();
  }
  // A file under the mods root.
  void modFile(const std::string& rel, const std::string& text) {
    const fs::path file = fs::path(brisko::Paths::contentRoot()) / "mods" / rel;
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // character tries to read it.
    std::ofstream(file) << text;
    written_.push_back(file);
  }
  // A sprite without a frame gives an empty name, so the prefix checks fail with a message instead
  // of dereferencing null.
  static std::string frameName(const kit::Sprite& s) { return s.frame() ? s.frame()->name : ""; }

 private:
  std::vector<fs::path> written_;
};

}  // namespace

TEST_F(MenuCharacters, OnlyAChangeOfNameReloadsAndTheEmptyNameHides) {
  MenuCharacter c(10);
  EXPECT_EQ(c.character.value_or("?"), "bf");
  EXPECT_EQ(c.loadCount(), 1);
  EXPECT_EQ(c.animation.name(), "idle");
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test; whatever follows the animation's name is ignored.
  EXPECT_EQ(frameName(c).rfind("M BF Idle", 0), 0u) << frameName(c);
  EXPECT_DOUBLE_EQ(c.x, 10);
  EXPECT_DOUBLE_EQ(c.y, 0);
  c.changeCharacter("bf");
  EXPECT_EQ(c.loadCount(), 1);

  // A file just like bf's under another name still loads.
  modFile("images/menucharacters/twin.json",
          R"({"image": "Menu_BF", "scale": 1, "position": [0, 0], "idle_anim": "M BF Idle", "confirm_anim": "M BF Confirm"})");
  c.changeCharacter("twin");
  EXPECT_EQ(c.loadCount(), 2);
  // Only the current name is compared: bf was loaded before, yet coming back from twin counts as a
  // third load.
  c.changeCharacter("bf");
  EXPECT_EQ(c.loadCount(), 3);
  c.changeCharacter("dad");
  EXPECT_EQ(c.loadCount(), 4);
  EXPECT_EQ(frameName(c).rfind("M Dad Idle", 0), 0u) << frameName(c);
  EXPECT_TRUE(c.animation.getByName("idle")->looped);

  // The empty name hides the sprite without loading, so the count stays at 4 until a real name
  // shows it again.
  c.changeCharacter("");
  EXPECT_FALSE(c.visible);
  EXPECT_EQ(c.loadCount(), 4);
  c.changeCharacter("bf");
  EXPECT_TRUE(c.visible);
  EXPECT_EQ(c.loadCount(), 5);
  c.animation.play("confirm");
  EXPECT_FALSE(c.animation.curAnim()->looped);
  EXPECT_EQ(frameName(c).rfind("M BF Confirm", 0), 0u) << frameName(c);
  // 60 updates of 1/24 s are 2.5 s, enough for the unlooped confirm animation to reach its end.
  for (int i = 0; i < 60; ++i) c.update(1.0 / 24);
  EXPECT_TRUE(c.animation.curAnim()->finished);
}

TEST_F(MenuCharacters, ScaleAndPositionComeFromTheFile) {
  struct Case {
    const char* scale;  // the file's text for "scale", "" for none
    double want;
  };
  int n = 0;
  // A scale of exactly 1 gives 0.7, the same as a missing or non-numeric one; other numbers are
  // taken as they stand, above or below 1.
  for (const Case c : {Case{"1", 0.7}, Case{"0.9", 0.9}, Case{"1.2", 1.2}, Case{"", 0.7}, Case{"\"big\"", 0.7}}) {
    SCOPED_TRACE(c.scale);
    const std::string name = "scaled" + std::to_string(n++);
    modFile("images/menucharacters/" + name + ".json",
            std::string(R"({"image": "Menu_Dad", "idle_anim": "M Dad Idle", "confirm_anim": "M Dad Idle", )") +
                (*c.scale ? std::string("\"scale\": ") + c.scale + ", " : "") + R"("position": [100, -20]})");
    MenuCharacter m(0, name);
    EXPECT_DOUBLE_EQ(m.scale.x, c.want);
    EXPECT_DOUBLE_EQ(m.scale.y, c.want);
    // Positive x moves the image left, negative y moves it down.
    EXPECT_DOUBLE_EQ(m.offset.x, 100);
    // The offsets are equal for every scale in the table, so the file's position is not multiplied
    // by it.
    EXPECT_DOUBLE_EQ(m.offset.y, -20);
  }
  // A position with one element fills x and leaves y at 0.
  modFile("images/menucharacters/short.json",
          R"({"image": "Menu_Dad", "idle_anim": "M Dad Idle", "confirm_anim": "M Dad Idle", "position": [7]})");
  MenuCharacter s(0, "short");
  EXPECT_DOUBLE_EQ(s.offset.x, 7);
  EXPECT_DOUBLE_EQ(s.offset.y, 0);
}

TEST_F(MenuCharacters, AModFileWinsAndUnknownOrBadFilesGiveTheDefault) {
  // The mods' dad is drawn with bf's sheet.
  modFile("images/menucharacters/dad.json",
          R"({"image": "Menu_BF", "idle_anim": "M BF Idle", "confirm_anim": "M BF Confirm"})");
  EXPECT_EQ(frameName(MenuCharacter(0, "dad")).rfind("M BF Idle", 0), 0u);
  EXPECT_EQ(frameName(MenuCharacter(0, "nobody")).rfind("M BF Idle", 0), 0u);

  struct Bad {
    const char* name;
    const char* text;
  };
  // One row per way to fail: text that doesn't parse, a list instead of an object, each required
  // field missing, a sheet that doesn't exist, and an image path that climbs out of its folder.
  const Bad bad[] = {
      {"notjson", "{image: Menu_Dad"},
      {"list", "[1, 2]"},
      {"noimage", R"({"idle_anim": "M Dad Idle", "confirm_anim": "M Dad Idle"})"},
      {"noidle", R"({"image": "Menu_Dad", "confirm_anim": "M Dad Idle"})"},
      {"noconfirm", R"({"image": "Menu_Dad", "idle_anim": "M Dad Idle"})"},
      {"nosheet", R"({"image": "Menu_Nobody", "idle_anim": "x", "confirm_anim": "y"})"},
      {"escape", R"({"image": "../Menu_Dad", "idle_anim": "x", "confirm_anim": "y"})"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    modFile(std::string("images/menucharacters/") + b.name + ".json", b.text);
    play_tests::Messages log;
    MenuCharacter m(0, b.name);
    EXPECT_TRUE(m.visible);
    EXPECT_EQ(frameName(m).rfind("M BF Idle", 0), 0u) << frameName(m);
    const std::string file = std::string(b.name) + ".json";
    // The log is new for each row, and only lines naming this row's file count, so the bad file
    // must be reported exactly once.
    EXPECT_EQ(std::count_if(log.list.begin(), log.list.end(),
                            [&](const std::string& l) { return l.find(file) != std::string::npos; }),
              1);
  }
}

TEST_F(MenuCharacters, WithoutAUsableDefaultTheSpriteHides) {
  const std::string saved = MenuCharacter::DEFAULT_CHARACTER;
  modFile("images/menucharacters/broken.json", "not json");
  MenuCharacter::DEFAULT_CHARACTER = "broken";
  play_tests::Messages log;
  MenuCharacter m(0, "nobody-either");
  // The default is static and shared by later tests, so it is put back right after the constructor
  // has used it.
  MenuCharacter::DEFAULT_CHARACTER = saved;
  EXPECT_FALSE(m.visible);
  // Both the requested name and the default fail here, yet just one line is logged.
  EXPECT_EQ(log.list.size(), 1u);
}

TEST_F(MenuCharacters, WeekTitlesGlideToTheirRow) {
  struct Case {
    double targetY, settles;
  };
  // Rows lie 120 px apart around 480: row 2 settles at 480 + 2 * 120 = 720, row -1 at 360.
  for (const Case c : {Case{0, 480}, Case{2, 720}, Case{-1, 360}}) {
    MenuItem item(300, 0, "week1");
    item.targetY = c.targetY;
    // Four seconds of frames let the glide from y = 0 come within the 0.01 tolerance; x must not
    // move.
    for (int i = 0; i < 240; ++i) item.update(1.0 / 60);
    EXPECT_NEAR(item.y, c.settles, 0.01) << c.targetY;
    EXPECT_DOUBLE_EQ(item.x, 300);
  }
  MenuItem item(0, 0, "week1");
  EXPECT_DOUBLE_EQ(item.scale.x, 0.7);
  EXPECT_GT(item.frameWidth, 0);
  MenuItem none(0, 0);  // "storymenu/" names no file
  EXPECT_EQ(none.fakeFramerate, 6);
}

TEST_F(MenuCharacters, AChosenTitleFlashesOnItsPeriod) {
  // The flash period is fixed at construction from the last frame's length, so this step has to
  // come before the item is made.
  game->step(1.0 / 60);
  MenuItem item(0, 0, "week1");
  ASSERT_EQ(item.fakeFramerate, 6);
  item.update(1.0 / 60);
  auto rgb = [&item] { return item.color() & 0xFFFFFF; };
  EXPECT_EQ(rgb(), 0xFFFFFFu);
  item.startFlashing();
  std::string seen;
  for (int i = 0; i < 11; ++i) {
    item.update(1.0 / 60);
    // Any third colour becomes '?', which breaks the match below.
    seen += rgb() == 0xFFFFFF ? 'w' : (rgb() == 0x33FFFF ? 't' : '?');
  }
  // With a period of 6, updates 1 and 2 are white, 3 to 5 tinted, 6 to 8 white and 9 to 11 tinted.
  // The first white run is one shorter because the count is already 1 at the first update.
  EXPECT_EQ(seen, "wwtttwwwttt");

  // A frame of 0.25 s at construction: the period is still a divisor.
  game->step(0.25);
  MenuItem slow(0, 0, "week1");
  EXPECT_EQ(slow.fakeFramerate, 1);
  slow.startFlashing();
  // Getting through this update with the smallest period is the whole check; the colour is not
  // examined.
  slow.update(0.25);
  SUCCEED();
}

}  // namespace menus_tests
