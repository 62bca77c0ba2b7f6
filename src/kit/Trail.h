#pragma once
// After-image trail of a sprite (the framework add-on's FlxTrail): a sprite group of `length`
// copies that take the target's recent positions (and angle, scale, frame and flips), the newest
// the most opaque. Snapshots are taken every `delay` updates (frames, not seconds). The copies are
// never updated themselves, so the target's animation is untouched. Add the trail before its
// target to draw it behind.
#include <memory>
#include <string>
#include <vector>

#include "kit/Graphic.h"
#include "kit/Group.h"

namespace kit {

class Trail : public TypedSpriteGroup<Sprite> {
 public:
  // `graphic` (optional) replaces the target's frames for the copies.
  Trail(std::shared_ptr<Sprite> target, GraphicPtr graphic = nullptr, int length = 10, int delay = 3,
        double alpha = 0.4, double diff = 0.05);

  std::shared_ptr<Sprite> target;
  int delay = 3;
  bool xEnabled = true, yEnabled = true;  // kept for scripts; not read (as in the framework)
  bool rotationsEnabled = true;
  bool scalesEnabled = true;
  bool framesEnabled = true;

  int length() const { return trailLength_; }
  // Adds `amount` copies continuing the alpha ramp (≤ 0 is ignored).
  void increaseLength(int amount);
  // Forgets the history and hides every copy.
  void resetTrail();
  // Loads a new image for every copy (null: the target's frames again).
  void changeGraphic(GraphicPtr graphic);
  void changeValuesEnabled(bool angle, bool x = true, bool y = true, bool scale = true);

  void update(double elapsed) override;
  void destroy() override;

 private:
  struct Snapshot {
    Point position;
    double angle = 0;
    Point scale{1, 1};
    int frameIndex = 0;
    bool flipX = false, flipY = false;
  };
  void loadCopy(Sprite& copy);

  GraphicPtr graphic_;
  Point spriteOrigin_;
  double transparency_ = 0.4;
  double difference_ = 0.05;
  int trailLength_ = 0;
  int counter_ = 0;
  std::vector<Snapshot> history_;  // newest first
};

}  // namespace kit
