/*
 * Holds a picture's pixels in memory, or just the recipe to make them again: a file path or a
 * single colour. Readers go through rgba() or call restorePixels(), which rebuilds released pixels
 * on demand, so const methods may change the mutable pixel state. Pixel writers call changed()
 * first, which restores the pixels, drops the recipe and raises the version for the renderer.
 * Whenever the held bytes change, setCounted() has to follow so that the memory totals stay true.
 */
#include "kit/Bitmap.h"

#include <algorithm>
#include <cmath>

#include "kit/Log.h"
#include "platform/Image.h"

namespace kit {

bool Bitmap::releaseAfterUpload = true;

Bitmap::Bitmap(int w, int h, Color fill) : width_(std::max(0, w)), height_(std::max(0, h)) {
  // The colour is laid down when the pixels are first asked for (a picture only drawn never is).
  source_ = Source::Fill;
  fill_ = fill;
  // An empty picture holds nothing to rebuild, so it does not count as released.
  released_ = width_ > 0 && height_ > 0;
}

// Widening to size_t before multiplying keeps the byte count of a large picture from overflowing
// int.
void Bitmap::fillPixels(std::vector<uint8_t>& out) const {
  out.resize(static_cast<size_t>(width_) * height_ * 4);
  const uint8_t px[4] = {static_cast<uint8_t>(redOf(fill_)), static_cast<uint8_t>(greenOf(fill_)),
                         static_cast<uint8_t>(blueOf(fill_)), static_cast<uint8_t>(alphaOf(fill_))};
  for (size_t i = 0; i < out.size(); i += 4) std::copy(px, px + 4, out.begin() + static_cast<std::ptrdiff_t>(i));
}

// Reading through other.rgba() restores a released source, so the copy starts with real pixels. It
// keeps the recipe and can release them later.
Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_), height_(other.height_), rgba_(other.rgba()), version_(other.version_),
      source_(other.source_), sourcePath_(other.sourcePath_), fill_(other.fill_), kind_(other.kind_) {
  setCounted(static_cast<int64_t>(rgba_.size()));
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this == &other) return *this;
  const auto& px = other.rgba();
  // The old bytes are taken off under the old kind, before kind_ is replaced below; otherwise the
  // wrong total would shrink.
  setCounted(0);
  width_ = other.width_;
  height_ = other.height_;
  rgba_ = px;
  // Our own version is raised instead of taking the other's, which might equal the one the
  // renderer already uploaded for this picture.
  ++version_;
  source_ = other.source_;
  sourcePath_ = other.sourcePath_;
  fill_ = other.fill_;
  released_ = false;
  keepPixels_ = other.keepPixels_;
  kind_ = other.kind_;
  setCounted(static_cast<int64_t>(rgba_.size()));
  return *this;
}

Bitmap::~Bitmap() { setCounted(0); }

// Reports differences, not totals. Going from 0 to 19200 bytes adds 19200 and one picture; going
// back to 0 subtracts both; a change between two nonzero sizes leaves the picture count alone.
void Bitmap::setCounted(int64_t bytes) const {
  if (bytes == counted_) return;
  memory::add(kind_, bytes - counted_, (bytes > 0) - (counted_ > 0));
  counted_ = bytes;
}

void Bitmap::countAs(memory::Kind kind) {
  if (kind == kind_) return;
  const int64_t bytes = counted_;
  // Emptying the count under the old kind and refilling it under the new one moves both the bytes
  // and the picture between the totals.
  setCounted(0);
  kind_ = kind;
  setCounted(bytes);
}

void Bitmap::changed() {
  // This has to come before the recipe is dropped, since restorePixels() reads source_ and
  // sourcePath_.
  if (released_) restorePixels();
  source_ = Source::None;  // no longer what the file (or the fill) made
  sourcePath_.clear();
  ++version_;
}

bool Bitmap::releasePixels() {
  if (released_ || !releasable() || rgba_.empty()) return false;
  // Swapping with an empty vector gives the storage back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(rgba_);
  released_ = true;
  setCounted(0);
  return true;
}

bool Bitmap::takePixels(std::vector<uint8_t>& out) {
  if (!releasable() || width_ <= 0 || height_ <= 0) return false;
  if (released_) {
    // A released file picture has no pixels to hand over and is not decoded here; a colour fill is
    // simply generated into out and stays released.
    if (source_ != Source::Fill) return false;
    fillPixels(out);
    return true;
  }
  out = std::move(rgba_);
  rgba_ = {};
  released_ = true;
  setCounted(0);
  return true;
}

void Bitmap::restorePixels() const {
  released_ = false;
  platform::ImageData img;
  std::string error;
  const size_t bytes = static_cast<size_t>(width_) * height_ * 4;
  // Fills leave keepPixels_ unset and can be released again. The file branches below set it, so a
  // picture is re-read at most once, and a failed read is not repeated and logged after each
  // upload.
  if (source_ == Source::Fill) {
    fillPixels(rgba_);  // cheap to make again: no reason to keep them from now on
  } else if (platform::loadImageFile(sourcePath_, img, error) && img.width == width_ && img.height == height_ &&
      img.rgba.size() == bytes) {
    rgba_ = std::move(img.rgba);
    keepPixels_ = true;
  } else {
    keepPixels_ = true;
    // The file went or changed since: the picture reads as clear rather than as something else.
    logMessage("Could not read image \"" + sourcePath_ + "\" again: " +
               (error.empty() ? std::string("its size changed") : error));
    rgba_.assign(bytes, 0);
  }
  setCounted(static_cast<int64_t>(rgba_.size()));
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

// The size is taken as given: rgba must hold w × h × 4 bytes, because the pixel methods index by
// it. With no source set, the result cannot be released until a caller names one.
std::shared_ptr<Bitmap> Bitmap::fromPixels(int w, int h, std::vector<uint8_t> rgba) {
  auto b = std::make_shared<Bitmap>();
  b->width_ = w;
  b->height_ = h;
  b->rgba_ = std::move(rgba);
  b->setCounted(static_cast<int64_t>(b->rgba_.size()));
  return b;
}

std::shared_ptr<Bitmap> Bitmap::fromFile(const std::string& path) {
  platform::ImageData img;
  std::string error;
  bool ok = platform::loadImageFile(path, img, error);
  auto b = fromDecoded(ok, img, error, path, "load");
  if (b) {
    b->source_ = Source::File;
    b->sourcePath_ = path;
  }
  return b;
}

// Nothing is read here. If w and h differ from the file's real size, a later restore yields clear
// pixels.
std::shared_ptr<Bitmap> Bitmap::releasedFromFile(const std::string& path, int w, int h) {
  auto b = std::make_shared<Bitmap>();
  b->width_ = std::max(0, w);
  b->height_ = std::max(0, h);
  b->source_ = Source::File;
  b->sourcePath_ = path;
  b->released_ = true;
  return b;
}

std::shared_ptr<Bitmap> Bitmap::fromBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
  platform::ImageData img;
  std::string error;
  bool ok = platform::decodeImage(bytes.data(), bytes.size(), img, error);
  return fromDecoded(ok, img, error, name, "decode");
}

Color Bitmap::getPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  if (released_) restorePixels();
  const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  return argb(p[3], p[0], p[1], p[2]);
}

void Bitmap::setPixel32(int x, int y, Color c) {
  // Points outside return before changed(), so they neither restore pixels nor trigger an upload.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  changed();
  uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = static_cast<uint8_t>(redOf(c));
  p[1] = static_cast<uint8_t>(greenOf(c));
  p[2] = static_cast<uint8_t>(blueOf(c));
  p[3] = static_cast<uint8_t>(alphaOf(c));
}

void Bitmap::fillRect(const Rect& r, Color c) {
  // Both edges are floored, then clipped to the picture: x 10.6 with width 5.5 covers columns 10
  // to 15, as the right edge 16.1 becomes 16 and is excluded.
  int x0 = std::max(0, static_cast<int>(std::floor(r.x))), y0 = std::max(0, static_cast<int>(std::floor(r.y)));
  int x1 = std::min(width_, static_cast<int>(std::floor(r.x + r.width)));
  int y1 = std::min(height_, static_cast<int>(std::floor(r.y + r.height)));
  uint8_t px[4] = {static_cast<uint8_t>(redOf(c)), static_cast<uint8_t>(greenOf(c)), static_cast<uint8_t>(blueOf(c)),
                   static_cast<uint8_t>(alphaOf(c))};
  changed();
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) std::copy(px, px + 4, &rgba_[(static_cast<size_t>(y) * width_ + x) * 4]);
}

void Bitmap::copyPixels(const Bitmap& src, const Rect& sr, int dx, int dy, bool mergeAlpha) {
  int sx0 = static_cast<int>(std::floor(sr.x)), sy0 = static_cast<int>(std::floor(sr.y));
  // Here the size is floored by itself, unlike in fillRect: x 1.5 with width 2.5 copies two
  // columns, 1 and 2.
  int w = static_cast<int>(std::floor(sr.width)), h = static_cast<int>(std::floor(sr.height));
  const auto& srcPixels = src.rgba();
  changed();
  for (int j = 0; j < h; ++j) {
    int sy = sy0 + j, ty = dy + j;
    if (sy < 0 || sy >= src.height_ || ty < 0 || ty >= height_) continue;
    for (int i = 0; i < w; ++i) {
      int sx = sx0 + i, tx = dx + i;
      if (sx < 0 || sx >= src.width_ || tx < 0 || tx >= width_) continue;
      const uint8_t* s = &srcPixels[(static_cast<size_t>(sy) * src.width_ + sx) * 4];
      uint8_t* d = &rgba_[(static_cast<size_t>(ty) * width_ + tx) * 4];
      if (!mergeAlpha) {
        std::copy(s, s + 4, d);
        continue;
      }
      // Source-over blending on straight alpha, so the colour is divided by the resulting alpha.
      // With both alphas 128, a channel of 200 over 100 gives 167 and alpha 192. The zero check
      // above the loop avoids dividing by zero when both pixels are clear.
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
}

std::shared_ptr<Bitmap> Bitmap::clone() const {
  auto b = fromPixels(width_, height_, rgba());
  b->source_ = source_;
  b->sourcePath_ = sourcePath_;
  b->fill_ = fill_;
  // fromPixels() counted the bytes as a plain picture; this moves them to the original's kind.
  b->countAs(kind_);
  return b;
}

}  // namespace kit
