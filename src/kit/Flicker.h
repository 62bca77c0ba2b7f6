#pragma once
// Flicker (the framework's FlxFlicker): toggles an object's visibility on a timer for a while,
// then leaves it with the chosen visibility. It runs on the global timer manager, so it toggles at
// most once per step and is dropped (the object unregistered) when the timers are cleared at a
// screen switch.
#include <functional>
#include <memory>

#include "kit/Timer.h"

namespace kit {

class Basic;

class Flicker : public std::enable_shared_from_this<Flicker> {
 public:
  using Callback = std::function<void(Flicker&)>;

  // Starts flickering `object` for `duration` seconds, toggling every `interval` seconds
  // (≤ 0: the step's elapsed time). An object that is already flickering is restarted with
  // `forceRestart`, else left alone (the running flicker is returned).
  static std::shared_ptr<Flicker> flicker(std::shared_ptr<Basic> object, double duration = 1, double interval = 0.04,
                                          bool endVisibility = true, bool forceRestart = true,
                                          Callback completionCallback = {}, Callback progressCallback = {});
  static bool isFlickering(const Basic* object);
  static bool isFlickering(const std::shared_ptr<Basic>& object) { return isFlickering(object.get()); }
  // Stops at once; the object is left visible.
  static void stopFlickering(const Basic* object);
  static void stopFlickering(const std::shared_ptr<Basic>& object) { stopFlickering(object.get()); }

  std::shared_ptr<Basic> object;
  double duration = 0;
  double interval = 0;
  bool endVisibility = true;
  std::shared_ptr<Timer> timer;
  Callback completionCallback;
  Callback progressCallback;

  // Cancels the timer and forgets the object (its visibility is left as it is).
  void release();

 private:
  void onTick(Timer& t);
};

}  // namespace kit
