// The developer keys: with developer mode on and Control held, keys that end the song, jump ten
// seconds, change health, the song's pitch and the HUD's yaw.
#include <gtest/gtest.h>

#include "JudgeFixture.h"
#include "menus/TitleState.h"
#include "support/Screens.h"

using brisko::Conductor;
using brisko::PlayState;

namespace play_tests {

namespace {

class InputDeveloperKeys : public JudgeRun {
 protected:
  // Holds keys down (they read as just pressed until the next frame's input update).
  void hold(std::initializer_list<int> codes) {
    for (int c : codes) keyEvent(true, c, game->game->ticks());
    step();
  }
  void letGo(std::initializer_list<int> codes) {
    for (int c : codes) keyEvent(false, c, game->game->ticks());
    step();
  }
  PlayState& playing(const std::vector<Row>& rows = {}) {
    auto& p = startWith(testSong({{true, rows}, {true, {}}, {true, {}}}));
    EXPECT_TRUE(untilMusic(p));
    return p;
  }
};

}  // namespace

TEST_F(InputDeveloperKeys, HeldKeysChangeHealthPitchAndYaw) {
  struct Case {
    std::vector<int> keys;
    double health, pitch, yaw;
  };
  using namespace kit::Key;
  const std::vector<Case> cases{
      {{Z}, 0.99, 1, 0},          {{X}, 1.01, 1, 0},           {{N}, 1, 0.999, 0},    {{N, SHIFT}, 1, 0.99, 0},
      {{M}, 1, 1.001, 0},         {{M, SHIFT}, 1, 1.01, 0},    {{L}, 1, 1, 1},        {{L, SHIFT}, 1, 1, 10},
      {{K}, 1, 1, -1},            {{K, SHIFT}, 1, 1, -10},     {{K, ALT}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first key " << c.keys.front() << ", " << c.keys.size() << " keys");
    PlayState& p = playing();
    for (int k : c.keys) keyEvent(true, k, game->game->ticks());
    step();
    p.health = p.healthDisplay = 1;
    p.songPitch = 1;
    p.camHUD->set_yaw(0);
    p.updateDeveloperKeys();
    EXPECT_NEAR(p.health, c.health, 1e-12);
    EXPECT_NEAR(p.healthDisplay, c.health, 1e-12);
    EXPECT_NEAR(p.songPitch, c.pitch, 1e-12);
    EXPECT_NEAR(p.camHUD->yaw, c.yaw, 1e-12);
  }
}

TEST_F(InputDeveloperKeys, AltPutsThePitchBack) {
  PlayState& p = playing();
  hold({kit::Key::ALT, kit::Key::N});
  p.songPitch = 0.7;
  p.updateDeveloperKeys();
  EXPECT_DOUBLE_EQ(p.songPitch, 1);
}

TEST_F(InputDeveloperKeys, ThreeSkipsTenSecondsAndDropsWhatIsLeftBehind) {
  PlayState& p = playing({{3500, 0}, {4000, 1}, {6000, 2}, {12000, 3}, {20000, 0}});
  ASSERT_TRUE(untilSongTime(1000));
  ASSERT_TRUE(noteAt(p, 3500, 0));
  p.health = 0.5;
  hold({kit::Key::THREE});
  const double before = Conductor::songPosition;
  p.updateDeveloperKeys();
  EXPECT_NEAR(Conductor::songPosition, before + 10000, 1e-9);
  // Notes more than 800 ms behind the new position are gone; the rest wait.
  EXPECT_EQ(noteAt(p, 3500, 0), nullptr);
  EXPECT_EQ(noteAt(p, 4000, 1), nullptr);
  EXPECT_EQ(noteAt(p, 6000, 2), nullptr);
  EXPECT_TRUE(noteAt(p, 12000, 3));
  EXPECT_TRUE(noteAt(p, 20000, 0));
  EXPECT_NEAR(music()->time(), Conductor::songPosition, 1e-6);
  EXPECT_TRUE(music()->playing());
  EXPECT_NEAR(p.health, 2.5, 1e-9);
  step();
  EXPECT_DOUBLE_EQ(p.health, 2);  // the frame clamps it
  EXPECT_EQ(p.songMisses, 0);
}

TEST_F(InputDeveloperKeys, TwoGoesBackTenSeconds) {
  PlayState& p = playing({{20000, 0}});
  ASSERT_TRUE(untilSongTime(500));
  hold({kit::Key::TWO});
  const double before = Conductor::songPosition;
  p.updateDeveloperKeys();
  EXPECT_NEAR(Conductor::songPosition, before - 10000, 1e-9);
  EXPECT_TRUE(noteAt(p, 20000, 0));
}

TEST_F(InputDeveloperKeys, OneEndsTheSong) {
  PlayState& p = playing({{9000, 0}, {12000, 5}});
  hold({kit::Key::ONE});
  p.updateDeveloperKeys();
  EXPECT_TRUE(p.unspawnNotes.empty());
  EXPECT_EQ(std::max(0, p.notes->countLiving()), 0);
  // The music's completion ran: the song is over and nothing was charged for the removed notes.
  EXPECT_TRUE(p.endingSong);
  EXPECT_DOUBLE_EQ(p.health, 1);
}

TEST_F(InputDeveloperKeys, TheFrameReadsThemOnlyInDeveloperModeWithControlHeld) {
  struct Case {
    bool debug, control;
    bool changed;
  };
  for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    SCOPED_TRACE(testing::Message() << "debug " << c.debug << " control " << c.control);
    brisko::TitleState::isDebug = c.debug;
    PlayState& p = playing();
    p.health = 1;
    if (c.control) keyEvent(true, kit::Key::CONTROL, game->game->ticks());
    keyEvent(true, kit::Key::Z, game->game->ticks());
    step(1.0 / 60, 10);
    EXPECT_EQ(p.health < 1, c.changed);
  }
}

}  // namespace play_tests

namespace play_tests {
namespace {

// The editor keys of play (debug_1: the chart editor, debug_2: the character editor of the
// opponent) lead to the main menu while those editors are not in the game, and leave nothing set.
TEST_F(InputDeveloperKeys, TheEditorKeysLeaveForTheirEditorOrTheMainMenu) {
  struct Case {
    int key;
    const char* screen;
  };
  for (const Case& c : {Case{kit::Key::SEVEN, "editors.ChartingState"}, Case{kit::Key::EIGHT, "editors.CharacterEditorState"}}) {
    SCOPED_TRACE(c.screen);
    PlayState::chartingMode = false;
    PlayState& p = playing();
    hold({c.key});
    letGo({c.key});
    EXPECT_TRUE(p.paused);
    EXPECT_FALSE(p.persistentUpdate);
    bool shown = false;
    for (int i = 0; i < 120 && !shown; ++i) {
      shown = testing_support::showsScreen(game->game->state(), c.screen);
      step();
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(PlayState::chartingMode, c.key == kit::Key::SEVEN && brisko::Screens::has(c.screen));
  }
  PlayState::chartingMode = false;
}

}  // namespace
}  // namespace play_tests
