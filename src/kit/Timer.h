#pragma once
// Timers (the framework's FlxTimer and FlxTimerManager). A timer counts whole steps of the game:
// each manager update adds the step's elapsed time; when a period is reached a loop completes.
// After all timers of the step were advanced, every timer that completed at least one loop gets
// ONE callback (even when a long step completed several). The global manager is a service
// stepped before the tweens and the screen, and is cleared (without callbacks) at a screen switch.
#include <functional>
#include <memory>
#include <vector>

#include "kit/Service.h"

namespace kit {

class TimerManager;

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Callback = std::function<void(Timer&)>;

  // Timers must be held by a std::shared_ptr (the manager keeps one while they run). A null
  // manager means the global one.
  explicit Timer(TimerManager* manager = nullptr);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  static std::shared_ptr<Timer> create(TimerManager* manager = nullptr) { return std::make_shared<Timer>(manager); }
  // A new timer on the global manager, started at once.
  static std::shared_ptr<Timer> after(double time, Callback onComplete, int loops = 1);

  // Joins the manager (once) and starts counting: time = |time| seconds per loop,
  // loops = |loops| (0 = forever). Counters restart; the callback is replaced.
  Timer& start(double time = 1, Callback onComplete = {}, int loops = 1);
  // Starts again with `newTime` (negative = the current time), the same callback and loop count.
  Timer& reset(double newTime = -1);
  // Ends it without a callback and leaves the manager.
  void cancel();
  // Cancels and drops the callback.
  void destroy();

  // Seconds per loop; counted loops (0 = endless).
  double time = 0;
  int loops = 0;
  // Inactive timers keep their counters and do not advance (pausing).
  bool active = false;
  bool finished = false;
  Callback onComplete;

  TimerManager* manager() const { return manager_; }
  double timeLeft() const { return time - counter_; }
  double elapsedTime() const { return counter_; }
  int elapsedLoops() const { return loopsCounter_; }
  int loopsLeft() const { return loops - loopsCounter_; }
  double progress() const { return time > 0 ? counter_ / time : 0; }

  // Adds `elapsed` and counts the loops it completes (the manager calls this).
  void update(double elapsed);

 private:
  friend class TimerManager;
  void onLoopFinished();

  TimerManager* manager_ = nullptr;
  double counter_ = 0;
  int loopsCounter_ = 0;
  bool inManager_ = false;
  size_t index_ = 0;  // slot in the manager's list
};

using TimerPtr = std::shared_ptr<Timer>;

class TimerManager : public Service {
 public:
  explicit TimerManager(int order = 300, bool clearOnStateSwitch = true)
      : order_(order), clearOnStateSwitch_(clearOnStateSwitch) {}
  ~TimerManager() override;
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;

  // The manager the game steps (FlxTimer.globalManager); cleared at every screen switch.
  static TimerManager& global();
  // Stepped right after it, but kept across screen switches (cleared only at a game reset): for
  // timers that must outlive the screen that made them.
  static TimerManager& persistent();

  int order() const override { return order_; }
  void update(double elapsed) override;
  void onStateSwitch() override {
    if (clearOnStateSwitch_) clear();
  }
  void onGameReset() override { clear(); }

  void add(const TimerPtr& timer);
  // Removal moves the last timer into the freed slot (order is not kept).
  void remove(Timer& timer);
  // Every timer dropped without callbacks (a screen switch does this).
  void clear();
  // Finite timers run to their end, each with its one callback; endless ones are left alone.
  void completeAll();
  void forEach(const std::function<void(Timer&)>& fn);
  size_t size() const { return timers_.size(); }

  // Called after every clear (effects built on timers drop their own records then).
  void addClearListener(std::function<void()> listener) { clearListeners_.push_back(std::move(listener)); }

 private:
  int order_ = 300;
  bool clearOnStateSwitch_ = true;
  std::vector<TimerPtr> timers_;
  std::vector<TimerPtr> looped_;  // reused between updates
  std::vector<std::function<void()>> clearListeners_;
};

}  // namespace kit
