#pragma once
// Points, rectangles, affine matrices and the small maths helpers the framework offers.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kit {

struct Point {
  double x = 0, y = 0;
  Point() = default;
  Point(double x_, double y_) : x(x_), y(y_) {}
  Point& set(double nx = 0, double ny = 0) {
    x = nx;
    y = ny;
    return *this;
  }
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Point& o) const { return !(*this == o); }
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  Rect() = default;
  Rect(double x_, double y_, double w_, double h_) : x(x_), y(y_), width(w_), height(h_) {}
  double left() const { return x; }
  double right() const { return x + width; }
  double top() const { return y; }
  double bottom() const { return y + height; }
  bool overlaps(const Rect& o) const {
    return o.x + o.width > x && o.x < x + width && o.y + o.height > y && o.y < y + height;
  }
  bool containsPoint(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// 2D affine transform: [a c tx; b d ty] maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Matrix identity() { return {}; }
  void translate(double dx, double dy) {
    tx += dx;
    ty += dy;
  }
  void scale(double sx, double sy) {
    a *= sx; b *= sy; c *= sx; d *= sy; tx *= sx; ty *= sy;
  }
  // Rotates by `radians` (positive turns clockwise on screen, y down).
  void rotate(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    double na = a * cs - b * sn, nb = a * sn + b * cs;
    double nc = c * cs - d * sn, nd = c * sn + d * cs;
    double ntx = tx * cs - ty * sn, nty = tx * sn + ty * cs;
    a = na; b = nb; c = nc; d = nd; tx = ntx; ty = nty;
  }
  // this = this followed by m.
  void concat(const Matrix& m) {
    double na = a * m.a + b * m.c, nb = a * m.b + b * m.d;
    double nc = c * m.a + d * m.c, nd = c * m.b + d * m.d;
    double ntx = tx * m.a + ty * m.c + m.tx, nty = tx * m.b + ty * m.d + m.ty;
    a = na; b = nb; c = nc; d = nd; tx = ntx; ty = nty;
  }
  Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  bool invert() {
    double det = a * d - b * c;
    if (det == 0) return false;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    double itx = -(ia * tx + ic * ty), ity = -(ib * tx + id * ty);
    a = ia; b = ib; c = ic; d = id; tx = itx; ty = ity;
    return true;
  }
};

namespace math {
constexpr double PI = 3.14159265358979323846;
constexpr double EPSILON = 1e-7;
constexpr int MAX_VALUE_INT = 2147483647;
inline double lerp(double a, double b, double r) { return a + r * (b - a); }
inline double bound(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }
inline double roundDecimal(double v, int p) {
  double m = std::pow(10.0, p);
  return std::floor(v * m + 0.5) / m;
}
inline double remapToRange(double v, double a1, double b1, double a2, double b2) {
  return a2 + (v - a1) * (b2 - a2) / (b1 - a1);
}
inline int wrap(int v, int lo, int hi) {
  int range = hi - lo + 1;
  if (range <= 0) return lo;
  if (v < lo) v += range * ((lo - v) / range + 1);
  return lo + (v - lo) % range;
}
inline bool equal(double a, double b, double eps = EPSILON) { return std::fabs(a - b) <= eps; }
inline int signOf(double v) { return v < 0 ? -1 : 1; }
inline bool isOdd(double v) { return (static_cast<long long>(v) & 1) != 0; }
inline bool isEven(double v) { return (static_cast<long long>(v) & 1) == 0; }
// Integer conversion that never meets undefined behaviour: NaN gives `fallback`, infinities and
// out-of-range values clamp to the int range; otherwise truncation toward zero.
inline int toIntChecked(double v, int fallback = 0) {
  if (std::isnan(v)) return fallback;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}
// a + b clamped to the int range: a counter that only ever grows by whole steps never wraps.
inline int addClamped(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > 2147483647LL ? 2147483647 : sum < -2147483648LL ? -2147483647 - 1 : static_cast<int>(sum);
}
}  // namespace math

}  // namespace kit
