/*
 * Drives a tween's clock and turns it into a progress value, scale, that the subclasses map onto
 * fields, numbers, angles or colours. The base update handles delay, easing, direction and the
 * start and update callbacks, and marks the run finished; the subclass then writes its value.
 * Ending is a separate step, endRun, which runs onComplete and then loops, stops or hands over to
 * the queued tween. Callbacks may cancel or destroy the tween they are called from, so the code
 * rechecks its state after them.
 */
#include "kit/Tween.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "kit/ColorUtil.h"
#include "kit/Log.h"
#include "kit/Object.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "kit/TweenDetail.h"

// The tween itself, field tweens and the number, angle and colour tweens. Motions are in
// TweenMotion.cpp, the manager and the factories in TweenManager.cpp, the scripts' view in
// TweenReflect.cpp.

namespace kit {

namespace tweens {

void reportOnce(const std::string& text) {
  static std::unordered_set<std::string> seen;
  // Caps the memory used; after the set is emptied, an old message can be logged once more.
  if (seen.size() > 1024) seen.clear();
  if (seen.insert(text).second) logMessage(text);
}

// NaN and negative durations become 0, which update treats as complete once the delay is over.
double safeDuration(double d) { return std::isnan(d) || d < 0 ? 0 : d; }

}  // namespace tweens

using tweens::reportOnce;
using tweens::safeDuration;

const void* tweenIdentity(const Value& v) {
  if (v.isObject()) return v.objectPtr();
  if (v.isMap()) return v.mapData();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tween

Tween::Tween(const TweenOptions& o, TweenManager* manager)
    : ease(o.ease), onStart(o.onStart), onUpdate(o.onUpdate), onComplete(o.onComplete),
      manager_(manager ? manager : &TweenManager::global()) {
  setType(o.type);
  setStartDelay(o.startDelay);
  setLoopDelay(o.loopDelay);
}

Tween::~Tween() = default;

void Tween::setType(int t) {
  if (t == 0) t = TweenType::ONESHOT;
  else if (t == TweenType::BACKWARD) t = TweenType::PERSIST | TweenType::BACKWARD;
  type_ = t;
  backward_ = (t & TweenType::BACKWARD) != 0;
}

// Only the first run uses this delay, so the delay in force changes only while no run has
// completed; setLoopDelay covers the later runs.
void Tween::setStartDelay(double s) {
  startDelay_ = std::isnan(s) ? 0 : std::fabs(s);
  if (executions == 0) delayToUse_ = startDelay_;
}

void Tween::setLoopDelay(double s) {
  loopDelay_ = std::isnan(s) ? 0 : std::fabs(s);
  if (executions > 0) delayToUse_ = loopDelay_;
}

// Time spent in the delay counts as 0: with a duration of 2 and a delay of 1, a clock at 2 gives
// 0.5. setPercent is the inverse and so skips the delay.
double Tween::percent() const {
  if (duration <= 0) return finished ? 1 : 0;
  return std::max(secondsSinceStart_ - delayToUse_, 0.0) / duration;
}

void Tween::setPercent(double p) { secondsSinceStart_ = duration * p + delayToUse_; }

void Tween::fire(TweenCallback Tween::*which) {
  if (!(this->*which)) return;
  // The callback runs from a local copy, so replacing the member or destroying the tween does not
  // free the function being executed. It is put back only if the tween was not destroyed meanwhile
  // and no new callback was assigned.
  TweenCallback cb = std::move(this->*which);
  this->*which = nullptr;
  uint64_t generation = destroyGeneration_;
  cb(*this);
  if (destroyGeneration_ == generation && !(this->*which)) this->*which = std::move(cb);
}

Tween& Tween::start() {
  secondsSinceStart_ = 0;
  delayToUse_ = executions > 0 ? loopDelay_ : startDelay_;
  active = true;
  running_ = false;
  finished = false;
  if (manager_ && !inManager_) {
    // Joining needs a shared_ptr owner; without one the lock is empty and the tween has to be
    // updated by hand.
    if (auto self = weak_from_this().lock()) manager_->add(self);
  }
  return *this;
}

void Tween::restart() {
  // A tween cancelled in its own onComplete is inactive by now, so a looping one is not revived.
  if (active) start();
}

void Tween::update(double elapsed) {
  secondsSinceStart_ += elapsed;
  double delay = delayToUse_;
  // During the delay scale is left untouched, so it still holds the end of the previous run while
  // a loop delay passes.
  if (secondsSinceStart_ < delay) return;
  // With a duration of 2 and a delay of 1, a clock at 1.5 gives 0.25, or 0.75 when backward
  // (without easing).
  scale = duration > 0 ? std::max(secondsSinceStart_ - delay, 0.0) / duration : 1;
  if (ease) scale = ease(scale);
  if (backward_) scale = 1 - scale;
  if (secondsSinceStart_ > delay && !running_) {
    running_ = true;
    fire(&Tween::onStart);
  }
  if (secondsSinceStart_ >= duration + delay) {
    // Sets the exact end, whatever the overshoot of the step or the ease returned. The last update
    // of a run does not fire onUpdate.
    scale = backward_ ? 0 : 1;
    finished = true;
  } else {
    fire(&Tween::onUpdate);
  }
}

void Tween::endRun() {
  // Counted before the restart, because start picks the loop delay once a run has completed.
  ++executions;
  fire(&Tween::onComplete);
  int base = type_ & ~TweenType::BACKWARD;
  if (base == TweenType::PERSIST || base == TweenType::ONESHOT) {
    onEnd();
    secondsSinceStart_ = duration + startDelay_;
    // A one-shot leaves the manager and is destroyed; a persistent tween stays there, inactive,
    // and can be started again.
    if (base == TweenType::ONESHOT && manager_) manager_->remove(*this, true);
  } else if (base == TweenType::LOOPING || base == TweenType::PINGPONG) {
    if (base == TweenType::PINGPONG) backward_ = !backward_;
    restart();
  } else {
    onEnd();
  }
}

void Tween::setVarsOnEnd() {
  active = false;
  running_ = false;
  finished = true;
}

// Only the next tween starts, and it inherits the rest of the queue behind its own: if a holds b
// and c, b starts and receives c.
void Tween::onEnd() {
  setVarsOnEnd();
  if (chain_.empty()) return;
  std::shared_ptr<Tween> next = chain_.front();
  std::vector<std::shared_ptr<Tween>> rest(std::make_move_iterator(chain_.begin() + 1),
                                           std::make_move_iterator(chain_.end()));
  chain_.clear();
  if (!next) return;
  if (!next->active) {
    if (!next->manager_) next->manager_ = manager_;
    next->start();
  }
  for (auto& r : rest) next->chain_.push_back(std::move(r));
}

void Tween::cancel() {
  std::shared_ptr<Tween> keep = weak_from_this().lock();
  // The queue must be handed on before the removal, since destroying this tween also destroys
  // whatever is still queued in it.
  onEnd();
  if (manager_) manager_->remove(*this, true);
}

void Tween::finish() {
  if (!active) return;
  // Holds the tween alive in case the manager had the last reference and drops it in endRun.
  std::shared_ptr<Tween> keep = weak_from_this().lock();
  // Twice: a field tween still in its start delay reads its start values on the second.
  update(1e12);
  if (active) update(0);
  if (active && finished) endRun();
}

void Tween::cancelChain() {
  // Emptying the queue first leaves cancel with nothing to start.
  auto chain = std::move(chain_);
  chain_.clear();
  for (auto& t : chain)
    if (t) t->destroy();
  cancel();
}

Tween& Tween::then(std::shared_ptr<Tween> next) {
  if (!next || next.get() == this) return *this;
  next->setVarsOnEnd();
  // Taken out without being destroyed, so its callbacks survive until onEnd starts it and it joins
  // a manager again.
  if (next->manager_ && next->inManager_) next->manager_->remove(*next, false);
  chain_.push_back(std::move(next));
  return *this;
}

Tween& Tween::wait(double seconds) {
  TweenManager* m = manager_ ? manager_ : &TweenManager::global();
  // The pause is a number tween from 0 to 0 without a function; only its duration matters.
  return then(m->num(0, 0, seconds));
}

void Tween::destroy() {
  // Tells a running fire that the callback it holds must not be put back.
  ++destroyGeneration_;
  onStart = nullptr;
  onUpdate = nullptr;
  onComplete = nullptr;
  ease = nullptr;
  auto chain = std::move(chain_);
  chain_.clear();
  for (auto& t : chain)
    if (t) t->destroy();
  active = false;
}

bool Tween::isTweenOf(const void*, std::string_view) const { return false; }

// ---------------------------------------------------------------------------------------------
// Field tweens

VarTween::VarTween(const TweenOptions& o, TweenManager* m, std::shared_ptr<void> object, const void* identity,
                   std::vector<Property> properties)
    : Tween(o, m), object_(std::move(object)), identity_(identity), properties_(std::move(properties)) {}

void VarTween::update(double elapsed) {
  // Tests the clock before this step is added, so the step that crosses the delay still writes
  // nothing and the start values are read on the one after.
  if (secondsSinceStart_ < delayToUse_) {
    Tween::update(elapsed);
    return;
  }
  if (!startRead_) {
    startRead_ = true;
    for (Property& p : properties_) {
      double v = p.get ? p.get() : std::nan("");
      if (std::isnan(v)) {
        reportOnce("Tween: the field \"" + p.path + "\" has no numeric value; it is not tweened");
        p.set = nullptr;
        continue;
      }
      p.start = v;
      // Until now range held the end value: from 40 to 100 it becomes 60, and a scale of 0.5
      // writes 70. Read only once, so every loop begins from the same start.
      p.range = p.range - v;
    }
  }
  Tween::update(elapsed);
  // onStart or onUpdate may have cancelled the tween; its fields are then left alone.
  if (!active) return;
  for (size_t i = 0; i < properties_.size(); ++i) {
    Property& p = properties_[i];
    if (p.set) p.set(p.start + p.range * scale);
  }
}

void VarTween::destroy() {
  Tween::destroy();
  // The accessors may point into the object, so they go before the reference that keeps it alive.
  properties_.clear();
  object_ = nullptr;
}

bool VarTween::isTweenOf(const void* obj, std::string_view path) const {
  if (!obj) return false;
  if (path.empty()) {
    if (obj == identity_) return true;
    for (const Property& p : properties_)
      if (p.owner == obj) return true;
    return false;
  }
  // A field answers to two names: "scale.x" on the tweened object, or "x" on the object that holds
  // it.
  for (const Property& p : properties_) {
    if (obj == identity_ && p.path == path) return true;
    if (obj == p.owner && p.field == path) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Number, angle and colour tweens

NumTween::NumTween(const TweenOptions& o, TweenManager* m, double from, double to, std::function<void(double)> fn)
    : Tween(o, m), value(from), start_(from), range_(to - from), fn_(std::move(fn)) {}

void NumTween::update(double elapsed) {
  Tween::update(elapsed);
  // Also runs during the delays, so before the first run the function receives the start value on
  // each update.
  value = start_ + range_ * scale;
  if (fn_) fn_(value);
}

void NumTween::destroy() {
  Tween::destroy();
  fn_ = nullptr;
}

AngleTween::AngleTween(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object, double from, double to)
    : Tween(o, m), angle(from), object_(std::move(object)), start_(from), range_(to - from) {
  // The object turns to the start angle at creation, even when a start delay follows.
  if (object_) object_->angle = std::fmod(from, 360.0);
}

void AngleTween::update(double elapsed) {
  Tween::update(elapsed);
  angle = start_ + range_ * scale;
  // angle itself is not wrapped, only what the object gets: a tween from 350 to 370 passes 360 as
  // 0 and ends at 10. fmod keeps the sign, so -450 becomes -90.
  if (object_) object_->angle = std::fmod(angle, 360.0);
}

void AngleTween::destroy() {
  Tween::destroy();
  object_ = nullptr;
}

bool AngleTween::isTweenOf(const void* obj, std::string_view path) const {
  return obj && obj == tweenIdentity(object_) && (path.empty() || path == "angle");
}

ColorTween::ColorTween(const TweenOptions& o, TweenManager* m, std::shared_ptr<Sprite> sprite, Color from, Color to)
    : Tween(o, m), color(from), startColor(from), endColor(to), sprite_(std::move(sprite)) {}

void ColorTween::update(double elapsed) {
  Tween::update(elapsed);
  color = colors::interpolate(startColor, endColor, scale);
  if (sprite_) {
    sprite_->setColor(color);
    // The colour's alpha channel drives the sprite's opacity, so both end colours need the alpha
    // wanted on screen.
    sprite_->setAlpha(colors::alphaFloat(color));
  }
}

void ColorTween::destroy() {
  Tween::destroy();
  sprite_ = nullptr;
}

bool ColorTween::isTweenOf(const void* obj, std::string_view path) const {
  return obj && obj == tweenIdentity(sprite_) && (path.empty() || path == "color");
}
}  // namespace kit
