#pragma once
// A crowd of background dancers that alternates left and right and swaps between a cheerful and an
// upset set of animations. After construction it shows the cheerful set with `danceDir` true.
#include "kit/Sprite.h"

namespace brisko {

class BackgroundGirls : public kit::Sprite {
 public:
  explicit BackgroundGirls(double x = 0, double y = 0);

  bool isPissed = true;
  // Side of the last dance; true = right.
  bool danceDir = false;

  // Toggles the set of animations and dances once.
  void swapDanceType();
  // The other side, restarted from its first frame.
  void dance();
};

}  // namespace brisko
