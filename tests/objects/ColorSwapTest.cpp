// The colour swap: its uniform values and setters, what scripts reach by name, and the colour
// maths looked at in captured frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Renderer.h"
#include "kit/Game.h"
#include "kit/Sprite.h"
#include "objects/ColorSwap.h"
#include "startup/ClientPrefs.h"
#include "support/TestGame.h"

using brisko::ColorSwap;
using kit::Reflect;
using kit::Value;
using testing_support::TestGame;

namespace {

std::vector<float> uTimeOf(const ColorSwap& c) { return c.shader->uTime(); }

TEST(ColorSwap, StartsNeutralAndSettersWriteTheirComponent) {
  ColorSwap c;
  EXPECT_EQ(uTimeOf(c), (std::vector<float>{0, 0, 0}));
  EXPECT_FALSE(c.shader->awesomeOutline());
  EXPECT_EQ(c.hue, 0);

  EXPECT_DOUBLE_EQ(c.set_hue(0.25), 0.25);
  EXPECT_DOUBLE_EQ(c.set_saturation(-0.5), -0.5);
  EXPECT_DOUBLE_EQ(c.set_brightness(0.75), 0.75);
  EXPECT_EQ(uTimeOf(c), (std::vector<float>{0.25f, -0.5f, 0.75f}));
  EXPECT_DOUBLE_EQ(c.saturation, -0.5);

  // A list that a script shortened is grown before the component is written.
  c.shader->setUTime({});
  c.set_brightness(0.5);
  EXPECT_EQ(uTimeOf(c), (std::vector<float>{0, 0, 0.5f}));
  c.set_hue(0.1);
  EXPECT_EQ(uTimeOf(c), (std::vector<float>{0.1f, 0, 0.5f}));
}

TEST(ColorSwap, LaneColourComesFromTheSettingsScaled) {
  auto saved = brisko::ClientPrefs::arrowHSV;
  brisko::ClientPrefs::arrowHSV = {{0, 0, 0}, {90, -50, 20}, {180}, {0, 0, 0}};
  struct Case {
    int lane;
    bool found;
    double h, s, b;
  } cases[] = {
      {1, true, 0.25, -0.5, 0.2}, {5, true, 0.25, -0.5, 0.2},  // lane mod 4
      {2, true, 0.5, 0, 0},                                    // a short row counts missing entries as 0
      {-1, false, 9, 9, 9},
  };
  for (const auto& c : cases) {
    brisko::LaneColor out{9, 9, 9};
    EXPECT_EQ(brisko::laneColor(c.lane, out), c.found) << c.lane;
    EXPECT_DOUBLE_EQ(out.hue, c.h) << c.lane;
    EXPECT_DOUBLE_EQ(out.saturation, c.s) << c.lane;
    EXPECT_DOUBLE_EQ(out.brightness, c.b) << c.lane;
  }
  brisko::ClientPrefs::arrowHSV = {};
  brisko::LaneColor out;
  EXPECT_FALSE(brisko::laneColor(0, out));
  brisko::ClientPrefs::arrowHSV = saved;
}

TEST(ColorSwap, ScriptsWriteThroughTheSettersOrStoreBareValues) {
  auto c = std::make_shared<ColorSwap>();
  Value v = Value::object(c);
  std::string error;
  ASSERT_TRUE(Reflect::setField(v, "hue", Value(0.5), &error)) << error;
  EXPECT_DOUBLE_EQ(c->hue, 0.5);
  EXPECT_FLOAT_EQ(uTimeOf(*c)[0], 0.5f);

  ASSERT_TRUE(Reflect::setField(v, "brightness", Value(-1), &error, kit::WriteMode::Bare)) << error;
  EXPECT_DOUBLE_EQ(c->brightness, -1);
  EXPECT_FLOAT_EQ(uTimeOf(*c)[2], 0.f);  // a bare write only stores the number

  ASSERT_TRUE(Reflect::setPath(v, "shader.awesomeOutline", Value(true), &error)) << error;
  EXPECT_TRUE(c->shader->awesomeOutline());
  EXPECT_EQ(Reflect::getPath(v, "shader.uTime[0]").asNumber(), 0.5);
  Value made = Reflect::create("ColorSwap", {});
  ASSERT_TRUE(made.as<ColorSwap>());
  EXPECT_EQ(Reflect::callMethod(made, "set_saturation", {Value(0.3)}).asNumber(), 0.3);
}

// A screen with a white (or black) backdrop and one small test sprite drawn with a colour swap.
struct SwapScreen : kit::State {
  kit::Color backdrop = kit::colors::WHITE;
  std::shared_ptr<kit::Sprite> sprite;
  ColorSwap swap;
  void create() override {
    auto back = std::make_shared<kit::Sprite>(0, 0);
    back->makeGraphic(64, 64, backdrop);
    add(back);
    sprite = std::make_shared<kit::Sprite>(10, 10);
    sprite->shader = swap.shader;
    add(sprite);
  }
  // Shows a 20 × 20 picture whose centre 10 × 10 is `inner` and whose border is `outer`.
  void picture(kit::Color inner, kit::Color outer) {
    auto bmp = kit::Bitmap::create(20, 20, outer);
    bmp->fillRect(kit::Rect(5, 5, 10, 10), inner);
    sprite->loadGraphic(kit::G::bitmap().addBitmap(bmp, true));
  }
};

int channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

void expectNear(uint32_t got, uint32_t want, const std::string& what) {
  for (int shift : {16, 8, 0})
    EXPECT_NEAR(channel(got, shift), channel(want, shift), 3)
        << what << std::hex << ": got 0x" << got << ", want 0x" << want;
}

TEST(ColorSwap, ShiftsHueSaturationAndBrightnessOfDrawnPixels) {
  struct Case {
    const char* what;
    double h, s, b;
    kit::Color source;  // drawn over white
    kit::Color seen;
  } cases[] = {
      {"no shift", 0, 0, 0, 0xFF336699, 0xFF336699},
      {"hue +0.5 turns red to cyan", 0.5, 0, 0, 0xFFFF0000, 0xFF00FFFF},
      {"hue -0.5 is the same turn", -0.5, 0, 0, 0xFFFF0000, 0xFF00FFFF},
      {"a full turn changes nothing", 1, 0, 0, 0xFFFF0000, 0xFFFF0000},
      {"hue +1/3 turns red to green", 1.0 / 3, 0, 0, 0xFFFF0000, 0xFF00FF00},
      {"saturation -1 gives grey of the same value", 0, -1, 0, 0xFFCC3333, 0xFFCCCCCC},
      {"saturation +1 saturates fully", 0, 1, 0, 0xFFCC6666, 0xFFCC0000},
      {"saturation +1 turns grey red", 0, 1, 0, 0xFF808080, 0xFF800000},
      {"brightness -1 gives black", 0, 0, -1, 0xFF30A040, 0xFF000000},
      {"brightness +1 doubles and clamps", 0, 0, 1, 0xFF406080, 0xFF80C0FF},
      // Half-transparent red turned black keeps its alpha: half black over white.
      {"alpha kept", 0, 0, -1, 0x80FF0000, 0xFF7F7F7F},
  };
  TestGame tg([] { return std::make_shared<SwapScreen>(); });
  auto* screen = static_cast<SwapScreen*>(tg.game->state());
  for (const auto& c : cases) {
    screen->picture(c.source, c.source);
    screen->swap.set(c.h, c.s, c.b);
    tg.step();
    auto cap = tg.draw();
    expectNear(cap.at(20, 20), c.seen, c.what);
    expectNear(cap.at(5, 5), 0xFFFFFFFF, std::string(c.what) + " (backdrop untouched)");
  }
}

TEST(ColorSwap, OutlineWhitensTransparentPixelsThreeTexelsFromOpaqueOnes) {
  TestGame tg([] {
    auto s = std::make_shared<SwapScreen>();
    s->backdrop = kit::colors::BLACK;
    return s;
  });
  auto* screen = static_cast<SwapScreen*>(tg.game->state());
  screen->picture(0xFF0000FF, 0x00000000);  // opaque blue in texels 5-14, transparent around
  tg.step();
  auto plain = tg.draw();
  expectNear(plain.at(10 + 17, 10 + 10), 0xFF000000, "outline off: transparent stays");

  screen->swap.shader->setAwesomeOutline(true);
  tg.step();
  auto cap = tg.draw();
  struct Case {
    int texelX, texelY;
    kit::Color seen;
  } cases[] = {
      {17, 10, 0xFFFFFFFF},  // 3 right of the last opaque column (14)
      {2, 10, 0xFFFFFFFF},   // 3 left of the first (5)
      {10, 17, 0xFFFFFFFF},  // 3 below
      {18, 10, 0xFF000000},  // 4 away: nothing opaque 3 texels off
      {16, 16, 0xFF000000},  // diagonal neighbours do not count
      {10, 10, 0xFF0000FF},  // opaque pixels keep their colour
  };
  for (const auto& c : cases)
    expectNear(cap.at(10 + c.texelX, 10 + c.texelY), c.seen,
               "texel " + std::to_string(c.texelX) + "," + std::to_string(c.texelY));
}

// Hue and saturation shifts and darkening keep every colour within its alpha, so a camera may draw
// the swapped sprites straight into the frame: the frame is the one its own target gives. Brightening
// may lift colour above alpha, and the camera keeps its target.
TEST(ColorSwap, CamerasDrawSwappedSpritesStraightUnlessTheyAreBrightened) {
  struct Case {
    const char* what;
    double h, s, b;
    bool straight;
  } cases[] = {
      {"no shift", 0, 0, 0, true},
      {"hue and saturation", 0.3, 0.4, 0, true},
      {"darkened", 0.1, -0.5, -0.4, true},
      {"brightened", 0, 0, 0.5, false},
  };
  TestGame tg([] { return std::make_shared<SwapScreen>(); });
  auto* screen = static_cast<SwapScreen*>(tg.game->state());
  screen->picture(0xC0E03010, 0x5020A0F0);  // see-through, so colour and alpha differ
  auto cam = kit::G::camera();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    screen->swap.set(c.h, c.s, c.b);
    EXPECT_EQ(screen->swap.shader->writesPremultiplied(), c.straight);
    tg.step();
    auto frame = tg.draw();
    EXPECT_EQ(tg.game->renderer()->drawnThroughTarget(*cam), !c.straight);
    cam->setFilters({std::make_shared<kit::Shader>()});  // a live pass that copies the picture
    auto throughTarget = tg.draw();
    cam->setFilters({});
    if (c.straight) EXPECT_EQ(frame.rgba, throughTarget.rgba);
  }
  // A program replaced by a script claims nothing.
  screen->swap.set(0, 0, 0);
  screen->swap.shader->setSources("#pragma header\nvoid main() { gl_FragColor = vec4(1.0, 1.0, 1.0, 0.0); }\n");
  EXPECT_FALSE(screen->swap.shader->writesPremultiplied());
}

}  // namespace
