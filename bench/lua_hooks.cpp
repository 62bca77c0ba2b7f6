// Script hooks: one frame's "onUpdate" to 1, 10 and 50 scripts that define it and that don't, and
// one global set in all of them, against a bare protected call of an empty Lua function in the
// same run. Reports the time per script per call ("per_script") and the C++ allocations per call
// ("allocs").
//
// BM_BoundedHook sets the scripts' bounds apart: a light hook and a busy one (a loop of 2,000
// steps of arithmetic and table writes) with bounds=0 (none: no hook, no counted memory, and the
// JIT as the sandbox has always left it: never started, since the jit library is not opened),
// bounds=1 (none, with the JIT started on the state: what a compiling JIT would give) and
// bounds=2 (what the game ships: the JIT off, the count hook, the counted memory). bounds=2 over
// bounds=0 is the bounds' cost; bounds=1 against 0 is what keeping the JIT off gives up.
//
//   <build>/bench_lua_hooks
#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "play/PlayState.h"
#include "scripting/BriskoLua.h"
#include "scripting/LuaBounds.h"
#include "scripting/LuaPatterns.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Counting replacements of the global allocation functions (memory from malloc, freed with free).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using brisko::BriskoLua;
using brisko::PlayState;

// Script files in a scratch content root, removed at exit.
struct Scripts {
  fs::path root = fs::temp_directory_path() / ("brisko-bench-lua-" + std::to_string(::getpid()));
  Scripts() {
    fs::create_directories(root / "mods" / "scripts");
    std::ofstream(root / "mods/scripts/with.lua") << "t = 0\nfunction onUpdate(elapsed) t = t + elapsed end\n";
    std::ofstream(root / "mods/scripts/without.lua") << "t = 0\n";
    std::ofstream(root / "mods/scripts/busy.lua")
        << "t = {}\nfunction onUpdate(elapsed)\n  local s = 0\n"
           "  for i = 1, 2000 do s = s + math.sin(i * elapsed); t[i % 64] = s end\n  return s\nend\n";
    brisko::Paths::setContentRoot(root.string() + "/");
  }
  ~Scripts() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Scripts& scripts() {
  static Scripts s;
  return s;
}

std::shared_ptr<PlayState> screenWith(int count, bool defined) {
  scripts();
  auto p = std::make_shared<PlayState>();
  for (int i = 0; i < count; ++i)
    p->luaArray.push_back(std::make_shared<BriskoLua>(defined ? "mods/scripts/with.lua" : "mods/scripts/without.lua"));
  return p;
}

void report(benchmark::State& state, int scriptsPerCall, long allocated) {
  state.counters["per_script"] = benchmark::Counter(scriptsPerCall, benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocated) / static_cast<double>(state.iterations()));
}

void BM_CallOnLuas(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto p = screenWith(count, state.range(1) != 0);
  const std::vector<kit::Value> args{kit::Value(1.0 / 60)};
  p->callOnLuas("onUpdate", args);
  const long before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(p->callOnLuas("onUpdate", args));
  report(state, count, allocations.load() - before);
}
BENCHMARK(BM_CallOnLuas)
    ->ArgNames({"scripts", "defined"})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({50, 1})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({50, 0});

void BM_SetOnLuas(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto p = screenWith(count, true);
  const kit::Value value(12.5);
  p->setOnLuas("curDecBeat", value);
  const long before = allocations.load();
  for (auto _ : state) p->setOnLuas("curDecBeat", value);
  report(state, count, allocations.load() - before);
}
BENCHMARK(BM_SetOnLuas)->ArgName("scripts")->Arg(1)->Arg(10)->Arg(50);

// The floor: a protected call of an empty function, looked up by name.
void BM_BarePcall(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_dostring(L, "function f() end");
  for (auto _ : state) {
    lua_getfield(L, LUA_GLOBALSINDEX, "f");
    lua_pcall(L, 0, 1, 0);
    lua_settop(L, 0);
  }
  report(state, 1, 0);
  lua_close(L);
}
BENCHMARK(BM_BarePcall);

void BM_BoundedHook(benchmark::State& state) {
  const bool busy = state.range(0) != 0;
  const int bounds = static_cast<int>(state.range(1));
  scripts();
  const brisko::LuaLimits shipped = brisko::luaLimits();
  if (bounds < 2) brisko::luaLimits() = brisko::LuaLimits{0, 0};
  auto p = std::make_shared<PlayState>();
  auto script = std::make_shared<BriskoLua>(busy ? "mods/scripts/busy.lua" : "mods/scripts/with.lua");
  brisko::luaLimits() = shipped;
  if (bounds == 1) {
    lua_pushcfunction(script->lua, luaopen_jit);
    lua_call(script->lua, 0, 0);
    lua_settop(script->lua, 0);
  }
  p->luaArray.push_back(script);
  const std::vector<kit::Value> args{kit::Value(1.0 / 60)};
  p->callOnLuas("onUpdate", args);
  const long before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(p->callOnLuas("onUpdate", args));
  report(state, 1, allocations.load() - before);
}
BENCHMARK(BM_BoundedHook)
    ->ArgNames({"busy", "bounds"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2});

// gsub: words and spaces rewritten; find: a pattern that first matches near the end.
void BM_Patterns(benchmark::State& state) {
  const bool find = state.range(0) != 0;
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (state.range(1)) brisko::installLuaPatterns(L);
  luaL_dostring(L,
                "local words = {} for i = 1, 1700 do words[i] = 'word' .. (i % 10) end\n"
                "text = table.concat(words, ' '):sub(1, 10230) .. ' x=42;'\n"
                "function replace() return (text:gsub('(%a+)(%d)%s', '%2%1,')) end\n"
                "function search() return text:find('(%a)=(%d+);') end\n");
  lua_getfield(L, LUA_GLOBALSINDEX, find ? "search" : "replace");
  const int f = lua_gettop(L);
  for (auto _ : state) {
    lua_pushvalue(L, f);
    lua_call(L, 0, 1);
    lua_pop(L, 1);
  }
  lua_close(L);
}
BENCHMARK(BM_Patterns)->ArgNames({"find", "ours"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

}  // namespace
