#pragma once
// The title screen. For now it shows the placeholder first screen; the volume-key lists below are
// what the settings load hands to the sound controls.
#include <vector>

#include "startup/PlaceholderState.h"

namespace brisko {

class TitleState : public PlaceholderState {
 public:
  // Key codes: mute, quieter, louder.
  static std::vector<int> muteKeys;
  static std::vector<int> volumeDownKeys;
  static std::vector<int> volumeUpKeys;
  // Developer mode: false at start-up; only a script writing it by name turns it on.
  static inline bool isDebug = false;

  void create() override;
};

}  // namespace brisko
