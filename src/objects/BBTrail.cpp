/*
 * Moves, ages and finally kills a drifting picture, all from the elapsed time.
 */
#include "objects/BBTrail.h"

#include "core/Paths.h"
#include "kit/Reflect.h"

namespace brisko {

BBTrail::BBTrail(double x_, double y_, const kit::GraphicPtr& graphic) : kit::Sprite(x_, y_) {
  if (graphic) loadGraphic(graphic);
}

void BBTrail::update(double elapsed) {
  x += elapsed * 1.2 * 60;
  // Once life reaches zero, fading starts in that same update. A step of 0.1 s then lowers alpha
  // by 0.05.
  life -= elapsed;
  if (life <= 0) {
    setAlpha(alpha() - elapsed * 0.5);
    if (alpha() <= 0) kill();
  }
  kit::Sprite::update(elapsed);
}

KIT_REFLECT_CLASS(BBTrail, "BBTrail") {
  cls.base<kit::Sprite>();
  cls.field("life", &BBTrail::life);
  // A script may give the picture as an image key.
  cls.constructor([](double x, double y, kit::Value image) {
    return std::make_shared<BBTrail>(x, y, image.isString() ? Paths::returnGraphic(image.asString()) : nullptr);
  });
}

}  // namespace brisko
