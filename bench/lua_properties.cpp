// Script property access on a running song (the built-in chart "test", notes spawned): from a Lua
// loop, getProperty("boyfriend.x"), setProperty("boyfriend.x", v), getProperty("boyfriend.scale.x")
// and getPropertyFromGroup("notes", 0, "strumTime"), against getSongPosition (a callback that only
// returns a number) in the same run. Reports the time per call ("per_call").
//
// Run from the source root (it reads assets/, manifest/ and writes one file under mods/ for a
// moment):
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null <build>/bench_lua_properties
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/Conductor.h"
#include "core/Song.h"
#include "kit/Assets.h"
#include "kit/Game.h"
#include "kit/Sound.h"
#include "play/PlayState.h"
#include "scripting/BriskoLua.h"
#include "startup/ClientPrefs.h"
#include "startup/ManifestResources.h"
#include "support/ScratchHome.h"

namespace {

using brisko::BriskoLua;
using brisko::PlayState;

struct Environment : bench_support::ScratchHome {
  Environment() : ScratchHome("lua-properties") {
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  }
} const environment;

constexpr int kCallsPerLoop = 1000;

const char* kScript =
    "local n = 1000\n"
    "function position() for i = 1, n do getSongPosition() end end\n"
    "function getX() for i = 1, n do getProperty('boyfriend.x') end end\n"
    "function setX() for i = 1, n do setProperty('boyfriend.x', i) end end\n"
    "function getScale() for i = 1, n do getProperty('boyfriend.scale.x') end end\n"
    "function noteTime() for i = 1, n do getPropertyFromGroup('notes', 0, 'strumTime') end end\n";

// A song playing with notes on screen, and one script.
struct Song {
  std::unique_ptr<kit::Game> game;
  std::shared_ptr<BriskoLua> script;
  Song() {
    brisko::ManifestResources::init();
    for (const std::string& lib : brisko::ManifestResources::libraryNames()) kit::Assets::loadLibrary(lib);
    kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback);
    brisko::ClientPrefs::gameplaySettings = kit::Value::map();
    brisko::ClientPrefs::gameplaySettings.set("botplay", kit::Value(true));
    std::string error;
    PlayState::SONG = brisko::Song::loadFromJson("test", "test", &error);
    kit::GameConfig config;
    config.width = 1280;
    config.height = 720;
    config.initialState = [] { return std::make_shared<PlayState>(); };
    game = std::make_unique<kit::Game>(config, nullptr);
    game->step(0);
    for (int i = 0; i < 600 && (!PlayState::instance->notes || PlayState::instance->notes->length() == 0); ++i)
      game->step(1.0 / 60);
    const std::string file = "mods/bench-properties.lua";
    std::ofstream(file) << kScript;
    script = std::make_shared<BriskoLua>(file);
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
};

Song& song() {
  static Song s;
  return s;
}

void run(benchmark::State& state, const char* loop) {
  Song& s = song();
  if (!s.script->lua || !PlayState::instance->notes || PlayState::instance->notes->length() == 0) {
    state.SkipWithError("no running song with notes");
    return;
  }
  for (auto _ : state) s.script->call(loop, {});
  state.counters["per_call"] = benchmark::Counter(kCallsPerLoop, benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}

void BM_GetSongPosition(benchmark::State& state) { run(state, "position"); }
void BM_GetPropertyBoyfriendX(benchmark::State& state) { run(state, "getX"); }
void BM_SetPropertyBoyfriendX(benchmark::State& state) { run(state, "setX"); }
void BM_GetPropertyBoyfriendScaleX(benchmark::State& state) { run(state, "getScale"); }
void BM_GetPropertyFromGroupNotes(benchmark::State& state) { run(state, "noteTime"); }
BENCHMARK(BM_GetSongPosition);
BENCHMARK(BM_GetPropertyBoyfriendX);
BENCHMARK(BM_SetPropertyBoyfriendX);
BENCHMARK(BM_GetPropertyBoyfriendScaleX);
BENCHMARK(BM_GetPropertyFromGroupNotes);

}  // namespace
