#pragma once
// The plain button (the framework's FlxButton): a three-frame sprite (normal, highlight, pressed)
// with a text label, driven by the left mouse button. A click is a release over the button after a
// press that began on it; the window's mouse-up runs it at once (before the next frame's update).
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"

namespace kit {

class Button : public Sprite {
 public:
  static constexpr int NORMAL = 0, HIGHLIGHT = 1, PRESSED = 2;

  // One of the button's events: a callback and a sound played after it (either may be empty).
  struct Event {
    std::function<void()> callback;
    SoundAssetPtr sound;
  };

  Button(double x = 0, double y = 0, const std::string& text = "", std::function<void()> onClick = {});
  ~Button() override;

  std::shared_ptr<Text> label;
  // Where the label sits relative to the button, and its alpha (times the button's), per status.
  std::array<Point, 3> labelOffsets{{{-1, 3}, {-1, 3}, {-1, 4}}};
  std::array<double, 3> labelAlphas{{0.8, 1.0, 0.5}};
  int status = NORMAL;
  // A held button entering the button shows it pressed (it still clicks only when the press began
  // on it).
  bool allowSwiping = true;
  Event onUp, onDown, onOver, onOut;

  std::string text() const { return label ? label->text() : std::string(); }
  void setText(const std::string& text);

  void update(double elapsed) override;
  void draw() override;
  void destroy() override;

  // The pointer over the button on any of its cameras.
  bool pointerOver() const;

 private:
  void fire(Event& e);
  void click();
  void placeLabel();
  void listen();

  int shownStatus_ = -1;
  bool pressedOnThis_ = false;
  int upListener_ = 0;
};

}  // namespace kit
