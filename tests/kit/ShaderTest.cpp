// Shaders on sprites and cameras, looked at in captured frames: the dialect, uniforms by name,
// run-time shaders with a ticking time, camera filters, and broken shaders falling back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Shader.h"
#include "kit/Sprite.h"
#include "support/TestGame.h"

using testing_support::Capture;
using testing_support::TestGame;

namespace {

// Colours are packed as alpha, red, green, blue from the highest byte down, and captured pixels
// compare in the same order.
constexpr kit::Color RED = 0xFFFF0000, BLACK = 0xFF000000, WHITE = 0xFFFFFFFF, CYAN = 0xFF00FFFF;

// The sprite covers x and y from 100 up to 120, so the tests sample (110, 110) for the sprite and
// (50, 50) or (90, 90) for the bare background.
struct ShaderScreen : kit::State {
  std::shared_ptr<kit::Sprite> sprite;
  void create() override {
    sprite = std::make_shared<kit::Sprite>(100, 100);
    sprite->makeGraphic(20, 20, RED);
    add(sprite);
  }
};

// The cast is unchecked, so it is valid only for a TestGame built with the ShaderScreen factory
// whose state has not been switched.
ShaderScreen* screenOf(TestGame& tg) { return static_cast<ShaderScreen*>(tg.game->state()); }

// Shift 16 picks red, 8 green and 0 blue.
int channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Collects log messages for as long as it lives. The sink holds a pointer to this object, so it
// must stay where it was constructed.
struct Messages {
  std::vector<std::string> list;
  Messages() {
    kit::setLogSink([this](const std::string& m) { list.push_back(m); });
  }
  ~Messages() { kit::setLogSink({}); }
};

}  // namespace

TEST(Shader, ADialectShaderColoursTheSprite) {
  TestGame tg([] { return std::make_shared<ShaderScreen>(); });
  auto sh = std::make_shared<kit::Shader>(R"(
#pragma header
void main() {
  vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
  gl_FragColor = vec4(c.g, c.r, c.b, c.a);  // swap red and green
}
)", "", "swap");
  screenOf(tg)->sprite->shader = sh;
  Capture cap = tg.draw();
  // Red enters as (1, 0, 0), and swapping the first two channels gives (0, 1, 0), opaque green.
  EXPECT_EQ(cap.at(110, 110), 0xFF00FF00u);
  EXPECT_EQ(cap.at(90, 90), BLACK);
  EXPECT_FALSE(sh->failed());
}

TEST(Shader, UniformsSetByNameTakeEffectAtTheNextDraw) {
  TestGame tg([] { return std::make_shared<ShaderScreen>(); });
  auto sh = std::make_shared<kit::Shader>(R"(
#pragma header
uniform float amount;
uniform vec2 pair;
uniform vec3 tint;
uniform bool useTint;
void main() {
  vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
  if (useTint) gl_FragColor = vec4(tint * c.a, c.a);
  else gl_FragColor = vec4(amount, pair.x, pair.y, 1.0);
}
)", "", "uniforms");
  screenOf(tg)->sprite->shader = sh;
  // useTint is left unset and reads as false, so the first frame takes the branch built from
  // amount and pair.
  sh->setFloat("amount", {1.0f});
  sh->setFloat("pair", {0.5f, 0.25f});
  Capture a = tg.draw();
  uint32_t c = a.at(110, 110);
  EXPECT_EQ(channel(c, 16), 255);
  // 0.5 times 255 is 127.5 and 0.25 times 255 is 63.75; the tolerance of 1 allows for either
  // rounding.
  EXPECT_NEAR(channel(c, 8), 128, 1);
  EXPECT_NEAR(channel(c, 0), 64, 1);
  // Changed between frames: the next draw shows it.
  sh->setFloat("tint", {0.0f, 0.0f, 1.0f});
  sh->setBool("useTint", true);
  Capture b = tg.draw();
  EXPECT_EQ(b.at(110, 110), 0xFF0000FFu);
}

TEST(Shader, UniformsNeverSetReadAsZeroEvenWithAnInitialiser) {
  TestGame tg([] { return std::make_shared<ShaderScreen>(); });
  auto sh = std::make_shared<kit::Shader>(R"(
#pragma header
uniform float level = 1.0;
uniform vec3 colour;
void main() {
  gl_FragColor = vec4(level, colour.g, colour.b, 1.0);
}
)", "", "zeros");
  screenOf(tg)->sprite->shader = sh;
  // The shader outputs only the green and blue parts of colour, which this one-element value does
  // not supply. level is never set, and had its initialiser counted, red would be 255 and not 0.
  sh->setFloat("colour", {1.0f});  // shorter than a vec3: zeros are uploaded
  Capture cap = tg.draw();
  EXPECT_EQ(cap.at(110, 110), BLACK);
}

TEST(Shader, ARuntimeShaderWithATickingTime) {
  TestGame tg([] { return std::make_shared<ShaderScreen>(); });
  auto sh = std::make_shared<kit::Shader>(R"(
#pragma header
uniform float iTime;
void main() {
  gl_FragColor = vec4(fract(iTime), 0.0, 0.0, 1.0);
}
)", "", "clock");
  screenOf(tg)->sprite->shader = sh;
  double time = 0;
  std::vector<int> reds;
  for (int i = 0; i < 3; ++i) {
    // Multiples of 0.25 are exact in a float, so the reds should be 63.75, 127.5 and 191.25 before
    // rounding.
    time += 0.25;
    sh->setFloat("iTime", {static_cast<float>(time)});
    tg.step(0.25);
    reds.push_back(channel(tg.draw().at(110, 110), 16));
  }
  EXPECT_NEAR(reds[0], 64, 1);
  EXPECT_NEAR(reds[1], 128, 1);
  EXPECT_NEAR(reds[2], 191, 1);
}

TEST(Shader, ACameraFilterThatInvertsColoursInvertsThePicture) {
  TestGame tg([] { return std::make_shared<ShaderScreen>(); });
  auto invert = std::make_shared<kit::Shader>(R"(
#pragma header
void main() {
  vec4 c = texture2D(bitmap, openfl_TextureCoordv);
  gl_FragColor = vec4(c.a - c.rgb, c.a);
}
)", "", "invert");
  Capture plain = tg.draw();
  ASSERT_EQ(plain.at(110, 110), RED);
  ASSERT_EQ(plain.at(50, 50), BLACK);
  // The filter works on the whole camera picture, background included: opaque black gives 1 - 0 in
  // each channel, white, and red (1, 0, 0) gives (0, 1, 1), cyan.
  kit::G::camera()->setFilters({invert});
  Capture inverted = tg.draw();
  EXPECT_EQ(inverted.at(110, 110), CYAN);
  EXPECT_EQ(inverted.at(50, 50), WHITE);
  // The bottom right pixel of the 1280 by 720 picture shows that the pass reaches the far edges.
  EXPECT_EQ(inverted.at(1279, 719), WHITE);
  // Two passes undo each other; switching filters off shows the plain picture.
  kit::G::camera()->setFilters({invert, invert});
  EXPECT_EQ(tg.draw().at(110, 110), RED);
  // The two filters stay in the list; just the switch decides whether they run.
  kit::G::camera()->filtersEnabled = false;
  EXPECT_EQ(tg.draw().at(50, 50), BLACK);
}

TEST(Shader, ABrokenShaderGivesOneMessageAndThePlainPicture) {
  // Declared before the game so that it is destroyed after it, and messages logged while the game
  // shuts down still find the list alive.
  Messages msgs;
  TestGame tg([] { return std::make_shared<ShaderScreen>(); });
  auto broken = std::make_shared<kit::Shader>(R"(
#pragma header
void main() {
  gl_FragColor = this is not glsl;
}
)", "", "broken");
  screenOf(tg)->sprite->shader = broken;
  // The same broken object is used by the sprite and by the camera for three frames, yet the
  // failure has to be reported once in total.
  kit::G::camera()->setFilters({broken});
  for (int i = 0; i < 3; ++i) {
    tg.step();
    Capture cap = tg.draw();
    EXPECT_EQ(cap.at(110, 110), RED);  // the sprite as without the shader
    EXPECT_EQ(cap.at(50, 50), BLACK);  // and the camera as without the filter
  }
  EXPECT_TRUE(broken->failed());
  int mentions = 0;
  // Messages are matched by the name given to the shader above, so unrelated log lines do not
  // count.
  for (auto& m : msgs.list)
    if (m.find("broken") != std::string::npos) ++mentions;
  EXPECT_EQ(mentions, 1);
}

TEST(Shader, FilterPassesSampleWithoutTheSpriteTransform) {
  TestGame tg([] { return std::make_shared<ShaderScreen>(); });
  auto probe = std::make_shared<kit::Shader>(R"(
#pragma header
void main() {
  vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
  gl_FragColor = vec4(hasTransform ? 1.0 : 0.0, openfl_Alphav, c.r, 1.0);
}
)", "", "probe");
  kit::G::camera()->setFilters({probe});
  Capture cap = tg.draw();
  EXPECT_EQ(cap.at(110, 110), 0xFF00FFFFu);  // no transform flag, alpha 1, the red sprite in blue
  // Away from the sprite the camera is black, so c.r is 0 and just the alpha of 1 remains, in
  // green.
  EXPECT_EQ(cap.at(50, 50), 0xFF00FF00u);
}

TEST(Shader, ASecondTextureReachesTheShaderByName) {
  TestGame tg([] { return std::make_shared<ShaderScreen>(); });
  auto sh = std::make_shared<kit::Shader>(R"(
#pragma header
uniform sampler2D overlay;
void main() {
  vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
  gl_FragColor = texture2D(overlay, openfl_TextureCoordv) * c.a;
}
)", "", "overlay");
  screenOf(tg)->sprite->shader = sh;
  // The overlay is one solid colour, so the result does not depend on where in the texture it is
  // sampled.
  sh->setSampler("overlay", kit::Bitmap::create(4, 4, 0xFF0000FF), false);
  EXPECT_EQ(tg.draw().at(110, 110), 0xFF0000FFu);
}
