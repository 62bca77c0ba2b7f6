// The chart editor's section operations on the chart alone, with as many events as notes in the
// section: Copy plus Paste, "Copy last section", "Duet Notes" and "Clear". Each benchmark times the
// operation at 100 and at 10,000 rows in the same run and reports the time per row of each and their
// ratio (large / small), which should stay near 1: no pass is quadratic in the rows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "editors/ChartSections.h"

namespace {

using Clock = std::chrono::steady_clock;
using brisko::SongChart;

constexpr double kStep = 125;  // 120 BPM: 2000 ms a 4-beat section

// Three sections; section 1 holds `rows` notes and the chart `rows` events inside section 1's span.
SongChart chartOf(int rows) {
  SongChart chart;
  chart.bpm = 120;
  for (int i = 0; i < 3; ++i) brisko::appendSection(chart);
  chart.events = std::vector<brisko::ChartEventRow>{};
  auto& notes = chart.notes[1]->sectionNotes;
  notes.reserve(static_cast<size_t>(rows));
  chart.events->reserve(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    const double t = 2000 + 2000.0 * i / rows;
    notes.emplace_back(t, i % 8, 0.0, kit::Value(""));
    chart.events->emplace_back(t, "Hey!", "1", "2");
  }
  return chart;
}

// Seconds per row of one run of `op` on a fresh chart of `rows` rows (best of a few runs).
double perRow(int rows, const std::function<void(SongChart&)>& op) {
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    SongChart chart = chartOf(rows);
    const auto start = Clock::now();
    op(chart);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    best = std::min(best, took);
    benchmark::DoNotOptimize(chart.notes.data());
  }
  return best / rows;
}

void ratio(benchmark::State& state, const std::function<void(SongChart&)>& op) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = perRow(100, op);
    large = perRow(10000, op);
  }
  state.counters["ns_per_row_100"] = small * 1e9;
  state.counters["ns_per_row_10000"] = large * 1e9;
  state.counters["ratio"] = large / small;
}

void BM_CopyPaste(benchmark::State& state) {
  ratio(state, [](SongChart& chart) {
    const auto copied = brisko::copySection(chart, 1);
    brisko::pasteSection(chart, 2, copied, true, true, kStep);
  });
}

void BM_CopyLastSection(benchmark::State& state) {
  ratio(state, [](SongChart& chart) { brisko::copyLastSection(chart, 2, 1, kStep); });
}

void BM_Duet(benchmark::State& state) {
  ratio(state, [](SongChart& chart) { brisko::duetSection(chart, 1); });
}

void BM_Clear(benchmark::State& state) {
  ratio(state, [](SongChart& chart) { brisko::clearSection(chart, 1, true, true); });
}

}  // namespace

BENCHMARK(BM_CopyPaste)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyLastSection)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Duet)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clear)->Iterations(3)->Unit(benchmark::kMillisecond);
