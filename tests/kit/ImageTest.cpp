// Images: every PNG form decodes to the same straight RGBA as before, and an image larger than the
// game takes is refused from its header, before any pixel is decoded.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/Bitmap.h"
#include "kit/Log.h"
#include "platform/Image.h"

namespace {

// A valid PNG of w × h black, opaque-free pixels (colour type 6) written without any library: its
// zlib stream repeats one 258-byte back-reference, so a 16384 × 16384 image takes about 7 MB.
std::vector<uint8_t> blackPng(uint32_t w, uint32_t h) {
  auto crc32 = [](const uint8_t* p, size_t n, uint32_t c) {
    c = ~c;
    for (size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto be32 = [](std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
  };
  auto chunk = [&](const char* type, const std::vector<uint8_t>& body) {
    be32(out, static_cast<uint32_t>(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    be32(out, crc32(out.data() + start, out.size() - start, 0));
  };
  std::vector<uint8_t> ihdr;
  be32(ihdr, w);
  be32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", ihdr);

  // Raw data: h rows of a filter byte and w × 4 bytes, all zero. One fixed-Huffman block: a literal
  // 0, then matches of length 258 at distance 1, then literals for what is left.
  const uint64_t total = uint64_t(h) * (1 + uint64_t(w) * 4);
  std::vector<uint8_t> z = {0x78, 0x01};
  uint32_t bits = 0;
  int used = 0;
  auto put = [&](uint32_t value, int count) {  // least significant bit first
    for (int i = 0; i < count; ++i) {
      bits |= ((value >> i) & 1u) << used;
      if (++used == 8) {
        z.push_back(static_cast<uint8_t>(bits));
        bits = 0;
        used = 0;
      }
    }
  };
  auto putCode = [&](uint32_t code, int count) {  // Huffman codes go most significant bit first
    for (int i = count - 1; i >= 0; --i) put((code >> i) & 1u, 1);
  };
  put(1, 1);                      // the last block
  put(1, 2);                      // fixed codes
  putCode(0x30, 8);               // literal 0
  uint64_t left = total - 1;
  for (; left >= 258; left -= 258) {
    putCode(0xC5, 8);             // length 258 (code 285)
    putCode(0, 5);                // distance 1
  }
  for (; left > 0; --left) putCode(0x30, 8);
  putCode(0, 7);                  // end of block (256)
  if (used > 0) z.push_back(static_cast<uint8_t>(bits));
  be32(z, static_cast<uint32_t>(((total % 65521) << 16) | 1));  // Adler-32 of zeros
  chunk("IDAT", z);
  chunk("IEND", {});
  return out;
}

void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

}  // namespace

TEST(Images, EveryPngFormDecodesToStraightRgba) {
  // Gray, gray and alpha, RGB and RGBA files of odd sizes with varied pixels.
  const int w = 7, h = 5;
  for (int channels = 1; channels <= 4; ++channels) {
    SCOPED_TRACE(channels);
    std::vector<uint8_t> source(static_cast<size_t>(w) * h * channels);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 + channels);
    std::vector<uint8_t> file;
    ASSERT_TRUE(stbi_write_png_to_func(appendBytes, &file, w, h, channels, source.data(), w * channels));
    platform::ImageData image;
    std::string error;
    ASSERT_TRUE(platform::decodeImage(file.data(), file.size(), image, error)) << error;
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    ASSERT_EQ(image.rgba.size(), static_cast<size_t>(w) * h * 4);
    for (int p = 0; p < w * h; ++p) {
      const uint8_t* s = &source[static_cast<size_t>(p) * channels];
      const uint8_t* d = &image.rgba[static_cast<size_t>(p) * 4];
      const bool gray = channels <= 2, alpha = channels == 2 || channels == 4;
      EXPECT_EQ(d[0], s[0]);
      EXPECT_EQ(d[1], gray ? s[0] : s[1]);
      EXPECT_EQ(d[2], gray ? s[0] : s[2]);
      EXPECT_EQ(d[3], alpha ? s[channels - 1] : 255);
    }
  }
}

TEST(Images, AnImageLargerThanTheGameTakesIsRefusedFromItsHeader) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "brisko-images-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::filesystem::path folder = tmpl;
  const std::string file = (folder / "huge.png").string();
  {
    std::vector<uint8_t> png = blackPng(16384, 16384);  // about 7 MB of file, 1 GiB of pixels
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
  }
  std::vector<std::string> messages;
  kit::setLogSink([&](const std::string& m) { messages.push_back(m); });
  EXPECT_EQ(kit::Bitmap::fromFile(file), nullptr);
  kit::setLogSink({});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("16384 x 16384"), std::string::npos) << messages[0];

  // A small one of the same making loads.
  std::vector<uint8_t> small = blackPng(300, 200);
  platform::ImageData image;
  std::string error;
  ASSERT_TRUE(platform::decodeImage(small.data(), small.size(), image, error)) << error;
  EXPECT_EQ(image.width, 300);
  EXPECT_EQ(image.rgba, std::vector<uint8_t>(300 * 200 * 4, 0));
  std::filesystem::remove_all(folder);
}
