#pragma once
// The title, the flashing-lights warning and the new-version notice over the game's own content:
// saves in a folder of the test's own, the loopback audio device (so the menu music, and with it the
// intro's beats, moves with the game's steps), a recording window, and the run's statics put back
// before and after so that each test starts as a new run of the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/CustomFadeTransition.h"
#include "core/MusicBeatState.h"
#include "fixtures/actors/ActorsFixture.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Json.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "menus/FlashingState.h"
#include "menus/OutdatedState.h"
#include "menus/StoryMenuStateDemo.h"
#include "menus/TitleState.h"
#include "platform/Event.h"
#include "startup/ClientPrefs.h"
#include "startup/PlayerSettings.h"
#include "support/RecordingWindow.h"

namespace menu_tests {

class TitleTest : public actors_tests::ActorsTest {
 protected:
  void SetUp() override {
    kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback);
    ActorsTest::SetUp();
    useRoot(gameRoot());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    saves_ = std::filesystem::temp_directory_path() /
             ("brisko-title-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(saves_);
    std::filesystem::create_directories(saves_);
    kit::Save::setStorageRoot(saves_.string());
    freshRun();
  }

  void TearDown() override {
    stopMusic();
    freshStatics();
    brisko::PlayerSettings::reset();
    brisko::CustomFadeTransition::finishCallback = nullptr;
    ActorsTest::TearDown();
    kit::Save::forgetLoaded();
    std::filesystem::remove_all(saves_);
  }

  // What a new start of the program sees: the save files only, every static at its start value, a
  // new window.
  void freshRun() {
    stopMusic();
    freshStatics();
    kit::Save::forgetLoaded();
    brisko::ClientPrefs::resetToDefaults();
    brisko::PlayerSettings::reset();
    brisko::Conductor::songPosition = 0;
    auto rec = std::make_unique<testing_support::RecordingWindow>();
    window = rec.get();
    game().game->setWindowControls(std::move(rec));
  }

  // The main save as it is on disk before the program starts.
  void writeMainSave(const std::string& json) {
    const auto file = saves_ / brisko::CoolUtil::getSavePath() / "brisko.json";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
    kit::Save::forgetLoaded();
  }
  std::string readMainSave() const {
    std::ifstream in(saves_ / brisko::CoolUtil::getSavePath() / "brisko.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A key of the main save on disk (null when absent).
  kit::Value savedKey(const std::string& key) const {
    kit::Value data = kit::parseJson(readMainSave());
    const kit::Value* v = data.isMap() ? data.find(key) : nullptr;
    return v ? *v : kit::Value();
  }
  // A save that answered the warning long ago.
  void answeredBefore() { writeMainSave(R"({"flashing": true})"); }

  // The title as the game opens it, created in this step.
  std::shared_ptr<brisko::TitleState> openTitle() {
    auto title = std::make_shared<brisko::TitleState>();
    kit::G::switchState(title);
    step(0);
    return title;
  }
  // The title with its layers built (one second after it opened).
  std::shared_ptr<brisko::TitleState> builtTitle() {
    auto title = openTitle();
    stepUntil([&] { return title->titleText != nullptr; }, 90);
    return title;
  }

  kit::State* screen() { return kit::G::state(); }
  template <class T>
  T* shown() {
    return dynamic_cast<T*>(screen());
  }

  void stepFor(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    if (frames > 0) step(1.0 / 60, frames);
  }
  bool stepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) step(1.0 / 60);
    return done();
  }

  // One frame with the keys going down in it; they are let go at the start of the next frame.
  void press(std::initializer_list<int> codes) {
    for (int c : codes) send(platform::EventType::KeyDown, c);
    step(1.0 / 60);
    for (int c : codes) send(platform::EventType::KeyUp, c);
  }
  void press(int code) { press({code}); }
  void send(platform::EventType type, int code) {
    platform::Event e;
    e.type = type;
    e.keyCode = code;
    game().game->injectEvent(e);
  }

  static void stopMusic() {
    auto& music = kit::G::sound().music;
    if (music) music->destroy();
    music = nullptr;
  }

  // The window calls but those of the cursor.
  std::vector<std::string> windowCalls() const {
    std::vector<std::string> out;
    for (const auto& c : window->calls)
      if (c.rfind("cursor", 0) != 0) out.push_back(c);
    return out;
  }

  testing_support::RecordingWindow* window = nullptr;

 private:
  static void freshStatics() {
    brisko::TitleState::initialized = false;
    brisko::TitleState::closedState = false;
    brisko::TitleState::isDebug = false;
    brisko::TitleState::updateVersion = "";
    brisko::TitleState::muteKeys = {48};
    brisko::TitleState::volumeDownKeys = {109, 189};
    brisko::TitleState::volumeUpKeys = {107, 187};
    brisko::FlashingState::leftState = false;
    brisko::OutdatedState::leftState = false;
    brisko::StoryMenuStateDemo::unlockedThis = {true, false, false, false};
    brisko::StoryMenuStateDemo::unlockedAnim = {false, false, false, false};
    brisko::FlxTransitionableState::skipNextTransIn = false;
    brisko::FlxTransitionableState::skipNextTransOut = false;
  }

  std::filesystem::path saves_;
};

}  // namespace menu_tests
