#pragma once
// The rows of an evenly spaced column that stand inside a stretch of the view: row i's top is at
// y = firstY + step × i, and the span holds the rows whose top lies in [top, bottom]. Menus with
// long lists update and draw only these rows, so a frame costs what is on screen.
#include <algorithm>
#include <cmath>

namespace brisko {

struct RowSpan {
  int first = 0;  // the first row inside
  int end = 0;    // one past the last row inside (first when none is)
};

// Clamped to 0..count. A step that is not a positive number gives every row.
inline RowSpan rowsWithin(double top, double bottom, double firstY, double step, int count) {
  if (count <= 0) return {};
  if (!(step > 0) || !std::isfinite(step)) return {0, count};
  const double n = static_cast<double>(count);
  const double a = std::ceil((top - firstY) / step);
  const double b = std::floor((bottom - firstY) / step) + 1;
  // NaN clamps to the low end: nothing inside.
  const int first = static_cast<int>(std::clamp(std::isnan(a) ? n : a, 0.0, n));
  const int end = static_cast<int>(std::clamp(std::isnan(b) ? 0.0 : b, static_cast<double>(first), n));
  return {first, end};
}

}  // namespace brisko
