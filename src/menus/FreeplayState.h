#pragma once
// The freeplay screen's preview voice track. It outlives the freeplay screen (it is persistent and
// looping), so freeplay, the story menus when a week starts and the editors menu all end it through
// the one function destroyFreeplayVocals.
#include <memory>

namespace kit {
class Sound;
}

namespace brisko {

class FreeplayState {
 public:
  // The preview voice track, or null when none plays.
  static std::shared_ptr<kit::Sound> vocals;

  // Stops and destroys the preview (taking it out of the game's sound list), then clears it.
  // Nothing happens without one.
  static void destroyFreeplayVocals();
};

}  // namespace brisko
