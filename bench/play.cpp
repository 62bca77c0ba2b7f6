// Song play: a three-minute chart of 2,000 notes (every third one a hold) played headless on the
// loopback audio device from the countdown to the end of its music, with auto-play hitting the
// player's notes. Measured twice: the frame update alone, and the update with drawing (a hidden
// window, real GL). Reports frames per second of the measured work, the worst frame, the worst update
// from the countdown to the song's end, and the mean and worst drawing of a frame; and the drawn
// frame with pictures keeping their decoded pixels against letting them go, as a ratio.
//
// Run from the source root (it reads assets/ and manifest/):
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null <build>/bench_play
// (the drawn runs take minutes on a software GL driver)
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
#include "core/Paths.h"
#include "core/Song.h"
#include "kit/Assets.h"
#include "kit/Bitmap.h"
#include "kit/Renderer.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Sound.h"
#include "platform/Window.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/ManifestResources.h"
#include "BenchSong.h"
#include "support/ScratchHome.h"

namespace {

using brisko::PlayState;

const bench_support::ScratchHome environment("play");

using bench_song::benchChart;
using bench_song::kNotes;
using bench_song::provideMusic;

struct Run {
  long frames = 0;
  double seconds = 0, worstMs = 0;
  // The worst frame of play: after the first second (first uploads and shader builds) and before
  // the frame that ends the song (which leaves the screen).
  double worstPlayMs = 0;
  long worstPlayFrame = 0;
  size_t notesOnScreenMax = 0;
  bool finished = false;
  // The update alone, from the countdown's start (the set-up's first frame) to the frame before the
  // one that ends the song: the countdown ticks and every note spawn count here.
  double worstUpdateMs = 0;
  long worstUpdateFrame = 0;
  // The same during the countdown alone (its ticks; not the frame that starts the music).
  double worstCountdownUpdateMs = 0;
  // The drawing alone (the play screen's whole drawn frame: every camera, filter and composite).
  double drawSeconds = 0, worstDrawMs = 0;
};

Run playSong(bool draw, int noteCount = kNotes, long maxFrames = 60L * 200) {
  static bool prepared = false;
  if (!prepared) {
    brisko::ManifestResources::init();
    for (const std::string& lib : brisko::ManifestResources::libraryNames()) kit::Assets::loadLibrary(lib);
    kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback);
    // The game's menus have played their music before any song: the audio device is open.
    kit::SoundFrontEnd::instance().ensureDevice();
    prepared = true;
  }
  brisko::ClientPrefs::gameplaySettings = kit::Value::map();
  brisko::ClientPrefs::gameplaySettings.set("botplay", kit::Value(true));
  provideMusic();
  PlayState::SONG = benchChart(noteCount);

  std::unique_ptr<platform::Window> window;
  if (draw) {
    platform::WindowAttributes a;
    a.hidden = true;
    window = std::make_unique<platform::Window>(a);
  }
  kit::GameConfig config;
  config.width = 1280;
  config.height = 720;
  config.initialState = [] { return std::make_shared<PlayState>(); };
  auto game = std::make_unique<kit::Game>(config, window.get());
  game->step(0);

  Run run;
  auto& sound = kit::G::sound();
  bool hooked = false;
  auto play = PlayState::instance;
  for (long frame = 0; frame < maxFrames && !run.finished; ++frame) {
    const bool countingDown = play && play->startedCountdown && play->startingSong;
    auto t0 = std::chrono::steady_clock::now();
    game->step(1.0 / 60);
    auto t1 = std::chrono::steady_clock::now();
    if (draw) game->draw();
    auto t2 = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(t2 - t0).count();
    const double updateMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double drawMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    if (countingDown && play->startingSong) run.worstCountdownUpdateMs = std::max(run.worstCountdownUpdateMs, updateMs);
    if (!run.finished && updateMs > run.worstUpdateMs) {
      run.worstUpdateMs = updateMs;
      run.worstUpdateFrame = frame;
    }
    if (draw) {
      run.drawSeconds += drawMs / 1000;
      run.worstDrawMs = std::max(run.worstDrawMs, drawMs);
    }
    ++run.frames;
    run.seconds += ms / 1000;
    run.worstMs = std::max(run.worstMs, ms);
    if (frame >= 60 && !run.finished && ms > run.worstPlayMs) {
      run.worstPlayMs = ms;
      run.worstPlayFrame = frame;
    }
    if (play && play->notes) run.notesOnScreenMax = std::max(run.notesOnScreenMax, play->notes->members.size());
    if (!hooked && play && !play->startingSong && sound.music) {
      auto finish = sound.music->onComplete;
      sound.music->onComplete = [&run, finish] {
        run.finished = true;
        if (finish) finish();
      };
      hooked = true;
    }
  }
  if (sound.music) sound.music->onComplete = nullptr;
  game.reset();
  window.reset();
  PlayState::instance.reset();
  return run;
}

void report(benchmark::State& state, const Run& run) {
  state.counters["frames"] = static_cast<double>(run.frames);
  state.counters["fps"] = run.seconds > 0 ? run.frames / run.seconds : 0;
  state.counters["worst_frame_ms"] = run.worstMs;
  state.counters["worst_play_frame_ms"] = run.worstPlayMs;
  state.counters["worst_play_frame_at"] = static_cast<double>(run.worstPlayFrame);
  state.counters["mean_frame_ms"] = run.frames ? run.seconds * 1000 / run.frames : 0;
  state.counters["notes_on_screen_max"] = static_cast<double>(run.notesOnScreenMax);
  state.counters["finished"] = run.finished ? 1 : 0;
  state.counters["worst_update_ms"] = run.worstUpdateMs;
  state.counters["worst_update_at"] = static_cast<double>(run.worstUpdateFrame);
  state.counters["worst_countdown_update_ms"] = run.worstCountdownUpdateMs;
  if (run.drawSeconds > 0) {
    state.counters["mean_draw_ms"] = run.drawSeconds * 1000 / static_cast<double>(run.frames);
    state.counters["worst_draw_ms"] = run.worstDrawMs;
  }
}

void BM_PlaySongUpdate(benchmark::State& state) {
  for (auto _ : state) report(state, playSong(false));
}

void BM_PlaySongUpdateAndDraw(benchmark::State& state) {
  for (auto _ : state) report(state, playSong(true));
}

// The first 30 s of the song with its notes, drawn: the countdown, the first notes and the drawn
// frame's cost in minutes rather than the whole song's.
void BM_PlaySongUpdateAndDraw30s(benchmark::State& state) {
  for (auto _ : state) report(state, playSong(true, kNotes, 60L * 30));
}

// For comparison: the first 30 s of the same song without notes, drawn (stage, characters, HUD).
void BM_PlaySongDrawWithoutNotes30s(benchmark::State& state) {
  for (auto _ : state) report(state, playSong(true, 0, 60L * 30));
}

// The drawn frame of the first 30 s two ways in one run: each way twice, taking turns, under
// `setWay(0 or 1)`; the lower mean and worst drawing of a frame of each way (a busy machine only ever
// adds) and the ratio of the means (way 1 over way 0; 1 or less: no slower), named `names`.
void drawnTwoWays(benchmark::State& state, const std::function<void(int)>& setWay, const char* const names[2]) {
  double ms[2] = {0, 0}, worst[2] = {0, 0};
  for (int turn = 0; turn < 4; ++turn) {
    const int way = turn % 2;
    setWay(way);
    const Run run = playSong(true, kNotes, 60L * 30);
    const double mean = run.frames ? run.drawSeconds * 1000 / static_cast<double>(run.frames) : 0;
    ms[way] = turn < 2 ? mean : std::min(ms[way], mean);
    worst[way] = turn < 2 ? run.worstDrawMs : std::min(worst[way], run.worstDrawMs);
  }
  setWay(1);
  for (int way = 0; way < 2; ++way) {
    state.counters[std::string(names[way]) + "_mean_draw_ms"] = ms[way];
    state.counters[std::string(names[way]) + "_worst_draw_ms"] = worst[way];
  }
  state.counters[std::string(names[1]) + "_over_" + names[0]] = ms[0] > 0 ? ms[1] / ms[0] : 0;
}

// Pictures keeping their decoded pixels beside their textures (as they did before letting them go)
// against letting them go.
void BM_PlaySongDrawnKeepVersusRelease30s(benchmark::State& state) {
  static const char* const names[2] = {"keep", "release"};
  for (auto _ : state) drawnTwoWays(state, [](int way) { kit::Bitmap::releaseAfterUpload = way == 1; }, names);
}

// Frames free to queue up in the driver (as they did before the renderer bounded them) against
// bounded.
void BM_PlaySongDrawnQueuedVersusBounded30s(benchmark::State& state) {
  static const char* const names[2] = {"queued", "bounded"};
  for (auto _ : state) drawnTwoWays(state, [](int way) { kit::Renderer::boundQueuedFrames = way == 1; }, names);
}

}  // namespace

BENCHMARK(BM_PlaySongUpdate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PlaySongUpdateAndDraw)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PlaySongUpdateAndDraw30s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PlaySongDrawWithoutNotes30s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PlaySongDrawnKeepVersusRelease30s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PlaySongDrawnQueuedVersusBounded30s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
