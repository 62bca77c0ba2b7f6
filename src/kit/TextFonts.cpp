// Fonts and glyph caches: glyphs rasterized once per font, size and face, their border masks once
// per border look, and the registry of fonts by path and family name.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "kit/Assets.h"
#include "kit/Log.h"
#include "kit/TextGlyphs.h"

namespace kit {

namespace textdetail {

// Fills an entry on first request; a character the font lacks is cached like the others. The
// advance is scaled from font units: 500 of 1000 units at size 20 give 10 pixels, before the extra
// for bold.
GlyphEntry& GlyphAtlas::glyph(uint32_t cp) {
  GlyphEntry* e;
  if (cp < 128) {
    e = &ascii[cp];
    if (asciiReady[cp]) return *e;
    asciiReady[cp] = true;
  } else {
    auto it = other.find(cp);
    if (it != other.end()) return it->second;
    e = &other[cp];
  }
  platform::Font& f = *face->font;
  e->index = f.glyphIndex(cp);
  e->advance = static_cast<double>(f.advance(e->index)) * size / f.unitsPerEM();
  if (bold) e->advance += platform::Font::boldExtra(size);
  return *e;
}

// haveMask is set before the attempt, so a blank or failed glyph keeps its empty mask and is not
// rasterized again. The mask records an offset into the pool, not an address, so it stays valid
// when the pool grows.
const Mask& GlyphAtlas::mask(uint32_t cp) {
  GlyphEntry& e = glyph(cp);
  if (e.haveMask) return e.mask;
  e.haveMask = true;
  platform::GlyphRaster r;
  if (face->font->rasterize(e.index, size, bold, italic, r) && r.width > 0 && r.height > 0) {
    e.mask.w = r.width;
    e.mask.h = r.height;
    e.mask.left = r.left;
    e.mask.top = r.top;
    e.mask.offset = pool.size();
    pool.insert(pool.end(), r.coverage.begin(), r.coverage.end());
  }
  return e.mask;
}


namespace {
// Offsets of the border copies (the glyphs' own position is not included) around glyphs of
// `glyphSize`.
std::vector<std::pair<double, double>> borderOffsets(BorderStyle style, double size, double quality, int glyphSize) {
  std::vector<std::pair<double, double>> out;
  // A border is drawn at most kMaxBorderSize wide: each glyph's border costs its size cubed, and a
  // script's size of thousands would stop the game for minutes.
  size = std::clamp(size, -Text::kMaxBorderSize, Text::kMaxBorderSize);
  // Size 2 at quality 1 gives two steps, at 1 and 2 pixels; size 3 at quality 0.5 gives one step
  // of 3. A negative size ends up with one step, which puts a shadow up and to the left.
  int iterations = std::max(1, Text::toPixels(size * quality));
  // Each copy costs the border picture's area: around a huge glyph the copies are fewer (the
  // border keeps its width, its steps grow), so no glyph's border costs more than kCopyBudget
  // pixels. Texts of ordinary sizes stay far below it.
  constexpr double kCopyBudget = 1 << 27;
  const int copiesPerStep = style == BorderStyle::Outline ? 8 : style == BorderStyle::OutlineFast ? 4 : 1;
  // An outline of 64 around glyphs of 2000 has a side of 2130, and eight copies cost about 36.3
  // million pixels. The budget pays for 3 such steps, so 64 steps become 3 of 21.3 pixels.
  const double side = glyphSize + 2 * std::fabs(size) + 2;
  const double affordable = std::floor(kCopyBudget / (copiesPerStep * side * side));
  if (affordable < iterations) iterations = std::max(1, static_cast<int>(affordable));
  double d = size / iterations;
  for (int k = 1; k <= iterations; ++k) {
    double r = k * d;
    switch (style) {
      case BorderStyle::Shadow: out.emplace_back(r, r); break;
      case BorderStyle::Outline:
        out.insert(out.end(), {{-r, -r}, {0, -r}, {r, -r}, {r, 0}, {r, r}, {0, r}, {-r, r}, {-r, 0}});
        break;
      case BorderStyle::OutlineFast: out.insert(out.end(), {{-r, -r}, {r, -r}, {r, r}, {-r, r}}); break;
      default: break;
    }
  }
  return out;
}

}  // namespace

// Adds one copy of the mask to acc, spreading each pixel over four by the fractional offset: fx
// 0.5 and fy 0 give 128 to the pixel and 128 to its right neighbour. The last weight is the
// remainder, so the four sum to exactly 256. Writes reach one column and one row past the mask,
// and acc needs room for them.
void splat(const uint8_t* src, int w, int h, double fx, double fy, std::vector<int>& acc, int aw, int ax, int ay) {
  int w00 = static_cast<int>(std::lround((1 - fx) * (1 - fy) * 256)), w10 = static_cast<int>(std::lround(fx * (1 - fy) * 256));
  int w01 = static_cast<int>(std::lround((1 - fx) * fy * 256));
  int w11 = 256 - w00 - w10 - w01;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int c = src[static_cast<size_t>(y) * w + x];
      if (!c) continue;
      size_t base = static_cast<size_t>(ay + y) * aw + static_cast<size_t>(ax + x);
      acc[base] += c * w00;
      acc[base + 1] += c * w10;
      acc[base + aw] += c * w01;
      acc[base + aw + 1] += c * w11;
    }
  }
}

// Sizes and qualities are compared exactly. The sets are held by pointer, so a returned reference
// survives later additions to the list.
BorderSet& GlyphAtlas::borderSet(BorderStyle style, double bsize, double quality) {
  for (auto& b : borders)
    if (b->style == style && b->size == bsize && b->quality == quality) return *b;
  auto b = std::make_unique<BorderSet>();
  b->style = style;
  b->size = bsize;
  b->quality = quality;
  b->offsets = borderOffsets(style, bsize, quality, size);
  borders.push_back(std::move(b));
  return *borders.back();
}

// Unites copies of the glyph mask at the set's offsets into a single mask, kept for later calls.
// Blank glyphs and sets without offsets, as style None gives, keep an empty mask.
const Mask& GlyphAtlas::borderMask(BorderSet& set, uint32_t cp) {
  Mask* out;
  if (cp < 128) {
    out = &set.ascii[cp];
    if (set.asciiReady[cp]) return *out;
    set.asciiReady[cp] = true;
  } else {
    auto it = set.other.find(cp);
    if (it != set.other.end()) return it->second;
    out = &set.other[cp];
  }
  Mask g = mask(cp);
  if (g.w == 0 || g.h == 0 || set.offsets.empty()) return *out;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  for (auto [ox, oy] : set.offsets) {
    if (first) {
      minX = maxX = ox;
      minY = maxY = oy;
      first = false;
    }
    minX = std::min(minX, ox);
    maxX = std::max(maxX, ox);
    minY = std::min(minY, oy);
    maxY = std::max(maxY, oy);
  }
  int x0 = Text::toPixels(std::floor(minX)), y0 = Text::toPixels(std::floor(minY));
  // The bounds cover the floored offsets plus the extra pixel that splat() writes. For offsets
  // from -2 to 2 and a glyph 10 wide, x0 is -2 and x1 is 3, so the result is 10 + 5 + 1 = 16 wide.
  int x1 = Text::toPixels(std::floor(maxX)) + 1, y1 = Text::toPixels(std::floor(maxY)) + 1;
  int aw = g.w + (x1 - x0) + 1, ah = g.h + (y1 - y0) + 1;
  std::vector<uint8_t> result(static_cast<size_t>(aw) * ah, 0);
  std::vector<int> acc(result.size(), 0);
  std::vector<uint8_t> src(pixels(g), pixels(g) + static_cast<size_t>(g.w) * g.h);
  for (auto [ox, oy] : set.offsets) {
    double fx0 = std::floor(ox), fy0 = std::floor(oy);
    std::fill(acc.begin(), acc.end(), 0);
    splat(src.data(), g.w, g.h, ox - fx0, oy - fy0, acc, aw, Text::toPixels(fx0) - x0, Text::toPixels(fy0) - y0);
    // Copies drawn over one another: coverage unites as a + b (1 - a).
    for (size_t i = 0; i < result.size(); ++i) {
      // Adding 128 rounds when the weights' scale of 256 is taken off; full coverage, 255 * 256,
      // comes back as 255. Two copies of 128 unite to 128 + 64 = 192.
      int s = (acc[i] + 128) >> 8;
      if (!s) continue;
      if (s > 255) s = 255;
      int d = result[i];
      result[i] = static_cast<uint8_t>(d + (s * (255 - d) + 127) / 255);
    }
  }
  out->w = aw;
  out->h = ah;
  out->left = g.left + x0;
  // top counts upward while offsets count downward, hence the minus: a y0 of -2 raises top by 2.
  out->top = g.top - y0;
  out->offset = pool.size();
  pool.insert(pool.end(), result.begin(), result.end());
  return *out;
}

namespace {

// Names lead through families or locate() to a path, and from there through byPath to a loaded
// face. Failed paths are remembered too, so a broken file is not opened again until
// resetFontCache().
struct FontLibrary {
  std::map<std::string, std::shared_ptr<FontFace>> byPath;  // null entry = failed to load
  std::map<std::string, std::string> failures;              // path → reason
  std::map<std::string, std::string> families;              // lower-case family → path
  std::set<std::string> reported;
  std::function<std::string(const std::string&)> locator;
  std::shared_ptr<FontFace> defaultFace;
  bool defaultResolved = false;
  std::vector<std::string> systemFonts{
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/TTF/DejaVuSans.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
      "C:/Windows/Fonts/arial.ttf",
      "/System/Library/Fonts/Supplemental/Arial.ttf",
  };

  std::shared_ptr<FontFace> load(const std::string& path, std::string* reason) {
    auto it = byPath.find(path);
    if (it != byPath.end()) {
      if (!it->second && reason) *reason = failures[path];
      return it->second;
    }
    std::string error;
    auto font = platform::Font::open(path, error);
    if (!font) {
      byPath[path] = nullptr;
      failures[path] = error;
      if (reason) *reason = error;
      return nullptr;
    }
    auto face = std::make_shared<FontFace>();
    face->font = std::move(font);
    // Reachable by family name (the first file of a family keeps it) and by "family style".
    std::string fam = lower(face->font->familyName());
    // An existing entry is left alone here, while registerFont() overwrites one, so an explicit
    // registration outlasts later loads.
    if (!fam.empty() && !families.count(fam)) families[fam] = path;
    std::string full = lower(face->font->familyName() + " " + face->font->styleName());
    if (!fam.empty() && !face->font->styleName().empty() && !families.count(full)) families[full] = path;
    byPath[path] = face;
    return face;
  }

  // A font name from data or scripts: through the installed locator, else an asset id of the asset
  // libraries, else a file path as given.
  std::string locate(const std::string& name) const {
    if (locator) return locator(name);
    std::string file = Assets::filePath(name);
    return file.empty() ? name : file;
  }

  // Runs the search once and keeps its outcome, even a null one. With a null face layoutInto()
  // gives glyphs no atlas and a zero advance.
  std::shared_ptr<FontFace> fallback() {
    if (defaultResolved) return defaultFace;
    defaultResolved = true;
    std::string reason;
    defaultFace = load(locate(Text::kDefaultFontPath), &reason);
    if (defaultFace) return defaultFace;
    for (const std::string& p : systemFonts) {
      defaultFace = load(p, nullptr);
      if (defaultFace) {
        logMessage(std::string("The default font \"") + Text::kDefaultFontPath + "\" could not be loaded (" + reason +
                   "); texts use \"" + p + "\" instead");
        return defaultFace;
      }
    }
    logMessage(std::string("No font could be loaded (the default font \"") + Text::kDefaultFontPath + "\": " +
               reason + "); texts are drawn empty");
    return nullptr;
  }

  // Registered families come before the file lookup, and they are matched without regard to case.
  // A failed name is logged the first time it is seen, then falls back silently.
  std::shared_ptr<FontFace> resolve(const std::string& name) {
    if (name.empty()) return fallback();
    std::string path;
    auto fam = families.find(lower(name));
    path = fam != families.end() ? fam->second : locate(name);
    std::string reason;
    auto face = load(path, &reason);
    if (face) return face;
    if (reported.insert(name).second) {
      logMessage("Font \"" + name + "\" could not be loaded (" + reason + "); using the default font");
    }
    return fallback();
  }
};

FontLibrary& library() {
  static FontLibrary lib;
  return lib;
}

}  // namespace

std::shared_ptr<FontFace> resolveFont(const std::string& name) { return library().resolve(name); }
}  // namespace textdetail

using textdetail::lower;

const char* const Text::kDefaultFontPath = "flixel/fonts/kit-sans.ttf";

std::vector<std::string>& Text::systemFallbackFonts() { return textdetail::library().systemFonts; }

// Does not open the file; a wrong path shows up when a text first asks for the family.
void Text::registerFont(const std::string& family, const std::string& path) {
  if (family.empty()) return;
  textdetail::library().families[lower(family)] = path;
}

std::string Text::registerFontFile(const std::string& path) {
  auto& lib = textdetail::library();
  std::string reason;
  auto face = lib.load(lib.locate(path), &reason);
  if (!face) {
    if (lib.reported.insert(path).second)
      logMessage("Font \"" + path + "\" could not be loaded (" + reason + ")");
    return "";
  }
  return face->font->familyName();
}

// Applies to lookups from now on: a default font already resolved stays until resetFontCache().
void Text::setFontLocator(std::function<std::string(const std::string&)> locator) {
  textdetail::library().locator = std::move(locator);
}

// The locator and the system font list are kept. Texts that hold a face keep it alive through
// their shared pointer and go on using it until their font is set again.
void Text::resetFontCache() {
  auto& lib = textdetail::library();
  lib.byPath.clear();
  lib.failures.clear();
  lib.families.clear();
  lib.reported.clear();
  lib.defaultFace = nullptr;
  lib.defaultResolved = false;
}

}  // namespace kit
