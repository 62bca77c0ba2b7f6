#pragma once
// Play screens for the judging, end-of-song and death tests: key presses injected as window events
// at chosen moments of the game clock (also between frames), the clock moment at which the music
// reaches a song time, and the settings, statics and saved scores these tests change put back
// afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SongRunFixture.h"
#include "core/Conductor.h"
#include "core/CustomFadeTransition.h"
#include "core/Highscore.h"
#include "core/MusicBeatState.h"
#include "core/WeekData.h"
#include "kit/Game.h"
#include "kit/Keyboard.h"
#include "kit/Sound.h"
#include "menus/StoryMenuState.h"
#include "menus/StoryMenuStateDemo.h"
#include "platform/Event.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/PlayerSettings.h"

namespace play_tests {

class JudgeRun : public PlayRun {
 protected:
  using PlayState = brisko::PlayState;

  void SetUp() override {
    PlayRun::SetUp();
    using brisko::ClientPrefs;
    saved_ = {ClientPrefs::ghostTapping, ClientPrefs::ratingOffset, ClientPrefs::noteSplashes, ClientPrefs::flashing,
              PlayState::storyWeek,      PlayState::storyPlaylist,  PlayState::chartingMode,  PlayState::deathCounter,
              PlayState::campaignScore,  PlayState::campaignMisses, PlayState::changedDifficulty,
              brisko::StoryMenuStateDemo::unlockedThis, brisko::StoryMenuStateDemo::unlockedAnim,
              brisko::StoryMenuState::weekCompleted, brisko::WeekData::weeksList, PlayState::makeGameOver};
    ClientPrefs::ghostTapping = true;
    ClientPrefs::ratingOffset = 0;
    ClientPrefs::gameplaySettings = ClientPrefs::defaultGameplaySettings();
    // The player's actions (held keys, controller mode) read the keyboard through the first player.
    brisko::PlayerSettings::init();
  }

  void TearDown() override {
    game.reset();
    using brisko::ClientPrefs;
    ClientPrefs::ghostTapping = saved_.ghostTapping;
    ClientPrefs::ratingOffset = saved_.ratingOffset;
    ClientPrefs::noteSplashes = saved_.noteSplashes;
    ClientPrefs::flashing = saved_.flashing;
    PlayState::storyWeek = saved_.storyWeek;
    PlayState::storyPlaylist = saved_.storyPlaylist;
    PlayState::chartingMode = saved_.chartingMode;
    PlayState::deathCounter = saved_.deathCounter;
    PlayState::campaignScore = saved_.campaignScore;
    PlayState::campaignMisses = saved_.campaignMisses;
    PlayState::changedDifficulty = saved_.changedDifficulty;
    PlayState::makeGameOver = saved_.makeGameOver;
    PlayState::prevCamFollow = nullptr;
    PlayState::prevCamFollowPos = nullptr;
    brisko::StoryMenuStateDemo::unlockedThis = saved_.unlockedThis;
    brisko::StoryMenuStateDemo::unlockedAnim = saved_.unlockedAnim;
    brisko::StoryMenuState::weekCompleted = saved_.weekCompleted;
    brisko::WeekData::weeksList = saved_.weeksList;
    brisko::FlxTransitionableState::skipNextTransIn = false;
    brisko::FlxTransitionableState::skipNextTransOut = false;
    brisko::CustomFadeTransition::nextCamera = nullptr;
    PlayRun::TearDown();
  }

  // --- Keys ------------------------------------------------------------------------------------
  // The first key bound to a lane.
  static int laneKey(const PlayState& p, int lane) { return p.keysArray.at(static_cast<size_t>(lane)).at(0); }

  void keyEvent(bool down, int code, double timeMs) {
    platform::Event e;
    e.type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
    e.keyCode = code;
    e.timeMs = timeMs;
    game->game->injectEvent(e);
  }
  // A key press or release at the current moment of the game clock, handled before the next step.
  void press(const PlayState& p, int lane) { keyEvent(true, laneKey(p, lane), game->game->ticks()); }
  void release(const PlayState& p, int lane) { keyEvent(false, laneKey(p, lane), game->game->ticks()); }
  // A press and its release, each followed by one frame.
  void tap(const PlayState& p, int lane, double frame = 1.0 / 60) {
    press(p, lane);
    step(frame);
    release(p, lane);
    step(frame);
  }

  // --- Clock -----------------------------------------------------------------------------------
  static kit::Sound* music() { return kit::G::sound().music.get(); }
  // The moment of the game clock at which the playing music reaches `songMs` (ms), from its last
  // played position.
  static double clockAt(double songMs) {
    const kit::PlayPosition at = music()->playedPosition();
    return at.stampMs + (songMs - at.timeMs) / at.rate;
  }
  // Steps until the music plays (past the countdown).
  bool untilMusic(PlayState& p, double frame = 1.0 / 60) {
    return stepUntil([&] { return !p.startingSong && music() && music()->playing(); }, 2000, frame);
  }
  // Steps until the music is at least at `songMs`.
  bool untilSongTime(double songMs, double frame = 1.0 / 60) {
    return stepUntil([&] { return music() && music()->time() >= songMs; }, 100000, frame);
  }

  // --- Whole songs -----------------------------------------------------------------------------
  // Every note of the chart, as the screen made them (kept alive past their removal).
  static std::vector<std::shared_ptr<brisko::Note>> allNotes(const PlayState& p) {
    std::vector<std::shared_ptr<brisko::Note>> all(p.unspawnNotes.begin(), p.unspawnNotes.end());
    if (p.notes)
      for (const auto& n : p.notes->members)
        if (n) all.push_back(n);
    return all;
  }
  // A note the player is meant to play (auto-play and a good player leave the others).
  static bool toPlay(const brisko::Note& n) { return n.mustPress && !n.ignoreNote && !n.hitCausesMiss; }

  // Plays the song to its end with a press within 10 ms of every head note the player should play,
  // held through its hold, on the game clock. `heads` receives those notes in time order; false when
  // the song did not end within two minutes or a press was left over.
  bool playEveryNote(PlayState& p, double frame, std::vector<std::shared_ptr<brisko::Note>>* headsOut = nullptr) {
    struct KeyAt {
      double songMs;
      bool down;
      int lane;
    };
    const double offsets[] = {-9, -4.5, 0, 3.3, 8.1};
    std::vector<KeyAt> script;
    std::vector<std::shared_ptr<brisko::Note>> heads;
    for (const auto& n : allNotes(p))
      if (toPlay(*n) && !n->isSustainNote) heads.push_back(n);
    std::sort(heads.begin(), heads.end(), [](const auto& a, const auto& b) { return a->strumTime < b->strumTime; });
    for (size_t i = 0; i < heads.size(); ++i) {
      const brisko::Note& n = *heads[i];
      const double down = n.strumTime + offsets[i % std::size(offsets)];
      double up = std::max(down + 60, n.strumTime + n.sustainLength + 30);
      for (size_t j = i + 1; j < heads.size(); ++j)
        if (heads[j]->noteData == n.noteData) {
          up = std::min(up, heads[j]->strumTime - 20);
          break;
        }
      script.push_back({down, true, n.noteData});
      script.push_back({up, false, n.noteData});
    }
    std::stable_sort(script.begin(), script.end(), [](const KeyAt& a, const KeyAt& b) { return a.songMs < b.songMs; });
    if (headsOut) *headsOut = heads;

    size_t next = 0;
    const bool ended = stepUntil(
        [&] {
          if (!p.startingSong && music() && music()->playing()) {
            const double ticks = game->game->ticks();
            while (next < script.size()) {
              const double when = clockAt(script[next].songMs);
              if (when >= ticks + frame * 1000) break;
              keyEvent(script[next].down, laneKey(p, script[next].lane), std::max(when, ticks));
              ++next;
            }
          }
          return p.endingSong;
        },
        static_cast<int>(120 / frame), frame);
    return ended && next == script.size();
  }

  // A chart of the built-in song "test" (its music plays) with the given sections.
  static std::shared_ptr<brisko::SongChart> testSong(const std::vector<std::pair<bool, std::vector<Row>>>& sections) {
    auto c = notesChart("test", sections);
    c->validScore = true;
    return c;
  }

  // The spawned or pending notes of the screen at a time and lane.
  // The player's only with `playerOnly`.
  static std::shared_ptr<brisko::Note> noteAt(const PlayState& p, double time, int lane, bool sustain = false,
                                              bool playerOnly = false) {
    auto match = [&](const std::shared_ptr<brisko::Note>& n) {
      return n && n->noteData == lane && n->isSustainNote == sustain && std::fabs(n->strumTime - time) < 1e-6 &&
             (!playerOnly || n->mustPress);
    };
    if (p.notes)
      for (const auto& n : p.notes->members)
        if (match(n)) return n;
    for (const auto& n : p.unspawnNotes)
      if (match(n)) return n;
    return nullptr;
  }

 private:
  struct Saved {
    bool ghostTapping = true;
    int ratingOffset = 0;
    bool noteSplashes = true, flashing = true;
    int storyWeek = 0;
    std::vector<std::string> storyPlaylist;
    bool chartingMode = false;
    int deathCounter = 0, campaignScore = 0, campaignMisses = 0;
    bool changedDifficulty = false;
    std::vector<bool> unlockedThis, unlockedAnim;
    std::map<std::string, bool> weekCompleted;
    std::vector<std::string> weeksList;
    std::function<std::shared_ptr<kit::SubState>(double, double, double, double)> makeGameOver;
  };
  Saved saved_;
};

}  // namespace play_tests
