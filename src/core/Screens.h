#pragma once
// Screens by name: every way out of a screen that names the next one (the end of a song, the pause
// menu's exit, the game-over back, the menus' items and backs) makes it here, from the class name it
// registered for scripts and the arguments of its constructor. A screen that is not in the game yet
// leaves the player on a new main menu, with one line in the log, instead of a dead end.
#include <memory>
#include <string_view>
#include <vector>

#include "kit/State.h"
#include "kit/Value.h"

namespace brisko {

class Screens {
 public:
  // A new screen of the class registered as `name`, built with `args`; when no such screen can be
  // made, a new MainMenuState and the line `No screen "<name>" yet: back to the main menu`.
  static std::shared_ptr<kit::State> make(std::string_view name, std::vector<kit::Value> args = {});
  // The screen only: null when nothing of that name can be made (no line logged).
  static std::shared_ptr<kit::State> tryMake(std::string_view name, std::vector<kit::Value> args = {});
  // Whether a screen of that name is registered with a constructor (callers that set state for
  // the coming screen ask first, so nothing stays set when it is missing).
  static bool has(std::string_view name);
};

}  // namespace brisko
