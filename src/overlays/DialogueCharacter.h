#pragma once
// One speaking portrait of the JSON dialogue, built from its portrait file
// images/dialogue/<name>.json (mods first, then assets/, else the "bf" file under the asked name).
// Every expression of the file gives two animations at 24 frames per second: the talking one under
// the expression's name (played once, or looping for the ghost previews of the portrait editor) and
// the looping idle one under the name plus "-IDLE". The portrait knows nothing of screen slots or
// movement: the dialogue box scales, places, slides and fades it, and the dialogue editors reuse it.
#include <map>
#include <optional>
#include <string>

#include "kit/Sprite.h"
#include "overlays/DialogueFile.h"

namespace brisko {

class DialogueCharacter : public kit::Sprite {
 public:
  static const std::string DEFAULT_CHARACTER;  // "bf"
  static const std::string IDLE_SUFFIX;        // "-IDLE"
  static constexpr double DEFAULT_SCALE = 0.7;

  // A portrait at (x, y); no name means the default one.
  DialogueCharacter(double x = 0, double y = 0, const std::optional<std::string>& character = std::nullopt);

  DialogueCharacterFile jsonFile;
  std::map<std::string, DialogueCharacterAnimation> dialogueAnimations;
  double startingPos = 0;  // resting x (side slots) or y (centre slot), set by the dialogue box
  bool isGhost = false;
  std::string curCharacter = DEFAULT_CHARACTER;

  // Finds and reads the portrait file of `character` into jsonFile. A name that is no plain relative
  // path counts as missing. A file that cannot be used gives one logged line, and the default file
  // is used when it can be; without any usable file jsonFile stays empty (no picture, no
  // expressions). Frames and animations are left as they are.
  void reloadCharacterJson(const std::string& character);
  // Registers the animations of jsonFile's expressions (the map is rebuilt; animations of earlier
  // files stay on the sprite).
  void reloadAnimations();
  // Plays an expression (a missing or unknown one: a random expression of the file) talking, or
  // idle when `playIdle` is set or the expression has no talking animation of its own, and sets the
  // offset of that animation. The same animation running is not restarted.
  void playAnim(const std::optional<std::string>& animName = std::nullopt, bool playIdle = false);
  // True while the current animation is a talking one.
  bool animationIsLoop() const;
};

using DialogueCharacterPtr = std::shared_ptr<DialogueCharacter>;

}  // namespace brisko
