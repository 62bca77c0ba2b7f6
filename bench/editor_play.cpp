// The chart editor's test play against song play, on the 2,000-note song of the play benchmark:
// 60 s of each, headless on the loopback audio device and drawn (a hidden window, real GL), in one
// run. The test play gets every player note pressed on time by key events (held through holds);
// song play runs on auto-play. Reports the mean and worst frame (update and drawing) of each and
// the ratio test play / song play.
//
// Run from the source root (it reads assets/ and manifest/):
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null <build>/bench_editor_play
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Conductor.h"
#include "editors/EditorPlayState.h"
#include "kit/Assets.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Sound.h"
#include "platform/Event.h"
#include "platform/Window.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/ManifestResources.h"
#include "startup/PlayerSettings.h"
#include "BenchSong.h"

namespace {

using brisko::EditorPlayState;
using brisko::PlayState;

struct Environment {
  Environment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string home =
        (std::filesystem::temp_directory_path() / ("brisko-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
  }
} const environment;

constexpr long kFrames = 60L * 60;  // 60 s at 60 frames a second

struct Frames {
  long count = 0;
  double totalMs = 0, worstMs = 0;
  int hits = 0, misses = 0;
  double mean() const { return count ? totalMs / static_cast<double>(count) : 0; }
};

void prepare() {
  static bool prepared = false;
  if (prepared) return;
  brisko::ManifestResources::init();
  for (const std::string& lib : brisko::ManifestResources::libraryNames()) kit::Assets::loadLibrary(lib);
  kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback);
  kit::SoundFrontEnd::instance().ensureDevice();
  // The first player's keys, as at start-up: a held key is a held note action.
  brisko::PlayerSettings::init();
  prepared = true;
}

// Runs `first` for kFrames drawn frames; `beforeFrame` runs ahead of each step.
Frames run(std::function<std::shared_ptr<kit::State>()> first, const std::function<void(kit::Game&)>& beforeFrame) {
  platform::WindowAttributes a;
  a.hidden = true;
  auto window = std::make_unique<platform::Window>(a);
  kit::GameConfig config;
  config.width = 1280;
  config.height = 720;
  config.initialState = std::move(first);
  auto game = std::make_unique<kit::Game>(config, window.get());
  game->step(0);
  Frames f;
  for (long frame = 0; frame < kFrames; ++frame) {
    if (beforeFrame) beforeFrame(*game);
    const auto t0 = std::chrono::steady_clock::now();
    game->step(1.0 / 60);
    game->draw();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++f.count;
    f.totalMs += ms;
    if (frame >= 60) f.worstMs = std::max(f.worstMs, ms);  // past the first second's uploads
  }
  if (auto test = EditorPlayState::instance) {
    f.hits = test->songHits;
    f.misses = test->songMisses;
  } else if (auto play = PlayState::instance) {
    f.hits = play->songHits;
    f.misses = play->songMisses;
  }
  if (auto& music = kit::G::sound().music) music->onComplete = nullptr;
  game.reset();
  window.reset();
  PlayState::instance.reset();
  EditorPlayState::instance.reset();
  return f;
}

Frames testPlay() {
  prepare();
  bench_song::provideMusic();
  PlayState::SONG = bench_song::benchChart(bench_song::kNotes);
  brisko::ClientPrefs::gameplaySettings = kit::Value::map();

  // The player's notes in time order, with the first key of their lane and how long it is held.
  struct Press {
    double time, until;
    int lane;
  };
  std::vector<Press> presses;
  for (const auto& section : PlayState::SONG->notes)
    for (const auto& r : section->sectionNotes) {
      const double lane = r.cell(1).asNumber(-1);
      const bool player = lane > 3 ? !section->mustHitSection : section->mustHitSection;
      if (lane >= 0 && player) presses.push_back({r.strumTime(), r.strumTime() + r.sustainLength(), static_cast<int>(lane) % 4});
    }
  std::sort(presses.begin(), presses.end(), [](const Press& a, const Press& b) { return a.time < b.time; });
  size_t next = 0;
  std::vector<double> releaseAt(4, -1);
  auto key = [](int lane) {
    auto test = EditorPlayState::instance;
    return test && test->keysArray.size() > static_cast<size_t>(lane) && !test->keysArray[static_cast<size_t>(lane)].empty()
               ? test->keysArray[static_cast<size_t>(lane)].front()
               : 0;
  };
  auto send = [](kit::Game& game, bool down, int code, double at) {
    platform::Event e;
    e.type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
    e.keyCode = code;
    e.timeMs = at;
    game.injectEvent(e);
  };
  return run([] { return std::make_shared<EditorPlayState>(0); },
             [&](kit::Game& game) {
               auto test = EditorPlayState::instance;
               auto& music = kit::G::sound().music;
               if (!test || test->startingSong || !music || !music->playing()) return;
               const kit::PlayPosition at = music->playedPosition();
               if (!(at.rate > 0)) return;
               const double frameEnd = at.timeMs + 1000.0 / 60;
               for (int lane = 0; lane < 4; ++lane)
                 if (releaseAt[static_cast<size_t>(lane)] >= 0 && releaseAt[static_cast<size_t>(lane)] <= frameEnd) {
                   send(game, false, key(lane), game.ticks());
                   releaseAt[static_cast<size_t>(lane)] = -1;
                 }
               while (next < presses.size() && presses[next].time <= frameEnd) {
                 const Press& p = presses[next++];
                 send(game, true, key(p.lane), at.stampMs + (p.time - at.timeMs) / at.rate);
                 double until = std::max(p.until + 200, p.time + 30);
                 for (size_t k = next; k < presses.size(); ++k)
                   if (presses[k].lane == p.lane) {
                     until = std::min(until, presses[k].time - 20);
                     break;
                   }
                 releaseAt[static_cast<size_t>(p.lane)] = until;
               }
             });
}

Frames songPlay() {
  prepare();
  bench_song::provideMusic();
  PlayState::SONG = bench_song::benchChart(bench_song::kNotes);
  brisko::ClientPrefs::gameplaySettings = kit::Value::map();
  brisko::ClientPrefs::gameplaySettings.set("botplay", kit::Value(true));
  return run([] { return std::make_shared<PlayState>(); }, {});
}

void BM_TestPlayAgainstSongPlay60s(benchmark::State& state) {
  for (auto _ : state) {
    const Frames test = testPlay();
    const Frames play = songPlay();
    state.counters["test_play_mean_frame_ms"] = test.mean();
    state.counters["test_play_worst_frame_ms"] = test.worstMs;
    state.counters["test_play_hits"] = test.hits;
    state.counters["test_play_misses"] = test.misses;
    state.counters["song_play_mean_frame_ms"] = play.mean();
    state.counters["song_play_worst_frame_ms"] = play.worstMs;
    state.counters["mean_ratio_test_over_song"] = play.mean() > 0 ? test.mean() / play.mean() : 0;
    state.counters["worst_ratio_test_over_song"] = play.worstMs > 0 ? test.worstMs / play.worstMs : 0;
  }
}

}  // namespace

BENCHMARK(BM_TestPlayAgainstSongPlay60s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
