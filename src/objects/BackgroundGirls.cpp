/*
 * Keeps one sheet with two moods and flips between them, re-registering the same two animation
 * names so that dance() never needs to know which mood is active.
 */
#include "objects/BackgroundGirls.h"

#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "kit/Reflect.h"

namespace brisko {

BackgroundGirls::BackgroundGirls(double x_, double y_) : kit::Sprite(x_, y_) {
  if (auto frames = Paths::sparrowFrames("weeb/bgFreaks")) setFrames(frames);
  // isPissed starts true, so this first toggle makes it false and picks the cheerful prefix.
  swapDanceType();
  animation.play("danceLeft");
}

void BackgroundGirls::swapDanceType() {
  isPissed = !isPissed;
  const char* prefix = isPissed ? "BG fangirls dissuaded" : "BG girls group";
  // Adding under a taken name replaces the earlier animation.
  animation.addByIndices("danceLeft", prefix, CoolUtil::numberArray(14), "", 24, false);
  animation.addByIndices("danceRight", prefix, CoolUtil::numberArray(30, 15), "", 24, false);
  // Dances at once so that what plays comes from the newly registered set.
  dance();
}

void BackgroundGirls::dance() {
  danceDir = !danceDir;
  // Forced, so the animation restarts even if it is already playing.
  animation.play(danceDir ? "danceRight" : "danceLeft", true);
}

KIT_REFLECT_CLASS(BackgroundGirls, "BackgroundGirls") {
  cls.base<kit::Sprite>();
  cls.field("isPissed", &BackgroundGirls::isPissed);
  cls.field("danceDir", &BackgroundGirls::danceDir);
  cls.method("swapDanceType", [](BackgroundGirls& g) { g.swapDanceType(); });
  cls.method("dance", [](BackgroundGirls& g) { g.dance(); });
  cls.constructor([](double x, double y) { return std::make_shared<BackgroundGirls>(x, y); });
}

}  // namespace brisko
