// The display list the atlas player draws with: children order, reparenting, bounds, colour
// transforms down the tree, sampling and compositing of the CPU drawer.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/Bitmap.h"
#include "kit/display/DisplayObject.h"
#include "kit/display/Draw.h"

using kit::display::BitmapNode;
using kit::display::ColorTransform;
using kit::display::Container;

namespace {

// Colours are packed as 0xAARRGGBB. The top byte FF makes these opaque, so an equality check
// against one of them covers alpha as well as colour.
constexpr kit::Color RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, WHITE = 0xFFFFFFFF;

std::shared_ptr<BitmapNode> solid(int w, int h, kit::Color c, bool smooth = false) {
  return std::make_shared<BitmapNode>(kit::Bitmap::create(w, h, c), kit::display::PixelSnapping::Auto, smooth);
}

// The shift picks the byte: 24 alpha, 16 red, 8 green, 0 blue. channel(0xFF00FF00, 8) is 255, and
// the mask drops the bytes above the chosen one.
int channel(kit::Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

TEST(AtlasDisplay, ChildrenKeepOrderAndMoveBetweenParents) {
  auto a = std::make_shared<Container>(), b = std::make_shared<Container>();
  auto x = solid(1, 1, RED), y = solid(1, 1, GREEN);
  ASSERT_TRUE(a->addChild(x));
  ASSERT_TRUE(a->addChild(y));
  EXPECT_EQ(a->getChildIndex(x.get()), 0);
  ASSERT_TRUE(a->addChildAt(y, 0));  // an existing child moves
  EXPECT_EQ(a->getChildAt(0), y);
  // Still two, because adding a child that is already there changes its position instead of
  // inserting it a second time.
  EXPECT_EQ(a->numChildren(), 2);

  ASSERT_TRUE(b->addChild(x));  // taken from its old parent
  EXPECT_EQ(a->numChildren(), 1);
  EXPECT_EQ(x->parent(), b.get());

  EXPECT_FALSE(b->addChild(b));  // itself
  // b has to sit inside a before the next check: only then is a an ancestor of b, and adding it
  // would close a cycle.
  ASSERT_TRUE(a->addChild(b));
  EXPECT_FALSE(b->addChild(a));  // an ancestor
  EXPECT_FALSE(a->addChild(nullptr));
  EXPECT_EQ(a->getChildAt(7), nullptr);
  EXPECT_EQ(a->removeChildAt(7), nullptr);

  // This drops the last owner of the container, so it is destroyed here, while y and b live on
  // through the local pointers. Had the refused addChild(a) kept a reference, the parents below
  // would still be set.
  a.reset();  // the children outlive their parent and forget it
  EXPECT_EQ(y->parent(), nullptr);
  EXPECT_EQ(b->parent(), nullptr);
}

TEST(AtlasDisplay, BoundsUniteChildrenUnderTheirMatricesButNotTheOwnOne) {
  Container root;
  EXPECT_EQ(root.getBounds(), kit::Rect(0, 0, 0, 0));  // nothing drawn
  auto inner = std::make_shared<Container>();
  inner->setX(10);
  inner->setY(20);
  auto r = solid(4, 3, RED);
  // Placed at 10 - 2 = 8 across and 20 down in the root, so the 4 × 3 rectangle covers (8, 20) to
  // (12, 23).
  r->setX(-2);
  inner->addChild(r);
  auto turned = solid(3, 5, RED);
  // The quarter turn makes the 3 × 5 image 5 wide and 3 high, lying above its own origin (y from
  // -3 to 0). Moved by (4, 9), it covers (4, 6) to (9, 9).
  turned->setRotation(-90);
  turned->setX(4);
  turned->setY(6 + 3);
  root.addChild(inner);
  root.addChild(turned);
  root.addChild(std::make_shared<Container>());  // empty: no contribution
  root.setX(1000);                               // own placement is not part of the bounds
  // A node reports its bounds in its own coordinates, so neither the turn nor the position shows
  // here.
  EXPECT_EQ(turned->getBounds(), kit::Rect(0, 0, 3, 5));
  EXPECT_EQ(root.getBounds(), kit::Rect(4, 6, 8, 17));  // (4, 6) … (12, 23)
  EXPECT_DOUBLE_EQ(turned->rotation(), -90);
}

TEST(AtlasDisplay, ColourTransformsCombineDownTheTree) {
  Container root;
  auto parent = std::make_shared<Container>();
  // The first four numbers multiply red, green, blue and alpha; the last four are added to them in
  // the same order.
  parent->colorTransform = ColorTransform(0.5, 1, 1, 1, 10, 0, 0, 0);
  auto leaf = solid(1, 1, WHITE);
  leaf->colorTransform = ColorTransform(0.2, 0, 1, 1, 9, 30, 0, 0);
  parent->addChild(leaf);
  root.addChild(parent);
  // Its multipliers are all zero, so applying it would wipe out the colour that is checked below.
  root.colorTransform = ColorTransform(0, 0, 0, 0);  // the root's own transform is not applied
  kit::Bitmap target(1, 1);
  kit::display::draw(target, root);
  // leaf first (255 × 0.2 + 9 = 60, 30), then the parent (60 × 0.5 + 10 = 40).
  EXPECT_EQ(target.getPixel32(0, 0), kit::argb(255, 40, 30, 255));

  // The receiver applies first: (v × 0.2 + 9) × 0.5 + 10 = v × 0.1 + 14.5. In the other order the
  // offset would be 10 × 0.2 + 9 = 11.
  ColorTransform combined = leaf->colorTransform.then(parent->colorTransform);
  EXPECT_DOUBLE_EQ(combined.redMultiplier, 0.1);
  EXPECT_DOUBLE_EQ(combined.redOffset, 14.5);
}

TEST(AtlasDisplay, SamplingNearestOrBilinear) {
  // A black and a white pixel drawn twice as wide.
  auto src = kit::Bitmap::create(2, 1, 0xFF000000);
  src->setPixel32(1, 0, WHITE);
  struct Case {
    bool nodeSmoothing, drawSmoothing;
    // Red level of the four target columns. The source pixel centres lie at 0.5 and 1.5, so a
    // sample at 0.75 is a quarter of the way to white: 255 × 0.25 rounds to 64. Samples beyond the
    // outer centres keep the edge colour.
    int expected[4];
  } cases[] = {
      {false, true, {0, 0, 255, 255}},
      {true, false, {0, 0, 255, 255}},
      {true, true, {0, 64, 191, 255}},  // centres at 0.25, 0.75, 1.25, 1.75 of the source
  };
  for (const auto& c : cases) {
    Container root;
    auto node = std::make_shared<BitmapNode>(src, kit::display::PixelSnapping::Auto, c.nodeSmoothing);
    kit::Matrix m;
    m.scale(2, 1);
    node->setMatrix(m);
    root.addChild(node);
    kit::Bitmap target(4, 1);
    kit::display::draw(target, root, c.drawSmoothing);
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(channel(target.getPixel32(x, 0), 16), c.expected[x]) << "x " << x << " smoothing " << c.nodeSmoothing
                                                                     << "/" << c.drawSmoothing;
      // The outer columns must stay opaque too, so sampling at the edge may not blend with
      // transparency outside the image.
      EXPECT_EQ(channel(target.getPixel32(x, 0), 24), 255);
    }
  }
}

TEST(AtlasDisplay, WholePixelAndQuarterTurnPlacementIsExact) {
  auto src = kit::Bitmap::create(3, 5, GREEN);
  // Two opposite corners are marked, which tells a turn from a mirror image. Both nodes ask for
  // smoothing, yet the colours must arrive unblended.
  src->setPixel32(0, 0, BLUE);
  src->setPixel32(2, 4, RED);
  Container root;
  auto node = std::make_shared<BitmapNode>(src, kit::display::PixelSnapping::Auto, true);
  // The turn takes (x, y) to (y, -x). The centre of stored pixel (0, 0) goes to (0.5, -0.5), and
  // after the move by (4, 9) to (4.5, 8.5), which is target pixel (4, 8).
  node->setRotation(-90);
  node->setX(4);
  node->setY(6 + 3);
  root.addChild(node);
  auto moved = std::make_shared<BitmapNode>(src, kit::display::PixelSnapping::Auto, true);
  moved->setX(20.4);  // snapped to 20
  moved->setY(1);
  root.addChild(moved);
  kit::Bitmap target(30, 12);
  kit::display::draw(target, root);
  EXPECT_EQ(target.getPixel32(4, 8), BLUE);  // stored top-left shows bottom-left
  EXPECT_EQ(target.getPixel32(8, 6), RED);   // stored bottom-right shows top-right
  EXPECT_EQ(target.getPixel32(6, 7), GREEN);
  // The image fills columns 4 to 8 and rows 6 to 8, so this is the first column past it; the next
  // check takes the row just above.
  EXPECT_EQ(target.getPixel32(9, 7), 0u);
  EXPECT_EQ(target.getPixel32(4, 5), 0u);
  EXPECT_EQ(target.getPixel32(20, 1), BLUE);
  EXPECT_EQ(target.getPixel32(22, 5), RED);
  EXPECT_EQ(target.getPixel32(23, 5), 0u);
}

TEST(AtlasDisplay, AlphaCompositesOverTheTarget) {
  Container root;
  auto under = solid(2, 1, BLUE);
  auto over = solid(1, 1, kit::argb(128, 255, 0, 0));
  auto faded = solid(1, 1, RED);
  faded->setX(1);
  // An opaque red at half node alpha has to give the same mix as the half transparent red bitmap
  // in column 0.
  faded->alpha = 0.5;
  root.addChild(under);
  root.addChild(over);
  root.addChild(faded);
  kit::Bitmap target(3, 1);
  // This column starts half transparent, so the result depends on the target's alpha as well as on
  // that of the source.
  target.setPixel32(2, 0, kit::argb(128, 0, 0, 255));
  auto lone = solid(1, 1, kit::argb(128, 255, 0, 0));
  lone->setX(2);
  root.addChild(lone);
  kit::display::draw(target, root);
  for (int x : {0, 1}) {
    kit::Color p = target.getPixel32(x, 0);
    EXPECT_EQ(channel(p, 24), 255);
    EXPECT_NEAR(channel(p, 16), 128, 1) << x;
    EXPECT_NEAR(channel(p, 0), 127, 1) << x;
  }
  // Half over half: alpha 1 - 0.5 × 0.5, colour weighted 2 : 1 toward the top.
  kit::Color p = target.getPixel32(2, 0);
  EXPECT_NEAR(channel(p, 24), 192, 1);
  // The stored colour is not premultiplied: two thirds of 255 is 170, where a premultiplied red
  // would read about 128.
  EXPECT_NEAR(channel(p, 16), 170, 1);
  EXPECT_NEAR(channel(p, 0), 85, 1);
}

TEST(AtlasDisplay, InvisibleAndOffTargetContentDrawsNothing) {
  Container root;
  auto hidden = solid(2, 2, RED);
  hidden->visible = false;
  auto outside = solid(2, 2, RED);
  outside->setX(-5);
  auto degenerate = solid(2, 2, RED);
  // With a and d at zero the rectangle collapses to a point and the matrix has no inverse to lead
  // from target pixels back to the source.
  kit::Matrix flat;
  flat.a = 0;
  flat.d = 0;
  degenerate->setMatrix(flat);
  root.addChild(hidden);
  root.addChild(outside);
  root.addChild(degenerate);
  kit::Bitmap target(2, 2);
  kit::display::draw(target, root);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(target.getPixel32(x, y), 0u);
}

// BitmapSizesAreCapped in the frame maker tests spells out the same number, so a change of this
// fallback has to be made in both places.
TEST(AtlasDisplay, BitmapSideCapWithoutARenderer) { EXPECT_EQ(kit::display::maxBitmapSize(), 4096); }
