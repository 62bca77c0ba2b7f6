#pragma once
// A small retained display list: display objects with a 2D matrix, a colour transform and alpha;
// containers with ordered children (index 0 is drawn first, at the bottom); bitmaps over kit::Bitmap
// pixels. Draw a tree into a bitmap with kit::display::draw (Draw.h).
//
// Children are held by shared pointers; a child knows its parent by a plain pointer that the parent
// clears when it lets the child go (or is destroyed), so a child may outlive its parent safely.
#include <memory>
#include <string>
#include <vector>

#include "kit/Bitmap.h"
#include "kit/Math.h"
#include "kit/display/ColorTransform.h"

namespace kit::display {

class Container;
class BitmapNode;

// A named frame of a timeline.
struct FrameLabel {
  std::string name;
  int frame = 0;
  bool operator==(const FrameLabel& o) const { return name == o.name && frame == o.frame; }
};

class DisplayObject {
 public:
  DisplayObject() = default;
  virtual ~DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  std::string name;
  bool visible = true;
  double alpha = 1;  // multiplies the alpha of everything the object draws
  ColorTransform colorTransform;

  // Placement in the parent's coordinates.
  const Matrix& matrix() const { return matrix_; }
  void setMatrix(const Matrix& m) { matrix_ = m; }
  double x() const { return matrix_.tx; }
  double y() const { return matrix_.ty; }
  void setX(double v) { matrix_.tx = v; }
  void setY(double v) { matrix_.ty = v; }
  double scaleX() const;
  double scaleY() const;
  // Rotation in degrees (positive turns clockwise on screen, y down). Setting it keeps the scales
  // and the position; quarter turns are exact.
  double rotation() const;
  void setRotation(double degrees);

  Container* parent() const { return parent_; }

  // Bounds of what the object draws, in its own coordinates (its own matrix not applied); an empty
  // rectangle at (0, 0) when it draws nothing.
  Rect getBounds() const;
  // Bounds of what it draws once `m` maps its own coordinates; false when it draws nothing.
  virtual bool boundsUnder(const Matrix& m, Rect& out) const = 0;

  virtual const Container* asContainer() const { return nullptr; }
  virtual const BitmapNode* asBitmap() const { return nullptr; }

 private:
  friend class Container;
  Matrix matrix_;
  Container* parent_ = nullptr;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

class Container : public DisplayObject {
 public:
  Container() = default;
  ~Container() override;

  int numChildren() const { return static_cast<int>(children_.size()); }
  // The child at `index`, or null out of range.
  const DisplayObjectPtr& getChildAt(int index) const;
  int getChildIndex(const DisplayObject* child) const;  // -1 when it is not a child
  // True when `o` is this container or lies anywhere below it.
  bool contains(const DisplayObject* o) const;

  // Adds on top (addChild) or at `index` (clamped to 0 … numChildren). A child of another container
  // moves here; a child of this one moves to the new index. Adding null, the container itself or one
  // of its ancestors is refused (false).
  bool addChild(DisplayObjectPtr child);
  bool addChildAt(DisplayObjectPtr child, int index);
  // The removed child, or null when `child` is not a child / the index is out of range.
  DisplayObjectPtr removeChild(const DisplayObject* child);
  DisplayObjectPtr removeChildAt(int index);
  void removeChildren();

  const std::vector<DisplayObjectPtr>& children() const { return children_; }

  bool boundsUnder(const Matrix& m, Rect& out) const override;
  const Container* asContainer() const override { return this; }

 private:
  std::vector<DisplayObjectPtr> children_;
};

enum class PixelSnapping { Never, Auto, Always };

// Shows bitmap pixels with its top-left corner at its origin.
class BitmapNode : public DisplayObject {
 public:
  explicit BitmapNode(BitmapPtr data = nullptr, PixelSnapping snapping = PixelSnapping::Auto, bool smooth = false)
      : bitmapData(std::move(data)), pixelSnapping(snapping), smoothing(smooth) {}

  BitmapPtr bitmapData;
  // Auto: the position is rounded to whole pixels when the bitmap is drawn unrotated at scale 1.
  PixelSnapping pixelSnapping;
  bool smoothing;  // bilinear filtering when drawn scaled or rotated (and the draw asks for smoothing)

  bool boundsUnder(const Matrix& m, Rect& out) const override;
  const BitmapNode* asBitmap() const override { return this; }
};

using ContainerPtr = std::shared_ptr<Container>;
using BitmapNodePtr = std::shared_ptr<BitmapNode>;

}  // namespace kit::display
