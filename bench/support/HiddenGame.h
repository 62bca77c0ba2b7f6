#pragma once
// The game a benchmark drives: 1280 × 720 on a hidden window (real drawing, nothing shown), its first
// frame stepped; when asked, the built-in content's asset libraries are loaded first (once a program)
// and the first screen is made by the given maker (a plain screen when none).
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "kit/Assets.h"
#include "kit/Game.h"
#include "kit/Sound.h"
#include "platform/Event.h"
#include "platform/Window.h"
#include "startup/ManifestResources.h"

namespace bench_support {

inline void loadBuiltInLibraries() {
  static bool loaded = false;
  if (loaded) return;
  brisko::ManifestResources::init();
  for (const std::string& lib : brisko::ManifestResources::libraryNames()) kit::Assets::loadLibrary(lib);
  loaded = true;
}

// Sound to the loopback device (mixed as the game steps, no sound card): put first among a scene's
// bases so it is chosen before the libraries load and the game opens.
struct LoopbackSound {
  LoopbackSound() { kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback); }
};

struct HiddenGame {
  explicit HiddenGame(bool builtInLibraries = false, std::function<std::shared_ptr<kit::State>()> firstScreen = {}) {
    if (builtInLibraries) loadBuiltInLibraries();
    platform::WindowAttributes a;
    a.hidden = true;
    window = std::make_unique<platform::Window>(a);
    kit::GameConfig c;
    c.width = 1280;
    c.height = 720;
    c.initialState = std::move(firstScreen);
    game = std::make_unique<kit::Game>(c, window.get());
    game->step(0);
  }

  // A key going down or up, handled on the next step.
  void key(bool down, int code) {
    platform::Event e;
    e.type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
    e.keyCode = code;
    game->injectEvent(e);
  }

  // A left-button mouse event at a window point, handled on the next step.
  void mouse(platform::EventType type, double x, double y) {
    platform::Event e;
    e.type = type;
    e.x = static_cast<int>(x);
    e.y = static_cast<int>(y);
    e.button = platform::MouseLeft;
    game->injectEvent(e);
  }

  std::unique_ptr<platform::Window> window;
  std::unique_ptr<kit::Game> game;  // closed before its window
};

}  // namespace bench_support
