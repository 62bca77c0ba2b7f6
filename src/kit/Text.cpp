#include "kit/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "kit/Assets.h"
#include "kit/Frames.h"
#include "kit/Graphic.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/display/Draw.h"
#include "platform/Font.h"

namespace kit {

// ---------------------------------------------------------------------------------------------
// UTF-8

void decodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned c = p[i];
    uint32_t cp;
    int extra;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (i + static_cast<size_t>(extra) >= n) {  // cut short at the end
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned cc = p[i + static_cast<size_t>(k)];
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp > 0x10FFFF ? 0xFFFD : cp);
    i += static_cast<size_t>(extra) + 1;
  }
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {
// Length in bytes of the UTF-8 sequence starting with `c` (1 for stray bytes).
size_t seqLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}
}  // namespace

size_t utf8Length(const std::string& s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++count) i += seqLength(static_cast<unsigned char>(s[i]));
  return count;
}

std::string utf8Prefix(const std::string& s, size_t count) {
  size_t i = 0;
  for (size_t k = 0; k < count && i < s.size(); ++k) i += seqLength(static_cast<unsigned char>(s[i]));
  return s.substr(0, std::min(i, s.size()));
}

// ---------------------------------------------------------------------------------------------
// Names

namespace {
std::string lower(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}
}  // namespace

TextAlign textAlignFromString(const std::string& name) {
  std::string n = lower(name);
  if (n == "center" || n == "centre") return TextAlign::Center;
  if (n == "right") return TextAlign::Right;
  if (n == "justify") return TextAlign::Justify;
  return TextAlign::Left;
}

std::string textAlignName(TextAlign a) {
  switch (a) {
    case TextAlign::Center: return "center";
    case TextAlign::Right: return "right";
    case TextAlign::Justify: return "justify";
    default: return "left";
  }
}

BorderStyle borderStyleFromString(const std::string& name) {
  std::string n = lower(name);
  if (n == "shadow") return BorderStyle::Shadow;
  if (n == "outline") return BorderStyle::Outline;
  if (n == "outline_fast" || n == "outlinefast") return BorderStyle::OutlineFast;
  return BorderStyle::None;
}

// ---------------------------------------------------------------------------------------------
// Fonts and glyph caches

namespace textdetail {

// An 8-bit coverage picture in an atlas pool; its top-left pixel is at (pen + left, baseline - top).
struct Mask {
  int w = 0, h = 0, left = 0, top = 0;
  size_t offset = 0;
};

struct GlyphEntry {
  unsigned index = 0;
  double advance = 0;  // pixels, bold extra included
  bool haveMask = false;
  Mask mask;
};

// Border pictures of every glyph for one border look: the union of the glyph's copies at the
// border offsets, computed once per glyph.
struct BorderSet {
  BorderStyle style;
  double size, quality;
  std::vector<std::pair<double, double>> offsets;
  std::array<Mask, 128> ascii{};
  std::array<bool, 128> asciiReady{};
  std::unordered_map<uint32_t, Mask> other;
};

struct FontFace;

struct GlyphAtlas {
  FontFace* face = nullptr;
  int size = 8;
  bool bold = false, italic = false;
  std::vector<uint8_t> pool;
  std::array<GlyphEntry, 128> ascii{};
  std::array<bool, 128> asciiReady{};
  std::unordered_map<uint32_t, GlyphEntry> other;
  std::vector<std::unique_ptr<BorderSet>> borders;

  GlyphEntry& glyph(uint32_t cp);
  const Mask& mask(uint32_t cp);
  BorderSet& borderSet(BorderStyle style, double size, double quality);
  const Mask& borderMask(BorderSet& set, uint32_t cp);
  const uint8_t* pixels(const Mask& m) const { return pool.data() + m.offset; }
};

struct FontFace {
  std::unique_ptr<platform::Font> font;
  std::vector<std::unique_ptr<GlyphAtlas>> atlases;

  GlyphAtlas* atlas(int size, bool bold, bool italic) {
    for (auto& a : atlases)
      if (a->size == size && a->bold == bold && a->italic == italic) return a.get();
    auto a = std::make_unique<GlyphAtlas>();
    a->face = this;
    a->size = size;
    a->bold = bold;
    a->italic = italic;
    atlases.push_back(std::move(a));
    return atlases.back().get();
  }
};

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

// Adds `src` (w × h) shifted by the fractional (fx, fy) in [0, 1) into `acc` (aw wide) at (ax, ay),
// splitting each pixel bilinearly over its four neighbours.
void splat(const uint8_t* src, int w, int h, double fx, double fy, std::vector<int>& acc, int aw, int ax, int ay);

namespace {
// Offsets of the border copies (the glyphs' own position is not included).
std::vector<std::pair<double, double>> borderOffsets(BorderStyle style, double size, double quality) {
  std::vector<std::pair<double, double>> out;
  // A border is drawn at most kMaxBorderSize wide: each glyph's border costs its size cubed, and a
  // script's size of thousands would stop the game for minutes.
  size = std::clamp(size, -Text::kMaxBorderSize, Text::kMaxBorderSize);
  int iterations = std::max(1, Text::toPixels(size * quality));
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

BorderSet& GlyphAtlas::borderSet(BorderStyle style, double bsize, double quality) {
  for (auto& b : borders)
    if (b->style == style && b->size == bsize && b->quality == quality) return *b;
  auto b = std::make_unique<BorderSet>();
  b->style = style;
  b->size = bsize;
  b->quality = quality;
  b->offsets = borderOffsets(style, bsize, quality);
  borders.push_back(std::move(b));
  return *borders.back();
}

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
  out->top = g.top - y0;
  out->offset = pool.size();
  pool.insert(pool.end(), result.begin(), result.end());
  return *out;
}

namespace {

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
}  // namespace textdetail

using textdetail::FontFace;
using textdetail::GlyphAtlas;

const char* const Text::kDefaultFontPath = "flixel/fonts/kit-sans.ttf";

std::vector<std::string>& Text::systemFallbackFonts() { return textdetail::library().systemFonts; }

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

void Text::setFontLocator(std::function<std::string(const std::string&)> locator) {
  textdetail::library().locator = std::move(locator);
}

void Text::resetFontCache() {
  auto& lib = textdetail::library();
  lib.byPath.clear();
  lib.failures.clear();
  lib.families.clear();
  lib.reported.clear();
  lib.defaultFace = nullptr;
  lib.defaultResolved = false;
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {
int uniqueTextId = 0;
inline int roundHalfUp(double v) { return Text::toPixels(std::floor(v + 0.5)); }
}  // namespace

int Text::toPixels(double v) {
  // Far past any picture, yet a few of them summed stay inside the int range.
  constexpr double kFar = 1 << 28;
  if (!(v > -kFar)) return std::isnan(v) ? 0 : -static_cast<int>(kFar);
  if (v >= kFar) return static_cast<int>(kFar);
  return static_cast<int>(v);
}

int Text::maxPictureSide() { return display::maxBitmapSize(); }

Text::Text(double x_, double y_, double fieldWidth, const std::string& text, int size, bool embeddedFont)
    : Sprite(x_, y_) {
  moves = false;
  allowCollisions = dir::NONE;
  size_ = std::max(1, size);
  embedded_ = embeddedFont;
  text_ = text;
  decodeUtf8(text_, codepoints_);
  if (fieldWidth > 0) {
    autoSize_ = false;
    wordWrap_ = true;
    boxWidth_ = fieldWidth;
  }
  constructing_ = false;
  relayout();
}

Text::~Text() = default;

FontFace* Text::face() {
  if (!faceResolved_) {
    faceResolved_ = true;
    face_ = textdetail::library().resolve(font_);
  }
  return face_.get();
}

std::string Text::fontFamily() const {
  auto* self = const_cast<Text*>(this);
  FontFace* f = self->face();
  return f ? f->font->familyName() : "";
}

void Text::changed() {
  if (constructing_) return;
  relayout();
}

void Text::setText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  decodeUtf8(text_, codepoints_);
  changed();
}

void Text::setSize(int s) {
  s = std::max(1, s);
  if (s == size_) return;
  size_ = s;
  changed();
}

void Text::setColor(Color c) {
  Color old = textColor_;
  textColor_ = c;
  if ((old & 0xFFFFFF) != (c & 0xFFFFFF)) markPaint();
}

void Text::setFont(const std::string& nameOrPath) {
  font_ = nameOrPath;
  embedded_ = true;
  faceResolved_ = false;
  changed();
}

void Text::setSystemFont(const std::string& name) {
  font_ = name;
  embedded_ = false;
  faceResolved_ = false;
  changed();
}

void Text::setAlignment(TextAlign a) {
  if (a == alignment_) return;
  alignment_ = a;
  markPaint();
}

void Text::setBold(bool b) {
  if (b == bold_) return;
  bold_ = b;
  changed();
}

void Text::setItalic(bool i) {
  if (i == italic_) return;
  italic_ = i;
  changed();
}

void Text::setLetterSpacing(double s) {
  if (std::isnan(s) || s == letterSpacing_) return;
  letterSpacing_ = s;
  changed();
}

void Text::setLeading(double l) {
  if (std::isnan(l) || l == leading_) return;
  leading_ = l;
  changed();
}

void Text::setFieldWidth(double w) {
  if (std::isnan(w) || w <= 0) {
    wordWrap_ = false;
    autoSize_ = true;
  } else {
    autoSize_ = false;
    wordWrap_ = true;
    boxWidth_ = w;
  }
  changed();
}

void Text::setAutoSize(bool on) {
  if (on == autoSize_) return;
  autoSize_ = on;
  changed();
}

void Text::setWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  changed();
}

void Text::setBorderStyleOnly(BorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  markPaint();
}

void Text::setBorderColor(Color c) {
  if (c == borderColor_) return;
  borderColor_ = c;
  markPaint();
}

void Text::setBorderSize(double s) {
  if (std::isnan(s) || s == borderSize_) return;
  borderSize_ = s;
  markPaint();
}

void Text::setBorderQuality(double q) {
  q = std::isnan(q) ? 1 : std::clamp(q, 0.0, 1.0);
  if (q == borderQuality_) return;
  borderQuality_ = q;
  markPaint();
}

void Text::setShadowOffset(double sx, double sy) {
  if (shadowOffset_.x == sx && shadowOffset_.y == sy) return;
  shadowOffset_.set(sx, sy);
  markPaint();
}

Text& Text::setFormat(const std::string& font, int size, Color color, std::optional<TextAlign> alignment,
                      BorderStyle borderStyle, Color borderColor, bool embedded) {
  constructing_ = true;  // one layout for the whole change
  if (embedded)
    setFont(font);
  else if (!font.empty())
    setSystemFont(font);
  setSize(size);
  setColor(color);
  if (alignment) setAlignment(*alignment);
  setBorderStyle(borderStyle, borderColor);
  constructing_ = false;
  relayout();
  return *this;
}

Text& Text::setBorderStyle(BorderStyle style, Color color, double size, double quality) {
  setBorderStyleOnly(style);
  setBorderColor(color);
  setBorderSize(size);
  setBorderQuality(quality);
  return *this;
}

Text& Text::addFormat(const TextFormatPtr& format, int start, int end) {
  if (!format) return *this;
  formats_.push_back({format, start, end});
  changed();
  return *this;
}

Text& Text::removeFormat(const TextFormatPtr& format, int start, int end) {
  size_t before = formats_.size();
  formats_.erase(std::remove_if(formats_.begin(), formats_.end(),
                                [&](const TextFormatRange& r) {
                                  return r.format == format && (start < 0 || r.start == start) &&
                                         (end < 0 || r.end == end);
                                }),
                 formats_.end());
  if (formats_.size() != before) changed();
  return *this;
}

Text& Text::clearFormats() {
  if (formats_.empty()) return *this;
  formats_.clear();
  changed();
  return *this;
}

Text& Text::applyMarkup(const std::string& input, const std::vector<TextMarkupRule>& rules) {
  std::vector<uint32_t> in;
  decodeUtf8(input, in);
  struct Hit {
    size_t pos, len;
    size_t rule;
  };
  std::vector<Hit> hits;
  std::vector<char> taken(in.size(), 0);
  std::vector<std::vector<uint32_t>> markers(rules.size());
  for (size_t r = 0; r < rules.size(); ++r) {
    if (!rules[r].format || rules[r].marker.empty()) continue;
    decodeUtf8(rules[r].marker, markers[r]);
    const auto& m = markers[r];
    for (size_t i = 0; i + m.size() <= in.size();) {
      bool match = true;
      for (size_t k = 0; k < m.size() && match; ++k) match = !taken[i + k] && in[i + k] == m[k];
      if (!match) {
        ++i;
        continue;
      }
      for (size_t k = 0; k < m.size(); ++k) taken[i + k] = 1;
      hits.push_back({i, m.size(), r});
      i += m.size();
    }
  }
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.pos < b.pos; });
  // Output text without the markers; each marker's position in the output.
  std::string out;
  std::vector<size_t> outPos(hits.size());
  size_t removed = 0, h = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    if (h < hits.size() && hits[h].pos == i) {
      outPos[h] = i - removed;
      removed += hits[h].len;
      i += hits[h].len - 1;
      ++h;
      continue;
    }
    appendUtf8(out, in[i]);
  }
  size_t outLen = in.size() - removed;
  constructing_ = true;
  formats_.clear();
  for (size_t r = 0; r < rules.size(); ++r) {
    if (!rules[r].format || rules[r].marker.empty()) continue;
    bool open = false;
    size_t start = 0;
    for (size_t k = 0; k < hits.size(); ++k) {
      if (hits[k].rule != r) continue;
      if (!open) {
        start = outPos[k];
        open = true;
      } else {
        formats_.push_back({rules[r].format, static_cast<int>(start), static_cast<int>(outPos[k])});
        open = false;
      }
    }
    if (open) formats_.push_back({rules[r].format, static_cast<int>(start), static_cast<int>(outLen)});
  }
  text_.clear();  // force the assignment below to count as a change
  setText(out);
  constructing_ = false;
  relayout();
  return *this;
}

double Text::characterX(int index) const {
  if (index <= 0 || glyphs_.empty()) return 0;
  if (static_cast<size_t>(index) < glyphs_.size()) return glyphs_[static_cast<size_t>(index)].x;
  const Glyph& last = glyphs_.back();
  return static_cast<double>(last.x) + last.advance;
}

void Text::layoutInto(const std::vector<uint32_t>& cps, std::vector<Glyph>& glyphs, std::vector<Line>& lines,
                      double& maxWidth) {
  glyphs.clear();
  lines.clear();
  maxWidth = 0;
  FontFace* f = face();
  const bool wrap = wordWrap_;
  const double avail = boxWidth_ - 4;
  const int n = static_cast<int>(cps.size());

  Line cur;
  cur.first = 0;
  double pen = 0;
  unsigned prevIndex = 0;
  int breakAt = -1;  // glyph index of the first space of the last space run after some content
  bool seenContent = false;
  auto finishLine = [&](int end, bool wrapped) {
    cur.count = end - cur.first;
    cur.wrapped = wrapped;
    cur.width = cur.count > 0 ? glyphs[static_cast<size_t>(end - 1)].x + glyphs[static_cast<size_t>(end - 1)].advance : 0;
    cur.spaces = 0;
    for (int i = cur.first; i < end - 1; ++i)
      if (glyphs[static_cast<size_t>(i)].cp == ' ') ++cur.spaces;
    maxWidth = std::max(maxWidth, cur.width);
    lines.push_back(cur);
    cur = Line{};
    cur.first = static_cast<int>(glyphs.size());
  };

  GlyphAtlas* baseAtlas = f ? f->atlas(size_, bold_, italic_) : nullptr;
  for (int i = 0; i < n; ++i) {
    uint32_t cp = cps[static_cast<size_t>(i)];
    if (cp == '\r' || cp == '\n') {
      if (cp == '\r' && i + 1 < n && cps[static_cast<size_t>(i) + 1] == '\n') ++i;
      finishLine(static_cast<int>(glyphs.size()), false);
      pen = 0;
      prevIndex = 0;
      breakAt = -1;
      seenContent = false;
      continue;
    }
    // Effective format of this character.
    Color fill = 0, border = 0;
    bool rangedFill = false, rangedBorder = false;
    bool b = bold_, it = italic_;
    for (const auto& r : formats_) {
      int s = r.start < 0 ? 0 : r.start, e = r.end < 0 ? n : r.end;
      if (i < s || i >= e) continue;
      if (r.format->fontColor) {
        fill = *r.format->fontColor;
        rangedFill = true;
      }
      if (r.format->bold) b = *r.format->bold;
      if (r.format->italic) it = *r.format->italic;
      border = r.format->borderColor;
      rangedBorder = true;
    }
    GlyphAtlas* atlas = (!f) ? nullptr : (b == bold_ && it == italic_) ? baseAtlas : f->atlas(size_, b, it);
    Glyph g;
    g.cp = cp == '\t' ? ' ' : cp;
    g.atlas = atlas;
    g.fill = fill;
    g.border = border;
    g.rangedFill = rangedFill;
    g.rangedBorder = rangedBorder;
    unsigned index = 0;
    if (atlas) {
      auto& e = atlas->glyph(g.cp);
      index = e.index;
      g.advance = static_cast<float>(e.advance * (cp == '\t' ? 4 : 1) + letterSpacing_);
      if (prevIndex && f->font->hasKerning())
        pen += static_cast<double>(f->font->kerning(prevIndex, index)) * size_ / f->font->unitsPerEM();
    }
    g.x = static_cast<float>(pen);
    glyphs.push_back(g);
    pen += g.advance;
    prevIndex = index;
    const int gi = static_cast<int>(glyphs.size()) - 1;
    if (g.cp == ' ') {
      if (seenContent && (gi == cur.first || glyphs[static_cast<size_t>(gi) - 1].cp != ' ')) breakAt = gi;
      continue;  // spaces hang at the end of a line
    }
    seenContent = true;
    if (!wrap || pen <= avail + 1e-6 || gi == cur.first) continue;
    // Overflow: wrap at the last space run, or before this character when the word fills the line.
    int next;
    if (breakAt > cur.first) {
      int runEnd = breakAt;
      while (runEnd < gi && glyphs[static_cast<size_t>(runEnd)].cp == ' ') ++runEnd;
      finishLine(breakAt, true);
      glyphs.erase(glyphs.begin() + breakAt, glyphs.begin() + runEnd);
      next = breakAt;
    } else {
      finishLine(gi, true);
      next = gi;
    }
    cur.first = next;
    double base = glyphs[static_cast<size_t>(next)].x;
    for (size_t k = static_cast<size_t>(next); k < glyphs.size(); ++k) glyphs[k].x -= static_cast<float>(base);
    pen = glyphs.back().x + glyphs.back().advance;
    breakAt = -1;
    for (size_t k = static_cast<size_t>(next); k < glyphs.size(); ++k) {
      if (glyphs[k].cp == ' ' && k > static_cast<size_t>(next) && glyphs[k - 1].cp != ' ') breakAt = static_cast<int>(k);
    }
  }
  finishLine(static_cast<int>(glyphs.size()), false);
}

int Text::countLines(const std::string& t) {
  decodeUtf8(t, scratchCps_);
  double w = 0;
  layoutInto(scratchCps_, scratchGlyphs_, scratchLines_, w);
  return static_cast<int>(scratchLines_.size());
}

void Text::relayout() {
  FontFace* f = face();
  if (f) {
    const platform::Font& pf = *f->font;
    ascent_ = static_cast<double>(pf.ascender()) / pf.unitsPerEM() * size_;
    descent_ = std::fabs(static_cast<double>(pf.descender())) / pf.unitsPerEM() * size_;
  } else {
    ascent_ = size_ * 0.8;
    descent_ = size_ * 0.2;
  }
  lineHeight_ = std::ceil(ascent_ + descent_ + leading_);
  double maxW = 0;
  layoutInto(codepoints_, glyphs_, lines_, maxW);
  if (codepoints_.empty()) {
    textWidth_ = 0;
    textHeight_ = 0;
  } else {
    textWidth_ = maxW;
    size_t n = lines_.size();
    textHeight_ = std::ceil(static_cast<double>(n - 1) * lineHeight_ + ascent_ + descent_ +
                            (n == 1 && leading_ > 0 ? leading_ : 0));
  }
  if (autoSize_ && !wordWrap_) boxWidth_ = textWidth_ + 4;
  int h;
  if (codepoints_.empty()) {
    // An empty text keeps the height it had (a new one has the height of one line).
    h = imageHeight_ > 0 ? imageHeight_ : toPixels(std::ceil(ascent_ + descent_ + (leading_ > 0 ? leading_ : 0))) + 4;
  } else {
    h = toPixels(textHeight_) + 4;
  }
  int w = toPixels(boxWidth_);
  imageHeight_ = h;
  ensureBitmap(w, h);
  markPaint();
  onTextLaidOut();
}

void Text::ensureBitmap(int w, int h) {
  // What lies past the largest picture the GPU takes is not drawn.
  const int most = maxPictureSide();
  w = std::clamp(w, 1, most);
  h = std::clamp(h, 1, most);
  if (bitmap_ && graphic_ && bitmap_->width() == w && bitmap_->height() == h) return;
  bitmap_ = Bitmap::create(w, h, colors::TRANSPARENT);
  auto g = std::make_shared<Graphic>("text:" + std::to_string(++uniqueTextId), bitmap_);
  g->destroyOnNoUse = false;
  setFrames(FrameCollection::fromImage(g));
}

namespace {
struct Box {
  int x0, y0, x1, y1;  // x1/y1 exclusive
  void add(int ax, int ay, int bx, int by) {
    x0 = std::min(x0, ax);
    y0 = std::min(y0, ay);
    x1 = std::max(x1, bx);
    y1 = std::max(y1, by);
  }
};

// x / 255, rounded, for x in [0, 255 * 255].
inline int div255(int x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Draws an 8-bit mask at (px, py) in colour (r, g, b) over a premultiplied RGBA layer.
void stamp(uint8_t* layer, int W, int H, const uint8_t* mask, int mw, int mh, int px, int py, int r, int g, int b,
           Box& box) {
  int sx0 = std::max(0, -px), sy0 = std::max(0, -py);
  int sx1 = std::min(mw, W - px), sy1 = std::min(mh, H - py);
  if (sx1 <= sx0 || sy1 <= sy0) return;
  box.add(px + sx0, py + sy0, px + sx1, py + sy1);
  for (int y = sy0; y < sy1; ++y) {
    const uint8_t* m = mask + static_cast<size_t>(y) * mw;
    uint8_t* d = layer + (static_cast<size_t>(py + y) * W + static_cast<size_t>(px)) * 4;
    for (int x = sx0; x < sx1; ++x) {
      int a = m[x];
      if (!a) continue;
      uint8_t* p = d + static_cast<size_t>(x) * 4;
      if (a == 255) {
        p[0] = static_cast<uint8_t>(r);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(b);
        p[3] = 255;
        continue;
      }
      int ia = 255 - a;
      p[0] = static_cast<uint8_t>(div255(r * a + p[0] * ia));
      p[1] = static_cast<uint8_t>(div255(g * a + p[1] * ia));
      p[2] = static_cast<uint8_t>(div255(b * a + p[2] * ia));
      p[3] = static_cast<uint8_t>(div255(255 * a + p[3] * ia));
    }
  }
}

// 255 * 65536 / a, for turning premultiplied colour back into straight colour.
const std::array<uint32_t, 256>& unpremultiplyTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (int a = 1; a < 256; ++a) t[static_cast<size_t>(a)] = static_cast<uint32_t>((255u * 65536u + a / 2) / a);
    return t;
  }();
  return table;
}
}  // namespace

void Text::paint() {
  paintDirty_ = false;
  if (!bitmap_) return;
  ++paintCount_;
  const int W = bitmap_->width(), H = bitmap_->height();
  const size_t bytes = static_cast<size_t>(W) * H * 4;
  fillLayer_.assign(bytes, 0);
  const bool bordered = borderStyle_ != BorderStyle::None && borderSize_ > 0;
  if (bordered) borderLayer_.assign(bytes, 0);
  Box box{W, H, 0, 0};

  // Glyphs' own offset: with a shadow they move back by the shadow offset.
  double gx = 0, gy = 0;
  if (borderStyle_ == BorderStyle::Shadow) {
    gx = (1 - shadowOffset_.x) * borderSize_;
    gy = (1 - shadowOffset_.y) * borderSize_;
  }
  const double gfx = gx - std::floor(gx), gfy = gy - std::floor(gy);
  const int gix = toPixels(std::floor(gx)), giy = toPixels(std::floor(gy));
  const bool fractionalFill = gfx != 0 || gfy != 0;

  const double avail = boxWidth_ - 4;
  std::vector<int> acc;
  for (size_t li = 0; li < lines_.size(); ++li) {
    const Line& line = lines_[li];
    double offset = 0, extraPerSpace = 0;
    if (line.width <= avail) {
      switch (alignment_) {
        case TextAlign::Center: offset = roundHalfUp((avail - line.width) / 2); break;
        case TextAlign::Right: offset = roundHalfUp(avail - line.width); break;
        case TextAlign::Justify:
          if (line.wrapped && line.spaces > 0) extraPerSpace = (avail - line.width) / line.spaces;
          break;
        default: break;
      }
    }
    const int baseline = roundHalfUp(2 + static_cast<double>(li) * lineHeight_ + ascent_);
    int spacesSeen = 0;
    for (int k = 0; k < line.count; ++k) {
      const Glyph& g = glyphs_[static_cast<size_t>(line.first + k)];
      if (g.cp == ' ') {
        ++spacesSeen;
        continue;
      }
      if (!g.atlas) continue;
      const int pen = roundHalfUp(2 + offset + g.x + extraPerSpace * spacesSeen);
      const Color fill = g.rangedFill ? g.fill : textColor_;
      const Color border = g.rangedBorder ? g.border : borderColor_;
      if (bordered) {
        auto& set = g.atlas->borderSet(borderStyle_, borderSize_, borderQuality_);
        const auto& m = g.atlas->borderMask(set, g.cp);
        if (m.w > 0)
          stamp(borderLayer_.data(), W, H, g.atlas->pixels(m), m.w, m.h, pen + m.left, baseline - m.top,
                redOf(border), greenOf(border), blueOf(border), box);
      }
      const auto& m = g.atlas->mask(g.cp);
      if (m.w == 0) continue;
      if (!fractionalFill) {
        stamp(fillLayer_.data(), W, H, g.atlas->pixels(m), m.w, m.h, pen + m.left + gix, baseline - m.top + giy,
              redOf(fill), greenOf(fill), blueOf(fill), box);
      } else {
        const int aw = m.w + 1, ah = m.h + 1;
        acc.assign(static_cast<size_t>(aw) * ah + static_cast<size_t>(aw) + 1, 0);
        textdetail::splat(g.atlas->pixels(m), m.w, m.h, gfx, gfy, acc, aw, 0, 0);
        shiftScratch_.resize(static_cast<size_t>(aw) * ah);
        for (size_t i = 0; i < shiftScratch_.size(); ++i)
          shiftScratch_[i] = static_cast<uint8_t>(std::min(255, (acc[i] + 128) >> 8));
        stamp(fillLayer_.data(), W, H, shiftScratch_.data(), aw, ah, pen + m.left + gix, baseline - m.top + giy,
              redOf(fill), greenOf(fill), blueOf(fill), box);
      }
    }
  }

  // Compose: glyphs over the border layer (whose opacity is the border colour's alpha).
  std::vector<uint8_t>& px = bitmap_->rgbaMutable();
  std::memset(px.data(), 0, px.size());
  if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
  const int ba = bordered ? alphaOf(borderColor_) : 0;
  const auto& inv = unpremultiplyTable();
  for (int y = box.y0; y < box.y1; ++y) {
    size_t row = (static_cast<size_t>(y) * W) * 4;
    for (int x = box.x0; x < box.x1; ++x) {
      size_t i = row + static_cast<size_t>(x) * 4;
      const uint8_t* f = &fillLayer_[i];
      int r = f[0], g = f[1], b = f[2], a = f[3];
      if (ba && a < 255) {
        const uint8_t* bl = &borderLayer_[i];
        if (bl[3]) {
          // The border layer, at the border colour's opacity, under the glyphs.
          int k = div255(ba * (255 - a));
          r += div255(bl[0] * k);
          g += div255(bl[1] * k);
          b += div255(bl[2] * k);
          a += div255(bl[3] * k);
        }
      }
      if (!a) continue;
      uint8_t* o = &px[i];
      if (a >= 255) {
        o[0] = static_cast<uint8_t>(std::min(255, r));
        o[1] = static_cast<uint8_t>(std::min(255, g));
        o[2] = static_cast<uint8_t>(std::min(255, b));
        o[3] = 255;
      } else {
        uint32_t m = inv[static_cast<size_t>(a)];
        o[0] = static_cast<uint8_t>(std::min<uint32_t>(255, (static_cast<uint32_t>(r) * m + 32768) >> 16));
        o[1] = static_cast<uint8_t>(std::min<uint32_t>(255, (static_cast<uint32_t>(g) * m + 32768) >> 16));
        o[2] = static_cast<uint8_t>(std::min<uint32_t>(255, (static_cast<uint32_t>(b) * m + 32768) >> 16));
        o[3] = static_cast<uint8_t>(a);
      }
    }
  }
}

void Text::drawFrame(bool force) {
  if (force || paintDirty_) paint();
}

void Text::draw() {
  if (paintDirty_) paint();
  Sprite::draw();
}

void Text::updateHitbox() { Sprite::updateHitbox(); }

void Text::destroy() {
  Sprite::destroy();
  bitmap_ = nullptr;
  fillLayer_.clear();
  fillLayer_.shrink_to_fit();
  borderLayer_.clear();
  borderLayer_.shrink_to_fit();
  glyphs_.clear();
  lines_.clear();
}

// ---------------------------------------------------------------------------------------------
// Script names

namespace {
struct TextAlignNames {};
struct BorderStyleNames {};
struct MarkerPair {
  TextFormatPtr format;
  std::string marker;
};

TextAlign alignOf(const Value& v, TextAlign def) {
  if (v.isString()) return textAlignFromString(v.asString());
  if (v.isNumber()) return static_cast<TextAlign>(std::clamp<int64_t>(v.asInt(), 0, 3));
  return def;
}

BorderStyle borderStyleOf(const Value& v) {
  if (v.isString()) return borderStyleFromString(v.asString());
  if (v.isNumber()) return static_cast<BorderStyle>(std::clamp<int64_t>(v.asInt(), 0, 3));
  return BorderStyle::None;
}

Color colorOf(const Value& v, Color def) { return v.isNumber() ? static_cast<Color>(v.asInt()) : def; }

Value selfValue(Text& t) {
  auto p = std::dynamic_pointer_cast<Text>(t.weak_from_this().lock());
  return p ? Value::object(p) : Value();
}
}  // namespace

KIT_REFLECT_CLASS(TextAlignNames, "flixel.text.FlxTextAlign") {
  cls.staticReadonly("LEFT", [] { return std::string("left"); });
  cls.staticReadonly("CENTER", [] { return std::string("center"); });
  cls.staticReadonly("RIGHT", [] { return std::string("right"); });
  cls.staticReadonly("JUSTIFY", [] { return std::string("justify"); });
  cls.staticMethod("fromOpenFL", [](std::string s) { return textAlignName(textAlignFromString(s)); });
}

KIT_REFLECT_CLASS(BorderStyleNames, "flixel.text.FlxTextBorderStyle") {
  cls.staticReadonly("NONE", [] { return static_cast<int>(BorderStyle::None); });
  cls.staticReadonly("SHADOW", [] { return static_cast<int>(BorderStyle::Shadow); });
  cls.staticReadonly("OUTLINE", [] { return static_cast<int>(BorderStyle::Outline); });
  cls.staticReadonly("OUTLINE_FAST", [] { return static_cast<int>(BorderStyle::OutlineFast); });
}

KIT_REFLECT_CLASS(TextFormat, "flixel.text.FlxTextFormat") {
  cls.property("fontColor", [](TextFormat& f) { return f.fontColor ? Value(static_cast<int64_t>(*f.fontColor)) : Value(); },
               [](TextFormat& f, const Value& v) {
                 if (v.isNull()) f.fontColor.reset();
                 else f.fontColor = colorOf(v, 0);
               });
  cls.property("bold", [](TextFormat& f) { return f.bold ? Value(*f.bold) : Value(); },
               [](TextFormat& f, const Value& v) {
                 if (v.isBool()) f.bold = v.asBool();
                 else f.bold.reset();
               });
  cls.property("italic", [](TextFormat& f) { return f.italic ? Value(*f.italic) : Value(); },
               [](TextFormat& f, const Value& v) {
                 if (v.isBool()) f.italic = v.asBool();
                 else f.italic.reset();
               });
  cls.property("borderColor", [](TextFormat& f) { return static_cast<int64_t>(f.borderColor); },
               [](TextFormat& f, int64_t c) { f.borderColor = static_cast<Color>(c); });
  cls.constructor([](std::vector<Value>& a) {
    auto f = std::make_shared<TextFormat>();
    if (a.size() > 0 && a[0].isNumber()) f->fontColor = colorOf(a[0], 0);
    if (a.size() > 1 && a[1].isBool()) f->bold = a[1].asBool();
    if (a.size() > 2 && a[2].isBool()) f->italic = a[2].asBool();
    if (a.size() > 3) f->borderColor = colorOf(a[3], colors::TRANSPARENT);
    return f;
  });
}

KIT_REFLECT_CLASS(MarkerPair, "flixel.text.FlxTextFormatMarkerPair") {
  cls.field("format", &MarkerPair::format).nullable();
  cls.field("marker", &MarkerPair::marker);
  cls.constructor([](std::vector<Value>& a) {
    auto p = std::make_shared<MarkerPair>();
    if (!a.empty()) p->format = a[0].as<TextFormat>();
    if (a.size() > 1) p->marker = a[1].asString();
    return p;
  });
}

namespace {
bool fontNameStaysInside(const std::string& font) {
  if (font.empty()) return true;
  if (font.front() == '/' || font.find('\\') != std::string::npos || font.find(':') != std::string::npos ||
      font.find('\0') != std::string::npos)
    return false;
  for (size_t start = 0; start <= font.size();) {
    const size_t slash = std::min(font.find('/', start), font.size());
    if (font.compare(start, slash - start, "..") == 0) return false;
    start = slash + 1;
  }
  return true;
}
}  // namespace

KIT_REFLECT_CLASS(Text, "flixel.text.FlxText") {
  cls.base<Sprite>();
  cls.property("text", [](Text& t) { return t.text(); }, [](Text& t, const Value& v) { t.setText(v.isString() ? v.asString() : v.toString()); });
  cls.property("size", [](Text& t) { return t.size(); }, [](Text& t, int s) { t.setSize(s); });
  cls.property("color", [](Text& t) { return static_cast<int64_t>(t.color()); },
               [](Text& t, int64_t c) { t.setColor(static_cast<Color>(c)); });
  // Fonts written by name are names or relative file paths that stay below the game folder:
  // absolute paths, drives, back-slashes and ".." are refused (scripts come with downloaded mods);
  // setFormat falls back to the default font for them.
  cls.property("font", [](Text& t) { return t.font(); },
               [](Text& t, const Value& v) {
                 const std::string font = v.isString() ? v.asString() : std::string();
                 if (!fontNameStaysInside(font)) return false;
                 t.setFont(font);
                 return true;
               });
  cls.property("systemFont", [](Text& t) { return t.systemFont(); },
               [](Text& t, const Value& v) {
                 if (!v.isString() || !fontNameStaysInside(v.asString())) return false;
                 t.setSystemFont(v.asString());
                 return true;
               });
  cls.property("alignment", [](Text& t) { return textAlignName(t.alignment()); },
               [](Text& t, const Value& v) { t.setAlignment(alignOf(v, TextAlign::Left)); });
  cls.property("bold", [](Text& t) { return t.bold(); }, [](Text& t, bool b) { t.setBold(b); });
  cls.property("italic", [](Text& t) { return t.italic(); }, [](Text& t, bool b) { t.setItalic(b); });
  cls.property("fieldWidth", [](Text& t) { return t.fieldWidth(); }, [](Text& t, double w) { t.setFieldWidth(w); });
  cls.property("autoSize", [](Text& t) { return t.autoSize(); }, [](Text& t, bool b) { t.setAutoSize(b); });
  cls.property("wordWrap", [](Text& t) { return t.wordWrap(); }, [](Text& t, bool b) { t.setWordWrap(b); });
  cls.property("borderStyle", [](Text& t) { return static_cast<int>(t.borderStyle()); },
               [](Text& t, const Value& v) { t.setBorderStyleOnly(borderStyleOf(v)); });
  cls.property("borderColor", [](Text& t) { return static_cast<int64_t>(t.borderColor()); },
               [](Text& t, int64_t c) { t.setBorderColor(static_cast<Color>(c)); });
  cls.property("borderSize", [](Text& t) { return t.borderSize(); }, [](Text& t, double s) { t.setBorderSize(s); });
  cls.property("borderQuality", [](Text& t) { return t.borderQuality(); },
               [](Text& t, double q) { t.setBorderQuality(q); });
  cls.property("letterSpacing", [](Text& t) { return t.letterSpacing(); },
               [](Text& t, double s) { t.setLetterSpacing(s); });
  cls.readonly("textWidth", [](Text& t) { return t.textWidth(); });
  cls.readonly("textHeight", [](Text& t) { return t.textHeight(); });
  cls.method("setFormat", [](Text& t, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    std::optional<TextAlign> align;
    if (!at(3).isNull()) align = alignOf(at(3), TextAlign::Left);
    const std::string font = at(0).isString() ? at(0).asString() : std::string();
    t.setFormat(fontNameStaysInside(font) ? font : std::string(), at(1).isNumber() ? static_cast<int>(at(1).asInt()) : 8,
                colorOf(at(2), colors::WHITE), align, borderStyleOf(at(4)), colorOf(at(5), colors::TRANSPARENT),
                at(6).isBool() ? at(6).asBool() : true);
    return selfValue(t);
  });
  cls.method("setBorderStyle", [](Text& t, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    t.setBorderStyle(borderStyleOf(at(0)), colorOf(at(1), colors::TRANSPARENT), at(2).asNumber(1), at(3).asNumber(1));
    return selfValue(t);
  });
  cls.method("addFormat", [](Text& t, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    t.addFormat(at(0).as<TextFormat>(), static_cast<int>(at(1).asInt(-1)), static_cast<int>(at(2).asInt(-1)));
    return selfValue(t);
  });
  cls.method("removeFormat", [](Text& t, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    t.removeFormat(at(0).as<TextFormat>(), static_cast<int>(at(1).asInt(-1)), static_cast<int>(at(2).asInt(-1)));
    return selfValue(t);
  });
  cls.method("clearFormats", [](Text& t) { t.clearFormats(); });
  cls.method("applyMarkup", [](Text& t, std::vector<Value>& a) {
    std::vector<TextMarkupRule> rules;
    if (a.size() > 1 && a[1].isArray())
      for (const Value& r : *a[1].arrayItems())
        if (auto p = r.as<MarkerPair>()) rules.push_back({p->format, p->marker});
    t.applyMarkup(!a.empty() ? a[0].asString() : std::string(), rules);
    return selfValue(t);
  });
  cls.method("drawFrame", [](Text& t, bool force) { t.drawFrame(force); });
  cls.constructor([](std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    return std::make_shared<Text>(at(0).asNumber(), at(1).asNumber(), at(2).asNumber(),
                                  at(3).isString() ? at(3).asString() : std::string(),
                                  at(4).isNumber() ? static_cast<int>(at(4).asInt()) : 8,
                                  at(5).isBool() ? at(5).asBool() : true);
  });
}

}  // namespace kit
