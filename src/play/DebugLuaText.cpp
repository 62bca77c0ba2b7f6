/*
 * Counts disableTime down on each update; when it runs out, the line kills itself, leaves its
 * parent group if that still exists, and is destroyed.
 */
#include "play/DebugLuaText.h"

#include "core/Paths.h"
#include "kit/Reflect.h"

namespace brisko {

DebugLuaText::DebugLuaText(const std::string& text, const std::shared_ptr<Group>& parent)
    : kit::Text(10, 10, 0, text, 16), parentGroup(parent) {
  setFormat(Paths::fontPath("vcr.ttf"), 20, kit::colors::WHITE, kit::TextAlign::Left, kit::BorderStyle::Outline,
            kit::colors::BLACK);
  scrollFactor.set(0, 0);
  setBorderSize(1);
}

void DebugLuaText::update(double elapsed) {
  kit::Text::update(elapsed);
  disableTime -= elapsed;
  if (disableTime > 0) {
    // Alpha equals the seconds left, so 0.25 s left shows at 0.25; from 1 s upward it is not
    // touched.
    if (disableTime < 1) setAlpha(disableTime);
  } else {
    // Keep this line alive until it is out of the list and destroyed.
    auto self = std::static_pointer_cast<DebugLuaText>(shared_from_this());
    kill();
    if (auto group = parentGroup.lock()) group->remove(self, true);
    destroy();
  }
}

KIT_REFLECT_CLASS(DebugLuaText, "DebugLuaText") {
  cls.base<kit::Text>();
  cls.field("disableTime", &DebugLuaText::disableTime);
  cls.readonly("parentGroup", [](DebugLuaText& t) { return kit::Value::object(t.parentGroup.lock()); });
}

}  // namespace brisko
