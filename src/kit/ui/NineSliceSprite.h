#pragma once
// A picture drawn from a source by nine-slice scaling (the UI kit's 9-slice sprite): the four
// corners are copied as they are, the edges and the middle stretched (or tiled) to the size. The
// editors' buttons, panels and boxes are drawn this way.
#include <array>
#include <string>

#include "kit/Bitmap.h"
#include "kit/Graphic.h"
#include "kit/Sprite.h"

namespace kit {

class NineSliceSprite : public Sprite {
 public:
  // {x1, y1, x2, y2}: the source's middle runs from (x1, y1) to (x2, y2), exclusive; the corners
  // are what lies outside it. All zero: the middle third of each side.
  using Slice = std::array<int, 4>;

  // Pictures larger than this on either side are cut to it.
  static constexpr int kMaxSide = 4096;

  NineSliceSprite(double x, double y, GraphicPtr source, double w, double h, Slice slice = {}, bool tile = false);
  // The source by file path; a missing file gives a flat grey picture (with a message).
  NineSliceSprite(double x, double y, const std::string& sourcePath, double w, double h, Slice slice = {},
                  bool tile = false);

  // Redraws at w × h (each at least 1).
  void resize(double w, double h);
  const GraphicPtr& source() const { return source_; }
  const Slice& slice() const { return slice_; }
  bool tile() const { return tile_; }

  // Paints the part `from` of `src`, nine-sliced, into a w × h area of `dst` at (dx, dy).
  static void paint(const Bitmap& src, const Rect& from, Slice slice, bool tile, Bitmap& dst, int dx, int dy, int w,
                    int h);
  // A new w × h picture made by painting `from` of `src`.
  static BitmapPtr painted(const Bitmap& src, const Rect& from, const Slice& slice, bool tile, int w, int h);
  // The picture at `path`, or a flat grey stand-in (and a message) when it cannot be read.
  static GraphicPtr loadSource(const std::string& path);

 private:
  GraphicPtr source_;
  Slice slice_;
  bool tile_;
};

}  // namespace kit
