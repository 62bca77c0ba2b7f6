#pragma once
// Particle emitter (the framework's FlxEmitter and FlxParticle): a group of particles plus the
// ranges each launched particle draws its settings from. Particles are launched from a random
// point of the emitter's box, either all at once (explode) or as a stream, and change linearly
// from their start to their end values over their lifespan.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/Color.h"
#include "kit/Graphic.h"
#include "kit/Group.h"
#include "kit/Sprite.h"

namespace kit {

// A pair of bounds a value is drawn between (the framework's FlxBounds).
template <class T>
struct Bounds {
  T min{}, max{};
  bool active = true;
  Bounds() = default;
  Bounds(T mn, T mx) : min(mn), max(mx) {}
  Bounds& set(T mn, std::optional<T> mx = std::nullopt) {
    min = mn;
    max = mx ? *mx : mn;
    return *this;
  }
};

// Start and end bounds (the framework's FlxRangeBounds): a particle draws its start value from
// `start` and its end value from `end`.
template <class T>
struct RangeBounds {
  Bounds<T> start, end;
  bool active = true;
  RangeBounds() = default;
  RangeBounds(T startMin, T startMax, T endMin, T endMax) : start(startMin, startMax), end(endMin, endMax) {}
  // startMax defaults to startMin, endMin to startMin, endMax to endMin when that was given and
  // to startMax otherwise.
  RangeBounds& set(T startMin, std::optional<T> startMax = std::nullopt, std::optional<T> endMin = std::nullopt,
                   std::optional<T> endMax = std::nullopt) {
    start.min = startMin;
    start.max = startMax ? *startMax : startMin;
    end.min = endMin ? *endMin : startMin;
    end.max = endMax ? *endMax : (endMin ? *endMin : start.max);
    return *this;
  }
};

// The same for points: each of the four takes an x and a y (a missing y repeats its x).
struct PointRangeBounds : RangeBounds<Point> {
  PointRangeBounds() = default;
  PointRangeBounds(double startMinX, double startMinY, double startMaxX, double startMaxY, double endMinX,
                   double endMinY, double endMaxX, double endMaxY) {
    start.min.set(startMinX, startMinY);
    start.max.set(startMaxX, startMaxY);
    end.min.set(endMinX, endMinY);
    end.max.set(endMaxX, endMaxY);
  }
  PointRangeBounds& set(double startMinX, std::optional<double> startMinY = std::nullopt,
                        std::optional<double> startMaxX = std::nullopt, std::optional<double> startMaxY = std::nullopt,
                        std::optional<double> endMinX = std::nullopt, std::optional<double> endMinY = std::nullopt,
                        std::optional<double> endMaxX = std::nullopt, std::optional<double> endMaxY = std::nullopt);
};

// What one particle moves between over its life (the framework's FlxRange).
template <class T>
struct ParticleRange {
  T start{}, end{};
  bool active = true;
};

class Particle : public Sprite {
 public:
  Particle();  // does not exist until emitted

  double lifespan = 0;
  double age = 0;
  bool autoUpdateHitbox = false;
  ParticleRange<Point> velocityRange, scaleRange, dragRange, accelerationRange;
  ParticleRange<double> angularVelocityRange, alphaRange, elasticityRange;
  ParticleRange<Color> colorRange;

  void update(double elapsed) override;
  void reset(double x, double y) override;
  // Called when the emitter launches it.
  virtual void onEmit() {}
};

using ParticlePtr = std::shared_ptr<Particle>;

enum class EmitterMode { Square, Circle };

class Emitter : public TypedGroup<Particle> {
 public:
  // `size` = the largest number of particles (0 = unlimited).
  explicit Emitter(double x = 0, double y = 0, int size = 0);

  // Launch box: particles appear at a random point of it, centred by their hitbox.
  double x = 0, y = 0, width = 0, height = 0;
  EmitterMode launchMode = EmitterMode::Circle;
  Bounds<double> launchAngle{-180, 180};          // degrees (circle mode)
  RangeBounds<double> speed{0, 100, 0, 100};      // circle mode
  PointRangeBounds velocity{-100, -100, 100, 100, -100, -100, 100, 100};  // square mode
  RangeBounds<double> angularAcceleration{0, 0, 0, 0};
  RangeBounds<double> angularDrag{0, 0, 0, 0};
  RangeBounds<double> angularVelocity{0, 0, 0, 0};
  RangeBounds<double> angle{0, 0, 0, 0};
  bool ignoreAngularVelocity = false;
  Bounds<double> lifespan{3, 3};
  PointRangeBounds scale{1, 1, 1, 1, 1, 1, 1, 1};
  RangeBounds<double> alpha{1, 1, 1, 1};
  RangeBounds<Color> color{colors::WHITE, colors::WHITE, colors::WHITE, colors::WHITE};
  PointRangeBounds drag{0, 0, 0, 0, 0, 0, 0, 0};
  PointRangeBounds acceleration{0, 0, 0, 0, 0, 0, 0, 0};
  RangeBounds<double> elasticity{0, 0, 0, 0};
  bool keepScaleRatio = false;
  double frequency = 0.1;
  BlendMode blend = BlendMode::Normal;
  bool immovable = false;
  bool autoUpdateHitbox = false;
  int allowCollisions = dir::NONE;
  bool emitting = false;
  // Makes the particles (a subclass of Particle, for example); default: a plain Particle.
  std::function<ParticlePtr()> particleFactory;

  // `quantity` particles of w × h in one colour; the group's size becomes the quantity.
  Emitter& makeParticles(int width = 2, int height = 2, Color color = colors::WHITE, int quantity = 50);
  // `quantity` particles of an image; with `multiple` the image is a strip of square frames and each
  // particle shows a random one. Baked rotations only matter to software rendering (ignored).
  Emitter& loadParticles(const GraphicPtr& graphic, int quantity = 50, int bakedRotations = 16,
                         bool multiple = false, bool autoBuffer = false);
  Emitter& loadParticles(const std::string& path, int quantity = 50, int bakedRotations = 16,
                         bool multiple = false, bool autoBuffer = false);

  // Starts launching: all at once (`explode`) or one every `frequency` seconds (≤ 0: one per update)
  // until `quantity` were launched (0 = all / forever).
  Emitter& start(bool explode = true, double frequency = 0.1, int quantity = 0);
  // Launches one particle now (the oldest slot is reused once the group is full).
  ParticlePtr emitParticle();
  void focusOn(const Object& object);
  void setPosition(double nx, double ny) {
    x = nx;
    y = ny;
  }
  void setSize(double w, double h) {
    width = w;
    height = h;
  }

  void update(double elapsed) override;
  void kill() override;
  void destroy() override;

 private:
  void onFinished();
  ParticlePtr makeOne();

  bool explode_ = true;
  int quantity_ = 0;
  int counter_ = 0;
  double timer_ = 0;
  bool waitForKill_ = false;
};

}  // namespace kit
