// Characters on the stage: where one stands, the characters made ahead of time for a swap, and the
// health bar's colours from the icons.
#include "core/CoolUtil.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {

bool startsWithGf(const std::string& name) { return name.rfind("gf", 0) == 0; }

double entry(const std::vector<double>& list, size_t i) { return i < list.size() ? list[i] : 0.0; }

}  // namespace

// The offsets are added to the current position, so a second call on the same character shifts it
// again. With gfCheck, a name starting with "gf" is first put at GF_X, GF_Y: an offset of {10, 20}
// then gives GF_X + 10, GF_Y + 20.
void PlayState::startCharacterPos(const std::shared_ptr<Character>& character, bool gfCheck) {
  if (!character) return;
  if (gfCheck && startsWithGf(character->curCharacter)) {
    character->setPosition(GF_X, GF_Y);
    character->scrollFactor.set(0.95, 0.95);
    character->danceEveryNumBeats = 2;
  }
  character->x += entry(character->positionArray, 0);
  character->y += entry(character->positionArray, 1);
}

void PlayState::addCharacterToList(const std::string& newCharacter, int type) {
  std::shared_ptr<Character> made;
  std::shared_ptr<kit::SpriteGroup> group;
  bool gfCheck = false;
  switch (type) {
    case 0: {
      // Each map doubles as a cache: a name already made for that side returns here, so it is
      // neither added to the group nor given its script twice.
      if (boyfriendMap.count(newCharacter)) return;
      auto bf = std::make_shared<Boyfriend>(0, 0, newCharacter);
      boyfriendMap[newCharacter] = bf;
      made = bf;
      group = boyfriendGroup;
      break;
    }
    case 1:
      if (dadMap.count(newCharacter)) return;
      made = std::make_shared<Character>(0, 0, newCharacter);
      dadMap[newCharacter] = made;
      group = dadGroup;
      // Only the opponent slot may take over the girlfriend's place, scroll factor and dance
      // rhythm.
      gfCheck = true;
      break;
    case 2:
      if (gfMap.count(newCharacter)) return;
      made = std::make_shared<Character>(0, 0, newCharacter);
      made->scrollFactor.set(0.95, 0.95);
      gfMap[newCharacter] = made;
      group = gfGroup;
      break;
    default:
      return;
  }
  // Adding comes before placing, so the absolute position of a "gf" opponent has the last word.
  if (group) group->add(made);
  startCharacterPos(made, gfCheck);
  made->setAlpha(0.00001);
  startCharacterLua(made->curCharacter);
}

void PlayState::reloadHealthBarColors() {
  if (!healthBar) return;
  // One missing icon is enough to fall back to the fixed red and green.
  if (ClientPrefs::vanillaColors || !iconP1 || !iconP2)
    healthBar->createFilledBar(0xFFFF0000, 0xFF66FF33);
  else
    healthBar->createFilledBar(CoolUtil::dominantColor(*iconP2), CoolUtil::dominantColor(*iconP1));
  healthBar->setValue(healthDisplay);
}

}  // namespace brisko
