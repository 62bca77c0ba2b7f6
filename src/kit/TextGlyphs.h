#pragma once
// Inside the text objects: the loaded fonts and their glyph caches (coverage masks per size and
// face, border masks per border look), shared by layout, painting and the font registry.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/Text.h"
#include "platform/Font.h"

namespace kit::textdetail {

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

// Adds `src` (w × h) shifted by the fractional (fx, fy) in [0, 1) into `acc` (aw wide) at (ax, ay),
// splitting each pixel bilinearly over its four neighbours.
void splat(const uint8_t* src, int w, int h, double fx, double fy, std::vector<int>& acc, int aw, int ax, int ay);

// The face for a font file path or registered family name; the default font when it cannot be
// loaded (null when no font at all can be).
std::shared_ptr<FontFace> resolveFont(const std::string& name);
// ASCII lower case, for names compared in any case.
std::string lower(const std::string& s);

}  // namespace kit::textdetail
