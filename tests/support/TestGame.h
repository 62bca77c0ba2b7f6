#pragma once
// A headless game for tests: a hidden 1280×720 window on the offscreen video driver (real GL
// through Mesa), stepped by exact amounts, with frames captured as pixels.
#include <memory>
#include <vector>

#include "kit/Game.h"
#include "kit/State.h"
#include "platform/Window.h"

namespace testing_support {

struct Capture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint32_t at(int x, int y) const {  // 0xAARRGGBB
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
};

class TestGame {
 public:
  // `withWindow` false builds a game without GL (logic only).
  explicit TestGame(std::function<std::shared_ptr<kit::State>()> first = nullptr, bool withWindow = true,
                    int width = 1280, int height = 720) {
    if (withWindow) {
      platform::WindowAttributes a;
      a.title = "test";
      a.width = width;
      a.height = height;
      a.hidden = true;
      window = std::make_unique<platform::Window>(a);
    }
    kit::GameConfig c;
    c.width = width;
    c.height = height;
    c.initialState = first ? first : [] { return std::make_shared<kit::State>(); };
    game = std::make_unique<kit::Game>(c, window.get());
    game->step(0);  // enters the first screen
  }
  ~TestGame() {
    game.reset();
    window.reset();
  }
  void step(double seconds = 1.0 / 60, int times = 1) {
    for (int i = 0; i < times; ++i) game->step(seconds);
  }
  Capture draw() {
    game->draw();
    Capture c;
    game->capture(c.width, c.height, c.rgba);
    return c;
  }
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<kit::Game> game;
};

}  // namespace testing_support
