// Text objects: measurement against the text engine's formulas, word wrap, alignment, borders drawn
// under the glyphs, range formats and markup, lazy repainting, font fallback, the frame-rate counter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kit/FpsCounter.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Log.h"
#include "kit/Math.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "platform/Font.h"
#include "support/TestGame.h"
#include "support/Watchdog.h"

using testing_support::TestGame;

namespace {

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Colours are ARGB with alpha in the top byte, so opaque ones start with 0xFF.
constexpr kit::Color WHITE = 0xFFFFFFFF, BLACK = 0xFF000000, BLUE = 0xFF0000FF, RED = 0xFFFF0000;

// The reference numbers, straight from the font file.
struct Reference {
  // Stays null if the file cannot be opened, and the error text is dropped. The measuring helpers
  // below need a loaded font, which the first test asserts.
  std::unique_ptr<platform::Font> font;
  Reference() {
    std::string error;
    font = platform::Font::open(kSans, error);
  }
  // Font units are scaled by size over units per em: with 2048 units per em, an ascender of 1024
  // at size 16 gives 8 pixels. The cast keeps the division in floating point.
  double ascent(int size) const { return static_cast<double>(font->ascender()) / font->unitsPerEM() * size; }
  // The absolute value makes the descent a positive distance, whichever sign the font uses for it.
  double descent(int size) const {
    return std::fabs(static_cast<double>(font->descender())) / font->unitsPerEM() * size;
  }
  // Advance width of one line: glyph advances plus kerning.
  double lineWidth(const std::string& line, int size) const {
    // Each byte is taken as one character, so reference lines must be plain ASCII. Kerning belongs
    // to the pair (prev, g) and is added before the advance of g; prev == 0 stands for "no glyph
    // yet", so the first glyph gets none.
    double w = 0;
    unsigned prev = 0;
    for (unsigned char c : line) {
      unsigned g = font->glyphIndex(c);
      if (prev) w += static_cast<double>(font->kerning(prev, g)) * size / font->unitsPerEM();
      w += static_cast<double>(font->advance(g)) * size / font->unitsPerEM();
      prev = g;
    }
    return w;
  }
};

const Reference& ref() {
  // Opened on first use and then shared by the tests, so the font file is parsed once for all
  // reference numbers.
  static Reference r;
  return r;
}

std::vector<std::string> splitLines(const std::string& s) {
  // Starts with one empty line, so "" yields one line and "a\n" yields two, the second one empty.
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '\n')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

kit::Color pixel(kit::Text& t, int x, int y) {
  // Painting is lazy, so pending changes have to be painted before the bitmap is read.
  t.drawFrame();
  return t.graphic()->bitmap->getPixel32(x, y);
}

// Columns of row y whose alpha is full.
std::pair<int, int> solidSpan(kit::Text& t, int y) {
  t.drawFrame();
  const auto& b = *t.graphic()->bitmap;
  // Both stay -1 when the row has no opaque pixel. Columns that are only partly covered, such as
  // smoothed glyph edges, do not count, and a gap between two opaque runs is not reported.
  int first = -1, last = -1;
  for (int x = 0; x < b.width(); ++x) {
    if (kit::alphaOf(b.getPixel32(x, y)) == 255) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return {first, last};
}

int firstInkColumn(kit::Text& t) {
  t.drawFrame();
  const auto& b = *t.graphic()->bitmap;
  // Scans column by column, so the first hit is the leftmost ink on any row. Even faint edge
  // pixels count here, unlike in solidSpan. A blank picture gives -1.
  for (int x = 0; x < b.width(); ++x)
    for (int y = 0; y < b.height(); ++y)
      if (kit::alphaOf(b.getPixel32(x, y)) > 0) return x;
  return -1;
}

std::shared_ptr<kit::Text> sansText(const std::string& s, int size, double fieldWidth = 0) {
  auto t = std::make_shared<kit::Text>(0, 0, fieldWidth, s, size);
  // Replaces the default font given by the constructor, so that measurements can be compared with
  // ref(). A fieldWidth of 0 means automatic width.
  t->setFont(kSans);
  return t;
}

// Captures log messages for the life of the object.
struct LogCapture {
  std::vector<std::string> messages;
  LogCapture() {
    // The sink holds a pointer to this object, so the destructor has to remove it before the
    // object goes away. Captures must not overlap: the end of either one clears the sink for both.
    kit::setLogSink([this](const std::string& m) { messages.push_back(m); });
  }
  ~LogCapture() { kit::setLogSink(nullptr); }
  int count(const std::string& part) const {
    int n = 0;
    // Counts messages containing the part, not occurrences: a message that holds it twice adds
    // one.
    for (auto& m : messages) n += m.find(part) != std::string::npos;
    return n;
  }
};

}  // namespace

TEST(Text, MeasuresWidthAndHeightByTheFormulas) {
  ASSERT_TRUE(ref().font) << "the DejaVu fonts are needed (scripts/setup installs them)";
  struct Case {
    std::string text;
    int size;
  };
  const Case cases[] = {{"Hello", 16}, {"A", 8}, {"Wavy AV To", 24}, {"Hello\nWorld!", 20}, {"one\ntwo\nthree", 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = sansText(c.text, c.size);
    auto lines = splitLines(c.text);
    double widest = 0;
    for (auto& l : lines) widest = std::max(widest, ref().lineWidth(l, c.size));
    double a = ref().ascent(c.size), d = ref().descent(c.size);
    // The line height is rounded up before it is multiplied, while the last line adds the
    // unrounded a + d. With a + d = 18.6, two lines give ceil(19 + 18.6) = 38, not ceil(37.2).
    double lineHeight = std::ceil(a + d);
    double height = std::ceil((lines.size() - 1) * lineHeight + a + d);
    EXPECT_NEAR(t->textWidth(), widest, 1e-3);
    EXPECT_DOUBLE_EQ(t->textHeight(), height);
    EXPECT_EQ(t->numLines(), static_cast<int>(lines.size()));
    // Auto size: the box is the text plus the 2-pixel gutters; the picture is that, truncated.
    EXPECT_NEAR(t->fieldWidth(), widest + 4, 1e-3);
    EXPECT_EQ(t->frameWidth, static_cast<int>(widest + 4));
    EXPECT_EQ(t->frameHeight, static_cast<int>(height) + 4);
    EXPECT_EQ(t->width, t->frameWidth);
    EXPECT_EQ(t->height, t->frameHeight);
  }
}

TEST(Text, LeadingLetterSpacingAndBoldChangeTheMeasure) {
  auto plain = sansText("abcd", 16);
  auto spaced = sansText("abcd", 16);
  spaced->setLetterSpacing(2);
  // The spacing follows each glyph, the last one included: 4 letters * 2 = 8 pixels, not 6.
  EXPECT_NEAR(spaced->textWidth(), plain->textWidth() + 8, 1e-3);
  auto bold = sansText("abcd", 16);
  bold->setBold(true);
  EXPECT_GT(bold->textWidth(), plain->textWidth());
  // Leading adds to every line but the last; a single line gets it too.
  double a = ref().ascent(16), d = ref().descent(16);
  auto two = sansText("ab\ncd", 16);
  two->setLeading(3);
  // The 3 pixels go into the rounded height of the first line; the last line is still a plain a +
  // d.
  EXPECT_DOUBLE_EQ(two->textHeight(), std::ceil(std::ceil(a + d + 3) + a + d));
  auto one = sansText("ab", 16);
  one->setLeading(3);
  EXPECT_DOUBLE_EQ(one->textHeight(), std::ceil(a + d + 3));
}

TEST(Text, FieldWidthFixesTheBoxAndWrapsAtWords) {
  const int size = 16;
  double w2 = ref().lineWidth("one two", size), w3 = ref().lineWidth("one two three", size);
  // Halfway between the two widths, plus 4 for the gutters, so a small measuring difference cannot
  // move the line break.
  double field = 4 + (w2 + w3) / 2;  // "one two" fits, "one two three" does not
  auto t = sansText("one two three four", size, field);
  EXPECT_TRUE(t->wordWrap());
  EXPECT_FALSE(t->autoSize());
  EXPECT_DOUBLE_EQ(t->fieldWidth(), field);
  EXPECT_EQ(t->frameWidth, static_cast<int>(field));
  ASSERT_EQ(t->numLines(), 2);
  EXPECT_EQ(t->countLines("one two three four"), 2);
  // The lines are "one two" and "three four". The space at the break adds nothing to the measured
  // width.
  EXPECT_NEAR(t->textWidth(), std::max(w2, ref().lineWidth("three four", size)), 1e-3);
  // A word longer than the field is cut between characters; no line is wider than the space.
  auto longWord = sansText("abcdefghijklmnop", size, 4 + ref().lineWidth("abcde", size));
  // Sixteen letters in a space for "abcde" cannot fit on two lines, so the word has to be cut more
  // than once.
  EXPECT_GE(longWord->numLines(), 3);
  EXPECT_LE(longWord->textWidth(), ref().lineWidth("abcde", size) + 1e-6);
  // Back to automatic width: no wrapping, the box follows the text.
  t->setFieldWidth(0);
  EXPECT_TRUE(t->autoSize());
  EXPECT_EQ(t->numLines(), 1);
  EXPECT_NEAR(t->fieldWidth(), ref().lineWidth("one two three four", size) + 4, 1e-3);
}

// Boxes and texts of any size: the picture stays within the largest texture on either side, what
// lies past it is not drawn, and the measurements are those of the whole text.
TEST(Text, PicturesStayWithinTheLargestTextureWhateverTheBox) {
  const int most = kit::Text::maxPictureSide();
  ASSERT_GT(most, 0);
  const double inf = std::numeric_limits<double>::infinity();
  // 2147483648 is one more than the largest 32-bit int, and converting it, or infinity, to int
  // with a plain cast is undefined. The widths must therefore be bounded while they are still
  // doubles.
  for (double width : {2147483648.0, 1e308, 25000000.0, inf, 1e10}) {
    SCOPED_TRACE(width);
    auto t = sansText("hi", 16, width);
    // The requested width is reported unchanged; only the picture is limited.
    EXPECT_EQ(t->fieldWidth(), width);
    EXPECT_LE(t->frameWidth, most);
    EXPECT_GE(t->frameWidth, 1);
    t->setAlignment(kit::TextAlign::Center);  // the glyphs lie far past the picture: nothing drawn
    t->drawFrame(true);
    t->setAlignment(kit::TextAlign::Right);
    t->setBorderStyle(kit::BorderStyle::Outline, BLACK, 2);
    t->drawFrame(true);
    // toPixels first brings the width into int range, and the frame must stay bounded after this
    // resize as well.
    t->setGraphicSize(kit::Text::toPixels(width), 0);
    t->updateHitbox();
    EXPECT_LE(t->frameWidth, most);
    EXPECT_LE(t->frameHeight, most);
  }
  // A long text on one line, and one wrapped into many lines: bounded, yet measured whole.
  auto wide = sansText(std::string(100000, 'm'), 16);
  EXPECT_EQ(wide->frameWidth, most);
  // The factor of 10 shows that the measured width is not cut off along with the picture.
  EXPECT_GT(wide->textWidth(), most * 10.0);
  EXPECT_NEAR(wide->fieldWidth(), wide->textWidth() + 4, 1e-6);
  wide->drawFrame(true);
  std::string lines;
  // The newlines alone make 20000 lines, so the height passes the limit while the field of 200
  // keeps the width ordinary.
  for (int i = 0; i < 20000; ++i) lines += "line\n";
  auto tall = sansText(lines, 16, 200);
  EXPECT_EQ(tall->frameHeight, most);
  EXPECT_EQ(tall->frameWidth, 200);
  EXPECT_GT(tall->textHeight(), most * 10.0);
  tall->drawFrame(true);
  // Hostile spacing, leading, shadow offsets and border sizes convert to pixels without overflow.
  auto odd = sansText("odd", 16);
  odd->setLetterSpacing(1e300);
  odd->setLeading(1e300);
  odd->setBorderStyle(kit::BorderStyle::Shadow, BLACK, 1e300);
  odd->setShadowOffset(-1e300, 1e300);
  odd->drawFrame(true);
  EXPECT_LE(odd->frameWidth, most);
  EXPECT_LE(odd->frameHeight, most);
  // NaN becomes 0 and both infinities stop at 2^28 = 268435456, which leaves room to add a few
  // such values without overflowing a 32-bit int. Fractions are cut toward zero: -12.7 gives -12,
  // where rounding down would give -13.
  EXPECT_EQ(kit::Text::toPixels(std::nan("")), 0);
  EXPECT_EQ(kit::Text::toPixels(-inf), -(1 << 28));
  EXPECT_EQ(kit::Text::toPixels(1e308), 1 << 28);
  EXPECT_EQ(kit::Text::toPixels(-12.7), -12);
}

// Font sizes from scripts and files: a huge one is drawn and measured at the largest glyph size,
// one below 1 (NaN and negative numbers among them) at size 1; the glyphs reaching the font
// rasterizer, and their borders, stay bounded.
TEST(Text, FontSizesOfAnyValueMakeBoundedGlyphs) {
  testing_support::Watchdog watchdog(120, "huge font sizes");
  const int most = kit::Text::maxPictureSide();
  const int largest = kit::Text::maxGlyphSize();
  // A single glyph of the largest size must not be taller than the largest picture.
  ASSERT_GE(largest, 1);
  ASSERT_LE(largest, most);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    // The size asked for, with the size the glyphs are really made at below it. Doubles go through
    // toIntChecked because a plain cast of infinity or NaN to int is undefined.
    int size;
    int glyphs;
  } cases[] = {
      {2147483647, largest},
      {kit::math::toIntChecked(1e9), largest},
      {kit::math::toIntChecked(inf), largest},
      {largest + 1, largest},
      {kit::math::toIntChecked(std::nan("")), 1},
      {-5, 1},
      {kit::math::toIntChecked(-inf), 1},
      {16, 16},
      {75, 75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // Built directly at the expected glyph size, so a capped text must measure exactly like one
    // that was never capped.
    auto reference = sansText("Hi", c.glyphs);
    auto t = sansText("Hi", 16);
    t->setSize(c.size);
    // size() raises small values to 1 but does not cap large ones: -5 reads back as 1, while
    // 2147483647 reads back unchanged. Only glyphSize() has the upper limit.
    EXPECT_EQ(t->size(), std::max(1, c.size));  // the size kept is the one given
    EXPECT_EQ(t->glyphSize(), c.glyphs);
    EXPECT_DOUBLE_EQ(t->textWidth(), reference->textWidth());
    EXPECT_DOUBLE_EQ(t->textHeight(), reference->textHeight());
    EXPECT_LE(t->frameWidth, most);
    EXPECT_LE(t->frameHeight, most);
    // The widest border around the largest glyphs is drawn at a bounded cost.
    t->setBorderStyle(kit::BorderStyle::Outline, BLACK, 64);
    t->drawFrame(true);
    t->setBorderStyle(kit::BorderStyle::Shadow, BLACK, 64);
    t->drawFrame(true);
    // Same picture size as the reference, which has no border: even a 64-pixel border must not
    // enlarge the frame.
    EXPECT_EQ(t->frameWidth, reference->frameWidth);
    EXPECT_EQ(t->frameHeight, reference->frameHeight);
    // The constructor is a second way in for a size, so it has to apply the same limits as
    // setSize.
    auto made = std::make_shared<kit::Text>(0, 0, 0, "Hi", c.size);
    EXPECT_EQ(made->glyphSize(), c.glyphs);
  }
}

TEST(Text, EmptyTextMeasuresZeroAndKeepsItsHeight) {
  const int size = 16;
  double oneLine = std::ceil(ref().ascent(size) + ref().descent(size)) + 4;
  auto t = sansText("", size);
  EXPECT_EQ(t->textWidth(), 0);
  EXPECT_EQ(t->textHeight(), 0);
  // Only the two 2-pixel gutters are left when there is no text.
  EXPECT_EQ(t->frameWidth, 4);
  EXPECT_EQ(t->frameHeight, oneLine);  // a new text starts one line tall
  t->setText("a\nb\nc");
  // Saved as a number, since frameHeight belongs to the same object that is emptied next.
  int threeLines = t->frameHeight;
  EXPECT_GT(threeLines, oneLine);
  t->setText("");
  EXPECT_EQ(t->textHeight(), 0);
  EXPECT_EQ(t->frameHeight, threeLines);  // the previous height is kept
  EXPECT_EQ(t->frameWidth, 4);
}

TEST(Text, AlignmentPlacesLinesInsideTheField) {
  struct Case {
    kit::TextAlign align;
    const char* name;
  };
  auto left = sansText("I", 20, 200);
  left->setAlignment(kit::TextAlign::Left);
  // Holds the gutter plus the empty space on the left of the glyph itself. The other alignments
  // are checked as shifts from this column, so that space need not be known.
  const int inkLeft = firstInkColumn(*left);
  ASSERT_GE(inkLeft, 2);
  // The space for text is the field without its gutters: 200 - 4 = 196.
  const double w = left->textWidth(), avail = 200 - 4;
  const Case cases[] = {{kit::TextAlign::Center, "center"}, {kit::TextAlign::Right, "right"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = sansText("I", 20, 200);
    // Set by name and read back as the enum value, so the conversion from the string is checked
    // too.
    t->setAlignment(c.name);
    EXPECT_EQ(t->alignment(), c.align);
    int offset = c.align == kit::TextAlign::Center ? static_cast<int>(std::floor((avail - w) / 2 + 0.5))
                                                   : static_cast<int>(std::floor(avail - w + 0.5));
    EXPECT_EQ(firstInkColumn(*t), inkLeft + offset);
  }
  // A line wider than the field starts at the gutter whatever the alignment.
  auto wide = sansText("IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII", 20, 60);
  // With wrapping on, the line would be broken to fit the field and never overflow it. Here the
  // free space is negative, and the shift must stop at 0 so that the start of the text remains
  // visible.
  wide->setWordWrap(false);
  wide->setAlignment(kit::TextAlign::Right);
  EXPECT_EQ(firstInkColumn(*wide), inkLeft);
}

TEST(Text, OutlineIsDrawnUnderTheGlyphsInTheBorderColour) {
  auto plain = sansText("I", 40);
  // The middle row crosses only the straight stem of the "I", so solidSpan returns its opaque
  // columns as one run, c0 to c1. The samples below are taken relative to that run.
  const int row = plain->frameHeight / 2;
  auto [c0, c1] = solidSpan(*plain, row);
  ASSERT_GT(c0, 0);
  ASSERT_GE(c1, c0);

  struct Case {
    kit::BorderStyle style;
    // The shadow falls to one side only, so its row expects nothing on the left.
    bool left, right;  // border beside the stem on that side
  };
  const Case cases[] = {{kit::BorderStyle::Outline, true, true},
                        {kit::BorderStyle::OutlineFast, true, true},
                        {kit::BorderStyle::Shadow, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    auto t = sansText("I", 40);
    t->setBorderStyle(c.style, BLACK, 2);
    // Borders never enlarge the picture.
    EXPECT_EQ(t->frameWidth, plain->frameWidth);
    EXPECT_EQ(t->frameHeight, plain->frameHeight);
    EXPECT_EQ(pixel(*t, (c0 + c1) / 2, row), WHITE);  // the glyph stays on top
    // Two columns past the solid stem lies within the 2-pixel border. The column next to the stem
    // is avoided, as a smoothed glyph edge may blend into it.
    EXPECT_EQ(pixel(*t, c1 + 2, row), c.right ? BLACK : 0u);
    EXPECT_EQ(pixel(*t, c0 - 2, row) == BLACK, c.left);
    // Five columns away is beyond both the border and any soft edge, so the picture must be fully
    // transparent there.
    EXPECT_EQ(kit::alphaOf(pixel(*t, c0 - 5, row)), 0);
    EXPECT_EQ(kit::alphaOf(pixel(*t, c1 + 5, row)), 0);
  }
  // A translucent border colour makes the border layer translucent.
  auto half = sansText("I", 40);
  half->setBorderStyle(kit::BorderStyle::Outline, 0x80000000, 2);
  // Alpha 0x80 is 128, and the tolerance of 2 allows for rounding when the layers are blended. The
  // glyph above it must stay opaque white.
  EXPECT_NEAR(kit::alphaOf(pixel(*half, c1 + 2, row)), 128, 2);
  EXPECT_EQ(pixel(*half, (c0 + c1) / 2, row), WHITE);
}

namespace {
struct TextScene : kit::State {
  std::shared_ptr<kit::Text> text;
  void create() override {
    setBgColor(BLUE);
    // The same letter, size and font as the plain text in the test below, so columns measured
    // there apply on screen once (100, 50) is added.
    text = std::make_shared<kit::Text>(100, 50, 0, "I", 40);
    text->setFormat(kSans, 40, WHITE, kit::TextAlign::Left, kit::BorderStyle::Outline, BLACK);
    text->setBorderSize(2);
    add(text);
  }
};
}  // namespace

TEST(Text, OutlinedTextIsDrawnOnScreenAsMeasured) {
  auto plain = sansText("I", 40);
  const int row = plain->frameHeight / 2;
  auto [c0, c1] = solidSpan(*plain, row);
  TestGame tg([] { return std::make_shared<TextScene>(); });
  // The cast holds because the factory above creates exactly this type. The text exists by now,
  // since create() has already run.
  auto* scene = static_cast<TextScene*>(tg.game->state());
  EXPECT_EQ(scene->text->width, plain->width);
  EXPECT_EQ(scene->text->height, plain->height);
  auto cap = tg.draw();
  ASSERT_EQ(cap.width, 1280);
  EXPECT_EQ(cap.at(100 + (c0 + c1) / 2, 50 + row), WHITE);
  EXPECT_EQ(cap.at(100 + c0 - 2, 50 + row), BLACK);
  EXPECT_EQ(cap.at(100 + c1 + 2, 50 + row), BLACK);
  // Six columns left of the stem is past the 2-pixel border, so the state's background has to show
  // through the picture.
  EXPECT_EQ(cap.at(100 + c0 - 6, 50 + row), BLUE);
  EXPECT_EQ(cap.at(100 + plain->frameWidth + 3, 50 + row), BLUE);
  // Text colour is the glyph fill, not a tint of the border.
  scene->text->setColor(RED);
  // A capture holds the pixels of one draw, so the colour change is visible only in a new one.
  cap = tg.draw();
  EXPECT_EQ(cap.at(100 + (c0 + c1) / 2, 50 + row), RED);
  EXPECT_EQ(cap.at(100 + c0 - 2, 50 + row), BLACK);
}

TEST(Text, MarkupRemovesMarkersAndFormatsTheirRanges) {
  auto red = std::make_shared<kit::TextFormat>(RED);
  // A format without a colour: the range turns bold and leaves the text colour alone.
  auto bold = std::make_shared<kit::TextFormat>(std::nullopt, true);
  struct Case {
    std::string input;
    std::vector<kit::TextMarkupRule> rules;
    std::string text;
    // Start and end positions in the text after the markers are removed, with the end excluded.
    // "World" begins at 6 in "Hello World" and has 5 letters, giving {6, 11}.
    std::vector<std::pair<int, int>> ranges;
  };
  const Case cases[] = {
      {"Hello *World*", {{red, "*"}}, "Hello World", {{6, 11}}},
      {"<b>a<b> b <b>c", {{bold, "<b>"}}, "a b c", {{0, 1}, {4, 5}}},  // unclosed: to the end
      {"*x* and #y#", {{red, "*"}, {bold, "#"}}, "x and y", {{0, 1}, {6, 7}}},
      {"*é*ü", {{red, "*"}}, "éü", {{0, 1}}},  // character indices, not bytes
      {"plain *text*", {{nullptr, "*"}, {red, ""}}, "plain *text*", {}},  // incomplete rules skipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto t = sansText("", 16);
    t->applyMarkup(c.input, c.rules);
    EXPECT_EQ(t->text(), c.text);
    // Must match before the loop, which indexes formats() by the number of expected ranges.
    ASSERT_EQ(t->formats().size(), c.ranges.size());
    for (size_t i = 0; i < c.ranges.size(); ++i) {
      EXPECT_EQ(t->formats()[i].start, c.ranges[i].first);
      EXPECT_EQ(t->formats()[i].end, c.ranges[i].second);
    }
  }
  // The formatted range is drawn in its colour, the rest in the text colour.
  auto t = sansText("", 40);
  // Leaves the text "II" with the red range {1, 2}, so one row holds a glyph in each colour.
  t->applyMarkup("I*I*", {{red, "*"}});
  const int row = t->frameHeight / 2;
  auto plain = sansText("I", 40);
  auto [c0, c1] = solidSpan(*plain, row);
  // The advance of the first "I", rounded to whole pixels; adding it moves the sample point from
  // the first stem to the second.
  const int step = static_cast<int>(std::floor(ref().lineWidth("I", 40) + 0.5));
  EXPECT_EQ(pixel(*t, (c0 + c1) / 2, row), WHITE);
  EXPECT_EQ(pixel(*t, (c0 + c1) / 2 + step, row), RED);
}

TEST(Text, RepaintsOnlyWhenSomethingChanged) {
  auto t = sansText("Score: 0", 16);
  t->drawFrame();
  // Taken as a baseline, so paints made while the text was set up do not matter.
  long painted = t->paintCount();
  t->setText("Score: 0");
  t->setColor(WHITE);
  t->setAlignment(kit::TextAlign::Left);
  // Setting a value it already has must not mark the text for painting. This has to be read before
  // the real changes below.
  EXPECT_FALSE(t->paintPending());
  t->setText("Score: 10");
  t->setColor(RED);
  t->setBorderStyle(kit::BorderStyle::Outline, BLACK, 1.25);
  EXPECT_TRUE(t->paintPending());
  t->drawFrame();
  t->drawFrame();
  EXPECT_EQ(t->paintCount(), painted + 1);  // several changes, one repaint
  EXPECT_EQ(t->color(), RED);
}

TEST(Text, MissingFontFallsBackWithOneMessage) {
  auto warm = std::make_shared<kit::Text>(0, 0, 0, "abc", 16);  // resolves the default font first
  const std::string family = warm->fontFamily();
  ASSERT_FALSE(family.empty());
  LogCapture log;
  auto t = std::make_shared<kit::Text>(0, 0, 0, "abc", 16);
  t->setFont("assets/fonts/no-such-font.ttf");
  auto again = std::make_shared<kit::Text>(0, 0, 0, "abc", 16);
  again->setFont("assets/fonts/no-such-font.ttf");
  again->setFont("assets/fonts/no-such-font.ttf");
  // Three requests through two objects give one message, so the failure is remembered by font name
  // and not by text object.
  EXPECT_EQ(log.count("no-such-font.ttf"), 1);
  // font() keeps the name that was asked for, while fontFamily() tells which font is really in
  // use.
  EXPECT_EQ(t->font(), "assets/fonts/no-such-font.ttf");
  EXPECT_EQ(t->fontFamily(), family);
  EXPECT_NEAR(t->textWidth(), warm->textWidth(), 1e-9);
  // A file that is not a font falls back the same way.
  t->setFont("CMakeLists.txt");
  EXPECT_EQ(log.count("CMakeLists.txt"), 1);
  EXPECT_EQ(t->fontFamily(), family);
  // A registered family name reaches its file.
  kit::Text::registerFont("Test Family", kSans);
  // Lookup of a registered name ignores case. The family reported is the one stored in the font
  // file, not the name it was registered under.
  t->setFont("test family");
  EXPECT_EQ(t->fontFamily(), "DejaVu Sans");
  // Registering a file without a name returns the family read from it, and that name then works in
  // setFont.
  EXPECT_EQ(kit::Text::registerFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"), "DejaVu Sans Mono");
  t->setFont("DejaVu Sans Mono");
  EXPECT_EQ(t->fontFamily(), "DejaVu Sans Mono");
}

TEST(Text, MissingDefaultFontFallsBackToASystemFontAndNoFontIsNoCrash) {
  // Earlier tests have already loaded the default font, and a cached one would be used without
  // asking the locator set below.
  kit::Text::resetFontCache();
  // A copy on purpose: systemFallbackFonts() returns the shared list itself, which this test
  // overwrites and has to put back.
  auto saved = kit::Text::systemFallbackFonts();
  kit::Text::setFontLocator([](const std::string& name) {
    // Only the default font is sent to a missing file; other names pass through, so the fallback
    // paths are still tried as written.
    return name == kit::Text::kDefaultFontPath ? std::string("/nonexistent/kit-sans.ttf") : name;
  });
  {
    LogCapture log;
    // The first entry does not exist, so the search has to go on past a failure to reach the
    // second.
    kit::Text::systemFallbackFonts() = {"/nonexistent/a.ttf", kSans};
    auto t = std::make_shared<kit::Text>(0, 0, 0, "abc", 16);
    auto u = std::make_shared<kit::Text>(0, 0, 0, "abc", 16);
    EXPECT_EQ(t->fontFamily(), "DejaVu Sans");
    EXPECT_EQ(log.count(kit::Text::kDefaultFontPath), 1);
    EXPECT_GT(t->textWidth(), 0);
  }
  // Without this the fallback found above would still be cached, and the second block would not
  // get as far as having no font.
  kit::Text::resetFontCache();
  {
    LogCapture log;
    kit::Text::systemFallbackFonts() = {"/nonexistent/a.ttf"};
    auto t = std::make_shared<kit::Text>(0, 0, 0, "abc", 16);
    t->drawFrame();
    EXPECT_EQ(t->fontFamily(), "");
    EXPECT_EQ(t->textWidth(), 0);
    EXPECT_EQ(log.count("No font could be loaded"), 1);
  }
  // Locator, fallback list and cache are shared by all texts, so they are restored for the tests
  // that follow. The cache goes last, so that fonts are looked up again with the restored
  // settings. The checks above do not end the test when they fail, so this part is still reached.
  kit::Text::setFontLocator(nullptr);
  kit::Text::systemFallbackFonts() = saved;
  kit::Text::resetFontCache();
}

TEST(Text, FrameRateCounterReadsOverAWhiteScreen) {
  TestGame tg([] {
    auto s = std::make_shared<kit::State>();
    auto white = std::make_shared<kit::Sprite>();
    white->makeGraphic(1280, 720, WHITE);
    s->add(white);
    return s;
  });
  auto counter = kit::FpsCounter::install(*tg.game);
  for (int i = 0; i < 5; ++i) tg.game->frame(1000.0 / 60);
  auto cap = tg.draw();
  int white = 0, dark = 0;
  // The scanned area starts a little above and to the left of the counter's place at (10, 3).
  for (int y = 0; y < 3 + counter->frameHeight; ++y)
    for (int x = 8; x < 10 + counter->frameWidth; ++x) {
      // Drops the alpha byte so that only red, green and blue are compared.
      const uint32_t c = cap.at(x, y) & 0xFFFFFFu;
      white += c == 0xFFFFFFu;
      // Dark means all three channels below 64. The screen behind is plain white, so these pixels
      // can come only from the counter.
      dark += (c & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && ((c >> 16) & 0xFF) < 0x40;
    }
  EXPECT_GT(dark, 20) << "the white figures have a dark outline";
  EXPECT_GT(white, 20);
}

TEST(Text, FrameRateCounterShowsTheGameRateAtItsPlace) {
  TestGame tg([] {
    auto s = std::make_shared<kit::State>();
    return s;
  });
  auto counter = kit::FpsCounter::install(*tg.game);
  EXPECT_EQ(counter->x, 10);
  EXPECT_EQ(counter->y, 3);
  // 70 frames at 60 per second are about 1.17 seconds, enough for a full second to be counted.
  for (int i = 0; i < 70; ++i) tg.game->frame(1000.0 / 60);
  auto cap = tg.draw();
  EXPECT_EQ(counter->shownFps(), tg.game->currentFps());
  EXPECT_EQ(counter->text(), "FPS: " + std::to_string(tg.game->currentFps()));
  EXPECT_EQ(tg.game->currentFps(), 60);
  int white = 0;
  for (int y = 3; y < 3 + counter->frameHeight; ++y)
    for (int x = 10; x < 10 + counter->frameWidth; ++x) white += cap.at(x, y) == WHITE;
  EXPECT_GT(white, 5);
  // Left of and above the counter's corner at (10, 3), so only the black background may be there.
  EXPECT_EQ(cap.at(5, 1), BLACK);
  // Hidden with the game's switch (and its own visibility).
  tg.game->showFps(false);
  cap = tg.draw();
  white = 0;
  for (int y = 3; y < 3 + counter->frameHeight; ++y)
    for (int x = 10; x < 10 + counter->frameWidth; ++x) white += cap.at(x, y) == WHITE;
  EXPECT_EQ(white, 0);
}

TEST(Text, ScriptsReachTextsTypingTextsAndBarsByName) {
  using kit::Reflect;
  using kit::Value;
  Value t = Reflect::create("flixel.text.FlxText", {Value(10), Value(20), Value(0), Value("Hi"), Value(16)});
  ASSERT_TRUE(t.isObject());
  // The same object the script value refers to, not a copy, so a field set through Reflect can be
  // read back directly.
  auto text = t.as<kit::Text>();
  ASSERT_TRUE(text);
  EXPECT_EQ(Reflect::getField(t, "text").asString(), "Hi");
  EXPECT_TRUE(Reflect::setField(t, "text", Value("Hello")));
  EXPECT_EQ(text->text(), "Hello");
  // Enum constants are fetched as static fields and handed on as values, the way a script would
  // pass them.
  Value outline = Reflect::getStatic("flixel.text.FlxTextBorderStyle", "OUTLINE");
  Value center = Reflect::getStatic("flixel.text.FlxTextAlign", "CENTER");
  std::string error;
  // Colours are passed as 64-bit integers because 0xFFFF0000 does not fit in a signed 32-bit int.
  // The conversion back must still give RED.
  Reflect::callMethod(t, "setFormat",
                      {Value(kSans), Value(24), Value(static_cast<int64_t>(0xFFFF0000)), center, outline,
                       Value(static_cast<int64_t>(0xFF000000))},
                      &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(text->size(), 24);
  EXPECT_EQ(text->alignment(), kit::TextAlign::Center);
  EXPECT_EQ(text->borderStyle(), kit::BorderStyle::Outline);
  EXPECT_EQ(text->color(), RED);
  EXPECT_TRUE(Reflect::setField(t, "borderSize", Value(1.25)));
  EXPECT_DOUBLE_EQ(text->borderSize(), 1.25);
  // Measured at 24, so the size given to setFormat has replaced the 16 from the constructor.
  EXPECT_NEAR(Reflect::getField(t, "textWidth").asNumber(), ref().lineWidth("Hello", 24), 1e-3);

  Value tt = Reflect::create("flixel.addons.text.FlxTypeText", {Value(0), Value(0), Value(0), Value("abc"), Value(16)});
  ASSERT_TRUE(tt.isObject());
  int done = 0;
  Reflect::callMethod(tt, "start", {Value(0.1), Value(false), Value(false), Value(),
                                    Value::function([&](std::vector<Value>&) { ++done; return Value(); })});
  auto typer = tt.as<kit::Text>();
  // Three letters at 0.1 seconds each need about 0.3 seconds, so a single update of 1 second must
  // type them all and still call the finish callback only once.
  typer->update(1);
  EXPECT_EQ(typer->text(), "abc");
  EXPECT_EQ(done, 1);

  Value bar = Reflect::create("flixel.ui.FlxBar", {Value(0), Value(0), Reflect::getStatic("flixel.ui.FlxBarFillDirection", "RIGHT_TO_LEFT"),
                                                   Value(100), Value(10), Value(), Value(""), Value(0), Value(2)});
  ASSERT_TRUE(bar.isObject());
  EXPECT_TRUE(Reflect::setField(bar, "value", Value(1)));
  // The bar's range is its last two arguments, 0 to 2, so a value of 1 is 50 percent.
  EXPECT_DOUBLE_EQ(Reflect::getField(bar, "percent").asNumber(), 50);
  // A bad range is an error for the script, not a crash.
  Value bad = Reflect::create("flixel.ui.FlxBar", {Value(0), Value(0), Value(0), Value(100), Value(10), Value(),
                                                   Value(""), Value(5), Value(5)},
                              &error);
  // Here the range is 5 to 5, which is empty, so nothing is created: the result is null and the
  // reason is in error.
  EXPECT_TRUE(bad.isNull());
  EXPECT_NE(error.find("max cannot be less than or equal to min"), std::string::npos);
}
