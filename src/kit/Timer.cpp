/*
 * Runs callbacks after a delay, a set number of times or endlessly. Starting a timer resets its
 * counters and puts it in a manager, which holds it by shared pointer until it is cancelled,
 * finishes or the manager is cleared. The manager's update works in two stages: it advances the
 * timers and notes which completed a loop, then runs their callbacks, which may therefore start or
 * cancel timers freely. Each timer remembers its slot in the manager's list, so removal is quick
 * but does not keep the order. The last part exposes both classes to scripts.
 */
#include "kit/Timer.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "kit/Log.h"
#include "kit/Reflect.h"

namespace kit {

namespace {
// The smallest int has no positive counterpart and std::abs on it is undefined, so it maps to the
// largest. A count of -3 becomes 3, and 0 stays 0, meaning endless.
int absLoops(int loops) { return loops == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(loops); }
}  // namespace

Timer::Timer(TimerManager* manager) : manager_(manager ? manager : &TimerManager::global()) {}

Timer::~Timer() = default;

// The manager holds the started timer, so the caller may drop the returned pointer and the
// callback still comes.
std::shared_ptr<Timer> Timer::after(double t, Callback cb, int lp) {
  auto timer = std::make_shared<Timer>();
  timer->start(t, std::move(cb), lp);
  return timer;
}

Timer& Timer::start(double t, Callback cb, int lp) {
  if (!manager_) {
    logMessage("A timer whose manager is gone cannot start");
    return *this;
  }
  // A timer already in the list keeps its slot, so restarting does not enter it twice.
  if (!inManager_) {
    // The manager stores shared pointers, so a timer living on the stack cannot be added; it is
    // left unchanged.
    auto self = weak_from_this().lock();
    if (!self) {
      logMessage("A timer must be held by a shared pointer to start");
      return *this;
    }
    manager_->add(self);
  }
  active = true;
  finished = false;
  // No counter compares as >= NaN, so such a timer would never complete; it gets 0 instead.
  // Negative times lose their sign.
  time = std::isnan(t) ? 0 : std::fabs(t);
  loops = absLoops(lp);
  onComplete = std::move(cb);
  counter_ = 0;
  loopsCounter_ = 0;
  return *this;
}

Timer& Timer::reset(double newTime) {
  // A negative time means "keep the current one"; the script method passes -1 when it gets no
  // number.
  if (newTime < 0) newTime = time;
  Callback cb = onComplete;
  return start(newTime, std::move(cb), loops);
}

// Leaves onComplete, time and loops alone, so reset() can run a cancelled timer again.
void Timer::cancel() {
  finished = true;
  active = false;
  if (manager_ && inManager_) manager_->remove(*this);
}

void Timer::destroy() {
  cancel();
  // Also releases whatever the callback captured.
  onComplete = nullptr;
}

// Only counts loops; the callback is run later by the manager. With time 1 and a step of 2.5, two
// loops are counted and 0.5 carries over, and the manager then calls back once for that step.
void Timer::update(double elapsed) {
  counter_ += elapsed;
  while (counter_ >= time && active && !finished) {
    counter_ -= time;
    ++loopsCounter_;
    if (loops > 0 && loopsCounter_ >= loops) finished = true;
    // A zero-time endless timer completes one loop per update instead of spinning forever.
    if (time <= 0 && loops == 0) break;
  }
}

void Timer::onLoopFinished() {
  // Cancelling comes first so that a callback which restarts its timer adds it to the manager
  // again; the other way round, the restart would be undone. The lists in update() and
  // completeAll() keep the timer alive after the manager lets go of it.
  if (finished) cancel();
  if (onComplete) {
    Callback cb = onComplete;  // the callback may restart the timer with another one
    cb(*this);
  }
}

// ---------------------------------------------------------------------------------------------

TimerManager::~TimerManager() {
  // Timers held elsewhere outlive the manager. Without the back pointer, start() logs and returns,
  // and cancel() skips the removal.
  for (auto& t : timers_) {
    t->inManager_ = false;
    t->manager_ = nullptr;
  }
}

TimerManager& TimerManager::global() {
  static TimerManager manager(300, true);
  return manager;
}

TimerManager& TimerManager::persistent() {
  static TimerManager manager(301, false);
  return manager;
}

namespace {
ServiceRegistrar registrar([] { return &TimerManager::global(); });
ServiceRegistrar persistentRegistrar([] { return &TimerManager::persistent(); });
}

void TimerManager::add(const TimerPtr& timer) {
  if (!timer || timer->inManager_) return;
  timer->manager_ = this;
  timer->inManager_ = true;
  // Must equal the slot that push_back fills next, because remove() relies on it.
  timer->index_ = timers_.size();
  timers_.push_back(timer);
}

void TimerManager::remove(Timer& timer) {
  if (!timer.inManager_ || timer.manager_ != this) return;
  size_t i = timer.index_;
  if (i >= timers_.size() || timers_[i].get() != &timer) return;
  timer.inManager_ = false;
  TimerPtr keep = std::move(timers_[i]);  // released after the list is consistent again
  // The last timer fills the gap. Removing A from [A, B, C] gives [C, B], with C's index set to 0.
  if (i + 1 != timers_.size()) {
    timers_[i] = std::move(timers_.back());
    timers_[i]->index_ = i;
  }
  timers_.pop_back();
}

void TimerManager::update(double elapsed) {
  // The reusable buffer is taken out of the member, so an update() called from within a callback
  // cannot disturb the list being walked here.
  std::vector<TimerPtr> looped;
  looped.swap(looped_);
  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer& t = *timers_[i];
    // start() never stores a negative time, but scripts can write the field directly.
    if (!t.active || t.finished || t.time < 0) continue;
    int before = t.loopsCounter_;
    t.update(elapsed);
    if (before != t.loopsCounter_) looped.push_back(timers_[i]);
  }
  // Callbacks run after the walk because they may change timers_, moving entries or reallocating
  // it.
  for (auto& t : looped) t->onLoopFinished();
  looped.clear();
  // Hands the emptied buffer back to save an allocation next time, unless a nested update left a
  // larger one.
  if (looped_.capacity() < looped.capacity()) looped_.swap(looped);
}

void TimerManager::clear() {
  // The list is moved out first, so code run while callbacks are released meets an empty manager.
  // The timers keep manager_ and can be started again.
  auto old = std::move(timers_);
  timers_.clear();
  for (auto& t : old) {
    t->inManager_ = false;
    t->active = false;
    t->onComplete = nullptr;
  }
  old.clear();
  for (auto& listener : clearListeners_) listener();
}

// Endless timers are skipped, as they have no last loop. The others get one callback, however many
// loops were left. They are collected first because onLoopFinished() takes them out of timers_.
void TimerManager::completeAll() {
  std::vector<TimerPtr> done;
  for (auto& t : timers_) {
    if (t->loops > 0 && t->active && !t->finished) {
      t->loopsCounter_ = t->loops;
      t->finished = true;
      done.push_back(t);
    }
  }
  for (auto& t : done) t->onLoopFinished();
}

void TimerManager::forEach(const std::function<void(Timer&)>& fn) {
  // Walks a copy, so fn may add or cancel timers; one removed meanwhile is still visited, one
  // added is not.
  std::vector<TimerPtr> snapshot = timers_;
  for (auto& t : snapshot) fn(*t);
}

// ---------------------------------------------------------------------------------------------
// Scripts: FlxTimer and FlxTimerManager.

namespace {

// A script function as a timer callback: it receives the timer as an object value.
Timer::Callback callbackFrom(const Value& fn) {
  // Anything but a function gives an empty callback, which onLoopFinished() tests for. Script
  // errors are logged and do not stop the remaining timers.
  if (!fn.isFunction()) return {};
  return [fn](Timer& t) {
    std::string err;
    Reflect::callFunction(fn, {Value::object(t.shared_from_this())}, &err);
    if (!err.empty()) logMessage("Timer callback failed: " + err);
  };
}

Value globalManagerValue() {
  // The deleter does nothing because the manager is a static object that must not be freed through
  // this pointer.
  static std::shared_ptr<TimerManager> global(&TimerManager::global(), [](TimerManager*) {});
  return Value::object(global);
}

}  // namespace

}  // namespace kit

KIT_REFLECT_CLASS(kit::Timer, "flixel.util.FlxTimer") {
  using kit::Timer;
  using kit::Value;
  cls.constructor([](std::vector<Value>&) { return std::make_shared<Timer>(); });
  // These fields are written directly, without the sign and NaN handling of start().
  cls.field("time", &Timer::time);
  cls.field("loops", &Timer::loops);
  cls.field("active", &Timer::active);
  cls.field("finished", &Timer::finished);
  // Reads as null even when set, since what is stored is a wrapper and not the script's function.
  cls.property("onComplete", [](Timer&) { return Value(); },
               [](Timer& t, const Value& v) { t.onComplete = kit::callbackFrom(v); });
  cls.readonly("timeLeft", [](Timer& t) { return t.timeLeft(); });
  cls.readonly("elapsedTime", [](Timer& t) { return t.elapsedTime(); });
  cls.readonly("elapsedLoops", [](Timer& t) { return t.elapsedLoops(); });
  cls.readonly("loopsLeft", [](Timer& t) { return t.loopsLeft(); });
  cls.readonly("progress", [](Timer& t) { return t.progress(); });
  // A timer in any other manager, the persistent one included, reads as null here.
  cls.readonly("manager", [](Timer& t) {
    return t.manager() == &kit::TimerManager::global() ? kit::globalManagerValue() : Value();
  });
  // start(time = 1, onComplete = null, loops = 1) returns the timer.
  cls.method("start", [](Timer& t, std::vector<Value>& a) {
    double time = a.size() > 0 && a[0].isNumber() ? a[0].asNumber() : 1;
    Value fn = a.size() > 1 ? a[1] : Value();
    int loops = a.size() > 2 && a[2].isNumber() ? static_cast<int>(a[2].asInt()) : 1;
    t.start(time, kit::callbackFrom(fn), loops);
    return Value::object(t.shared_from_this());
  });
  cls.method("reset", [](Timer& t, std::vector<Value>& a) {
    t.reset(a.size() > 0 && a[0].isNumber() ? a[0].asNumber() : -1);
    return Value::object(t.shared_from_this());
  });
  cls.method("cancel", [](Timer& t) { t.cancel(); });
  cls.method("destroy", [](Timer& t) { t.destroy(); });
  cls.staticReadonly("globalManager", [] { return kit::globalManagerValue(); });
}

KIT_REFLECT_CLASS(kit::TimerManager, "flixel.util.FlxTimerManager") {
  using kit::TimerManager;
  using kit::Value;
  cls.method("clear", [](TimerManager& m) { m.clear(); });
  cls.method("completeAll", [](TimerManager& m) { m.completeAll(); });
  cls.method("forEach", [](TimerManager& m, std::vector<Value>& a) {
    Value fn = a.empty() ? Value() : a[0];
    if (!fn.isFunction()) return;
    // Capturing fn by reference is fine because forEach() finishes before this call returns.
    m.forEach([&fn](kit::Timer& t) { kit::Reflect::callFunction(fn, {Value::object(t.shared_from_this())}); });
  });
}
