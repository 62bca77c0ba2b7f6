#pragma once
// A sprite that keeps itself at an offset from another sprite (the frames of the time and health
// bars, markers, icons beside menu rows): after its own update it copies the tracked sprite's
// position and scroll factor, and optionally its angle, alpha and visibility.
#include <memory>
#include <string>

#include "kit/Sprite.h"

namespace brisko {

class AttachedSprite : public kit::Sprite {
 public:
  // With `anim`: the "idle" animation from that prefix of the Sparrow sheet `file` in `library`.
  // With only `file`: that image (looked up without the library). With neither: no graphic.
  explicit AttachedSprite(const std::string& file = "", const std::string& anim = "", const std::string& library = "",
                          bool loop = false);

  // Not owned: only read.
  std::shared_ptr<kit::Sprite> sprTracker;
  double xAdd = 0;
  double yAdd = 0;
  double angleAdd = 0;
  double alphaMult = 1;
  bool copyAngle = true;
  bool copyAlpha = true;
  bool copyVisible = false;

  void update(double elapsed) override;
};

}  // namespace brisko
