/*
 * Keeps at most one registered flicker per object in a registry that shares ownership, so callers
 * may drop the returned pointer. Starting one creates a timer whose ticks invert the object's
 * visibility; the last counted tick sets the final visibility, runs the completion callback and
 * releases the flicker. A stop, a forced restart or a cleared timer manager also takes it out of
 * the registry. The reflection block at the end offers the same calls to scripts.
 */
#include "kit/Flicker.h"

#include <cmath>
#include <unordered_map>

#include "kit/Basic.h"
#include "kit/G.h"
#include "kit/Math.h"
#include "kit/Reflect.h"

namespace kit {

namespace {

std::unordered_map<const Basic*, std::shared_ptr<Flicker>>& registry() {
  static std::unordered_map<const Basic*, std::shared_ptr<Flicker>> r;
  return r;
}

// Clearing the timers (a screen switch) ends every flicker: none may stay registered forever.
void hookTimerClear() {
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  TimerManager::global().addClearListener([] {
    // Moved out first, so that whatever is destroyed when these entries go finds the registry
    // already empty. The clear() is needed because a moved-from map has unspecified contents.
    // Completion callbacks do not run here.
    auto old = std::move(registry());
    registry().clear();
    for (auto& [obj, f] : old) {
      f->timer = nullptr;
      f->object = nullptr;
    }
  });
}

}  // namespace

std::shared_ptr<Flicker> Flicker::flicker(std::shared_ptr<Basic> object, double duration, double interval,
                                          bool endVisibility, bool forceRestart, Callback completion,
                                          Callback progress) {
  if (!object) return nullptr;
  hookTimerClear();
  auto& reg = registry();
  auto it = reg.find(object.get());
  if (it != reg.end()) {
    if (!forceRestart) return it->second;
    // Shows the object again and erases its entry, so `it` is invalid from here on.
    stopFlickering(object.get());
  }
  // The negated test sends NaN to the fallback too. With elapsed still 0 and 60 updates per
  // second, the interval becomes 1/60 s.
  if (!(interval > 0)) interval = G::elapsed > 0 ? G::elapsed : 1.0 / std::max(1, G::updateFramerate());
  auto f = std::make_shared<Flicker>();
  f->object = object;
  f->duration = duration;
  f->interval = interval;
  f->endVisibility = endVisibility;
  f->completionCallback = std::move(completion);
  f->progressCallback = std::move(progress);
  // A duration of 1 with an interval of 0.04 gives 25 toggles; a duration of -1 gives -25, which
  // is turned into 25.
  int loops = math::toIntChecked(duration / interval);
  if (loops < 0) loops = -loops;
  // The flicker owns its timer, so a strong pointer captured by the timer's callback would make a
  // cycle.
  std::weak_ptr<Flicker> weak = f;
  f->timer = std::make_shared<Timer>();
  f->timer->start(interval, [weak](Timer& t) {
    if (auto self = weak.lock()) self->onTick(t);
  }, loops);
  reg[object.get()] = f;
  return f;
}

bool Flicker::isFlickering(const Basic* object) { return object && registry().count(object) > 0; }

void Flicker::stopFlickering(const Basic* object) {
  auto& reg = registry();
  auto it = reg.find(object);
  if (it == reg.end()) return;
  std::shared_ptr<Flicker> f = it->second;
  if (f->object) f->object->visible = true;
  f->release();
}

void Flicker::release() {
  // The registry may hold the last reference; without this one, the erase below could destroy the
  // flicker in mid-method.
  auto keep = shared_from_this();
  if (timer) {
    timer->cancel();
    timer = nullptr;
  }
  if (object) {
    auto& reg = registry();
    auto it = reg.find(object.get());
    // The entry is erased only if it is this flicker's own, so releasing an old one never
    // unregisters its successor.
    if (it != reg.end() && it->second.get() == this) reg.erase(it);
  }
  object = nullptr;
}

void Flicker::onTick(Timer& t) {
  auto keep = shared_from_this();
  if (!object) return;
  object->visible = !object->visible;
  if (progressCallback) {
    // A copy is called because the callback may replace or clear the member while it runs.
    Callback cb = progressCallback;
    cb(*this);
  }
  if (t.loops > 0 && t.loopsLeft() <= 0) {
    // The progress callback may have stopped this flicker, which leaves object null.
    if (object) object->visible = endVisibility;
    if (completionCallback) {
      Callback cb = completionCallback;
      cb(*this);
    }
    // A flicker restarted from the completion callback owns the object now.
    if (timer.get() == &t) release();
  }
}

}  // namespace kit

// Scripts: FlxFlicker.flicker(object, duration = 1, interval = 0.04, endVisibility = true,
// forceRestart = true, completionCallback = null, progressCallback = null), isFlickering, stopFlickering.
KIT_REFLECT_CLASS(kit::Flicker, "flixel.effects.FlxFlicker") {
  using kit::Flicker;
  using kit::Value;
  cls.field("object", &Flicker::object).nullable();
  cls.field("duration", &Flicker::duration);
  cls.field("interval", &Flicker::interval);
  cls.field("endVisibility", &Flicker::endVisibility);
  cls.field("timer", &Flicker::timer).nullable();
  cls.staticMethod("flicker", [](std::vector<Value>& a) {
    auto at = [&a](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    // A missing argument or one of another type takes the default instead of raising an error.
    auto number = [&](size_t i, double d) { return at(i).isNumber() ? at(i).asNumber() : d; };
    auto flag = [&](size_t i, bool d) { return at(i).isBool() ? at(i).asBool() : d; };
    auto callback = [&](size_t i) -> Flicker::Callback {
      Value fn = at(i);
      if (!fn.isFunction()) return {};
      return [fn](Flicker& f) { kit::Reflect::callFunction(fn, {Value::object(f.shared_from_this())}); };
    };
    return Value::object(Flicker::flicker(at(0).as<kit::Basic>(), number(1, 1), number(2, 0.04), flag(3, true),
                                          flag(4, true), callback(5), callback(6)));
  });
  cls.staticMethod("isFlickering", [](std::vector<Value>& a) {
    return !a.empty() && Flicker::isFlickering(a[0].as<kit::Basic>());
  });
  cls.staticMethod("stopFlickering", [](std::vector<Value>& a) {
    if (!a.empty()) Flicker::stopFlickering(a[0].as<kit::Basic>());
  });
}
