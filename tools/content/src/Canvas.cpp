/*
 * Draws shapes and pictures onto a float RGBA canvas. A Shape is described by its distance
 * function and a bounding box, and Canvas::fill hands it to fillWith. Pixels are stored
 * premultiplied, meaning colour is already multiplied by alpha; the blending, tinting and fading
 * methods rely on this and keep it. rgba8 divides the alpha out again as the last step, when the
 * picture leaves as bytes.
 */
#include "Canvas.h"

namespace content {

namespace {

constexpr float kPi = 3.14159265358979f;

// Projects `p` onto the segment and clamps to its ends, which gives a capsule its round caps. When
// both ends coincide, h is 0 and the result is the distance to `a`.
float segmentDistance(Vec p, Vec a, Vec b) {
  Vec pa = p - a, ba = b - a;
  float l2 = dot(ba, ba);
  float h = l2 > 0 ? std::clamp(dot(pa, ba) / l2, 0.0f, 1.0f) : 0.0f;
  return len(pa - ba * h);
}

// Signed distance to a closed outline, negative inside, for either winding direction and for
// concave shapes. `j` starts at the last vertex so the closing edge is included. At least one
// vertex is needed, as v[0] is read at once.
float polygonDistance(const std::vector<Vec>& v, Vec p) {
  float d = dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec e = v[j] - v[i];
    Vec w = p - v[i];
    float l2 = dot(e, e);
    float h = l2 > 0 ? std::clamp(dot(w, e) / l2, 0.0f, 1.0f) : 0.0f;
    Vec b = w - e * h;
    // Squares are compared here, so one square root at the end is enough.
    d = std::min(d, dot(b, b));
    // Flips the sign for each edge crossed by a horizontal ray from `p`. Using >= at one end and <
    // at the other counts a vertex shared by two edges once.
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

}  // namespace

// Negative inside, 0 on the edge, positive outside. Subtracting `grow` moves the edge outwards: a
// point 12 from the centre of a circle with r 10 is at 2, and with grow 3 it is at -1, inside.
float Shape::d(float x, float y) const {
  Vec p{x, y};
  float dist = 0;
  switch (kind) {
    case Circle: dist = len(p - a) - r; break;
    // `r` is the middle of the band and `r2` its full width: r 300 with width 14 covers 293 to
    // 307.
    case Ring: dist = std::fabs(len(p - a) - r) - r2 * 0.5f; break;
    case Ellipse: {
      // Turning the point back by the angle lets the formula treat the shape as upright.
      Vec q = rotate(p - a, -angle);
      // Scaled-circle approximation, good enough for outlines a few pixels wide.
      float k = std::sqrt((q.x * q.x) / (r * r) + (q.y * q.y) / (r2 * r2));
      // `k` is 1 exactly on the edge, so the outline itself is exact and only the distance away
      // from it is approximate. Both radii must be above zero, as they are divisors.
      dist = (k - 1.0f) * std::min(r, r2);
      break;
    }
    case RoundBox: {
      Vec q = rotate(p - a, -angle);
      // Measures to a box shrunk by `r`, then takes `r` off again, which rounds the corners. With
      // hw 50, hh 30, r 10 and a point at (45, 0), qx is 5 and qy is -20, so the result is 5 - 10
      // = -5.
      float qx = std::fabs(q.x) - (hw - r), qy = std::fabs(q.y) - (hh - r);
      float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
      dist = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
      break;
    }
    case Capsule: dist = segmentDistance(p, a, b) - r; break;
    case Polygon: dist = polygonDistance(pts, p); break;
    case HalfPlaneBox: dist = 0; break;
  }
  return dist - grow;
}

Box Shape::bounds() const {
  Box bx;
  // One pixel beyond the grown edge leaves room for partly covered border pixels.
  float g = grow + 1;
  switch (kind) {
    case Circle: bx = {a.x - r - g, a.y - r - g, a.x + r + g, a.y + r + g}; break;
    case Ring: bx = {a.x - r - r2 - g, a.y - r - r2 - g, a.x + r + r2 + g, a.y + r + r2 + g}; break;
    case Ellipse: {
      float m = std::max(r, r2) + g;
      bx = {a.x - m, a.y - m, a.x + m, a.y + m};
      break;
    }
    case RoundBox: {
      // Half the diagonal reaches every corner at any angle. An upright box gets the tighter fit
      // instead.
      float m = std::sqrt(hw * hw + hh * hh) + g;
      if (angle == 0) bx = {a.x - hw - g, a.y - hh - g, a.x + hw + g, a.y + hh + g};
      else bx = {a.x - m, a.y - m, a.x + m, a.y + m};
      break;
    }
    case Capsule:
      bx = {std::min(a.x, b.x) - r - g, std::min(a.y, b.y) - r - g, std::max(a.x, b.x) + r + g,
            std::max(a.y, b.y) + r + g};
      break;
    case Polygon: {
      // Starts from the first vertex, so a polygon must have at least one.
      bx = {pts[0].x, pts[0].y, pts[0].x, pts[0].y};
      for (auto& v : pts) {
        bx.x0 = std::min(bx.x0, v.x);
        bx.y0 = std::min(bx.y0, v.y);
        bx.x1 = std::max(bx.x1, v.x);
        bx.y1 = std::max(bx.y1, v.y);
      }
      bx.x0 -= g;
      bx.y0 -= g;
      bx.x1 += g;
      bx.y1 += g;
      break;
    }
    case HalfPlaneBox: break;
  }
  return bx;
}

Shape circle(Vec c, float r) {
  Shape s;
  s.kind = Shape::Circle;
  s.a = c;
  s.r = r;
  return s;
}
Shape ellipse(Vec c, float rx, float ry, float angle) {
  Shape s;
  s.kind = Shape::Ellipse;
  s.a = c;
  s.r = rx;
  s.r2 = ry;
  s.angle = angle;
  return s;
}
Shape roundBox(Vec c, float hw, float hh, float radius, float angle) {
  Shape s;
  s.kind = Shape::RoundBox;
  s.a = c;
  s.hw = hw;
  s.hh = hh;
  // The radius cannot pass the shorter half-side, or the inner box in Shape::d would get a
  // negative size. A 540 by 46 box asked for radius 60 gets 46, a pill.
  s.r = std::min(radius, std::min(hw, hh));
  s.angle = angle;
  return s;
}
Shape capsule(Vec a, Vec b, float r) {
  Shape s;
  s.kind = Shape::Capsule;
  s.a = a;
  s.b = b;
  s.r = r;
  return s;
}
Shape polygon(std::vector<Vec> pts) {
  Shape s;
  s.kind = Shape::Polygon;
  s.pts = std::move(pts);
  return s;
}
Shape ring(Vec c, float r, float width) {
  Shape s;
  s.kind = Shape::Ring;
  s.a = c;
  s.r = r;
  s.r2 = width;
  return s;
}
// Alternates outer and inner vertices, so 5 points give 10 vertices 36° apart. Starting at -pi/2
// aims the first tip upwards when `angle` is 0, since y grows downwards.
Shape star(Vec c, int points, float outer, float inner, float angle) {
  std::vector<Vec> v;
  for (int i = 0; i < points * 2; ++i) {
    float ang = angle - kPi / 2 + i * kPi / points;
    v.push_back(c + polar(ang, (i % 2) ? inner : outer));
  }
  return polygon(std::move(v));
}
Shape arrow(Vec c, float size, int dir) {
  // Pointing up, then turned: left = -90°, down = 180°, right = 90°.
  static const float turn[4] = {-kPi / 2, kPi, 0, kPi / 2};
  std::vector<Vec> base = {{0, -size}, {size * 0.92f, size * 0.62f}, {-size * 0.92f, size * 0.62f}};
  std::vector<Vec> v;
  // The mask keeps the index within the table's four entries: 4 wraps to 0 and -1 to 3.
  for (auto& p : base) v.push_back(c + rotate(p, turn[dir & 3]));
  return polygon(std::move(v));
}

// Starts fully transparent. Widening `w` first makes the product be computed in size_t, so large
// canvases do not overflow int.
Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

// Replaces the contents instead of blending, and multiplies by alpha to keep the stored form.
void Canvas::clear(Color c) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = c.r * c.a;
    px_[i + 1] = c.g * c.a;
    px_[i + 2] = c.b * c.a;
    px_[i + 3] = c.a;
  }
}

// Draws `c` over the pixel with its alpha scaled by `cover`. White at alpha 0.5 and cover 0.5 over
// opaque black has a = 0.25: colour becomes 0.25 and alpha 0.25 + 0.75 = 1. Positions off the
// canvas are ignored, so callers need not clip.
void Canvas::blendPixel(int x, int y, Color c, float cover) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = c.a * cover;
  if (a <= 0) return;
  float* p = at(x, y);
  float k = 1.0f - a;
  p[0] = c.r * a + p[0] * k;
  p[1] = c.g * a + p[1] * k;
  p[2] = c.b * a + p[2] * k;
  p[3] = a + p[3] * k;
}

void Canvas::fill(const Shape& s, Color c) {
  fillWith(s, [&](float, float) { return c; });
}

// The outline is a larger copy filled first, with the shape painted over it. The line therefore
// lies outside the shape's own edge, and a translucent `c` lets the line colour show through.
void Canvas::draw(const Shape& s, Color c, Color line, float lineWidth) {
  if (lineWidth > 0) fill(s.expanded(lineWidth), line);
  fill(s, c);
}

void Canvas::fillRect(float x0, float y0, float x1, float y1, Color c) {
  int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
  int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)));
  int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y) {
    // Edge pixels are weighted by the part covered: a span from 1.25 to 3.5 gives pixels 1, 2 and
    // 3 weights of 0.75, 1 and 0.5.
    float cy = std::clamp(std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0), 0.0f, 1.0f);
    for (int x = ix0; x < ix1; ++x) {
      float cx = std::clamp(std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0), 0.0f, 1.0f);
      blendPixel(x, y, c, cx * cy);
    }
  }
}

void Canvas::gradient(Color top, Color bottom, bool vertical) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      // Dividing by size - 1 makes the last row or column reach `bottom` exactly, and a canvas one
      // pixel long uses `top`. The result is blended, so translucent colours keep what lies below.
      float t = vertical ? (h_ > 1 ? y / float(h_ - 1) : 0) : (w_ > 1 ? x / float(w_ - 1) : 0);
      blendPixel(x, y, mix(top, bottom, t), 1.0f);
    }
}

// `mask` holds mw * mh coverage values row by row. Parts outside the canvas are dropped by
// blendPixel.
void Canvas::blendMask(const std::vector<float>& mask, int mw, int mh, int x, int y, Color c) {
  for (int j = 0; j < mh; ++j)
    for (int i = 0; i < mw; ++i) {
      float m = mask[static_cast<size_t>(j) * mw + i];
      if (m > 0) blendPixel(x + i, y + j, c, m);
    }
}

void Canvas::blend(const Canvas& src, int x, int y, float alpha) {
  for (int j = 0; j < src.h_; ++j) {
    int ty = y + j;
    if (ty < 0 || ty >= h_) continue;
    for (int i = 0; i < src.w_; ++i) {
      int tx = x + i;
      if (tx < 0 || tx >= w_) continue;
      const float* s = src.at(i, j);
      float a = s[3] * alpha;
      if (a <= 0) continue;
      float* p = at(tx, ty);
      float k = 1.0f - a;
      // Source colours already contain their own alpha, so they are scaled by `alpha` alone.
      // Multiplying by s[3] again would darken soft edges.
      p[0] = s[0] * alpha + p[0] * k;
      p[1] = s[1] * alpha + p[1] * k;
      p[2] = s[2] * alpha + p[2] * k;
      p[3] = a + p[3] * k;
    }
  }
}

void Canvas::tint(Color c, float amount) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    float a = px_[i + 3];
    // The target colour is multiplied by the pixel's alpha, so coverage stays as it was and clear
    // pixels stay clear. `c.a` plays no part.
    px_[i] += (c.r * a - px_[i]) * amount;
    px_[i + 1] += (c.g * a - px_[i + 1]) * amount;
    px_[i + 2] += (c.b * a - px_[i + 2]) * amount;
  }
}

// Keeps only the shape: each colour is replaced, and `c.a` scales the existing alpha.
void Canvas::silhouette(Color c) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    float a = px_[i + 3] * c.a;
    px_[i] = c.r * a;
    px_[i + 1] = c.g * a;
    px_[i + 2] = c.b * a;
    px_[i + 3] = a;
  }
}

void Canvas::multiplyAlpha(float a) {
  // All four channels are scaled, because fading alpha alone would leave colours too bright for
  // it.
  for (float& v : px_) v *= a;
}

Canvas Canvas::flippedX() const {
  Canvas out(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) std::copy_n(at(w_ - 1 - x, y), 4, out.at(x, y));
  return out;
}

// Integer division picks the source pixel: going from 4 columns to 6 reads 0, 0, 1, 2, 2, 3, never
// past the last one.
Canvas Canvas::scaledNearest(int nw, int nh) const {
  Canvas out(nw, nh);
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x) std::copy_n(at(x * w_ / nw, y * h_ / nh), 4, out.at(x, y));
  return out;
}

// The area may reach beyond the canvas, even from negative positions. Those pixels stay
// transparent, so this can also add a margin.
Canvas Canvas::crop(int x, int y, int cw, int ch) const {
  Canvas out(cw, ch);
  for (int j = 0; j < ch; ++j)
    for (int i = 0; i < cw; ++i)
      if (x + i >= 0 && y + j >= 0 && x + i < w_ && y + j < h_) std::copy_n(at(x + i, y + j), 4, out.at(i, j));
  return out;
}

std::vector<uint8_t> Canvas::rgba8() const {
  std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (size_t i = 0; i < px_.size(); i += 4) {
    float a = px_[i + 3];
    uint8_t a8 = q(a);
    // Testing the rounded alpha also keeps the divisions below away from zero.
    if (a8 == 0) {
      out[i] = out[i + 1] = out[i + 2] = out[i + 3] = 0;  // fully clear pixels carry no colour
      continue;
    }
    // Undoes the premultiplication: a stored 0.25 at alpha 0.5 is 0.5, written as 128.
    out[i] = q(px_[i] / a);
    out[i + 1] = q(px_[i + 1] / a);
    out[i + 2] = q(px_[i + 2] / a);
    out[i + 3] = a8;
  }
  return out;
}

}  // namespace content
