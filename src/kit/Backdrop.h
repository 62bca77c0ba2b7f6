#pragma once
// A tiled, scrolling backdrop (the framework add-on's FlxBackdrop): one tile image repeated along
// the chosen axes with optional spacing, covering the game's view wherever the backdrop's position
// (moved by velocity like any sprite) and the camera's scroll (times the scroll factor) put it.
// Tiles are drawn as repeated quads of the tile frame, with the sprite's alpha and colour; angle,
// origin, flips, blend and shader are not applied.
#include <string>

#include "kit/Sprite.h"

namespace kit {

class Backdrop : public Sprite {
 public:
  Backdrop(const std::string& graphicPath = "", double scrollX = 1, double scrollY = 1, bool repeatX = true,
           bool repeatY = true, int spaceX = 0, int spaceY = 0);
  Backdrop(const GraphicPtr& graphic, double scrollX = 1, double scrollY = 1, bool repeatX = true,
           bool repeatY = true, int spaceX = 0, int spaceY = 0);

  bool repeatX = true, repeatY = true;
  // Seam fix: each tile grows by about one screen pixel.
  bool useScaleHack = true;

  int spaceX() const { return spaceX_; }
  int spaceY() const { return spaceY_; }
  void setSpacing(int spaceX, int spaceY);
  // Distance between tile origins in pixels (tile size plus spacing, times |scale|, truncated).
  int stepX() const { return stepX_; }
  int stepY() const { return stepY_; }
  int tileWidth() const { return tileW_; }
  int tileHeight() const { return tileH_; }

  // Shows one frame of an atlas as the tile.
  void loadFrame(const FramePtr& frame);

  void setFrames(const FramesPtr& frames, bool saveAnimations = false) override;
  void update(double elapsed) override;
  void draw() override;

 private:
  // Recomputes the tile step and the covered area (frameWidth/width become the area).
  void regenerate();
  void refreshIfChanged();
  void drawOnCamera(Camera& cam);

  int spaceX_ = 0, spaceY_ = 0;
  int tileW_ = 0, tileH_ = 0;
  int stepX_ = 0, stepY_ = 0;
  int areaW_ = 0, areaH_ = 0;
  Point builtScale_{1, 1};
  int builtGameW_ = 0, builtGameH_ = 0;
  FramePtr tile_;
};

}  // namespace kit
