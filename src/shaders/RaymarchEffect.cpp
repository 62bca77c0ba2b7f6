#include "shaders/RaymarchEffect.h"

#include "kit/Math.h"
#include "kit/Reflect.h"

namespace brisko {

const char* RaymarchEffect::fragmentSource() {
  return R"(#pragma header
uniform float yaw;
uniform float pitch;
void main() {
  gl_FragColor = texture2D(bitmap, openfl_TextureCoordv);
}
)";
}

RaymarchEffect::RaymarchEffect()
    : shader(std::make_shared<kit::Shader>(fragmentSource(), "", "RaymarchEffect")), rad(kit::math::PI / 180) {
  shader->setFloat("yaw", {0.f});
  shader->setFloat("pitch", {0.f});
}

void RaymarchEffect::setYaw(double angle) { shader->setFloat("yaw", {static_cast<float>(angle * rad)}); }

KIT_REFLECT_CLASS(RaymarchEffect, "RaymarchEffect") {
  cls.field("shader", &RaymarchEffect::shader).readonly();
  cls.field("rad", &RaymarchEffect::rad);
  cls.method("setYaw", [](RaymarchEffect& e, double angle) { e.setYaw(angle); });
  cls.constructor([]() { return std::make_shared<RaymarchEffect>(); });
}

}  // namespace brisko
