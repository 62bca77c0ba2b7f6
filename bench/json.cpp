// Reading and writing a large chart: a ~2 MB song file in the editors' tab-indented form, generated
// in memory (sections of note rows, events, song fields), parsed into kit::Value and written back.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "kit/Json.h"

namespace {

// Builds the one input text that the four benchmarks share, then times parsing it, writing it with
// and without tabs, and doing both in turn. The chart grows section by section until its written
// form reaches the target size. The generator's fixed seed makes repeated runs of the same build
// work on the same text.
std::string makeChart(size_t targetBytes) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> jitter(0, 1);
  kit::Value song = kit::Value::map();
  song.set("song", "Benchmark");
  kit::Value notes = kit::Value::array();
  kit::Value events = kit::Value::array();
  double bpm = 150;
  // At 150 beats a minute a beat lasts 400 ms, so a step is 100 ms and a 16-step section 1600 ms.
  double stepMs = 60000.0 / bpm / 4;
  double time = 0;
  std::string text;
  for (int section = 0;; ++section) {
    kit::Value sec = kit::Value::map();
    kit::Value rows = kit::Value::array();
    for (int step = 0; step < 16; ++step, time += stepMs) {
      // Skipping a step still advances time, because the increment sits in the loop header.
      if (jitter(rng) < 0.35) continue;
      int lanes = jitter(rng) < 0.2 ? 2 : 1;
      for (int k = 0; k < lanes; ++k) {
        // About one row in ten is held, for 1 to 8 whole steps (100 to 800 ms here); the rest get
        // length 0.
        double length = jitter(rng) < 0.1 ? stepMs * (1 + static_cast<int>(jitter(rng) * 8)) : 0;
        // The tiny offset gives times a long fraction; without it they would be whole multiples of
        // 100.
        kit::Value row = kit::Value::array({kit::Value(time + jitter(rng) * 0.001),
                                            kit::Value(static_cast<int>(jitter(rng) * 8)), kit::Value(length)});
        if (jitter(rng) < 0.05) row.push("Hurt Note");
        rows.push(row);
      }
    }
    sec.set("sectionNotes", rows);
    sec.set("sectionBeats", 4);
    sec.set("typeOfSection", 0);
    sec.set("mustHitSection", section % 2 == 0);
    sec.set("gfSection", false);
    sec.set("bpm", bpm);
    sec.set("changeBPM", false);
    sec.set("altAnim", false);
    notes.push(sec);
    // The rows have already moved time on, so section 0's event lies at 1600 ms, the section's
    // end.
    if (section % 8 == 0)
      events.push(kit::Value::array(
          {kit::Value(time), kit::Value::array({kit::Value::array(
                                 {kit::Value("Add Camera Zoom"), kit::Value("0.015"), kit::Value("0.03")})})}));
    // Measuring the size takes a full write, so it happens only after every 64th section; the text
    // can therefore overshoot the target.
    if (section % 64 == 63) {
      song.set("notes", notes);
      kit::Value root = kit::Value::map();
      song.set("events", events);
      song.set("bpm", bpm);
      song.set("needsVoices", true);
      song.set("speed", 2.6);
      song.set("player1", "bf");
      song.set("player2", "dad");
      song.set("gfVersion", "gf");
      song.set("stage", "stage");
      song.set("validScore", true);
      root.set("song", song);
      text = kit::toJson(root, true);
      if (text.size() >= targetBytes) return text;
    }
  }
}

const std::string& chart() {
  // Built on the first call, which each benchmark makes before its timed loop.
  static const std::string text = makeChart(size_t(2) << 20);
  return text;
}

// Takes the bytes of one iteration and must run after the loop, when the iteration count is final.
void setRate(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["MB"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ParseChart(benchmark::State& state) {
  const std::string& text = chart();
  for (auto _ : state) {
    kit::Value v = kit::parseJson(text);
    benchmark::DoNotOptimize(v);
  }
  setRate(state, text.size());
}
BENCHMARK(BM_ParseChart)->Unit(benchmark::kMillisecond);

void BM_WriteChartTabs(benchmark::State& state) {
  // Parsed outside the loop, so only writing is timed.
  kit::Value v = kit::parseJson(chart());
  std::string out;
  for (auto _ : state) {
    out = kit::toJson(v, true);
    benchmark::DoNotOptimize(out);
  }
  setRate(state, out.size());
}
BENCHMARK(BM_WriteChartTabs)->Unit(benchmark::kMillisecond);

void BM_WriteChartCompact(benchmark::State& state) {
  kit::Value v = kit::parseJson(chart());
  std::string out;
  for (auto _ : state) {
    out = kit::toJson(v, false);
    benchmark::DoNotOptimize(out);
  }
  // The rate counts compact output bytes, so compare times rather than MB/s with the tabbed run.
  setRate(state, out.size());
}
BENCHMARK(BM_WriteChartCompact)->Unit(benchmark::kMillisecond);

// Parse and re-write, as loading and saving a chart in the editor does.
void BM_ParseAndRewriteChart(benchmark::State& state) {
  const std::string& text = chart();
  for (auto _ : state) {
    kit::Value v = kit::parseJson(text);
    std::string out = kit::toJson(v, true);
    benchmark::DoNotOptimize(out);
  }
  // Counts the input once, though each iteration both reads and writes the chart.
  setRate(state, text.size());
}
BENCHMARK(BM_ParseAndRewriteChart)->Unit(benchmark::kMillisecond);

}  // namespace
