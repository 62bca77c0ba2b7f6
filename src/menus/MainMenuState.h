#pragma once
#include <string>

namespace brisko {

class MainMenuState {
 public:
  // The game's version as shown to players (the presence text, the menu's corner).
  static std::string ovrelVersion;
};

}  // namespace brisko
