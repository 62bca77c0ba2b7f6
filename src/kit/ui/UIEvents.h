#pragma once
// How editor widgets' events reach the screen (the UI kit's FlxUI.event). A widget raises an event
// by a static call; it goes at once, inside the widget's own code, to the leaf screen: the current
// screen, or its open overlay, or that overlay's own, down to the last. When that leaf is a UI screen
// (UIState or UISubState) its getEvent is called; otherwise the event is dropped, so while a plain
// overlay (a fade, a pause menu) is open the screen below receives no widget events.
//
// A UI screen can also hold every widget but one off input (forceFocus), as an open dropdown does
// with the other widgets of its screen.
//
// Main thread only.
#include <string>

#include "kit/State.h"
#include "kit/Value.h"

namespace kit {

class Basic;

// What makes a screen or an overlay a UI screen.
class UIScreen {
 public:
  virtual ~UIScreen() = default;

  // The hook of every widget event; does nothing by default. `data` and `params` as the widget
  // gives them (null when it has none).
  virtual void getEvent(const std::string& name, Basic* sender, const Value& data, const Value& params) {
    (void)name;
    (void)sender;
    (void)data;
    (void)params;
  }

  // While `on`, only `widget` takes input among the widgets of the game's UI screens; `on` false
  // releases it (whichever widget asks).
  void forceFocus(bool on, const Basic* widget) { focusHolder_ = on ? widget : nullptr; }
  const Basic* focusHolder() const { return focusHolder_; }

 private:
  const Basic* focusHolder_ = nullptr;
};

// A screen (FlxUIState) and an overlay (FlxUISubState) that receive widget events.
class UIState : public State, public UIScreen {};
class UISubState : public SubState, public UIScreen {
 public:
  using SubState::SubState;
};

// What every widget keeps for its events.
struct UIWidget {
  // False silences the widget's events; its callbacks still run.
  bool broadcastToFlxUI = true;
  // Handed with every event (null unless set).
  Value params;
};

namespace ui {

// The leaf screen of the running game (null without one).
State* leafScreen();
// Delivers an event to the leaf screen when it is a UI screen; true when delivered.
bool event(const std::string& name, Basic* sender, const Value& data = Value(), const Value& params = Value());
// A widget's event: nothing when its broadcastToFlxUI is false; else as event, with its params.
bool raise(const UIWidget& widget, const std::string& name, Basic* sender, const Value& data = Value());
// False while a UI screen of the running game (the screen or one of its overlays) holds the focus
// for another widget.
bool inputAllowed(const Basic* widget);

}  // namespace ui

}  // namespace kit
