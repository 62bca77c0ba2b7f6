// The song script language: programs and what they give (a value or the rendered error).
#include <gtest/gtest.h>

#include "ScriptRun.h"
#include "kit/Log.h"

namespace hscript {
namespace {

using test::run;

// The expected text names the kind before the value, so int:2 and float:2 are different results
// and a row checks the type as well. Null stands alone, and an uncaught error starts with hscript:
// and a line number.
struct Case {
  const char* program;
  const char* expected;
};

// Uses the run that takes no interpreter; tests that need state to last between programs pass
// their own. EXPECT lets the remaining rows run after a mismatch, and the program text is printed
// to tell which row failed.
void runTable(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(run(c.program), c.expected) << c.program;
}

// A function sees later changes to a variable it captured, so f gives 2, but not a top-level var
// declared after it, so g fails on y. A loop makes a fresh i for each pass: fs[0]() + fs[2]() is 0
// + 2. Plain assignment to an undeclared name creates a variable that outlives the function, as
// counter shows, while ++ and += need the name to exist already.
TEST(HScriptLanguage, ScopesAndFunctions) {
  // Too few required arguments is an error, a missing optional one is null, and surplus ones are
  // dropped: f(1, 2, 3) adds 1 and 2. A body without return gives the value of its last
  // expression.
  runTable({
      {"var x = 1; function f() return x; x = 2; f()", "int:2"},
      {"function g() return y; var y = 3; g()", "hscript:1: Unknown variable: y"},
      {"function f(a, b) {} f(1)", "hscript:1: Invalid number of parameters. Got 1, required 2 for function 'f'"},
      {"function f(a, b) return a + b; f(1, 2, 3)", "int:3"},
      {"function f(a, ?b) return b; f(1)", "null"},
      {"function f() { 1; 2; } f()", "int:2"},
      {"var fs = []; for (i in 0...3) fs.push(function() return i); fs[0]() + fs[2]()", "int:2"},
      {"function fib(n) return n < 2 ? n : fib(n - 1) + fib(n - 2); fib(15)", "int:610"},
      {"function outer() { function inner(n) return n == 0 ? 0 : 1 + inner(n - 1); return inner(5); } outer()", "int:5"},
      {"var f = (a, b) -> a * b; f(3, 4)", "int:12"},
      {"var g = () -> 5; g()", "int:5"},
      {"var h = x -> x + 1; h(1)", "int:2"},
      {"var x = 1; { var x = 2; } x", "int:1"},
      {"function f() { counter = 7; } f(); counter", "int:7"},
      {"var n = 0; function inc() n++; inc(); inc(); n", "int:2"},
      {"var a = 1, b = 2; a + b", "int:3"},
      {"var u = null; u()", "hscript:1: Cannot call u (null)"},
      {"var s = 5; s()", "hscript:1: Cannot call s (int)"},
      {"x", "hscript:1: Unknown variable: x"},
      {"\n\nx", "hscript:3: Unknown variable: x"},
      {"x++", "hscript:1: Unknown variable: x"},
      {"x += 1", "hscript:1: Unknown variable: x"},
      {"1 = 2", "hscript:1: Invalid operator: ="},
      {"new sys.io.File()", "hscript:1: Unknown variable: sys.io.File"},
      {"Sys.command(\"ls\")", "hscript:1: Unknown variable: Sys"},
      {"return 4; 5", "int:4"},
  });
}

// Conditions hold for true alone: the number 1 takes the else branch, 1 && true is false, and !0
// is true. A switch case does not fall into the next, and a switch or if with nothing chosen gives
// null. Break and continue do not cross a function boundary, so continue in f is an error even
// though it parses.
TEST(HScriptLanguage, Control) {
  // The array loop looks at the length again on each pass: a grows from one element to four while
  // it runs, so n ends at 4. A range whose start is past its end runs no passes. Any object with
  // hasNext and next can be looped over, but a string cannot. A comprehension skips passes whose
  // if has no else and fails. X and Y are undefined, so they count as false in #if.
  runTable({
      {"if (1) \"a\" else \"b\"", "string:b"},
      {"if (true) \"a\" else \"b\"", "string:a"},
      {"if (false) 1", "null"},
      {"if (true) 1; else 2", "int:1"},
      {"!0", "bool:true"},
      {"!true", "bool:false"},
      {"1 && true", "bool:false"},
      {"var x = 0; while (true) { x++; if (x > 3) break; } x", "int:4"},
      {"var s = 0; for (i in 0...5) { if (i == 2) continue; s += i; } s", "int:8"},
      {"var i = 0; do i++ while (i < 3); i", "int:3"},
      {"var n = 0; for (i in 5...2) n++; n", "int:0"},
      {"var a = [1]; var n = 0; for (v in a) { if (a.length < 4) a.push(v); n++; } n", "int:4"},
      {"var s = 0; for (v in [1, 2].iterator()) s += v; s", "int:3"},
      {"var o = {hasNext: function() return false, next: function() return 1}; for (v in o) v; 1", "int:1"},
      {"for (c in \"abc\") c", "hscript:1: Invalid iterator: abc"},
      {"switch (2) { case 1, 2: \"x\"; default: \"y\"; }", "string:x"},
      {"switch (1) { case 1: \"a\"; case 2: \"b\"; }", "string:a"},
      {"switch (9) { case 1: \"a\"; }", "null"},
      {"switch (9) { case 1: \"a\"; default: \"d\"; }", "string:d"},
      {"try throw \"boom\" catch (e : Dynamic) e", "string:boom"},
      {"try null.x catch (e : Dynamic) e", "string:Invalid access to field x"},
      {"var r = 0; for (i in 0...3) try { if (i == 1) continue; r += i; } catch (e : Dynamic) {} r", "int:2"},
      {"throw \"bad\"", "hscript:1: bad"},
      {"break", "hscript:1: Invalid break"},
      {"function f() continue; f()", "hscript:1: Invalid continue"},
      {"[for (i in 0...3) i * 2]", "array:[0,2,4]"},
      {"[for (i in 0...5) if (i % 2 == 0) i]", "array:[0,2,4]"},
      {"var n = 0; [while (n < 2) n++]", "array:[0,1]"},
      {"#if X 1 #else 2 #end", "int:2"},
      {"#if !X 1 #else 2 #end", "int:1"},
      {"#if (X || Y) 1 #elseif X 2 #else 3 #end", "int:3"},
  });
}

// Division gives a float even when exact, as in 6 / 3. The compound forms -=, *=, /= and %= also
// give floats from whole numbers, while += and <<= keep them int. Whole-number arithmetic wraps at
// 32 bits: 65536 * 65536 is 2^32 and becomes 0. A decimal literal too large for an int turns into
// a float, but a hexadecimal one wraps, so 0xFFFFFFFF is -1.
TEST(HScriptLanguage, NumbersAndOperators) {
  // The % operator binds tighter than *: 2 * 3 % 4 is 2 * 3, giving 6, where left-to-right
  // grouping would give 2. Adding runs left to right and turns to text at the first string, hence
  // n12 but 3n. Null may be compared or joined to a string, but arithmetic on it is an error.
  // Arrays are equal by identity, not by content.
  runTable({
      {"7 / 2", "float:3.5"},
      {"6 / 3", "float:2"},
      {"5 % 0", "hscript:1: Mod by 0 Error."},
      {"5.5 % 2", "float:1.5"},
      {"-7 % 3", "int:-1"},
      {"2 * 3 % 4", "int:6"},
      {"1 + 2 % 3", "int:3"},
      {"x = 5; x -= 1; x", "float:4"},
      {"var t = 5; t /= 2; t", "float:2.5"},
      {"var t = 3; t *= 2; t", "float:6"},
      {"var t = 7; t %= 4; t", "float:3"},
      {"var t = 1; t += 2; t", "int:3"},
      {"var t = 1; t <<= 4; t", "int:16"},
      {"var i = 1; i++; i", "int:2"},
      {"var i = 1.5; ++i", "float:2.5"},
      {"var i = 1; i++", "int:1"},
      {"\"n\" + 1 + 2", "string:n12"},
      {"1 + 2 + \"n\"", "string:3n"},
      {"\"a\" + 1.5 + null + true", "string:a1.5nulltrue"},
      {"\"a\" + [1, 2]", "string:a[1,2]"},
      {"0x7FFFFFFF + 1", "int:-2147483648"},
      {"0xFFFFFFFF", "int:-1"},
      {"0xFF00FF00 < 0", "bool:true"},
      {"2147483648", "float:2147483648"},
      {"2e3", "float:2000"},
      {"1.5e3", "float:1500"},
      {".5 + 5.", "float:5.5"},
      {"65536 * 65536", "int:0"},
      {"var a = 2; a*-1", "int:-2"},
      {"var a = true; var b = false; a&&!b", "bool:true"},
      {"var x = 3; x+-1", "int:2"},
      {"!!true", "bool:true"},
      {"-2 * 3", "int:-6"},
      {"1 + 1 == 2 ? \"y\" : \"n\"", "string:y"},
      {"var x = false ? 1 : 2; x", "int:2"},
      {"1 << 31", "int:-2147483648"},
      {"-1 >>> 28", "int:15"},
      {"-16 >> 2", "int:-4"},
      {"~0", "int:-1"},
      {"5 & 3 | 8", "int:9"},
      {"1 == 1.0", "bool:true"},
      {"\"1\" == 1", "bool:false"},
      {"null == null", "bool:true"},
      {"[1] == [1]", "bool:false"},
      {"\"b\" > \"a\"", "bool:true"},
      {"null < 1", "bool:false"},
      {"1 + null", "hscript:1: Invalid operator: +"},
      {"null * 2", "hscript:1: Invalid operator: *"},
      {"-\"a\"", "hscript:1: Invalid operator: -"},
      {"true + 1", "hscript:1: Invalid operator: +"},
      {"0...3", "object:Iterator"},
  });
}

// Single quotes do not interpolate, though escapes still work in them. The joined substring row is
// ell, el and lo: substring swaps reversed bounds and a negative substr start counts from the end.
// Writing past the end of an array fills the gap with null, and reading past it gives null. The
// remove method takes a value, not an index, so remove(1) on [-1, 0, 1, 2] leaves [-1, 0, 2].
TEST(HScriptLanguage, StringsArraysObjectsAndMaps) {
  // Looping over a map gives its values; keys() gives the keys. Map methods win over entries of
  // the same name, so m.get still works when a key is called get. Object keys match by identity: a
  // new {} does not find k. The pop and shift row shows operands evaluated left to right: 3 + 1 *
  // 10 + 1 * 100 is 113. Std.int cuts toward zero, so 3 and -3 cancel.
  runTable({
      {"'a\\tb'.length", "int:3"},
      {"'$x'", "string:$x"},
      {"\"a\nb\".split(\"\\n\")", "array:[a,b]"},
      {"\"abc\".charAt(1) + \"abc\".charCodeAt(0)", "string:b97"},
      {"\"hello\".substr(1, 3) + \"hello\".substring(3, 1) + \"hello\".substr(-2)", "string:ellello"},
      {"\"Hi\".toUpperCase() + \"Hi\".toLowerCase()", "string:HIhi"},
      {"\"banana\".indexOf(\"an\") * 10 + \"banana\".lastIndexOf(\"an\")", "int:13"},
      {"[1, 2, 3].join(\"-\")", "string:1-2-3"},
      {"var a = [3, 1, 2]; a.sort((x, y) -> x - y); a", "array:[1,2,3]"},
      {"[1, 2, 3].map(x -> x * 2)", "array:[2,4,6]"},
      {"[1, 2, 3, 4].filter(x -> x % 2 == 0)", "array:[2,4]"},
      {"var a = []; a[2] = 1; a", "array:[null,null,1]"},
      {"[1, 2][5]", "null"},
      {"var a = [1, 2, 3]; a.pop() + a.shift() * 10 + a.length * 100", "int:113"},
      {"var a = [1, 2, 3, 4]; a.splice(1, 2).concat(a.slice(-1))", "array:[2,3,4]"},
      {"var a = [1, 2]; a.insert(0, 0); a.unshift(-1); a.remove(1); a", "array:[-1,0,2]"},
      {"[1, 2].contains(2) && [1, 2].indexOf(5) == -1", "bool:true"},
      {"var a = [1, 2]; var b = a.copy(); b.reverse(); a.concat(b)", "array:[1,2,2,1]"},
      {"var o = {a: 1}; o.b = 2; o.a + o.b", "int:3"},
      {"{}", "map:{}"},
      {"var o = {}; o.missing", "null"},
      {"var o = {f: function(x) return x * 3}; o.f(2)", "int:6"},
      {"null.x", "hscript:1: Invalid access to field x"},
      {"var n = null; n.f()", "hscript:1: Invalid access to field f"},
      {"[1 => \"a\", \"b\" => 2]", "hscript:1: Inconsistent key types"},
      {"[1 => \"a\", 2]", "hscript:1: => expected"},
      {"var r = 0; for (v in [\"k\" => 5]) r = v; r", "int:5"},
      {"var m = [1 => \"a\", 2 => \"b\"]; var t = 0; for (k in m.keys()) t += k; t", "int:3"},
      {"var m = [\"x\" => 1, \"y\" => 2]; var s = \"\"; for (k in m.keys()) s += k; s", "string:xy"},
      {"var m = [\"get\" => 1]; m.get(\"get\") + (m.exists(\"nope\") ? 10 : 0)", "int:1"},
      {"var m = [\"a\" => 1]; m.set(\"b\", 2); m.remove(\"a\"); m[\"c\"] = 3; m", "object:[b => 2, c => 3]"},
      {"var k = {}; var m = [k => 1]; m.get(k) + (m.exists({}) ? 10 : 0)", "int:1"},
      {"var m = [\"n\" => 1]; m[\"n\"] += 4; m[\"n\"]", "int:5"},
      {"Std.int(3.7) + Std.int(-3.7)", "int:0"},
      {"Std.parseInt(\"0x10\") + Std.parseInt(\" 12px\")", "int:28"},
      {"Std.parseInt(\"abc\")", "null"},
      {"Std.parseFloat(\"1.5x\")", "float:1.5"},
      {"Std.string([1, 2]) + Std.string(null)", "string:[1,2]null"},
      {"Math.floor(-1.5) + Math.ceil(1.2) + Math.round(2.5)", "int:3"},
      {"Math.max(1, 2)", "float:2"},
      {"Math.abs(-3)", "float:3"},
      {"var r = Math.random(); r >= 0 && r < 1", "bool:true"},
  });
}

TEST(HScriptLanguage, SyntaxErrors) {
  // The last two rows are valid programs, kept here to show that comments are skipped between
  // tokens, even across a line end.
  runTable({
      {"{ x = 1 }", "hscript:1: Unexpected token: \"}\""},
      {"try 1 catch (e) 2", "hscript:1: Unexpected token: \")\""},
      {"try 1 catch (e : String) 2", "hscript:1: Unexpected token: \"String\""},
      {"import x.y;", "hscript:1: Unexpected token: \"x\""},
      {"var x:Int = 1;", "hscript:1: Unexpected token: \":\""},
      {"function f(a:Int) return a;", "hscript:1: Unexpected token: \":\""},
      {"function f(a = 1) return a;", "hscript:1: Unexpected token: \"=\""},
      {"@meta 1", "hscript:1: Unexpected token: \"@meta\""},
      {"1\n2", "hscript:2: Unexpected token: \"2\""},
      {"return }", "hscript:1: Unexpected token: \"}\""},
      {"switch (1) { default: 1; default: 2; }", "hscript:1: Unexpected token: \"default\""},
      {"'abc", "hscript:1: Unterminated string"},
      {"/* x", "hscript:1: Unterminated comment"},
      {"\"a\\qb\"", "hscript:1: Invalid character: 'q' (113)"},
      {"$x", "hscript:1: Invalid character: '$' (36)"},
      {"#if X 1", "hscript:1: Invalid preprocessor (Unclosed)"},
      {"1 + // comment\n 2", "int:3"},
      {"1 /* a */ + 2", "int:3"},
  });
}

TEST(HScriptLanguage, TopLevelVarsStayOutOfTheGlobalTable) {
  auto in = std::make_shared<Interp>();
  EXPECT_EQ(test::run(*in, "var hidden = 1; function shown() return hidden; 0"), "int:0");
  EXPECT_FALSE(in->variables.has("hidden"));
  ASSERT_TRUE(in->variables.get("shown").isFunction());
  // The run that declared hidden has ended, but shown still reaches it through its captured scope.
  EXPECT_EQ(test::describe(in->call(in->variables.get("shown"), {})), "int:1");
  // A value the host sets between two calls is seen inside the function.
  EXPECT_EQ(test::run(*in, "function beat() return curBeat * 2; 0"), "int:0");
  // When beat was declared curBeat did not exist; the name is looked up at call time, so 4 gives 8
  // and then 5 gives 10.
  in->variables.set("curBeat", 4);
  EXPECT_EQ(test::describe(in->call(in->variables.get("beat"), {})), "int:8");
  in->variables.set("curBeat", 5);
  EXPECT_EQ(test::describe(in->call(in->variables.get("beat"), {})), "int:10");
  // The built-in entries of a fresh interpreter.
  EXPECT_TRUE(in->variables.has("null") && in->variables.has("true") && in->variables.has("false"));
  EXPECT_TRUE(in->variables.get("trace").isFunction());
}

TEST(HScriptLanguage, TraceWritesTheLineAndValues) {
  std::vector<std::string> lines;
  kit::setLogSink([&](const std::string& m) { lines.push_back(m); });
  EXPECT_EQ(run("\ntrace(\"x\", 1, [2]);"), "null");
  kit::setLogSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "hscript:2: x, 1, [2]");
}

}  // namespace
}  // namespace hscript
