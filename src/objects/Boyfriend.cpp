/*
 * Adds the player's own timing and fallbacks on top of Character, then lets the base update run
 * last.
 */
#include "objects/Boyfriend.h"

#include "kit/Reflect.h"

namespace brisko {

Boyfriend::Boyfriend(double x_, double y_, const std::string& character) : Character(x_, y_, character, true) {}

void Boyfriend::update(double elapsed) {
  if (!debugMode && animation.curAnim()) {
    const std::string& name = animation.curAnim()->name;
    // The base update counts holdTimer only for non-players, so it is counted here. Miss
    // animations such as "singLEFTmiss" also start with "sing" and count.
    if (name.rfind("sing", 0) == 0)
      holdTimer += elapsed;
    else
      holdTimer = 0;

    if (name.size() >= 4 && name.compare(name.size() - 4, 4, "miss") == 0 && animation.curAnim()->finished)
      playAnim("idle", true, false, 10);

    // (the idle above may have replaced the current animation)
    const auto* cur = animation.curAnim();
    // Waits for both the finished animation and startedDeath, so "firstDeath" holds its last frame
    // until the flag is set.
    if (cur && cur->name == "firstDeath" && cur->finished && startedDeath) playAnim("deathLoop");
  }
  Character::update(elapsed);
}

KIT_REFLECT_CLASS(Boyfriend, "Boyfriend") {
  cls.base<Character>();
  cls.field("startedDeath", &Boyfriend::startedDeath);
  cls.constructor([](double x, double y, kit::Value name) {
    return std::make_shared<Boyfriend>(x, y, name.isString() ? name.asString() : std::string("bf"));
  });
}

}  // namespace brisko
