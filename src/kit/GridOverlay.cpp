/*
 * Makes a sprite showing a two-colour grid, either a checkerboard or vertical stripes. The picture
 * is painted once per combination of sizes, mode and colours, kept in the graphic cache, and
 * shared by later sprites that ask for the same grid.
 */
#include "kit/GridOverlay.h"

#include <algorithm>
#include <string>

#include "kit/Bitmap.h"
#include "kit/G.h"
#include "kit/Graphic.h"

namespace kit {

std::shared_ptr<Sprite> GridOverlay::create(int cellWidth, int cellHeight, int width, int height, bool alternate,
                                            Color color1, Color color2) {
  // -1 must be replaced before the clamping below, which would turn it into 1.
  if (width == -1) width = G::width;
  if (height == -1) height = G::height;
  width = std::max(1, width);
  height = std::max(1, height);
  cellWidth = std::max(1, cellWidth);
  cellHeight = std::max(1, cellHeight);

  // Built from the final sizes, so -1 and the same size given explicitly find one picture.
  const std::string key = "grid:" + std::to_string(cellWidth) + "x" + std::to_string(cellHeight) + ":" +
                          std::to_string(width) + "x" + std::to_string(height) + ":" + (alternate ? "a" : "n") +
                          ":" + std::to_string(static_cast<uint32_t>(color1)) + ":" +
                          std::to_string(static_cast<uint32_t>(color2));
  GraphicPtr graphic = G::bitmap().get(key);
  if (!graphic) {
    auto bitmap = Bitmap::create(width, height, color1);
    int row = 0;
    for (int y = 0; y < height; y += cellHeight, ++row) {
      int column = 0;
      for (int x = 0; x < width; x += cellWidth, ++column) {
        // With alternate, row 1 column 0 sums to 1 and takes color2; without it the row is ignored
        // and columns form stripes.
        const bool first = ((column + (alternate ? row : 0)) % 2) == 0;
        if (!first)
          bitmap->fillRect(Rect{static_cast<double>(x), static_cast<double>(y), static_cast<double>(cellWidth),
                                static_cast<double>(cellHeight)},
                           color2);
      }
    }
    graphic = G::bitmap().addBitmap(bitmap, false, key);
  }
  auto sprite = std::make_shared<Sprite>(0, 0);
  sprite->loadGraphic(graphic);
  return sprite;
}

}  // namespace kit
