#pragma once
// The host of one Lua script file: one LuaJIT state per file. Construction loads and runs the file
// in a sandbox, publishes the song's state as globals, installs every callback set (LuaHelper.h)
// bound to this script and calls "onCreate". The play screen then calls its hooks by name.
//
// The sandbox is in place before the file's top level runs: the base library, string, table, math,
// bit and an os of time, clock, date and difftime only; no io, package, require, debug, jit, ffi,
// dofile, loadfile, newproxy or string.dump, and load, loadstring and the file itself take text only (no
// bytecode). The globals then set `require` and `os` to false.
//
// The file is read only when it is a regular file; anything else is skipped with one log line.
// Every call into the state is bounded in time and the state in memory (LuaBounds.h): a script past
// either is stopped with one line naming it and the function, and closed as one that failed to load.
//
// Errors never leave a script: a file that cannot be loaded shows one alert and leaves the script
// inert; an error in a hook is logged once per hook (and shown on the debug list in the script's
// debug mode) and the hook's result is "continue". A stop asked for while the script's own code is
// running takes effect when that code returns.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/Value.h"

struct lua_State;

namespace kit {
class Camera;
class Sprite;
enum class BlendMode;
}  // namespace kit

namespace brisko {

class BriskoLua {
 public:
  explicit BriskoLua(const std::string& script);
  ~BriskoLua();
  BriskoLua(const BriskoLua&) = delete;
  BriskoLua& operator=(const BriskoLua&) = delete;

  // The script's state; null when the file failed to load and after `stop`.
  lua_State* lua = nullptr;
  // The file as given to the constructor; empty until it loaded without error.
  std::string scriptName;
  // Set by the script's `close`: the play screen stops it after the current pass.
  bool gonnaClose = false;
  // Property paths the script read (kept for the property callbacks; emptied by `stop`).
  std::map<std::string, kit::Value> accessedProps;
  // The saves (folder and name) this script has written: a script may make only so many.
  std::set<std::string> savesWritten;

  // The hook results with a meaning.
  static kit::Value Function_Stop;
  static kit::Value Function_Continue;

  // The platform the game was built for ("windows", "mac", "linux"), as scripts see it.
  static const char* buildTarget();

  // Stores a global (nothing without a state).
  void set(const std::string& variable, const kit::Value& data);
  // Calls the global function `event`; its result (numbers as floats, tables as arrays or keyed
  // objects, nothing as null), or Function_Continue without a state, without such a function, on an
  // error or for a result of another kind.
  kit::Value call(const std::string& event, const std::vector<kit::Value>& args);
  // Closes the state (later, when the script's own code is running now).
  void stop();
  // True when the global is the boolean true or the text "true".
  bool getBool(const std::string& variable);
  // A line on the play screen's debug list, when the script's debug globals allow it.
  void luaTrace(const std::string& text, bool ignoreCheck = false, bool deprecated = false);
  // True for the Lua types a hook may return (nil, boolean, number, string, table).
  static bool resultIsAllowed(lua_State* L, int index);

  // ---- Lookups the callbacks use: none of them reports; a miss gives null or does nothing ----------
  // The object plain names resolve against: the play screen, or the game-over screen while the
  // player is dead.
  static kit::Value screenObject();
  static kit::Value getObjectDirectly(const std::string& objectName, bool checkForTextsToo = true);
  static kit::Value getPropertyLoopThingWhatever(const std::vector<std::string>& parts, bool checkForTextsToo = true);
  static kit::Value getGroupStuff(const kit::Value& leArray, const std::string& variable);
  static void setGroupStuff(const kit::Value& leArray, const std::string& variable, const kit::Value& value);
  static kit::Value tweenShit(const std::string& tag, const std::string& vars);
  static void cancelTween(const std::string& tag);
  static void cancelTimer(const std::string& tag);
  static void resetSpriteTag(const std::string& tag);
  static void resetTextTag(const std::string& tag);
  static std::shared_ptr<kit::Camera> cameraFromString(const std::string& cam);
  static double (*getFlxEaseByString(const std::string& ease))(double);
  static void loadFrames(const std::shared_ptr<kit::Sprite>& spr, const std::string& image, const std::string& spriteType);
  static kit::BlendMode blendModeFromString(const std::string& blend);

  // True while this script's own code runs (a hook, a callback of it).
  bool running() const { return callDepth_ > 0; }

 private:
  void close();
  void reportHookError(const std::string& event, const std::string& message);

  int callDepth_ = 0;
  int hookNames_ = -1;  // registry reference of the names of hooks asked for that the script lacks
  bool stopPending_ = false;
  bool stopLogged_ = false;  // the line that the script passed its bounds was written
  std::set<std::string> loggedErrors_;
  std::set<std::string> shownErrors_;
};

}  // namespace brisko
