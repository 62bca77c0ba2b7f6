#include "kit/Bitmap.h"

#include <algorithm>
#include <cmath>

#include "kit/Log.h"
#include "platform/Image.h"

namespace kit {

Bitmap::Bitmap(int w, int h, Color fill) : width_(std::max(0, w)), height_(std::max(0, h)) {
  rgba_.resize(static_cast<size_t>(width_) * height_ * 4);
  uint8_t px[4] = {static_cast<uint8_t>(redOf(fill)), static_cast<uint8_t>(greenOf(fill)),
                   static_cast<uint8_t>(blueOf(fill)), static_cast<uint8_t>(alphaOf(fill))};
  for (size_t i = 0; i < rgba_.size(); i += 4) std::copy(px, px + 4, rgba_.begin() + static_cast<std::ptrdiff_t>(i));
}

std::shared_ptr<Bitmap> Bitmap::create(int w, int h, Color fill) { return std::make_shared<Bitmap>(w, h, fill); }

namespace {
// Wraps decoded pixels; null with a message naming the image when decoding failed.
std::shared_ptr<Bitmap> fromDecoded(bool ok, platform::ImageData& img, const std::string& error, const std::string& name,
                                    const char* what) {
  if (!ok) {
    logMessage(std::string("Could not ") + what + " image \"" + name + "\": " + error);
    return nullptr;
  }
  return Bitmap::fromPixels(img.width, img.height, std::move(img.rgba));
}
}  // namespace

std::shared_ptr<Bitmap> Bitmap::fromPixels(int w, int h, std::vector<uint8_t> rgba) {
  auto b = std::make_shared<Bitmap>();
  b->width_ = w;
  b->height_ = h;
  b->rgba_ = std::move(rgba);
  return b;
}

std::shared_ptr<Bitmap> Bitmap::fromFile(const std::string& path) {
  platform::ImageData img;
  std::string error;
  bool ok = platform::loadImageFile(path, img, error);
  return fromDecoded(ok, img, error, path, "load");
}

std::shared_ptr<Bitmap> Bitmap::fromBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
  platform::ImageData img;
  std::string error;
  bool ok = platform::decodeImage(bytes.data(), bytes.size(), img, error);
  return fromDecoded(ok, img, error, name, "decode");
}

Color Bitmap::getPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  return argb(p[3], p[0], p[1], p[2]);
}

void Bitmap::setPixel32(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = static_cast<uint8_t>(redOf(c));
  p[1] = static_cast<uint8_t>(greenOf(c));
  p[2] = static_cast<uint8_t>(blueOf(c));
  p[3] = static_cast<uint8_t>(alphaOf(c));
  ++version_;
}

void Bitmap::fillRect(const Rect& r, Color c) {
  int x0 = std::max(0, static_cast<int>(std::floor(r.x))), y0 = std::max(0, static_cast<int>(std::floor(r.y)));
  int x1 = std::min(width_, static_cast<int>(std::floor(r.x + r.width)));
  int y1 = std::min(height_, static_cast<int>(std::floor(r.y + r.height)));
  uint8_t px[4] = {static_cast<uint8_t>(redOf(c)), static_cast<uint8_t>(greenOf(c)), static_cast<uint8_t>(blueOf(c)),
                   static_cast<uint8_t>(alphaOf(c))};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) std::copy(px, px + 4, &rgba_[(static_cast<size_t>(y) * width_ + x) * 4]);
  ++version_;
}

void Bitmap::copyPixels(const Bitmap& src, const Rect& sr, int dx, int dy, bool mergeAlpha) {
  int sx0 = static_cast<int>(std::floor(sr.x)), sy0 = static_cast<int>(std::floor(sr.y));
  int w = static_cast<int>(std::floor(sr.width)), h = static_cast<int>(std::floor(sr.height));
  for (int j = 0; j < h; ++j) {
    int sy = sy0 + j, ty = dy + j;
    if (sy < 0 || sy >= src.height_ || ty < 0 || ty >= height_) continue;
    for (int i = 0; i < w; ++i) {
      int sx = sx0 + i, tx = dx + i;
      if (sx < 0 || sx >= src.width_ || tx < 0 || tx >= width_) continue;
      const uint8_t* s = &src.rgba_[(static_cast<size_t>(sy) * src.width_ + sx) * 4];
      uint8_t* d = &rgba_[(static_cast<size_t>(ty) * width_ + tx) * 4];
      if (!mergeAlpha) {
        std::copy(s, s + 4, d);
        continue;
      }
      double sa = s[3] / 255.0, da = d[3] / 255.0;
      double oa = sa + da * (1 - sa);
      if (oa <= 0) {
        d[0] = d[1] = d[2] = d[3] = 0;
        continue;
      }
      for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(std::lround((s[k] * sa + d[k] * da * (1 - sa)) / oa));
      d[3] = static_cast<uint8_t>(std::lround(oa * 255));
    }
  }
  ++version_;
}

std::shared_ptr<Bitmap> Bitmap::clone() const { return fromPixels(width_, height_, rgba_); }

}  // namespace kit
