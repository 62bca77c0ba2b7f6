#pragma once
// A week title: the image storymenu/<week> at scale 0.7 in the week-list story menu and the week
// editor's preview. It glides toward its row (targetY × 120 + 480) and, once its week is chosen,
// flashes between white and a cyan tint.
#include <string>

#include "kit/Sprite.h"

namespace brisko {

class MenuItem : public kit::Sprite {
 public:
  MenuItem(double x, double y, const std::string& weekName = "");

  double targetY = 0;
  int flashingInt = 0;
  double yAdd = 0;
  double yMult = 120;
  bool isFlashing = false;
  // The flash's period in updates: round(1 / (frame time × 10)) at construction, at least 1.
  int fakeFramerate = 6;

  void startFlashing() { isFlashing = true; }
  void update(double elapsed) override;
};

}  // namespace brisko
