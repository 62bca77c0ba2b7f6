/*
 * Paints linear colour gradients pixel by pixel. colorAt finds the two stops around a position and
 * blends their colours; createGradientBitmap turns each pixel of a rotated, possibly banded
 * picture into such a position, and the array, sprite and overlay calls all build on that picture.
 * The bindings at the end offer the sprite and array makers to scripts. The only state kept
 * between calls is the counter that numbers sprite graphics.
 */
#include "kit/Gradient.h"

#include <algorithm>
#include <cmath>

#include "kit/Frames.h"
#include "kit/Graphic.h"
#include "kit/Math.h"
#include "kit/Reflect.h"

namespace kit {

namespace {
// Raised before each use, so the first sprite's graphic gets the key gradient:1.
int uniqueGradientId = 0;

// Stop positions: two colours at 0 and 1; with more, stop k at k × trunc(255 / (n - 1)) / 255 and
// the last one at 1.
double stopAt(size_t k, size_t n) {
  if (k == 0) return 0;
  if (k + 1 >= n) return 1;
  // Reached only with n of 3 or more, so the divisor is never zero. Three colours give 127, which
  // puts the middle stop at 127/255, about 0.498 rather than 0.5.
  int spread = static_cast<int>(255 / (n - 1));
  return static_cast<double>(k) * spread / 255.0;
}

int mix(int a, int b, double f) { return static_cast<int>(std::lround(a + (b - a) * f)); }
}  // namespace

Color Gradient::colorAt(const std::vector<Color>& colors, double t) {
  if (colors.empty()) return colors::TRANSPARENT;
  // NaN has to be caught before the clamp, which would let it through.
  if (colors.size() == 1 || std::isnan(t)) return colors.front();
  t = std::clamp(t, 0.0, 1.0);
  const size_t n = colors.size();
  // k ends as the lower stop of the segment holding t, and the k + 2 < n bound keeps k + 1 a valid
  // index. With three colours, t = 0.75 passes 0.498, so k = 1 and f is about 0.502.
  size_t k = 0;
  while (k + 2 < n && t > stopAt(k + 1, n)) ++k;
  double a = stopAt(k, n), b = stopAt(k + 1, n);
  // Above 256 colours the spread is 0 and neighbouring stops coincide; the test avoids dividing by
  // zero.
  double f = b > a ? std::clamp((t - a) / (b - a), 0.0, 1.0) : 0;
  Color c0 = colors[k], c1 = colors[k + 1];
  return argb(mix(alphaOf(c0), alphaOf(c1), f), mix(redOf(c0), redOf(c1), f), mix(greenOf(c0), greenOf(c1), f),
              mix(blueOf(c0), blueOf(c1), f));
}

BitmapPtr Gradient::createGradientBitmap(int width, int height, const std::vector<Color>& colors, int chunkSize,
                                         double rotation, bool interpolate) {
  (void)interpolate;
  width = std::max(1, width);
  height = std::max(1, height);
  chunkSize = std::max(1, chunkSize);
  Color last = colors.empty() ? colors::TRANSPARENT : colors.back();
  // The fill shows wherever the loops below don't paint: height 10 with chunkSize 4 makes 2 bands,
  // so rows 8 and 9 keep it. A chunkSize above the height leaves the whole picture in this colour.
  auto bmp = Bitmap::create(width, height, last);
  // The gradient box is the picture with its height divided by the chunk size; each of its rows is
  // repeated chunkSize times.
  const int rows = height / chunkSize;
  // Stays fractional although rows is truncated: for 10 and 4 it is 2.5, so at rotation 90 the two
  // bands sample t = 0.2 and 0.6.
  const double boxH = static_cast<double>(height) / chunkSize;
  const double rad = rotation * math::PI / 180;
  double cs = std::cos(rad), sn = std::sin(rad);
  // cos(90°) comes out as a tiny nonzero number; snapping it to 0 keeps a vertical gradient
  // independent of x.
  if (std::fabs(cs) < 1e-12) cs = 0;
  if (std::fabs(sn) < 1e-12) sn = 0;
  auto& px = bmp->rgbaMutable();
  for (int r = 0; r < rows; ++r) {
    double dy = (r + 0.5 - boxH / 2) / boxH;
    for (int x = 0; x < width; ++x) {
      // Like dy, this is the pixel centre's offset from the middle as a fraction of the box, so it
      // lies between -0.5 and 0.5 at any size.
      double dx = (x + 0.5 - width / 2.0) / width;
      // At oblique angles the corners can leave [0, 1], up to about 1.2 at 45 degrees; colorAt
      // clamps them to the end colours.
      Color c = colorAt(colors, 0.5 + cs * dx + sn * dy);
      for (int k = 0; k < chunkSize; ++k) {
        uint8_t* p = &px[(static_cast<size_t>(r * chunkSize + k) * width + x) * 4];
        p[0] = static_cast<uint8_t>(redOf(c));
        p[1] = static_cast<uint8_t>(greenOf(c));
        p[2] = static_cast<uint8_t>(blueOf(c));
        p[3] = static_cast<uint8_t>(alphaOf(c));
      }
    }
  }
  return bmp;
}

std::vector<Color> Gradient::createGradientArray(int width, int height, const std::vector<Color>& colors,
                                                 int chunkSize, double rotation, bool interpolate) {
  // The full width is painted though one column is read, because width affects column 0 at
  // rotations other than 90 and 270.
  auto bmp = createGradientBitmap(width, height, colors, chunkSize, rotation, interpolate);
  std::vector<Color> out(static_cast<size_t>(bmp->height()));
  for (int y = 0; y < bmp->height(); ++y) out[static_cast<size_t>(y)] = bmp->getPixel32(0, y);
  return out;
}

SpritePtr Gradient::createGradientSprite(int width, int height, const std::vector<Color>& colors, int chunkSize,
                                         double rotation, bool interpolate) {
  auto bmp = createGradientBitmap(width, height, colors, chunkSize, rotation, interpolate);
  auto g = std::make_shared<Graphic>("gradient:" + std::to_string(++uniqueGradientId), bmp);
  g->unique = true;
  auto s = std::make_shared<Sprite>();
  s->loadGraphic(g);
  return s;
}

BitmapPtr Gradient::overlayGradientOnBitmap(const BitmapPtr& dest, int width, int height,
                                            const std::vector<Color>& colors, int destX, int destY, int chunkSize,
                                            double rotation, bool interpolate) {
  if (!dest) return dest;
  // Clipping comes before painting, so the whole colour range is squeezed into the clipped size
  // rather than cut off. destX and destY play no part in it.
  width = std::min(width, dest->width());
  height = std::min(height, dest->height());
  // Without this exit createGradientBitmap would raise an empty size to one pixel and draw it.
  if (width < 1 || height < 1) return dest;
  auto g = createGradientBitmap(width, height, colors, chunkSize, rotation, interpolate);
  dest->copyPixels(*g, Rect(0, 0, width, height), destX, destY, true);
  return dest;
}

SpritePtr Gradient::overlayGradientOnSprite(const SpritePtr& dest, int width, int height,
                                            const std::vector<Color>& colors, int destX, int destY, int chunkSize,
                                            double rotation, bool interpolate) {
  if (!dest || !dest->graphic() || !dest->graphic()->bitmap) return dest;
  // Drawn into the sprite's picture itself (sprites sharing it see the change too).
  overlayGradientOnBitmap(dest->graphic()->bitmap, width, height, colors, destX, destY, chunkSize, rotation,
                          interpolate);
  return dest;
}

// ---- script names ----

namespace {
struct GradientNames {};
// Entries that aren't numbers are dropped and later colours move up. A value that isn't an array
// gives an empty list, which paints a transparent picture.
std::vector<Color> colorsOf(const Value& v) {
  std::vector<Color> out;
  if (v.isArray())
    for (const Value& c : *v.arrayItems())
      if (c.isNumber()) out.push_back(static_cast<Color>(c.asInt()));
  return out;
}
}  // namespace

KIT_REFLECT_CLASS(GradientNames, "flixel.util.FlxGradient") {
  auto sprite = [](std::vector<Value>& a) {
    // Scripts may pass fewer arguments; missing ones read as null instead of running past the
    // vector. The fallbacks 1, 90 and true match the C++ defaults.
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    return Gradient::createGradientSprite(static_cast<int>(at(0).asInt()), static_cast<int>(at(1).asInt()),
                                          colorsOf(at(2)), static_cast<int>(at(3).asInt(1)), at(4).asNumber(90),
                                          at(5).asBool(true));
  };
  cls.staticMethod("createGradientFlxSprite", sprite);
  cls.staticMethod("createGradientArray", [](std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    auto colors = Gradient::createGradientArray(static_cast<int>(at(0).asInt()), static_cast<int>(at(1).asInt()),
                                                colorsOf(at(2)), static_cast<int>(at(3).asInt(1)), at(4).asNumber(90),
                                                at(5).asBool(true));
    std::vector<Value> out;
    out.reserve(colors.size());
    for (Color c : colors) out.emplace_back(static_cast<int64_t>(c));
    return Value::array(std::move(out));
  });
}

}  // namespace kit
