/*
 * Scans the fragment text for uniform declarations at construction and builds from them the
 * parameters that scripts work with. The values live in the uniforms of kit::Shader, not in the
 * parameter map: valueOf turns a uniform into a list, and setValue checks a list against the
 * declared kind before storing it. The reflected `value` and `input` properties reach the shader
 * through the parameter's raw owner pointer, so a parameter must not outlive its shader.
 */
#include "shaders/ShaderParameters.h"

#include <regex>

#include "kit/Bitmap.h"
#include "kit/Graphic.h"
#include "kit/Reflect.h"

namespace brisko {

namespace {

// Fills kind and components from the GLSL type name: "vec3" gives Float and 3. A type outside the
// table, such as "mat4", returns false with p untouched, and the constructor then makes no
// parameter for it.
bool kindOfType(const std::string& type, ShaderParameter& p) {
  static const std::map<std::string, std::pair<ShaderParameter::Kind, int>> types = {
      {"float", {ShaderParameter::Kind::Float, 1}}, {"vec2", {ShaderParameter::Kind::Float, 2}},
      {"vec3", {ShaderParameter::Kind::Float, 3}},  {"vec4", {ShaderParameter::Kind::Float, 4}},
      {"int", {ShaderParameter::Kind::Int, 1}},     {"ivec2", {ShaderParameter::Kind::Int, 2}},
      {"ivec3", {ShaderParameter::Kind::Int, 3}},   {"ivec4", {ShaderParameter::Kind::Int, 4}},
      {"bool", {ShaderParameter::Kind::Bool, 1}},   {"sampler2D", {ShaderParameter::Kind::Sampler, 1}},
  };
  auto it = types.find(type);
  if (it == types.end()) return false;
  p.kind = it->second.first;
  p.components = it->second.second;
  return true;
}

bool builtinName(const std::string& n) {
  // rfind with position 0 can match at the start alone, so it is a prefix test:
  // "openfl_TextureSize" counts as built in, "my_openfl_x" does not.
  return n == "bitmap" || n == "hasTransform" || n == "hasColorTransform" || n.rfind("openfl_", 0) == 0 ||
         n.rfind("gl_", 0) == 0;
}

}  // namespace

// The base class gets a copy of the fragment rather than a moved string, because the body still
// has to scan the text.
ParamShader::ParamShader(std::string fragment, std::string name) : kit::Shader(fragment, "", std::move(name)) {
  static const std::regex decl(R"(uniform ([A-Za-z0-9_]+) ([A-Za-z0-9_]+))");
  for (auto it = std::sregex_iterator(fragment.begin(), fragment.end(), decl); it != std::sregex_iterator(); ++it) {
    ShaderParameter p;
    p.name = (*it)[2].str();
    // The first declaration of a name wins and later ones are passed over. "uniform vec2 dir"
    // becomes a parameter named "dir" of kind Float with 2 components.
    if (builtinName(p.name) || params_.count(p.name) || !kindOfType((*it)[1].str(), p)) continue;
    p.owner = this;
    params_.emplace(p.name, p);
  }
}

kit::Value ParamShader::parameter(const std::string& name) {
  auto it = params_.find(name);
  if (it == params_.end()) return kit::Value();
  // The returned object points into params_ but shares ownership of the shader, so a script
  // holding just the parameter keeps both it and its owner valid. This needs the shader to be held
  // by a shared_ptr already, otherwise shared_from_this throws. The address stays good because map
  // nodes do not move and params_ is filled in the constructor alone.
  std::shared_ptr<void> self = shared_from_this();
  return kit::Value::objectAlias(self, &it->second, kit::Reflect::classFor<ShaderParameter>());
}

kit::Value ParamShader::data() {
  kit::Value out = kit::Value::map();
  for (auto& [name, p] : params_) out.set(name, parameter(name));
  return out;
}

kit::Value ParamShader::valueOf(const ShaderParameter& p) const {
  const Uniform* u = uniform(p.name);
  // Null tells a script that nothing has been set yet, which differs from an empty list. Samplers
  // have no list and read as null here too.
  if (!u || p.kind == ShaderParameter::Kind::Sampler) return kit::Value();
  std::vector<kit::Value> out;
  // The stored uniform decides between floats and ints, but bools are stored as ints, so the
  // declared kind is needed to tell them apart: ints {1, 0} read back as [true, false] for a bool
  // and [1, 0] for an int.
  if (u->kind == Uniform::Kind::Float)
    for (float f : u->floats) out.emplace_back(static_cast<double>(f));
  else if (p.kind == ShaderParameter::Kind::Bool)
    for (int i : u->ints) out.emplace_back(i != 0);
  else
    for (int i : u->ints) out.emplace_back(i);
  return kit::Value::array(std::move(out));
}

bool ParamShader::setValue(const ShaderParameter& p, const kit::Value& list, std::string* error) {
  // Writes the reason when the caller gave an error pointer and returns false, so that a refusal
  // is a single return statement.
  auto refuse = [&](const std::string& why) {
    if (error) *error = "Invalid value for " + p.name + ": " + why;
    return false;
  };
  if (p.kind == ShaderParameter::Kind::Sampler) return refuse("a sampler takes a picture through its input");
  const auto* items = list.arrayItems();
  if (!items) return refuse("expected a list, got " + std::string(list.typeName()));
  // Bools are strict: the number 1 is refused. The ints are gathered in a local list and stored
  // after the loop, so a bad item in the middle leaves the uniform as it was.
  if (p.kind == ShaderParameter::Kind::Bool) {
    std::vector<int> ints;
    for (const auto& v : *items) {
      if (!v.isBool()) return refuse("expected bools, got " + std::string(v.typeName()));
      ints.push_back(v.asBool() ? 1 : 0);
    }
    setInt(p.name, std::move(ints));
    // Kept as a bool uniform (the kit uploads its ints).
    return true;
  }
  // The whole list is checked before either branch below converts anything, which keeps a refused
  // write from changing part of the value.
  for (const auto& v : *items)
    if (!v.isNumber()) return refuse("expected numbers, got " + std::string(v.typeName()));
  if (p.kind == ShaderParameter::Kind::Int) {
    std::vector<int> ints;
    for (const auto& v : *items) ints.push_back(static_cast<int>(v.asInt()));
    setInt(p.name, std::move(ints));
  } else {
    std::vector<float> floats;
    for (const auto& v : *items) floats.push_back(static_cast<float>(v.asNumber()));
    setFloat(p.name, std::move(floats));
  }
  return true;
}

double ParamShader::first(const std::string& name) const {
  const Uniform* u = uniform(name);
  // Int and bool uniforms also give 0, since their values are not in `floats`.
  return u && u->kind == Uniform::Kind::Float && !u->floats.empty() ? u->floats[0] : 0.0;
}

}  // namespace brisko

using brisko::ParamShader;
using brisko::ShaderParameter;

KIT_REFLECT_CLASS(ShaderParameter, "openfl.display.ShaderParameter") {
  cls.readonly("name", [](ShaderParameter& p) { return p.name; });
  cls.property(
      "value", [](ShaderParameter& p) { return p.owner->valueOf(p); },
      [](ShaderParameter& p, const kit::Value& v) {
        std::string err;
        // A refused list becomes a script error carrying the reason that setValue wrote.
        if (!p.owner->setValue(p, v, &err)) throw kit::ReflectError(err);
      });
  cls.property(
      "input",
      [](ShaderParameter& p) {
        const kit::Shader::Uniform* u = p.owner->uniform(p.name);
        // Reading gives true when a picture is set and null when there is none; the picture itself
        // is not handed back.
        return u && u->bitmap ? kit::Value(true) : kit::Value();
      },
      [](ShaderParameter& p, const kit::Value& v) {
        if (p.kind != ShaderParameter::Kind::Sampler) throw kit::ReflectError("Invalid value for " + p.name + ": not a sampler");
        kit::BitmapPtr bitmap;
        // Accepts a bitmap directly or takes the one inside a graphic. Null passes the checks with
        // `bitmap` still empty, so assigning null hands setSampler an empty pointer.
        if (auto b = v.as<kit::Bitmap>())
          bitmap = b;
        else if (auto g = v.as<kit::Graphic>())
          bitmap = g->bitmap;
        else if (!v.isNull())
          throw kit::ReflectError("Invalid value for " + p.name + ": expected a picture");
        p.owner->setSampler(p.name, bitmap);
      });
}

KIT_REFLECT_CLASS(ParamShader, "brisko.ParamShader") {
  cls.base<kit::Shader>();
  cls.readonly("data", [](ParamShader& s) { return s.data(); });
}
