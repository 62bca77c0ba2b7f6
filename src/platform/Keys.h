#pragma once
// Mapping of SDL keys to the framework's key codes (web-style codes: A = 65, LEFT = 37, ...).
namespace platform {

// SDL keycode + scancode → the framework's key code, or -1 when the key has none.
int mapSdlKey(int sdlKeycode, int sdlScancode);

}  // namespace platform
