#pragma once
// The pattern functions a script gets: string.find, string.match, string.gmatch and string.gsub
// (and so the same methods on every text), matching as Lua 5.1's patterns do, in code whose time
// the state's bound reaches. The interpreter's own matcher runs where no count hook fires, so one
// call with a pattern that backtracks badly would hang the game past every bound.
struct lua_State;

namespace brisko {

// Replaces the four functions in the state's `string` table (the texts' metatable indexes it).
void installLuaPatterns(lua_State* L);

}  // namespace brisko
