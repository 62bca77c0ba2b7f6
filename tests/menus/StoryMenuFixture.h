#pragma once
// The story menu over the game's own content (the play tests' content root), with a fresh main save
// in a scratch folder of its own, the menu's statics at their start-up values, keys typed as window
// events and the saved file read back from disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/CoolUtil.h"
#include "core/Highscore.h"
#include "core/WeekData.h"
#include "kit/Game.h"
#include "kit/Keyboard.h"
#include "kit/Notice.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "menus/FreeplayState.h"
#include "menus/StoryMenuState.h"
#include "menus/StoryMenuStateDemo.h"
#include "play/JudgeFixture.h"

namespace menus_tests {

namespace fs = std::filesystem;

class StoryMenu : public play_tests::JudgeRun {
 protected:
  using Menu = brisko::StoryMenuStateDemo;

  void SetUp() override {
    JudgeRun::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    saves_ = fs::temp_directory_path() / ("brisko-story-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(saves_);
    fs::create_directories(saves_);
    oldRoot_ = kit::Save::storageRoot();
    kit::Save::setStorageRoot(saves_.string());
    kit::Save::forgetLoaded();
    ASSERT_TRUE(kit::G::save().bind("brisko", brisko::CoolUtil::getSavePath()));
    brisko::Highscore::weekScores.clear();
    brisko::Highscore::songScores.clear();
    brisko::Highscore::songRating.clear();
    Menu::curWeek = 0;
    Menu::lastDifficultyName = "";
    Menu::unlockedThis = {true, false, false, false};
    Menu::unlockedAnim = {false, false, false, false};
    brisko::StoryMenuState::weekCompleted.clear();
    difficulties_ = brisko::CoolUtil::difficulties;
    timeBar_ = PlayState::timeBarColor;
    kit::Notice::clear();
  }

  void TearDown() override {
    game.reset();
    brisko::FreeplayState::destroyFreeplayVocals();
    kit::Notice::clear();
    brisko::CoolUtil::difficulties = difficulties_;
    PlayState::timeBarColor = timeBar_;
    kit::G::save().close();
    kit::Save::forgetLoaded();
    kit::Save::setStorageRoot(oldRoot_);
    std::error_code ec;
    fs::remove_all(saves_, ec);
    JudgeRun::TearDown();
  }

  // Opens the story menu by its registered name as the game's first screen.
  Menu& open(bool withWindow = false) {
    game.reset();
    game = std::make_unique<testing_support::TestGame>(
        [] { return kit::Reflect::create("StoryMenuStateDemo", {}).as<kit::State>(); }, withWindow);
    Menu* m = menu();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  Menu* menu() const { return game ? dynamic_cast<Menu*>(game->game->state()) : nullptr; }

  // Opens the menu with every week fully unlocked (no animation holds the input).
  Menu& openUnlocked(bool withWindow = false) {
    Menu::unlockedThis = {true, true, true, true};
    Menu::unlockedAnim = {true, true, true, true};
    return open(withWindow);
  }

  void key(bool down, int code) { keyEvent(down, code, game->game->ticks()); }
  // A press and its release, each followed by one frame.
  void tapKey(int code) {
    key(true, code);
    step();
    key(false, code);
    step();
  }
  // Steps frames for `seconds` of game time.
  void wait(double seconds) { step(1.0 / 60, static_cast<int>(std::lround(seconds * 60))); }
  // Talks through the dialogue a song's script opens before its countdown ("Sine Walk"), with
  // accept; false when it is still open after `seconds`.
  bool talkThrough(const brisko::PlayState& p, double seconds = 30) {
    for (int i = 0; i < seconds * 2 && p.vextoDialogue; ++i) {
      tapKey(kit::Key::ENTER);
      wait(0.45);
    }
    return !p.vextoDialogue;
  }

  // A content folder without any week (nor pictures or sounds), for menus with nothing to list.
  void useEmptyContent() {
    const fs::path empty = saves_ / "no-content";
    fs::create_directories(empty);
    brisko::Paths::setContentRoot(empty.string() + "/");
  }

  // CONTROL, reset and accept in one frame (past the fade-in): the class name of the overlay that
  // opened over the screen, "" for none.
  std::string threeKeysOpen(kit::State& screen) {
    wait(0.8);
    key(true, kit::Key::CONTROL);
    key(true, kit::Key::R);
    key(true, kit::Key::ENTER);
    step();
    const kit::ClassInfo* opened = screen.subState ? kit::Reflect::classOf(kit::Value::object(screen.subState)) : nullptr;
    return opened ? opened->name() : "";
  }

  // The main save as a new process would read it from disk.
  kit::Value savedOnDisk() const {
    kit::Save::forgetLoaded();
    kit::Save fresh;
    EXPECT_TRUE(fresh.bind("brisko", brisko::CoolUtil::getSavePath()));
    kit::Value data = fresh.data.clone();
    return data;
  }
  static std::vector<bool> bools(const kit::Value& list) {
    std::vector<bool> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).asBool());
    return out;
  }

  // Sounds of the list playing an audio file whose path ends with `tail`.
  static int playingCount(const std::string& tail) {
    int n = 0;
    for (const auto& s : kit::G::sound().list.members) {
      if (!s || !s->playing() || !s->asset()) continue;
      const std::string& path = s->asset()->path();
      if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) ++n;
    }
    return n;
  }
  // A menu sound started and still playing.
  static bool sounded(const std::string& key) { return soundPlaying("sounds/" + key + ".ogg"); }

  fs::path saves_;

 private:
  std::string oldRoot_;
  std::vector<std::string> difficulties_;
  int timeBar_ = -1;
};

}  // namespace menus_tests
