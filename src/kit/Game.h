#pragma once
// The game object: owns the window, the renderer and the screen stack, and runs the frame loop
// (the framework's FlxGame).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/State.h"

namespace platform {
class Window;
struct Event;
}

namespace kit {

class Renderer;
class Text;
class WindowControls;

struct GameConfig {
  int width = 0;   // 0 = the window size
  int height = 0;
  std::function<std::shared_ptr<State>()> initialState;  // makes the first screen (and resets)
  double zoom = 1;
  int updateFramerate = 60;
  int drawFramerate = 60;
  bool skipSplash = true;
  bool startFullscreen = false;
};

class Game {
 public:
  // `window` may be null: a game without a window updates but draws nothing (logic tests).
  // With a window, its GL context must be current.
  Game(GameConfig config, platform::Window* window);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Runs the real-time loop until the window is closed or quit() is called.
  void run();
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // One update step with exactly `elapsed` seconds (tests and benchmarks): queued events are
  // handled first, then the step runs. The game clock advances by `elapsed`.
  void step(double elapsed);
  // One window frame as the real loop does it, `elapsedMs` after the previous one (fixed-step
  // accumulator, focus pause), followed by a draw.
  void frame(double elapsedMs);
  // Draws the current screen and shows it (without a window nothing is drawn).
  void draw();
  // The last drawn screen picture (RGBA, straight alpha, game size). False without a renderer.
  bool capture(int& width, int& height, std::vector<uint8_t>& rgba);
  bool captureToPng(const std::string& path);

  // Queues an event as if the window had sent it (tests); handled at the next step or frame.
  void injectEvent(const platform::Event& event);

  // Screens.
  State* state() const { return state_.get(); }
  std::shared_ptr<State> stateShared() const { return state_; }
  void switchState(std::shared_ptr<State> next);
  void resetState();
  void resetGame() { resetRequested_ = true; }
  void setStateFactory(std::function<std::shared_ptr<State>()> f) { currentFactory_ = std::move(f); }

  int updateFramerate() const { return updateFramerate_; }
  void setUpdateFramerate(int fps);
  int drawFramerate() const { return drawFramerate_; }
  void setDrawFramerate(int fps);
  double ticks() const { return ticksMs_; }
  bool focused() const { return focused_; }
  void setFocused(bool focused);

  // The frame-rate counter ("FPS: n") at (10, 3).
  void showFps(bool on) { fpsVisible_ = on; }
  bool fpsVisible() const { return fpsVisible_; }
  int currentFps() const { return currentFps_; }
  // A drawable shown above every camera (the FPS counter, the volume tray); drawn in window space.
  std::vector<std::shared_ptr<Basic>> overlays;

  platform::Window* window() const { return window_; }
  // What the game asks of its window (null without one). A game built over a window drives it
  // directly; tests put a double in its place (null takes the controls away).
  WindowControls* windowControls() const { return windowControls_.get(); }
  void setWindowControls(std::unique_ptr<WindowControls> controls);
  // Frames per second while the window has no focus and the game pauses (10 at start).
  int focusLostFramerate() const { return focusLostFramerate_; }
  void setFocusLostFramerate(int fps) { focusLostFramerate_ = fps > 0 ? fps : 10; }
  // Fits the game picture into a window of w × h pixels again (letterboxed, aspect kept); the
  // window's own resize events do the same.
  void measure(int w, int h);
  int measuredWidth() const { return measuredW_; }
  int measuredHeight() const { return measuredH_; }
  Renderer* renderer() const { return renderer_.get(); }
  const GameConfig& config() const { return config_; }
  // Called when the window changes size (window pixels).
  void onResize(int w, int h);
  // Frame counter of draws.
  long frameCount() const { return frameCount_; }

 private:
  void handleEvent(const platform::Event& e);
  void doStep();
  void performSwitch();
  void updateFpsCounter(double elapsedMs);
  // Shows or hides the system cursor when the mouse's visibility changed.
  void syncCursor();

  GameConfig config_;
  platform::Window* window_;
  std::unique_ptr<WindowControls> windowControls_;
  bool cursorShown_ = true;
  int focusLostFramerate_ = 10;
  int measuredW_ = 0, measuredH_ = 0;
  std::unique_ptr<Renderer> renderer_;
  std::shared_ptr<State> state_;
  std::shared_ptr<State> requested_;
  std::function<std::shared_ptr<State>()> currentFactory_;
  bool resetRequested_ = false;
  bool quitRequested_ = false;
  bool focused_ = true;
  int updateFramerate_ = 60, drawFramerate_ = 60;
  double stepMs_ = 1000.0 / 60, maxAccumulation_ = 2000.0 / 60 - 1, accumulator_ = 1000.0 / 60;
  double ticksMs_ = 0;
  double pendingElapsed_ = 0;
  bool fpsVisible_ = true;
  int currentFps_ = 0;
  double fpsTimer_ = 0;
  int fpsFrames_ = 0;
  long frameCount_ = 0;
  std::vector<platform::Event> queued_;
  std::vector<platform::Event> polled_;
};

}  // namespace kit
