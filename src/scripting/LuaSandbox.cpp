// The libraries a script gets: nothing that reaches files, the process, native code or the
// interpreter's internals, and no way to load bytecode.
#include <lua.hpp>

#include "kit/Log.h"
#include "platform/FileRead.h"
#include "scripting/LuaBounds.h"
#include "scripting/LuaHelper.h"
#include "scripting/LuaPatterns.h"

namespace brisko {

namespace {

// Script files are read whole; chunks a script loads are capped as the files are.
constexpr size_t kMaxScriptBytes = size_t(16) << 20;
constexpr size_t kMaxChunkBytes = kMaxScriptBytes;

void openLibrary(lua_State* L, lua_CFunction open, const char* name) {
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

// Loads text from the string on the stack at `index`: pushes the function, or nil and the message.
int loadText(lua_State* L, const char* text, size_t size, const char* chunkName) {
  if (size > kMaxChunkBytes) {
    lua_pushnil(L);
    lua_pushstring(L, "chunk too large");
    return 2;
  }
  if (luaL_loadbufferx(L, text, size, chunkName, "t") != 0) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  return 1;
}

// loadstring(text [, chunkname])
int safeLoadstring(lua_State* L) {
  size_t size = 0;
  const char* text = luaL_checklstring(L, 1, &size);
  const char* name = luaL_optstring(L, 2, text);
  return loadText(L, text, size, name);
}

// load(text or function [, chunkname [, mode [, env]]]): the mode is always text; a function's
// pieces are joined first.
int safeLoad(lua_State* L) {
  const char* name = luaL_optstring(L, 2, "=(load)");
  int results = 0;
  if (lua_type(L, 1) == LUA_TSTRING) {
    size_t size = 0;
    const char* text = lua_tolstring(L, 1, &size);
    results = loadText(L, text, size, name);
  } else {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    size_t total = 0;
    for (;;) {
      lua_pushvalue(L, 1);
      lua_call(L, 0, 1);
      if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        break;
      }
      if (!lua_isstring(L, -1)) return luaL_error(L, "reader function must return a string");
      size_t size = 0;
      lua_tolstring(L, -1, &size);
      if (size == 0) {
        lua_pop(L, 1);
        break;
      }
      total += size;
      if (total > kMaxChunkBytes) return luaL_error(L, "chunk too large");
      luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    results = loadText(L, text, size, name);
  }
  if (results == 1 && lua_gettop(L) >= 4 && lua_istable(L, 4)) {
    lua_pushvalue(L, 4);
    lua_setfenv(L, -2);
  }
  return results;
}

// True once the state passed one of its bounds (LuaBounds.h).
int boundPassedForScript(lua_State* L) {
  lua_pushboolean(L, boundPassed(L) != nullptr);
  return 1;
}

// The script's own pcall, xpcall and coroutine.resume catch every error but the one that stops a
// state past its bounds: that one goes on up, so the script's code ends. Written in Lua, so a
// coroutine can still yield through them. (The stop is raised from the count hook, and an xpcall
// handler would run inside that hook, where no hook fires.)
const char kCatchers[] = R"(
local passed, pcall, xpcall, resume, error = ...
local function check(ok, ...)
  if not ok and passed() then error("the script was stopped", 0) end
  return ok, ...
end
_G.pcall = function(...) return check(pcall(...)) end
local type = type
-- A stop raised where hooks are off must not run the script's handler: it could loop unseen.
_G.xpcall = function(f, handler, ...)
  if type(handler) == "function" then
    local own = handler
    handler = function(...)
      if passed() then return "the script was stopped" end
      return own(...)
    end
  end
  return check(xpcall(f, handler, ...))
end
coroutine.resume = function(...) return check(resume(...)) end
)";

void installCatchers(lua_State* L) {
  if (luaL_loadbuffer(L, kCatchers, sizeof kCatchers - 1, "=catchers") != 0) {
    lua_pop(L, 1);
    return;
  }
  lua_pushcfunction(L, boundPassedForScript);
  lua_getfield(L, LUA_GLOBALSINDEX, "pcall");
  lua_getfield(L, LUA_GLOBALSINDEX, "xpcall");
  lua_getfield(L, LUA_GLOBALSINDEX, "coroutine");
  lua_getfield(L, -1, "resume");
  lua_remove(L, -2);
  lua_getfield(L, LUA_GLOBALSINDEX, "error");
  if (lua_pcall(L, 5, 0, 0) != 0) lua_pop(L, 1);
}

void removeField(lua_State* L, const char* table, const char* field) {
  lua_getfield(L, LUA_GLOBALSINDEX, table);
  if (lua_istable(L, -1)) {
    lua_pushnil(L);
    lua_setfield(L, -2, field);
  }
  lua_pop(L, 1);
}

}  // namespace

void Lua_helper::open_sandbox(lua_State* L) {
  openLibrary(L, luaopen_base, "");
  openLibrary(L, luaopen_table, LUA_TABLIBNAME);
  openLibrary(L, luaopen_string, LUA_STRLIBNAME);
  openLibrary(L, luaopen_math, LUA_MATHLIBNAME);
  openLibrary(L, luaopen_bit, LUA_BITLIBNAME);
  openLibrary(L, luaopen_os, LUA_OSLIBNAME);

  // newproxy makes userdata with finalisers, and a finaliser runs with hooks off: a loop in one
  // could never be stopped.
  for (const char* name :
       {"dofile", "loadfile", "require", "module", "io", "package", "debug", "jit", "ffi", "newproxy"}) {
    lua_pushnil(L);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
  }
  lua_pushcfunction(L, safeLoad);
  lua_setfield(L, LUA_GLOBALSINDEX, "load");
  lua_pushcfunction(L, safeLoadstring);
  lua_setfield(L, LUA_GLOBALSINDEX, "loadstring");
  removeField(L, LUA_STRLIBNAME, "dump");
  // The interpreter's own pattern matcher runs where the time bound never reaches.
  installLuaPatterns(L);
  installCatchers(L);

  // os keeps only its clock and calendar functions.
  lua_createtable(L, 0, 4);
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
  for (const char* name : {"time", "clock", "date", "difftime"}) {
    lua_getfield(L, -1, name);
    lua_setfield(L, -3, name);
  }
  lua_pop(L, 1);
  lua_setfield(L, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
}

bool Lua_helper::readScript(const std::string& script, const std::string& disk, std::string& text,
                            std::string& failure) {
  std::string why;
  failure.clear();
  switch (platform::readWholeFile(disk, kMaxScriptBytes, text, why)) {
    case platform::FileRead::Ok: return true;
    case platform::FileRead::Missing: failure = "cannot open " + script + ": " + why; return false;
    case platform::FileRead::TooLarge: failure = "cannot open " + script + ": the file is too large"; return false;
    default: kit::logMessage(script + ": skipped, the script " + why); return false;
  }
}

bool Lua_helper::errorText(lua_State* L, int index, std::string& out) {
  int t = lua_type(L, index);
  if (t != LUA_TSTRING && t != LUA_TNUMBER) return false;
  size_t len = 0;
  // A copy first: converting a number in place would change the slot.
  lua_pushvalue(L, index);
  const char* s = lua_tolstring(L, -1, &len);
  out.assign(s, len);
  lua_pop(L, 1);
  return true;
}

lua_State* Lua_helper::openScript(const std::string& script, const std::string& disk, std::string& failure) {
  std::string text;
  if (!readScript(script, disk, text, failure)) return nullptr;
  lua_State* L = newBoundedState();
  if (!L) {
    failure = script + ": not enough memory for a script";
    return nullptr;
  }
  open_sandbox(L);
  // Text only (no bytecode); then its top level.
  if (boundedLoad(L, text, "@" + disk) != 0 || boundedPcall(L, 0, LUA_MULTRET) != 0) {
    if (const char* passed = boundPassed(L))
      failure = script + ": its top level " + passed + "; the script was stopped";
    else if (!errorText(L, -1, failure))
      failure = script + ": the script raised an error that is a " + std::string(luaL_typename(L, -1)) +
                ", not a text";
    if (failure.empty()) failure = script + ": error";
    closeBoundedState(L);
    return nullptr;
  }
  lua_settop(L, 0);
  return L;
}

}  // namespace brisko
