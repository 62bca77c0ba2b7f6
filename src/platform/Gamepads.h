#pragma once
// Game controllers through SDL's game controller API. The window reports controllers as neutral
// events (platform::Event: GamepadAdded carries the device index, the other gamepad events the
// controller's instance id); this file opens and closes the controllers and names the button and
// axis numbers those events carry, so that nothing above the platform layer sees SDL.
#include <string>

namespace platform {

// Button numbers of GamepadButtonDown/Up events (the standard controller layout: A is the bottom
// face button, B the right one, X the left one, Y the top one).
enum PadButton {
  PadA = 0,
  PadB = 1,
  PadX = 2,
  PadY = 3,
  PadBack = 4,
  PadGuide = 5,
  PadStart = 6,
  PadLeftStick = 7,
  PadRightStick = 8,
  PadLeftShoulder = 9,
  PadRightShoulder = 10,
  PadDpadUp = 11,
  PadDpadDown = 12,
  PadDpadLeft = 13,
  PadDpadRight = 14,
  PadMisc1 = 15,
  PadPaddle1 = 16,
  PadPaddle2 = 17,
  PadPaddle3 = 18,
  PadPaddle4 = 19,
  PadTouchpad = 20,
  PadButtonCount = 21,
};

// Axis numbers of GamepadAxis events. Stick values are in [-1, 1] with y growing downward (pushing
// a stick up gives a negative y); trigger values are in [0, 1].
enum PadAxis {
  PadLeftX = 0,
  PadLeftY = 1,
  PadRightX = 2,
  PadRightY = 3,
  PadTriggerLeft = 4,
  PadTriggerRight = 5,
  PadAxisCount = 6,
};

// Opens the controller of a GamepadAdded event (its device index). Returns the instance id that
// the controller's later events carry, or -1 when there is no such controller (no controller
// system, an event made up by a test, a device that vanished meanwhile).
int openGamepad(int deviceIndex);
// Closes a controller opened by openGamepad (its instance id); unknown ids are ignored.
void closeGamepad(int instanceId);
// The controller's name as the system reports it ("" when unknown).
std::string gamepadName(int instanceId);

}  // namespace platform
