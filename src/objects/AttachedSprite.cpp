/*
 * Builds a sprite from a Sparrow animation or a single image, and has update() pin it to whatever
 * sprTracker points at. The reflection block lets scripts construct one and change the offsets and
 * copy switches that update() reads.
 */
#include "objects/AttachedSprite.h"

#include "core/Paths.h"
#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"

namespace brisko {

AttachedSprite::AttachedSprite(const std::string& file, const std::string& anim, const std::string& library, bool loop)
    : kit::Sprite(0, 0) {
  // A non-empty anim decides the branch, so a file given with it is read as a sheet and never as a
  // plain image.
  if (!anim.empty()) {
    if (auto frames = Paths::sparrowFrames(file, library)) setFrames(frames);
    animation.addByPrefix("idle", anim, 24, loop);
    animation.play("idle");
  } else if (!file.empty()) {
    if (auto graphic = Paths::returnGraphic(file)) loadGraphic(graphic);
  }
  antialiasing = ClientPrefs::globalAntialiasing;
  scrollFactor.set(0, 0);
}

void AttachedSprite::update(double elapsed) {
  kit::Sprite::update(elapsed);
  if (!sprTracker) return;
  // Follows the base update so that any movement made there is overwritten: a tracker at x 100
  // with xAdd 10 gives 110.
  setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
  scrollFactor = sprTracker->scrollFactor;
  if (copyAngle) angle = sprTracker->angle + angleAdd;
  if (copyAlpha) setAlpha(sprTracker->alpha() * alphaMult);
  if (copyVisible) visible = sprTracker->visible;
}

KIT_REFLECT_CLASS(AttachedSprite, "AttachedSprite") {
  cls.base<kit::Sprite>();
  cls.field("sprTracker", &AttachedSprite::sprTracker).nullable();
  cls.field("xAdd", &AttachedSprite::xAdd);
  cls.field("yAdd", &AttachedSprite::yAdd);
  cls.field("angleAdd", &AttachedSprite::angleAdd);
  cls.field("alphaMult", &AttachedSprite::alphaMult);
  cls.field("copyAngle", &AttachedSprite::copyAngle);
  cls.field("copyAlpha", &AttachedSprite::copyAlpha);
  cls.field("copyVisible", &AttachedSprite::copyVisible);
  cls.constructor([](std::vector<kit::Value>& a) {
    // Missing or non-string arguments become "", matching the C++ defaults.
    auto str = [&](size_t i) { return a.size() > i && a[i].isString() ? a[i].asString() : std::string(); };
    return kit::Value::object(std::make_shared<AttachedSprite>(str(0), str(1), str(2), a.size() > 3 && a[3].asBool()));
  });
}

}  // namespace brisko
