#pragma once
// The batched quad renderer. Sprites append textured quads to their camera's draw list; at the
// end of a frame each camera's list is drawn into the camera's frame buffer (one draw call per run
// of quads sharing texture, shader, blend and sampling), its filters are applied, and the camera
// is composited into the screen picture, which is then shown letterboxed in the window. A camera
// whose filters would all leave its picture unchanged, and that is composited as it stands, skips its
// frame buffer and draws its quads straight into the screen picture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/Color.h"
#include "kit/Math.h"
#include "kit/Sprite.h"

namespace platform::gl {
class Program;
}

namespace kit {

class Camera;
class Shader;

struct QuadVertex {
  float x, y, u, v;
  float mr, mg, mb, ma;
  float orr, og, ob, oa;
};

struct DrawBatch {
  unsigned texture = 0;
  Shader* shader = nullptr;
  std::shared_ptr<Shader> shaderRef;  // keeps a sprite's shader alive until rendered
  BlendMode blend = BlendMode::Normal;
  bool smooth = false;
  bool repeat = false;
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
  float textureWidth = 0, textureHeight = 0;
};

struct DrawList {
  std::vector<QuadVertex> vertices;  // 4 per quad
  std::vector<DrawBatch> batches;
  void clear() {
    vertices.clear();
    batches.clear();
  }
  size_t quadCount() const { return vertices.size() / 4; }
  // Starts or extends a batch and returns room for 4 vertices.
  QuadVertex* pushQuad(unsigned texture, float texW, float texH, const std::shared_ptr<Shader>& shader,
                       BlendMode blend, bool smooth, bool repeat = false);
};

class Renderer {
 public:
  Renderer();
  ~Renderer();

  static Renderer* current();  // null when there is no GL context (logic-only tests)
  static void setCurrent(Renderer* r);
  // Off: frames may queue up in the driver without end, as presenting lets them (for comparisons;
  // on by default, see present).
  static bool boundQueuedFrames;

  // Window size in pixels and the game's size in game-window pixels (logical size × game zoom);
  // computes the letterbox.
  void resize(int windowW, int windowH, int gameW, int gameH);
  double scale() const { return scale_; }
  int windowWidth() const { return windowW_; }
  int windowHeight() const { return windowH_; }
  Rect letterbox() const { return {offsetX_, offsetY_, gameW_ * scale_, gameH_ * scale_}; }

  void beginFrame();
  // Draws a camera's quads into its own target, runs its filters and composites it into the screen
  // picture; a camera whose picture would pass through unchanged is drawn straight into the screen
  // picture instead, with no target of its own.
  void renderCamera(Camera& camera);
  // Whether the camera was drawn through a target of its own in the frame being drawn (or just shown).
  bool drawnThroughTarget(const Camera& camera) const;
  // Shows the screen picture in the window (letterboxed) — skipped without a window.
  void present(Color background);
  // Reads the last composited screen picture (straight alpha RGBA, game size × scale).
  bool capture(int& width, int& height, std::vector<uint8_t>& rgba);

  long drawCalls() const;
  // Waits until the GPU has drawn everything sent so far (benchmarks).
  void finish();

  // Texture upload for a bitmap; returns the texture id (reuses `texture` when given).
  unsigned upload(const Bitmap& bitmap, unsigned texture);
  // The same for pixels the caller gives up: premultiplied where they lie, no copy made.
  unsigned uploadTaking(std::vector<uint8_t>&& rgba, int width, int height, unsigned texture);
  // A texture of w × h filled band by band (uploadRows takes straight-alpha rows and may change them).
  unsigned createBlank(int width, int height);
  void uploadRows(unsigned texture, int y, int width, int count, uint8_t* rgba);
  void release(unsigned texture);

 private:
  void applyUniforms(Shader& shader, platform::gl::Program& program, int& unit);
  void drawBatches(DrawList& list, const float* matrix);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  double scale_ = 1;
  int windowW_ = 0, windowH_ = 0, gameW_ = 0, gameH_ = 0;
  double offsetX_ = 0, offsetY_ = 0;
};

}  // namespace kit
