/*
 * Builds a picture of any size from a small source by choosing, for each destination column and
 * row, the one source column and row it copies. paint asks axisMap for two such index tables, one
 * per axis, and the pixel loop only combines them, so corner, edge and middle rules live in
 * axisMap alone. A sprite keeps its source and slice, and each resize paints a new bitmap from
 * them and loads it as its graphic.
 */
#include "kit/ui/NineSliceSprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Reflect.h"

namespace kit {

namespace {

int side(double v) {
  if (!(v >= 1)) return 1;  // also NaN
  return v > NineSliceSprite::kMaxSide ? NineSliceSprite::kMaxSide : static_cast<int>(std::round(v));
}

// For each of `length` destination pixels along one axis, the source pixel (0 … size − 1) it takes.
// The middle of the source runs from `a` to `b` (exclusive).
std::vector<int> axisMap(int size, int a, int b, int length, bool tile) {
  // With size 16, a = 6 and b = 11, the leading edge has 6 pixels, the trailing one 5 and the
  // middle 5; the examples below use these numbers.
  std::vector<int> map(static_cast<size_t>(length));
  const int lead = a, trail = size - b, mid = b - a;
  if (length < lead + trail || (mid <= 0 && length != lead + trail)) {
    if (mid <= 0 && length > lead + trail) {
      // No middle in the source: the edges split the length, stretched.
      for (int d = 0; d < length; ++d) map[static_cast<size_t>(d)] = std::min(size - 1, d * size / length);
      return map;
    }
    // Too short for both edges: each keeps its share of the length, cut on the inner side.
    const int first = lead + trail > 0 ? (length * lead + (lead + trail) / 2) / (lead + trail) : 0;
    // For a length of 8, first is (48 + 5) / 11 = 4, so the result takes source pixels 0 to 3 and
    // then 12 to 15: both outer borders survive and the inner parts are lost.
    for (int d = 0; d < length; ++d)
      map[static_cast<size_t>(d)] = d < first ? d : size - (length - d);
    return map;
  }
  // Zero when the edges fill the length exactly; the division by it below is then never reached,
  // as every d falls in an edge.
  const int midLength = length - lead - trail;
  for (int d = 0; d < length; ++d) {
    int s;
    if (d < lead) {
      s = d;
    } else if (d >= length - trail) {
      s = size - (length - d);
    } else if (tile) {
      // Repeats 6, 7, 8, 9, 10, 6 and so on, starting at the middle's first pixel; the last repeat
      // may be cut short.
      s = a + (d - lead) % mid;
    } else {
      // For a length of 21 the middle gets 10 pixels and takes 6, 6, 7, 7 up to 10, 10. The
      // product is widened first so that it cannot overflow an int.
      s = a + static_cast<int>(static_cast<long long>(d - lead) * mid / midLength);
    }
    map[static_cast<size_t>(d)] = std::clamp(s, 0, size - 1);
  }
  return map;
}

}  // namespace

void NineSliceSprite::paint(const Bitmap& src, const Rect& from, Slice slice, bool tile, Bitmap& dst, int dx, int dy,
                            int w, int h) {
  // The part of the source that exists.
  const int fx = std::clamp(static_cast<int>(from.x), 0, src.width());
  const int fy = std::clamp(static_cast<int>(from.y), 0, src.height());
  const int fw = std::clamp(static_cast<int>(from.width), 0, src.width() - fx);
  const int fh = std::clamp(static_cast<int>(from.height), 0, src.height() - fy);
  if (fw <= 0 || fh <= 0 || w <= 0 || h <= 0) return;
  // Slice coordinates count from the corner of the clipped part, not of the whole source. A part
  // 16 wide gets 5 and 11 here.
  if (slice == Slice{}) slice = {fw / 3, fh / 3, fw - fw / 3, fh - fh / 3};
  const int x1 = std::clamp(slice[0], 0, fw), y1 = std::clamp(slice[1], 0, fh);
  // Starting the range at x1 and y1 keeps the middle from being negative. A slice of 6 to 11 on a
  // source 3 wide becomes 3 to 3, which axisMap stretches as a source without a middle.
  const int x2 = std::clamp(slice[2], x1, fw), y2 = std::clamp(slice[3], y1, fh);
  const std::vector<int> xs = axisMap(fw, x1, x2, w, tile), ys = axisMap(fh, y1, y2, h, tile);
  const std::vector<uint8_t>& in = src.rgba();
  std::vector<uint8_t>& out = dst.rgbaMutable();
  for (int y = 0; y < h; ++y) {
    const int ty = dy + y;
    // Rows and columns outside the destination are skipped, but the tables cover the full w and h,
    // so a partly hidden picture keeps its proportions.
    if (ty < 0 || ty >= dst.height()) continue;
    const size_t srcRow = static_cast<size_t>(fy + ys[static_cast<size_t>(y)]) * static_cast<size_t>(src.width());
    for (int x = 0; x < w; ++x) {
      const int tx = dx + x;
      if (tx < 0 || tx >= dst.width()) continue;
      const size_t s = (srcRow + static_cast<size_t>(fx + xs[static_cast<size_t>(x)])) * 4;
      const size_t d = (static_cast<size_t>(ty) * static_cast<size_t>(dst.width()) + static_cast<size_t>(tx)) * 4;
      // All four channels are overwritten without blending, so transparent source pixels also
      // replace what was there.
      std::copy(in.begin() + static_cast<std::ptrdiff_t>(s), in.begin() + static_cast<std::ptrdiff_t>(s + 4),
                out.begin() + static_cast<std::ptrdiff_t>(d));
    }
  }
}

BitmapPtr NineSliceSprite::painted(const Bitmap& src, const Rect& from, const Slice& slice, bool tile, int w, int h) {
  auto bmp = Bitmap::create(side(w), side(h));
  paint(src, from, slice, tile, *bmp, 0, 0, bmp->width(), bmp->height());
  return bmp;
}

GraphicPtr NineSliceSprite::loadSource(const std::string& path) {
  if (auto g = G::bitmap().add(path)) return g;
  const std::string key = "kit/ui/missing-skin";
  if (auto g = G::bitmap().get(key)) return g;
  logMessage("The widget picture \"" + path + "\" could not be read; a flat grey one stands in");
  auto g = G::bitmap().addBitmap(Bitmap::create(3, 3, 0xFFB0B0B0), false, key);
  if (g) g->persist = true;
  return g;
}

NineSliceSprite::NineSliceSprite(double x, double y, GraphicPtr source, double w, double h, Slice slice, bool tile)
    : Sprite(x, y), source_(std::move(source)), slice_(slice), tile_(tile) {
  resize(w, h);
}

NineSliceSprite::NineSliceSprite(double x, double y, const std::string& sourcePath, double w, double h, Slice slice,
                                 bool tile)
    : NineSliceSprite(x, y, loadSource(sourcePath), w, h, slice, tile) {}

void NineSliceSprite::resize(double w, double h) {
  const int pw = side(w), ph = side(h);
  BitmapPtr bmp;
  if (source_ && source_->bitmap) {
    const Bitmap& src = *source_->bitmap;
    bmp = painted(src, Rect(0, 0, src.width(), src.height()), slice_, tile_, pw, ph);
  } else {
    bmp = Bitmap::create(pw, ph, 0xFFB0B0B0);
  }
  // The picture is redrawn from the source, not from the last result, so repeated resizes lose no
  // detail. The unique key keeps sprites from sharing one cache entry.
  loadGraphic(G::bitmap().addBitmap(bmp, false, G::bitmap().getUniqueKey("kit/nineslice")));
}

KIT_REFLECT_CLASS(kit::NineSliceSprite, "flixel.addons.ui.FlxUI9SliceSprite") {
  cls.base<kit::Sprite>();
  cls.method("resize", [](kit::NineSliceSprite& s, double w, double h) { s.resize(w, h); });
}

}  // namespace kit
