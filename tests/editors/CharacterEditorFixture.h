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
#include "menus/MenuFixture.h"

namespace editor_tests {

namespace Key = kit::Key;
using brisko::CharacterEditorState;

class CharacterEditorTest : public menu_tests::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
            ("brisko-chared-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::create_directories(dir_ / "mods" / "characters");
    std::filesystem::create_directory_symlink(std::filesystem::path(gameRoot()) / "assets", dir_ / "assets");
    useRoot(dir_.string() + "/");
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
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::shared_ptr<CharacterEditorState> editor(const std::string& name = "dad", bool toPlay = false) {
    return open(std::make_shared<CharacterEditorState>(name, toPlay));
  }
  // A file under the test's content root.
  void put(const std::string& path, const std::string& text) {
    const std::filesystem::path file = dir_ / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string gameFile(const std::string& path) { return readAll(gameRoot() + path); }
  // Keys held for `seconds` of frames, let go afterwards.
  void hold(std::initializer_list<int> keys, double seconds) {
    for (int k : keys) down(k);
    stepFor(seconds);
    for (int k : keys) up(k);
    step(1.0 / 60);
  }
  void pressWith(int modifier, int key) {
    down(modifier);
    press(key);
    up(modifier);
  }
  static std::vector<std::string> offsetLines(const CharacterEditorState& e) {
    std::vector<std::string> out;
    for (const auto& t : e.dumbTexts->members)
      if (t) out.push_back(t->text());
    return out;
  }
  void capture(const std::string& name) {
    game().draw();
    if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game().game->captureToPng(std::string(dir) + "/" + name);
  }

  std::vector<std::string> presence;
  std::filesystem::path dir_;

 private:
  decltype(CharacterEditorState::sendPresence) savedPresence_;
};

}  // namespace editor_tests
