#pragma once
// One after-image: a copy of a picture that drifts right at 72 px per second, keeps its alpha for
// `life` seconds, then fades out over 2 seconds (from alpha 1) and is killed. Its user loads the
// picture, places and tints it; the trail copies nothing by itself.
#include "kit/Graphic.h"
#include "kit/Sprite.h"

namespace brisko {

class BBTrail : public kit::Sprite {
 public:
  explicit BBTrail(double x = 0, double y = 0, const kit::GraphicPtr& graphic = nullptr);

  // Seconds left before the fading starts.
  double life = 0.2;

  void update(double elapsed) override;
};

}  // namespace brisko
