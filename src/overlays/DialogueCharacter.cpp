/*
 * Turns a portrait name into a sprite with a talking and an idle animation per expression. The
 * constructor reads the JSON into jsonFile, loads the sheet it names and registers the animations,
 * in that order, since each step needs the one before. playAnim then looks up dialogueAnimations
 * to choose the variant and its offset, and animationIsLoop tells the variants apart by the name's
 * ending alone.
 */
#include "overlays/DialogueCharacter.h"

#include <iterator>

#include "core/Paths.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Random.h"

namespace brisko {

const std::string DialogueCharacter::DEFAULT_CHARACTER = "bf";
const std::string DialogueCharacter::IDLE_SUFFIX = "-IDLE";

DialogueCharacter::DialogueCharacter(double x_, double y_, const std::optional<std::string>& character)
    : kit::Sprite(x_, y_) {
  // Keeps the asked name even when the default file is used, so the dialogue box still finds this
  // portrait by the name in its lines.
  curCharacter = character.value_or(DEFAULT_CHARACTER);
  reloadCharacterJson(curCharacter);
  // Image and description both mods first, so a mod's own portrait sheet has its frames.
  const std::string image = jsonFile.image();
  if (!image.empty())
    if (auto sheet = Paths::sparrowFrames("dialogue/" + image)) setFrames(sheet);
  reloadAnimations();
}

void DialogueCharacter::reloadCharacterJson(const std::string& character) {
  // Both search steps go through the checked join: a name that is no plain relative path finds no
  // file and the default is used.
  const std::string file = "images/dialogue/" + character + ".json";
  std::string path;
  const std::string mod = Paths::modFolders(file);
  if (Paths::fileOnDisk(mod)) {
    path = mod;
  } else if (const std::string assets = Paths::assetsPath(file); Paths::fileOnDisk(assets)) {
    path = assets;
  }
  const std::string fallback = Paths::assetsPath("images/dialogue/" + DEFAULT_CHARACTER + ".json");

  // Cleared first, so that when neither file can be read no data of an earlier character remains.
  jsonFile = {};
  kit::Value doc;
  std::string reason;
  const std::string who = "Dialogue portrait \"" + character + "\"";
  if (!path.empty()) {
    if (readDialogueJson(path, doc, reason)) {
      jsonFile.record = doc;
      return;
    }
    // A broken mod file leads straight to the default portrait; an assets file of the same name is
    // not tried.
    std::string defaultReason;
    if (readDialogueJson(fallback, doc, defaultReason)) {
      jsonFile.record = doc;
      kit::logMessage(who + ": " + path + " " + reason + "; the default portrait is shown");
    } else {
      kit::logMessage(who + ": " + path + " " + reason + ", and the default " + fallback + " " + defaultReason +
                      "; it shows no picture");
    }
    return;
  }
  // A name without any file takes the default silently; only a failing default is logged.
  if (readDialogueJson(fallback, doc, reason)) {
    jsonFile.record = doc;
    return;
  }
  kit::logMessage(who + " has no file, and the default " + fallback + " " + reason + "; it shows no picture");
}

void DialogueCharacter::reloadAnimations() {
  dialogueAnimations.clear();
  for (auto& entry : jsonFile.animations()) {
    const std::string name = entry.anim();
    // isGhost is still false when the constructor gets here, so looping previews need it set and
    // this method called again.
    animation.addByPrefix(name, entry.loopName(), 24, isGhost);
    animation.addByPrefix(name + IDLE_SUFFIX, entry.idleName(), 24, true);
    dialogueAnimations[name] = entry;
  }
}

void DialogueCharacter::playAnim(const std::optional<std::string>& animName, bool playIdle) {
  std::string name = animName.value_or("");
  auto it = animName ? dialogueAnimations.find(*animName) : dialogueAnimations.end();
  // An idle name such as "happy-IDLE" is no key of the map and would end in a random expression,
  // so callers pass the plain name and set playIdle. With an empty map the name is played as
  // given, at offset 0.
  if (it == dialogueAnimations.end() && !dialogueAnimations.empty()) {
    const int last = static_cast<int>(dialogueAnimations.size()) - 1;
    it = std::next(dialogueAnimations.begin(), kit::G::random().intRange(0, last));
    name = it->first;
  }
  if (it != dialogueAnimations.end()) {
    const std::string loop = it->second.loopName();
    if (loop.empty() || loop == it->second.idleName()) playIdle = true;
  }

  animation.play(playIdle ? name + IDLE_SUFFIX : name, false);

  if (it == dialogueAnimations.end()) {
    offset.set(0, 0);
    return;
  }
  const kit::Point o = playIdle ? it->second.idleOffsets() : it->second.loopOffsets();
  offset.set(o.x, o.y);
}

bool DialogueCharacter::animationIsLoop() const {
  const kit::Animation* a = animation.curAnim();
  if (!a) return false;
  const std::string& n = a->name;
  // The size test comes first because the subtraction is unsigned and would wrap for names shorter
  // than the suffix.
  return !(n.size() >= IDLE_SUFFIX.size() && n.compare(n.size() - IDLE_SUFFIX.size(), IDLE_SUFFIX.size(), IDLE_SUFFIX) == 0);
}

}  // namespace brisko
