/*
 * Switches the sound tray's key lists and an editor's own keys according to whether a listed text
 * field has the focus, and joins clipboard text onto a prefix as one line.
 */
#include "editors/TypingGuard.h"

#include "kit/Clipboard.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Sound.h"
#include "kit/ui/InputText.h"
#include "menus/TitleState.h"

namespace brisko {

bool typingGuard(const std::vector<std::shared_ptr<kit::InputText>>& blockPressWhileTypingOn) {
  kit::SoundFrontEnd& sound = kit::G::sound();
  if (!kit::InputText::firstFocused(blockPressWhileTypingOn)) {
    sound.muteKeys = TitleState::muteKeys;
    sound.volumeDownKeys = TitleState::volumeDownKeys;
    sound.volumeUpKeys = TitleState::volumeUpKeys;
    return false;
  }
  sound.muteKeys.clear();
  sound.volumeDownKeys.clear();
  sound.volumeUpKeys.clear();
  // Enter still returns true this frame, so the stroke that leaves the field does not also reach
  // the editor's own keys.
  if (kit::G::keys().justPressed(kit::Key::ENTER))
    for (const auto& field : blockPressWhileTypingOn)
      if (field && field->hasFocus()) field->setHasFocus(false);
  return true;
}

std::string ClipboardAdd(const std::string& prefix) { return prefix + kit::withoutLineBreaks(kit::clipboard().text()); }

}  // namespace brisko
