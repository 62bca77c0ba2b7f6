/*
 * Builds a fresh world around each scripting test and takes it down again. SetUp makes the
 * folders, points path lookups at them, routes alerts and log lines into two vectors and installs
 * a new play screen. A test then writes and starts a script with load, drives it through its hooks
 * and reads back what was recorded. TearDown restores the static song, play screen and paths,
 * since these outlive the fixture.
 */
#pragma once
// Scripts written into a scratch content root (mods/, assets/), the alerts and log lines they cause
// recorded, and a bare play screen as `PlayState::instance` for the functions that reach it.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/Paths.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/System.h"
#include "play/PlayState.h"
#include "scripting/BriskoLua.h"
#include "scripting/LuaHelper.h"

namespace lua_tests {

namespace fs = std::filesystem;
using brisko::BriskoLua;
using brisko::PlayState;
using kit::Value;

class LuaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name together keep test processes running side by side out of
    // each other's folders.
    root_ = fs::temp_directory_path() /
            ("brisko-lua-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(root_ / "mods" / "scripts");
    fs::create_directories(root_ / "assets");
    brisko::Paths::resetForTests();
    brisko::Paths::setContentRoot(root_.string() + "/");
    // Both hooks capture this fixture, so TearDown must unset them before it is destroyed.
    kit::setAlertHook([this](const std::string& title, const std::string& message) {
      alerts.emplace_back(title, message);
    });
    kit::setLogSink([this](const std::string& line) { log.push_back(line); });
    savedSong_ = PlayState::SONG;
    savedInstance_ = PlayState::instance;
    PlayState::instance = std::make_shared<PlayState>();
  }

  void TearDown() override {
    // The fixture's own references go first, while the play screen, the hooks and the folders
    // still stand.
    scripts_.clear();
    PlayState::instance = savedInstance_;
    PlayState::SONG = savedSong_;
    kit::setAlertHook(nullptr);
    kit::setLogSink(nullptr);
    brisko::Paths::resetForTests();
    brisko::Paths::setContentRoot("");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void write(const std::string& relative, const std::string& text) {
    fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // A script of the mods' scripts folder with the given code, loaded.
  std::shared_ptr<BriskoLua> load(const std::string& code, const std::string& name = "test.lua") {
    write("mods/scripts/" + name, code);
    auto script = std::make_shared<BriskoLua>("mods/scripts/" + name);
    scripts_.push_back(script);
    return script;
  }

  PlayState& play() { return *PlayState::instance; }

  std::vector<std::pair<std::string, std::string>> alerts;
  std::vector<std::string> log;

 private:
  fs::path root_;
  std::shared_ptr<brisko::SongChart> savedSong_;
  std::shared_ptr<PlayState> savedInstance_;
  std::vector<std::shared_ptr<BriskoLua>> scripts_;
};

// Reads a script's global through a hook of its own.
inline Value global(BriskoLua& script, const std::string& name) {
  // The wanted name travels in a global of its own, so the script's code must include kReader for
  // the call to find its function.
  script.set("__name", name);
  return script.call("__read", {});
}

inline const char* kReader = "function __read() return _G[__name] end\n";

}  // namespace lua_tests
