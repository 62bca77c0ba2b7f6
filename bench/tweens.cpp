// Cost of one tween-manager update with 1,000 active tweens (the budget is 1 ms): number tweens,
// field tweens through functions, and field tweens by name through the reflection registry. The
// time per iteration is the time of one manager update.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kit/Ease.h"
#include "kit/Reflect.h"
#include "kit/Tween.h"

namespace {

// The object whose two fields the field benchmarks animate, with both fields starting at 0.
struct Mover {
  double x = 0, y = 0;
};

constexpr int kTweens = 1000;
constexpr double kStep = 1.0 / 60;

// Options shared by the three benchmarks, so that their times differ by how a value is written and
// not by easing or repeat mode.
kit::TweenOptions looping() {
  kit::TweenOptions o;
  o.type = kit::TweenType::PINGPONG;
  o.ease = kit::ease::quadInOut;
  return o;
}

}  // namespace

// The names given here are the keys that BM_FieldTweensByName puts in its value map, so the two
// must stay the same.
KIT_REFLECT_CLASS(Mover, "bench.Mover") {
  cls.field("x", &Mover::x);
  cls.field("y", &Mover::y);
}

static void BM_NumberTweens(benchmark::State& state) {
  kit::TweenManager m;
  // Sized in full before the loop: each callback keeps a raw pointer to its slot, which a later
  // growth of the vector would leave dangling.
  std::vector<double> out(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    double* slot = &out[static_cast<size_t>(i)];
    // Durations run from 0.5 s to 1.499 s, about 30 to 90 updates of 1/60 s, so the tweens reach
    // their ends spread over many updates instead of in one.
    m.num(0, 100, 0.5 + i * 0.001, looping(), [slot](double v) { *slot = v; });
  }
  for (auto _ : state) {
    m.update(kStep);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["tweens"] = static_cast<double>(m.size());
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_NumberTweens)->Unit(benchmark::kMicrosecond);

static void BM_FieldTweensThroughFunctions(benchmark::State& state) {
  kit::TweenManager m;
  // Holds a reference to each object through the timed loop, whatever the manager itself keeps.
  std::vector<std::shared_ptr<Mover>> movers;
  for (int i = 0; i < kTweens; ++i) {
    auto mv = std::make_shared<Mover>();
    m.tween(mv, {kit::TweenField::of("x", mv->x, 640), kit::TweenField::of("y", mv->y, 360)}, 0.5 + i * 0.001,
            looping());
    movers.push_back(mv);
  }
  for (auto _ : state) {
    m.update(kStep);
    benchmark::DoNotOptimize(movers.data());
  }
  state.counters["tweens"] = static_cast<double>(m.size());
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_FieldTweensThroughFunctions)->Unit(benchmark::kMicrosecond);

static void BM_FieldTweensByName(benchmark::State& state) {
  kit::TweenManager m;
  std::vector<std::shared_ptr<Mover>> movers;
  for (int i = 0; i < kTweens; ++i) {
    auto mv = std::make_shared<Mover>();
    // Holds end values alone; the fields are found by name, unlike in
    // BM_FieldTweensThroughFunctions.
    kit::Value values = kit::Value::map();
    values.set("x", 640);
    values.set("y", 360);
    m.tween(kit::Value::object(mv), values, 0.5 + i * 0.001, looping());
    movers.push_back(mv);
  }
  for (auto _ : state) {
    m.update(kStep);
    benchmark::DoNotOptimize(movers.data());
  }
  state.counters["tweens"] = static_cast<double>(m.size());
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_FieldTweensByName)->Unit(benchmark::kMicrosecond);
