#include "menus/StoryMenuStateDemo.h"

#include "core/Highscore.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "kit/Value.h"
#include "menus/StoryMenuState.h"

namespace brisko {

std::vector<bool> StoryMenuStateDemo::unlockedThis{true, false, false, false};
std::vector<bool> StoryMenuStateDemo::unlockedAnim{false, false, false, false};

namespace {

// A stored list never grows past this many weeks from a single write (a bad index is not a reason
// to fill the save with flags).
constexpr long long kMaxWeeks = 4096;

kit::Value flagsValue(const std::vector<bool>& flags) {
  kit::Value out = kit::Value::array();
  for (bool f : flags) out.push(kit::Value(f));
  return out;
}

}  // namespace

void StoryMenuStateDemo::saveUnlockeds() {
  kit::Save& save = Highscore::save();
  if (!save.data.isMap()) save.data = kit::Value::map();
  save.data.set("unlockedThis", flagsValue(unlockedThis));
  save.data.set("unlockedAnim", flagsValue(unlockedAnim));
  save.flush();
}

bool StoryMenuStateDemo::flag(const std::vector<bool>& flags, long long i) {
  return i >= 0 && static_cast<unsigned long long>(i) < flags.size() && flags[static_cast<size_t>(i)];
}

void StoryMenuStateDemo::setFlag(std::vector<bool>& flags, long long i, bool value) {
  if (i < 0 || i >= kMaxWeeks) return;
  if (static_cast<size_t>(i) >= flags.size()) flags.resize(static_cast<size_t>(i) + 1, false);
  flags[static_cast<size_t>(i)] = value;
}

KIT_REFLECT_CLASS(StoryMenuStateDemo, "StoryMenuStateDemo") {
  cls.staticVar("unlockedThis", &StoryMenuStateDemo::unlockedThis);
  cls.staticVar("unlockedAnim", &StoryMenuStateDemo::unlockedAnim);
  // The story menu reaches the week-completion map under its own name too.
  cls.staticVar("weekCompleted", &StoryMenuState::weekCompleted);
  cls.staticMethod("saveUnlockeds", [](std::vector<kit::Value>&) {
    StoryMenuStateDemo::saveUnlockeds();
    return kit::Value();
  });
}

}  // namespace brisko
