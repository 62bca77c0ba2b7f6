/*
 * Implements the placement and tree rules of the display list and opens its objects to scripts.
 * Changes to a container's children keep the list and the parent pointers in step, which the index
 * search and the walks up the tree rely on. Bounds are found on the way down: a container joins
 * each child's matrix with the one it was given, and a bitmap turns the final matrix into a box
 * around its corners.
 */
#include "kit/display/DisplayObject.h"

#include <algorithm>
#include <cmath>

namespace kit::display {

namespace {

// getChildAt returns a reference, so its null has to outlive the call.
const DisplayObjectPtr& nullChild() {
  static const DisplayObjectPtr none;
  return none;
}

void unite(Rect& acc, bool& any, const Rect& r) {
  // The flag marks the start, since an empty first rectangle would pull (0, 0) into the result.
  // Spans of 10 to 20 and 30 to 50 in x give x 10, width 40.
  if (!any) {
    acc = r;
    any = true;
    return;
  }
  double x0 = std::min(acc.x, r.x), y0 = std::min(acc.y, r.y);
  double x1 = std::max(acc.right(), r.right()), y1 = std::max(acc.bottom(), r.bottom());
  acc = Rect(x0, y0, x1 - x0, y1 - y0);
}

// Cosine and sine of a rotation in degrees, exact for quarter turns.
void cosSin(double degrees, double& cs, double& sn) {
  // 270 degrees is 3 turns, giving cosine 0 and sine -1; -90 gives q = -1, which becomes 3 and the
  // same pair. std::cos would leave about 6e-17 in place of 0. The 1e9 limit keeps the cast in
  // range.
  double turns = degrees / 90.0;
  if (turns == std::floor(turns) && std::fabs(turns) < 1e9) {
    static const double c[4] = {1, 0, -1, 0}, s[4] = {0, 1, 0, -1};
    long long q = static_cast<long long>(turns) % 4;
    if (q < 0) q += 4;
    cs = c[q];
    sn = s[q];
    return;
  }
  double r = degrees * math::PI / 180.0;
  cs = std::cos(r);
  sn = std::sin(r);
}

}  // namespace

// The length of the transformed x axis, so never negative: a = -1, b = 0 reads as scale 1 with a
// rotation of 180.
double DisplayObject::scaleX() const { return std::sqrt(matrix_.a * matrix_.a + matrix_.b * matrix_.b); }

double DisplayObject::scaleY() const { return std::sqrt(matrix_.c * matrix_.c + matrix_.d * matrix_.d); }

double DisplayObject::rotation() const { return std::atan2(matrix_.b, matrix_.a) * 180.0 / math::PI; }

void DisplayObject::setRotation(double degrees) {
  if (!std::isfinite(degrees)) return;
  // Read before the matrix is overwritten. Scales 2 and 3 turned to 90 degrees give a = 0, b = 2,
  // c = -3, d = 0; tx and ty stay.
  double sx = scaleX(), sy = scaleY();
  double cs, sn;
  cosSin(degrees, cs, sn);
  matrix_.a = cs * sx;
  matrix_.b = sn * sx;
  matrix_.c = -sn * sy;
  matrix_.d = cs * sy;
}

Rect DisplayObject::getBounds() const {
  Rect r;
  if (!boundsUnder(Matrix(), r)) return Rect();
  return r;
}

Container::~Container() {
  // Children held elsewhere live on and would otherwise point at a destroyed parent.
  for (auto& c : children_)
    if (c && c->parent_ == this) c->parent_ = nullptr;
}

const DisplayObjectPtr& Container::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullChild();
  return children_[static_cast<size_t>(index)];
}

int Container::getChildIndex(const DisplayObject* child) const {
  // The parent pointer rules out strangers without a search.
  if (!child || child->parent_ != this) return -1;
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

bool Container::contains(const DisplayObject* o) const {
  for (; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

bool Container::addChild(DisplayObjectPtr child) {
  int top = numChildren();
  // A child that is already here is taken out first, so with 3 children it goes to index 2, not 3.
  if (child && child->parent_ == this) --top;
  return addChildAt(std::move(child), top);
}

bool Container::addChildAt(DisplayObjectPtr child, int index) {
  // Both refusals come before any change, so false means that nothing moved. A cycle would make
  // the walks through the tree endless.
  if (!child) return false;
  // The child may not be this container or one of its ancestors.
  for (const DisplayObject* p = this; p; p = p->parent_)
    if (p == child.get()) return false;
  // `child` keeps the object alive while its old parent lets go. The index is clamped afterwards
  // because the removal may have shortened this very list.
  if (child->parent_) child->parent_->removeChild(child.get());
  index = std::clamp(index, 0, numChildren());
  child->parent_ = this;
  children_.insert(children_.begin() + index, std::move(child));
  return true;
}

// A stranger gets index -1, which removeChildAt answers with null.
DisplayObjectPtr Container::removeChild(const DisplayObject* child) { return removeChildAt(getChildIndex(child)); }

DisplayObjectPtr Container::removeChildAt(int index) {
  if (index < 0 || index >= numChildren()) return nullptr;
  DisplayObjectPtr c = std::move(children_[static_cast<size_t>(index)]);
  children_.erase(children_.begin() + index);
  if (c && c->parent_ == this) c->parent_ = nullptr;
  return c;
}

void Container::removeChildren() {
  // The children are let go when `old` ends, after the list is empty and the parent pointers are
  // cleared, so a child destroyed here meets no half-changed container.
  auto old = std::move(children_);
  children_.clear();
  for (auto& c : old)
    if (c && c->parent_ == this) c->parent_ = nullptr;
}

bool Container::boundsUnder(const Matrix& m, Rect& out) const {
  bool any = false;
  Rect r;
  for (auto& c : children_) {
    if (!c || !c->visible) continue;
    Matrix cm = c->matrix();
    // The child's own matrix applies first, then the outer one. `out` stays untouched when no
    // visible child draws anything.
    cm.concat(m);
    if (c->boundsUnder(cm, r)) unite(out, any, r);
  }
  return any;
}

bool BitmapNode::boundsUnder(const Matrix& m, Rect& out) const {
  if (!bitmapData || bitmapData->width() <= 0 || bitmapData->height() <= 0) return false;
  double w = bitmapData->width(), h = bitmapData->height();
  // All four corners count, since a turn can make any of them the outermost: 10 × 20 pixels turned
  // by 90 degrees cover x -20 to 0 and y 0 to 10.
  Point p[4] = {m.apply(0, 0), m.apply(w, 0), m.apply(0, h), m.apply(w, h)};
  double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  out = Rect(x0, y0, x1 - x0, y1 - y0);
  return true;
}

}  // namespace kit::display

// Scripts reach the placement, look and children of display objects (the atlas symbols) by name.
#include "kit/Reflect.h"

namespace kit::display {

KIT_REFLECT_CLASS(DisplayObject, "openfl.display.DisplayObject") {
  cls.field("name", &DisplayObject::name);
  cls.field("visible", &DisplayObject::visible);
  cls.property("alpha", [](DisplayObject& d) { return d.alpha; },
               [](DisplayObject& d, const Value& v) {
                 // Returning false refuses the value; a NaN or infinity would otherwise spread to
                 // everything drawn with it.
                 if (!v.isNumber() || !std::isfinite(v.asNumber())) return false;
                 d.alpha = v.asNumber();
                 return true;
               });
  cls.property("x", [](DisplayObject& d) { return d.x(); },
               [](DisplayObject& d, const Value& v) {
                 if (!v.isNumber() || !std::isfinite(v.asNumber())) return false;
                 d.setX(v.asNumber());
                 return true;
               });
  cls.property("y", [](DisplayObject& d) { return d.y(); },
               [](DisplayObject& d, const Value& v) {
                 if (!v.isNumber() || !std::isfinite(v.asNumber())) return false;
                 d.setY(v.asNumber());
                 return true;
               });
  cls.readonly("scaleX", [](DisplayObject& d) { return d.scaleX(); });
  cls.readonly("scaleY", [](DisplayObject& d) { return d.scaleY(); });
  cls.readonly("rotation", [](DisplayObject& d) { return d.rotation(); });
}

// A sheet rectangle on the display list: its pixels are read only (a null sheet would draw garbage).
KIT_REFLECT_CLASS(BitmapNode, "openfl.display.Bitmap") {
  cls.base<DisplayObject>();
  cls.readonly("bitmapData", [](BitmapNode& b) { return Value::object(b.bitmapData); });
  cls.field("smoothing", &BitmapNode::smoothing);
}

KIT_REFLECT_CLASS(Container, "openfl.display.DisplayObjectContainer") {
  cls.base<DisplayObject>();
  cls.readonly("numChildren", [](Container& c) { return c.numChildren(); });
  cls.readonly("children", [](Container& c) {
    // A fresh array each time: a script that changes it does not change the container.
    Value out = Value::array();
    for (const auto& child : c.children()) out.push(Value::object(child));
    return out;
  });
  cls.method("getChildAt", [](Container& c, int index) {
    return index >= 0 && index < c.numChildren() ? Value::object(c.getChildAt(index)) : Value();
  });
}

}  // namespace kit::display
