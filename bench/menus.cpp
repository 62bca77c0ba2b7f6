// Menu costs, headless over the built-in content: the title's creation with its layers (the first
// visit of a run and a later one), and one intro frame (update and draw) against an empty screen's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/CoolUtil.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "kit/State.h"
#include "menus/TitleState.h"
#include "platform/Window.h"
#include "startup/ApplicationMain.h"
#include "startup/ManifestResources.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Scene {
  std::filesystem::path saves;
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<kit::Game> game;

  Scene() {
    kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback);
    saves = std::filesystem::temp_directory_path() / ("brisko-bench-menus-" + std::to_string(::getpid()));
    std::filesystem::create_directories(saves / brisko::CoolUtil::getSavePath());
    std::ofstream(saves / brisko::CoolUtil::getSavePath() / "brisko.json") << R"({"flashing": true})";
    kit::Save::setStorageRoot(saves.string());
    kit::Save::forgetLoaded();
    brisko::ManifestResources::init();
    brisko::ApplicationMain::preload();
    platform::WindowAttributes a;
    a.hidden = true;
    window = std::make_unique<platform::Window>(a);
    kit::GameConfig c;
    c.width = 1280;
    c.height = 720;
    game = std::make_unique<kit::Game>(c, window.get());
    game->step(0);
  }
  ~Scene() {
    stopMusic();
    game.reset();
    window.reset();
    std::filesystem::remove_all(saves);
  }
  static void stopMusic() {
    auto& music = kit::G::sound().music;
    if (music) music->destroy();
    music = nullptr;
  }
  // The title, created in this step; its layers are built at once.
  std::shared_ptr<brisko::TitleState> title() {
    auto t = std::make_shared<brisko::TitleState>();
    kit::G::switchState(t);
    game->step(0);
    t->startIntro();
    return t;
  }
};

void BM_TitleCreateAndIntro(benchmark::State& state) {
  const bool later = state.range(0) != 0;
  Scene s;
  double ms = 0;
  long runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Scene::stopMusic();
    brisko::TitleState::initialized = later;
    state.ResumeTiming();
    auto start = Clock::now();
    auto t = s.title();
    ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ++runs;
    benchmark::DoNotOptimize(t.get());
  }
  state.counters["ms"] = runs ? ms / runs : 0;
  state.SetLabel(later ? "later visit" : "first visit");
}

// Milliseconds per frame (update and draw) over `frames` frames.
template <class F>
double frameMs(kit::Game& game, int frames, F&& each) {
  auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    each();
    game.step(1.0 / 60);
    game.draw();
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

void BM_IntroFrameToEmptyFrame(benchmark::State& state) {
  Scene s;
  kit::G::switchState(std::make_shared<kit::State>());
  s.game->step(0);
  const double empty = frameMs(*s.game, 300, [] {});
  brisko::TitleState::initialized = false;
  Scene::stopMusic();
  auto t = s.title();
  long frames = 0;
  auto start = Clock::now();
  for (auto _ : state) {
    s.game->step(1.0 / 60);
    s.game->draw();
    ++frames;
    if (t->skippedIntro) {  // the intro is over: play it again from the start
      state.PauseTiming();
      Scene::stopMusic();
      brisko::TitleState::initialized = false;
      t = s.title();
      state.ResumeTiming();
    }
  }
  const double intro = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / std::max(1L, frames);
  state.counters["intro_ms"] = intro;
  state.counters["empty_ms"] = empty;
  state.counters["ratio"] = empty > 0 ? intro / empty : 0;
}

}  // namespace

BENCHMARK(BM_TitleCreateAndIntro)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IntroFrameToEmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
