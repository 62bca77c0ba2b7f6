#pragma once
// A TrueType / OpenType font file read through FreeType: its metrics, glyph advances and kerning in
// font units, and glyphs rasterised to 8-bit coverage bitmaps at a pixel size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One rasterised glyph. The bitmap's top-left pixel sits at (penX + left, baselineY - top).
struct GlyphRaster {
  int width = 0, height = 0;
  int left = 0, top = 0;
  std::vector<uint8_t> coverage;  // width * height, row by row, 0 = empty, 255 = covered
};

class Font {
 public:
  // Opens the first face of a font file. Null, with the reason in `error`, when the file is missing,
  // unreadable, not a font, or a bitmap-only font (only scalable fonts are used).
  static std::unique_ptr<Font> open(const std::string& path, std::string& error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  const std::string& familyName() const { return family_; }
  const std::string& styleName() const { return style_; }

  // Metrics in font units: descender is negative below the baseline, as stored in the file.
  int unitsPerEM() const { return unitsPerEM_; }
  int ascender() const { return ascender_; }
  int descender() const { return descender_; }
  int lineGap() const { return lineGap_; }

  // 0 when the font has no glyph for the code point (glyph 0 draws the font's "missing" box).
  unsigned glyphIndex(uint32_t codepoint) const;
  // Unhinted horizontal advance in font units.
  int advance(unsigned glyph) const;
  bool hasKerning() const { return hasKerning_; }
  // Kerning between two glyphs in font units (0 without a kerning table).
  int kerning(unsigned left, unsigned right) const;

  // Extra advance in pixels of the synthetic bold at a pixel size.
  static double boldExtra(int pixelSize);
  // Rasterises one glyph at `pixelSize` pixels per em, optionally emboldened and slanted.
  bool rasterize(unsigned glyph, int pixelSize, bool bold, bool italic, GlyphRaster& out);

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_, family_, style_;
  int unitsPerEM_ = 0, ascender_ = 0, descender_ = 0, lineGap_ = 0;
  bool hasKerning_ = false;
};

}  // namespace platform
