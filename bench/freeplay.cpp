// Freeplay with 1,000 songs against 10, in the same run, headless over the built-in pictures: the
// time from create to the first drawn frame (as a ratio and per song), and the cost of a frame
// (update and draw) while the list scrolls: DOWN held and repeating, SHIFT steps, and wraps at both
// ends. The songs come from generated week files past the fourth week (open by their own file);
// the built-in weeks are locked, so the two lists hold only the generated songs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/CustomFadeTransition.h"
#include "core/Paths.h"
#include "kit/Assets.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Keyboard.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "menus/FreeplayState.h"
#include "menus/StoryMenuStateDemo.h"
#include "platform/Event.h"
#include "platform/Window.h"
#include "startup/ManifestResources.h"
#include "startup/PlayerSettings.h"
#include "support/HiddenGame.h"
#include "support/ScratchHome.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Environment : bench_support::ScratchHome {
  Environment() : ScratchHome("freeplay") {
    kit::Save::setStorageRoot(home.string());
  }
} const environment;

// A content root with the built-in assets and `weeks` generated weeks of 10 songs each.
fs::path contentWith(int weeks) {
  const fs::path root = environment.home / ("weeks-" + std::to_string(weeks));
  if (fs::exists(root)) return root;
  fs::create_directories(root / "mods" / "weeks");
  fs::create_directory_symlink(fs::absolute("assets"), root / "assets");
  for (int w = 0; w < weeks; ++w) {
    std::ofstream out(root / "mods" / "weeks" / ("bench-" + std::to_string(1000 + w) + ".json"));
    out << R"({"songs": [)";
    for (int s = 0; s < 10; ++s)
      out << (s ? ", " : "") << R"([")" << "Bench Song " << w << "-" << s << R"(", ")" << (s % 2 ? "dad" : "gf")
          << R"(", [)" << (w * 7 % 256) << ", 80, 200]]";
    out << R"(], "weekCharacters": ["dad", "bf", "gf"], "startUnlocked": true, "difficulties": ""})";
  }
  return root;
}

struct Scene : bench_support::LoopbackSound, bench_support::HiddenGame {
  Scene() : HiddenGame(true) { brisko::PlayerSettings::init(); }
};

struct Measured {
  double openSeconds = 0;
  double frameSeconds = 0;
  size_t songs = 0;
};

Measured measure(int weeks) {
  Scene s;
  brisko::Paths::setContentRoot(contentWith(weeks).string() + "/");
  brisko::StoryMenuStateDemo::unlockedThis = {false, false, false, false};
  brisko::FreeplayState::curSelected = weeks * 10 - 2;  // two rows before the end: DOWN wraps soon
  brisko::FlxTransitionableState::skipNextTransOut = true;
  brisko::FlxTransitionableState::skipNextTransIn = true;
  auto freeplay = std::make_shared<brisko::FreeplayState>();
  Measured m;
  const auto start = Clock::now();
  kit::G::switchState(freeplay);
  s.game->step(0);
  s.game->draw();
  m.openSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  m.songs = freeplay->songs.size();
  for (int i = 0; i < 60; ++i) s.game->step(1.0 / 60);

  // One round of 240 frames: DOWN held over the end (a wrap), SHIFT with DOWN tapped, UP held over
  // the start (a wrap back), then a rest while the camera glides.
  constexpr int kRounds = 1;
  const auto scroll = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    for (int f = 0; f < 240; ++f) {
      if (f == 0) s.key(true, kit::Key::DOWN);
      if (f == 60) {
        s.key(false, kit::Key::DOWN);
        s.key(true, kit::Key::SHIFT);
      }
      if (f >= 60 && f < 120 && f % 10 == 0) s.key(true, kit::Key::DOWN);
      if (f >= 60 && f < 120 && f % 10 == 1) s.key(false, kit::Key::DOWN);
      if (f == 120) {
        s.key(false, kit::Key::SHIFT);
        brisko::FreeplayState::curSelected = 1;
        s.key(true, kit::Key::UP);
      }
      if (f == 180) {
        s.key(false, kit::Key::UP);
        brisko::FreeplayState::curSelected = static_cast<int>(m.songs) - 2;
      }
      s.game->step(1.0 / 60);
      s.game->draw();
    }
  }
  m.frameSeconds = std::chrono::duration<double>(Clock::now() - scroll).count() / (kRounds * 240);
  brisko::FreeplayState::curSelected = 0;
  brisko::Paths::setContentRoot("");
  return m;
}

void BM_FreeplayThousandSongsAgainstTen(benchmark::State& state) {
  measure(1);  // the pictures and fonts are read once before either is timed
  for (auto _ : state) {
    // Alternating runs, the quickest of each kept: the machine is shared, the noise is one-sided.
    Measured ten, many;
    ten.openSeconds = ten.frameSeconds = many.openSeconds = many.frameSeconds = 1e9;
    for (int rep = 0; rep < 3; ++rep) {
      for (auto [weeks, best] : {std::pair<int, Measured*>{1, &ten}, std::pair<int, Measured*>{100, &many}}) {
        const Measured m = measure(weeks);
        best->songs = m.songs;
        best->openSeconds = std::min(best->openSeconds, m.openSeconds);
        best->frameSeconds = std::min(best->frameSeconds, m.frameSeconds);
      }
    }
    state.counters["songs_small"] = static_cast<double>(ten.songs);
    state.counters["songs_large"] = static_cast<double>(many.songs);
    state.counters["open_ms_10"] = ten.openSeconds * 1e3;
    state.counters["open_ms_1000"] = many.openSeconds * 1e3;
    state.counters["open_ratio"] = many.openSeconds / ten.openSeconds;
    state.counters["open_us_per_extra_song"] =
        (many.openSeconds - ten.openSeconds) * 1e6 / static_cast<double>(many.songs - ten.songs);
    state.counters["frame_ms_10"] = ten.frameSeconds * 1e3;
    state.counters["frame_ms_1000"] = many.frameSeconds * 1e3;
    state.counters["frame_ratio"] = many.frameSeconds / ten.frameSeconds;
  }
}

}  // namespace

BENCHMARK(BM_FreeplayThousandSongsAgainstTen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
