/*
 * Moves an object by turning a tween's eased scale into a position on some shape. Each constructor
 * fixes the geometry, sets the starting x and y and settles the duration, either directly or from
 * a speed and the shape's length. On an update the base tween advances scale, computePosition maps
 * it to x and y, and applyPosition writes them to the object. While a motion holds its object the
 * object is immovable, and the earlier flag returns at the end or on destroy.
 */
#include <cmath>

#include "kit/Object.h"
#include "kit/Tween.h"
#include "kit/TweenDetail.h"

// Motions: tweens that move an object along a line, a curve, a circle or a path.

namespace kit {

using tweens::reportOnce;
using tweens::safeDuration;

namespace {

// Duration of a motion given either a duration or a speed over `distance`.
double motionDuration(double durationOrSpeed, bool useDuration, double distance) {
  // With a speed, the time follows from the length: a distance of 300 at speed 150 gives a
  // duration of 2.
  if (useDuration) return safeDuration(durationOrSpeed);
  // Written as a negated test so that a NaN speed also lands here instead of giving a NaN
  // duration.
  if (!(durationOrSpeed > 0) || !std::isfinite(distance)) return 0;  // no speed: arrives at once
  return distance / durationOrSpeed;
}

double bezierLength(Point a, Point c, Point b) {
  // Arc length of a quadratic curve, summed over short chords.
  constexpr int steps = 32;
  // px and py hold the end of the previous chord. The sum of 32 chords is never longer than the
  // true curve, and is exact when the three points lie in order on a straight line.
  double len = 0, px = a.x, py = a.y;
  for (int i = 1; i <= steps; ++i) {
    double s = static_cast<double>(i) / steps, u = 1 - s;
    double x = u * u * a.x + 2 * u * s * c.x + s * s * b.x;
    double y = u * u * a.y + 2 * u * s * c.y + s * s * b.y;
    len += std::hypot(x - px, y - py);
    px = x;
    py = y;
  }
  return len;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Motions

MotionTween::MotionTween(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object)
    : Tween(o, m), object_(std::move(object)) {
  // The object may be null. The motion then still computes x and y, but has nothing to move or
  // restore.
  if (object_) {
    wasImmovable_ = object_->immovable;
    object_->immovable = true;
    holdsImmovable_ = true;
  }
}

// holdsImmovable_ lets the restore happen once only. onEnd and destroy can both run for one
// motion, and a second restore would overwrite a flag that was set after the motion ended.
void MotionTween::restoreImmovable() {
  if (object_ && holdsImmovable_) object_->immovable = wasImmovable_;
  holdsImmovable_ = false;
}

void MotionTween::onEnd() {
  // Restored before the base runs its own end handling, so that anything it triggers already sees
  // the object's earlier flag.
  restoreImmovable();
  Tween::onEnd();
}

void MotionTween::destroy() {
  // Must come before object_ is dropped, since the restore needs the object.
  restoreImmovable();
  Tween::destroy();
  object_ = nullptr;
}

void MotionTween::applyPosition() {
  if (object_) object_->setPosition(x, y);
}

// The object receives the position computed on the previous update, and the new one is kept for
// the next. The last update applies twice, because no later call would deliver the end position.
void MotionTween::updateLate(double elapsed) {
  Tween::update(elapsed);
  applyPosition();
  computePosition();
  if (finished) applyPosition();
}

// A motion drives only x and y, so it answers to those two paths or to an empty path, which stands
// for the whole object. A null obj matches nothing, not even a motion without an object.
bool MotionTween::isTweenOf(const void* obj, std::string_view path) const {
  return obj && obj == tweenIdentity(object_) && (path.empty() || path == "x" || path == "y");
}

LinearMotion::LinearMotion(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object, double fromX,
                           double fromY, double toX, double toY, double durationOrSpeed, bool useDuration)
    : MotionTween(o, m, std::move(object)), fromX_(fromX), fromY_(fromY), moveX_(toX - fromX), moveY_(toY - fromY) {
  x = fromX;
  y = fromY;
  distance_ = std::hypot(moveX_, moveY_);
  // Needs distance_ from the line above when a speed was given.
  duration = motionDuration(durationOrSpeed, useDuration, distance_);
}

void LinearMotion::computePosition() {
  // Scale is not clamped, so an ease that overshoots carries the object past the end: from 100 to
  // 300, scale 0.25 gives 150 and scale 1.1 gives 320.
  x = fromX_ + moveX_ * scale;
  y = fromY_ + moveY_ * scale;
}

QuadMotion::QuadMotion(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object, double fromX,
                       double fromY, double controlX, double controlY, double toX, double toY, double durationOrSpeed,
                       bool useDuration)
    : MotionTween(o, m, std::move(object)), fromX_(fromX), fromY_(fromY), controlX_(controlX), controlY_(controlY),
      toX_(toX), toY_(toY) {
  x = fromX;
  y = fromY;
  // The length is needed only for speed-based timing. Scale feeds the curve parameter directly, so
  // a given speed is an average over the curve, not a constant pace.
  distance_ = bezierLength({fromX, fromY}, {controlX, controlY}, {toX, toY});
  duration = motionDuration(durationOrSpeed, useDuration, distance_);
}

void QuadMotion::computePosition() {
  double s = scale, u = 1 - s;
  // The three weights sum to 1. At scale 0.5 they are 0.25, 0.5 and 0.25, so x values of 0, 100
  // and 0 give 50: the control point pulls the curve but is not reached.
  x = u * u * fromX_ + 2 * u * s * controlX_ + s * s * toX_;
  y = u * u * fromY_ + 2 * u * s * controlY_ + s * s * toY_;
}

CubicMotion::CubicMotion(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object, double fromX,
                         double fromY, double aX, double aY, double bX, double bY, double toX, double toY,
                         double d)
    : MotionTween(o, m, std::move(object)), fromX_(fromX), fromY_(fromY), aX_(aX), aY_(aY), bX_(bX), bY_(bY),
      toX_(toX), toY_(toY) {
  x = fromX;
  y = fromY;
  // Takes a duration only. No curve length is computed here, so there is no speed form.
  duration = safeDuration(d);
}

void CubicMotion::computePosition() {
  double s = scale, u = 1 - s;
  // At scale 0.5 the weights are 0.125, 0.375, 0.375 and 0.125. Only the end points are sure to
  // lie on the curve.
  x = u * u * u * fromX_ + 3 * u * u * s * aX_ + 3 * u * s * s * bX_ + s * s * s * toX_;
  y = u * u * u * fromY_ + 3 * u * u * s * aY_ + 3 * u * s * s * bY_ + s * s * s * toY_;
}

CircularMotion::CircularMotion(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object, double cx,
                               double cy, double radius, double angle, bool clockwise, double durationOrSpeed,
                               bool useDuration)
    : MotionTween(o, m, std::move(object)), centerX_(cx), centerY_(cy), radius_(radius) {
  // Degrees are negated into radians, so a start angle of 90 becomes -PI / 2 and places the object
  // at centerY minus the radius.
  angleStart_ = -angle * math::PI / 180;
  angle_ = angleStart_;
  range_ = clockwise ? 2 * math::PI : -2 * math::PI;
  x = centerX_ + std::cos(angle_) * radius_;
  y = centerY_ + std::sin(angle_) * radius_;
  duration = motionDuration(durationOrSpeed, useDuration, circumference());
}

// Undoes the conversion of the start angle and does not wrap: a full clockwise turn from 90 ends
// at -270.
double CircularMotion::angle() const { return -angle_ * 180 / math::PI; }

void CircularMotion::computePosition() {
  angle_ = angleStart_ + range_ * scale;
  x = centerX_ + std::cos(angle_) * radius_;
  y = centerY_ + std::sin(angle_) * radius_;
}

LinearPath::LinearPath(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object,
                       std::vector<Point> points, double durationOrSpeed, bool useDuration)
    : MotionTween(o, m, std::move(object)), points_(std::move(points)) {
  // Entry i holds the distance along the path from the first point to point i, so entry 0 is 0.
  // Points (0,0), (30,0) and (30,70) give 0, 30 and 100.
  lengths_.reserve(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) distance_ += std::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y);
    lengths_.push_back(distance_);
  }
  if (!points_.empty()) {
    x = points_[0].x;
    y = points_[0].y;
  }
  duration = motionDuration(durationOrSpeed, useDuration, distance_);
}

// Computes before applying, so the object gets this update's position at once, unlike in
// updateLate.
void LinearPath::update(double elapsed) {
  Tween::update(elapsed);
  computePosition();
  applyPosition();
}

void LinearPath::computePosition() {
  if (points_.empty()) return;
  // The search below reads the point at index 1 and divides by lengths, so a lone point or a path
  // without length is settled here.
  if (points_.size() == 1 || distance_ <= 0) {
    size_t i = scale >= 1 ? points_.size() - 1 : 0;
    x = points_[i].x;
    y = points_[i].y;
    return;
  }
  double d = std::clamp(scale, 0.0, 1.0) * distance_;
  // Finds the segment that holds distance d. On the path of lengths 0, 30 and 100, scale 0.5 gives
  // d = 50, segment 2 and s = 20 / 70, which is y = 20.
  size_t seg = 1;
  while (seg + 1 < points_.size() && lengths_[seg] < d) ++seg;
  double segLen = lengths_[seg] - lengths_[seg - 1];
  // Repeated points make a segment of zero length. Its end is taken, which avoids a division by
  // zero.
  double s = segLen > 0 ? (d - lengths_[seg - 1]) / segLen : 1;
  if (scale > 1 || scale < 0) {
    // Eases that overshoot run on along the first or last segment.
    seg = scale > 1 ? points_.size() - 1 : 1;
    segLen = lengths_[seg] - lengths_[seg - 1];
    // On the same path, scale 1.1 is 10 beyond the end, so s = 1 + 10 / 70 and y = 80.
    double over = scale > 1 ? (scale - 1) * distance_ : scale * distance_;
    s = segLen > 0 ? (scale > 1 ? 1 + over / segLen : over / segLen) : 1;
  }
  const Point& a = points_[seg - 1];
  const Point& b = points_[seg];
  x = a.x + (b.x - a.x) * s;
  y = a.y + (b.y - a.y) * s;
}

QuadPath::QuadPath(const TweenOptions& o, TweenManager* m, std::shared_ptr<Object> object, std::vector<Point> points,
                   double durationOrSpeed, bool useDuration)
    : MotionTween(o, m, std::move(object)), points_(std::move(points)) {
  // Neighbouring curves share an end point, so a full path has an odd count. With six points the
  // last is dropped, leaving two curves: 0-1-2 and 2-3-4.
  if (points_.size() >= 3 && points_.size() % 2 == 0) points_.pop_back();
  for (size_t i = 2; i < points_.size(); i += 2) {
    distance_ += bezierLength(points_[i - 2], points_[i - 1], points_[i]);
    // Entry c is the distance at the end of curve c. There is no leading 0 as in LinearPath, and
    // the size equals the number of curves.
    lengths_.push_back(distance_);
  }
  if (!points_.empty()) {
    x = points_[0].x;
    y = points_[0].y;
  }
  duration = motionDuration(durationOrSpeed, useDuration, distance_);
}

void QuadPath::update(double elapsed) {
  Tween::update(elapsed);
  computePosition();
  applyPosition();
}

void QuadPath::computePosition() {
  // Too few points for a curve: the object waits at the first point and jumps to the last when
  // scale reaches 1.
  if (points_.size() < 3) {
    if (!points_.empty()) {
      const Point& p = scale >= 1 ? points_.back() : points_.front();
      x = p.x;
      y = p.y;
    }
    return;
  }
  size_t curves = lengths_.size();
  size_t c = 0;
  // Without any length the first curve is used with the raw scale, since there is no distance to
  // divide by.
  double local = scale;
  if (distance_ > 0) {
    double d = std::clamp(scale, 0.0, 1.0) * distance_;
    while (c + 1 < curves && lengths_[c] < d) ++c;
    // With curve ends at 40 and 100, scale 0.7 gives d = 70, so the second curve is used from 40
    // on and local = 30 / 60 = 0.5.
    double begin = c == 0 ? 0 : lengths_[c - 1];
    double len = lengths_[c] - begin;
    local = len > 0 ? (d - begin) / len : 1;
  }
  const Point& a = points_[c * 2];
  const Point& k = points_[c * 2 + 1];
  const Point& b = points_[c * 2 + 2];
  double u = 1 - local;
  x = u * u * a.x + 2 * u * local * k.x + local * local * b.x;
  y = u * u * a.y + 2 * u * local * k.y + local * local * b.y;
}
}  // namespace kit
