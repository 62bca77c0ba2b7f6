#pragma once
// What every editor does while one of its text fields takes the keyboard, and the paste text.
//
// Each frame, before its own keys, an editor asks typingGuard(blockPressWhileTypingOn): while one of
// those fields has the focus the editor's own keys are off (true), the sound tray's mute,
// volume-down and volume-up key lists are empty (so typing "0", "-" or "+" changes no volume) and
// Enter takes the focus away; otherwise the three lists come back from the title screen's. Control+V
// pastes through the focused field itself (the kit's rule: once per stroke, at the caret, as one
// line, one "change_input_text"); a Control chord types nothing, so no stray "v" is ever left.
#include <memory>
#include <string>
#include <vector>

namespace kit {
class InputText;
}

namespace brisko {

// True while one of `blockPressWhileTypingOn` has the focus: the editor's own keys are off.
bool typingGuard(const std::vector<std::shared_ptr<kit::InputText>>& blockPressWhileTypingOn);

// `prefix` (the field's text) followed by the clipboard's text with every line break (LF, CR LF, a
// lone CR) taken out. The field is kept whole: its last letter is never dropped.
std::string ClipboardAdd(const std::string& prefix = "");

}  // namespace brisko
