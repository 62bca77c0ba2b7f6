// The character editor's tabs: the settings, character and animation controls and what they do.
#include <string>
#include <vector>

#include "editors/CharacterEditorState.h"
#include "kit/Value.h"

namespace brisko {

namespace {

// The index an id names in a list of `count` entries, or -1.
int entryIndex(const std::string& id, size_t count) {
  if (id.empty() || id.size() > 9) return -1;
  int value = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return static_cast<size_t>(value) < count ? value : -1;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

void CharacterEditorState::addTabs() { playable_ = startsWith(daAnim, "bf"); }

bool CharacterEditorState::typing() const { return false; }

bool CharacterEditorState::characterListOpen() const { return false; }

std::string CharacterEditorState::ghostLabel() const { return ghostSelection_; }

void CharacterEditorState::selectGhostEntry(const std::string& label) { ghostSelection_ = label; }

void CharacterEditorState::fillCharacterList() {}

void CharacterEditorState::fillAnimationLists(const std::vector<std::string>&, const std::vector<std::string>&) {}

void CharacterEditorState::setColorSteppers(int, int, int) {}

void CharacterEditorState::setCharacterControls() {}

void CharacterEditorState::saveCharacter() {}

void CharacterEditorState::chooseCharacter(const std::string& id) {
  const int i = entryIndex(id, characterList.size());
  if (i < 0) return;
  daAnim = characterList[static_cast<size_t>(i)];
  playable_ = startsWith(daAnim, "bf");
  loadChar(!playable_);
  updatePresence();
  reloadCharacterDropDown();
}

void CharacterEditorState::chooseAnimation(const std::string& id) {
  if (!char_ || entryIndex(id, char_->animationsArray.size()) < 0) return;
}

void CharacterEditorState::chooseGhost(const std::string& id) {
  if (!char_ || !ghostChar) return;
  // Entry 0 is "no ghost"; entry g names the character's animation g - 1.
  const int g = entryIndex(id, char_->animationsArray.size() + 1);
  if (g < 0) return;
  ghostChar->visible = false;
  char_->setAlpha(1);
  selectGhostEntry(g == 0 ? "" : char_->animationsArray[static_cast<size_t>(g - 1)].anim);
  if (g >= 1) {
    ghostChar->visible = true;
    ghostChar->playAnim(char_->animationsArray[static_cast<size_t>(g - 1)].anim, true);
    char_->setAlpha(0.85);
  }
}

}  // namespace brisko
