/*
 * Launches particles from a box and moves each one from its start values to its end values over
 * its life, then binds both classes to scripts. Emitter::update decides how many launches are due
 * and calls emitParticle, which takes a particle from the group, draws its settings from the
 * emitter's ranges and stores start and end pairs in it. From then on Particle::update works from
 * those pairs alone, so changing a range on the emitter affects later launches and not particles
 * already in flight. start() must run before anything is launched by update, and once the launches
 * are done the emitter waits for the longest life to pass before it kills itself.
 */
#include "kit/Emitter.h"

#include <cmath>

#include "kit/ColorUtil.h"
#include "kit/G.h"
#include "kit/Random.h"
#include "kit/Reflect.h"

namespace kit {

namespace {

// Draws come from the shared G::random(), so with a fixed seed, adding, removing or reordering
// draws here changes the results of everything that draws afterwards.
double rnd(double a, double b) { return G::random().floatRange(a, b); }

// Each channel, alpha included, is drawn on its own, so the result need not lie on the line
// between the two colours: between black and white it can be any hue, not just a grey. The bounds
// are sorted per channel because one colour can be higher in red and lower in blue than the other.
Color rndColor(Color a, Color b) {
  Random& r = G::random();
  auto ch = [&r](int x, int y) { return r.intRange(std::min(x, y), std::max(x, y)); };
  return argb(ch(alphaOf(a), alphaOf(b)), ch(redOf(a), redOf(b)), ch(greenOf(a), greenOf(b)), ch(blueOf(a), blueOf(b)));
}

// x and y are drawn independently, which gives a point anywhere in the rectangle the two corners
// span.
Point rndPoint(const Point& a, const Point& b) { return {rnd(a.x, b.x), rnd(a.y, b.y)}; }

}  // namespace

// Missing arguments are filled from those already settled, so the four assignments must stay in
// this order. set(2) makes all four points (2, 2). set(-50, 20, 50) gives start.min (-50, 20) and
// start.max (50, 50), the missing y repeating its x, and the end bounds copy the start ones.
PointRangeBounds& PointRangeBounds::set(double startMinX, std::optional<double> startMinY,
                                        std::optional<double> startMaxX, std::optional<double> startMaxY,
                                        std::optional<double> endMinX, std::optional<double> endMinY,
                                        std::optional<double> endMaxX, std::optional<double> endMaxY) {
  start.min.set(startMinX, startMinY.value_or(startMinX));
  // A missing y repeats x only if that x was passed; with neither given, the whole point falls
  // back to start.min and keeps its separate y.
  start.max.set(startMaxX.value_or(start.min.x), startMaxY.value_or(startMaxX ? *startMaxX : start.min.y));
  end.min.set(endMinX.value_or(start.min.x), endMinY.value_or(endMinX ? *endMinX : start.min.y));
  // Once an end minimum is given, the end maximum follows it rather than the start maximum. With a
  // start of 1 to 5 and an end minimum of 0, the end is exactly 0 and not 0 to 5.
  if (endMinX || endMinY)
    end.max.set(endMaxX.value_or(end.min.x), endMaxY.value_or(endMaxX ? *endMaxX : end.min.y));
  else
    end.max.set(endMaxX.value_or(start.max.x), endMaxY.value_or(endMaxX ? *endMaxX : start.max.y));
  return *this;
}

// ---------------------------------------------------------------------------------------------

Particle::Particle() : Sprite(0, 0) { exists = false; }

// Clears what the previous life left behind. Without age = 0 a reused particle would already count
// as expired and be killed at its next update.
void Particle::reset(double nx, double ny) {
  Sprite::reset(nx, ny);
  age = 0;
  visible = true;
}

// Adds a share of the whole change at each step instead of computing the value from age, so
// changes made to a property from outside are kept. With a life of 2 s, a velocity from 100 to 0
// and steps of 0.5 s, f is 0.25 and each step adds -25.
void Particle::update(double elapsed) {
  if (age < lifespan) age += elapsed;
  // A lifespan of 0 means the particle does not expire, and its ranges stay still too; a negative
  // one ends it at the first update. The step that reaches the lifespan kills the particle without
  // moving the ranges, so the exact end values are not applied.
  if (age >= lifespan && lifespan != 0) {
    kill();
  } else if (lifespan > 0) {
    double f = elapsed / lifespan;
    if (velocityRange.active) {
      velocity.x += (velocityRange.end.x - velocityRange.start.x) * f;
      velocity.y += (velocityRange.end.y - velocityRange.start.y) * f;
    }
    if (angularVelocityRange.active)
      angularVelocity += (angularVelocityRange.end - angularVelocityRange.start) * f;
    if (scaleRange.active) {
      scale.x += (scaleRange.end.x - scaleRange.start.x) * f;
      scale.y += (scaleRange.end.y - scaleRange.start.y) * f;
      // The hitbox follows the scale on request; otherwise it keeps the size it had while the
      // picture grows or shrinks.
      if (autoUpdateHitbox) updateHitbox();
    }
    if (alphaRange.active) setAlpha(alpha() + (alphaRange.end - alphaRange.start) * f);
    // Colour is computed afresh from the age, since a packed colour can't be stepped by adding
    // fractions. In this branch age is below lifespan, so the ratio stays under 1.
    if (colorRange.active) setColor(colors::interpolate(colorRange.start, colorRange.end, age / lifespan));
    if (dragRange.active) {
      drag.x += (dragRange.end.x - dragRange.start.x) * f;
      drag.y += (dragRange.end.y - dragRange.start.y) * f;
    }
    if (accelerationRange.active) {
      acceleration.x += (accelerationRange.end.x - accelerationRange.start.x) * f;
      acceleration.y += (accelerationRange.end.y - accelerationRange.start.y) * f;
    }
    if (elasticityRange.active) elasticity += (elasticityRange.end - elasticityRange.start) * f;
  }
  Sprite::update(elapsed);
}

// ---------------------------------------------------------------------------------------------

Emitter::Emitter(double nx, double ny, int size) : TypedGroup<Particle>(size), x(nx), y(ny) { exists = false; }

// Shared by the bulk loaders and by emitParticle, so a custom factory applies to both. The factory
// may return null, and the callers check for that.
ParticlePtr Emitter::makeOne() { return particleFactory ? particleFactory() : std::make_shared<Particle>(); }

Emitter& Emitter::makeParticles(int w, int h, Color c, int quantity) {
  // The size limit is set before adding, so that the group has room for the whole quantity.
  setMaxSize(quantity);
  for (int i = 0; i < quantity; ++i) {
    ParticlePtr p = makeOne();
    if (!p) continue;
    p->makeGraphic(w, h, c);
    add(p);
  }
  return *this;
}

// A null graphic still fills the group, with particles that had no image loaded here.
Emitter& Emitter::loadParticles(const GraphicPtr& graphic, int quantity, int bakedRotations, bool multiple,
                                bool autoBuffer) {
  (void)bakedRotations;
  (void)autoBuffer;
  setMaxSize(quantity);
  for (int i = 0; i < quantity; ++i) {
    ParticlePtr p = makeOne();
    if (!p) continue;
    if (graphic) {
      if (multiple) {
        p->loadGraphic(graphic, true);
        int frames = p->numFrames();
        // A random frame is picked once, when the particle is made; emitParticle does not draw a
        // new one. The last index is frames - 1 because the range includes both ends.
        if (frames > 1) p->animation.setFrameIndex(G::random().intRange(0, frames - 1));
      } else {
        p->loadGraphic(graphic);
      }
    }
    add(p);
  }
  return *this;
}

Emitter& Emitter::loadParticles(const std::string& path, int quantity, int bakedRotations, bool multiple,
                                bool autoBuffer) {
  return loadParticles(G::bitmap().add(path), quantity, bakedRotations, multiple, autoBuffer);
}

Emitter& Emitter::start(bool explode, double freq, int quantity) {
  exists = true;
  visible = true;
  emitting = true;
  explode_ = explode;
  frequency = freq;
  // The quantity is added to what is still set from an earlier start, while the counter begins
  // again at 0. Starting with 10 and then with 5 before the first run finished sets a target of 15
  // launches from this moment. onFinished clears the sum.
  quantity_ += quantity;
  counter_ = 0;
  timer_ = 0;
  waitForKill_ = false;
  return *this;
}

// Switches update() from launching to waiting. The timer restarts so that it measures the time
// since the last launch, and the cleared quantity lets the next start() count from nothing.
void Emitter::onFinished() {
  emitting = false;
  waitForKill_ = true;
  quantity_ = 0;
  timer_ = 0;
}

void Emitter::focusOn(const Object& o) {
  // Puts the centre of the launch box on the object's midpoint. It uses the current width and
  // height, so set the size first.
  Point mid = o.getMidpoint();
  x = mid.x - width / 2;
  y = mid.y - height / 2;
}

ParticlePtr Emitter::emitParticle() {
  // The callback runs when the group needs a new particle instead of reusing one.
  ParticlePtr p = recycle([this] { return makeOne(); });
  if (!p) return nullptr;
  // Resets the particle before its settings are written; the position here is provisional, as the
  // real one depends on the final hitbox.
  p->reset(0, 0);
  p->blend = blend;
  p->immovable = immovable;
  p->allowCollisions = allowCollisions;
  p->autoUpdateHitbox = autoUpdateHitbox;

  // Must be drawn before the ranges, since the spin and the active flags below depend on it. When
  // inactive, the particle keeps the lifespan it already has.
  if (lifespan.active) p->lifespan = rnd(lifespan.min, lifespan.max);

  if (velocity.active || speed.active) {
    Point v0, v1;
    if (launchMode == EmitterMode::Circle) {
      // One angle serves both speeds, so over its life the particle changes speed but not
      // direction. With angle 0 and speeds 100 and 50, the velocity goes from (100, 0) to (50, 0).
      double rad = rnd(launchAngle.min, launchAngle.max) * math::PI / 180;
      double s0 = rnd(speed.start.min, speed.start.max), s1 = rnd(speed.end.min, speed.end.max);
      v0.set(std::cos(rad) * s0, std::sin(rad) * s0);
      v1.set(std::cos(rad) * s1, std::sin(rad) * s1);
    } else {
      v0 = rndPoint(velocity.start.min, velocity.start.max);
      v1 = rndPoint(velocity.end.min, velocity.end.max);
    }
    p->velocityRange.start = v0;
    p->velocityRange.end = v1;
    p->velocity = v0;
  }

  // Normally spin is drawn from its own ranges. Angular acceleration and drag use just their start
  // bounds and are not changed over the life.
  if (!ignoreAngularVelocity) {
    if (angularAcceleration.active)
      p->angularAcceleration = rnd(angularAcceleration.start.min, angularAcceleration.start.max);
    if (angularVelocity.active) {
      p->angularVelocityRange.start = rnd(angularVelocity.start.min, angularVelocity.start.max);
      p->angularVelocityRange.end = rnd(angularVelocity.end.min, angularVelocity.end.max);
      p->angularVelocity = p->angularVelocityRange.start;
    }
    if (angularDrag.active) p->angularDrag = rnd(angularDrag.start.min, angularDrag.start.max);
  } else if (angularVelocity.active) {
    // The angle range is covered over the lifespan instead.
    double life = p->lifespan > 0 ? p->lifespan : 1;
    // The spin is the turn divided by the life: from 0 to 180 degrees in 3 s is 60 degrees per
    // second. Without a positive lifespan 1 is used, which avoids dividing by zero. Equal start
    // and end values keep this spin constant.
    p->angularVelocity = (rnd(angle.end.min, angle.end.max) - rnd(angle.start.min, angle.start.max)) / life;
    p->angularVelocityRange.start = p->angularVelocityRange.end = p->angularVelocity;
  }
  if (angle.active) p->angle = rnd(angle.start.min, angle.start.max);

  if (scale.active) {
    Point s0, s1;
    s0.x = rnd(scale.start.min.x, scale.start.max.x);
    // Copying x keeps the picture's proportions; separate draws would stretch it.
    s0.y = keepScaleRatio ? s0.x : rnd(scale.start.min.y, scale.start.max.y);
    s1.x = rnd(scale.end.min.x, scale.end.max.x);
    s1.y = keepScaleRatio ? s1.x : rnd(scale.end.min.y, scale.end.max.y);
    p->scaleRange.start = s0;
    p->scaleRange.end = s1;
    p->scale = s0;
    if (autoUpdateHitbox) p->updateHitbox();
  }
  if (alpha.active) {
    p->alphaRange.start = rnd(alpha.start.min, alpha.start.max);
    p->alphaRange.end = rnd(alpha.end.min, alpha.end.max);
    p->setAlpha(p->alphaRange.start);
  }
  if (color.active) {
    p->colorRange.start = rndColor(color.start.min, color.start.max);
    p->colorRange.end = rndColor(color.end.min, color.end.max);
    p->setColor(p->colorRange.start);
  }
  if (drag.active) {
    p->dragRange.start = rndPoint(drag.start.min, drag.start.max);
    p->dragRange.end = rndPoint(drag.end.min, drag.end.max);
    p->drag = p->dragRange.start;
  }
  if (acceleration.active) {
    p->accelerationRange.start = rndPoint(acceleration.start.min, acceleration.start.max);
    p->accelerationRange.end = rndPoint(acceleration.end.min, acceleration.end.max);
    p->acceleration = p->accelerationRange.start;
  }
  if (elasticity.active) {
    p->elasticityRange.start = rnd(elasticity.start.min, elasticity.start.max);
    p->elasticityRange.end = rnd(elasticity.end.min, elasticity.end.max);
    p->elasticity = p->elasticityRange.start;
  }

  // A range moves its property only when it has a life to move over and two different ends.
  bool life = p->lifespan > 0;
  // The flags are rewritten at each launch because a reused particle still carries the ranges of
  // an earlier one. Equal ends are switched off to save the work of adding zero in each update.
  p->velocityRange.active = life && (velocity.active || speed.active) && p->velocityRange.start != p->velocityRange.end;
  p->angularVelocityRange.active = life && p->angularVelocityRange.start != p->angularVelocityRange.end;
  p->scaleRange.active = life && scale.active && p->scaleRange.start != p->scaleRange.end;
  p->alphaRange.active = life && alpha.active && p->alphaRange.start != p->alphaRange.end;
  p->colorRange.active = life && color.active && p->colorRange.start != p->colorRange.end;
  p->dragRange.active = life && drag.active && p->dragRange.start != p->dragRange.end;
  p->accelerationRange.active =
      life && acceleration.active && p->accelerationRange.start != p->accelerationRange.end;
  p->elasticityRange.active = life && elasticity.active && p->elasticityRange.start != p->elasticityRange.end;

  // Has to follow the scale step, because updateHitbox can change the width and height that are
  // halved here. The random point becomes the centre of the hitbox.
  p->setPosition(rnd(x, x + width) - p->width / 2, rnd(y, y + height) - p->height / 2);
  if (Animation* a = p->animation.curAnim()) a->restart();
  // Called last, so an override sees the finished settings and can replace them.
  p->onEmit();
  return p;
}

void Emitter::update(double elapsed) {
  if (emitting) {
    if (explode_) {
      int amount = quantity_;
      // No quantity, or more than the group holds, means one launch per member. An empty group
      // launches nothing and still finishes.
      if (amount <= 0 || amount > length()) amount = length();
      for (int i = 0; i < amount; ++i) emitParticle();
      // An explosion takes one update, so the emitter goes straight to waiting.
      onFinished();
    } else if (frequency <= 0) {
      emitParticle();
      if (quantity_ > 0 && ++counter_ >= quantity_) onFinished();
    } else {
      timer_ += elapsed;
      // A long step catches up with several launches and keeps the remainder: with a frequency of
      // 0.1 and an elapsed time of 0.25, two particles leave and about 0.05 stays in the timer.
      while (timer_ > frequency) {
        timer_ -= frequency;
        emitParticle();
        if (quantity_ > 0 && ++counter_ >= quantity_) {
          onFinished();
          break;
        }
      }
    }
  } else if (waitForKill_) {
    timer_ += elapsed;
    // lifespan.max is the longest life that can be drawn, so after it the launched particles have
    // run out. With a maximum of 0 they don't expire, and the emitter stays alive with them.
    if (lifespan.max > 0 && timer_ > lifespan.max) {
      kill();
      return;
    }
  }
  TypedGroup<Particle>::update(elapsed);
}

// Clearing both flags leaves update() with neither launching nor waiting to do until start() is
// called again.
void Emitter::kill() {
  emitting = false;
  waitForKill_ = false;
  TypedGroup<Particle>::kill();
}

void Emitter::destroy() {
  // Releases whatever the factory captured, which could otherwise keep objects alive, the emitter
  // itself among them.
  particleFactory = nullptr;
  TypedGroup<Particle>::destroy();
}

}  // namespace kit

// Scripts: the emitter's box, timing and the common launch settings; the ranges take their
// set(...) through the helper methods below.
KIT_REFLECT_CLASS(kit::Particle, "flixel.effects.particles.FlxParticle") {
  using kit::Particle;
  cls.base<kit::Sprite>();
  cls.constructorOf<>();
  cls.field("lifespan", &Particle::lifespan);
  cls.field("age", &Particle::age);
  cls.field("autoUpdateHitbox", &Particle::autoUpdateHitbox);
}

namespace {
// The emitter as a value, for chained calls (null for one not held by a shared pointer).
kit::Value self(kit::Emitter& e) {
  // weak_from_this comes from a base class, hence the cast back to Emitter.
  return kit::Value::object(std::static_pointer_cast<kit::Emitter>(e.weak_from_this().lock()));
}
}  // namespace

KIT_REFLECT_CLASS(kit::Emitter, "flixel.effects.particles.FlxEmitter") {
  using kit::Emitter;
  using kit::Value;
  using Args = std::vector<Value>;
  cls.base<kit::GroupBase>();
  cls.constructorOf<double, double, int>();
  cls.field("x", &Emitter::x);
  cls.field("y", &Emitter::y);
  cls.field("width", &Emitter::width);
  cls.field("height", &Emitter::height);
  cls.field("frequency", &Emitter::frequency);
  cls.field("emitting", &Emitter::emitting);
  cls.field("keepScaleRatio", &Emitter::keepScaleRatio);
  cls.field("ignoreAngularVelocity", &Emitter::ignoreAngularVelocity);
  cls.field("immovable", &Emitter::immovable);
  cls.field("autoUpdateHitbox", &Emitter::autoUpdateHitbox);
  // Scripts see 0 for square and 1 for circle; when written, any number other than 0 selects
  // circle.
  cls.property("launchMode", [](Emitter& e) { return e.launchMode == kit::EmitterMode::Square ? 0 : 1; },
               [](Emitter& e, int v) { e.launchMode = v == 0 ? kit::EmitterMode::Square : kit::EmitterMode::Circle; });
  cls.property("blend", [](Emitter& e) { return kit::blendModeName(e.blend); },
               [](Emitter& e, const std::string& v) { e.blend = kit::blendModeFromString(v); });
  cls.readonly("length", [](Emitter& e) { return e.length(); });
  // Reads argument i as a number; a missing argument or one of another type gives the default d.
  auto n = [](const Args& a, size_t i, double d) { return i < a.size() && a[i].isNumber() ? a[i].asNumber() : d; };
  // Keeps "not given" apart from 0, so that the set(...) functions can apply their own rules for
  // missing bounds.
  auto opt = [](const Args& a, size_t i) -> std::optional<double> {
    if (i < a.size() && a[i].isNumber()) return a[i].asNumber();
    return std::nullopt;
  };
  cls.method("makeParticles", [n](Emitter& e, Args& a) {
    e.makeParticles(static_cast<int>(n(a, 0, 2)), static_cast<int>(n(a, 1, 2)),
                    a.size() > 2 && a[2].isNumber() ? static_cast<kit::Color>(a[2].asInt() & 0xFFFFFFFF) : kit::colors::WHITE,
                    static_cast<int>(n(a, 3, 50)));
    return self(e);
  });
  cls.method("loadParticles", [n](Emitter& e, Args& a) {
    kit::GraphicPtr g = a.empty() ? nullptr : a[0].as<kit::Graphic>();
    // Scripts may pass either a loaded graphic or a path; anything else leaves g null.
    if (!g && !a.empty() && a[0].isString()) g = kit::G::bitmap().add(a[0].asString());
    bool multiple = a.size() > 3 && a[3].isBool() && a[3].asBool();
    e.loadParticles(g, static_cast<int>(n(a, 1, 50)), static_cast<int>(n(a, 2, 16)), multiple);
    return self(e);
  });
  cls.method("start", [n](Emitter& e, Args& a) {
    // Explodes unless the first argument is a real boolean false; a number or null counts as not
    // given.
    bool explode = !(a.size() > 0 && a[0].isBool()) || a[0].asBool();
    e.start(explode, n(a, 1, 0.1), static_cast<int>(n(a, 2, 0)));
    return self(e);
  });
  cls.method("emitParticle", [](Emitter& e) { return Value::object(e.emitParticle()); });
  cls.method("setPosition", [](Emitter& e, double x, double y) { e.setPosition(x, y); });
  cls.method("setSize", [](Emitter& e, double w, double h) { e.setSize(w, h); });
  cls.method("focusOn", [](Emitter& e, std::shared_ptr<kit::Object> o) {
    if (o) e.focusOn(*o);
  });
  // Ranges: each takes the same numbers as its set(...).
  cls.method("setLifespan", [n, opt](Emitter& e, Args& a) { e.lifespan.set(n(a, 0, 3), opt(a, 1)); });
  cls.method("setLaunchAngle", [n, opt](Emitter& e, Args& a) { e.launchAngle.set(n(a, 0, -180), opt(a, 1)); });
  cls.method("setSpeed", [n, opt](Emitter& e, Args& a) { e.speed.set(n(a, 0, 0), opt(a, 1), opt(a, 2), opt(a, 3)); });
  cls.method("setAlpha", [n, opt](Emitter& e, Args& a) { e.alpha.set(n(a, 0, 1), opt(a, 1), opt(a, 2), opt(a, 3)); });
  cls.method("setAngle", [n, opt](Emitter& e, Args& a) { e.angle.set(n(a, 0, 0), opt(a, 1), opt(a, 2), opt(a, 3)); });
  cls.method("setAngularVelocity",
             [n, opt](Emitter& e, Args& a) { e.angularVelocity.set(n(a, 0, 0), opt(a, 1), opt(a, 2), opt(a, 3)); });
  cls.method("setElasticity",
             [n, opt](Emitter& e, Args& a) { e.elasticity.set(n(a, 0, 0), opt(a, 1), opt(a, 2), opt(a, 3)); });
  // d replaces just the first number; the other seven follow from it through set(...). setScale(1,
  // 1, 1, 1, 0) starts at full size and shrinks to (0, 0), the end maximum repeating the end
  // minimum.
  auto points = [n, opt](kit::PointRangeBounds& r, Args& a, double d) {
    r.set(n(a, 0, d), opt(a, 1), opt(a, 2), opt(a, 3), opt(a, 4), opt(a, 5), opt(a, 6), opt(a, 7));
  };
  cls.method("setVelocity", [points](Emitter& e, Args& a) { points(e.velocity, a, 0); });
  cls.method("setScale", [points](Emitter& e, Args& a) { points(e.scale, a, 1); });
  cls.method("setDrag", [points](Emitter& e, Args& a) { points(e.drag, a, 0); });
  cls.method("setAcceleration", [points](Emitter& e, Args& a) { points(e.acceleration, a, 0); });
  cls.method("setColor", [](Emitter& e, Args& a) {
    auto c = [&a](size_t i, kit::Color d) {
      return i < a.size() && a[i].isNumber() ? static_cast<kit::Color>(a[i].asInt() & 0xFFFFFFFF) : d;
    };
    kit::Color s0 = c(0, kit::colors::WHITE);
    kit::Color s1 = c(1, s0);
    kit::Color e0 = c(2, s0);
    // Same rule as the number ranges: two colours give the start and the end the same pair, while
    // a third makes the end exactly that colour unless a fourth widens it.
    e.color.set(s0, s1, e0, c(3, a.size() > 2 ? e0 : s1));
  });
}
