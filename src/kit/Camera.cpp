/*
 * Moves a view over the world and runs its flash, fade and shake, and keeps the list of cameras in
 * use. In an update, following moves scroll first, the scroll bounds clamp it next, and the
 * effects advance last. Following works on scrollTarget_ when there is a dead zone, and scroll
 * catches up with it at followLerp. The front end updates listed cameras that exist and are
 * active, and keeps the default draw targets as a separate list.
 */
#include "kit/Camera.h"

#include <algorithm>
#include <cmath>

#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Object.h"
#include "kit/Random.h"
#include "kit/Renderer.h"
#include "kit/Sprite.h"

namespace kit {

double Camera::defaultZoom = 1;

Camera::Camera(double x_, double y_, int w, int h, double z) : x(x_), y(y_), drawList_(std::make_unique<DrawList>()) {
  // Sizes of zero or less take the game's size, and a zoom of 0 means defaultZoom.
  width_ = w > 0 ? w : G::width;
  height_ = h > 0 ? h : G::height;
  initialZoom = z == 0 ? defaultZoom : z;
  zoom_ = initialZoom;
  // The largest lerp, which follows without lag: 1 at 60 updates per second, 0.5 at 120.
  followLerp = 60.0 / std::max(1, G::updateFramerate());
  bgColor = G::cameras().bgColor();
}

Camera::~Camera() = default;

void Camera::setWidth(int w) {
  if (w > 0) width_ = w;
}
void Camera::setHeight(int h) {
  if (h > 0) height_ = h;
}
void Camera::setSize(int w, int h) {
  setWidth(w);
  setHeight(h);
}
void Camera::setZoom(double z) { zoom_ = z == 0 ? defaultZoom : z; }
// NaN is caught first because std::clamp would let it through.
void Camera::setAlpha(double a) { alpha_ = std::isnan(a) ? 0 : std::clamp(a, 0.0, 1.0); }

bool Camera::containsRect(const Rect& r) const { return getViewRect().overlaps(r); }
bool Camera::containsPoint(const Point& p, double w, double h) const {
  Rect v = getViewRect();
  // Treats the point as a w × h box. The comparisons are strict, so a box that merely touches the
  // view's edge is outside.
  return p.x + w > v.x && p.x < v.right() && p.y + h > v.y && p.y < v.bottom();
}

void Camera::follow(std::shared_ptr<Object> t, FollowStyle s, double lerp) {
  style = s;
  target = std::move(t);
  double maxLerp = 60.0 / std::max(1, G::updateFramerate());
  // A negative lerp asks for instant following.
  followLerp = lerp < 0 ? maxLerp : std::clamp(lerp, 0.0, maxLerp);
  // Forgets the previous target's position, so followLead does not treat the change of target as a
  // huge movement.
  haveLastTarget_ = false;
  double W = width_, H = height_;
  switch (s) {
    case FollowStyle::LockOn: {
      double tw = target ? target->width : 0, th = target ? target->height : 0;
      // The zone has the target's own size, so any movement scrolls. For a 1280 × 720 camera and a
      // 100 × 200 target it is (590, 210, 100, 200), raised by a quarter of the target's height.
      deadzone = Rect((W - tw) / 2, (H - th) / 2 - th * 0.25, tw, th);
      break;
    }
    case FollowStyle::Platformer: {
      double w = W / 8, h = H / 3;
      deadzone = Rect((W - w) / 2, (H - h) / 2 - h * 0.25, w, h);
      break;
    }
    case FollowStyle::TopDown: {
      double sz = std::max(W, H) / 4;
      deadzone = Rect((W - sz) / 2, (H - sz) / 2, sz, sz);
      break;
    }
    case FollowStyle::TopDownTight: {
      double sz = std::max(W, H) / 8;
      deadzone = Rect((W - sz) / 2, (H - sz) / 2, sz, sz);
      break;
    }
    case FollowStyle::ScreenByScreen: deadzone = Rect(0, 0, W, H); break;
    case FollowStyle::NoDeadZone: deadzone.reset(); break;
  }
}

void Camera::updateFollow() {
  if (!target) return;
  // Without a dead zone the view centres on the target at once, ignoring lerp and lead.
  if (!deadzone) {
    Point mid = target->getMidpoint();
    focusOn(Point(mid.x + targetOffset.x, mid.y + targetOffset.y));
    return;
  }
  double tx = target->x + targetOffset.x, ty = target->y + targetOffset.y;
  if (style == FollowStyle::ScreenByScreen) {
    // Steps by whole screens, at most one per axis in each call.
    if (tx >= scroll.x + width_) scrollTarget_.x += width_;
    else if (tx < scroll.x) scrollTarget_.x -= width_;
    if (ty >= scroll.y + height_) scrollTarget_.y += height_;
    else if (ty < scroll.y) scrollTarget_.y -= height_;
  } else {
    const Rect& dz = *deadzone;
    // Each pair of lines moves the scroll just far enough to bring the target back inside the
    // zone. With a zone at x 560, width 160, and a 100-wide target at 800, a scroll of 0 becomes
    // 180: the target's right edge, 900, then sits at 720, the zone's right edge.
    scrollTarget_.x = std::min(scrollTarget_.x, tx - dz.x);
    scrollTarget_.x = std::max(scrollTarget_.x, tx + target->width - dz.x - dz.width);
    scrollTarget_.y = std::min(scrollTarget_.y, ty - dz.y);
    scrollTarget_.y = std::max(scrollTarget_.y, ty + target->height - dz.y - dz.height);
  }
  if (dynamic_cast<Sprite*>(target.get())) {
    // The lead needs a previous position, so the first update after follow() adds none.
    if (haveLastTarget_) {
      scrollTarget_.x += (target->x - lastTargetPosition_.x) * followLead.x;
      scrollTarget_.y += (target->y - lastTargetPosition_.y) * followLead.y;
    }
    lastTargetPosition_.set(target->x, target->y);
    haveLastTarget_ = true;
  }
  double maxLerp = 60.0 / std::max(1, G::updateFramerate());
  if (followLerp >= maxLerp) {
    scroll = scrollTarget_;
  } else {
    // followLerp ranges up to 60 / framerate, so this fraction runs from 0 to 1. At 120 updates
    // per second, 0.25 covers half the remaining distance per update.
    double f = followLerp * G::updateFramerate() / 60.0;
    scroll.x += (scrollTarget_.x - scroll.x) * f;
    scroll.y += (scrollTarget_.y - scroll.y) * f;
  }
}

void Camera::snapToTarget() {
  updateFollow();
  // Skips the smoothing. Without a dead zone updateFollow() has already set scroll itself.
  if (deadzone) scroll = scrollTarget_;
}

void Camera::focusOn(const Point& p) { scroll.set(p.x - width_ * 0.5, p.y - height_ * 0.5); }

void Camera::setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                             std::optional<double> maxY) {
  minScrollX = minX;
  maxScrollX = maxX;
  minScrollY = minY;
  maxScrollY = maxY;
  updateScroll();
}

void Camera::setScrollBoundsRect(double bx, double by, double w, double h, bool updateWorld) {
  if (updateWorld) G::worldBounds = Rect(bx, by, w, h);
  setScrollBounds(bx, bx + w, by, by + h);
}

void Camera::updateScroll() {
  double k = zoom_ / (G::initialZoom == 0 ? 1 : G::initialZoom);
  // Half of what zooming hides on each axis. At twice the initial zoom a 1280-wide camera shows
  // 640, so mx is 320 and scroll may pass the bounds by that much while the visible part stays
  // inside.
  double mx = (k - 1) * width_ / (2 * k), my = (k - 1) * height_ / (2 * k);
  if (minScrollX) scroll.x = std::max(scroll.x, *minScrollX - mx);
  // The maximum is applied after the minimum, so it wins when the bounds are smaller than the
  // view.
  if (maxScrollX) scroll.x = std::min(scroll.x, *maxScrollX + mx - width_);
  if (minScrollY) scroll.y = std::max(scroll.y, *minScrollY - my);
  if (maxScrollY) scroll.y = std::min(scroll.y, *maxScrollY + my - height_);
}

void Camera::copyFrom(const Camera& o) {
  // Also clamps this camera's scroll at once. Position, size, zoom and lerp are not copied.
  setScrollBounds(o.minScrollX, o.maxScrollX, o.minScrollY, o.maxScrollY);
  target = o.target;
  deadzone = o.deadzone;
  style = o.style;
}

void Camera::flash(Color c, double duration, std::function<void()> onComplete, bool force) {
  if (!force && fxFlashAlpha_ > 0) return;
  fxFlashColor_ = c;
  // A tiny duration stands in for zero, avoiding a division by zero in update().
  fxFlashDuration_ = duration <= 0 ? 0.000001 : duration;
  fxFlashComplete_ = std::move(onComplete);
  // A nonzero alpha marks the flash as running. A forced restart replaces the earlier callback
  // without calling it.
  fxFlashAlpha_ = 1;
}

void Camera::fade(Color c, double duration, bool fadeIn, std::function<void()> onComplete, bool force) {
  // fxFadeComplete_ is the finished flag, while fxFadeComplete_cb_ holds the callback. An unforced
  // fade is ignored until the running one ends.
  if (!fxFadeComplete_ && !force) return;
  fxFadeColor_ = c;
  fxFadeDuration_ = duration <= 0 ? 0.000001 : duration;
  fxFadeIn_ = fadeIn;
  fxFadeComplete_cb_ = std::move(onComplete);
  // Fading in means the colour recedes: the alpha falls from almost 1 to 0. Fading out raises it
  // to 1, where it stays after completion.
  fxFadeAlpha_ = fadeIn ? 0.999999 : 0.000001;
  fxFadeComplete_ = false;
}

void Camera::shake(double intensity, double duration, std::function<void()> onComplete, bool force, int axes) {
  if (!force && fxShakeDuration_ > 0) return;
  fxShakeIntensity_ = intensity;
  fxShakeDuration_ = duration;
  fxShakeComplete_ = std::move(onComplete);
  fxShakeAxes_ = axes;
}

// Ends the effects without running their completion callbacks.
void Camera::stopFX() {
  fxFlashAlpha_ = 0;
  fxFadeAlpha_ = 0;
  fxShakeDuration_ = 0;
  fxFadeComplete_ = true;
  shakeOffset_.set(0, 0);
}

void Camera::fill(Color c, bool blendAlpha, double fxAlpha) {
  (void)blendAlpha;
  int a = alphaOf(c);
  // A colour with alpha 0 is taken as opaque, so a plain RGB value works. Alpha 128 with fxAlpha
  // 0.5 gives an opacity of about 0.25.
  double opacity = (a == 0 ? 255 : a) * fxAlpha / 255.0;
  if (opacity <= 0) return;
  QuadVertex* v = drawList_->pushQuad(0, 1, 1, nullptr, BlendMode::Normal, false);
  // Sized by initialZoom, so the fill does not shrink or grow with the current zoom.
  float w = static_cast<float>(width_ * initialZoom), h = static_cast<float>(height_ * initialZoom);
  float xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
  for (int i = 0; i < 4; ++i) {
    v[i] = QuadVertex{xs[i], ys[i], 0.5f, 0.5f, redOf(c) / 255.f, greenOf(c) / 255.f, blueOf(c) / 255.f,
                      static_cast<float>(opacity), 0, 0, 0, 0};
  }
}

void Camera::update(double elapsed) {
  if (target) updateFollow();
  // Clamping comes after following, so the target cannot pull the view past its bounds.
  updateScroll();
  // Flash fades down.
  if (fxFlashAlpha_ > 0) {
    fxFlashAlpha_ -= elapsed / fxFlashDuration_;
    if (fxFlashAlpha_ <= 0) {
      fxFlashAlpha_ = 0;
      if (fxFlashComplete_) {
        // The callback is moved out and its slot cleared before the call. It may start a new
        // flash, and clearing afterwards would erase that flash's callback. Fade and shake do the
        // same.
        auto cb = std::move(fxFlashComplete_);
        fxFlashComplete_ = nullptr;
        cb();
      }
    }
  }
  // Fade progresses.
  if (!fxFadeComplete_) {
    if (fxFadeIn_) {
      fxFadeAlpha_ -= elapsed / fxFadeDuration_;
      if (fxFadeAlpha_ <= 0) {
        fxFadeAlpha_ = 0;
        fxFadeComplete_ = true;
      }
    } else {
      fxFadeAlpha_ += elapsed / fxFadeDuration_;
      if (fxFadeAlpha_ >= 1) {
        fxFadeAlpha_ = 1;
        fxFadeComplete_ = true;
      }
    }
    if (fxFadeComplete_ && fxFadeComplete_cb_) {
      auto cb = std::move(fxFadeComplete_cb_);
      fxFadeComplete_cb_ = nullptr;
      cb();
    }
  }
  // Shake.
  shakeOffset_.set(0, 0);
  if (fxShakeDuration_ > 0) {
    fxShakeDuration_ -= elapsed;
    if (fxShakeDuration_ <= 0) {
      // Zeroed before the callback, so a new shake started there is accepted without force.
      fxShakeDuration_ = 0;
      if (fxShakeComplete_) {
        auto cb = std::move(fxShakeComplete_);
        fxShakeComplete_ = nullptr;
        cb();
      }
    } else {
      Random& rnd = G::random();
      // Bit 1 of the axes shakes horizontally, bit 2 vertically. An intensity of 0.05 on a
      // 1280-wide camera gives up to 64 either way, times the zoom.
      if (fxShakeAxes_ & 1)
        shakeOffset_.x = rnd.floatRange(-fxShakeIntensity_ * width_, fxShakeIntensity_ * width_) * zoom_;
      if (fxShakeAxes_ & 2)
        shakeOffset_.y = rnd.floatRange(-fxShakeIntensity_ * height_, fxShakeIntensity_ * height_) * zoom_;
    }
  }
}

void Camera::destroy() {
  target = nullptr;
  filters.clear();
  drawList_->clear();
  Basic::destroy();
}

// ---------------------------------------------------------------------------------------------

CameraPtr CameraFrontEnd::add(CameraPtr cam, bool defaultDrawTarget) {
  if (!cam) return nullptr;
  // The ID given at construction is replaced by the camera's index in the list.
  cam->ID = static_cast<int>(list.size());
  list.push_back(cam);
  if (defaultDrawTarget) defaults.push_back(cam);
  return cam;
}

void CameraFrontEnd::remove(const CameraPtr& cam, bool destroy) {
  auto it = std::find(list.begin(), list.end(), cam);
  if (it == list.end()) {
    logMessage("Removing a camera that is not in the camera list");
    return;
  }
  list.erase(it);
  defaults.erase(std::remove(defaults.begin(), defaults.end(), cam), defaults.end());
  // The cameras after the removed one moved down, so the IDs are renumbered to match their indexes
  // again.
  for (size_t i = 0; i < list.size(); ++i) list[i]->ID = static_cast<int>(i);
  if (destroy) cam->destroy();
}

void CameraFrontEnd::reset(CameraPtr cam) {
  auto old = std::move(list);
  list.clear();
  defaults.clear();
  // Read before the old cameras are destroyed. The list is already empty, so a new camera's
  // constructor would pick up black; the colour is set on it explicitly below.
  Color bg = old.empty() ? colors::BLACK : old.front()->bgColor;
  for (auto& c : old) c->destroy();
  if (!cam) {
    cam = std::make_shared<Camera>(0, 0, G::width, G::height);
    cam->bgColor = bg;
  }
  add(cam, true);
}

void CameraFrontEnd::setDefaultDrawTarget(const CameraPtr& cam, bool value) {
  // Refusing unlisted cameras keeps the default targets a subset of the list, and the checks below
  // prevent double entries.
  if (std::find(list.begin(), list.end(), cam) == list.end()) {
    logMessage("The camera is not in the camera list");
    return;
  }
  auto it = std::find(defaults.begin(), defaults.end(), cam);
  if (value && it == defaults.end()) defaults.push_back(cam);
  if (!value && it != defaults.end()) defaults.erase(it);
}

Color CameraFrontEnd::bgColor() const { return list.empty() ? colors::BLACK : list.front()->bgColor; }

void CameraFrontEnd::setBgColor(Color c) {
  for (auto& cam : list) cam->bgColor = c;
}

void CameraFrontEnd::flash(Color c, double d, std::function<void()> cb, bool force) {
  // Each camera gets its own copy of the callback, so with two cameras that both accept the flash
  // it runs twice.
  for (auto& cam : list) cam->flash(c, d, cb, force);
}
void CameraFrontEnd::fade(Color c, double d, bool in, std::function<void()> cb, bool force) {
  for (auto& cam : list) cam->fade(c, d, in, cb, force);
}
void CameraFrontEnd::shake(double i, double d, std::function<void()> cb, bool force, int axes) {
  for (auto& cam : list) cam->shake(i, d, cb, force, axes);
}

void CameraFrontEnd::update(double elapsed) {
  for (size_t i = 0; i < list.size(); ++i) {
    // Effect callbacks may add or remove cameras during the loop. Indexing survives the vector
    // reallocating, and the copied pointer keeps this camera alive until its update returns.
    CameraPtr cam = list[i];
    if (cam && cam->exists && cam->active) cam->update(elapsed);
  }
}

}  // namespace kit
