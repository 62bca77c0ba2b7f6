#pragma once
// Tweens (the framework's FlxTween family and FlxTweenManager).
//
// Every tween is created through a manager (the global one unless told otherwise) and starts at
// once. Each manager update advances every active tween by the step's elapsed time; tweens that
// reached their end complete after all tweens were updated, in finish order. The global manager is
// a service stepped after the timers and before the screen, and is cleared (no callbacks) at a
// screen switch.
//
// Kinds:
//   tween(object, fields, ...)   numeric fields, through getter/setter functions (TweenField) or by
//                                dotted name through the reflection registry ("x", "scale.x")
//   num(from, to, ..., fn)       a number passed to fn each update
//   angle(sprite, from, to, ...) sprite.angle, kept within ±360
//   color(sprite, ..., from, to) sprite colour and alpha from an interpolated ARGB colour
//   linearMotion, quadMotion, cubicMotion, circularMotion, linearPath, quadPath
//
// Timing follows the framework exactly: field tweens read their start values at the first update
// that begins after the start delay, and write after onUpdate ran; motion tweens hand the object
// the position of the previous update until the last one. A zero-duration tween applies its end
// values and completes at the next update.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/Color.h"
#include "kit/Ease.h"
#include "kit/Math.h"
#include "kit/Service.h"
#include "kit/Value.h"

namespace kit {

class Tween;
class TweenManager;
class Object;
class Sprite;

namespace TweenType {
constexpr int PERSIST = 1;
constexpr int LOOPING = 2;
constexpr int PINGPONG = 4;
constexpr int ONESHOT = 8;
constexpr int BACKWARD = 16;
}  // namespace TweenType

using TweenCallback = std::function<void(Tween&)>;

struct TweenOptions {
  int type = TweenType::ONESHOT;
  EaseFunction ease;  // empty = linear
  double startDelay = 0;
  double loopDelay = 0;
  TweenCallback onStart, onUpdate, onComplete;

  // From a script's options record {type, ease, startDelay, loopDelay, onStart, onUpdate,
  // onComplete}; callbacks receive the tween as an object value.
  static TweenOptions fromValue(const Value& options);
};

// One numeric field of a field tween, reached through functions.
struct TweenField {
  std::string name;  // the field's name or dotted path ("x", "scale.x"), for cancelTweensOf
  std::function<double()> get;
  std::function<void(double)> set;
  double to = 0;
  const void* owner = nullptr;  // the object that holds the field (null = the tween's object)

  // A double held by the object (the tween keeps the object alive).
  static TweenField of(std::string name, double& field, double to, const void* owner = nullptr) {
    double* p = &field;
    return TweenField{std::move(name), [p] { return *p; }, [p](double v) { *p = v; }, to, owner};
  }
};

// The identity tweens use to tell objects apart (the object's most-derived address).
template <class T>
const void* tweenIdentity(const std::shared_ptr<T>& p) {
  if (!p) return nullptr;
  if constexpr (std::is_polymorphic_v<T>)
    return dynamic_cast<const void*>(p.get());
  else
    return static_cast<const void*>(p.get());
}
const void* tweenIdentity(const Value& v);

class VarTween;
class NumTween;
class AngleTween;
class ColorTween;
class LinearMotion;
class QuadMotion;
class CubicMotion;
class CircularMotion;
class LinearPath;
class QuadPath;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- Creation on the global manager (FlxTween's statics) ----------------------------------
  static std::shared_ptr<VarTween> tween(std::shared_ptr<void> object, std::vector<TweenField> fields,
                                         double duration = 1, TweenOptions options = {});
  // By name through the reflection registry: `values` is a map of field paths to end values.
  static std::shared_ptr<VarTween> tween(const Value& object, const Value& values, double duration = 1,
                                         TweenOptions options = {});
  template <class T>
  static std::shared_ptr<VarTween> tween(const std::shared_ptr<T>& object,
                                         std::initializer_list<std::pair<std::string, double>> values,
                                         double duration = 1, TweenOptions options = {});
  static std::shared_ptr<NumTween> num(double from, double to, double duration = 1, TweenOptions options = {},
                                       std::function<void(double)> fn = {});
  static std::shared_ptr<AngleTween> angle(std::shared_ptr<Object> object, double from, double to,
                                           double duration = 1, TweenOptions options = {});
  static std::shared_ptr<ColorTween> color(std::shared_ptr<Sprite> sprite, double duration, Color from, Color to,
                                           TweenOptions options = {});
  static std::shared_ptr<LinearMotion> linearMotion(std::shared_ptr<Object> object, double fromX, double fromY,
                                                    double toX, double toY, double durationOrSpeed = 1,
                                                    bool useDuration = true, TweenOptions options = {});
  static std::shared_ptr<QuadMotion> quadMotion(std::shared_ptr<Object> object, double fromX, double fromY,
                                                double controlX, double controlY, double toX, double toY,
                                                double durationOrSpeed = 1, bool useDuration = true,
                                                TweenOptions options = {});
  static std::shared_ptr<CubicMotion> cubicMotion(std::shared_ptr<Object> object, double fromX, double fromY,
                                                  double aX, double aY, double bX, double bY, double toX,
                                                  double toY, double duration = 1, TweenOptions options = {});
  static std::shared_ptr<CircularMotion> circularMotion(std::shared_ptr<Object> object, double centerX,
                                                        double centerY, double radius, double angle,
                                                        bool clockwise, double durationOrSpeed = 1,
                                                        bool useDuration = true, TweenOptions options = {});
  static std::shared_ptr<LinearPath> linearPath(std::shared_ptr<Object> object, std::vector<Point> points,
                                                double durationOrSpeed = 1, bool useDuration = true,
                                                TweenOptions options = {});
  static std::shared_ptr<QuadPath> quadPath(std::shared_ptr<Object> object, std::vector<Point> points,
                                            double durationOrSpeed = 1, bool useDuration = true,
                                            TweenOptions options = {});

  // Cancels every tween of the object (or only those of the listed field paths).
  template <class T>
  static void cancelTweensOf(const std::shared_ptr<T>& object, const std::vector<std::string>& fieldPaths = {});
  static void cancelTweensOf(const Value& object, const std::vector<std::string>& fieldPaths = {});
  // Moves matching running tweens that do not loop to their end; they complete at the next update.
  template <class T>
  static void completeTweensOf(const std::shared_ptr<T>& object, const std::vector<std::string>& fieldPaths = {});
  static void completeTweensOf(const Value& object, const std::vector<std::string>& fieldPaths = {});

  static TweenManager& globalManager();

  // --- One tween -------------------------------------------------------------------------------
  bool active = false;
  double duration = 0;
  EaseFunction ease;
  TweenCallback onStart, onUpdate, onComplete;

  int type() const { return type_; }
  // 0 means ONESHOT; BACKWARD alone means PERSIST | BACKWARD.
  void setType(int type);
  bool backward() const { return backward_; }
  double startDelay() const { return startDelay_; }
  void setStartDelay(double seconds);  // negative values are made positive
  double loopDelay() const { return loopDelay_; }
  void setLoopDelay(double seconds);
  // Progress of the current run, 0..1 (eased, and reversed when backward).
  double scale = 0;
  bool finished = false;
  int executions = 0;  // completed runs
  // Un-eased progress of the current run; setting it jumps there.
  double percent() const;
  void setPercent(double p);
  TweenManager* manager() const { return manager_; }
  bool inManager() const { return inManager_; }

  // (Re)starts the current run from its beginning.
  Tween& start();
  // Ends it without onComplete (a chained tween still starts), leaves the manager and is destroyed.
  void cancel();
  // Cancels it and everything queued after it.
  void cancelChain();
  // Jumps to the end now: the end values are applied, onComplete runs, then it loops or ends as
  // at a normal end.
  void finish();
  // Queues `next` (taken out of its manager until then) to start when this one ends; returns this
  // one, so that a.then(b).then(c) runs a, b, c.
  Tween& then(std::shared_ptr<Tween> next);
  // Queues a pause.
  Tween& wait(double seconds);
  // Releases callbacks, objects and the queued tweens.
  virtual void destroy();

  // Does this tween move `object` (or that field path of it)? Number tweens never match.
  virtual bool isTweenOf(const void* object, std::string_view fieldPath) const;

  // One update (the manager calls it).
  virtual void update(double elapsed);

 protected:
  Tween(const TweenOptions& options, TweenManager* manager);
  friend class TweenManager;

  // End of a run: counts it, runs onComplete, then loops, restarts or ends by type.
  virtual void endRun();
  // Ends the tween (inactive, finished) and starts the next in the chain.
  virtual void onEnd();
  void setVarsOnEnd();
  void restart();
  // Runs a callback that may replace or clear itself (or destroy the tween) safely.
  void fire(TweenCallback Tween::*which);

  TweenManager* manager_ = nullptr;
  bool inManager_ = false;
  size_t index_ = 0;
  int type_ = TweenType::ONESHOT;
  bool backward_ = false;
  double startDelay_ = 0, loopDelay_ = 0;
  double secondsSinceStart_ = 0;
  double delayToUse_ = 0;
  bool running_ = false;
  uint64_t destroyGeneration_ = 0;
  std::vector<std::shared_ptr<Tween>> chain_;
};

using TweenPtr = std::shared_ptr<Tween>;

class VarTween : public Tween {
 public:
  struct Property {
    std::string path;              // as given
    const void* owner = nullptr;   // the object that holds the last field of the path
    std::string field;             // the last step of the path
    std::function<double()> get;
    std::function<void(double)> set;
    double start = std::numeric_limits<double>::quiet_NaN();
    double range = 0;  // the end value until the start is read
  };
  VarTween(const TweenOptions& options, TweenManager* manager, std::shared_ptr<void> object, const void* identity,
           std::vector<Property> properties);

  const std::vector<Property>& properties() const { return properties_; }
  const void* object() const { return identity_; }
  void update(double elapsed) override;
  void destroy() override;
  bool isTweenOf(const void* object, std::string_view fieldPath) const override;

 private:
  std::shared_ptr<void> object_;
  const void* identity_ = nullptr;
  std::vector<Property> properties_;
  bool startRead_ = false;
};

class NumTween : public Tween {
 public:
  NumTween(const TweenOptions& options, TweenManager* manager, double from, double to,
           std::function<void(double)> fn);
  double value = 0;
  void update(double elapsed) override;
  void destroy() override;

 private:
  double start_ = 0, range_ = 0;
  std::function<void(double)> fn_;
};

class AngleTween : public Tween {
 public:
  AngleTween(const TweenOptions& options, TweenManager* manager, std::shared_ptr<Object> object, double from,
             double to);
  double angle = 0;
  void update(double elapsed) override;
  void destroy() override;
  bool isTweenOf(const void* object, std::string_view fieldPath) const override;

 private:
  std::shared_ptr<Object> object_;
  double start_ = 0, range_ = 0;
};

class ColorTween : public Tween {
 public:
  ColorTween(const TweenOptions& options, TweenManager* manager, std::shared_ptr<Sprite> sprite, Color from,
             Color to);
  Color color = 0;
  Color startColor = 0, endColor = 0;
  void update(double elapsed) override;
  void destroy() override;
  bool isTweenOf(const void* object, std::string_view fieldPath) const override;

 private:
  std::shared_ptr<Sprite> sprite_;
};

// Base of the motions: moves an object's x/y (the object is immovable while it runs).
class MotionTween : public Tween {
 public:
  double x = 0, y = 0;
  void destroy() override;
  bool isTweenOf(const void* object, std::string_view fieldPath) const override;
  const std::shared_ptr<Object>& object() const { return object_; }

 protected:
  MotionTween(const TweenOptions& options, TweenManager* manager, std::shared_ptr<Object> object);
  void onEnd() override;
  void applyPosition();
  void restoreImmovable();
  // Runs the framework's timing: the object receives the previous position, then the new one is
  // computed; on the last update the object gets it at once.
  void updateLate(double elapsed);
  virtual void computePosition() = 0;

  std::shared_ptr<Object> object_;
  bool wasImmovable_ = false;
  bool holdsImmovable_ = false;
};

class LinearMotion : public MotionTween {
 public:
  LinearMotion(const TweenOptions& options, TweenManager* manager, std::shared_ptr<Object> object, double fromX,
               double fromY, double toX, double toY, double durationOrSpeed, bool useDuration);
  double distance() const { return distance_; }
  void update(double elapsed) override { updateLate(elapsed); }

 private:
  void computePosition() override;
  double fromX_, fromY_, moveX_, moveY_, distance_;
};

class QuadMotion : public MotionTween {
 public:
  QuadMotion(const TweenOptions& options, TweenManager* manager, std::shared_ptr<Object> object, double fromX,
             double fromY, double controlX, double controlY, double toX, double toY, double durationOrSpeed,
             bool useDuration);
  double distance() const { return distance_; }
  void update(double elapsed) override { updateLate(elapsed); }

 private:
  void computePosition() override;
  double fromX_, fromY_, controlX_, controlY_, toX_, toY_, distance_;
};

class CubicMotion : public MotionTween {
 public:
  CubicMotion(const TweenOptions& options, TweenManager* manager, std::shared_ptr<Object> object, double fromX,
              double fromY, double aX, double aY, double bX, double bY, double toX, double toY, double duration);
  void update(double elapsed) override { updateLate(elapsed); }

 private:
  void computePosition() override;
  double fromX_, fromY_, aX_, aY_, bX_, bY_, toX_, toY_;
};

class CircularMotion : public MotionTween {
 public:
  CircularMotion(const TweenOptions& options, TweenManager* manager, std::shared_ptr<Object> object,
                 double centerX, double centerY, double radius, double angle, bool clockwise,
                 double durationOrSpeed, bool useDuration);
  // The current angle in degrees (counter-clockwise from +x as seen on screen).
  double angle() const;
  double circumference() const { return 2 * math::PI * radius_; }
  void update(double elapsed) override { updateLate(elapsed); }

 private:
  void computePosition() override;
  double centerX_, centerY_, radius_, angleStart_, range_, angle_ = 0;
};

class LinearPath : public MotionTween {
 public:
  LinearPath(const TweenOptions& options, TweenManager* manager, std::shared_ptr<Object> object,
             std::vector<Point> points, double durationOrSpeed, bool useDuration);
  double distance() const { return distance_; }
  void update(double elapsed) override;

 private:
  void computePosition() override;
  std::vector<Point> points_;
  std::vector<double> lengths_;  // cumulative distance at each point
  double distance_ = 0;
};

class QuadPath : public MotionTween {
 public:
  // Points: start, control, end, control, end, ... (an even count drops the last point).
  QuadPath(const TweenOptions& options, TweenManager* manager, std::shared_ptr<Object> object,
           std::vector<Point> points, double durationOrSpeed, bool useDuration);
  double distance() const { return distance_; }
  void update(double elapsed) override;

 private:
  void computePosition() override;
  std::vector<Point> points_;
  std::vector<double> lengths_;  // cumulative length at the end of each curve
  double distance_ = 0;
};

class TweenManager : public Service {
 public:
  explicit TweenManager(int order = 400, bool clearOnStateSwitch = true)
      : order_(order), clearOnStateSwitch_(clearOnStateSwitch) {}
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager the game steps (FlxTween.globalManager); cleared at every screen switch.
  static TweenManager& global();
  // Stepped right after it, but kept across screen switches (cleared only at a game reset): for
  // tweens that must outlive the screen that made them.
  static TweenManager& persistent();

  int order() const override { return order_; }
  void update(double elapsed) override;
  void onStateSwitch() override {
    if (clearOnStateSwitch_) clear();
  }
  void onGameReset() override { clear(); }

  // --- Creation on this manager ----------------------------------------------------------------
  std::shared_ptr<VarTween> tween(std::shared_ptr<void> object, std::vector<TweenField> fields, double duration = 1,
                                  TweenOptions options = {});
  std::shared_ptr<VarTween> tween(const Value& object, const Value& values, double duration = 1,
                                  TweenOptions options = {});
  template <class T>
  std::shared_ptr<VarTween> tween(const std::shared_ptr<T>& object,
                                  std::initializer_list<std::pair<std::string, double>> values, double duration = 1,
                                  TweenOptions options = {}) {
    Value obj = Value::object(object);
    Value map = Value::map();
    for (const auto& [k, v] : values) map.set(k, Value(v));
    return tween(obj, map, duration, std::move(options));
  }
  std::shared_ptr<NumTween> num(double from, double to, double duration = 1, TweenOptions options = {},
                                std::function<void(double)> fn = {});
  std::shared_ptr<AngleTween> angle(std::shared_ptr<Object> object, double from, double to, double duration = 1,
                                    TweenOptions options = {});
  std::shared_ptr<ColorTween> color(std::shared_ptr<Sprite> sprite, double duration, Color from, Color to,
                                    TweenOptions options = {});
  std::shared_ptr<LinearMotion> linearMotion(std::shared_ptr<Object> object, double fromX, double fromY, double toX,
                                             double toY, double durationOrSpeed = 1, bool useDuration = true,
                                             TweenOptions options = {});
  std::shared_ptr<QuadMotion> quadMotion(std::shared_ptr<Object> object, double fromX, double fromY, double controlX,
                                         double controlY, double toX, double toY, double durationOrSpeed = 1,
                                         bool useDuration = true, TweenOptions options = {});
  std::shared_ptr<CubicMotion> cubicMotion(std::shared_ptr<Object> object, double fromX, double fromY, double aX,
                                           double aY, double bX, double bY, double toX, double toY,
                                           double duration = 1, TweenOptions options = {});
  std::shared_ptr<CircularMotion> circularMotion(std::shared_ptr<Object> object, double centerX, double centerY,
                                                 double radius, double angle, bool clockwise,
                                                 double durationOrSpeed = 1, bool useDuration = true,
                                                 TweenOptions options = {});
  std::shared_ptr<LinearPath> linearPath(std::shared_ptr<Object> object, std::vector<Point> points,
                                         double durationOrSpeed = 1, bool useDuration = true,
                                         TweenOptions options = {});
  std::shared_ptr<QuadPath> quadPath(std::shared_ptr<Object> object, std::vector<Point> points,
                                     double durationOrSpeed = 1, bool useDuration = true, TweenOptions options = {});

  // --- The list ----------------------------------------------------------------------------------
  // Adds a tween (started or not); a tween already in a manager is left where it is.
  void add(const TweenPtr& tween, bool start = false);
  // Removal moves the last tween into the freed slot (order is not kept).
  void remove(Tween& tween, bool destroy = true);
  // Every tween dropped and destroyed without callbacks (a screen switch does this).
  void clear();
  void cancelTweensOf(const void* object, const std::vector<std::string>& fieldPaths = {});
  void completeTweensOf(const void* object, const std::vector<std::string>& fieldPaths = {});
  // Every running tween that does not loop jumps to its end (completing at the next update).
  void completeAll();
  void forEach(const std::function<void(Tween&)>& fn);
  size_t size() const { return tweens_.size(); }

 private:
  template <class T>
  std::shared_ptr<T> adopt(std::shared_ptr<T> t) {
    add(t, true);
    return t;
  }
  static bool matches(const Tween& t, const void* object, const std::vector<std::string>& fieldPaths);

  int order_ = 400;
  bool clearOnStateSwitch_ = true;
  std::vector<TweenPtr> tweens_;
  std::vector<TweenPtr> finished_;   // reused between updates
  std::vector<TweenPtr> graveyard_;  // removed during an update, released after it
  bool updating_ = false;
};

// ---------------------------------------------------------------------------------------------

template <class T>
std::shared_ptr<VarTween> Tween::tween(const std::shared_ptr<T>& object,
                                       std::initializer_list<std::pair<std::string, double>> values, double duration,
                                       TweenOptions options) {
  return globalManager().tween(object, values, duration, std::move(options));
}

template <class T>
void Tween::cancelTweensOf(const std::shared_ptr<T>& object, const std::vector<std::string>& fieldPaths) {
  if (object) cancelTweensOf(Value::object(object), fieldPaths);
}

template <class T>
void Tween::completeTweensOf(const std::shared_ptr<T>& object, const std::vector<std::string>& fieldPaths) {
  if (object) completeTweensOf(Value::object(object), fieldPaths);
}

}  // namespace kit
