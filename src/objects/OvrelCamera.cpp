/*
 * Extends the kit camera with a private scroll position, an offset for the whole picture and a
 * raymarch filter. Following moves `_scroll`, either directly or by easing it towards
 * scrollTarget_, and updateScroll clamps it before writing the visible scroll. Since that visible
 * value is overwritten on each rebuild, lasting movement has to go into `_scroll` or scrollOffset.
 * The raymarch effect is created with the camera and shares its shader with the filter list.
 */
#include "objects/OvrelCamera.h"

#include <algorithm>

#include "kit/G.h"
#include "kit/Object.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"

namespace brisko {

OvrelCamera::OvrelCamera(double x, double y, int width, int height, double zoom)
    : kit::Camera(x, y, width, height, zoom), raymarcher(std::make_shared<RaymarchEffect>()) {
  raymarcherShader = raymarcher->shader;
  if (useRaymarcher) filters = {raymarcherShader};
}

// The effect and the `yaw` field are separate copies of the angle, and this method is what keeps
// them equal.
double OvrelCamera::set_yaw(double angle) {
  raymarcher->setYaw(angle);
  yaw = angle;
  return angle;
}

void OvrelCamera::setFilters(std::vector<kit::ShaderPtr> list) {
  // Given [a, b], the kit receives [a, b, raymarch]. A list that already holds the shader keeps
  // its order.
  if (useRaymarcher && raymarcherShader &&
      std::find(list.begin(), list.end(), raymarcherShader) == list.end())
    list.push_back(raymarcherShader);
  kit::Camera::setFilters(std::move(list));
}

void OvrelCamera::update(double elapsed) {
  // Follows, rebuilds the visible scroll and runs the effects (shake sets the picture's shift).
  kit::Camera::update(elapsed);
  // The picture's place on the screen is the camera's position plus this shift, so `offset` moves
  // the whole picture after the kit placed it, on top of any shake.
  shakeOffset_.x += offset.x;
  shakeOffset_.y += offset.y;
}

void OvrelCamera::updateScroll() {
  // An initial zoom of 0 counts as 1, which keeps the division below defined.
  double initial = kit::G::initialZoom == 0 ? 1 : kit::G::initialZoom;
  double z = zoom() / initial;
  // Half of the view that zooming hides on each side, in scroll units. A width of 1280 at z = 2
  // gives 1280 * 1 / 4 = 320, so the scroll may go 320 below minScrollX while the visible edge
  // still stops at the bound. Below z = 1 the margin turns negative and tightens the range
  // instead.
  double mx = width() * (z - 1) / (2 * z), my = height() * (z - 1) / (2 * z);
  auto clamp = [](double v, const std::optional<double>& lo, const std::optional<double>& hi) {
    if (lo && v < *lo) v = *lo;
    if (hi && v > *hi) v = *hi;
    return v;
  };
  // A bound that is not set stays empty and does not limit its side. Where the two bounds cross,
  // the upper one wins because clamp tests it last.
  std::optional<double> minX, maxX, minY, maxY;
  if (minScrollX) minX = *minScrollX - mx;
  if (maxScrollX) maxX = *maxScrollX + mx - width();
  if (minScrollY) minY = *minScrollY - my;
  if (maxScrollY) maxY = *maxScrollY + my - height();
  _scroll.x = clamp(_scroll.x, minX, maxX);
  _scroll.y = clamp(_scroll.y, minY, maxY);
  // The offset is added after clamping, so it can carry the view past the bounds without changing
  // `_scroll`.
  scroll.set(_scroll.x + scrollOffset.x, _scroll.y + scrollOffset.y);
}

void OvrelCamera::updateFollow() {
  if (!target) return;
  if (!deadzone) {
    // Without a dead zone the camera centres on the target; it is `_scroll` that moves, so the
    // following survives the rebuild of the visible scroll.
    kit::Point mid = target->getMidpoint();
    _scroll.set(mid.x + targetOffset.x - width() * 0.5, mid.y + targetOffset.y - height() * 0.5);
    return;
  }
  double tx = target->x + targetOffset.x, ty = target->y + targetOffset.y;
  // Here the goal jumps by a whole view width or height once the target's position leaves the
  // current view.
  if (style == kit::FollowStyle::ScreenByScreen) {
    if (tx >= _scroll.x + width())
      scrollTarget_.x += width();
    else if (tx < _scroll.x)
      scrollTarget_.x -= width();
    if (ty >= _scroll.y + height())
      scrollTarget_.y += height();
    else if (ty < _scroll.y)
      scrollTarget_.y -= height();
  } else {
    // The goal moves just enough to keep the target inside the dead zone. With dz.x = 500,
    // dz.width = 200 and a target at 800 that is 100 wide, it is held between 200 and 300. For a
    // target larger than the zone, the right or bottom edge decides, as max runs last.
    const kit::Rect& dz = *deadzone;
    scrollTarget_.x = std::min(scrollTarget_.x, tx - dz.x);
    scrollTarget_.x = std::max(scrollTarget_.x, tx + target->width - dz.x - dz.width);
    scrollTarget_.y = std::min(scrollTarget_.y, ty - dz.y);
    scrollTarget_.y = std::max(scrollTarget_.y, ty + target->height - dz.y - dz.height);
  }
  // The lead pushes the goal further by the target's movement since the last call: 10 pixels with
  // followLead.x = 2 add 20. Without a recorded position there is no movement to measure, so that
  // call only stores one.
  if (dynamic_cast<kit::Sprite*>(target.get())) {
    if (haveLastTarget_) {
      scrollTarget_.x += (target->x - lastTargetPosition_.x) * followLead.x;
      scrollTarget_.y += (target->y - lastTargetPosition_.y) * followLead.y;
    }
    lastTargetPosition_.set(target->x, target->y);
    haveLastTarget_ = true;
  }
  int fps = std::max(1, kit::G::updateFramerate());
  // At 120 updates per second the limit is 0.5: a followLerp of 0.5 or more lands on the goal at
  // once, while 0.25 covers 0.25 * 120 / 60 = half of the remaining distance. The fraction stays
  // below 1 in the easing branch, so it cannot overshoot.
  if (followLerp >= 60.0 / fps) {
    _scroll = scrollTarget_;
  } else {
    double f = followLerp * fps / 60.0;
    _scroll.x += (scrollTarget_.x - _scroll.x) * f;
    _scroll.y += (scrollTarget_.y - _scroll.y) * f;
  }
}

void OvrelCamera::destroy() {
  offset.set(0, 0);
  scrollOffset.set(0, 0);
  _scroll.set(0, 0);
  kit::Camera::destroy();
}

KIT_REFLECT_CLASS(OvrelCamera, "OvrelCamera") {
  cls.base<kit::Camera>();
  cls.field("scrollOffset", &OvrelCamera::scrollOffset);
  cls.field("offset", &OvrelCamera::offset);
  cls.field("_scroll", &OvrelCamera::_scroll);
  // The setter sends a script's write through set_yaw, so the effect turns along with the field.
  cls.field("yaw", &OvrelCamera::yaw).setter([](OvrelCamera& c, double v) { c.set_yaw(v); });
  cls.field("useRaymarcher", &OvrelCamera::useRaymarcher);
  cls.field("raymarcher", &OvrelCamera::raymarcher).readonly();
  cls.field("raymarcherShader", &OvrelCamera::raymarcherShader).readonly();
  cls.method("set_yaw", [](OvrelCamera& c, double v) { return c.set_yaw(v); });
  // A missing or non-array argument becomes an empty list, which still replaces the current
  // filters and leaves just the raymarch one when useRaymarcher is set.
  cls.method("setFilters", [](OvrelCamera& c, std::vector<kit::Value>& a) {
    std::vector<kit::ShaderPtr> list;
    // Each item is a shader or a shader filter; a filter without a shader adds nothing.
    if (!a.empty() && a[0].isArray()) {
      for (const auto& item : *a[0].arrayItems()) {
        if (auto s = item.as<kit::Shader>()) {
          list.push_back(s);
        } else if (auto f = item.as<kit::ShaderFilter>(); f && f->shader) {
          list.push_back(f->shader);
        }
      }
    }
    c.setFilters(std::move(list));
    return kit::Value();
  });
  cls.constructor([](double x, double y, int w, int h, double z) { return std::make_shared<OvrelCamera>(x, y, w, h, z); });
}

}  // namespace brisko
