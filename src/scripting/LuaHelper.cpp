/*
 * Carries calls and values between Lua scripts and the game's functions. A script's call enters
 * through trampoline, which hands the callback's name to callback_handler; that finds the function
 * in the state's own table, converts the arguments with FromLua, runs it and pushes the result
 * with ToLua. Failures travel back as a message on the Lua stack and are raised by trampoline
 * alone. Both converters carry a budget of values and a depth limit, and what lies past either
 * becomes null or nil. The process-wide list of callback sets at the end is separate from the
 * per-state tables.
 */
#include "scripting/LuaHelper.h"

#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <exception>
#include <unordered_map>

#include "kit/Math.h"
#include "scripting/LuaBounds.h"

namespace brisko {

namespace {

// Conversions stop at this nesting depth (a table that holds itself ends here too) and after this
// many values in one conversion, so no script can exhaust the native stack or the memory with them.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxValues = size_t(1) << 20;

// The registry key of a state's callback table.
const char kCallbacksKey[] = "brisko.callbacks";

struct Entry {
  int params = 0;
  LuaFunction fn;
};

// The transparent hash and comparison let a string_view be looked up without building a
// std::string. This relies on a text and a view of it having equal hashes.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using CallbackTable = std::unordered_map<std::string, Entry, NameHash, std::equal_to<>>;

// The table lives in a userdata of the state; closing the state runs its finaliser.
int collectTable(lua_State* L) {
  auto** slot = static_cast<CallbackTable**>(lua_touserdata(L, 1));
  // Clearing the slot after the delete makes a second run of the finaliser harmless.
  if (slot && *slot) {
    delete *slot;
    *slot = nullptr;
  }
  return 0;
}

// Returns null when the state has no table yet. The pointer stays valid after the pop because the
// registry still holds the userdata.
CallbackTable* findTable(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kCallbacksKey);
  auto** slot = static_cast<CallbackTable**>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return slot ? *slot : nullptr;
}

CallbackTable& tableOf(lua_State* L) {
  if (CallbackTable* t = findTable(L)) return *t;
  // The userdata holds just a pointer; the table itself is a C++ object on the heap, so it needs
  // the __gc function set below to be freed.
  auto** slot = static_cast<CallbackTable**>(lua_newuserdata(L, sizeof(CallbackTable*)));
  *slot = new CallbackTable();
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, collectTable);
  lua_setfield(L, -2, "__gc");
  lua_setmetatable(L, -2);
  lua_setfield(L, LUA_REGISTRYINDEX, kCallbacksKey);
  return **slot;
}

// Every callback global is this closure; its upvalue is the callback's name.
int trampoline(lua_State* L) {
  const char* name = lua_tostring(L, lua_upvalueindex(1));
  int results = Lua_helper::callback_handler(L, name ? name : "");
  // lua_error does not return, so it is raised here, after callback_handler has returned and its
  // C++ objects, the host scope among them, have been destroyed.
  if (results < 0) return lua_error(L);
  return results;
}

struct FromLua {
  lua_State* L;
  bool smallInts;
  // Counts down over everything one converter handles, nested values and tables included; at 0
  // each further value becomes null.
  size_t budget = kMaxValues;
  // Holds only the ancestors of the current table. A table met twice side by side is converted
  // twice, while one that contains itself gives null at the inner occurrence.
  std::vector<const void*> path;  // the tables being converted, outermost first

  kit::Value convert(int index, int depth) {
    if (budget == 0) return {};
    --budget;
    switch (lua_type(L, index)) {
      case LUA_TBOOLEAN: return kit::Value(lua_toboolean(L, index) != 0);
      case LUA_TNUMBER: {
        double d = lua_tonumber(L, index);
        // With smallInts, 255 becomes an Int, while 256 and 1.5 stay Floats.
        if (smallInts && d >= -1 && d <= 255 && d == std::trunc(d)) return kit::Value(static_cast<int>(d));
        return kit::Value(d);
      }
      case LUA_TSTRING: {
        size_t len = 0;
        const char* s = lua_tolstring(L, index, &len);
        // The text ends at its first zero byte, even if the Lua string goes on after it.
        return kit::Value(std::string(s, strnlen(s, len)));
      }
      case LUA_TTABLE: return table(index, depth);
      default: return {};
    }
  }

  kit::Value table(int index, int depth) {
    // Made absolute because the pushes below would shift what a negative index refers to.
    if (index < 0) index = lua_gettop(L) + index + 1;
    const void* self = lua_topointer(L, index);
    // The walks below keep a key and a value on the stack at each level, so room is reserved
    // before every descent.
    if (depth >= kMaxDepth || !lua_checkstack(L, 4)) return {};
    for (const void* p : path)
      if (p == self) return {};
    // One pass to tell an array (keys 1..n, all whole) from a keyed object.
    size_t count = 0;
    // A double, so that a huge or infinite key can be compared with the limit below before
    // anything is cast to size_t.
    double maxKey = 0;
    bool arrayLike = true;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
      ++count;
      if (lua_type(L, -2) == LUA_TNUMBER) {
        double k = lua_tonumber(L, -2);
        if (k >= 1 && k == std::floor(k))
          maxKey = std::max(maxKey, k);
        else
          arrayLike = false;
      } else {
        arrayLike = false;
      }
      lua_pop(L, 1);
    }
    // An empty table could be either kind; it becomes a keyed object.
    if (count == 0) return kit::Value::map();
    // A sparse array (a few entries under huge keys) converts as a keyed object instead of
    // allocating every hole.
    if (arrayLike && maxKey > static_cast<double>(count) * 2 + 256) arrayLike = false;
    // From here until the pop, nested conversions see this table as an ancestor.
    path.push_back(self);
    kit::Value out;
    if (arrayLike) {
      // Sized by the highest key, so holes stay null. Keys 1, 2 and 262 make 262 items, since the
      // limit is 3 * 2 + 256 = 262; with 263 as the highest key the table would be a keyed object.
      std::vector<kit::Value> items(static_cast<size_t>(maxKey));
      lua_pushnil(L);
      while (lua_next(L, index) != 0) {
        items[static_cast<size_t>(lua_tonumber(L, -2)) - 1] = convert(-1, depth + 1);
        lua_pop(L, 1);
      }
      out = kit::Value::array(std::move(items));
    } else {
      out = kit::Value::map();
      lua_pushnil(L);
      while (lua_next(L, index) != 0) {
        int keyType = lua_type(L, -2);
        // The type is tested first because lua_tolstring turns a number key into a string in
        // place, which would confuse lua_next. Number keys are read with lua_tonumber instead, and
        // keys of other kinds are left out.
        if (keyType == LUA_TSTRING) {
          size_t len = 0;
          const char* k = lua_tolstring(L, -2, &len);
          out.set(std::string(k, len), convert(-1, depth + 1));
        } else if (keyType == LUA_TNUMBER) {
          out.set(kit::numberToString(lua_tonumber(L, -2)), convert(-1, depth + 1));
        }
        lua_pop(L, 1);
      }
    }
    path.pop_back();
    return out;
  }
};

struct ToLua {
  lua_State* L;
  size_t budget = kMaxValues;

  // Pushes one value; false when it has no Lua form (nil pushed).
  bool push(const kit::Value& v, int depth) {
    // Out of budget still pushes a nil, because callers rely on exactly one new stack slot per
    // call.
    if (budget == 0) {
      lua_pushnil(L);
      return true;
    }
    --budget;
    switch (v.type()) {
      case kit::Value::Type::Null: lua_pushnil(L); return true;
      case kit::Value::Type::Bool: lua_pushboolean(L, v.asBool() ? 1 : 0); return true;
      case kit::Value::Type::Int: lua_pushinteger(L, static_cast<lua_Integer>(v.asInt())); return true;
      case kit::Value::Type::Float: lua_pushnumber(L, v.asNumber()); return true;
      case kit::Value::Type::String: {
        std::string_view s = v.stringView();
        lua_pushlstring(L, s.data(), s.size());
        return true;
      }
      case kit::Value::Type::Array: {
        // Three slots cover the table, a key and a value at this level.
        if (depth >= kMaxDepth || !lua_checkstack(L, 3)) {
          lua_pushnil(L);
          return true;
        }
        const auto* items = v.arrayItems();
        lua_createtable(L, static_cast<int>(items->size()), 0);
        for (size_t i = 0; i < items->size(); ++i) {
          // The result is ignored: an element with no Lua form leaves a nil at its position, and
          // later elements keep their index.
          push((*items)[i], depth + 1);
          lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return true;
      }
      case kit::Value::Type::Map: {
        if (depth >= kMaxDepth || !lua_checkstack(L, 3)) {
          lua_pushnil(L);
          return true;
        }
        const auto& entries = v.entries();
        lua_createtable(L, 0, static_cast<int>(entries.size()));
        for (const auto& [key, value] : entries) {
          lua_pushlstring(L, key.data(), key.size());
          // A nil pushed here makes the rawset store nothing, so such a key is absent from the Lua
          // table.
          push(value, depth + 1);
          lua_rawset(L, -3);
        }
        return true;
      }
      default: lua_pushnil(L); return false;
    }
  }
};

}  // namespace

std::vector<std::string> splitPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = path.find('.', start);
    // Runs once more after the last dot, so "a." gives "a" and an empty part, and an empty path
    // gives one empty part.
    parts.emplace_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::optional<std::string> LuaArgs::text(size_t i) const {
  const kit::Value& v = value(i);
  if (v.isNull()) return std::nullopt;
  if (v.isString()) return v.asString();
  return v.toString();
}

std::string LuaArgs::string(size_t i, const std::string& fallback) const {
  auto t = text(i);
  return t ? *t : fallback;
}

// The fallback stands in for null only; a value that is present is read as a number with 0 as the
// default.
int LuaArgs::integer(size_t i, int fallback) const {
  const kit::Value& v = value(i);
  if (v.isNull()) return fallback;
  return kit::math::toIntChecked(v.asNumber(0), 0);
}

double LuaArgs::number(size_t i, double fallback) const {
  const kit::Value& v = value(i);
  if (v.isNull()) return fallback;
  return v.asNumber(0);
}

bool LuaArgs::flag(size_t i, bool fallback) const {
  const kit::Value& v = value(i);
  if (v.isNull()) return fallback;
  if (v.isBool()) return v.asBool();
  // The fraction is cut off first, so 0.5 is false while 1.5 and -1 are true. Texts fall through
  // to false, even "true".
  if (v.isNumber()) return std::trunc(v.asNumber()) != 0;
  return false;
}

void Lua_helper::add_callback(lua_State* L, const std::string& name, int params, LuaFunction fn) {
  // The global's closure holds only the name, so a copy of it that a script kept also reaches the
  // replacement.
  tableOf(L)[name] = Entry{params, std::move(fn)};
  lua_pushlstring(L, name.data(), name.size());
  lua_pushcclosure(L, trampoline, 1);
  lua_pushlstring(L, name.data(), name.size());
  // Moves the closure above the name, the order rawset expects: key below value. The raw store
  // also bypasses any metatable a script put on its globals.
  lua_insert(L, -2);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

bool Lua_helper::has_callback(lua_State* L, std::string_view name) {
  CallbackTable* table = findTable(L);
  return table && table->find(name) != table->end();
}

int Lua_helper::callback_handler(lua_State* L, const char* name) {
  // The game's own work: nothing it pushes into the state may fail on the script's memory bound.
  LuaHostScope host(L);
  // The count covers all that the script passed, so a sixth argument is an error even for a
  // callback that declares fewer.
  const int n = lua_gettop(L);
  CallbackTable* table = findTable(L);
  if (!table) return 0;
  auto it = table->find(std::string_view(name));
  if (it == table->end()) return 0;
  if (n > kMaxArguments) {
    lua_pushstring(L, "> 5 arguments is not supported");
    return -1;
  }
  // A copy: the callback may replace its own registration while it runs.
  const Entry entry = it->second;
  kit::Value result;
  try {
    std::vector<kit::Value> values;
    // With 3 passed and 1 declared, 1 is converted; with 1 passed and 2 declared, also 1, and the
    // other reads as null.
    const int taken = std::min(n, std::max(entry.params, 0));
    values.reserve(static_cast<size_t>(taken));
    // One converter serves all the arguments, so they share a single budget.
    FromLua from{L, true, kMaxValues, {}};
    for (int i = 1; i <= taken; ++i) values.push_back(from.convert(i, 0));
    LuaArgs args(L, std::move(values));
    // No C++ exception may cross into Lua, so each kind is caught here and becomes a message and
    // -1.
    result = entry.fn(args);
  } catch (const LuaError& e) {
    lua_pushstring(L, e.what());
    return -1;
  } catch (const std::exception& e) {
    lua_pushfstring(L, "%s: %s", name, e.what());
    return -1;
  } catch (...) {
    lua_pushfstring(L, "%s failed", name);
    return -1;
  }
  if (result.isNull()) return 0;
  if (!lua_checkstack(L, 4)) return 0;
  ToLua to{L};
  // A result with no Lua form left a nil, which is removed so that the script receives no value at
  // all.
  if (!to.push(result, 0)) {
    lua_pop(L, 1);
    return 0;
  }
  return 1;
}

kit::Value Lua_helper::fromLua(lua_State* L, int index, bool smallInts) {
  // Each call starts with a full budget and an empty path.
  FromLua from{L, smallInts, kMaxValues, {}};
  return from.convert(index, 0);
}

bool Lua_helper::toLua(lua_State* L, const kit::Value& v) {
  ToLua to{L};
  return to.push(v, 0);
}

bool Lua_helper::resultIsAllowed(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNIL:
    case LUA_TBOOLEAN:
    case LUA_TNUMBER:
    case LUA_TSTRING:
    case LUA_TTABLE: return true;
    default: return false;
  }
}

namespace {
std::vector<std::shared_ptr<const LuaCallback>>& registeredCallbacks() {
  // Created on first use, because the sets are added by static initialisers in several files and
  // their order across files is not fixed.
  static std::vector<std::shared_ptr<const LuaCallback>> list;
  return list;
}
}  // namespace

bool LuaCallbacks::add(std::vector<LuaCallback> set) {
  // Each callback is held by a shared pointer to const, so a holder can keep it without copying
  // its function.
  for (auto& cb : set) registeredCallbacks().push_back(std::make_shared<const LuaCallback>(std::move(cb)));
  return true;
}

const std::vector<std::shared_ptr<const LuaCallback>>& LuaCallbacks::all() { return registeredCallbacks(); }

}  // namespace brisko
