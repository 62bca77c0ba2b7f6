#pragma once
// The keyboard (the framework's FlxG.keys): key states in the framework's key codes, key-down and
// key-up listeners that hear each event as it arrives, and the table of key names.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/Input.h"
#include "kit/Service.h"

namespace kit {

// The framework's key codes (web-style codes).
namespace Key {
inline constexpr int ANY = -2, NONE = -1;
inline constexpr int A = 65, B = 66, C = 67, D = 68, E = 69, F = 70, G = 71, H = 72, I = 73, J = 74, K = 75,
                     L = 76, M = 77, N = 78, O = 79, P = 80, Q = 81, R = 82, S = 83, T = 84, U = 85, V = 86,
                     W = 87, X = 88, Y = 89, Z = 90;
inline constexpr int ZERO = 48, ONE = 49, TWO = 50, THREE = 51, FOUR = 52, FIVE = 53, SIX = 54, SEVEN = 55,
                     EIGHT = 56, NINE = 57;
inline constexpr int PAGEUP = 33, PAGEDOWN = 34, END = 35, HOME = 36, INSERT = 45, DELETE = 46, ESCAPE = 27,
                     BACKSPACE = 8, TAB = 9, ENTER = 13, SHIFT = 16, CONTROL = 17, ALT = 18, CAPSLOCK = 20,
                     SPACE = 32;
inline constexpr int LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40;
inline constexpr int MINUS = 189, PLUS = 187, SEMICOLON = 186, COMMA = 188, PERIOD = 190, SLASH = 191,
                     GRAVEACCENT = 192, LBRACKET = 219, BACKSLASH = 220, RBRACKET = 221, QUOTE = 222,
                     PRINTSCREEN = 301;
inline constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119, F9 = 120,
                     F10 = 121, F11 = 122, F12 = 123;
inline constexpr int NUMPADZERO = 96, NUMPADONE = 97, NUMPADTWO = 98, NUMPADTHREE = 99, NUMPADFOUR = 100,
                     NUMPADFIVE = 101, NUMPADSIX = 102, NUMPADSEVEN = 103, NUMPADEIGHT = 104, NUMPADNINE = 105,
                     NUMPADMULTIPLY = 106, NUMPADPLUS = 107, NUMPADMINUS = 109, NUMPADPERIOD = 110;
// Highest key code in the table.
inline constexpr int MAX_CODE = 301;
}  // namespace Key

// Every named key code (ANY and NONE included), ascending by code.
const std::vector<std::pair<int, std::string>>& keyTable();
// Name → code, case-insensitive ("left", "LEFT" → 37); an unknown name gives NONE (-1).
int keyFromName(std::string_view name);
// Code → upper-case name ("PLUS" for 187, "ANY" for -2, "NONE" for -1); "" for a code without a name.
std::string keyName(int code);
// True for the codes of real keys in the table (not ANY or NONE).
bool isKeyCode(int code);

// Modifier keys held with a key event, as flags (Command is the macOS command key; AltGr the
// right Alt of layouts that type a third character with it).
namespace KeyMod {
inline constexpr int SHIFT = 1, CONTROL = 2, ALT = 4, COMMAND = 8, ALTGR = 16;
}  // namespace KeyMod

struct KeyEvent {
  int keyCode = Key::NONE;
  double timeMs = 0;  // when the key went down or up (the game clock, as G::ticks())
  bool repeat = false;
  int mods = 0;  // KeyMod flags the window reported with the key
};

class Keyboard : public Service {
 public:
  static Keyboard& instance();

  // When false, key events leave the key states alone (states still settle each step; listeners
  // are still called).
  bool enabled = true;
  // Screen switches and substate openings release every key (next step shows them just released).
  bool resetOnStateSwitch = true;
  // Keys whose browser action a web build would hold back. A desktop window has no such actions:
  // the list is kept for scripts and does nothing.
  std::vector<int> preventDefaultKeys;

  // One key, or ANY (-2: some key is in the state) or NONE (-1: no key is).
  bool pressed(int key) const { return checkStatus(key, InputState::Pressed); }
  bool justPressed(int key) const { return checkStatus(key, InputState::JustPressed); }
  bool released(int key) const { return checkStatus(key, InputState::Released); }
  bool justReleased(int key) const { return checkStatus(key, InputState::JustReleased); }
  // A lookup by name ("LEFT", "any", ...); an unknown name is false.
  bool pressed(std::string_view name) const { return named(name, InputState::Pressed); }
  bool justPressed(std::string_view name) const { return named(name, InputState::JustPressed); }
  bool released(std::string_view name) const { return named(name, InputState::Released); }
  bool justReleased(std::string_view name) const { return named(name, InputState::JustReleased); }
  bool checkStatus(int key, InputState state) const;

  // True if any listed key (ANY and NONE allowed) is in the state; an empty list is false.
  bool anyPressed(const std::vector<int>& keys) const { return anyCheck(keys, InputState::Pressed); }
  bool anyJustPressed(const std::vector<int>& keys) const { return anyCheck(keys, InputState::JustPressed); }
  bool anyJustReleased(const std::vector<int>& keys) const { return anyCheck(keys, InputState::JustReleased); }
  bool anyCheck(const std::vector<int>& keys, InputState state) const;

  // The lowest key code in the state, -1 if none.
  int firstPressed() const { return first(InputState::Pressed); }
  int firstJustPressed() const { return first(InputState::JustPressed); }
  int firstJustReleased() const { return first(InputState::JustReleased); }
  // Every pressed key, ascending.
  std::vector<int> getIsDown() const;

  // Releases every key (a held key shows just released at the next step).
  void reset();

  // Listeners hear each key event as it arrives, before the step that follows; the key states
  // already include the event. Auto-repeat key-downs reach the listeners with `repeat` set.
  int addKeyDownListener(std::function<void(const KeyEvent&)> fn);
  int addKeyUpListener(std::function<void(const KeyEvent&)> fn);
  // Text typed into the window (UTF-8, as the keyboard layout and input method give it), heard
  // while the window's text input is on; it follows the key-down of the stroke that typed it.
  int addTextInputListener(std::function<void(const std::string&)> fn);
  // Removes a listener of any kind; false when the id is unknown. Safe inside a listener.
  bool removeListener(int id);

  // Service.
  int order() const override { return 100; }
  void update(double elapsed) override;
  void handleEvent(const platform::Event& event) override;
  void onStateSwitch() override;
  void onGameReset() override { reset(); }
  void onFocusLost() override { reset(); }
  void onSubStateOpened() override;

  // Everything back to a fresh keyboard: all keys released without just-states, listeners dropped
  // (a new game object starts from here).
  void clearAll();

 private:
  Keyboard() = default;
  bool named(std::string_view name, InputState state) const;
  bool anyKeyIn(InputState state) const;
  int first(InputState state) const;

  std::array<InputButton, Key::MAX_CODE + 1> keys_{};
  ListenerList<KeyEvent> downListeners_, upListeners_;
  ListenerList<std::string> textListeners_;
  int nextListenerId_ = 1;
};

}  // namespace kit
