// The credits: lines of a credits file into rows, which files are read in which order, moving the
// selection over titles (wrap, Shift, held keys), links and colours of a row, the row sound, and
// what a stranger's credits file cannot do (huge files, icon keys out of the folder, a bad folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "kit/Keyboard.h"
#include "kit/Sound.h"
#include "kit/SoundTray.h"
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

// The game's own table: the shape the screen expects, and entries that say what the game is made
// of (no placeholders), each with a plain web link or none, and its own colour.
TEST(CreditsTable, SixSectionsOfRealEntries) {
  const auto& rows = CreditsState::builtInRows();
  ASSERT_EQ(rows.size(), 57u);
  std::vector<size_t> sections;
  std::set<std::string> icons;
  size_t titles = 0, blanks = 0;
  for (const Row& r : rows) {
    if (r.size() < 2) {
      ASSERT_EQ(r.size(), 1u);
      r[0].empty() ? ++blanks : ++titles;
      if (!r[0].empty() && &r != &rows[0]) sections.push_back(0);
      continue;
    }
    SCOPED_TRACE(r[0]);
    ASSERT_EQ(r.size(), 5u);
    ASSERT_FALSE(sections.empty());
    ++sections.back();
    EXPECT_EQ(r[0].find("Placeholder"), std::string::npos);
    EXPECT_NE(r[1], "nada");
    EXPECT_TRUE(icons.insert(r[1]).second) << "icon used twice";
    EXPECT_FALSE(r[2].empty());
    EXPECT_TRUE(r[3].empty() || r[3].rfind("https://", 0) == 0 || r[3].rfind("http://", 0) == 0) << r[3];
    EXPECT_EQ(r[4].size(), 6u);
    EXPECT_EQ(r[4].find_first_not_of("0123456789ABCDEF"), std::string::npos);
  }
  EXPECT_EQ(titles, 7u);
  EXPECT_EQ(blanks, 6u);
  EXPECT_EQ(sections, (std::vector<size_t>{6, 6, 6, 20, 5, 1}));
}

// Every built-in entry once selected and settled: its description is one line, and the box behind
// it covers neither the text nor the icon art of the row under it.
TEST_F(Credits, TheDescriptionBoxLeavesTheRowUnderTheSelectionClear) {
  auto c = credits();
  const auto cam = kit::G::camera();
  ASSERT_TRUE(cam);
  // The lowest row of an icon's picture that is not clear.
  auto artBottom = [](const brisko::AttachedSprite& icon) {
    const auto& bmp = icon.graphic()->bitmap;
    for (int y = bmp->height() - 1; y >= 0; --y)
      for (int x = 0; x < bmp->width(); ++x)
        if (bmp->getPixel32(x, y) >> 24) return y + 1;
    return 0;
  };
  double lineHeight = 0;
  size_t iconIndex = 0;
  for (int i = 3; i < static_cast<int>(c->creditsStuff.size()); ++i) {
    if (c->unselectableCheck(i)) continue;
    SCOPED_TRACE(c->creditsStuff[static_cast<size_t>(i)][0]);
    c->changeSelection(i - c->curSelected);
    ASSERT_EQ(c->curSelected, i);
    stepFor(0.6);
    if (lineHeight == 0) lineHeight = c->descText->height;
    EXPECT_DOUBLE_EQ(c->descText->height, lineHeight);  // one line, like the first
    const double boxTop = c->descBox->y;                 // on the screen: it does not scroll
    ++iconIndex;
    if (i + 1 >= static_cast<int>(c->creditsStuff.size())) continue;
    const auto& below = c->grpOptions->members[static_cast<size_t>(i + 1)];
    EXPECT_LT(below->y + below->height - cam->scroll.y, boxTop);
    if (!c->unselectableCheck(i + 1)) {
      const auto& icon = *c->iconArray[iconIndex];
      ASSERT_TRUE(icon.graphic());
      EXPECT_LT(icon.y + artBottom(icon) - cam->scroll.y, boxTop);
    }
  }
  EXPECT_EQ(iconIndex, 44u);
}

// Frames as a player sees them (saved as PNG when BRISKO_BINARY_DIR is set): the first entry, the
// longest description, the tiled backdrop's row, the last entry, and the volume tray over the list.
// Over the strip's top edge, the icon column shows the background only: no icon art runs into it.
class CreditsFrames : public Credits {
 protected:
  bool withWindow() const override { return true; }
  testing_support::Capture frame(const std::string& name) {
    auto shot = game().draw();
    if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
      game().game->captureToPng(std::string(dir) + "/menus-credits-" + name + ".png");
    return shot;
  }
};

TEST_F(CreditsFrames, RowsIconsAndTheDescriptionStrip) {
  auto c = credits();
  auto close = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24) return false;
    return true;
  };
  for (int row : {3, 37, CreditsState::kBackdropRow, 56}) {
    SCOPED_TRACE(row);
    c->changeSelection(row - c->curSelected);
    stepFor(1.2);
    const auto shot = frame("row" + std::to_string(row));
    if (c->rowBackdrop->visible) continue;  // the tiles differ from place to place
    const int edge = static_cast<int>(c->descBox->y) - 2;
    for (int x = 900; x < 1050; x += 2)
      ASSERT_TRUE(close(shot.at(x, edge), shot.at(1100, edge)))
          << x << ": " << std::hex << shot.at(x, edge) << " " << shot.at(1100, edge);
  }
  // The volume keys show their tray above the list.
  kit::G::sound().keysJustReleased = [](const std::vector<int>& keys) { return kit::G::keys().anyJustReleased(keys); };
  press(Key::MINUS);
  step(1.0 / 60);
  auto tray = kit::SoundTray::current();
  ASSERT_TRUE(tray);
  EXPECT_TRUE(tray->shown());
  EXPECT_EQ(tray->litBars(), 9);
  frame("volume-tray");
  kit::G::sound().keysJustReleased = nullptr;
  kit::G::sound().setVolume(1);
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
