// The scripts' own pattern functions against the interpreter's: the same results, captures and
// errors for every pattern feature, and no native stack exhausted by a pattern nested deep.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "scripting/LuaPatterns.h"

namespace lua_tests {

namespace {

// Both sets of functions in one plain state: `ref` keeps the interpreter's, `string` has ours.
// compare() runs one case through find, match, gmatch and gsub (with replacements of every kind)
// and returns the differences, one a line.
const char* kHarness = R"(
local ref = ...
local function show(...)
  local out = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    out[#out + 1] = type(v) .. ':' .. tostring(v)
  end
  return table.concat(out, '|')
end
local function outcome(ok, ...)
  if ok then return 'ok ' .. show(...) end
  return 'error ' .. tostring((...))
end
local function run(f, ...) return outcome(pcall(f, ...)) end
local function iterate(gmatch, s, p)
  return run(function()
    local it, out = gmatch(s, p), {}
    for i = 1, 50 do
      local line = show(it())
      if line == '' or line == 'nil:nil' then break end
      out[#out + 1] = line
    end
    return table.concat(out, ';')
  end)
end
local replacements = {
  '<%0>', '%1-%1', '%%', '[%2]', '%a%', 7,
  {a = 'A', l = false, ['1'] = 'one', h = 'H'},
  function(a, b) return '{' .. tostring(a) .. ',' .. tostring(b) .. '}' end,
  function() return nil end,
  function() return false end,
  function(a) if a == 'l' then return {} end return 'x' end,
}
function compare(s, p, init, plain)
  local bad = {}
  local function check(what, ours, theirs)
    if ours ~= theirs then bad[#bad + 1] = what .. ': ours ' .. ours .. ' / reference ' .. theirs end
  end
  check('find', run(string.find, s, p, init, plain), run(ref.find, s, p, init, plain))
  check('method find', run(function() return s:find(p, init, plain) end),
        run(function() return ref.find(s, p, init, plain) end))
  check('match', run(string.match, s, p, init), run(ref.match, s, p, init))
  check('gmatch', iterate(string.gmatch, s, p), iterate(ref.gmatch, s, p))
  for i, r in ipairs(replacements) do
    check('gsub ' .. i, run(string.gsub, s, p, r), run(ref.gsub, s, p, r))
    check('gsub ' .. i .. ' n', run(string.gsub, s, p, r, init), run(ref.gsub, s, p, r, init))
  end
  return table.concat(bad, '\n')
end
-- One call by name and arguments through both.
function compareCall(name, ...)
  local ours, theirs
  if name == 'gmatch' then
    ours, theirs = iterate(string.gmatch, ...), iterate(ref.gmatch, ...)
  else
    ours, theirs = run(string[name], ...), run(ref[name], ...)
  end
  if ours == theirs then return '' end
  return name .. ': ours ' .. ours .. ' / reference ' .. theirs
end
)";

// Fixture for the pattern tests: it builds a fresh Lua state per test, where the harness chunk
// holds the saved functions as its local `ref` and finds the replaced ones through the global
// `string`. The chunk defines the globals `compare` and `compareCall`, which the tests call
// through the C API.
class LuaPatterns : public ::testing::Test {
 protected:
  // The order matters: the four functions are copied out of `string` before installLuaPatterns()
  // runs. Copied afterwards, `ref` would hold the replacements, and the comparisons would set them
  // against themselves and pass whatever they did.
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_createtable(L, 0, 4);
    // The new table now lies under `string` on the stack. In the loop lua_getfield() pushes a
    // function on top of both, so the table is at -3 when lua_setfield() stores the function there
    // and pops it.
    lua_getfield(L, LUA_GLOBALSINDEX, "string");
    for (const char* name : {"find", "match", "gmatch", "gsub"}) {
      lua_getfield(L, -1, name);
      lua_setfield(L, -3, name);
    }
    // Drops `string` and leaves the table of saved functions on top, where it waits to become the
    // harness's argument.
    lua_pop(L, 1);
    brisko::installLuaPatterns(L);
    ASSERT_EQ(luaL_loadstring(L, kHarness), 0) << lua_tostring(L, -1);
    // The compiled chunk was pushed above the table, but lua_pcall() wants the function below its
    // arguments. The insert swaps the two, and the table arrives in the chunk as `...`.
    lua_insert(L, -2);
    ASSERT_EQ(lua_pcall(L, 1, 0, 0), 0) << lua_tostring(L, -1);
  }
  void TearDown() override { lua_close(L); }

  lua_State* L = nullptr;
};

// Builds long or numerous items without spelling them out: repeat("()", 33) is a pattern of 33
// position captures, which the cases below put beside one of 32 to test both sides of the capture
// limit.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

// Sends the table of cases through the harness's compare(). No expected results are written down:
// the saved functions supply them, so a case may just as well be a malformed pattern, whose error
// text then has to agree.
TEST_F(LuaPatterns, MatchLikeTheInterpretersOwn) {
  // A marker far outside the start positions used below. Zero or a negative number could not
  // serve, since both are real cases here.
  constexpr int kNone = 1 << 30;  // no init argument
  struct Case {
    // Strings with a length instead of C strings, because some subjects contain a zero byte in the
    // middle, as the ones for %z do.
    std::string subject, pattern;
    int init = kNone;
    bool plain = false;
  };
  const std::string text = "Hello World 123!\t\n~_";
  const std::vector<Case> cases = {
      // Characters, '.', quantifiers
      {"hello world", "o"}, {"hello world", "o w"}, {"hello world", "l+"}, {"hello world", "xyz"},
      {"hello", ""}, {"", ""}, {"", "a*"}, {"hello", "h.l"}, {"hello", ".-l"}, {"hello", ".*l"},
      {"aaa", "a-"}, {"aaa", "a-$"}, {"aaab", "a*b"}, {"aaab", "a+b"}, {"b", "a+b"}, {"b", "a?b"},
      {"ab", "a?b"}, {"aab", "^a?b"}, {"abc", "a.?c"}, {"aXbXc", "X.-X"},
      // Classes and their complements
      {text, "%a+"}, {text, "%A+"}, {text, "%c"}, {text, "%C+"}, {text, "%d+"}, {text, "%D+"},
      {text, "%l+"}, {text, "%L+"}, {text, "%p"}, {text, "%P+"}, {text, "%s+"}, {text, "%S+"},
      {text, "%u"}, {text, "%U+"}, {text, "%w+"}, {text, "%W+"}, {"0x1fG", "%x+"}, {"0x1fG", "%X+"},
      {"going", "%g+"}, {std::string("a\0b", 3), "%z"}, {std::string("a\0b", 3), "%Z+"},
      // Escapes
      {"1+1=2", "%+"}, {"a.b", "%."}, {"50%", "%%"}, {"x]y", "%]"}, {"a(b)", "%(%a%)"},
      // Sets
      {"hello", "[aeiou]+"}, {"hello", "[^aeiou]+"}, {"a-b", "[a-]"}, {"a-b", "[-a]+"}, {"x]y", "[]]"},
      {"x]y", "[^]]+"}, {"az09", "[a-z0-9]+"}, {"AbC1", "[%u%d]+"}, {"a%b", "[%%]"}, {"a^b", "[b^]+"},
      {"f-z", "[a-c-z]+"}, {"hello", "[]"}, {"hello", "[^"}, {"hello", "[a"}, {"hello", "[%"},
      {"a]", "[%]]"}, {"ab-", "[%a-]+"},
      // Anchors
      {"hello", "^h"}, {"hello", "^e"}, {"hello", "o$"}, {"hello", "l$"}, {"a$b", "$b"},
      {"hello", "^hello$"}, {"^a", "^^a"}, {"hello", "^"}, {"hello", "$"},
      // Captures, position captures, back-references
      {"key = value", "(%w+) = (%w+)"}, {"hello", "()ll()"}, {"hello", "(h)(e)(l)(l)(o)"}, {"abc", "((a)(b))"},
      {"hello", "(l)%1"}, {"abcabc", "(abc)%1"}, {"hello", "%1"}, {"hello", "(h)%2"}, {"hello", "%0"},
      {"hello", "(()h)"}, {"abc", "(a"}, {"abc", "a)"}, {"abc", "(a%1)"}, {"aa", "()%1"},
      {"abc", repeat("()", 32)}, {"abc", repeat("()", 33)}, {"aaa", repeat("(a?)", 3)},
      // %b and %f
      {"f(a(b)c) d", "%b()"}, {"[[x]]", "%b[]"}, {"'a' 'b'", "%b''"}, {"abc", "%b"}, {"abc", "%ba"},
      {"(((", "%b()"}, {"THE (quick) fox", "%f[%a]%a+"}, {"hello world", "%f[%w]%w+"}, {"hello", "%f[%z]"},
      {"abc", "%fa"}, {"abc", "%f"}, {"abc", "%f[a"},
      // A pattern ending in '%' errs only once the matcher reaches it
      {"abc", "a%"}, {"xyz", "a%"},
      // Start positions
      {"hello hello", "hello", 2}, {"hello", "l", -2}, {"hello", "l", -10}, {"hello", "h", 0},
      {"hello", "", 6}, {"hello", "", 7}, {"hello", "o", 100}, {"hello", "o$", 5}, {"hello", "^l", 3},
      // Plain finds
      {"a.b*c", ".", kNone, true}, {"a.b*c", "b*", kNone, true}, {"a+b", "+", 1, true}, {"x(y", "(", kNone, true},
      {"abc", "", kNone, true}, {"a.b", ".", 3, true}, {"a.b", ".", -1, true}, {"abc", "abcd", kNone, true},
  };
  // Besides its use in find and match, `init` is passed to gsub as the limit on replacements. With
  // "hello hello", "hello" and 2, find starts at the second character and gsub may replace both
  // words; a case with a negative start makes gsub replace nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE("subject \"" + c.subject + "\", pattern \"" + c.pattern + "\", init " +
                 (c.init == kNone ? std::string("none") : std::to_string(c.init)) + (c.plain ? ", plain" : ""));
    lua_getfield(L, LUA_GLOBALSINDEX, "compare");
    lua_pushlstring(L, c.subject.data(), c.subject.size());
    // Pushed with its length, as lua_pushstring() would end the text at the first zero byte.
    lua_pushlstring(L, c.pattern.data(), c.pattern.size());
    // An explicit nil keeps the argument count at four, so `plain` stays in fourth place; the
    // functions treat the nil as an argument left out and use their default.
    if (c.init == kNone)
      lua_pushnil(L);
    else
      lua_pushinteger(L, c.init);
    lua_pushboolean(L, c.plain);
    // Errors raised by a pattern are caught inside the harness by its own pcall and become text to
    // compare. A failure here therefore means that the harness itself broke, and the test stops.
    ASSERT_EQ(lua_pcall(L, 4, 1, 0), 0) << lua_tostring(L, -1);
    // An empty string means no difference; otherwise the failure prints the list of differing
    // calls with both outcomes.
    EXPECT_STREQ(lua_tostring(L, -1), "");
    lua_pop(L, 1);
  }
}

// Covers what happens before matching starts: numbers standing in for strings, fractional or
// textual positions, missing arguments and wrong types. For instance find(12345, 34) looks for
// "34" in "12345" and gives 3 and 4. The calls are written in Lua because an omitted argument and
// an explicit nil can differ.
TEST_F(LuaPatterns, ReadTheirArgumentsLikeTheInterpretersOwn) {
  const char* cases[] = {
      "compareCall('find', 12345, 34)",
      "compareCall('find', 'a1b', 1, '2')",
      "compareCall('find', 'abc', 'b', 'x')",
      "compareCall('find', nil, 'a')",
      "compareCall('find', 'abc')",
      "compareCall('find', 'abc', {})",
      "compareCall('match', 3.5, '%.(%d)')",
      "compareCall('match', 'abc', 'b', 2.7)",
      "compareCall('gsub', 'abc', 'b', true)",
      "compareCall('gsub', 'abc', 'b')",
      "compareCall('gsub', 'abc', 'b', 'x', 'y')",
      "compareCall('gsub', 'abc', '', '-')",
      "compareCall('gsub', 'abc', '', '-', 2)",
      "compareCall('gsub', 'abc', '.', {b = 1.5})",
      "compareCall('gsub', 'a b', '%w', setmetatable({}, {__index = function(_, k) return k:upper() end}))",
      "compareCall('gsub', 1234, 2, 9)",
      "compareCall('gmatch', 'abc')",
      "compareCall('gmatch', 123, 2)",
  };
  for (const char* code : cases) {
    SCOPED_TRACE(code);
    // The case is an expression, so "return " in front turns it into a chunk that leaves the
    // comparison's text on the stack.
    ASSERT_EQ(luaL_loadstring(L, (std::string("return ") + code).c_str()), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "");
    lua_pop(L, 1);
  }
}

// Items nested past the matcher's depth are an error, never an exhausted native stack.
TEST_F(LuaPatterns, APatternNestedDeepIsAnError) {
  // `code` is a whole chunk run without the harness, and `error` is a part of the message it must
  // fail with.
  struct Case {
    const char* name;
    const char* code;
    const char* error;
  };
  // The repeat counts go far past the limit, except for gmatch, where 300 optional items are
  // enough. The row of open parentheses runs out of captures before it gets too deep, hence its
  // different message.
  const Case cases[] = {
      {"optional items", "return ('a'):rep(100000):find(('a?'):rep(100000))", "pattern too complex"},
      {"repeated items", "return ('a'):rep(1000):match(('a*'):rep(100000))", "pattern too complex"},
      {"lazy items", "return ('a'):rep(1000):gsub(('a-'):rep(100000) .. 'b', '')", "pattern too complex"},
      {"nested captures", "return ('a'):rep(1000):find(('('):rep(100000))", "too many captures"},
      {"in gmatch", "for x in ('a'):rep(300):gmatch(('a?'):rep(300)) do end", "pattern too complex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(luaL_loadstring(L, c.code), 0);
    // The call has to fail. If it succeeded, no message would be on the stack for the next check
    // to read, so the test stops here.
    ASSERT_NE(lua_pcall(L, 0, 0, 0), 0);
    // Looks for the text inside the message, since Lua may put the chunk name and line in front of
    // it.
    EXPECT_NE(std::string(lua_tostring(L, -1)).find(c.error), std::string::npos) << lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  // Under the depth a long pattern matches as before.
  ASSERT_EQ(luaL_loadstring(L, "return ('ab'):rep(1000):find(('a?b'):rep(150))"), 0);
  // 150 copies of 'a?b' take two characters apiece from the 2000 in the subject, so the match runs
  // from 1 to 300. This keeps the limit from being set so low that ordinary long patterns fail.
  ASSERT_EQ(lua_pcall(L, 0, 2, 0), 0) << lua_tostring(L, -1);
  EXPECT_EQ(lua_tointeger(L, -2), 1);
  EXPECT_EQ(lua_tointeger(L, -1), 300);
}

}  // namespace lua_tests
