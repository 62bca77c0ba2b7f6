#pragma once
// The time and memory a mod's Lua state may take. Mods come from strangers, so no script may hang
// the game or exhaust its memory:
//
// - Time: every call into a script (its top level, each hook) may run for `seconds`; the clock
//   starts with the outermost call into the state (at its first hook check, a few microseconds of
//   script code in, so a short hook never reads it) and stops while another script runs in between
//   (a hook of another script reached through a callback). A count hook checks it; the JIT is off
//   in bounded states, because compiled code never calls hooks, so the check also reaches a loop
//   the JIT would have compiled.
// - Memory: everything the state allocates is counted; past `bytes` the allocation is refused.
//
// Past either bound the state is doomed: the script's code stops at once, no pcall, xpcall or
// coroutine.resume of its own can catch that, and its host closes it when the call returns
// (`boundPassed`).
#include <cstddef>
#include <string>

struct lua_State;

namespace brisko {

struct LuaLimits {
  // The shipped bounds (named in the README's mod section).
  static constexpr double kSeconds = 3;
  static constexpr size_t kBytes = size_t(256) << 20;

  // Per call; 0 or less: no time bound (no hook, the JIT stays on).
  double seconds = kSeconds;
  // Per state; 0: no memory bound.
  size_t bytes = kBytes;
};

// The bounds states made from now on get (tests lower them; benchmarks switch them off).
LuaLimits& luaLimits();

// A new state for a mod's script under the current bounds; null when there is no memory for one.
lua_State* newBoundedState();
// Closes a state from newBoundedState and frees what it held.
void closeBoundedState(lua_State* L);
// lua_pcall under the state's bounds (outside them, allocations are never refused).
int boundedPcall(lua_State* L, int nargs, int nresults);
// luaL_loadbufferx under the memory bound.
int boundedLoad(lua_State* L, const std::string& text, const std::string& chunkName);
// Why the state must be closed ("ran longer than 3 seconds", "used more than 256 MB of memory"),
// or null while it is within its bounds.
const char* boundPassed(lua_State* L);

// For native code that may run long on a script's behalf where no hook reaches (the pattern
// matcher): looks at the state's time bound as the count hook does, and says whether the state
// passed one of its bounds. Then the code leaves its own frames and calls raiseBoundStop.
bool boundCheck(lua_State* L);
// Stops the script's code as the hook does past a bound (only once boundCheck said so).
void raiseBoundStop(lua_State* L);

// While alive, the state's memory bound refuses nothing: the game's own code pushing values into
// the state (a callback's arguments and results) must never fail half-way.
class LuaHostScope {
 public:
  explicit LuaHostScope(lua_State* L);
  ~LuaHostScope();
  LuaHostScope(const LuaHostScope&) = delete;
  LuaHostScope& operator=(const LuaHostScope&) = delete;

 private:
  void* budget_;
  bool wasArmed_ = false;
};

}  // namespace brisko
