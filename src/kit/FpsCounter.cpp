#include "kit/FpsCounter.h"

#include <cstdio>

#include "kit/G.h"
#include "kit/Game.h"

namespace kit {

FpsCounter::FpsCounter(double x_, double y_, Color c) : Text(x_, y_, 0, "", 12) {
  setColor(c);
  // A thin dark outline keeps the white figures readable over light screens as well.
  setBorderStyle(BorderStyle::Outline, colors::BLACK, 1);
  scrollFactor.set(0, 0);
  show(0);
}

std::shared_ptr<FpsCounter> FpsCounter::install(Game& game) {
  auto counter = std::make_shared<FpsCounter>();
  game.overlays.push_back(counter);
  return counter;
}

void FpsCounter::show(int fps) {
  if (fps == shown_) return;
  shown_ = fps;
  char buf[32];
  std::snprintf(buf, sizeof buf, "FPS: %d", fps);
  setText(buf);
}

void FpsCounter::draw() {
  if (G::game) {
    if (!G::game->fpsVisible()) return;
    show(G::game->currentFps());
  }
  Text::draw();
}

}  // namespace kit
