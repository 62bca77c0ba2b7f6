#pragma once
// Gradient pictures and sprites (the framework's FlxGradient). The direction is a rotation in
// degrees: 0 runs left to right, 90 top to bottom (the default), 180 right to left, 270 bottom to top;
// other angles turn the axis about the picture's centre.
#include <memory>
#include <vector>

#include "kit/Bitmap.h"
#include "kit/Color.h"
#include "kit/Sprite.h"

namespace kit {

class Gradient {
 public:
  // The colours of column 0, top to bottom.
  static std::vector<Color> createGradientArray(int width, int height, const std::vector<Color>& colors,
                                                int chunkSize = 1, double rotation = 90, bool interpolate = true);
  // A fresh picture (sizes below 1 become 1). With chunkSize c > 1 the gradient is made in bands of c
  // rows; rows left over at the bottom take the last colour. `interpolate` is accepted for
  // compatibility: both values blend each channel linearly.
  static BitmapPtr createGradientBitmap(int width, int height, const std::vector<Color>& colors, int chunkSize = 1,
                                        double rotation = 90, bool interpolate = true);
  // A new sprite showing a fresh, uncached gradient picture.
  static SpritePtr createGradientSprite(int width, int height, const std::vector<Color>& colors, int chunkSize = 1,
                                        double rotation = 90, bool interpolate = true);
  // Blends a gradient over part of an existing picture (sizes clipped to it); returns `dest`.
  static BitmapPtr overlayGradientOnBitmap(const BitmapPtr& dest, int width, int height,
                                           const std::vector<Color>& colors, int destX = 0, int destY = 0,
                                           int chunkSize = 1, double rotation = 90, bool interpolate = true);
  // The same over a sprite's own picture, in place (sprites sharing the picture see it too).
  static SpritePtr overlayGradientOnSprite(const SpritePtr& dest, int width, int height,
                                           const std::vector<Color>& colors, int destX = 0, int destY = 0,
                                           int chunkSize = 1, double rotation = 90, bool interpolate = true);

  // The colour at t in [0, 1] (clamped) of a colour list, with the stops the gradients use.
  static Color colorAt(const std::vector<Color>& colors, double t);
};

}  // namespace kit
