/*
 * Styles a script-made text once, at construction, and registers the class for reflection with a
 * four-argument constructor.
 */
#include "play/ModchartText.h"

#include "core/Paths.h"
#include "kit/Reflect.h"
#include "play/PlayState.h"

namespace brisko {

ModchartText::ModchartText(double x, double y, const std::string& text, double width)
    : kit::Text(x, y, width, text, 16) {
  setFormat(Paths::fontPath("vcr.ttf"), 16, kit::colors::WHITE, kit::TextAlign::Center, kit::BorderStyle::Outline,
            kit::colors::BLACK);
  // Without a running play screen, or before that has its HUD camera, the text keeps the cameras
  // kit::Text gave it.
  if (auto play = PlayState::instance; play && play->camHUD) cameras = {play->camHUD};
  scrollFactor.set(0, 0);
  setBorderSize(2);
}

KIT_REFLECT_CLASS(ModchartText, "ModchartText") {
  cls.base<kit::Text>();
  cls.field("wasAdded", &ModchartText::wasAdded);
  cls.constructor([](double x, double y, const std::string& text, double width) {
    return std::make_shared<ModchartText>(x, y, text, width);
  });
}

}  // namespace brisko
