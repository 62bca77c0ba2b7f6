#include "kit/Renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "kit/Camera.h"
#include "kit/Shader.h"
#include "platform/Gl.h"

namespace kit {

namespace gl = platform::gl;

namespace {
Renderer* gCurrent = nullptr;

gl::Blend toGl(BlendMode m) {
  switch (m) {
    case BlendMode::Add: return gl::Blend::Add;
    case BlendMode::Multiply: return gl::Blend::Multiply;
    case BlendMode::Screen: return gl::Blend::Screen;
    case BlendMode::Subtract: return gl::Blend::Subtract;
    case BlendMode::Lighten: return gl::Blend::Lighten;
    case BlendMode::Darken: return gl::Blend::Darken;
    default: return gl::Blend::Normal;
  }
}

// Orthographic projection of a top-down picture of w × h pixels into a render target whose
// texture keeps the picture's top row at v = 0.
void ortho(float* m, float w, float h, bool flipForWindow) {
  std::fill(m, m + 16, 0.f);
  m[0] = 2.f / w;
  m[5] = flipForWindow ? -2.f / h : 2.f / h;
  m[10] = -1.f;
  m[12] = -1.f;
  m[13] = flipForWindow ? 1.f : -1.f;
  m[15] = 1.f;
}

const std::vector<float>& zeroValues() {
  static const std::vector<float> zeros(1024, 0.f);
  return zeros;
}

struct CameraTargets {
  gl::RenderTarget main, ping, pong;
};
}  // namespace

QuadVertex* DrawList::pushQuad(unsigned texture, float texW, float texH, const std::shared_ptr<Shader>& shader,
                               BlendMode blend, bool smooth, bool repeat) {
  uint32_t quad = static_cast<uint32_t>(vertices.size() / 4);
  Shader* sh = shader.get();
  // Two shader objects that draw alike (same program, same values) share one draw call.
  auto sameShader = [&](const DrawBatch& b) {
    return b.shader == sh || (b.shader && sh && b.shader->drawsLike(*sh));
  };
  if (batches.empty() || batches.back().texture != texture || !sameShader(batches.back()) ||
      batches.back().blend != blend || batches.back().smooth != smooth || batches.back().repeat != repeat) {
    DrawBatch b;
    b.texture = texture;
    b.shader = sh;
    b.shaderRef = shader;
    b.blend = blend;
    b.smooth = smooth;
    b.repeat = repeat;
    b.firstQuad = quad;
    b.textureWidth = texW;
    b.textureHeight = texH;
    batches.push_back(std::move(b));
  }
  batches.back().quadCount++;
  vertices.resize(vertices.size() + 4);
  return &vertices[vertices.size() - 4];
}

struct Renderer::Impl {
  gl::Program basic;
  bool basicOk = false;
  gl::QuadStream stream;
  unsigned white = 0;
  unsigned black = 0;  // what a sampler nobody filled reads: transparent black
  gl::RenderTarget screen;
  std::unordered_map<const Camera*, std::unique_ptr<CameraTargets>> targets;
  std::unordered_map<const Camera*, long> lastUsed;
  std::unordered_map<const Bitmap*, std::pair<unsigned, uint64_t>> samplerTextures;
  std::vector<uint8_t> uploadBuffer;
  long frame = 0;
  long drawCallsAtStart = 0;
  // Marks at the ends of frames, one every kFramesAMark frames, oldest first (see present).
  static constexpr int kFramesAMark = 2;
  void* frameMarks[2] = {};
  long framesPresented = 0;

  void bindProgram(gl::Program& p, const float* matrix, float texW, float texH) {
    p.use();
    gl::uniformMatrix4(p.uniform("openfl_Matrix"), matrix);
    gl::uniform1i(p.uniform("bitmap"), 0);
    gl::uniform2f(p.uniform("openfl_TextureSize"), texW, texH);
    gl::uniform1i(p.uniform("hasTransform"), 1);
    gl::uniform1i(p.uniform("hasColorTransform"), 1);
    gl::uniform1i(p.uniform("openfl_HasColorTransform"), 1);
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
  std::string error;
  impl_->basicOk = impl_->basic.build(Shader::expandVertex(""), Shader::expandFragment(""), error);
  uint8_t px[4] = {255, 255, 255, 255};
  impl_->white = gl::createTexture(1, 1, px);
  uint8_t none[4] = {0, 0, 0, 0};
  impl_->black = gl::createTexture(1, 1, none);
  impl_->drawCallsAtStart = gl::QuadStream::drawCalls();
}

Renderer::~Renderer() {
  for (void*& mark : impl_->frameMarks) gl::waitForMark(mark, 1.0);
  gl::deleteTexture(impl_->white);
  gl::deleteTexture(impl_->black);
  for (auto& [b, t] : impl_->samplerTextures) gl::deleteTexture(t.first);
  if (gCurrent == this) gCurrent = nullptr;
}

bool Renderer::boundQueuedFrames = true;

Renderer* Renderer::current() { return gCurrent; }
void Renderer::setCurrent(Renderer* r) { gCurrent = r; }

void Renderer::finish() { gl::finish(); }

long Renderer::drawCalls() const { return gl::QuadStream::drawCalls() - impl_->drawCallsAtStart; }

void Renderer::resize(int windowW, int windowH, int gameW, int gameH) {
  windowW_ = windowW;
  windowH_ = windowH;
  gameW_ = gameW;
  gameH_ = gameH;
  if (gameW <= 0 || gameH <= 0 || windowW <= 0 || windowH <= 0) {
    scale_ = 1;
    offsetX_ = offsetY_ = 0;
    return;
  }
  scale_ = std::min(static_cast<double>(windowW) / gameW, static_cast<double>(windowH) / gameH);
  offsetX_ = std::ceil((windowW - gameW * scale_) / 2);
  offsetY_ = std::ceil((windowH - gameH * scale_) / 2);
}

namespace {
// Straight alpha to premultiplied, from `src` to `dst` (which may be the same bytes).
void premultiply(const uint8_t* src, uint8_t* dst, size_t bytes) {
  for (size_t i = 0; i < bytes; i += 4) {
    unsigned a = src[i + 3];
    dst[i] = static_cast<uint8_t>((src[i] * a + 127) / 255);
    dst[i + 1] = static_cast<uint8_t>((src[i + 1] * a + 127) / 255);
    dst[i + 2] = static_cast<uint8_t>((src[i + 2] * a + 127) / 255);
    dst[i + 3] = static_cast<uint8_t>(a);
  }
}

unsigned uploadPremultiplied(int w, int h, const uint8_t* data, unsigned texture) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (texture) {
    gl::updateTexture(texture, w, h, data);
    return texture;
  }
  return gl::createTexture(w, h, data);
}
}  // namespace

unsigned Renderer::upload(const Bitmap& bitmap, unsigned texture) {
  const auto& src = bitmap.rgba();
  auto& buf = impl_->uploadBuffer;
  buf.resize(src.size());
  premultiply(src.data(), buf.data(), src.size());
  texture = uploadPremultiplied(bitmap.width(), bitmap.height(), src.empty() ? nullptr : buf.data(), texture);
  // A big picture's premultiplied copy is not kept for the next upload (small ones reuse it).
  constexpr size_t kKeptUploadBytes = size_t{4} << 20;
  if (buf.capacity() > kKeptUploadBytes) std::vector<uint8_t>().swap(buf);
  return texture;
}

unsigned Renderer::uploadTaking(std::vector<uint8_t>&& rgba, int width, int height, unsigned texture) {
  std::vector<uint8_t> px = std::move(rgba);
  premultiply(px.data(), px.data(), px.size());
  return uploadPremultiplied(width, height, px.empty() ? nullptr : px.data(), texture);
}

unsigned Renderer::createBlank(int width, int height) { return uploadPremultiplied(width, height, nullptr, 0); }

void Renderer::uploadRows(unsigned texture, int y, int width, int count, uint8_t* rgba) {
  premultiply(rgba, rgba, static_cast<size_t>(width) * count * 4);
  gl::updateTextureRows(texture, y, width, count, rgba);
}

void Renderer::release(unsigned texture) { gl::deleteTexture(texture); }

namespace {
// Names the renderer sets itself on every program.
bool isBuiltinUniform(const std::string& name) {
  return name == "bitmap" || name == "hasTransform" || name == "hasColorTransform" || name.rfind("openfl_", 0) == 0;
}
}  // namespace

void Renderer::applyUniforms(Shader& shader, platform::gl::Program& prog, int& unit) {
  // A program shared by several shaders holds the last user's values: uniforms this shader does
  // not set go back to zero, and nothing is uploaded when the same shader draws again unchanged.
  bool sameUser = prog.lastUser == &shader && prog.lastUserVersion == shader.version();
  bool hasSamplers = false;
  for (const auto& [name, u] : shader.uniforms())
    if (u.kind == Shader::Uniform::Kind::Sampler) hasSamplers = true;
  bool declaresSamplers = false;
  for (const auto& [name, info] : prog.uniformInfo())
    if (info.type == 0x8B5E && name != "bitmap") declaresSamplers = true;
  if (sameUser && !hasSamplers && !declaresSamplers) return;
  if (!sameUser && prog.lastUser != &shader) {
    for (const auto& [name, info] : prog.uniformInfo()) {
      if (isBuiltinUniform(name) || shader.uniform(name)) continue;
      if (info.type == 0x8B5E /* sampler2D */) continue;
      prog.setFloats(name, zeroValues().data(), static_cast<int>(zeroValues().size()));
    }
  }
  prog.lastUser = &shader;
  prog.lastUserVersion = shader.version();
  for (const auto& [name, u] : shader.uniforms()) {
    switch (u.kind) {
      // A list shorter than the uniform's type uploads zeros.
      case Shader::Uniform::Kind::Float:
        if (!prog.setFloats(name, u.floats.data(), static_cast<int>(u.floats.size())))
          prog.setFloats(name, zeroValues().data(), static_cast<int>(zeroValues().size()));
        break;
      case Shader::Uniform::Kind::Int:
      case Shader::Uniform::Kind::Bool:
        if (!prog.setInts(name, u.ints.data(), static_cast<int>(u.ints.size())))
          prog.setFloats(name, zeroValues().data(), static_cast<int>(zeroValues().size()));
        break;
      case Shader::Uniform::Kind::Sampler: {
        if (!u.bitmap) break;
        if (prog.uniform(name) < 0) break;
        auto& entry = impl_->samplerTextures[u.bitmap.get()];
        if (!entry.first || entry.second != u.bitmap->version()) {
          entry.first = upload(*u.bitmap, entry.first);
          entry.second = u.bitmap->version();
        }
        gl::bindTexture(unit, entry.first, u.smooth);
        gl::uniform1i(prog.uniform(name), unit);
        ++unit;
        break;
      }
    }
  }
  // Samplers of the program that this shader gives no picture read a defined 1x1 black, never
  // whatever texture happens to be bound.
  for (const auto& [name, info] : prog.uniformInfo()) {
    if (info.type != 0x8B5E /* sampler2D */ || name == "bitmap") continue;
    const Shader::Uniform* u = shader.uniform(name);
    if (u && u->kind == Shader::Uniform::Kind::Sampler && u->bitmap) continue;
    gl::bindTexture(unit, impl_->black, false);
    gl::uniform1i(info.location, unit);
    ++unit;
  }
}

void Renderer::beginFrame() {
  ++impl_->frame;
  int sw = std::max(1, static_cast<int>(std::lround(gameW_ * scale_)));
  int sh = std::max(1, static_cast<int>(std::lround(gameH_ * scale_)));
  impl_->screen.resize(sw, sh);
  impl_->screen.bind();
  gl::clear(0, 0, 0, 1);
  // Forget targets of cameras not drawn for a while (destroyed cameras).
  if (impl_->frame % 120 == 0) {
    for (auto it = impl_->lastUsed.begin(); it != impl_->lastUsed.end();) {
      if (impl_->frame - it->second > 120) {
        impl_->targets.erase(it->first);
        it = impl_->lastUsed.erase(it);
      } else {
        ++it;
      }
    }
  }
}

namespace {
// The camera's picture would reach the screen unchanged by its own target: every filter leaves it as
// it is, the composite neither turns, tints, fades nor resamples it (its pixels fall on the screen's
// pixels), and every quad blends normally and writes proper premultiplied colours (the default program
// does, a shader says so), so drawing the quads over the screen gives what drawing them over the
// cleared target and the target over the screen gives.
bool drawsStraight(const Camera& cam, const DrawList& list, double scale) {
  if (cam.filtersEnabled)
    for (const auto& f : cam.filters)
      if (f && !f->leavesPictureUnchanged()) return false;
  if (cam.angle != 0 || cam.alpha() != 1 || (cam.color & 0xFFFFFF) != 0xFFFFFF) return false;
  auto whole = [scale](double v) { return std::abs(v * scale - std::round(v * scale)) < 1e-6; };
  if (!whole(cam.x + cam.shakeOffset().x) || !whole(cam.y + cam.shakeOffset().y) ||
      !whole(cam.width() * cam.initialZoom) || !whole(cam.height() * cam.initialZoom))
    return false;
  for (const DrawBatch& b : list.batches)
    if (b.blend != BlendMode::Normal || (b.shader && !b.shader->writesPremultiplied())) return false;
  return true;
}

// `m` = `m` followed by a move of (dx, dy) before it (for an orthographic matrix).
void moveOrtho(float* m, double dx, double dy) {
  m[12] += static_cast<float>(m[0] * dx);
  m[13] += static_cast<float>(m[5] * dy);
}
}  // namespace

void Renderer::drawBatches(DrawList& list, const float* matrix) {
  Impl& I = *impl_;
  if (list.vertices.empty()) return;
  I.stream.upload(reinterpret_cast<const gl::Vertex*>(list.vertices.data()), list.quadCount());
  gl::Program* bound = nullptr;
  for (const DrawBatch& b : list.batches) {
    gl::Program* prog = &I.basic;
    if (b.shader) {
      if (gl::Program* p = b.shader->program()) prog = p;
    }
    if (!prog->valid()) continue;
    if (prog != bound || b.shader) {
      I.bindProgram(*prog, matrix, b.textureWidth, b.textureHeight);
      I.stream.bindAttributes(*prog);
      bound = prog;
    } else {
      gl::uniform2f(prog->uniform("openfl_TextureSize"), b.textureWidth, b.textureHeight);
    }
    if (b.shader) {
      int unit = 1;
      applyUniforms(*b.shader, *prog, unit);
    }
    gl::setBlend(toGl(b.blend));
    gl::bindTexture(0, b.texture ? b.texture : I.white, b.smooth, b.repeat);
    I.stream.draw(b.firstQuad, b.quadCount);
  }
}

bool Renderer::drawnThroughTarget(const Camera& camera) const {
  auto it = impl_->lastUsed.find(&camera);
  return it != impl_->lastUsed.end() && it->second == impl_->frame;
}

void Renderer::renderCamera(Camera& cam) {
  Impl& I = *impl_;
  DrawList& list = cam.drawList();
  // A camera that shows nothing (no quads, a transparent background, no filter that could change
  // a transparent picture) would clear, filter and composite a picture that adds nothing: skip it.
  if (list.vertices.empty() && alphaOf(cam.bgColor) == 0) {
    bool filtersShow = false;
    if (cam.filtersEnabled)
      for (const auto& f : cam.filters)
        if (f && !f->leavesPictureUnchanged()) filtersShow = true;
    if (!filtersShow) return;
  }
  float pw = static_cast<float>(cam.width() * cam.initialZoom), ph = static_cast<float>(cam.height() * cam.initialZoom);
  Color bg = cam.bgColor;

  // Straight into the screen picture: the background and the quads, moved to the camera's place and
  // clipped to where its picture would show (its rectangle, met by the shifted picture).
  if (drawsStraight(cam, list, scale_)) {
    I.screen.bind();
    double cx = cam.x + cam.shakeOffset().x, cy = cam.y + cam.shakeOffset().y;
    double left = std::max(cam.x, cx), top = std::max(cam.y, cy);
    double right = std::min(cam.x, cx) + pw, bottom = std::min(cam.y, cy) + ph;
    if (right <= left || bottom <= top) {
      list.clear();
      return;
    }
    gl::setScissor(true, static_cast<int>(std::lround(left * scale_)), static_cast<int>(std::lround(top * scale_)),
                   static_cast<int>(std::lround((right - left) * scale_)),
                   static_cast<int>(std::lround((bottom - top) * scale_)));
    float matrix[16];
    ortho(matrix, static_cast<float>(gameW_), static_cast<float>(gameH_), false);
    moveOrtho(matrix, cx, cy);
    if (alphaOf(bg) > 0) {
      float ba = alphaOf(bg) / 255.f;
      QuadVertex quad[4];
      float xs[4] = {0, pw, pw, 0}, ys[4] = {0, 0, ph, ph};
      for (int i = 0; i < 4; ++i)
        quad[i] = QuadVertex{xs[i], ys[i], 0.5f, 0.5f, redOf(bg) / 255.f, greenOf(bg) / 255.f, blueOf(bg) / 255.f,
                             ba, 0, 0, 0, 0};
      I.stream.upload(reinterpret_cast<const gl::Vertex*>(quad), 1);
      I.bindProgram(I.basic, matrix, 1, 1);
      I.stream.bindAttributes(I.basic);
      gl::setBlend(gl::Blend::Normal);
      gl::bindTexture(0, I.white, false);
      I.stream.draw(0, 1);
    }
    drawBatches(list, matrix);
    gl::setScissor(false);
    list.clear();
    return;
  }

  auto& slot = I.targets[&cam];
  if (!slot) slot = std::make_unique<CameraTargets>();
  I.lastUsed[&cam] = I.frame;
  int tw = std::max(1, static_cast<int>(std::lround(pw * scale_))), th = std::max(1, static_cast<int>(std::lround(ph * scale_)));
  slot->main.resize(tw, th);
  slot->main.bind();
  float ba = alphaOf(bg) / 255.f;
  gl::clear(redOf(bg) / 255.f * ba, greenOf(bg) / 255.f * ba, blueOf(bg) / 255.f * ba, ba);

  float matrix[16];
  ortho(matrix, pw, ph, false);
  drawBatches(list, matrix);
  // Shader filters: each pass reads the previous picture and writes the next.
  gl::RenderTarget* src = &slot->main;
  if (cam.filtersEnabled && !cam.filters.empty()) {
    QuadVertex full[4] = {
        {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0},
        {pw, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0},
        {pw, ph, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
        {0, ph, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0},
    };
    bool usePing = true;
    for (auto& f : cam.filters) {
      if (!f || f->leavesPictureUnchanged()) continue;
      gl::Program* prog = f->program();
      if (!prog) continue;
      gl::RenderTarget* dst = usePing ? &slot->ping : &slot->pong;
      dst->resize(tw, th);
      dst->bind();
      gl::clear(0, 0, 0, 0);
      I.stream.upload(reinterpret_cast<const gl::Vertex*>(full), 1);
      I.bindProgram(*prog, matrix, static_cast<float>(tw), static_cast<float>(th));
      // A filter pass samples the picture as it is: no sprite transform, no colour transform.
      gl::uniform1i(prog->uniform("hasTransform"), 0);
      gl::uniform1i(prog->uniform("hasColorTransform"), 0);
      gl::uniform1i(prog->uniform("openfl_HasColorTransform"), 0);
      I.stream.bindAttributes(*prog);
      int unit = 1;
      applyUniforms(*f, *prog, unit);
      gl::setBlend(gl::Blend::Copy);
      gl::bindTexture(0, src->texture(), true);
      I.stream.draw(0, 1);
      src = dst;
      usePing = !usePing;
    }
  }

  // Composite into the screen picture: position, angle, shake, alpha and colour of the camera.
  I.screen.bind();
  float sm[16];
  ortho(sm, static_cast<float>(gameW_), static_cast<float>(gameH_), false);
  double cx = cam.x + cam.shakeOffset().x, cy = cam.y + cam.shakeOffset().y;
  double hw = pw / 2.0, hh = ph / 2.0;
  double rad = cam.angle * math::PI / 180, cs = std::cos(rad), sn = std::sin(rad);
  double xs[4] = {-hw, hw, hw, -hw}, ys[4] = {-hh, -hh, hh, hh};
  float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  Color c = cam.color;
  float a = static_cast<float>(cam.alpha());
  QuadVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i] = QuadVertex{static_cast<float>(cx + hw + xs[i] * cs - ys[i] * sn),
                         static_cast<float>(cy + hh + xs[i] * sn + ys[i] * cs),
                         us[i], vs[i], redOf(c) / 255.f, greenOf(c) / 255.f, blueOf(c) / 255.f, a, 0, 0, 0, 0};
  }
  I.stream.upload(reinterpret_cast<const gl::Vertex*>(quad), 1);
  I.bindProgram(I.basic, sm, static_cast<float>(tw), static_cast<float>(th));
  I.stream.bindAttributes(I.basic);
  gl::setBlend(gl::Blend::Normal);
  gl::setScissor(true, static_cast<int>(std::lround(cam.x * scale_)), static_cast<int>(std::lround(cam.y * scale_)),
                 static_cast<int>(std::lround(pw * scale_)), static_cast<int>(std::lround(ph * scale_)));
  gl::bindTexture(0, src->texture(), true);
  I.stream.draw(0, 1);
  gl::setScissor(false);
  list.clear();
}

void Renderer::present(Color background) {
  Impl& I = *impl_;
  if (windowW_ <= 0 || windowH_ <= 0) return;
  gl::bindWindowTarget(windowW_, windowH_);
  gl::clear(redOf(background) / 255.f, greenOf(background) / 255.f, blueOf(background) / 255.f, 1);
  float m[16];
  ortho(m, static_cast<float>(windowW_), static_cast<float>(windowH_), true);
  float x0 = static_cast<float>(offsetX_), y0 = static_cast<float>(offsetY_);
  float x1 = x0 + static_cast<float>(I.screen.width()), y1 = y0 + static_cast<float>(I.screen.height());
  QuadVertex quad[4] = {
      {x0, y0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0},
      {x1, y0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0},
      {x1, y1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
      {x0, y1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0},
  };
  I.stream.upload(reinterpret_cast<const gl::Vertex*>(quad), 1);
  I.bindProgram(I.basic, m, static_cast<float>(I.screen.width()), static_cast<float>(I.screen.height()));
  I.stream.bindAttributes(I.basic);
  gl::setBlend(gl::Blend::Copy);
  gl::bindTexture(0, I.screen.texture(), false);
  I.stream.draw(0, 1);
  // Where presenting does not wait for the picture (a hidden or off-screen window, a software
  // driver), frames would queue up in the driver without end, each holding on to the textures it
  // draws, also ones deleted since: a screen's pictures could outlive it by many frames. So a frame
  // every few waits until the frames before the last mark are drawn: at most about twice
  // kFramesAMark frames are ever waiting, and a mark costs little spread over that many.
  if (boundQueuedFrames && ++I.framesPresented % Impl::kFramesAMark == 0) {
    gl::waitForMark(I.frameMarks[0], 1.0);
    I.frameMarks[0] = I.frameMarks[1];
    I.frameMarks[1] = gl::markCommands();
  }
}

bool Renderer::capture(int& width, int& height, std::vector<uint8_t>& rgba) {
  Impl& I = *impl_;
  if (I.screen.width() <= 1 && I.screen.height() <= 1) return false;
  I.screen.read(rgba);
  width = I.screen.width();
  height = I.screen.height();
  // Stored premultiplied: give straight alpha.
  for (size_t i = 0; i < rgba.size(); i += 4) {
    unsigned a = rgba[i + 3];
    if (a == 0 || a == 255) continue;
    for (int k = 0; k < 3; ++k) rgba[i + k] = static_cast<uint8_t>(std::min(255u, (rgba[i + k] * 255 + a / 2) / a));
  }
  return true;
}

}  // namespace kit
