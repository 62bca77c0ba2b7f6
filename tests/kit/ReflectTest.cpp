/*
 * Drives the reflection layer by name: reads, writes, calls and construction go through strings,
 * and the tests then look at the real C++ members to see what happened. The small rt classes hold
 * plain data and counters, and the KIT_REFLECT_CLASS blocks give them the names the tests use. A
 * value comes in as a Value and is converted to the member's kind or refused; a refusal returns
 * false or null, with the reason in an optional error string and in Reflect::lastFailure. The last
 * failure and the rt::Settings statics outlive a single call, so lastFailure is read straight
 * after the call it belongs to.
 */
#include "kit/Reflect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using kit::Reflect;
using kit::Value;

// Small classes registered only for these tests.
namespace rt {

// Used both as a member inside Actor and as a static in Settings, so paths such as scale.x have to
// reach into a struct that is stored by value.
struct Vec {
  double x = 0, y = 0;
};

// Has virtual members, so the real class of an object can be found behind a pointer to Thing; the
// tests on derived classes rely on that. The enable_shared_from_this base is itself a cast target
// in one of them.
class Thing : public std::enable_shared_from_this<Thing> {
 public:
  virtual ~Thing() = default;
  int id = 0;
  std::string name = "thing";
  virtual std::string kind() const { return "thing"; }
};

// Its members cover the different conversions: numbers, a flag, a wrapping colour, a nested
// struct, object pointers, a list and values with setters.
class Actor : public Thing {
 public:
  double x = 0;
  int hits = 0;
  bool visible = true;
  // Unsigned, so a negative write wraps modulo 2^32: -65536 becomes 4294901760, which is
  // 0xFFFF0000.
  std::uint32_t color = 0xFFFFFFFF;
  Vec scale{1, 1};
  // Same type as buddy, but registered without nullable(), so writing null is refused here and
  // accepted there. It still starts out null until a test assigns it.
  std::shared_ptr<Actor> target;
  std::shared_ptr<Actor> buddy;
  std::string texture;
  // Counts runs of loadTexture, which is how a test tells a write that went through the setter
  // from one that just stored the string.
  int textureLoads = 0;
  std::vector<int> lanes{0, 1, 2, 3};
  int alphaSets = 0;

  double alpha() const { return alpha_; }
  // Clamps before storing and counts the call even if the value stays the same: 2.0 is kept as 1.0
  // and alphaSets goes up by one.
  void setAlpha(double a) {
    alpha_ = std::clamp(a, 0.0, 1.0);
    ++alphaSets;
  }
  void loadTexture(const std::string& t) {
    texture = t;
    ++textureLoads;
  }
  int add(int a, int b) { return a + b; }
  std::string kind() const override { return "actor"; }

 private:
  double alpha_ = 1;
};

class Hero : public Actor {
 public:
  int level = 1;
};

// Not registered: its objects are reached as the nearest registered class, Hero.
class Sidekick : public Hero {};

class Group : public Thing {
 public:
  std::vector<std::shared_ptr<Actor>> members;
};

// One declared field beside an open-ended one. The name fixed stays tied to the int, while
// undeclared names end up in extra.
struct Record {
  int fixed = 1;
  Value extra;
};

struct Settings {
  static bool downScroll;
  static int framerate;
  static std::string title;
  static Vec offset;
  // Holds the raw number behind the static field doubled, whose getter returns twice this value.
  static int doubledStore;
};
bool Settings::downScroll = false;
// The statics test expects this starting value after a refused write and before it stores 144, so
// the order of its steps matters.
int Settings::framerate = 60;
std::string Settings::title = "game";
Vec Settings::offset{};
int Settings::doubledStore = 0;

// Deliberately has no registration block below: its member must stay out of reach by name.
struct Unregistered {
  int secret = 42;
};

}  // namespace rt

KIT_REFLECT_CLASS(rt::Vec, "test.Vec") {
  cls.field("x", &rt::Vec::x);
  cls.field("y", &rt::Vec::y);
  cls.constructorOf<double, double>();
}

// Registers no constructor, so creating test.Thing by name must fail even though the class itself
// is known.
KIT_REFLECT_CLASS(rt::Thing, "test.Thing") {
  cls.field("id", &rt::Thing::id);
  cls.field("name", &rt::Thing::name);
  // Calls through a Thing reference, so virtual dispatch picks the override: on an Actor this
  // returns "actor".
  cls.method("kind", [](rt::Thing& t) { return t.kind(); });
}

KIT_REFLECT_CLASS(rt::Actor, "test.Actor") {
  // Links to Thing's registration, which is what makes id, name and kind reachable on an Actor
  // without declaring them again.
  cls.base<rt::Thing>();
  cls.field("x", &rt::Actor::x);
  cls.field("hits", &rt::Actor::hits);
  cls.field("visible", &rt::Actor::visible);
  cls.field("color", &rt::Actor::color);
  cls.field("scale", &rt::Actor::scale);
  cls.field("target", &rt::Actor::target);
  cls.field("buddy", &rt::Actor::buddy).nullable();
  cls.field("lanes", &rt::Actor::lanes);
  // Has both a member and a setter. A normal write runs loadTexture and raises textureLoads; a
  // bare write stores into the member and leaves the counter alone.
  cls.field("texture", &rt::Actor::texture).setter([](rt::Actor& a, const std::string& t) { a.loadTexture(t); });
  cls.field("textureLoads", &rt::Actor::textureLoads);
  cls.field("alphaSets", &rt::Actor::alphaSets);
  cls.property("alpha", [](rt::Actor& a) { return a.alpha(); }, [](rt::Actor& a, double v) { a.setAlpha(v); });
  // Computed from hits on each read and given no setter, so writes to it are refused.
  cls.readonly("hitsTwice", [](rt::Actor& a) { return a.hits * 2; });
  cls.method("add", &rt::Actor::add);
  // Takes the raw argument list, so it must deal with a missing argument itself: no argument adds
  // 1, otherwise the first one is added. From 0 hits, a call without arguments gives 1 and a
  // following call with 4 gives 5.
  cls.method("hit", [](rt::Actor& a, std::vector<Value>& args) {
    a.hits += args.empty() ? 1 : static_cast<int>(args[0].asInt());
    return Value(a.hits);
  });
  cls.method("moveBy", [](rt::Actor& a, double dx) { a.x += dx; });
  // The lambda has no return statement, so the int result is spelled out; without it the result
  // type would be deduced as void.
  cls.method("boom", [](rt::Actor&) -> int { throw std::runtime_error("boom!"); });
  // Takes one number and returns a shared pointer, so the caller's argument is converted first:
  // text such as "far" is refused with a message instead of building an actor.
  cls.constructor([](double x) {
    auto a = std::make_shared<rt::Actor>();
    a->x = x;
    return a;
  });
}

KIT_REFLECT_CLASS(rt::Hero, "test.Hero") {
  cls.base<rt::Actor>();
  cls.field("level", &rt::Hero::level);
  cls.constructorOf<>();
}

KIT_REFLECT_CLASS(rt::Group, "test.Group") {
  cls.base<rt::Thing>();
  cls.field("members", &rt::Group::members);
  // Serves paths that start with an index, such as [0].name. An index at or beyond the member
  // count gives null rather than reading outside the vector.
  cls.indexer([](rt::Group& g, std::int64_t i) {
    return i < static_cast<std::int64_t>(g.members.size()) ? Value::object(g.members[i]) : Value();
  }, nullptr);
}

KIT_REFLECT_CLASS(rt::Record, "test.Record") {
  cls.field("fixed", &rt::Record::fixed);
  // Returns a reference, not a copy, so a write to an undeclared name lands in the record itself
  // and can be read back later.
  cls.dynamic([](rt::Record& r) -> Value& { return r.extra; });
  cls.constructorOf<>();
}

KIT_REFLECT_CLASS(rt::Settings, "test.Settings") {
  cls.staticVar("downScroll", &rt::Settings::downScroll);
  cls.staticVar("framerate", &rt::Settings::framerate);
  cls.staticVar("title", &rt::Settings::title);
  cls.staticVar("offset", &rt::Settings::offset);
  // Goes through functions instead of a pointer to the variable, and the two are not mirror
  // images: storing 21 reads back as 42.
  cls.staticField("doubled", [] { return rt::Settings::doubledStore * 2; },
                  [](int v) { rt::Settings::doubledStore = v; });
  cls.staticReadonly("version", [] { return std::string("1.0"); });
  cls.staticMethod("sum", [](int a, int b) { return a + b; });
  // Receives the raw list, so nulls still count as arguments: two nulls give 2.
  cls.staticMethod("count", [](std::vector<Value>& args) { return Value(static_cast<int>(args.size())); });
}

namespace {

// Fresh objects for a test: one actor on its own, and a group of three others. The lone actor is
// not a member of the group.
struct World {
  std::shared_ptr<rt::Actor> actor = std::make_shared<rt::Actor>();
  std::shared_ptr<rt::Group> group = std::make_shared<rt::Group>();
  World() {
    // Gives the members x of 0, 10 and 20 and names m0 to m2, so a test can tell from the value
    // which index was reached.
    for (int i = 0; i < 3; ++i) {
      auto a = std::make_shared<rt::Actor>();
      a->x = i * 10;
      a->name = "m" + std::to_string(i);
      group->members.push_back(a);
    }
  }
};

}  // namespace

TEST(Reflect, FieldWritesConvertByKind) {
  // One write and its expected outcome. For a refused write, after is the member's untouched
  // default.
  struct Case {
    const char* field;
    Value value;
    bool ok;
    Value after;  // the field's value after the write
  };
  // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2, while NaN has no integer form
  // and is refused. Booleans and numbers do not stand in for one another in either direction.
  // hitsTwice reads 0 because hits is still 0.
  const Case cases[] = {
      {"x", Value(3), true, Value(3.0)},
      {"x", Value(2.5), true, Value(2.5)},
      {"x", Value("s"), false, Value(0.0)},
      {"hits", Value(2.9), true, Value(2)},
      {"hits", Value(-2.9), true, Value(-2)},
      {"hits", Value(true), false, Value(0)},
      {"hits", Value(std::nan("")), false, Value(0)},
      {"visible", Value(false), true, Value(false)},
      {"visible", Value(1), false, Value(true)},
      {"name", Value("bob"), true, Value("bob")},
      {"name", Value(5), false, Value("thing")},
      {"name", Value(), false, Value("thing")},
      {"id", Value(7), true, Value(7)},                                   // a member of the base class
      {"color", Value(-65536), true, Value(0xFFFF0000u)},                 // integers wrap to the width
      {"hitsTwice", Value(4), false, Value(0)},                           // read-only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.value.toString());
    // A new actor per row keeps an earlier write from showing up as the default of a later one.
    Value obj = Value::object(std::make_shared<rt::Actor>());
    std::string err;
    EXPECT_EQ(Reflect::setField(obj, c.field, c.value, &err), c.ok) << err;
    if (!c.ok) {
      EXPECT_FALSE(err.empty());
    }
    EXPECT_EQ(Reflect::getField(obj, c.field), c.after);
  }
  std::string err;
  Value obj = Value::object(std::make_shared<rt::Actor>());
  Reflect::setField(obj, "x", Value("s"), &err);
  // The exact wording is part of the contract: field name, expected kind, then the kind that was
  // given.
  EXPECT_EQ(err, "Invalid value for x: expected a number, got string");
}

TEST(Reflect, PropertyWriteRunsTheSetterAndBareWriteStores) {
  auto a = std::make_shared<rt::Actor>();
  Value obj = Value::object(a);
  EXPECT_TRUE(Reflect::setField(obj, "alpha", Value(2.0)));
  // The 2.0 came back as 1.0, which shows that the clamping setter ran and the number was not
  // stored directly.
  EXPECT_EQ(a->alpha(), 1.0);
  EXPECT_EQ(a->alphaSets, 1);
  EXPECT_EQ(Reflect::getField(obj, "alpha").asNumber(), 1.0);

  EXPECT_TRUE(Reflect::setField(obj, "texture", Value("notes")));
  EXPECT_EQ(a->texture, "notes");
  EXPECT_EQ(a->textureLoads, 1);
  EXPECT_TRUE(Reflect::setField(obj, "texture", Value("bare"), nullptr, kit::WriteMode::Bare));
  EXPECT_EQ(a->texture, "bare");
  // Still 1 after the second write: the bare mode changed the string without another load.
  EXPECT_EQ(a->textureLoads, 1);
  // A property without storage of its own runs its setter for bare writes too.
  EXPECT_TRUE(Reflect::setField(obj, "alpha", Value(0.5), nullptr, kit::WriteMode::Bare));
  EXPECT_EQ(a->alphaSets, 2);
}

TEST(Reflect, NestedStructPathsWriteThrough) {
  auto a = std::make_shared<rt::Actor>();
  Value obj = Value::object(a);
  EXPECT_TRUE(Reflect::setPath(obj, "scale.x", Value(3)));
  EXPECT_EQ(a->scale.x, 3);
  EXPECT_EQ(Reflect::getPath(obj, "scale.y").asNumber(), 1);

  Value scale = Reflect::getField(obj, "scale");  // an alias that keeps the actor alive
  // Watches the actor's lifetime without owning it. Both other owners, obj and a, must be dropped
  // first, or the check would not show that scale alone keeps the actor alive.
  std::weak_ptr<rt::Actor> weak = a;
  obj = Value();
  a.reset();
  ASSERT_FALSE(weak.expired());
  EXPECT_TRUE(Reflect::setField(scale, "y", Value(4.5)));
  EXPECT_EQ(weak.lock()->scale.y, 4.5);
  scale = Value();
  // Once the alias is gone the actor must go too, so nothing else may hold on to it.
  EXPECT_TRUE(weak.expired());

  // The whole struct takes a struct of its class.
  auto b = std::make_shared<rt::Actor>();
  Value bv = Value::object(b);
  EXPECT_TRUE(Reflect::setField(bv, "scale", Reflect::create("test.Vec", {Value(5), Value(6)})));
  EXPECT_EQ(b->scale.x, 5);
  EXPECT_EQ(b->scale.y, 6);
  // A plain number is not a Vec; the refusal has to leave the earlier 5 in place.
  EXPECT_FALSE(Reflect::setField(bv, "scale", Value(1)));
  EXPECT_EQ(b->scale.x, 5);
}

TEST(Reflect, IndexPaths) {
  World w;
  Value g = Value::object(w.group);
  EXPECT_EQ(Reflect::getPath(g, "members[2].x").asNumber(), 20);
  EXPECT_EQ(Reflect::getPath(g, "members[1].name").asString(), "m1");
  EXPECT_EQ(Reflect::getPath(g, "members.length").asInt(), 3);
  EXPECT_TRUE(Reflect::setPath(g, "members[1].x", Value(99)));
  EXPECT_EQ(w.group->members[1]->x, 99);
  EXPECT_TRUE(Reflect::getPath(g, "members[5].x").isNull());
  // Index 5 is past the three members, so that step yields null and there is no object to write x
  // into. This is reported as a null owner, not as an invalid field.
  EXPECT_FALSE(Reflect::setPath(g, "members[5].x", Value(1)));
  EXPECT_EQ(Reflect::lastFailure(), Reflect::Failure::NullOwner);
  // The class's own index step.
  EXPECT_EQ(Reflect::getPath(g, "[0].name").asString(), "m0");

  // A list read from a C++ container is a copy; an index write through the path writes it back.
  Value a = Value::object(w.actor);
  EXPECT_TRUE(Reflect::setPath(a, "lanes[1]", Value(7)));
  EXPECT_EQ(w.actor->lanes, (std::vector<int>{0, 7, 2, 3}));
  // Text cannot become an int in the vector, so the write fails and the real list keeps its 2.
  EXPECT_FALSE(Reflect::setPath(a, "lanes[2]", Value("x")));
  EXPECT_EQ(w.actor->lanes[2], 2);

  // Plain values: arrays and maps.
  Value root = Value::map();
  root.set("rows", Value::array({Value::array({Value(1), Value(2)})}));
  EXPECT_EQ(Reflect::getPath(root, "rows[0][1]").asInt(), 2);
  // The inner list has two items, so writing index 3 fills index 2 with null first: [1,2] becomes
  // [1,2,null,4].
  EXPECT_TRUE(Reflect::setPath(root, "rows[0][3]", Value(4)));  // grows with nulls
  EXPECT_EQ(root.get("rows").at(0).toString(), "[1,2,null,4]");

  std::string err;
  // In order: an unclosed bracket, an index that is not a number, a closing bracket without an
  // opening one, a name straight after a bracket without a dot, and a negative index.
  for (const char* bad : {"a[", "a[x]", "a]b", "a[1]b", "a[-1]"}) {
    // Cleared for each path, so a message left by the previous one cannot satisfy the check.
    err.clear();
    EXPECT_TRUE(Reflect::getPath(root, bad, &err).isNull()) << bad;
    EXPECT_NE(err.find("Invalid path"), std::string::npos) << bad << ": " << err;
  }
}

TEST(Reflect, UndeclaredMembers) {
  World w;
  Value a = Value::object(w.actor);
  std::string err;
  EXPECT_FALSE(Reflect::setField(a, "foo", Value(1), &err));
  EXPECT_EQ(err, "Invalid field: foo");
  EXPECT_EQ(Reflect::lastFailure(), Reflect::Failure::InvalidField);
  EXPECT_TRUE(Reflect::getField(a, "foo").isNull());
  EXPECT_FALSE(Reflect::hasField(a, "foo"));

  Value root = Value::map();
  root.set("actor", a);
  err.clear();
  // The map would accept a new key, but the last step lands on an actor, so the actor's class
  // decides. The message names just the failing step, foo, not the whole path.
  EXPECT_FALSE(Reflect::setPath(root, "actor.foo", Value(1), &err));
  EXPECT_EQ(err, "Invalid field: foo");
  EXPECT_TRUE(Reflect::setPath(root, "fresh", Value(2)));  // maps accept new keys
  EXPECT_EQ(root.get("fresh").asInt(), 2);
  EXPECT_TRUE(Reflect::getPath(root, "actor.missing.x").isNull());
  // Here the missing name is in the middle of the path: it reads as null, so the failure is a null
  // owner. A missing name at the end is an invalid field instead.
  EXPECT_FALSE(Reflect::setPath(root, "actor.missing.x", Value(1)));
  EXPECT_EQ(Reflect::lastFailure(), Reflect::Failure::NullOwner);

  // A dynamic class keeps undeclared fields in its own record.
  Value r = Reflect::create("test.Record", {});
  EXPECT_TRUE(Reflect::setField(r, "anything", Value("yes")));
  EXPECT_EQ(Reflect::getField(r, "anything").asString(), "yes");
  EXPECT_TRUE(Reflect::hasField(r, "anything"));
  // Declared names come first, followed by those added at run time.
  EXPECT_EQ(Reflect::fieldNames(r), (std::vector<std::string>{"fixed", "anything"}));
  EXPECT_FALSE(Reflect::setField(r, "fixed", Value("no")));  // declared fields keep their kind

  // An object of a class nobody registered exposes nothing.
  Value u = Value::object(std::make_shared<rt::Unregistered>());
  EXPECT_TRUE(Reflect::getField(u, "secret").isNull());
  EXPECT_FALSE(Reflect::setField(u, "secret", Value(1), &err));
  EXPECT_EQ(err, "Invalid field: secret");
  EXPECT_TRUE(Reflect::fieldNames(u).empty());
}

TEST(Reflect, ObjectMembersTakeOnlyCompatibleObjects) {
  World w;
  auto original = std::make_shared<rt::Actor>();
  // Starts with a real object so that a refused write that still changed the member, for example
  // to null, would be noticed.
  w.actor->target = original;
  Value a = Value::object(w.actor);
  std::string err;
  struct Case {
    Value value;
    bool ok;
  };
  auto hero = std::make_shared<rt::Hero>();
  // The last two are objects of the wrong class: Thing is a base of Actor but not an Actor, and
  // Group is merely a sibling.
  const Case cases[] = {
      {Value(5), false},
      {Value("boyfriend"), false},
      {Value(), false},  // not declared nullable: no null object where the game expects one
      {Value::object(std::make_shared<rt::Thing>()), false},
      {Value::object(w.group), false},
  };
  for (const auto& c : cases) {
    err.clear();
    EXPECT_EQ(Reflect::setField(a, "target", c.value, &err), c.ok) << c.value.toString();
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(w.actor->target, original);
  }
  EXPECT_EQ(Reflect::lastFailure(), Reflect::Failure::WrongValue);
  EXPECT_TRUE(Reflect::setField(a, "target", Value::object(hero)));  // a subclass fits
  EXPECT_EQ(w.actor->target, hero);
  EXPECT_TRUE(Reflect::setField(a, "buddy", Value::object(hero)));
  EXPECT_TRUE(Reflect::setField(a, "buddy", Value()));  // declared nullable
  EXPECT_EQ(w.actor->buddy, nullptr);
  // The member is declared as an Actor, yet level is found, because the lookup uses the class of
  // the object it holds, a Hero.
  EXPECT_EQ(Reflect::getPath(a, "target.level").asInt(), 1);
}

TEST(Reflect, CallsByName) {
  World w;
  Value a = Value::object(w.actor);
  std::string err;
  EXPECT_EQ(Reflect::callMethod(a, "add", {Value(2), Value(3)}).asInt(), 5);
  // 2.9 is cut to 2 and the null argument becomes 0, so the sum is 2.
  EXPECT_EQ(Reflect::callMethod(a, "add", {Value(2.9), Value()}).asInt(), 2);  // null → the default
  EXPECT_EQ(Reflect::callMethod(a, "hit", {}).asInt(), 1);
  EXPECT_EQ(Reflect::callMethod(a, "hit", {Value(4)}).asInt(), 5);
  EXPECT_TRUE(Reflect::callMethod(a, "moveBy", {Value(1.5)}).isNull());
  EXPECT_EQ(w.actor->x, 1.5);
  EXPECT_EQ(Reflect::callMethod(a, "kind", {}).asString(), "actor");  // a base method, virtual

  // Arguments are counted from 1 in messages, so the first one in the list is argument 1.
  EXPECT_TRUE(Reflect::callMethod(a, "add", {Value("x"), Value(1)}, &err).isNull());
  EXPECT_EQ(err, "Invalid value for argument 1 of add: expected a number, got string");
  EXPECT_TRUE(Reflect::callMethod(a, "nothing", {}, &err).isNull());
  EXPECT_EQ(err, "Unknown method: nothing");
  // x exists but is a number, which gives a different message from a name that is not there at
  // all.
  EXPECT_TRUE(Reflect::callMethod(a, "x", {}, &err).isNull());
  EXPECT_EQ(err, "Not a function: x");
  // The exception does not reach the caller: the call returns null, the exception's text becomes
  // the error, and the failure is marked as Threw.
  EXPECT_TRUE(Reflect::callMethod(a, "boom", {}, &err).isNull());
  EXPECT_EQ(err, "boom!");
  EXPECT_EQ(Reflect::lastFailure(), Reflect::Failure::Threw);
  EXPECT_TRUE(Reflect::callMethod(Value(), "add", {}, &err).isNull());
  EXPECT_EQ(Reflect::lastFailure(), Reflect::Failure::NullOwner);

  // A method read as a field is a function bound to its object.
  Value add = Reflect::getField(a, "add");
  ASSERT_TRUE(add.isFunction());
  EXPECT_EQ(add.call({Value(1), Value(2)}).asInt(), 3);
  EXPECT_TRUE(Reflect::callFunction(add, {Value("bad")}, &err).isNull());
  EXPECT_NE(err.find("argument 1 of add"), std::string::npos) << err;

  // Function values held in maps are called by name too.
  Value m = Value::map();
  m.set("twice", Value::function([](std::vector<Value>& args) { return Value(args.at(0).asInt() * 2); }));
  EXPECT_EQ(Reflect::callMethod(m, "twice", {Value(21)}).asInt(), 42);
}

TEST(Reflect, ConstructionByName) {
  std::string err;
  Value a = Reflect::create("test.Actor", {Value(4.5)});
  ASSERT_TRUE(a.isObject());
  // Compares pointers: the object and the lookup by name must lead to the same class description.
  EXPECT_EQ(Reflect::classOf(a), Reflect::findClass("test.Actor"));
  EXPECT_EQ(Reflect::getField(a, "x").asNumber(), 4.5);
  // Gets the C++ object back out of the Value, proving that the constructor's argument reached the
  // real member.
  EXPECT_EQ(a.as<rt::Actor>()->x, 4.5);

  Value h = Reflect::create("test.Hero", {});
  EXPECT_EQ(Reflect::classOf(h)->name(), "test.Hero");
  EXPECT_EQ(Reflect::getField(h, "level").asInt(), 1);

  EXPECT_TRUE(Reflect::create("test.Nope", {}, &err).isNull());
  EXPECT_EQ(err, "Unknown class: test.Nope");
  EXPECT_EQ(Reflect::lastFailure(), Reflect::Failure::UnknownClass);
  EXPECT_TRUE(Reflect::create("test.Thing", {}, &err).isNull());
  EXPECT_EQ(err, "Class cannot be created: test.Thing");
  EXPECT_TRUE(Reflect::create("test.Actor", {Value("far")}, &err).isNull());
  EXPECT_NE(err.find("expected a number"), std::string::npos) << err;
}

TEST(Reflect, StaticsByClassName) {
  std::string err;
  EXPECT_TRUE(Reflect::findClass("no.Such") == nullptr);
  EXPECT_TRUE(Reflect::getStatic("no.Such", "x", &err).isNull());
  EXPECT_FALSE(Reflect::setStatic("no.Such", "x", Value(1)));
  EXPECT_EQ(Reflect::lastFailure(), Reflect::Failure::UnknownClass);

  EXPECT_TRUE(Reflect::setStatic("test.Settings", "downScroll", Value(true)));
  EXPECT_TRUE(rt::Settings::downScroll);
  EXPECT_EQ(Reflect::getStatic("test.Settings", "downScroll"), Value(true));
  // A refused write must leave the static untouched, hence the check for 60 before 144 is stored.
  EXPECT_FALSE(Reflect::setStatic("test.Settings", "framerate", Value("fast"), &err));
  EXPECT_EQ(rt::Settings::framerate, 60);
  EXPECT_TRUE(Reflect::setStatic("test.Settings", "framerate", Value(144.0)));
  EXPECT_EQ(rt::Settings::framerate, 144);
  EXPECT_TRUE(Reflect::setStatic("test.Settings", "doubled", Value(21)));
  EXPECT_EQ(Reflect::getStatic("test.Settings", "doubled").asInt(), 42);
  EXPECT_FALSE(Reflect::setStatic("test.Settings", "version", Value("2"), &err));
  EXPECT_EQ(Reflect::lastFailure(), Reflect::Failure::ReadOnly);
  EXPECT_FALSE(Reflect::setStatic("test.Settings", "undeclared", Value(1), &err));
  EXPECT_EQ(err, "Invalid field: undeclared");

  // Paths that start at a static; a struct static is reached in place.
  EXPECT_TRUE(Reflect::setStaticPath("test.Settings", "offset.x", Value(12)));
  EXPECT_EQ(rt::Settings::offset.x, 12);
  EXPECT_EQ(Reflect::getStaticPath("test.Settings", "title").asString(), "game");

  EXPECT_EQ(Reflect::callStatic("test.Settings", "sum", {Value(2), Value(40)}).asInt(), 42);
  EXPECT_EQ(Reflect::callStatic("test.Settings", "count", {Value(), Value()}).asInt(), 2);
  Value sum = Reflect::getStatic("test.Settings", "sum");
  EXPECT_EQ(sum.call({Value(1), Value(1)}).asInt(), 2);
  // A class can be handled as a value: reading a field from it reads the static, and it prints as
  // its registered name.
  Value cls = Reflect::classValue("test.Settings");
  EXPECT_TRUE(cls.isClass());
  EXPECT_EQ(Reflect::getField(cls, "framerate").asInt(), 144);
  EXPECT_EQ(cls.toString(), "test.Settings");
  // Names follow the order of the registration block, and static methods are listed along with the
  // variables.
  EXPECT_EQ(Reflect::fieldNames(cls),
            (std::vector<std::string>{"downScroll", "framerate", "title", "offset", "doubled", "version", "sum",
                                      "count"}));
}

TEST(Reflect, ObjectsTakeTheirMostDerivedRegisteredClass) {
  // The pointer's type is Thing but the object is a Hero; the Value has to be classed by the
  // object, not by the pointer.
  std::shared_ptr<rt::Thing> asThing = std::make_shared<rt::Hero>();
  Value h = Value::object(asThing);
  EXPECT_EQ(Reflect::classOf(h)->name(), "test.Hero");
  EXPECT_EQ(Reflect::getField(h, "level").asInt(), 1);
  EXPECT_TRUE(Reflect::setField(h, "id", Value(3)));  // through the bases
  EXPECT_EQ(asThing->id, 3);

  std::shared_ptr<rt::Thing> sidekick = std::make_shared<rt::Sidekick>();
  Value s = Value::object(sidekick);
  EXPECT_EQ(Reflect::classOf(s)->name(), "test.Hero");  // nearest registered class
  EXPECT_TRUE(Reflect::setField(s, "level", Value(9)));
  EXPECT_EQ(std::static_pointer_cast<rt::Hero>(sidekick)->level, 9);
  EXPECT_EQ(Value::object(sidekick).objectClass()->name(), "test.Hero");  // again, from the cache

  EXPECT_NE(h.as<rt::Actor>(), nullptr);
  EXPECT_EQ(h.as<rt::Thing>(), asThing);
  // Hero and Group share just the base Thing, so this cast has to give null.
  EXPECT_EQ(h.as<rt::Group>(), nullptr);
  EXPECT_EQ(s.as<rt::Sidekick>().get(), sidekick.get());  // an unregistered class, via C++ itself
  EXPECT_NE(h.as<std::enable_shared_from_this<rt::Thing>>(), nullptr);
  EXPECT_EQ(Value(1).as<rt::Thing>(), nullptr);
  // The relation runs one way: a Hero is a Thing, but Thing is not a Hero.
  EXPECT_TRUE(Reflect::classOf(h)->isA(Reflect::findClass("test.Thing")));
  EXPECT_FALSE(Reflect::findClass("test.Thing")->isA(Reflect::findClass("test.Hero")));
}

TEST(Reflect, FieldNamesInDeclarationOrder) {
  Value g = Value::object(std::make_shared<rt::Group>());
  // The base class's names come before the class's own, and methods such as kind are included. The
  // indexer adds no name.
  EXPECT_EQ(Reflect::fieldNames(g), (std::vector<std::string>{"id", "name", "kind", "members"}));
  auto names = Reflect::classNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), "test.Actor"), names.end());
  EXPECT_EQ(Reflect::findClass(""), nullptr);
}
