/*
 * Forwards the game's window requests to one platform window, adding a few guards: a size that is
 * not positive is ignored, and leaving the maximized or minimized state acts only on a window that
 * is in it.
 */
#include "kit/WindowControls.h"

#include "platform/Window.h"

namespace kit {

namespace {

// Holds just the reference and no copied state, so each query reads the window as it is now.
class PlatformWindowControls final : public WindowControls {
 public:
  explicit PlatformWindowControls(platform::Window& w) : w_(w) {}

  void setFullscreen(bool on) override { w_.setFullscreen(on); }
  bool fullscreen() const override { return w_.fullscreen(); }
  void setBorderless(bool on) override { w_.setBorderless(on); }
  bool borderless() const override { return w_.borderless(); }
  void resize(int width, int height) override {
    // One bad side drops the whole request: 800 × 0 changes nothing.
    if (width > 0 && height > 0) w_.setSize(width, height);
  }
  int width() const override { return w_.width(); }
  int height() const override { return w_.height(); }
  int minimumWidth() const override {
    int w = 0, h = 0;
    w_.minimumSize(w, h);
    return w;
  }
  int minimumHeight() const override {
    int w = 0, h = 0;
    w_.minimumSize(w, h);
    return h;
  }
  void setMaximized(bool on) override {
    if (on) {
      w_.maximize();
    } else if (w_.maximized()) {
      // Without the test, un-maximizing a window that is merely minimized would bring it back up.
      w_.restore();
    }
  }
  bool maximized() const override { return w_.maximized(); }
  void setMinimized(bool on) override {
    if (on) {
      w_.minimize();
    } else if (w_.minimized()) {
      w_.restore();
    }
  }
  bool minimized() const override { return w_.minimized(); }
  void restore() override { w_.restore(); }
  void setCursorVisible(bool on) override { w_.setCursorVisible(on); }

 private:
  platform::Window& w_;
};

}  // namespace

std::unique_ptr<WindowControls> WindowControls::over(platform::Window& window) {
  return std::make_unique<PlatformWindowControls>(window);
}

}  // namespace kit
