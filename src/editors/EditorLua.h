#pragma once
// The runner of one custom note-type script during the chart editor's test play: a Lua state of
// its own (the game's script sandbox, text-only loading), a few read-only globals, nine functions
// that reach the live test play (EditorPlayState::instance) and the presence function. Only the
// script's top level and its onCreate run; the test play stops the runner a tenth of a second
// later, or when it ends first.
//
// A file that does not load or whose top level raises an error shows one alert titled
// "Error on .LUA script!" and leaves the runner inert: set and stop do nothing, call continues.
// Anything but a regular file is skipped with one log line. Calls are bounded in time and the
// state in memory as the game's scripts are (scripting/LuaBounds.h): a call past either stops the
// runner with one log line naming the script and the function.
#include <string>
#include <vector>

#include "kit/Value.h"

struct lua_State;

namespace brisko {

class EditorLua {
 public:
  explicit EditorLua(const std::string& script);
  ~EditorLua();
  EditorLua(const EditorLua&) = delete;
  EditorLua& operator=(const EditorLua&) = delete;

  // The runner's state; null when the file failed to load and after stop.
  lua_State* lua = nullptr;

  static constexpr int Function_Stop = 1;
  static constexpr int Function_Continue = 0;

  // Calls the global function `name`: its result (nil as null, numbers as floats, tables as lists or
  // keyed records, a string as it is), Function_Continue without a state, without such a function
  // or for a result of another kind; null for a call that failed. The stack is left as it was.
  kit::Value call(const std::string& name, const std::vector<kit::Value>& args);
  // Stores a global (nothing without a state).
  void set(const std::string& name, const kit::Value& value);
  // Closes the state; nothing when there is none.
  void stop();
  // True for nil, booleans, numbers, strings and tables.
  static bool resultIsAllowed(lua_State* L, int index);

 private:
  std::string script_;
};

}  // namespace brisko
