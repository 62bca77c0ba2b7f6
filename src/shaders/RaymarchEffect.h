#pragma once
// The play cameras' raymarch effect: a camera filter whose view angle (yaw) and tilt (pitch) are
// uniforms of its shader. For now the shader hands the camera's picture through unchanged; the
// uniforms exist so that cameras and scripts can set them already.
#include <memory>

#include "kit/Shader.h"

namespace brisko {

class RaymarchEffect {
 public:
  RaymarchEffect();

  // The filter shader; its "yaw" and "pitch" start at 0 (radians).
  std::shared_ptr<kit::Shader> shader;
  // Degrees to radians.
  double rad;

  // Sets the shader's yaw to `angle` degrees (stored in radians).
  void setYaw(double angle);

  // The fragment program (in the shader dialect).
  static const char* fragmentSource();
};

}  // namespace brisko
