/*
 * Stores shader source in the framework's dialect, turns it into GLSL 3.30 and compiles it the
 * first time a program is asked for. The constructor and setSources() only keep the texts and a
 * hash of them; program() expands both stages, looks the result up in a cache shared by the whole
 * process and builds on a miss. The setters touch nothing but the uniform map and the version
 * counter, so they need no GL context. Shaders whose expanded sources match hold the same program
 * object, which is why uniform values live in the Shader and not in the program.
 */
#include "kit/Shader.h"

#include "kit/Reflect.h"

#include <functional>
#include <regex>
#include <unordered_map>
#include <sstream>

#include "kit/Log.h"
#include "platform/Gl.h"

namespace kit {

namespace {

// GLSL accepts #version only ahead of other code, so it leads the header and expand() drops the
// version line a source brings along.
const char* kVertexHeader = R"(#version 330 core
#define attribute in
#define varying out
#define texture2D texture
in vec4 openfl_Position;
in vec2 openfl_TextureCoord;
in vec4 colorMultiplier;
in vec4 colorOffset;
out float openfl_Alphav;
out vec4 openfl_ColorMultiplierv;
out vec4 openfl_ColorOffsetv;
out vec2 openfl_TextureCoordv;
uniform mat4 openfl_Matrix;
uniform bool openfl_HasColorTransform;
uniform vec2 openfl_TextureSize;
uniform bool hasTransform;
uniform bool hasColorTransform;
)";

// The multiplier's alpha is passed on as 1 and the real alpha travels alone in openfl_Alphav, so
// the fragment stage can apply it once, after offset and clamp.
const char* kVertexBody = R"(
  openfl_Alphav = colorMultiplier.a;
  openfl_TextureCoordv = openfl_TextureCoord;
  openfl_ColorMultiplierv = vec4(colorMultiplier.rgb, 1.0);
  openfl_ColorOffsetv = colorOffset;
  gl_Position = openfl_Matrix * openfl_Position;
)";

// flixel_texture2D divides the colour by its alpha before the transform and multiplies it back
// after; texels with zero alpha leave early, before that division. With multiplier 1, offset 0 and
// openfl_Alphav 0.5, the texel (0.25, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5) and is returned as
// (0.125, 0, 0, 0.25).
const char* kFragmentHeader = R"(#version 330 core
#define varying in
#define texture2D texture
out vec4 openfl_FragColor;
in float openfl_Alphav;
in vec4 openfl_ColorMultiplierv;
in vec4 openfl_ColorOffsetv;
in vec2 openfl_TextureCoordv;
uniform bool openfl_HasColorTransform;
uniform vec2 openfl_TextureSize;
uniform sampler2D bitmap;
uniform bool hasTransform;
uniform bool hasColorTransform;
vec4 flixel_texture2D(sampler2D bmp, vec2 coord) {
  vec4 color = texture(bmp, coord);
  if (!hasTransform) return color;
  if (color.a == 0.0) return vec4(0.0, 0.0, 0.0, 0.0);
  if (!hasColorTransform) return color * openfl_Alphav;
  color = vec4(color.rgb / color.a, color.a);
  color = clamp(openfl_ColorOffsetv + color * vec4(openfl_ColorMultiplierv.rgb, 1.0), 0.0, 1.0);
  if (color.a > 0.0) return vec4(color.rgb * color.a * openfl_Alphav, color.a * openfl_Alphav);
  return vec4(0.0, 0.0, 0.0, 0.0);
}
)";

const char* kFragmentBody = R"(
  gl_FragColor = flixel_texture2D(bitmap, openfl_TextureCoordv);
)";

// Turns dialect source into GLSL 3.30: the header and body pragmas are expanded, version and
// mobile-only extension lines dropped, and the old built-in output renamed.
std::string expand(const std::string& src, const char* header, const char* body, bool fragment) {
  std::istringstream in(src);
  std::ostringstream out;
  std::string line;
  bool hadHeader = false;
  while (std::getline(in, line)) {
    std::string t = line;
    // Directives are recognised on a trimmed copy; the line that is written out keeps its
    // indentation.
    t.erase(0, t.find_first_not_of(" \t"));
    if (t.rfind("#version", 0) == 0) continue;
    if (t.rfind("#extension", 0) == 0 && t.find("GL_OES") != std::string::npos) continue;
    if (t.rfind("#pragma", 0) == 0) {
      if (t.find("header") != std::string::npos) {
        out << header;
        hadHeader = true;
        continue;
      }
      if (t.find("body") != std::string::npos) {
        out << body;
        continue;
      }
    }
    out << line << '\n';
  }
  std::string result = out.str();
  if (!hadHeader) result = std::string(header) + result;
  if (fragment) {
    // The word boundaries leave longer names such as gl_FragColor2 alone. The default body writes
    // gl_FragColor too, so the renaming has to run after expansion.
    static const std::regex fragColor(R"(\bgl_FragColor\b)");
    result = std::regex_replace(result, fragColor, "openfl_FragColor");
  }
  return result;
}

}  // namespace

Shader::Shader(std::string fragment, std::string vertex, std::string n)
    : name(std::move(n)), fragment_(std::move(fragment)), vertex_(std::move(vertex)) {
  // The parameters have been moved from by now, so the members are hashed. The factor 31 keeps two
  // equal texts from cancelling out to zero in the xor.
  sourceHash_ = std::hash<std::string>{}(fragment_) ^ (std::hash<std::string>{}(vertex_) * 31);
}

bool Shader::drawsLike(const Shader& o) const {
  if (sourceHash_ != o.sourceHash_ || fragment_.size() != o.fragment_.size() || vertex_.size() != o.vertex_.size())
    return false;
  if (uniforms_.size() != o.uniforms_.size()) return false;
  // Both maps are sorted by name and equally long here, so walking them in step pairs equal names
  // and b cannot run past its end. A uniform set on one shader only makes the two differ, even
  // when its value is zero.
  for (auto a = uniforms_.begin(), b = o.uniforms_.begin(); a != uniforms_.end(); ++a, ++b) {
    if (a->first != b->first || a->second.kind != b->second.kind || a->second.floats != b->second.floats ||
        a->second.ints != b->second.ints || a->second.bitmap != b->second.bitmap || a->second.smooth != b->second.smooth)
      return false;
  }
  return true;
}

Shader::~Shader() = default;

void Shader::setSources(std::string fragment, std::string vertex) {
  fragment_ = std::move(fragment);
  vertex_ = std::move(vertex);
  sourceHash_ = std::hash<std::string>{}(fragment_) ^ (std::hash<std::string>{}(vertex_) * 31);
  // Dropping the program and both flags makes the next program() call start over. Uniform values
  // stay and carry over to the new sources.
  program_.reset();
  built_ = failed_ = false;
  error_.clear();
}

const std::string& Shader::defaultFragment() {
  static const std::string s = "#pragma header\nvoid main(void) {\n#pragma body\n}\n";
  return s;
}
const std::string& Shader::defaultVertex() {
  static const std::string s = "#pragma header\nvoid main(void) {\n#pragma body\n}\n";
  return s;
}

std::string Shader::expandFragment(const std::string& dialect) {
  return expand(dialect.empty() ? defaultFragment() : dialect, kFragmentHeader, kFragmentBody, true);
}
std::string Shader::expandVertex(const std::string& dialect) {
  return expand(dialect.empty() ? defaultVertex() : dialect, kVertexHeader, kVertexBody, false);
}

void Shader::setFloat(const std::string& n, std::vector<float> values) {
  // The entry is created on first use. The kind is overwritten each time, so the last setter
  // called for a name decides it, and the version rises even when the value is the same.
  Uniform& u = uniforms_[n];
  u.kind = Uniform::Kind::Float;
  u.floats = std::move(values);
  ++version_;
}
void Shader::setInt(const std::string& n, std::vector<int> values) {
  Uniform& u = uniforms_[n];
  u.kind = Uniform::Kind::Int;
  u.ints = std::move(values);
  ++version_;
}
void Shader::setBool(const std::string& n, bool value) {
  Uniform& u = uniforms_[n];
  u.kind = Uniform::Kind::Bool;
  u.ints = {value ? 1 : 0};
  ++version_;
}
void Shader::setSampler(const std::string& n, BitmapPtr bitmap, bool smooth) {
  Uniform& u = uniforms_[n];
  u.kind = Uniform::Kind::Sampler;
  u.bitmap = std::move(bitmap);
  u.smooth = smooth;
  ++version_;
}
// The pointer leads into a std::map node, so setting other uniforms later does not move it.
const Shader::Uniform* Shader::uniform(const std::string& n) const {
  auto it = uniforms_.find(n);
  return it == uniforms_.end() ? nullptr : &it->second;
}

std::vector<std::string> Shader::declaredUniforms() {
  std::vector<std::string> out;
  // Asking for the names compiles the shader if needed; without a context or after a failure the
  // list is empty.
  if (auto* p = program()) {
    for (auto& u : p->uniforms()) out.push_back(u.name);
  }
  return out;
}

namespace {
// Compiled programs by their full source, and the errors of sources that did not compile.
struct ProgramCache {
  // Weak pointers let a program go with the last Shader that uses it, while failures are
  // remembered for the whole run.
  std::unordered_map<std::string, std::weak_ptr<platform::gl::Program>> programs;
  std::unordered_map<std::string, std::string> failures;
};
ProgramCache& programCache() {
  static ProgramCache c;
  return c;
}
}  // namespace

platform::gl::Program* Shader::program() {
  if (failed_) return nullptr;
  if (built_) return program_.get();
  // Without a context nothing is marked as built, so a later call can still compile.
  if (!platform::gl::contextCurrent()) return nullptr;
  built_ = true;
  std::string vs = expandVertex(vertex_), fs = expandFragment(fragment_);
  std::string key = vs + "\n//--fragment--\n" + fs;
  ProgramCache& cache = programCache();
  if (auto failed = cache.failures.find(key); failed != cache.failures.end()) {
    failed_ = true;
    error_ = failed->second;
    return nullptr;
  }
  if (auto it = cache.programs.find(key); it != cache.programs.end()) {
    // When every owner is gone the lock fails, and the stale entry is replaced by the new build
    // below.
    if (auto shared = it->second.lock()) {
      program_ = shared;
      return program_.get();
    }
  }
  auto prog = std::make_shared<platform::gl::Program>();
  std::string error;
  if (!prog->build(vs, fs, error)) {
    failed_ = true;
    error_ = error;
    // Another Shader with the same expanded source finds this entry and takes over the error
    // without a second build or message.
    cache.failures[key] = error;
    logMessage("Shader \"" + (name.empty() ? std::string("(unnamed)") : name) + "\" did not compile: " + error);
    return nullptr;
  }
  // Uniforms start at zero whatever their declaration says (values written in the source never
  // show); the renderer sets its own and the values given by name before each draw.
  static const std::vector<float> zeros(1024, 0.f);
  // GL uniform calls act on the program in use, so it is made current before the zeros are
  // written.
  prog->use();
  for (const auto& u : prog->uniforms()) prog->setFloats(u.name, zeros.data(), static_cast<int>(zeros.size()));
  cache.programs[key] = prog;
  program_ = prog;
  return program_.get();
}

}  // namespace kit

KIT_REFLECT_CLASS(kit::Shader, "flixel.graphics.tile.FlxGraphicsShader") {
  cls.field("name", &kit::Shader::name);
}

KIT_REFLECT_CLASS(kit::ShaderFilter, "openfl.filters.ShaderFilter") {
  cls.field("shader", &kit::ShaderFilter::shader).nullable();
  cls.constructor([](std::vector<kit::Value>& args) {
    auto f = std::make_shared<kit::ShaderFilter>();
    if (!args.empty()) f->shader = args[0].as<kit::Shader>();
    return f;
  });
}
