// The test play's note-type script runner.
#include "editors/EditorLua.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/Conductor.h"
#include "core/Paths.h"
#include "editors/EditorPlayState.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/System.h"
#include "play/PlayState.h"
#include "scripting/LuaBounds.h"
#include "scripting/LuaHelper.h"
#include "scripting/ScriptValues.h"
#include "startup/ClientPrefs.h"
#include "startup/DiscordClient.h"

namespace brisko {

namespace {

using kit::Reflect;
using kit::Value;

const char kAlertTitle[] = "Error on .LUA script!";

// The live test play as a value; null when none is running.
Value playValue() {
  // Looked up afresh at each use, so a script that runs after the play has ended gets null and not
  // an old object.
  auto play = EditorPlayState::instance;
  return play ? Value::object(play) : Value();
}

// The value a dotted path reaches from the test play; null when a part reaches nothing.
Value readPath(const std::string& path) {
  // For "scoreTxt.x" this reads scoreTxt from the play and then x from that text. The null test
  // comes before each step, so a broken path ends quietly.
  Value at = playValue();
  for (const std::string& part : splitPath(path)) {
    if (at.isNull()) return {};
    at = Reflect::getField(at, part);
  }
  return at;
}

// Element `index` of a group's members or of a list; null past either end.
Value elementOf(const Value& target, int index, bool* isGroup) {
  *isGroup = static_cast<bool>(target.as<kit::GroupBase>());
  if (index < 0 || target.isNull()) return {};
  if (*isGroup || !target.isArray()) return Reflect::getPath(target, "[" + std::to_string(index) + "]");
  return target.at(static_cast<size_t>(index));
}

// Script numbers arrive as floats, so 2.0 must count as an index while 2.5 must not.
bool wholeIndex(const Value& v) { return v.isNumber() && v.asNumber() == std::trunc(v.asNumber()); }

// Takes one field name as it stands, with no splitting at dots. Callers test the result before
// they use it.
std::shared_ptr<kit::Sprite> spriteNamed(const std::string& name) {
  const Value play = playValue();
  if (play.isNull()) return nullptr;
  return Reflect::getField(play, name).as<kit::Sprite>();
}

// Whole hexadecimal digits after the optional "0x": otherwise the text is no colour.
bool hexDigitsOnly(std::string_view digits) {
  // Eight digits fill the 32 bits of a colour; more would not fit.
  if (digits.empty() || digits.size() > 8) return false;
  for (char c : digits)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The callbacks ask for the running play when they are called and capture nothing, so registering
// them ties the Lua state to no particular play.
void addFunctions(lua_State* L) {
  Lua_helper::add_callback(L, "getProperty", 1, [](LuaArgs& a) { return readPath(a.string(0)); });
  Lua_helper::add_callback(L, "setProperty", 2, [](LuaArgs& a) {
    auto parts = splitPath(a.string(0));
    Value owner = playValue();
    // Walks all parts but the last: for "strumLine.scale.x" the owner ends as scale, and x is then
    // set on it. A null on the way makes the call do nothing.
    for (size_t i = 0; i + 1 < parts.size() && !owner.isNull(); ++i) owner = Reflect::getField(owner, parts[i]);
    if (!owner.isNull()) Reflect::setField(owner, parts.back(), a.value(1));
    return Value();
  });
  Lua_helper::add_callback(L, "getPropertyFromGroup", 3, [](LuaArgs& a) -> Value {
    const Value play = playValue();
    if (play.isNull()) return {};
    bool group = false;
    const Value element = elementOf(Reflect::getField(play, a.string(0)), a.integer(1), &group);
    if (element.isNull()) return {};
    const Value& variable = a.value(2);
    // A whole number picks an element inside the element, as for a list of lists; anything else is
    // read as a path of names.
    if (wholeIndex(variable)) {
      bool inner = false;
      return elementOf(element, static_cast<int>(variable.asNumber()), &inner);
    }
    return Reflect::getPath(element, variable.isString() ? variable.asString() : variable.toString());
  });
  Lua_helper::add_callback(L, "setPropertyFromGroup", 4, [](LuaArgs& a) {
    const Value play = playValue();
    if (play.isNull()) return Value();
    bool group = false;
    const Value element = elementOf(Reflect::getField(play, a.string(0)), a.integer(1), &group);
    if (element.isNull()) return Value();
    const Value& variable = a.value(2);
    // Both forms become path text here: 2 turns into "[2]", a name stays as it is.
    const std::string path = wholeIndex(variable) ? "[" + std::to_string(static_cast<int>(variable.asNumber())) + "]"
                                                  : (variable.isString() ? variable.asString() : variable.toString());
    Reflect::setPath(element, path, a.value(3));
    return Value();
  });
  Lua_helper::add_callback(L, "removeFromGroup", 3, [](LuaArgs& a) {
    removeFromGroupOf(playValue(), a.string(0), a.integer(1), a.flag(2));
    return Value();
  });
  Lua_helper::add_callback(L, "getColorFromHex", 1, [](LuaArgs& a) -> Value {
    std::string text = a.string(0);
    // Text without the prefix gets full alpha: "FF0000" becomes "0xffFF0000". Seven digits would
    // make nine with the added "ff" and give null.
    if (text.rfind("0x", 0) != 0) text = "0xff" + text;
    if (!hexDigitsOnly(std::string_view(text).substr(2))) return {};
    // The signed cast turns a colour with its top bit set negative: 0xFFFF0000 becomes -65536.
    return Value(static_cast<int>(static_cast<int32_t>(parseColorText(text))));
  });
  Lua_helper::add_callback(L, "setGraphicSize", 3, [](LuaArgs& a) {
    if (auto sprite = spriteNamed(a.string(0))) {
      // Sizes are held to 0..16384 and a missing height counts as 0. When both are 0 the size
      // stays, but the hitbox is still refreshed.
      const int w = std::clamp(a.integer(1), 0, 16384), h = std::clamp(a.integer(2, 0), 0, 16384);
      if (w > 0 || h > 0) sprite->setGraphicSize(w, h);
      sprite->updateHitbox();
    }
    return Value();
  });
  Lua_helper::add_callback(L, "scaleObject", 3, [](LuaArgs& a) {
    if (auto sprite = spriteNamed(a.string(0))) {
      // A missing factor counts as 1. If either one is not finite or reaches 10000 in magnitude,
      // neither axis changes.
      const double x = a.number(1, 1), y = a.number(2, 1);
      if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e4 && std::fabs(y) < 1e4) {
        sprite->scale.set(x, y);
        sprite->updateHitbox();
      }
    }
    return Value();
  });
  Lua_helper::add_callback(L, "updateHitbox", 1, [](LuaArgs& a) {
    if (auto sprite = spriteNamed(a.string(0))) sprite->updateHitbox();
    return Value();
  });
}

}  // namespace

// Opens the script, then stores the globals, registers the functions and calls onCreate last, so
// onCreate finds all of them in place. The state pointer is set first, because set and call do
// nothing without it.
EditorLua::EditorLua(const std::string& script) : script_(script) {
  // The file: text only, a regular file of a sane size, from inside the game's folders.
  std::string failure;
  lua_State* L = nullptr;
  if (script.rfind("mods/", 0) != 0 && script.rfind("assets/", 0) != 0)
    failure = "cannot open " + script + ": the path leaves the game's folders";
  else
    L = Lua_helper::openScript(script, Paths::diskPath(script), failure);
  if (!L) {
    // No state and no failure text means the file was skipped, which shows no alert.
    if (!failure.empty()) kit::windowAlert(kAlertTitle, failure);
    return;
  }
  lua = L;

  // The chart may be absent; the globals taken from it are then nil.
  const auto& chart = PlayState::SONG;
  set("Function_Stop", Function_Stop);
  set("Function_Continue", Function_Continue);
  set("inChartEditor", true);
  set("curBpm", Conductor::bpm);
  set("bpm", chart ? Value(chart->bpm) : Value());
  set("scrollSpeed", chart ? Value(chart->speed) : Value());
  set("crochet", Conductor::crochet);
  set("stepCrochet", Conductor::stepCrochet);
  {
    auto& music = kit::G::sound().music;
    set("songLength", music ? music->length() : 0.0);
  }
  set("songName", chart && chart->song ? Value(*chart->song) : Value());
  set("screenWidth", kit::G::width);
  set("screenHeight", kit::G::height);
  // Makes one global per lane with the lane number at its end, defaultPlayerStrumX0 to
  // defaultPlayerStrumX3 and likewise for the others. Each holds 0 here, whatever the receptors'
  // places.
  for (int i = 0; i < 4; ++i) {
    const std::string digit = std::to_string(i);
    set("defaultPlayerStrumX" + digit, 0);
    set("defaultPlayerStrumY" + digit, 0);
    set("defaultOpponentStrumX" + digit, 0);
    set("defaultOpponentStrumY" + digit, 0);
  }
  set("downscroll", ClientPrefs::downScroll);
  set("middlescroll", ClientPrefs::middleScroll);

  addFunctions(L);
  DiscordClient::addLuaCallbacks(L);

  call("onCreate", {});
}

EditorLua::~EditorLua() { stop(); }

void EditorLua::stop() {
  // The member is cleared before the state closes, so code reached during closing finds no state,
  // and a second stop, such as the destructor's, does nothing.
  lua_State* L = lua;
  lua = nullptr;
  if (L) closeBoundedState(L);
}

void EditorLua::set(const std::string& name, const kit::Value& value) {
  // Reserves stack room before pushing. The value is pushed and then popped by the store, so the
  // stack ends as it began.
  if (!lua || !lua_checkstack(lua, 4)) return;
  Lua_helper::toLua(lua, value);
  lua_setfield(lua, LUA_GLOBALSINDEX, name.c_str());
}

bool EditorLua::resultIsAllowed(lua_State* L, int index) { return Lua_helper::resultIsAllowed(L, index); }

kit::Value EditorLua::call(const std::string& name, const std::vector<kit::Value>& args) {
  if (!lua) return Value(Function_Continue);
  lua_State* L = lua;
  const int top = lua_gettop(L);
  if (!lua_checkstack(L, static_cast<int>(args.size()) + 4)) return Value(Function_Continue);
  // The raw lookup bypasses a metatable the script may have put on its globals; an ordinary one
  // could run script code outside the bounded call.
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, LUA_GLOBALSINDEX);
  // No function of that name: nothing to call, no error.
  if (!lua_isfunction(L, -1)) {
    lua_settop(L, top);
    return Value(Function_Continue);
  }
  for (const Value& arg : args) Lua_helper::toLua(L, arg);
  // Asks for exactly one result: extra return values are dropped, and a function that returns
  // nothing yields nil.
  const int status = boundedPcall(L, static_cast<int>(args.size()), 1);
  Value result = Value(Function_Continue);
  if (status != 0) {
    // An ordinary script error gives null and leaves the state open for later calls; only a passed
    // bound closes it.
    result = Value();  // the failure's message is dropped
    if (const char* passed = boundPassed(L)) {
      // Past its time or memory: closed as a script that failed to load is; the test play goes on.
      kit::logMessage(script_ + ": " + name + " " + passed + "; the script was stopped");
      // L is closed after this, so the function returns at once and must not touch the stack
      // again.
      stop();
      return result;
    }
  } else if (resultIsAllowed(L, -1)) {
    // Copied with its length, so zero bytes inside the string survive. The type is tested first
    // because lua_tolstring would turn a number into a string in place.
    if (lua_type(L, -1) == LUA_TSTRING) {
      size_t len = 0;
      const char* s = lua_tolstring(L, -1, &len);
      result = Value(std::string(s, len));
    } else {
      result = Lua_helper::fromLua(L, -1, false);
    }
  }
  lua_settop(L, top);
  return result;
}

}  // namespace brisko
