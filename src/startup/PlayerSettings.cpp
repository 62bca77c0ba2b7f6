/*
 * Keeps up to two shared player slots and ties gamepads to their controls. init() may run
 * repeatedly: existing slots are kept, missing ones are created as the pad count requires, and the
 * pads are bound again each time. reset() drops the slots so the next init() starts over.
 */
#include "startup/PlayerSettings.h"

#include <string>

#include "kit/G.h"
#include "kit/Gamepad.h"
#include "kit/Log.h"
#include "kit/Reflect.h"

namespace brisko {

int PlayerSettings::numPlayers = 0;
std::shared_ptr<PlayerSettings> PlayerSettings::player1;
std::shared_ptr<PlayerSettings> PlayerSettings::player2;

PlayerSettings::PlayerSettings(int id_, KeyboardScheme scheme)
    : id(id_), controls(std::make_shared<Controls>("player" + std::to_string(id_), scheme)) {}

namespace {

// Binds gamepad `id` to the slot when the manager holds it; otherwise reports it and goes on.
void bindGamepad(PlayerSettings& slot, int id) {
  if (kit::G::gamepads().getByID(id)) {
    slot.controls->addDefaultGamepad(id);
  } else {
    kit::logMessage("Unexpected null gamepad. id:" + std::to_string(id));
  }
}

}  // namespace

void PlayerSettings::init() {
  if (!player1) {
    // Slot ids start at 0, so player1's controls are named "player0" and player2's "player1".
    player1 = std::make_shared<PlayerSettings>(0, KeyboardScheme::Solo());
    ++numPlayers;
  }
  const int pads = kit::G::gamepads().numActiveGamepads();
  if (pads >= 1) bindGamepad(*player1, 0);
  // Dropping back to one pad does not remove an existing player2; it only skips binding for that
  // slot.
  if (pads >= 2) {
    if (!player2) {
      player2 = std::make_shared<PlayerSettings>(1, KeyboardScheme::None());
      ++numPlayers;
    }
    bindGamepad(*player2, 1);
  }
}

// Releases only these references, so a slot still held elsewhere, such as by a script, lives on
// without being counted.
void PlayerSettings::reset() {
  player1 = nullptr;
  player2 = nullptr;
  numPlayers = 0;
}

KIT_REFLECT_CLASS(PlayerSettings, "PlayerSettings") {
  cls.field("id", &PlayerSettings::id);
  cls.field("controls", &PlayerSettings::controls);
  cls.staticVar("numPlayers", &PlayerSettings::numPlayers);
  cls.staticVar("player1", &PlayerSettings::player1).nullable();
  cls.staticVar("player2", &PlayerSettings::player2).nullable();
  cls.staticMethod("init", [](std::vector<kit::Value>&) { PlayerSettings::init(); });
  // A slot built by a script is neither stored in player1 or player2 nor added to numPlayers.
  // Without arguments it gets id 0 and no keys, and a second argument that is not a KeyboardScheme
  // also leaves it without keys.
  cls.constructor([](std::vector<kit::Value>& args) {
    int id = !args.empty() ? static_cast<int>(args[0].asInt(0)) : 0;
    KeyboardScheme scheme = KeyboardScheme::None();
    if (args.size() > 1)
      if (auto s = args[1].as<KeyboardScheme>()) scheme = *s;
    return std::make_shared<PlayerSettings>(id, scheme);
  });
}

}  // namespace brisko
