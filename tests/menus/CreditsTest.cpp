// The credits: lines of a credits file into rows, which files are read in which order, moving the
// selection over titles (wrap, Shift, held keys), links and colours of a row, the row sound, and
// what a stranger's credits file cannot do (huge files, icon keys out of the folder, a bad folder).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "kit/Sound.h"
#include "menus/CreditsState.h"
#include "menus/MenuFixture.h"

namespace menu_tests {
namespace {

using brisko::CreditsState;
using Row = CreditsState::Row;

class Credits : public MenuTest {
 protected:
  // The mod rows read (the built-in table taken off the end).
  static std::vector<Row> modRows(const CreditsState& c) {
    const size_t builtIn = CreditsState::builtInRows().size();
    return std::vector<Row>(c.creditsStuff.begin(), c.creditsStuff.end() - static_cast<long>(builtIn));
  }
  std::shared_ptr<CreditsState> credits() { return open(std::make_shared<CreditsState>()); }
};

TEST(CreditsFile, LinesBecomeRows) {
  struct Case {
    const char* text;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"Name::icon::what", {{"Name", "icon", "what"}, {""}}},
      {"N::i::d::https://a.example::00FF00", {{"N", "i", "d", "https://a.example", "00FF00", "M"}, {""}}},
      {"N::i::d::l::c::Other", {{"N", "i", "d", "l", "c", "Other", "M"}, {""}}},
      {"Section", {{"Section"}, {""}}},
      {"N::i::one\\ntwo", {{"N", "i", "one\ntwo"}, {""}}},
      {"N::i\r\nT", {{"N", "i\r"}, {"T"}, {""}}},
      {"", {{""}, {""}}},
      {"A\nB\n", {{"A"}, {"B"}, {""}, {""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CreditsState::parseCredits(c.text, "M"), c.rows);
  }
}

TEST_F(Credits, ModFilesComeInTheListsOrderThenTheFoldersThenTheGlobalFile) {
  for (const char* m : {"A", "B", "C", "D"}) write(std::string("mods/") + m + "/data/credits.txt", m);
  write("mods/data/credits.txt", "Global");
  write("modsList.txt", "C|1\nA|0\nB|1\nC|1");
  CreditsState c;
  c.loadCredits();
  EXPECT_EQ(modRows(c), (std::vector<Row>{{"C"}, {""}, {"B"}, {""}, {"D"}, {""}, {"Global"}, {""}}));
  // The built-in table closes the list.
  EXPECT_EQ(Row(c.creditsStuff.back()), CreditsState::builtInRows().back());

  // A list of one line is read like a longer one: the disabled mod stays unread.
  write("modsList.txt", "A|0");
  CreditsState one;
  one.loadCredits();
  EXPECT_EQ(modRows(one), (std::vector<Row>{{"B"}, {""}, {"C"}, {""}, {"D"}, {""}, {"Global"}, {""}}));
}

TEST_F(Credits, AHugeFileIsNotReadAndABadFolderNeverLeavesTheModFolders) {
  write("mods/Big/data/credits.txt", std::string(CreditsState::kMaxCreditsBytes + 1, 'x'));
  write("mods/data/credits.txt", "Kept");
  write("modsList.txt", "../../etc|1\nBig|1");
  actors_tests::Messages log;
  CreditsState c;
  c.loadCredits();
  EXPECT_EQ(modRows(c), (std::vector<Row>{{"Kept"}, {""}}));
  EXPECT_EQ(log.count("mods/Big/data/credits.txt: not read"), 1);
}

TEST_F(Credits, WithoutModCreditsTheFirstEntryIsRowThreeAndTitlesAreSkipped) {
  auto c = credits();
  ASSERT_EQ(c->creditsStuff.size(), 57u);
  EXPECT_EQ(c->curSelected, 3);
  EXPECT_EQ(c->descText->text(), c->creditsStuff[3][2]);
  EXPECT_GT(c->descBox->width, c->descText->width);
  press(Key::UP);
  EXPECT_EQ(c->curSelected, 56);
  // The backdrop glides to the row's colour and stays opaque on the way.
  stepFor(0.5);
  EXPECT_DOUBLE_EQ(c->bg->alpha(), 1);
  stepFor(0.6);
  EXPECT_EQ(c->bg->color() & 0xFFFFFF, c->getCurrentBGColor() & 0xFFFFFF);
  press(Key::DOWN);
  EXPECT_EQ(c->curSelected, 3);
  for (int i = 0; i < 4; ++i) press(Key::DOWN);
  ASSERT_EQ(c->curSelected, 7);
  down(Key::SHIFT);
  press(Key::DOWN);
  up(Key::SHIFT);
  EXPECT_EQ(c->curSelected, 13);  // 10 is a title: 3 more
  // Only the selected entry is fully opaque; titles stay so.
  EXPECT_DOUBLE_EQ(c->grpOptions->members[13]->alpha(), 1);
  EXPECT_DOUBLE_EQ(c->grpOptions->members[12]->alpha(), 0.6);
  EXPECT_DOUBLE_EQ(c->grpOptions->members[10]->alpha(), 1);
  EXPECT_DOUBLE_EQ(c->camFollow->y, c->grpOptions->members[13]->y);
}

TEST_F(Credits, AHeldKeyRepeatsEveryTenthOfASecondAfterHalfASecond) {
  auto c = credits();
  const double frame = 1.0 / 100;
  down(Key::DOWN);
  step(frame);
  EXPECT_EQ(c->curSelected, 4);
  // Held to 0.45 s: nothing more; past 0.5, 0.6 and 0.7 s: one row each.
  for (int i = 0; i < 44; ++i) step(frame);
  EXPECT_EQ(c->curSelected, 4);
  for (int i = 0; i < 10; ++i) step(frame);
  EXPECT_EQ(c->curSelected, 5);
  for (int i = 0; i < 10; ++i) step(frame);
  EXPECT_EQ(c->curSelected, 6);
  for (int i = 0; i < 10; ++i) step(frame);
  EXPECT_EQ(c->curSelected, 7);
  // A long frame moves as many rows as tenths passed, at once.
  step(0.4);
  EXPECT_EQ(c->curSelected, 11);
  up(Key::DOWN);
}

TEST_F(Credits, AcceptOpensOnlyPlainLinksOfMoreThanFourCharacters) {
  struct Case {
    Row row;
    std::vector<std::string> opened;
  };
  const std::string huge = "https://example.com/" + std::string(2040, 'a');
  const Case cases[] = {
      {{"N", "i", "d", "https://example.com/x", "00FF00"}, {"https://example.com/x"}},
      {{"N", "i", "d", "example.com"}, {"http://example.com"}},
      {{"N", "i", "d", "abcd"}, {}},
      {{"N", "i", "d", "abcde"}, {"http://abcde"}},
      {{"N", "i", "d"}, {}},
      {{"N", "i"}, {}},
      {{"N", "i", "d", "https://example.com/a b"}, {}},
      {{"N", "i", "d", "https://example.com/\x01x"}, {}},
      {{"N", "i", "d", huge}, {}},
      {{"N", "i", "d", huge.substr(0, 2048)}, {huge.substr(0, 2048)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.size() > 3 ? c.row[3].substr(0, 40) : "no link");
    opened.clear();
    CreditsState s;
    s.creditsStuff = {c.row};
    s.curSelected = 0;
    s.openSelectedLink();
    EXPECT_EQ(opened, c.opened);
  }
}

TEST_F(Credits, TheBackgroundColourOfARow) {
  struct Case {
    Row row;
    kit::Color want;
  };
  const Case cases[] = {
      {{"N", "i", "d", "l", "00FF00"}, 0xFF00FF00},   {{"N", "i", "d", "l", "0x8000FF00"}, 0x8000FF00},
      {{"N", "i", "d", "l", "abcdef"}, 0xFFABCDEF},   {{"N", "i", "d", "l", "green"}, 0xFFFFFFFF},
      {{"N", "i", "d", "l", ""}, 0xFFFFFFFF},         {{"N", "i", "d", "l"}, 0xFFFFFFFF},
      {{"N", "i", "d", "l", "0x1FFFFFFFF"}, 0xFFFFFFFF}, {{"N", "i", "d", "l", "0x"}, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.size() > 4 ? c.row[4] : "no colour");
    CreditsState s;
    s.creditsStuff = {c.row};
    s.curSelected = 0;
    EXPECT_EQ(s.getCurrentBGColor(), c.want);
  }
}

TEST_F(Credits, TheRowSoundRestartsAtFullVolumeAfterAFade) {
  auto c = credits();
  ASSERT_TRUE(c->rowSound);
  c->changeSelection(CreditsState::kSoundRow - c->curSelected);
  ASSERT_EQ(c->curSelected, CreditsState::kSoundRow);
  EXPECT_TRUE(c->rowSound->playing());
  press(Key::DOWN);
  EXPECT_EQ(c->curSelected, CreditsState::kSoundRow + 1);
  stepFor(1.5);
  EXPECT_NEAR(c->rowSound->volume(), 0, 1e-6);
  press(Key::UP);
  EXPECT_DOUBLE_EQ(c->rowSound->volume(), 1);
  EXPECT_TRUE(c->rowSound->playing());
  // The tiled backdrop shows on its own row only.
  EXPECT_FALSE(c->rowBackdrop->visible);
  c->changeSelection(2);
  EXPECT_TRUE(c->rowBackdrop->visible);
}

TEST_F(Credits, AStrangersRowShowsNoIconOutsideItsFolderAndSetsNoBadModFolder) {
  write("mods/M/data/credits.txt", "Up::../../secret::d::l::00FF00\nBad::entry01::d::l::00FF00::../x\nGood::entry01::d::l::00FF00::M");
  write("modsList.txt", "M|1\nX|0");
  auto c = credits();
  ASSERT_GE(c->iconArray.size(), 3u);
  EXPECT_FALSE(c->iconArray[0]->graphic());
  EXPECT_EQ(c->creditsStuff[1].size(), 7u);
  EXPECT_EQ(brisko::Paths::currentModDirectory(), "");
  // Back to the main menu.
  press(Key::ESCAPE);
  EXPECT_TRUE(c->quitting);
  stepFor(1);
  EXPECT_TRUE(shows("MainMenuState"));
}

}  // namespace
}  // namespace menu_tests
