// Gradient pictures: colour stops, directions, chunk bands, and sprites with fresh pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/G.h"
#include "kit/Gradient.h"
#include "support/TestGame.h"

namespace {
// Colours are laid out as alpha, red, green, blue from the top byte down, at shifts 24, 16, 8 and
// 0; shift 8 of 0xFFFF8040 gives 0x80.
int channel(kit::Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
// Rounds to the nearest whole value: from 0 to 255 at 0.0625 is 15.94, so 16.
int expectedBlend(int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); }
}  // namespace

TEST(Gradient, TwoColoursBlendPerChannelIncludingAlpha) {
  auto bmp = kit::Gradient::createGradientBitmap(3, 8, {0x00000000, 0xFFFF8040});
  ASSERT_EQ(bmp->width(), 3);
  ASSERT_EQ(bmp->height(), 8);
  for (int y = 0; y < 8; ++y) {
    // Rows are sampled at their centres, so eight rows run from 0.0625 to 0.9375 and neither end
    // colour is reached exactly.
    double t = (y + 0.5) / 8;
    kit::Color c = bmp->getPixel32(1, y);
    EXPECT_EQ(channel(c, 24), expectedBlend(0, 255, t)) << y;
    EXPECT_EQ(channel(c, 16), expectedBlend(0, 255, t)) << y;
    EXPECT_EQ(channel(c, 8), expectedBlend(0, 0x80, t)) << y;
    EXPECT_EQ(channel(c, 0), expectedBlend(0, 0x40, t)) << y;
    EXPECT_EQ(bmp->getPixel32(0, y), bmp->getPixel32(2, y));  // rows are uniform at 90 degrees
  }
}

TEST(Gradient, ThreeColoursUseTheFrameworkStops) {
  // Stops at 0, 127/255 and 1.
  auto column = kit::Gradient::createGradientArray(1, 255, {0xFF000000, 0xFFFF0000, 0xFFFFFFFF});
  ASSERT_EQ(column.size(), 255u);
  const double mid = 127.0 / 255;
  // Rows 126 and 127 lie on either side of the middle stop: 126.5/255 is just before 127/255 and
  // 127.5/255 just after.
  for (int y : {0, 60, 126, 127, 128, 200, 254}) {
    double t = (y + 0.5) / 255;
    // Up to the stop only red rises; after it red stays full and green climbs. Row 60 gives red
    // 121 and green 0, row 127 red 255 and green 1.
    int r = t <= mid ? expectedBlend(0, 255, t / mid) : 255;
    int g = t <= mid ? 0 : expectedBlend(0, 255, (t - mid) / (1 - mid));
    EXPECT_EQ(channel(column[static_cast<size_t>(y)], 16), r) << y;
    EXPECT_EQ(channel(column[static_cast<size_t>(y)], 8), g) << y;
  }
}

TEST(Gradient, RotationSetsTheDirection) {
  struct Case {
    double rotation;
    int x0, y0, x1, y1;  // first colour end, last colour end
  };
  // 0 degrees runs from left to right, and growing angles turn clockwise on the screen, so 90 runs
  // from top to bottom.
  const Case cases[] = {{0, 0, 5, 19, 5}, {90, 5, 0, 5, 19}, {180, 19, 5, 0, 5}, {270, 5, 19, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotation);
    auto bmp = kit::Gradient::createGradientBitmap(20, 20, {0xFF000000, 0xFFFFFFFF}, 1, c.rotation);
    EXPECT_LT(channel(bmp->getPixel32(c.x0, c.y0), 0), 20);
    EXPECT_GT(channel(bmp->getPixel32(c.x1, c.y1), 0), 235);
  }
}

TEST(Gradient, ChunksMakeBandsAndLeftoverRowsTakeTheLastColour) {
  auto bmp = kit::Gradient::createGradientBitmap(2, 10, {0xFF000000, 0xFF0000FF}, 3);
  // 3 bands of 3 rows over a 10/3-tall gradient box, then one row of the last colour.
  const double box = 10.0 / 3;
  for (int y = 0; y < 9; ++y) {
    int band = y / 3;
    // Each band takes the colour at its centre, measured in bands: 0.5, 1.5 and 2.5 over 3.33 are
    // 0.15, 0.45 and 0.75, which give blue 38, 115 and 191.
    EXPECT_EQ(channel(bmp->getPixel32(0, y), 0), expectedBlend(0, 255, (band + 0.5) / box)) << y;
  }
  EXPECT_EQ(bmp->getPixel32(0, 9), 0xFF0000FFu);
  // Sizes below 1 become 1; a single colour is solid.
  auto tiny = kit::Gradient::createGradientBitmap(0, -4, {0xFF123456});
  EXPECT_EQ(tiny->width(), 1);
  EXPECT_EQ(tiny->getPixel32(0, 0), 0xFF123456u);
}

TEST(Gradient, SpritesGetFreshUncachedPicturesAndOverlaysBlend) {
  testing_support::TestGame tg(nullptr, false);
  // The count is compared with this starting value, so pictures the game may already hold do not
  // matter.
  size_t cached = kit::G::bitmap().size();
  auto a = kit::Gradient::createGradientSprite(4, 4, {0xFF000000, 0xFFFFFFFF});
  auto b = kit::Gradient::createGradientSprite(4, 4, {0xFF000000, 0xFFFFFFFF});
  EXPECT_EQ(kit::G::bitmap().size(), cached);
  // Equal arguments still give two separate pictures, so drawing on one sprite's picture leaves
  // the other's alone.
  EXPECT_NE(a->graphic(), b->graphic());
  EXPECT_EQ(a->frameWidth, 4);
  EXPECT_EQ(a->frameHeight, 4);
  // An opaque gradient over part of a picture replaces it there and nowhere else.
  auto dest = kit::Bitmap::create(6, 6, 0xFF00FF00);
  // A 2 by 2 overlay placed at 1, 1 covers columns and rows 1 and 2, so the pixels at 0, 0 and 3,
  // 3 lie just outside it. Both stops have the same colour, which makes the expected value exact.
  kit::Gradient::overlayGradientOnBitmap(dest, 2, 2, {0xFFFF0000, 0xFFFF0000}, 1, 1);
  EXPECT_EQ(dest->getPixel32(1, 1), 0xFFFF0000u);
  EXPECT_EQ(dest->getPixel32(2, 2), 0xFFFF0000u);
  EXPECT_EQ(dest->getPixel32(3, 3), 0xFF00FF00u);
  EXPECT_EQ(dest->getPixel32(0, 0), 0xFF00FF00u);
}
