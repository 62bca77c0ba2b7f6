#pragma once
// CPU pixel data (the framework's BitmapData). Pixels are stored straight-alpha RGBA; colours in
// and out are ARGB integers. Changes are uploaded to the GPU texture before the next draw.
//
// A picture decoded from a file, or made as one colour, and never changed may let its pixels go
// once its texture holds them (releasePixels): its size stays, and anything that reads or changes
// its pixels later gets them again (decoded from the same file, or filled), after which the
// picture keeps them. The bytes a bitmap
// holds are counted in kit::memory (Memory.h), as pictures or as text pictures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/Color.h"
#include "kit/Math.h"
#include "kit/Memory.h"

namespace kit {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Color fill = colors::TRANSPARENT);
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  ~Bitmap();
  static std::shared_ptr<Bitmap> create(int width, int height, Color fill = colors::TRANSPARENT);
  // Decodes a PNG file; null (with a message naming the file) when it is missing or unreadable.
  static std::shared_ptr<Bitmap> fromFile(const std::string& path);
  // A picture of the file at `path`, w × h, whose pixels are already let go (its texture holds
  // them): they are decoded again if asked for.
  static std::shared_ptr<Bitmap> releasedFromFile(const std::string& path, int width, int height);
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

  const std::vector<uint8_t>& rgba() const {
    if (released_) restorePixels();
    return rgba_;
  }
  std::vector<uint8_t>& rgbaMutable() {
    changed();
    return rgba_;
  }
  // Bumped on every change; the renderer re-uploads when it differs from what it has.
  uint64_t version() const { return version_; }
  void touch() { changed(); }

  // Lets the pixels go when they can be made again (decoded from a file or made as one colour,
  // never changed, not read back since an earlier release, and releasing is on). True when they
  // went.
  bool releasePixels();
  // The same, handing the pixels over (for an upload that takes them) instead of freeing them;
  // false (and `out` untouched) when they cannot go.
  bool takePixels(std::vector<uint8_t>& out);
  bool pixelsReleased() const { return released_; }
  // Decoded from a file and not changed since.
  bool unchangedFromFile() const { return source_ == Source::File; }
  // Made as one colour and not changed since: true, with the colour.
  bool unchangedFill(Color& color) const {
    if (source_ != Source::Fill) return false;
    color = fill_;
    return true;
  }
  bool releasable() const { return source_ != Source::None && !keepPixels_ && releaseAfterUpload; }
  // Off: pictures keep their pixels (for comparisons; on by default).
  static bool releaseAfterUpload;

  // What the pixels count as in kit::memory (a text's picture says so once it is made).
  void countAs(memory::Kind kind);

 private:
  void changed();
  void restorePixels() const;
  void fillPixels(std::vector<uint8_t>& out) const;
  void setCounted(int64_t bytes) const;

  int width_ = 0, height_ = 0;
  mutable std::vector<uint8_t> rgba_;
  uint64_t version_ = 1;
  enum class Source { None, File, Fill };  // where the pixels can come from again (None once changed)
  Source source_ = Source::None;
  std::string sourcePath_;  // Source::File: the file
  Color fill_ = 0;          // Source::Fill: the colour
  mutable bool released_ = false;
  mutable bool keepPixels_ = false;  // read again after a release: kept from then on
  memory::Kind kind_ = memory::Kind::Picture;
  mutable int64_t counted_ = 0;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace kit
