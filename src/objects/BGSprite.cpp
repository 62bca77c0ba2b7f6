/*
 * Sets up a stage piece as either an animated sheet or a still image, depending on whether
 * animation names were given, and lets dance() replay the first of them.
 */
#include "objects/BGSprite.h"

#include "core/Paths.h"
#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"

namespace brisko {

BGSprite::BGSprite(const std::string& image, const std::string& library, double x_, double y_, double scrollX,
                   double scrollY, const std::vector<std::string>& animArray, bool loop)
    : kit::Sprite(x_, y_) {
  if (!animArray.empty()) {
    if (auto frames = Paths::sparrowFrames(image, library)) setFrames(frames);
    for (const std::string& name : animArray) {
      animation.addByPrefix(name, name, 24, loop);
      // Only the first name passes this test, so ["a", "b"] registers both but plays "a" and keeps
      // it for dance().
      if (!idleAnim) {
        idleAnim = name;
        animation.play(name);
      }
    }
  } else {
    if (!image.empty()) {
      if (auto graphic = Paths::returnGraphic(image, library)) loadGraphic(graphic);
    }
    // Set even when no image was found, since a piece without animations has nothing to advance.
    active = false;
  }
  scrollFactor.set(scrollX, scrollY);
  antialiasing = ClientPrefs::globalAntialiasing;
}

void BGSprite::dance(bool force) {
  // An unset idleAnim makes this a no-op, so still pieces can be danced along with the others.
  if (idleAnim) animation.play(*idleAnim, force);
}

KIT_REFLECT_CLASS(BGSprite, "BGSprite") {
  cls.base<kit::Sprite>();
  cls.field("idleAnim", &BGSprite::idleAnim).nullable();
  cls.method("dance", [](BGSprite& s, bool force) { s.dance(force); });
  cls.constructor([](std::vector<kit::Value>& a) {
    auto str = [&](size_t i) { return a.size() > i && a[i].isString() ? a[i].asString() : std::string(); };
    auto num = [&](size_t i, double d) { return a.size() > i && a[i].isNumber() ? a[i].asNumber() : d; };
    std::vector<std::string> anims;
    // Entries that are not strings are dropped. If none remain, the piece is built as a still
    // image.
    if (a.size() > 6 && a[6].isArray())
      for (const auto& v : *a[6].arrayItems())
        if (v.isString()) anims.push_back(v.asString());
    return kit::Value::object(std::make_shared<BGSprite>(str(0), str(1), num(2, 0), num(3, 0), num(4, 1), num(5, 1),
                                                         anims, a.size() > 7 && a[7].asBool()));
  });
}

}  // namespace brisko
