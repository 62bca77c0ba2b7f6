#pragma once
// What the game asks of its window: full screen, border, size, maximized and minimized states and
// the mouse cursor. The game object drives the real window through this; tests give it a double
// that records the calls instead.
#include <memory>

namespace platform {
class Window;
}

namespace kit {

class WindowControls {
 public:
  virtual ~WindowControls() = default;

  virtual void setFullscreen(bool on) = 0;
  virtual bool fullscreen() const = 0;
  virtual void setBorderless(bool on) = 0;
  virtual bool borderless() const = 0;
  // The window's size in pixels.
  virtual void resize(int width, int height) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // The smallest size the window may take (0 × 0 when there is no limit).
  virtual int minimumWidth() const = 0;
  virtual int minimumHeight() const = 0;
  // true maximizes; false restores a maximized window (else nothing).
  virtual void setMaximized(bool on) = 0;
  virtual bool maximized() const = 0;
  // true minimizes; false restores a minimized window (else nothing).
  virtual void setMinimized(bool on) = 0;
  virtual bool minimized() const = 0;
  // Back to the normal state: neither maximized nor minimized.
  virtual void restore() = 0;
  virtual void setCursorVisible(bool on) = 0;

  // The controls of a real window (which must outlive them).
  static std::unique_ptr<WindowControls> over(platform::Window& window);
};

}  // namespace kit
