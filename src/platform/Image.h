#pragma once
// Image decoding and PNG encoding. PNGs are decoded by libpng (as stb_image does: no gamma change, 16-bit samples cut to their high byte, damaged checksums passed over) row by row straight into the pixels
// kept; other formats by stb_image. Pixels are 8-bit RGBA, straight alpha. An image's size is read from
// its header first: an image with a side longer than the largest texture the GPU takes (8192 when no
// GPU is at hand), or more than 8192 x 8192 pixels in all, is refused before any pixel is decoded.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
};

// Decodes a PNG (or any image stb_image reads). On failure returns false and sets `error`.
bool decodeImage(const uint8_t* data, size_t size, ImageData& out, std::string& error);
bool loadImageFile(const std::string& path, ImageData& out, std::string& error);

// A PNG file decoded a band of rows at a time, so a big picture can go to its texture without its
// whole pixels ever being held: `start` is told the size (false declines), then `take` gets each band
// of up to `rows` rows (RGBA, straight alpha, which it may change). NotBanded when nothing was handed
// over (not a readable non-interlaced PNG, or declined): decode it whole instead; Failed (with
// `error`) when the file turned out damaged after the first rows.
struct RowBands {
  int rows = 64;
  void* context = nullptr;
  bool (*start)(void* context, int width, int height) = nullptr;
  void (*take)(void* context, int y, int count, uint8_t* rgba) = nullptr;
};
enum class BandedDecode { Done, NotBanded, Failed };
BandedDecode decodeImageFileInBands(const std::string& path, const RowBands& bands, std::string& error);
bool encodePng(const ImageData& image, std::vector<uint8_t>& out);
bool savePng(const std::string& path, const ImageData& image);

}  // namespace platform
