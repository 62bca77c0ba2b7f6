/*
 * Holds the global settings and forwards requests to the running game and its window. Without a
 * game, the forwarding setters do nothing and the getters return a fallback. The camera list,
 * bitmap cache and save object are created on first use and are not touched by resetGlobals.
 */
#include "kit/G.h"

#include "kit/Game.h"
#include "kit/Save.h"
#include "kit/WindowControls.h"
#include "platform/Window.h"

namespace kit {

Game* G::game = nullptr;
int G::width = 1280;
int G::height = 720;
double G::elapsed = 0;
double G::timeScale = 1;
bool G::fixedTimestep = true;
double G::maxElapsed = 0.1;
bool G::autoPause = true;
Rect G::worldBounds;
int G::worldDivisions = 6;
double G::initialZoom = 1;

CameraFrontEnd& G::cameras() {
  static CameraFrontEnd c;
  return c;
}

Camera* G::camera() {
  auto& list = cameras().list;
  // The list keeps ownership, so the pointer is valid only while that camera exists.
  return list.empty() ? nullptr : list.front().get();
}

BitmapCache& G::bitmap() {
  static BitmapCache b;
  return b;
}

Save& G::save() {
  static Save s;
  return s;
}

State* G::state() { return game ? game->state() : nullptr; }
WindowControls* G::window() { return game ? game->windowControls() : nullptr; }
bool G::fullscreen() { return window() && window()->fullscreen(); }
void G::setFullscreen(bool on) {
  if (WindowControls* w = window()) w->setFullscreen(on);
}
void G::resizeWindow(int w, int h) {
  constexpr int kLargest = 16384;
  // Both limits are inclusive: 1 and 16384 are accepted.
  if (w < 1 || h < 1 || w > kLargest || h > kLargest) return;
  if (WindowControls* c = window()) c->resize(w, h);
}
void G::measureGameArea(int w, int h) {
  if (game) game->measure(w, h);
}

void G::switchState(std::shared_ptr<State> next) {
  if (game) game->switchState(std::move(next));
}
void G::resetState() {
  if (game) game->resetState();
}
void G::resetGame() {
  if (game) game->resetGame();
}

// The fallback of 60 gives callers that divide by the rate a usable value.
int G::updateFramerate() { return game ? game->updateFramerate() : 60; }
void G::setUpdateFramerate(int fps) {
  if (game) game->setUpdateFramerate(fps);
}
int G::drawFramerate() { return game ? game->drawFramerate() : 60; }
void G::setDrawFramerate(int fps) {
  if (game) game->setDrawFramerate(fps);
}

double G::ticks() { return game ? game->ticks() : 0; }

void G::resetGlobals() {
  autoPause = true;
  fixedTimestep = true;
  timeScale = 1;
  elapsed = 0;
  maxElapsed = 0.1;
  // A margin of 10 on each side: 1280 x 720 gives a 1300 x 740 area starting at (-10, -10). Width,
  // height and initialZoom keep their values.
  worldBounds = Rect(-10, -10, width + 20, height + 20);
  worldDivisions = 6;
}

}  // namespace kit
