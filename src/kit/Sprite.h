#pragma once
// A drawable object with frames and animations (the framework's FlxSprite).
#include <memory>
#include <optional>
#include <string>

#include "kit/Animation.h"
#include "kit/Color.h"
#include "kit/Frames.h"
#include "kit/Object.h"

namespace kit {

class Shader;
class Camera;

enum class BlendMode {
  Normal, Add, Alpha, Darken, Difference, Erase, Hardlight, Invert, Layer, Lighten, Multiply, Overlay, Screen,
  Shader, Subtract
};
// "add", "multiply", ... (case-insensitive); unknown names give Normal.
BlendMode blendModeFromString(const std::string& name);
std::string blendModeName(BlendMode mode);

struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
  bool isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }
};

class Sprite : public Object {
 public:
  Sprite(double x = 0, double y = 0);
  // Loads a still image by path (as loadGraphic does).
  Sprite(double x, double y, const std::string& graphicPath);
  ~Sprite() override;

  Point offset;
  Point origin;
  Point scale{1, 1};
  int frameWidth = 0, frameHeight = 0;
  bool flipX = false, flipY = false;
  bool antialiasing = false;
  BlendMode blend = BlendMode::Normal;
  std::shared_ptr<Shader> shader;
  double bakedRotationAngle = 0;
  AnimationController animation;

  // alpha is clamped to [0, 1]; colour is the multiply tint (RGB; its alpha byte is ignored).
  double alpha() const { return alpha_; }
  virtual void setAlpha(double a);
  Color color() const { return color_; }
  virtual void setColor(Color c);
  const ColorTransform& colorTransform() const { return colorTransform_; }
  void setColorTransform(double rm = 1, double gm = 1, double bm = 1, double am = 1, double ro = 0, double go = 0,
                         double bo = 0, double ao = 0);
  bool useColorTransform() const;

  // Frames: assigning them drops every animation and resets size and origin.
  const FramesPtr& frames() const { return frames_; }
  virtual void setFrames(const FramesPtr& frames, bool saveAnimations = false);
  const FramePtr& frame() const { return frame_; }
  void setFrame(const FramePtr& f);
  const GraphicPtr& graphic() const { return graphic_; }
  int numFrames() const { return frames_ ? static_cast<int>(frames_->numFrames()) : 0; }

  // A still image, or an animated grid of width × height tiles (0 = the framework's defaults).
  Sprite& loadGraphic(const std::string& path, bool animated = false, int width = 0, int height = 0,
                      bool unique = false, const std::string& key = "");
  Sprite& loadGraphic(const GraphicPtr& graphic, bool animated = false, int width = 0, int height = 0);
  Sprite& makeGraphic(int width, int height, Color color = colors::WHITE, bool unique = false,
                      const std::string& key = "");

  void setGraphicSize(int width = 0, int height = 0);
  virtual void updateHitbox();
  void centerOffsets(bool adjustPosition = false);
  void centerOrigin();
  Point getGraphicMidpoint() const { return {x + frameWidth / 2.0, y + frameHeight / 2.0}; }

  // Clipping in frame-local, unscaled coordinates (rounded on assignment); nullopt removes it.
  const std::optional<Rect>& clipRect() const { return clipRect_; }
  virtual void setClipRect(std::optional<Rect> r);

  void update(double elapsed) override;
  void draw() override;
  void destroy() override;
  bool isOnScreen(const Camera* camera = nullptr) const override;
  Rect getScreenBounds(const Camera* camera) const;
  bool pixelsOverlapPoint(Point p, int mask = 0xFF, const Camera* camera = nullptr) const;

  // Called by the animation controller when the shown frame changes.
  void onFrameChanged(int frameIndex);
  // Draws the current frame on one camera (used by draw and by effects that draw copies).
  void drawOn(Camera& camera);

 protected:
  void setGraphic(const GraphicPtr& g);
  double alpha_ = 1;
  Color color_ = colors::WHITE;
  ColorTransform colorTransform_;
  FramesPtr frames_;
  FramePtr frame_;
  GraphicPtr graphic_;
  std::optional<Rect> clipRect_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace kit
