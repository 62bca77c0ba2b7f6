#pragma once
// A line of alphabet text that keeps itself at an offset from another sprite (values beside option
// rows, key names, modifier values). It places itself before the text's own update, copies the
// tracked sprite's visibility (and optionally its alpha), and never glides as a menu row.
#include <memory>
#include <string>

#include "kit/Sprite.h"
#include "objects/Alphabet.h"

namespace brisko {

class AttachedText : public Alphabet {
 public:
  explicit AttachedText(const std::string& text = "", double offsetX = 0, double offsetY = 0, bool bold = false,
                        double scale = 1);

  double offsetX = 0;
  double offsetY = 0;
  // Not owned: only read.
  std::shared_ptr<kit::Sprite> sprTracker;
  bool copyVisible = true;
  bool copyAlpha = false;

  void update(double elapsed) override;
};

}  // namespace brisko
