#pragma once
// The game window with its OpenGL 3.3 core context (SDL2 + libepoxy).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace platform {

struct WindowAttributes {
  std::string title = "";
  int width = 1280;
  int height = 720;
  int x = -1;  // -1 = centred
  int y = -1;
  bool resizable = true;
  bool borderless = false;
  bool fullscreen = false;
  bool hidden = false;
  bool maximized = false;
  bool minimized = false;
  bool alwaysOnTop = false;
  bool allowHighDPI = false;
  // Context attributes.
  bool vsync = false;
  bool depth = true;
  bool stencil = true;
  int antialiasing = 0;
  uint32_t background = 0xFF000000;  // ARGB
};

class Window {
 public:
  // Opens the window and makes its GL context current. Throws std::runtime_error on failure.
  explicit Window(const WindowAttributes& attributes);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Appends pending events to `out` (does not block).
  void pollEvents(std::vector<Event>& out);
  void swap();

  int width() const;   // drawable size in pixels
  int height() const;
  void setSize(int w, int h);
  void setTitle(const std::string& title);
  void setBorderless(bool on);
  bool borderless() const;
  void setFullscreen(bool on);
  bool fullscreen() const;
  void maximize();
  void minimize();
  void restore();
  bool maximized() const;
  bool minimized() const;
  // The smallest size the window may be given (0 × 0 when none is set).
  void minimumSize(int& w, int& h) const;
  // The system's mouse cursor over the window.
  void setCursorVisible(bool on);
  bool cursorVisible() const;
  void setVsync(bool on);
  bool hasFocus() const;
  const WindowAttributes& attributes() const { return attributes_; }
  void* nativeHandle() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  WindowAttributes attributes_;
};

}  // namespace platform
