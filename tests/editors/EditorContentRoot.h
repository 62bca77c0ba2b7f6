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

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <system_error>

#include "kit/Basic.h"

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

  // Whether `thing` shows anywhere inside the screen rectangle [x0, x1) × [y0, y1): the frame drawn
  // with it and without it differ there. Whatever is drawn over the rectangle should be hidden first.
  bool showsWithin(kit::Basic& thing, double x0, double y0, double x1, double y1) {
    const bool was = thing.visible;
    thing.visible = true;
    const auto with = this->game().draw();
    thing.visible = false;
    const auto without = this->game().draw();
    thing.visible = was;
    const int left = std::max(0, static_cast<int>(x0)), top = std::max(0, static_cast<int>(y0));
    const int right = std::min(with.width, static_cast<int>(x1)), bottom = std::min(with.height, static_cast<int>(y1));
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (with.at(x, y) != without.at(x, y)) return true;
    return false;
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
