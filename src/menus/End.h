#pragma once
// The ending screen, shown once after the last built-in story week: a farewell picture on white
// and a pulsing "PRESS ENTER TO CONTINUE". Opening it records in the main save that it was seen
// (so the end of that week goes back to the story menu afterwards); accept leads to the main menu.
#include <memory>

#include "core/MusicBeatState.h"
#include "kit/Text.h"

namespace brisko {

class End : public MusicBeatState {
 public:
  // The prompt's pulse angle in degrees (180 per second).
  double continuePlsSine = 0;
  std::shared_ptr<kit::Text> continuePls;

  void create() override;
  void update(double elapsed) override;
};

}  // namespace brisko
