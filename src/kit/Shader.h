#pragma once
// Sprite and camera shaders written in the framework's shader dialect. The kit adds the header
// (`#pragma header`) and the default body (`#pragma body`), compiles on first use and falls back
// to the plain pipeline, with one message, when the source does not compile.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/Bitmap.h"

namespace platform::gl {
class Program;
}

namespace kit {

class Shader {
 public:
  // `fragment` and `vertex` in the framework's dialect; empty = the default programs.
  explicit Shader(std::string fragment = "", std::string vertex = "", std::string name = "");
  virtual ~Shader();

  std::string name;  // for messages
  const std::string& fragmentSource() const { return fragment_; }
  const std::string& vertexSource() const { return vertex_; }
  void setSources(std::string fragment, std::string vertex = "");

  // Uniform values by name; applied at the next draw that uses the shader.
  struct Uniform {
    enum class Kind { Float, Int, Bool, Sampler } kind = Kind::Float;
    std::vector<float> floats;
    std::vector<int> ints;
    BitmapPtr bitmap;  // Sampler
    bool smooth = true;
  };
  void setFloat(const std::string& name, std::vector<float> values);
  void setInt(const std::string& name, std::vector<int> values);
  void setBool(const std::string& name, bool value);
  void setSampler(const std::string& name, BitmapPtr bitmap, bool smooth = true);
  const Uniform* uniform(const std::string& name) const;
  const std::map<std::string, Uniform>& uniforms() const { return uniforms_; }
  // Names and kinds of the uniforms the compiled program declares (after it compiled).
  std::vector<std::string> declaredUniforms();

  // The compiled program, or null when it does not compile (the message is given once per
  // source). Shaders with the same source share one program; each keeps its own uniform values.
  platform::gl::Program* program();
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  // Bumped whenever a uniform changes.
  uint64_t version() const { return version_; }
  // True when, with its current values, drawing through the shader would leave the picture as it is:
  // a camera's filter pass then skips it. No shader claims it unless it knows.
  virtual bool leavesPictureUnchanged() const { return false; }
  // True when, with its current values, no colour the program writes has a channel above its alpha
  // (a proper premultiplied colour, as the default program writes): a camera may then draw the quad
  // straight into the frame instead of through a target of its own. No shader claims it unless it knows.
  virtual bool writesPremultiplied() const { return false; }
  // Same sources and same uniform values: quads of the two shaders may be drawn in one call.
  bool drawsLike(const Shader& other) const;

  // The full GLSL 3.30 sources the kit compiles for dialect sources.
  static std::string expandFragment(const std::string& dialect);
  static std::string expandVertex(const std::string& dialect);
  static const std::string& defaultFragment();
  static const std::string& defaultVertex();

 private:
  std::string fragment_, vertex_;
  std::map<std::string, Uniform> uniforms_;
  std::shared_ptr<platform::gl::Program> program_;
  bool built_ = false, failed_ = false;
  std::string error_;
  uint64_t version_ = 1;
  size_t sourceHash_ = 0;
};

using ShaderPtr = std::shared_ptr<Shader>;

// A camera filter made from a shader (the display layer's ShaderFilter): the shader is used live.
struct ShaderFilter {
  ShaderPtr shader;
};

}  // namespace kit
