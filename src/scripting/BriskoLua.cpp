/*
 * Keeps one Lua script open for the play screen and carries values, hook calls and object lookups
 * between the two. The constructor opens the state, fills in the globals and callbacks, and then
 * runs onCreate; later traffic comes through set() and call(), reached either by the installed
 * port or by reflection. A null state pointer means the script is closed, and set(), call(),
 * getBool() and stop() then return early. Since a script can ask for its own end while it is
 * running, call() counts its nesting and stop() puts off the closing until the outermost call has
 * returned. The lookup helpers are static and work on the current PlayState, so the scripts share
 * its tagged sprites, texts, tweens and timers.
 */
#include "scripting/BriskoLua.h"

#include <lua.hpp>

#include <cctype>
#include <cstring>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "core/WeekData.h"
#include "kit/Camera.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/System.h"
#include "menus/MainMenuState.h"
#include "objects/animateatlas/AtlasFrameMaker.h"
#include "overlays/GameOverSubstate.h"
#include "play/LuaScriptPort.h"
#include "play/ModchartText.h"
#include "play/PlayState.h"
#include "scripting/LuaBounds.h"
#include "scripting/LuaHelper.h"
#include "scripting/ScriptStartValues.h"
#include "startup/ClientPrefs.h"
#include "startup/DiscordClient.h"

namespace brisko {

namespace {

const char kAlertTitle[] = "Error on .LUA script!";

// The casts to unsigned char matter: std::isspace is undefined for negative values, which bytes
// above 127 can be where char is signed.
std::string trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// A path the callers built: it must name a plain file under mods/ or assets/.
std::string checkedScriptPath(const std::string& script) {
  // Splits at the last slash, so "mods/scripts/a.lua" is checked as the folder "mods/scripts" and
  // the file name "a.lua". A path with no slash gives "", which the constructor reports as a
  // refused path.
  size_t slash = script.rfind('/');
  if (slash == std::string::npos) return "";
  return Paths::checkedJoin(std::string_view(script).substr(0, slash), std::string_view(script).substr(slash + 1));
}

// Globals are read and written raw: a script that gave its globals table a metatable cannot run
// code (or raise errors) outside a protected call that way.
void getGlobal(lua_State* L, const std::string& name) {
  // Leaves exactly one value on the stack, nil when the global is not set, and the caller has to
  // pop it.
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, LUA_GLOBALSINDEX);
}

}  // namespace

// The object plain names resolve against: the game-over screen while the player is dead.
kit::Value BriskoLua::screenObject() {
  auto play = PlayState::instance;
  if (!play) return {};
  // Both conditions are needed: if the player is dead but no game-over screen exists, names still
  // resolve against the play screen.
  if (play->isDead && GameOverSubstate::instance) return kit::Value::object(GameOverSubstate::instance);
  return kit::Value::object(play);
}

namespace {

std::string lowerTrimmed(const std::string& s) {
  std::string out = trimmed(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Chosen at compile time. Any platform that is neither Windows nor Apple reports "linux".
const char* BriskoLua::buildTarget() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "mac";
#else
  return "linux";
#endif
}

// These two can be replaced through reflection. Each script gets copies as globals when it is
// constructed, so a later replacement does not reach the globals of scripts already open, while
// call() returns whatever Function_Continue holds at that moment.
kit::Value BriskoLua::Function_Stop = kit::Value(1);
kit::Value BriskoLua::Function_Continue = kit::Value(0);

// A script that cannot be opened does not throw: the constructor returns before a state is stored.
// Otherwise the object is ready only after onCreate has run, and that hook runs before the creator
// has received its pointer to the script.
BriskoLua::BriskoLua(const std::string& script) {
  // The file: from inside the game's folders, a regular file of a sane size.
  const std::string checked = checkedScriptPath(script);
  std::string failure;
  lua_State* L = nullptr;
  if (checked.empty())
    failure = "cannot open " + script + ": the path leaves the game's folders";
  else
    L = Lua_helper::openScript(script, Paths::diskPath(checked), failure);
  if (!L) {
    // An empty failure text means there is nothing to tell the user, so the script stays closed
    // without an alert.
    if (!failure.empty()) kit::windowAlert(kAlertTitle, failure);
    return;
  }
  // Has to come before the first set(), which does nothing while the member is null.
  lua = L;
  scriptName = script;
  // A table held in the registry, out of reach of the script's globals. call() stores the names of
  // absent hooks in it, which keeps those strings from being collected.
  lua_newtable(L);
  hookNames_ = luaL_ref(L, LUA_REGISTRYINDEX);

  // The globals, in the order scripts have always seen them.
  auto play = PlayState::instance;
  set("Function_Stop", Function_Stop);
  set("Function_Continue", Function_Continue);
  set("luaDebugMode", false);
  set("luaDeprecatedWarnings", true);
  set("inChartEditor", false);
  // Runs after the fixed globals above, so a start value with the same name as one of them
  // replaces it.
  copyScriptStartValues(ScriptHost::Lua, play.get(),
                        [this](const std::string& name, const kit::Value& value) { set(name, value); });

  // Every callback set, bound to this script; then the presence callback.
  for (const auto& cb : LuaCallbacks::all())
    Lua_helper::add_callback(L, cb->name, cb->params, [this, cb](LuaArgs& args) { return cb->fn(*this, args); });
  DiscordClient::addLuaCallbacks(L);

  // Comes last because onCreate may already use the globals and callbacks. If it runs past its
  // bounds, the state is closed before the constructor returns.
  call("onCreate", {});
}

BriskoLua::~BriskoLua() {
  if (callDepth_ > 0) {
    // Only reachable when the last owner let go from inside the script's own code: closing the
    // state now would free what that code still runs on.
    kit::logMessage(scriptName + ": script released while running");
    return;
  }
  close();
}

// The member is cleared before the state is closed, so code that gets back here during the
// closing, such as a finalizer, finds no open script. Calling it a second time is harmless for the
// same reason.
void BriskoLua::close() {
  accessedProps.clear();
  stopPending_ = false;
  lua_State* L = lua;
  lua = nullptr;
  if (L) closeBoundedState(L);
}

void BriskoLua::set(const std::string& variable, const kit::Value& data) {
  if (!lua) return;
  // Room for the name, the value and some working space while the value is converted. If the stack
  // cannot grow, the assignment is dropped silently.
  if (!lua_checkstack(lua, 4)) return;
  lua_pushlstring(lua, variable.data(), variable.size());
  Lua_helper::toLua(lua, data);
  lua_rawset(lua, LUA_GLOBALSINDEX);
}

// Runs one hook and brings the stack back to its starting height on each path that leaves the
// state open. Function_Continue is the answer for a closed script, an absent hook, a failed call
// and a result of a type that is not allowed, so none of these can hold off what the caller was
// about to do.
kit::Value BriskoLua::call(const std::string& event, const std::vector<kit::Value>& args) {
  if (!lua) return Function_Continue;
  lua_State* L = lua;
  const int top = lua_gettop(L);
  lua_pushlstring(L, event.data(), event.size());
  // The lookup consumes its key, so a copy is used and the name itself stays at top + 1, where the
  // branch for absent hooks picks it up again.
  lua_pushvalue(L, -1);
  lua_rawget(L, LUA_GLOBALSINDEX);
  // No such hook is the usual case and no error. Its name is kept in the state, so asking again
  // every frame allocates nothing.
  if (!lua_isfunction(L, -1) || !lua_checkstack(L, static_cast<int>(args.size()) + 4)) {
    // Also reached when the stack has no room for the arguments; the hook is then skipped for this
    // call. Storing a name that is already in the table just overwrites the same entry.
    lua_rawgeti(L, LUA_REGISTRYINDEX, hookNames_);
    if (lua_istable(L, -1)) {
      lua_pushvalue(L, top + 1);
      lua_pushboolean(L, 1);
      lua_rawset(L, -3);
    }
    lua_settop(L, top);
    return Function_Continue;
  }
  for (const kit::Value& arg : args) Lua_helper::toLua(L, arg);
  // Code under this call can come back into call() or stop() on the same script. While the count
  // is above zero the state must stay open, because Lua frames are still running on it.
  ++callDepth_;
  const int status = boundedPcall(L, static_cast<int>(args.size()), 1);
  --callDepth_;
  kit::Value result = Function_Continue;
  if (status == 0) {
    if (Lua_helper::resultIsAllowed(L, -1)) result = Lua_helper::fromLua(L, -1, false);
  } else if (const char* passed = boundPassed(L)) {
    // Past its time or memory: closed as a script that failed to load is; the others go on.
    lua_settop(L, top);
    // With nested calls both the inner and the outer one can run past their bounds, so the flag
    // keeps this to one message per script.
    if (!stopLogged_) kit::logMessage(scriptName + ": " + event + " " + passed + "; the script was stopped");
    stopLogged_ = true;
    stop();
  } else {
    std::string message;
    // The error value may be a table or another type without usable text; its type name is
    // reported instead. This must be read before the next line drops the value from the stack.
    if (!Lua_helper::errorText(L, -1, message)) message = std::string("an error that is a ") + luaL_typename(L, -1);
    lua_settop(L, top);
    reportHookError(event, message);
  }
  // stop() may have closed the state just above. L would then point to freed memory, so it is
  // touched only while it is still the script's current state.
  if (lua == L) lua_settop(L, top);
  // Carries out a stop that was asked for during the call. If a hook at depth 1 triggers another
  // at depth 2 which stops the script, the inner call returns with the count at 1 and leaves the
  // state alone; the outer one reaches 0 and closes it.
  if (callDepth_ == 0 && stopPending_) close();
  return result;
}

// A hook that fails every frame is logged once and shown on screen once. The two sets are separate
// so that an event which first failed with luaDebugMode off can still be shown after the script
// turns it on.
void BriskoLua::reportHookError(const std::string& event, const std::string& message) {
  const std::string line = "ERROR (" + event + "): " + message;
  if (loggedErrors_.insert(event).second) kit::logMessage(scriptName + ": " + line);
  if (shownErrors_.count(event) || !getBool("luaDebugMode")) return;
  shownErrors_.insert(event);
  if (auto play = PlayState::instance) play->addTextToDebug(line);
}

void BriskoLua::stop() {
  if (!lua) return;
  // The script's own code is on the call stack here, so only a mark is left and the outermost
  // call() does the closing.
  if (callDepth_ > 0) {
    stopPending_ = true;
    return;
  }
  close();
}

// True only for the boolean true or the exact string "true"; the number 1, "True" and an unset
// global all give false. The type is checked first because lua_tolstring would turn a number into
// a string in place.
bool BriskoLua::getBool(const std::string& variable) {
  if (!lua) return false;
  getGlobal(lua, variable);
  bool result = false;
  if (lua_type(lua, -1) == LUA_TBOOLEAN) {
    result = lua_toboolean(lua, -1) != 0;
  } else if (lua_type(lua, -1) == LUA_TSTRING) {
    size_t len = 0;
    const char* s = lua_tolstring(lua, -1, &len);
    result = len == 4 && std::memcmp(s, "true", 4) == 0;
  }
  lua_pop(lua, 1);
  return result;
}

// ignoreCheck skips only the luaDebugMode test; a deprecation notice still needs
// luaDeprecatedWarnings. For a closed script both globals read as false.
void BriskoLua::luaTrace(const std::string& text, bool ignoreCheck, bool deprecated) {
  if (!ignoreCheck && !getBool("luaDebugMode")) return;
  if (deprecated && !getBool("luaDeprecatedWarnings")) return;
  if (auto play = PlayState::instance) play->addTextToDebug(text);
}

bool BriskoLua::resultIsAllowed(lua_State* L, int index) { return Lua_helper::resultIsAllowed(L, index); }

// ---------------------------------------------------------------------------------------------------
// Lookups

kit::Value BriskoLua::getObjectDirectly(const std::string& objectName, bool checkForTextsToo) {
  auto play = PlayState::instance;
  if (!play) return {};
  // A tagged sprite wins over a text with the same tag, and both win over a field of the current
  // screen. An entry holding a null pointer counts as absent and the search goes on.
  if (auto it = play->modchartSprites.find(objectName); it != play->modchartSprites.end() && it->second)
    return kit::Value::object(it->second);
  if (checkForTextsToo)
    if (auto it = play->modchartTexts.find(objectName); it != play->modchartTexts.end() && it->second)
      return kit::Value::object(it->second);
  return kit::Reflect::getField(screenObject(), objectName);
}

kit::Value BriskoLua::getPropertyLoopThingWhatever(const std::vector<std::string>& parts, bool checkForTextsToo) {
  if (parts.empty()) return {};
  kit::Value obj = getObjectDirectly(parts[0], checkForTextsToo);
  // Stops one short of the end, so the result is the object that holds the last name:
  // {"boyfriend", "scale", "x"} gives boyfriend's scale, and the caller reads or writes "x" on it.
  // A single part gives the object itself.
  for (size_t i = 1; i + 1 < parts.size(); ++i) obj = kit::Reflect::getField(obj, parts[i]);
  return obj;
}

kit::Value BriskoLua::getGroupStuff(const kit::Value& leArray, const std::string& variable) {
  kit::Value obj = leArray;
  // Follows every part and returns the final value, unlike setGroupStuff, which stops at the
  // holder of the last part.
  for (const std::string& part : splitPath(variable)) obj = kit::Reflect::getField(obj, part);
  return obj;
}

void BriskoLua::setGroupStuff(const kit::Value& leArray, const std::string& variable, const kit::Value& value) {
  std::vector<std::string> parts = splitPath(variable);
  kit::Value obj = leArray;
  for (size_t i = 0; i + 1 < parts.size(); ++i) obj = kit::Reflect::getField(obj, parts[i]);
  // A broken path ends in null, and the write is then dropped without an error.
  if (obj.isNull()) return;
  kit::Reflect::setField(obj, parts.back(), value);
}

// Frees the tag for a new tween and finds the object that tween should act on. The old tween is
// cancelled even if the path then leads nowhere. Spaces are removed from the path, so "boyfriend.
// scale" works like "boyfriend.scale".
kit::Value BriskoLua::tweenShit(const std::string& tag, const std::string& vars) {
  cancelTween(tag);
  std::string path;
  for (char c : vars)
    if (c != ' ') path += c;
  std::vector<std::string> parts = splitPath(path);
  auto play = PlayState::instance;
  if (!play) return {};
  // Later matches overwrite earlier ones, so here a text wins over a sprite with the same tag, the
  // reverse of getObjectDirectly.
  kit::Value obj = kit::Reflect::getField(screenObject(), parts[0]);
  if (auto it = play->modchartSprites.find(parts[0]); it != play->modchartSprites.end() && it->second)
    obj = kit::Value::object(it->second);
  if (auto it = play->modchartTexts.find(parts[0]); it != play->modchartTexts.end() && it->second)
    obj = kit::Value::object(it->second);
  for (size_t i = 1; i < parts.size(); ++i) obj = kit::Reflect::getField(obj, parts[i]);
  return obj;
}

void BriskoLua::cancelTween(const std::string& tag) {
  auto play = PlayState::instance;
  if (!play) return;
  auto it = play->modchartTweens.find(tag);
  if (it == play->modchartTweens.end()) return;
  // The local pointer keeps the tween alive once its map entry is gone. Erasing first means that
  // whatever runs during cancel() no longer finds the tag, and the iterator is not used after the
  // map could have changed.
  std::shared_ptr<kit::Tween> tween = it->second;
  play->modchartTweens.erase(it);
  if (tween) {
    tween->cancel();
    tween->destroy();
  }
}

void BriskoLua::cancelTimer(const std::string& tag) {
  auto play = PlayState::instance;
  if (!play) return;
  auto it = play->modchartTimers.find(tag);
  if (it == play->modchartTimers.end()) return;
  // Same order as in cancelTween, for the same reasons: hold the timer, erase its entry, then
  // cancel it.
  std::shared_ptr<kit::Timer> timer = it->second;
  play->modchartTimers.erase(it);
  if (timer) {
    timer->cancel();
    timer->destroy();
  }
}

namespace {
template <class Map>
void resetTag(PlayState& play, Map& map, const std::string& tag) {
  // Shared by the sprite and text maps. The object is held in a local copy, so it outlives its
  // entry until destroy() has run.
  auto it = map.find(tag);
  if (it == map.end()) return;
  auto object = it->second;
  map.erase(it);
  if (!object) return;
  object->kill();
  // A tagged object may have been created but never put on the screen, and then there is nothing
  // to remove it from.
  if (object->wasAdded) play.remove(object, true);
  object->destroy();
}
}  // namespace

void BriskoLua::resetSpriteTag(const std::string& tag) {
  if (auto play = PlayState::instance) resetTag(*play, play->modchartSprites, tag);
}

void BriskoLua::resetTextTag(const std::string& tag) {
  if (auto play = PlayState::instance) resetTag(*play, play->modchartTexts, tag);
}

// Case does not matter, so "camHUD" and "hud" give the same camera. Any unknown name, the empty
// one included, falls back to the game camera; null comes back when there is no play screen.
std::shared_ptr<kit::Camera> BriskoLua::cameraFromString(const std::string& cam) {
  auto play = PlayState::instance;
  if (!play) return nullptr;
  std::string name = cam;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "camhud" || name == "hud") return play->camHUD;
  if (name == "camother" || name == "other") return play->camOther;
  return play->camGame;
}

double (*BriskoLua::getFlxEaseByString(const std::string& ease))(double) {
  using namespace kit::ease;
  struct Row {
    const char* name;
    Fn fn;
  };
  // Names must be in lower case here, because the requested name is trimmed and lowered before it
  // is compared: " QuadOut " finds "quadout". A name that is not in the table gives the linear
  // curve.
  static const Row kRows[] = {
      {"backin", backIn},
      {"backinout", backInOut},
      {"backout", backOut},
      {"bouncein", bounceIn},
      {"bounceinout", bounceInOut},
      {"bounceout", bounceOut},
      {"circin", circIn},
      {"circinout", circInOut},
      {"circout", circOut},
      {"cubein", cubeIn},
      {"cubeinout", cubeInOut},
      {"cubeout", cubeOut},
      {"elasticin", elasticIn},
      {"elasticinout", elasticInOut},
      {"elasticout", elasticOut},
      {"expoin", expoIn},
      {"expoinout", expoInOut},
      {"expoout", expoOut},
      {"quadin", quadIn},
      {"quadinout", quadInOut},
      {"quadout", quadOut},
      {"quartin", quartIn},
      {"quartinout", quartInOut},
      {"quartout", quartOut},
      {"quintin", quintIn},
      {"quintinout", quintInOut},
      {"quintout", quintOut},
      {"sinein", sineIn},
      {"sineinout", sineInOut},
      {"sineout", sineOut},
      {"smootherstepin", smootherStepIn},
      {"smootherstepinout", smootherStepInOut},
      {"smootherstepout", smootherStepOut},
      {"smoothstepin", smoothStepIn},
      {"smoothstepinout", smoothStepInOut},
      // There has never been a separate smooth-step-out here: scripts get the in-out curve.
      {"smoothstepout", smoothStepInOut},
  };
  const std::string name = lowerTrimmed(ease);
  for (const Row& row : kRows)
    if (name == row.name) return row.fn;
  return linear;
}

void BriskoLua::loadFrames(const std::shared_ptr<kit::Sprite>& spr, const std::string& image,
                           const std::string& spriteType) {
  if (!spr) return;
  // An unknown or empty type falls through to the sparrow loader, so a misspelt type is not
  // reported here.
  const std::string kind = lowerTrimmed(spriteType);
  kit::FramesPtr frames;
  if (kind == "texture" || kind == "textureatlas" || kind == "tex")
    frames = animateatlas::AtlasFrameMaker::construct(image);
  else if (kind == "texture_noaa" || kind == "textureatlas_noaa" || kind == "tex_noaa")
    frames = animateatlas::AtlasFrameMaker::construct(image, std::nullopt, true);
  else if (kind == "packer" || kind == "packeratlas" || kind == "pac")
    frames = Paths::packerFrames(image);
  else
    frames = Paths::sparrowFrames(image);
  // When loading fails the sprite keeps the frames it already had.
  if (frames) spr->setFrames(frames);
}

kit::BlendMode BriskoLua::blendModeFromString(const std::string& blend) { return kit::blendModeFromString(blend); }

// ---------------------------------------------------------------------------------------------------
// The play screen's way in, and reflection

namespace {

// Exists for its initialiser, which fills in the port during static initialisation. The port's
// entries must not be used from other static initialisers, since the order between source files is
// not fixed.
const bool portInstalled = [] {
  LuaScriptPort& port = luaScriptPort();
  port.create = [](const std::string& path) { return std::make_shared<BriskoLua>(path); };
  port.call = [](BriskoLua& s, const std::string& event, const std::vector<kit::Value>& args) {
    return s.call(event, args);
  };
  port.set = [](BriskoLua& s, const std::string& variable, const kit::Value& value) { s.set(variable, value); };
  port.stop = [](BriskoLua& s) { s.stop(); };
  // The return type is spelled out so that the lambda hands back a reference and not a copy. The
  // reference is valid only as long as the script object.
  port.scriptName = [](const BriskoLua& s) -> const std::string& { return s.scriptName; };
  port.gonnaClose = [](const BriskoLua& s) { return s.gonnaClose; };
  return true;
}();

// A missing argument and a null one both become "", so the reflected methods below can be called
// with fewer arguments.
std::string textArg(const std::vector<kit::Value>& a, size_t i) {
  if (i >= a.size() || a[i].isNull()) return "";
  return a[i].isString() ? a[i].asString() : a[i].toString();
}

// Anything that is not an array gives an empty list, for which getPropertyLoopThingWhatever
// returns null.
std::vector<std::string> textList(const kit::Value& v) {
  std::vector<std::string> out;
  if (const auto* items = v.arrayItems())
    for (const kit::Value& item : *items) out.push_back(item.isString() ? item.asString() : item.toString());
  return out;
}

}  // namespace

KIT_REFLECT_CLASS(BriskoLua, "BriskoLua") {
  using B = BriskoLua;
  // The state itself has no script form: it reads as true while open and null once stopped;
  // writing null stops the script.
  cls.property(
      "lua", [](B& b) { return b.lua ? kit::Value(true) : kit::Value(); },
      [](B& b, const kit::Value& v) {
        // Returning false refuses the write: a script's state can be ended from here but not
        // replaced.
        if (!v.isNull()) return false;
        b.stop();
        return true;
      });
  cls.field("scriptName", &B::scriptName);
  cls.field("gonnaClose", &B::gonnaClose);
  cls.staticField(
      "Function_Stop", [] { return B::Function_Stop; }, [](const kit::Value& v) { B::Function_Stop = v; });
  cls.staticField(
      "Function_Continue", [] { return B::Function_Continue; }, [](const kit::Value& v) { B::Function_Continue = v; });
  cls.method("set", [](B& b, std::vector<kit::Value>& a) { b.set(textArg(a, 0), a.size() > 1 ? a[1] : kit::Value()); });
  cls.method("call", [](B& b, std::vector<kit::Value>& a) {
    // The arguments are copied, so a hook that changes the caller's array does not disturb the
    // call. A second argument that is not an array calls the hook with none.
    std::vector<kit::Value> args;
    if (a.size() > 1)
      if (const auto* items = a[1].arrayItems()) args = *items;
    return b.call(textArg(a, 0), args);
  });
  cls.method("stop", [](B& b) { b.stop(); });
  cls.method("getBool", [](B& b, const std::string& name) { return b.getBool(name); });
  cls.method("luaTrace", [](B& b, std::vector<kit::Value>& a) {
    b.luaTrace(textArg(a, 0), a.size() > 1 && a[1].asBool(), a.size() > 2 && a[2].asBool());
  });
  // A closed script has no stack to look at, so the answer is false.
  cls.method("resultIsAllowed", [](B& b, int index) { return b.lua && B::resultIsAllowed(b.lua, index); });
  cls.method("tweenShit", [](B&, std::vector<kit::Value>& a) { return B::tweenShit(textArg(a, 0), textArg(a, 1)); });
  cls.method("loadFrames", [](B&, std::vector<kit::Value>& a) {
    B::loadFrames(a.empty() ? nullptr : a[0].as<kit::Sprite>(), textArg(a, 1), textArg(a, 2));
  });
  cls.method("cancelTween", [](B&, const std::string& tag) { B::cancelTween(tag); });
  cls.method("cancelTimer", [](B&, const std::string& tag) { B::cancelTimer(tag); });
  cls.method("resetTextTag", [](B&, const std::string& tag) { B::resetTextTag(tag); });
  cls.method("resetSpriteTag", [](B&, const std::string& tag) { B::resetSpriteTag(tag); });
  cls.method("getGroupStuff", [](B&, std::vector<kit::Value>& a) {
    return B::getGroupStuff(a.empty() ? kit::Value() : a[0], textArg(a, 1));
  });
  cls.method("setGroupStuff", [](B&, std::vector<kit::Value>& a) {
    B::setGroupStuff(a.empty() ? kit::Value() : a[0], textArg(a, 1), a.size() > 2 ? a[2] : kit::Value());
  });
  cls.method("cameraFromString", [](B&, std::vector<kit::Value>& a) {
    return kit::Value::object(B::cameraFromString(textArg(a, 0)));
  });
  cls.method("getObjectDirectly", [](B&, std::vector<kit::Value>& a) {
    // Texts are searched too unless the caller passes a second argument that turns this off.
    return B::getObjectDirectly(textArg(a, 0), a.size() < 2 || a[1].asBool(true));
  });
  cls.method("getFlxEaseByString", [](B&, std::vector<kit::Value>& a) {
    return kit::ease::asValue(B::getFlxEaseByString(textArg(a, 0)));
  });
  cls.method("blendModeFromString", [](B&, const std::string& blend) {
    return kit::blendModeName(B::blendModeFromString(blend));
  });
  cls.method("getPropertyLoopThingWhatever", [](B&, std::vector<kit::Value>& a) {
    return B::getPropertyLoopThingWhatever(textList(a.empty() ? kit::Value() : a[0]), a.size() < 2 || a[1].asBool(true));
  });
}

}  // namespace brisko
