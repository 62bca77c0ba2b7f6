#pragma once
// The frame-rate counter: a small white "FPS: n" text with a thin dark outline at (10, 3), drawn
// over every camera as one of the game's overlays and showing the game's measured frame rate.
#include <memory>

#include "kit/Text.h"

namespace kit {

class Game;

class FpsCounter : public Text {
 public:
  FpsCounter(double x = 10, double y = 3, Color color = colors::WHITE);

  // Makes a counter and adds it to the game's overlays.
  static std::shared_ptr<FpsCounter> install(Game& game);

  // The shown value, refreshed from the game at each draw.
  int shownFps() const { return shown_; }
  void draw() override;

 private:
  void show(int fps);
  int shown_ = -1;
};

}  // namespace kit
