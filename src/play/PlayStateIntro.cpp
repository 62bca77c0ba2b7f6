// Dialogue and video intros.
#include "play/PlayState.h"

namespace brisko {

void PlayState::startDialogue(const std::shared_ptr<DialogueFile>&, const std::optional<std::string>&) {}

void PlayState::startNextDialogue() {}

void PlayState::skipDialogue() {}

void PlayState::startVideo(const std::string&) {}

void PlayState::schoolIntro(const std::shared_ptr<DialogueBox>&) {}

}  // namespace brisko
