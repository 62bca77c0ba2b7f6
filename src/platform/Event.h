#pragma once
// Neutral window and input events, translated from SDL so that nothing above the platform layer
// sees SDL types. Times are milliseconds on the platform clock (see platform::nowMs).
#include <cstdint>
#include <string>

namespace platform {

enum class EventType {
  None,
  Quit,
  KeyDown,
  KeyUp,
  TextInput,
  MouseMove,
  MouseDown,
  MouseUp,
  MouseWheel,
  MouseLeave,
  GamepadAdded,
  GamepadRemoved,
  GamepadButtonDown,
  GamepadButtonUp,
  GamepadAxis,
  WindowResized,
  FocusLost,
  FocusGained,
  FullscreenChanged,
};

// Modifier keys held with a key event, as flags of Event::mods. AltGr is the right Alt of layouts
// that type a third character with it (some systems report it as Control and Alt together).
enum KeyModifier { ModShift = 1, ModControl = 2, ModAlt = 4, ModCommand = 8, ModAltGr = 16 };

// Mouse buttons as the kit numbers them.
enum MouseButton { MouseLeft = 0, MouseMiddle = 1, MouseRight = 2 };

struct Event {
  EventType type = EventType::None;
  double timeMs = 0;      // when the event happened, platform clock
  int keyCode = -1;       // KeyDown/KeyUp: the framework's key code (already mapped)
  bool repeat = false;    // KeyDown: auto-repeat of a held key
  int mods = 0;           // KeyDown/KeyUp: KeyModifier flags held with the key
  int scancode = 0;       // raw SDL scancode, for diagnostics
  int x = 0, y = 0;       // mouse position in window pixels, or new window size
  int button = 0;         // mouse button, or gamepad button (SDL controller button index)
  int axis = 0;           // gamepad axis index (SDL controller axis)
  float value = 0;        // gamepad axis value in [-1, 1], or wheel delta
  int device = -1;        // gamepad instance id
  bool flag = false;      // FullscreenChanged: now full screen
  std::string text;       // TextInput: UTF-8 text
};

}  // namespace platform
