#pragma once
// A camera: a view of the world with scroll, zoom, follow and effects, drawn into its own frame
// buffer and composited to the window (the framework's FlxCamera).
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kit/Basic.h"
#include "kit/Color.h"
#include "kit/Math.h"

namespace kit {

class Object;
class Shader;
struct DrawList;

enum class FollowStyle { LockOn, Platformer, TopDown, TopDownTight, ScreenByScreen, NoDeadZone };

class Camera : public Basic {
 public:
  // w/h <= 0 → the game size; zoom 0 → Camera::defaultZoom.
  Camera(double x = 0, double y = 0, int width = 0, int height = 0, double zoom = 0);
  ~Camera() override;

  double x = 0, y = 0;  // position in the game window (not affected by zoom)
  Point scroll;
  double initialZoom = 1;
  double angle = 0;
  Color color = colors::WHITE;
  bool antialiasing = false;
  bool pixelPerfectRender = false;
  bool useBgAlphaBlending = false;
  bool filtersEnabled = true;
  Color bgColor = colors::BLACK;

  // Follow.
  std::shared_ptr<Object> target;
  std::optional<FollowStyle> style;
  std::optional<Rect> deadzone;
  double followLerp = 1;
  Point followLead;
  Point targetOffset;
  std::optional<double> minScrollX, maxScrollX, minScrollY, maxScrollY;

  int width() const { return width_; }
  int height() const { return height_; }
  void setWidth(int w);
  void setHeight(int h);
  void setSize(int w, int h);
  void setPosition(double nx, double ny) {
    x = nx;
    y = ny;
  }
  double zoom() const { return zoom_; }
  virtual void setZoom(double z);
  double alpha() const { return alpha_; }
  void setAlpha(double a);

  // Visible part of camera space (zoom is centred).
  double viewOffsetX() const { return width_ * (zoom_ - initialZoom) / (2 * zoom_); }
  double viewOffsetY() const { return height_ * (zoom_ - initialZoom) / (2 * zoom_); }
  double viewWidth() const { return width_ - 2 * viewOffsetX(); }
  double viewHeight() const { return height_ - 2 * viewOffsetY(); }
  Rect getViewRect() const { return {scroll.x + viewOffsetX(), scroll.y + viewOffsetY(), viewWidth(), viewHeight()}; }
  bool containsRect(const Rect& r) const;
  bool containsPoint(const Point& p, double w = 0, double h = 0) const;

  void follow(std::shared_ptr<Object> target, FollowStyle style = FollowStyle::LockOn, double lerp = -1);
  virtual void updateFollow();
  void snapToTarget();
  void focusOn(const Point& p);
  void setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                       std::optional<double> maxY);
  void setScrollBoundsRect(double x, double y, double w, double h, bool updateWorld = false);
  virtual void updateScroll();  // clamps scroll to the bounds
  void copyFrom(const Camera& other);

  // Effects.
  void flash(Color color = colors::WHITE, double duration = 1, std::function<void()> onComplete = {},
             bool force = false);
  void fade(Color color = colors::BLACK, double duration = 1, bool fadeIn = false,
            std::function<void()> onComplete = {}, bool force = false);
  void shake(double intensity = 0.05, double duration = 0.5, std::function<void()> onComplete = {},
             bool force = true, int axes = 3);
  void stopFX();
  void fill(Color color, bool blendAlpha = true, double fxAlpha = 1);
  double flashAlpha() const { return fxFlashAlpha_; }
  double fadeAlpha() const { return fxFadeAlpha_; }
  bool fadeComplete() const { return fxFadeComplete_; }
  Color flashColor() const { return fxFlashColor_; }
  Color fadeColor() const { return fxFadeColor_; }
  Point shakeOffset() const { return shakeOffset_; }

  // Post-process filters (shaders applied to the whole camera picture, in order).
  std::vector<std::shared_ptr<Shader>> filters;
  virtual void setFilters(std::vector<std::shared_ptr<Shader>> list) { filters = std::move(list); }

  void update(double elapsed) override;
  void destroy() override;

  // Drawing (used by sprites): the camera-space to camera-picture transform is applied by the
  // camera; see DrawList.
  DrawList& drawList() { return *drawList_; }
  // Camera-space point → point in the camera's picture (game-window pixels from its top-left).
  Point toPicture(double px, double py) const {
    double hw = width_ / 2.0, hh = height_ / 2.0;
    return {initialZoom * hw + zoom_ * (px - hw), initialZoom * hh + zoom_ * (py - hh)};
  }

  static double defaultZoom;

 protected:
  int width_ = 0, height_ = 0;
  double zoom_ = 1;
  double alpha_ = 1;
  Point scrollTarget_;
  Point lastTargetPosition_;
  bool haveLastTarget_ = false;
  // Flash / fade / shake state.
  Color fxFlashColor_ = colors::TRANSPARENT;
  double fxFlashDuration_ = 0, fxFlashAlpha_ = 0;
  std::function<void()> fxFlashComplete_;
  Color fxFadeColor_ = colors::TRANSPARENT;
  double fxFadeDuration_ = 0, fxFadeAlpha_ = 0;
  bool fxFadeIn_ = false, fxFadeComplete_ = true;
  std::function<void()> fxFadeComplete_cb_;
  double fxShakeIntensity_ = 0, fxShakeDuration_ = 0;
  int fxShakeAxes_ = 3;
  std::function<void()> fxShakeComplete_;
  Point shakeOffset_;
  std::unique_ptr<DrawList> drawList_;
};

using CameraPtr = std::shared_ptr<Camera>;

// FlxG.cameras: the camera list, the main camera and the default draw targets.
class CameraFrontEnd {
 public:
  std::vector<CameraPtr> list;
  CameraList defaults;

  CameraPtr add(CameraPtr camera, bool defaultDrawTarget = true);
  void remove(const CameraPtr& camera, bool destroy = true);
  void reset(CameraPtr newCamera = nullptr);
  void setDefaultDrawTarget(const CameraPtr& camera, bool value);
  Color bgColor() const;
  void setBgColor(Color c);
  void flash(Color color = colors::WHITE, double duration = 1, std::function<void()> onComplete = {},
             bool force = false);
  void fade(Color color = colors::BLACK, double duration = 1, bool fadeIn = false,
            std::function<void()> onComplete = {}, bool force = false);
  void shake(double intensity = 0.05, double duration = 0.5, std::function<void()> onComplete = {},
             bool force = true, int axes = 3);
  void update(double elapsed);
};

}  // namespace kit
