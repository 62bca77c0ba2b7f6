// Pixel checks of sprite drawing: trimmed and rotated Sparrow frames, flips, scale, cameras.
#include <gtest/gtest.h>

#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Sprite.h"
#include "support/TestGame.h"

using testing_support::TestGame;

namespace {

constexpr kit::Color RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, YELLOW = 0xFFFFFF00,
                     BLACK = 0xFF000000, WHITE = 0xFFFFFFFF;

// A 32×16 sheet: a trimmed 8×6 red frame with a green top-left pixel at (0, 0), and a rotated
// frame stored at (20, 0) as 6 wide × 10 high with a blue and a yellow marker.
kit::GraphicPtr makeSheet() {
  auto bmp = kit::Bitmap::create(32, 16, 0);
  bmp->fillRect(kit::Rect(0, 0, 8, 6), RED);
  bmp->setPixel32(0, 0, GREEN);
  bmp->fillRect(kit::Rect(20, 0, 6, 10), WHITE);
  bmp->setPixel32(25, 0, BLUE);    // upright: top-left
  bmp->setPixel32(20, 9, YELLOW);  // upright: bottom-right
  return kit::G::bitmap().addBitmap(bmp, false, "test-sheet");
}

const char* kSheetXml = R"(<?xml version="1.0" encoding="utf-8"?>
<TextureAtlas imagePath="sheet.png">
  <SubTexture name="trim0000" x="0" y="0" width="8" height="6" frameX="-3" frameY="-2" frameWidth="16" frameHeight="12"/>
  <SubTexture name="rot0000" x="20" y="0" width="6" height="10" rotated="true"/>
</TextureAtlas>)";

struct DrawScene : kit::State {
  std::shared_ptr<kit::Sprite> sprite;
  std::string frame = "trim";
  void create() override {
    sprite = std::make_shared<kit::Sprite>(100, 100);
    sprite->setFrames(kit::FrameCollection::fromSparrow(makeSheet(), kSheetXml, "sheet.xml"));
    sprite->animation.addByPrefix("trim", "trim", 24, false);
    sprite->animation.addByPrefix("rot", "rot", 24, false);
    sprite->animation.play(frame);
    add(sprite);
  }
};

}  // namespace

TEST(SpriteDraw, TrimmedFrameSitsInsideItsUntrimmedBox) {
  TestGame tg([] { return std::make_shared<DrawScene>(); });
  auto* scene = static_cast<DrawScene*>(tg.game->state());
  EXPECT_EQ(scene->sprite->frameWidth, 16);
  EXPECT_EQ(scene->sprite->frameHeight, 12);
  EXPECT_EQ(scene->sprite->width, 16);
  auto cap = tg.draw();
  ASSERT_EQ(cap.width, 1280);
  EXPECT_EQ(cap.at(103, 102), GREEN);  // the stored top-left, shifted by the trim
  EXPECT_EQ(cap.at(104, 102), RED);
  EXPECT_EQ(cap.at(110, 107), RED);    // last stored pixel
  EXPECT_EQ(cap.at(111, 108), BLACK);  // outside the stored picture
  EXPECT_EQ(cap.at(102, 102), BLACK);
}

TEST(SpriteDraw, FlipMirrorsInsideTheUntrimmedBox) {
  TestGame tg([] { return std::make_shared<DrawScene>(); });
  auto* scene = static_cast<DrawScene*>(tg.game->state());
  scene->sprite->flipX = true;
  auto cap = tg.draw();
  // Box x 3..10 mirrored in a 16-wide box → 5..12; the green pixel (box x 3) lands at box x 12.
  EXPECT_EQ(cap.at(112, 102), GREEN);
  EXPECT_EQ(cap.at(105, 102), RED);
  EXPECT_EQ(cap.at(104, 102), BLACK);
}

TEST(SpriteDraw, RotatedFrameIsTurnedUpright) {
  TestGame tg([] {
    auto s = std::make_shared<DrawScene>();
    s->frame = "rot";
    return s;
  });
  auto* scene = static_cast<DrawScene*>(tg.game->state());
  EXPECT_EQ(scene->sprite->frameWidth, 10);
  EXPECT_EQ(scene->sprite->frameHeight, 6);
  auto cap = tg.draw();
  EXPECT_EQ(cap.at(100, 100), BLUE);
  EXPECT_EQ(cap.at(109, 105), YELLOW);
  EXPECT_EQ(cap.at(105, 103), WHITE);
  EXPECT_EQ(cap.at(110, 100), BLACK);
  EXPECT_EQ(cap.at(100, 106), BLACK);
}

TEST(SpriteDraw, ScaleAndAnglePivotOnTheOrigin) {
  TestGame tg;
  auto s = std::make_shared<kit::Sprite>(200, 200);
  s->makeGraphic(10, 20, RED);
  s->scale.set(2, 2);  // origin (5, 10): the image spans 195..215 × 190..230
  tg.game->state()->add(s);
  auto cap = tg.draw();
  EXPECT_EQ(cap.at(195, 190), RED);
  EXPECT_EQ(cap.at(214, 229), RED);
  EXPECT_EQ(cap.at(194, 200), BLACK);
  EXPECT_EQ(cap.at(215, 200), BLACK);
  s->scale.set(1, 1);
  s->angle = 90;  // 20 wide × 10 high around the centre (205, 210)
  cap = tg.draw();
  EXPECT_EQ(cap.at(196, 206), RED);
  EXPECT_EQ(cap.at(213, 213), RED);
  EXPECT_EQ(cap.at(205, 202), BLACK);
}

TEST(SpriteDraw, ScrollFactorZoomAndTint) {
  TestGame tg;
  auto world = std::make_shared<kit::Sprite>(600, 300);
  world->makeGraphic(4, 4, WHITE);
  world->setColor(0xFF00FF);  // tint multiplies: white → magenta
  auto pinned = std::make_shared<kit::Sprite>(10, 10);
  pinned->makeGraphic(4, 4, GREEN);
  pinned->scrollFactor.set(0, 0);
  tg.game->state()->add(world);
  tg.game->state()->add(pinned);
  kit::G::camera()->scroll.set(100, 50);
  auto cap = tg.draw();
  EXPECT_EQ(cap.at(501, 251), 0xFFFF00FF);
  EXPECT_EQ(cap.at(11, 11), GREEN);
  // Zoom 2 about the camera centre (640, 360): camera-space p → centre + 2 (p − centre).
  kit::G::camera()->setZoom(2);
  cap = tg.draw();
  EXPECT_EQ(cap.at(361, 141), 0xFFFF00FF);
  EXPECT_EQ(cap.at(367, 147), 0xFFFF00FF);
  EXPECT_EQ(cap.at(369, 141), BLACK);
  EXPECT_EQ(cap.at(11, 11), BLACK);  // the pinned sprite is zoomed off the picture
}

TEST(SpriteDraw, AlphaBlendsOverTheBackground) {
  TestGame tg;
  auto s = std::make_shared<kit::Sprite>(0, 0);
  s->makeGraphic(10, 10, WHITE);
  s->setAlpha(0.5);
  tg.game->state()->add(s);
  auto cap = tg.draw();
  uint32_t p = cap.at(5, 5);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 2);
  s->setAlpha(3);
  EXPECT_EQ(s->alpha(), 1);
}

TEST(SpriteDraw, BadSheetsGiveEmptyFramesAndOneMessage) {
  TestGame tg;
  std::vector<std::string> messages;
  kit::setLogSink([&](const std::string& m) { messages.push_back(m); });
  auto missing = kit::G::bitmap().add("tests/fixtures/nothing-here.png");
  EXPECT_EQ(missing, nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("nothing-here.png"), std::string::npos);

  auto g = makeSheet();
  messages.clear();
  auto broken = kit::FrameCollection::fromSparrow(g, "<TextureAtlas><SubTexture name=", "broken.xml");
  EXPECT_EQ(broken->numFrames(), 0u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("broken.xml"), std::string::npos);

  // A description nested 50,000 elements deep is refused with a line naming it, never walked.
  std::string deep;
  for (int i = 0; i < 50000; ++i) deep += "<a>";
  for (int i = 0; i < 50000; ++i) deep += "</a>";
  messages.clear();
  auto nested = kit::FrameCollection::fromSparrow(g, "<TextureAtlas>" + deep + "</TextureAtlas>", "deep.xml");
  EXPECT_EQ(nested->numFrames(), 0u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("deep.xml"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("nested deeper"), std::string::npos) << messages[0];

  // An entity declared to read a file is never expanded.
  auto g2 = kit::G::bitmap().addBitmap(kit::Bitmap::create(8, 8, RED), false, "entity-sheet");
  auto ent = kit::FrameCollection::fromSparrow(
      g2,
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<TextureAtlas><SubTexture name=\"&x;\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/></TextureAtlas>",
      "entity.xml");
  for (auto& f : ent->frames) EXPECT_EQ(f->name.find("root"), std::string::npos);

  auto g3 = kit::G::bitmap().addBitmap(kit::Bitmap::create(8, 8, RED), false, "packer-sheet");
  messages.clear();
  auto packer = kit::FrameCollection::fromSpriteSheetPacker(g3, "a = 0 0 4 4\n\n   \nb = 4 4 x\nc = 4 0 4 4\n", "p.txt");
  EXPECT_EQ(packer->numFrames(), 2u);  // blank lines skipped, the bad line reported
  EXPECT_EQ(messages.size(), 1u);

  auto sprite = std::make_shared<kit::Sprite>();
  sprite->setFrames(broken);
  sprite->animation.play("idle");  // nothing to play: no crash
  tg.game->state()->add(sprite);
  tg.step();
  tg.draw();
  kit::setLogSink(nullptr);
}
