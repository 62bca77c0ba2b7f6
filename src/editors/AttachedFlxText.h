#pragma once
// A text that follows a sprite: the chart editor's note-type numbers and event captions. After its
// own update it takes the tracked sprite's position (plus xAdd, yAdd), angle and alpha; visibility,
// scale, colour and camera stay its own. Without a tracked sprite it stays where it was put.
#include <memory>
#include <optional>
#include <string>

#include "kit/Sprite.h"
#include "kit/Text.h"

namespace brisko {

class AttachedFlxText : public kit::Text {
 public:
  AttachedFlxText(double x = 0, double y = 0, double fieldWidth = 0, const std::optional<std::string>& text = std::nullopt,
                  int size = 8, bool embeddedFont = true);

  // Not owned: only read. The editor drops its labels with the notes they follow.
  std::shared_ptr<kit::Sprite> sprTracker;
  double xAdd = 0;
  double yAdd = 0;

  void update(double elapsed) override;
  void destroy() override;
};

using AttachedFlxTextPtr = std::shared_ptr<AttachedFlxText>;

}  // namespace brisko
