#include "platform/Image.h"

#include "platform/FileRead.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

bool decodeImage(const uint8_t* data, size_t size, ImageData& out, std::string& error) {
  int w = 0, h = 0, n = 0;
  if (!data || size == 0) {
    error = "empty image data";
    return false;
  }
  unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    error = why ? why : "unreadable image";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

bool loadImageFile(const std::string& path, ImageData& out, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string why;
  switch (readWholeFile(path, kMaxImageFileBytes, bytes, why)) {
    case FileRead::Ok: break;
    case FileRead::Missing: error = "file not found"; return false;
    default: error = "the file " + why; return false;
  }
  return decodeImage(bytes.data(), bytes.size(), out, error);
}

namespace {
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* p = static_cast<uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

bool encodePng(const ImageData& image, std::vector<uint8_t>& out) {
  out.clear();
  if (image.width <= 0 || image.height <= 0) return false;
  return stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4) != 0;
}

bool savePng(const std::string& path, const ImageData& image) {
  std::vector<uint8_t> bytes;
  if (!encodePng(image, bytes)) return false;
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace platform
