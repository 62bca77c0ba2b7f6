#pragma once
// A text made by a song's script, kept under a tag by the play screen: 16-pixel white text with a
// black outline, centred in its field, on the HUD camera and fixed to the screen.
#include <memory>
#include <string>

#include "kit/Text.h"

namespace brisko {

class ModchartText : public kit::Text {
 public:
  // A width of 0 lets the text grow with its content.
  ModchartText(double x, double y, const std::string& text, double width);

  // Set while the text is in a screen's draw list through the script.
  bool wasAdded = false;
};

using ModchartTextPtr = std::shared_ptr<ModchartText>;

}  // namespace brisko
