#include "scripting/LuaBounds.h"

#include <lua.hpp>

#include <chrono>
#include <cstdint>
#include <limits>

namespace brisko {

namespace {

using Clock = std::chrono::steady_clock;

// How often the count hook looks at the clock, in virtual-machine instructions: a few
// microseconds of script code.
constexpr int kHookInstructions = 4096;

struct Budget {
  lua_Alloc base = nullptr;  // the state's own allocator, which does the work
  void* baseData = nullptr;
  size_t used = 0;
  size_t limit = std::numeric_limits<size_t>::max();
  // Allocations past the limit are refused only while the script's own code runs.
  bool armed = false;
  double seconds = 0;
  int depth = 0;  // bounded calls into the state now running
  // Set at the first hook check of an outermost call, a few microseconds of script code in: a
  // short hook never reads the clock.
  bool deadlineSet = false;
  Clock::time_point deadline;
  const char* passed = nullptr;
  int stopRef = LUA_NOREF;  // the error that ends a doomed state's code, made once
  std::string timeText, memoryText;
};

// The bounded state whose code runs now (the game runs scripts on one thread).
Budget* running = nullptr;

void* boundedAlloc(void* data, void* ptr, size_t osize, size_t nsize) {
  auto* b = static_cast<Budget*>(data);
  const size_t old = ptr ? osize : 0;
  const size_t others = b->used > old ? b->used - old : 0;  // what the state holds besides this block
  if (nsize == 0) {
    b->used = others;
    return b->base(b->baseData, ptr, osize, 0);
  }
  if (nsize > old && b->armed && (nsize > b->limit || others > b->limit - nsize || b->passed)) {
    if (!b->passed) b->passed = b->memoryText.c_str();
    return nullptr;
  }
  void* out = b->base(b->baseData, ptr, osize, nsize);
  if (out) b->used = others + nsize;
  return out;
}

Budget* budgetOf(lua_State* L) {
  void* data = nullptr;
  return lua_getallocf(L, &data) == boundedAlloc ? static_cast<Budget*>(data) : nullptr;
}

void raiseStop(lua_State* L, Budget* b) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, b->stopRef);
  lua_error(L);
}

// Sets the clock at the first check of an outermost call, and marks the state past its time.
void checkClock(Budget* b) {
  if (!b->passed && b->depth > 0) {
    const Clock::time_point now = Clock::now();
    if (!b->deadlineSet) {
      b->deadline = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(b->seconds));
      b->deadlineSet = true;
    } else if (now > b->deadline) {
      b->passed = b->timeText.c_str();
    }
  }
}

void boundHook(lua_State* L, lua_Debug*) {
  Budget* b = budgetOf(L);
  if (!b) return;
  checkClock(b);
  if (b->passed) raiseStop(L, b);
}

std::string secondsText(double seconds) {
  std::string text = std::to_string(seconds);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text + (text == "1" ? " second" : " seconds");
}

std::string bytesText(size_t bytes) {
  if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

LuaLimits& luaLimits() {
  static LuaLimits limits;
  return limits;
}

lua_State* newBoundedState() {
  lua_State* L = luaL_newstate();
  if (!L) return nullptr;
  const LuaLimits limits = luaLimits();
  if (limits.seconds <= 0 && limits.bytes == 0) return L;
  auto* b = new Budget();
  b->base = lua_getallocf(L, &b->baseData);
  if (limits.bytes) b->limit = limits.bytes;
  b->seconds = limits.seconds;
  b->used = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
  b->timeText = "ran longer than " + secondsText(limits.seconds);
  b->memoryText = "used more than " + bytesText(b->limit) + " of memory";
  lua_setallocf(L, boundedAlloc, b);
  lua_pushliteral(L, "the script was stopped");
  b->stopRef = luaL_ref(L, LUA_REGISTRYINDEX);
  if (limits.seconds > 0) {
    // Compiled code never calls hooks: the state runs interpreted, so the hook sees every loop.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_sethook(L, boundHook, LUA_MASKCOUNT, kHookInstructions);
  }
  return L;
}

void closeBoundedState(lua_State* L) {
  if (!L) return;
  Budget* b = budgetOf(L);
  if (b) {
    if (running == b) running = nullptr;
    lua_sethook(L, nullptr, 0, 0);
    // The state's own allocator frees what it gave, and with it whatever it keeps for itself.
    lua_setallocf(L, b->base, b->baseData);
  }
  lua_close(L);
  delete b;
}

int boundedPcall(lua_State* L, int nargs, int nresults) {
  Budget* b = budgetOf(L);
  if (!b) return lua_pcall(L, nargs, nresults, 0);
  if (b->passed) {
    // A doomed state runs nothing more; the call fails as the one that passed the bound did.
    lua_settop(L, -(nargs + 2));
    lua_rawgeti(L, LUA_REGISTRYINDEX, b->stopRef);
    return LUA_ERRRUN;
  }
  Budget* outer = nullptr;
  Clock::time_point start;
  if (b->depth == 0) {
    b->deadlineSet = false;
    outer = running;
    if (outer) start = Clock::now();
    running = b;
  }
  ++b->depth;
  const bool wasArmed = b->armed;
  b->armed = true;
  const int status = lua_pcall(L, nargs, nresults, 0);
  b->armed = wasArmed;
  --b->depth;
  if (b->depth == 0) {
    running = outer;
    // The other script's clock stood still while this one ran.
    if (outer && outer->deadlineSet) outer->deadline += Clock::now() - start;
  }
  return status;
}

int boundedLoad(lua_State* L, const std::string& text, const std::string& chunkName) {
  Budget* b = budgetOf(L);
  const bool wasArmed = b && b->armed;
  if (b) b->armed = true;
  const int status = luaL_loadbufferx(L, text.data(), text.size(), chunkName.c_str(), "t");
  if (b) b->armed = wasArmed;
  return status;
}

const char* boundPassed(lua_State* L) {
  Budget* b = L ? budgetOf(L) : nullptr;
  return b ? b->passed : nullptr;
}

bool boundCheck(lua_State* L) {
  Budget* b = budgetOf(L);
  if (!b) return false;
  if (b->seconds > 0) checkClock(b);
  return b->passed != nullptr;
}

void raiseBoundStop(lua_State* L) {
  if (Budget* b = budgetOf(L)) raiseStop(L, b);
}

LuaHostScope::LuaHostScope(lua_State* L) : budget_(budgetOf(L)) {
  if (auto* b = static_cast<Budget*>(budget_)) {
    wasArmed_ = b->armed;
    b->armed = false;
  }
}

LuaHostScope::~LuaHostScope() {
  if (auto* b = static_cast<Budget*>(budget_)) b->armed = wasArmed_;
}

}  // namespace brisko
