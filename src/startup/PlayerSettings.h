#pragma once
// The player slots: the first one (keyboard and the first gamepad) is the one every screen reads;
// a second one exists only with two or more gamepads and gets the second pad and no keys.
#include <memory>

#include "startup/Controls.h"

namespace brisko {

class PlayerSettings {
 public:
  PlayerSettings(int id, KeyboardScheme scheme);

  int id;
  std::shared_ptr<Controls> controls;  // named "player" + id

  static int numPlayers;
  static std::shared_ptr<PlayerSettings> player1;
  static std::shared_ptr<PlayerSettings> player2;

  // Creates the missing slots and binds the connected gamepads (again, on every call). A pad that
  // the manager counts but cannot name is reported and skipped.
  static void init();
  // Forgets both slots (a fresh start for tests).
  static void reset();
};

}  // namespace brisko
