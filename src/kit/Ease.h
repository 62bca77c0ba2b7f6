#pragma once
// Easing functions (the framework's FlxEase): each maps a tween's linear progress t in [0, 1] to
// the eased progress, with the framework's exact formulas. Scripts reach them by name
// ("quadInOut", "elasticOut", ...).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Value;

// Any callable that eases a progress value; a plain ease function converts to it.
using EaseFunction = std::function<double(double)>;

namespace ease {

using Fn = double (*)(double);

double linear(double t);

double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);

double cubeIn(double t);
double cubeOut(double t);
double cubeInOut(double t);

double quartIn(double t);
double quartOut(double t);
double quartInOut(double t);

double quintIn(double t);
double quintOut(double t);
double quintInOut(double t);

double smoothStepIn(double t);
double smoothStepOut(double t);
double smoothStepInOut(double t);

double smootherStepIn(double t);
double smootherStepOut(double t);
double smootherStepInOut(double t);

double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);

double bounceIn(double t);
double bounceOut(double t);
double bounceInOut(double t);

double circIn(double t);
double circOut(double t);
double circInOut(double t);

double expoIn(double t);
double expoOut(double t);
double expoInOut(double t);

double backIn(double t);
double backOut(double t);
double backInOut(double t);

double elasticIn(double t);
double elasticOut(double t);
double elasticInOut(double t);

struct Named {
  const char* name;
  Fn fn;
};
// Every ease under its framework name, in the framework's order (linear first).
const std::vector<Named>& all();
// The ease of exactly that name ("quadInOut"); null when there is none.
Fn byName(std::string_view name);
// The name of one of the eases above; empty for anything else.
std::string_view nameOf(Fn fn);

// Scripts see each ease as one function value ("flixel.tweens.FlxEase.quadOut"): asValue gives it
// (null for an unknown function) and fromValue recognises it again (null for any other value).
const Value& asValue(Fn fn);
Fn fromValue(const Value& v);

}  // namespace ease
}  // namespace kit
