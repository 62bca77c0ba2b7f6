#include "menus/MainMenuState.h"

namespace brisko {

std::string MainMenuState::ovrelVersion = "0.5";

}  // namespace brisko
