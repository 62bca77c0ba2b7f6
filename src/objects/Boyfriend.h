#pragma once
// The player's character: a Character on the player's side whose hold timer only counts (the play
// screen returns it to dancing), whose misses fall back to the idle at frame 10, and whose death
// animation continues with its loop once the game-over screen has started it.
#include <string>

#include "objects/Character.h"

namespace brisko {

class Boyfriend : public Character {
 public:
  Boyfriend(double x = 0, double y = 0, const std::string& character = "bf");

  // Set by the game-over screen once the death sequence has begun.
  bool startedDeath = false;

  void update(double elapsed) override;
};

}  // namespace brisko
