#pragma once
// The flashing-lights warning, asked once at the first start: ENTER turns the game's flashing
// lights off and saves that; ESCAPE goes on without changing anything (and the next run asks
// again). Either way the title follows without fades.
#include <memory>
#include <string>

#include "core/MusicBeatState.h"

namespace kit {
class Text;
}

namespace brisko {

class FlashingState : public MusicBeatState {
 public:
  // The warning was answered in this run (the title asks no more).
  static inline bool leftState = false;
  // The five lines of the warning, as shown.
  static std::string warningText();

  std::shared_ptr<kit::Text> warnText;

  void create() override;
  void update(double elapsed) override;

 private:
  void answer(bool back);
  // Callbacks of the flicker, timer and tween hold this token weakly.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brisko
