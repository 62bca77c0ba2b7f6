#pragma once
// A colour transform of the display list: each channel becomes channel × multiplier + offset, the
// offsets in the 0-255 range of a channel. Transforms combine down the tree, so a tint on a parent
// reaches every bitmap below it.
namespace kit::display {

struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  ColorTransform() = default;
  ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                 double ao = 0)
      : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am), redOffset(ro),
        greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

  bool isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }

  // This transform applied first, then `outer` (the transform of the parent): the result maps a
  // colour as outer(this(colour)) does.
  ColorTransform then(const ColorTransform& outer) const {
    return {redMultiplier * outer.redMultiplier,
            greenMultiplier * outer.greenMultiplier,
            blueMultiplier * outer.blueMultiplier,
            alphaMultiplier * outer.alphaMultiplier,
            redOffset * outer.redMultiplier + outer.redOffset,
            greenOffset * outer.greenMultiplier + outer.greenOffset,
            blueOffset * outer.blueMultiplier + outer.blueOffset,
            alphaOffset * outer.alphaMultiplier + outer.alphaOffset};
  }

  bool operator==(const ColorTransform& o) const {
    return redMultiplier == o.redMultiplier && greenMultiplier == o.greenMultiplier &&
           blueMultiplier == o.blueMultiplier && alphaMultiplier == o.alphaMultiplier && redOffset == o.redOffset &&
           greenOffset == o.greenOffset && blueOffset == o.blueOffset && alphaOffset == o.alphaOffset;
  }
};

}  // namespace kit::display
