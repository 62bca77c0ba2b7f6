#pragma once
// A menu list held on up or down: after half a second it steps ten times a second.
#include <cmath>

namespace brisko {

// Adds `elapsed` to `holdTime` (the seconds the key has been held, reset on each press) and gives
// how many steps the hold made in this frame: none in the first half second.
inline int heldScrollSteps(double& holdTime, double elapsed) {
  const int before = static_cast<int>(std::floor((holdTime - 0.5) * 10));
  holdTime += elapsed;
  const int after = static_cast<int>(std::floor((holdTime - 0.5) * 10));
  return holdTime > 0.5 && after - before > 0 ? after - before : 0;
}

}  // namespace brisko
