// Note-type scripts past their time bound during the chart editor's test play: each stops with one
// line naming it, the test play goes on and the other note types' scripts still act. A script path
// that is a pipe is skipped.
#include <sys/stat.h>

#include <algorithm>

#include "EditorPlayFixture.h"
#include "kit/Log.h"
#include "scripting/LuaBounds.h"
#include "support/Watchdog.h"

namespace editor_play_tests {

// Runs note-type scripts that overrun a shortened Lua time bound, or that can't be read as files,
// and checks what gets reported. Setup cuts the bound and collects log lines, which the tests then
// search by script name and message. The bound and the log sink are shared by the whole process,
// so teardown puts both back.
class EditorLuaBounds : public EditorPlayTest {
 protected:
  void SetUp() override {
    EditorPlayTest::SetUp();
    // Copied before the next line changes it, since luaLimits() hands out the live settings.
    saved_ = brisko::luaLimits();
    brisko::luaLimits().seconds = 0.25;
    kit::setLogSink([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to go before the fixture does.
    kit::setLogSink(nullptr);
    brisko::luaLimits() = saved_;
    EditorPlayTest::TearDown();
  }
  // Both texts must be in the same line, and a line counts once however often they occur in it.
  int linesWith(const std::string& a, const std::string& b) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
      return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
    }));
  }

  std::vector<std::string> log;

 private:
  brisko::LuaLimits saved_;
};

TEST_F(EditorLuaBounds, ANoteTypeScriptThatNeverReturnsStopsAndTheTestPlayGoesOn) {
  testing_support::Watchdog watchdog(60, "looping note-type scripts in the test play");
  writeMod("custom_notetypes/Dim.lua", "function onCreate() setPropertyFromGroup('playerStrums', 0, 'alpha', 0.25) end");
  writeMod("custom_notetypes/Top.lua", "while true do end");
  writeMod("custom_notetypes/Spin.lua", "function onCreate() while true do end end");
  // This loop is finite, but at a billion passes a second 1e15 of them would take over eleven
  // days.
  writeMod("custom_notetypes/Counted.lua", "function onCreate() for i = 1, 1e15 do end end");
  auto chart = chartOf(100, 4);
  const char* types[] = {"Top", "Spin", "Dim", "Counted"};
  for (int lane = 0; lane < 4; ++lane) row(*chart, 0, 2000 + 100 * lane, lane, 0, kit::Value(types[lane]));
  auto p = play(chart);
  // Only the top-level overrun raises an alert; the two in onCreate are looked for in the log.
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].second.find("Top.lua: its top level ran longer than 0.25 seconds"), std::string::npos)
      << alerts[0].second;
  EXPECT_EQ(linesWith("Spin.lua: onCreate ", "ran longer than 0.25 seconds"), 1) << ::testing::PrintToString(log);
  EXPECT_EQ(linesWith("Counted.lua: onCreate ", "ran longer than 0.25 seconds"), 1);
  // The other note type's script acted, and the test play runs on.
  EXPECT_DOUBLE_EQ(p->playerStrums->members[0]->alpha(), 0.25);
  const double before = Conductor::songPosition;
  stepFor(0.5);
  EXPECT_GT(Conductor::songPosition, before);
  EXPECT_EQ(EditorPlayState::instance, p);
  EXPECT_TRUE(p->liveScripts().empty());
}

TEST_F(EditorLuaBounds, ANoteTypeScriptThatIsAPipeIsSkipped) {
  testing_support::Watchdog watchdog(60, "a pipe named like a note-type script");
  // mkfifo makes no parent folders, so a script written first ensures custom_notetypes exists.
  writeMod("custom_notetypes/Dim.lua", "x = 1");
  const fs::path pipe = fs::path(brisko::Paths::contentRoot()) / "mods/custom_notetypes/Pipe.lua";
  // Nothing writes to this pipe, so an ordinary blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  brisko::EditorLua runner("mods/custom_notetypes/Pipe.lua");
  EXPECT_EQ(runner.lua, nullptr);
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(linesWith("Pipe.lua", "skipped"), 1) << ::testing::PrintToString(log);
  EXPECT_EQ(runner.call("onCreate", {}), kit::Value(0));
}

}  // namespace editor_play_tests
