/*
 * Pins down how a dynamically typed value converts, prints, compares and shares its contents.
 * Reading a scalar as another kind gives a default, while arrays and maps are handles: assignment
 * shares the contents, clone() copies them deeply, and equality asks whether two handles are the
 * same container. The later tests lean on that sharing to build cycles and very deep chains, then
 * check that printing, cloning and freeing cope with them. Each test builds its own values, so
 * they can run in any order.
 */
#include "kit/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kit::Value;

TEST(Value, KindsAndConversions) {
  struct Case {
    Value v;
    Value::Type type;
    bool b;
    std::int64_t i;
    double n;
    std::string s;
  };
  // Kinds don't cross: true reads as 0 and 42 reads as false. Floats lose their fraction towards
  // zero, so -2.75 becomes -2. The largest unsigned 64-bit number doesn't fit the signed integer,
  // so it is stored as a float and clamps when read back as one.
  const Case cases[] = {
      {Value(), Value::Type::Null, false, 0, 0, ""},
      {Value(true), Value::Type::Bool, true, 0, 0, ""},
      {Value(42), Value::Type::Int, false, 42, 42, ""},
      {Value(std::int64_t(1) << 40), Value::Type::Int, false, std::int64_t(1) << 40, 1099511627776.0, ""},
      {Value(-2.75), Value::Type::Float, false, -2, -2.75, ""},
      {Value(1.5f), Value::Type::Float, false, 1, 1.5, ""},
      {Value("text"), Value::Type::String, false, 0, 0, "text"},
      {Value(std::string_view("view")), Value::Type::String, false, 0, 0, "view"},
      {Value(18446744073709551615ull), Value::Type::Float, false, INT64_MAX, 18446744073709551615.0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v.toString());
    EXPECT_EQ(c.v.type(), c.type);
    EXPECT_EQ(c.v.asBool(), c.b);
    EXPECT_EQ(c.v.asInt(), c.i);
    EXPECT_EQ(c.v.asNumber(), c.n);
    EXPECT_EQ(c.v.asString(), c.s);
  }
  // Defaults for other kinds, never a throw.
  EXPECT_EQ(Value("1").asInt(7), 7);
  EXPECT_EQ(Value(1).asBool(true), true);
  EXPECT_EQ(Value(true).asString("d"), "d");
  // NaN and infinity give the caller's default, while a finite number that is too large clamps to
  // the limit.
  EXPECT_EQ(Value(std::nan("")).asInt(-1), -1);
  EXPECT_EQ(Value(INFINITY).asInt(-1), -1);
  EXPECT_EQ(Value(1e300).asInt(), INT64_MAX);
  // A null character pointer makes a Null value, not an empty string.
  EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNull());
}

TEST(Value, DisplayForm) {
  Value m = Value::map();
  m.set("a", 1);
  m.set("b", Value::array({Value(1.5), Value("x"), Value()}));
  // A whole float prints without a decimal point, so 2.0 and 2 look alike. Strings inside
  // containers are unquoted, which makes this form fit for display but not for reading back.
  const std::pair<Value, std::string> cases[] = {
      {Value(), "null"},          {Value(true), "true"},    {Value(false), "false"},
      {Value(1), "1"},            {Value(2.0), "2"},        {Value(1.5), "1.5"},
      {Value(0.1), "0.1"},        {Value(-0.5), "-0.5"},    {Value(1e21), "1e+21"},
      {Value(std::nan("")), "NaN"}, {Value(-INFINITY), "-Infinity"},
      {Value::array({Value(1), Value(2)}), "[1,2]"},      {m, "{a: 1, b: [1.5,x,null]}"},
      {Value::function([](std::vector<Value>&) { return Value(); }), "<function>"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(v.toString(), text);
}

TEST(Value, ArraysAreSharedAndCloneIsDeep) {
  Value a = Value::array({Value(1), Value::array({Value(2)})});
  Value alias = a;
  alias.push(3);
  // The push went through the alias, yet the first handle sees three elements.
  EXPECT_EQ(a.size(), 3u);
  EXPECT_EQ(a.at(2).asInt(), 3);
  EXPECT_TRUE(a.at(99).isNull());
  EXPECT_TRUE(Value(5).at(0).isNull());
  // Indexing with brackets gives a writable slot, so a bad index throws where at() returns Null.
  EXPECT_THROW(a[99], std::out_of_range);
  a[0] = "first";
  EXPECT_EQ(alias.at(0).asString(), "first");

  Value copy = a.clone();
  copy[0] = "changed";
  // The copy has its own inner array; had clone() stopped at the top level, the original's would
  // have grown to two.
  copy[1].push(9);
  EXPECT_EQ(a.at(0).asString(), "first");
  EXPECT_EQ(a.at(1).size(), 1u);
  EXPECT_FALSE(copy == a);
  EXPECT_TRUE(alias == a);

  Value grown;  // a null Value becomes an array on push
  grown.push(1);
  EXPECT_TRUE(grown.isArray());
}

TEST(Value, CyclesPrintAndCloneWithoutRecursingForever) {
  Value a = Value::array();
  a.push(1);
  // The array now holds a handle to itself, so dropping the outside handles alone would not free
  // it.
  a.push(a);
  EXPECT_EQ(a.toString(), "[1,[...]]");
  Value c = a.clone();
  ASSERT_TRUE(c.at(1).isArray());
  EXPECT_TRUE(c.at(1) == c);  // the copy keeps the shape: its element is itself
  EXPECT_FALSE(c == a);
  a.arrayItems()->clear();  // break the cycles so the test does not leak
  c.arrayItems()->clear();
}

// Nesting as deep as a script can build: freeing, cloning, printing and writing walk no native stack
// per level (a chain of 200,000 overflowed it before, 50,000 under the address sanitizer).
TEST(Value, DeepNestingIsFreedClonedAndPrintedWithoutRecursion) {
  constexpr int kDepth = 200000;
  for (const char* kind : {"map", "array", "mixed"}) {
    SCOPED_TRACE(kind);
    Value root = Value::map();
    // Both handles start on the same map; cur moves down the chain while root keeps the top.
    Value cur = root;
    for (int i = 0; i < kDepth; ++i) {
      Value next = (std::string(kind) == "array" || (std::string(kind) == "mixed" && i % 2)) ? Value::array()
                                                                                           : Value::map();
      // The current container decides how the link is stored. In the mixed chain, even steps add
      // maps and odd steps add arrays.
      if (cur.isMap())
        cur.set("next", next);
      else
        cur.push(next);
      cur = next;
    }
    // Lets go of the innermost container, so the chain hangs from root alone.
    cur = Value();
    EXPECT_LT(root.toString().size(), 20000u);  // printing stops at its depth bound
    Value copy = root.clone();
    Value walk = copy;
    int depth = 0;
    while (walk.size() > 0) {
      walk = walk.isMap() ? walk.get("next") : walk.at(0);
      ++depth;
    }
    // Unlike printing, cloning has no depth bound: every level must be there.
    EXPECT_EQ(depth, kDepth);
    // The walk ended on the copy's innermost container; it is released so the next line drops the
    // last handle to the copy.
    walk = Value();
    copy = Value();  // freed through the destructor's queue
    root = Value::array();  // and through an assignment over the last holder
  }
  // A chain whose links are still held elsewhere is only counted down, never freed twice.
  Value a = Value::map(), b = Value::map();
  a.set("next", b);
  b.set("x", 1);
  // Frees the outer map and its link, but b still holds the inner one, which must keep its
  // contents.
  a = Value();
  EXPECT_EQ(b.get("x").asInt(), 1);
}

TEST(Value, MapsKeepInsertionOrderAndTellMissingFromNull) {
  Value m = Value::map();
  m.set("zeta", 1);
  // A key stored with Null counts as present: has() and find() tell it from a missing key, which
  // get() alone can't be relied on to do.
  m.set("alpha", Value());
  m["mid"] = 3;
  m.set("zeta", 10);  // an existing key keeps its place
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
  EXPECT_TRUE(m.has("alpha"));
  EXPECT_TRUE(m.get("alpha").isNull());
  EXPECT_FALSE(m.has("missing"));
  EXPECT_EQ(m.find("missing"), nullptr);
  ASSERT_NE(m.find("alpha"), nullptr);
  EXPECT_EQ(m.get("zeta").asInt(), 10);
  EXPECT_TRUE(m.erase("zeta"));
  EXPECT_FALSE(m.erase("zeta"));
  std::string order;
  for (const auto& [k, v] : m.entries()) order += k + ",";
  EXPECT_EQ(order, "alpha,mid,");

  Value fresh;
  fresh["k"] = 1;  // a null Value becomes a map
  EXPECT_TRUE(fresh.isMap());
  Value number = 5;
  // Brackets turn Null into a map, but a value of another kind is refused rather than overwritten.
  EXPECT_THROW(number["k"], std::logic_error);
}

TEST(Value, LargeMapsStayOrderedAndFindable) {
  Value m = Value::map();
  for (int i = 0; i < 2000; ++i) m.set("k" + std::to_string(i), i);
  // Removing every second key leaves 1000 odd ones. Lookups must still reach the right entries
  // after so many removals, and the order must still run from k1 to k1999.
  for (int i = 0; i < 2000; i += 2) ASSERT_TRUE(m.erase("k" + std::to_string(i)));
  ASSERT_EQ(m.size(), 1000u);
  for (int i = 0; i < 2000; ++i) {
    const Value* v = m.find("k" + std::to_string(i));
    if (i % 2) {
      ASSERT_NE(v, nullptr) << i;
      EXPECT_EQ(v->asInt(), i);
    } else {
      EXPECT_EQ(v, nullptr) << i;
    }
  }
  EXPECT_EQ(m.entries().front().first, "k1");
  EXPECT_EQ(m.entries().back().first, "k1999");
}

TEST(Value, Equality) {
  // Integers and floats compare by number, but a string or a Null doesn't equal a number that
  // looks like it.
  EXPECT_TRUE(Value(1) == Value(1.0));
  EXPECT_TRUE(Value("a") == Value(std::string("a")));
  EXPECT_FALSE(Value("1") == Value(1));
  EXPECT_FALSE(Value() == Value(0));
  EXPECT_TRUE(Value() == Value(nullptr));
  EXPECT_FALSE(Value(std::nan("")) == Value(std::nan("")));
  EXPECT_FALSE(Value::array() == Value::array());  // identity
  EXPECT_FALSE(Value::map() == Value::map());
}

TEST(Value, Functions) {
  Value add = Value::function([](std::vector<Value>& args) {
    return Value(args.at(0).asInt() + args.at(1).asInt());
  });
  EXPECT_TRUE(add.isFunction());
  EXPECT_EQ(add.call({Value(2), Value(3)}).asInt(), 5);
  // Calling something that isn't a function gives Null and doesn't throw.
  EXPECT_TRUE(Value(3).call({}).isNull());
  Value same = add;
  // Functions compare by identity too, and a copy refers to the same one.
  EXPECT_TRUE(same == add);
}
