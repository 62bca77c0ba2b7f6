/*
 * Turns lines of text into coverage masks with FreeType and paints them on a canvas. renderText
 * makes the mask that sizing, outlining and drawing work from, and placement goes by the visible
 * ink, not by the pen width. The font paths are shared by all threads while the opened faces
 * belong to one thread. setFontFolder must run before anything reads a path from fonts(), and
 * before other threads draw, because the paths have no lock.
 */
#include "Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <stdexcept>

namespace content {

namespace {

FontSet gFonts;

// One FreeType library and face cache per thread: FreeType objects are not shared.
struct FaceCache {
  FT_Library lib = nullptr;
  std::map<std::string, FT_Face> faces;
  FaceCache() {
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType could not start");
  }
  // Faces are released first, because they belong to the library that is closed after them.
  ~FaceCache() {
    for (auto& [k, f] : faces) FT_Done_Face(f);
    FT_Done_FreeType(lib);
  }
  // Opens a font on its first use in this thread. A failed open throws and stores nothing, so a
  // later call tries the file again.
  FT_Face face(const std::string& path) {
    auto it = faces.find(path);
    if (it != faces.end()) return it->second;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &f)) throw std::runtime_error("cannot open font " + path);
    faces[path] = f;
    return f;
  }
};

FaceCache& cache() {
  thread_local FaceCache c;
  return c;
}

// The leading bits of the first byte give the sequence length, and each further byte adds six
// bits: C3 A9 becomes (3 << 6) | 0x29 = 0xE9. A sequence cut off by the end of the string stops
// there without reading on.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0;
    int n = 0;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1f; n = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0f; n = 3; }
    else { cp = c & 0x07; n = 4; }
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace

const FontSet& fonts() { return gFonts; }

void setFontFolder(const std::string& a, const std::string& f) {
  gFonts.bold = a + "/Android 101.ttf";
  gFonts.plain = f + "/kit-sans.ttf";
  gFonts.mono = a + "/vcr.ttf";
  gFonts.italic = a + "/RunMedium-2VJo.ttf";
  gFonts.hand = a + "/Note this.ttf";
  gFonts.pixel = a + "/pixel.otf";
}

TextMask renderText(const std::string& font, int px, const std::string& text, int pad) {
  FT_Face face = cache().face(font);
  // Set on each call, because the cached face still has the size of the text drawn before.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
  // FreeType measures in 1/64 pixel, so >> 6 gives whole pixels: 1180 becomes 18. The descender is
  // negative below the base line, hence the sign change.
  int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
  auto cps = decodeUtf8(text);

  // First pass: width and the ink that reaches past the pen box.
  struct Placed {
    std::vector<float> bits;
    int w, h, x, y;
  };
  std::vector<Placed> placed;
  // top and bottom start from the font's own metrics, so a line without tall letters is as high as
  // one with them; ink that reaches further makes the mask grow.
  int pen = 0, minX = 0, maxX = 0, top = ascent, bottom = descent;
  FT_UInt prev = 0;
  for (uint32_t cp : cps) {
    FT_UInt gi = FT_Get_Char_Index(face, cp);
    if (prev && gi && FT_HAS_KERNING(face)) {
      FT_Vector k;
      FT_Get_Kerning(face, prev, gi, FT_KERNING_DEFAULT, &k);
      pen += static_cast<int>(k.x >> 6);
    }
    prev = gi;
    // A glyph that fails to load is left out and does not move the pen.
    if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) continue;
    FT_GlyphSlot g = face->glyph;
    Placed p;
    p.w = static_cast<int>(g->bitmap.width);
    p.h = static_cast<int>(g->bitmap.rows);
    p.x = pen + g->bitmap_left;
    p.y = -g->bitmap_top;  // relative to the base line
    // The pixels are copied because the next FT_Load_Glyph reuses the face's glyph slot. Rows are
    // read by pitch, which can be larger than the width.
    p.bits.resize(static_cast<size_t>(p.w) * p.h);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        p.bits[static_cast<size_t>(y) * p.w + x] = g->bitmap.buffer[y * g->bitmap.pitch + x] / 255.0f;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x + p.w);
    top = std::max(top, -p.y);
    bottom = std::max(bottom, p.y + p.h);
    placed.push_back(std::move(p));
    pen += static_cast<int>(g->advance.x >> 6);
  }
  // The pen position counts too, so trailing spaces keep their width.
  maxX = std::max(maxX, pen);
  TextMask m;
  m.w = maxX - minX + pad * 2;
  m.h = top + bottom + pad * 2;
  m.baseline = top + pad;
  m.ascent = ascent;
  m.descent = descent;
  m.cov.assign(static_cast<size_t>(std::max(m.w, 1)) * std::max(m.h, 1), 0.0f);
  for (auto& p : placed)
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        // Subtracting minX moves ink left of the start into the mask: with minX = -2 the leftmost
        // ink lands at pad.
        int tx = p.x - minX + pad + x, ty = m.baseline + p.y + y;
        if (tx < 0 || ty < 0 || tx >= m.w || ty >= m.h) continue;
        float& d = m.cov[static_cast<size_t>(ty) * m.w + tx];
        d = std::min(1.0f, d + p.bits[static_cast<size_t>(y) * p.w + x]);
      }
  return m;
}

TextMask dilate(const TextMask& m, float r) {
  int ri = static_cast<int>(std::ceil(r));
  TextMask o = m;
  o.w = m.w + ri * 2;
  o.h = m.h + ri * 2;
  o.baseline = m.baseline + ri;
  o.cov.assign(static_cast<size_t>(o.w) * o.h, 0.0f);
  // Disk kernel with a soft rim.
  std::vector<std::pair<int, int>> offs;
  std::vector<float> weight;
  for (int dy = -ri; dy <= ri; ++dy)
    for (int dx = -ri; dx <= ri; ++dx) {
      float d = std::sqrt(float(dx * dx + dy * dy));
      // With r = 2 a pixel at distance 1 weighs 1, at distance 2 it weighs 0.5 and at 2.24 about
      // 0.26. The strongest weighted neighbour wins below, so overlapping neighbours do not add
      // up.
      float w = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
      if (w > 0) {
        offs.push_back({dx, dy});
        weight.push_back(w);
      }
    }
  for (int y = 0; y < o.h; ++y)
    for (int x = 0; x < o.w; ++x) {
      float best = 0;
      for (size_t k = 0; k < offs.size(); ++k) {
        int sx = x - ri + offs[k].first, sy = y - ri + offs[k].second;
        if (sx < 0 || sy < 0 || sx >= m.w || sy >= m.h) continue;
        best = std::max(best, m.at(sx, sy) * weight[k]);
        if (best >= 1) break;
      }
      o.cov[static_cast<size_t>(y) * o.w + x] = best;
    }
  return o;
}

Box inkBox(const TextMask& m) {
  int x0 = m.w, y0 = m.h, x1 = 0, y1 = 0;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.at(x, y) > 0.02f) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
  if (x1 <= x0) return {0, 0, 0, 0};
  return {float(x0), float(y0), float(x1), float(y1)};
}

// The base line moves with the crop: baseline 20, ink top 6 and pad 2 give 16. Padding that
// reaches outside the source stays clear, and a mask without ink becomes a clear square of twice
// the pad.
TextMask cropToInk(const TextMask& m, int pad) {
  Box b = inkBox(m);
  TextMask o = m;
  int x0 = int(b.x0) - pad, y0 = int(b.y0) - pad;
  o.w = int(b.x1 - b.x0) + pad * 2;
  o.h = int(b.y1 - b.y0) + pad * 2;
  o.baseline = m.baseline - y0;
  o.cov.assign(static_cast<size_t>(std::max(o.w, 1)) * std::max(o.h, 1), 0.0f);
  for (int y = 0; y < o.h; ++y)
    for (int x = 0; x < o.w; ++x) {
      int sx = x0 + x, sy = y0 + y;
      if (sx >= 0 && sy >= 0 && sx < m.w && sy < m.h) o.cov[static_cast<size_t>(y) * o.w + x] = m.at(sx, sy);
    }
  return o;
}

void drawMask(Canvas& c, const TextMask& m, int x, int y, Color fill, Color line, float outline) {
  if (outline > 0 && line.a > 0) {
    TextMask d = dilate(m, outline);
    // dilate grows the mask by this many pixels on each side, so the outline is drawn that much
    // further up and left. It goes first, so the fill covers its inner part.
    int ri = static_cast<int>(std::ceil(outline));
    c.blendMask(d.cov, d.w, d.h, x - ri, y - ri, line);
  }
  c.blendMask(m.cov, m.w, m.h, x, y, fill);
}

int fitSize(const std::string& font, const std::string& text, int maxPx, int maxW, int maxH) {
  // Sizes shrink by about a twelfth: 96, 88, 81, 75, and by single pixels below 24. The size 6 is
  // returned without being measured, so such text may still be too wide.
  for (int px = maxPx; px > 6; px -= std::max(1, px / 12)) {
    TextMask m = renderText(font, px, text);
    Box b = inkBox(m);
    if (b.x1 - b.x0 <= maxW && (maxH <= 0 || b.y1 - b.y0 <= maxH)) return px;
  }
  return 6;
}

void drawText(Canvas& c, const std::string& font, int px, const std::string& text, float cx, float cy, Color fill,
              Color line, float outline, Align align) {
  TextMask m = renderText(font, px, text);
  Box b = inkBox(m);
  float inkW = b.x1 - b.x0, inkH = b.y1 - b.y0;
  float left = align == Align::Center ? cx - inkW / 2 : align == Align::Left ? cx : cx - inkW;
  // Subtracting b.x0 places the ink itself, not the mask: cx 100, ink width 41 and b.x0 3 give
  // 79.5 - 3 = 76.5, rounded to 77. The outline is not counted in the alignment.
  int x = static_cast<int>(std::lround(left - b.x0));
  int y = static_cast<int>(std::lround(cy - inkH / 2 - b.y0));
  drawMask(c, m, x, y, fill, line, outline);
}

void drawTag(Canvas& c, const std::string& text, int x, int y, int px) {
  // x and y are the mask's top left corner, so the letters start at least 2 pixels inside it; the
  // chip is 3 pixels wider than the mask on both sides.
  TextMask m = renderText(fonts().mono, px, text, 2);
  // A dark chip behind the letters keeps them readable on any colour.
  c.fill(roundBox({x + m.w / 2.0f, y + m.h / 2.0f}, m.w / 2.0f + 3, m.h / 2.0f, 4), hex(0x1d1b26, 0.78f));
  c.blendMask(m.cov, m.w, m.h, x, y, hex(0xffffff));
}

}  // namespace content
