// The alphabet text and its letters over the game's own alphabet atlas (assets/images/alphabet):
// layout at once (bold and plain), spaces and dropped characters, typed text on its timers with
// line breaks, changing the text, the menu-row motion, and the letters' prefixes and adjustments.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/actors/ActorsFixture.h"
#include "kit/G.h"
#include "kit/Sound.h"
#include "objects/Alphabet.h"

using brisko::AlphaCharacter;
using brisko::Alphabet;

namespace {

class AlphabetTest : public actors_tests::ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    useRoot(gameRoot());
  }
  // The glyph size of an atlas frame.
  static kit::Point glyph(const AlphaCharacter& letter, const std::string& frame) {
    auto f = letter.frames() ? letter.frames()->getByName(frame) : nullptr;
    return f ? f->sourceSize : kit::Point(-1, -1);
  }
  static std::vector<std::string> names(Alphabet& a) {
    std::vector<std::string> out;
    for (auto& l : a.lettersArray) out.push_back(l->animation.name());
    return out;
  }
};

TEST_F(AlphabetTest, BoldLineStandsLetterAfterLetter) {
  auto a = std::make_shared<Alphabet>(100, 50, "AB  C", true);
  ASSERT_EQ(a->lettersArray.size(), 3u);
  EXPECT_EQ(names(*a), (std::vector<std::string>{"A", "B", "C"}));
  auto& l = a->lettersArray;
  // The widths are the glyphs' (the first frame of the atlas, "A bold", sets scale 1).
  EXPECT_DOUBLE_EQ(l[0]->width, glyph(*l[0], "A bold0000").x);
  EXPECT_DOUBLE_EQ(l[1]->width, glyph(*l[1], "B bold0000").x);
  EXPECT_DOUBLE_EQ(l[0]->scale.x, 1);
  // In the text's coordinates: A at 0, B at A's right edge, C two spaces (2 × 40) after B.
  EXPECT_DOUBLE_EQ(l[0]->x, 100);
  EXPECT_DOUBLE_EQ(l[1]->x, 100 + l[0]->width);
  EXPECT_DOUBLE_EQ(l[2]->x, l[1]->x + l[1]->width + 80);
  for (auto& letter : l) EXPECT_DOUBLE_EQ(letter->y, 50);  // bold letters keep y 0
  EXPECT_FALSE(a->finishedText);
  EXPECT_EQ(a->lastSprite, l[2]);
  // Moving the text moves the letters.
  a->setPosition(0, 0);
  EXPECT_DOUBLE_EQ(l[0]->x, 0);
  EXPECT_DOUBLE_EQ(l[2]->y, 0);
}

TEST_F(AlphabetTest, PlainLineStandsOnItsBaseLine) {
  auto a = std::make_shared<Alphabet>(0, 10, "aA7#(", false);
  ASSERT_EQ(a->lettersArray.size(), 5u);
  auto& l = a->lettersArray;
  const char* frames[] = {"a lowercase0000", "A capital0000", "70000", "hashtag0000", "(0000"};
  double x = 0;
  for (size_t i = 0; i < l.size(); ++i) {
    SCOPED_TRACE(frames[i]);
    kit::Point size = glyph(*l[i], frames[i]);
    ASSERT_GT(size.x, 0);
    EXPECT_DOUBLE_EQ(l[i]->width, size.x);
    EXPECT_DOUBLE_EQ(l[i]->x, x);
    EXPECT_DOUBLE_EQ(l[i]->y, 10 + 110 - size.y);
    x += l[i]->width;
  }
}

TEST_F(AlphabetTest, SpacesUnderscoresAndDroppedCharacters) {
  struct Case {
    const char* text;
    bool bold;
    double size;
    std::vector<std::string> letters;
    double secondGap;  // x of the second letter minus the first letter's right edge (when two or more)
    double firstX;
  } cases[] = {
      {"  a", false, 1, {"a"}, 0, 80},
      {"  a", false, 0.5, {"a"}, 0, 40},
      {"a_b", true, 1, {"a", "b"}, 40, 0},         // bold: the underscore is a space
      {"a_b", false, 1, {"a", "_", "b"}, 0, 0},    // plain: it is drawn
      {"a\\nb", false, 1, {"a", "n", "b"}, 0, 0},  // untyped: one line, the backslash dropped
      {"x&/\xC3\xA9\ty", false, 1, {"x", "y"}, 0, 0},  // no room for dropped characters
      {"a   ", true, 1, {"a"}, 0, 0},                // trailing spaces take no room
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto a = std::make_shared<Alphabet>(0, 0, c.text, c.bold, false, 0.05, c.size);
    ASSERT_EQ(names(*a), c.letters);
    EXPECT_DOUBLE_EQ(a->lettersArray[0]->x, c.firstX);
    if (c.letters.size() >= 2) {
      auto& l = a->lettersArray;
      EXPECT_DOUBLE_EQ(l[1]->x - (l[0]->x + l[0]->width), c.secondGap);
    }
  }
  for (const char* nothing : {"", "   ", "&&//"}) {
    SCOPED_TRACE(nothing);
    auto a = std::make_shared<Alphabet>(0, 0, nothing, true);
    EXPECT_EQ(a->length(), 0);
    EXPECT_EQ(a->finishedText, std::string(nothing).empty());
  }
}

TEST_F(AlphabetTest, TypedTextShowsOneCharacterPerTick) {
  auto a = std::make_shared<Alphabet>(0, 0, "ab c", true, true, 0.05);
  EXPECT_EQ(a->length(), 0);
  EXPECT_EQ(a->typingSpeed, 0.05);
  step(0.1);  // the start delay is over; the typing timer starts
  EXPECT_EQ(a->length(), 0);
  step(0.05);
  ASSERT_EQ(a->length(), 1);
  EXPECT_NE(a->dialogueSound, nullptr);  // one typing sound per letter
  step(0.05);
  EXPECT_EQ(a->length(), 2);
  step(0.05);  // the space places nothing
  EXPECT_EQ(a->length(), 2);
  EXPECT_FALSE(a->finishedText);
  step(0.05);
  EXPECT_EQ(a->length(), 3);
  EXPECT_TRUE(a->finishedText);
  EXPECT_EQ(a->typeTimer, nullptr);
  // Typed spacing: 90 px in, 3 px between letters, 20 px per space; bold letters 55 px down.
  auto& l = a->lettersArray;
  EXPECT_DOUBLE_EQ(l[0]->x, 90);
  EXPECT_DOUBLE_EQ(l[1]->x, 90 + l[0]->width + 3);
  EXPECT_DOUBLE_EQ(l[2]->x, l[1]->x + l[1]->width + 3 + 20);
  EXPECT_DOUBLE_EQ(l[0]->y, 55);
  step(0.5);
  EXPECT_EQ(a->length(), 3);
}

TEST_F(AlphabetTest, TypedTextWithoutIntervalIsCompleteAtOnce) {
  auto& sounds = kit::G::sound().list;
  size_t before = sounds.members.size();
  auto a = std::make_shared<Alphabet>(0, 0, "hello", false, true, 0);
  EXPECT_TRUE(a->finishedText);
  EXPECT_EQ(a->length(), 5);
  EXPECT_EQ(a->typeTimer, nullptr);
  ASSERT_NE(a->dialogueSound, nullptr);
  EXPECT_EQ(sounds.members.size(), before + 1);  // exactly one typing sound
}

TEST_F(AlphabetTest, TypedLineBreaks) {
  // By mark: a backslash and an n start a new line and are not drawn.
  auto a = std::make_shared<Alphabet>(0, 0, "ab\\ncd", true, true, 0);
  ASSERT_EQ(names(*a), (std::vector<std::string>{"a", "b", "c", "d"}));
  auto& l = a->lettersArray;
  EXPECT_EQ(l[2]->row, 1);
  EXPECT_DOUBLE_EQ(l[2]->x, 90);
  EXPECT_DOUBLE_EQ(l[2]->y, 110);  // bold: 55 × line number
  EXPECT_DOUBLE_EQ(a->y, 0);

  // Plain letters stand on the base line of their row.
  auto p = std::make_shared<Alphabet>(0, 0, "a\\na", false, true, 0);
  ASSERT_EQ(p->length(), 2);
  EXPECT_DOUBLE_EQ(p->lettersArray[1]->y - p->lettersArray[0]->y, 60);

  // The third line moves the text 24 px up, once.
  auto three = std::make_shared<Alphabet>(0, 100, "a\\nb\\nc\\nd", true, true, 0);
  EXPECT_EQ(three->curRow, 3);
  EXPECT_DOUBLE_EQ(three->y, 76);

  // By width: a space reached at 65 % of the screen width breaks the line and is used up.
  std::string longLine(40, 'm');
  auto w = std::make_shared<Alphabet>(0, 0, longLine + " b", false, true, 0);
  ASSERT_EQ(w->length(), 41);
  auto b = w->lettersArray.back();
  EXPECT_EQ(b->row, 1);
  EXPECT_DOUBLE_EQ(b->x, 90);
  EXPECT_EQ(w->consecutiveSpaces, 0);
}

TEST_F(AlphabetTest, ChangeTextReplacesEveryLetterAndKeepsThePlace) {
  auto a = std::make_shared<Alphabet>(200, 300, "old text", true);
  a->changeText("new");
  EXPECT_EQ(names(*a), (std::vector<std::string>{"n", "e", "w"}));
  EXPECT_EQ(a->length(), 3);
  EXPECT_DOUBLE_EQ(a->x, 200);
  EXPECT_DOUBLE_EQ(a->y, 300);
  EXPECT_DOUBLE_EQ(a->lettersArray[0]->x, 200);
  EXPECT_EQ(a->text, "new");
  EXPECT_EQ(a->typingSpeed, 0.05);
  a->changeText("x", 0.02);
  EXPECT_EQ(a->typingSpeed, 0.02);
  a->changeText("");
  EXPECT_EQ(a->length(), 0);
  EXPECT_TRUE(a->finishedText);
}

TEST_F(AlphabetTest, ChangeTextOfALongTextLeavesTheLettersAFreshTextWouldHave) {
  // A 100 KB text changed to another (the letters go in one pass, not one walk each), with a move
  // of the group not yet pushed to its members and a member that is not one of the letters.
  auto build = [](size_t n, char first) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += static_cast<char>(first + i % 26);
    return t;
  };
  for (size_t n : {size_t{8}, size_t{100 * 1024}}) {
    SCOPED_TRACE(n);
    const std::string next = build(n / 8 + 3, 'A');
    auto a = std::make_shared<Alphabet>(0, 0, build(n, 'a'), true);
    auto other = std::make_shared<AlphaCharacter>(5, 7, 1.0);
    a->add(other);
    a->x = 40;  // a direct write: the next sync moves every member
    a->y = 60;
    a->changeText(next);
    auto fresh = std::make_shared<Alphabet>(40, 60, next, true);
    ASSERT_EQ(a->lettersArray.size(), fresh->lettersArray.size());
    ASSERT_EQ(a->length(), fresh->length() + 1);
    EXPECT_EQ(a->members().front(), other);
    EXPECT_DOUBLE_EQ(other->x, 45);
    EXPECT_DOUBLE_EQ(other->y, 67);
    for (size_t i = 0; i < fresh->lettersArray.size(); i += (i < 64 ? 1 : 997)) {
      const auto& l = *a->lettersArray[i];
      const auto& f = *fresh->lettersArray[i];
      ASSERT_EQ(l.animation.name(), f.animation.name()) << i;
      ASSERT_DOUBLE_EQ(l.x, f.x) << i;
      ASSERT_DOUBLE_EQ(l.y, f.y) << i;
      ASSERT_EQ(a->members()[i + 1], a->lettersArray[i]) << i;
    }
    fresh->add(std::make_shared<AlphaCharacter>(5, 7, 1.0));
    EXPECT_DOUBLE_EQ(a->width, fresh->groupWidth());
    EXPECT_DOUBLE_EQ(a->height, fresh->groupHeight());
    a->destroy();
    fresh->destroy();
  }
}

TEST_F(AlphabetTest, ChangeTextStopsTheRunningTyping) {
  auto a = std::make_shared<Alphabet>(0, 0, "abcdefgh", true, true, 0.05);
  step(0.1);
  step(0.05, 2);
  EXPECT_EQ(a->length(), 2);
  a->changeText("xy");
  EXPECT_EQ(a->length(), 0);
  // The old timer is gone: nothing shows before the new start delay and interval have passed.
  step(0.05);
  EXPECT_EQ(a->length(), 0);
  step(0.05);
  EXPECT_EQ(a->length(), 0);
  step(0.05);
  EXPECT_EQ(a->length(), 1);
  step(0.05, 10);
  EXPECT_EQ(names(*a), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(a->finishedText);
  // killTheTimer leaves what was placed.
  a->changeText("abcdef");
  step(0.1);
  step(0.05);
  a->killTheTimer();
  step(0.05, 10);
  EXPECT_EQ(a->length(), 1);
  EXPECT_FALSE(a->finishedText);
}

TEST_F(AlphabetTest, MenuRowGlidesToItsSlot) {
  struct Case {
    double targetY;
    double x, y;
  } cases[] = {{0, 90, 345.6}, {1, 110, 501.6}, {-2, 50, 33.6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.targetY);
    auto a = std::make_shared<Alphabet>(0, 0, "row", true);
    a->isMenuItem = true;
    a->targetY = c.targetY;
    a->update(0.2);  // the factor is clamped to 1: exactly on the slot
    EXPECT_NEAR(a->x, c.x, 1e-9);
    EXPECT_NEAR(a->y, c.y, 1e-9);
    EXPECT_NEAR(a->lettersArray[0]->x, c.x, 1e-9);
  }
  // One frame at 60 fps covers 16 % of the way.
  auto a = std::make_shared<Alphabet>(0, 0, "row", true);
  a->isMenuItem = true;
  a->update(1.0 / 60);
  EXPECT_NEAR(a->y, 345.6 * 0.16, 1e-9);
  EXPECT_NEAR(a->x, 90 * 0.16, 1e-9);
  // forceX pins x while y glides.
  a->forceX = 500;
  a->update(1.0 / 60);
  EXPECT_DOUBLE_EQ(a->x, 500);
  EXPECT_GT(a->y, 345.6 * 0.16);
  // Centred rows ignore targetY and xAdd.
  auto c = std::make_shared<Alphabet>(0, 0, "row", true);
  c->isMenuItem = true;
  c->isCentered = true;
  c->targetY = 3;
  c->xAdd = 70;
  c->update(1.0 / 60);
  EXPECT_NEAR(c->x, (1280 - c->groupWidth()) / 2 - 50, 1e-9);
  // Without isMenuItem nothing moves.
  auto still = std::make_shared<Alphabet>(5, 6, "row", true);
  still->update(0.2);
  EXPECT_DOUBLE_EQ(still->x, 5);
  EXPECT_DOUBLE_EQ(still->y, 6);
}

TEST_F(AlphabetTest, LetterPrefixesByFace) {
  struct Case {
    std::string prefix, expected;
  } cases[] = {
      {AlphaCharacter::boldLetterPrefix("a"), "A bold"},
      {AlphaCharacter::boldLetterPrefix("A"), "A bold"},
      {AlphaCharacter::letterPrefix("a"), "a lowercase"},
      {AlphaCharacter::letterPrefix("A"), "A capital"},
      {AlphaCharacter::boldNumberPrefix("7"), "bold7"},
      {AlphaCharacter::boldSymbolPrefix("#"), "bold #"},
      {AlphaCharacter::boldSymbolPrefix("."), "PERIOD bold"},
      {AlphaCharacter::boldSymbolPrefix("'"), "APOSTRAPHIE bold"},
      {AlphaCharacter::boldSymbolPrefix("?"), "QUESTION MARK bold"},
      {AlphaCharacter::boldSymbolPrefix("!"), "EXCLAMATION POINT bold"},
      {AlphaCharacter::boldSymbolPrefix("("), "bold ("},
      {AlphaCharacter::symbolPrefix("("), "("},
      {AlphaCharacter::symbolPrefix("#"), "hashtag"},
      {AlphaCharacter::symbolPrefix(","), "comma"},
      {AlphaCharacter::symbolPrefix("'"), "apostraphie"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.prefix, c.expected);
  // Both cases of a bold letter show the same glyph.
  AlphaCharacter lower(0, 0, 1), upper(0, 0, 1);
  lower.createBoldLetter("a");
  upper.createBoldLetter("A");
  EXPECT_EQ(lower.animation.frameName(), upper.animation.frameName());
  EXPECT_EQ(lower.animation.frameName(), "A bold0000");
}

TEST_F(AlphabetTest, LetterPlacementRules) {
  // A plain letter on row 0 and row 1.
  AlphaCharacter a0(0, 0, 1), a1(0, 0, 1);
  a1.row = 1;
  a0.createLetter("a");
  a1.createLetter("a");
  EXPECT_DOUBLE_EQ(a0.y, 110 - a0.height);
  EXPECT_DOUBLE_EQ(a1.y, 170 - a1.height);
  // Bold brackets and the period at size 0.5.
  struct Case {
    const char* symbol;
    double dx, dy;
    bool setsOffset;
    double offsetX;
  } cases[] = {{"(", -32.5, -2.5, true, -29}, {")", -10, -2.5, true, 6}, {"'", 0, -10, false, 0}, {"-", 0, 10, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    AlphaCharacter s(100, 100, 0.5);
    s.createBoldSymbol(c.symbol);
    EXPECT_DOUBLE_EQ(s.x - 100, c.dx);
    EXPECT_DOUBLE_EQ(s.y - 100, c.dy);
    if (c.setsOffset) EXPECT_DOUBLE_EQ(s.offset.x, c.offsetX);
  }
  AlphaCharacter dot(100, 100, 1);
  dot.createBoldSymbol(".");
  dot.updateHitbox();
  double recentred = dot.offset.x;
  AlphaCharacter dot2(100, 100, 1);
  dot2.createBoldSymbol(".");
  EXPECT_DOUBLE_EQ(dot2.x, 105);
  EXPECT_DOUBLE_EQ(dot2.y, 145);
  EXPECT_DOUBLE_EQ(dot2.offset.x, recentred + 3);
  // Plain symbols: the apostrophe and the dash are raised a little more.
  AlphaCharacter apo(0, 0, 1);
  apo.createSymbol("'");
  EXPECT_DOUBLE_EQ(apo.y, 110 - apo.height - 20);
  // The whole letter is scaled from the atlas's first frame.
  AlphaCharacter half(0, 0, 0.5);
  EXPECT_DOUBLE_EQ(half.scale.x, static_cast<int>(glyph(half, "A bold0000").x * 0.5) / glyph(half, "A bold0000").x);
}

}  // namespace

namespace {

// The same letters drawn on a real window, one at a time, to see where each one's ink lands.
class AlphabetOnScreen : public AlphabetTest {
 protected:
  bool withWindow() const override { return true; }
  // The screen columns holding ink of `text`'s letter `index` alone (empty: no ink).
  std::pair<int, int> inkColumns(Alphabet& text, size_t index) {
    for (size_t i = 0; i < text.lettersArray.size(); ++i) text.lettersArray[i]->visible = i == index;
    auto c = game().draw();
    int from = c.width, to = -1;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if ((c.at(x, y) & 0xFFFFFF) != 0x808080) from = std::min(from, x), to = std::max(to, x);
    for (auto& l : text.lettersArray) l->visible = true;
    return {from, to};
  }
};

}  // namespace

// Every glyph of both faces in lines, saved as alphabet-lines.png in the build folder; in each line
// every letter's ink is whole and clear of its neighbours'.
TEST_F(AlphabetOnScreen, EveryGlyphStandsWholeAndApart) {
  useRoot(gameRoot());
  kit::G::cameras().setBgColor(0xFF808080);
  struct Line {
    const char* text;
    bool bold;
  } lines[] = {{"ABCDEFGHIJKLM", true}, {"NOPQRSTUVWXYZ", true}, {"0123456789", true}, {"|~#$%()*+-:;<", true},
               {"=>@[]^,.'!?", true},   {"BOTPLAY (ON)", true},
               {"abcdefghijklmnopqrstuvwxyz", false}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", false},
               {"0123456789|~#$%()*+-:;<=>@[]^_.,'!?", false}, {"jumpy quiz (gp)", false}};
  std::vector<std::shared_ptr<Alphabet>> texts;
  double y = 5;
  for (const auto& line : lines) {
    auto t = std::make_shared<Alphabet>(30, line.bold ? y : y - 50, line.text, line.bold);
    y += line.bold ? 66 : 58;
    game().game->state()->add(t);
    texts.push_back(t);
  }
  step(1.0 / 60);
  game().draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game().game->captureToPng(std::string(dir) + "/alphabet-lines.png");
  for (size_t n = 0; n < texts.size(); ++n) {
    Alphabet& t = *texts[n];
    for (auto& other : texts) other->visible = other == texts[n];
    int lastEnd = -1;
    for (size_t i = 0; i < t.lettersArray.size(); ++i) {
      SCOPED_TRACE(std::string(lines[n].text) + " letter " + std::to_string(i));
      auto [from, to] = inkColumns(t, i);
      ASSERT_LE(from, to) << "no ink";
      EXPECT_GT(from, lastEnd) << "runs into the letter before it";
      lastEnd = to;
    }
  }
}
