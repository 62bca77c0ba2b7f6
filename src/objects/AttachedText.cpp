/*
 * Places a line of alphabet text beside a tracked sprite before passing control to the base
 * update, and exposes the offsets and copy switches to scripts.
 */
#include "objects/AttachedText.h"

#include "kit/Reflect.h"

namespace brisko {

AttachedText::AttachedText(const std::string& text_, double offsetX_, double offsetY_, bool bold, double scale)
    : Alphabet(0, 0, text_, bold, false, 0.05, scale) {
  isMenuItem = false;
  offsetX = offsetX_;
  offsetY = offsetY_;
}

void AttachedText::update(double elapsed) {
  // Without a tracker the text keeps its own position, visibility and alpha, and only the base
  // update runs.
  if (sprTracker) {
    setPosition(sprTracker->x + offsetX, sprTracker->y + offsetY);
    if (copyVisible) visible = sprTracker->visible;
    if (copyAlpha) setAlpha(sprTracker->alpha());
  }
  Alphabet::update(elapsed);
}

KIT_REFLECT_CLASS(AttachedText, "AttachedText") {
  cls.base<Alphabet>();
  cls.field("offsetX", &AttachedText::offsetX);
  cls.field("offsetY", &AttachedText::offsetY);
  cls.field("sprTracker", &AttachedText::sprTracker).nullable();
  cls.field("copyVisible", &AttachedText::copyVisible);
  cls.field("copyAlpha", &AttachedText::copyAlpha);
  cls.constructor([](std::vector<kit::Value>& a) {
    // An absent or non-numeric argument takes the given default, so a script that omits the scale
    // gets 1.
    auto num = [&](size_t i, double d) { return a.size() > i && a[i].isNumber() ? a[i].asNumber() : d; };
    std::string t = !a.empty() && a[0].isString() ? a[0].asString() : std::string();
    return kit::Value::object(
        std::make_shared<AttachedText>(t, num(1, 0), num(2, 0), a.size() > 3 && a[3].asBool(), num(4, 1)));
  });
}

}  // namespace brisko
