#pragma once
// The mouse (the framework's FlxG.mouse): pointer position on screen and in the world of any
// camera, buttons, wheel, visibility and overlap tests.
#include <array>
#include <functional>

#include "kit/Input.h"
#include "kit/Math.h"
#include "kit/Service.h"

namespace kit {

class Basic;
class Camera;
class Sprite;

namespace MouseButtonID {
inline constexpr int LEFT = 0, MIDDLE = 1, RIGHT = 2;
}  // namespace MouseButtonID

struct MouseEvent {
  int button = MouseButtonID::LEFT;
  double timeMs = 0;  // the game clock, as G::ticks()
  int windowX = 0, windowY = 0;  // pointer in window pixels
};

class Mouse : public Service {
 public:
  static Mouse& instance();

  // Against the main camera, recomputed once per step (integers, as the framework has them).
  int x = 0, y = 0;              // world position
  int screenX = 0, screenY = 0;  // position in the camera's view
  // Delta of the latest wheel event (positive = away from the user), seen during the one step after
  // the event, then 0.
  int wheel = 0;
  // False ignores button and wheel events (listeners still hear them).
  bool enabled = true;
  bool visible = true;
  bool useSystemCursor = false;
  // The pointer moved since the previous step.
  bool justMoved = false;
  // Game-clock time of the last left press (-1 before the first).
  double justPressedTimeInTicks = -1;
  bool resetOnStateSwitch = true;

  bool pressed() const { return buttons_[MouseButtonID::LEFT].pressed(); }
  bool justPressed() const { return buttons_[MouseButtonID::LEFT].justPressed(); }
  bool justReleased() const { return buttons_[MouseButtonID::LEFT].justReleased(); }
  bool released() const { return buttons_[MouseButtonID::LEFT].released(); }
  bool pressedRight() const { return buttons_[MouseButtonID::RIGHT].pressed(); }
  bool justPressedRight() const { return buttons_[MouseButtonID::RIGHT].justPressed(); }
  bool justReleasedRight() const { return buttons_[MouseButtonID::RIGHT].justReleased(); }
  bool pressedMiddle() const { return buttons_[MouseButtonID::MIDDLE].pressed(); }
  bool justPressedMiddle() const { return buttons_[MouseButtonID::MIDDLE].justPressed(); }
  bool justReleasedMiddle() const { return buttons_[MouseButtonID::MIDDLE].justReleased(); }
  // A button by MouseButtonID (an unknown id reads as a released button).
  const InputButton& button(int id) const;

  // Floats, for any camera (null = the main camera).
  Point getScreenPosition(const Camera* camera = nullptr) const;
  Point getWorldPosition(const Camera* camera = nullptr) const;  // screen + that camera's scroll
  // Relative to the top-left of the camera's visible view.
  Point getPositionInCameraView(const Camera* camera = nullptr) const;
  Point getPosition() const { return {static_cast<double>(x), static_cast<double>(y)}; }
  // The pointer in window pixels, and in game pixels (after the letterbox).
  int windowX() const { return pointerX_; }
  int windowY() const { return pointerY_; }
  Point gamePosition() const;

  // A group: any existing member overlaps; an object: its hitbox holds the mouse's world point of
  // that camera (in screen space, so scroll factors count).
  bool overlaps(Basic& objectOrGroup, const Camera* camera = nullptr) const;
  // The sprite's pixel under the mouse is at least `mask` opaque.
  bool pixelsOverlap(const Sprite& sprite, int mask = 0xFF, const Camera* camera = nullptr) const;
  // The pointer is inside the camera's rectangle in the game window.
  bool inCamera(const Camera* camera = nullptr) const;

  // Buttons straight to released, wheel 0.
  void reset();

  // Listeners hear each button event as it arrives (the button states already include it).
  int addMouseDownListener(std::function<void(const MouseEvent&)> fn);
  int addMouseUpListener(std::function<void(const MouseEvent&)> fn);
  bool removeListener(int id);

  // Service.
  int order() const override { return 110; }
  void update(double elapsed) override;
  void handleEvent(const platform::Event& event) override;
  void onStateSwitch() override;
  void onGameReset() override { reset(); }
  void onFocusLost() override;
  void onFocusGained() override;
  void onSubStateOpened() override;

  // A fresh mouse (a new game object starts here).
  void clearAll();

 private:
  Mouse() = default;
  Point screenFor(const Camera* camera) const;

  std::array<InputButton, 3> buttons_{};
  int pointerX_ = 0, pointerY_ = 0;
  int lastPointerX_ = 0, lastPointerY_ = 0;
  bool wheelUsed_ = false;
  bool visibleBeforeFocusLoss_ = true;
  bool focusHidden_ = false;
  ListenerList<MouseEvent> downListeners_, upListeners_;
  int nextListenerId_ = 1;
};

}  // namespace kit
