#pragma once
// The week and menu-character editors over a content root of their own per test: the game's
// assets/ linked in and a mod "bonus" holding the week title images/storymenu/bonus.png. The mod is
// the current one, as the editors menu leaves it; the presence lines are recorded; the editors'
// statics are put back afterwards. Typing reaches a field as the window's text input would bring it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "editors/WeekEditorState.h"
#include "kit/Game.h"
#include "kit/Notice.h"
#include "kit/ui/InputText.h"
#include "kit/ui/UIButton.h"
#include "kit/ui/UIGroup.h"
#include "EditorContentRoot.h"
#include "menus/MenuFixture.h"
#include "platform/Event.h"

namespace editor_tests {

namespace Key = kit::Key;
using brisko::WeekEditorState;

class WeekEditorTest : public EditorContentRoot<menu_tests::MenuTest> {
 protected:
  bool withWindow() const override { return true; }

  void SetUp() override {
    MenuTest::SetUp();
    makeContentRoot("weeked");
    std::filesystem::create_directories(dir_ / "mods" / "bonus" / "images" / "storymenu");
    std::filesystem::create_directories(dir_ / "mods" / "bonus" / "weeks");
    std::filesystem::copy_file(std::filesystem::path(gameRoot()) / "assets/images/storymenu/week2.png",
                               dir_ / "mods/bonus/images/storymenu/bonus.png");
    brisko::Paths::setCurrentModDirectory("bonus");
    savedPresence_ = WeekEditorState::sendPresence;
    WeekEditorState::sendPresence = [this](const std::string& d, const std::string& s) { presence = {d, s}; };
    WeekEditorState::weekFileName = "week1";
    WeekEditorState::loadedWeek = kit::Value();
    WeekEditorState::_file = nullptr;
    kit::Notice::clear();
    // The family the game registers at start-up.
    kit::Text::registerFont("VCR OSD Mono", gameRoot() + "assets/fonts/vcr.ttf");
  }
  void TearDown() override {
    WeekEditorState::sendPresence = savedPresence_;
    WeekEditorState::weekFileName = "week1";
    WeekEditorState::loadedWeek = kit::Value();
    WeekEditorState::_file = nullptr;
    kit::Notice::clear();
    brisko::Paths::setCurrentModDirectory("");
    MenuTest::TearDown();
    removeContentRoot();
  }

  std::shared_ptr<WeekEditorState> storyTab(kit::Value week = kit::Value()) {
    return open(std::make_shared<WeekEditorState>(week));
  }

  // Focuses the field, selects all it holds and types `text` over it, as a player would.
  void typeInto(kit::InputText& field, const std::string& text) {
    field.setHasFocus(true);
    field.select(0, field.length());
    platform::Event e;
    e.type = platform::EventType::TextInput;
    e.text = text;
    game().game->injectEvent(e);
    step(1.0 / 60);
    field.setHasFocus(false);
  }
  // Clears a field with Backspace over a selection of everything.
  void clearField(kit::InputText& field) {
    field.setHasFocus(true);
    field.select(0, field.length());
    press(Key::BACKSPACE);
    field.setHasFocus(false);
  }
  void unfocus(kit::InputText& field) {
    field.setHasFocus(false);
    step(1.0 / 60);
  }

  // The screen's button of that label, also inside tab pages (null when none).
  std::shared_ptr<kit::UIButton> button(const std::string& label) {
    std::vector<std::shared_ptr<kit::Basic>> todo(screen()->members.begin(), screen()->members.end());
    while (!todo.empty()) {
      auto m = todo.back();
      todo.pop_back();
      if (auto b = std::dynamic_pointer_cast<kit::UIButton>(m); b && b->text() == label) return b;
      if (auto g = std::dynamic_pointer_cast<kit::UIGroup>(m)) todo.insert(todo.end(), g->members().begin(), g->members().end());
    }
    return nullptr;
  }
  void clickButton(const std::string& label) {
    auto b = button(label);
    ASSERT_NE(b, nullptr) << label;
    clickOn(*b);
  }

  std::vector<std::string> presence;

 private:
  decltype(WeekEditorState::sendPresence) savedPresence_;
};

}  // namespace editor_tests
