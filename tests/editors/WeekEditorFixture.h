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
#include "menus/MenuFixture.h"
#include "platform/Event.h"

namespace editor_tests {

namespace Key = kit::Key;
using brisko::WeekEditorState;

class WeekEditorTest : public menu_tests::MenuTest {
 protected:
  bool withWindow() const override { return true; }

  void SetUp() override {
    MenuTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("brisko-weeked-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::create_directories(dir_ / "mods" / "bonus" / "images" / "storymenu");
    std::filesystem::create_directories(dir_ / "mods" / "bonus" / "weeks");
    std::filesystem::copy_file(std::filesystem::path(gameRoot()) / "assets/images/storymenu/week2.png",
                               dir_ / "mods/bonus/images/storymenu/bonus.png");
    std::filesystem::create_directory_symlink(std::filesystem::path(gameRoot()) / "assets", dir_ / "assets");
    useRoot(dir_.string() + "/");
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
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::shared_ptr<WeekEditorState> storyTab(kit::Value week = kit::Value()) {
    return open(std::make_shared<WeekEditorState>(week));
  }

  // A file under the test's content root.
  void put(const std::string& path, const std::string& text) {
    const std::filesystem::path file = dir_ / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
  void pressWith(int modifier, int key) {
    down(modifier);
    press(key);
    up(modifier);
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

  // Draws the frame and keeps it as a PNG in the build folder.
  void capture(const std::string& name) {
    game().draw();
    if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game().game->captureToPng(std::string(dir) + "/" + name);
  }

  std::vector<std::string> presence;
  std::filesystem::path dir_;

 private:
  decltype(WeekEditorState::sendPresence) savedPresence_;
};

}  // namespace editor_tests
