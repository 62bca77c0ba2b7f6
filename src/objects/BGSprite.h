#pragma once
// A piece of a stage: a still image (inactive: drawn but not updated), or an animated Sparrow sheet
// whose first animation is its idle, replayed on beats through dance().
#include <optional>
#include <string>
#include <vector>

#include "kit/Sprite.h"

namespace brisko {

class BGSprite : public kit::Sprite {
 public:
  // `library` "" = the normal lookup. Each name in `animArray` is both an animation's name and its
  // frame prefix.
  explicit BGSprite(const std::string& image = "", const std::string& library = "", double x = 0, double y = 0,
                    double scrollX = 1, double scrollY = 1, const std::vector<std::string>& animArray = {},
                    bool loop = false);

  // The animation dance() replays; none for a still image.
  std::optional<std::string> idleAnim;

  void dance(bool force = false);
};

}  // namespace brisko
