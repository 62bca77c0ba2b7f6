#pragma once
// Thin OpenGL 3.3 core helpers (libepoxy): textures, render targets, programs and one quad
// vertex stream. The kit's renderer batches on top of these.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gl {

// True when a GL context is current on this thread.
bool contextCurrent();
int maxTextureSize();

unsigned createTexture(int w, int h, const uint8_t* rgba);  // premultiplied RGBA8, may be null
void updateTexture(unsigned id, int w, int h, const uint8_t* rgba);
// Rows y … y + n - 1 of a texture `w` wide (premultiplied RGBA8).
void updateTextureRows(unsigned id, int y, int w, int n, const uint8_t* rgba);
void deleteTexture(unsigned id);
// What the textures and drawing surfaces made here hold (RGBA8 colour, plus depth and stencil for a
// surface), counted as they are made, resized and deleted.
struct MemoryUse {
  int64_t textureBytes = 0, textures = 0;
  int64_t targetBytes = 0, targets = 0;
};
MemoryUse memoryUse();

// Framebuffer with one RGBA8 colour texture (and a depth/stencil buffer).
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  void resize(int w, int h);  // creates on first use
  void bind() const;          // binds and sets the viewport
  int width() const { return w_; }
  int height() const { return h_; }
  unsigned texture() const { return tex_; }
  void read(std::vector<uint8_t>& rgba) const;  // rows in storage order, premultiplied
 private:
  unsigned fbo_ = 0, tex_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0;
};
void bindWindowTarget(int w, int h);
void clear(float r, float g, float b, float a);
// Waits until every command sent so far has been carried out (benchmarks).
void finish();
// A mark after the commands sent so far (null without a context), and a wait (at most `seconds`)
// until the driver has carried them out, which frees the mark and sets it to null.
void* markCommands();
void waitForMark(void*& mark, double seconds);
void setScissor(bool on, int x = 0, int y = 0, int w = 0, int h = 0);

// Blend modes of the kit, in premultiplied alpha.
enum class Blend { Normal, Add, Multiply, Screen, Subtract, Lighten, Darken, Copy };
void setBlend(Blend b);

class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  // Compiles and links; on failure returns false with the compiler's log in `error`.
  bool build(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);
  bool valid() const { return id_ != 0; }
  void use() const;
  int uniform(const std::string& name);  // -1 when absent
  int attribute(const std::string& name) const;
  unsigned id() const { return id_; }
  // Lists the active uniforms: name, GL type, array size.
  struct UniformInfo { std::string name; unsigned type; int size; int location; };
  std::vector<UniformInfo> uniforms() const;
  // Sets a uniform from a flat list of values, choosing the call from its declared type
  // (float/vec2/vec3/vec4/mat, int/bool and their vectors, arrays). False when it is absent.
  bool setFloats(const std::string& name, const float* values, int count);
  bool setInts(const std::string& name, const int* values, int count);
  // Declared GL type of a uniform, 0 when absent.
  unsigned uniformType(const std::string& name);
  // The active uniforms by name (queried once).
  const std::unordered_map<std::string, UniformInfo>& uniformInfo();
  // Who set the uniform values last, and at which of its versions (a program shared by several
  // users re-uploads only when another user, or a newer version, draws).
  const void* lastUser = nullptr;
  uint64_t lastUserVersion = 0;
 private:
  void loadInfo();
  unsigned id_ = 0;
  std::unordered_map<std::string, int> cache_;
  std::unordered_map<std::string, UniformInfo> info_;
  bool infoLoaded_ = false;
};

void uniform1f(int loc, float v);
void uniform1i(int loc, int v);
void uniform2f(int loc, float a, float b);
void uniform3f(int loc, float a, float b, float c);
void uniform4f(int loc, float a, float b, float c, float d);
void uniformfv(int loc, int components, int count, const float* v);
void uniformiv(int loc, int components, int count, const int* v);
void uniformMatrix4(int loc, const float* m);
void bindTexture(int unit, unsigned texture, bool smooth, bool repeat = false);

// One vertex of a textured quad: position in target pixels, texture coordinate, colour
// multiplier (rgb, alpha) and colour offset (rgba, 0..1).
struct Vertex {
  float x, y, u, v;
  float mr, mg, mb, ma;
  float orr, og, ob, oa;
};

// A stream of quads (4 vertices each) drawn with shared indices.
class QuadStream {
 public:
  QuadStream() = default;
  ~QuadStream();
  QuadStream(const QuadStream&) = delete;
  QuadStream& operator=(const QuadStream&) = delete;
  // Uploads all vertices once per render; then ranges are drawn by quad index.
  void upload(const Vertex* vertices, size_t quadCount);
  // Binds the vertex layout to the attribute locations of `program`.
  void bindAttributes(const Program& program);
  void draw(size_t firstQuad, size_t quadCount);
  static long drawCalls();  // draw calls issued since start (for tests and benchmarks)
 private:
  void ensureIndices(size_t quads);
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t capacity_ = 0, indexQuads_ = 0;
  unsigned boundProgram_ = 0;
};

}  // namespace platform::gl
