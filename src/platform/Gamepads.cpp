/*
 * Turns the device index of a newly added controller into the instance id that later calls use,
 * with SDL holding the open handles. Nothing is stored here: closing and naming look the
 * controller up again by id. Each of the three functions first checks that SDL's controller system
 * is running and otherwise returns its empty result.
 */
#include "platform/Gamepads.h"

#include <SDL2/SDL.h>

namespace platform {

// The numbers this layer hands out are SDL's own.
constexpr bool same(int ours, int sdl) { return ours == sdl; }
// Checked at compile time, because button numbers are meant to equal SDL's without a translation
// table; a mismatch stops the build.
static_assert(same(PadA, SDL_CONTROLLER_BUTTON_A) && same(PadB, SDL_CONTROLLER_BUTTON_B) &&
                  same(PadX, SDL_CONTROLLER_BUTTON_X) && same(PadY, SDL_CONTROLLER_BUTTON_Y) &&
                  same(PadBack, SDL_CONTROLLER_BUTTON_BACK) && same(PadGuide, SDL_CONTROLLER_BUTTON_GUIDE) &&
                  same(PadStart, SDL_CONTROLLER_BUTTON_START) &&
                  same(PadLeftStick, SDL_CONTROLLER_BUTTON_LEFTSTICK) &&
                  same(PadRightStick, SDL_CONTROLLER_BUTTON_RIGHTSTICK) &&
                  same(PadLeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) &&
                  same(PadRightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) &&
                  same(PadDpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP) &&
                  same(PadDpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN) &&
                  same(PadDpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT) &&
                  same(PadDpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) &&
                  same(PadMisc1, SDL_CONTROLLER_BUTTON_MISC1) && same(PadPaddle1, SDL_CONTROLLER_BUTTON_PADDLE1) &&
                  same(PadPaddle4, SDL_CONTROLLER_BUTTON_PADDLE4) &&
                  same(PadTouchpad, SDL_CONTROLLER_BUTTON_TOUCHPAD),
              "controller button numbers must match SDL's");
static_assert(same(PadLeftX, SDL_CONTROLLER_AXIS_LEFTX) && same(PadLeftY, SDL_CONTROLLER_AXIS_LEFTY) &&
                  same(PadRightX, SDL_CONTROLLER_AXIS_RIGHTX) && same(PadRightY, SDL_CONTROLLER_AXIS_RIGHTY) &&
                  same(PadTriggerLeft, SDL_CONTROLLER_AXIS_TRIGGERLEFT) &&
                  same(PadTriggerRight, SDL_CONTROLLER_AXIS_TRIGGERRIGHT),
              "controller axis numbers must match SDL's");

namespace {
// Controllers are only touched when the window already started SDL's controller system; a game
// without a window never opens one.
bool available() { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; }
}  // namespace

int openGamepad(int deviceIndex) {
  // SDL_NumJoysticks is negative on error, which makes this range test refuse every index.
  if (!available() || deviceIndex < 0 || deviceIndex >= SDL_NumJoysticks()) return -1;
  if (!SDL_IsGameController(deviceIndex)) return -1;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return -1;
  SDL_Joystick* j = SDL_GameControllerGetJoystick(c);
  int id = j ? SDL_JoystickInstanceID(j) : -1;
  // Without an id the caller would have nothing to pass to closeGamepad, so the handle is released
  // here and -1 is returned.
  if (id < 0) SDL_GameControllerClose(c);
  return id;
}

void closeGamepad(int instanceId) {
  if (!available() || instanceId < 0) return;
  // The lookup finds only controllers that are currently open. SDL counts repeated opens of one
  // controller, so each successful openGamepad needs its own close.
  if (SDL_GameController* c = SDL_GameControllerFromInstanceID(instanceId)) SDL_GameControllerClose(c);
}

std::string gamepadName(int instanceId) {
  if (!available() || instanceId < 0) return {};
  SDL_GameController* c = SDL_GameControllerFromInstanceID(instanceId);
  const char* n = c ? SDL_GameControllerName(c) : nullptr;
  // Covers both an id that is not open and a controller for which SDL has no name; building a
  // string from null would be undefined.
  return n ? n : "";
}

}  // namespace platform
