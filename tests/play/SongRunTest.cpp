// A whole built-in song, headless on the loopback audio device, from the countdown to the end of
// the music: every note spawns on the first frame within its horizon, stands where the frame puts
// it every frame, leaves on time, and the end of the music finishes the song once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "SongRunFixture.h"
#include "kit/G.h"

using brisko::ClientPrefs;
using brisko::Conductor;
using brisko::Note;
using brisko::PlayState;

namespace play_tests {

namespace {

class SongRun : public PlayRun {};

constexpr double kPi = 3.14159265358979323846;

bool endsWith(const std::string& s, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Where the frame puts a note at the song position `pos`.
double expectedY(const PlayState& p, const Note& n, double pos) {
  const auto& row = n.mustPress ? p.playerStrums : p.opponentStrums;
  const auto& s = *row->members[n.noteData];
  const double distance = (s.downScroll ? 0.45 : -0.45) * (pos - n.strumTime) * p.songSpeed * ClientPrefs::noteScale;
  double y = s.y + n.offsetY + std::sin(s.direction * kPi / 180) * distance;
  if (s.downScroll && n.isSustainNote) {
    const double bpm = PlayState::SONG->bpm, beatMs = 60000 / bpm, sp = p.songSpeed;
    const auto* anim = n.animation.curAnim();
    if (anim && endsWith(anim->name, "end")) {
      y += 10.5 * (beatMs / 400) * 1.5 * sp + 46 * (sp - 1);
      y -= 46 * (1 - beatMs / 600) * sp;
      y -= 19;
    }
    y += Note::swagWidth() / 2 - 60.5 * (sp - 1);
    y += 27.5 * (bpm / 100 - 1) * (sp - 1);
  }
  return y;
}

struct Track {
  bool spawned = false, removed = false;
  double spawnAt = 0, beforeSpawn = 0, removedAt = 0, beforeRemoval = 0, killOffset = 0;
};

}  // namespace

TEST_F(SongRun, ABuiltInSongRunsFromTheCountdownToTheEndOfItsMusic) {
  struct Case {
    bool downScroll, botplay;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.downScroll) + " " + std::to_string(c.botplay));
    ClientPrefs::downScroll = c.downScroll;
    ClientPrefs::gameplaySettings = kit::Value::map();
    if (c.botplay)
      ClientPrefs::gameplaySettings.set("botplay", kit::Value(true));
    else
      ClientPrefs::gameplaySettings.set("practice", kit::Value(true));  // every player note passes unplayed
    PlayState& p = startWith(builtIn("test"));
    ASSERT_EQ(p.cpuControlled, c.botplay);
    ASSERT_GT(p.unspawnNotes.size(), 86u);  // the chart's 86 heads and their hold pieces

    std::vector<std::shared_ptr<Note>> all(p.unspawnNotes.begin(), p.unspawnNotes.end());
    for (const auto& n : p.notes->members) all.push_back(n);
    std::unordered_map<const Note*, Track> tracks;
    for (const auto& n : all) tracks[n.get()];
    double before = Conductor::songPosition;
    for (const auto& n : p.notes->members) {
      Track& t = tracks[n.get()];
      t.spawned = true;
      t.spawnAt = t.beforeSpawn = before;  // spawned by the very first frame
    }

    int completions = 0;
    bool hooked = false;
    std::unordered_set<const Note*> present;
    for (int frame = 0; frame < 60 * 60 && completions == 0; ++frame) {
      step(1.0 / 60);
      const double pos = Conductor::songPosition;
      if (!hooked && !p.startingSong) {
        auto& music = kit::G::sound().music;
        ASSERT_TRUE(music && music->onComplete);
        auto finish = music->onComplete;
        music->onComplete = [&completions, finish] {
          ++completions;
          finish();
        };
        hooked = true;
      }
      if (completions > 0) break;  // the end of the song may have left the screen

      present.clear();
      for (const auto& n : p.notes->members)
        if (n) present.insert(n.get());
      for (const auto& n : all) {
        Track& t = tracks[n.get()];
        const bool in = present.count(n.get()) > 0;
        if (!t.spawned && in) {
          t.spawned = true;
          t.spawnAt = pos;
          t.beforeSpawn = before;
        }
        if (t.spawned && !t.removed && !in) {
          t.removed = true;
          t.removedAt = pos;
          t.beforeRemoval = before;
          t.killOffset = p.noteKillOffset;
        }
        if (in && n->alive && n->copyY) {
          ASSERT_NEAR(n->y, expectedY(p, *n, pos), 1e-6) << "note at " << n->strumTime << ", frame " << frame;
          ASSERT_NEAR(n->distance, (c.downScroll ? 0.45 : -0.45) * (pos - n->strumTime) * p.songSpeed, 1e-6);
        }
      }
      before = pos;
    }
    ASSERT_TRUE(hooked);
    EXPECT_EQ(completions, 1);
    EXPECT_GT(before, 42000);  // the clock of the last frame before the end (the music is 42.7 s long)

    const double horizon = 3000;  // the song's speed is above 1 throughout
    int opponentHits = 0, playerHits = 0;
    for (const auto& n : all) {
      const Track& t = tracks[n.get()];
      SCOPED_TRACE(n->strumTime);
      ASSERT_TRUE(t.spawned);
      EXPECT_LT(n->strumTime - t.spawnAt, horizon);
      if (t.beforeSpawn != t.spawnAt) {
        EXPECT_GE(n->strumTime - t.beforeSpawn, horizon);
      }
      ASSERT_TRUE(t.removed);
      if (t.removedAt > n->strumTime + t.killOffset) {
        // Left on the first frame past its removal delay.
        EXPECT_LE(t.beforeRemoval, n->strumTime + t.killOffset);
      } else {
        // Left earlier only by being hit: the opponent's notes, and the player's in auto-play.
        EXPECT_TRUE(n->wasGoodHit);
        ++(n->mustPress ? playerHits : opponentHits);
      }
    }
    // The end comes once, whatever the screen does after it.
    step(1.0 / 60, 30);
    EXPECT_EQ(completions, 1);
    if (auto& music = kit::G::sound().music) music->onComplete = nullptr;
    EXPECT_GT(opponentHits, 0);
    EXPECT_EQ(playerHits > 0, c.botplay);
  }
}

}  // namespace play_tests
