/*
 * Turns pointer events into button, wheel and position state, and carries the pointer from window
 * pixels to game pixels, then to a camera's view, then to the world. handleEvent stores only the
 * raw pointer and button changes; update works out x, y, screenX and screenY once a step. The
 * position getters compute from the latest raw pointer at each call, so they can be ahead of those
 * fields until the next update.
 */
#include "kit/Mouse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Group.h"
#include "kit/Object.h"
#include "kit/Reflect.h"
#include "kit/Renderer.h"
#include "kit/Sprite.h"
#include "platform/Event.h"

namespace kit {

Mouse& Mouse::instance() {
  static Mouse m;
  return m;
}

Mouse& G::mouse() { return Mouse::instance(); }

namespace {
ServiceRegistrar reg([] {
  Mouse::instance().clearAll();
  return &Mouse::instance();
});

// Stands in for a button id out of range, so that button() can return a reference in every case.
const InputButton kReleased{};
}  // namespace

const InputButton& Mouse::button(int id) const {
  return id >= 0 && id < static_cast<int>(buttons_.size()) ? buttons_[id] : kReleased;
}

// The pointer in game-window pixels: the letterbox offset removed and the window scale undone
// (in units of the game zoom, which cameras' positions use), truncated to whole pixels. Without a
// renderer the window is the game.
Point Mouse::gamePosition() const {
  Renderer* r = G::game ? G::game->renderer() : nullptr;
  // Also keeps a scale of zero out of the divisions below.
  if (!r || r->scale() <= 0) return {static_cast<double>(pointerX_), static_cast<double>(pointerY_)};
  Rect box = r->letterbox();
  // With scale 2, initial zoom 1 and a letterbox offset of 100, pointer x 301 gives (301 - 100) /
  // 2 = 100.5, cut to 100. With initial zoom 2 the divisor is 1 and the result 201.
  double s = r->scale() / (G::initialZoom > 0 ? G::initialZoom : 1.0);
  return {std::trunc((pointerX_ - box.x) / s), std::trunc((pointerY_ - box.y) / s)};
}

// Undoes the camera's position and its zoom about the centre. For a camera at 0, 640 wide, with
// zoom 2 and initial zoom 1, x 320 gives (320 + 320) / 2 = 320, so the centre stays put, while x 0
// gives 160, the left edge of what is visible. Without a camera, or at zoom 0, the game position
// is returned as it is.
Point Mouse::screenFor(const Camera* cam) const {
  Point g = gamePosition();
  if (!cam || cam->zoom() == 0) return g;
  double z = cam->zoom();
  return {(g.x - cam->x + cam->width() * (z - cam->initialZoom) / 2) / z,
          (g.y - cam->y + cam->height() * (z - cam->initialZoom) / 2) / z};
}

Point Mouse::getScreenPosition(const Camera* camera) const {
  return screenFor(camera ? camera : G::camera());
}

Point Mouse::getWorldPosition(const Camera* camera) const {
  // A null argument means the default camera. That may be null as well, and then the scroll is
  // left out.
  const Camera* cam = camera ? camera : G::camera();
  Point p = screenFor(cam);
  if (cam) {
    p.x += cam->scroll.x;
    p.y += cam->scroll.y;
  }
  return p;
}

Point Mouse::getPositionInCameraView(const Camera* camera) const {
  const Camera* cam = camera ? camera : G::camera();
  Point p = screenFor(cam);
  if (cam) {
    p.x -= cam->viewOffsetX();
    p.y -= cam->viewOffsetY();
  }
  return p;
}

// Searches groups through all levels. The camera is resolved once and passed down, so nested
// members are tested against the same one.
bool Mouse::overlaps(Basic& target, const Camera* camera) const {
  const Camera* cam = camera ? camera : G::camera();
  if (target.isGroup()) {
    bool hit = false;
    static_cast<GroupBase&>(target).forEachBasic([&](Basic& member) {
      // The walk over the members goes on after a hit, so the flag spares the remaining tests.
      if (!hit && member.exists && overlaps(member, cam)) hit = true;
    });
    return hit;
  }
  auto* object = dynamic_cast<Object*>(&target);
  // A target that is neither a group nor an Object has no area to hit and gives false.
  return object && object->overlapsPoint(getWorldPosition(cam), true, cam);
}

bool Mouse::pixelsOverlap(const Sprite& sprite, int mask, const Camera* camera) const {
  const Camera* cam = camera ? camera : G::camera();
  return sprite.pixelsOverlapPoint(getWorldPosition(cam), mask, cam);
}

bool Mouse::inCamera(const Camera* camera) const {
  const Camera* cam = camera ? camera : G::camera();
  if (!cam) return false;
  Point g = gamePosition();
  double z = G::initialZoom > 0 ? G::initialZoom : 1.0;
  // Uses the game's initial zoom and not the camera's own, as gamePosition counts in those units.
  // The far edges are outside: at x 0, width 640 and zoom 1, 639 is in and 640 is not.
  return g.x >= cam->x && g.x < cam->x + cam->width() * z && g.y >= cam->y && g.y < cam->y + cam->height() * z;
}

void Mouse::reset() {
  // Unlike Keyboard::reset, this resets the buttons instead of releasing them, so a held button
  // does not show as just released.
  for (auto& b : buttons_) b.reset();
  wheel = 0;
  wheelUsed_ = false;
}

void Mouse::clearAll() {
  reset();
  downListeners_.clear();
  upListeners_.clear();
  x = y = screenX = screenY = 0;
  // Current and last pointer are set alike, so the next update reports no movement unless an event
  // moves the pointer first.
  pointerX_ = pointerY_ = lastPointerX_ = lastPointerY_ = 0;
  enabled = true;
  visible = true;
  useSystemCursor = false;
  justMoved = false;
  justPressedTimeInTicks = -1;
  resetOnStateSwitch = true;
  focusHidden_ = false;
}

int Mouse::addMouseDownListener(std::function<void(const MouseEvent&)> fn) {
  // Both kinds of listener share the counter, so removeListener can look an id up in either list
  // without confusion.
  int id = nextListenerId_++;
  downListeners_.add(id, std::move(fn));
  return id;
}

int Mouse::addMouseUpListener(std::function<void(const MouseEvent&)> fn) {
  int id = nextListenerId_++;
  upListeners_.add(id, std::move(fn));
  return id;
}

bool Mouse::removeListener(int id) { return downListeners_.remove(id) || upListeners_.remove(id); }

void Mouse::update(double) {
  for (auto& b : buttons_) b.update();
  // A wheel event lasts for one step: after an event of 3, the first update leaves wheel at 3 and
  // clears the flag, and the second sets it to 0.
  if (wheelUsed_) {
    wheelUsed_ = false;  // this step sees the wheel; the next one not
  } else {
    wheel = 0;
  }
  // Compares raw window positions at two updates, so a scrolling camera does not count as
  // movement, nor does a pointer that left and came back between them.
  justMoved = pointerX_ != lastPointerX_ || pointerY_ != lastPointerY_;
  lastPointerX_ = pointerX_;
  lastPointerY_ = pointerY_;
  const Camera* cam = G::camera();
  Point s = screenFor(cam);
  // A camera scrolled far out (a screen following something at a huge position) must not make
  // the whole-pixel position overflow: it saturates, and no number reads 0.
  auto whole = [](double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
  };
  screenX = whole(s.x);
  screenY = whole(s.y);
  // The scroll is added before truncating: 10.6 with scroll 0.6 gives 11, where cutting first
  // would give 10.
  x = whole(s.x + (cam ? cam->scroll.x : 0));
  y = whole(s.y + (cam ? cam->scroll.y : 0));
}

void Mouse::handleEvent(const platform::Event& e) {
  using platform::EventType;
  switch (e.type) {
    case EventType::MouseMove:
      pointerX_ = e.x;
      pointerY_ = e.y;
      break;
    case EventType::MouseDown:
    case EventType::MouseUp: {
      // Button events carry their own position, so a click is placed correctly even without a move
      // event before it.
      pointerX_ = e.x;
      pointerY_ = e.y;
      const bool down = e.type == EventType::MouseDown;
      // Guards the index into buttons_. Listeners are called below in any case, also for other
      // buttons and while the mouse is disabled.
      if (enabled && e.button >= 0 && e.button < static_cast<int>(buttons_.size())) {
        if (down) {
          buttons_[e.button].press();
          if (e.button == MouseButtonID::LEFT) justPressedTimeInTicks = e.timeMs;
        } else {
          buttons_[e.button].release();
        }
      }
      MouseEvent ev{e.button, e.timeMs, e.x, e.y};
      (down ? downListeners_ : upListeners_).dispatch(ev);
      break;
    }
    case EventType::MouseWheel:
      if (enabled) {
        wheel = static_cast<int>(e.value);
        wheelUsed_ = true;
      }
      break;
    case EventType::MouseLeave:
      // Leaving the window lets go of the right and middle buttons (the left one is kept so that a
      // drag can come back).
      for (int b : {MouseButtonID::RIGHT, MouseButtonID::MIDDLE})
        if (buttons_[b].pressed()) buttons_[b].release();
      break;
    default: break;
  }
}

void Mouse::onStateSwitch() {
  if (resetOnStateSwitch) reset();
}

void Mouse::onSubStateOpened() {
  if (resetOnStateSwitch) reset();
}

void Mouse::onFocusLost() {
  // A second loss without a gain between must not save again, or the hidden state would replace
  // the visibility to be restored.
  if (!focusHidden_) {
    visibleBeforeFocusLoss_ = visible;
    focusHidden_ = true;
  }
  visible = false;
}

void Mouse::onFocusGained() {
  // Buttons held when focus went are dropped without a just-released state.
  for (auto& b : buttons_) b.reset();
  if (focusHidden_) {
    visible = visibleBeforeFocusLoss_;
    focusHidden_ = false;
  }
}

// ------------------------------------------------------------------------------------------------
// Script names: FlxG.mouse.x, FlxG.mouse.justPressed, FlxG.mouse.overlaps(sprite).

KIT_REFLECT_CLASS(Mouse, "flixel.input.mouse.FlxMouse") {
  // Scripts may only read the values that update computes.
  cls.field("x", &Mouse::x).readonly();
  cls.field("y", &Mouse::y).readonly();
  cls.field("screenX", &Mouse::screenX).readonly();
  cls.field("screenY", &Mouse::screenY).readonly();
  cls.field("wheel", &Mouse::wheel).readonly();
  cls.field("justMoved", &Mouse::justMoved).readonly();
  cls.field("enabled", &Mouse::enabled);
  cls.field("visible", &Mouse::visible);
  cls.field("useSystemCursor", &Mouse::useSystemCursor);
  cls.readonly("pressed", [](Mouse& m) { return m.pressed(); });
  cls.readonly("justPressed", [](Mouse& m) { return m.justPressed(); });
  cls.readonly("justReleased", [](Mouse& m) { return m.justReleased(); });
  cls.readonly("released", [](Mouse& m) { return m.released(); });
  cls.readonly("pressedRight", [](Mouse& m) { return m.pressedRight(); });
  cls.readonly("justPressedRight", [](Mouse& m) { return m.justPressedRight(); });
  cls.readonly("justReleasedRight", [](Mouse& m) { return m.justReleasedRight(); });
  cls.readonly("pressedMiddle", [](Mouse& m) { return m.pressedMiddle(); });
  cls.readonly("justPressedMiddle", [](Mouse& m) { return m.justPressedMiddle(); });
  cls.readonly("justReleasedMiddle", [](Mouse& m) { return m.justReleasedMiddle(); });
  cls.method("overlaps", [](Mouse& m, std::shared_ptr<Basic> target, std::shared_ptr<Camera> camera) {
    // A missing target gives false; a missing camera arrives as null and selects the default one.
    return target && m.overlaps(*target, camera.get());
  });
  cls.method("getScreenPosition",
             [](Mouse& m, std::shared_ptr<Camera> camera) { return m.getScreenPosition(camera.get()); });
  cls.method("getWorldPosition",
             [](Mouse& m, std::shared_ptr<Camera> camera) { return m.getWorldPosition(camera.get()); });
  cls.method("reset", [](Mouse& m) { m.reset(); });
}

}  // namespace kit
