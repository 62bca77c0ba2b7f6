#include "kit/Object.h"

#include <cmath>

#include "kit/Camera.h"
#include "kit/G.h"

namespace kit {

Object::Object(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

double Object::computeVelocity(double v, double a, double d, double max, double dt) {
  if (a != 0) {
    v += a * dt;
  } else if (d != 0) {
    double dd = d * dt;
    if (v - dd > 0) v -= dd;
    else if (v + dd < 0) v += dd;
    else v = 0;
  }
  if (v != 0 && max != 0) {
    if (v > max) v = max;
    else if (v < -max) v = -max;
  }
  return v;
}

void Object::updateMotion(double dt) {
  double delta = (computeVelocity(angularVelocity, angularAcceleration, angularDrag, maxAngular, dt) - angularVelocity) / 2;
  angularVelocity += delta;
  angle += angularVelocity * dt;
  angularVelocity += delta;

  delta = (computeVelocity(velocity.x, acceleration.x, drag.x, maxVelocity.x, dt) - velocity.x) / 2;
  velocity.x += delta;
  double nx = x + velocity.x * dt;
  velocity.x += delta;

  delta = (computeVelocity(velocity.y, acceleration.y, drag.y, maxVelocity.y, dt) - velocity.y) / 2;
  velocity.y += delta;
  double ny = y + velocity.y * dt;
  velocity.y += delta;
  if (nx != x) setX(nx);
  if (ny != y) setY(ny);
}

void Object::update(double elapsed) {
  last.set(x, y);
  if (moves) updateMotion(elapsed);
  wasTouching = touching;
  touching = dir::NONE;
}

Point Object::getScreenPosition(const Camera* cam) const {
  if (!cam) cam = G::camera();
  double px = pixelPerfectPosition ? std::floor(x) : x;
  double py = pixelPerfectPosition ? std::floor(y) : y;
  if (cam) {
    px -= cam->scroll.x * scrollFactor.x;
    py -= cam->scroll.y * scrollFactor.y;
  }
  return {px, py};
}

bool Object::overlaps(const Object& o, bool inScreenSpace, const Camera* cam) const {
  if (!inScreenSpace) {
    return o.x + o.width > x && o.x < x + width && o.y + o.height > y && o.y < y + height;
  }
  Point a = getScreenPosition(cam), b = o.getScreenPosition(cam);
  return b.x + o.width > a.x && b.x < a.x + width && b.y + o.height > a.y && b.y < a.y + height;
}

bool Object::overlapsPoint(Point p, bool inScreenSpace, const Camera* cam) const {
  if (!inScreenSpace) return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  if (!cam) cam = G::camera();
  double px = p.x - (cam ? cam->scroll.x : 0), py = p.y - (cam ? cam->scroll.y : 0);
  Point s = getScreenPosition(cam);
  return px >= s.x && px < s.x + width && py >= s.y && py < s.y + height;
}

void Object::reset(double nx, double ny) {
  touching = dir::NONE;
  wasTouching = dir::NONE;
  setPosition(nx, ny);
  last.set(x, y);
  velocity.set(0, 0);
  revive();
}

void Object::screenCenter(Axes axes) {
  if (static_cast<int>(axes) & 1) setX((G::width - width) / 2);
  if (static_cast<int>(axes) & 2) setY((G::height - height) / 2);
}

bool Object::isOnScreen(const Camera* cam) const {
  if (!cam) cam = G::camera();
  if (!cam) return false;
  Point s = getScreenPosition(cam);
  Rect view{cam->viewOffsetX(), cam->viewOffsetY(), cam->viewWidth(), cam->viewHeight()};
  return view.overlaps(Rect{s.x, s.y, width, height});
}

void Object::hurt(double damage) {
  health -= damage;
  if (health <= 0) kill();
}

}  // namespace kit
