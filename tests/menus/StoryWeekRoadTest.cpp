// A story week from the menu to its end and back: both songs played by presses on every note, the
// week marked and saved, the next week animated on the next visit only; and the saved progress
// coming back after a restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "StoryMenuFixture.h"
#include "menus/TitleState.h"

using brisko::Note;
using brisko::PlayState;
using brisko::StoryMenuState;

namespace menus_tests {

namespace {

class StoryWeekRoad : public StoryMenu {
 protected:
  PlayState* play() const { return game ? dynamic_cast<PlayState*>(game->game->state()) : nullptr; }

  // Plays the song of the current play screen with a press on every note the player should hit,
  // until the screen is left. False when it does not end in time.
  bool playThrough() {
    PlayState* p = play();
    if (!p || !talkThrough(*p)) return false;
    std::vector<std::shared_ptr<Note>> heads;
    lastAll.clear();
    std::vector<std::shared_ptr<Note>> hurts;
    for (const auto& n : p->unspawnNotes) {
      if (n && n->mustPress && n->hitCausesMiss && !n->isSustainNote) hurts.push_back(n);
      if (!n || !n->mustPress || n->ignoreNote || n->hitCausesMiss) continue;
      lastAll.push_back(n);
      if (!n->isSustainNote) heads.push_back(n);
    }
    std::sort(heads.begin(), heads.end(), [](const auto& a, const auto& b) { return a->strumTime < b->strumTime; });
    struct KeyAt {
      double songMs;
      bool down;
      int lane;
    };
    std::vector<KeyAt> script;
    for (size_t i = 0; i < heads.size(); ++i) {
      const Note& n = *heads[i];
      double up = std::max(n.strumTime + 60, n.strumTime + n.sustainLength + 30);
      for (size_t j = i + 1; j < heads.size(); ++j)
        if (heads[j]->noteData == n.noteData) {
          up = std::min(up, heads[j]->strumTime - 20);
          break;
        }
      // A hurt note just before in the lane would take the press: then press late enough (still
      // within the best rating) to leave it out of reach.
      double late = 0;
      for (const auto& h : hurts)
        if (h->noteData == n.noteData && h->strumTime < n.strumTime && n.strumTime - h->strumTime < 170) late = 40;
      script.push_back({n.strumTime + late, true, n.noteData});
      script.push_back({up, false, n.noteData});
    }
    std::stable_sort(script.begin(), script.end(), [](const KeyAt& a, const KeyAt& b) { return a.songMs < b.songMs; });
    lastHeads = heads;
    const double frame = 1.0 / 30;
    size_t next = 0;
    lastHits = -1;
    return stepUntil(
        [&] {
          if (play() != p) return true;
          lastHits = p->songHits;
          if (!p->startingSong && music() && music()->playing()) {
            const double ticks = game->game->ticks();
            while (next < script.size()) {
              const double when = clockAt(script[next].songMs);
              if (when >= ticks + frame * 1000) break;
              keyEvent(script[next].down, laneKey(*p, script[next].lane), std::max(when, ticks));
              ++next;
            }
          }
          return false;
        },
        30 * 300, frame);
  }
  int lastHits = -1;
  std::vector<std::shared_ptr<Note>> lastHeads, lastAll;
  // The notes to play of the last song that were not hit (time/lane/hold each).
  std::string unhit() const {
    std::string out;
    for (const auto& n : lastAll)
      if (!n->wasGoodHit) out += std::to_string(n->strumTime) + "/" + std::to_string(n->noteData) + "/" + std::to_string(n->sustainLength) + " ";
    return out;
  }
};

}  // namespace

TEST_F(StoryWeekRoad, TheWeekPlayedThroughUnlocksTheNextOnTheNextVisitOnly) {
  Menu& first = open();
  wait(2.3);
  ASSERT_FALSE(first.unlockingThis);
  tapKey(kit::Key::UP);
  tapKey(kit::Key::RIGHT);
  tapKey(kit::Key::ENTER);
  ASSERT_TRUE(stepUntil([&] { return play() != nullptr; }, 60 * 10));

  ASSERT_TRUE(PlayState::SONG);
  EXPECT_EQ(PlayState::SONG->song.value_or(""), "Test");
  ASSERT_TRUE(playThrough());
  EXPECT_EQ(unhit(), "");
  EXPECT_GT(lastHits, 0);
  // "Sine Walk" follows at the same difficulty.
  ASSERT_TRUE(stepUntil([&] { return play() != nullptr || menu() != nullptr; }, 60 * 10));
  ASSERT_NE(play(), nullptr);
  EXPECT_EQ(PlayState::SONG->song.value_or(""), "Sine Walk");
  EXPECT_EQ(PlayState::storyDifficulty, 1);
  EXPECT_EQ(brisko::CoolUtil::getDifficultyFilePath(), "-hard");
  ASSERT_TRUE(playThrough());
  EXPECT_EQ(unhit(), "");
  EXPECT_GT(lastHits, 0);

  // A new story menu, with the week saved.
  ASSERT_TRUE(stepUntil([&] { return menu() != nullptr; }, 60 * 10));
  Menu& back = *menu();
  {
    const kit::Value saved = savedOnDisk();
    ASSERT_TRUE(saved.get("weekCompleted").isMap());
    EXPECT_EQ(saved.get("weekCompleted").keys(), std::vector<std::string>{"week1"});
    EXPECT_TRUE(saved.get("weekCompleted").get("week1").asBool());
    EXPECT_GT(saved.get("weekScores").get("week1-hard").asInt(), 0);
    const auto unlocked = bools(saved.get("unlockedThis"));
    const auto animated = bools(saved.get("unlockedAnim"));
    ASSERT_GE(unlocked.size(), 2u);
    ASSERT_GE(animated.size(), 2u);
    EXPECT_TRUE(unlocked[1]);
    EXPECT_FALSE(animated[1]);
  }
  // This visit animates week 1 only.
  EXPECT_TRUE(back.unlockingThis);
  EXPECT_EQ(back.pendingUnlockTimers(), 1);
  wait(0.55);
  EXPECT_EQ(back.grpLocks->members[1]->animation.name(), "unlock");
  EXPECT_EQ(back.grpLocks->members[2]->animation.name(), "idle");
  wait(1.8);
  EXPECT_FALSE(back.unlockingThis);
  EXPECT_EQ(Menu::unlockedAnim.at(1), true);

  // The next visit animates nothing.
  game->game->switchState(kit::Reflect::create("StoryMenuStateDemo", {}).as<kit::State>());
  ASSERT_TRUE(stepUntil([&] { return menu() && menu() != &back; }, 60));
  EXPECT_FALSE(menu()->unlockingThis);
  EXPECT_EQ(menu()->pendingUnlockTimers(), 0);
}

TEST_F(StoryWeekRoad, SavedProgressComesBackAfterARestart) {
  Menu::unlockedThis = {true, true, false, false};
  Menu::unlockedAnim = {true, false, false, false};
  StoryMenuState::weekCompleted = {{"week1", true}};
  kit::Save& save = brisko::Highscore::save();
  save.data.set("weekCompleted", StoryMenuState::weekCompletedValue());
  Menu::saveUnlockeds();

  // What a new process starts from: the files, every static at its first value.
  kit::G::save().close();
  kit::Save::forgetLoaded();
  Menu::unlockedThis = {true, false, false, false};
  Menu::unlockedAnim = {false, false, false, false};
  StoryMenuState::weekCompleted.clear();
  game.reset();
  game = std::make_unique<testing_support::TestGame>([] { return std::make_shared<brisko::TitleState>(); }, false);
  EXPECT_EQ(Menu::unlockedThis, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(Menu::unlockedAnim, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(StoryMenuState::weekCompleted, (std::map<std::string, bool>{{"week1", true}}));
}

TEST_F(StoryWeekRoad, AWeekFinishedAgainIsStoredAgain) {
  brisko::WeekData::reloadWeekFiles(true);
  PlayState::isStoryMode = true;
  PlayState::storyWeek = 0;
  PlayState::storyPlaylist = {"test"};
  StoryMenuState::weekCompleted = {{"week1", true}};
  kit::Save& save = brisko::Highscore::save();
  save.data.set("weekCompleted", kit::Value::map());  // the save lags behind
  save.flush();
  PlayState& p = startWith(testSong({{true, {}}, {true, {}}}));
  ASSERT_TRUE(untilMusic(p));
  p.endSong();
  EXPECT_EQ(StoryMenuState::weekCompleted, (std::map<std::string, bool>{{"week1", true}}));
  EXPECT_TRUE(savedOnDisk().get("weekCompleted").get("week1").asBool());
}

}  // namespace menus_tests
