#pragma once
// Scripted mouse and keys for widget tests: each call queues the window events a player's hand
// would make; the game hears them at its next step.
#include <string>

#include "kit/Game.h"
#include "kit/Keyboard.h"
#include "platform/Event.h"
#include "support/TestGame.h"

namespace testing_support {

class ScriptedInput {
 public:
  explicit ScriptedInput(TestGame& game) : game_(game) {}

  void moveTo(int x, int y, bool step = true) {
    mouse(platform::EventType::MouseMove, x, y);
    if (step) game_.step();
  }
  // A press at (x, y), heard by the next update.
  void pressAt(int x, int y) {
    mouse(platform::EventType::MouseMove, x, y);
    mouse(platform::EventType::MouseDown, x, y);
    game_.step();
  }
  void releaseAt(int x, int y) {
    mouse(platform::EventType::MouseMove, x, y);
    mouse(platform::EventType::MouseUp, x, y);
    game_.step();
  }
  void clickAt(int x, int y) {
    pressAt(x, y);
    releaseAt(x, y);
  }

  void keyDown(int code, int mods = 0, bool repeat = false) { key(platform::EventType::KeyDown, code, mods, repeat); }
  void keyUp(int code, int mods = 0) { key(platform::EventType::KeyUp, code, mods, false); }
  // A stroke of one key: down and up, with the modifier flags the window would report.
  void tap(int code, int mods = 0) {
    keyDown(code, mods);
    keyUp(code, mods);
  }
  // Characters as the window's text input gives them, each after the key-down of its stroke.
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
  void mouse(platform::EventType type, int x, int y) {
    platform::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = platform::MouseLeft;
    game_.game->injectEvent(e);
  }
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
