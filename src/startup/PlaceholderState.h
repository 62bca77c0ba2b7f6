#pragma once
// The first screen until the title screen exists: a few shapes and an animated sheet.
#include "kit/State.h"

class PlaceholderState : public kit::State {
 public:
  void create() override;
  void update(double elapsed) override;

 private:
  std::shared_ptr<kit::Sprite> spinner_;
};
