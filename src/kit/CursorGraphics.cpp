#include "kit/CursorGraphics.h"

namespace kit {

GraphicCursorCross::GraphicCursorCross() : Bitmap(kSize, kSize, colors::TRANSPARENT) {
  constexpr int mid = kSize / 2;
  constexpr Color rim = 0xFF202020;
  // The rim first: the bars one pixel wider on every side, then the white bars over it.
  fillRect(Rect{static_cast<double>(mid - 2), 0, 5, static_cast<double>(kSize)}, rim);
  fillRect(Rect{0, static_cast<double>(mid - 2), static_cast<double>(kSize), 5}, rim);
  fillRect(Rect{static_cast<double>(mid - 1), 1, 3, static_cast<double>(kSize - 2)}, colors::WHITE);
  fillRect(Rect{1, static_cast<double>(mid - 1), static_cast<double>(kSize - 2), 3}, colors::WHITE);
}

}  // namespace kit
