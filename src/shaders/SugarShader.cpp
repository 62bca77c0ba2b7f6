/*
 * Wraps shadertoy-style source text into a complete program and feeds it time and mouse values.
 * create builds the shader and enters it in the static `shaders` list; updateAll then walks that
 * list and calls update on the shaders still alive. The clock has no fields of its own: update
 * reads iTime back from the uniform and writes the sum, and the getters read the same uniforms.
 */
#include "shaders/SugarShader.h"

#include "kit/G.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"

namespace brisko {

std::vector<std::weak_ptr<SugarShader>> SugarShader::shaders;

namespace {

// Goes before the file's text because GLSL needs uniforms and macros declared ahead of their use.
const char* kFragmentPrelude = R"(#pragma header
uniform float iTime;
uniform vec4 iMouse;
uniform float iFrame;
uniform float iTimeDelta;
#define iResolution openfl_TextureSize
#define iChannel0 bitmap
#define iChannel1 bitmap
)";

// Goes after the file's text, since it calls the mainImage defined there. The texture coordinate
// is scaled to pixels for fragCoord: (0.5, 0.25) on a 200 by 100 texture becomes (100, 25).
const char* kFragmentMain = R"(
void main() {
  vec4 sugarColor = flixel_texture2D(bitmap, openfl_TextureCoordv);
  mainImage(sugarColor, openfl_TextureCoordv * openfl_TextureSize);
  gl_FragColor = sugarColor;
}
)";

double firstOf(const kit::Shader& s, const char* name) {
  const kit::Shader::Uniform* u = s.uniform(name);
  // A missing or empty uniform counts as 0, so callers need no check of their own.
  return u && !u->floats.empty() ? u->floats[0] : 0.0;
}

}  // namespace

std::string SugarShader::fragmentText(const std::optional<std::string>& fragmentsrc) {
  std::string text = kFragmentPrelude;
  // Without a source the text is just the prelude and main, and mainImage is then left undefined.
  if (fragmentsrc) {
    text += *fragmentsrc;
    text += '\n';
  }
  text += kFragmentMain;
  return text;
}

std::string SugarShader::vertexText(const std::optional<std::string>& vertexsrc) {
  // The given text is added behind the default vertex program and does not replace it.
  std::string text = kit::Shader::defaultVertex();
  if (vertexsrc) {
    text += *vertexsrc;
    text += '\n';
  }
  return text;
}

// The constructor has to be public for make_shared, while the private Key type keeps outside code
// from naming the tag, which steers construction to create. `instance` is held weakly, so the
// shader does not keep that object alive.
SugarShader::SugarShader(Key, const std::shared_ptr<kit::Basic>& inst, const Sources& sources, bool update)
    : kit::Shader(fragmentText(sources.fragmentsrc), vertexText(sources.vertexsrc), "SugarShader"),
      daUpdate(update),
      instance(inst) {
  setFloat("iTime", {0.f});
  setFloat("iTimeDelta", {0.f});
  setFloat("iFrame", {static_cast<float>(kFocusLostFramerate)});
  setFloat("iMouse", {0.f, 0.f, 0.f, 0.f});
}

std::shared_ptr<SugarShader> SugarShader::create(const std::shared_ptr<kit::Basic>& inst, const Sources& sources,
                                                 bool update) {
  auto s = std::make_shared<SugarShader>(Key{}, inst, sources, update);
  shaders.push_back(s);
  return s;
}

void SugarShader::update(double elapsed) {
  if (!daUpdate) return;
  // The new time is built on the stored one: two calls with 0.25 take iTime from 0 to 0.5. With
  // daUpdate off the time stands still and later resumes from the same value.
  setFloat("iTime", {static_cast<float>(firstOf(*this, "iTime") + elapsed)});
  setFloat("iTimeDelta", {static_cast<float>(elapsed)});
  const kit::Mouse& m = kit::G::mouse();
  float x = static_cast<float>(m.screenX), y = static_cast<float>(m.screenY);
  bool down = m.pressed() || m.justPressed();
  setFloat("iMouse", {x, y, down ? x : 0.f, down ? y : 0.f});
}

double SugarShader::iTime() const { return firstOf(*this, "iTime"); }
double SugarShader::iTimeDelta() const { return firstOf(*this, "iTimeDelta"); }
double SugarShader::iFrame() const { return firstOf(*this, "iFrame"); }
std::vector<float> SugarShader::iMouse() const {
  const kit::Shader::Uniform* u = uniform("iMouse");
  return u ? u->floats : std::vector<float>{};
}

void SugarShader::updateAll(double elapsed) {
  // By index: an update may create another shader, which is ticked in the same pass.
  for (size_t i = 0; i < shaders.size();) {
    // The locked pointer keeps the shader alive for the length of its update, even if its last
    // other holder lets go meanwhile.
    if (auto s = shaders[i].lock()) {
      s->update(elapsed);
      ++i;
    } else {
      // The index stays put because erasing moves the next entry into this slot: in [A, dead, C],
      // C lands at index 1 and is ticked next.
      shaders.erase(shaders.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

KIT_REFLECT_CLASS(SugarShader, "SugarShader") {
  cls.field("daUpdate", &SugarShader::daUpdate);
  cls.method("update", [](SugarShader& s, double elapsed) { s.update(elapsed); });
  cls.readonly("iTime", [](SugarShader& s) { return s.iTime(); });
  cls.readonly("iTimeDelta", [](SugarShader& s) { return s.iTimeDelta(); });
  cls.readonly("iFrame", [](SugarShader& s) { return s.iFrame(); });
  cls.readonly("iMouse", [](SugarShader& s) { return kit::detail::toValue(s.iMouse()); });
  cls.staticReadonly("shaders", [] {
    std::vector<kit::Value> live;
    // Dead entries are skipped here but not erased; that is left to updateAll.
    for (auto& w : SugarShader::shaders)
      if (auto s = w.lock()) live.push_back(kit::Value::object(s));
    return kit::Value::array(std::move(live));
  });
  // Script arguments are the owning object, a map with "fragmentsrc" and "vertexsrc", and the
  // update flag, each of which may be left out. A source that is missing or not a string stays
  // unset, and the flag defaults to true.
  cls.constructor([](std::vector<kit::Value>& args) {
    SugarShader::Sources src;
    if (args.size() > 1 && args[1].isMap()) {
      if (const kit::Value* f = args[1].find("fragmentsrc"); f && f->isString()) src.fragmentsrc = f->asString();
      if (const kit::Value* v = args[1].find("vertexsrc"); v && v->isString()) src.vertexsrc = v->asString();
    }
    bool update = args.size() > 2 ? args[2].asBool(true) : true;
    std::shared_ptr<kit::Basic> inst = args.empty() ? nullptr : args[0].as<kit::Basic>();
    return kit::Value::object(SugarShader::create(inst, src, update));
  });
}

}  // namespace brisko
