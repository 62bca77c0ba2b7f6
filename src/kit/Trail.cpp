/*
 * Keeps a newest-first list of snapshots of a target sprite and lays them over a fixed row of
 * faded copies. Every few updates one snapshot is added at the front, and copy i is then redrawn
 * from snapshot i, so the images seem to flow down the row. The copies are created hidden and
 * appear one by one as the history fills. The end of the file exposes the class to scripts.
 */
#include "kit/Trail.h"

#include <algorithm>

#include "kit/G.h"
#include "kit/Reflect.h"

namespace kit {

Trail::Trail(std::shared_ptr<Sprite> t, GraphicPtr graphic, int length, int d, double alpha, double diff)
    : TypedSpriteGroup<Sprite>(0, 0), target(std::move(t)), delay(d), graphic_(std::move(graphic)),
      transparency_(alpha), difference_(diff) {
  // Read once here and given to every copy at each snapshot, so a later change of the target or of
  // its origin is not followed.
  if (target) spriteOrigin_ = target->origin;
  increaseLength(length);
  allowCollisions = dir::NONE;  // not solid
}

// The trail's own graphic wins over the target's frames; with neither, the copy keeps what it has.
void Trail::loadCopy(Sprite& copy) {
  if (graphic_) {
    copy.loadGraphic(graphic_);
  } else if (target && target->frames()) {
    copy.setFrames(target->frames());
  }
}

void Trail::increaseLength(int amount) {
  if (amount <= 0) return;
  trailLength_ += amount;
  history_.reserve(static_cast<size_t>(trailLength_));
  for (int i = 0; i < amount; ++i) {
    auto copy = std::make_shared<Sprite>(0, 0);
    loadCopy(*copy);
    copy->exists = false;
    copy->active = false;  // never updated: the target's animation stays its own
    add(copy);
    // The ramp lives in transparency_, so a later call goes on where this one stopped: with alpha
    // 0.4 and diff 0.05, three copies get 0.4, 0.35 and 0.3, and the next one added gets 0.25.
    copy->setAlpha(transparency_);
    transparency_ -= difference_;
    copy->allowCollisions = allowCollisions;
    if (copy->alpha() <= 0) copy->kill();
  }
}

void Trail::update(double elapsed) {
  ++counter_;
  // With a delay of 3, snapshots fall on updates 3, 6, 9; a delay of 1 or less takes one on every
  // update.
  if (target && counter_ >= delay && trailLength_ >= 1) {
    counter_ = 0;
    Snapshot s;
    s.position.set(target->x - target->offset.x, target->y - target->offset.y);
    s.angle = target->angle;
    s.scale = target->scale;
    s.frameIndex = target->animation.frameIndex();
    // The current animation's flips are folded into the copy's own (copies play no animation).
    Animation* anim = target->animation.curAnim();
    // The inequality acts as an exclusive or: a flipped sprite playing a flipped animation comes
    // out unflipped.
    s.flipX = target->flipX != (anim && anim->flipX);
    s.flipY = target->flipY != (anim && anim->flipY);
    // The oldest entry goes first, so the history never outgrows the number of copies asked for.
    if (static_cast<int>(history_.size()) >= trailLength_) history_.pop_back();
    history_.insert(history_.begin(), s);

    auto& copies = members();
    for (size_t i = 0; i < history_.size() && i < copies.size(); ++i) {
      Sprite* copy = copies[i].get();
      if (!copy) continue;
      const Snapshot& h = history_[i];
      copy->setX(h.position.x);
      copy->setY(h.position.y);
      // A switched-off property is not reset: the copy keeps the value it last had.
      if (rotationsEnabled) copy->angle = h.angle;
      copy->origin = spriteOrigin_;
      if (scalesEnabled) copy->scale = h.scale;
      // Frame numbers refer to the target's frames, so they are not applied while a graphic
      // replaces those.
      if (framesEnabled && !graphic_) {
        copy->animation.setFrameIndex(h.frameIndex);
        copy->flipX = h.flipX;
        copy->flipY = h.flipY;
      }
      copy->exists = true;
    }
  }
  TypedSpriteGroup<Sprite>::update(elapsed);
}

// The copies stay in the group for reuse. With the counter at zero, a full delay passes before the
// first one shows again.
void Trail::resetTrail() {
  history_.clear();
  counter_ = 0;
  for (auto& copy : members())
    if (copy) copy->exists = false;
}

void Trail::changeGraphic(GraphicPtr graphic) {
  graphic_ = std::move(graphic);
  for (auto& copy : members())
    if (copy) loadCopy(*copy);
}

void Trail::changeValuesEnabled(bool angle, bool x, bool y, bool scale) {
  rotationsEnabled = angle;
  xEnabled = x;
  yEnabled = y;
  scalesEnabled = scale;
}

void Trail::destroy() {
  history_.clear();
  target = nullptr;
  graphic_ = nullptr;
  TypedSpriteGroup<Sprite>::destroy();
}

}  // namespace kit

// Scripts: new FlxTrail(target, graphic = null, length = 10, delay = 3, alpha = 0.4, diff = 0.05).
KIT_REFLECT_CLASS(kit::Trail, "flixel.addons.effects.FlxTrail") {
  using kit::Trail;
  using kit::Value;
  cls.base<kit::SpriteGroup>();
  cls.constructor([](std::vector<Value>& a) {
    auto at = [&a](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    // A missing or non-numeric argument takes the default, and the casts below cut fractions off,
    // so a length of 4.9 gives 4.
    auto number = [&](size_t i, double d) { return at(i).isNumber() ? at(i).asNumber() : d; };
    kit::GraphicPtr g = at(1).as<kit::Graphic>();
    if (!g && at(1).isString()) g = kit::G::bitmap().add(at(1).asString());
    return std::make_shared<Trail>(at(0).as<kit::Sprite>(), g, static_cast<int>(number(2, 10)),
                                   static_cast<int>(number(3, 3)), number(4, 0.4), number(5, 0.05));
  });
  cls.field("target", &Trail::target).nullable();
  cls.field("delay", &Trail::delay);
  cls.field("xEnabled", &Trail::xEnabled);
  cls.field("yEnabled", &Trail::yEnabled);
  cls.field("rotationsEnabled", &Trail::rotationsEnabled);
  cls.field("scalesEnabled", &Trail::scalesEnabled);
  cls.field("framesEnabled", &Trail::framesEnabled);
  cls.readonly("length", [](Trail& t) { return t.length(); });
  cls.method("resetTrail", [](Trail& t) { t.resetTrail(); });
  cls.method("increaseLength", [](Trail& t, int n) { t.increaseLength(n); });
  cls.method("changeValuesEnabled", [](Trail& t, std::vector<Value>& a) {
    // Omitted flags count as true, so a call that passes only the angle flag switches the other
    // three on.
    auto flag = [&a](size_t i, bool d) { return i < a.size() && a[i].isBool() ? a[i].asBool() : d; };
    t.changeValuesEnabled(flag(0, true), flag(1, true), flag(2, true), flag(3, true));
  });
}
