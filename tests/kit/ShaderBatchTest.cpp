// Sprites whose shader objects draw alike share one draw call; a different value splits them.
#include <gtest/gtest.h>

#include "kit/G.h"
#include "kit/Renderer.h"
#include "kit/Shader.h"
#include "kit/Sprite.h"
#include "support/TestGame.h"

namespace {
const char* kTint = R"(#pragma header
uniform vec3 tint;
void main() {
  vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
  gl_FragColor = vec4(c.rgb * tint, c.a);
}
)";

long drawCallsFor(testing_support::TestGame& tg, const std::vector<std::vector<float>>& tints) {
  std::vector<std::shared_ptr<kit::Sprite>> sprites;
  for (size_t i = 0; i < tints.size(); ++i) {
    auto s = std::make_shared<kit::Sprite>(static_cast<double>(i) * 20, 0);
    s->makeGraphic(10, 10, 0xFFFFFFFF);
    s->shader = std::make_shared<kit::Shader>(kTint);
    s->shader->setFloat("tint", tints[i]);
    tg.game->state()->add(s);
    sprites.push_back(s);
  }
  tg.draw();  // compiles
  long before = tg.game->renderer()->drawCalls();
  auto cap = tg.draw();
  long calls = tg.game->renderer()->drawCalls() - before;
  for (auto& s : sprites) tg.game->state()->remove(s, true);
  return calls;
}
}  // namespace

TEST(ShaderBatching, AlikeShadersShareADrawCall) {
  testing_support::TestGame tg;
  // The camera's quads, the camera composite and the window blit.
  long same = drawCallsFor(tg, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(same, 3);
  long split = drawCallsFor(tg, {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  EXPECT_EQ(split, 5);
}
