#include "startup/Boot.h"

#include <exception>
#include <memory>

#include "kit/Game.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "startup/PlaceholderState.h"

namespace brisko {

int boot() {
  platform::WindowAttributes attrs;
  attrs.title = "Brisko' Ovrel";
  attrs.width = 1280;
  attrs.height = 720;
  attrs.resizable = true;
  attrs.vsync = false;
  attrs.background = 0xFF000000;
  platform::Window window(attrs);
  kit::GameConfig config;
  config.width = 1280;
  config.height = 720;
  config.initialState = [] { return std::make_shared<PlaceholderState>(); };
  kit::Game game(config, &window);
  game.run();
  return 0;
}

void reportFatal(const std::string& text) { platform::messageBox("Error", text, platform::MessageIcon::Error); }

int runGuarded(const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    reportFatal(e.what());
  } catch (...) {
    reportFatal("Unknown error");
  }
  return -1;
}

}  // namespace brisko
