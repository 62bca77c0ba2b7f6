#pragma once
// The title screen: the program's late start-up (caches, first enabled mod, input, save data,
// settings, scores, week progress, presence), then the first screen the player sees: ENTER opens
// the main menu.
#include <vector>

#include "core/MusicBeatState.h"

namespace brisko {

class TitleState : public MusicBeatState {
 public:
  // Key codes: mute, quieter, louder.
  static std::vector<int> muteKeys;
  static std::vector<int> volumeDownKeys;
  static std::vector<int> volumeUpKeys;
  // Developer mode: false at start-up; only a script writing it by name turns it on.
  static inline bool isDebug = false;

  void create() override;
  void update(double elapsed) override;

 private:
  void lateStartUp();
  bool leaving_ = false;
};

}  // namespace brisko
