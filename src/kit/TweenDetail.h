#pragma once
// What the tween files (Tween.cpp, TweenMotion.cpp, TweenManager.cpp, TweenReflect.cpp) share and
// nothing else uses.
#include <string>

namespace kit::tweens {

// A message about bad tween input, given once per distinct text.
void reportOnce(const std::string& text);
// A duration that is a number and not below 0 (else 0).
double safeDuration(double d);

}  // namespace kit::tweens
