// content_check: verifies the committed content set against tools/content/required.json.
//
//   content_check --root DIR --required FILE
//
// Every listed file must exist and hold what its kind says: pictures decode at the stated size,
// sheets parse and every animation prefix collects its frames the way the game's animation loader
// collects them, sounds decode (loops last whole bars at their tempo), data files parse into the
// structure their readers expect, charts put every note on a step of their song and match the
// generator's note list, and the voice tracks start a sound at every sung note.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pugixml.hpp>
#include <stb_image.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Audio.h"
#include "Canvas.h"
#include "Gen.h"
#include "Output.h"
#include "Songs.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Relative paths in the checks resolve against this folder. main sets it from --root, while
// selfTest points it at its temporary folder before running each case.
fs::path gRoot;
// Raised by fail and turned into the exit code by main. selfTest compares it before and after a
// case and then puts the old value back.
int gProblems = 0;
int gChecked = 0;
// Changes the wording of the lines fail prints, so that faults planted by the self test do not
// read as failures. The counting stays the same.
bool gSelfTest = false;

// Records a problem and returns to the caller, so one file can report several. Being void, it also
// lets the void checks write "return fail(...)" to report and leave in one statement.
void fail(const std::string& path, const std::string& what) {
  std::printf("%s %s: %s\n", gSelfTest ? "found (as planned)" : "FAIL", path.c_str(), what.c_str());
  ++gProblems;
}

bool readFile(const fs::path& p, std::string& out) {
  // Binary mode keeps carriage returns in the text, which plainText has to see. On failure to
  // open, `out` keeps its old content; an empty file succeeds with an empty string, so "missing"
  // and "empty" stay apart.
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

// "{1..4}" and "{01..44}" expand to every number of the range.
std::vector<std::string> expand(const std::string& p) {
  size_t a = p.find('{'), b = p.find("..", a), c = p.find('}', b);
  // Text without a complete range comes back as the single result. This also ends the recursion
  // below, where the tail after the last range is expanded.
  if (a == std::string::npos || b == std::string::npos || c == std::string::npos) return {p};
  std::string from = p.substr(a + 1, b - a - 1), to = p.substr(b + 2, c - b - 2);
  // Both ends must start with a number, because std::stoi throws otherwise. A range whose end lies
  // below its start expands to an empty list.
  int lo = std::stoi(from), hi = std::stoi(to);
  std::vector<std::string> out;
  for (int i = lo; i <= hi; ++i) {
    // Numbers are padded to the width of the range's start as written: "{01..44}" gives 01, 02 and
    // so on up to 44, while "{1..12}" gives 1 to 12 without zeros.
    std::string n = std::to_string(i);
    while (n.size() < from.size()) n = "0" + n;
    // The tail is expanded again for each number, so a later range varies fastest:
    // "a{1..2}b{1..2}" gives a1b1, a1b2, a2b1, a2b2.
    for (auto& rest : expand(p.substr(c + 1))) out.push_back(p.substr(0, a) + n + rest);
  }
  return out;
}

// Works because `pattern` and `path` are equal up to the first brace, so the brace's index in the
// pattern is also where the number starts in the path. With pattern "a/{01..03}.png", path
// "a/02.png" and other "b/{01..03}.png" the result is "b/02.png"; the zeros survive because the
// digits are copied as text.
std::string expandSame(const std::string& pattern, const std::string& path, const std::string& other) {
  // The number that `pattern` matched in `path`, put into `other`.
  size_t a = pattern.find('{');
  // A pattern without a range names one fixed file, so `other` is taken as written.
  if (a == std::string::npos) return other;
  size_t end = a;
  while (end < path.size() && std::isdigit(static_cast<unsigned char>(path[end]))) ++end;
  std::string num = path.substr(a, end - a);
  size_t oa = other.find('{'), oc = other.find('}', oa);
  return other.substr(0, oa) + num + other.substr(oc + 1);
}

// ---- text --------------------------------------------------------------------------------------

bool validUtf8(const std::string& s) {
  // Steps from lead byte to lead byte; `i` has no increment in the loop head because the length of
  // a character is known only after its first byte.
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 110xxxxx is 2 bytes, 1110xxxx is 3, 11110xxx
    // is 4. Anything else, such as a continuation byte with no lead, gives 0. For C3 A9, 0xC3 >> 5
    // is 6, so n is 2, and 0xA9 >> 6 is 2 as a continuation byte needs.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Has to come before the continuation bytes are read, as a character cut off by the end of the
    // text would be read past the end.
    if (n == 0 || i + n > s.size()) return false;
    for (int k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

// Reports the first of its three problems and stops there. checkText and loadJson give up on a
// false result; loadSparrow and checkPacker ignore it and go on to parse, so that further problems
// in the same file still show.
bool plainText(const std::string& path, const std::string& s) {
  if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    fail(path, "starts with a byte-order mark");
    return false;
  }
  // One carriage return anywhere is enough, not just one before a line feed.
  if (s.find('\r') != std::string::npos) {
    fail(path, "has CR line ends");
    return false;
  }
  if (!validUtf8(s)) {
    fail(path, "is not UTF-8");
    return false;
  }
  return true;
}

// A final newline does not add an empty last line, but empty lines in between are kept: "a\n\nb\n"
// gives "a", "", "b". "a" and "a\n" therefore give the same list, and whoever cares about the
// final newline must look at the text itself.
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else cur += c;
  }
  // Text after the last newline still counts as a line.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

void checkText(const std::string& path, const json& entry) {
  std::string s;
  if (!readFile(gRoot / path, s)) return fail(path, "missing");
  if (!plainText(path, s)) return;
  // Must stay ahead of the noFinalNewline rule below, which calls s.back() and needs at least one
  // character.
  if (s.empty()) return fail(path, "is empty");
  auto lines = splitLines(s);
  if (entry.contains("lines")) {
    // The whole list has to match, including the order and the number of lines.
    std::vector<std::string> want = entry["lines"].get<std::vector<std::string>>();
    if (lines != want) fail(path, "lines differ from the expected list");
  }
  if (entry.contains("minLines") && lines.size() < entry["minLines"].get<size_t>())
    fail(path, "has " + std::to_string(lines.size()) + " lines, wants at least " + std::to_string(entry["minLines"].get<int>()));
  // Empty lines are held to this rule too, so a blank line in the middle of a list is reported for
  // lacking the separator.
  if (entry.contains("everyLine"))
    for (auto& l : lines)
      if (l.find(entry["everyLine"].get<std::string>()) == std::string::npos) fail(path, "line without the separator: " + l);
  // Looks at the raw text because splitLines gives the same list with or without the final
  // newline.
  if (entry.value("noFinalNewline", false) && s.back() == '\n') fail(path, "ends with an empty line");
  if (entry.contains("contains"))
    for (auto& w : entry["contains"])
      if (s.find(w.get<std::string>()) == std::string::npos) fail(path, "does not mention \"" + w.get<std::string>() + "\"");
}

// A frame of a sheet.
struct Frame {
  std::string name;
  int x, y, w, h;              // the part on the sheet
  int frameX = 0, frameY = 0;  // trim offsets (zero or negative): where the stored pixels start
  int frameWidth = 0;          // the untrimmed width (0 when not given)
  int frameHeight = 0;         // the untrimmed height (0 when not given)
  // Size rules go through the shown size so that trimmed and untrimmed frames compare alike: a
  // frame stored 50 wide with frameWidth 60 counts as 60, and one without frameWidth counts as its
  // stored width.
  int shownWidth() const { return frameWidth > 0 ? frameWidth : w; }
  int shownHeight() const { return frameHeight > 0 ? frameHeight : h; }
  // The untrimmed frame on the sheet: where its corner would be, and its size.
  std::array<int, 4> untrimmed() const { return {x + frameX, y + frameY, shownWidth(), shownHeight()}; }
};

// ---- pictures ----------------------------------------------------------------------------------

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;  // straight alpha, row by row
  // Does no range check, so callers keep x and y inside the picture. The cast makes the index
  // arithmetic run in size_t rather than int.
  int alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

// Reports its own failures, so callers simply return on false. `path` is relative to gRoot and
// includes the extension.
bool loadPng(const std::string& path, Image& img) {
  std::string s;
  if (!readFile(gRoot / path, s)) {
    fail(path, "missing");
    return false;
  }
  // A PNG opens with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes in all. In that chunk
  // the width starts at byte 16, the height at 20, the bit depth is byte 24 and the colour type
  // byte 25, so the length test makes the two header reads below valid.
  if (s.size() < 33 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
    fail(path, "is not a PNG file");
    return false;
  }
  // IHDR: 8-bit RGBA.
  unsigned char depth = static_cast<unsigned char>(s[24]), type = static_cast<unsigned char>(s[25]);
  // Colour type 6 is RGB with alpha. The header has to be asked because the decoder below is told
  // to deliver four channels and converts other formats without a word. The problem is reported
  // but loading goes on, so the other rules still run.
  if (depth != 8 || type != 6) fail(path, "is not 8-bit RGBA");
  int w, h, n;
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()),
                                            &w, &h, &n, 4);
  if (!px) {
    fail(path, "does not decode");
    return false;
  }
  img.w = w;
  img.h = h;
  // The pixels are copied into the vector so that the decoder's own buffer can be freed right
  // after; an Image then owns all it holds.
  img.rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  return true;
}

// The picture mirrored left to right (what the game shows of a picture it flips).
Image mirrored(const Image& img) {
  // Starting from a copy gives the result its size; each pixel, four bytes at a time, then
  // overwrites column w - 1 - x. In a picture 4 wide, column 0 goes to 3 and column 1 to 2.
  Image out = img;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      std::copy_n(&img.rgba[(static_cast<size_t>(y) * img.w + x) * 4], 4,
                  &out.rgba[(static_cast<size_t>(y) * img.w + (img.w - 1 - x)) * 4]);
  return out;
}

// Pictures the game shows flipped. "flippedPlate": the word plate of the pause rows, which must
// read the right way round on screen; "flippedFlushRight": a bar that sits against the right edge
// of the screen with its slanted side facing the middle.
void checkFlipped(const std::string& path, const Image& img, const json& entry) {
  // The rules below describe what the player sees, so they are tested on the mirrored picture and
  // not on the stored one.
  const Image shown = mirrored(img);
  if (entry.contains("flippedPlate")) {
    // Draws the plate afresh with the generator at the picture's own size and compares every byte.
    // Any change to the plate drawing, its two colours or the fonts that alters a pixel makes the
    // stored picture fail until it is drawn again.
    const content::Canvas want = content::plate(img.w, img.h, content::hex(0x2b2d42), entry["flippedPlate"].get<std::string>(), content::hex(0xffffff));
    const std::vector<uint8_t> bytes = want.rgba8();
    if (want.width() != img.w || want.height() != img.h || bytes != shown.rgba)
      fail(path, "does not read \"" + entry["flippedPlate"].get<std::string>() + "\" the right way round once flipped");
  }
  if (entry.value("flippedFlushRight", false)) {
    bool flush = true;
    // One clear pixel anywhere in the last column is enough to lose "flush".
    for (int y = 0; y < shown.h; ++y) flush = flush && shown.alpha(shown.w - 1, y) > 0;
    // The slant is recognised by its two left corners: the top one must be clear and the bottom
    // one must be drawn.
    if (!flush || shown.alpha(0, 0) != 0 || shown.alpha(0, shown.h - 1) == 0)
      fail(path, "once flipped is not flush with the right edge with its slant facing left");
  }
}

// Accepts 30 percent either way: a wanted 200 lets through roughly 140 to 260.
bool about(int have, int want) { return have >= want * 0.7 && have <= want * 1.3; }

void checkSize(const std::string& path, const Image& img, const json& entry) {
  // "size" is exact and "about" is loose; they are looked up separately, so an entry may carry
  // either, both or neither.
  if (entry.contains("size")) {
    int w = entry["size"][0], h = entry["size"][1];
    if (img.w != w || img.h != h)
      fail(path, "is " + std::to_string(img.w) + "x" + std::to_string(img.h) + ", wants " + std::to_string(w) + "x" +
                     std::to_string(h));
  }
  if (entry.contains("about")) {
    int w = entry["about"][0], h = entry["about"][1];
    if (!about(img.w, w) || !about(img.h, h))
      fail(path, "is " + std::to_string(img.w) + "x" + std::to_string(img.h) + ", wants about " + std::to_string(w) + "x" +
                     std::to_string(h));
  }
}

// Pixels in each of the four lane colours (purple, blue, green, red), told by hue among the strong
// colours; a picture that shows three or more of them in any amount looks like notes.
void checkNoLaneColours(const std::string& path, const Image& img) {
  // Hues in degrees. Neighbouring lanes lie more than 40 degrees apart, so with the reach of 20
  // used below a pixel can count for at most one lane.
  const float laneHue[4] = {273, 217, 101, 355};
  int count[4] = {0, 0, 0, 0};
  // Looks at every second pixel of every second row, a quarter of the picture, which the threshold
  // further down takes into account.
  for (int y = 0; y < img.h; y += 2)
    for (int x = 0; x < img.w; x += 2) {
      const unsigned char* p = &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4];
      // Pixels less than about half opaque do not count.
      if (p[3] < 128) continue;
      float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
      float mx = std::max({r, g, b}), mn = std::min({r, g, b});
      // Drops dark pixels first and greyish ones second. The order matters: mx is known to be at
      // least 0.3 when it is divided by, and what passes has a spread `d` above zero for the hue
      // division below.
      if (mx < 0.3f || (mx - mn) / mx < 0.45f) continue;
      float d = mx - mn, hue;
      // Adding 6 before the remainder keeps reds that lean to blue positive: (g - b) / d = -0.1
      // becomes 5.9, which is hue 354 and not -6.
      if (mx == r) hue = 60 * std::fmod((g - b) / d + 6, 6.0f);
      else if (mx == g) hue = 60 * ((b - r) / d + 2);
      else hue = 60 * ((r - g) / d + 4);
      for (int i = 0; i < 4; ++i) {
        float diff = std::fabs(hue - laneHue[i]);
        // Hue is a circle, so the shorter way round counts: hue 5 against lane hue 355 differs by
        // 350 one way and 10 the other, and matches.
        if (std::min(diff, 360 - diff) < 20) ++count[i];
      }
    }
  int lanes = 0;
  // 400 samples stand for about 1600 pixels, as one in four was looked at. In the self test four
  // stripes of 50 x 100 pixels give 1250 samples each, so all four lanes count.
  for (int c : count) lanes += c > 400;
  if (lanes >= 3) fail(path, "shows " + std::to_string(lanes) + " of the four lane colours: it may be read as notes");
}

// Ink inside the rectangle [x0, x1) × [y0, y1) of the picture, clipped to `clip` (x, y, w, h).
bool inkIn(const Image& img, int x0, int y0, int x1, int y1, const std::array<int, 4>& clip) {
  // Clips first to `clip` and the picture's far edges, then to zero in the loops, so a rectangle
  // may reach outside the picture. If nothing is left the loops do not run and the answer is "no
  // ink". Any alpha above zero is ink here, unlike the kInk limit used for layouts.
  x0 = std::max(x0, clip[0]);
  y0 = std::max(y0, clip[1]);
  x1 = std::min({x1, clip[0] + clip[2], img.w});
  y1 = std::min({y1, clip[1] + clip[3], img.h});
  for (int y = std::max(0, y0); y < y1; ++y)
    for (int x = std::max(0, x0); x < x1; ++x)
      if (img.alpha(x, y) > 0) return true;
  return false;
}

// "clear": rectangles [x0, y0, x1, y1] of a picture (of each frame of a sheet, in the frame's
// untrimmed coordinates) that must hold no ink, each with the reason: the game lays something
// over that part of the picture or moves the picture under something there.
void checkClear(const std::string& path, const Image& img, const json& entry, const std::vector<Frame>* frames) {
  if (!entry.contains("clear")) return;
  // Each rectangle is judged by itself, so one picture can fail for several reasons, each printed
  // with its own "why".
  for (auto& c : entry["clear"]) {
    const auto r = c["rect"].get<std::array<int, 4>>();
    const std::string why = c.value("why", "");
    // Without a frame list the rectangle is in the picture's own coordinates, and the per-frame
    // part below is skipped.
    if (!frames) {
      if (inkIn(img, r[0], r[1], r[2], r[3], {0, 0, img.w, img.h}))
        fail(path, "has ink in " + json(r).dump() + ": " + why);
      continue;
    }
    for (auto& f : *frames) {
      const int ox = f.x + f.frameX, oy = f.y + f.frameY;  // where the untrimmed frame's corner would be
      // The rectangle is moved from frame to sheet coordinates and clipped to the stored part,
      // since the trimmed border may overlie a neighbouring frame. With x = 100 and frameX = -5
      // the untrimmed corner is at 95, so frame column 10 is sheet column 105.
      if (inkIn(img, ox + r[0], oy + r[1], ox + r[2], oy + r[3], {f.x, f.y, f.w, f.h}))
        fail(path, "frame " + f.name + " has ink in " + json(r).dump() + ": " + why);
    }
  }
}

// The edge of the box r (x, y, w, h) that ink reaches within `band` pixels (it was cut there), or none.
// Ink is looked for within `clip` (a trimmed frame's stored part; the box itself when not given).
const char* cutEdge(const Image& img, const std::array<int, 4>& r, int band, const std::array<int, 4>* clip = nullptr) {
  const int x0 = r[0], y0 = r[1], x1 = r[0] + r[2], y1 = r[1] + r[3];
  const std::array<int, 4>& c = clip ? *clip : r;
  // Edges are tried in the order top, bottom, left, right and the first one touched is named, so a
  // drawing cut at two edges is reported for one. For a box 60 x 60 with a band of 2, the top
  // strip is rows 0 and 1 and the right one columns 58 and 59.
  if (inkIn(img, x0, y0, x1, y0 + band, c)) return "top";
  if (inkIn(img, x0, y1 - band, x1, y1, c)) return "bottom";
  if (inkIn(img, x0, y0, x0 + band, y1, c)) return "left";
  if (inkIn(img, x1 - band, y0, x1, y1, c)) return "right";
  return nullptr;
}

// "inkInside": the drawing lies whole inside the picture, with a clear band of that many pixels
// along each edge (ink that reaches an edge was cut there).
void checkInkInside(const std::string& path, const Image& img, const json& entry) {
  if (!entry.contains("inkInside")) return;
  // Null means no edge is touched; otherwise the pointer is the edge's name for the message.
  if (const char* edge = cutEdge(img, {0, 0, img.w, img.h}, entry["inkInside"].get<int>()))
    fail(path, std::string("has its drawing cut at the ") + edge);
}

// "maxAlpha": a layer laid over the whole view that must let what is under it show through.
void checkMaxAlpha(const std::string& path, const Image& img, const json& entry) {
  if (!entry.contains("maxAlpha")) return;
  const int most = entry["maxAlpha"].get<int>();
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (img.alpha(x, y) > most) {
        // Stops at the first pixel found; a solid layer would otherwise give one problem per
        // pixel.
        fail(path, "is more opaque than " + std::to_string(most) + " at " + std::to_string(x) + "," + std::to_string(y) +
                       ": it hides what lies under it");
        return;
      }
}

void checkPng(const std::string& path, const json& entry) {
  Image img;
  if (!loadPng(path, img)) return;
  // The rule functions called from here look up their own keys in the entry and do nothing when a
  // key is absent, so a plain entry only gets the decode and format tests.
  checkSize(path, img, entry);
  checkClear(path, img, entry, nullptr);
  checkInkInside(path, img, entry);
  checkMaxAlpha(path, img, entry);
  checkFlipped(path, img, entry);
  if (entry.value("noLaneColours", false)) checkNoLaneColours(path, img);
  if (entry.contains("sameSizeAs")) {
    Image other;
    // entry["path"] still holds the pattern with its range while `path` is one expanded name;
    // comparing the two yields the number to put into the partner's name.
    std::string o = expandSame(entry["path"].get<std::string>(), path, entry["sameSizeAs"].get<std::string>());
    // If the partner cannot be loaded, loadPng has already reported it under the partner's own
    // name, and the sizes are not compared.
    if (loadPng(o, other) && (other.w != img.w || other.h != img.h)) fail(path, "differs in size from " + o);
  }
}

void checkGrid(const std::string& path, const json& entry) {
  Image img;
  if (!loadPng(path, img)) return;
  checkSize(path, img, entry);
  // Both cell counts must be above zero, because they are divided by below.
  int cx = entry["cells"][0], cy = entry["cells"][1];
  if (img.w % cx || img.h % cy) fail(path, "does not divide into " + std::to_string(cx) + "x" + std::to_string(cy) + " cells");
}

// ---- sheets ------------------------------------------------------------------------------------

// The animation loader's rule: frames whose names start with the prefix, ordered (stably) by the
// number that follows the prefix.
int numberAfter(const std::string& n, size_t at) {
  // `at` is the index just after the prefix. An optional sign and then digits are read up to the
  // first other character; no digits gives 0. For "idle0012" with `at` 4 the result is 12, and for
  // "arrow L press0000" after "arrow L" it is 0, since a space comes next.
  size_t i = at;
  bool neg = false;
  if (i < n.size() && (n[i] == '-' || n[i] == '+')) neg = n[i++] == '-';
  long long v = 0;
  bool any = false;
  while (i < n.size() && std::isdigit(static_cast<unsigned char>(n[i]))) {
    any = true;
    // Holding the value at the largest int on every digit means a very long run of digits cannot
    // overflow, and the cast at the end always fits.
    v = std::min(2147483647LL, v * 10 + (n[i] - '0'));
    ++i;
  }
  return any ? static_cast<int>(neg ? -v : v) : 0;
}

// The result points into `frames`, so it is valid as long as that vector lives and is not changed.
std::vector<const Frame*> collect(const std::vector<Frame>& frames, const std::string& prefix) {
  std::vector<std::pair<int, const Frame*>> found;
  for (auto& f : frames)
    if (f.name.compare(0, prefix.size(), prefix) == 0) found.push_back({numberAfter(f.name, prefix.size()), &f});
  // Has to be a stable sort: frames with equal numbers keep the sheet's order, and the first of
  // them is the one an animation opens with. A plain sort could swap them and hide the case that
  // checkFrames looks for.
  std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<const Frame*> out;
  for (auto& p : found) out.push_back(p.second);
  return out;
}

void checkFrames(const std::string& path, const std::vector<Frame>& frames, const Image& img, const json& entry) {
  // Returning here also protects frames[0] in the "first" rule below.
  if (frames.empty()) return fail(path, "has no frames");
  std::set<std::string> names;
  for (auto& f : frames) {
    // insert reports whether the name was new, so every repeat after the first use gives one
    // problem.
    if (!names.insert(f.name).second) fail(path, "frame name used twice: " + f.name);
    if (f.x < 0 || f.y < 0 || f.w <= 0 || f.h <= 0 || f.x + f.w > img.w || f.y + f.h > img.h)
      fail(path, "frame outside the picture: " + f.name);
  }
  if (entry.contains("first")) {
    std::string want = entry["first"];
    if (frames[0].name.compare(0, want.size(), want) != 0) fail(path, "first frame is " + frames[0].name + ", wants " + want);
  }
  // `min` is the exact number when `exact` is set and the lower limit otherwise.
  auto countCheck = [&](const std::string& prefix, int min, bool exact) {
    auto got = collect(frames, prefix);
    if (exact ? static_cast<int>(got.size()) != min : static_cast<int>(got.size()) < min)
      fail(path, "prefix \"" + prefix + "\" collects " + std::to_string(got.size()) + " frames, wants " +
                     (exact ? "" : "at least ") + std::to_string(min));
    // The first frame an animation shows must be its own (matters where one prefix begins another).
    if (!got.empty() && got[0]->name.compare(0, prefix.size(), prefix) == 0) {
      std::string rest = got[0]->name.substr(prefix.size());
      // A frame belongs to the prefix when only digits follow it. "idle0000" does for "idle";
      // "arrow L press0000" does not for "arrow L". Both "arrow L" frames numbered 0 tie in
      // collect, so whichever the sheet lists first is shown first, and listing the longer name
      // first is reported here.
      bool ownFrame = !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
      if (!ownFrame) fail(path, "prefix \"" + prefix + "\" starts with another animation's frame " + got[0]->name);
    }
  };
  if (entry.contains("prefixes"))
    for (auto& [prefix, min] : entry["prefixes"].items()) countCheck(prefix, min.get<int>(), false);
  if (entry.contains("exact"))
    for (auto& [prefix, n] : entry["exact"].items()) countCheck(prefix, n.get<int>(), true);
  if (entry.contains("frameSize")) {
    int w = entry["frameSize"][0], h = entry["frameSize"][1];
    std::vector<std::string> which;
    // "sized" limits the exact frame size to frames whose names start with one of its prefixes;
    // without it the size holds for all frames of the sheet.
    if (entry.contains("sized")) which = entry["sized"].get<std::vector<std::string>>();
    for (auto& f : frames) {
      bool applies = which.empty();
      for (auto& p : which)
        if (f.name.compare(0, p.size(), p) == 0) applies = true;
      if (applies && (f.shownWidth() != w || f.shownHeight() != h)) fail(path, "frame " + f.name + " is not " + std::to_string(w) + "x" + std::to_string(h));
    }
  }
  if (entry.contains("frameAbout")) {
    int w = entry["frameAbout"][0], h = entry["frameAbout"][1];
    for (auto& f : frames)
      if (!about(f.shownWidth(), w) || !about(f.shownHeight(), h)) fail(path, "frame " + f.name + " is far from " + std::to_string(w) + "x" + std::to_string(h));
  }
  // The word is looked for after a space anywhere in the name, so "lowercase" applies to "g
  // lowercase0000" but not to a name that begins with it.
  if (entry.contains("maxHeights"))
    for (auto& [word, h] : entry["maxHeights"].items())
      for (auto& f : frames)
        if (f.name.find(" " + word) != std::string::npos && f.shownHeight() > h.get<int>())
          fail(path, "frame " + f.name + " is taller than " + std::to_string(h.get<int>()));
}

// `key` is the path without an extension; the picture and the XML share it. False means the sheet
// cannot be used, while lesser faults are reported and the frames still returned. `report`
// silences just the missing XML, for loadPiece, which reports the failure under the layout's name.
bool loadSparrow(const std::string& key, std::vector<Frame>& frames, Image& img, bool report = true) {
  if (!loadPng(key + ".png", img)) return false;
  std::string xml;
  if (!readFile(gRoot / (key + ".xml"), xml)) {
    if (report) fail(key + ".xml", "missing");
    return false;
  }
  // The result is ignored on purpose of the flow here: a byte-order mark or CR line ends are
  // reported, and the XML is parsed all the same.
  plainText(key + ".xml", xml);
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) {
    fail(key + ".xml", "does not parse");
    return false;
  }
  auto atlas = doc.child("TextureAtlas");
  if (!atlas) {
    fail(key + ".xml", "has no TextureAtlas");
    return false;
  }
  std::string want = fs::path(key).filename().string() + ".png";
  // The atlas must name its picture by bare file name, without a folder. A missing imagePath reads
  // as an empty string and so is reported too.
  if (want != atlas.attribute("imagePath").as_string()) fail(key + ".xml", "imagePath is not " + want);
  for (auto st : atlas.children("SubTexture")) {
    // The defaults turn a missing attribute into a fault: x and y become -1 and the sizes 0, which
    // checkFrames reports as outside the picture. A missing frameX or frameY is legitimate and
    // reads as 0, meaning no trim.
    Frame f{st.attribute("name").as_string(), st.attribute("x").as_int(-1), st.attribute("y").as_int(-1),
            st.attribute("width").as_int(0), st.attribute("height").as_int(0), st.attribute("frameX").as_int(),
            st.attribute("frameY").as_int(), st.attribute("frameWidth").as_int(0),
            st.attribute("frameHeight").as_int(0)};
    if (st.attribute("rotated").as_bool()) fail(key + ".xml", "rotated frame " + f.name);
    if (st.attribute("frameX").as_int() > 0 || st.attribute("frameY").as_int() > 0)
      fail(key + ".xml", "frame " + f.name + " has a positive frameX/frameY");
    // The stored part starts -frameX pixels into the untrimmed frame and must end inside it: a
    // part 50 wide with frameX -5 needs a frameWidth of at least 55. Without a frameWidth there is
    // no untrimmed size to exceed.
    if (st.attribute("frameWidth") && (f.w - f.frameX > f.shownWidth() || f.h - f.frameY > f.shownHeight()))
      fail(key + ".xml", "frame " + f.name + " reaches past its frameWidth/frameHeight");
    frames.push_back(f);
  }
  return true;
}

void checkSparrow(const std::string& key, const json& entry) {
  std::vector<Frame> frames;
  Image img;
  if (!loadSparrow(key, frames, img)) return;
  checkFrames(key, frames, img, entry);
  checkClear(key, img, entry, &frames);
  // Poses tell themselves apart: no frame carries a printed name (its top-left corner stays clear).
  if (entry.value("unlabelled", false))
    for (auto& f : frames) {
      // The untrimmed corner may fall on a neighbouring frame's pixels in the sheet, which is why
      // the search is clipped to this frame's stored part.
      const auto whole = f.untrimmed();
      // The corner looked at is 48 x 30 pixels. In the self test the printed mark covers 6 to 30
      // across and 6 to 20 down and is found; the figure begins at row 34 and is not.
      const bool clear = !inkIn(img, whole[0], whole[1], whole[0] + 48, whole[1] + 30, {f.x, f.y, f.w, f.h});
      if (!clear) fail(key, "frame " + f.name + " has something printed in its top-left corner");
    }
  // Every drawing lies whole inside its frame: a clear band of `inkInside` pixels along each edge
  // (ink that reaches an edge was cut there).
  if (entry.contains("inkInside")) {
    const int band = entry["inkInside"].get<int>();
    for (auto& f : frames) {
      const std::array<int, 4> part = {f.x, f.y, f.w, f.h};
      // Edges are those of the untrimmed frame but ink is sought in the stored part. A frame
      // trimmed tightly round its drawing therefore passes as long as the trimmed border is at
      // least the band wide.
      if (const char* edge = cutEdge(img, f.untrimmed(), band, &part))
        fail(key, "frame " + f.name + " has its drawing cut at the " + edge);
    }
  }
}

void checkPacker(const std::string& key, const json& entry) {
  Image img;
  if (!loadPng(key + ".png", img)) return;
  std::string txt;
  if (!readFile(gRoot / (key + ".txt"), txt)) return fail(key + ".txt", "missing");
  plainText(key + ".txt", txt);
  std::vector<Frame> frames;
  for (auto& line : splitLines(txt)) {
    size_t eq = line.find(" = ");
    // Cleared first, so the trim fields stay 0 and the shown size is the stored size; this format
    // has no trim numbers here.
    Frame f{};
    // A line is "name = x y w h". The first bad line ends the check, and an empty line between
    // frames is a bad one; the newline at the end of the file is not, as splitLines adds no line
    // for it.
    if (eq == std::string::npos || std::sscanf(line.c_str() + eq + 3, "%d %d %d %d", &f.x, &f.y, &f.w, &f.h) != 4)
      return fail(key + ".txt", "bad line: " + line);
    f.name = line.substr(0, eq);
    frames.push_back(f);
  }
  if (entry.contains("names")) {
    auto want = expand(entry["names"].get<std::string>());
    std::vector<std::string> have;
    for (auto& f : frames) have.push_back(f.name);
    // Names have to match in order as well as in number: "t{0..1}" wants t0 and then t1.
    if (have != want) fail(key + ".txt", "frame names differ from " + entry["names"].get<std::string>());
  }
  checkFrames(key, frames, img, entry);
}

void checkTexturePacker(const std::string& key, const json& entry) {
  Image img;
  if (!loadPng(key + ".png", img)) return;
  std::string text;
  if (!readFile(gRoot / (key + ".json"), text)) return fail(key + ".json", "missing");
  // With exceptions switched off, text that does not parse gives a discarded value, which the next
  // test catches.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.contains("frames") || !j["frames"].is_object() || !j.contains("meta"))
    return fail(key + ".json", "is not a texture-packer hash");
  std::vector<Frame> frames;
  // This JSON type keeps object keys sorted, so frames arrive in order of name and not of the
  // file. That is the order the "first" rule and ties in collect see for this kind of sheet.
  for (auto& [name, f] : j["frames"].items()) {
    if (!f.contains("frame") || f.value("rotated", false)) return fail(key + ".json", "bad frame " + name);
    // The remaining Frame fields keep their defaults, so sizes are judged by the stored rectangle.
    frames.push_back({name, f["frame"]["x"], f["frame"]["y"], f["frame"]["w"], f["frame"]["h"]});
  }
  if (j["meta"].value("image", "") != fs::path(key).filename().string() + ".png") fail(key + ".json", "meta.image is wrong");
  checkFrames(key, frames, img, entry);
}

// ---- sound -------------------------------------------------------------------------------------

struct Sound {
  int channels = 0;
  long rate = 0;
  // Length per channel as the file states it; decodeOgg compares it with the number of samples it
  // really decoded.
  long long frames = 0;
  std::vector<float> mono;  // decoded, channels averaged
};

bool decodeOgg(const std::string& path, Sound& snd) {
  FILE* f = std::fopen((gRoot / path).string().c_str(), "rb");
  if (!f) {
    fail(path, "missing");
    return false;
  }
  OggVorbis_File vf;
  // If opening fails the file handle is still ours and has to be closed here. After success it
  // belongs to `vf`, and ov_clear closes it.
  if (ov_open_callbacks(f, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
    std::fclose(f);
    fail(path, "is not OGG Vorbis");
    return false;
  }
  vorbis_info* vi = ov_info(&vf, -1);
  snd.channels = vi->channels;
  snd.rate = vi->rate;
  // Asking for link -1 gives the total over the whole file.
  snd.frames = ov_pcm_total(&vf, -1);
  float** pcm;
  int section = 0;
  long got;
  // Gives the number of samples per channel, 0 at the end and a negative number on an error. `got`
  // is declared outside the loop so that the two ways of ending can be told apart after it. The
  // buffers behind `pcm` belong to the library and are read before the next call.
  while ((got = ov_read_float(&vf, &pcm, 4096, &section)) > 0)
    for (long i = 0; i < got; ++i) {
      float v = 0;
      for (int c = 0; c < snd.channels; ++c) v += pcm[c][i];
      snd.mono.push_back(v / snd.channels);
    }
  // Done before the error test so that the file is closed on both ways out.
  ov_clear(&vf);
  if (got < 0) {
    fail(path, "fails to decode");
    return false;
  }
  // Reported without giving up: the samples that were decoded are still good for the caller's
  // other tests.
  if (static_cast<long long>(snd.mono.size()) != snd.frames) fail(path, "decodes to a different length than it states");
  return true;
}

void checkOgg(const std::string& path, const json& entry) {
  Sound s;
  if (!decodeOgg(path, s)) return;
  if (s.rate != 44100) fail(path, "is not 44.1 kHz");
  if (entry.contains("channels") && s.channels != entry["channels"].get<int>()) fail(path, "wrong channel count");
  float peak = 0;
  // The peak is taken from the averaged channels, not from either channel alone.
  for (float v : s.mono) peak = std::max(peak, std::fabs(v));
  if (peak < 0.01f) fail(path, "is silent");
  double seconds = double(s.frames) / s.rate;
  if (entry.contains("seconds")) {
    double want = entry["seconds"];
    // Allows 35 percent either way: a wanted 2 s accepts about 1.3 to 2.7 s.
    if (seconds < want * 0.65 || seconds > want * 1.35) fail(path, "lasts " + std::to_string(seconds) + " s");
  }
  if (entry.contains("bpm")) {
    // Samples in a bar of four beats: at 120 BPM a beat is 0.5 s, so a bar is 2 s or 88200
    // samples.
    double bar = 4 * 60.0 / entry["bpm"].get<double>() * 44100;
    long long bars = std::llround(s.frames / bar);
    // Compares with the nearest whole number of bars and allows 2 samples of drift. At 120 BPM a
    // loop of 176700 samples is nearest to 2 bars, 176400, and fails by 300. A sound shorter than
    // half a bar rounds to 0 bars and falls below the default minimum of 1.
    if (bars < entry.value("minBars", 1) || std::fabs(s.frames - bars * bar) > 2.0)
      fail(path, "is not a whole number of bars (at least " + std::to_string(entry.value("minBars", 1)) + ") at " +
                     std::to_string(entry["bpm"].get<double>()) + " BPM: " + std::to_string(s.frames) + " samples");
  }
}

// ---- data files --------------------------------------------------------------------------------

bool isNum(const json& j) { return j.is_number(); }
// The array and size tests come first, so the two elements are read only when they exist.
bool isPair(const json& j) { return j.is_array() && j.size() == 2 && isNum(j[0]) && isNum(j[1]); }
// Integers only: 128.0 is refused even though its value is in range.
bool isRgb(const json& j) {
  return j.is_array() && j.size() == 3 &&
         std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_number_integer() && v >= 0 && v <= 255; });
}

bool loadJson(const std::string& path, json& j) {
  std::string s;
  if (!readFile(gRoot / path, s)) {
    fail(path, "missing");
    return false;
  }
  if (!plainText(path, s)) return false;
  // Parse errors come back as a discarded value rather than an exception.
  j = json::parse(s, nullptr, false);
  if (j.is_discarded()) {
    fail(path, "is not valid JSON");
    return false;
  }
  // Looks at the first character of each line and reports a file once, however many lines are
  // indented that way. The data is still usable, so the function goes on to return true.
  for (auto& line : splitLines(s))
    if (!line.empty() && line[0] == ' ') {
      fail(path, "is indented with spaces (the editors write tabs)");
      break;
    }
  return true;
}

// Checks keys and types: a list of (key, test, description).
using Test = bool (*)(const json&);
// Goes through the whole list before returning, so a file with three bad keys gives three problems
// in one run. Keys not in the list are ignored. Callers stop on false, because they then read
// these keys with typed conversions that throw on another type.
bool need(const std::string& path, const json& j, const std::vector<std::tuple<const char*, Test, const char*>>& keys) {
  bool ok = true;
  if (!j.is_object()) {
    fail(path, "is not an object");
    return false;
  }
  // contains is asked first, since reading an absent key of a const object is not allowed.
  for (auto& [k, test, what] : keys)
    if (!j.contains(k) || !test(j[k])) {
      fail(path, std::string("key \"") + k + "\" missing or not " + what);
      ok = false;
    }
  return ok;
}
// Plain functions, so that they can stand in the brace lists given to need as Test pointers.
bool tStr(const json& j) { return j.is_string(); }
bool tBool(const json& j) { return j.is_boolean(); }
// Accepts whole and fractional numbers alike, unlike tInt.
bool tNum(const json& j) { return j.is_number(); }
// Goes by how the number is written: 24 passes, 24.0 does not.
bool tInt(const json& j) { return j.is_number_integer(); }
bool tPair(const json& j) { return isPair(j); }
bool tRgb(const json& j) { return isRgb(j); }
bool tArr(const json& j) { return j.is_array(); }
// An empty list passes; it is what an animation that uses all its frames writes in the self test.
bool tIntList(const json& j) {
  return j.is_array() && std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_number_integer(); });
}

// `owner` is the data file to blame when the sheet lacks something it refers to; faults of the
// sheet itself are reported under the sheet's name by loadSparrow. `indices` maps a prefix to the
// frame numbers wanted of it.
void sheetHas(const std::string& owner, const std::string& key, const std::vector<std::string>& prefixes,
              const std::map<std::string, std::vector<int>>& indices = {}) {
  std::vector<Frame> frames;
  Image img;
  if (!loadSparrow(key, frames, img)) return;
  for (auto& p : prefixes)
    if (collect(frames, p).empty()) fail(owner, "prefix \"" + p + "\" has no frames in " + key);
  for (auto& [prefix, list] : indices) {
    std::set<int> have;
    // Indices are compared with the number in the frame's name, not with its place in the list: a
    // sheet with idle0000 and idle0002 has indices 0 and 2, and index 1 is missing.
    for (auto* f : collect(frames, prefix)) have.insert(numberAfter(f->name, prefix.size()));
    for (int i : list)
      if (!have.count(i)) fail(owner, "prefix \"" + prefix + "\" has no frame " + std::to_string(i));
  }
}

void checkCharacter(const std::string& path, const json& entry) {
  json j;
  if (!loadJson(path, j)) return;
  if (!need(path, j,
            {{"animations", tArr, "a list"}, {"image", tStr, "a string"}, {"scale", tNum, "a number"},
             {"sing_duration", tNum, "a number"}, {"healthicon", tStr, "a string"}, {"position", tPair, "two numbers"},
             {"camera_position", tPair, "two numbers"}, {"flip_x", tBool, "a boolean"}, {"no_antialiasing", tBool, "a boolean"},
             {"healthbar_colors", tRgb, "three integers 0-255"}}))
    return;
  if (j["image"] != entry["image"]) fail(path, "image is not " + entry["image"].get<std::string>());
  if (j["healthicon"] != entry["healthicon"]) fail(path, "healthicon is not " + entry["healthicon"].get<std::string>());
  // A small tolerance, since the value is a floating-point number; the key is optional and
  // "sing_duration" then only has to be a number.
  if (entry.contains("singDuration") && std::fabs(j["sing_duration"].get<double>() - entry["singDuration"].get<double>()) > 1e-9)
    fail(path, "sing_duration is not " + std::to_string(entry["singDuration"].get<double>()));
  // Animations by name; if a name occurs twice the later one replaces the earlier.
  std::map<std::string, json> anims;
  for (auto& a : j["animations"]) {
    // A malformed animation is reported and left out of the map, so the rules below treat it as
    // absent. That lets them read "name", "loop" and "indices" without testing types again.
    if (!need(path, a,
              {{"anim", tStr, "a string"}, {"name", tStr, "a string"}, {"fps", tInt, "an integer"}, {"loop", tBool, "a boolean"},
               {"indices", tIntList, "a list of integers"}, {"offsets", tPair, "two numbers"}}))
      continue;
    anims[a["anim"]] = a;
  }
  std::vector<std::string> prefixes;
  std::map<std::string, std::vector<int>> indices;
  for (auto& [anim, prefix] : entry["anims"].items()) {
    // Asks with count because operator[] would add the missing name to the map, and the size
    // comparison for "onlyAnims" below would then count it.
    if (!anims.count(anim)) {
      fail(path, "no animation " + anim);
      continue;
    }
    if (anims[anim]["name"] != prefix) fail(path, anim + " does not use the prefix " + prefix.get<std::string>());
    // The prefix the entry expects is looked up in the sheet, even when the file names a different
    // one.
    prefixes.push_back(prefix);
  }
  // Comparing sizes is enough, since the loop above has already reported any expected animation
  // that is absent.
  if (entry.value("onlyAnims", false) && anims.size() != entry["anims"].size()) fail(path, "has extra animations");
  if (entry.contains("indices"))
    for (auto& [anim, range] : entry["indices"].items()) {
      std::vector<int> want;
      // Both ends are included: [0, 3] wants 0, 1, 2, 3, in that order.
      for (int i = range[0]; i <= range[1].get<int>(); ++i) want.push_back(i);
      if (anims.count(anim) && anims[anim]["indices"].get<std::vector<int>>() != want) fail(path, anim + " indices differ");
      // Filed under the animation's prefix, because sheetHas searches by prefix. The animation
      // must be listed in the entry's "anims" as well.
      indices[entry["anims"][anim]] = want;
    }
  if (entry.contains("looped"))
    for (auto& a : entry["looped"])
      if (anims.count(a) && !anims[a]["loop"].get<bool>()) fail(path, a.get<std::string>() + " does not loop");
  // An animation with malformed offsets never reached the map, so it is caught here by its absence
  // and named a second time, now as lacking offsets.
  if (entry.value("missAnimations", false))
    for (auto* m : {"singLEFTmiss", "singDOWNmiss", "singUPmiss", "singRIGHTmiss"})
      if (!anims.count(m) || !isPair(anims[m]["offsets"])) fail(path, std::string(m) + " has no offsets");
  // The sheet is the one the file names, so an image differing from the entry's is reported above
  // and then still searched for its prefixes.
  sheetHas(path, "assets/images/" + j["image"].get<std::string>(), prefixes, indices);
}

void checkIcon(const std::string& path, const json& entry) {
  json j;
  if (!loadJson(path, j)) return;
  if (!need(path, j, {{"image", tStr, "a string"}, {"position", tPair, "two numbers"}, {"flip_x", tBool, "a boolean"},
                      {"animations", tArr, "a list"}}))
    return;
  std::string name = entry["name"];
  if (j["image"] != "icons/" + name) fail(path, "image is not icons/" + name);
  std::set<std::string> have;
  std::vector<std::string> prefixes;
  for (auto& a : j["animations"]) {
    if (!need(path, a, {{"anim", tStr, "a string"}, {"name", tStr, "a string"}, {"fps", tInt, "an integer"},
                        {"indices", tIntList, "a list of integers"}, {"offsets", tPair, "two numbers"}}))
      continue;
    have.insert(a["anim"]);
    // The prefix has to be the icon's name, a space and the animation's name: icon "bf" with
    // "lose" wants "bf lose".
    if (a["name"] != name + " " + a["anim"].get<std::string>()) fail(path, "prefix of " + a["anim"].get<std::string>());
    prefixes.push_back(a["name"]);
  }
  // These three are required; further animations are allowed, but their prefixes must have frames
  // in the sheet too.
  for (auto* a : {"idle", "lose", "win"})
    if (!have.count(a)) fail(path, std::string("no animation ") + a);
  sheetHas(path, "assets/images/" + j["image"].get<std::string>(), prefixes);
}

void checkStage(const std::string& path, const json& entry) {
  json j;
  if (!loadJson(path, j)) return;
  if (!need(path, j,
            {{"directory", tStr, "a string"}, {"defaultZoom", tNum, "a number"}, {"isPixelStage", tBool, "a boolean"},
             {"boyfriend", tPair, "two numbers"}, {"girlfriend", tPair, "two numbers"}, {"opponent", tPair, "two numbers"},
             {"hide_girlfriend", tBool, "a boolean"}, {"camera_boyfriend", tPair, "two numbers"},
             {"camera_opponent", tPair, "two numbers"}, {"camera_girlfriend", tPair, "two numbers"},
             {"camera_speed", tNum, "a number"}}))
    return;
  // The one value an entry fixes for a stage; the other keys are held to their types alone.
  if (j["directory"] != entry["directory"]) fail(path, "directory is not \"" + entry["directory"].get<std::string>() + "\"");
}

std::string songFolder(std::string name) {
  // Lower case with a dash for each space: "My Song" becomes "my-song". checkWeek builds chart
  // paths with it and checkChart finds the generator's song and the audio folder by it, so a
  // change here moves all of them. The cast keeps tolower within the values it accepts.
  for (auto& c : name) c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

void checkWeek(const std::string& path, const json& entry) {
  json j;
  if (!loadJson(path, j)) return;
  if (!need(path, j,
            {{"songs", tArr, "a list"}, {"weekCharacters", tArr, "a list"}, {"weekBackground", tStr, "a string"},
             {"weekBefore", tStr, "a string"}, {"storyName", tStr, "a string"}, {"weekName", tStr, "a string"},
             {"freeplayColor", tRgb, "three integers"}, {"startUnlocked", tBool, "a boolean"},
             {"hideStoryMode", tBool, "a boolean"}, {"hideFreeplay", tBool, "a boolean"}, {"difficulties", tStr, "a string"}}))
    return;
  if (j["weekCharacters"] != json::array({"dad", "bf", "gf"})) fail(path, "weekCharacters is not [dad, bf, gf]");
  if (j["weekBackground"] != "stage") fail(path, "weekBackground is not stage");
  if (j["weekBefore"] != entry["weekBefore"]) fail(path, "weekBefore is wrong");
  if (j["startUnlocked"] != entry["startUnlocked"]) fail(path, "startUnlocked is wrong");
  if (j["hideStoryMode"] != false || j["hideFreeplay"] != false) fail(path, "a week is hidden");
  std::vector<std::string> names;
  for (auto& row : j["songs"]) {
    // A malformed row is reported and skipped, so the list of names below comes out short and the
    // comparison at the end is reported as well.
    if (!row.is_array() || row.size() != 3 || !row[0].is_string() || !row[1].is_string() || !isRgb(row[2])) {
      fail(path, "song row is not [name, icon, [r, g, b]]");
      continue;
    }
    names.push_back(row[0]);
    std::string f = songFolder(row[0]);
    // Each song needs two charts, for example assets/data/my-song/my-song.json and
    // my-song-hard.json.
    for (auto* suffix : {"", "-hard"})
      if (!fs::exists(gRoot / ("assets/data/" + f + "/" + f + suffix + ".json")))
        fail(path, "song " + row[0].get<std::string>() + " has no chart " + f + suffix + ".json");
  }
  // Order counts, not just membership.
  if (names != entry["songs"].get<std::vector<std::string>>()) fail(path, "songs differ");
}

// Song clock: step index of a time from the chart's own tempo changes.
struct ChartClock {
  // A stretch of constant tempo: the step and the time at which it begins, and its tempo.
  struct Seg {
    double step, ms, bpm;
  };
  // Must hold at least one stretch, beginning at 0, and be in rising order of time; the searches
  // below start from the first and keep the last one that fits.
  std::vector<Seg> segs;
  // Converts a time to a step by counting from the start of the stretch it lies in. With 120 BPM
  // from 0 and 150 BPM from step 32 at 4000 ms, a step lasts 100 ms after the change, so 4200 ms
  // is step 32 + 200 / 100 = 34.
  double stepOf(double ms) const {
    const Seg* g = &segs[0];
    // The tiny allowance gives a time right on a tempo change to the new tempo, even if rounding
    // left it a hair early.
    for (auto& s : segs)
      if (s.ms <= ms + 1e-6) g = &s;
    return g->step + (ms - g->ms) / (60000.0 / g->bpm / 4);
  }
  // Length in ms of a step at that time, a quarter of a beat: 60000 / 120 / 4 = 125 ms at 120 BPM.
  double stepLen(double ms) const {
    const Seg* g = &segs[0];
    for (auto& s : segs)
      if (s.ms <= ms + 1e-6) g = &s;
    return 60000.0 / g->bpm / 4;
  }
};

// The voice track must start a sound at every sung note that follows silence, and sound through
// every hold.
void checkVoiceOnsets(const std::string& path, const content::SongDef& song, const Sound& voice) {
  content::TempoMap tm(song);
  // Loudness of the track between two times in seconds. The window is clipped to the track, and an
  // empty one gives 0, so a note at the very start or past the end needs no special case. The
  // indexes count 44100 samples per second.
  auto rms = [&](double from, double to) {
    long a = std::max(0L, static_cast<long>(from * 44100)), b = std::min<long>(voice.mono.size(), static_cast<long>(to * 44100));
    double s = 0;
    for (long i = a; i < b; ++i) s += double(voice.mono[i]) * voice.mono[i];
    return b > a ? std::sqrt(s / (b - a)) : 0.0;
  };
  int checked = 0, sung = 0;
  for (size_t i = 0; i < song.notes.size(); ++i) {
    const auto& n = song.notes[i];
    // Notes of this type are not expected to be sung; they are left out both as notes to check and
    // as sounds that could cover one.
    if (n.type == "Hurt Note") continue;
    ++sung;
    double t = tm.stepMs(n.step) / 1000.0;
    bool quietBefore = true;
    // Looks for another sung note that began earlier and is still sounding, or has ended less than
    // 0.1 s before this one. For a note at 2.0 s, a sound ending at 1.95 spoils the quiet (2.01 >
    // 1.96) while one ending at 1.85 does not (1.91 < 1.96).
    for (size_t k = 0; k < song.notes.size(); ++k) {
      if (k == i || song.notes[k].type == "Hurt Note") continue;
      auto span = content::sungSpan(song, k);
      if (span.first < t && span.second + 0.06 > t - 0.04) quietBefore = false;
    }
    if (quietBefore) {
      ++checked;
      // Two windows of 30 ms, one ending 5 ms before the note and one starting 4 ms after it, so
      // the moment of the start itself is in neither.
      double before = rms(t - 0.035, t - 0.005), after = rms(t + 0.004, t + 0.034);
      // The sound must become four times louder and rise by 0.01 besides. After full silence 0.01
      // is enough; after a level of 0.01 it takes 0.05.
      if (after < 4 * before + 0.01)
        fail(path, "no sound starts at note " + std::to_string(tm.stepMs(n.step)) + " ms (" + std::to_string(before) + " → " +
                       std::to_string(after) + ")");
    }
    if (n.holdSteps > 0) {
      auto span = content::sungSpan(song, i);
      // Tests 20 ms round the middle of the sung span; below 0.01 there the hold counts as silent.
      double mid = (span.first + span.second) / 2;
      if (rms(mid - 0.01, mid + 0.01) < 0.01) fail(path, "silent in the hold at " + std::to_string(t * 1000) + " ms");
    }
  }
  std::printf("%s: sound starts at %d of %d sung notes checked (the others follow another sound)\n", path.c_str(),
              checked, sung);
  // At least a quarter of the sung notes must have been tested, or a pass would say little about
  // the track: 40 sung notes need 10.
  if (checked * 4 < sung) fail(path, "too few notes follow silence to check the onsets");
}

void checkChart(const std::string& path, const json& entry) {
  json root;
  if (!loadJson(path, root)) return;
  if (!root.contains("song") || !root["song"].is_object()) return fail(path, "no \"song\" record");
  const json& c = root["song"];
  if (!need(path, c,
            {{"song", tStr, "a string"}, {"notes", tArr, "a list"}, {"events", tArr, "a list"}, {"bpm", tNum, "a number"},
             {"needsVoices", tBool, "a boolean"}, {"speed", tNum, "a number"}, {"player1", tStr, "a string"},
             {"player2", tStr, "a string"}, {"gfVersion", tStr, "a string"}, {"stage", tStr, "a string"},
             {"arrowSkin", tStr, "a string"}, {"splashSkin", tStr, "a string"}}))
    return;
  if (c["song"] != entry["song"]) fail(path, "song name is not " + entry["song"].get<std::string>());
  // Compared exactly, with no tolerance, unlike the times further down.
  if (c["bpm"].get<double>() != entry["bpm"].get<double>()) fail(path, "bpm is wrong");
  if (c["stage"] != entry["stage"]) fail(path, "stage is wrong");
  if (c["gfVersion"] != entry["gf"]) fail(path, "gfVersion is wrong");
  if (c["needsVoices"] != entry["voices"]) fail(path, "needsVoices is wrong");
  if (c["player1"] != "bf" || c["player2"] != "dad") fail(path, "players are not bf and dad");
  if (c["arrowSkin"] != "" || c["splashSkin"] != "noteSplashes") fail(path, "skins are wrong");

  // Tempo map from the chart itself.
  ChartClock clock;
  // Tempo, time and step at the start of the section being read; the loop carries them from
  // section to section.
  double bpm = c["bpm"], ms = 0, step = 0;
  // The stretch at 0 makes sure the clock has one before it is asked anything.
  clock.segs.push_back({0, 0, bpm});
  std::vector<std::pair<double, double>> sectionSpan;  // (start ms, end ms)
  int changes = 0;
  for (auto& sec : c["notes"]) {
    // Ends the whole check on the first malformed section, because the times of all later sections
    // depend on this one and the note loop reads its keys without testing them again.
    if (!need(path, sec,
              {{"sectionNotes", tArr, "a list"}, {"sectionBeats", tNum, "a number"}, {"mustHitSection", tBool, "a boolean"},
               {"gfSection", tBool, "a boolean"}, {"altAnim", tBool, "a boolean"}, {"changeBPM", tBool, "a boolean"},
               {"bpm", tNum, "a number"}}))
      return;
    // A section marked as a change but keeping the same tempo adds no stretch and does not count
    // as a change. The new tempo applies from the section's first step, so this has to happen
    // before the section's length is worked out.
    if (sec["changeBPM"].get<bool>() && sec["bpm"].get<double>() != bpm) {
      bpm = sec["bpm"];
      clock.segs.push_back({step, ms, bpm});
      ++changes;
    }
    // Four steps to a beat, rounded to whole steps: 4 beats are 16 steps, 3.5 beats are 14. At 120
    // BPM 16 steps last 2000 ms.
    double steps = std::floor(sec["sectionBeats"].get<double>() * 4 + 0.5);
    double len = steps * 60000.0 / bpm / 4;
    // One span per section, in order, so that the note loop can use the section's index.
    sectionSpan.push_back({ms, ms + len});
    ms += len;
    step += steps;
  }
  double songEndMs = ms;
  if (entry.value("changeBPM", false) && changes == 0) fail(path, "has no tempo change");

  int notes = 0, holds = 0;
  bool player = false, opponent = false;
  std::set<std::string> types;
  // Rows stay in the order of the file, as the comparison with the generator's list goes row by
  // row.
  std::vector<std::tuple<double, int, double, std::string>> rows;
  for (size_t s = 0; s < c["notes"].size(); ++s) {
    const json& sec = c["notes"][s];
    for (auto& r : sec["sectionNotes"]) {
      // A row of the wrong shape is skipped; it is then missing from `rows`, so the comparison
      // with the generator's list fails too.
      if (!r.is_array() || r.size() != 4 || !r[0].is_number() || !r[1].is_number_integer() || !r[2].is_number() ||
          !r[3].is_string()) {
        fail(path, "note row is not [ms, lane, hold, type]: " + r.dump());
        continue;
      }
      double t = r[0], hold = r[2];
      int lane = r[1];
      if (lane < 0 || lane > 7) fail(path, "lane out of 0-7: " + r.dump());
      double st = clock.stepOf(t);
      // The tolerance is a thousandth of a step, which at 120 BPM is 0.125 ms.
      if (std::fabs(st - std::round(st)) > 1e-3) fail(path, "note off the step grid: " + r.dump());
      // The start belongs to the section and the end to the next one, with a tolerance of 0.001
      // ms: in a section from 2000 to 4000 ms a note at 4000 is outside.
      if (t < sectionSpan[s].first - 1e-3 || t >= sectionSpan[s].second - 1e-3) fail(path, "note outside its section: " + r.dump());
      if (hold < 0) fail(path, "negative hold: " + r.dump());
      if (hold > 0) {
        ++holds;
        // Measured in steps of the tempo in force where the hold begins, even if the tempo changes
        // while it lasts.
        double hs = hold / clock.stepLen(t);
        if (std::fabs(hs - std::round(hs)) > 1e-3) fail(path, "hold is not a whole number of steps: " + r.dump());
      }
      // Lanes 0-3 belong to the side the section is for and 4-7 to the other. With mustHitSection
      // true, lane 2 is the player's; with it false, lane 5 is.
      bool isPlayer = (lane < 4) == sec["mustHitSection"].get<bool>();
      (isPlayer ? player : opponent) = true;
      // An empty type marks an ordinary note and is not collected.
      if (!r[3].get<std::string>().empty()) types.insert(r[3]);
      rows.push_back({t, lane, hold, r[3]});
      ++notes;
    }
  }
  if (notes == 0) fail(path, "has no notes");
  if (entry.value("holds", false) && holds == 0) fail(path, "has no holds");
  if (entry.value("bothSides", false) && !(player && opponent)) fail(path, "does not give notes to both sides");
  if (entry.contains("types"))
    for (auto& t : entry["types"])
      if (!types.count(t)) fail(path, "has no note of type " + t.get<std::string>());
  // Event times are held to the same step grid as notes, but not to the bounds of a section.
  for (auto& e : c["events"])
    if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_array()) fail(path, "event row is malformed");
    else if (std::fabs(clock.stepOf(e[0]) - std::round(clock.stepOf(e[0]))) > 1e-3) fail(path, "event off the step grid");

  // The generator's own note list gives the same rows.
  std::string folder = songFolder(c["song"]);
  const content::SongDef* song = content::findSong(folder);
  // The difficulty is read from the end of the file name; the length test keeps the subtraction
  // from going below zero.
  bool hard = path.size() > 10 && path.compare(path.size() - 10, 10, "-hard.json") == 0;
  if (!song) fail(path, "the generator has no song " + folder);
  else {
    content::TempoMap tm(*song);
    std::vector<std::tuple<double, int, double, std::string>> want;
    for (auto& n : song->notes) {
      // The normal chart holds the notes marked for it, the hard chart all of them.
      if (!hard && !n.inNormal) continue;
      // Holds are rounded with the generator's roundMs, like the start times below, because the
      // comparison that follows allows no tolerance.
      double hold = n.holdSteps ? content::roundMs(tm.stepLengthAt(n.step) * n.holdSteps) : 0.0;
      want.push_back({content::roundMs(tm.stepMs(n.step)), content::chartLane(*song, n), hold, n.type});
    }
    // Compares time, lane, hold and type of each row exactly and in order. Changing the
    // generator's notes, lane mapping or rounding without writing the charts again is reported
    // here.
    if (want != rows) fail(path, "notes differ from the generator's note list");
  }

  // The difficulty of a pair: the hard chart has about twice the notes.
  if (entry.contains("hardOf")) {
    // "hardOf" in the entry of a hard chart gives the path of the normal one.
    json normal;
    if (loadJson(entry["hardOf"], normal)) {
      int n = 0;
      for (auto& sec : normal["song"]["notes"]) n += static_cast<int>(sec["sectionNotes"].size());
      // With 100 notes in the normal chart the hard one may have 160 to 240.
      if (notes < n * 1.6 || notes > n * 2.4)
        fail(path, std::to_string(notes) + " notes against " + std::to_string(n) + " in the normal chart");
    }
  }

  // Audio of the song.
  std::string audio = "assets/songs/" + folder + "/";
  Sound inst;
  double lastMs = 0;
  // The end of the last sound a chart asks for. The latest start need not decide it, as an earlier
  // note can have a long hold.
  for (auto& r : rows) lastMs = std::max(lastMs, std::get<0>(r) + std::get<2>(r));
  if (decodeOgg(audio + "Inst.ogg", inst)) {
    double secs = double(inst.frames) / inst.rate;
    if (inst.channels != 2) fail(audio + "Inst.ogg", "is not stereo");
    if (secs < 30 || secs > 60) fail(audio + "Inst.ogg", "lasts " + std::to_string(secs) + " s (wants 30-60)");
    // The track must outlast the last note and also the last section, with 1 ms allowed on the
    // latter for rounding.
    if (secs * 1000 < lastMs || secs * 1000 < songEndMs - 1) fail(audio + "Inst.ogg", "ends before the chart");
  }
  bool voices = c["needsVoices"];
  if (!voices && fs::exists(gRoot / (audio + "Voices.ogg"))) fail(audio + "Voices.ogg", "exists for a song without voices");
  // Done for the normal chart alone, as both charts of a song share one voice track and
  // checkVoiceOnsets goes by the generator's full list anyway.
  if (voices && !hard) {
    Sound v;
    if (decodeOgg(audio + "Voices.ogg", v) && song) {
      // One sample of difference is allowed between the two tracks.
      if (std::llabs(v.frames - inst.frames) > 1) fail(audio + "Voices.ogg", "length differs from Inst.ogg");
      checkVoiceOnsets(audio + "Voices.ogg", *song, v);
    }
  }
}

void checkEvents(const std::string& path, const json& entry) {
  json j;
  if (!loadJson(path, j)) return;
  // Tests from the outside in, so each level is known to exist before the next is looked up.
  if (!j.contains("song") || !j["song"].contains("events") || !j["song"]["events"].is_array())
    return fail(path, "is not {\"song\": {\"events\": [...]}}");
  std::set<std::string> names;
  for (auto& row : j["song"]["events"]) {
    if (!row.is_array() || row.size() != 2 || !row[0].is_number() || !row[1].is_array()) {
      fail(path, "bad event row " + row.dump());
      continue;
    }
    // A row holds a time and a list of events of three strings each. Only well-formed ones add
    // their name, so a required event that is malformed is also reported as absent.
    for (auto& e : row[1])
      if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string() || !e[2].is_string())
        fail(path, "bad event " + e.dump());
      else names.insert(e[0]);
  }
  for (auto& n : entry["names"])
    if (!names.count(n)) fail(path, "has no event " + n.get<std::string>());
}

void checkMenuCharacter(const std::string& path, const json& entry) {
  json j;
  if (!loadJson(path, j)) return;
  if (!need(path, j, {{"image", tStr, "a string"}, {"scale", tNum, "a number"}, {"position", tPair, "two numbers"},
                      {"idle_anim", tStr, "a string"}, {"confirm_anim", tStr, "a string"}}))
    return;
  if (j["image"] != entry["image"] || j["idle_anim"] != entry["idle"] || j["confirm_anim"] != entry["confirm"])
    fail(path, "image or prefixes differ");
  // Both prefixes have to collect at least one frame in the sheet the file names.
  sheetHas(path, "assets/images/menucharacters/" + j["image"].get<std::string>(), {j["idle_anim"], j["confirm_anim"]});
}

void checkPortrait(const std::string& path, const json& entry) {
  json j;
  if (!loadJson(path, j)) return;
  if (!need(path, j, {{"image", tStr, "a string"}, {"dialogue_pos", tStr, "a string"}, {"scale", tNum, "a number"},
                      {"position", tPair, "two numbers"}, {"animations", tArr, "a list"}}))
    return;
  if (j["image"] != entry["image"] || j["dialogue_pos"] != entry["pos"]) fail(path, "image or position differ");
  std::vector<std::string> prefixes;
  // A malformed animation is reported by need and adds no prefixes.
  for (auto& a : j["animations"])
    if (need(path, a, {{"anim", tStr, "a string"}, {"loop_name", tStr, "a string"}, {"loop_offsets", tPair, "two numbers"},
                       {"idle_name", tStr, "a string"}, {"idle_offsets", tPair, "two numbers"}})) {
      prefixes.push_back(a["loop_name"]);
      prefixes.push_back(a["idle_name"]);
      // All animations of a portrait must use the same two prefixes, those in the entry.
      if (a["loop_name"] != entry["loop"] || a["idle_name"] != entry["idleName"]) fail(path, "prefixes differ");
    }
  // Also reached when there are animations but each of them was malformed.
  if (prefixes.empty()) fail(path, "has no animations");
  sheetHas(path, "assets/images/dialogue/" + j["image"].get<std::string>(), prefixes);
}

// The right edge, in screen pixels, of a dialogue line as the box types it: plain letters of the
// alphabet atlas at size 0.7 from x 90, each 90 px further right, 3 px apart, 14 px per space, a
// new line at a backslash-n mark or at the first space once a line has reached 0.65 × 1280.
double typedLineRight(const std::string& text, const std::vector<Frame>& glyphs) {
  // The wrap limit is 832 px, measured along the line and not on the screen.
  constexpr double kSize = 0.7, kX = 90, kLetterAdd = 90, kWrapAt = 1280 * 0.65;
  const std::string numbers = "1234567890", symbols = "|~#$%()*+-:;<=>@[]^_.,'!?";
  // There is nothing to measure with an empty sheet, and the line below takes its first glyph.
  if (glyphs.empty()) return 0;
  const int w0 = glyphs.front().shownWidth();
  // The scale is adjusted so that the first glyph of the sheet gets a whole width, and it then
  // holds for all glyphs: a first glyph 45 wide gives floor(31.5) = 31 and a scale of 31 / 45, a
  // little under 0.7. Which frame comes first in the sheet therefore matters.
  const double scale = w0 > 0 ? std::floor(w0 * kSize) / w0 : kSize;
  // Finds a glyph by the name it has in the sheet: letters by case, as in "g lowercase", some
  // marks by a word, the rest by the character itself. These spellings must match the sheet's; a
  // name that collects no frame gives width 0.
  auto widthOf = [&](char c) -> double {
    std::string prefix;
    if (std::isalpha(static_cast<unsigned char>(c)))
      prefix = std::string(1, c) + (std::islower(static_cast<unsigned char>(c)) ? " lowercase" : " capital");
    else if (c == '#') prefix = "hashtag";
    else if (c == '.') prefix = "period";
    else if (c == '\'') prefix = "apostraphie";
    else if (c == '?') prefix = "question mark";
    else if (c == '!') prefix = "exclamation point";
    else if (c == ',') prefix = "comma";
    else prefix = std::string(1, c);
    auto found = collect(glyphs, prefix);
    return found.empty() ? 0 : found.front()->shownWidth() * scale;
  };
  // `xPos` is where the current glyph starts within its line, `lastW` the width of the glyph
  // before the next one, and `right` the furthest edge seen on any line.
  double xPos = 0, lastW = 0, right = 0;
  // `any` turns true with the first glyph; `resetted` says that a new line has begun, so the next
  // glyph stays at the line's start instead of moving on by the last width.
  bool any = false, resetted = false;
  int spaces = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i + 1 < text.size() && text[i] == '\\' && text[i + 1] == 'n') {
      // Skips both characters of the mark. The space that causes a wrap below is skipped in the
      // same way and is not counted as a gap on the new line.
      i += 2;
      xPos = 0;
      resetted = true;
    } else if (xPos >= kWrapAt && text[i] == ' ') {
      i += 1;
      xPos = 0;
      resetted = true;
    }
    // Needed because a mark or a space skipped above may have been the end of the text.
    if (i >= text.size()) break;
    const char c = text[i];
    if (c == ' ') {
      // Spaces are saved up and added when the next glyph comes, so spaces at the end of a line do
      // not push the right edge out.
      ++spaces;
      continue;
    }
    const bool letter = std::isalpha(static_cast<unsigned char>(c)) || numbers.find(c) != std::string::npos ||
                        symbols.find(c) != std::string::npos;
    // Characters the sheet is not asked for take no room, and spaces counted before them stay
    // pending.
    if (!letter) continue;
    // Moves on by the previous glyph's width and 3 px, except for the very first glyph and the
    // first of a new line.
    if (any && !resetted) xPos += lastW + 3;
    else resetted = false;
    if (spaces > 0) xPos += 20 * spaces * kSize;
    spaces = 0;
    lastW = widthOf(c);
    any = true;
    // A line starts at 90 + 90 = 180 on screen, so a first glyph 31 wide has its right edge at
    // 211.
    right = std::max(right, kX + kLetterAdd + xPos + lastW);
  }
  return right;
}

void checkDialogue(const std::string& path, const json& entry) {
  json j;
  if (!loadJson(path, j)) return;
  if (!need(path, j, {{"dialogue", tArr, "a list"}})) return;
  // The default is written as a size_t because value takes its result type from it, and it is
  // compared with a size.
  if (j["dialogue"].size() < entry.value("minLines", size_t{1})) fail(path, "too few lines");
  std::vector<Frame> glyphs;
  Image atlas;
  // The sheet is loaded once for all lines, and just when the entry asks for the fit. If it cannot
  // be loaded that is reported once and the lines are not measured.
  const bool fit = entry.contains("textRight") && loadSparrow("assets/images/alphabet", glyphs, atlas);
  for (auto& l : j["dialogue"]) {
    if (!need(path, l, {{"portrait", tStr, "a string"}, {"expression", tStr, "a string"}, {"text", tStr, "a string"},
                        {"boxState", tStr, "a string"}, {"speed", tNum, "a number"}}))
      continue;
    // The speech bubble's inside ends at "textRight" on screen: a line typed past it runs out of it.
    if (fit) {
      const double right = typedLineRight(l["text"].get<std::string>(), glyphs);
      if (right > entry["textRight"].get<double>())
        fail(path, "line \"" + l["text"].get<std::string>() + "\" runs to x " + std::to_string(static_cast<int>(right)) +
                       ", past the bubble");
    }
    // The portrait's name is the path of its data file under the dialogue folder, without the
    // extension.
    if (!fs::exists(gRoot / ("assets/images/dialogue/" + l["portrait"].get<std::string>() + ".json")))
      fail(path, "portrait " + l["portrait"].get<std::string>() + " has no file");
  }
}

void checkPack(const std::string& path, const json&) {
  json j;
  if (!loadJson(path, j)) return;
  // The types are the whole check here, so need's result is not looked at: it has already
  // reported.
  need(path, j, {{"name", tStr, "a string"}, {"description", tStr, "a string"}, {"color", tRgb, "three integers"},
                 {"restart", tBool, "a boolean"}});
}

void checkFont(const std::string& path) {
  FT_Library lib;
  // The library is set up before the file is looked for, and released at the end whichever branch
  // is taken.
  FT_Init_FreeType(&lib);
  FT_Face face;
  if (!fs::exists(gRoot / path)) fail(path, "missing");
  else if (FT_New_Face(lib, (gRoot / path).string().c_str(), 0, &face)) fail(path, "FreeType cannot open it");
  else {
    // FreeType gives index 0 for a character the font has no glyph for.
    if (FT_Get_Char_Index(face, 'A') == 0) fail(path, "has no letter A");
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
}

void checkMp4(const std::string& path) {
  std::string s;
  if (!readFile(gRoot / path, s)) return fail(path, "missing");
  // An MP4 file starts with a box whose first 4 bytes are its size and the next 4 its type,
  // "ftyp". Nothing beyond that is looked at.
  if (s.size() < 12 || s.compare(4, 4, "ftyp") != 0) fail(path, "is not an MP4 file");
}

// Declared ahead because checkOne calls it, while its definition needs the piece types that come
// after.
void checkLayout(const json& layout);

// Sends an entry to the check for its kind. For the sheet kinds `path` is a key without an
// extension; for the others it is the file. main and selfTest both come through here, so the self
// test exercises the same dispatch as a real run.
void checkOne(const std::string& path, const json& entry) {
  std::string kind = entry["kind"];
  ++gChecked;
  if (kind == "png") checkPng(path, entry);
  else if (kind == "grid") checkGrid(path, entry);
  else if (kind == "sparrow") checkSparrow(path, entry);
  else if (kind == "packer") checkPacker(path, entry);
  else if (kind == "texturepacker") checkTexturePacker(path, entry);
  else if (kind == "ogg") checkOgg(path, entry);
  else if (kind == "font") checkFont(path);
  else if (kind == "text") checkText(path, entry);
  else if (kind == "json") {
    // For this kind, parsing and the format tests inside loadJson are the whole check; the parsed
    // value is dropped.
    json j;
    loadJson(path, j);
  } else if (kind == "character") checkCharacter(path, entry);
  else if (kind == "icon") checkIcon(path, entry);
  else if (kind == "stage") checkStage(path, entry);
  else if (kind == "week") checkWeek(path, entry);
  else if (kind == "chart") checkChart(path, entry);
  else if (kind == "events") checkEvents(path, entry);
  else if (kind == "menucharacter") checkMenuCharacter(path, entry);
  else if (kind == "portrait") checkPortrait(path, entry);
  else if (kind == "dialogue") checkDialogue(path, entry);
  else if (kind == "pack") checkPack(path, entry);
  else if (kind == "mp4") checkMp4(path);
  else if (kind == "layout") checkLayout(entry);
  else fail(path, "unknown kind " + kind);
}

// ---- screen layouts ----------------------------------------------------------------------------

// A screen's pictures (and texts) put where the screen puts them, and rules on how they meet: the
// places are the screen's own fixed numbers, the pictures are the content's, so these catch art
// that does not fit its place (a word wider than its plate, an arrow over a word, a label over a
// band's edge, a figure hidden behind the panel drawn over it).
struct Piece {
  int x = 0, y = 0, w = 0, h = 0;  // on screen
  std::vector<unsigned char> rgba;
  // The colour of a piece at a screen position, or null where the piece does not reach. The
  // pointer leads into the piece's own pixels.
  const unsigned char* at(int sx, int sy) const {
    const int lx = sx - x, ly = sy - y;
    if (lx < 0 || ly < 0 || lx >= w || ly >= h) return nullptr;
    return &rgba[(static_cast<size_t>(ly) * w + lx) * 4];
  }
  int alpha(int sx, int sy) const {
    // Outside the piece counts as fully clear, so rules may ask about any screen position.
    const unsigned char* p = at(sx, sy);
    return p ? p[3] : 0;
  }
};

constexpr int kInk = 64;  // alpha from which a pixel counts as drawn
constexpr int kScreenW = 1280, kScreenH = 720;

struct Ink {
  // The last column and row are one past the ink, so a single pixel at (5, 7) is (5, 7)-(6, 8) and
  // widths are plain differences.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // exclusive
  bool any = false;
};

// The box of the drawn pixels in screen coordinates. Clear margins round the art do not count, so
// the rules judge the drawing and not the size of the file.
Ink inkOf(const Piece& p) {
  Ink b;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.rgba[(static_cast<size_t>(y) * p.w + x) * 4 + 3] >= kInk) {
        const int sx = p.x + x, sy = p.y + y;
        // The first drawn pixel sets the box; starting from zeros instead would stretch it to the
        // screen's corner.
        if (!b.any) b = {sx, sy, sx + 1, sy + 1, true};
        b.x0 = std::min(b.x0, sx), b.y0 = std::min(b.y0, sy), b.x1 = std::max(b.x1, sx + 1), b.y1 = std::max(b.y1, sy + 1);
      }
  return b;
}

std::string boxText(const Ink& b) {
  return "(" + std::to_string(b.x0) + ", " + std::to_string(b.y0) + ")-(" + std::to_string(b.x1) + ", " +
         std::to_string(b.y1) + ")";
}

// A piece: {"path": png, "x", "y"}, {"path": sheet key, "frame": prefix, "x", "y"} (the first frame
// the prefix collects) or {"text", "font", "size", "x", "y", "width", "align"} (a text field as the
// kit lays it out: a 2-pixel gutter, the base line at the font's ascent; the bold display face
// unless "font" names another). "x" or "y": "centre"
// centres the picture on the screen's width or height.
bool loadPiece(const std::string& where, const json& j, Piece& out) {
  int fullW = 0;
  int offX = 0, offY = 0;
  if (j.contains("text")) {
    // A font named in the entry is taken from the tree being checked, otherwise the generator's
    // bold face, which main must have set up through setFontFolder.
    const std::string font = j.contains("font") ? (gRoot / j["font"].get<std::string>()).string() : content::fonts().bold;
    const int size = j.value("size", 16);
    content::TextMask m = content::renderText(font, size, j["text"].get<std::string>());
    const content::Box ink = content::inkBox(m);
    const double width = j.value("width", 0.0);
    const std::string align = j.value("align", "left");
    const double fieldX = j.value("x", 0.0), fieldY = j.value("y", 0.0);
    const double inkW = ink.x1 - ink.x0;
    // Centring goes by the ink and not by the mask round it. With x 0, width 200 and ink from 3 to
    // 103 in the mask, the mask goes to 50 - 3 = 47 and the ink starts at 50. Any other value of
    // "align" is laid out from the left.
    const double left = align == "center" ? fieldX + (width - inkW) / 2 - ink.x0 : fieldX + 2;
    out.x = static_cast<int>(std::lround(left));
    // Puts the mask's base line at the field's top plus 2 plus the font's ascent, so words with
    // and without tall letters sit on one line.
    out.y = static_cast<int>(std::lround(fieldY + 2 + m.ascent - m.baseline));
    out.w = m.w;
    out.h = m.h;
    // White text with its coverage as alpha; the rules for texts ask for alpha, so the colour does
    // not matter unless the text is the lower piece of "plainUnder".
    out.rgba.assign(static_cast<size_t>(m.w) * m.h * 4, 255);
    for (int i = 0; i < m.w * m.h; ++i)
      out.rgba[static_cast<size_t>(i) * 4 + 3] = static_cast<unsigned char>(std::clamp(m.cov[i], 0.0f, 1.0f) * 255);
    return true;
  }
  const std::string path = j.value("path", "");
  Image img;
  if (j.contains("frame")) {
    std::vector<Frame> frames;
    // fail returns nothing, so the comma lets one statement report and return false.
    if (!loadSparrow(path, frames, img, false)) return fail(where, "cannot read " + path), false;
    auto got = collect(frames, j["frame"].get<std::string>());
    if (got.empty()) return fail(where, path + " has no frame " + j["frame"].get<std::string>()), false;
    // The first frame collected is the one an animation would open with.
    const Frame& f = *got[0];
    out.w = f.w;
    out.h = f.h;
    out.rgba.resize(static_cast<size_t>(f.w) * f.h * 4);
    // Copies just the stored part of the frame, row by row, out of the sheet.
    for (int y = 0; y < f.h; ++y)
      std::copy_n(&img.rgba[(static_cast<size_t>(f.y + y) * img.w + f.x) * 4], static_cast<size_t>(f.w) * 4,
                  &out.rgba[static_cast<size_t>(y) * f.w * 4]);
    // Trim offsets are zero or negative, so their opposites are how far the stored pixels lie
    // inside the untrimmed frame; they are added to the position at the end.
    offX = -f.frameX;
    offY = -f.frameY;
    fullW = f.w + offX;
  } else {
    if (!loadPng(path, img)) return false;
    out.w = img.w;
    out.h = img.h;
    out.rgba = img.rgba;
    fullW = img.w;
  }
  const int fullH = j.contains("frame") ? out.h + offY : out.h;
  // "centre" is the one string accepted; otherwise the axis is a number, or 0 when it is not
  // given.
  auto place = [&](const char* axis, int screen, int size) {
    if (j.contains(axis) && j[axis].is_string() && j[axis] == "centre") return (screen - size) / 2;
    return j.value(axis, 0);
  };
  out.x = place("x", kScreenW, fullW) + offX;
  out.y = place("y", kScreenH, fullH) + offY;
  return true;
}

void checkLayout(const json& layout) {
  const std::string name = "layout \"" + layout.value("name", "?") + "\"";
  std::map<std::string, Piece> pieces;
  std::map<std::string, Ink> inks;
  // Pieces are loaded before any rule runs. One that cannot be loaded is reported and left out,
  // and the rules naming it then report that there is no such piece.
  for (auto& [id, j] : layout["pieces"].items()) {
    Piece p;
    if (!loadPiece(name + " " + id, j, p)) continue;
    // The ink box is taken before the piece is moved into the map below, which empties `p`.
    inks[id] = inkOf(p);
    if (!inks[id].any) fail(name, id + " draws nothing");
    pieces[id] = std::move(p);
  }
  // Every rule asks this first, because operator[] on the maps would quietly make an empty piece
  // for a misspelt name.
  auto has = [&](const std::string& id) {
    if (pieces.count(id)) return true;
    fail(name, "rule names no piece " + id);
    return false;
  };
  for (auto& rule : layout["rules"]) {
    // A rule is an object with a single key: the key is the kind and its value the arguments.
    const std::string kind = rule.begin().key();
    const json& args = rule.begin().value();
    if (kind == "onScreen") {
      // This kind takes a bare name; the others take a list.
      const std::string a = args;
      if (!has(a)) continue;
      const Ink& b = inks[a];
      if (b.x0 < 0 || b.y0 < 0 || b.x1 > kScreenW || b.y1 > kScreenH) fail(name, a + " runs off the screen: " + boxText(b));
      continue;
    }
    if (kind == "points") {
      // A lane arrow points to the side whose outermost drawn column is the shorter (its tip).
      const std::string a = args[0], side = args[1];
      if (!has(a)) continue;
      const Ink& ia = inks[a];
      const Piece& pa = pieces[a];
      auto columnHeight = [&](int x) {
        int n = 0;
        for (int y = ia.y0; y < ia.y1; ++y) n += pa.alpha(x, y) >= kInk;
        return n;
      };
      // Measures the column two in from either end of the ink (x1 is one past the last, hence the
      // 3). The tip of an arrow has fewer drawn pixels in its column than the tail; equal heights
      // are taken as pointing right.
      const bool left = columnHeight(ia.x0 + 2) < columnHeight(ia.x1 - 3);
      if ((side == "left") != left) fail(name, a + " points " + (left ? "left" : "right") + ", wants " + side);
      continue;
    }
    const std::string a = args[0], b = args[1];
    if (!has(a) || !has(b)) continue;
    const Ink &ia = inks[a], &ib = inks[b];
    const Piece &pa = pieces[a], &pb = pieces[b];
    if (kind == "inside") {
      // Compares the ink boxes alone, so touching edges are allowed.
      if (ia.x0 < ib.x0 || ia.y0 < ib.y0 || ia.x1 > ib.x1 || ia.y1 > ib.y1)
        fail(name, a + " " + boxText(ia) + " is not inside " + b + " " + boxText(ib));
    } else if (kind == "clear") {
      int n = 0;
      // Walks the part the two boxes share and counts pixels drawn in both. Boxes may overlap
      // without a fault as long as the drawings do not touch.
      for (int y = std::max(ia.y0, ib.y0); y < std::min(ia.y1, ib.y1); ++y)
        for (int x = std::max(ia.x0, ib.x0); x < std::min(ia.x1, ib.x1); ++x)
          if (pa.alpha(x, y) >= kInk && pb.alpha(x, y) >= kInk) ++n;
      if (n) fail(name, a + " and " + b + " overlap on " + std::to_string(n) + " pixels");
    } else if (kind == "centred") {
      // a's middle over b's, within the tolerance given (pixels, across).
      const double tol = args.size() > 2 ? args[2].get<double>() : 4;
      const double ca = (ia.x0 + ia.x1) / 2.0, cb = (ib.x0 + ib.x1) / 2.0;
      // Across only; the height at which the two stand is not compared.
      if (std::fabs(ca - cb) > tol)
        fail(name, a + " is centred at x " + std::to_string(static_cast<int>(ca)) + ", " + b + " at " +
                       std::to_string(static_cast<int>(cb)));
    } else if (kind == "seeThrough") {
      // At most this share of b's drawing lies under a's solid pixels (b is drawn behind a).
      const double most = args.size() > 2 ? args[2].get<double>() : 0.25;
      long drawn = 0, hidden = 0;
      for (int y = ib.y0; y < ib.y1; ++y)
        for (int x = ib.x0; x < ib.x1; ++x)
          if (pb.alpha(x, y) >= kInk) {
            ++drawn;
            // Hiding takes alpha 128 or more, a higher limit than the kInk of 64 that makes a
            // pixel count as drawn.
            if (pa.alpha(x, y) >= 128) ++hidden;
          }
      // In the self test the figure has 60 x 80 = 4800 drawn pixels, so with a share of 0.25 more
      // than 1200 hidden ones are a fault: the solid panel hides all 4800. The test for `drawn`
      // also protects the division in the message.
      if (drawn && hidden > most * drawn)
        fail(name, std::to_string(100 * hidden / drawn) + " % of " + b + " is hidden behind " + a);
    } else if (kind == "plainUnder") {
      // a is of one colour wherever b draws: a label on a band, not across its edge or a line.
      const unsigned char* first = nullptr;
      int off = 0;
      for (int y = ib.y0; y < ib.y1; ++y)
        for (int x = ib.x0; x < ib.x1; ++x) {
          if (pb.alpha(x, y) < kInk) continue;
          const unsigned char* p = pa.at(x, y);
          static const unsigned char none[4] = {0, 0, 0, 0};
          // Where b draws outside a, a counts as clear. `none` is static because `first` may go on
          // pointing at it after this pixel.
          if (!p) p = none;
          // The colour under b's first drawn pixel is the one that all the others are compared
          // with.
          if (!first) first = p;
          bool same = true;
          // Each channel, alpha included, may differ by up to 10, so faint unevenness in the band
          // passes.
          for (int c = 0; c < 4; ++c) same = same && std::abs(p[c] - first[c]) <= 10;
          if (!same) ++off;
        }
      if (off) fail(name, b + " crosses a change of " + a + " on " + std::to_string(off) + " pixels");
    } else {
      fail(name, "unknown rule " + kind);
    }
  }
}

// ---- self test ---------------------------------------------------------------------------------

// Each case writes a few small files and names the entry to check them with; the check must find a
// fault exactly where the case says there is one.
struct Case {
  const char* name;
  // Whether checkOne has to report a problem for this case.
  bool faulty;
  // Gets the empty folder that will be gRoot, so the paths in the returned entry are relative to
  // it.
  std::function<json(const fs::path&)> make;  // writes the files, returns the entry
};

void writeText(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary and closes at the end of the statement, so the file is complete when
  // the check reads it.
  std::ofstream(p, std::ios::binary) << s;
}

void writeCanvas(const fs::path& p, const content::Canvas& c) {
  auto bytes = content::encodePng(c);
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A figure in the middle of a clear frame, with or without a mark in its top-left corner.
content::Canvas figureFrame(bool marked) {
  content::Canvas c(60, 60);
  // Covers columns 30-51 and rows 34-55 of the 60 x 60 frame. The cases below count on those
  // numbers for what is clear and what holds ink.
  c.fillRect(30, 34, 52, 56, content::hex(0x3a86ff));
  if (marked) c.fillRect(6, 6, 30, 20, content::hex(0x1d1b26));
  return c;
}

void writePng(const fs::path& p, int w, int h) {
  content::Canvas c(w, h);
  // Filled edge to edge, for cases that care about sizes and names and not about the drawing.
  c.clear(content::hex(0x3a86ff));
  auto bytes = content::encodePng(c);
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string subTextures(const std::vector<std::string>& names, int size) {
  // The atlas always names s.png, so a case has to call its picture that or replace the name. All
  // frames share the one square at the sheet's corner, which is enough for rules about names and
  // counts.
  std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"s.png\">\n";
  for (auto& n : names)
    x += "\t<SubTexture name=\"" + n + "\" x=\"0\" y=\"0\" width=\"" + std::to_string(size) + "\" height=\"" +
         std::to_string(size) + "\" frameX=\"0\" frameY=\"0\" frameWidth=\"" + std::to_string(size) +
         "\" frameHeight=\"" + std::to_string(size) + "\"/>\n";
  return x + "</TextureAtlas>\n";
}

void writeLoop(const fs::path& p, size_t frames) {
  content::Pcm pcm(2, frames);
  // The same sine in both channels at 0.3, well above the level checkOgg takes for silence.
  for (size_t i = 0; i < frames; ++i) pcm.data[i * 2] = pcm.data[i * 2 + 1] = 0.3f * std::sin(i * 0.05f);
  auto bytes = content::encodeOgg(pcm, 0.1f, 7);
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A small screen: a plate at (0, 100) 300 × 80, a word picture 240 wide `wordAt` in from the
// plate's left edge, a left arrow (lane direction `arrowDir`) at x `arrowAt`, a band 0..40 with a label whose
// field starts at `labelY`, and a panel (a line along its top, its inside of alpha `panelAlpha`)
// over a figure.
json layoutCase(const fs::path& d, int wordAt, int arrowAt, int arrowDir, float panelAlpha, int labelY = 0) {
  // The default fits every rule: a word picture 240 wide at 30 ends at 270, inside the 300 of the
  // plate. At 100 it would reach to 340.
  content::Canvas plate(300, 80);
  plate.fillRect(0, 0, 300, 80, content::hex(0x2b2d42));
  writeCanvas(d / "plate.png", plate);
  writeCanvas(d / "word.png", content::word(240, 60, "WORD"));
  content::Canvas arrow(40, 40);
  // An `arrowDir` of 1 draws lane direction 0 and any other value direction 3; the rule below
  // always wants the arrow to point left.
  content::drawLaneArrow(arrow, {20, 20}, 14, arrowDir == 1 ? 0 : 3, content::hex(0xffffff), 3);
  writeCanvas(d / "arrow.png", arrow);
  content::Canvas band(1280, 720);
  band.fillRect(0, 0, 1280, 40, content::hex(0x1d1b26));
  writeCanvas(d / "band.png", band);
  content::Canvas figure(100, 100), panel(100, 100);
  figure.fillRect(20, 10, 80, 90, content::hex(0x38b000));
  // With a `panelAlpha` of 0 just the line along the top stays drawn, and that ends above the
  // figure, which begins at row 10.
  panel.fillRect(0, 0, 100, 100, content::hex(0x4a4e69, panelAlpha));
  panel.fillRect(0, 0, 100, 4, content::hex(0xffffff));
  writeCanvas(d / "figure.png", figure);
  writeCanvas(d / "panel.png", panel);
  // checkLayout does not use "path", but selfTest reads it from every entry to call checkOne.
  return json{{"path", "screen"},
              {"kind", "layout"},
              {"pieces",
               {{"plate", {{"path", "plate.png"}, {"x", 0}, {"y", 100}}},
                {"word", {{"path", "word.png"}, {"x", wordAt}, {"y", 110}}},
                {"arrow", {{"path", "arrow.png"}, {"x", arrowAt}, {"y", 120}}},
                {"band", {{"path", "band.png"}, {"x", "centre"}, {"y", "centre"}}},
                {"label", {{"text", "LABEL"}, {"size", 20}, {"x", 10}, {"y", labelY}}},
                {"figure", {{"path", "figure.png"}, {"x", 400}, {"y", 300}}},
                {"panel", {{"path", "panel.png"}, {"x", 400}, {"y", 300}}}}},
              {"rules",
               {{{"inside", {"word", "plate"}}},
                {{"clear", {"word", "arrow"}}},
                {{"points", {"arrow", "left"}}},
                {{"plainUnder", {"band", "label"}}},
                {{"onScreen", "label"}},
                {{"seeThrough", {"panel", "figure", 0.25}}}}}};
}

int selfTest() {
  gSelfTest = true;
  // The process number keeps two runs at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("content-check-selftest-" + std::to_string(::getpid()));
  const size_t bar120 = 88200;  // one bar at 120 BPM
  std::vector<Case> cases = {
      {"png of the stated size", false, [](const fs::path& d) { writePng(d / "a.png", 40, 30); return json{{"path", "a.png"}, {"kind", "png"}, {"size", {40, 30}}}; }},
      {"png of another size", true, [](const fs::path& d) { writePng(d / "a.png", 41, 30); return json{{"path", "a.png"}, {"kind", "png"}, {"size", {40, 30}}}; }},
      {"missing file", true, [](const fs::path&) { return json{{"path", "none.png"}, {"kind", "png"}}; }},
      {"row plate stored mirrored for the game's flip", false, [](const fs::path& d) {
         // Stored mirrored, so the mirroring in checkFlipped gives back exactly the plate drawn by
         // the same call.
         writeCanvas(d / "p.png", content::plate(120, 40, content::hex(0x2b2d42), "GO ON", content::hex(0xffffff)).flippedX());
         return json{{"path", "p.png"}, {"kind", "png"}, {"flippedPlate", "GO ON"}};
       }},
      {"row plate that reads mirrored once flipped", true, [](const fs::path& d) {
         writeCanvas(d / "p.png", content::plate(120, 40, content::hex(0x2b2d42), "GO ON", content::hex(0xffffff)));
         return json{{"path", "p.png"}, {"kind", "png"}, {"flippedPlate", "GO ON"}};
       }},
      {"backdrop with the four lane colours", true, [](const fs::path& d) {
         content::Canvas c(200, 100);
         for (int i = 0; i < 4; ++i) c.fillRect(i * 50.0f, 0, i * 50.0f + 50, 100, content::laneColor(i));
         writeCanvas(d / "b.png", c);
         return json{{"path", "b.png"}, {"kind", "png"}, {"noLaneColours", true}};
       }},
      {"backdrop in one strong colour", false, [](const fs::path& d) {
         content::Canvas c(200, 100);
         c.fillRect(0, 0, 200, 100, content::laneColor(1));
         writeCanvas(d / "b.png", c);
         return json{{"path", "b.png"}, {"kind", "png"}, {"noLaneColours", true}};
       }},
      {"pose frames without printed names", false, [](const fs::path& d) {
         writeCanvas(d / "s.png", figureFrame(false));
         writeText(d / "s.xml", subTextures({"idle0000"}, 60));
         return json{{"path", "s"}, {"kind", "sparrow"}, {"unlabelled", true}};
       }},
      {"pose frame with its name printed in the corner", true, [](const fs::path& d) {
         writeCanvas(d / "s.png", figureFrame(true));
         writeText(d / "s.xml", subTextures({"idle0000"}, 60));
         return json{{"path", "s"}, {"kind", "sparrow"}, {"unlabelled", true}};
       }},
      {"frame whose drawing keeps clear of its edges", false, [](const fs::path& d) {
         writeCanvas(d / "s.png", figureFrame(false));
         writeText(d / "s.xml", subTextures({"g lowercase0000"}, 60));
         return json{{"path", "s"}, {"kind", "sparrow"}, {"inkInside", 2}};
       }},
      {"frame whose drawing runs into its bottom edge", true, [](const fs::path& d) {
         content::Canvas c(60, 60);
         // The fill reaches row 59, inside the two-row band that must stay clear at the bottom.
         c.fillRect(20, 30, 40, 60, content::hex(0x1d1b26));
         writeCanvas(d / "s.png", c);
         writeText(d / "s.xml", subTextures({"g lowercase0000"}, 60));
         return json{{"path", "s"}, {"kind", "sparrow"}, {"inkInside", 2}};
       }},
      {"picture clear where something lies over it", false, [](const fs::path& d) {
         writeCanvas(d / "c.png", figureFrame(false));
         // The rectangle ends at row 30 and the figure starts at 34.
         return json{{"path", "c.png"}, {"kind", "png"}, {"clear", {{{"rect", {0, 0, 60, 30}}, {"why", "a title"}}}}};
       }},
      {"picture with ink where something lies over it", true, [](const fs::path& d) {
         writeCanvas(d / "c.png", figureFrame(false));
         // Rows 50 to 55 of the figure lie in this rectangle.
         return json{{"path", "c.png"}, {"kind", "png"}, {"clear", {{{"rect", {0, 50, 60, 60}}, {"why", "a score line"}}}}};
       }},
      {"sheet frame with ink where something lies over it", true, [](const fs::path& d) {
         writeCanvas(d / "s.png", figureFrame(false));
         writeText(d / "s.xml", subTextures({"idle0000"}, 60));
         // Just columns 50 and 51 of the figure reach into the rectangle, which is enough.
         return json{{"path", "s"}, {"kind", "sparrow"}, {"clear", {{{"rect", {50, 0, 60, 60}}, {"why", "a label"}}}}};
       }},
      {"picture whose drawing runs into its right edge", true, [](const fs::path& d) {
         content::Canvas c(60, 60);
         c.fillRect(20, 20, 60, 40, content::hex(0x1d1b26));
         writeCanvas(d / "c.png", c);
         return json{{"path", "c.png"}, {"kind", "png"}, {"inkInside", 2}};
       }},
      {"layer over the view that lets the stage show", false, [](const fs::path& d) {
         content::Canvas c(40, 40);
         // Black at 0.3 has an alpha of roughly 76, under the limit of 96.
         c.fillRect(0, 0, 40, 8, content::hex(0x000000, 0.3f));
         writeCanvas(d / "c.png", c);
         return json{{"path", "c.png"}, {"kind", "png"}, {"maxAlpha", 96}};
       }},
      {"layer over the view with an opaque band", true, [](const fs::path& d) {
         content::Canvas c(40, 40);
         c.fillRect(0, 0, 40, 8, content::hex(0x000000));
         writeCanvas(d / "c.png", c);
         return json{{"path", "c.png"}, {"kind", "png"}, {"maxAlpha", 96}};
       }},
      {"sheet with every prefix", false, [](const fs::path& d) {
         writePng(d / "s.png", 20, 20);
         writeText(d / "s.xml", subTextures({"idle0000", "idle0001", "hey0000"}, 20));
         return json{{"path", "s"}, {"kind", "sparrow"}, {"prefixes", {{"idle", 2}, {"hey", 1}}}};
       }},
      {"prefix with too few frames", true, [](const fs::path& d) {
         writePng(d / "s.png", 20, 20);
         writeText(d / "s.xml", subTextures({"idle0000", "hey0000"}, 20));
         return json{{"path", "s"}, {"kind", "sparrow"}, {"prefixes", {{"idle", 2}}}};
       }},
      {"shorter prefix showing the longer one's frame first", true, [](const fs::path& d) {
         writePng(d / "s.png", 20, 20);
         // After the prefix "arrow L" both names give number 0, so the sheet's order decides and
         // the "press" frame would be shown first.
         writeText(d / "s.xml", subTextures({"arrow L press0000", "arrow L0000"}, 20));
         return json{{"path", "s"}, {"kind", "sparrow"}, {"prefixes", {{"arrow L", 1}, {"arrow L press", 1}}}};
       }},
      {"frame outside the picture", true, [](const fs::path& d) {
         writePng(d / "s.png", 10, 10);
         // Frames of 20 x 20 are declared on a picture of 10 x 10.
         writeText(d / "s.xml", subTextures({"idle0000"}, 20));
         return json{{"path", "s"}, {"kind", "sparrow"}, {"prefixes", {{"idle", 1}}}};
       }},
      {"packer list", false, [](const fs::path& d) {
         writePng(d / "t.png", 20, 20);
         writeText(d / "t.txt", "t0 = 0 0 10 10\nt1 = 10 0 10 10\n");
         return json{{"path", "t"}, {"kind", "packer"}, {"names", "t{0..1}"}, {"exact", {{"t", 2}}}};
       }},
      {"packer line without numbers", true, [](const fs::path& d) {
         writePng(d / "t.png", 20, 20);
         writeText(d / "t.txt", "t0 = 0 0 10\n");
         return json{{"path", "t"}, {"kind", "packer"}};
       }},
      {"loop of whole bars", false, [=](const fs::path& d) {
         writeLoop(d / "l.ogg", bar120 * 2);
         return json{{"path", "l.ogg"}, {"kind", "ogg"}, {"bpm", 120}, {"minBars", 2}};
       }},
      {"loop a little too long", true, [=](const fs::path& d) {
         // 300 samples over two bars, against the 2 that checkOgg allows.
         writeLoop(d / "l.ogg", bar120 * 2 + 300);
         return json{{"path", "l.ogg"}, {"kind", "ogg"}, {"bpm", 120}, {"minBars", 2}};
       }},
      {"loop with too few bars", true, [=](const fs::path& d) {
         // A whole bar, so the length is right and the minimum of 2 is what fails.
         writeLoop(d / "l.ogg", bar120);
         return json{{"path", "l.ogg"}, {"kind", "ogg"}, {"bpm", 120}, {"minBars", 2}};
       }},
      {"text with CR line ends", true, [](const fs::path& d) {
         writeText(d / "x.txt", "a\r\nb\r\n");
         return json{{"path", "x.txt"}, {"kind", "text"}};
       }},
      {"text with the listed lines", false, [](const fs::path& d) {
         writeText(d / "x.txt", "week1\nweek2\n");
         return json{{"path", "x.txt"}, {"kind", "text"}, {"lines", {"week1", "week2"}}};
       }},
      {"JSON indented with spaces", true, [](const fs::path& d) {
         writeText(d / "j.json", "{\n  \"a\": 1\n}");
         return json{{"path", "j.json"}, {"kind", "json"}};
       }},
      {"word inside its plate, clear of the arrows beside it", false, [](const fs::path& d) { return layoutCase(d, 30, 0, 1, 0.0f); }},
      {"word running past its plate", true, [](const fs::path& d) { return layoutCase(d, 100, 0, 1, 0.0f); }},
      {"arrow drawn over the word", true, [](const fs::path& d) { return layoutCase(d, 30, 40, 1, 0.0f); }},
      {"left arrow pointing right", true, [](const fs::path& d) { return layoutCase(d, 30, 0, 3, 0.0f); }},
      {"label across the edge of its band", true, [](const fs::path& d) { return layoutCase(d, 30, 0, 1, 0.0f, 30); }},
      {"figure hidden behind a solid panel", true, [](const fs::path& d) { return layoutCase(d, 30, 0, 1, 1.0f); }},
      {"character whose miss animation has no offsets", true, [](const fs::path& d) {
         writePng(d / "assets/images/c.png", 20, 20);
         std::string xml = subTextures({"idle0000", "miss0000"}, 20);
         // The helper writes s.png into the atlas; left like that, the wrong imagePath would be a
         // fault of its own.
         xml.replace(xml.find("s.png"), 5, "c.png");
         writeText(d / "assets/images/c.xml", xml);
         writeText(d / "c.json",
                   "{\n\t\"animations\": [{\"anim\": \"idle\", \"name\": \"idle\", \"fps\": 24, \"loop\": false, "
                   "\"indices\": [], \"offsets\": [0, 0]}, {\"anim\": \"singLEFTmiss\", \"name\": \"miss\", \"fps\": 24, "
                   "\"loop\": false, \"indices\": [], \"offsets\": []}],\n\t\"image\": \"c\", \"scale\": 1, "
                   "\"sing_duration\": 4,\n\t\"healthicon\": \"bf\", \"position\": [0, 0], \"camera_position\": [0, 0],\n\t"
                   "\"flip_x\": false, \"no_antialiasing\": false, \"healthbar_colors\": [1, 2, 3]\n}");
         return json{{"path", "c.json"}, {"kind", "character"}, {"image", "c"}, {"healthicon", "bf"}, {"missAnimations", true},
                     {"anims", {{"idle", "idle"}}}};
       }},
  };
  int wrong = 0;
  for (auto& c : cases) {
    // An empty folder for each case, so files of the case before cannot take part.
    fs::remove_all(dir);
    fs::create_directories(dir);
    gRoot = dir;
    json entry = c.make(dir);
    // What counts is whether the number of problems rose, not which problem it was, so the printed
    // lines are the place to see what a case really found.
    int before = gProblems;
    checkOne(entry["path"].get<std::string>(), entry);
    bool found = gProblems > before;
    // Planned faults are taken back, so the count does not carry over from case to case.
    gProblems = before;
    // Wrong either way: a fault that was missed and a sound case that was reported.
    if (found != c.faulty) {
      std::printf("SELF-TEST WRONG: %s: %s\n", c.name, found ? "fault reported" : "fault not found");
      ++wrong;
    }
  }
  fs::remove_all(dir);
  std::printf("content_check self test: %zu cases, %d wrong\n", cases.size(), wrong);
  return wrong ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string required;
  // The word plates are drawn again from the fonts of the tree (the self-test runs in the source root).
  if (argc == 2 && std::string(argv[1]) == "--self-test") {
    // The paths are relative to the working folder, and have to be set before the cases draw
    // plates and words.
    content::setFontFolder("assets/fonts", "flixel/fonts");
    return selfTest();
  }
  // Arguments are read in pairs of option and value. An option that is not known is skipped with
  // its value, and a last one without a value is not read.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--root") gRoot = argv[i + 1];
    else if (a == "--required") required = argv[i + 1];
  }
  // Exit code 2 means the run could not start; 1 is kept for problems in the content and 0 for
  // none.
  if (gRoot.empty() || required.empty()) {
    std::cerr << "usage: content_check --root DIR --required FILE\n";
    return 2;
  }
  // Must come before the entries are checked: the plates of checkFlipped and the texts of the
  // layouts are drawn with these fonts, taken from the tree under test.
  content::setFontFolder((gRoot / "assets/fonts").string(), (gRoot / "flixel/fonts").string());
  std::string text;
  if (!readFile(required, text)) {
    std::cerr << "cannot read " << required << "\n";
    return 2;
  }
  json req = json::parse(text, nullptr, false);
  if (req.is_discarded()) {
    std::cerr << required << " is not valid JSON\n";
    return 2;
  }
  // An entry whose path has a range is checked once for each expanded name, with the same rules. A
  // list absent from the file reads as null and gives no turns of the loop; the same holds for the
  // layouts and the folder names below.
  for (auto& entry : req["files"])
    for (auto& path : expand(entry["path"].get<std::string>())) checkOne(path, entry);
  for (auto& layout : req["layouts"]) {
    // Layouts listed here go straight to checkLayout and not through checkOne, so they are counted
    // by hand.
    ++gChecked;
    checkLayout(layout);
  }

  // The mods template holds only the folders the game treats as content folders.
  std::set<std::string> allowed;
  for (auto& f : req["modsFolders"]) allowed.insert(f);
  if (fs::exists(gRoot / "mods"))
    for (auto& e : fs::directory_iterator(gRoot / "mods"))
      if (e.is_directory() && !allowed.count(e.path().filename().string()))
        fail("mods/" + e.path().filename().string(), "would be taken for a mod");
  // Either place is reported, once for both.
  if (fs::exists(gRoot / "mods/modsList.txt") || fs::exists(gRoot / "modsList.txt")) fail("modsList.txt", "is shipped");

  // Adds up every regular file under the three top folders, whether or not an entry lists it, so
  // files nobody asked for count towards the limit too.
  uintmax_t total = 0;
  for (auto* top : {"assets", "mods", "flixel"})
    if (fs::exists(gRoot / top))
      for (auto& e : fs::recursive_directory_iterator(gRoot / top))
        if (e.is_regular_file()) total += e.file_size();
  // Megabytes of a million bytes, with a limit of 40 unless the list of requirements gives
  // another.
  if (total > req.value("maxTotalMB", 40.0) * 1e6) fail("content", "the set is " + std::to_string(total / 1e6) + " MB");

  std::printf("content_check: %d files checked, %.1f MB, %d problems\n", gChecked, total / 1e6, gProblems);
  return gProblems ? 1 : 0;
}
