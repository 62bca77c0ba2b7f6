// The chart editor's waveform and writers, in one run:
// - the envelope of a 4-beat section (150 BPM, zoom 1: 1.6 s over 640 rows) of a 44.1 kHz stereo
//   track, against a plain min/max pass over the same samples (ratio waveform / plain);
// - the chart file's text of a 2,000-note chart (events sorted, tab-indented JSON, trimmed),
//   against the JSON writer alone on the same document (ratio writer / JSON).
// Items are audio frames for the waveform and notes for the writer: read the figures per second
// of audio (44,100 items) and per 1,000 notes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Song.h"
#include "editors/ChartWriters.h"
#include "editors/Waveform.h"
#include "kit/Json.h"

namespace {

constexpr int kRate = 44100;
constexpr double kSectionMs = 4 * 60000.0 / 150;
constexpr int kRows = 640;
constexpr double kSectionStart = 30000;  // a section half a minute in

const std::vector<int16_t>& track() {
  static const std::vector<int16_t> samples = [] {
    std::vector<int16_t> s(static_cast<size_t>(kRate) * 60 * 2);
    for (size_t i = 0; i < s.size() / 2; ++i) {
      const double t = static_cast<double>(i) / kRate;
      s[2 * i] = static_cast<int16_t>(12000 * std::sin(t * 2 * M_PI * 220) * std::sin(t * 3));
      s[2 * i + 1] = static_cast<int16_t>(9000 * std::sin(t * 2 * M_PI * 330 + 1));
    }
    return s;
  }();
  return samples;
}

brisko::WaveformSource source() { return {std::span<const int16_t>(track().data(), track().size()), 2, kRate}; }

void BM_WaveformSection(benchmark::State& state) {
  const brisko::WaveformSource src = source();
  for (auto _ : state) {
    auto env = brisko::waveformData(src, kSectionStart, kSectionStart + kSectionMs, 1, std::nullopt, kRows);
    benchmark::DoNotOptimize(env);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSectionMs * kRate / 1000));
}
BENCHMARK(BM_WaveformSection);

// The same frames folded into the same rows with nothing but a min/max per channel.
void BM_PlainMinMaxSection(benchmark::State& state) {
  const auto first = static_cast<size_t>(kSectionStart * kRate / 1000);
  const auto frames = static_cast<size_t>(kSectionMs * kRate / 1000);
  const size_t perRow = frames / kRows;
  const int16_t* data = track().data();
  std::vector<int16_t> out(static_cast<size_t>(kRows) * 4);
  for (auto _ : state) {
    for (size_t r = 0; r < static_cast<size_t>(kRows); ++r) {
      int16_t lmin = 0, lmax = 0, rmin = 0, rmax = 0;
      const int16_t* p = data + (first + r * perRow) * 2;
      for (size_t f = 0; f < perRow; ++f, p += 2) {
        lmin = std::min(lmin, p[0]);
        lmax = std::max(lmax, p[0]);
        rmin = std::min(rmin, p[1]);
        rmax = std::max(rmax, p[1]);
      }
      out[r * 4] = lmin;
      out[r * 4 + 1] = lmax;
      out[r * 4 + 2] = rmin;
      out[r * 4 + 3] = rmax;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frames));
}
BENCHMARK(BM_PlainMinMaxSection);

// 2,000 notes, eight to a section, every fourth a hold, every fifth typed; an event every second
// section, written out of order.
std::shared_ptr<brisko::SongChart> chart() {
  auto c = std::make_shared<brisko::SongChart>();
  c->song = "Bench Chart";
  c->bpm = 150;
  c->player1 = "bf";
  c->player2 = "dad";
  c->events = std::vector<brisko::ChartEventRow>{};
  constexpr int kNotes = 2000;
  for (int n = 0; n < kNotes; ++n) {
    if (n % 8 == 0) {
      auto s = std::make_shared<brisko::ChartSection>();
      s->sectionBeats = 4;
      s->mustHitSection = (n / 8) % 2 == 0;
      s->bpm = 150;
      c->notes.push_back(s);
      if ((n / 8) % 2 == 0)
        c->events->insert(c->events->begin(), brisko::ChartEventRow(n / 8 * kSectionMs, "Hey!", "BF", "0.6"));
    }
    const double t = n / 8 * kSectionMs + (n % 8) * kSectionMs / 8;
    c->notes.back()->sectionNotes.emplace_back(t, n % 8, n % 4 == 0 ? 200.0 : 0.0,
                                               kit::Value(n % 5 == 0 ? "Hurt Note" : ""));
  }
  return c;
}

void BM_ChartFileText(benchmark::State& state) {
  auto c = chart();
  const auto events = *c->events;
  for (auto _ : state) {
    state.PauseTiming();
    *c->events = events;  // out of order again
    state.ResumeTiming();
    std::string text = brisko::chartWriters::chartText(*c);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ChartFileText);

void BM_JsonWriterOnly(benchmark::State& state) {
  auto c = chart();
  for (auto _ : state) {
    std::string text = kit::toJson(c->toDocument(), true);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_JsonWriterOnly);

}  // namespace
