#pragma once
// A real play screen over the game's own content whose built-in folder is a folder of links, so a
// test can put script files beside the game's own (mods/ and assets/) and have them removed after.
// Alerts are recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Paths.h"
#include "kit/System.h"
#include "play/JudgeFixture.h"

namespace lua_song_tests {

namespace fs = std::filesystem;

class LuaSong : public play_tests::JudgeRun {
 protected:
  void SetUp() override {
    JudgeRun::SetUp();
    root_ = fs::path(brisko::Paths::contentRoot());
    // The built-in folder becomes a folder of links to the game's own, so a test can add files
    // to it without touching the game's.
    assets_ = root_ / "assets";
    if (fs::is_symlink(assets_)) {
      linkedFrom_ = fs::read_symlink(assets_);
      fs::remove(assets_);
      fs::create_directory(assets_);
      for (const auto& entry : fs::directory_iterator(linkedFrom_)) {
        if (entry.is_directory())
          fs::create_directory_symlink(entry.path(), assets_ / entry.path().filename());
        else
          fs::create_symlink(entry.path(), assets_ / entry.path().filename());
      }
    }
    kit::setAlertHook([this](const std::string& title, const std::string& message) {
      alerts.emplace_back(title, message);
    });
  }

  void TearDown() override {
    JudgeRun::TearDown();
    kit::setAlertHook(nullptr);
    std::error_code ec;
    for (const auto& file : written_) fs::remove(file, ec);
    for (const char* dir : {"mods/probe", "mods/scripts", "mods/characters", "mods/custom_notetypes",
                            "mods/custom_events", "mods/data"})
      fs::remove_all(root_ / dir, ec);
    if (!linkedFrom_.empty()) {
      fs::remove_all(assets_, ec);  // links only: the game's files stay
      fs::create_directory_symlink(linkedFrom_, assets_, ec);
    }
    brisko::Paths::setCurrentModDirectory("");
  }

  // Writes a file under the content root. Every folder on the way that is a link to the game's own
  // becomes a real folder of links first, so the file lands in the scratch tree, never in the game's.
  void write(const std::string& relative, const std::string& text) {
    fs::path file = root_ / relative;
    fs::path dir = root_;
    for (const auto& part : fs::path(relative).parent_path()) {
      dir /= part;
      if (!fs::is_symlink(dir)) continue;
      fs::path target = fs::read_symlink(dir);
      fs::remove(dir);
      fs::create_directory(dir);
      for (const auto& entry : fs::directory_iterator(target)) fs::create_symlink(entry.path(), dir / entry.path().filename());
    }
    dir = file.parent_path();
    fs::create_directories(dir);
    std::ofstream(file) << text;
    written_.push_back(file);
  }

  std::vector<std::pair<std::string, std::string>> alerts;

 private:
  fs::path root_, assets_, linkedFrom_;
  std::vector<fs::path> written_;
};

}  // namespace lua_song_tests
