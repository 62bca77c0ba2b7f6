/*
 * Turns one SDL key into a web-style number in three stages, the first match winning: keypad
 * scancodes, then runs of consecutive keycodes handled by arithmetic, then a table of single keys.
 * It keeps no state, and the window's event loop calls it for each key press and release.
 */
#include "platform/Keys.h"

#include <SDL2/SDL.h>

namespace platform {

int mapSdlKey(int key, int scancode) {
  // Keypad keys first, by scancode, so that number lock does not change their codes.
  switch (scancode) {
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_KP_1: return 97;
    case SDL_SCANCODE_KP_2: return 98;
    case SDL_SCANCODE_KP_3: return 99;
    case SDL_SCANCODE_KP_4: return 100;
    case SDL_SCANCODE_KP_5: return 101;
    case SDL_SCANCODE_KP_6: return 102;
    case SDL_SCANCODE_KP_7: return 103;
    case SDL_SCANCODE_KP_8: return 104;
    case SDL_SCANCODE_KP_9: return 105;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    // Shares 13 with the main Return key, so only the scancode tells the two apart.
    case SDL_SCANCODE_KP_ENTER: return 13;
    default: break;
  }
  // SDL's letter keycodes are the lower-case ASCII values: SDLK_c (99) gives 65 + (99 - 97) = 67.
  if (key >= SDLK_a && key <= SDLK_z) return 65 + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return 48 + (key - SDLK_0);
  // F5 gives 112 + 4 = 116; keys from F13 up match nothing below and end as -1.
  if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
  switch (key) {
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_ESCAPE: return 27;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_SPACE: return 32;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_MINUS: return 189;
    // The = key and a layout's own + key give the same code.
    case SDLK_EQUALS:
    case SDLK_PLUS: return 187;
    case SDLK_SEMICOLON: return 186;
    case SDLK_COMMA: return 188;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    case SDLK_PRINTSCREEN: return 301;
    default: return -1;
  }
}

}  // namespace platform
