/*
 * Paints a display tree into a bitmap on the CPU, bottom child first. draw starts a walk that
 * carries a matrix and a colour transform down the tree, joining each child's own to them, until
 * it reaches the bitmaps. A bitmap at a whole-pixel position is copied pixel by pixel; otherwise
 * each target pixel is traced back through the inverse matrix to its source. Apart from plain
 * copies of opaque pixels, colours end in the blend helpers, which write straight-alpha RGBA
 * bytes.
 */
#include "kit/display/Draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Gl.h"

namespace kit::display {

namespace {

// A borrowed view of the target's pixels: rows of w × 4 bytes with no gap between them.
struct Target {
  uint8_t* px;
  int w, h;
  bool smoothing;
};

inline double clamp255(double v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// Clamping comes first, so the largest sum is 255.5 and still fits a byte; the cast then cuts
// 128.1 to 128.
inline uint8_t toByte(double v) { return static_cast<uint8_t>(clamp255(v) + 0.5); }

bool finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Puts one straight-alpha colour (channels 0-255, not yet rounded) over the target pixel.
inline void blendOver(uint8_t* d, double r, double g, double b, double a) {
  if (a <= 0) return;
  // A clear target pixel has no colour worth mixing in, so the source replaces it.
  if (a >= 255 || d[3] == 0) {
    d[0] = toByte(r);
    d[1] = toByte(g);
    d[2] = toByte(b);
    d[3] = toByte(a);
    return;
  }
  double sa = a / 255.0, da = d[3] / 255.0;
  // What still shows of the target. Red 200 at half alpha over an opaque 100 has sa 0.5, keep 0.5
  // and oa 1, giving 150. With a above 0, oa cannot be 0.
  double keep = da * (1 - sa);
  double oa = sa + keep, inv = 1.0 / oa;
  d[0] = toByte((r * sa + d[0] * keep) * inv);
  d[1] = toByte((g * sa + d[1] * keep) * inv);
  d[2] = toByte((b * sa + d[2] * keep) * inv);
  d[3] = toByte(oa * 255.0);
}

// The same for a colour given premultiplied and scaled by 255 (channel × alpha, alpha 0-255).
inline void blendPremultiplied(uint8_t* d, double r, double g, double b, double a) {
  if (a <= 0) return;
  if (a >= 255 || d[3] == 0) {
    const double inv = 1.0 / a;
    d[0] = toByte(r * inv);
    d[1] = toByte(g * inv);
    d[2] = toByte(b * inv);
    d[3] = toByte(a);
    return;
  }
  const double sa = a / 255.0, keep = (d[3] / 255.0) * (1 - sa), oa = sa + keep, inv = 1.0 / oa;
  const double s255 = 1.0 / 255.0;
  // r / 255 equals the r × sa of blendOver, as r already contains the alpha.
  d[0] = toByte((r * s255 + d[0] * keep) * inv);
  d[1] = toByte((g * s255 + d[1] * keep) * inv);
  d[2] = toByte((b * s255 + d[2] * keep) * inv);
  d[3] = toByte(oa * 255.0);
}

inline void shade(uint8_t* d, double r, double g, double b, double a, const ColorTransform& ct, bool identity) {
  if (!identity) {
    // Limited before blending: 200 × 1.5 = 300 counts as 255, or it would weigh too much in a
    // half-clear pixel.
    r = clamp255(r * ct.redMultiplier + ct.redOffset);
    g = clamp255(g * ct.greenMultiplier + ct.greenOffset);
    b = clamp255(b * ct.blueMultiplier + ct.blueOffset);
    a = clamp255(a * ct.alphaMultiplier + ct.alphaOffset);
  }
  blendOver(d, r, g, b, a);
}

// Narrows [xa, xb) to the pixels x whose centre gives 0 <= k (x + 0.5) + c < limit, with a pixel of
// slack on each side (the exact test stays in the loop). False when none can.
bool narrowRow(double k, double c, int limit, int& xa, int& xb) {
  // The coordinate is the same along the whole row, so the row is entirely in or out.
  if (k == 0) return c >= 0 && c < limit;
  // With k 0.5, c 0 and limit 10 the edges are -0.5 and 19.5; a row of 0 to 100 narrows to 0 to
  // 22. A negative k gives them in reverse.
  double lo = (0 - c) / k - 0.5, hi = (limit - c) / k - 0.5;
  if (lo > hi) std::swap(lo, hi);
  // Written as negations so that a NaN counts as a miss.
  if (!(hi >= xa - 1) || !(lo <= xb + 1)) return false;
  // A tiny k gives huge edges, which are pulled near the row before the casts to int.
  lo = std::max(lo, static_cast<double>(xa) - 2);
  hi = std::min(hi, static_cast<double>(xb) + 2);
  xa = std::max(xa, static_cast<int>(std::floor(lo)) - 1);
  xb = std::min(xb, static_cast<int>(std::ceil(hi)) + 2);
  return xa < xb;
}

void drawBitmap(Target& t, const BitmapNode& node, Matrix m, const ColorTransform& ct) {
  if (!node.bitmapData) return;
  const Bitmap& src = *node.bitmapData;
  const int sw = src.width(), sh = src.height();
  if (sw <= 0 || sh <= 0 || !finite(m)) return;
  // Nothing can show when every alpha ends at 0.
  if (ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return;

  const bool upright = m.b == 0 && m.c == 0 && std::fabs(m.a - 1) <= 0.001 && std::fabs(m.d - 1) <= 0.001;
  if (node.pixelSnapping == PixelSnapping::Always || (node.pixelSnapping == PixelSnapping::Auto && upright)) {
    // Halves go up on both sides of zero: -2.5 becomes -2 and 2.5 becomes 3.
    m.tx = std::floor(m.tx + 0.5);
    m.ty = std::floor(m.ty + 0.5);
    // The copy path below tests for exactly 1, so a scale of 1.0004 is made exact here.
    if (upright) m.a = m.d = 1;
  }

  Point c[4] = {m.apply(0, 0), m.apply(sw, 0), m.apply(0, sh), m.apply(sw, sh)};
  double minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (auto& p : c) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // The box is cut to the target while still in doubles, so the casts cannot overflow.
  const int x0 = static_cast<int>(std::max(0.0, std::floor(minX)));
  const int y0 = static_cast<int>(std::max(0.0, std::floor(minY)));
  const int x1 = static_cast<int>(std::min(static_cast<double>(t.w), std::ceil(maxX)));
  const int y1 = static_cast<int>(std::min(static_cast<double>(t.h), std::ceil(maxY)));
  if (x0 >= x1 || y0 >= y1) return;

  const uint8_t* s = src.rgba().data();
  const bool identity = ct.isIdentity();
  // Transparent source pixels stay transparent unless the transform adds alpha.
  const bool skipClear = ct.alphaOffset <= 0;

  // Whole-pixel placement: every target pixel takes exactly one source pixel.
  if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty)) {
    const int ox = static_cast<int>(m.tx), oy = static_cast<int>(m.ty);
    for (int y = y0; y < y1; ++y) {
      // Starts at the first visible source pixel: with ox = -5, x0 is 0 and the row begins at
      // source column 5.
      const uint8_t* srow = s + (static_cast<size_t>(y - oy) * sw + (x0 - ox)) * 4;
      uint8_t* drow = t.px + (static_cast<size_t>(y) * t.w + x0) * 4;
      for (int x = x0; x < x1; ++x, srow += 4, drow += 4) {
        if (srow[3] == 0 && skipClear) continue;
        if (identity && srow[3] == 255) {
          drow[0] = srow[0];
          drow[1] = srow[1];
          drow[2] = srow[2];
          drow[3] = 255;
        } else {
          shade(drow, srow[0], srow[1], srow[2], srow[3], ct, identity);
        }
      }
    }
    return;
  }

  Matrix inv = m;
  // A matrix that flattens the bitmap to a line or point has no inverse and covers no area.
  if (!inv.invert() || !finite(inv)) return;
  // Quarter turns and mirrors at whole pixels map pixel centres onto source pixel centres, where
  // filtering changes nothing.
  auto unit = [](double k) { return k == 0 || k == 1 || k == -1; };
  const bool onGrid = unit(m.a) && unit(m.b) && unit(m.c) && unit(m.d) && m.tx == std::floor(m.tx) &&
                      m.ty == std::floor(m.ty);
  const bool bilinear = t.smoothing && node.smoothing && !onGrid;
  // Source coordinates step in 16.16 fixed point along a row.
  constexpr double one = 65536.0;
  // At scale 2, inv.a is 0.5 and du 32768, so two target pixels in a row share a source pixel.
  const int64_t du = std::llround(inv.a * one), dv = std::llround(inv.b * one);
  const int64_t uLimit = static_cast<int64_t>(sw) << 16, vLimit = static_cast<int64_t>(sh) << 16;
  for (int y = y0; y < y1; ++y) {
    const double py = y + 0.5;
    uint8_t* drow = t.px + (static_cast<size_t>(y) * t.w) * 4;
    // The pixels of this row whose centres can fall inside the source: u and v are linear in x.
    int xa = x0, xb = x1;
    if (!narrowRow(inv.a, inv.c * py + inv.tx, sw, xa, xb) || !narrowRow(inv.b, inv.d * py + inv.ty, sh, xa, xb))
      continue;
    // Each row starts afresh from doubles, so the rounding of the steps does not build up from row
    // to row.
    const double u0 = inv.a * (xa + 0.5) + inv.c * py + inv.tx, v0 = inv.b * (xa + 0.5) + inv.d * py + inv.ty;
    // Keeps the product with 65536 well inside 64 bits.
    if (!(std::fabs(u0) < 1e9 && std::fabs(v0) < 1e9)) continue;
    int64_t u = std::llround(u0 * one), v = std::llround(v0 * one);
    for (int x = xa; x < xb; ++x, u += du, v += dv) {
      // Only pixels whose centre lies inside the source rectangle are covered.
      if (u < 0 || u >= uLimit || v < 0 || v >= vLimit) continue;
      uint8_t* d = drow + static_cast<size_t>(x) * 4;
      if (!bilinear) {
        const uint8_t* p = s + (static_cast<size_t>(v >> 16) * sw + static_cast<size_t>(u >> 16)) * 4;
        if (p[3] == 0 && skipClear) continue;
        shade(d, p[0], p[1], p[2], p[3], ct, identity);
        continue;
      }
      // Bilinear over premultiplied colour, clamped at the edges, with 8-bit weights (they sum to
      // 65536, so the sums of weight × alpha × channel fit 32 bits).
      const int64_t fu = u - 32768, fv = v - 32768;
      const int lx = static_cast<int>(fu >> 16), ly = static_cast<int>(fv >> 16);
      const uint32_t wx = static_cast<uint32_t>((fu >> 8) & 0xFF), wy = static_cast<uint32_t>((fv >> 8) & 0xFF);
      // At u = 0.25, lx is -1 and both columns clamp to 0, so the edge pixel mixes with itself.
      const int ax = std::clamp(lx, 0, sw - 1), bx = std::clamp(lx + 1, 0, sw - 1);
      const int ay = std::clamp(ly, 0, sh - 1), by = std::clamp(ly + 1, 0, sh - 1);
      const uint8_t* row0 = s + static_cast<size_t>(ay) * sw * 4;
      const uint8_t* row1 = s + static_cast<size_t>(by) * sw * 4;
      const uint8_t* q[4] = {row0 + ax * 4, row0 + bx * 4, row1 + ax * 4, row1 + bx * 4};
      const uint32_t wt[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
      uint32_t ra = 0, ga = 0, ba = 0, aa = 0;
      for (int k = 0; k < 4; ++k) {
        // A clear neighbour weighs nothing, so its hidden colour cannot tint the edge. The largest
        // sum, 65536 × 255 × 255, is just under 2^32.
        const uint32_t wa = wt[k] * q[k][3];
        ra += wa * q[k][0];
        ga += wa * q[k][1];
        ba += wa * q[k][2];
        aa += wa;
      }
      if (aa == 0 && skipClear) continue;
      constexpr double unit = 1.0 / 65536.0;
      double r = ra * unit, g = ga * unit, b = ba * unit;
      const double a = aa * unit;
      if (identity) {
        blendPremultiplied(d, r, g, b, a);
        continue;
      }
      // The colour transform needs straight colour. Alpha 0 gets here only when an offset adds
      // alpha, and the colour is then black before the offsets.
      if (a > 0) {
        const double inv = 1.0 / a;
        r *= inv;
        g *= inv;
        b *= inv;
      }
      shade(d, r, g, b, a, ct, identity);
    }
  }
}

// Placement, colour and visibility are read from children by their container, so the root's own
// matrix, alpha and visible flag have no effect; `extra` places it instead.
void walk(Target& t, const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
  if (const Container* c = o.asContainer()) {
    for (const auto& child : c->children()) {
      if (!child || !child->visible) continue;
      Matrix cm = child->matrix();
      cm.concat(m);
      ColorTransform own = child->colorTransform;
      // Alpha joins the multiplier and so combines down the tree: 0.5 inside 0.5 gives 0.25.
      own.alphaMultiplier *= child->alpha;
      walk(t, *child, cm, own.then(ct));
    }
  } else if (const BitmapNode* b = o.asBitmap()) {
    drawBitmap(t, *b, m, ct);
  }
}

}  // namespace

void draw(Bitmap& target, const DisplayObject& root, bool smoothing, const Matrix& extra) {
  if (target.width() <= 0 || target.height() <= 0) return;
  Target t{target.rgbaMutable().data(), target.width(), target.height(), smoothing};
  walk(t, root, extra, ColorTransform());
}

int maxBitmapSize() {
  // The limit is asked for only while a GL context is current; without one, or with an answer that
  // is not positive, 4096 is used.
  if (platform::gl::contextCurrent()) {
    int s = platform::gl::maxTextureSize();
    if (s > 0) return s;
  }
  return 4096;
}

}  // namespace kit::display
