#pragma once
// Checkered grids (the framework's FlxGridOverlay): a sprite whose picture is cells of two
// alternating colours, as editors draw behind their rows and columns.
#include <memory>

#include "kit/Color.h"
#include "kit/Sprite.h"

namespace kit {

class GridOverlay {
 public:
  GridOverlay() = delete;

  // A sprite at (0, 0) showing a width × height grid of cellWidth × cellHeight cells (a width or
  // height of -1 means the game's size). The cell at the top left has color1; colours alternate
  // along each row, and with `alternate` each row starts with the other colour than the row above.
  // The picture is cached under its parameters, so building the same grid again adds nothing to
  // the graphic cache.
  static std::shared_ptr<Sprite> create(int cellWidth, int cellHeight, int width = -1, int height = -1,
                                        bool alternate = true, Color color1 = 0xFFE7E6E6,
                                        Color color2 = 0xFFD9D5D5);
};

}  // namespace kit
