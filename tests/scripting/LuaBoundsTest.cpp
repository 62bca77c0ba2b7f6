// Scripts past their bounds: code that never returns (compiled loops, coroutines, loops behind
// the script's own pcall and pattern calls that backtrack included), memory past the state's
// bound, and script files that are not files. Each stops only the script at fault, with one
// line; the others go on answering.
#include <sys/stat.h>

#include <algorithm>

#include "LuaFixture.h"
#include "scripting/LuaBounds.h"
#include "support/Watchdog.h"

namespace lua_tests {

namespace {

// A script that counts the frames it heard and answers for them.
const char* kNeighbour =
    "frames = 0\n"
    "function onUpdate() frames = frames + 1 end\n"
    "function count() return frames end\n";

}  // namespace

class LuaBounds : public LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    saved_ = brisko::luaLimits();
    // Small bounds, so each case ends in a moment; the game ships LuaLimits' own.
    brisko::luaLimits().seconds = 0.25;
    brisko::luaLimits().bytes = size_t(32) << 20;
  }
  void TearDown() override {
    brisko::luaLimits() = saved_;
    LuaTest::TearDown();
  }

  int linesWith(const std::string& a, const std::string& b) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
      return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
    }));
  }

  // One frame of the play screen's hook to every script.
  void frame() { play().callOnLuas("onUpdate", {Value(1.0 / 60)}); }

  // Loads the hostile script beside a neighbour, runs two frames and checks that only the hostile
  // one stopped, with one line naming it and `function`.
  void expectStoppedAlone(const std::string& code, const std::string& function, const std::string& reason) {
    log.clear();
    alerts.clear();
    play().luaArray.clear();
    auto neighbour = load(kNeighbour, "neighbour.lua");
    auto hostile = load(code, "hostile.lua");
    play().luaArray = {hostile, neighbour};
    frame();
    EXPECT_EQ(hostile->lua, nullptr);
    if (function == "top level") {
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_NE(alerts[0].second.find("hostile.lua: its top level " + reason), std::string::npos) << alerts[0].second;
    } else {
      EXPECT_TRUE(alerts.empty());
      EXPECT_EQ(linesWith("hostile.lua: " + function + " ", reason), 1) << ::testing::PrintToString(log);
    }
    EXPECT_EQ(neighbour->call("count", {}), Value(1.0));
    frame();  // the next frame runs, the neighbour still answers
    EXPECT_EQ(neighbour->call("count", {}), Value(2.0));
    EXPECT_EQ(hostile->call("onUpdate", {}), Value(0));
  }

 private:
  brisko::LuaLimits saved_;
};

TEST_F(LuaBounds, CodeThatNeverReturnsStopsOnlyItsOwnScript) {
  struct Case {
    const char* name;
    const char* code;
    const char* function;
  };
  const Case cases[] = {
      {"a loop at the top level", "while true do end\n", "top level"},
      {"a loop in onCreate", "function onCreate() while true do end end\n", "onCreate"},
      {"a loop in onUpdate", "function onUpdate() while true do end end\n", "onUpdate"},
      {"a loop in a coroutine", "function onUpdate() coroutine.wrap(function() while true do end end)() end\n",
       "onUpdate"},
      {"a counted loop hot enough to be compiled",
       "function warm() local s = 0 for i = 1, 1e6 do s = s + i end return s end\n"
       "function onUpdate() warm() for i = 1, 1e15 do end end\n",
       "onUpdate"},
      {"a loop that catches its own stop with pcall",
       "function onUpdate() while true do pcall(function() while true do end end) end end\n", "onUpdate"},
      {"a loop that catches its own stop with xpcall and loops in the handler",
       "function onUpdate() while true do xpcall(function() while true do end end, function() while true do end end) "
       "end end\n",
       "onUpdate"},
      {"a loop that resumes looping coroutines",
       "function onUpdate() while true do coroutine.resume(coroutine.create(function() while true do end end)) end "
       "end\n",
       "onUpdate"},
      // One pattern call that backtracks for minutes: the matcher looks at the same clock.
      {"a pattern that backtracks at the top level", "local s = ('a'):rep(2000) s:find(('a-'):rep(3) .. 'b')\n",
       "top level"},
      {"a pattern that backtracks in onUpdate",
       "function onUpdate() string.find(('a'):rep(2000), ('a-'):rep(3) .. 'b') end\n", "onUpdate"},
      {"a backtracking gsub behind the script's own pcall",
       "function onUpdate() while true do pcall(string.gsub, ('a'):rep(2000), ('a-'):rep(3) .. 'b', '') end end\n",
       "onUpdate"},
      {"a backtracking gmatch", "function onUpdate() for x in ('a'):rep(2000):gmatch(('a-'):rep(3) .. 'b') do end end\n",
       "onUpdate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Watchdog watchdog(30, c.name);
    expectStoppedAlone(c.code, c.function, "ran longer than 0.25 seconds");
  }
}

TEST_F(LuaBounds, AScriptsClockStandsStillWhileAnotherScriptRuns) {
  testing_support::Watchdog watchdog(30, "a hook that reaches a looping script");
  // The caller's own work after the event takes many hook checks: had its clock run on while the
  // other script looped, it would be stopped too.
  auto caller = load(std::string(kNeighbour) +
                         "function onUpdate() frames = frames + 1; triggerEvent('probe', '', ''); "
                         "local s = 0 for i = 1, 1e5 do s = s + i end end\n",
                     "caller.lua");
  auto looper = load("function onEvent() while true do end end\n", "looper.lua");
  play().luaArray = {caller, looper};
  caller->call("onUpdate", {});
  EXPECT_EQ(looper->lua, nullptr);
  EXPECT_EQ(linesWith("looper.lua: onEvent ", "ran longer than"), 1);
  ASSERT_NE(caller->lua, nullptr);
  EXPECT_EQ(linesWith("caller.lua", "ran longer than"), 0);
  EXPECT_EQ(caller->call("count", {}), Value(1.0));
}

TEST_F(LuaBounds, MemoryPastTheBoundStopsTheScriptAndFreesIt) {
  struct Case {
    const char* name;
    const char* code;
    const char* function;
  };
  const Case cases[] = {
      {"distinct texts kept at the top level",
       "keep = {} for i = 1, 1e9 do keep[i] = string.rep('x', 1048576) .. i end\n", "top level"},
      {"distinct texts kept in onUpdate",
       "function onUpdate() keep = {} for i = 1, 1e9 do keep[i] = string.rep('x', 1048576) .. i end end\n",
       "onUpdate"},
      {"one text far past the bound", "function onUpdate() big = string.rep('x', 1e9) end\n", "onUpdate"},
      {"texts kept behind the script's own pcall",
       "function onUpdate() keep = {} while true do pcall(function() "
       "for i = 1, 1e9 do keep[#keep + 1] = string.rep('y', 1048576) .. i end end) end end\n",
       "onUpdate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Watchdog watchdog(30, c.name);
    expectStoppedAlone(c.code, c.function, "used more than 32 MB of memory");
  }

  // Under the bound a script keeps what it made.
  auto modest = load(std::string(kReader) + "keep = string.rep('z', 4 * 1048576) .. '!'\n", "modest.lua");
  ASSERT_NE(modest->lua, nullptr) << ::testing::PrintToString(alerts);
  EXPECT_EQ(global(*modest, "keep").asString().size(), 4u * 1048576 + 1);
}

TEST_F(LuaBounds, NoFinaliserCanBeMadeToRunWhereNoHookReaches) {
  testing_support::Watchdog watchdog(30, "newproxy");
  auto s = load(std::string(kReader) + "function make() local p = newproxy(true) end\n");
  EXPECT_TRUE(global(*s, "newproxy").isNull());
  s->call("make", {});
  EXPECT_NE(s->lua, nullptr);
  EXPECT_EQ(linesWith("ERROR (make)", "newproxy"), 1);
}

TEST_F(LuaBounds, AScriptPathThatIsNoFileIsSkippedWithOneLine) {
  testing_support::Watchdog watchdog(30, "a pipe named like a script");
  const fs::path dir = fs::path(brisko::Paths::contentRoot()) / "mods" / "scripts";
  ASSERT_EQ(::mkfifo((dir / "pipe.lua").c_str(), 0600), 0);
  fs::create_directories(dir / "folder.lua");
  for (const char* name : {"pipe.lua", "folder.lua"}) {
    SCOPED_TRACE(name);
    log.clear();
    alerts.clear();
    BriskoLua s(std::string("mods/scripts/") + name);
    EXPECT_EQ(s.lua, nullptr);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(linesWith(std::string("mods/scripts/") + name, "skipped"), 1) << ::testing::PrintToString(log);
  }
}

}  // namespace lua_tests
