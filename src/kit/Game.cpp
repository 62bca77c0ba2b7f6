/*
 * Drives the frame loop and the life of the current screen. Each pass of run() handles window
 * events, frame() turns the elapsed time into calls of doStep(), and draw() lets the state record
 * into camera draw lists before the renderer paints them. Screen changes are deferred:
 * switchState() only fills requested_, and doStep() swaps it in through performSwitch(). Services
 * are called along the way for events, updates, screen switches and resets. pendingElapsed_
 * carries the step length in seconds from step() or frame() to doStep().
 */
#include "kit/Game.h"

#include <algorithm>
#include <cmath>

#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Memory.h"
#include "kit/Mouse.h"
#include "kit/Random.h"
#include "kit/Renderer.h"
#include "kit/Service.h"
#include "kit/WindowControls.h"
#include "platform/Event.h"
#include "platform/Gl.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/Window.h"

namespace kit {

Game::Game(GameConfig config, platform::Window* window) : config_(std::move(config)), window_(window) {
  memory::tuneAllocator();
  G::game = this;
  // A configured size wins, then the window's size, then 1280 × 720 when there is neither.
  int w = config_.width > 0 ? config_.width : (window_ ? window_->width() : 1280);
  int h = config_.height > 0 ? config_.height : (window_ ? window_->height() : 720);
  G::width = w;
  G::height = h;
  G::initialZoom = config_.zoom;
  Camera::defaultZoom = config_.zoom;
  G::resetGlobals();
  if (window_) {
    windowControls_ = WindowControls::over(*window_);
    measuredW_ = window_->width();
    measuredH_ = window_->height();
  }
  if (window_ && platform::gl::contextCurrent()) {
    renderer_ = std::make_unique<Renderer>();
    Renderer::setCurrent(renderer_.get());
    renderer_->resize(window_->width(), window_->height(), static_cast<int>(std::lround(w * config_.zoom)),
                      static_cast<int>(std::lround(h * config_.zoom)));
  }
  instantiateServices();
  // The update rate comes first because setDrawFramerate() uses stepMs_ as the lower bound of the
  // accumulation cap.
  setUpdateFramerate(config_.updateFramerate);
  setDrawFramerate(config_.drawFramerate);
  // Starting with one full step banked makes the first fixed-step frame run doStep() even if no
  // time has passed, so the first screen exists before the first draw.
  accumulator_ = stepMs_;
  currentFactory_ = config_.initialState;
  G::cameras().reset();
  // The first screen is only requested here; its create() runs in the first doStep(), once the
  // constructor is done.
  requested_ = currentFactory_ ? currentFactory_() : std::make_shared<State>();
  if (!requested_) requested_ = std::make_shared<State>();
  ticksMs_ = 0;
}

Game::~Game() {
  if (state_) {
    auto s = state_;
    // state_ is emptied before destroy() runs, so code called from there sees no current screen
    // instead of a half-destroyed one.
    state_ = nullptr;
    s->destroy();
  }
  requested_ = nullptr;
  for (auto& o : overlays)
    if (o) o->destroy();
  overlays.clear();
  for (auto& c : G::cameras().list) c->destroy();
  G::cameras().list.clear();
  G::cameras().defaults.clear();
  for (Service* s : services()) s->onGameReset();
  G::bitmap().reset();
  if (Renderer::current() == renderer_.get()) Renderer::setCurrent(nullptr);
  renderer_.reset();
  if (G::game == this) G::game = nullptr;
}

void Game::setUpdateFramerate(int fps) {
  if (fps == 0) fps = 60;
  updateFramerate_ = std::abs(fps);
  stepMs_ = std::fabs(1000.0 / updateFramerate_);
  // The cap must hold at least one step, or the loop in frame() would never run. At 10 updates per
  // second a step is 100 ms, so a cap of 32.3 ms is raised to 100.
  if (maxAccumulation_ < stepMs_) maxAccumulation_ = stepMs_;
  if (updateFramerate_ < drawFramerate_) {
    logMessage("The update rate is below the draw rate: the game may look choppy");
  }
}

void Game::setDrawFramerate(int fps) {
  if (fps == 0) fps = 60;
  drawFramerate_ = std::abs(fps);
  // Just under two draw frames: at 60 draws the cap is 2000 / 60 - 1 = 32.33 ms, which with 16.67
  // ms steps allows one step per frame and no burst of catch-up steps.
  maxAccumulation_ = std::max(2000.0 / drawFramerate_ - 1, stepMs_);
}

void Game::setFocused(bool f) {
  // Repeated focus events end here, so the callbacks run only on a real change.
  if (f == focused_) return;
  focused_ = f;
  if (!f) {
    if (state_) state_->onFocusLost();
    if (G::autoPause) {
      for (Service* s : services()) s->onFocusLost();
    }
  } else {
    if (state_) state_->onFocus();
    if (G::autoPause) {
      for (Service* s : services()) s->onFocusGained();
    }
  }
}

void Game::switchState(std::shared_ptr<State> next) {
  if (!next) return;
  // The current screen can refuse the change. An accepted request replaces an earlier one still
  // waiting in requested_.
  if (state_ && !state_->switchTo(next)) return;
  requested_ = std::move(next);
}

void Game::resetState() {
  // The factory decides what is built, and switchState() leaves it alone; setStateFactory()
  // changes it.
  if (currentFactory_) switchState(currentFactory_());
}

void Game::injectEvent(const platform::Event& event) { queued_.push_back(event); }

void Game::setWindowControls(std::unique_ptr<WindowControls> controls) {
  windowControls_ = std::move(controls);
  // New controls are taken to show the cursor, so the next syncCursor() hides it again if the
  // mouse is invisible.
  cursorShown_ = true;
}

void Game::measure(int w, int h) {
  if (w <= 0 || h <= 0) return;
  measuredW_ = w;
  measuredH_ = h;
  if (renderer_)
    renderer_->resize(w, h, static_cast<int>(std::lround(G::width * G::initialZoom)),
                      static_cast<int>(std::lround(G::height * G::initialZoom)));
}

void Game::onResize(int w, int h) {
  measure(w, h);
  if (state_) state_->onResize(w, h);
}

void Game::syncCursor() {
  bool shown = G::mouse().visible;
  if (shown == cursorShown_) return;
  cursorShown_ = shown;
  if (windowControls_) windowControls_->setCursorVisible(shown);
}

void Game::handleEvent(const platform::Event& e) {
  switch (e.type) {
    case platform::EventType::Quit: quitRequested_ = true; return;
    case platform::EventType::FocusLost: setFocused(false); return;
    case platform::EventType::FocusGained: setFocused(true); return;
    case platform::EventType::WindowResized: onResize(e.x, e.y); return;
    default: break;
  }
  // Every service is asked before any handles the event, so one that takes it keeps it from all
  // the others, whatever their order.
  for (Service* s : services())
    if (s->takesEvent(e)) return;
  for (Service* s : services()) s->handleEvent(e);
}

void Game::performSwitch() {
  G::cameras().reset();
  for (Service* s : services()) s->onStateSwitch();
  if (state_) {
    // The old screen is destroyed before the new one is created, and the bitmap cache is cleared
    // in between, so the two screens' loads don't pile up.
    auto old = state_;
    state_ = nullptr;
    old->destroy();
  }
  G::bitmap().clearCache();
  memory::returnFreedMemory();
  state_ = requested_;
  // Cleared before create(), so a switchState() call made inside create() survives as the request
  // for the next step.
  requested_ = nullptr;
  if (state_ && !state_->created) {
    state_->created = true;
    state_->create();
  }
  if (memory::logAtSwitch()) logMessage("Memory after a screen switch: " + memory::describe());
}

void Game::doStep() {
  if (resetRequested_) {
    resetRequested_ = false;
    // Overwrites any pending switch: a game reset wins over a screen change requested earlier.
    requested_ = config_.initialState ? config_.initialState() : std::make_shared<State>();
    currentFactory_ = config_.initialState;
    G::random().resetInitialSeed();
    G::bitmap().reset();
    for (Service* s : services()) s->onGameReset();
    G::resetGlobals();
  }
  if (state_ && (!state_->active || !state_->exists)) return;
  if (requested_ && requested_ != state_) performSwitch();
  if (!state_) return;
  double elapsed = pendingElapsed_;
  G::elapsed = elapsed;
  // Services go first so the screen reads this step's input; cameras go last, after the screen has
  // updated its objects.
  for (Service* s : services()) s->update(elapsed);
  state_->tryUpdate(elapsed);
  G::cameras().update(elapsed);
}

void Game::step(double elapsed) {
  // Tests: events first (each at its own time stamp), then one step of exactly `elapsed`.
  for (auto& e : queued_) handleEvent(e);
  queued_.clear();
  pendingElapsed_ = elapsed * G::timeScale;
  ticksMs_ += elapsed * 1000.0;
  for (Service* s : services()) s->beginFrame();
  doStep();
  syncCursor();
}

void Game::frame(double elapsedMs) {
  for (auto& e : queued_) handleEvent(e);
  queued_.clear();
  ticksMs_ += elapsedMs;
  updateFpsCounter(elapsedMs);
  for (Service* s : services()) s->beginFrame();
  // While paused by focus loss, events, the clock and the rate counter still advance, but nothing
  // is updated or drawn.
  if (!focused_ && G::autoPause) return;
  if (G::fixedTimestep) {
    // Time above the cap is dropped, so a long stall slows the game down instead of causing many
    // steps. At 60/60, 16.67 + 16.67 is cut to 32.33; one step runs and 15.67 ms stays for the
    // next frame.
    accumulator_ = std::min(accumulator_ + elapsedMs, maxAccumulation_);
    while (accumulator_ >= stepMs_) {
      // The time scale changes the length of a step, not how many run.
      pendingElapsed_ = G::timeScale * stepMs_ / 1000.0;
      doStep();
      accumulator_ -= stepMs_;
    }
  } else {
    pendingElapsed_ = std::min(G::timeScale * elapsedMs / 1000.0, G::maxElapsed * G::timeScale);
    doStep();
  }
  syncCursor();
  draw();
}

void Game::updateFpsCounter(double elapsedMs) {
  fpsTimer_ += elapsedMs;
  ++fpsFrames_;
  if (fpsTimer_ >= 1000) {
    // Averages over the real span: 30 frames in 1010 ms give 29.7, shown as 30.
    currentFps_ = static_cast<int>(std::lround(fpsFrames_ * 1000.0 / fpsTimer_));
    fpsTimer_ = 0;
    fpsFrames_ = 0;
  }
}

void Game::draw() {
  ++frameCount_;
  if (!state_ || !state_->visible || !state_->exists) return;
  auto& list = G::cameras().list;
  for (auto& cam : list) {
    if (cam) cam->drawList().clear();
  }
  state_->draw();
  for (auto& cam : list) {
    if (!cam || !cam->exists || !cam->visible) continue;
    // Added after the screen has drawn, so flash and fade lie over its picture, with the fade on
    // top.
    if (cam->flashAlpha() > 0) cam->fill(cam->flashColor(), true, cam->flashAlpha());
    if (cam->fadeAlpha() > 0) cam->fill(cam->fadeColor(), true, cam->fadeAlpha());
  }
  if (!renderer_) {
    // The screen's draw code has run all the same; its recorded output is discarded.
    for (auto& cam : list)
      if (cam) cam->drawList().clear();
    return;
  }
  renderer_->beginFrame();
  for (auto& cam : list) {
    if (cam && cam->exists && cam->visible) renderer_->renderCamera(*cam);
  }
  // Window-space overlays (frame-rate counter, volume tray) on their own camera.
  if (!overlays.empty()) {
    static std::shared_ptr<Camera> overlayCam;
    int ow = static_cast<int>(std::lround(G::width * G::initialZoom));
    int oh = static_cast<int>(std::lround(G::height * G::initialZoom));
    // The overlay camera is kept between frames and rebuilt only when the zoomed game size
    // changes.
    if (!overlayCam || overlayCam->width() != ow || overlayCam->height() != oh) {
      overlayCam = std::make_shared<Camera>(0, 0, ow, oh, 1);
    }
    overlayCam->bgColor = colors::TRANSPARENT;
    overlayCam->drawList().clear();
    CameraList only{overlayCam};
    for (auto& o : overlays) {
      if (!o || !o->exists || !o->visible) continue;
      o->cameras = only;
      o->draw();
    }
    renderer_->renderCamera(*overlayCam);
  }
  if (window_) {
    renderer_->present(window_->attributes().background);
    window_->swap();
  }
}

bool Game::capture(int& w, int& h, std::vector<uint8_t>& rgba) {
  return renderer_ && renderer_->capture(w, h, rgba);
}

bool Game::captureToPng(const std::string& path) {
  platform::ImageData img;
  if (!capture(img.width, img.height, img.rgba)) return false;
  return platform::savePng(path, img);
}

void Game::run() {
  double last = platform::nowMs();
  while (!quitRequested_) {
    if (window_) {
      polled_.clear();
      window_->pollEvents(polled_);
      for (auto& e : polled_) handleEvent(e);
    }
    double now = platform::nowMs();
    double elapsed = now - last;
    last = now;
    ticksMs_ = now - elapsed;  // the game clock is the platform clock, as event stamps are
    frame(elapsed);
    // Pace the loop to the draw rate (the focus-lost rate while paused by focus loss).
    double target = 1000.0 / ((!focused_ && G::autoPause) ? focusLostFramerate_ : std::max(1, drawFramerate_));
    double spent = platform::nowMs() - now;
    // Sleeps for what is left of the frame less 0.2 ms: at 60 draws with 5 ms spent, 16.67 - 5 -
    // 0.2 = 11.47 ms.
    if (spent < target) platform::sleepMs(target - spent - 0.2);
  }
}

}  // namespace kit
