#pragma once
// CPU pixel data (the framework's BitmapData). Pixels are stored straight-alpha RGBA; colours in
// and out are ARGB integers. Changes are uploaded to the GPU texture before the next draw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/Color.h"
#include "kit/Math.h"

namespace kit {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Color fill = colors::TRANSPARENT);
  static std::shared_ptr<Bitmap> create(int width, int height, Color fill = colors::TRANSPARENT);
  // Decodes a PNG file; null (with a message naming the file) when it is missing or unreadable.
  static std::shared_ptr<Bitmap> fromFile(const std::string& path);
  static std::shared_ptr<Bitmap> fromBytes(const std::vector<uint8_t>& bytes, const std::string& nameForMessages);
  // Takes straight-alpha RGBA pixels (width × height × 4 bytes).
  static std::shared_ptr<Bitmap> fromPixels(int width, int height, std::vector<uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  Color getPixel32(int x, int y) const;   // 0 outside
  void setPixel32(int x, int y, Color c);
  void fillRect(const Rect& r, Color c);   // c may be transparent: pixels are replaced, not blended
  // Copies a rectangle of `src` to (dx, dy); with `mergeAlpha` it is blended over, else replaced.
  void copyPixels(const Bitmap& src, const Rect& srcRect, int dx, int dy, bool mergeAlpha = false);
  std::shared_ptr<Bitmap> clone() const;

  const std::vector<uint8_t>& rgba() const { return rgba_; }
  std::vector<uint8_t>& rgbaMutable() {
    ++version_;
    return rgba_;
  }
  // Bumped on every change; the renderer re-uploads when it differs from what it has.
  uint64_t version() const { return version_; }
  void touch() { ++version_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgba_;
  uint64_t version_ = 1;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace kit
