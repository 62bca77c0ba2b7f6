#pragma once
// The framework's built-in cursor pictures, drawn in code (no image file needed).
#include <memory>

#include "kit/Bitmap.h"

namespace kit {

// A white cross on a transparent square, with a one-pixel dark rim so that it shows on light and
// dark backdrops alike; editors scale and tint it to mark a point.
class GraphicCursorCross : public Bitmap {
 public:
  static constexpr int kSize = 15;
  GraphicCursorCross();
};

}  // namespace kit
