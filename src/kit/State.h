#pragma once
// Screens and overlays (the framework's FlxState and FlxSubState).
#include <functional>
#include <memory>

#include "kit/Color.h"
#include "kit/Group.h"

namespace kit {

class SubState;

class State : public Group {
 public:
  State() = default;
  ~State() override;

  bool persistentUpdate = false;
  bool persistentDraw = true;
  bool destroySubStates = true;
  std::shared_ptr<SubState> subState;

  // Runs once, after the screen became current (cameras reset, the old screen destroyed).
  virtual void create() {}
  // Asked before a switch away; false cancels it.
  virtual bool switchTo(const std::shared_ptr<State>& next) {
    (void)next;
    return true;
  }
  virtual void onFocus() {}
  virtual void onFocusLost() {}
  virtual void onResize(int w, int h) {
    (void)w;
    (void)h;
  }

  virtual void openSubState(std::shared_ptr<SubState> sub);
  virtual void closeSubState();
  void resetSubState();

  virtual void tryUpdate(double elapsed);
  void draw() override;
  void destroy() override;

  // Proxy to the cameras' background colour.
  Color bgColor() const;
  void setBgColor(Color c);

  bool created = false;

 protected:
  std::shared_ptr<SubState> requestedSubState_;
  bool requestSubStateReset_ = false;
};

class SubState : public State {
 public:
  explicit SubState(Color bgColor = colors::TRANSPARENT) : subBgColor(bgColor) {}

  Color subBgColor;
  std::function<void()> openCallback;
  std::function<void()> closeCallback;
  State* parentState = nullptr;

  void close();
  void draw() override;
};

using StatePtr = std::shared_ptr<State>;
using SubStatePtr = std::shared_ptr<SubState>;

}  // namespace kit
