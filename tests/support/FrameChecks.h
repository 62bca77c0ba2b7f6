#pragma once
// Checks on captured frames: where a sprite lands in the window and what changed there.
#include <algorithm>

#include "kit/Camera.h"
#include "kit/Sprite.h"
#include "support/TestGame.h"

namespace testing_support {

// Where a sprite's box lands in the window, through a camera.
inline kit::Rect onScreen(const kit::Sprite& s, const kit::Camera& cam) {
  kit::Rect r = s.getScreenBounds(&cam);
  kit::Point a = cam.toPicture(r.x, r.y), b = cam.toPicture(r.x + r.width, r.y + r.height);
  return {a.x + cam.x, a.y + cam.y, b.x - a.x, b.y - a.y};
}

// Pixels inside `box` that differ between two captures.
inline int changedIn(const Capture& a, const Capture& b, const kit::Rect& box) {
  int n = 0;
  int x0 = std::max(0, static_cast<int>(box.x)), y0 = std::max(0, static_cast<int>(box.y));
  int x1 = std::min(a.width, static_cast<int>(box.x + box.width));
  int y1 = std::min(a.height, static_cast<int>(box.y + box.height));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (a.at(x, y) != b.at(x, y)) ++n;
  return n;
}

// Pixels inside `box` for which `is(0xAARRGGBB)` holds.
template <class Is>
int countIn(const Capture& c, const kit::Rect& box, Is is) {
  int n = 0;
  int x0 = std::max(0, static_cast<int>(box.x)), y0 = std::max(0, static_cast<int>(box.y));
  int x1 = std::min(c.width, static_cast<int>(box.x + box.width));
  int y1 = std::min(c.height, static_cast<int>(box.y + box.height));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += is(c.at(x, y)) ? 1 : 0;
  return n;
}

// Near-white: the colour of the menus' labels.
inline bool nearWhite(uint32_t argb) {
  return ((argb >> 16) & 0xFF) > 225 && ((argb >> 8) & 0xFF) > 225 && (argb & 0xFF) > 225;
}

inline double area(const kit::Rect& r) { return std::max(0.0, r.width) * std::max(0.0, r.height); }

}  // namespace testing_support
