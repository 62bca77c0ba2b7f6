#pragma once
// A play screen of a built-in song (without its fade-in) with the first player's keys bound, plus
// key presses and pointer moves sent through the game's events, and the statics the overlays change
// put back afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/CustomFadeTransition.h"
#include "core/MusicBeatState.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Keyboard.h"
#include "kit/Mouse.h"
#include "kit/Sound.h"
#include "overlays/GameOverSubstate.h"
#include "overlays/PauseSubState.h"
#include "platform/Event.h"
#include "play/SongRunFixture.h"
#include "startup/PlayerSettings.h"

namespace overlay_tests {

namespace Key = kit::Key;
using brisko::GameOverSubstate;
using brisko::PauseSubState;
using brisko::PlayState;

class OverlayTest : public play_tests::PlayRun {
 protected:
  void SetUp() override {
    PlayRun::SetUp();
    hadPlayer_ = static_cast<bool>(brisko::PlayerSettings::player1);
    brisko::PlayerSettings::init();
    saved_ = {PlayState::deathCounter, PlayState::changedDifficulty, PlayState::chartingMode,
              GameOverSubstate::characterName, GameOverSubstate::deathSoundName, GameOverSubstate::loopSoundName,
              GameOverSubstate::endSoundName};
    brisko::FlxTransitionableState::skipNextTransIn = false;
    brisko::FlxTransitionableState::skipNextTransOut = false;
  }

  void TearDown() override {
    game.reset();
    GameOverSubstate::instance.reset();
    brisko::CustomFadeTransition::finishCallback = nullptr;
    brisko::FlxTransitionableState::skipNextTransIn = false;
    brisko::FlxTransitionableState::skipNextTransOut = false;
    PlayState::deathCounter = saved_.deathCounter;
    PlayState::changedDifficulty = saved_.changedDifficulty;
    PlayState::chartingMode = saved_.chartingMode;
    GameOverSubstate::characterName = saved_.characterName;
    GameOverSubstate::deathSoundName = saved_.deathSound;
    GameOverSubstate::loopSoundName = saved_.loopSound;
    GameOverSubstate::endSoundName = saved_.endSound;
    if (!hadPlayer_) brisko::PlayerSettings::reset();
    PlayRun::TearDown();
  }

  // The play screen of a built-in song, opened without its fade-in.
  PlayState& openSong(const std::string& song = "test", bool withWindow = false) {
    brisko::FlxTransitionableState::skipNextTransOut = true;
    PlayState& p = startWith(builtIn(song), nullptr, withWindow);
    step();
    return p;
  }

  PlayState& play() { return *PlayState::instance; }
  kit::State* screen() { return game->game->state(); }

  // The running song: the countdown over and `seconds` of music played.
  void playInto(double seconds) {
    auto started = [&] {
      const auto& music = kit::G::sound().music;
      return !play().startingSong && music && music->playing();
    };
    ASSERT_TRUE(stepUntil(started, 600));
    stepFor(seconds);
  }

  std::shared_ptr<PauseSubState> pause() { return std::dynamic_pointer_cast<PauseSubState>(play().subState); }
  std::shared_ptr<GameOverSubstate> gameOver() { return std::dynamic_pointer_cast<GameOverSubstate>(play().subState); }

  // The pause key during play.
  std::shared_ptr<PauseSubState> openPause() {
    EXPECT_TRUE(play().startedCountdown);
    press(Key::ENTER);
    return pause();
  }

  // An empty health bar: the play screen's death check opens the game-over screen.
  std::shared_ptr<GameOverSubstate> die() {
    play().health = 0;
    step();
    EXPECT_TRUE(play().isDead);
    return gameOver();
  }

  void stepFor(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * 60));
    if (frames > 0) step(1.0 / 60, frames);
  }

  // One frame with the key going down in it; it is let go at the start of the next frame.
  void press(int code) {
    send(platform::EventType::KeyDown, code);
    step();
    send(platform::EventType::KeyUp, code);
  }

  void pointerTo(int x, int y) {
    platform::Event e;
    e.type = platform::EventType::MouseMove;
    e.x = x;
    e.y = y;
    game->game->injectEvent(e);
    step();
  }

  void click(int x, int y) {
    for (auto type : {platform::EventType::MouseDown, platform::EventType::MouseUp}) {
      platform::Event e;
      e.type = type;
      e.x = x;
      e.y = y;
      e.button = platform::MouseLeft;
      game->game->injectEvent(e);
      step();
    }
  }

  // Sounds in the sound list that play a file ending in `tail`.
  static int playingCount(const std::string& tail) {
    int n = 0;
    for (const auto& s : kit::G::sound().list.members) {
      if (!s || !s->exists || !s->playing() || !s->asset()) continue;
      const std::string& path = s->asset()->path();
      if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) ++n;
    }
    return n;
  }

  static bool musicIs(const std::string& tail) {
    const auto& m = kit::G::sound().music;
    if (!m || !m->asset() || !m->playing()) return false;
    const std::string& path = m->asset()->path();
    return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
  }

 private:
  void send(platform::EventType type, int code) {
    platform::Event e;
    e.type = type;
    e.keyCode = code;
    game->game->injectEvent(e);
  }

  struct Saved {
    int deathCounter = 0;
    bool changedDifficulty = false, chartingMode = false;
    std::string characterName, deathSound, loopSound, endSound;
  };
  Saved saved_;
  bool hadPlayer_ = false;
};

}  // namespace overlay_tests
