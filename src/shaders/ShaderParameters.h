#pragma once
// Shaders whose uniforms scripts reach by name: each uniform the fragment program declares is a
// parameter whose `value` is its list (`shader.bluramount.value = [0.5]`), also reached as
// `shader.data.bluramount`; a sampler takes a picture through its `input`. The list's kind follows
// the uniform's declared type; a list of the wrong kind is refused and leaves the parameter as it was.
#include <map>
#include <memory>
#include <string>

#include "kit/Shader.h"
#include "kit/Value.h"

namespace brisko {

class ParamShader;

struct ShaderParameter {
  enum class Kind { Float, Int, Bool, Sampler };
  std::string name;
  Kind kind = Kind::Float;
  int components = 1;
  ParamShader* owner = nullptr;
};

class ParamShader : public kit::Shader, public std::enable_shared_from_this<ParamShader> {
 public:
  ParamShader(std::string fragment, std::string name);

  // The parameters, by uniform name, as the program text declares them.
  const std::map<std::string, ShaderParameter>& parameters() const { return params_; }
  // The parameter object scripts see (null for an unknown name).
  kit::Value parameter(const std::string& name);
  // Every parameter by name (`shader.data`).
  kit::Value data();

  // A parameter's list (null while unset) and its write; false (with the reason) for a list of the
  // wrong kind.
  kit::Value valueOf(const ShaderParameter& p) const;
  bool setValue(const ShaderParameter& p, const kit::Value& list, std::string* error);
  // The first number of a float parameter's list (0 when unset or empty).
  double first(const std::string& name) const;

 private:
  std::map<std::string, ShaderParameter> params_;
};

}  // namespace brisko
