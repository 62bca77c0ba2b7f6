// Script tweens and timers: one script keeps 500 tagged doTweenX tweens running and re-tags 50 of
// them every frame ("onTweenCompleted" defined), and 500 script timers fire every frame, against
// the kit's own field tweens by name (as in bench/tweens.cpp) on the same sprites in the same run.
// Reports the time per tween per frame ("per_tween") and per timer hook ("per_hook").
//
//   <build>/bench_lua_tweens
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/Paths.h"
#include "kit/Timer.h"
#include "kit/Tween.h"
#include "play/ModchartSprite.h"
#include "play/PlayState.h"
#include "scripting/BriskoLua.h"

namespace {

namespace fs = std::filesystem;
using brisko::BriskoLua;
using brisko::PlayState;

constexpr int kTweens = 500;
constexpr int kRetagged = 50;
constexpr int kTimers = 500;
constexpr double kStep = 1.0 / 60;

// The script: long tweens on 500 sprites, 50 of them started again under their tags each frame.
const char* kTweenScript =
    "done = 0\n"
    "next = 0\n"
    "function onTweenCompleted(tag) done = done + 1 end\n"
    "function start(i) doTweenX('t' .. i, 'box' .. i, 600, 1000, 'quadOut') end\n"
    "function onCreatePost() for i = 0, 499 do start(i) end end\n"
    "function onUpdate() for k = 1, 50 do start(next); next = (next + 1) % 500 end end\n";

// 500 endless timers shorter than a frame: each fires once per frame.
const char* kTimerScript =
    "fired = 0\n"
    "function onTimerCompleted(tag, loops, left) fired = fired + 1 end\n"
    "function onCreatePost() for i = 0, 499 do runTimer('r' .. i, 0.001, 0) end end\n";

struct Screen {
  fs::path root = fs::temp_directory_path() / ("brisko-bench-lua-tweens-" + std::to_string(::getpid()));
  std::shared_ptr<PlayState> saved = PlayState::instance;

  explicit Screen(const char* code) {
    fs::create_directories(root / "mods" / "scripts");
    std::ofstream(root / "mods/scripts/bench.lua") << code;
    brisko::Paths::setContentRoot(root.string() + "/");
    kit::Tween::globalManager().clear();
    kit::TimerManager::global().clear();
    PlayState::instance = std::make_shared<PlayState>();
    for (int i = 0; i < kTweens; ++i)
      PlayState::instance->modchartSprites["box" + std::to_string(i)] = std::make_shared<brisko::ModchartSprite>(i, 0);
    PlayState::instance->luaArray.push_back(std::make_shared<BriskoLua>("mods/scripts/bench.lua"));
    PlayState::instance->callOnLuas("onCreatePost", {});
  }
  ~Screen() {
    kit::Tween::globalManager().clear();
    kit::TimerManager::global().clear();
    PlayState::instance = saved;
    brisko::Paths::setContentRoot("");
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

void perItem(benchmark::State& state, const char* name, int items) {
  state.counters[name] =
      benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// One frame: the script's onUpdate re-tags 50 tweens, then the tween manager steps all 500.
static void BM_ScriptTweensFrame(benchmark::State& state) {
  Screen screen(kTweenScript);
  const kit::Value elapsed(kStep);
  for (auto _ : state) {
    PlayState::instance->callOnLuas("onUpdate", {elapsed});
    kit::Tween::globalManager().update(kStep);
  }
  state.counters["tweens"] = static_cast<double>(kit::Tween::globalManager().size());
  perItem(state, "per_tween", kTweens);
}
BENCHMARK(BM_ScriptTweensFrame)->Unit(benchmark::kMicrosecond);

// One frame of 500 script timers: every one completes a loop and calls "onTimerCompleted".
static void BM_ScriptTimerHooks(benchmark::State& state) {
  Screen screen(kTimerScript);
  for (auto _ : state) kit::TimerManager::global().update(kStep);
  state.counters["timers"] = static_cast<double>(kit::TimerManager::global().size());
  perItem(state, "per_hook", kTimers);
}
BENCHMARK(BM_ScriptTimerHooks)->Unit(benchmark::kMicrosecond);

// The kit alone: 500 field tweens by name on the same sprites, 50 replaced each frame.
static void BM_KitFieldTweensByName(benchmark::State& state) {
  Screen screen("");
  auto& sprites = PlayState::instance->modchartSprites;
  std::vector<std::shared_ptr<kit::Tween>> tweens(kTweens);
  auto start = [&](int i) {
    if (tweens[static_cast<size_t>(i)]) tweens[static_cast<size_t>(i)]->cancel();
    kit::Value values = kit::Value::map();
    values.set("x", 600);
    kit::TweenOptions o;
    o.ease = kit::ease::quadOut;
    tweens[static_cast<size_t>(i)] =
        kit::Tween::tween(kit::Value::object(sprites["box" + std::to_string(i)]), values, 1000, std::move(o));
  };
  for (int i = 0; i < kTweens; ++i) start(i);
  int next = 0;
  for (auto _ : state) {
    for (int k = 0; k < kRetagged; ++k) {
      start(next);
      next = (next + 1) % kTweens;
    }
    kit::Tween::globalManager().update(kStep);
  }
  state.counters["tweens"] = static_cast<double>(kit::Tween::globalManager().size());
  perItem(state, "per_tween", kTweens);
}
BENCHMARK(BM_KitFieldTweensByName)->Unit(benchmark::kMicrosecond);
