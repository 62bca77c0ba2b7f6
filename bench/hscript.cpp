// The song script's costs against the same work in Lua through LuaJIT's C API: a 10^6-pass loop
// run through HScript::runScript (ns per pass), and executeFunc of a one-argument function as the
// play screen calls "onUpdate" (ns per call). Lua runs with the JIT off (both interpret) and on.
// The last benchmark of the run reports the ratios hscript / Lua.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "scripting/HScript.h"

namespace {

constexpr int kPasses = 1000000;
std::map<std::string, double> nsPer;  // per pass or per call, filled as the benchmarks run

double elapsedNs(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

lua_State* newLua(bool jit) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | (jit ? LUAJIT_MODE_ON : LUAJIT_MODE_OFF));
  return L;
}

}  // namespace

static void BM_HScriptLoop(benchmark::State& state) {
  brisko::HScript script;
  const std::string program = "var s = 0; for (i in 0...1000000) s += i;";
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) script.runScript(program);
  nsPer["loop hscript"] = elapsedNs(start) / (static_cast<double>(state.iterations()) * kPasses);
  state.counters["ns_per_pass"] = nsPer["loop hscript"];
}
BENCHMARK(BM_HScriptLoop)->Unit(benchmark::kMillisecond);

static void luaLoop(benchmark::State& state, bool jit, const char* key) {
  lua_State* L = newLua(jit);
  const char* program = "local s = 0; for i = 0, 999999 do s = s + i end";
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (luaL_loadstring(L, program) != 0 || lua_pcall(L, 0, 0, 0) != 0) state.SkipWithError("lua failed");
  }
  nsPer[key] = elapsedNs(start) / (static_cast<double>(state.iterations()) * kPasses);
  state.counters["ns_per_pass"] = nsPer[key];
  lua_close(L);
}
static void BM_LuaLoopJitOff(benchmark::State& state) { luaLoop(state, false, "loop lua"); }
static void BM_LuaLoopJitOn(benchmark::State& state) { luaLoop(state, true, "loop lua jit"); }
BENCHMARK(BM_LuaLoopJitOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaLoopJitOn)->Unit(benchmark::kMillisecond);

static void BM_HScriptExecuteFunc(benchmark::State& state) {
  brisko::HScript script;
  script.runScript("var total = 0.0; function onUpdate(elapsed) { total += elapsed; }");
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    kit::Value args = kit::Value::array({kit::Value(1.0 / 60)});
    benchmark::DoNotOptimize(script.executeFunc("onUpdate", args));
  }
  nsPer["call hscript"] = elapsedNs(start) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HScriptExecuteFunc);

static void luaCall(benchmark::State& state, bool jit, const char* key) {
  lua_State* L = newLua(jit);
  if (luaL_dostring(L, "total = 0.0; function onUpdate(elapsed) total = total + elapsed end") != 0)
    state.SkipWithError("lua failed");
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    lua_getglobal(L, "onUpdate");
    lua_pushnumber(L, 1.0 / 60);
    if (lua_pcall(L, 1, 0, 0) != 0) state.SkipWithError("lua failed");
  }
  nsPer[key] = elapsedNs(start) / static_cast<double>(state.iterations());
  lua_close(L);
}
static void BM_LuaCallJitOff(benchmark::State& state) { luaCall(state, false, "call lua"); }
static void BM_LuaCallJitOn(benchmark::State& state) { luaCall(state, true, "call lua jit"); }
BENCHMARK(BM_LuaCallJitOff);
BENCHMARK(BM_LuaCallJitOn);

// Ratios of the figures above (hscript time / Lua time), as counters of one row.
static void BM_Ratios(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nsPer.size());
  auto ratio = [](const char* a, const char* b) {
    auto x = nsPer.find(a), y = nsPer.find(b);
    return x != nsPer.end() && y != nsPer.end() && y->second > 0 ? x->second / y->second : 0.0;
  };
  state.counters["loop_ns_per_pass"] = nsPer["loop hscript"];
  state.counters["loop_vs_lua_jit_off"] = ratio("loop hscript", "loop lua");
  state.counters["loop_vs_lua_jit_on"] = ratio("loop hscript", "loop lua jit");
  state.counters["call_ns"] = nsPer["call hscript"];
  state.counters["call_vs_lua_jit_off"] = ratio("call hscript", "call lua");
  state.counters["call_vs_lua_jit_on"] = ratio("call hscript", "call lua jit");
}
BENCHMARK(BM_Ratios)->Iterations(1);
