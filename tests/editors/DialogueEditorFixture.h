#pragma once
// The two dialogue editors over a content root of their own per test: the game's assets/ linked in
// and a mods/ folder the test fills, the menus' key and mouse helpers, typing as the window brings
// it, and the presence lines recorded instead of going to the chat client.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "editors/DialogueCharacterEditorState.h"
#include "editors/DialogueEditorState.h"
#include "kit/Game.h"
#include "kit/Json.h"
#include "kit/Notice.h"
#include "kit/ui/InputText.h"
#include "kit/ui/UIButton.h"
#include "EditorContentRoot.h"
#include "menus/MenuFixture.h"
#include "platform/Event.h"

namespace editor_tests {

namespace Key = kit::Key;
using brisko::DialogueCharacterEditorState;
using brisko::DialogueEditorState;

class DialogueEditorsTest : public EditorContentRoot<menu_tests::MenuTest> {
 protected:
  bool withWindow() const override { return true; }

  void SetUp() override {
    MenuTest::SetUp();
    makeContentRoot("dialed");
    brisko::Paths::setCurrentModDirectory("");
    savedLinePresence_ = DialogueEditorState::sendPresence;
    DialogueEditorState::sendPresence = [this](const std::string& d, const std::string& s) { presence = {d, s}; };
    savedPortraitPresence_ = DialogueCharacterEditorState::sendPresence;
    DialogueCharacterEditorState::sendPresence = [this](const std::string& d, const std::string& s) {
      presence = {d, s};
    };
    kit::Notice::clear();
    kit::Text::registerFont("VCR OSD Mono", gameRoot() + "assets/fonts/vcr.ttf");
  }
  void TearDown() override {
    DialogueEditorState::sendPresence = savedLinePresence_;
    DialogueCharacterEditorState::sendPresence = savedPortraitPresence_;
    kit::Notice::clear();
    brisko::Paths::setCurrentModDirectory("");
    MenuTest::TearDown();
    removeContentRoot();
  }

  std::shared_ptr<DialogueEditorState> lineEditor() { return open(std::make_shared<DialogueEditorState>()); }
  std::shared_ptr<DialogueCharacterEditorState> portraitEditor() {
    return open(std::make_shared<DialogueCharacterEditorState>());
  }

  // Focuses the field, selects all it holds and types `text` over it, as a player would.
  void typeInto(kit::InputText& field, const std::string& text, bool keepFocus = false) {
    field.setHasFocus(true);
    field.select(0, field.length());
    typeText(text);
    if (!keepFocus) field.setHasFocus(false);
  }
  void typeText(const std::string& text) {
    platform::Event e;
    e.type = platform::EventType::TextInput;
    e.text = text;
    game().game->injectEvent(e);
    step(1.0 / 60);
  }
  // The button of that label anywhere under `group` (null when none).
  static std::shared_ptr<kit::UIButton> findButton(kit::SpriteGroup& group, const std::string& label) {
    for (const auto& m : group.members()) {
      if (auto b = std::dynamic_pointer_cast<kit::UIButton>(m); b && b->text() == label) return b;
      if (auto g = std::dynamic_pointer_cast<kit::SpriteGroup>(m))
        if (auto b = findButton(*g, label)) return b;
    }
    return nullptr;
  }

  std::vector<std::string> presence;

 private:
  decltype(DialogueEditorState::sendPresence) savedLinePresence_;
  decltype(DialogueCharacterEditorState::sendPresence) savedPortraitPresence_;
};

}  // namespace editor_tests
