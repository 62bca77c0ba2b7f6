/*
 * Keeps the yaw and pitch uniforms of one shader, taking yaw in degrees and storing it in radians
 * through the factor `rad`.
 */
#include "shaders/RaymarchEffect.h"

#include "kit/Math.h"
#include "kit/Reflect.h"

namespace brisko {

RaymarchEffect::RaymarchEffect() : shader(std::make_shared<RaymarchShader>()), rad(kit::math::PI / 180) {
  shader->setFloat("yaw", {0.f});
  shader->setFloat("pitch", {0.f});
}

void RaymarchEffect::setYaw(double angle) {
  // Starts from the current list so that elements after the first survive; an unset or non-float
  // yaw gives a one-element list. 90 degrees is stored as about 1.5708.
  std::vector<float> list;
  if (const kit::Shader::Uniform* u = shader->uniform("yaw"); u && u->kind == kit::Shader::Uniform::Kind::Float)
    list = u->floats;
  if (list.empty()) list.resize(1);
  list[0] = static_cast<float>(angle * rad);
  shader->setFloat("yaw", std::move(list));
}

KIT_REFLECT_CLASS(RaymarchEffect, "RaymarchEffect") {
  cls.field("shader", &RaymarchEffect::shader).readonly();
  cls.field("rad", &RaymarchEffect::rad);
  cls.method("setYaw", [](RaymarchEffect& e, double angle) { e.setYaw(angle); });
  cls.constructor([]() { return std::make_shared<RaymarchEffect>(); });
}

}  // namespace brisko
