/*
 * Prepares a dancer sprite with a left and a right animation and starts it on the left one.
 */
#include "objects/BackgroundDancer.h"

#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"

namespace brisko {

BackgroundDancer::BackgroundDancer(double x_, double y_) : kit::Sprite(x_, y_) {
  if (auto frames = Paths::sparrowFrames("limo/limoDancer")) setFrames(frames);
  // Both sides come from the same frame prefix and differ only in their index lists. The frames
  // are set first because the animations are made from them.
  animation.addByIndices("danceLeft", "bg dancer sketch PINK", CoolUtil::numberArray(15), "", 24, false);
  animation.addByIndices("danceRight", "bg dancer sketch PINK", CoolUtil::numberArray(30, 15), "", 24, false);
  animation.play("danceLeft");
  antialiasing = ClientPrefs::globalAntialiasing;
}

KIT_REFLECT_CLASS(BackgroundDancer, "BackgroundDancer") {
  cls.base<kit::Sprite>();
  cls.constructor([](double x, double y) { return std::make_shared<BackgroundDancer>(x, y); });
}

}  // namespace brisko
