#pragma once
// Buttons driven by the left mouse button.
//
// TypedButton is the shared core (the framework's FlxTypedButton): a sprite with a label of any
// sprite type, three statuses (normal, highlight, pressed) and four events. A click is a release
// over the button after a press that began on it; the window's mouse-up runs it at once (before the
// next frame's update).
//
// Button is the plain button (FlxButton): the 80 × 20 three-frame sheet and a text label. The UI
// buttons of the editors (ui/UIButton.h) are built on the same core.
//
// A callback may switch screens or remove and destroy the button: the button stays alive through
// the call and nothing of it is touched after it once it was destroyed.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"

namespace kit {

class TypedButton : public Sprite {
 public:
  static constexpr int NORMAL = 0, HIGHLIGHT = 1, PRESSED = 2;

  // One of the button's events: a callback and a sound played after it (either may be empty).
  struct Event {
    std::function<void()> callback;
    SoundAssetPtr sound;
  };

  ~TypedButton() override;

  // Where the label sits relative to the button, and its alpha (times the button's), per status.
  std::array<Point, 3> labelOffsets{{{-1, 3}, {-1, 3}, {-1, 4}}};
  std::array<double, 3> labelAlphas{{0.8, 1.0, 0.5}};
  int status = NORMAL;
  // A held button entering the button shows it pressed (it still clicks only when the press began
  // on it).
  bool allowSwiping = true;
  Event onUp, onDown, onOver, onOut;
  // Input is taken only while the screens' focus allows this button, or, when set, the widget it
  // belongs to (the items of an open dropdown's list ask for the dropdown).
  const Basic* inputOwner = nullptr;

  // The label as a sprite (null without one).
  virtual Sprite* labelSprite() const = 0;

  void update(double elapsed) override;
  void draw() override;
  void destroy() override;

  // The pointer over the button on any of its cameras.
  bool pointerOver() const;

 protected:
  TypedButton(double x, double y);

  // The mouse logic of one update.
  void updateButton();
  // Whether the mouse reaches the button now (the screens' focus allows it).
  virtual bool takesInput() const;
  // What each status change does; UI buttons extend them. Each may end with the button destroyed
  // (see destroyed()).
  virtual void onDownHandler();
  virtual void onOverHandler();
  virtual void onOutHandler();
  virtual void onUpHandler();
  // Runs an event's callback then its sound; the button is kept alive through the call.
  void fire(Event& e);
  // Places the label for the current status.
  virtual void placeLabel();
  // The animation shown for the current status.
  virtual const char* animationName() const;
  // Makes the shown animation follow the status (only when it changed, or always with `force`,
  // after a new picture).
  void showStatus(bool force = false);
  // Set by destroy(): nothing of the button may be used after a callback once this is true.
  bool destroyed() const { return destroyed_; }

 private:
  void listen();

  std::string shownAnimation_;
  bool pressedOnThis_ = false;
  bool destroyed_ = false;
  int upListener_ = 0;
};

class Button : public TypedButton {
 public:
  Button(double x = 0, double y = 0, const std::string& text = "", std::function<void()> onClick = {});

  std::shared_ptr<Text> label;

  Sprite* labelSprite() const override { return label.get(); }
  std::string text() const { return label ? label->text() : std::string(); }
  void setText(const std::string& text);

 protected:
  void placeLabel() override;

 private:
  // Whenever the button shows a new graphic, the label's field takes the button's width.
  const Graphic* labelFittedTo_ = nullptr;
};

}  // namespace kit
