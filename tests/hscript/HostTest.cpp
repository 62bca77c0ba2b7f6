// Scripts reaching game objects through the reflection registry, and the game calling script functions.
#include <gtest/gtest.h>

#include "ScriptRun.h"
#include "kit/Log.h"

namespace hscript::test {

// A class registered only for these tests.
struct Probe {
  // Script reads and writes of f pass through the counting accessors registered below. C++ code
  // that touches f directly leaves gets and sets unchanged.
  double f = 0;
  int gets = 0;
  int sets = 0;
  // Raised by the registered constructor alone, so the Probe the fixture makes with make_shared is
  // not counted. Nothing resets it, so it runs on across the tests of one process.
  static int created;
  kit::Value callback;
};
int Probe::created = 0;

}  // namespace hscript::test

using hscript::test::Probe;

KIT_REFLECT_CLASS(Probe, "test.hscript.Probe") {
  cls.property(
      "f",
      [](Probe& p) {
        ++p.gets;
        return p.f;
      },
      [](Probe& p, double v) {
        ++p.sets;
        p.f = v;
      });
  cls.readonly("gets", [](Probe& p) { return p.gets; });
  cls.readonly("sets", [](Probe& p) { return p.sets; });
  cls.field("callback", &Probe::callback);
  // Changes p.f directly, so a script call to add moves neither gets nor sets.
  cls.method("add", [](Probe& p, double d) { p.f += d; return p.f; });
  // Calls back into whatever function the script stored (re-entry through the game).
  cls.method("fire", [](Probe& p, std::vector<kit::Value>& args) { return p.callback.call(args); });
  cls.staticReadonly("created", [] { return Probe::created; });
  cls.constructor([](double start) {
    auto p = std::make_shared<Probe>();
    p->f = start;
    ++Probe::created;
    return p;
  });
}

namespace hscript::test {
namespace {

struct HostFixture : ::testing::Test {
  // The script variable o and the member probe share one object, so a test can run script text and
  // then inspect the effects from C++.
  HostFixture() {
    in = std::make_shared<Interp>();
    giveRuntimeClasses(*in);
    probe = std::make_shared<Probe>();
    in->variables.set("o", kit::Value::object(probe));
    // Binds the short name; the registered dotted name is also usable in new, as the table below
    // shows.
    in->variables.set("Probe", kit::Reflect::classValue("test.hscript.Probe"));
    in->variables.set("FlxEase", kit::Reflect::classValue("flixel.tweens.FlxEase"));
  }
  std::string go(const std::string& text) { return run(*in, text); }
  std::shared_ptr<Interp> in;
  std::shared_ptr<Probe> probe;
};

TEST_F(HostFixture, CompoundFieldWriteRunsGetterAndSetterOnce) {
  EXPECT_EQ(go("o.f += 1; o.f"), "float:1");
  EXPECT_EQ(probe->gets, 2);  // the compound read, then the final read
  EXPECT_EQ(probe->sets, 1);
  probe->gets = probe->sets = 0;
  // Postfix ++ gives the value from before the write: f goes from 1 to 2 and the result is
  // float:1, from one read.
  EXPECT_EQ(go("o.f++"), "float:1");
  EXPECT_EQ(probe->gets, 1);
  EXPECT_EQ(probe->sets, 1);
  EXPECT_DOUBLE_EQ(probe->f, 2);
}

TEST_F(HostFixture, FieldsMethodsStaticsAndConstruction) {
  struct Row {
    const char* program;
    const char* expected;
  };
  // The rows share one interpreter and one Probe, so their order matters. The refused text write
  // leaves f at 0, add(2.5) makes it 2.5, and the stored method m, which keeps its object, makes
  // it 3.5. The two new rows must come before Probe.created for it to read 2.
  const Row rows[] = {
      {"o.missing", "null"},
      {"o.nope = 1", "hscript:1: Invalid field: nope"},
      {"o.f = \"text\"", "hscript:1: Invalid value for f: expected a number, got string"},
      {"o.add(2.5)", "float:2.5"},
      {"var m = o.add; m(1)", "float:3.5"},
      {"o.nothing()", "hscript:1: Cannot call nothing (null)"},
      {"new test.hscript.Probe(4).f", "float:4"},
      {"new Probe(5).f", "float:5"},
      {"Probe.created", "int:2"},
      {"var e = FlxEase.quadOut; e(0.5)", "float:0.75"},
      {"function apply(fn, t) return fn(t); apply(FlxEase.quadOut, 1)", "float:1"},
      {"new Missing()", "hscript:1: Unknown variable: Missing"},
  };
  for (const Row& r : rows) EXPECT_EQ(go(r.program), r.expected) << r.program;
}

TEST_F(HostFixture, ScriptFunctionsAreValuesTheGameCalls) {
  // The closing 0 gives the setup a known result, so a failure in it stops the test here.
  ASSERT_EQ(go("function twice(x) return x * 2; o.callback = function(a) return a + 1; 0"), "int:0");
  kit::Value twice = in->variables.get("twice");
  EXPECT_EQ(describe(twice.call({kit::Value(21)})), "int:42");
  EXPECT_EQ(describe(probe->callback.call({kit::Value(1)})), "int:2");
  // Re-entry: the script calls the game, which calls the script back.
  EXPECT_EQ(go("o.fire(41)"), "int:42");
}

TEST_F(HostFixture, ACallbackThatFailsGivesNullAndTheGameGoesOn) {
  std::vector<std::string> log;
  kit::setLogSink([&](const std::string& m) { log.push_back(m); });
  ASSERT_EQ(go("o.callback = function() return missing + 1; 0"), "int:0");
  // An error in a callback started from C++ comes back as null, not as an exception.
  EXPECT_TRUE(probe->callback.call({}).isNull());
  EXPECT_TRUE(probe->callback.call({}).isNull());
  kit::setLogSink(nullptr);
  ASSERT_EQ(log.size(), 1u);  // logged once, not once per call
  EXPECT_NE(log[0].find("hscript:1: Unknown variable: missing"), std::string::npos);
  // Inside a script the same error reaches the script with its own line.
  EXPECT_EQ(go("\ntry o.fire() catch (e : Dynamic) e"), "string:Unknown variable: missing");
  EXPECT_EQ(go("\no.fire()"), "hscript:1: Unknown variable: missing");
}

TEST_F(HostFixture, FunctionsOutlivingTheirInterpreterDoNothing) {
  ASSERT_EQ(go("var count = 0; o.callback = function() { count++; return count; }; 0"), "int:0");
  EXPECT_EQ(describe(probe->callback.call({})), "int:1");
  // probe->callback still holds the function after this. Calling it must give null both while the
  // disposed interpreter exists and once it is gone.
  in->dispose();
  EXPECT_TRUE(probe->callback.call({}).isNull());
  in.reset();
  EXPECT_TRUE(probe->callback.call({}).isNull());
}

TEST_F(HostFixture, DisposeBreaksTheCyclesOfFunctionsAndTheirScopes) {
  // Two functions capturing each other keep each other (and what they captured) alive on their own.
  auto held = std::make_shared<Probe>();
  std::weak_ptr<Probe> weakHeld = held;
  in->variables.set("held", kit::Value::object(held));
  // Drops the test's own reference, so from here on script values alone keep the object alive.
  held.reset();
  // b captures a and keep, and a is then set to a function that returns b, which closes the cycle.
  // Clearing the global held leaves the captured keep as the owner.
  ASSERT_EQ(go("var keep = held; var a = null; var b = function() return [a, keep]; a = function() return b; "
               "function top() return a; held = null; 0"),
            "int:0");
  EXPECT_FALSE(weakHeld.expired());
  std::weak_ptr<Interp> weakIn = in;
  in->dispose();
  in.reset();
  // Expires only if no function in the cycle owns the interpreter.
  EXPECT_TRUE(weakIn.expired());
  EXPECT_TRUE(weakHeld.expired());
}

}  // namespace
}  // namespace hscript::test
