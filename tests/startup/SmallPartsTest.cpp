// Key names, the message-box icon codes, the dark title bar's calls and the achievements.
#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "kit/Reflect.h"
#include "startup/Achievements.h"
#include "startup/InputFormatter.h"
#include "startup/WindowsAPI.h"

using brisko::Achievements;
using brisko::HeaderCompilationBypass;
using brisko::InputFormatter;
using brisko::WindowsAPI;
using kit::Value;
using startup_test::Fresh;

// Checks key naming, message-box styles and the dark title bar through plain tests that compare
// tables or swap in recording callbacks for the system calls. The achievements tests need more, so
// they run on this fixture: Fresh gives each one an empty save folder, default statics and a bound
// main save. There, data goes from JSON on disk through the load into the Achievements statics,
// and back to disk through the settings save.
class AchievementsSave : public Fresh {};

// The pairs sample both ends of the runs: 48 and 57 give plain digits, 96 and 105 the same digits
// with a "#". Codes without a name give "---", negative ones included, except -2, which is "Any".
TEST(InputFormatter, KeyNames) {
  const std::pair<int, const char*> cases[] = {
      {-1, "---"},  {12, "---"},  {500, "---"},   {-3, "---"},   {8, "BckSpc"},      {17, "Ctrl"},  {18, "Alt"},
      {20, "Caps"}, {33, "PgUp"}, {34, "PgDown"}, {48, "0"},     {57, "9"},          {96, "#0"},    {105, "#9"},
      {106, "#*"},  {107, "#+"},  {109, "#-"},    {110, "#."},   {186, ";"},         {188, ","},    {190, "."},
      {192, "`"},   {219, "["},   {221, "]"},     {222, "'"},    {301, "PrtScrn"},   {187, "Plus"}, {189, "Minus"},
      {65, "A"},    {90, "Z"},    {112, "F1"},    {123, "F12"},  {32, "Space"},      {13, "Enter"}, {27, "Escape"},
      {37, "Left"}, {9, "Tab"},   {-2, "Any"},    {16, "Shift"}, {220, "Backslash"}, {46, "Delete"}};
  for (const auto& [code, name] : cases) EXPECT_EQ(InputFormatter::getKeyName(code), name) << code;
  // The same method must also be reachable by class and method name, with its argument boxed in a
  // Value.
  EXPECT_EQ(kit::Reflect::callStatic("InputFormatter", "getKeyName", {Value(8)}).asString(), "BckSpc");
}

TEST(MessageBox, IconCodesGiveIconAndButtons) {
  // Codes run in blocks of six: the remainder is the low hex digit and the block picks the high
  // one. So 9 = 6 + 3 gives 0x23, and 47 = 42 + 5 gives 0x45. Blocks starting at 24 and 30 both
  // return to 0x10.
  const std::pair<int, int> cases[] = {{0, 0x10},  {5, 0x15},  {6, 0x20},  {9, 0x23},  {11, 0x25}, {12, 0x30},
                                       {17, 0x35}, {18, 0x40}, {23, 0x45}, {24, 0x10}, {29, 0x15}, {30, 0x10},
                                       {35, 0x15}, {36, 0x30}, {41, 0x35}, {42, 0x40}, {47, 0x45}};
  for (const auto& [icon, style] : cases) EXPECT_EQ(HeaderCompilationBypass::styleFor(icon), style) << icon;
  // 48 and -1 lie just outside the valid range 0 to 47 and must give no style at all.
  EXPECT_FALSE(HeaderCompilationBypass::styleFor(48));
  EXPECT_FALSE(HeaderCompilationBypass::styleFor(-1));

  struct Shown {
    std::string caption, message;
    int style;
  };
  std::vector<Shown> shown;
  // show is shared by the whole program, and its replacement holds a reference to the local
  // vector, so it has to be put back before this test returns.
  auto saved = HeaderCompilationBypass::show;
  HeaderCompilationBypass::show = [&](const std::string& c, const std::string& m, int s) {
    shown.push_back({c, m, s});
  };
  HeaderCompilationBypass::messageBox("T", "M", 0);
  // Codes without a style must never reach show, so the four calls here leave two records.
  HeaderCompilationBypass::messageBox("T", "M", 48);
  HeaderCompilationBypass::messageBox("T", "M", -1);
  kit::Reflect::callStatic("HeaderCompilationBypass", "messageBox", {Value("A"), Value("B"), Value(9)});
  // Restored ahead of the ASSERT below, which leaves the test at once when it fails.
  HeaderCompilationBypass::show = saved;
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "T");
  EXPECT_EQ(shown[0].message, "M");
  EXPECT_EQ(shown[0].style, 0x10);
  EXPECT_EQ(shown[1].style, 0x23);
}

TEST(DarkTitleBar, SecondAttributeOnlyWhenTheFirstFails) {
  // 0 counts as success and -1 as failure: the first run must stop after attribute 19, the second
  // must go on to 20. The window is updated once either way.
  for (long firstResult : {0L, -1L}) {
    std::vector<unsigned> attributes;
    int updates = 0;
    WindowsAPI::DarkModeCalls calls;
    // Only the address matters: it serves as a handle the callbacks can recognise.
    int window = 0;
    calls.activeWindow = [&] { return static_cast<void*>(&window); };
    calls.setAttribute = [&](void* w, unsigned attribute, int value) -> long {
      EXPECT_EQ(w, &window);
      EXPECT_EQ(value, 1);
      attributes.push_back(attribute);
      return attribute == 19 ? firstResult : 0;
    };
    calls.updateWindow = [&](void*) { ++updates; };
    WindowsAPI::requestDarkMode(calls);
    const std::vector<unsigned> expected = firstResult == 0 ? std::vector<unsigned>{19} : std::vector<unsigned>{19, 20};
    EXPECT_EQ(attributes, expected);
    EXPECT_EQ(updates, 1);
  }
  HeaderCompilationBypass::darkMode();  // nothing happens off Windows, and nothing breaks
}

TEST_F(AchievementsSave, AchievementsTable) {
  EXPECT_EQ(Achievements::achievementShits.size(), 16u);
  EXPECT_EQ(Achievements::achievementsStuff.size(), 0u);
  for (size_t i = 0; i < 16; ++i) {
    const Value& row = Achievements::achievementShits.at(i);
    // Stops here on a short row, before column 4 is read from it.
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row.at(4).asBool(), i == 0 || i == 7 || i == 15) << i;
  }
  EXPECT_EQ(Achievements::achievementShits.at(10).at(2).asString(), "roadkill_enthusiast");
  EXPECT_EQ(Achievements::achievementShits.at(1).at(3).asString(), "week1");
  EXPECT_TRUE(Achievements::achievementShits.at(8).at(3).isNull());
  // No save was written, so the list has to be filled even when there is nothing to merge.
  Achievements::loadAchievements();
  EXPECT_EQ(Achievements::achievementsStuff, Achievements::achievementShits);  // the same list
}

TEST_F(AchievementsSave, AchievementsMergeTheirThreeKeys) {
  // Saved values of the wrong type are skipped: "x" is not true, 4 is not a tag. Names from the
  // map come before those from the list. A saved count is cut to a whole number, 57.8 to 57, and
  // is taken only while the running counter is 0, so 3 stays 3.
  struct Case {
    const char* save;
    int counterBefore;
    std::vector<std::string> unlocked;
    int counterAfter;
  } cases[] = {
      {R"({"achievementsUnlocked": ["ur_bad", "hype"]})", 0, {"ur_bad", "hype"}, 0},
      {R"({"achievementsMap": {"ur_good": true, "toastie": "x"}, "achievementsUnlocked": ["debugger", 4]})",
       0,
       {"ur_good", "debugger"},
       0},
      {R"({"henchmenDeath": 57})", 0, {}, 57},
      {R"({"henchmenDeath": 57.8})", 0, {}, 57},
      {R"({"henchmenDeath": 57})", 3, {}, 3},
      {R"({"henchmenDeath": "many"})", 0, {}, 0},
  };
  for (const Case& c : cases) {
    Achievements::resetToDefaults();
    // Set after the reset, which would overwrite it, and before the load, which looks at it.
    Achievements::henchmenDeath = c.counterBefore;
    writeSave("brisko", c.save);
    Achievements::loadAchievements();
    // Compares the whole key list, so an extra tag or another order fails too.
    EXPECT_EQ(Achievements::achievementsMap.keys(), c.unlocked) << c.save;
    for (const auto& tag : c.unlocked) EXPECT_TRUE(Achievements::achievementsMap.get(tag).asBool());
    EXPECT_EQ(Achievements::henchmenDeath, c.counterAfter) << c.save;
  }
  // They go back into the main save with the settings.
  Achievements::achievementsMap.set("two_keys", Value(true));
  Achievements::henchmenDeath = 101;
  ASSERT_TRUE(brisko::ClientPrefs::saveSettings());
  // Clears the statics and reads the file again, so the values checked below can only have come
  // from disk.
  restart();
  Achievements::loadAchievements();
  EXPECT_TRUE(Achievements::achievementsMap.get("two_keys").asBool());
  EXPECT_EQ(Achievements::henchmenDeath, 101);
}
