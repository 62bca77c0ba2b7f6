#pragma once
// Test clips written without any encoder: raw YUV4MPEG2 video (read by libvlc's raw-video
// demuxer), each frame marked with its index as eight flat blocks (one per bit, bright for 1,
// dark for 0, lowest bit on the left), and the index read back from a decoded RGBA picture.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline bool writeIndexedClip(const std::string& path, int frames = 90, int width = 320, int height = 180,
                             int fps = 60) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out << "YUV4MPEG2 W" << width << " H" << height << " F" << fps << ":1 Ip A1:1 C420jpeg\n";
  std::vector<char> luma(static_cast<size_t>(width) * height);
  const std::vector<char> chroma(static_cast<size_t>(width / 2) * (height / 2) * 2, static_cast<char>(128));
  for (int f = 0; f < frames; ++f) {
    for (int x = 0; x < width; ++x) {
      const int bit = x * 8 / width;
      const char level = static_cast<char>(((f >> bit) & 1) ? 235 : 16);
      for (int y = 0; y < height; ++y) luma[static_cast<size_t>(y) * width + x] = level;
    }
    out << "FRAME\n";
    out.write(luma.data(), static_cast<std::streamsize>(luma.size()));
    out.write(chroma.data(), static_cast<std::streamsize>(chroma.size()));
  }
  return static_cast<bool>(out);
}

// The index a picture of such a clip shows (sampled along its middle row); -1 when a block is
// neither bright nor dark.
inline int clipIndexOf(const std::vector<uint8_t>& rgba, int width, int height) {
  if (rgba.size() < static_cast<size_t>(width) * height * 4) return -1;
  int index = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const int x = (bit * 2 + 1) * width / 16;
    const uint8_t r = rgba[(static_cast<size_t>(height / 2) * width + x) * 4];
    if (r > 160)
      index |= 1 << bit;
    else if (r > 90)
      return -1;
  }
  return index;
}

}  // namespace testing_support
