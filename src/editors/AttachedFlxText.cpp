/*
 * Copies a tracked sprite's placement onto a text on each update, and registers the type for
 * scripts, whose loosely typed argument list is turned into the constructor's typed parameters.
 */
#include "editors/AttachedFlxText.h"

#include "kit/Reflect.h"

namespace brisko {

AttachedFlxText::AttachedFlxText(double x_, double y_, double fieldWidth, const std::optional<std::string>& text,
                                 int size, bool embeddedFont)
    : kit::Text(x_, y_, fieldWidth, text.value_or(std::string()), size, embeddedFont) {}

void AttachedFlxText::update(double elapsed) {
  kit::Text::update(elapsed);
  if (!sprTracker) return;
  setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
  angle = sprTracker->angle;
  setAlpha(sprTracker->alpha());
}

void AttachedFlxText::destroy() {
  // Letting go of the shared reference here frees the sprite from this text even if something
  // still holds the text; a later update then takes its early return.
  sprTracker = nullptr;
  kit::Text::destroy();
}

KIT_REFLECT_CLASS(AttachedFlxText, "editors.AttachedFlxText") {
  using A = AttachedFlxText;
  cls.base<kit::Text>();
  cls.field("sprTracker", &A::sprTracker).nullable();
  cls.field("xAdd", &A::xAdd);
  cls.field("yAdd", &A::yAdd);
  cls.constructor([](std::vector<kit::Value>& a) {
    // An absent or non-numeric argument falls back to its default: a call with four arguments gets
    // size 8 from num(4, 8).
    auto num = [&](size_t i, double def) { return a.size() > i && a[i].isNumber() ? a[i].asNumber() : def; };
    std::optional<std::string> text;
    if (a.size() > 3 && !a[3].isNull()) text = a[3].isString() ? a[3].asString() : a[3].toString();
    const int size = static_cast<int>(num(4, 8));
    const bool embedded = a.size() > 5 && a[5].isBool() ? a[5].asBool() : true;
    return kit::Value::object(std::make_shared<A>(num(0, 0), num(1, 0), num(2, 0), text, size, embedded));
  });
}

}  // namespace brisko
