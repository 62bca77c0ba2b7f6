#pragma once
// The bridge between Lua states and the game: the callback registry, the one trampoline every
// callback global is, the dispatcher it calls, and the conversion of values in both directions.
//
// Every callback global of a state is the same host closure with one upvalue, the callback's name.
// The functions those names stand for live in a table owned by the state itself (its registry), so
// a coroutine of the state finds the same functions and no binding outlives the state: closing the
// state frees them.
//
// Callbacks come in sets, each set registered from its own file at start-up:
//
//   const bool registered = LuaCallbacks::add({
//       {"getHealth", 0, [](BriskoLua&, LuaArgs&) -> kit::Value { ... }},
//   });
//
// and every script the host creates receives all of them, bound to itself.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Value.h"

struct lua_State;

namespace brisko {

class BriskoLua;

// The arguments of one callback call, each read by the kind of parameter the callback declares.
// A missing argument reads as null: text stays null, numbers give 0 (or the default), flags false.
class LuaArgs {
 public:
  LuaArgs(lua_State* state, std::vector<kit::Value> values) : state_(state), values_(std::move(values)) {}

  lua_State* state() const { return state_; }
  size_t size() const { return values_.size(); }
  // Any value: the converted argument itself.
  const kit::Value& value(size_t i) const { return i < values_.size() ? values_[i] : kit::Value::nullValue(); }
  // Text: a number's decimal text, "true" or "false" for a flag; null stays null.
  std::optional<std::string> text(size_t i) const;
  // Text with a fallback for null.
  std::string string(size_t i, const std::string& fallback = "") const;
  // Whole number, truncated toward zero through the checked conversion (NaN, infinities and values
  // past 32 bits never reach the game unchecked); null gives the fallback.
  int integer(size_t i, int fallback = 0) const;
  // Number; null gives the fallback.
  double number(size_t i, double fallback = 0) const;
  // Yes or no: true, or a number whose whole part is not 0; null gives the fallback.
  bool flag(size_t i, bool fallback = false) const;

 private:
  lua_State* state_;
  std::vector<kit::Value> values_;
};

// Thrown by a callback to end the script's running function with exactly this message.
class LuaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A dotted path's parts ("a.b.c" → a, b, c; no dot → one part; empty parts kept).
std::vector<std::string> splitPath(std::string_view path);

// What a callback does with its arguments; a null result returns no value to Lua.
using LuaFunction = std::function<kit::Value(LuaArgs& args)>;

struct Lua_helper {
  // The most arguments a callback takes.
  static constexpr int kMaxArguments = 5;

  // Registers `fn` under `name` for the state (its coroutines included), replacing an earlier one,
  // and stores the trampoline as the state's global of that name. Arguments past `params` are
  // dropped before `fn` sees them.
  static void add_callback(lua_State* L, const std::string& name, int params, LuaFunction fn);
  // True when the state has a function registered under the name.
  static bool has_callback(lua_State* L, std::string_view name);

  // The dispatcher: runs the callback `name` registered for the calling state with the call's
  // arguments. Returns the number of results pushed, or -1 with an error message pushed (the
  // trampoline raises it once nothing of the game is left on the native stack).
  static int callback_handler(lua_State* L, const char* name);

  // A Lua value as a value of the game. `smallInts`: whole numbers from -1 to 255 become Int (the
  // callbacks' argument rule); otherwise every number is a Float (hook results). Tables with keys
  // 1..n become arrays, others keyed objects; functions, userdata and threads become null. Deep or
  // self-containing tables stop converting at a fixed depth (null below it).
  static kit::Value fromLua(lua_State* L, int index, bool smallInts = true);
  // Pushes exactly one Lua value for `v`; values with no Lua form (objects, functions) push nil and
  // return false.
  static bool toLua(lua_State* L, const kit::Value& v);
  // True for nil, booleans, numbers, strings and tables: the values a hook may return.
  static bool resultIsAllowed(lua_State* L, int index);

  // Opens the libraries scripts may use: base (without dofile, loadfile and newproxy; load and
  // loadstring take text only; pcall, xpcall and coroutine.resume never catch the stop of a state
  // past its bounds, LuaBounds.h), string (without dump), table, math, bit, and an os of time,
  // clock, date and difftime.
  static void open_sandbox(lua_State* L);

  // Reads a mod's script file (`script` as named, `disk` where it is): only a regular file of at
  // most 16 MB, opened without waiting, so a pipe named like a script never holds the game up.
  // False when it cannot be read: `failure` then holds the alert's text, or is empty for what is
  // no file at all (skipped with one log line).
  static bool readScript(const std::string& script, const std::string& disk, std::string& text, std::string& failure);
  // A mod's script file, read (readScript), in a bounded state (LuaBounds.h) with the sandbox open
  // and its top level run. Null when any of that failed: `failure` then holds the alert's text, or
  // is empty for a path that is no file (skipped with one log line).
  static lua_State* openScript(const std::string& script, const std::string& disk, std::string& failure);
  // The text of an error value (a text or a number, copied as a text); false for other kinds.
  static bool errorText(lua_State* L, int index, std::string& out);
};

// One callback of a set: its name, the number of parameters it declares and what it does, given
// the script whose state called it.
struct LuaCallback {
  std::string name;
  int params = 0;
  std::function<kit::Value(BriskoLua& self, LuaArgs& args)> fn;
};

struct LuaCallbacks {
  // Adds a set (call it from a static initialiser of the set's own file); returns true.
  static bool add(std::vector<LuaCallback> set);
  // Every callback of every set, in the order added.
  static const std::vector<std::shared_ptr<const LuaCallback>>& all();
};

}  // namespace brisko
