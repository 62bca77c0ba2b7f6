#pragma once
// Menu screens over the game's own content: a headless game (with a window when frames are looked
// at), the first player's keys bound, key presses sent through the game's events, the link opener
// replaced by a recorder, and the statics the menus change put back afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/CustomFadeTransition.h"
#include "core/MusicBeatState.h"
#include "core/Paths.h"
#include "fixtures/actors/ActorsFixture.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Keyboard.h"
#include "kit/System.h"
#include "menus/MainMenuState.h"
#include "platform/Event.h"
#include "startup/ClientPrefs.h"
#include "startup/PlayerSettings.h"
#include "support/Screens.h"

namespace menu_tests {

namespace Key = kit::Key;

class MenuTest : public actors_tests::ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    useRoot(gameRoot());
    hadPlayer_ = static_cast<bool>(brisko::PlayerSettings::player1);
    brisko::PlayerSettings::init();
    savedSelected_ = brisko::MainMenuState::curSelected;
    savedFlashing_ = brisko::ClientPrefs::flashing;
    savedDebugKeys_ = brisko::ClientPrefs::keyBinds.get("debug_1");
    brisko::MainMenuState::curSelected = 0;
    brisko::FlxTransitionableState::skipNextTransIn = false;
    brisko::FlxTransitionableState::skipNextTransOut = false;
    kit::setUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }

  void TearDown() override {
    std::error_code ec;
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
    kit::setUrlOpener({});
    brisko::CustomFadeTransition::finishCallback = nullptr;
    brisko::FlxTransitionableState::skipNextTransIn = false;
    brisko::FlxTransitionableState::skipNextTransOut = false;
    brisko::MainMenuState::curSelected = savedSelected_;
    brisko::MainMenuState::forcedCharRow = -1;
    brisko::ClientPrefs::flashing = savedFlashing_;
    brisko::ClientPrefs::keyBinds.set("debug_1", savedDebugKeys_);
    if (!hadPlayer_) brisko::PlayerSettings::reset();
    ActorsTest::TearDown();
  }

  // Switches to `screen` at once and enters it, without its fade-in unless `fadeIn`.
  template <class T>
  std::shared_ptr<T> open(std::shared_ptr<T> screen, bool fadeIn = false) {
    brisko::FlxTransitionableState::skipNextTransOut = !fadeIn;
    kit::G::switchState(screen);
    step(0);
    return screen;
  }

  kit::State* screen() { return kit::G::state(); }
  bool shows(std::string_view name) { return testing_support::showsScreen(screen(), name); }

  void stepFor(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * 60));
    if (frames > 0) step(1.0 / 60, frames);
  }

  // One frame with the key going down in it; it is let go at the start of the next frame.
  void press(int code) {
    down(code);
    step(1.0 / 60);
    up(code);
  }
  void down(int code) { send(platform::EventType::KeyDown, code); }
  // A left click in the middle of the button: pressed in one frame, let go before the next.
  void clickOn(const kit::Sprite& b) {
    const double x = b.x + b.width / 2, y = b.y + b.height / 2;
    mouse(platform::EventType::MouseMove, x, y);
    mouse(platform::EventType::MouseDown, x, y);
    step(1.0 / 60);
    mouse(platform::EventType::MouseUp, x, y);
    step(1.0 / 60);
    step(1.0 / 60);
  }
  void mouse(platform::EventType type, double x, double y) {
    platform::Event e;
    e.type = type;
    e.x = static_cast<int>(x);
    e.y = static_cast<int>(y);
    e.button = platform::MouseLeft;
    game().game->injectEvent(e);
  }
  void up(int code) { send(platform::EventType::KeyUp, code); }

  std::vector<std::string> opened;  // addresses handed to the link opener

  // A content root of its own (unique per process and test, removed afterwards) holding only what
  // the test writes into it; the first call makes it the content root.
  std::string scratch() {
    if (scratch_.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      scratch_ = std::filesystem::temp_directory_path() /
                 ("brisko-menus-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
      std::filesystem::remove_all(scratch_);
      std::filesystem::create_directories(scratch_);
      brisko::Paths::setContentRoot(scratch_.string() + "/");
    }
    return scratch_.string() + "/";
  }
  void write(const std::string& path, const std::string& text) {
    const std::filesystem::path file = std::filesystem::path(scratch()) / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  void send(platform::EventType type, int code) {
    platform::Event e;
    e.type = type;
    e.keyCode = code;
    game().game->injectEvent(e);
  }

  std::filesystem::path scratch_;
  bool hadPlayer_ = false;
  int savedSelected_ = 0;
  bool savedFlashing_ = true;
  kit::Value savedDebugKeys_;  // tests replace the entry, never change it in place
};

}  // namespace menu_tests
