// A week made in the week editor, met in the game: the catalogue lists it after the built-in weeks,
// the story menu shows and starts it, freeplay lists its songs with their icons and colours, and its
// hide flags and lock take effect.
#include <gtest/gtest.h>

#include <algorithm>

#include "WeekEditorFixture.h"
#include "core/WeekData.h"
#include "editors/WeekEditorFreeplayState.h"
#include "kit/Reflect.h"
#include "menus/FreeplayState.h"
#include "menus/StoryMenuState.h"
#include "menus/StoryMenuStateDemo.h"
#include "play/PlayState.h"
#include "support/ScriptedFileDialog.h"

namespace editor_tests {
namespace {

using brisko::StoryMenuStateDemo;
using brisko::WeekData;
using brisko::WeekEditorFreeplayState;

class WeekEditorGameTest : public WeekEditorTest {
 protected:
  void SetUp() override {
    WeekEditorTest::SetUp();
    savedWeek_ = StoryMenuStateDemo::curWeek;
    savedThis_ = StoryMenuStateDemo::unlockedThis;
    savedAnim_ = StoryMenuStateDemo::unlockedAnim;
    savedCompleted_ = brisko::StoryMenuState::weekCompleted;
    savedStoryMode_ = brisko::PlayState::isStoryMode;
    StoryMenuStateDemo::curWeek = 0;
    StoryMenuStateDemo::unlockedThis = {true, true, true, true};
    StoryMenuStateDemo::unlockedAnim = {true, true, true, true};
    brisko::StoryMenuState::weekCompleted.clear();
  }
  void TearDown() override {
    StoryMenuStateDemo::curWeek = savedWeek_;
    StoryMenuStateDemo::unlockedThis = savedThis_;
    StoryMenuStateDemo::unlockedAnim = savedAnim_;
    brisko::StoryMenuState::weekCompleted = savedCompleted_;
    brisko::PlayState::isStoryMode = savedStoryMode_;
    WeekData::weeksList.clear();
    WeekData::weeksLoaded.clear();
    WeekEditorTest::TearDown();
  }

  // The bonus week as a player makes it: three songs, its name and title, no background, and on
  // the freeplay tab the second song's icon and colour; saved as mods/bonus/weeks/bonus.json.
  void makeBonusWeek(const std::function<void(WeekEditorState&)>& more = {}) {
    testing_support::ScriptedFileDialog dialog;
    auto e = storyTab();
    typeInto(*e->songsInputText, "Sine Walk , Last Step,Dumpyard");
    typeInto(*e->displayNameInputText, "Bonus Round");
    typeInto(*e->weekFileInputText, "bonus");
    clearField(*e->backgroundInputText);
    if (more) more(*e);
    auto f = open(std::make_shared<WeekEditorFreeplayState>(e->weekFile));
    press(Key::DOWN);
    typeInto(*f->iconInputText, "bf");
    typeInto(*f->bgColorStepperR->text_field, "20");
    typeInto(*f->bgColorStepperG->text_field, "200");
    typeInto(*f->bgColorStepperB->text_field, "40");
    dialog.answerPath(dir_ / "mods/bonus/weeks/bonus.json");
    clickButton("Save Week");
    stepFor(0.1);
    ASSERT_TRUE(std::filesystem::exists(dir_ / "mods/bonus/weeks/bonus.json"));
  }
  // The catalogue as the story menu (true) or freeplay (false) builds it.
  static void reload(bool storyMode) {
    brisko::PlayState::isStoryMode = storyMode;
    WeekData::reloadWeekFiles(storyMode);
  }
  static int indexOf(const std::string& week) {
    const auto& l = WeekData::weeksList;
    const auto it = std::find(l.begin(), l.end(), week);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
  }

 private:
  int savedWeek_ = 0;
  std::vector<bool> savedThis_, savedAnim_;
  std::map<std::string, bool> savedCompleted_;
  bool savedStoryMode_ = false;
};

TEST_F(WeekEditorGameTest, TheSavedWeekIsPlayedFromTheStoryMenuAndListedInFreeplay) {
  makeBonusWeek();
  reload(true);
  ASSERT_EQ(WeekData::weeksList.size(), 5u);
  EXPECT_EQ(WeekData::weeksList,
            (std::vector<std::string>{"week1", "week2", "week3", "week4", "bonus"}));

  auto menu = std::dynamic_pointer_cast<StoryMenuStateDemo>(kit::Reflect::create("StoryMenuStateDemo", {}).as<kit::State>());
  ASSERT_NE(menu, nullptr);
  open(menu);
  stepFor(0.8);
  for (int i = 0; i < 4; ++i) press(Key::RIGHT);
  EXPECT_EQ(StoryMenuStateDemo::curWeek, 4);
  EXPECT_EQ(menu->weekNameText->text(), "Bonus Round");
  press(Key::ENTER);
  EXPECT_TRUE(menu->selectedWeek);
  ASSERT_FALSE(brisko::PlayState::storyPlaylist.empty());
  EXPECT_EQ(brisko::PlayState::storyPlaylist.front(), "Sine Walk");

  // Freeplay: week 1's songs, then the bonus week's three.
  auto freeplay = open(std::make_shared<brisko::FreeplayState>());
  std::vector<std::string> names;
  for (const auto& s : freeplay->songs) names.push_back(s.songName);
  const auto first = std::find(names.begin(), names.end(), "Sine Walk");
  ASSERT_NE(first, names.end());
  const auto bonus = std::find(first + 1, names.end(), "Sine Walk");
  ASSERT_NE(bonus, names.end());
  ASSERT_GE(names.end() - bonus, 3);
  EXPECT_EQ(std::vector<std::string>(bonus, bonus + 3), (std::vector<std::string>{"Sine Walk", "Last Step", "Dumpyard"}));
  const auto& lastStep = freeplay->songs[static_cast<size_t>(bonus - names.begin()) + 1];
  EXPECT_EQ(lastStep.songCharacter, "bf");
  EXPECT_EQ(static_cast<uint32_t>(lastStep.color), 0xFF14C828u);  // [20, 200, 40]
}

TEST_F(WeekEditorGameTest, HideFlagsAndTheLockTakeEffect) {
  makeBonusWeek([this](WeekEditorState& e) {
    clickOn(*e.hideCheckbox->box);
    e.UI_box->showTabId("Other");
    step(1.0 / 60);
    clickOn(*e.lockedCheckbox->box);
  });
  reload(true);
  EXPECT_EQ(indexOf("bonus"), -1);  // hidden from story mode
  reload(false);
  EXPECT_GE(indexOf("bonus"), 4);   // still in freeplay

  // The other way round, and locked behind week 1.
  makeBonusWeek([this](WeekEditorState& e) {
    e.UI_box->showTabId("Other");
    step(1.0 / 60);
    clickOn(*e.lockedCheckbox->box);
  });
  auto* tab = dynamic_cast<WeekEditorFreeplayState*>(screen());
  ASSERT_NE(tab, nullptr);
  testing_support::ScriptedFileDialog dialog;
  clickOn(*tab->hideFreeplayCheckbox->box);
  dialog.answerPath(dir_ / "mods/bonus/weeks/bonus.json");
  clickButton("Save Week");
  stepFor(0.1);
  reload(false);
  EXPECT_EQ(indexOf("bonus"), -1);  // hidden from freeplay
  reload(true);
  const int bonus = indexOf("bonus");
  ASSERT_EQ(bonus, 4);

  auto menu = std::dynamic_pointer_cast<StoryMenuStateDemo>(kit::Reflect::create("StoryMenuStateDemo", {}).as<kit::State>());
  open(menu);
  stepFor(0.8);
  EXPECT_TRUE(menu->weekIsLocked(bonus));
  menu->changeWeek(bonus - StoryMenuStateDemo::curWeek);
  press(Key::ENTER);
  EXPECT_FALSE(menu->selectedWeek);
  brisko::StoryMenuState::weekCompleted["week1"] = true;
  EXPECT_FALSE(menu->weekIsLocked(bonus));
}

}  // namespace
}  // namespace editor_tests
