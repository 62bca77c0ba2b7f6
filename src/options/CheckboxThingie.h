#pragma once
// The animated check box beside every yes/no row of the settings pages and the gameplay
// modifiers: it follows its label (130 px left of it, 30 px lower), takes the label's opacity, and
// animates between its unchecked and checked looks whenever its value changes. It holds no setting;
// the page sets its value from the row.
#include <memory>
#include <string>

#include "kit/Sprite.h"

namespace brisko {

class CheckboxThingie : public kit::Sprite {
 public:
  struct Look {
    const char* name;
    const char* prefix;  // in the atlas "checkboxanim"
    double offsetX, offsetY;
  };
  // The resting and turning looks, each with its own draw offset.
  static constexpr Look kLooks[4] = {
      {"unchecked", "checkbox0", 0, 2},
      {"unchecking", "checkbox anim reverse", 25, 28},
      {"checking", "checkbox anim0", 34, 25},
      {"checked", "checkbox finish", 3, 12},
  };

  // Built at rest: checked shows "checked" at once, without the turn.
  CheckboxThingie(double x = 0, double y = 0, bool checked = false);

  std::shared_ptr<kit::Sprite> sprTracker;  // the label followed (not owned: only read)
  bool copyAlpha = true;
  double offsetX = 0;
  double offsetY = 0;

  bool daValue() const { return daValue_; }
  // Starts the turn toward the new value unless the box already rests or turns that way.
  bool set_daValue(bool check);
  // The end of a turn: the box comes to rest on that side.
  void animationFinished(const std::string& name);

  void update(double elapsed) override;

 private:
  // Plays a look from its first frame with its draw offset.
  void show(const char* name);
  bool daValue_ = false;
};

}  // namespace brisko
