#include "menus/StoryMenuState.h"

#include "kit/Reflect.h"

namespace brisko {

std::map<std::string, bool> StoryMenuState::weekCompleted;

kit::Value StoryMenuState::weekCompletedValue() {
  kit::Value out = kit::Value::map();
  for (const auto& [week, done] : weekCompleted) out.set(week, kit::Value(done));
  return out;
}

void StoryMenuState::setWeekCompleted(const kit::Value& saved) {
  weekCompleted.clear();
  if (!saved.isMap()) return;
  for (const auto& key : saved.keys()) {
    const kit::Value& v = saved.get(key);
    if (v.isBool()) weekCompleted[key] = v.asBool();
  }
}

KIT_REFLECT_CLASS(StoryMenuState, "StoryMenuState") {
  cls.staticVar("weekCompleted", &StoryMenuState::weekCompleted);
}

}  // namespace brisko
