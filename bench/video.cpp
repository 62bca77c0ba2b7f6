// Cutscene video: the committed 1280 × 720 clip played headless (hidden window, real GL, sound
// dropped) at the clock's pace. Reported as ratios to the 16.7 ms frame budget:
//   game_per_video_frame  the game thread's extra cost of a frame that brings a new picture (copy
//                         and upload), over a frame without video in the same run;
//   cpu_per_decoded_frame the whole process's CPU time per decoded picture (libvlc's threads too).
//
// Run from the source root:
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null <build>/bench_video
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "kit/Game.h"
#include "kit/State.h"
#include "overlays/FlxVideo.h"
#include "platform/Window.h"
#include "support/ScratchHome.h"

namespace {

const bench_support::ScratchHome environment("video");

constexpr double kBudgetMs = 1000.0 / 60;

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

void BM_VideoPlayback(benchmark::State& state) {
  platform::WindowAttributes a;
  a.hidden = true;
  a.width = 1280;
  a.height = 720;
  platform::Window window(a);
  kit::GameConfig c;
  c.width = 1280;
  c.height = 720;
  c.initialState = [] { return std::make_shared<kit::State>(); };
  kit::Game game(c, &window);
  game.step(0);

  using Clock = std::chrono::steady_clock;
  auto frameMs = [&] {
    const auto t0 = Clock::now();
    game.step(1.0 / 60);
    game.draw();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };

  for (auto _ : state) {
    // Frames without video first, for the baseline.
    double plainMs = 0;
    const int plainFrames = 120;
    for (int i = 0; i < plainFrames; ++i) plainMs += frameMs();

    bool done = false;
    auto video = std::make_shared<brisko::FlxVideo>("assets/videos/testClip.mp4");
    video->finishCallback = [&] { done = true; };
    const double cpu0 = cpuSeconds();
    double newFrameMs = 0;
    int newFrames = 0;
    uint64_t shown = 0;
    for (int i = 0; i < 60 * 30 && !done; ++i) {
      const auto start = Clock::now();
      const double ms = frameMs();
      const uint64_t now = video->bitmap()->framesShown();
      if (now != shown) {
        newFrameMs += ms;
        ++newFrames;
        shown = now;
      }
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }
    const double cpu = cpuSeconds() - cpu0;
    if (!done || newFrames == 0) {
      state.SkipWithError("the clip did not play to its end");
      break;
    }
    state.counters["game_per_video_frame"] = (newFrameMs / newFrames - plainMs / plainFrames) / kBudgetMs;
    state.counters["cpu_per_decoded_frame"] = cpu * 1000 / static_cast<double>(shown) / kBudgetMs;
    state.counters["frames"] = static_cast<double>(shown);
  }
}
BENCHMARK(BM_VideoPlayback)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
