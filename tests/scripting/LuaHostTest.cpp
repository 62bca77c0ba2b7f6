// The script host on its own: loading, the sandbox, the globals, calls both ways and their values.
#include <cmath>

#include "LuaFixture.h"

namespace lua_tests {

namespace {

// What the test callbacks last received.
std::vector<Value> lastArgs;
// Counts the calls that really entered testRecord, so a test can tell a refused call from one that
// ran.
int runs = 0;

// Registration happens while the program's globals are initialised, before the first test loads a
// script. The number after each name is how many parameters the function takes: testKinds takes 3,
// so a fourth argument is not seen.
const bool testCallbacks = brisko::LuaCallbacks::add({
    {"testRecord", 5,
     [](BriskoLua&, brisko::LuaArgs& a) {
       ++runs;
       // Cleared on each call, so a shorter call cannot leave values of a longer one behind.
       lastArgs.clear();
       for (size_t i = 0; i < a.size(); ++i) lastArgs.push_back(a.value(i));
       return Value();
     }},
    {"testKinds", 3,
     [](BriskoLua&, brisko::LuaArgs& a) {
       // Packs the three conversions and the argument count into one result. An absent text is
       // written as the word null, which keeps the four places fixed: no arguments at all give
       // [0,false,null,0].
       Value out = Value::array();
       out.push(a.integer(0));
       out.push(a.flag(1));
       out.push(a.text(2) ? Value(*a.text(2)) : Value("null"));
       out.push(static_cast<int>(a.size()));
       return out;
     }},
    {"testName", 0, [](BriskoLua& self, brisko::LuaArgs&) { return Value(self.scriptName); }},
    {"testTrace", 1,
     [](BriskoLua& self, brisko::LuaArgs& a) {
       self.luaTrace(a.string(0));
       return Value();
     }},
    {"testStop", 0,
     [](BriskoLua& self, brisko::LuaArgs&) {
       // Stops the script from within its own call and reports whether its state is still open at
       // that moment.
       self.stop();
       return Value(self.lua != nullptr);
     }},
    {"testThree", 0, [](BriskoLua&, brisko::LuaArgs&) { return Value(3); }},
    {"testObject", 0, [](BriskoLua&, brisko::LuaArgs&) { return Value::object(std::make_shared<PlayState>()); }},
});

}  // namespace

// --- Loading ----------------------------------------------------------------------------------------

TEST_F(LuaTest, TopLevelRunsBeforeTheHostsGlobalsAndTheHostWins) {
  // The test follows the loading order: the top level runs first, then the host writes its
  // globals, then onCreate runs. The chart supplies the bpm, so the script's own 5 has to give way
  // to 150.
  auto chart = std::make_shared<brisko::SongChart>();
  chart->bpm = 150;
  PlayState::SONG = chart;
  auto s = load(std::string(kReader) +
                "top = {bpm == nil, getHealth == nil, type(os), type(require)}\n"
                "bpm = 5\n"
                "function getHealth() return 99 end\n"
                "function onCreate() created = {bpm, getHealth(), require, os} end\n");
  EXPECT_TRUE(alerts.empty());
  ASSERT_NE(s->lua, nullptr);
  EXPECT_EQ(s->scriptName, "mods/scripts/test.lua");
  // The top level saw neither bpm nor getHealth, which is why both comparisons with nil are true.
  Value top = global(*s, "top");
  EXPECT_EQ(top.at(0), Value(true));
  EXPECT_EQ(top.at(1), Value(true));
  EXPECT_EQ(top.at(2), Value("table"));  // the reduced os, until the globals replace it
  EXPECT_EQ(top.at(3), Value("nil"));
  Value created = global(*s, "created");
  EXPECT_EQ(created.at(0), Value(150));
  EXPECT_EQ(created.at(1), Value(1));  // the host's getHealth (full health), not the script's
  EXPECT_EQ(created.at(2), Value(false));
  EXPECT_EQ(created.at(3), Value(false));
}

// Numbers, flags and texts are read back through the script, so the check covers what a script
// sees and not the host's own fields.
TEST_F(LuaTest, GlobalsHoldWhatTheGameStandsAt) {
  auto s = load(kReader);
  struct Row {
    const char* name;
    Value value;
  };
  for (const Row& row : {Row{"Function_Stop", Value(1)}, Row{"Function_Continue", Value(0)},
                         Row{"luaDebugMode", Value(false)}, Row{"luaDeprecatedWarnings", Value(true)},
                         Row{"version", Value("0.5.1")}, Row{"buildTarget", Value("linux")},
                         Row{"defaultOpponentStrumY3", Value(0)}, Row{"ratingName", Value("")},
                         Row{"screenWidth", Value(kit::G::width)}, Row{"inGameOver", Value(false)}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(global(*s, row.name), row.value);
  }
  // A difficulty past the end of the list must leave the name nil and not read beyond it. The
  // static goes back to 0 before the check, so a failure cannot carry 99 into later tests.
  brisko::PlayState::storyDifficulty = 99;
  auto beyond = load(kReader, "beyond.lua");
  brisko::PlayState::storyDifficulty = 0;
  EXPECT_TRUE(global(*beyond, "difficultyName").isNull());
}

// Each way of failing must end alike: one alert, no state and an empty script name. An error value
// that is no text is covered too: a number is shown as such, while a table or boolean is shown by
// its type.
TEST_F(LuaTest, AFileThatFailsShowsOneAlertAndStaysInert) {
  struct Case {
    const char* name;
    std::string code;  // empty: no file at all
    const char* inMessage;
  };
  const Case cases[] = {
      {"missing.lua", "", "cannot open"},
      {"syntax.lua", "function onCreate(\n", "syntax.lua:"},
      {"text.lua", "error('boom')\n", "boom"},
      {"number.lua", "error(42)\n", "42"},
      {"table.lua", "function onCreate() created = true end\nerror({})\n", "table"},
      {"boolean.lua", "error(false)\n", "boolean"},
      {"bytecode.lua", std::string("\x1bLJ\x02\x00\x03", 6), "wrong mode"},
      {"outside.lua", "", "leaves"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts.clear();
    std::shared_ptr<BriskoLua> s;
    if (std::string(c.name) == "outside.lua") {
      // Built by hand, since load would write a file, and this path has to be refused for climbing
      // out of its folder.
      s = std::make_shared<BriskoLua>("mods/../outside.lua");
    } else if (c.code.empty()) {
      s = std::make_shared<BriskoLua>(std::string("mods/scripts/") + c.name);
    } else {
      s = load(c.code, c.name);
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, "Error on .LUA script!");
    EXPECT_NE(alerts[0].second.find(c.inMessage), std::string::npos) << alerts[0].second;
    EXPECT_EQ(s->lua, nullptr);
    EXPECT_EQ(s->scriptName, "");
    // All entry points must accept a script that never started: a call gives 0, and set and stop
    // do nothing.
    EXPECT_EQ(s->call("onCreate", {}), Value(0));
    s->set("x", 1);
    s->stop();
  }
}

// --- Sandbox ----------------------------------------------------------------------------------------

TEST_F(LuaTest, NothingReachesFilesProcessesOrBytecodeAtTopLevelOrInAHook) {
  // The check gathers the name of whatever it can reach and returns the list with a few results of
  // permitted functions. It runs twice because the host's globals arrive in between and could
  // bring something back.
  const std::string probe =
      "local function check()\n"
      "  local found = {}\n"
      "  for _, n in ipairs({'io', 'package', 'require', 'debug', 'jit', 'ffi', 'dofile', 'loadfile', 'module'}) do\n"
      "    if _G[n] then found[#found + 1] = n end\n"
      "  end\n"
      "  if string.dump then found[#found + 1] = 'string.dump' end\n"
      "  if type(os) == 'table' then for k in pairs(os) do\n"
      "    if k ~= 'time' and k ~= 'clock' and k ~= 'date' and k ~= 'difftime' then found[#found + 1] = 'os.' .. k end\n"
      "  end end\n"
      "  local bin = loadstring('\\27LJ\\2\\0')\n"
      "  local bin2 = load('\\27LJ\\2\\0', 'x', 'b')\n"
      "  if bin or bin2 then found[#found + 1] = 'bytecode' end\n"
      "  local parts, i = {'return ', '1 + ', '1'}, 0\n"
      "  local sum = loadstring('return 1 + 1')() + load(function() i = i + 1; return parts[i] end)()\n"
      "  return {found = table.concat(found, ','), sum = sum, bits = bit.band(6, 3), fmt = string.format('%d', 7)}\n"
      "end\n"
      "atTop = check()\n"
      "function inHook() return check() end\n";
  auto s = load(std::string(kReader) + probe);
  ASSERT_NE(s->lua, nullptr);
  for (const Value& result : {global(*s, "atTop"), s->call("inHook", {})}) {
    EXPECT_EQ(result.get("found"), Value(""));
    // Each loader yields 2: one compiles 1 + 1 from a text, the other joins the same code from
    // pieces. Together they give 4, so plain source still loads. The band of 6 and 3 is 2.
    EXPECT_EQ(result.get("sum"), Value(4));
    EXPECT_EQ(result.get("bits"), Value(2));
    EXPECT_EQ(result.get("fmt"), Value("7"));
  }
}

TEST_F(LuaTest, AGlobalsTableWithMetamethodsCannotBreakTheHost) {
  // The metatable raises an error when an absent global is read or a new one is written. The host
  // must therefore go around metamethods, both for curBeat, which is new here, and for the lookup
  // of an undefined hook.
  auto s = load(
      "function onUpdate() return 2 end\n"
      "setmetatable(_G, {__index = function() error('no') end, __newindex = function() error('no') end})\n");
  ASSERT_NE(s->lua, nullptr);
  s->set("curBeat", 4);
  EXPECT_EQ(s->call("onUpdate", {}), Value(2));
  EXPECT_EQ(s->call("onMissing", {}), Value(0));
  EXPECT_FALSE(s->getBool("luaDebugMode"));
}

// --- Values both ways -------------------------------------------------------------------------------

TEST_F(LuaTest, HookResultsConvertByKind) {
  // One function returns a different kind of value for each key, so the rules can be compared side
  // by side. A table with positive whole keys becomes an array with null in its gaps. Any other
  // key turns it into a map with text keys.
  auto s = load(
      "function r(k)\n"
      "  if k == 'array' then return {10, 20} end\n"
      "  if k == 'hole' then return {[2] = 's'} end\n"
      "  if k == 'record' then return {a = 1, [3] = 2} end\n"
      "  if k == 'empty' then return {} end\n"
      "  if k == 'zero' then return {[0] = 'a', [1] = 'b'} end\n"
      "  if k == 'sparse' then return {[1e9] = 1} end\n"
      "  if k == 'cycle' then local t = {}; t.self = t; return t end\n"
      "  if k == 'two' then return 1, 2 end\n"
      "  if k == 'fn' then return print end\n"
      "  if k == 'stop' then return Function_Stop end\n"
      "end\n");
  EXPECT_EQ(s->call("r", {Value("array")}).toString(), "[10,20]");
  EXPECT_EQ(s->call("r", {Value("hole")}).toString(), "[null,s]");
  Value record = s->call("r", {Value("record")});
  EXPECT_EQ(record.get("a"), Value(1));
  EXPECT_EQ(record.get("3"), Value(2));
  // An empty table could be either kind and is read as a map.
  Value empty = s->call("r", {Value("empty")});
  EXPECT_TRUE(empty.isMap());
  EXPECT_EQ(empty.size(), 0u);
  Value zero = s->call("r", {Value("zero")});  // nothing dropped: key 0 makes it a keyed object
  EXPECT_EQ(zero.get("0"), Value("a"));
  EXPECT_EQ(zero.get("1"), Value("b"));
  // A lone key of 1e9 gives a map with one entry. As an array it would need a thousand million
  // places.
  EXPECT_EQ(s->call("r", {Value("sparse")}).get("1000000000"), Value(1));
  // A table that contains itself must still convert in finite time.
  EXPECT_TRUE(s->call("r", {Value("cycle")}).isMap());
  // Only the first of several results is kept, and it arrives as a float that compares equal to
  // the integer 1.
  EXPECT_TRUE(s->call("r", {Value("two")}).isFloat());
  EXPECT_EQ(s->call("r", {Value("two")}), Value(1));
  // A function cannot be converted and gives 0, the same as an undefined hook, whereas a hook that
  // returns nothing gives null.
  EXPECT_EQ(s->call("r", {Value("fn")}), Value(0));
  EXPECT_TRUE(s->call("r", {Value("none")}).isNull());
  EXPECT_EQ(s->call("r", {Value("stop")}), BriskoLua::Function_Stop);
}

TEST_F(LuaTest, ArgumentsReachHooksAsLuaValuesAndObjectsAsNil) {
  auto s = load(
      "function f(a, b, c, d, e, g, h, o)\n"
      "  return table.concat({type(a), tostring(b), tostring(c), tostring(d), e, #g, g[2], h.x, type(o)}, ' ')\n"
      "end\n");
  // Each argument has its own kind, and the script joins what it sees into one text, so a shifted
  // position or a wrong conversion shows up in a single comparison.
  Value map = Value::map();
  map.set("x", Value("y"));
  Value out = s->call("f", {Value(), Value(3), Value(2.5), Value(true), Value("text"),
                            Value::array({Value(1), Value(2)}), map, Value::object(std::make_shared<PlayState>())});
  EXPECT_EQ(out, Value("nil 3 2.5 true text 2 2 y nil"));
  // set follows the same rule as call: an engine object becomes nil, also when it sits inside an
  // array, and its neighbours keep their places.
  auto reader = load("function count() return {type(obj), held[1], type(held[2])} end\n", "r.lua");
  reader->set("held", Value::array({Value(1), Value::object(std::make_shared<PlayState>())}));
  reader->set("obj", Value::object(std::make_shared<PlayState>()));
  EXPECT_EQ(reader->call("count", {}).toString(), "[nil,1,nil]");
}

TEST_F(LuaTest, CallbackArgumentsFollowTheArgumentRules) {
  // Arguments from a script are converted by rules of their own, a little apart from those for
  // hook results.
  auto s = load(
      "function send(k)\n"
      "  if k == 1 then testRecord({10, 20, 30}, {[2] = 's'}, {}, {a = 1, [3.5] = 2}, 'ab\\0cd') end\n"
      "  if k == 2 then testRecord(3, 256, -2, 1.5, print) end\n"
      "  if k == 3 then local t = {}; t[1] = t; testRecord(t) end\n"
      "end\n");
  s->call("send", {Value(1)});
  ASSERT_EQ(lastArgs.size(), 5u);
  EXPECT_EQ(lastArgs[0].toString(), "[10,20,30]");
  EXPECT_EQ(lastArgs[1].toString(), "[null,s]");
  EXPECT_TRUE(lastArgs[2].isMap());
  EXPECT_EQ(lastArgs[3].get("a"), Value(1));
  // A fractional key is kept as the text 3.5 and makes the table a map.
  EXPECT_EQ(lastArgs[3].get("3.5"), Value(2));
  // The text ends at its first zero byte, so the script's five characters arrive as two.
  EXPECT_EQ(lastArgs[4], Value("ab"));
  s->call("send", {Value(2)});
  ASSERT_EQ(lastArgs.size(), 5u);
  // The number 3 arrives as an integer, while 256 and -2 arrive as floats of the same value. Code
  // that tests for an integer kind must allow for both.
  EXPECT_TRUE(lastArgs[0].isInt());
  EXPECT_TRUE(lastArgs[1].isFloat());
  EXPECT_TRUE(lastArgs[2].isFloat());
  EXPECT_EQ(lastArgs[3], Value(1.5));
  EXPECT_TRUE(lastArgs[4].isNull());
  s->call("send", {Value(3)});
  // Just the argument that was passed is there, without filling up to the five parameters. The
  // table that holds itself must convert without endless descent.
  ASSERT_EQ(lastArgs.size(), 1u);
  EXPECT_TRUE(lastArgs[0].isArray());
}

TEST_F(LuaTest, ParametersTakeTheirKindsDefaultAndTheCheckedConversion) {
  auto s = load(
      "function kinds(k)\n"
      "  if k == 1 then return testKinds() end\n"
      "  if k == 2 then return testKinds(0/0, 2, 5) end\n"
      "  if k == 3 then return testKinds(1e300, 0.5, true, 'dropped') end\n"
      "  if k == 4 then return testKinds(-7.9, false, nil) end\n"
      "end\n");
  EXPECT_EQ(s->call("kinds", {Value(1)}).toString(), "[0,false,null,0]");
  // Not a number becomes 0, any 2 counts as true, and the number 5 is accepted where a text is
  // wanted.
  EXPECT_EQ(s->call("kinds", {Value(2)}).toString(), "[0,true,5,3]");
  // 1e300 stops at the largest int, 0.5 counts as false, and the fourth argument is dropped, so
  // the count is 3.
  EXPECT_EQ(s->call("kinds", {Value(3)}).toString(), "[2147483647,false,true,3]");
  // The fraction is cut towards zero, so -7.9 gives -7. A nil that was passed still counts as an
  // argument, unlike in the first case.
  EXPECT_EQ(s->call("kinds", {Value(4)}).toString(), "[-7,false,null,3]");
}

TEST_F(LuaTest, SixArgumentsFailWithoutRunningAndResultsComeBack) {
  // The script's pcall catches the refusal, so the message can be compared exactly. The select
  // call tells a function that returns no value at all from one that returns nil: an object gives
  // a count of 0.
  auto s = load(
      "function six() local ok, err = pcall(testRecord, 1, 2, 3, 4, 5, 6) return {ok, err} end\n"
      "function results() return {testThree(), testRecord() == nil, testObject() == nil, select('#', testObject())} end\n");
  // Earlier tests may have raised the counter, so it starts from zero here.
  runs = 0;
  Value six = s->call("six", {});
  EXPECT_EQ(six.at(0), Value(false));
  EXPECT_EQ(six.at(1), Value("> 5 arguments is not supported"));
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(s->call("results", {}).toString(), "[3,true,true,0]");
}

TEST_F(LuaTest, ACallbackActsOnTheScriptThatCalledItAlsoFromACoroutine) {
  // The host writes luaDebugMode after the top level has run, so a value set there would be lost.
  // The script therefore keeps its choice in debugOn and copies it in onCreate.
  const std::string code =
      "function onCreate() luaDebugMode = debugOn end\n"
      "function who() return {testName(), coroutine.wrap(function() return testName() end)()} end\n"
      "function trace(t) testTrace(t) coroutine.wrap(function() testTrace(t .. ' (co)') end)() end\n";
  write("mods/scripts/on.lua", "debugOn = true\n" + code);
  write("mods/scripts/off.lua", "debugOn = false\n" + code);
  // Both scripts are open before either is called, so a callback that merely used the script
  // loaded last would answer with the wrong name.
  auto on = std::make_shared<BriskoLua>("mods/scripts/on.lua");
  auto off = std::make_shared<BriskoLua>("mods/scripts/off.lua");
  EXPECT_EQ(on->call("who", {}).toString(), "[mods/scripts/on.lua,mods/scripts/on.lua]");
  EXPECT_EQ(off->call("who", {}).toString(), "[mods/scripts/off.lua,mods/scripts/off.lua]");
  off->call("trace", {Value("from off")});
  on->call("trace", {Value("from on")});
  // The script with debug mode off adds nothing, from the main code or the coroutine. The newest
  // line stands first, so the coroutine's line comes before the one traced ahead of it.
  ASSERT_EQ(play().debugLines().size(), 2u);
  EXPECT_EQ(play().debugLines()[0], "from on (co)");
  EXPECT_EQ(play().debugLines()[1], "from on");
}

TEST_F(LuaTest, AThousandUndefinedHooksLeaveTheStackAsItWas) {
  auto s = load("function onUpdate(e) end\n");
  const int before = lua_gettop(s->lua);
  // Lua reports its memory as whole kilobytes and a remainder in bytes. Both are needed, as a leak
  // of a few bytes would not show in the kilobytes.
  auto memory = [&] { return lua_gc(s->lua, LUA_GCCOUNTB, 0) + 1024 * lua_gc(s->lua, LUA_GCCOUNT, 0); };
  // One call before measuring lets anything that is set up just once happen outside the
  // comparison.
  s->call("onPause", {});
  for (int i = 0; i < 1000; ++i) {
    lua_gc(s->lua, LUA_GCCOLLECT, 0);
    const int held = memory();
    EXPECT_EQ(s->call("onPause", {}), Value(0));
    ASSERT_EQ(memory(), held);  // nothing allocated, also after a collection
  }
  // These calls do find a function and pass an argument, so they test that the function, its
  // argument and its result are all taken off the stack again.
  for (int i = 0; i < 1000; ++i) s->call("onUpdate", {Value(0.016)});
  EXPECT_EQ(lua_gettop(s->lua), before);
}

// --- Errors, flags, stop ----------------------------------------------------------------------------

TEST_F(LuaTest, AnErrorInAHookIsLoggedOnceAndShownInDebugMode) {
  auto s = load(
      "function onBeatHit() error('bad beat') end\n"
      "function onStepHit() luaDebugMode = true; error('bad step') end\n");
  // Three rounds repeat both errors, yet each hook is logged once. In the first round onBeatHit
  // fails before debug mode is on, so it is logged but not shown. In the second it is shown for
  // the first time, ahead of the older onStepHit line. Logging and showing are thus remembered
  // apart.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->call("onBeatHit", {}), Value(0));
    EXPECT_EQ(s->call("onStepHit", {}), Value(0));
    s->call("onMissing", {});
  }
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("bad beat"), std::string::npos);
  EXPECT_NE(log[1].find("bad step"), std::string::npos);
  ASSERT_EQ(play().debugLines().size(), 2u);  // onBeatHit's first error came before debug mode
  EXPECT_NE(play().debugLines()[0].find("bad beat"), std::string::npos);
  EXPECT_NE(play().debugLines()[1].find("bad step"), std::string::npos);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(LuaTest, GetBoolAndTraceFollowTheScriptsFlags) {
  auto s = load("");
  struct Case {
    const char* code;
    bool value;
  };
  // Only the boolean true and the exact text true count. The number 1 and the upper-case text do
  // not, unlike in a plain Lua condition.
  for (const Case c : {Case{"true", true}, Case{"'true'", true}, Case{"1", false}, Case{"'TRUE'", false},
                       Case{"nil", false}}) {
    SCOPED_TRACE(c.code);
    auto t = load(std::string("function onCreate() flag = ") + c.code + " end\n", "flag.lua");
    EXPECT_EQ(t->getBool("flag"), c.value);
  }
  struct Trace {
    bool debug, deprecatedWarnings, ignoreCheck, deprecated, shown;
  };
  // A line is shown when debug mode is on or the check is ignored. A deprecated line also needs
  // deprecation warnings on, which is why the fourth row stays hidden although both other
  // conditions hold.
  for (const Trace c : {Trace{false, true, false, false, false}, Trace{false, true, true, false, true},
                        Trace{true, true, false, false, true}, Trace{true, false, true, true, false},
                        Trace{true, true, true, true, true}}) {
    s->set("luaDebugMode", c.debug);
    s->set("luaDeprecatedWarnings", c.deprecatedWarnings);
    // Lines pile up across the rows, so each row measures just its own growth.
    const size_t before = play().debugLines().size();
    s->luaTrace("line", c.ignoreCheck, c.deprecated);
    EXPECT_EQ(play().debugLines().size() - before, c.shown ? 1u : 0u);
  }
}

TEST_F(LuaTest, StopClosesOnceAndWaitsForTheScriptsOwnCode) {
  auto s = load("function f() local open = testStop(); return {open, 5} end\n");
  Value r = s->call("f", {});
  EXPECT_EQ(r.toString(), "[true,5]");  // still open inside its own call
  EXPECT_EQ(s->lua, nullptr);           // closed when the call returned
  // A second stop must not close the state again, and later calls and lookups fall back to 0 and
  // false.
  s->stop();
  EXPECT_EQ(s->call("f", {}), Value(0));
  EXPECT_FALSE(s->getBool("luaDebugMode"));
}

}  // namespace lua_tests
