/*
 * Copies the global antialiasing setting into the sprite once, at construction, and registers the
 * class for reflection with a constructor and its wasAdded flag.
 */
#include "play/ModchartSprite.h"

#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"

namespace brisko {

ModchartSprite::ModchartSprite(double x, double y) : kit::Sprite(x, y) {
  antialiasing = ClientPrefs::globalAntialiasing;
}

KIT_REFLECT_CLASS(ModchartSprite, "ModchartSprite") {
  cls.base<kit::Sprite>();
  cls.field("wasAdded", &ModchartSprite::wasAdded);
  cls.constructor([](double x, double y) { return std::make_shared<ModchartSprite>(x, y); });
}

}  // namespace brisko
