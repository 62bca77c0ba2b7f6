#pragma once
// The play cameras' raymarch effect: a camera filter whose shader shows the camera's picture as a
// card turned by a view angle (yaw) and a tilt (pitch). Unturned, the filter pass is skipped.
#include <memory>

#include "shaders/EffectShaders.h"

namespace brisko {

class RaymarchEffect {
 public:
  RaymarchEffect();

  // The filter shader; its "yaw" and "pitch" start at [0] (radians).
  std::shared_ptr<RaymarchShader> shader;
  // Degrees to radians.
  double rad;

  // Sets the first element of the shader's yaw to `angle` degrees (stored in radians).
  void setYaw(double angle);
};

}  // namespace brisko
