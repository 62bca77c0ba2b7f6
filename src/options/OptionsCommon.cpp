/*
 * Builds the shared menu backdrop, which should be added before a page's own sprites so that it
 * lies behind them.
 */
#include "options/OptionsCommon.h"

#include "core/Paths.h"
#include "kit/G.h"
#include "kit/Sound.h"
#include "startup/ClientPrefs.h"

namespace brisko::options {

void addBackdrop(kit::Group& to) {
  for (const char* image : {"menu/other-stuff/bg", "menu/other-stuff/menu_lines"}) {
    auto layer = std::make_shared<kit::Sprite>();
    // Without the graphic the layer is still added.
    if (auto g = Paths::returnGraphic(image)) layer->loadGraphic(g);
    layer->screenCenter();
    layer->scale.set(1.25, 1.25);
    layer->antialiasing = ClientPrefs::globalAntialiasing;
    to.add(layer);
  }
}

}  // namespace brisko::options
