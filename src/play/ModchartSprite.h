#pragma once
// A sprite made by a song's script, kept under a tag by the play screen.
#include <memory>

#include "kit/Sprite.h"

namespace brisko {

class ModchartSprite : public kit::Sprite {
 public:
  // Antialiasing follows the setting.
  explicit ModchartSprite(double x = 0, double y = 0);

  // Set once the sprite joined the play screen's draw list.
  bool wasAdded = false;
};

using ModchartSpritePtr = std::shared_ptr<ModchartSprite>;

}  // namespace brisko
