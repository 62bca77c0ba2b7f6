// The alphabet atlas: bold glyphs (white, dark outline, cells of one height on a common base line,
// deep enough for the lowest glyph's outline)
// and plain glyphs (flat dark, 52 px line boxes so that all stand on one base line).
#include "Gen.h"

namespace content {

namespace {

constexpr int kBoldBase = 55, kBoldPx = 60;
constexpr float kBoldLine = 4;
constexpr int kPlainPx = 42;

// A glyph in a fixed-height cell with its base line at `base`; width from its ink.
Canvas cell(const std::string& font, int px, const std::string& ch, int height, int base, Color fill, Color line,
            float outline, int minW) {
  TextMask m = renderText(font, px, ch, 0);
  Box ink = inkBox(m);
  int pad = static_cast<int>(std::ceil(outline)) + 2;
  int inkW = static_cast<int>(ink.x1 - ink.x0);
  int w = std::max(minW, inkW + pad * 2);
  Canvas c(w, height);
  int x = static_cast<int>((w - inkW) / 2 - ink.x0);
  int y = base - m.baseline;
  drawMask(c, m, x, y, fill, line, outline);
  return c;
}

// A glyph cropped to its ink (symbols the letter code lifts or drops itself).
Canvas tight(const std::string& font, int px, const std::string& ch, Color fill, Color line, float outline,
             int extraTop = 0) {
  TextMask m = cropToInk(renderText(font, px, ch, 0), 0);
  int pad = static_cast<int>(std::ceil(outline)) + 2;
  Canvas c(m.w + pad * 2, m.h + pad * 2 + extraTop);
  drawMask(c, m, pad, pad + extraTop, fill, line, outline);
  return c;
}

// `c` with `left` and `right` clear columns added.
Canvas widened(const Canvas& c, int left, int right) {
  Canvas out(left + c.width() + right, c.height());
  out.blend(c, left, 0);
  return out;
}

// The height of a bold cell: the base line, the lowest ink of `glyphs` below it, its outline and
// a clear pixel.
int boldHeight(const std::string& font, const std::string& glyphs) {
  float below = 0;
  for (char c : glyphs) {
    TextMask m = renderText(font, kBoldPx, std::string(1, c), 0);
    below = std::max(below, inkBox(m).y1 - static_cast<float>(m.baseline));
  }
  return kBoldBase + static_cast<int>(std::ceil(below + kBoldLine)) + 2;
}

void alphabet(Output& out) {
  const std::string& bold = fonts().bold;
  const std::string& plain = fonts().plain;
  Color white = hex(0xffffff);
  Sheet s;
  const std::string boldSymbols = "|~#$%()*+-:;<=>@[]^,";
  const int kBoldH = boldHeight(bold, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?" + boldSymbols);
  auto boldCell = [&](const std::string& ch) {
    return cell(bold, kBoldPx, ch, kBoldH, kBoldBase, white, kInk, kBoldLine, 30);
  };
  for (char c = 'A'; c <= 'Z'; ++c) s.add(std::string(1, c) + " bold", boldCell(std::string(1, c)));
  for (char c = '0'; c <= '9'; ++c) s.add(std::string("bold") + c, boldCell(std::string(1, c)));
  for (char c : boldSymbols) {
    std::string ch(1, c);
    if (c == '-') s.add("bold -", tight(bold, kBoldPx, ch, white, kInk, kBoldLine));
    // The letter code moves a bold "(" 65 px left and draws it 58 px right of there, and a ")"
    // 20 px left and draws it 12 px left of there: clear room in their cells puts each one's ink
    // back between its neighbours, with the usual space on both sides.
    else if (c == '(') s.add("bold (", widened(cell(bold, kBoldPx, ch, kBoldH, kBoldBase, white, kInk, kBoldLine, 0), 7, 58));
    else if (c == ')') s.add("bold )", widened(cell(bold, kBoldPx, ch, kBoldH, kBoldBase, white, kInk, kBoldLine, 0), 32, 0));
    else s.add("bold " + ch, boldCell(ch));
  }
  s.add("PERIOD bold", tight(bold, kBoldPx, ".", white, kInk, kBoldLine));
  // The letter code lifts a bold apostrophe by 20 px: its cell carries 20 clear pixels on top.
  s.add("APOSTRAPHIE bold", tight(bold, kBoldPx, "'", white, kInk, kBoldLine, 20));
  s.add("EXCLAMATION POINT bold", boldCell("!"));
  s.add("QUESTION MARK bold", boldCell("?"));

  Color dark = kInk;
  TextMask probe = renderText(plain, kPlainPx, "Hg", 0);
  int plainH = std::min(55, probe.ascent + probe.descent + 2);
  int plainBase = plainH - probe.descent - 1;
  auto plainCell = [&](const std::string& ch) { return cell(plain, kPlainPx, ch, plainH, plainBase, dark, {}, 0, 12); };
  for (char c = 'a'; c <= 'z'; ++c) s.add(std::string(1, c) + " lowercase", plainCell(std::string(1, c)));
  for (char c = 'A'; c <= 'Z'; ++c) s.add(std::string(1, c) + " capital", plainCell(std::string(1, c)));
  for (char c = '0'; c <= '9'; ++c) s.add(std::string(1, c), plainCell(std::string(1, c)));
  const std::string plainSymbols = "|~$%()*+:;<=>@[]^_";
  s.add("hashtag", plainCell("#"));
  for (char c : plainSymbols) s.add(std::string(1, c), plainCell(std::string(1, c)));
  s.add("-", tight(plain, kPlainPx, "-", dark, {}, 0));
  s.add("period", plainCell("."));
  s.add("comma", plainCell(","));
  s.add("apostraphie", tight(plain, kPlainPx, "'", dark, {}, 0));
  s.add("exclamation point", plainCell("!"));
  s.add("question mark", plainCell("?"));
  s.writeSparrow(out, "images/alphabet");
}

}  // namespace

void addAlphabetTasks(Tasks& t) { t.push_back({"alphabet", alphabet}); }

}  // namespace content
