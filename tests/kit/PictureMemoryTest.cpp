// Pictures' memory: the byte counts by kind follow bitmaps as they are made, filled, given to their
// texture and freed; a picture from a file lets its pixels go once uploaded and reads them again
// (and from then on keeps them) when something asks; a changed picture keeps its pixels; a file
// that changed meanwhile reads as clear at the picture's size; the graphic cache serves one graphic
// and one texture per picture key; a big picture read band by band into its texture draws as one
// uploaded whole, and a damaged one leaves no texture behind; a picture of one colour draws from a
// texture of one pixel exactly what the whole picture draws.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/Bitmap.h"
#include "kit/G.h"
#include "kit/Graphic.h"
#include "kit/Memory.h"
#include "kit/Sprite.h"
#include "kit/Sound.h"
#include "support/Scratch.h"
#include "support/TestGame.h"

namespace {

using kit::memory::Kind;

int64_t bytesOf(Kind k) { return kit::memory::counts()[k]; }

void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// An RGBA PNG of w × h with varied pixels (some see-through) written to `path`; its pixels.
std::vector<uint8_t> writePng(const std::filesystem::path& path, int w, int h, int seed) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 29 + seed);
  std::vector<uint8_t> file;
  stbi_write_png_to_func(appendBytes, &file, w, h, 4, px.data(), w * 4);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
  return px;
}

TEST(PictureMemory, CountsFollowBitmapsByKind) {
  const int64_t pictures = bytesOf(Kind::Picture), texts = bytesOf(Kind::TextPicture);
  {
    // Made as one colour: nothing is held until the pixels are asked for.
    auto fill = kit::Bitmap::create(8, 4, 0xFF112233);
    EXPECT_EQ(bytesOf(Kind::Picture), pictures);
    EXPECT_EQ(fill->getPixel32(7, 3), 0xFF112233u);
    EXPECT_EQ(bytesOf(Kind::Picture), pictures + 8 * 4 * 4);
    auto copy = fill->clone();
    EXPECT_EQ(bytesOf(Kind::Picture), pictures + 2 * 8 * 4 * 4);
    copy->countAs(Kind::TextPicture);
    EXPECT_EQ(bytesOf(Kind::Picture), pictures + 8 * 4 * 4);
    EXPECT_EQ(bytesOf(Kind::TextPicture), texts + 8 * 4 * 4);
    kit::Bitmap assigned;
    assigned = *fill;
    EXPECT_EQ(bytesOf(Kind::Picture), pictures + 2 * 8 * 4 * 4);
    EXPECT_EQ(assigned.getPixel32(0, 0), 0xFF112233u);
  }
  EXPECT_EQ(bytesOf(Kind::Picture), pictures);
  EXPECT_EQ(bytesOf(Kind::TextPicture), texts);
}

TEST(PictureMemory, SoundsCountTheirDecodedSamples) {
  const auto before = kit::memory::counts();
  {
    auto tone = kit::SoundAsset::fromSamples(2, 44100, std::vector<int16_t>(2 * 1000, 7), "tone");
    ASSERT_TRUE(tone);
    const auto during = kit::memory::counts();
    EXPECT_EQ(during[Kind::DecodedSound], before[Kind::DecodedSound] + 2 * 1000 * 2);
    EXPECT_EQ(during.items[static_cast<int>(Kind::DecodedSound)], before.items[static_cast<int>(Kind::DecodedSound)] + 1);
  }
  const auto after = kit::memory::counts();
  EXPECT_EQ(after[Kind::DecodedSound], before[Kind::DecodedSound]);
  EXPECT_EQ(after.items[static_cast<int>(Kind::DecodedSound)], before.items[static_cast<int>(Kind::DecodedSound)]);
  EXPECT_NE(kit::memory::describe().find("decoded sounds"), std::string::npos);
}

TEST(PictureMemory, FilePictureLetsItsPixelsGoAndReadsThemAgain) {
  testing_support::ScratchFolder dir("picture-memory");
  const auto path = dir.path() / "p.png";
  const std::vector<uint8_t> px = writePng(path, 6, 5, 3);
  const int64_t pictures = bytesOf(Kind::Picture);

  // Reads of every kind after a release see the file's pixels; the picture keeps them from then on.
  struct Read {
    const char* what;
    std::function<void(kit::Bitmap&)> read;
  };
  const std::vector<Read> reads = {
      {"rgba", [&](kit::Bitmap& b) { EXPECT_EQ(b.rgba(), px); }},
      {"getPixel32", [&](kit::Bitmap& b) { EXPECT_EQ(b.getPixel32(1, 0), kit::argb(px[7], px[4], px[5], px[6])); }},
      {"clone", [&](kit::Bitmap& b) { EXPECT_EQ(b.clone()->rgba(), px); }},
      {"copyPixels source",
       [&](kit::Bitmap& b) {
         kit::Bitmap target(6, 5);
         target.copyPixels(b, kit::Rect(0, 0, 6, 5), 0, 0);
         EXPECT_EQ(target.rgba(), px);
       }},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(r.what);
    auto b = kit::Bitmap::fromFile(path.string());
    ASSERT_TRUE(b);
    EXPECT_EQ(bytesOf(Kind::Picture), pictures + 6 * 5 * 4);
    ASSERT_TRUE(b->releasePixels());
    EXPECT_TRUE(b->pixelsReleased());
    EXPECT_EQ(bytesOf(Kind::Picture), pictures);
    EXPECT_EQ(b->width(), 6);
    EXPECT_EQ(b->height(), 5);
    r.read(*b);
    EXPECT_FALSE(b->pixelsReleased());
    EXPECT_EQ(bytesOf(Kind::Picture), pictures + 6 * 5 * 4);
    EXPECT_FALSE(b->releasePixels()) << "read back once: kept";
  }

  // Changed pictures keep their pixels: a change after a release starts from the file's pixels.
  auto changed = kit::Bitmap::fromFile(path.string());
  ASSERT_TRUE(changed->releasePixels());
  changed->setPixel32(0, 0, 0xFFFFFFFF);
  EXPECT_EQ(changed->getPixel32(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(changed->getPixel32(5, 4), kit::argb(px[119], px[116], px[117], px[118]));
  EXPECT_FALSE(changed->releasePixels());

  // Releasing switched off: pictures keep their pixels.
  kit::Bitmap::releaseAfterUpload = false;
  auto kept = kit::Bitmap::fromFile(path.string());
  EXPECT_FALSE(kept->releasePixels());
  kit::Bitmap::releaseAfterUpload = true;
}

TEST(PictureMemory, FileChangedAfterReleaseReadsClearAtThePictureSize) {
  testing_support::ScratchFolder dir("picture-memory");
  const auto path = dir.path() / "p.png";
  writePng(path, 4, 4, 1);
  for (const char* change : {"bigger", "gone"}) {
    SCOPED_TRACE(change);
    auto b = kit::Bitmap::fromFile(path.string());
    ASSERT_TRUE(b && b->releasePixels());
    if (std::string(change) == "bigger")
      writePng(path, 64, 64, 2);
    else
      std::filesystem::remove(path);
    EXPECT_EQ(b->rgba(), std::vector<uint8_t>(4 * 4 * 4, 0));
    EXPECT_EQ(b->width(), 4);
    writePng(path, 4, 4, 1);
  }
}

TEST(PictureMemory, UploadedPicturesLetPixelsGoAndTheCacheServesOneTexture) {
  testing_support::TestGame tg;
  testing_support::ScratchFolder dir("picture-memory");
  const auto small = dir.path() / "small.png", big = dir.path() / "big.png";
  const std::vector<uint8_t> px = writePng(small, 16, 8, 5);
  writePng(big, 1024, 300, 7);  // over a megabyte decoded: uploaded as it loads
  const auto textures = kit::memory::counts();

  auto g = kit::G::bitmap().add(small.string());
  ASSERT_TRUE(g);
  EXPECT_FALSE(g->bitmap->pixelsReleased()) << "a small picture waits for its first draw";
  const unsigned tex = g->texture();
  ASSERT_NE(tex, 0u);
  EXPECT_TRUE(g->bitmap->pixelsReleased());
  EXPECT_EQ(g->texture(), tex);
  EXPECT_EQ(kit::G::bitmap().add(small.string()), g) << "a second load reuses the uploaded picture";
  EXPECT_EQ(kit::memory::counts()[Kind::Texture], textures[Kind::Texture] + 16 * 8 * 4);

  auto b = kit::G::bitmap().add(big.string());
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->bitmap->pixelsReleased()) << "a big picture goes to its texture at once";
  EXPECT_EQ(kit::memory::counts()[Kind::Texture], textures[Kind::Texture] + (16 * 8 + 1024 * 300) * 4);

  // A change after the upload reads the pixels again and uploads the changed picture.
  g->bitmap->setPixel32(0, 0, 0xFF00FF00);
  EXPECT_EQ(g->bitmap->getPixel32(1, 0), kit::argb(px[7], px[4], px[5], px[6]));
  EXPECT_EQ(g->texture(), tex);
  EXPECT_FALSE(g->bitmap->pixelsReleased());

  kit::G::bitmap().remove(g);
  kit::G::bitmap().remove(b);
  EXPECT_EQ(kit::memory::counts()[Kind::Texture], textures[Kind::Texture]);
}

TEST(PictureMemory, BigPictureReadIntoItsTextureDrawsAsAWholeUpload) {
  testing_support::TestGame tg;
  testing_support::ScratchFolder dir("picture-bands");
  const auto path = dir.path() / "big.png";
  writePng(path, 1100, 1000, 3);  // bands of rows, the last one short
  const int64_t textures = kit::memory::counts()[Kind::Texture];
  auto drawn = [&]() {
    auto g = kit::G::bitmap().add(path.string());
    EXPECT_TRUE(g && g->bitmap->pixelsReleased() == kit::Bitmap::releaseAfterUpload);
    auto sprite = std::make_shared<kit::Sprite>(10, 5);
    sprite->loadGraphic(g);
    sprite->scale.set(0.7, 0.7);
    sprite->updateHitbox();
    tg.game->state()->add(sprite);
    auto frame = tg.draw();
    tg.game->state()->remove(sprite);
    sprite.reset();
    EXPECT_EQ(g->width(), 1100);
    const auto first = g->bitmap->getPixel32(0, 0);
    kit::G::bitmap().remove(g);
    return std::make_pair(frame.rgba, first);
  };
  const auto banded = drawn();
  kit::Bitmap::releaseAfterUpload = false;  // the picture keeps its pixels and uploads them whole
  const auto whole = drawn();
  kit::Bitmap::releaseAfterUpload = true;
  EXPECT_TRUE(banded.first == whole.first) << "the banded texture draws differently";
  EXPECT_EQ(banded.second, whole.second) << "pixels read back after the banded load differ";
  EXPECT_EQ(kit::memory::counts()[Kind::Texture], textures);

  // Cut short after its first rows: no picture, and no texture kept.
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
  EXPECT_EQ(kit::G::bitmap().add(path.string()), nullptr);
  EXPECT_EQ(kit::memory::counts()[Kind::Texture], textures);
}

TEST(PictureMemory, OneColourPictureDrawsFromOnePixelTexture) {
  testing_support::TestGame tg;
  struct Case {
    bool smooth;
    double angle, scale, alpha;
    kit::Color fill, tint;
  };
  const Case cases[] = {
      {true, 17, 0.73, 0.8, 0xC0336699, 0xFFFFFFFF},
      {false, 0, 1.5, 1.0, 0xFF797979, 0xFF80FF40},
      {true, -90, 0.31, 0.5, 0x00000000, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    const int64_t textures = kit::memory::counts()[Kind::Texture];
    auto sprite = std::make_shared<kit::Sprite>(-40, 30);
    sprite->makeGraphic(1500, 900, c.fill, true);
    sprite->antialiasing = c.smooth;
    sprite->angle = c.angle;
    sprite->scale.set(c.scale, c.scale * 0.9);
    sprite->setAlpha(c.alpha);
    sprite->setColor(c.tint);
    tg.game->state()->add(sprite);
    const auto onePixel = tg.draw();
    EXPECT_EQ(kit::memory::counts()[Kind::Texture], textures + 4) << "a one-colour picture uploads one pixel";
    EXPECT_EQ(sprite->graphic()->width(), 1500);

    // Set to the colour it has: no longer "made as one colour", so the whole picture is uploaded.
    sprite->graphic()->bitmap->setPixel32(0, 0, c.fill);
    const auto whole = tg.draw();
    EXPECT_EQ(kit::memory::counts()[Kind::Texture], textures + 1500 * 900 * 4);
    EXPECT_TRUE(onePixel.rgba == whole.rgba) << "fill " << std::hex << c.fill << " draws differently from one pixel";
    tg.game->state()->remove(sprite);
    kit::G::bitmap().remove(sprite->graphic());
    sprite.reset();
    EXPECT_EQ(kit::memory::counts()[Kind::Texture], textures);
  }
}

}  // namespace
