#pragma once
// An object with a position, a hitbox and motion (the framework's FlxObject).
#include "kit/Basic.h"
#include "kit/Math.h"

namespace kit {

namespace dir {
constexpr int LEFT = 0x0001, RIGHT = 0x0010, UP = 0x0100, DOWN = 0x1000, NONE = 0, CEILING = UP, FLOOR = DOWN,
              WALL = LEFT | RIGHT, ANY = 0x1111;
}

enum class Axes { X = 1, Y = 2, XY = 3 };

class Object : public Basic {
 public:
  Object(double x = 0, double y = 0, double width = 0, double height = 0);

  double x = 0, y = 0;
  double width = 0, height = 0;
  double angle = 0;
  bool moves = true;
  bool immovable = false;
  int allowCollisions = dir::ANY;
  Point scrollFactor{1, 1};
  Point velocity, acceleration, drag, maxVelocity{10000, 10000};
  double angularVelocity = 0, angularAcceleration = 0, angularDrag = 0, maxAngular = 10000;
  double mass = 1, elasticity = 0, health = 1;
  int touching = dir::NONE, wasTouching = dir::NONE;
  Point last;
  bool pixelPerfectPosition = false;
  int pixelPerfectRender = -1;  // -1 = use the camera's, 0 = off, 1 = on

  void update(double elapsed) override;
  void updateMotion(double elapsed);
  static double computeVelocity(double v, double a, double d, double max, double dt);

  // Position setters; sprite groups override them to move their members.
  virtual void setX(double v) { x = v; }
  virtual void setY(double v) { y = v; }
  void setPosition(double nx = 0, double ny = 0) {
    setX(nx);
    setY(ny);
  }
  void setSize(double w, double h) {
    width = w;
    height = h;
  }
  virtual Point getScreenPosition(const Camera* camera = nullptr) const;
  Point getPosition() const { return {x, y}; }
  Point getMidpoint() const { return {x + width / 2, y + height / 2}; }
  Rect getHitbox() const { return {x, y, width, height}; }
  bool overlaps(const Object& other, bool inScreenSpace = false, const Camera* camera = nullptr) const;
  virtual bool overlapsPoint(Point p, bool inScreenSpace = false, const Camera* camera = nullptr) const;
  virtual void reset(double nx, double ny);
  void screenCenter(Axes axes = Axes::XY);
  virtual bool isOnScreen(const Camera* camera = nullptr) const;
  void hurt(double damage);
  bool isTouching(int direction) const { return (touching & direction) > dir::NONE; }
  bool justTouched(int direction) const {
    return (touching & direction) > dir::NONE && (wasTouching & direction) <= dir::NONE;
  }
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace kit
