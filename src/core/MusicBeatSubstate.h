#pragma once
// The beat-aware base of every overlay (pause menu, game over, prompts, option pages, the fade
// transition): it follows the song clock with step and beat counters and calls beatHit on every
// fourth step. It keeps no sections.
#include "kit/State.h"

namespace brisko {

class Controls;

class MusicBeatSubstate : public kit::SubState {
 public:
  MusicBeatSubstate();
  ~MusicBeatSubstate() override;

  // Declared for scripts; the base never reads or writes them.
  double lastBeat = 0;
  double lastStep = 0;
  int curStep = 0;
  int curBeat = 0;
  double curDecStep = 0;
  double curDecBeat = 0;

  // The first player's input actions.
  Controls& controls() const;

  virtual void beatHit() {}
  // Calls beatHit on every fourth step. Not a hook: overlays override beatHit.
  void stepHit();

  // Subclasses that override update call the base version.
  void update(double elapsed) override;

  void updateCurStep();
  void updateBeat();
};

}  // namespace brisko
