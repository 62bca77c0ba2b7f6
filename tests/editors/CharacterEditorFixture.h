#pragma once
// The character editor over the game's own content: a content root of its own per test (the game's
// assets/ linked in, a mods/ folder the test fills), the menus' key and mouse helpers, and the
// presence lines the editor sends recorded instead of going to the chat client.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "editors/CharacterEditorState.h"
#include "kit/Game.h"
#include "kit/Mouse.h"
#include "EditorContentRoot.h"
#include "menus/MenuFixture.h"

namespace editor_tests {

namespace Key = kit::Key;
using brisko::CharacterEditorState;

class CharacterEditorTest : public EditorContentRoot<menu_tests::MenuTest> {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    makeContentRoot("chared");
    std::filesystem::create_directories(dir_ / "mods" / "characters");
    brisko::Paths::setCurrentModDirectory("");
    savedPresence_ = CharacterEditorState::sendPresence;
    CharacterEditorState::sendPresence = [this](const std::string& d, const std::string& s, const std::string& i) {
      presence = {d, s, i};
    };
  }
  void TearDown() override {
    CharacterEditorState::sendPresence = savedPresence_;
    brisko::Paths::setCurrentModDirectory("");
    MenuTest::TearDown();
    removeContentRoot();
  }

  std::shared_ptr<CharacterEditorState> editor(const std::string& name = "dad", bool toPlay = false) {
    return open(std::make_shared<CharacterEditorState>(name, toPlay));
  }
  static std::string gameFile(const std::string& path) { return readAll(gameRoot() + path); }
  static std::vector<std::string> offsetLines(const CharacterEditorState& e) {
    std::vector<std::string> out;
    for (const auto& t : e.dumbTexts->members)
      if (t) out.push_back(t->text());
    return out;
  }
  // Scripted mouse and typing on the editor's controls (they sit on a camera that neither scrolls
  // nor zooms, so their world place is their place on screen).
  void clickAt(double x, double y) {
    mouse(platform::EventType::MouseMove, x, y);
    mouse(platform::EventType::MouseDown, x, y);
    step(1.0 / 60);
    mouse(platform::EventType::MouseUp, x, y);
    step(1.0 / 60);
  }
  void clickCheck(const kit::CheckBox& box) { clickAt(box.box->x + box.box->width / 2, box.box->y + box.box->height / 2); }
  void clickButton(const kit::Sprite& b) { clickAt(b.x + b.width / 2, b.y + b.height / 2); }
  // Focus by a click on the field, the old text selected and typed over (an empty text erased).
  void typeInto(kit::InputText& field, const std::string& text) {
    clickAt(field.x + 2, field.y + field.height / 2);
    field.select(0, field.length());
    if (text.empty()) {
      if (field.length() > 0) press(Key::BACKSPACE);
      return;
    }
    platform::Event e;
    e.type = platform::EventType::TextInput;
    e.text = text;
    game().game->injectEvent(e);
    step(1.0 / 60);
  }
  // Typing leaves the field by a click on an empty part of the screen.
  void clickAway() { clickAt(640, 420); }
  void typeStepper(kit::NumericStepper& s, const std::string& text) {
    typeInto(*s.text_field, text);
    clickAway();
  }
  // Opens a list by its header and picks the entry of that label.
  void pick(brisko::FlxUIDropDownMenuCustom& list, const std::string& label) {
    clickButton(*list.header->button);
    for (const auto& b : list.list) {
      if (b->text() != label) continue;
      clickButton(*b);
      return;
    }
    ADD_FAILURE() << "no entry " << label;
  }
  static std::vector<std::string> anims(const CharacterEditorState& e) {
    std::vector<std::string> out;
    for (const auto& a : e.char_->animationsArray) out.push_back(a.anim);
    return out;
  }

  std::vector<std::string> presence;

 private:
  decltype(CharacterEditorState::sendPresence) savedPresence_;
};

}  // namespace editor_tests
