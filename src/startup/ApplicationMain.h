#pragma once
// The road from the process entry to the first frame: the application's meta values, the one
// window and its rendering context, the asset libraries made ready, then the game's root (Main)
// and the event loop.
#include <cstdint>
#include <optional>
#include <string>

#include "kit/Value.h"

namespace platform {
class Window;
struct WindowAttributes;
}  // namespace platform

namespace brisko {

class ApplicationMain {
 public:
  ApplicationMain() = delete;

  struct ContextAttributes {
    int antialiasing = 0;                 // no multisampling
    std::uint32_t background = 0x000000;  // 0xRRGGBB
    int colorDepth = 32;
    bool depth = true;
    bool hardware = true;
    bool stencil = true;
    std::optional<std::string> type;  // none: the platform's default renderer
    bool vsync = false;
  };

  struct WindowAttributes {
    bool allowHighDPI = false;
    bool alwaysOnTop = false;
    bool borderless = false;
    kit::Value element;               // none
    std::optional<double> frameRate;  // none: the game object sets it
    bool fullscreen = false;
    int height = 720;
    bool hidden = false;
    bool maximized = false;
    bool minimized = false;
    kit::Value parameters = kit::Value::map();
    bool resizable = true;
    std::string title = "Brisko' Ovrel";
    int width = 1280;
    std::optional<int> x;  // none: placed by the platform
    std::optional<int> y;
    ContextAttributes context;
  };

  // The name the application's entry is known by.
  static std::string entryName;
  // The application's meta values ("build", "company", "file", "name", "packageName", "version").
  static kit::Value meta;

  // The entry after the runtime started: registers create as the entry and calls it with no
  // configuration. Returns the process's exit code.
  static int main();
  // Builds the application, its window and the preloaded libraries, then runs the event loop until
  // the application ends; returns its exit code. `config` (null or a record) overrides window or
  // context attributes by name and may give "rootPath".
  static int create(const kit::Value& config = kit::Value());
  // Called once the libraries are ready: the game's root goes on the stage.
  static void start(platform::Window* stage);

  // The steps of create before the window exists: the libraries and fonts, the meta values (and
  // with them the folder saves live in), and the attributes with the configuration's overrides.
  static WindowAttributes configure(const kit::Value& config);
  // The meta table in its order.
  static kit::Value metaValues();
  // The window attributes for a configuration (fields of neither record are ignored; a value of
  // the wrong kind keeps the attribute and says so).
  static WindowAttributes windowAttributes(const kit::Value& config);
  static void toPlatform(const WindowAttributes& attributes, platform::WindowAttributes& out);
  // Loads the libraries the asset system does not hold yet; one message per library that fails.
  static void preload();
};

}  // namespace brisko
