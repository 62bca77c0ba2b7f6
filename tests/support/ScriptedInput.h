#pragma once
// Scripted mouse and keys for widget tests: the mouse of WidgetScript.h, plus the key strokes and
// typed text a player's hand would make; the game hears them at its next step.
#include <string>

#include "kit/Game.h"
#include "platform/Event.h"
#include "support/TestGame.h"
#include "support/WidgetScript.h"

namespace testing_support {

class ScriptedInput : public ScriptedMouse {
 public:
  explicit ScriptedInput(TestGame& game) : ScriptedMouse(game), game_(game) {}

  // `mods`: the platform's modifier flags the window reports with the key.
  void keyDown(int code, int mods = 0, bool repeat = false) { key(platform::EventType::KeyDown, code, mods, repeat); }
  void keyUp(int code, int mods = 0) { key(platform::EventType::KeyUp, code, mods, false); }
  // A stroke of one key: down and up.
  void tap(int code, int mods = 0) {
    keyDown(code, mods);
    keyUp(code, mods);
  }
  // Characters as the window's text input gives them (after the key-down of their stroke).
  void type(const std::string& text) {
    platform::Event e;
    e.type = platform::EventType::TextInput;
    e.text = text;
    game_.game->injectEvent(e);
  }
  // A typed character with its stroke (the key's code does not matter to text fields).
  void typeKey(int code, const std::string& text, int mods = 0) {
    keyDown(code, mods);
    type(text);
    keyUp(code, mods);
  }
  void step() { game_.step(); }

 private:
  void key(platform::EventType type, int code, int mods, bool repeat) {
    platform::Event e;
    e.type = type;
    e.keyCode = code;
    e.mods = mods;
    e.repeat = repeat;
    game_.game->injectEvent(e);
  }
  TestGame& game_;
};

}  // namespace testing_support
