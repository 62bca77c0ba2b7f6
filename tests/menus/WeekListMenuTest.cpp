// The week-list story menu, made by its registered name: its layers and titles, locked weeks, the
// difficulty picture, starting a week, and its keys.
#include <gtest/gtest.h>

#include "StoryMenuFixture.h"
#include "kit/Text.h"
#include "menus/MenuCharacter.h"
#include "menus/MenuItem.h"

using brisko::CoolUtil;
using brisko::PlayState;
using brisko::StoryMenuState;

namespace menus_tests {

namespace {

class WeekList : public StoryMenu {
 protected:
  void SetUp() override {
    StoryMenu::SetUp();
    StoryMenuState::curWeek = 0;
    StoryMenuState::lastDifficultyName = "";
  }
  StoryMenuState& openList(bool withWindow = false) {
    game.reset();
    game = std::make_unique<testing_support::TestGame>(
        [] { return kit::Reflect::create("StoryMenuState", {}).as<kit::State>(); }, withWindow);
    auto* s = list();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  StoryMenuState* list() const { return game ? dynamic_cast<StoryMenuState*>(game->game->state()) : nullptr; }
  static std::string shot(const std::string& name) {
    return std::string(BRISKO_TEST_BINARY_DIR) + "/weeklist-" + name + ".png";
  }
  static std::string graphicKey(const kit::Sprite& s) { return s.graphic() ? s.graphic()->key : ""; }
};

}  // namespace

TEST_F(WeekList, FreshSaveShowsTheFirstWeekAndStartsItOnHard) {
  StoryMenuState& m = openList(true);
  wait(0.8);
  game->draw();
  ASSERT_TRUE(game->game->captureToPng(shot("week1")));

  // The fixed layers, in the display order.
  const std::vector<std::shared_ptr<kit::Basic>> order{m.bg,          m.mixer,       m.tape,       m.buttons,
                                                       m.highscore,   m.glowdown,    m.lights,     m.tracklist,
                                                       m.difficultything, m.weeksthing, m.grpWeekText, m.grpLocks,
                                                       m.screen,      m.difficultySelectors, m.sprDifficulty,
                                                       m.grpWeekCharacters};
  size_t at = 0;
  for (const auto& member : m.members) {
    if (at < order.size() && member == order[at]) ++at;
  }
  EXPECT_EQ(at, order.size());
  EXPECT_EQ(m.members.back(), m.borders);

  ASSERT_EQ(m.grpWeekText->members.size(), 4u);
  // Padlocks beside the three locked weeks, at their titles' height.
  ASSERT_EQ(m.grpLocks->members.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const auto& lock = m.grpLocks->members[i];
    EXPECT_EQ(lock->ID, static_cast<int>(i) + 1);
    const auto& title = m.grpWeekText->members[i + 1];
    EXPECT_DOUBLE_EQ(lock->y, title->y);
    EXPECT_DOUBLE_EQ(lock->x, title->x + title->width + 10);
  }
  std::vector<std::string> chars;
  for (const auto& c : m.grpWeekCharacters->members) chars.push_back(c->character.value_or("?"));
  EXPECT_EQ(chars, (std::vector<std::string>{"dad", "bf", "gf"}));
  EXPECT_NE(graphicKey(*m.sprDifficulty).find("storymodeui/normal"), std::string::npos) << graphicKey(*m.sprDifficulty);
  EXPECT_EQ(m.txtTracklist->text(), "TEST\nSINE WALK\n");
  EXPECT_EQ(m.scoreText->text(), "0");

  // DOWN: week2 is locked, every title is dim and the selectors hide; ENTER only refuses.
  tapKey(kit::Key::DOWN);
  EXPECT_EQ(StoryMenuState::curWeek, 1);
  for (const auto& t : m.grpWeekText->members) EXPECT_DOUBLE_EQ(t->alpha(), 0.6);
  EXPECT_FALSE(m.difficultySelectors->visible);
  tapKey(kit::Key::ENTER);
  EXPECT_TRUE(sounded("cancelMenu"));
  EXPECT_FALSE(m.selectedWeek);
  EXPECT_FALSE(m.leaveTimerStarted());

  // UP, RIGHT: the hard picture fades in while dropping 15 px over 0.07 s.
  tapKey(kit::Key::UP);
  EXPECT_TRUE(m.difficultySelectors->visible);
  key(true, kit::Key::RIGHT);
  step();
  key(false, kit::Key::RIGHT);
  EXPECT_NE(graphicKey(*m.sprDifficulty).find("storymodeui/hard"), std::string::npos);
  EXPECT_DOUBLE_EQ(m.sprDifficulty->offset.y, 15);
  EXPECT_DOUBLE_EQ(m.sprDifficulty->alpha(), 0);
  step(1.0 / 60, 5);
  EXPECT_DOUBLE_EQ(m.sprDifficulty->offset.y, 0);
  EXPECT_DOUBLE_EQ(m.sprDifficulty->alpha(), 1);
  EXPECT_EQ(StoryMenuState::lastDifficultyName, "Hard");
  game->draw();
  ASSERT_TRUE(game->game->captureToPng(shot("hard")));

  // ENTER: confirm, the week's title flashes, bf confirms; the play screen a second later.
  key(true, kit::Key::ENTER);
  step();
  key(false, kit::Key::ENTER);
  EXPECT_TRUE(sounded("confirmMenu"));
  auto& title = *m.grpWeekText->members[0];
  EXPECT_TRUE(title.isFlashing);
  EXPECT_EQ(m.grpWeekCharacters->members[1]->animation.name(), "confirm");
  std::string seen;
  for (int i = 0; i < 6; ++i) {
    seen += (title.color() & 0xFFFFFF) == 0xFFFFFF ? 'w' : 't';
    step();
  }
  EXPECT_EQ(seen, "wwtttw");
  EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{"Test", "Sine Walk"}));
  EXPECT_EQ(PlayState::storyDifficulty, 1);
  ASSERT_TRUE(stepUntil([&] { return dynamic_cast<PlayState*>(game->game->state()) != nullptr; }, 60 * 10));
}

TEST_F(WeekList, ACompletedWeekBeforeOpensTheNextOnTheNextVisit) {
  StoryMenuState::weekCompleted = {{"week1", true}};
  StoryMenuState& m = openList();
  ASSERT_EQ(m.grpLocks->members.size(), 2u);
  for (const auto& lock : m.grpLocks->members) EXPECT_NE(lock->ID, 1);
  m.changeWeek(1);
  step();
  EXPECT_DOUBLE_EQ(m.grpWeekText->members[1]->alpha(), 1);
  EXPECT_TRUE(m.difficultySelectors->visible);

  // A week unlocked during the visit keeps its padlock but follows the lock test at once.
  StoryMenuState::weekCompleted["week2"] = true;
  m.changeWeek(1);
  step();
  EXPECT_EQ(m.grpLocks->members.size(), 2u);
  EXPECT_DOUBLE_EQ(m.grpWeekText->members[2]->alpha(), 1);
  EXPECT_TRUE(m.difficultySelectors->visible);

  // BACK: the main menu.
  tapKey(kit::Key::ESCAPE);
  EXPECT_TRUE(m.movedBack);
  ASSERT_TRUE(stepUntil([&] { return list() == nullptr; }, 120));
  const kit::ClassInfo* now = kit::Reflect::classOf(kit::Value::object(game->game->stateShared()));
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->name(), "MainMenuState");
}

TEST_F(WeekList, KeysWrapAndGuard) {
  StoryMenuState& m = openList();
  wait(0.8);
  tapKey(kit::Key::UP);
  EXPECT_EQ(StoryMenuState::curWeek, 3);
  tapKey(kit::Key::DOWN);
  EXPECT_EQ(StoryMenuState::curWeek, 0);
  // Up and down in one frame: no net change, two scroll sounds.
  wait(1);  // the earlier scroll sounds are over
  ASSERT_EQ(playingCount("sounds/scrollMenu.ogg"), 0);
  key(true, kit::Key::UP);
  key(true, kit::Key::DOWN);
  step();
  EXPECT_EQ(playingCount("sounds/scrollMenu.ogg"), 2);
  key(false, kit::Key::UP);
  key(false, kit::Key::DOWN);
  step();
  EXPECT_EQ(StoryMenuState::curWeek, 0);

  // Left on the first difficulty gives the last; the same picture again starts no tween.
  m.curDifficulty = 0;
  m.changeDifficulty(-1);
  EXPECT_EQ(m.curDifficulty, static_cast<int>(CoolUtil::difficulties.size()) - 1);
  step(1.0 / 60, 10);
  m.changeDifficulty();
  EXPECT_DOUBLE_EQ(m.sprDifficulty->offset.y, 0);
  EXPECT_DOUBLE_EQ(m.sprDifficulty->alpha(), 1);

  m.intendedScore = 500;
  m.lerpScore = 491;
  step();
  EXPECT_EQ(m.lerpScore, 500);

  // After accept, a second accept and back do nothing.
  tapKey(kit::Key::ENTER);
  ASSERT_TRUE(m.selectedWeek);
  const int confirms = playingCount("sounds/confirmMenu.ogg");
  tapKey(kit::Key::ENTER);
  tapKey(kit::Key::ESCAPE);
  EXPECT_EQ(playingCount("sounds/confirmMenu.ogg"), confirms);
  EXPECT_FALSE(m.movedBack);
}

TEST_F(WeekList, ModifiersResetAndAcceptInOneFrameOpenOnlyTheModifiers) {
  StoryMenuState& m = openList();
  EXPECT_EQ(threeKeysOpen(m), "GameplayChangersSubstate");
  EXPECT_FALSE(m.selectedWeek);
}

TEST_F(WeekList, LocksDifficultiesChartsAndEmptyLists) {
  StoryMenuState& m = openList();
  // Week files made here for the lock table.
  auto week = [](bool startUnlocked, const std::string& before) {
    brisko::WeekFile f;
    f.startUnlocked = startUnlocked;
    f.weekBefore = before;
    return std::make_shared<brisko::WeekData>(f);
  };
  brisko::WeekData::weeksList = {"a", "b", "c", "d"};
  brisko::WeekData::weeksLoaded = {{"a", week(false, "")}, {"b", week(false, "done")}, {"c", week(false, "missing")},
                                   {"d", week(true, "missing")}};
  StoryMenuState::weekCompleted = {{"done", true}};
  EXPECT_FALSE(m.weekIsLocked(0));
  EXPECT_FALSE(m.weekIsLocked(1));
  EXPECT_TRUE(m.weekIsLocked(2));
  EXPECT_FALSE(m.weekIsLocked(3));

  // "Hard" remembered, a week of "Easy, Normal": Easy; the text is trimmed.
  brisko::WeekFile two;
  two.difficulties = "Easy, Normal";
  two.songs = {brisko::WeekSongRow("Test", "dad", 0, 0, 0)};
  brisko::WeekFile three = two;
  three.difficulties = "Easy , Normal, , Hard";
  brisko::WeekData::weeksList = {"two", "three"};
  brisko::WeekData::weeksLoaded = {{"two", std::make_shared<brisko::WeekData>(two)},
                                   {"three", std::make_shared<brisko::WeekData>(three)}};
  StoryMenuState::lastDifficultyName = "Hard";
  StoryMenuState::curWeek = 0;
  m.changeWeek();
  EXPECT_EQ(m.curDifficulty, 0);
  m.changeWeek(1);
  EXPECT_EQ(CoolUtil::difficulties, (std::vector<std::string>{"Easy", "Normal", "Hard"}));
  // No week background: the backdrop hides.
  EXPECT_FALSE(m.bgSprite->visible);
  // The chart of Easy does not exist: refused with the reason, nothing switches.
  m.curDifficulty = 0;
  m.selectWeek();
  EXPECT_FALSE(m.selectedWeek);
  EXPECT_FALSE(m.leaveTimerStarted());
  EXPECT_TRUE(sounded("cancelMenu"));
  EXPECT_NE(kit::Notice::current().find("test-easy"), std::string::npos) << kit::Notice::current();

  // A week with fewer than three characters: the missing ones are hidden.
  brisko::WeekFile one = two;
  one.weekCharacters = {"dad"};
  brisko::WeekData::weeksLoaded["two"] = std::make_shared<brisko::WeekData>(one);
  m.changeWeek(-1);
  EXPECT_TRUE(m.grpWeekCharacters->members[0]->visible);
  EXPECT_FALSE(m.grpWeekCharacters->members[1]->visible);
  EXPECT_FALSE(m.grpWeekCharacters->members[2]->visible);
}

TEST_F(WeekList, AnEmptyWeekListBuildsAndOnlyBackWorks) {
  useEmptyContent();
  StoryMenuState& m = openList();
  ASSERT_TRUE(brisko::WeekData::weeksList.empty());
  wait(0.8);
  tapKey(kit::Key::DOWN);
  tapKey(kit::Key::RIGHT);
  tapKey(kit::Key::ENTER);
  EXPECT_FALSE(m.selectedWeek);
  tapKey(kit::Key::ESCAPE);
  EXPECT_TRUE(m.movedBack);
}

TEST_F(WeekList, TitlesStartOnTheirRowsAndSettleWhereBothEasesMeet) {
  StoryMenuState& m = openList();
  const double starts[] = {-30, 40, 110, 180};
  for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(m.grpWeekText->members[i]->y, starts[i]) << i;
  wait(5);
  const double y = m.grpWeekText->members[0]->y;
  EXPECT_GT(y, 481);
  EXPECT_LT(y, 487);
  for (const auto& lock : m.grpLocks->members)
    EXPECT_DOUBLE_EQ(lock->y, m.grpWeekText->members[static_cast<size_t>(lock->ID)]->y);
}

}  // namespace menus_tests
