/*
 * Wraps the OpenGL calls for textures, render targets, shader programs and a stream of quads, and
 * keeps running totals of the memory they take. A frame's quads go through upload, which creates
 * the buffers, then bindAttributes for the current program, then draw for ranges of quads. Uniform
 * values are sent to whichever program is in use, so use comes before the setters. Much of the
 * state lives in the GL context: most calls leave their texture, framebuffer or vertex array
 * bound. The draw count and memory totals are plain globals without locking.
 */
#include "platform/Gl.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <unordered_map>

namespace platform::gl {

namespace {
// Shared by all QuadStream objects, and raised just for draws that reach GL.
long gDrawCalls = 0;
MemoryUse gMemory;
// Bytes of each live texture made by createTexture (ids are reused by GL once deleted).
std::unordered_map<unsigned, int64_t>& textureSizes() {
  static std::unordered_map<unsigned, int64_t> sizes;
  return sizes;
}
// Books a texture at its new size, whether it is new or respecified. A new entry starts at 0, so
// the difference added is its full size; a known one adds just the change. For example 64 x 64
// books 16384 bytes, and growing it to 128 x 64 adds another 16384 without raising the texture
// count.
void countTexture(unsigned id, int w, int h) {
  const int64_t bytes = static_cast<int64_t>(w) * h * 4;
  auto [it, added] = textureSizes().try_emplace(id, 0);
  gMemory.textureBytes += bytes - it->second;
  if (added) ++gMemory.textures;
  it->second = bytes;
}
}  // namespace

MemoryUse memoryUse() { return gMemory; }

bool contextCurrent() {
  // libepoxy resolves functions lazily; without a context no GL call may be made.
  return epoxy_gl_version() != 0;
}

int maxTextureSize() {
  // Asked of the driver once and then kept, so the first call needs a current context. If the
  // query gives nothing usable, 4096 is kept instead.
  static int size = 0;
  if (size == 0) {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    if (size <= 0) size = 4096;
  }
  return size;
}

unsigned createTexture(int w, int h, const uint8_t* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // RGBA rows are a multiple of 4 bytes long, so with this alignment GL reads them tightly packed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // With null pixels this reserves the storage and leaves its contents undefined until they are
  // uploaded or drawn.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // GL's default minifying filter expects mipmaps. With just level 0 supplied, the texture would
  // be incomplete and sample as black unless this filter is set.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  countTexture(id, w, h);
  return id;
}

void updateTexture(unsigned id, int w, int h, const uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Specifies the whole level anew, so the size may differ from before; the id, filter and wrap
  // settings stay.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Ids that createTexture did not make, such as a render target's colour texture, are left out of
  // the texture totals.
  if (textureSizes().count(id)) countTexture(id, w, h);
}

// Writes into the existing storage, so the byte count does not change. The rows must lie inside
// the texture: GL rejects the call and changes nothing when y + n passes its height or w its
// width.
void updateTextureRows(unsigned id, int y, int w, int n, const uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, w, n, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void deleteTexture(unsigned id) {
  if (id) {
    // The entry has to go with the texture: if GL handed the same id out again, a leftover size
    // would make the new texture count as a resize.
    auto it = textureSizes().find(id);
    if (it != textureSizes().end()) {
      gMemory.textureBytes -= it->second;
      --gMemory.textures;
      textureSizes().erase(it);
    }
    GLuint t = id;
    glDeleteTextures(1, &t);
  }
}

RenderTarget::~RenderTarget() {
  // resize makes the three GL objects together and counts them then, so a nonzero fbo_ also means
  // this target is in the totals. A target that was never resized has nothing to give back.
  // Otherwise the GL context must still be current here.
  if (fbo_) {
    gMemory.targetBytes -= static_cast<int64_t>(w_) * h_ * 8;
    --gMemory.targets;
  }
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (tex_) glDeleteTextures(1, &tex_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
}

// Creates the GL objects on first use and later gives the same ids new storage, so a texture() id
// fetched earlier stays valid while the old picture is lost. A real change leaves this framebuffer
// bound but does not set the viewport; bind does that. With an unchanged size it returns early and
// touches no binding.
void RenderTarget::resize(int w, int h) {
  // Zero or negative sides become 1, which keeps the framebuffer from having an empty attachment.
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  if (fbo_ && w == w_ && h == h_) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &tex_);
    glGenRenderbuffers(1, &depth_);
    ++gMemory.targets;
  } else {
    // Must run while w_ and h_ still hold the old size. Going from 100 x 50 to 200 x 50 takes off
    // 40000 bytes and then adds 80000.
    gMemory.targetBytes -= static_cast<int64_t>(w_) * h_ * 8;
  }
  gMemory.targetBytes += static_cast<int64_t>(w) * h * 8;  // colour, then depth and stencil
  w_ = w;
  h_ = h;
  glBindTexture(GL_TEXTURE_2D, tex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

void RenderTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // The viewport is context state and is not stored in the framebuffer, so it has to follow each
  // change of target.
  glViewport(0, 0, w_, h_);
}

void RenderTarget::read(std::vector<uint8_t>& rgba) const {
  // Pictures are kept top row first (texture v = 0 at the top), so rows come out in order.
  rgba.resize(static_cast<size_t>(w_) * h_ * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void bindWindowTarget(int w, int h) {
  // Framebuffer 0 is the context's default one.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
}

void finish() {
  if (contextCurrent()) glFinish();
}

void* markCommands() {
  if (!contextCurrent()) return nullptr;
  // The fence handle is a pointer, so it travels as void* and callers need no GL types.
  return glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Takes over the mark and nulls the caller's variable, so a second wait on it returns at once. The
// result of the wait is not reported: the caller cannot tell finished commands from a timeout.
void waitForMark(void*& mark, double seconds) {
  if (!mark) return;
  auto sync = static_cast<GLsync>(mark);
  mark = nullptr;
  if (!contextCurrent()) return;
  // The flush bit sends the pending commands, the fence among them, to the GPU; without it the
  // wait could run to its timeout on a fence that was still queued. The timeout is in nanoseconds,
  // so 0.5 seconds becomes 500000000.
  glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, static_cast<GLuint64>(seconds * 1e9));
  glDeleteSync(sync);
}

void clear(float r, float g, float b, float a) {
  glClearColor(r, g, b, a);
  // GL clips clears to the scissor box while the scissor test is on, so turn it off first to clear
  // the whole target.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void setScissor(bool on, int x, int y, int w, int h) {
  if (on) {
    glEnable(GL_SCISSOR_TEST);
    // GL counts the box in target pixels from the row at y = 0 of the framebuffer's storage.
    glScissor(x, y, w, h);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

void setBlend(Blend b) {
  glEnable(GL_BLEND);
  // Reset on each call, since Subtract, Lighten and Darken leave another equation behind that the
  // modes relying on addition would inherit.
  glBlendEquation(GL_FUNC_ADD);
  switch (b) {
    // The source colour already carries its alpha, hence the factor GL_ONE: half-transparent white
    // is 0.5 and over a black target gives 0.5.
    case Blend::Normal: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case Blend::Add: glBlendFunc(GL_ONE, GL_ONE); break;
    // Gives s * d + d * (1 - source alpha), so where the source is fully transparent the target
    // keeps its colour.
    case Blend::Multiply: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    // Gives s + d * (1 - s): 0.5 over 0.5 becomes 0.75, and the result does not pass 1.
    case Blend::Screen: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
    case Blend::Subtract:
      glBlendFunc(GL_ONE, GL_ONE);
      // Reverse subtract is target minus source, so a source of 0.2 takes a target of 0.7 down to
      // 0.5.
      glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
      break;
    case Blend::Lighten:
      glBlendFunc(GL_ONE, GL_ONE);
      // GL_MAX, like GL_MIN below, compares the plain colours and ignores the blend factors.
      glBlendEquation(GL_MAX);
      break;
    case Blend::Darken:
      glBlendFunc(GL_ONE, GL_ONE);
      glBlendEquation(GL_MIN);
      break;
    case Blend::Copy: glBlendFunc(GL_ONE, GL_ZERO); break;
  }
}

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

namespace {
// The info log of a shader or program, without its trailing NULs and newlines.
template <class GetIv, class GetLog>
std::string infoLog(GLuint object, GetIv getIv, GetLog getLog) {
  GLint len = 0;
  getIv(object, GL_INFO_LOG_LENGTH, &len);
  // GL's length counts the closing NUL and is 0 when there is no log. At least one character is
  // kept, and the trimming below turns that into an empty string.
  std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
  getLog(object, len, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// Returns the shader, which the caller must delete, or 0 with the stage's name and log in `error`.
GLuint compileStage(GLenum kind, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::string log = infoLog(s, glGetShaderiv, glGetShaderInfoLog);
    error = (kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

bool Program::build(const std::string& vs, const std::string& fs, std::string& error) {
  // The old program goes before the new one is compiled, so a failed build leaves this object
  // without a program. The cached locations go with it, as they belong to the program that was
  // linked then.
  if (id_) {
    glDeleteProgram(id_);
    id_ = 0;
    cache_.clear();
  }
  GLuint v = compileStage(GL_VERTEX_SHADER, vs, error);
  if (!v) return false;
  GLuint f = compileStage(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is just marked for deletion here and is freed when it is detached or its
  // program is deleted, so nothing needs to track the two stages after linking.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "link: " + infoLog(p, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(p);
    return false;
  }
  id_ = p;
  return true;
}

void Program::use() const { glUseProgram(id_); }

// Stores -1 for names that are not found too, so a missing uniform costs one driver query and not
// one per frame. The uniform helpers below skip negative locations, so the result can be passed on
// unchecked.
int Program::uniform(const std::string& name) {
  auto it = cache_.find(name);
  if (it != cache_.end()) return it->second;
  int loc = id_ ? glGetUniformLocation(id_, name.c_str()) : -1;
  cache_[name] = loc;
  return loc;
}

int Program::attribute(const std::string& name) const { return id_ ? glGetAttribLocation(id_, name.c_str()) : -1; }

std::vector<Program::UniformInfo> Program::uniforms() const {
  std::vector<UniformInfo> out;
  if (!id_) return out;
  GLint count = 0;
  glGetProgramiv(id_, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id_, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
    std::string n(name, static_cast<size_t>(len));
    // GL reports an array as "name[0]"; dropping the suffix lets callers look it up by its plain
    // name. The location is still asked with the full name.
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
    out.push_back({n, type, size, glGetUniformLocation(id_, name)});
  }
  return out;
}

void Program::loadInfo() {
  if (infoLoaded_) return;
  infoLoaded_ = true;
  for (auto& u : uniforms()) info_[u.name] = u;
}

const std::unordered_map<std::string, Program::UniformInfo>& Program::uniformInfo() {
  loadInfo();
  return info_;
}

unsigned Program::uniformType(const std::string& name) {
  loadInfo();
  auto it = info_.find(name);
  return it == info_.end() ? 0 : it->second.type;
}

namespace {
int componentsOf(unsigned type) {
  switch (type) {
    case GL_FLOAT: case GL_INT: case GL_BOOL: case GL_SAMPLER_2D: return 1;
    case GL_FLOAT_VEC2: case GL_INT_VEC2: case GL_BOOL_VEC2: return 2;
    case GL_FLOAT_VEC3: case GL_INT_VEC3: case GL_BOOL_VEC3: return 3;
    case GL_FLOAT_VEC4: case GL_INT_VEC4: case GL_BOOL_VEC4: case GL_FLOAT_MAT2: return 4;
    case GL_FLOAT_MAT3: return 9;
    case GL_FLOAT_MAT4: return 16;
    default: return 1;
  }
}
}  // namespace

// Sets as many whole elements as both the list and the uniform hold: 5 floats for a vec2[3] give
// min(5 / 2, 3) = 2 elements, and the fifth float is dropped. It returns false when not even one
// element is complete. The values go to the program in use, so call use() on this one first.
bool Program::setFloats(const std::string& name, const float* v, int count) {
  loadInfo();
  auto it = info_.find(name);
  if (it == info_.end() || count <= 0) return false;
  const UniformInfo& u = it->second;
  int comps = componentsOf(u.type);
  int n = std::min(count / comps, u.size);
  if (n <= 0) return false;
  switch (u.type) {
    case GL_FLOAT_MAT2: glUniformMatrix2fv(u.location, n, GL_FALSE, v); break;
    case GL_FLOAT_MAT3: glUniformMatrix3fv(u.location, n, GL_FALSE, v); break;
    case GL_FLOAT_MAT4: glUniformMatrix4fv(u.location, n, GL_FALSE, v); break;
    case GL_INT: case GL_INT_VEC2: case GL_INT_VEC3: case GL_INT_VEC4:
    // Samplers accept just the integer calls, so these types are converted first. The cast cuts
    // toward zero: 0.9 for a bool uniform becomes 0 and reads as false.
    case GL_BOOL: case GL_BOOL_VEC2: case GL_BOOL_VEC3: case GL_BOOL_VEC4: case GL_SAMPLER_2D: {
      std::vector<int> iv(static_cast<size_t>(n * comps));
      for (size_t i = 0; i < iv.size(); ++i) iv[i] = static_cast<int>(v[i]);
      uniformiv(u.location, comps, n, iv.data());
      break;
    }
    default: uniformfv(u.location, comps, n, v); break;
  }
  return true;
}

bool Program::setInts(const std::string& name, const int* v, int count) {
  loadInfo();
  auto it = info_.find(name);
  if (it == info_.end() || count <= 0) return false;
  const UniformInfo& u = it->second;
  int comps = componentsOf(u.type);
  int n = std::min(count / comps, u.size);
  if (n <= 0) return false;
  switch (u.type) {
    // GL rejects integer calls on float uniforms, so the values are converted before sending.
    case GL_FLOAT: case GL_FLOAT_VEC2: case GL_FLOAT_VEC3: case GL_FLOAT_VEC4: {
      std::vector<float> fv(static_cast<size_t>(n * comps));
      for (size_t i = 0; i < fv.size(); ++i) fv[i] = static_cast<float>(v[i]);
      uniformfv(u.location, comps, n, fv.data());
      break;
    }
    default: uniformiv(u.location, comps, n, v); break;
  }
  return true;
}

void uniform1f(int loc, float v) { if (loc >= 0) glUniform1f(loc, v); }
void uniform1i(int loc, int v) { if (loc >= 0) glUniform1i(loc, v); }
void uniform2f(int loc, float a, float b) { if (loc >= 0) glUniform2f(loc, a, b); }
void uniform3f(int loc, float a, float b, float c) { if (loc >= 0) glUniform3f(loc, a, b, c); }
void uniform4f(int loc, float a, float b, float c, float d) { if (loc >= 0) glUniform4f(loc, a, b, c, d); }
// `count` is the number of vectors, not of floats: 8 floats with 2 components are a count of 4.
// Component counts outside 1 to 4 send nothing.
void uniformfv(int loc, int components, int count, const float* v) {
  if (loc < 0) return;
  switch (components) {
    case 1: glUniform1fv(loc, count, v); break;
    case 2: glUniform2fv(loc, count, v); break;
    case 3: glUniform3fv(loc, count, v); break;
    case 4: glUniform4fv(loc, count, v); break;
    default: break;
  }
}
void uniformiv(int loc, int components, int count, const int* v) {
  if (loc < 0) return;
  switch (components) {
    case 1: glUniform1iv(loc, count, v); break;
    case 2: glUniform2iv(loc, count, v); break;
    case 3: glUniform3iv(loc, count, v); break;
    case 4: glUniform4iv(loc, count, v); break;
    default: break;
  }
}
void uniformMatrix4(int loc, const float* m) { if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m); }

void bindTexture(int unit, unsigned texture, bool smooth, bool repeat) {
  // This unit stays active afterwards, so later binds in createTexture or resize land on it.
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
  // Filter and wrap are stored in the texture, not in the unit, so they replace what createTexture
  // set and last until the next call for that texture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

QuadStream::~QuadStream() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Keeps an index buffer large enough for `quads`, growing by doubling from 1024: 3000 quads make
// room for 4096. The pattern does not depend on the vertices, so it is rebuilt just on growth.
void QuadStream::ensureIndices(size_t quads) {
  if (quads <= indexQuads_) return;
  size_t n = indexQuads_ ? indexQuads_ : 1024;
  while (n < quads) n *= 2;
  std::vector<uint32_t> idx(n * 6);
  for (size_t q = 0; q < n; ++q) {
    uint32_t b = static_cast<uint32_t>(q * 4);
    uint32_t* o = &idx[q * 6];
    // Two triangles share the corners b and b + 2, so the vertices must run around the quad in
    // order. Quad 1 gives 4, 5, 6 and 4, 6, 7.
    o[0] = b; o[1] = b + 1; o[2] = b + 2; o[3] = b; o[4] = b + 2; o[5] = b + 3;
  }
  // The element buffer binding is recorded in the vertex array, so this must be bound first; draw
  // then finds the indices by binding the vertex array alone.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  indexQuads_ = n;
}

void QuadStream::upload(const Vertex* vertices, size_t quadCount) {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A vertex is 12 floats, 48 bytes, so each quad takes 192 bytes. capacity_ counts quads, not
  // bytes.
  size_t bytes = quadCount * 4 * sizeof(Vertex);
  if (quadCount > capacity_) {
    size_t cap = capacity_ ? capacity_ : 1024;
    while (cap < quadCount) cap *= 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cap * 4 * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    capacity_ = cap;
  } else {
    // Orphan the old storage so the driver need not wait for the previous frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * 4 * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
  ensureIndices(quadCount);
}

// Call after the first upload, which creates the buffers. The attribute pointers refer to the
// buffer's id, and growth keeps that id, so they survive later uploads.
void QuadStream::bindAttributes(const Program& program) {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  boundProgram_ = program.id();
  auto attr = [&](const char* name, int size, size_t offset) {
    int loc = program.attribute(name);
    // The linker drops attributes a shader does not use; those have no location and are skipped.
    if (loc < 0) return;
    glEnableVertexAttribArray(static_cast<GLuint>(loc));
    glVertexAttribPointer(static_cast<GLuint>(loc), size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
  };
  attr("openfl_Position", 2, offsetof(Vertex, x));
  attr("openfl_TextureCoord", 2, offsetof(Vertex, u));
  attr("colorMultiplier", 4, offsetof(Vertex, mr));
  attr("colorOffset", 4, offsetof(Vertex, orr));
}

void QuadStream::draw(size_t firstQuad, size_t quadCount) {
  if (!quadCount) return;
  glBindVertexArray(vao_);
  // The offset is in bytes into the index buffer: 6 indices of 4 bytes per quad, so starting at
  // quad 10 means byte 240.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(firstQuad * 6 * sizeof(uint32_t)));
  ++gDrawCalls;
}

long QuadStream::drawCalls() { return gDrawCalls; }

}  // namespace platform::gl
