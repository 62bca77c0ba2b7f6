// The story menu as a player meets it on a fresh save: week 0 unlocks, a locked week refuses, the
// hard difficulty starts the week into play, the code unlocks every week, back leaves.
#include <gtest/gtest.h>

#include "StoryMenuFixture.h"
#include "core/LoadingState.h"
#include "core/Song.h"
#include "kit/Ease.h"
#include "kit/Camera.h"
#include "kit/Text.h"
#include "support/FrameChecks.h"

using brisko::PlayState;
using kit::Key::ENTER;

namespace menus_tests {

namespace {

std::string shot(const std::string& name) { return std::string(BRISKO_TEST_BINARY_DIR) + "/story-" + name + ".png"; }

}  // namespace

TEST_F(StoryMenu, FreshSaveUnlocksWeekZeroThenStartsTheHardWeek) {
  Menu& m = open(true);
  ASSERT_GE(brisko::WeekData::weeksList.size(), 4u);
  EXPECT_EQ(brisko::WeekData::weeksList[0], "week1");

  // 1. Week 0 is pending: its padlock plays "unlock" and its figure rises; ENTER does nothing.
  EXPECT_TRUE(m.unlockingThis);
  tapKey(ENTER);
  EXPECT_FALSE(m.selectedWeek);
  wait(0.6);
  EXPECT_EQ(m.grpLocks->members[0]->animation.name(), "unlock");
  EXPECT_EQ(m.grpLocks->members[1]->animation.name(), "idle");
  // The figure stands behind its silhouette, which fades out once the padlock has opened.
  wait(1.0);
  EXPECT_DOUBLE_EQ(m.grpCharacters->members[0]->alpha(), 1);
  const double fading = m.grpCharactersLocked->members[0]->alpha();
  EXPECT_GT(fading, 0);
  EXPECT_LT(fading, 1);
  wait(0.3);
  tapKey(ENTER);
  EXPECT_FALSE(m.selectedWeek);
  wait(2.2 - 0.6 - 1.3 - 4.0 / 60 + 2.0 / 60);
  EXPECT_FALSE(m.unlockingThis);
  {
    const kit::Value saved = savedOnDisk();
    EXPECT_EQ(bools(saved.get("unlockedThis")), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(bools(saved.get("unlockedAnim")), (std::vector<bool>{true, false, false, false}));
  }

  // 2. The frame: week 0's figure, the silhouettes and closed padlocks of weeks 1-3, the track list
  // and the score.
  wait(0.3);
  const testing_support::Capture frame = game->draw();
  ASSERT_TRUE(game->game->captureToPng(shot("week0")));
  {
    // The labels lie inside the screen and inside their bands: nothing white at the edges or on
    // the gold lines, but each label drawn.
    using testing_support::countIn;
    using testing_support::nearWhite;
    EXPECT_GT(countIn(frame, {40, 8, 320, 56}, nearWhite), 500) << "TRACKS";
    EXPECT_EQ(countIn(frame, {0, 0, 1280, 4}, nearWhite), 0) << "the top edge";
    EXPECT_EQ(countIn(frame, {0, 67, 1280, 8}, nearWhite), 0) << "the upper gold line";
    EXPECT_GT(countIn(frame, {40, 658, 520, 58}, nearWhite), 500) << "WEEK SCORE";
    EXPECT_EQ(countIn(frame, {0, 649, 1280, 8}, nearWhite), 0) << "the lower gold line";
    EXPECT_EQ(countIn(frame, {0, 716, 1280, 4}, nearWhite), 0) << "the bottom edge";
  }
  // Each padlock stands on its own week's figure; the difficulty words lie between the arrows.
  for (int w = 0; w < 4; ++w) {
    const auto& lock = *m.grpLocks->members[static_cast<size_t>(w)];
    const auto& figure = *m.grpCharacters->members[static_cast<size_t>(w)];
    EXPECT_NEAR(lock.x + lock.width / 2, figure.x + figure.width / 2, 2) << w;
  }
  for (auto& d : m.grpDiffs->members) {
    EXPECT_GE(d->x, m.leftArrow->x + m.leftArrow->width);
    EXPECT_LE(d->x + d->width, m.rightArrow->x);
  }
  auto& fig = *m.grpCharacters->members[0];
  EXPECT_DOUBLE_EQ(fig.x, 207);
  EXPECT_DOUBLE_EQ(fig.y, 185);
  EXPECT_DOUBLE_EQ(fig.alpha(), 1);
  for (int w = 1; w < 4; ++w) {
    SCOPED_TRACE(w);
    EXPECT_DOUBLE_EQ(m.grpCharacters->members[w]->alpha(), 0);
    EXPECT_DOUBLE_EQ(m.grpCharactersLocked->members[w]->alpha(), 0.3);
    EXPECT_DOUBLE_EQ(m.grpLocks->members[w]->alpha(), 1);
    EXPECT_EQ(m.grpLocks->members[w]->animation.name(), "idle");
  }
  EXPECT_EQ(m.txtTracklist->text(), "TEST, SINE WALK");
  EXPECT_DOUBLE_EQ(m.txtTracklist->x, 370);
  EXPECT_DOUBLE_EQ(m.txtTracklist->y, 27);
  EXPECT_EQ(m.scoreText->text(), "0");

  // 3. RIGHT, ENTER on the locked week 1: refused.
  tapKey(kit::Key::RIGHT);
  EXPECT_EQ(Menu::curWeek, 1);
  tapKey(ENTER);
  EXPECT_TRUE(sounded("cancelMenu"));
  EXPECT_FALSE(m.selectedWeek);

  // LEFT back to week 0, UP to the difficulty row, RIGHT to "Hard", ENTER.
  tapKey(kit::Key::LEFT);
  tapKey(kit::Key::UP);
  EXPECT_EQ(m.selectedSection, 0);
  wait(0.25);
  for (auto& d : m.grpDiffs->members) EXPECT_DOUBLE_EQ(d->alpha(), 0.0 + (d == m.grpDiffs->members[0]));
  EXPECT_DOUBLE_EQ(m.leftArrow->alpha(), 1);
  key(true, kit::Key::RIGHT);
  step();
  EXPECT_EQ(m.curDifficulty, 1);
  EXPECT_EQ(Menu::lastDifficultyName, "Hard");
  const auto& hard = *m.grpDiffs->members[1];
  EXPECT_DOUBLE_EQ(hard.offset.y, 15);  // drops in from 15 px above its place
  EXPECT_DOUBLE_EQ(hard.alpha(), 0);
  EXPECT_EQ(m.rightArrow->animation.name(), "press");
  game->draw();
  ASSERT_TRUE(game->game->captureToPng(shot("hard-press")));
  // Held on: the word drops into place once (0.2 s) and stays while the arrow shows "press".
  wait(0.3);
  EXPECT_DOUBLE_EQ(hard.alpha(), 1);
  EXPECT_DOUBLE_EQ(hard.offset.y, 0);
  EXPECT_EQ(m.rightArrow->animation.name(), "press");
  {
    const testing_support::Capture held = game->draw();
    ASSERT_TRUE(game->game->captureToPng(shot("hard-held")));
    auto red = [](uint32_t c) { return ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) < 110 && (c & 0xFF) < 110; };
    EXPECT_GT(testing_support::countIn(held, {hard.x, hard.y, hard.width, hard.height}, red), 500) << "HARD shows";
  }
  key(false, kit::Key::RIGHT);
  step();
  EXPECT_DOUBLE_EQ(hard.offset.y, 0);
  EXPECT_DOUBLE_EQ(hard.alpha(), 1);
  EXPECT_EQ(m.rightArrow->animation.name(), "idle");
  game->draw();
  ASSERT_TRUE(game->game->captureToPng(shot("hard")));
  tapKey(ENTER);
  EXPECT_TRUE(m.selectedWeek);
  EXPECT_TRUE(sounded("confirmMenu"));
  EXPECT_GT(kit::G::camera()->flashAlpha(), 0);
  wait(0.35);
  EXPECT_DOUBLE_EQ(kit::G::camera()->zoom(), 1.25);
  EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{"Test", "Sine Walk"}));
  EXPECT_EQ(PlayState::storyDifficulty, 1);
  EXPECT_EQ(PlayState::campaignScore, 0);
  ASSERT_TRUE(PlayState::SONG);
  const auto hardChart = brisko::Song::loadFromJson("test-hard", "test");
  ASSERT_TRUE(hardChart);
  EXPECT_EQ(PlayState::SONG->notes.size(), hardChart->notes.size());
  EXPECT_EQ(PlayState::SONG->speed, hardChart->speed);

  // One second after accept the play screen comes, through the loading screen when it must load.
  ASSERT_TRUE(stepUntil([&] { return dynamic_cast<PlayState*>(game->game->state()) != nullptr; }, 60 * 10));
  EXPECT_TRUE(PlayState::isStoryMode);
}

TEST_F(StoryMenu, TheCodeUnlocksEveryWeekAndBackLeaves) {
  Menu::unlockedAnim = {true, false, false, false};
  Menu& m = open(true);
  EXPECT_FALSE(m.unlockingThis);
  for (int code : {kit::Key::W, kit::Key::W, kit::Key::D, kit::Key::D, kit::Key::Q, kit::Key::E, kit::Key::Q,
                   kit::Key::E, kit::Key::X, kit::Key::Z, kit::Key::SPACE})
    tapKey(code);
  EXPECT_TRUE(m.unlockingThis);
  EXPECT_FALSE(m.selectedWeek);  // the last key is also accept: the animation holds it
  wait(0.6);
  for (int w = 1; w < 4; ++w) EXPECT_EQ(m.grpLocks->members[w]->animation.name(), "unlock") << w;
  // A fully unlocked week's padlock stays invisible.
  EXPECT_DOUBLE_EQ(m.grpLocks->members[0]->alpha(), 0);
  wait(1.7);
  EXPECT_FALSE(m.unlockingThis);
  const kit::Value saved = savedOnDisk();
  EXPECT_EQ(bools(saved.get("unlockedThis")), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(bools(saved.get("unlockedAnim")), (std::vector<bool>{true, true, true, true}));
  game->draw();
  ASSERT_TRUE(game->game->captureToPng(shot("all-unlocked")));

  tapKey(kit::Key::ESCAPE);
  EXPECT_TRUE(m.movedBack);
  EXPECT_TRUE(sounded("cancelMenu"));
  ASSERT_TRUE(stepUntil([&] { return menu() == nullptr; }, 120));
  const kit::ClassInfo* now = kit::Reflect::classOf(kit::Value::object(game->game->stateShared()));
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->name(), "MainMenuState");
}

}  // namespace menus_tests
