/*
 * Opens a scalable font through FreeType, copies its face-wide metrics once, and afterwards
 * answers glyph queries from the live face. Advances and kerning are asked for unscaled, so they
 * don't depend on the pixel size that rasterize last set. Rasterizing does change the face: it
 * sets the size and reuses the face's single glyph slot, which is why the result is copied into
 * the caller's GlyphRaster.
 */
#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstring>

namespace platform {

// Each font owns its FreeType library object, so fonts can be destroyed in any order (also at exit).
struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int currentSize = 0;
  ~Impl() {
    // The face goes first: FT_Done_FreeType also destroys the faces of its library, so the reverse
    // order would leave this pointer dangling.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {
std::string freetypeError(FT_Error code) {
  const char* s = FT_Error_String(code);
  return s ? std::string(s) : "FreeType error " + std::to_string(code);
}
}  // namespace

std::unique_ptr<Font> Font::open(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file name";
    return nullptr;
  }
  // Plain new, because the constructor is private and make_unique could not reach it. Each early
  // return below destroys the font, and ~Impl releases whatever was created so far.
  std::unique_ptr<Font> font(new Font());
  font->impl_ = std::make_unique<Impl>();
  Impl& im = *font->impl_;
  if (FT_Error e = FT_Init_FreeType(&im.library)) {
    error = "FreeType could not start: " + freetypeError(e);
    return nullptr;
  }
  if (FT_Error e = FT_New_Face(im.library, path.c_str(), 0, &im.face)) {
    if (e == FT_Err_Cannot_Open_Resource)
      error = "the file is missing or cannot be read";
    else if (e == FT_Err_Unknown_File_Format)
      error = "not a font file";
    else
      error = freetypeError(e);
    im.face = nullptr;
    return nullptr;
  }
  FT_Face f = im.face;
  if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0) {
    error = "not a scalable (outline) font";
    return nullptr;
  }
  // Glyph lookup goes through the active charmap; selecting Unicode is what lets glyphIndex take
  // code points.
  FT_Select_Charmap(f, FT_ENCODING_UNICODE);
  font->path_ = path;
  font->family_ = f->family_name ? f->family_name : "";
  font->style_ = f->style_name ? f->style_name : "";
  font->unitsPerEM_ = f->units_per_EM;
  font->ascender_ = f->ascender;
  font->descender_ = f->descender;
  // Height is the baseline-to-baseline distance, so the gap is what ascender and descender leave
  // over: 1200 - (800 + 200) = 200. A height of 900 would give -100 and is stored as 0.
  font->lineGap_ = std::max(0, f->height - (f->ascender - f->descender));
  font->hasKerning_ = FT_HAS_KERNING(f) != 0;
  return font;
}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
Font::~Font() = default;

unsigned Font::glyphIndex(uint32_t codepoint) const { return FT_Get_Char_Index(impl_->face, codepoint); }

int Font::advance(unsigned glyph) const {
  FT_Fixed adv = 0;
  // A nonzero result is an error and counts as no advance. FT_LOAD_NO_SCALE makes the value plain
  // font units instead of 16.16 pixels.
  if (FT_Get_Advance(impl_->face, glyph, FT_LOAD_NO_SCALE, &adv)) return 0;
  return static_cast<int>(adv);
}

int Font::kerning(unsigned left, unsigned right) const {
  if (!hasKerning_ || !left || !right) return 0;
  FT_Vector k{0, 0};
  if (FT_Get_Kerning(impl_->face, left, right, FT_KERNING_UNSCALED, &k)) return 0;
  return static_cast<int>(k.x);
}

// One pixel up to size 24, then growing in proportion: size 48 gives 2.0. Rasterize uses the same
// figure as its emboldening strength.
double Font::boldExtra(int pixelSize) { return std::max(1.0, pixelSize / 24.0); }

bool Font::rasterize(unsigned glyph, int pixelSize, bool bold, bool italic, GlyphRaster& out) {
  out = GlyphRaster{};
  FT_Face f = impl_->face;
  pixelSize = std::max(1, pixelSize);
  // The size is remembered only after FreeType accepts it, so a failed change is tried again on
  // the next call.
  if (impl_->currentSize != pixelSize) {
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize))) return false;
    impl_->currentSize = pixelSize;
  }
  // Light hinting keeps the horizontal shapes true to the unhinted advances used for layout.
  if (FT_Load_Glyph(f, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP)) return false;
  FT_GlyphSlot slot = f->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (italic) {
      // Matrix entries are 16.16 fixed point: 0x366A / 65536 is about 0.21, so a point 10 pixels
      // above the baseline moves about 2.1 pixels right, and points below it move left.
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    if (bold) {
      // Outline units are 1/64 pixel. At size 48 the strength is 128: the glyph grows 2 pixels in
      // width and 1 in height, and the shift of -32 moves it down half a pixel to share the added
      // height between top and bottom.
      FT_Pos strength = static_cast<FT_Pos>(boldExtra(pixelSize) * 64);
      FT_Outline_EmboldenXY(&slot->outline, strength, strength / 2);
      FT_Outline_Translate(&slot->outline, 0, -strength / 4);
    }
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return false;
  const FT_Bitmap& bm = slot->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y) {
    // Pitch is the signed byte distance between rows and may differ from the width, so rows are
    // copied one at a time into the tightly packed coverage.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    uint8_t* dst = out.coverage.data() + static_cast<size_t>(y) * out.width;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::memcpy(dst, row, static_cast<size_t>(out.width));
    } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      // Eight pixels per byte, leftmost in the high bit: x = 10 reads byte 1 with mask 0x20.
      for (int x = 0; x < out.width; ++x) dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
  }
  return true;
}

}  // namespace platform
