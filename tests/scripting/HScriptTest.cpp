// The song's hscript runner: run once, functions called by name, failures reported the way the game
// reports them (one alert for the program, silence for a function).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/System.h"
#include "kit/Timer.h"
#include "scripting/HScript.h"

namespace brisko {
namespace {

using kit::Value;

// Collects what the runner reports through its two channels, alerts and log lines, so each test
// can check both what was said and what was kept silent. The script is held by shared_ptr because
// tests also hand it to scripts as an object value.
struct HScriptFixture : ::testing::Test {
  HScriptFixture() {
    kit::setAlertHook([this](const std::string& title, const std::string& text) { alerts.push_back(title + "|" + text); });
    kit::setLogSink([this](const std::string& line) { log.push_back(line); });
    script = std::make_shared<HScript>();
  }
  // Both hooks capture this fixture. The destructor body runs before the members are destroyed, so
  // neither hook can write into a list that is gone.
  ~HScriptFixture() override {
    kit::setAlertHook(nullptr);
    kit::setLogSink(nullptr);
  }
  // Title and text are joined with "|", as in "HSCRIPT ERROR!1111|hscript:2: ...", so one
  // comparison covers both.
  std::vector<std::string> alerts;
  std::vector<std::string> log;
  std::shared_ptr<HScript> script;
};

TEST_F(HScriptFixture, FunctionsAreCalledByName) {
  script->runScript("function f() return 7; function add(a, b) return a + b;");
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(script->executeFunc("f").asInt(), 7);
  // No argument, a null and an empty array all mean a call without arguments. A filled array is
  // spread over the parameters: [2, 3] becomes a = 2, b = 3 and gives 5.
  EXPECT_EQ(script->executeFunc("f", Value()).asInt(), 7);
  EXPECT_EQ(script->executeFunc("f", Value::array()).asInt(), 7);
  EXPECT_EQ(script->executeFunc("add", Value::array({Value(2), Value(3)})).asInt(), 5);
  // An unknown name gives null and, unlike a function that fails, leaves no log line.
  EXPECT_TRUE(script->executeFunc("missing").isNull());
  EXPECT_TRUE(alerts.empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(HScriptFixture, AFailingFunctionGivesNullWithoutAlertAndOneLogLine) {
  script->runScript("function bad() return nothing.x; function notEnough(a) return a; var n = 1;");
  // Three failures of the same function must add one log line in all, so a function called on
  // every beat cannot flood the log.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(script->executeFunc("bad").isNull());
  EXPECT_TRUE(script->executeFunc("notEnough").isNull());
  // A name holding no function fails the same quiet way.
  script->setVariable("number", 5);
  EXPECT_TRUE(script->executeFunc("number").isNull());
  EXPECT_TRUE(alerts.empty());
  // One line each for bad, notEnough and number, although five calls failed.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NE(log[0].find("bad"), std::string::npos);
  EXPECT_NE(log[0].find("hscript:1: Unknown variable: nothing"), std::string::npos);
}

TEST_F(HScriptFixture, ASyntaxErrorAlertsOnceAndDefinesNothing) {
  script->runScript("function f() return 1;\nfunction g() {");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "HSCRIPT ERROR!1111|hscript:2: Unexpected token: \"<eof>\"");
  EXPECT_FALSE(script->hscript->variables.has("f"));
}

TEST_F(HScriptFixture, ARunTimeErrorAlertsAndKeepsWhatWasStoredBefore) {
  script->runScript("function before() return 1;\nstored = 2;\nmissing();\nfunction after() return 3;");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "HSCRIPT ERROR!1111|hscript:3: Unknown variable: missing");
  EXPECT_EQ(script->executeFunc("before").asInt(), 1);
  EXPECT_EQ(script->hscript->variables.get("stored").asInt(), 2);
  EXPECT_TRUE(script->executeFunc("after").isNull());
}

TEST_F(HScriptFixture, VariablesSetByTheGameAndSharedBetweenPrograms) {
  script->setVariable("curBeat", 0);
  script->setVariable("songName", "tutorial");
  // The top-level var copies curBeat once, while the program runs, so seen keeps giving 0. The
  // body of now reads the variable at the call and gives 4 after the change.
  script->runScript("var seenAtTop = curBeat; function seen() return seenAtTop; function now() return curBeat; "
                    "songName = songName + '!';");
  EXPECT_EQ(script->hscript->variables.get("songName").asString(), "tutorial!");
  script->setVariable("curBeat", 4);
  EXPECT_EQ(script->executeFunc("seen").asInt(), 0);
  EXPECT_EQ(script->executeFunc("now").asInt(), 4);
  // A second program shares and overwrites the same table.
  script->runScript("function now() return -curBeat; function extra() return songName;");
  // The new now has replaced the old one and returns -4, while seen from the first program remains
  // callable.
  EXPECT_EQ(script->executeFunc("now").asInt(), -4);
  EXPECT_EQ(script->executeFunc("extra").asString(), "tutorial!");
  EXPECT_EQ(script->executeFunc("seen").asInt(), 0);
}

TEST_F(HScriptFixture, EndlessLoopsEndInTheBudgetError) {
  script->hscript->setStepBudget(5000);
  script->runScript("function spin() { while (true) {} }\nfunction ok() return 1;\n\nwhile (true) {}");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "HSCRIPT ERROR!1111|hscript:4: Script ran too long");
  EXPECT_TRUE(script->executeFunc("spin").isNull());
  // The budget starts afresh for a run: ok works although two loops before it ran out. The failure
  // inside spin is logged and raises no second alert.
  EXPECT_EQ(script->executeFunc("ok").asInt(), 1);
  EXPECT_EQ(alerts.size(), 1u);
  ASSERT_EQ(log.size(), 2u);  // the alert's own log line and the failing function's
  EXPECT_NE(log[1].find("hscript:1: Script ran too long"), std::string::npos);
}

TEST_F(HScriptFixture, DestroyEndsEverything) {
  kit::TimerManager timers;
  auto timer = std::make_shared<kit::Timer>(&timers);
  // The map is shared between this value and the script's variable, so the hits added by the
  // script can be read here.
  Value box = Value::map();
  box.set("hits", 0);
  script->setVariable("timer", Value::object(timer));
  script->setVariable("box", box);
  // The timer is set for three firings, 0.1 s apart. One happens before destroy and brings hits to
  // 1; the second, after it, must not make it 2.
  script->runScript("timer.start(0.1, function(t) box.hits += 1, 3); function f() return 1;");
  ASSERT_TRUE(alerts.empty());
  timers.update(0.1);
  EXPECT_EQ(box.get("hits").asInt(), 1);
  script->destroy();
  EXPECT_EQ(script->hscript, nullptr);
  EXPECT_FALSE(script->exists);
  timers.update(0.1);  // the timer outlives the runner: its callback does nothing
  EXPECT_EQ(box.get("hits").asInt(), 1);
  EXPECT_TRUE(script->executeFunc("f").isNull());
  script->setVariable("x", 1);
  // The text has a syntax error that would normally raise an alert. After destroy the runner
  // ignores the program altogether, so the list stays empty.
  script->runScript("x = 2; nonsense(");
  EXPECT_TRUE(alerts.empty());
  timer->destroy();
}

// Uses the runner through reflection, the way a script holding it as an object would: methods and
// fields are looked up by their names. With base = 10, plus(5) gives 15.
TEST_F(HScriptFixture, MembersAnswerByName) {
  Value self = Value::object(script);
  kit::Reflect::callMethod(self, "setVariable", {Value("base"), Value(10)});
  kit::Reflect::callMethod(self, "runScript", {Value("function plus(n) return base + n;")});
  EXPECT_EQ(kit::Reflect::callMethod(self, "executeFunc", {Value("plus"), Value::array({Value(5)})}).asInt(), 15);
  Value interp = kit::Reflect::getField(self, "hscript");
  ASSERT_TRUE(interp.isObject());
  EXPECT_EQ(kit::Reflect::getField(interp, "variables").get("base").asInt(), 10);
  kit::Reflect::callMethod(self, "destroy", {});
  EXPECT_TRUE(kit::Reflect::getField(self, "hscript").isNull());
  EXPECT_TRUE(kit::Reflect::callMethod(self, "executeFunc", {Value("plus")}).isNull());
}

TEST_F(HScriptFixture, AScriptThatDestroysItsRunnerMidwayEndsQuietly) {
  script->setVariable("runner", Value::object(script));
  // The program removes its own interpreter while it is still being run by it. The call has to
  // return normally, and later, though defined before that point, can no longer be called. The
  // fixture's own pointer keeps the runner object itself alive.
  script->runScript("function later() return 1; runner.destroy(); var after = 2;");
  EXPECT_EQ(script->hscript, nullptr);
  EXPECT_TRUE(script->executeFunc("later").isNull());
}

}  // namespace
}  // namespace brisko
