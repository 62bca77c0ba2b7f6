// Eases against their formulas, tween types, delays and callbacks, field tweens through functions
// and by name, angle / colour / motion tweens, chaining, cancelling, and the global manager's place
// in the step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/Camera.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Object.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "kit/Timer.h"
#include "kit/Tween.h"
#include "support/TestGame.h"

using kit::Tween;
using kit::TweenManager;
using kit::TweenOptions;
using kit::Value;
namespace TweenType = kit::TweenType;

namespace tw {

// Nested inside Dummy, so that dotted paths such as "pos.y" have a struct to step into.
struct Vec2 {
  double x = 0, y = 0;
};

// One field of each kind that the name-based tweens must handle: a double, an int that takes whole
// values, a string that can't be tweened, and a nested struct.
struct Dummy {
  double x = 0;
  int count = 0;
  std::string name = "dummy";
  Vec2 pos;
};

}  // namespace tw

// Registration is what makes the fields reachable by name. A path such as "pos.x" needs both
// classes registered: "pos" is looked up on Dummy, then "x" here.
KIT_REFLECT_CLASS(tw::Vec2, "test.tween.Vec2") {
  cls.field("x", &tw::Vec2::x);
  cls.field("y", &tw::Vec2::y);
}

KIT_REFLECT_CLASS(tw::Dummy, "test.tween.Dummy") {
  cls.field("x", &tw::Dummy::x);
  cls.field("count", &tw::Dummy::count);
  cls.field("name", &tw::Dummy::name);
  cls.field("pos", &tw::Dummy::pos);
}

namespace {

// %g drops trailing zeros, so 0.250000 becomes "0.25" and 1 becomes "1", and its six significant
// digits keep tiny rounding errors out of the compared logs.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Captures kit messages while alive.
struct Messages {
  std::vector<std::string> list;
  Messages() {
    // The sink holds a pointer to this object, so the destructor has to take it out again before
    // the list is gone.
    kit::setLogSink([this](const std::string& m) { list.push_back(m); });
  }
  ~Messages() { kit::setLogSink({}); }
};

// Records the callbacks of a number tween, one "|"-terminated group per update.
struct Recorder {
  std::string log;
  // The callbacks capture this recorder by pointer, so it must outlive the updates of the tweens
  // that use these options. Each callback adds one letter; the values come from the test's own
  // setter through value().
  TweenOptions options(int type = TweenType::ONESHOT, double startDelay = 0, double loopDelay = 0) {
    TweenOptions o;
    o.type = type;
    o.startDelay = startDelay;
    o.loopDelay = loopDelay;
    o.onStart = [this](Tween&) { add("S"); };
    o.onUpdate = [this](Tween&) { add("U"); };
    o.onComplete = [this](Tween&) { add("C"); };
    return o;
  }
  void add(const std::string& s) {
    // A space separates entries within one update. None is added at the start of the log or right
    // after a '|', which gives strings like "S U 0.25|U 0.5|".
    if (!log.empty() && log.back() != '|') log += ' ';
    log += s;
  }
  void value(double v) { add(num(v)); }
  // Called by the test after each update, so an update in which nothing happened still leaves a
  // bare '|'.
  void endStep() { log += '|'; }
};

}  // namespace

// --- Eases ----------------------------------------------------------------------------------

TEST(Ease, EveryEaseMatchesItsFormula) {
  const double PI = 3.14159265358979323846;
  const double B1 = 1 / 2.75, B2 = 2 / 2.75, B3 = 1.5 / 2.75, B4 = 2.5 / 2.75, B5 = 2.25 / 2.75, B6 = 2.625 / 2.75;
  // Four parabolas joined at B1, B2 and B4, each lifted by its own constant. For t = 0.5 the
  // second applies: 7.5625 · (0.5 - 0.54545)² + 0.75 = 0.765625.
  auto bounceOut = [=](double t) {
    if (t < B1) return 7.5625 * t * t;
    if (t < B2) return 7.5625 * (t - B3) * (t - B3) + 0.75;
    if (t < B4) return 7.5625 * (t - B5) * (t - B5) + 0.9375;
    return 7.5625 * (t - B6) * (t - B6) + 0.984375;
  };
  // The In and Out rows each stretch one half of this curve to the full range. In is 2 · S(t / 2),
  // which reaches 2 · 0.5 = 1 at t = 1; Out is 2 · S(t / 2 + 0.5) - 1, which begins at 0.
  auto S = [](double t) { return t * t * (3 - 2 * t); };
  auto Q = [](double t) { return t * t * t * (t * (6 * t - 15) + 10); };
  // The oscillation shared by the elastic rows: a sine with period 0.4, shifted by 0.1. At u = 0
  // it is sin(-π/2) = -1, which makes elasticOut begin at 1 · -1 + 1 = 0.
  auto el = [=](double u) { return std::sin((u - 0.1) * 2 * PI / 0.4); };
  struct Row {
    const char* name;
    std::function<double(double)> formula;
  };
  const std::vector<Row> rows = {
      {"linear", [](double t) { return t; }},
      {"quadIn", [](double t) { return t * t; }},
      {"quadOut", [](double t) { return -t * (t - 2); }},
      {"quadInOut", [](double t) { return t <= 0.5 ? 2 * t * t : 1 - 2 * (t - 1) * (t - 1); }},
      {"cubeIn", [](double t) { return t * t * t; }},
      {"cubeOut", [](double t) { return 1 + std::pow(t - 1, 3); }},
      {"cubeInOut", [](double t) { return t <= 0.5 ? 4 * t * t * t : 1 + 4 * std::pow(t - 1, 3); }},
      {"quartIn", [](double t) { return std::pow(t, 4); }},
      {"quartOut", [](double t) { return 1 - std::pow(t - 1, 4); }},
      {"quartInOut", [](double t) { return t <= 0.5 ? 8 * std::pow(t, 4) : (1 - std::pow(2 * t - 2, 4)) / 2 + 0.5; }},
      {"quintIn", [](double t) { return std::pow(t, 5); }},
      {"quintOut", [](double t) { return std::pow(t - 1, 5) + 1; }},
      {"quintInOut", [](double t) { return 2 * t < 1 ? std::pow(2 * t, 5) / 2 : (std::pow(2 * t - 2, 5) + 2) / 2; }},
      {"smoothStepInOut", [=](double t) { return S(t); }},
      {"smoothStepIn", [=](double t) { return 2 * S(t / 2); }},
      {"smoothStepOut", [=](double t) { return 2 * S(t / 2 + 0.5) - 1; }},
      {"smootherStepInOut", [=](double t) { return Q(t); }},
      {"smootherStepIn", [=](double t) { return 2 * Q(t / 2); }},
      {"smootherStepOut", [=](double t) { return 2 * Q(t / 2 + 0.5) - 1; }},
      {"sineIn", [=](double t) { return 1 - std::cos(PI * t / 2); }},
      {"sineOut", [=](double t) { return std::sin(PI * t / 2); }},
      {"sineInOut", [=](double t) { return 0.5 - std::cos(PI * t) / 2; }},
      {"bounceOut", bounceOut},
      {"bounceIn", [=](double t) { return 1 - bounceOut(1 - t); }},
      {"bounceInOut",
       [=](double t) { return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : bounceOut(2 * t - 1) / 2 + 0.5; }},
      {"circIn", [](double t) { return 1 - std::sqrt(1 - t * t); }},
      {"circOut", [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
      {"circInOut",
       [](double t) {
         return t <= 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
       }},
      {"expoIn", [](double t) { return std::pow(2, 10 * (t - 1)); }},
      {"expoOut", [](double t) { return 1 - std::pow(2, -10 * t); }},
      {"expoInOut",
       [](double t) {
         return t < 0.5 ? std::pow(2, 10 * (2 * t - 1)) / 2 : (2 - std::pow(2, -10 * (2 * t - 1))) / 2;
       }},
      {"backIn", [](double t) { return t * t * (2.70158 * t - 1.70158); }},
      {"backOut", [](double t) { return 1 + (t - 1) * (t - 1) * (2.70158 * (t - 1) + 1.70158); }},
      {"backInOut",
       [](double t) {
         // u runs from 0 to 1 over the first half, v from -1 to 0 over the second, so each half is
         // a backIn or backOut curve at half size.
         double u = 2 * t, v = 2 * t - 2;
         return u < 1 ? u * u * (2.70158 * u - 1.70158) / 2 : (1 + v * v * (2.70158 * v + 1.70158)) / 2 + 0.5;
       }},
      {"elasticIn", [=](double t) { return -std::pow(2, 10 * (t - 1)) * el(t - 1); }},
      {"elasticOut", [=](double t) { return std::pow(2, -10 * t) * el(t) + 1; }},
      {"elasticInOut",
       [=](double t) {
         // Measured from the middle, so the two halves mirror each other. At t = 0 and t = 1 the
         // sine passes through zero, so unlike elasticIn and elasticOut this curve meets 0 and 1
         // at its ends.
         double u = t - 0.5;
         return t < 0.5 ? -0.5 * std::pow(2, 10 * u) * el(u) : 0.5 * std::pow(2, -10 * u) * el(u) + 1;
       }},
  };
  // Ties the table to the kit's list: an ease added to the kit without a row here makes the test
  // fail.
  ASSERT_EQ(rows.size(), kit::ease::all().size());
  // Includes both ends and 0.5, where the InOut formulas change from one half to the other.
  const double points[] = {0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1};
  for (const Row& row : rows) {
    kit::ease::Fn fn = kit::ease::byName(row.name);
    // Asserted, not just expected, because the pointer is called below.
    ASSERT_NE(fn, nullptr) << row.name;
    EXPECT_EQ(kit::ease::nameOf(fn), row.name);
    for (double t : points) EXPECT_NEAR(fn(t), row.formula(t), 1e-12) << row.name << " at " << t;
  }
}

TEST(Ease, KnownValuesAndEnds) {
  // Hand-worked values, independent of the formulas above.
  EXPECT_DOUBLE_EQ(kit::ease::quadOut(0.25), 0.4375);
  // 1 - 2 · 0.25² = 0.875.
  EXPECT_DOUBLE_EQ(kit::ease::quadInOut(0.75), 0.875);
  EXPECT_DOUBLE_EQ(kit::ease::cubeInOut(0.25), 0.0625);
  EXPECT_DOUBLE_EQ(kit::ease::bounceOut(0.5), 0.765625);
  // 0.25² · (3 - 0.5) = 0.0625 · 2.5.
  EXPECT_DOUBLE_EQ(kit::ease::smoothStepInOut(0.25), 0.15625);
  EXPECT_NEAR(kit::ease::sineInOut(0.5), 0.5, 1e-15);
  EXPECT_NEAR(kit::ease::expoIn(0), 1.0 / 1024, 1e-15);  // not exactly 0
  // 1 + 0.25 · (2.70158 · -0.5 + 1.70158) = 1 + 0.25 · 0.35079.
  EXPECT_NEAR(kit::ease::backOut(0.5), 1.0876975, 1e-7);  // overshoots
  // Every ease runs from 0 to 1, except at the far ends of expo (1/1024 off) and elastic (±1/1024:
  // the framework's curves are not clipped there).
  EXPECT_NEAR(kit::ease::elasticIn(0), -1.0 / 1024, 1e-15);
  EXPECT_NEAR(kit::ease::elasticOut(1), 1 + 1.0 / 1024, 1e-15);
  for (const auto& e : kit::ease::all()) {
    std::string n = e.name;
    // expoInOut is in both lists: its halves are scaled by one half, so it misses each end by
    // 1/2048.
    bool looseStart = n == "expoIn" || n == "expoInOut" || n == "elasticIn";
    bool looseEnd = n == "expoOut" || n == "expoInOut" || n == "elasticOut";
    if (!looseStart) EXPECT_NEAR(e.fn(0), 0, 1e-12) << n;
    if (!looseEnd) EXPECT_NEAR(e.fn(1), 1, 1e-12) << n;
  }
  EXPECT_EQ(kit::ease::byName("QuadInOut"), nullptr);  // names are exact
  EXPECT_EQ(kit::ease::byName("nope"), nullptr);
}

// --- Types, delays and callbacks --------------------------------------------------------------

TEST(Tween, TypesAndDelaysRunInTheFrameworksOrder) {
  struct Row {
    const char* name;
    int type;
    double startDelay, loopDelay;
    kit::EaseFunction ease;
    int updates;
    // onUpdate comes before the value is set, and the update that ends a run has no onUpdate, just
    // the value and then onComplete. An update after the end leaves an empty group, hence the "||"
    // in some rows.
    std::string expected;  // per update: S(tart) U(pdate) value C(omplete), then "|"
    size_t leftInManager;
  };
  const std::vector<Row> rows = {
      {"oneshot", TweenType::ONESHOT, 0, 0, {}, 5, "S U 0.25|U 0.5|U 0.75|1 C||", 0},
      {"type 0 is oneshot", 0, 0, 0, {}, 4, "S U 0.25|U 0.5|U 0.75|1 C|", 0},
      {"persist", TweenType::PERSIST, 0, 0, {}, 5, "S U 0.25|U 0.5|U 0.75|1 C||", 1},
      {"backward", TweenType::BACKWARD, 0, 0, {}, 5, "S U 0.75|U 0.5|U 0.25|0 C||", 1},
      {"oneshot backward", TweenType::ONESHOT | TweenType::BACKWARD, 0, 0, {}, 4, "S U 0.75|U 0.5|U 0.25|0 C|", 0},
      {"looping", TweenType::LOOPING, 0, 0, {}, 6, "S U 0.25|U 0.5|U 0.75|1 C|S U 0.25|U 0.5|", 1},
      {"pingpong", TweenType::PINGPONG, 0, 0, {}, 9,
       "S U 0.25|U 0.5|U 0.75|1 C|S U 0.75|U 0.5|U 0.25|0 C|S U 0.25|", 1},
      // During the start delay the value stays at the start; at the delay's end one update with
      // progress 0 runs before onStart.
      {"start delay", TweenType::ONESHOT, 0.5, 0, {}, 6, "0|U 0|S U 0.25|U 0.5|U 0.75|1 C|", 0},
      // The loop delay holds the last value of the previous run.
      {"loop delay", TweenType::LOOPING, 0, 0.5, {}, 7, "S U 0.25|U 0.5|U 0.75|1 C|1|U 0|S U 0.25|", 1},
      {"start delay only on the first run", TweenType::LOOPING, 0.5, 0, {}, 7,
       "0|U 0|S U 0.25|U 0.5|U 0.75|1 C|S U 0.25|", 1},
      {"eased", TweenType::ONESHOT, 0, 0, kit::ease::quadIn, 4, "S U 0.0625|U 0.25|U 0.5625|1 C|", 0},
  };
  // With a duration of 1 and steps of 0.25 a run takes four updates. A delay of 0.5 adds two: the
  // first repeats the held value, the second gives "U 0" at the delay's end. Pingpong reverses on
  // each new run, so after "1 C" the next value is 0.75.
  for (const Row& row : rows) {
    TweenManager m;
    Recorder rec;
    TweenOptions o = rec.options(row.type, row.startDelay, row.loopDelay);
    o.ease = row.ease;
    // The returned tween isn't kept, so the manager's own reference is what keeps it alive while
    // it runs.
    m.num(0, 1, 1, o, [&rec](double v) { rec.value(v); });
    for (int i = 0; i < row.updates; ++i) {
      m.update(0.25);
      rec.endStep();
    }
    EXPECT_EQ(rec.log, row.expected) << row.name;
    EXPECT_EQ(m.size(), row.leftInManager) << row.name;
  }
}

TEST(Tween, ZeroDurationAppliesTheEndAndCompletesAtTheNextUpdate) {
  TweenManager m;
  Recorder rec;
  m.num(3, 7, 0, rec.options(), [&rec](double v) { rec.value(v); });
  // Creating the tween applies nothing, not even the start value.
  EXPECT_EQ(rec.log, "");
  m.update(0.25);
  // The first update is also the last one, so onStart and onComplete run but onUpdate doesn't.
  EXPECT_EQ(rec.log, "S 7 C");
  EXPECT_EQ(m.size(), 0u);
}

TEST(Tween, PersistRestartsWithStartAndCountsExecutions) {
  TweenManager m;
  Recorder rec;
  auto t = m.num(0, 1, 0.5, rec.options(TweenType::PERSIST), [&rec](double v) { rec.value(v); });
  m.update(0.25);
  m.update(0.25);
  EXPECT_TRUE(t->finished);
  EXPECT_FALSE(t->active);
  EXPECT_EQ(t->executions, 1);
  EXPECT_DOUBLE_EQ(t->percent(), 1);
  // A finished persistent tween stays in the manager but inactive, so start() can run it again.
  // The execution count isn't cleared by this and goes on from 1 to 2.
  t->start();
  m.update(0.25);
  EXPECT_DOUBLE_EQ(t->percent(), 0.5);
  EXPECT_DOUBLE_EQ(t->value, 0.5);
  m.update(0.25);
  EXPECT_EQ(t->executions, 2);
  EXPECT_EQ(rec.log, "S U 0.5 1 C S U 0.5 1 C");
}

TEST(Tween, NegativeDelaysArePositiveAndBackwardAloneIsPersistent) {
  TweenManager m;
  TweenOptions o;
  o.startDelay = -0.5;
  o.loopDelay = -0.25;
  o.type = TweenType::BACKWARD;
  auto t = m.num(0, 1, 1, o);
  EXPECT_DOUBLE_EQ(t->startDelay(), 0.5);
  EXPECT_DOUBLE_EQ(t->loopDelay(), 0.25);
  // Backward is a direction flag and says nothing about what happens at the end, so the missing
  // end behaviour is filled in as persist.
  EXPECT_EQ(t->type(), TweenType::PERSIST | TweenType::BACKWARD);
  EXPECT_TRUE(t->backward());
}

TEST(Tween, TweensMadeInOnStartRunInTheSamePassThoseMadeInOnCompleteNextPass) {
  TweenManager m;
  std::shared_ptr<kit::NumTween> fromStart, fromComplete;
  TweenOptions o;
  o.onStart = [&](Tween&) { fromStart = m.num(0, 1, 1); };
  o.onComplete = [&](Tween&) { fromComplete = m.num(0, 1, 1); };
  // Lasting exactly one step, this tween starts and completes in the same update, so both new
  // tweens are made during a single pass and can be compared.
  m.num(0, 1, 0.25, o);
  m.update(0.25);
  // Guards the pointer reads below, since the two are set by callbacks.
  ASSERT_TRUE(fromStart && fromComplete);
  EXPECT_DOUBLE_EQ(fromStart->value, 0.25);  // updated in the same pass
  EXPECT_DOUBLE_EQ(fromComplete->value, 0);  // waits for the next
  m.update(0.25);
  EXPECT_DOUBLE_EQ(fromComplete->value, 0.25);
}

TEST(Tween, ACallbackMayCancelOrDestroyItsOwnTween) {
  TweenManager m;
  int completes = 0;
  TweenOptions o;
  // Cancelling in the middle of an update also suppresses onComplete, so the single completion
  // counted below belongs to the second tween.
  o.onUpdate = [](Tween& t) { t.cancel(); };
  o.onComplete = [&](Tween&) { ++completes; };
  m.num(0, 1, 1, o);
  TweenOptions o2;
  // Destroys the tween while its own callback is still running, at the moment when a oneshot is
  // being removed anyway. The manager has to cope with both without handling the entry twice.
  o2.onComplete = [&](Tween& t) {
    ++completes;
    t.destroy();
  };
  m.num(0, 1, 0.25, o2);
  m.update(0.25);
  // A second pass over the list, after both tweens have removed themselves during the first.
  m.update(0.25);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(m.size(), 0u);
}

// --- Field tweens ------------------------------------------------------------------------------

namespace {
// Has no reflection, so its fields are reached through TweenField instead of by name.
struct Thing {
  double x = 0, y = 0;
};
}  // namespace

TEST(Tween, FieldTweenReadsItsStartAfterTheDelayAndWritesAfterOnUpdate) {
  TweenManager m;
  auto thing = std::make_shared<Thing>();
  std::vector<double> seenInOnUpdate;
  TweenOptions o;
  o.startDelay = 0.5;
  // Three calls are expected: 0 at the end of the delay, 20 before the first write and 40 before
  // the second. The completing update adds none.
  o.onUpdate = [&](Tween&) { seenInOnUpdate.push_back(thing->x); };
  // The field is passed as a variable to read and write later, not as a fixed start value: the
  // change to 20 made further down still becomes the start.
  m.tween(thing, {kit::TweenField::of("x", thing->x, 100)}, 1, o);
  m.update(0.25);
  m.update(0.25);  // the delay has now elapsed, nothing written yet
  EXPECT_DOUBLE_EQ(thing->x, 0);
  thing->x = 20;   // the start value is read at the beginning of the next update
  m.update(0.25);
  EXPECT_DOUBLE_EQ(thing->x, 40);  // 20 + 80 · 0.25
  m.update(0.25);
  EXPECT_DOUBLE_EQ(thing->x, 60);
  // Reaches the full duration. The check is an exact comparison because the last write must be the
  // given end value, free of interpolation rounding.
  m.update(0.5);
  EXPECT_EQ(thing->x, 100);  // exactly the end value
  // onUpdate ran before each write: it saw the previous values, and not on the last update.
  EXPECT_EQ(seenInOnUpdate, (std::vector<double>{0, 20, 40}));
}

TEST(Tween, LoopingFieldTweenReusesItsFirstStart) {
  TweenManager m;
  auto thing = std::make_shared<Thing>();
  thing->x = 10;
  TweenOptions o;
  o.type = TweenType::LOOPING;
  // The start of 10 is read for the first run and kept. A second run that read the field again
  // would go from 20 to 20 and not move at all.
  m.tween(thing, {kit::TweenField::of("x", thing->x, 20)}, 0.5, o);
  m.update(0.5);
  EXPECT_DOUBLE_EQ(thing->x, 20);
  m.update(0.25);
  EXPECT_DOUBLE_EQ(thing->x, 15);  // from 10 again, not from 20
}

TEST(Tween, FieldsByNameThroughReflection) {
  TweenManager m;
  auto d = std::make_shared<tw::Dummy>();
  // The value shares the object with d, so the tween's writes can be checked directly through d.
  Value obj = Value::object(d);
  Value values = Value::map();
  values.set("x", 10);
  values.set("count", 4);
  values.set("pos.y", -8);
  m.tween(obj, values, 1);
  m.update(0.5);
  EXPECT_DOUBLE_EQ(d->x, 5);
  // The int field is halfway from 0 to 4.
  EXPECT_EQ(d->count, 2);
  EXPECT_DOUBLE_EQ(d->pos.y, -4);
  m.update(0.5);
  EXPECT_DOUBLE_EQ(d->x, 10);
  EXPECT_EQ(d->count, 4);
  EXPECT_DOUBLE_EQ(d->pos.y, -8);
}

TEST(Tween, AFieldThatDoesNotExistDoesNothingAndSaysSoOnce) {
  Messages msgs;
  TweenManager m;
  auto d = std::make_shared<tw::Dummy>();
  Value values = Value::map();
  values.set("x", 10);
  values.set("nosuchfield", 5);
  values.set("name", 3);  // not a number
  int completes = 0;
  TweenOptions o;
  o.onComplete = [&](Tween&) { ++completes; };
  // Three tweens with the same bad fields must still give just two messages, one per field, so the
  // reports can't be tied to a single tween.
  for (int round = 0; round < 3; ++round) {
    m.tween(Value::object(d), values, 0.5, o);
    m.update(0.5);
    // The tween already completed in the previous update; this extra one checks that it doesn't
    // complete twice.
    m.update(0.5);
  }
  EXPECT_DOUBLE_EQ(d->x, 10);  // the good field is still tweened
  EXPECT_EQ(d->name, "dummy");
  EXPECT_EQ(completes, 3);     // and the tween still runs its course
  // Asserted before the two messages are read by index.
  ASSERT_EQ(msgs.list.size(), 2u);
  EXPECT_NE(msgs.list[0].find("nosuchfield"), std::string::npos);
  EXPECT_NE(msgs.list[1].find("name"), std::string::npos);
  // A null object is reported too, never a crash.
  m.tween(Value(), values, 1);
  // Updating after the null target was reported checks that the tween can also run without an
  // object.
  m.update(1);
  EXPECT_EQ(msgs.list.size(), 3u);
}

// --- Angle, colour and motion ------------------------------------------------------------------

TEST(Tween, AngleTweenKeepsTheAngleWithin360) {
  TweenManager m;
  auto o = std::make_shared<kit::Object>();
  // The start angle is written on creation, before any update. Halfway the tween stands at 360,
  // which is stored as 0, and the end value 370 is stored as 10.
  m.angle(o, 350, 370, 1);
  EXPECT_DOUBLE_EQ(o->angle, 350);
  m.update(0.5);
  EXPECT_DOUBLE_EQ(o->angle, 0);
  m.update(0.5);
  EXPECT_DOUBLE_EQ(o->angle, 10);
  // The first angle tween has ended by now, so the two don't both write to the angle.
  m.angle(o, -370, -350, 1);
  EXPECT_DOUBLE_EQ(o->angle, -10);  // the sign is kept
}

TEST(Tween, ColorTweenSetsColourAndAlpha) {
  TweenManager m;
  auto s = std::make_shared<kit::Sprite>();
  // Alpha falls from 255 to 0 while the three colour channels rise from 0 to 255, so halfway all
  // four are 127.5. The sprite takes them apart: color() holds the channels without alpha, and
  // alpha() is a fraction from 0 to 1.
  auto t = m.color(s, 1, 0xFF000000, 0x00FFFFFF);
  m.update(0.5);
  EXPECT_EQ(t->color, 0x7F7F7F7Fu);  // trunc(127.5) per channel
  EXPECT_EQ(s->color(), 0x7F7F7Fu);
  EXPECT_NEAR(s->alpha(), 127 / 255.0, 1e-12);
  m.update(0.5);
  EXPECT_EQ(s->color(), 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(s->alpha(), 0);
}

TEST(Tween, MotionsHandTheObjectThePreviousPositionUntilTheEnd) {
  TweenManager m;
  auto o = std::make_shared<kit::Object>();
  // The object is made immovable as soon as the motion is created, before the first update.
  auto t = m.linearMotion(o, 0, 0, 100, 0, 1);
  EXPECT_TRUE(o->immovable);
  std::vector<double> xs;
  for (int i = 0; i < 4; ++i) {
    m.update(0.25);
    xs.push_back(o->x);
  }
  // The motion itself is at 25, 50 and 75 after the first three updates, while the object is one
  // position behind. The last update sets the end position directly, so the object moves from 50
  // to 100.
  EXPECT_EQ(xs, (std::vector<double>{0, 25, 50, 100}));
  EXPECT_FALSE(o->immovable);  // restored at the end

  // By speed: 50 px at 25 px/s takes 2 s.
  auto bySpeed = m.linearMotion(o, 0, 0, 30, 40, 25, false);
  // The path is √(30² + 40²) = 50 px long. The final false makes the number before it a speed
  // instead of a duration.
  EXPECT_DOUBLE_EQ(bySpeed->duration, 2);
  // Each motion is cancelled before the next is made, or two of them would move the same object.
  bySpeed->cancel();

  // Circular: a quarter turn clockwise from +x ends straight below the centre (y grows down).
  auto c = m.circularMotion(o, 0, 0, 10, 0, true, 1);
  m.update(0.25);
  EXPECT_NEAR(o->x, 10, 1e-9);
  EXPECT_NEAR(o->y, 0, 1e-9);
  // The quarter turn was reached in the first update; the object gets it in this one, a position
  // late.
  m.update(0.25);
  EXPECT_NEAR(o->x, 0, 1e-9);
  EXPECT_NEAR(o->y, 10, 1e-9);
  c->cancel();

  // Quadratic curve midpoint: (P0 + 2C + P1) / 4.
  auto q = m.quadMotion(o, 0, 0, 50, 100, 100, 0, 1);
  m.update(0.5);
  // Needed to hand over the midpoint computed in the update before: x = (0 + 100 + 100) / 4 = 50
  // and y = (0 + 200 + 0) / 4 = 50.
  m.update(0.25);
  EXPECT_NEAR(o->x, 50, 1e-9);
  EXPECT_NEAR(o->y, 50, 1e-9);
  q->cancel();
}

TEST(Tween, LinearPathIsParameterisedByDistance) {
  TweenManager m;
  auto o = std::make_shared<kit::Object>();
  // 30 px right, then 10 px down: halfway (20 px) is on the first leg.
  m.linearPath(o, {{0, 0}, {30, 0}, {30, 10}}, 1);
  m.update(0.5);
  // The path is 40 px long in total. Unlike the motions above, the object already has the position
  // of the current update, with no lag.
  EXPECT_NEAR(o->x, 20, 1e-9);
  EXPECT_NEAR(o->y, 0, 1e-9);
  m.update(0.375);  // 35 px along
  EXPECT_NEAR(o->x, 30, 1e-9);
  EXPECT_NEAR(o->y, 5, 1e-9);
  m.update(0.125);
  EXPECT_NEAR(o->y, 10, 1e-9);
}

// --- Chains, cancelling, completing -----------------------------------------------------------

TEST(Tween, ThenAndWaitRunTweensOneAfterAnother) {
  TweenManager m;
  std::string log;
  auto a = m.num(0, 1, 0.5, {}, [&](double v) { log += "a" + num(v) + " "; });
  auto b = m.num(0, 1, 0.5, {}, [&](double v) { log += "b" + num(v) + " "; });
  // Taking b into the chain also takes it out of the manager, where num() had put it. wait()
  // returns the pause itself, so then(b) hangs b on the pause and not on a.
  a->wait(0.5).then(b);
  EXPECT_EQ(m.size(), 1u);  // b and the pause wait outside the manager
  // Two updates for a, two for the pause and two for b. The log has no entry for the pause, so its
  // length shows in the total: with fewer updates b wouldn't reach 1.
  for (int i = 0; i < 6; ++i) m.update(0.25);
  EXPECT_EQ(log, "a0.5 a1 b0.5 b1 ");
  EXPECT_EQ(m.size(), 0u);
}

TEST(Tween, CancelStartsTheChainCancelChainDoesNot) {
  TweenManager m;
  int completes = 0;
  TweenOptions counting;
  counting.onComplete = [&](Tween&) { ++completes; };
  auto a = m.num(0, 1, 1, counting);
  auto b = m.num(0, 1, 0.25, counting);
  a->then(b);
  // A cancelled tween still hands over to the next one in its chain, so b is active before any
  // update has run.
  a->cancel();  // no onComplete for a; b starts
  EXPECT_TRUE(b->active);
  m.update(0.25);
  EXPECT_EQ(completes, 1);

  auto c = m.num(0, 1, 1, counting);
  auto d = m.num(0, 1, 0.25, counting);
  c->then(d);
  c->cancelChain();
  // A full second would be enough for either tween to complete, so the unchanged count shows that
  // neither runs.
  m.update(1);
  EXPECT_FALSE(d->active);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(m.size(), 0u);
}

TEST(Tween, CancelTweensOfMatchesObjectsAndFieldPaths) {
  TweenManager& g = Tween::globalManager();
  // The global manager is shared by the whole process, so tests that use it clear it first and
  // again at the end. Tweens left behind would also keep their targets and callbacks.
  g.clear();
  auto d = std::make_shared<tw::Dummy>();
  Value obj = Value::object(d);
  // Makes one tween per path, so that cancelling by path can be checked for each of them
  // separately.
  auto make = [&](const char* path) {
    Value v = Value::map();
    v.set(path, 100);
    return Tween::tween(obj, v, 1);
  };
  auto tx = make("x");
  auto tpos = make("pos.x");
  auto tcount = make("count");
  auto numTween = Tween::num(0, 1, 1);
  // With a path given, just the tweens that move this field are cancelled; the ones for "x" and
  // "count" go on.
  Tween::cancelTweensOf(obj, {"pos.x"});
  EXPECT_FALSE(tpos->active);
  EXPECT_TRUE(tx->active);
  // The nested struct is an object of its own: its tweens are found through it too.
  auto tpos2 = make("pos.x");
  Tween::cancelTweensOf(kit::Reflect::getField(obj, "pos"));
  EXPECT_FALSE(tpos2->active);
  // The tweens were made through a Value, yet the plain shared pointer finds them, because both
  // lead to the same object.
  Tween::cancelTweensOf(d);  // everything of the object, by its pointer
  EXPECT_FALSE(tx->active);
  EXPECT_FALSE(tcount->active);
  EXPECT_TRUE(numTween->active);  // number tweens never match
  g.clear();
}

TEST(Tween, CompleteTweensOfJumpsToTheEndAndCompletesAtTheNextUpdate) {
  TweenManager& g = Tween::globalManager();
  g.clear();
  auto thing = std::make_shared<Thing>();
  int completes = 0;
  TweenOptions o;
  o.onComplete = [&](Tween&) { ++completes; };
  Tween::tween(thing, {kit::TweenField::of("x", thing->x, 100)}, 1, o);
  TweenOptions looping = o;
  looping.type = TweenType::LOOPING;
  auto loop = Tween::tween(thing, {kit::TweenField::of("y", thing->y, 50)}, 1, looping);
  // Moves the field to its end value but leaves the completion to the manager, so onComplete
  // hasn't run when this returns.
  Tween::completeTweensOf(thing);
  EXPECT_EQ(thing->x, 100);  // at once
  EXPECT_EQ(thing->y, 0);    // looping tweens are left alone
  EXPECT_EQ(completes, 0);
  // Any small step will do: the tween already stands at its end, and the update just reports it.
  g.update(0.001);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(loop->active);
  g.clear();
}

TEST(Tween, FinishJumpsToTheEndAndCompletesNow) {
  TweenManager m;
  auto thing = std::make_shared<Thing>();
  int completes = 0;
  TweenOptions o;
  o.startDelay = 0.5;  // still waiting: the start is read on the way
  o.onComplete = [&](Tween&) { ++completes; };
  auto t = m.tween(thing, {kit::TweenField::of("x", thing->x, 100)}, 1, o);
  // Works outside an update: the remaining delay is skipped, the start value read, the end value
  // written and the tween removed before this returns.
  t->finish();
  EXPECT_EQ(thing->x, 100);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(m.size(), 0u);
  TweenOptions loop = o;
  loop.type = TweenType::LOOPING;
  // The options are a copy of those above. Without clearing the delay, the next run would still be
  // waiting at the check after half a second.
  loop.startDelay = 0;
  auto l = m.tween(thing, {kit::TweenField::of("y", thing->y, 10)}, 1, loop);
  l->finish();
  EXPECT_EQ(thing->y, 10);
  EXPECT_EQ(completes, 2);
  EXPECT_TRUE(l->active);  // a looping tween starts its next run
  m.update(0.5);
  // The second run goes from 0 to 10 again, so half a second gives 5.
  EXPECT_DOUBLE_EQ(thing->y, 5);
}

// --- The global manager in the game's step ----------------------------------------------------

namespace {
// One letter per event, in the order they happen. It is global so that the screen and its
// callbacks can all reach it, which is why the test clears it first.
std::string gOrder;
struct OrderScreen : kit::State {
  void create() override {
    // Lasts exactly one step, so it fires in the first step with a nonzero elapsed time.
    kit::Timer::after(1.0 / 60, [](kit::Timer&) { gOrder += "T"; });
    TweenOptions o;
    // Uses onStart rather than onUpdate so that the tween adds a single letter, however many steps
    // follow.
    o.onStart = [](Tween&) { gOrder += "W"; };
    Tween::num(0, 1, 1, o);
  }
  void update(double elapsed) override {
    // Written before the base class update, to mark the moment at which the screen's turn begins.
    gOrder += "U";
    kit::State::update(elapsed);
  }
};
// Adds nothing to the order log and makes no timers or tweens, so both global managers must be
// empty after the switch.
struct OtherScreen : kit::State {};
}  // namespace

TEST(Tween, GlobalManagerRunsAfterTimersBeforeTheScreenAndIsClearedAtASwitch) {
  gOrder.clear();
  testing_support::TestGame tg([] { return std::make_shared<OrderScreen>(); }, false);
  // The entering step has elapsed 0: nothing fires, the screen updates.
  EXPECT_EQ(gOrder, "U");
  tg.step(1.0 / 60);
  EXPECT_EQ(gOrder, "UTWU");  // made in create(): ticked in the same step, timers first

  int completes = 0, fired = 0;
  TweenOptions o;
  o.onComplete = [&](Tween&) { ++completes; };
  Tween::num(0, 1, 0.05, o);
  kit::Timer::after(0.05, [&](kit::Timer&) { ++fired; });
  // Makes sure there is something to drop; otherwise the zero sizes at the end would prove
  // nothing.
  EXPECT_GT(TweenManager::global().size(), 0u);
  kit::G::switchState(std::make_shared<OtherScreen>());
  // Ten steps are about 0.17 s, well over the 0.05 s that the tween and the timer need, so both
  // would have completed had they survived.
  tg.step(1.0 / 60, 10);
  EXPECT_EQ(completes, 0);  // dropped without callbacks
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(TweenManager::global().size(), 0u);
  EXPECT_EQ(kit::TimerManager::global().size(), 0u);
}

TEST(Tween, PersistentManagersKeepTheirTweensAndTimersAcrossASwitch) {
  testing_support::TestGame tg(nullptr, false);
  int tweenDone = 0, timerDone = 0;
  TweenOptions o;
  o.onComplete = [&](Tween&) { ++tweenDone; };
  TweenManager::persistent().num(0, 1, 0.5, o);
  // A timer made for a given manager is ticked by that one, which the switch doesn't clear.
  auto timer = kit::Timer::create(&kit::TimerManager::persistent());
  timer->start(0.5, [&](kit::Timer&) { ++timerDone; });
  kit::G::switchState(std::make_shared<kit::State>());
  // Three quarters of a second pass after the switch, enough for both half-second entries to
  // complete. They refer to local counters, so they have to be done before the test ends.
  tg.step(0.25, 3);
  EXPECT_EQ(tweenDone, 1);
  EXPECT_EQ(timerDone, 1);
}

// --- Scripts ---------------------------------------------------------------------------------------

TEST(Tween, ScriptsReachTweensEasesTimersAndColoursByName) {
  using kit::Reflect;
  TweenManager& g = Tween::globalManager();
  g.clear();
  auto d = std::make_shared<tw::Dummy>();
  Value quadOut = Reflect::getStatic("flixel.tweens.FlxEase", "quadOut");
  ASSERT_TRUE(quadOut.isFunction());
  // Repeated lookups must compare equal, so a script can test which ease it has been given.
  EXPECT_EQ(Reflect::getStatic("flixel.tweens.FlxEase", "quadOut"), quadOut);  // one value per ease
  // -0.5 · (0.5 - 2) = 0.75.
  EXPECT_DOUBLE_EQ(Reflect::callFunction(quadOut, {Value(0.5)}).asNumber(), 0.75);
  int completes = 0;
  Value values = Value::map();
  values.set("x", 100);
  Value options = Value::map();
  options.set("ease", quadOut);
  // Script callbacks get their arguments as a list of values; the first is the tween itself,
  // wrapped as an object.
  options.set("onComplete", Value::function([&](std::vector<Value>& args) {
                ++completes;
                EXPECT_TRUE(args.at(0).isObject());
                return Value();
              }));
  // Options are passed as a plain map, with the same names that the fields of TweenOptions have.
  Value tween = Reflect::callStatic("flixel.tweens.FlxTween", "tween", {Value::object(d), values, 1, options});
  ASSERT_TRUE(tween.isObject());
  EXPECT_EQ(Reflect::classOf(tween)->name(), "flixel.tweens.misc.VarTween");
  g.update(0.5);
  EXPECT_DOUBLE_EQ(d->x, 75);  // quadOut(0.5) · 100
  EXPECT_DOUBLE_EQ(Reflect::getField(tween, "percent").asNumber(), 0.5);
  g.update(0.5);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Reflect::getStatic("flixel.tweens.FlxTweenType", "PINGPONG").asInt(), 4);

  // Created without naming a manager, so the timer is ticked by the global one, which is updated
  // by hand below.
  Value timer = Reflect::create("flixel.util.FlxTimer", {});
  ASSERT_TRUE(timer.isObject());
  int ticks = 0;
  // Two loops of 0.25 s: the second update makes the second call and finishes the timer.
  Reflect::callMethod(timer, "start", {0.25, Value::function([&](std::vector<Value>&) {
                                         ++ticks;
                                         return Value();
                                       }),
                                       2});
  auto& timers = kit::TimerManager::global();
  timers.update(0.25);
  timers.update(0.25);
  EXPECT_EQ(ticks, 2);
  EXPECT_TRUE(Reflect::getField(timer, "finished").asBool());

  // Colours reach scripts as signed 32-bit integers with alpha in the top byte: 0xFFFF0000 is
  // -65536, and opaque white, 0xFFFFFFFF, is -1.
  EXPECT_EQ(Reflect::callStatic("flixel.util.FlxColor", "fromString", {"#FF0000"}).asInt(), -65536);
  // Text that isn't a colour gives null, which a script can tell apart from any colour number.
  EXPECT_TRUE(Reflect::callStatic("flixel.util.FlxColor", "fromString", {"nope"}).isNull());
  EXPECT_EQ(Reflect::getStatic("flixel.util.FlxColor", "WHITE").asInt(), -1);
  g.clear();
  timers.clear();
}

TEST(Tween, TheKitsOwnObjectsTweenByNameThroughTheirSetters) {
  TweenManager m;
  auto s = std::make_shared<kit::Sprite>(10, 0);
  // Alpha is read through a method and not as a plain member, so moving it by name has to go
  // through its setter.
  m.tween(s, {{"x", 30}, {"alpha", 0}, {"velocity.y", 50}}, 1);
  // A tween of its own, because cancelling by path stops a whole tween: had scale.x been part of
  // the one above, x would have stopped as well.
  m.tween(s, {{"scale.x", 3}}, 1);
  auto cam = std::make_shared<kit::Camera>(0, 0, 100, 100, 1);
  m.tween(cam, {{"zoom", 2}, {"scroll.x", 40}}, 1);
  m.update(0.5);
  EXPECT_DOUBLE_EQ(s->x, 20);
  EXPECT_DOUBLE_EQ(s->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(s->scale.x, 2);
  EXPECT_DOUBLE_EQ(s->velocity.y, 25);
  // From the starting zoom of 1 halfway to 2.
  EXPECT_DOUBLE_EQ(cam->zoom(), 1.5);
  EXPECT_DOUBLE_EQ(cam->scroll.x, 20);
  // The manager matches by identity, so the sprite pointer is converted first.
  m.cancelTweensOf(kit::tweenIdentity(s), {"scale.x"});  // the whole tween that moves scale.x
  m.update(0.25);
  EXPECT_DOUBLE_EQ(s->scale.x, 2);
  // 10 + 20 · 0.75 = 25.
  EXPECT_DOUBLE_EQ(s->x, 25);  // the other tween runs on
}
