/*
 * Holds the easing curves, pure functions from a progress t, normally 0 to 1, to an eased value,
 * and the tables that tie a curve to its name and to a script function. The list in all() is the
 * single source: the name lookups, the script values and the FlxEase statics are made from it, so
 * a curve left out there cannot be found by name or from scripts. A script reading FlxEase.quadOut
 * gets the value kept in easeValues, and fromValue turns that value back into the plain function
 * pointer.
 */
#include "kit/Ease.h"

#include <cmath>

#include "kit/Reflect.h"
#include "kit/Value.h"

namespace kit::ease {

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double PI2 = PI / 2;
// Bounce breakpoints and curve constant.
constexpr double B1 = 1 / 2.75, B2 = 2 / 2.75, B3 = 1.5 / 2.75, B4 = 2.5 / 2.75, B5 = 2.25 / 2.75,
                 B6 = 2.625 / 2.75;
// Equals 2.75 squared, so the first arc reaches exactly 1 at t = 1 / 2.75.
constexpr double K = 7.5625;
// Elastic: amplitude 1, period 0.4; the phase shift is period / (2π) · asin(1 / amplitude) = 0.1.
constexpr double ELASTIC_PERIOD = 0.4;
constexpr double ELASTIC_SHIFT = 0.1;
// Sets how far the back curves overshoot: backIn dips to about -0.1 near t = 0.42.
constexpr double OVERSHOOT = 1.70158;

double smoothStep(double t) { return t * t * (3 - 2 * t); }
double smootherStep(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
}  // namespace

double linear(double t) { return t; }

double quadIn(double t) { return t * t; }
double quadOut(double t) { return -t * (t - 2); }
double quadInOut(double t) {
  // The halves must meet at t = 0.5: here 0.25 * 2 = 0.5, and below 1 - 0.25 * 2 = 0.5.
  if (t <= 0.5) return t * t * 2;
  double u = t - 1;
  return 1 - u * u * 2;
}

double cubeIn(double t) { return t * t * t; }
double cubeOut(double t) {
  double u = t - 1;
  return 1 + u * u * u;
}
double cubeInOut(double t) {
  if (t <= 0.5) return t * t * t * 4;
  double u = t - 1;
  return 1 + u * u * u * 4;
}

double quartIn(double t) { return t * t * t * t; }
double quartOut(double t) {
  double u = t - 1;
  return 1 - u * u * u * u;
}
double quartInOut(double t) {
  if (t <= 0.5) return t * t * t * t * 8;
  double u = t * 2 - 2;
  return (1 - u * u * u * u) / 2 + 0.5;
}

double quintIn(double t) { return t * t * t * t * t; }
double quintOut(double t) {
  double u = t - 1;
  return u * u * u * u * u + 1;
}
double quintInOut(double t) {
  double u = t * 2;
  // At t = 0.5, u is 1 and falls to the second half, where it becomes -1 and gives (-1 + 2) / 2 =
  // 0.5.
  if (u < 1) return u * u * u * u * u / 2;
  u -= 2;
  return (u * u * u * u * u + 2) / 2;
}

// Stretches the first half of the S-curve over the full range: t = 1 gives 2 * smoothStep(0.5) =
// 1. The Out form does the same with the second half, shifted down to start at 0.
double smoothStepIn(double t) { return 2 * smoothStep(t / 2); }
double smoothStepOut(double t) { return 2 * smoothStep(t / 2 + 0.5) - 1; }
double smoothStepInOut(double t) { return smoothStep(t); }

double smootherStepIn(double t) { return 2 * smootherStep(t / 2); }
double smootherStepOut(double t) { return 2 * smootherStep(t / 2 + 0.5) - 1; }
double smootherStepInOut(double t) { return smootherStep(t); }

double sineIn(double t) { return -std::cos(PI2 * t) + 1; }
double sineOut(double t) { return std::sin(PI2 * t); }
double sineInOut(double t) { return -std::cos(PI * t) / 2 + 0.5; }

double bounceOut(double t) {
  // Four parabolas, tested in rising order of t. The later ones are centred on B3, B5 and B6,
  // where they dip to 0.75, 0.9375 and 0.984375, and they touch 1 where they meet.
  if (t < B1) return K * t * t;
  if (t < B2) return K * (t - B3) * (t - B3) + 0.75;
  if (t < B4) return K * (t - B5) * (t - B5) + 0.9375;
  return K * (t - B6) * (t - B6) + 0.984375;
}
double bounceIn(double t) { return 1 - bounceOut(1 - t); }
double bounceInOut(double t) {
  // Each half runs a whole bounce at double speed and half height: t = 0.25 gives (1 -
  // bounceOut(0.5)) / 2 = 0.1171875.
  return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : bounceOut(2 * t - 1) / 2 + 0.5;
}

// Needs t within 0 to 1; beyond 1 the root's argument is negative and the result is NaN.
double circIn(double t) { return -(std::sqrt(1 - t * t) - 1); }
double circOut(double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
double circInOut(double t) {
  if (t <= 0.5) return (std::sqrt(1 - t * t * 4) - 1) / -2;
  double u = t * 2 - 2;
  return (std::sqrt(1 - u * u) + 1) / 2;
}

// Starts at 2^-10, about 0.001, and not at exactly 0; expoOut likewise ends at about 0.999.
double expoIn(double t) { return std::pow(2, 10 * (t - 1)); }
double expoOut(double t) { return -std::pow(2, -10 * t) + 1; }
double expoInOut(double t) {
  return t < 0.5 ? std::pow(2, 10 * (t * 2 - 1)) / 2 : (-std::pow(2, -10 * (t * 2 - 1)) + 2) / 2;
}

double backIn(double t) { return t * t * ((OVERSHOOT + 1) * t - OVERSHOOT); }
double backOut(double t) {
  double u = t - 1;
  return 1 + u * u * ((OVERSHOOT + 1) * u + OVERSHOOT);
}
double backInOut(double t) {
  double u = t * 2;
  if (u < 1) return u * u * ((OVERSHOOT + 1) * u - OVERSHOOT) / 2;
  double v = t * 2 - 2;
  return (1 + v * v * ((OVERSHOOT + 1) * v + OVERSHOOT)) / 2 + 0.5;
}

double elasticIn(double t) {
  double u = t - 1;
  // The shift is a quarter period, so at t = 1 the sine is -1 and the result is exactly 1, up to
  // rounding.
  return -(std::pow(2, 10 * u) * std::sin((u - ELASTIC_SHIFT) * (2 * PI) / ELASTIC_PERIOD));
}
double elasticOut(double t) {
  return std::pow(2, -10 * t) * std::sin((t - ELASTIC_SHIFT) * (2 * PI) / ELASTIC_PERIOD) + 1;
}
double elasticInOut(double t) {
  double u = t - 0.5;
  if (t < 0.5) return -0.5 * (std::pow(2, 10 * u) * std::sin((u - ELASTIC_SHIFT) * (2 * PI) / ELASTIC_PERIOD));
  return std::pow(2, -10 * u) * std::sin((u - ELASTIC_SHIFT) * (2 * PI) / ELASTIC_PERIOD) * 0.5 + 1;
}

const std::vector<Named>& all() {
  static const std::vector<Named> list = {
      {"linear", linear},
      {"quadIn", quadIn},
      {"quadOut", quadOut},
      {"quadInOut", quadInOut},
      {"cubeIn", cubeIn},
      {"cubeOut", cubeOut},
      {"cubeInOut", cubeInOut},
      {"quartIn", quartIn},
      {"quartOut", quartOut},
      {"quartInOut", quartInOut},
      {"quintIn", quintIn},
      {"quintOut", quintOut},
      {"quintInOut", quintInOut},
      {"smoothStepIn", smoothStepIn},
      {"smoothStepOut", smoothStepOut},
      {"smoothStepInOut", smoothStepInOut},
      {"smootherStepIn", smootherStepIn},
      {"smootherStepOut", smootherStepOut},
      {"smootherStepInOut", smootherStepInOut},
      {"sineIn", sineIn},
      {"sineOut", sineOut},
      {"sineInOut", sineInOut},
      {"bounceIn", bounceIn},
      {"bounceOut", bounceOut},
      {"bounceInOut", bounceInOut},
      {"circIn", circIn},
      {"circOut", circOut},
      {"circInOut", circInOut},
      {"expoIn", expoIn},
      {"expoOut", expoOut},
      {"expoInOut", expoInOut},
      {"backIn", backIn},
      {"backOut", backOut},
      {"backInOut", backInOut},
      {"elasticIn", elasticIn},
      {"elasticOut", elasticOut},
      {"elasticInOut", elasticInOut},
  };
  return list;
}

// Exact, case-sensitive match; an unknown name gives nullptr, which callers must test before
// calling it.
Fn byName(std::string_view name) {
  for (const Named& n : all())
    if (name == n.name) return n.fn;
  return nullptr;
}

std::string_view nameOf(Fn fn) {
  for (const Named& n : all())
    if (n.fn == fn) return n.name;
  return {};
}

namespace {
struct EaseValue {
  Fn fn;
  Value value;
};
// Made once and kept, because fromValue recognises a curve by comparing against these very values.
const std::vector<EaseValue>& easeValues() {
  static const std::vector<EaseValue> values = [] {
    std::vector<EaseValue> out;
    for (const Named& n : all()) {
      Fn fn = n.fn;
      out.push_back({fn, Value::function([fn](std::vector<Value>& args) {
                       // A script call without arguments evaluates the curve at 0.
                       return Value(fn(args.empty() ? 0.0 : args[0].asNumber()));
                     })});
    }
    return out;
  }();
  return values;
}
}  // namespace

// The reference stays valid because the table is static and never changes after it is built. A
// function not in the list gives the null value.
const Value& asValue(Fn fn) {
  for (const EaseValue& e : easeValues())
    if (e.fn == fn) return e.value;
  return Value::nullValue();
}

// A function that a script wrote itself matches no entry and gives nullptr, as does a value that
// is no function.
Fn fromValue(const Value& v) {
  if (!v.isFunction()) return nullptr;
  for (const EaseValue& e : easeValues())
    if (e.value == v) return e.fn;
  return nullptr;
}

}  // namespace kit::ease

// Scripts: FlxEase.quadOut and the others, each the same function value every time.
namespace {
struct EaseStatics {};
}  // namespace

KIT_REFLECT_CLASS(EaseStatics, "flixel.tweens.FlxEase") {
  for (const kit::ease::Named& n : kit::ease::all()) {
    // Copied so that the lambda keeps its own function pointer and does not refer to the loop
    // variable.
    kit::ease::Fn fn = n.fn;
    cls.staticReadonly(n.name, [fn] { return kit::ease::asValue(fn); });
  }
}
