#pragma once
// The game's fixed GLSL effects, for scripts and the play cameras. Each class is a shader with one
// fragment program (in the kit's shader dialect) and its uniforms as parameters (ShaderParameters.h),
// created with no arguments and registered under its bare class name.
#include <memory>

#include "shaders/ShaderParameters.h"

namespace brisko {

#define BRISKO_EFFECT_SHADER(Name)         \
  class Name : public ParamShader {        \
   public:                                 \
    Name();                                \
    static const char* programText();   \
  };

// Shows the picture as a flat card in 3D turned by `yaw` and `pitch` (radians). Unturned it leaves
// the picture as it is, and a camera's filter pass skips it.
class RaymarchShader : public ParamShader {
 public:
  RaymarchShader();
  static const char* programText();
  bool leavesPictureUnchanged() const override;
};

BRISKO_EFFECT_SHADER(Scanline)
BRISKO_EFFECT_SHADER(GlitchShader)
BRISKO_EFFECT_SHADER(FuckingTriangle)
BRISKO_EFFECT_SHADER(InvertShader)
BRISKO_EFFECT_SHADER(BloomShader)
BRISKO_EFFECT_SHADER(GreyscaleShader)
BRISKO_EFFECT_SHADER(SatanasShader)
BRISKO_EFFECT_SHADER(ChromaticAberrationShader)
BRISKO_EFFECT_SHADER(PulseShader)
BRISKO_EFFECT_SHADER(Tiltshift)
BRISKO_EFFECT_SHADER(BuildingShader)
BRISKO_EFFECT_SHADER(Grain)
BRISKO_EFFECT_SHADER(DistortBGShader)
BRISKO_EFFECT_SHADER(VCRDistortionShader)

#undef BRISKO_EFFECT_SHADER

// Effect objects without a shader of their own: they change nothing.
class Effect {
 public:
  virtual ~Effect() = default;
};
class ChromaticAberrationEffect : public Effect {};

}  // namespace brisko
