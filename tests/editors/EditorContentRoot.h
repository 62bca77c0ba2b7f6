#pragma once
// The editors' tests over a content root of their own per test: a scratch folder with the game's
// assets/ linked in and an empty mods/ folder the test fills, made the game's content root, and
// removed afterwards. Also the helpers every editor fixture uses: files put under the root and read
// back, keys held or pressed with a modifier, and a frame kept as a PNG in the build folder.
//
// A fixture derives from EditorContentRoot<its base fixture> and calls makeContentRoot(tag) in its
// SetUp (after the base's) and removeContentRoot() at the end of its TearDown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <system_error>

namespace editor_tests {

template <class Base>
class EditorContentRoot : public Base {
 protected:
  // "<temp>/brisko-<tag>-<process id>-<suite>-<test>", made afresh and used as the content root.
  void makeContentRoot(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("brisko-" + tag + "-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::create_directories(dir_ / "mods");
    std::filesystem::create_directory_symlink(std::filesystem::path(this->gameRoot()) / "assets", dir_ / "assets");
    this->useRoot(dir_.string() + "/");
  }
  void removeContentRoot() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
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

  // Keys held for `seconds` of frames, let go afterwards.
  void hold(std::initializer_list<int> keys, double seconds) {
    for (int k : keys) this->down(k);
    this->stepFor(seconds);
    for (int k : keys) this->up(k);
    this->step(1.0 / 60);
  }
  void pressWith(int modifier, int key) {
    this->down(modifier);
    this->press(key);
    this->up(modifier);
  }

  // Draws the frame and keeps it as a PNG in the build folder.
  void capture(const std::string& name) {
    this->game().draw();
    if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
      this->game().game->captureToPng(std::string(dir) + "/" + name);
  }

  std::filesystem::path dir_;
};

}  // namespace editor_tests
