// The mods menu, headless with drawing (a hidden window, real GL), over a content root of its own
// with 500 mod folders (a pack.json and a 150 × 150 pack.png each, half of them listed in
// modsList.txt): the screen's creation per mod, split into the list load, the mod records and the
// rows; a frame (update + draw) with 500 rows against one with 5; writing the list of 500 entries.
// And the alphabet text a mod's name becomes: building one of 100 KB against one of 1 KB, per letter
// (a ratio near 1 means the cost grows with the letters, not with their square).
//
// Run from the source root (it reads assets/ and manifest/):
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null <build>/bench_mods
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/MusicBeatState.h"
#include "core/Paths.h"
#include "kit/Assets.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "menus/ModsMenuState.h"
#include "objects/Alphabet.h"
#include "platform/Image.h"
#include "platform/Window.h"
#include "startup/ManifestResources.h"
#include "support/HiddenGame.h"
#include "support/ScratchHome.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const bench_support::ScratchHome environment("mods");

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A content root with `count` mods, every other one listed (and those alternately enabled).
std::string modsRoot(int count) {
  const fs::path root = environment.home / ("mods-" + std::to_string(count));
  if (fs::exists(root)) return root.string() + "/";
  platform::ImageData icon;
  icon.width = icon.height = 150;
  icon.rgba.assign(150 * 150 * 4, 180);
  std::string list;
  for (int i = 0; i < count; ++i) {
    const std::string name = "Mod" + std::to_string(1000 + i);
    fs::create_directories(root / "mods" / name);
    std::ofstream(root / "mods" / name / "pack.json")
        << R"({"name": ")" << name << R"(", "description": "A mod", "color": [)" << (i % 256) << R"(, 90, 200]})";
    platform::savePng((root / "mods" / name / "pack.png").string(), icon);
    if (i % 2 == 0) list += (list.empty() ? "" : "\n") + name + (i % 4 == 0 ? "|1" : "|0");
  }
  std::ofstream(root / "modsList.txt", std::ios::binary) << list;
  return root.string() + "/";
}

struct Scene : bench_support::HiddenGame {
  Scene() : HiddenGame(true) {}
};

struct Measured {
  double create = 0, list = 0, records = 0, frame = 0, save = 0;
  size_t mods = 0;
};

Measured measure(int count) {
  Scene s;
  brisko::Paths::setContentRoot(modsRoot(count));
  Measured m;
  {
    auto start = Clock::now();
    brisko::ModsMenuState probe;
    probe.loadModsList();
    m.list = since(start);
    start = Clock::now();
    for (const auto& e : probe.modsList) brisko::ModMetadata meta(e.first);
    m.records = since(start);
    start = Clock::now();
    for (int i = 0; i < 10; ++i) probe.saveTxt();
    m.save = since(start) / 10;
  }
  brisko::FlxTransitionableState::skipNextTransOut = true;
  auto menu = std::make_shared<brisko::ModsMenuState>();
  const auto start = Clock::now();
  kit::G::switchState(menu);
  s.game->step(0);
  m.create = since(start);
  m.mods = menu->mods.size();
  for (int i = 0; i < 60; ++i) s.game->step(1.0 / 60);
  const auto frames = Clock::now();
  for (int i = 0; i < 60; ++i) {
    s.game->step(1.0 / 60);
    s.game->draw();
  }
  m.frame = since(frames) / 60;
  brisko::Paths::setContentRoot("");
  return m;
}

void BM_ModsMenu(benchmark::State& state) {
  for (auto _ : state) {
    const Measured few = measure(5);
    const Measured many = measure(500);
    const double n = static_cast<double>(many.mods);
    state.counters["mods"] = n;
    state.counters["us_create_per_mod"] = many.create * 1e6 / n;
    state.counters["us_list_load_per_mod"] = many.list * 1e6 / n;
    state.counters["us_metadata_per_mod"] = many.records * 1e6 / n;
    state.counters["us_rows_per_mod"] = (many.create - many.list - many.records) * 1e6 / n;
    state.counters["us_frame_5"] = few.frame * 1e6;
    state.counters["us_frame_500"] = many.frame * 1e6;
    state.counters["frame_ratio_500_to_5"] = many.frame / few.frame;
    state.counters["us_saveTxt_500"] = many.save * 1e6;
  }
}

// Seconds per letter to build a bold alphabet text of `letters` letters.
double alphabetPerLetter(size_t letters) {
  std::string text;
  for (size_t i = 0; i < letters; ++i) text += static_cast<char>('a' + i % 26);
  const auto start = Clock::now();
  auto row = std::make_shared<brisko::Alphabet>(0, 0, text, true);
  const double spent = since(start);
  benchmark::DoNotOptimize(row->width);
  row->destroy();
  return spent / static_cast<double>(letters);
}

// Seconds per old letter to change a bold alphabet text of `letters` letters to another as long.
double changeTextPerLetter(size_t letters) {
  std::string before, after;
  for (size_t i = 0; i < letters; ++i) {
    before += static_cast<char>('a' + i % 26);
    after += static_cast<char>('z' - i % 26);
  }
  auto row = std::make_shared<brisko::Alphabet>(0, 0, before, true);
  const auto start = Clock::now();
  row->changeText(after);
  const double spent = since(start);
  benchmark::DoNotOptimize(row->width);
  row->destroy();
  return spent / static_cast<double>(letters);
}

// The per-letter cost of a text of 100 KB against one of 1 KB, as counters.
void perLetterRatio(benchmark::State& state, double (*perLetter)(size_t)) {
  Scene s;
  perLetter(100);  // the atlas loaded and its frames parsed
  for (auto _ : state) {
    const double small = perLetter(1024);
    const double large = perLetter(100 * 1024);
    state.counters["us_per_letter_1KB"] = small * 1e6;
    state.counters["us_per_letter_100KB"] = large * 1e6;
    state.counters["per_letter_ratio_100KB_to_1KB"] = large / small;
  }
}

void BM_AlphabetChangeText(benchmark::State& state) { perLetterRatio(state, changeTextPerLetter); }
void BM_AlphabetLength(benchmark::State& state) { perLetterRatio(state, alphabetPerLetter); }

}  // namespace

BENCHMARK(BM_AlphabetLength)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AlphabetChangeText)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModsMenu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
