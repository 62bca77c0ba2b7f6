#pragma once
// A fresh start for the start-up tests: saves in a temporary folder of their own, every setting,
// binding, slot and achievement back to its default, and the main save bound as the title screen
// binds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CoolUtil.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "menus/TitleState.h"
#include "startup/Achievements.h"
#include "startup/ClientPrefs.h"
#include "startup/PlayerSettings.h"

namespace startup_test {

class Fresh : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::temp_directory_path() /
           ("brisko-startup-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    kit::Save::setStorageRoot(root.string());
    kit::Save::forgetLoaded();
    brisko::ClientPrefs::resetToDefaults();
    brisko::Achievements::resetToDefaults();
    brisko::PlayerSettings::reset();
    brisko::TitleState::muteKeys = {48};
    brisko::TitleState::volumeDownKeys = {109, 189};
    brisko::TitleState::volumeUpKeys = {107, 187};
    kit::G::sound().setVolume(1);
    kit::G::sound().setMuted(false);
    bindMainSave();
    kit::setLogSink([this](const std::string& m) { messages.push_back(m); });
  }
  void TearDown() override {
    kit::setLogSink({});
    brisko::PlayerSettings::reset();
    std::filesystem::remove_all(root);
  }

  static void bindMainSave() { ASSERT_TRUE(kit::G::save().bind("brisko", brisko::CoolUtil::getSavePath())); }

  // What a new process sees: the files only, every static at its default.
  void restart() {
    kit::Save::forgetLoaded();
    brisko::ClientPrefs::resetToDefaults();
    brisko::Achievements::resetToDefaults();
    bindMainSave();
  }

  std::filesystem::path saveFile(const std::string& name) const {
    return root / brisko::CoolUtil::getSavePath() / (name + ".json");
  }
  void writeSave(const std::string& name, const std::string& json) {
    std::filesystem::create_directories(saveFile(name).parent_path());
    std::ofstream(saveFile(name)) << json;
    kit::Save::forgetLoaded();
    bindMainSave();
  }
  std::string readSave(const std::string& name) const {
    std::ifstream in(saveFile(name));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path root;
  std::vector<std::string> messages;
};

}  // namespace startup_test
