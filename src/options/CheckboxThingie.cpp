/*
 * Keeps a check box sprite in step with a yes/no value by moving through four looks. set_daValue()
 * starts a turning look, the animation's finish callback passes its name to animationFinished(),
 * and that puts up the matching resting look. Each frame update() places the box by its tracked
 * label.
 */
#include "options/CheckboxThingie.h"

#include <cstring>

#include "core/Paths.h"
#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"

namespace brisko {

CheckboxThingie::CheckboxThingie(double x, double y, bool checked) : kit::Sprite(x, y) {
  if (auto frames = Paths::sparrowFrames("checkboxanim")) {
    setFrames(frames);
    for (const Look& look : kLooks) animation.addByPrefix(look.name, look.prefix, 24, false);
  }
  antialiasing = ClientPrefs::globalAntialiasing;
  setGraphicSize(static_cast<int>(0.9 * width));
  updateHitbox();
  // Ending a turn that never ran puts the box straight into its resting look. The set_daValue()
  // call below then finds that look already playing and starts no turn.
  animationFinished(checked ? "checking" : "unchecking");
  animation.finishCallback = [this](const std::string& name) { animationFinished(name); };
  set_daValue(checked);
}

void CheckboxThingie::show(const char* name) {
  animation.play(name, true);
  for (const Look& look : kLooks)
    if (std::strcmp(look.name, name) == 0) offset.set(look.offsetX, look.offsetY);
}

bool CheckboxThingie::set_daValue(bool check) {
  // The look being played is compared, not daValue_, so setting the same value on every frame does
  // not restart a turn.
  const std::string now = animation.name();
  if (check) {
    if (now != "checked" && now != "checking") show("checking");
  } else if (now != "unchecked" && now != "unchecking") {
    show("unchecking");
  }
  daValue_ = check;
  return check;
}

void CheckboxThingie::animationFinished(const std::string& name) {
  // Resting looks also report their end here, but match neither name, so the chain stops after one
  // step.
  if (name == "checking") {
    show("checked");
  } else if (name == "unchecking") {
    show("unchecked");
  }
}

void CheckboxThingie::update(double elapsed) {
  if (sprTracker) {
    setPosition(sprTracker->x - 130 + offsetX, sprTracker->y + 30 + offsetY);
    if (copyAlpha) setAlpha(sprTracker->alpha());
  }
  kit::Sprite::update(elapsed);
}

KIT_REFLECT_CLASS(CheckboxThingie, "options.CheckboxThingie") {
  using C = CheckboxThingie;
  cls.base<kit::Sprite>();
  cls.field("sprTracker", &C::sprTracker).nullable();
  cls.property(
      "daValue", [](C& c) { return c.daValue(); }, [](C& c, bool v) { c.set_daValue(v); });
  cls.field("copyAlpha", &C::copyAlpha);
  cls.field("offsetX", &C::offsetX);
  cls.field("offsetY", &C::offsetY);
  cls.method("animationFinished", [](C& c, const std::string& name) { c.animationFinished(name); });
  cls.constructorOf<double, double, bool>();
}

}  // namespace brisko
