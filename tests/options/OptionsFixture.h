#pragma once
// The options hub over the game's own content, as the pause menu or the main menu opens it, with
// the saves in a scratch folder of the test's own (removed afterwards), every setting back at its
// default before and after, and helpers to hold keys, count menu sounds and read the saves back
// from disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/CoolUtil.h"
#include "kit/FpsCounter.h"
#include "kit/Json.h"
#include "kit/Notice.h"
#include "kit/Save.h"
#include "objects/Alphabet.h"
#include "options/BaseOptionsMenu.h"
#include "options/OptionsState.h"
#include "overlays/OverlayFixture.h"
#include "startup/Main.h"

namespace options_tests {

namespace Key = kit::Key;
using brisko::BaseOptionsMenu;
using brisko::ClientPrefs;
using brisko::OptionsState;
using brisko::PlayState;

class OptionsTest : public overlay_tests::OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    saves_ = std::filesystem::temp_directory_path() /
             ("brisko-options-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(saves_);
    std::filesystem::create_directories(saves_);
    kit::Save::setStorageRoot(saves_.string());
    kit::Save::forgetLoaded();
    ClientPrefs::resetToDefaults();
    ClientPrefs::loadDefaultKeys();
    OptionsState::curSelected = 0;
    entryScreens_ = OptionsState::entryScreens;
    fpsVar_ = brisko::Main::fpsVar;
    PlayState::instance.reset();
    kit::Notice::clear();
  }
  void TearDown() override {
    OverlayTest::TearDown();
    kit::Notice::clear();
    OptionsState::entryScreens = entryScreens_;
    OptionsState::curSelected = 0;
    brisko::Main::fpsVar = fpsVar_;
    ClientPrefs::resetToDefaults();
    kit::Save::forgetLoaded();
    std::error_code ec;
    std::filesystem::remove_all(saves_, ec);
  }

  // The main save bound as the title screen binds it.
  static void bindMainSave() { ASSERT_TRUE(kit::G::save().bind("brisko", brisko::CoolUtil::getSavePath())); }

  // A game whose first screen is the hub (the main menu's road), without its fade-in.
  OptionsState& openHub(bool withWindow = false) {
    game.reset();
    bindMainSave();
    brisko::FlxTransitionableState::skipNextTransOut = true;
    game = std::make_unique<testing_support::TestGame>([] { return std::make_shared<OptionsState>(); }, withWindow);
    bindMainSave();
    step();
    return hub();
  }
  OptionsState& hub() {
    auto* h = dynamic_cast<OptionsState*>(screen());
    EXPECT_TRUE(h) << "the hub is not the current screen";
    return *h;
  }
  // The page open over the hub.
  template <class Page = BaseOptionsMenu>
  std::shared_ptr<Page> page() {
    return std::dynamic_pointer_cast<Page>(hub().subState);
  }
  // The hub's entry of that label, accepted; the page's first frame has run.
  template <class Page = BaseOptionsMenu>
  std::shared_ptr<Page> openPage(const std::string& label) {
    for (size_t i = 0; i < OptionsState::kEntries.size(); ++i)
      if (OptionsState::kEntries[i] == label) OptionsState::curSelected = static_cast<int>(i);
    hub().changeSelection(0);
    press(Key::ENTER);
    step();
    return page<Page>();
  }
  // Lets the page's first frames pass, so that its keys answer.
  void settle(double seconds = 0.5) { stepFor(seconds); }
  // Moves the page's selection to the row of that label.
  void selectRow(BaseOptionsMenu& p, const std::string& name) {
    for (size_t i = 0; i < p.optionsArray.size(); ++i)
      if (p.optionsArray[i]->name == name) {
        p.curSelected = static_cast<int>(i);
        p.changeSelection(0);
        return;
      }
    ADD_FAILURE() << "no row " << name;
  }

  void down(int code) { sendKey(platform::EventType::KeyDown, code); }
  void up(int code) { sendKey(platform::EventType::KeyUp, code); }
  void sendKey(platform::EventType type, int code) {
    platform::Event e;
    e.type = type;
    e.keyCode = code;
    game->game->injectEvent(e);
  }
  void pad(platform::EventType type, int button) {
    platform::Event e;
    e.type = type;
    e.button = button;
    e.device = 0;
    game->game->injectEvent(e);
  }

  // The save file on disk, read fresh.
  std::filesystem::path saveFile(const std::string& name) const {
    return saves_ / brisko::CoolUtil::getSavePath() / (name + ".json");
  }
  kit::Value readSave(const std::string& name) const {
    std::ifstream in(saveFile(name));
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return kit::parseJson(text);
  }
  // What a new process sees: the statics at their defaults, the files read again.
  void restart() {
    ClientPrefs::resetToDefaults();
    kit::Save::forgetLoaded();
    bindMainSave();
    ClientPrefs::loadPrefs();
  }

  std::filesystem::path saves_;

 private:
  std::map<std::string, std::string> entryScreens_;
  std::shared_ptr<kit::FpsCounter> fpsVar_;
};

}  // namespace options_tests
