#pragma once
// The short burst drawn over a receptor when a note is hit well. The play screen keeps a group of
// them and recycles them: each request takes a dead splash (or a new one), sets it up at the
// receptor with the lane, skin and colour shift, and the splash kills itself when its animation
// has played.
#include <memory>
#include <optional>
#include <string>

#include "kit/Sprite.h"
#include "objects/ColorSwap.h"

namespace brisko {

class NoteSplash : public kit::Sprite {
 public:
  NoteSplash(double x = 0, double y = 0, int lane = 0);

  ColorSwapPtr colorSwap;
  // The skin whose animations are loaded (none before the first load).
  std::optional<std::string> textureLoaded;

  // Places the splash up and to the left of the receptor at (x, y), loads `skin` when it is not
  // the one loaded (none: the chart's splash skin, else "noteSplashes"), takes the colour shifts
  // as they are (already scaled) and starts one of the lane's two bursts at 22-26 frames per
  // second.
  void setupNoteSplash(double x, double y, int lane = 0, const std::optional<std::string>& skin = std::nullopt,
                       double hueColor = 0, double satColor = 0, double brtColor = 0);
  // The Sparrow atlas of the skin and the eight bursts.
  void loadAnims(const std::string& skin);
  // Kills the splash once its burst has finished, then the sprite update.
  void update(double elapsed) override;

  // The chart's splash skin when it names one, else "noteSplashes".
  static const std::string& defaultSkin();
};

using NoteSplashPtr = std::shared_ptr<NoteSplash>;

}  // namespace brisko
