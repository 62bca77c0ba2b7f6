// Scripts that recurse, nest or loop without end: each ends in an error, never in a native stack
// overflow or a hang, on a small thread stack too.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "ScriptRun.h"

namespace hscript::test {
namespace {

// Runs fn on a thread whose whole stack is 512 KB.
void onSmallStack(const std::function<void()>& fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 512 * 1024);
  pthread_t thread;
  // The lambda captures nothing, so it converts to the plain function pointer that pthread_create
  // takes; the work travels through the void pointer.
  auto body = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  // Passes the address of the caller's function, which stays valid because the join below waits
  // for the thread. The const_cast is needed only to fit void*, and body casts back to const.
  ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&fn)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  // n must not be negative, since the cast would turn it into an enormous size.
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct Deep {
  std::string name;
  std::string program;
  std::string expected;
};

std::vector<Deep> deepPrograms() {
  return {
      {"recursion", "function r(n) return n == 0 ? 0 : 1 + r(n - 1);\nr(100000)", "hscript:1: Stack overflow"},
      {"parentheses", "1 +\n" + repeat("(", 100000) + "1" + repeat(")", 100000), "hscript:2: Expression nested too deeply"},
      {"sum", "0\n+" + repeat("1+", 100000) + "1", "hscript:2: Expression nested too deeply"},
      {"else if", "var x = 0;\nif (x == 1) 1" + repeat(" else if (x == 1) 1", 100000), "hscript:2: Expression nested too deeply"},
      {"blocks", repeat("{", 100000) + repeat("}", 100000), "hscript:1: Expression nested too deeply"},
      {"prefix", repeat("!", 100000) + "true", "hscript:1: Expression nested too deeply"},
      {"mutual recursion through the game",
       "function r(n) return o.fire(n);\no.callback = r;\nr(0)", "hscript:1: Stack overflow"},
  };
}

struct Fire {
  kit::Value callback;
};

}  // namespace
}  // namespace hscript::test

// The game calling a script function back: re-entry through host code.
KIT_REFLECT_CLASS(hscript::test::Fire, "test.hscript.Fire") {
  cls.field("callback", &hscript::test::Fire::callback);
  // Returns the callback's result, so o.fire(n) in a script passes through C++ on each level of
  // the recursion.
  cls.method("fire", [](hscript::test::Fire& f, std::vector<kit::Value>& args) { return f.callback.call(args); });
}

namespace hscript::test {
namespace {

TEST(HScriptLimits, DeepProgramsEndInAnErrorOnASmallStack) {
  for (const Deep& d : deepPrograms()) {
    std::string got;
    // The interpreter is created and released inside the thread, so its teardown has to fit the
    // small stack too. The result is kept outside and compared after the join.
    onSmallStack([&] {
      auto in = std::make_shared<Interp>();
      in->variables.set("o", kit::Value::object(std::make_shared<Fire>()));
      got = run(*in, d.program);
    });
    EXPECT_EQ(got, d.expected) << d.name;
  }
}

TEST(HScriptLimits, CallDepthIsLimitedOnAnyStack) {
  auto in = std::make_shared<Interp>();
  // The limit lies between these two depths: 500 nested calls must work and 5000 must not.
  EXPECT_EQ(run(*in, "function r(n) return n == 0 ? 0 : 1 + r(n - 1); r(500)"), "int:500");
  EXPECT_EQ(run(*in, "function r(n) return n == 0 ? 0 : 1 + r(n - 1); r(5000)"), "hscript:1: Stack overflow");
  // The interpreter is whole again afterwards, and a script cannot catch the overflow.
  EXPECT_EQ(run(*in, "function r(n) return try r(n + 1) catch (e : Dynamic) -1; r(0)"), "hscript:1: Stack overflow");
  // Here r is the endless version from the previous run. That it is still found, and overflows
  // again, shows that globals survive an overflow.
  EXPECT_EQ(run(*in, "r(3) + 1"), "hscript:1: Stack overflow");
  EXPECT_EQ(run(*in, "1 + 1"), "int:2");
}

TEST(HScriptLimits, EndlessLoopsRunOutOfSteps) {
  auto in = std::make_shared<Interp>();
  // Small enough to make the endless loops end quickly, yet large enough for the 9000 passes
  // below.
  in->setStepBudget(10000);
  EXPECT_EQ(run(*in, "var x = 0;\nwhile (true) {}"), "hscript:2: Script ran too long");
  EXPECT_EQ(run(*in, "\n\nfor (i in 0...100000000) {}"), "hscript:3: Script ran too long");
  EXPECT_EQ(run(*in, "do {} while (true)"), "hscript:1: Script ran too long");
  // The budget is per entry: the next call starts afresh; a script cannot catch running out.
  EXPECT_EQ(run(*in, "var n = 0; for (i in 0...9000) n++; n"), "int:9000");
  EXPECT_EQ(run(*in, "try { while (true) {} } catch (e : Dynamic) 1"), "hscript:1: Script ran too long");
  ASSERT_EQ(run(*in, "function spin() { while (true) {} } function ok() return 1; 0"), "int:0");
  // Calling through the interpreter directly throws the error to C++, where run turns it into
  // text.
  EXPECT_THROW(in->call(in->variables.get("spin"), {}), Error);
  EXPECT_EQ(describe(in->call(in->variables.get("ok"), {})), "int:1");
}

TEST(HScriptLimits, TheDefaultBudgetHoldsAMillionPassLoop) {
  auto in = std::make_shared<Interp>();
  // The true sum, 499999500000, does not fit an int; taken modulo 2^32 it is 1783293664. The next
  // program starts from 0.0, so it adds floats and gets the full sum.
  EXPECT_EQ(run(*in, "var s = 0; for (i in 0...1000000) s += i; s"), "int:1783293664");
  EXPECT_EQ(run(*in, "var s = 0.0; for (i in 0...1000000) s += i; s"), "float:499999500000");
}

TEST(HScriptLimits, HugeArraysAndTextsAreRefused) {
  auto in = std::make_shared<Interp>();
  // An array write past the end fills the gap with nulls, so this single assignment would
  // otherwise ask for a billion elements. The next two programs double their value 40 times, so
  // the length has to be checked while they grow.
  EXPECT_EQ(run(*in, "var a = []; a[1000000000] = 1"), "hscript:1: Invalid array index: 1000000000");
  EXPECT_EQ(run(*in, "var s = \"xxxxxxxxxxxxxxxx\"; for (i in 0...40) s += s; s.length"), "hscript:1: String too long");
  EXPECT_EQ(run(*in, "var a = [1]; for (i in 0...40) a = a.concat(a); a.length"), "hscript:1: Array too long");
}

TEST(HScriptLimits, DeepValuesAreFreedOnASmallStack) {
  std::string got;
  onSmallStack([&] {
    auto in = std::make_shared<Interp>();
    // Builds two chains 200000 levels deep, one of objects and one of arrays, then drops the
    // variables that hold them. Freeing such a chain with one native call per level would overrun
    // the thread's stack.
    got = run(*in, "var root = {}; var c = root; for (i in 0...200000) { c.next = {}; c = c.next; }\n"
                   "var list = []; var l = list; for (i in 0...200000) { var n = []; l.push(n); l = n; }\n"
                   "root = null; c = null; list = null; l = null; 1");
    // Released inside the thread, so whatever the interpreter still holds is also freed on the
    // small stack.
    in.reset();
  });
  EXPECT_EQ(got, "int:1");
}

// Eight-megabyte texts: kept, they pass the interpreter's bound after some sixty; made and dropped,
// any number may be.
TEST(HScriptLimits, WhatAScriptHoldsIsBounded) {
  const std::string big = "var s = \"xxxxxxxx\"; while (s.length < 8000000) s += s;\n";
  struct Case {
    const char* name;
    std::string program;
    std::string expected;
  };
  // The rows differ in what keeps the texts alive: a local array, a map, a global object or a
  // captured scope. The last row makes 400 texts, far more than could be held at once, but t drops
  // each before long, so it finishes.
  const std::vector<Case> cases = {
      {"a list of texts", big + "var keep = []; for (i in 0...2000) keep.push(s + i); keep.length",
       "hscript:2: Script memory exhausted"},
      {"a map of texts", big + "var keep = [0 => ''];\nfor (i in 0...2000) keep.set(i, s + i); 0",
       "hscript:3: Script memory exhausted"},
      {"a global object", big + "keep = {}; for (i in 0...2000) keep['k' + i] = s + i; 0",
       "hscript:2: Script memory exhausted"},
      {"captured by a function", big + "var keep = []; var f = function() return keep; for (i in 0...2000) f().push(s + i); 0",
       "hscript:2: Script memory exhausted"},
      {"not caught", big + "try { var keep = []; for (i in 0...2000) keep.push(s + i); } catch (e : Dynamic) 1; 0",
       "hscript:2: Script memory exhausted"},
      {"made and dropped", big + "var n = 0; for (i in 0...400) { var t = s + i; n++; } n", "int:400"},
  };
  for (const Case& c : cases) {
    auto in = std::make_shared<Interp>();
    giveRuntimeClasses(*in);
    EXPECT_EQ(run(*in, c.program), c.expected) << c.name;
    if (c.expected.find("exhausted") != std::string::npos) {
      // Stopped for good: the globals are gone and a later call does nothing.
      EXPECT_EQ(in->variables.size(), 0u) << c.name;
      // Unlike a stack overflow, after which the interpreter goes on working, running out of
      // memory ends it: even the program 1 gives null instead of int:1.
      EXPECT_EQ(run(*in, "1"), "null") << c.name;
    }
  }
}

}  // namespace
}  // namespace hscript::test
