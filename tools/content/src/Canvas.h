#pragma once
// A small software rasteriser for the content generator: an RGBA picture in floating point
// (premultiplied while drawing, straight alpha when exported), shapes given as signed distance
// functions and filled with one-pixel anti-aliasing, and a few pattern helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an alpha in 0..1.
inline Color hex(uint32_t rgb, float a = 1.0f) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
inline Color mix(Color x, Color y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
inline Color shade(Color c, float f) {  // f < 1 darker, > 1 lighter (towards white)
  if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
  float t = std::min(1.0f, f - 1.0f);
  return mix(c, Color{1, 1, 1, c.a}, t);
}

struct Vec {
  float x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, float s) { return {a.x * s, a.y * s}; }
inline float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline float len(Vec a) { return std::sqrt(dot(a, a)); }
inline Vec rotate(Vec v, float ang) {
  float c = std::cos(ang), s = std::sin(ang);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
inline Vec polar(float ang, float r) { return {std::cos(ang) * r, std::sin(ang) * r}; }

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Signed distance shapes. `d(x, y)` is negative inside; `bounds` encloses the inside.
struct Shape {
  enum Kind { Circle, Ellipse, RoundBox, Capsule, Polygon, Ring, HalfPlaneBox };
  Kind kind = Circle;
  Vec a, b;            // centre / segment ends
  float r = 0, r2 = 0;  // radius, second radius
  float hw = 0, hh = 0, angle = 0;
  std::vector<Vec> pts;
  float grow = 0;  // added outward (outlines)

  float d(float x, float y) const;
  Box bounds() const;
  Shape expanded(float by) const {
    Shape s = *this;
    s.grow += by;
    return s;
  }
};

Shape circle(Vec c, float r);
Shape ellipse(Vec c, float rx, float ry, float angle = 0);
Shape roundBox(Vec c, float hw, float hh, float radius, float angle = 0);
Shape capsule(Vec a, Vec b, float r);
Shape polygon(std::vector<Vec> pts);
Shape ring(Vec c, float r, float width);
// Regular figures built on polygon().
Shape star(Vec c, int points, float outer, float inner, float angle = 0);
// A triangle arrow pointing in one of the four lane directions (0 left, 1 down, 2 up, 3 right).
Shape arrow(Vec c, float size, int dir);

class Canvas {
 public:
  Canvas() = default;
  Canvas(int w, int h);

  int width() const { return w_; }
  int height() const { return h_; }

  void clear(Color c = {0, 0, 0, 0});
  // Fills a shape, anti-aliased; `paint(x, y)` gives the colour per pixel when set.
  void fill(const Shape& s, Color c);
  template <class Paint>
  void fillWith(const Shape& s, Paint paint);
  // Outline in `line`, then the inside in `c`: the flat look of every placeholder.
  void draw(const Shape& s, Color c, Color line, float lineWidth = 3.0f);
  void fillRect(float x0, float y0, float x1, float y1, Color c);
  // Vertical or horizontal gradient over the whole canvas.
  void gradient(Color top, Color bottom, bool vertical = true);
  // Coverage mask (0..1 per pixel) in colour `c` at integer position.
  void blendMask(const std::vector<float>& mask, int mw, int mh, int x, int y, Color c);
  void blend(const Canvas& src, int x, int y, float alpha = 1.0f);
  // Scales every pixel's colour (keeps alpha); tint towards `c` by `amount`.
  void tint(Color c, float amount);
  // Every visible pixel becomes `c` (keeping coverage): silhouettes.
  void silhouette(Color c);
  void multiplyAlpha(float a);
  Canvas flippedX() const;
  Canvas scaledNearest(int nw, int nh) const;
  Canvas crop(int x, int y, int cw, int ch) const;

  // 8-bit straight-alpha RGBA, rows top to bottom.
  std::vector<uint8_t> rgba8() const;
  // Pixel access (premultiplied floats).
  float* at(int x, int y) { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }
  const float* at(int x, int y) const { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }
  void blendPixel(int x, int y, Color c, float cover);

 private:
  int w_ = 0, h_ = 0;
  std::vector<float> px_;
};

template <class Paint>
void Canvas::fillWith(const Shape& s, Paint paint) {
  Box b = s.bounds();
  int x0 = std::max(0, static_cast<int>(std::floor(b.x0 - 1)));
  int y0 = std::max(0, static_cast<int>(std::floor(b.y0 - 1)));
  int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(b.x1 + 1)));
  int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(b.y1 + 1)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float d = s.d(x + 0.5f, y + 0.5f);
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (cover <= 0) continue;
      blendPixel(x, y, paint(x + 0.5f, y + 0.5f), cover);
    }
}

}  // namespace content
