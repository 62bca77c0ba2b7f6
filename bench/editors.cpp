// Editor widget costs, headless: the frame (update and draw) of an open 1,000-entry dropdown against
// an open 10-entry one (entries off screen cost nothing), and the dropdown's setData per entry, for
// new entries and for relabelled ones.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "editors/FlxUIDropDownMenuCustom.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Sound.h"
#include "kit/ui/UIEvents.h"
#include "platform/Window.h"
#include "startup/ManifestResources.h"

namespace {

using Clock = std::chrono::steady_clock;
using brisko::FlxUIDropDownMenuCustom;

struct DropDownScene {
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<kit::Game> game;

  DropDownScene() {
    kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback);
    brisko::ManifestResources::init();
    platform::WindowAttributes a;
    a.hidden = true;
    window = std::make_unique<platform::Window>(a);
    kit::GameConfig c;
    c.width = 1280;
    c.height = 720;
    c.initialState = [] { return std::make_shared<kit::UIState>(); };
    game = std::make_unique<kit::Game>(c, window.get());
    game->step(0);
  }
  ~DropDownScene() {
    game.reset();
    window.reset();
  }
  static FlxUIDropDownMenuCustom::DataList entries(int n, const std::string& stem = "entry") {
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) texts.push_back(stem + std::to_string(i));
    return FlxUIDropDownMenuCustom::makeStrIdLabelArray(texts, true);
  }
  // Seconds per frame (update and draw) with an open dropdown of n entries on the screen.
  double openFrame(int n, int frames) {
    auto d = std::make_shared<FlxUIDropDownMenuCustom>(100, 50, entries(n));
    kit::G::state()->add(d);
    d->showList(true);
    for (int i = 0; i < 10; ++i) {
      game->step(1.0 / 60);
      game->draw();
    }
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
      game->step(1.0 / 60);
      game->draw();
    }
    const double s = std::chrono::duration<double>(Clock::now() - start).count() / frames;
    kit::G::state()->remove(d, true);
    d->destroy();
    return s;
  }
};

void BM_DropDownOpenFrame1000To10(benchmark::State& state) {
  DropDownScene scene;
  double small = 0, large = 0;
  for (auto _ : state) {
    small = scene.openFrame(10, 300);
    large = scene.openFrame(1000, 300);
  }
  state.counters["us_per_frame_10"] = small * 1e6;
  state.counters["us_per_frame_1000"] = large * 1e6;
  state.counters["ratio_1000_to_10"] = small > 0 ? large / small : 0;
}
BENCHMARK(BM_DropDownOpenFrame1000To10)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// setData onto an empty dropdown (every entry a new button) and onto a full one (every entry relabelled).
void BM_DropDownSetDataPerEntry(benchmark::State& state) {
  DropDownScene scene;
  const int n = 1000;
  const auto first = DropDownScene::entries(n), second = DropDownScene::entries(n, "other");
  double fresh = 0, reused = 0;
  int runs = 0;
  for (auto _ : state) {
    auto d = std::make_shared<FlxUIDropDownMenuCustom>(100, 50, FlxUIDropDownMenuCustom::DataList{});
    kit::G::state()->add(d);
    auto start = Clock::now();
    d->setData(first);
    fresh += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    d->setData(second);
    reused += std::chrono::duration<double>(Clock::now() - start).count();
    ++runs;
    state.PauseTiming();
    kit::G::state()->remove(d, true);
    d->destroy();
    state.ResumeTiming();
  }
  state.counters["us_per_new_entry"] = runs ? fresh * 1e6 / (runs * n) : 0;
  state.counters["us_per_relabelled_entry"] = runs ? reused * 1e6 / (runs * n) : 0;
}
BENCHMARK(BM_DropDownSetDataPerEntry)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
