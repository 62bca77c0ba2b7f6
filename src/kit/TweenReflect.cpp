/*
 * Exposes tweens to scripts by registering the C++ classes with the reflection system under their
 * flixel names. Script values pass through small converters first: options records become
 * TweenOptions, script functions become callbacks or eases, and argument lists are read by index
 * with defaults. The static methods then call the C++ factories on Tween and wrap the resulting
 * tween as an object value. Kinds of tween name their base class and add just their own read-only
 * results.
 */
#include <cmath>

#include "kit/Object.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "kit/Tween.h"
#include "kit/TweenDetail.h"

// What scripts see of tweens: options given as a record, FlxTween and its kinds, FlxTweenType,
// FlxTweenManager.

namespace kit {

using tweens::reportOnce;
using tweens::safeDuration;

// ---------------------------------------------------------------------------------------------
// Options from scripts

namespace {

// A script function as a tween callback: it receives the tween as an object value.
TweenCallback callbackFrom(const Value& fn) {
  // Null and other values give an empty callback, so assigning null from a script removes the one
  // that was set.
  if (!fn.isFunction()) return {};
  // The function value is captured by copy, as the callback outlives this call. shared_from_this
  // requires the tween to be owned by a shared_ptr, so a tween on the stack must not use these
  // callbacks.
  return [fn](Tween& t) {
    std::string err;
    Reflect::callFunction(fn, {Value::object(t.shared_from_this())}, &err);
    if (!err.empty()) reportOnce("Tween callback failed: " + err);
  };
}

// A script ease: the framework's own eases run natively, other functions are called.
EaseFunction easeFrom(const Value& easeValue) {
  // Tried first, so that a framework ease passed by a script does not go through a script call
  // each time it is evaluated.
  if (ease::Fn native = ease::fromValue(easeValue)) return native;
  if (!easeValue.isFunction()) return {};
  return [easeValue](double t) {
    std::string err;
    Value r = Reflect::callFunction(easeValue, {Value(t)}, &err);
    // t is handed over as the fallback, so an ease that returns no number behaves as a linear one.
    return r.asNumber(t);
  };
}
}  // namespace

// Reads each option on its own. A missing field or one of the wrong type leaves that option at its
// default, and a value that is neither a map nor an object gives default options throughout.
TweenOptions TweenOptions::fromValue(const Value& o) {
  TweenOptions opts;
  if (!o.isMap() && !o.isObject()) return opts;
  // Maps and objects store their fields differently, and this hides the difference from the reads
  // below.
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
// Scripts: FlxTween and its kinds, FlxTweenType, FlxTweenManager.

namespace {

// A missing argument and one that is not a number are treated alike, so a script may pass null to
// get the default.
double numArg(const std::vector<Value>& a, size_t i, double def) {
  return i < a.size() && a[i].isNumber() ? a[i].asNumber() : def;
}
bool boolArg(const std::vector<Value>& a, size_t i, bool def) {
  return i < a.size() && a[i].isBool() ? a[i].asBool() : def;
}
// Returns a reference into the argument list, valid only as long as that list. An index past the
// end gives the null value, so callers need no length check.
const Value& arg(const std::vector<Value>& a, size_t i) { return i < a.size() ? a[i] : Value::nullValue(); }
Color colorArg(const std::vector<Value>& a, size_t i) {
  // Script integers may be signed. Keeping the low 32 bits turns -16777216 into 0xFF000000, and
  // leaves a colour given as a positive number below 2^32 unchanged.
  return static_cast<Color>(static_cast<uint64_t>(arg(a, i).asInt()) & 0xFFFFFFFFu);
}
std::vector<std::string> pathsArg(const Value& v) {
  std::vector<std::string> out;
  // A value that is not an array gives an empty list, and entries that are not strings are passed
  // over.
  if (const auto* items = v.arrayItems())
    for (const Value& item : *items)
      if (item.isString()) out.push_back(item.asString());
  return out;
}
std::vector<Point> pointsArg(const Value& v) {
  std::vector<Point> out;
  // Each item yields one point and none is skipped, because in a quadratic path the index decides
  // whether a point is an end or a control point.
  if (const auto* items = v.arrayItems())
    for (const Value& item : *items) {
      Value px = item.isMap() ? item.get("x") : Reflect::getField(item, "x");
      Value py = item.isMap() ? item.get("y") : Reflect::getField(item, "y");
      out.emplace_back(px.asNumber(), py.asNumber());
    }
  return out;
}
Value managerValue() {
  // Object values need a shared_ptr, but the global manager is not owned by one. The deleter does
  // nothing, so dropping the last script reference does not destroy the manager, and the static
  // makes all values share one reference count.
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
  // These change as the tween runs, so scripts can read them but not assign them.
  cls.readonly("finished", [](Tween& t) { return t.finished; });
  cls.readonly("scale", [](Tween& t) { return t.scale; });
  cls.readonly("backward", [](Tween& t) { return t.backward(); });
  // Goes through setType, as the properties below go through their own setters, instead of
  // exposing a plain field.
  cls.property("type", [](Tween& t) { return t.type(); }, [](Tween& t, int v) { t.setType(v); });
  cls.property("startDelay", [](Tween& t) { return t.startDelay(); }, [](Tween& t, double v) { t.setStartDelay(v); });
  cls.property("loopDelay", [](Tween& t) { return t.loopDelay(); }, [](Tween& t, double v) { t.setLoopDelay(v); });
  cls.property("percent", [](Tween& t) { return t.percent(); }, [](Tween& t, double v) { t.setPercent(v); });
  // Reading gives an empty Value, because the tween keeps a converted C++ function and not the
  // script value it came from. The callback properties below work the same way.
  cls.property("ease", [](Tween&) { return Value(); }, [](Tween& t, const Value& v) { t.ease = kit::easeFrom(v); });
  cls.property("onStart", [](Tween&) { return Value(); },
               [](Tween& t, const Value& v) { t.onStart = kit::callbackFrom(v); });
  cls.property("onUpdate", [](Tween&) { return Value(); },
               [](Tween& t, const Value& v) { t.onUpdate = kit::callbackFrom(v); });
  cls.property("onComplete", [](Tween&) { return Value(); },
               [](Tween& t, const Value& v) { t.onComplete = kit::callbackFrom(v); });
  // Only the global manager has a script value prepared for it. A tween under any other manager
  // reports an empty Value.
  cls.readonly("manager", [](Tween& t) {
    return t.manager() == &kit::TweenManager::global() ? kit::managerValue() : Value();
  });
  // start, then and wait return the tween that the C++ call returns, so that scripts can chain
  // calls.
  cls.method("start", [](Tween& t) { return Value::object(t.start().shared_from_this()); });
  cls.method("cancel", [](Tween& t) { t.cancel(); });
  cls.method("cancelChain", [](Tween& t) { t.cancelChain(); });
  cls.method("finish", [](Tween& t) { t.finish(); });
  cls.method("then", [](Tween& t, std::shared_ptr<Tween> next) { return Value::object(t.then(next).shared_from_this()); });
  cls.method("wait", [](Tween& t, double seconds) { return Value::object(t.wait(seconds).shared_from_this()); });
  cls.method("destroy", [](Tween& t) { t.destroy(); });

  // The same constants are registered again on FlxTweenType below, so a new type has to be added
  // in both places.
  cls.staticReadonly("PERSIST", [] { return kit::TweenType::PERSIST; });
  cls.staticReadonly("LOOPING", [] { return kit::TweenType::LOOPING; });
  cls.staticReadonly("PINGPONG", [] { return kit::TweenType::PINGPONG; });
  cls.staticReadonly("ONESHOT", [] { return kit::TweenType::ONESHOT; });
  cls.staticReadonly("BACKWARD", [] { return kit::TweenType::BACKWARD; });
  cls.staticReadonly("globalManager", [] { return kit::managerValue(); });

  using Args = std::vector<Value>;
  // The static methods take the raw argument list so that trailing arguments can be left out. A
  // call with just an object and its target values runs with a duration of 1 and default options.
  cls.staticMethod("tween", [](Args& a) {
    return Value::object(
        Tween::tween(kit::arg(a, 0), kit::arg(a, 1), kit::numArg(a, 2, 1), kit::TweenOptions::fromValue(kit::arg(a, 3))));
  });
  cls.staticMethod("num", [](Args& a) {
    // The per-step function comes after the options, at index 4, and is optional: f stays empty
    // when no function is given.
    Value fn = kit::arg(a, 4);
    std::function<void(double)> f;
    // Copied into the lambda, because the tween calls it after this method has returned.
    if (fn.isFunction()) f = [fn](double v) { kit::Reflect::callFunction(fn, {Value(v)}); };
    return Value::object(Tween::num(kit::numArg(a, 0, 0), kit::numArg(a, 1, 0), kit::numArg(a, 2, 1),
                                    kit::TweenOptions::fromValue(kit::arg(a, 3)), f));
  });
  cls.staticMethod("angle", [](Args& a) {
    return Value::object(Tween::angle(kit::arg(a, 0).as<kit::Object>(), kit::numArg(a, 1, 0), kit::numArg(a, 2, 0),
                                      kit::numArg(a, 3, 1), kit::TweenOptions::fromValue(kit::arg(a, 4))));
  });
  // The duration comes before the two colours here, while angle takes it after its two values.
  cls.staticMethod("color", [](Args& a) {
    return Value::object(Tween::color(kit::arg(a, 0).as<kit::Sprite>(), kit::numArg(a, 1, 1), kit::colorArg(a, 2),
                                      kit::colorArg(a, 3), kit::TweenOptions::fromValue(kit::arg(a, 4))));
  });
  // Index 5 is a duration or a speed and index 6 tells which, with duration as the default. Moving
  // from 0 to 300 with 150 and false means speed 150, so the motion lasts 2.
  cls.staticMethod("linearMotion", [](Args& a) {
    return Value::object(Tween::linearMotion(kit::arg(a, 0).as<kit::Object>(), kit::numArg(a, 1, 0),
                                             kit::numArg(a, 2, 0), kit::numArg(a, 3, 0), kit::numArg(a, 4, 0),
                                             kit::numArg(a, 5, 1), kit::boolArg(a, 6, true),
                                             kit::TweenOptions::fromValue(kit::arg(a, 7))));
  });
  // Indexes 3 and 4 are the control point and 5 and 6 the end, so start, control and end are given
  // in the order they shape the curve.
  cls.staticMethod("quadMotion", [](Args& a) {
    return Value::object(Tween::quadMotion(
        kit::arg(a, 0).as<kit::Object>(), kit::numArg(a, 1, 0), kit::numArg(a, 2, 0), kit::numArg(a, 3, 0),
        kit::numArg(a, 4, 0), kit::numArg(a, 5, 0), kit::numArg(a, 6, 0), kit::numArg(a, 7, 1),
        kit::boolArg(a, 8, true), kit::TweenOptions::fromValue(kit::arg(a, 9))));
  });
  // There is no flag for speed here, since a cubic motion is timed by duration only. The options
  // therefore follow the duration directly.
  cls.staticMethod("cubicMotion", [](Args& a) {
    return Value::object(Tween::cubicMotion(
        kit::arg(a, 0).as<kit::Object>(), kit::numArg(a, 1, 0), kit::numArg(a, 2, 0), kit::numArg(a, 3, 0),
        kit::numArg(a, 4, 0), kit::numArg(a, 5, 0), kit::numArg(a, 6, 0), kit::numArg(a, 7, 0), kit::numArg(a, 8, 0),
        kit::numArg(a, 9, 1), kit::TweenOptions::fromValue(kit::arg(a, 10))));
  });
  // Direction at index 5 defaults to counterclockwise, and the flag at index 7 again picks
  // duration or speed.
  cls.staticMethod("circularMotion", [](Args& a) {
    return Value::object(Tween::circularMotion(
        kit::arg(a, 0).as<kit::Object>(), kit::numArg(a, 1, 0), kit::numArg(a, 2, 0), kit::numArg(a, 3, 0),
        kit::numArg(a, 4, 0), kit::boolArg(a, 5, false), kit::numArg(a, 6, 1), kit::boolArg(a, 7, true),
        kit::TweenOptions::fromValue(kit::arg(a, 8))));
  });
  // Points are given as an array of maps or objects with x and y. The flag at index 3 chooses
  // duration or speed for the whole path, not for each segment.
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
  // The target is passed on as a script value, with the optional field paths as a list of strings.
  cls.staticMethod("cancelTweensOf", [](Args& a) { Tween::cancelTweensOf(kit::arg(a, 0), kit::pathsArg(kit::arg(a, 1))); });
  cls.staticMethod("completeTweensOf",
                   [](Args& a) { Tween::completeTweensOf(kit::arg(a, 0), kit::pathsArg(kit::arg(a, 1))); });
}

// Adds no members of its own. Naming the base is what gives scripts the common tween members on
// this kind.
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
  // Colours go out as signed 32-bit integers, so 0xFF000000 reads as -16777216. colorArg accepts
  // that form, so a colour read here can be passed back in.
  cls.readonly("color", [](kit::ColorTween& t) { return static_cast<int32_t>(t.color); });
  cls.readonly("startColor", [](kit::ColorTween& t) { return static_cast<int32_t>(t.startColor); });
  cls.readonly("endColor", [](kit::ColorTween& t) { return static_cast<int32_t>(t.endColor); });
}

// The position is the one computed last. For motions that go through updateLate it can be one
// update ahead of the object.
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

// No distance is offered, because a cubic motion does not compute its length.
KIT_REFLECT_CLASS(kit::CubicMotion, "flixel.tweens.motion.CubicMotion") { cls.base<kit::MotionTween>(); }

KIT_REFLECT_CLASS(kit::CircularMotion, "flixel.tweens.motion.CircularMotion") {
  cls.base<kit::MotionTween>();
  // In degrees, converted back from the negated radians the motion works with.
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
// An empty type that gives the registration below something to attach to. FlxTweenType has only
// static constants and no instances.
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
  // The global manager is served by the static method on Tween, which takes the script value
  // itself. Any other manager is asked directly and needs the target's identity, the same kind of
  // key isTweenOf compares.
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
    // Without a function there is nothing to call, so the tweens are not visited at all.
    if (!fn.isFunction()) return;
    // The function is captured by reference, so this lambda must not be kept beyond the call.
    m.forEach([&fn](kit::Tween& t) { kit::Reflect::callFunction(fn, {Value::object(t.shared_from_this())}); });
  });
}
