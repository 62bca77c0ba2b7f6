#pragma once
// PNG decoding and encoding (stb_image / stb_image_write). Pixels are 8-bit RGBA, straight alpha.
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
bool encodePng(const ImageData& image, std::vector<uint8_t>& out);
bool savePng(const std::string& path, const ImageData& image);

}  // namespace platform
