// The editors' typing guard and paste, as an editor's frame meets them: while a guarded field has
// the focus the editor's keys are off, the sound tray's key lists are empty and Enter drops the
// focus; afterwards the lists come back from the title screen. Control+V pastes the clipboard into
// the field as one line, keeps the field's own last letter, leaves the caret at the end and raises
// one "change_input_text".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editors/TypingGuard.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Sound.h"
#include "kit/ui/InputText.h"
#include "kit/ui/UIEvents.h"
#include "menus/TitleState.h"
#include "platform/Event.h"
#include "support/ScriptedClipboard.h"
#include "support/ScriptedInput.h"
#include "support/TestGame.h"

namespace {

namespace Key = kit::Key;

// An editor's frame reduced to the guard: its fields, whether its keys were on, the change events.
struct GuardedScreen : kit::UIState {
  std::vector<std::shared_ptr<kit::InputText>> blockPressWhileTypingOn;
  bool keysOff = false;
  int changes = 0;
  std::string changedText;
  void create() override {
    for (int i = 0; i < 2; ++i) {
      auto field = std::make_shared<kit::InputText>(100, 100 + 40 * i, 200, "");
      add(field);
      blockPressWhileTypingOn.push_back(field);
    }
    kit::UIState::create();
  }
  void update(double elapsed) override {
    kit::UIState::update(elapsed);
    keysOff = brisko::typingGuard(blockPressWhileTypingOn);
  }
  void getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data, const kit::Value&) override {
    if (name != "change_input_text" || sender != blockPressWhileTypingOn[0].get()) return;
    ++changes;
    changedText = data.asString();
  }
};

class TypingGuard : public ::testing::Test {
 protected:
  std::shared_ptr<GuardedScreen> screen = std::make_shared<GuardedScreen>();
  testing_support::TestGame game{[this] { return screen; }, false};
  testing_support::ScriptedInput input{game};
  kit::InputText& field() { return *screen->blockPressWhileTypingOn[0]; }
};

TEST_F(TypingGuard, TrayKeysAreEmptiedWhileTypingAndComeBackFromTheTitleScreen) {
  kit::SoundFrontEnd& sound = kit::G::sound();
  input.step();
  EXPECT_FALSE(screen->keysOff);
  EXPECT_EQ(sound.muteKeys, brisko::TitleState::muteKeys);
  EXPECT_EQ(sound.volumeDownKeys, brisko::TitleState::volumeDownKeys);
  EXPECT_EQ(sound.volumeUpKeys, brisko::TitleState::volumeUpKeys);

  screen->blockPressWhileTypingOn[1]->setHasFocus(true);
  input.step();
  EXPECT_TRUE(screen->keysOff) << "the editor's own keys are off";
  EXPECT_TRUE(sound.muteKeys.empty());
  EXPECT_TRUE(sound.volumeDownKeys.empty());
  EXPECT_TRUE(sound.volumeUpKeys.empty());

  input.keyDown(Key::ENTER);
  input.step();
  input.keyUp(Key::ENTER);
  EXPECT_FALSE(screen->blockPressWhileTypingOn[1]->hasFocus()) << "Enter drops the focus";
  input.step();
  EXPECT_FALSE(screen->keysOff);
  EXPECT_EQ(sound.muteKeys, brisko::TitleState::muteKeys);
  EXPECT_EQ(sound.volumeUpKeys, brisko::TitleState::volumeUpKeys);
}

TEST_F(TypingGuard, ControlVPastesOneLineKeepsTheFieldWholeAndChangesOnce) {
  struct Case {
    std::string field, clipboard, expected;
  } cases[] = {
      {"Dev", "one\ntwo", "Devonetwo"},        // a real trailing v stays
      {"DEV", "one\r\ntwo", "DEVonetwo"},      // either case
      {"abc", "x\ry\n", "abcxy"},              // any other end, every kind of line break
      {"", "a\r\n\r\nb", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " + " + c.clipboard);
    testing_support::ScriptedClipboard clip(c.clipboard);
    field().setText(c.field);
    field().setHasFocus(true);  // the caret at the end
    screen->changes = 0;
    input.keyDown(Key::CONTROL, platform::ModControl);
    input.keyDown(Key::V, platform::ModControl);
    input.keyUp(Key::V, platform::ModControl);
    input.keyUp(Key::CONTROL);
    input.step();
    EXPECT_EQ(field().text(), c.expected);
    EXPECT_EQ(field().caretIndex(), field().length()) << "the caret at the end";
    EXPECT_EQ(screen->changes, 1) << "one change_input_text";
    EXPECT_EQ(screen->changedText, c.expected);
    EXPECT_TRUE(screen->keysOff);
    EXPECT_EQ(brisko::ClipboardAdd(c.field), c.expected) << "the same text as the editors' ClipboardAdd";
    field().setHasFocus(false);
  }
  testing_support::ScriptedClipboard empty("");
  EXPECT_EQ(brisko::ClipboardAdd(), "");
  EXPECT_EQ(brisko::ClipboardAdd("Dev"), "Dev");
}

}  // namespace
