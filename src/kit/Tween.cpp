#include "kit/Tween.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "kit/Camera.h"
#include "kit/ColorUtil.h"
#include "kit/Log.h"
#include "kit/Object.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"

namespace kit {

namespace {

// A message about bad tween input, given once per distinct text.
void reportOnce(const std::string& text) {
  static std::unordered_set<std::string> seen;
  if (seen.size() > 1024) seen.clear();
  if (seen.insert(text).second) logMessage(text);
}

std::string describe(const Value& obj) {
  const ClassInfo* cls = Reflect::classOf(obj);
  if (cls && cls->isRegistered()) return "\"" + cls->name() + "\"";
  if (obj.isMap()) return "the record";
  return "the object";
}

// The kit's own objects tweened by name before (or without) their registration for scripts: the
// numeric fields game code tweens most, reached through their setters.
bool builtinProperty(const Value& root, const std::string& path, VarTween::Property& out) {
  using Getter = std::function<double()>;
  using Setter = std::function<void(double)>;
  auto bind = [&](const void* owner, std::string field, Getter get, Setter set) {
    out.owner = owner;
    out.field = std::move(field);
    out.get = std::move(get);
    out.set = std::move(set);
    return true;
  };
  auto point = [&](Point& p, const void* owner, const std::string& axis) {
    if (axis == "x") return bind(owner, "x", [&p] { return p.x; }, [&p](double v) { p.x = v; });
    if (axis == "y") return bind(owner, "y", [&p] { return p.y; }, [&p](double v) { p.y = v; });
    return false;
  };
  size_t dot = path.find('.');
  std::string head = path.substr(0, dot), tail = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (tail.find('.') != std::string::npos) return false;
  if (auto cam = root.as<Camera>()) {
    Camera* c = cam.get();
    if (tail.empty()) {
      if (head == "zoom") return bind(c, head, [c] { return c->zoom(); }, [c](double v) { c->setZoom(v); });
      if (head == "alpha") return bind(c, head, [c] { return c->alpha(); }, [c](double v) { c->setAlpha(v); });
      if (head == "angle") return bind(c, head, [c] { return c->angle; }, [c](double v) { c->angle = v; });
      if (head == "x") return bind(c, head, [c] { return c->x; }, [c](double v) { c->x = v; });
      if (head == "y") return bind(c, head, [c] { return c->y; }, [c](double v) { c->y = v; });
      if (head == "followLerp")
        return bind(c, head, [c] { return c->followLerp; }, [c](double v) { c->followLerp = v; });
    } else if (head == "scroll") {
      return point(c->scroll, &c->scroll, tail);
    }
    return false;
  }
  auto obj = root.as<Object>();
  if (!obj) return false;
  Object* o = obj.get();
  Sprite* sp = dynamic_cast<Sprite*>(o);
  if (tail.empty()) {
    if (head == "x") return bind(o, head, [o] { return o->x; }, [o](double v) { o->setX(v); });
    if (head == "y") return bind(o, head, [o] { return o->y; }, [o](double v) { o->setY(v); });
    if (head == "angle") return bind(o, head, [o] { return o->angle; }, [o](double v) { o->angle = v; });
    if (head == "width") return bind(o, head, [o] { return o->width; }, [o](double v) { o->width = v; });
    if (head == "height") return bind(o, head, [o] { return o->height; }, [o](double v) { o->height = v; });
    if (head == "alpha" && sp) return bind(o, head, [sp] { return sp->alpha(); }, [sp](double v) { sp->setAlpha(v); });
    return false;
  }
  if (head == "velocity") return point(o->velocity, &o->velocity, tail);
  if (head == "acceleration") return point(o->acceleration, &o->acceleration, tail);
  if (head == "scrollFactor") return point(o->scrollFactor, &o->scrollFactor, tail);
  if (!sp) return false;
  if (head == "scale") return point(sp->scale, &sp->scale, tail);
  if (head == "offset") return point(sp->offset, &sp->offset, tail);
  if (head == "origin") return point(sp->origin, &sp->origin, tail);
  return false;
}

// Resolves one field path of `root` into functions that read and write it.
bool resolveProperty(const Value& root, const std::string& path, double to, VarTween::Property& out) {
  out.path = path;
  out.range = to;
  size_t dot = path.rfind('.');
  std::string field = dot == std::string::npos ? path : path.substr(dot + 1);
  Value parent = root;
  if (dot != std::string::npos) parent = Reflect::getPath(root, std::string_view(path).substr(0, dot));
  if (!Reflect::hasField(dot == std::string::npos ? root : parent, field) && builtinProperty(root, path, out))
    return true;
  if (field.empty() || (!parent.isObject() && !parent.isMap())) {
    reportOnce("Tween: " + describe(root) + " has no field \"" + path + "\"; the field is not tweened");
    return false;
  }
  bool indexed = field.find('[') != std::string::npos;
  Value current = indexed ? Reflect::getPath(root, path) : Reflect::getField(parent, field);
  if (!indexed && !Reflect::hasField(parent, field)) {
    reportOnce("Tween: " + describe(root) + " has no field \"" + path + "\"; the field is not tweened");
    return false;
  }
  if (!current.isNumber()) {
    reportOnce("Tween: the field \"" + path + "\" of " + describe(root) + " is not a number; it is not tweened");
    return false;
  }
  out.field = field;
  out.owner = tweenIdentity(parent);
  if (indexed) {
    out.get = [root, path] { return Reflect::getPath(root, path).asNumber(std::nan("")); };
    out.set = [root, path](double v) { Reflect::setPath(root, path, Value(v)); };
  } else {
    out.get = [parent, field] { return Reflect::getField(parent, field).asNumber(std::nan("")); };
    out.set = [parent, field](double v) { Reflect::setField(parent, field, Value(v)); };
  }
  return true;
}

double safeDuration(double d) { return std::isnan(d) || d < 0 ? 0 : d; }

// Duration of a motion given either a duration or a speed over `distance`.
double motionDuration(double durationOrSpeed, bool useDuration, double distance) {
  if (useDuration) return safeDuration(durationOrSpeed);
  if (!(durationOrSpeed > 0) || !std::isfinite(distance)) return 0;  // no speed: arrives at once
  return distance / durationOrSpeed;
}

double bezierLength(Point a, Point c, Point b) {
  // Arc length of a quadratic curve, summed over short chords.
  constexpr int steps = 32;
  double len = 0, px = a.x, py = a.y;
  for (int i = 1; i <= steps; ++i) {
    double s = static_cast<double>(i) / steps, u = 1 - s;
    double x = u * u * a.x + 2 * u * s * c.x + s * s * b.x;
    double y = u * u * a.y + 2 * u * s * c.y + s * s * b.y;
    len += std::hypot(x - px, y - py);
    px = x;
    py = y;
  }
  return len;
}

}  // namespace

const void* tweenIdentity(const Value& v) {
  if (v.isObject()) return v.objectPtr();
  if (v.isMap()) return v.mapData();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Options from scripts

namespace {

// A script function as a tween callback: it receives the tween as an object value.
TweenCallback callbackFrom(const Value& fn) {
  if (!fn.isFunction()) return {};
  return [fn](Tween& t) {
    std::string err;
    Reflect::callFunction(fn, {Value::object(t.shared_from_this())}, &err);
    if (!err.empty()) reportOnce("Tween callback failed: " + err);
  };
}

// A script ease: the framework's own eases run natively, other functions are called.
EaseFunction easeFrom(const Value& easeValue) {
  if (ease::Fn native = ease::fromValue(easeValue)) return native;
  if (!easeValue.isFunction()) return {};
  return [easeValue](double t) {
    std::string err;
    Value r = Reflect::callFunction(easeValue, {Value(t)}, &err);
    return r.asNumber(t);
  };
}

}  // namespace

TweenOptions TweenOptions::fromValue(const Value& o) {
  TweenOptions opts;
  if (!o.isMap() && !o.isObject()) return opts;
  auto get = [&](const char* key) { return o.isMap() ? o.get(key) : Reflect::getField(o, key); };
  Value type = get("type");
  if (type.isNumber()) opts.type = static_cast<int>(type.asInt());
  opts.ease = easeFrom(get("ease"));
  Value sd = get("startDelay");
  if (sd.isNumber()) opts.startDelay = sd.asNumber();
  Value ld = get("loopDelay");
  if (ld.isNumber()) opts.loopDelay = ld.asNumber();
  opts.onStart = callbackFrom(get("onStart"));
  opts.onUpdate = callbackFrom(get("onUpdate"));
  opts.onComplete = callbackFrom(get("onComplete"));
  return opts;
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

void Tween::setStartDelay(double s) {
  startDelay_ = std::isnan(s) ? 0 : std::fabs(s);
  if (executions == 0) delayToUse_ = startDelay_;
}

void Tween::setLoopDelay(double s) {
  loopDelay_ = std::isnan(s) ? 0 : std::fabs(s);
  if (executions > 0) delayToUse_ = loopDelay_;
}

double Tween::percent() const {
  if (duration <= 0) return finished ? 1 : 0;
  return std::max(secondsSinceStart_ - delayToUse_, 0.0) / duration;
}

void Tween::setPercent(double p) { secondsSinceStart_ = duration * p + delayToUse_; }

void Tween::fire(TweenCallback Tween::*which) {
  if (!(this->*which)) return;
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
    if (auto self = weak_from_this().lock()) manager_->add(self);
  }
  return *this;
}

void Tween::restart() {
  if (active) start();
}

void Tween::update(double elapsed) {
  secondsSinceStart_ += elapsed;
  double delay = delayToUse_;
  if (secondsSinceStart_ < delay) return;
  scale = duration > 0 ? std::max(secondsSinceStart_ - delay, 0.0) / duration : 1;
  if (ease) scale = ease(scale);
  if (backward_) scale = 1 - scale;
  if (secondsSinceStart_ > delay && !running_) {
    running_ = true;
    fire(&Tween::onStart);
  }
  if (secondsSinceStart_ >= duration + delay) {
    scale = backward_ ? 0 : 1;
    finished = true;
  } else {
    fire(&Tween::onUpdate);
  }
}

void Tween::endRun() {
  ++executions;
  fire(&Tween::onComplete);
  int base = type_ & ~TweenType::BACKWARD;
  if (base == TweenType::PERSIST || base == TweenType::ONESHOT) {
    onEnd();
    secondsSinceStart_ = duration + startDelay_;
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
  onEnd();
  if (manager_) manager_->remove(*this, true);
}

void Tween::finish() {
  if (!active) return;
  std::shared_ptr<Tween> keep = weak_from_this().lock();
  // Twice: a field tween still in its start delay reads its start values on the second.
  update(1e12);
  if (active) update(0);
  if (active && finished) endRun();
}

void Tween::cancelChain() {
  auto chain = std::move(chain_);
  chain_.clear();
  for (auto& t : chain)
    if (t) t->destroy();
  cancel();
}

Tween& Tween::then(std::shared_ptr<Tween> next) {
  if (!next || next.get() == this) return *this;
  next->setVarsOnEnd();
  if (next->manager_ && next->inManager_) next->manager_->remove(*next, false);
  chain_.push_back(std::move(next));
  return *this;
}

Tween& Tween::wait(double seconds) {
  TweenManager* m = manager_ ? manager_ : &TweenManager::global();
  return then(m->num(0, 0, seconds));
}

void Tween::destroy() {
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
      p.range = p.range - v;
    }
  }
  Tween::update(elapsed);
  if (!active) return;
  for (size_t i = 0; i < properties_.size(); ++i) {
    Property& p = properties_[i];
    if (p.set) p.set(p.start + p.range * scale);
  }
}

void VarTween::destroy() {
  Tween::destroy();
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
  value = start_ + range_ * scale;
  if (fn_) fn_(value);
}

void NumTween::destroy() {
  Tween::destroy();
  fn_ = nullptr;
}

AngleTween::AngleTween(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object, double from, double to)
    : Tween(o, m), angle(from), object_(std::move(object)), start_(from), range_(to - from) {
  if (object_) object_->angle = std::fmod(from, 360.0);
}

void AngleTween::update(double elapsed) {
  Tween::update(elapsed);
  angle = start_ + range_ * scale;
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

// ---------------------------------------------------------------------------------------------
// Motions

MotionTween::MotionTween(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object)
    : Tween(o, m), object_(std::move(object)) {
  if (object_) {
    wasImmovable_ = object_->immovable;
    object_->immovable = true;
    holdsImmovable_ = true;
  }
}

void MotionTween::restoreImmovable() {
  if (object_ && holdsImmovable_) object_->immovable = wasImmovable_;
  holdsImmovable_ = false;
}

void MotionTween::onEnd() {
  restoreImmovable();
  Tween::onEnd();
}

void MotionTween::destroy() {
  restoreImmovable();
  Tween::destroy();
  object_ = nullptr;
}

void MotionTween::applyPosition() {
  if (object_) object_->setPosition(x, y);
}

void MotionTween::updateLate(double elapsed) {
  Tween::update(elapsed);
  applyPosition();
  computePosition();
  if (finished) applyPosition();
}

bool MotionTween::isTweenOf(const void* obj, std::string_view path) const {
  return obj && obj == tweenIdentity(object_) && (path.empty() || path == "x" || path == "y");
}

LinearMotion::LinearMotion(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object, double fromX,
                           double fromY, double toX, double toY, double durationOrSpeed, bool useDuration)
    : MotionTween(o, m, std::move(object)), fromX_(fromX), fromY_(fromY), moveX_(toX - fromX), moveY_(toY - fromY) {
  x = fromX;
  y = fromY;
  distance_ = std::hypot(moveX_, moveY_);
  duration = motionDuration(durationOrSpeed, useDuration, distance_);
}

void LinearMotion::computePosition() {
  x = fromX_ + moveX_ * scale;
  y = fromY_ + moveY_ * scale;
}

QuadMotion::QuadMotion(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object, double fromX,
                       double fromY, double controlX, double controlY, double toX, double toY, double durationOrSpeed,
                       bool useDuration)
    : MotionTween(o, m, std::move(object)), fromX_(fromX), fromY_(fromY), controlX_(controlX), controlY_(controlY),
      toX_(toX), toY_(toY) {
  x = fromX;
  y = fromY;
  distance_ = bezierLength({fromX, fromY}, {controlX, controlY}, {toX, toY});
  duration = motionDuration(durationOrSpeed, useDuration, distance_);
}

void QuadMotion::computePosition() {
  double s = scale, u = 1 - s;
  x = u * u * fromX_ + 2 * u * s * controlX_ + s * s * toX_;
  y = u * u * fromY_ + 2 * u * s * controlY_ + s * s * toY_;
}

CubicMotion::CubicMotion(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object, double fromX,
                         double fromY, double aX, double aY, double bX, double bY, double toX, double toY,
                         double d)
    : MotionTween(o, m, std::move(object)), fromX_(fromX), fromY_(fromY), aX_(aX), aY_(aY), bX_(bX), bY_(bY),
      toX_(toX), toY_(toY) {
  x = fromX;
  y = fromY;
  duration = safeDuration(d);
}

void CubicMotion::computePosition() {
  double s = scale, u = 1 - s;
  x = u * u * u * fromX_ + 3 * u * u * s * aX_ + 3 * u * s * s * bX_ + s * s * s * toX_;
  y = u * u * u * fromY_ + 3 * u * u * s * aY_ + 3 * u * s * s * bY_ + s * s * s * toY_;
}

CircularMotion::CircularMotion(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object, double cx,
                               double cy, double radius, double angle, bool clockwise, double durationOrSpeed,
                               bool useDuration)
    : MotionTween(o, m, std::move(object)), centerX_(cx), centerY_(cy), radius_(radius) {
  angleStart_ = -angle * math::PI / 180;
  angle_ = angleStart_;
  range_ = clockwise ? 2 * math::PI : -2 * math::PI;
  x = centerX_ + std::cos(angle_) * radius_;
  y = centerY_ + std::sin(angle_) * radius_;
  duration = motionDuration(durationOrSpeed, useDuration, circumference());
}

double CircularMotion::angle() const { return -angle_ * 180 / math::PI; }

void CircularMotion::computePosition() {
  angle_ = angleStart_ + range_ * scale;
  x = centerX_ + std::cos(angle_) * radius_;
  y = centerY_ + std::sin(angle_) * radius_;
}

LinearPath::LinearPath(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object,
                       std::vector<Point> points, double durationOrSpeed, bool useDuration)
    : MotionTween(o, m, std::move(object)), points_(std::move(points)) {
  lengths_.reserve(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) distance_ += std::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y);
    lengths_.push_back(distance_);
  }
  if (!points_.empty()) {
    x = points_[0].x;
    y = points_[0].y;
  }
  duration = motionDuration(durationOrSpeed, useDuration, distance_);
}

void LinearPath::update(double elapsed) {
  Tween::update(elapsed);
  computePosition();
  applyPosition();
}

void LinearPath::computePosition() {
  if (points_.empty()) return;
  if (points_.size() == 1 || distance_ <= 0) {
    size_t i = scale >= 1 ? points_.size() - 1 : 0;
    x = points_[i].x;
    y = points_[i].y;
    return;
  }
  double d = std::clamp(scale, 0.0, 1.0) * distance_;
  size_t seg = 1;
  while (seg + 1 < points_.size() && lengths_[seg] < d) ++seg;
  double segLen = lengths_[seg] - lengths_[seg - 1];
  double s = segLen > 0 ? (d - lengths_[seg - 1]) / segLen : 1;
  if (scale > 1 || scale < 0) {
    // Eases that overshoot run on along the first or last segment.
    seg = scale > 1 ? points_.size() - 1 : 1;
    segLen = lengths_[seg] - lengths_[seg - 1];
    double over = scale > 1 ? (scale - 1) * distance_ : scale * distance_;
    s = segLen > 0 ? (scale > 1 ? 1 + over / segLen : over / segLen) : 1;
  }
  const Point& a = points_[seg - 1];
  const Point& b = points_[seg];
  x = a.x + (b.x - a.x) * s;
  y = a.y + (b.y - a.y) * s;
}

QuadPath::QuadPath(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object, std::vector<Point> points,
                   double durationOrSpeed, bool useDuration)
    : MotionTween(o, m, std::move(object)), points_(std::move(points)) {
  if (points_.size() >= 3 && points_.size() % 2 == 0) points_.pop_back();
  for (size_t i = 2; i < points_.size(); i += 2) {
    distance_ += bezierLength(points_[i - 2], points_[i - 1], points_[i]);
    lengths_.push_back(distance_);
  }
  if (!points_.empty()) {
    x = points_[0].x;
    y = points_[0].y;
  }
  duration = motionDuration(durationOrSpeed, useDuration, distance_);
}

void QuadPath::update(double elapsed) {
  Tween::update(elapsed);
  computePosition();
  applyPosition();
}

void QuadPath::computePosition() {
  if (points_.size() < 3) {
    if (!points_.empty()) {
      const Point& p = scale >= 1 ? points_.back() : points_.front();
      x = p.x;
      y = p.y;
    }
    return;
  }
  size_t curves = lengths_.size();
  size_t c = 0;
  double local = scale;
  if (distance_ > 0) {
    double d = std::clamp(scale, 0.0, 1.0) * distance_;
    while (c + 1 < curves && lengths_[c] < d) ++c;
    double begin = c == 0 ? 0 : lengths_[c - 1];
    double len = lengths_[c] - begin;
    local = len > 0 ? (d - begin) / len : 1;
  }
  const Point& a = points_[c * 2];
  const Point& k = points_[c * 2 + 1];
  const Point& b = points_[c * 2 + 2];
  double u = 1 - local;
  x = u * u * a.x + 2 * u * local * k.x + local * local * b.x;
  y = u * u * a.y + 2 * u * local * k.y + local * local * b.y;
}

// ---------------------------------------------------------------------------------------------
// Manager

TweenManager::~TweenManager() {
  for (auto& t : tweens_) {
    t->inManager_ = false;
    t->manager_ = nullptr;
  }
}

TweenManager& TweenManager::global() {
  static TweenManager manager(400, true);
  return manager;
}

TweenManager& TweenManager::persistent() {
  static TweenManager manager(401, false);
  return manager;
}

namespace {
ServiceRegistrar registrar([] { return &TweenManager::global(); });
ServiceRegistrar persistentRegistrar([] { return &TweenManager::persistent(); });
}

TweenManager& Tween::globalManager() { return TweenManager::global(); }

void TweenManager::add(const TweenPtr& t, bool startIt) {
  if (!t) return;
  if (!t->inManager_) {
    t->manager_ = this;
    t->inManager_ = true;
    t->index_ = tweens_.size();
    tweens_.push_back(t);
  }
  if (startIt) t->start();
}

void TweenManager::remove(Tween& t, bool destroyIt) {
  if (t.inManager_ && t.manager_ == this) {
    size_t i = t.index_;
    if (i < tweens_.size() && tweens_[i].get() == &t) {
      t.inManager_ = false;
      TweenPtr keep = std::move(tweens_[i]);
      if (i + 1 != tweens_.size()) {
        tweens_[i] = std::move(tweens_.back());
        tweens_[i]->index_ = i;
      }
      tweens_.pop_back();
      if (destroyIt) t.destroy();
      // A tween removed while the list is being updated stays alive until the pass is over.
      if (updating_) graveyard_.push_back(std::move(keep));
      return;
    }
  }
  if (destroyIt) t.destroy();
}

void TweenManager::update(double elapsed) {
  bool outer = !updating_;
  updating_ = true;
  std::vector<TweenPtr> done;
  done.swap(finished_);
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (!t->active) continue;
    t->update(elapsed);
    if (t->finished && t->inManager_ && t->manager_ == this) done.push_back(tweens_[t->index_]);
  }
  for (auto& t : done) {
    if (t->active && t->finished) t->endRun();
  }
  done.clear();
  if (finished_.capacity() < done.capacity()) finished_.swap(done);
  if (outer) {
    updating_ = false;
    graveyard_.clear();
  }
}

void TweenManager::clear() {
  auto old = std::move(tweens_);
  tweens_.clear();
  for (auto& t : old) {
    t->inManager_ = false;
    t->active = false;
    t->destroy();
  }
  if (updating_) {
    for (auto& t : old) graveyard_.push_back(std::move(t));
  }
}

bool TweenManager::matches(const Tween& t, const void* object, const std::vector<std::string>& fieldPaths) {
  if (fieldPaths.empty()) return t.isTweenOf(object, {});
  for (const auto& f : fieldPaths)
    if (t.isTweenOf(object, f)) return true;
  return false;
}

void TweenManager::cancelTweensOf(const void* object, const std::vector<std::string>& fieldPaths) {
  if (!object) return;
  for (size_t i = tweens_.size(); i-- > 0;) {
    if (i >= tweens_.size()) continue;
    TweenPtr t = tweens_[i];
    if (matches(*t, object, fieldPaths)) t->cancel();
  }
}

void TweenManager::completeTweensOf(const void* object, const std::vector<std::string>& fieldPaths) {
  if (!object) return;
  std::vector<TweenPtr> snapshot = tweens_;
  for (auto& t : snapshot) {
    int base = t->type_ & ~TweenType::BACKWARD;
    if (!t->active || base == TweenType::LOOPING || base == TweenType::PINGPONG) continue;
    if (matches(*t, object, fieldPaths)) t->update(1e12);
  }
}

void TweenManager::completeAll() {
  std::vector<TweenPtr> snapshot = tweens_;
  for (auto& t : snapshot) {
    int base = t->type_ & ~TweenType::BACKWARD;
    if (t->active && base != TweenType::LOOPING && base != TweenType::PINGPONG) t->update(1e12);
  }
}

void TweenManager::forEach(const std::function<void(Tween&)>& fn) {
  std::vector<TweenPtr> snapshot = tweens_;
  for (auto& t : snapshot) fn(*t);
}

// --- Factories ----------------------------------------------------------------------------------

std::shared_ptr<VarTween> TweenManager::tween(std::shared_ptr<void> object, std::vector<TweenField> fields,
                                              double duration, TweenOptions options) {
  const void* identity = object.get();
  std::vector<VarTween::Property> props;
  props.reserve(fields.size());
  for (auto& f : fields) {
    if (!f.get || !f.set) {
      reportOnce("Tween: the field \"" + f.name + "\" cannot be read or written; it is not tweened");
      continue;
    }
    VarTween::Property p;
    p.path = f.name;
    size_t dot = f.name.rfind('.');
    p.field = dot == std::string::npos ? f.name : f.name.substr(dot + 1);
    p.owner = f.owner ? f.owner : identity;
    p.get = std::move(f.get);
    p.set = std::move(f.set);
    p.range = f.to;
    props.push_back(std::move(p));
  }
  auto t = std::make_shared<VarTween>(options, this, std::move(object), identity, std::move(props));
  t->duration = safeDuration(duration);
  return adopt(std::move(t));
}

std::shared_ptr<VarTween> TweenManager::tween(const Value& object, const Value& values, double duration,
                                              TweenOptions options) {
  std::vector<VarTween::Property> props;
  if (!object.isObject() && !object.isMap()) {
    reportOnce("Tween: the object to tween is " + object.toString() + "; nothing is tweened");
  } else if (!values.isMap()) {
    reportOnce("Tween: the values to tween must be a record of field names and numbers");
  } else {
    for (const auto& [path, v] : values.entries()) {
      if (!v.isNumber()) {
        reportOnce("Tween: the end value of \"" + path + "\" is not a number; the field is not tweened");
        continue;
      }
      VarTween::Property p;
      if (resolveProperty(object, path, v.asNumber(), p)) props.push_back(std::move(p));
    }
  }
  auto t = std::make_shared<VarTween>(options, this, object.objectOwner(), tweenIdentity(object), std::move(props));
  t->duration = safeDuration(duration);
  return adopt(std::move(t));
}

std::shared_ptr<NumTween> TweenManager::num(double from, double to, double duration, TweenOptions options,
                                            std::function<void(double)> fn) {
  auto t = std::make_shared<NumTween>(options, this, from, to, std::move(fn));
  t->duration = safeDuration(duration);
  return adopt(std::move(t));
}

std::shared_ptr<AngleTween> TweenManager::angle(std::shared_ptr<Object> object, double from, double to,
                                                double duration, TweenOptions options) {
  auto t = std::make_shared<AngleTween>(options, this, std::move(object), from, to);
  t->duration = safeDuration(duration);
  return adopt(std::move(t));
}

std::shared_ptr<ColorTween> TweenManager::color(std::shared_ptr<Sprite> sprite, double duration, Color from, Color to,
                                                TweenOptions options) {
  auto t = std::make_shared<ColorTween>(options, this, std::move(sprite), from, to);
  t->duration = safeDuration(duration);
  return adopt(std::move(t));
}

std::shared_ptr<LinearMotion> TweenManager::linearMotion(std::shared_ptr<Object> object, double fromX, double fromY,
                                                         double toX, double toY, double durationOrSpeed,
                                                         bool useDuration, TweenOptions options) {
  return adopt(std::make_shared<LinearMotion>(options, this, std::move(object), fromX, fromY, toX, toY,
                                              durationOrSpeed, useDuration));
}

std::shared_ptr<QuadMotion> TweenManager::quadMotion(std::shared_ptr<Object> object, double fromX, double fromY,
                                                     double controlX, double controlY, double toX, double toY,
                                                     double durationOrSpeed, bool useDuration, TweenOptions options) {
  return adopt(std::make_shared<QuadMotion>(options, this, std::move(object), fromX, fromY, controlX, controlY, toX,
                                            toY, durationOrSpeed, useDuration));
}

std::shared_ptr<CubicMotion> TweenManager::cubicMotion(std::shared_ptr<Object> object, double fromX, double fromY,
                                                       double aX, double aY, double bX, double bY, double toX,
                                                       double toY, double duration, TweenOptions options) {
  return adopt(std::make_shared<CubicMotion>(options, this, std::move(object), fromX, fromY, aX, aY, bX, bY, toX, toY,
                                             duration));
}

std::shared_ptr<CircularMotion> TweenManager::circularMotion(std::shared_ptr<Object> object, double centerX,
                                                             double centerY, double radius, double angle,
                                                             bool clockwise, double durationOrSpeed, bool useDuration,
                                                             TweenOptions options) {
  return adopt(std::make_shared<CircularMotion>(options, this, std::move(object), centerX, centerY, radius, angle,
                                                clockwise, durationOrSpeed, useDuration));
}

std::shared_ptr<LinearPath> TweenManager::linearPath(std::shared_ptr<Object> object, std::vector<Point> points,
                                                     double durationOrSpeed, bool useDuration, TweenOptions options) {
  return adopt(std::make_shared<LinearPath>(options, this, std::move(object), std::move(points), durationOrSpeed,
                                            useDuration));
}

std::shared_ptr<QuadPath> TweenManager::quadPath(std::shared_ptr<Object> object, std::vector<Point> points,
                                                 double durationOrSpeed, bool useDuration, TweenOptions options) {
  return adopt(std::make_shared<QuadPath>(options, this, std::move(object), std::move(points), durationOrSpeed,
                                          useDuration));
}

// --- Statics on the global manager ---------------------------------------------------------------

std::shared_ptr<VarTween> Tween::tween(std::shared_ptr<void> object, std::vector<TweenField> fields, double duration,
                                       TweenOptions options) {
  return globalManager().tween(std::move(object), std::move(fields), duration, std::move(options));
}
std::shared_ptr<VarTween> Tween::tween(const Value& object, const Value& values, double duration,
                                       TweenOptions options) {
  return globalManager().tween(object, values, duration, std::move(options));
}
std::shared_ptr<NumTween> Tween::num(double from, double to, double duration, TweenOptions options,
                                     std::function<void(double)> fn) {
  return globalManager().num(from, to, duration, std::move(options), std::move(fn));
}
std::shared_ptr<AngleTween> Tween::angle(std::shared_ptr<Object> object, double from, double to, double duration,
                                         TweenOptions options) {
  return globalManager().angle(std::move(object), from, to, duration, std::move(options));
}
std::shared_ptr<ColorTween> Tween::color(std::shared_ptr<Sprite> sprite, double duration, Color from, Color to,
                                         TweenOptions options) {
  return globalManager().color(std::move(sprite), duration, from, to, std::move(options));
}
std::shared_ptr<LinearMotion> Tween::linearMotion(std::shared_ptr<Object> object, double fromX, double fromY,
                                                  double toX, double toY, double durationOrSpeed, bool useDuration,
                                                  TweenOptions options) {
  return globalManager().linearMotion(std::move(object), fromX, fromY, toX, toY, durationOrSpeed, useDuration,
                                      std::move(options));
}
std::shared_ptr<QuadMotion> Tween::quadMotion(std::shared_ptr<Object> object, double fromX, double fromY,
                                              double controlX, double controlY, double toX, double toY,
                                              double durationOrSpeed, bool useDuration, TweenOptions options) {
  return globalManager().quadMotion(std::move(object), fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed,
                                    useDuration, std::move(options));
}
std::shared_ptr<CubicMotion> Tween::cubicMotion(std::shared_ptr<Object> object, double fromX, double fromY, double aX,
                                                double aY, double bX, double bY, double toX, double toY,
                                                double duration, TweenOptions options) {
  return globalManager().cubicMotion(std::move(object), fromX, fromY, aX, aY, bX, bY, toX, toY, duration,
                                     std::move(options));
}
std::shared_ptr<CircularMotion> Tween::circularMotion(std::shared_ptr<Object> object, double centerX, double centerY,
                                                      double radius, double angle, bool clockwise,
                                                      double durationOrSpeed, bool useDuration, TweenOptions options) {
  return globalManager().circularMotion(std::move(object), centerX, centerY, radius, angle, clockwise,
                                        durationOrSpeed, useDuration, std::move(options));
}
std::shared_ptr<LinearPath> Tween::linearPath(std::shared_ptr<Object> object, std::vector<Point> points,
                                              double durationOrSpeed, bool useDuration, TweenOptions options) {
  return globalManager().linearPath(std::move(object), std::move(points), durationOrSpeed, useDuration,
                                    std::move(options));
}
std::shared_ptr<QuadPath> Tween::quadPath(std::shared_ptr<Object> object, std::vector<Point> points,
                                          double durationOrSpeed, bool useDuration, TweenOptions options) {
  return globalManager().quadPath(std::move(object), std::move(points), durationOrSpeed, useDuration,
                                  std::move(options));
}

void Tween::cancelTweensOf(const Value& object, const std::vector<std::string>& fieldPaths) {
  TweenManager& m = globalManager();
  const void* id = tweenIdentity(object);
  if (!id) return;
  m.cancelTweensOf(id, fieldPaths);
  // "scale.x" also names the field x of the object's scale.
  for (const auto& path : fieldPaths) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) continue;
    Value parent = Reflect::getPath(object, std::string_view(path).substr(0, dot));
    if (const void* pid = tweenIdentity(parent)) m.cancelTweensOf(pid, {path.substr(dot + 1)});
  }
}

void Tween::completeTweensOf(const Value& object, const std::vector<std::string>& fieldPaths) {
  TweenManager& m = globalManager();
  const void* id = tweenIdentity(object);
  if (!id) return;
  m.completeTweensOf(id, fieldPaths);
  for (const auto& path : fieldPaths) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) continue;
    Value parent = Reflect::getPath(object, std::string_view(path).substr(0, dot));
    if (const void* pid = tweenIdentity(parent)) m.completeTweensOf(pid, {path.substr(dot + 1)});
  }
}

// ---------------------------------------------------------------------------------------------
// Scripts: FlxTween and its kinds, FlxTweenType, FlxTweenManager.

namespace {

double numArg(const std::vector<Value>& a, size_t i, double def) {
  return i < a.size() && a[i].isNumber() ? a[i].asNumber() : def;
}
bool boolArg(const std::vector<Value>& a, size_t i, bool def) {
  return i < a.size() && a[i].isBool() ? a[i].asBool() : def;
}
const Value& arg(const std::vector<Value>& a, size_t i) { return i < a.size() ? a[i] : Value::nullValue(); }
Color colorArg(const std::vector<Value>& a, size_t i) {
  return static_cast<Color>(static_cast<uint64_t>(arg(a, i).asInt()) & 0xFFFFFFFFu);
}
std::vector<std::string> pathsArg(const Value& v) {
  std::vector<std::string> out;
  if (const auto* items = v.arrayItems())
    for (const Value& item : *items)
      if (item.isString()) out.push_back(item.asString());
  return out;
}
std::vector<Point> pointsArg(const Value& v) {
  std::vector<Point> out;
  if (const auto* items = v.arrayItems())
    for (const Value& item : *items) {
      Value px = item.isMap() ? item.get("x") : Reflect::getField(item, "x");
      Value py = item.isMap() ? item.get("y") : Reflect::getField(item, "y");
      out.emplace_back(px.asNumber(), py.asNumber());
    }
  return out;
}
Value managerValue() {
  static std::shared_ptr<TweenManager> global(&TweenManager::global(), [](TweenManager*) {});
  return Value::object(global);
}

}  // namespace

}  // namespace kit

KIT_REFLECT_CLASS(kit::Tween, "flixel.tweens.FlxTween") {
  using kit::Tween;
  using kit::Value;
  cls.field("active", &Tween::active);
  cls.field("duration", &Tween::duration);
  cls.field("executions", &Tween::executions);
  cls.readonly("finished", [](Tween& t) { return t.finished; });
  cls.readonly("scale", [](Tween& t) { return t.scale; });
  cls.readonly("backward", [](Tween& t) { return t.backward(); });
  cls.property("type", [](Tween& t) { return t.type(); }, [](Tween& t, int v) { t.setType(v); });
  cls.property("startDelay", [](Tween& t) { return t.startDelay(); }, [](Tween& t, double v) { t.setStartDelay(v); });
  cls.property("loopDelay", [](Tween& t) { return t.loopDelay(); }, [](Tween& t, double v) { t.setLoopDelay(v); });
  cls.property("percent", [](Tween& t) { return t.percent(); }, [](Tween& t, double v) { t.setPercent(v); });
  cls.property("ease", [](Tween&) { return Value(); }, [](Tween& t, const Value& v) { t.ease = kit::easeFrom(v); });
  cls.property("onStart", [](Tween&) { return Value(); },
               [](Tween& t, const Value& v) { t.onStart = kit::callbackFrom(v); });
  cls.property("onUpdate", [](Tween&) { return Value(); },
               [](Tween& t, const Value& v) { t.onUpdate = kit::callbackFrom(v); });
  cls.property("onComplete", [](Tween&) { return Value(); },
               [](Tween& t, const Value& v) { t.onComplete = kit::callbackFrom(v); });
  cls.readonly("manager", [](Tween& t) {
    return t.manager() == &kit::TweenManager::global() ? kit::managerValue() : Value();
  });
  cls.method("start", [](Tween& t) { return Value::object(t.start().shared_from_this()); });
  cls.method("cancel", [](Tween& t) { t.cancel(); });
  cls.method("cancelChain", [](Tween& t) { t.cancelChain(); });
  cls.method("finish", [](Tween& t) { t.finish(); });
  cls.method("then", [](Tween& t, std::shared_ptr<Tween> next) { return Value::object(t.then(next).shared_from_this()); });
  cls.method("wait", [](Tween& t, double seconds) { return Value::object(t.wait(seconds).shared_from_this()); });
  cls.method("destroy", [](Tween& t) { t.destroy(); });

  cls.staticReadonly("PERSIST", [] { return kit::TweenType::PERSIST; });
  cls.staticReadonly("LOOPING", [] { return kit::TweenType::LOOPING; });
  cls.staticReadonly("PINGPONG", [] { return kit::TweenType::PINGPONG; });
  cls.staticReadonly("ONESHOT", [] { return kit::TweenType::ONESHOT; });
  cls.staticReadonly("BACKWARD", [] { return kit::TweenType::BACKWARD; });
  cls.staticReadonly("globalManager", [] { return kit::managerValue(); });

  using Args = std::vector<Value>;
  cls.staticMethod("tween", [](Args& a) {
    return Value::object(
        Tween::tween(kit::arg(a, 0), kit::arg(a, 1), kit::numArg(a, 2, 1), kit::TweenOptions::fromValue(kit::arg(a, 3))));
  });
  cls.staticMethod("num", [](Args& a) {
    Value fn = kit::arg(a, 4);
    std::function<void(double)> f;
    if (fn.isFunction()) f = [fn](double v) { kit::Reflect::callFunction(fn, {Value(v)}); };
    return Value::object(Tween::num(kit::numArg(a, 0, 0), kit::numArg(a, 1, 0), kit::numArg(a, 2, 1),
                                    kit::TweenOptions::fromValue(kit::arg(a, 3)), f));
  });
  cls.staticMethod("angle", [](Args& a) {
    return Value::object(Tween::angle(kit::arg(a, 0).as<kit::Object>(), kit::numArg(a, 1, 0), kit::numArg(a, 2, 0),
                                      kit::numArg(a, 3, 1), kit::TweenOptions::fromValue(kit::arg(a, 4))));
  });
  cls.staticMethod("color", [](Args& a) {
    return Value::object(Tween::color(kit::arg(a, 0).as<kit::Sprite>(), kit::numArg(a, 1, 1), kit::colorArg(a, 2),
                                      kit::colorArg(a, 3), kit::TweenOptions::fromValue(kit::arg(a, 4))));
  });
  cls.staticMethod("linearMotion", [](Args& a) {
    return Value::object(Tween::linearMotion(kit::arg(a, 0).as<kit::Object>(), kit::numArg(a, 1, 0),
                                             kit::numArg(a, 2, 0), kit::numArg(a, 3, 0), kit::numArg(a, 4, 0),
                                             kit::numArg(a, 5, 1), kit::boolArg(a, 6, true),
                                             kit::TweenOptions::fromValue(kit::arg(a, 7))));
  });
  cls.staticMethod("quadMotion", [](Args& a) {
    return Value::object(Tween::quadMotion(
        kit::arg(a, 0).as<kit::Object>(), kit::numArg(a, 1, 0), kit::numArg(a, 2, 0), kit::numArg(a, 3, 0),
        kit::numArg(a, 4, 0), kit::numArg(a, 5, 0), kit::numArg(a, 6, 0), kit::numArg(a, 7, 1),
        kit::boolArg(a, 8, true), kit::TweenOptions::fromValue(kit::arg(a, 9))));
  });
  cls.staticMethod("cubicMotion", [](Args& a) {
    return Value::object(Tween::cubicMotion(
        kit::arg(a, 0).as<kit::Object>(), kit::numArg(a, 1, 0), kit::numArg(a, 2, 0), kit::numArg(a, 3, 0),
        kit::numArg(a, 4, 0), kit::numArg(a, 5, 0), kit::numArg(a, 6, 0), kit::numArg(a, 7, 0), kit::numArg(a, 8, 0),
        kit::numArg(a, 9, 1), kit::TweenOptions::fromValue(kit::arg(a, 10))));
  });
  cls.staticMethod("circularMotion", [](Args& a) {
    return Value::object(Tween::circularMotion(
        kit::arg(a, 0).as<kit::Object>(), kit::numArg(a, 1, 0), kit::numArg(a, 2, 0), kit::numArg(a, 3, 0),
        kit::numArg(a, 4, 0), kit::boolArg(a, 5, false), kit::numArg(a, 6, 1), kit::boolArg(a, 7, true),
        kit::TweenOptions::fromValue(kit::arg(a, 8))));
  });
  cls.staticMethod("linearPath", [](Args& a) {
    return Value::object(Tween::linearPath(kit::arg(a, 0).as<kit::Object>(), kit::pointsArg(kit::arg(a, 1)),
                                           kit::numArg(a, 2, 1), kit::boolArg(a, 3, true),
                                           kit::TweenOptions::fromValue(kit::arg(a, 4))));
  });
  cls.staticMethod("quadPath", [](Args& a) {
    return Value::object(Tween::quadPath(kit::arg(a, 0).as<kit::Object>(), kit::pointsArg(kit::arg(a, 1)),
                                         kit::numArg(a, 2, 1), kit::boolArg(a, 3, true),
                                         kit::TweenOptions::fromValue(kit::arg(a, 4))));
  });
  cls.staticMethod("cancelTweensOf", [](Args& a) { Tween::cancelTweensOf(kit::arg(a, 0), kit::pathsArg(kit::arg(a, 1))); });
  cls.staticMethod("completeTweensOf",
                   [](Args& a) { Tween::completeTweensOf(kit::arg(a, 0), kit::pathsArg(kit::arg(a, 1))); });
}

KIT_REFLECT_CLASS(kit::VarTween, "flixel.tweens.misc.VarTween") { cls.base<kit::Tween>(); }

KIT_REFLECT_CLASS(kit::NumTween, "flixel.tweens.misc.NumTween") {
  cls.base<kit::Tween>();
  cls.readonly("value", [](kit::NumTween& t) { return t.value; });
}

KIT_REFLECT_CLASS(kit::AngleTween, "flixel.tweens.misc.AngleTween") {
  cls.base<kit::Tween>();
  cls.readonly("angle", [](kit::AngleTween& t) { return t.angle; });
}

KIT_REFLECT_CLASS(kit::ColorTween, "flixel.tweens.misc.ColorTween") {
  cls.base<kit::Tween>();
  cls.readonly("color", [](kit::ColorTween& t) { return static_cast<int32_t>(t.color); });
  cls.readonly("startColor", [](kit::ColorTween& t) { return static_cast<int32_t>(t.startColor); });
  cls.readonly("endColor", [](kit::ColorTween& t) { return static_cast<int32_t>(t.endColor); });
}

KIT_REFLECT_CLASS(kit::MotionTween, "flixel.tweens.motion.Motion") {
  cls.base<kit::Tween>();
  cls.readonly("x", [](kit::MotionTween& t) { return t.x; });
  cls.readonly("y", [](kit::MotionTween& t) { return t.y; });
}

KIT_REFLECT_CLASS(kit::LinearMotion, "flixel.tweens.motion.LinearMotion") {
  cls.base<kit::MotionTween>();
  cls.readonly("distance", [](kit::LinearMotion& t) { return t.distance(); });
}

KIT_REFLECT_CLASS(kit::QuadMotion, "flixel.tweens.motion.QuadMotion") {
  cls.base<kit::MotionTween>();
  cls.readonly("distance", [](kit::QuadMotion& t) { return t.distance(); });
}

KIT_REFLECT_CLASS(kit::CubicMotion, "flixel.tweens.motion.CubicMotion") { cls.base<kit::MotionTween>(); }

KIT_REFLECT_CLASS(kit::CircularMotion, "flixel.tweens.motion.CircularMotion") {
  cls.base<kit::MotionTween>();
  cls.readonly("angle", [](kit::CircularMotion& t) { return t.angle(); });
  cls.readonly("circumference", [](kit::CircularMotion& t) { return t.circumference(); });
}

KIT_REFLECT_CLASS(kit::LinearPath, "flixel.tweens.motion.LinearPath") {
  cls.base<kit::MotionTween>();
  cls.readonly("distance", [](kit::LinearPath& t) { return t.distance(); });
}

KIT_REFLECT_CLASS(kit::QuadPath, "flixel.tweens.motion.QuadPath") {
  cls.base<kit::MotionTween>();
  cls.readonly("distance", [](kit::QuadPath& t) { return t.distance(); });
}

namespace {
struct TweenTypeStatics {};
}  // namespace

KIT_REFLECT_CLASS(TweenTypeStatics, "flixel.tweens.FlxTweenType") {
  cls.staticReadonly("PERSIST", [] { return kit::TweenType::PERSIST; });
  cls.staticReadonly("LOOPING", [] { return kit::TweenType::LOOPING; });
  cls.staticReadonly("PINGPONG", [] { return kit::TweenType::PINGPONG; });
  cls.staticReadonly("ONESHOT", [] { return kit::TweenType::ONESHOT; });
  cls.staticReadonly("BACKWARD", [] { return kit::TweenType::BACKWARD; });
}

KIT_REFLECT_CLASS(kit::TweenManager, "flixel.tweens.FlxTweenManager") {
  using kit::TweenManager;
  using kit::Value;
  cls.method("clear", [](TweenManager& m) { m.clear(); });
  cls.method("completeAll", [](TweenManager& m) { m.completeAll(); });
  cls.method("cancelTweensOf", [](TweenManager& m, std::vector<Value>& a) {
    if (&m == &TweenManager::global()) kit::Tween::cancelTweensOf(kit::arg(a, 0), kit::pathsArg(kit::arg(a, 1)));
    else m.cancelTweensOf(kit::tweenIdentity(kit::arg(a, 0)), kit::pathsArg(kit::arg(a, 1)));
  });
  cls.method("completeTweensOf", [](TweenManager& m, std::vector<Value>& a) {
    if (&m == &TweenManager::global()) kit::Tween::completeTweensOf(kit::arg(a, 0), kit::pathsArg(kit::arg(a, 1)));
    else m.completeTweensOf(kit::tweenIdentity(kit::arg(a, 0)), kit::pathsArg(kit::arg(a, 1)));
  });
  cls.method("forEach", [](TweenManager& m, std::vector<Value>& a) {
    Value fn = kit::arg(a, 0);
    if (!fn.isFunction()) return;
    m.forEach([&fn](kit::Tween& t) { kit::Reflect::callFunction(fn, {Value::object(t.shared_from_this())}); });
  });
}
