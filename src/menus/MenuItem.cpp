/*
 * Eases a week title toward its row and, once isFlashing is set, blinks its tint by counting
 * updates, not seconds. The constructor fixes the blink's period from the frame time at that
 * moment; update then moves the title, advances flashingInt and picks the tint from the remainder.
 */
#include "menus/MenuItem.h"

#include <algorithm>
#include <cmath>

#include "core/Paths.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {
constexpr kit::Color kFlashTint = 0xFF33FFFF;
}  // namespace

MenuItem::MenuItem(double x_, double y_, const std::string& weekName) : kit::Sprite(x_, y_) {
  if (auto g = Paths::returnGraphic("storymenu/" + weekName)) loadGraphic(g);
  antialiasing = ClientPrefs::globalAntialiasing;
  scale.set(0.7, 0.7);
  // The frame time of the game (its update rate before the first step); the period is a divisor,
  // so it is at least 1 however long a frame took.
  double frame = kit::G::elapsed;
  if (!(frame > 0)) frame = 1.0 / std::max(1, kit::G::updateFramerate());
  // At 60 updates a second this is 1 / (10 / 60) = 6. A frame of 0.3 s would round to 0, and
  // update divides by this value.
  const double period = std::round(1.0 / (frame * 10));
  fakeFramerate = static_cast<int>(std::clamp(period, 1.0, 1000.0));
}

void MenuItem::update(double elapsed) {
  kit::Sprite::update(elapsed);
  const double goal = targetY * 120 + 480;
  // The clamp keeps a frame longer than about 0.1 s from carrying the title past its goal.
  y += (goal - y) * std::clamp(elapsed * 10.2, 0.0, 1.0);
  if (isFlashing) ++flashingInt;
  // With a period of 6, remainders 0 to 2 are white and 3 to 5 tinted; with a period of 1 the tint
  // stays on.
  const bool tinted =
      isFlashing && (flashingInt % fakeFramerate) >= static_cast<int>(std::floor(fakeFramerate * 0.5));
  setColor(tinted ? kFlashTint : kit::colors::WHITE);
}

KIT_REFLECT_CLASS(MenuItem, "MenuItem") {
  cls.base<kit::Sprite>();
  cls.field("targetY", &MenuItem::targetY);
  cls.field("flashingInt", &MenuItem::flashingInt);
  cls.field("yAdd", &MenuItem::yAdd);
  cls.field("yMult", &MenuItem::yMult);
  cls.field("isFlashing", &MenuItem::isFlashing);
  cls.field("fakeFramerate", &MenuItem::fakeFramerate);
  cls.method("startFlashing", [](MenuItem& m, std::vector<kit::Value>&) { m.startFlashing(); });
  cls.constructorOf<double, double, std::string>();
}

}  // namespace brisko
