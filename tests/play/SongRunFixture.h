#pragma once
// Play screens made from small charts written in the test, or from the built-in songs, with the
// screen's fields set before its creation when a test needs it; frames stepped until a condition
// holds; and the few settings these tests change put back afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "core/Conductor.h"
#include "kit/Sound.h"
#include "menus/TitleState.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"

namespace play_tests {

// One chart row: time (ms), lane 0-7, hold length (ms), note type (a text or a number).
struct Row {
  double time;
  double lane;
  double hold = 0;
  kit::Value type = kit::Value("");
};

class PlayRun : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    noteOffset_ = brisko::ClientPrefs::noteOffset;
    noteScale_ = brisko::ClientPrefs::noteScale;
    noReset_ = brisko::ClientPrefs::noReset;
    debug_ = brisko::TitleState::isDebug;
    brisko::ClientPrefs::noteOffset = 0;
  }
  void TearDown() override {
    PlayTest::TearDown();
    brisko::ClientPrefs::noteOffset = noteOffset_;
    brisko::ClientPrefs::noteScale = noteScale_;
    brisko::ClientPrefs::noReset = noReset_;
    brisko::TitleState::isDebug = debug_;
  }

  // A chart of one or more sections; `sections` lists (must-hit, rows) pairs.
  static std::shared_ptr<brisko::SongChart> notesChart(const std::string& song,
                                                       const std::vector<std::pair<bool, std::vector<Row>>>& sections,
                                                       double bpm = 120, double speed = 1) {
    auto c = chart(song, "");
    c->bpm = bpm;
    c->speed = speed;
    for (const auto& [mustHit, rows] : sections) {
      auto s = std::make_shared<brisko::ChartSection>();
      s->mustHitSection = mustHit;
      for (const Row& r : rows)
        s->sectionNotes.emplace_back(
            std::vector<kit::Value>{kit::Value(r.time), kit::Value(r.lane), kit::Value(r.hold), r.type});
      c->notes.push_back(s);
    }
    return c;
  }

  // Creates the play screen with `before` run on it ahead of its creation.
  brisko::PlayState& startWith(std::shared_ptr<brisko::SongChart> song,
                               std::function<void(brisko::PlayState&)> before = nullptr, bool withWindow = false) {
    game.reset();
    brisko::PlayState::SONG = std::move(song);
    game = std::make_unique<testing_support::TestGame>(
        [before] {
          auto p = std::make_shared<brisko::PlayState>();
          if (before) before(*p);
          return p;
        },
        withWindow);
    EXPECT_TRUE(brisko::PlayState::instance);
    return *brisko::PlayState::instance;
  }

  // A screen that is not created, whose chart pass runs alone (a game must be running): its maps of
  // note types and events are kept, which the set-up empties.
  std::shared_ptr<brisko::PlayState> generateAlone(std::shared_ptr<brisko::SongChart> song) {
    brisko::PlayState::SONG = std::move(song);
    auto p = std::make_shared<brisko::PlayState>();
    auto previous = brisko::PlayState::instance;
    brisko::PlayState::instance = p;
    p->generateSong(brisko::PlayState::SONG->song.value_or(""));
    brisko::PlayState::instance = previous;
    return p;
  }

  // Steps frames of `seconds` until `done` holds (true) or `maxSteps` ran (false).
  bool stepUntil(const std::function<bool()>& done, int maxSteps, double seconds = 1.0 / 60) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      step(seconds);
    }
    return done();
  }

  // No music object at all: a song made to run without starting its music has none to resync to.
  static void dropMusic() {
    auto& music = kit::G::sound().music;
    if (music) music->destroy();
    music = nullptr;
  }

  static bool inGroup(const brisko::PlayState& p, const brisko::Note* n) {
    if (!p.notes) return false;
    for (const auto& m : p.notes->members)
      if (m.get() == n) return true;
    return false;
  }

  // The path of a playing sound's audio that ends with `tail`, in the sound list.
  static bool soundPlaying(const std::string& tail) {
    for (const auto& s : kit::G::sound().list.members) {
      if (!s || !s->playing() || !s->asset()) continue;
      const std::string& path = s->asset()->path();
      if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) return true;
    }
    return false;
  }

 private:
  int noteOffset_ = 0;
  double noteScale_ = 1;
  bool noReset_ = false;
  bool debug_ = false;
};

}  // namespace play_tests
