#pragma once
// A background dancer with "danceLeft" and "danceRight" (its user plays them on beats).
#include "kit/Sprite.h"

namespace brisko {

class BackgroundDancer : public kit::Sprite {
 public:
  explicit BackgroundDancer(double x = 0, double y = 0);
};

}  // namespace brisko
