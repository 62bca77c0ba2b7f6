// SugarShader: the program built around a shadertoy-style fragment file, its clock and mouse
// uniforms, the list of live shaders, and a frame drawn through it.
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "core/CoolUtil.h"
#include "kit/G.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "platform/Event.h"
#include "shaders/SugarShader.h"
#include "support/TestGame.h"

using brisko::SugarShader;
using testing_support::TestGame;

namespace {
// The other sources keep their defaults, so a test can set the fragment text alone.
SugarShader::Sources fragmentOnly(std::string src) {
  SugarShader::Sources s;
  s.fragmentsrc = std::move(src);
  return s;
}
}  // namespace

TEST(SugarShader, ProgramTextWrapsTheFileAroundTheEntryPoint) {
  std::string text = SugarShader::fragmentText(std::string("void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }"));
  size_t header = text.find("#pragma header");
  size_t time = text.find("uniform float iTime;");
  size_t file = text.find("void mainImage");
  size_t main = text.find("void main()");
  ASSERT_NE(header, std::string::npos);
  // GLSL needs a name declared before its use. The uniforms must therefore come before the file
  // that reads them, and main() after the mainImage it calls.
  EXPECT_LT(header, time);
  EXPECT_LT(time, file);
  EXPECT_LT(file, main);
  for (const char* part : {"uniform vec4 iMouse;", "uniform float iFrame;", "uniform float iTimeDelta;",
                           "iResolution openfl_TextureSize", "iChannel0 bitmap", "iChannel1 bitmap",
                           "mainImage(sugarColor, openfl_TextureCoordv * openfl_TextureSize)"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  // With no file the text has no mainImage definition either.
  EXPECT_EQ(SugarShader::fragmentText(std::nullopt).find("void mainImage"), std::string::npos);
  std::string vertex = SugarShader::vertexText(std::string("// extra"));
  // rfind with position 0 tests for a prefix: the whole default vertex program comes first and the
  // extra text follows it.
  EXPECT_EQ(vertex.rfind(kit::Shader::defaultVertex(), 0), 0u);
  EXPECT_NE(vertex.find("// extra"), std::string::npos);
}

TEST(SugarShader, ClockAndMouse) {
  TestGame tg(nullptr, false);
  auto ticking = SugarShader::create(nullptr, fragmentOnly(""), true);
  auto frozen = SugarShader::create(nullptr, fragmentOnly(""), false);
  EXPECT_EQ(ticking->iFrame(), SugarShader::kFocusLostFramerate);
  EXPECT_EQ(ticking->iMouse(), (std::vector<float>{0, 0, 0, 0}));

  // The position is set directly with no button down, so the first two parts of iMouse follow it
  // while the last two stay 0.
  kit::G::mouse().screenX = 30;
  kit::G::mouse().screenY = 40;
  ticking->update(0.25);
  ticking->update(0.5);
  frozen->update(0.5);
  // iTime adds up the steps, 0.25 + 0.5 = 0.75, while iTimeDelta holds just the latest one, 0.5.
  EXPECT_DOUBLE_EQ(ticking->iTime(), 0.75);
  EXPECT_DOUBLE_EQ(ticking->iTimeDelta(), 0.5);
  EXPECT_EQ(ticking->iFrame(), SugarShader::kFocusLostFramerate) << "iFrame does not count frames";
  EXPECT_EQ(ticking->iMouse(), (std::vector<float>{30, 40, 0, 0}));
  EXPECT_DOUBLE_EQ(frozen->iTime(), 0);

  platform::Event down;
  down.type = platform::EventType::MouseDown;
  down.button = platform::MouseLeft;
  down.x = 30;
  down.y = 40;
  // The press goes in as an event and needs a step to reach the mouse; the shader is updated after
  // that, so it sees the button down.
  tg.game->injectEvent(down);
  tg.step();
  const kit::Mouse& m = kit::G::mouse();
  ASSERT_TRUE(m.pressed());
  ticking->update(0.1);
  // The expected values are read from the mouse instead of repeating 30 and 40, so the check does
  // not depend on how the game maps event positions to the screen.
  float x = static_cast<float>(m.screenX), y = static_cast<float>(m.screenY);
  EXPECT_EQ(ticking->iMouse(), (std::vector<float>{x, y, x, y}));
}

TEST(SugarShader, TheListHoldsOnlyLiveShaders) {
  // The list is static and may still hold entries from earlier tests, which would upset the
  // counts.
  SugarShader::shaders.clear();
  auto kept = SugarShader::create(nullptr, fragmentOnly(""));
  {
    auto dropped = SugarShader::create(nullptr, fragmentOnly(""));
    EXPECT_EQ(SugarShader::shaders.size(), 2u);
  }
  // The dropped shader is already gone, as the list holds weak references. Its dead entry is
  // cleared out by this update, which also advances the one that is kept.
  SugarShader::updateAll(0.5);
  ASSERT_EQ(SugarShader::shaders.size(), 1u);
  EXPECT_EQ(SugarShader::shaders[0].lock(), kept);
  EXPECT_DOUBLE_EQ(kept->iTime(), 0.5);
  EXPECT_EQ(kit::Reflect::getStatic("SugarShader", "shaders").size(), 1u);
  SugarShader::shaders.clear();
}

namespace {
struct ShaderScreen : kit::State {
  std::shared_ptr<kit::Sprite> sprite;
  void create() override {
    // The sprite spans 20 pixels from (100, 100), so the draw test samples (110, 110) inside it
    // and (90, 90) outside.
    sprite = std::make_shared<kit::Sprite>(100, 100);
    sprite->makeGraphic(20, 20, 0xFFFFFFFF);
    add(sprite);
  }
};
}  // namespace

class SugarShaderDraw : public core_tests::ContentTest {};

TEST_F(SugarShaderDraw, AFragmentFileColoursTheSpriteAndFollowsTheClock) {
  TestGame tg([] { return std::make_shared<ShaderScreen>(); });
  auto shader = brisko::CoolUtil::shader("red");  // red, with green growing with iTime
  ASSERT_TRUE(shader);
  // The cast relies on the factory above, which makes a ShaderScreen. The shader is set before the
  // first draw, so the first capture already shows it.
  static_cast<ShaderScreen*>(tg.game->state())->sprite->shader = shader;
  testing_support::Capture first = tg.draw();
  EXPECT_FALSE(shader->failed()) << shader->error();
  EXPECT_EQ(first.at(110, 110), 0xFFFF0000u);
  EXPECT_EQ(first.at(90, 90), 0xFF000000u);
  // One second on the clock brings green to full, turning the red pixel yellow.
  shader->update(1.0);
  EXPECT_EQ(tg.draw().at(110, 110), 0xFFFFFF00u);
}
