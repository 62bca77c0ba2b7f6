// Menu costs, headless over the built-in content: the title's creation with its layers (the first
// visit of a run and a later one), and one intro frame (update and draw) against an empty screen's;
// the main menu's frame after ten simulated minutes against the same after ten seconds (the
// after-images must not pile up); the credits' build with 2,000 rows from a mod's credits file, per
// row, and a credits frame with those rows against one with the built-in 57.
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
#include <cstdlib>
#include <memory>
#include <string>
#include "core/MusicBeatState.h"
#include "core/Paths.h"
#include "kit/Assets.h"
#include "menus/CreditsState.h"
#include "menus/MainMenuState.h"
#include "support/HiddenGame.h"
#include "support/ScratchHome.h"

namespace {

using Clock = std::chrono::steady_clock;

// The title benchmarks' own game over a throwaway save folder. The process id in the folder's name
// keeps two runs at the same time apart, and the destructor removes the folder.
struct Scene {
  std::filesystem::path saves;
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<kit::Game> game;

  Scene() {
    kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback);
    saves = std::filesystem::temp_directory_path() / ("brisko-bench-menus-" + std::to_string(::getpid()));
    std::filesystem::create_directories(saves / brisko::CoolUtil::getSavePath());
    // The unnamed stream closes at the end of this statement, so the settings are complete on disk
    // before the storage root is pointed at them.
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
    // Music is reached through the game's globals, so it is stopped while the game still exists.
    stopMusic();
    // The game was given a bare pointer to the window, so it has to go first.
    game.reset();
    window.reset();
    std::filesystem::remove_all(saves);
  }
  static void stopMusic() {
    // A reference, so the null assignment clears the shared slot itself; calling this again with
    // no music playing does nothing more.
    auto& music = kit::G::sound().music;
    if (music) music->destroy();
    music = nullptr;
  }
  // The title, created in this step; its layers are built at once.
  std::shared_ptr<brisko::TitleState> title() {
    // The caller sets TitleState::initialized and stops the music beforehand. The zero-length step
    // creates the screen without advancing time, and startIntro() needs that to have happened.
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
  // Summed by hand around title() alone, so the counter is a plain mean per creation: three passes
  // totalling 12 ms report 4 ms.
  double ms = 0;
  long runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Scene::stopMusic();
    // The flag is static and outlives each title, so it is set again on every pass to keep all
    // passes the same kind of visit.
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
  // The span includes each() as well as the step and the drawing. The frame count is the divisor
  // and must be above zero.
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
  // The baseline comes from the same game and window, before any title exists: 300 frames are five
  // simulated seconds.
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

namespace hub_bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Built during static initialisation, before any benchmark runs; creditsRoot() writes beneath its
// home.
const bench_support::ScratchHome environment("menus");

using Scene = bench_support::HiddenGame;

// True loads the built-in libraries, which only the first call in the program pays for.
Scene makeScene() { return Scene(true); }

// Mean seconds of one frame (update + draw) over `frames` frames.
double frameTime(kit::Game& game, int frames) {
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    game.step(1.0 / 60);
    game.draw();
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / frames;
}

void BM_MainMenuAfterTenMinutes(benchmark::State& state) {
  for (auto _ : state) {
    Scene s = makeScene();
    brisko::FlxTransitionableState::skipNextTransOut = true;
    auto menu = std::make_shared<brisko::MainMenuState>();
    kit::G::switchState(menu);
    s.game->step(0);
    // 480 undrawn steps and the 120 measured frames make 600, ten seconds at 60 a second.
    for (int i = 0; i < 600 - 120; ++i) s.game->step(1.0 / 60);
    const double early = frameTime(*s.game, 120);
    // 600 frames have passed; 35,280 more and the 120 measured next end at 36,000, exactly ten
    // minutes.
    for (int i = 0; i < 60 * 600 - 720; ++i) s.game->step(1.0 / 60);
    const double late = frameTime(*s.game, 120);
    state.counters["us_per_frame_10s"] = early * 1e6;
    state.counters["us_per_frame_10min"] = late * 1e6;
    state.counters["ratio_10min_to_10s"] = late / early;
    state.counters["after_images_10min"] = menu->oGroup ? menu->oGroup->length() : -1;
  }
}

// A content root whose only mod holds a credits file of `rows` entries.
fs::path creditsRoot(int rows) {
  const fs::path root = environment.home / ("credits-" + std::to_string(rows));
  fs::create_directories(root / "mods/Bench/data");
  // Binary mode keeps line ends as single newline characters. The stream closes on return, before
  // the caller can use the root.
  std::ofstream out(root / "mods/Bench/data/credits.txt", std::ios::binary);
  // The doubled backslash writes a backslash and an n, so each entry stays on one physical line.
  // Entry numbers run from 10 to 53 and then repeat (row 44 gets 10 again), and the last row has
  // no newline after it.
  for (int i = 0; i < rows; ++i)
    out << "Bench Person " << i << "::entry" << (i % 44 + 10) << "::Row " << i
        << "\\nsecond line::https://example.com/" << i << "::33AA55" << (i + 1 < rows ? "\n" : "");
  return root;
}

struct Built {
  double createSeconds = 0;
  double frameSeconds = 0;
  size_t rows = 0;
};

Built buildCredits(int modRows) {
  Scene s = makeScene();
  // Set before the screen is made, so that its creation reads the chosen root; the mod's file is
  // also written here, outside the timing.
  brisko::Paths::setContentRoot(modRows > 0 ? creditsRoot(modRows).string() + "/" : std::string());
  brisko::FlxTransitionableState::skipNextTransOut = true;
  auto credits = std::make_shared<brisko::CreditsState>();
  // The clock starts after the constructor, so createSeconds covers the switch and the first step
  // only.
  const auto start = Clock::now();
  kit::G::switchState(credits);
  s.game->step(0);
  Built b;
  b.createSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  b.rows = credits->creditsStuff.size();
  for (int i = 0; i < 60; ++i) s.game->step(1.0 / 60);  // the camera settles
  b.frameSeconds = frameTime(*s.game, 120);
  // The root is program-wide and outlives this scene, so it is put back to the value used for a
  // build without mod rows.
  brisko::Paths::setContentRoot("");
  return b;
}

void BM_CreditsWithManyModRows(benchmark::State& state) {
  for (auto _ : state) {
    const Built builtIn = buildCredits(0);
    const Built many = buildCredits(2000);
    // Subtracting the built-in build removes the cost both share: with 2,000 extra rows, builds of
    // 0.05 s and 0.01 s give 20 microseconds per extra row.
    const double extraRows = static_cast<double>(many.rows - builtIn.rows);
    state.counters["rows"] = static_cast<double>(many.rows);
    state.counters["us_create_per_row"] = many.createSeconds * 1e6 / static_cast<double>(many.rows);
    state.counters["us_create_per_extra_row"] =
        extraRows > 0 ? (many.createSeconds - builtIn.createSeconds) * 1e6 / extraRows : 0;
    // The 57 and 2057 in these names are fixed text; the rows counter holds the real total.
    state.counters["us_per_frame_57"] = builtIn.frameSeconds * 1e6;
    state.counters["us_per_frame_2057"] = many.frameSeconds * 1e6;
    state.counters["frame_ratio"] = many.frameSeconds / builtIn.frameSeconds;
  }
}

}  // namespace hub_bench

// One pass is enough to fill the counters, since each pass overwrites them rather than adding up.
BENCHMARK(hub_bench::BM_MainMenuAfterTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(hub_bench::BM_CreditsWithManyModRows)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
