/*
 * Builds tweens, owns the running ones and steps them on each update. Field names are first
 * resolved into getter and setter functions, so a running VarTween needs only those functions and
 * not the name lookup. Each tween stores its own position in index_, which add() and remove() keep
 * equal to its slot in tweens_. An update steps the active tweens first and ends the finished ones
 * afterwards. Tween code may change the list during a pass, which is why the walks here use
 * snapshots, a backward order or graveyard_. The statics of Tween reach the global manager only,
 * so they neither create nor find tweens in the persistent one.
 */
#include <cmath>

#include "kit/Camera.h"
#include "kit/Object.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "kit/Tween.h"
#include "kit/TweenDetail.h"

// The tween manager, the factories that make every kind of tween (resolving fields named by
// scripts), and the statics of Tween that use the global manager.

namespace kit {

using tweens::reportOnce;
using tweens::safeDuration;

namespace {

// Gives the subject of a warning. A registered class is named in quotes, so the text, and with it
// the once-per-text rule of reportOnce(), differs by class but not by instance.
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
  // Fills all of the property except path and range, which resolveProperty() has already set. It
  // returns true so that each case below can bind and report success in one statement. The getters
  // and setters hold raw pointers and do not keep the owner alive.
  auto bind = [&](const void* owner, std::string field, Getter get, Setter set) {
    out.owner = owner;
    out.field = std::move(field);
    out.get = std::move(get);
    out.set = std::move(set);
    return true;
  };
  // Binds one axis of a nested point. The owner is the address of the point itself, not of the
  // object around it, and the field is just "x" or "y". Capturing p by reference refers to the
  // caller's Point, so the functions stay usable after this lambda returns, for as long as that
  // Point exists.
  auto point = [&](Point& p, const void* owner, const std::string& axis) {
    if (axis == "x") return bind(owner, "x", [&p] { return p.x; }, [&p](double v) { p.x = v; });
    if (axis == "y") return bind(owner, "y", [&p] { return p.y; }, [&p](double v) { p.y = v; });
    return false;
  };
  // Splits at the first dot: "scale.x" gives head "scale" and tail "x", while "alpha" gives an
  // empty tail. A tail with another dot is refused, since nothing here is nested deeper than one
  // level.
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
    // A camera ends here even when no name matched; it is not tried as an Object below.
    return false;
  }
  auto obj = root.as<Object>();
  if (!obj) return false;
  Object* o = obj.get();
  // Null for an object that is not a sprite. The names that need a sprite (alpha, scale, offset,
  // origin) then fail, and the caller goes on to report the field.
  Sprite* sp = dynamic_cast<Sprite*>(o);
  if (tail.empty()) {
    // Position is written through setX() and setY() but read straight from the fields. Angle,
    // width and height are plain fields in both directions.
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
  // These two are set before the built-in lookup because that lookup does not fill them. At this
  // point range holds the end value itself, not a distance from the start.
  out.path = path;
  out.range = to;
  // Splits at the last dot, so "a.b.x" has the field "x" in the parent found at "a.b". Without a
  // dot the parent is the root.
  size_t dot = path.rfind('.');
  std::string field = dot == std::string::npos ? path : path.substr(dot + 1);
  Value parent = root;
  if (dot != std::string::npos) parent = Reflect::getPath(root, std::string_view(path).substr(0, dot));
  if (!Reflect::hasField(dot == std::string::npos ? root : parent, field) && builtinProperty(root, path, out))
    return true;
  // Catches a path that ends in a dot, and a parent that cannot hold fields, before anything is
  // read from it.
  if (field.empty() || (!parent.isObject() && !parent.isMap())) {
    reportOnce("Tween: " + describe(root) + " has no field \"" + path + "\"; the field is not tweened");
    return false;
  }
  // A last segment such as "items[2]" is not a plain field name, so it is read through the path
  // lookup from the root. The hasField() test is skipped for it, and an element that is not a
  // number is turned away by the number check below.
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
  // The owner is the direct parent, not the root: for "scale.x" it is the identity of the scale.
  // Tween::cancelTweensOf() and Tween::completeTweensOf() look tweens up by this same pair of
  // parent identity and last segment.
  out.owner = tweenIdentity(parent);
  if (indexed) {
    // Walks the whole path again on every read and write, so it follows a container that is
    // replaced while the tween runs. NaN is passed as the fallback for a value that is no longer a
    // number.
    out.get = [root, path] { return Reflect::getPath(root, path).asNumber(std::nan("")); };
    out.set = [root, path](double v) { Reflect::setPath(root, path, Value(v)); };
  } else {
    // Keeps the parent found now, so each step costs one field access. If the root later gets
    // another object in that place, the tween goes on with the old parent.
    out.get = [parent, field] { return Reflect::getField(parent, field).asNumber(std::nan("")); };
    out.set = [parent, field](double v) { Reflect::setField(parent, field, Value(v)); };
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Manager

TweenManager::~TweenManager() {
  for (auto& t : tweens_) {
    t->inManager_ = false;
    t->manager_ = nullptr;
  }
}

// Built on the first call and kept until the program ends. Its tweens and those of persistent()
// are in separate lists, so clearing or cancelling in one leaves the other alone.
TweenManager& TweenManager::global() {
  static TweenManager manager(400, true);
  return manager;
}

TweenManager& TweenManager::persistent() {
  static TweenManager manager(401, false);
  return manager;
}

namespace {
// The registrars are given functions rather than the managers themselves, so the managers still
// come into being through global() and persistent().
ServiceRegistrar registrar([] { return &TweenManager::global(); });
ServiceRegistrar persistentRegistrar([] { return &TweenManager::persistent(); });
}

TweenManager& Tween::globalManager() { return TweenManager::global(); }

// A tween that is already in a manager, this or another one, stays where it is and is not listed
// twice, but startIt still starts it. A null tween is ignored.
void TweenManager::add(const TweenPtr& t, bool startIt) {
  if (!t) return;
  if (!t->inManager_) {
    t->manager_ = this;
    t->inManager_ = true;
    // Taken before the push, so the old size is the slot the tween is about to get.
    t->index_ = tweens_.size();
    tweens_.push_back(t);
  }
  if (startIt) t->start();
}

// Removes in constant time by moving the last tween into the gap, so the order of the list is not
// kept. With A, B, C, D in slots 0 to 3, removing B gives A, D, C, and D's index_ changes from 3
// to 1. A tween that is not listed here is left in place but still destroyed if destroyIt is set.
void TweenManager::remove(Tween& t, bool destroyIt) {
  if (t.inManager_ && t.manager_ == this) {
    size_t i = t.index_;
    // Trusts index_ only if the slot really holds this tween, because a stale number would remove
    // another one.
    if (i < tweens_.size() && tweens_[i].get() == &t) {
      t.inManager_ = false;
      // The list may hold the last reference, and t is used again below, so keep holds the tween
      // until the function is done with it.
      TweenPtr keep = std::move(tweens_[i]);
      if (i + 1 != tweens_.size()) {
        tweens_[i] = std::move(tweens_.back());
        tweens_[i]->index_ = i;
      }
      tweens_.pop_back();
      // Called after the list and the indexes are consistent again, so code run by destroy() can
      // use the manager.
      if (destroyIt) t.destroy();
      // A tween removed while the list is being updated stays alive until the pass is over.
      if (updating_) graveyard_.push_back(std::move(keep));
      return;
    }
  }
  if (destroyIt) t.destroy();
}

// Steps every active tween it reaches, then ends the finished ones in a second loop, so endRun()
// does not run while the list is being walked. The size is read anew on each turn, so tweens added
// during the pass are reached as well.
void TweenManager::update(double elapsed) {
  // An update started from inside another one must not clear updating_ or graveyard_, because the
  // outer loop still holds a raw pointer to the tween it is stepping.
  bool outer = !updating_;
  updating_ = true;
  std::vector<TweenPtr> done;
  // Borrows the buffer kept in finished_ to avoid allocating on each pass. A nested update finds
  // finished_ empty and works with its own list.
  done.swap(finished_);
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (!t->active) continue;
    t->update(elapsed);
    // Reads the slot from index_ rather than i, because removals made during the step can have
    // moved the tween. If it left the list during the step, it is not collected.
    if (t->finished && t->inManager_ && t->manager_ == this) done.push_back(tweens_[t->index_]);
  }
  for (auto& t : done) {
    // Checked again because the endRun() of an earlier tween may have stopped or restarted this
    // one.
    if (t->active && t->finished) t->endRun();
  }
  // Drops the references but keeps the memory, and the larger of the two buffers goes back to
  // finished_ for the next pass.
  done.clear();
  if (finished_.capacity() < done.capacity()) finished_.swap(done);
  if (outer) {
    updating_ = false;
    graveyard_.clear();
  }
}

// Empties the list before destroying anything, so code run by destroy() sees a manager without the
// old tweens, and a tween added from there is kept. Clearing active also keeps an update in
// progress from calling endRun() on tweens it had already collected.
void TweenManager::clear() {
  auto old = std::move(tweens_);
  tweens_.clear();
  for (auto& t : old) {
    t->inManager_ = false;
    t->active = false;
    t->destroy();
  }
  // During an update the loop may still be inside one of these tweens, so they are kept until the
  // outermost pass ends.
  if (updating_) {
    for (auto& t : old) graveyard_.push_back(std::move(t));
  }
}

// An empty list asks about the object as a whole; otherwise one matching path is enough.
bool TweenManager::matches(const Tween& t, const void* object, const std::vector<std::string>& fieldPaths) {
  if (fieldPaths.empty()) return t.isTweenOf(object, {});
  for (const auto& f : fieldPaths)
    if (t.isTweenOf(object, f)) return true;
  return false;
}

// Walks backward because remove() fills a gap with the last tween. With five tweens, removing slot
// 2 brings the one from slot 4 there, and that one has already been checked.
void TweenManager::cancelTweensOf(const void* object, const std::vector<std::string>& fieldPaths) {
  if (!object) return;
  for (size_t i = tweens_.size(); i-- > 0;) {
    // One cancel may take several tweens out, which can leave i past the new end. The walk then
    // goes on down to a slot that exists.
    if (i >= tweens_.size()) continue;
    TweenPtr t = tweens_[i];
    if (matches(*t, object, fieldPaths)) t->cancel();
  }
}

// Works on a snapshot, whose references keep each tween alive while others are removed. The active
// flag is read at each tween's turn, so one stopped by an earlier completion is skipped.
void TweenManager::completeTweensOf(const void* object, const std::vector<std::string>& fieldPaths) {
  if (!object) return;
  std::vector<TweenPtr> snapshot = tweens_;
  for (auto& t : snapshot) {
    // The backward flag is masked out so that a backward looping tween still counts as looping.
    // Looping and ping-pong tweens have no end to jump to and are left running.
    int base = t->type_ & ~TweenType::BACKWARD;
    if (!t->active || base == TweenType::LOOPING || base == TweenType::PINGPONG) continue;
    // Completes by one ordinary step with a huge elapsed time, so the final values are written by
    // the same code as in a normal update.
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

// The snapshot lets fn add or remove tweens. Added ones are not visited, and removed ones still
// are if their turn has not come yet.
void TweenManager::forEach(const std::function<void(Tween&)>& fn) {
  std::vector<TweenPtr> snapshot = tweens_;
  for (auto& t : snapshot) fn(*t);
}

// --- Factories ----------------------------------------------------------------------------------

std::shared_ptr<VarTween> TweenManager::tween(std::shared_ptr<void> object, std::vector<TweenField> fields,
                                              double duration, TweenOptions options) {
  // Taken before the object is moved into the tween below, and used as the owner of fields that
  // name none.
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
    // Keeps the last segment as the field, as resolveProperty() does: "scale.x" gives "x", while
    // path keeps the full name.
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

// Bad input is reported, not thrown. A tween is made even when no field could be resolved; it then
// has an empty property list but keeps its duration and options, so the caller still gets one to
// work with.
std::shared_ptr<VarTween> TweenManager::tween(const Value& object, const Value& values, double duration,
                                              TweenOptions options) {
  std::vector<VarTween::Property> props;
  if (!object.isObject() && !object.isMap()) {
    reportOnce("Tween: the object to tween is " + object.toString() + "; nothing is tweened");
  } else if (!values.isMap()) {
    reportOnce("Tween: the values to tween must be a record of field names and numbers");
  } else {
    // Each entry stands alone: one bad value or unknown field drops only itself.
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

// The duration comes before the colours here, unlike in num() and angle(), where it follows the
// two end values.
std::shared_ptr<ColorTween> TweenManager::color(std::shared_ptr<Sprite> sprite, double duration, Color from, Color to,
                                                TweenOptions options) {
  auto t = std::make_shared<ColorTween>(options, this, std::move(sprite), from, to);
  t->duration = safeDuration(duration);
  return adopt(std::move(t));
}

// The motion and path factories hand durationOrSpeed to the constructor unchanged, together with
// useDuration, which tells whether it is a time or a speed. That is why no duration is set
// afterwards as in the factories above.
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

// Takes only a duration, with no choice of speed.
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

// Searches twice: by the object with the paths as given, then by the parent of each dotted path. A
// value without an identity matches nothing, so the call ends early.
void Tween::cancelTweensOf(const Value& object, const std::vector<std::string>& fieldPaths) {
  TweenManager& m = globalManager();
  const void* id = tweenIdentity(object);
  if (!id) return;
  m.cancelTweensOf(id, fieldPaths);
  // "scale.x" also names the field x of the object's scale.
  for (const auto& path : fieldPaths) {
    size_t dot = path.rfind('.');
    // A path without a dot names a field of the object itself, which the first search has covered.
    if (dot == std::string::npos) continue;
    Value parent = Reflect::getPath(object, std::string_view(path).substr(0, dot));
    // For "scale.x" this looks for the field "x" owned by the scale, which also finds a tween made
    // directly on the scale. The list passed on has one entry, so tweens of the parent's other
    // fields are not swept up by the rule for an empty list.
    if (const void* pid = tweenIdentity(parent)) m.cancelTweensOf(pid, {path.substr(dot + 1)});
  }
}

// Uses the same two searches as cancelTweensOf(). Looping and ping-pong tweens are passed over in
// both, since the manager's method makes that choice.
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

}  // namespace kit
