// The waveform's envelope over synthetic tracks: where rows start and close, what a sample reads
// as, mono and stereo, sections before and past the audio, the row limit, adding into an envelope
// and the spans that give nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "editors/Waveform.h"

namespace {

using brisko::emptyWaveformEnvelope;
using brisko::waveformData;
using brisko::WaveformEnvelope;
using brisko::WaveformSource;

WaveformSource sourceOf(const std::vector<int16_t>& samples, int channels, int rate = 1000) {
  return {std::span<const int16_t>(samples.data(), samples.size()), channels, rate};
}
WaveformEnvelope noRows() { return {{{}, {}}, {{}, {}}}; }
size_t rowsOf(const WaveformEnvelope& e) { return e[0][0].size(); }
double v(int s) { return (s < 0 ? s + 1.0 : s) / 65535.0; }

TEST(WaveformData, SpansThatGiveTheEmptyEnvelope) {
  const std::vector<int16_t> none, some(100, 1000);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    WaveformSource source;
    double time, endTime, multiply;
    int steps;
  };
  const Case cases[] = {
      {"no samples", sourceOf(none, 1), 0, 100, 1, 10},
      {"no channels", sourceOf(some, 0), 0, 100, 1, 10},
      {"no rate", sourceOf(some, 1, 0), 0, 100, 1, 10},
      {"steps 0", sourceOf(some, 1), 0, 100, 1, 0},
      {"steps below 0", sourceOf(some, 1), 0, 100, 1, -3},
      {"time not a number", sourceOf(some, 1), nan, 100, 1, 10},
      {"end infinite", sourceOf(some, 1), 0, inf, 1, 10},
      {"time past any frame", sourceOf(some, 1), 1e300, 2e300, 1, 10},
      {"scale not a number", sourceOf(some, 1), 0, 100, nan, 10},
  };
  for (const Case& c : cases) {
    WaveformEnvelope filled = {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}};
    EXPECT_EQ(waveformData(c.source, c.time, c.endTime, c.multiply, filled, c.steps), emptyWaveformEnvelope()) << c.what;
  }
}

TEST(WaveformData, MonoIsMirroredStereoKeepsItsSides) {
  // One frame per row at 1 kHz over 10 ms into 10 rows: frame i closes row i + 1.
  const std::vector<int16_t> mono{1000, -2000, 3000};
  const auto m = waveformData(sourceOf(mono, 1), 0, 10, 1, noRows(), 10);
  ASSERT_EQ(rowsOf(m), 5u) << "the walk goes on to the byte count less one (5) with silent rows";
  EXPECT_EQ(m[0][1][0], v(1000));
  EXPECT_EQ(m[0][0][1], std::fabs(v(-2000)));
  EXPECT_EQ(m[0][1][2], v(3000));
  EXPECT_EQ(m[1], m[0]);
  for (size_t r = 3; r < 5; ++r) EXPECT_EQ(m[0][1][r] + m[0][0][r], 0) << r;

  const std::vector<int16_t> stereo{1000, -2000, -3000, 4000};
  const auto s = waveformData(sourceOf(stereo, 2), 0, 2, 1, noRows(), 2);
  ASSERT_EQ(rowsOf(s), 3u);
  EXPECT_EQ(s[0][1][0], v(1000));
  EXPECT_EQ(s[0][0][0], 0);
  EXPECT_EQ(s[1][0][0], std::fabs(v(-2000)));
  EXPECT_EQ(s[1][1][0], 0);
  EXPECT_EQ(s[0][0][1], std::fabs(v(-3000)));
  EXPECT_EQ(s[1][1][1], v(4000));
}

TEST(WaveformData, SamplesReadAsSignedOver65535) {
  const std::vector<int16_t> edge{-1 /* 0xFFFF */, -32768 /* 0x8000 */, 32767, 0};
  const auto e = waveformData(sourceOf(edge, 1), 0, 4, 1, noRows(), 4);
  EXPECT_EQ(e[0][0][0], 0) << "0xFFFF reads 0";
  EXPECT_EQ(e[0][1][0], 0);
  EXPECT_DOUBLE_EQ(e[0][0][1], 32767.0 / 65535.0) << "0x8000 reads -32767/65535";
  EXPECT_DOUBLE_EQ(e[0][1][2], 32767.0 / 65535.0);
  EXPECT_EQ(e[0][0][3] + e[0][1][3], 0);
}

TEST(WaveformData, RowsCloseOnMultiplesCountedFromTheAudiosStart) {
  // 10 frames a row; the span starts at frame 5, so the first row holds frames 5 to 10.
  std::vector<int16_t> spikes(100, 0);
  spikes[10] = 1000;
  spikes[11] = 2000;
  spikes[21] = 3000;
  const auto e = waveformData(sourceOf(spikes, 1), 5, 105, 1, noRows(), 10);
  ASSERT_GE(rowsOf(e), 3u);
  EXPECT_EQ(e[0][1][0], v(1000));
  EXPECT_EQ(e[0][1][1], v(2000));
  EXPECT_EQ(e[0][1][2], v(3000));
  EXPECT_EQ(rowsOf(e), 11u) << "at most steps + 1 rows";
}

TEST(WaveformData, SectionsBeforeAndPastTheAudio) {
  const std::vector<int16_t> flat(100, 16384);
  // From -100 ms: rows close at -100, -90, ... -10 (silent), then 0, 10, ... 100.
  const auto before = waveformData(sourceOf(flat, 1), -100, 100, 1, noRows(), 20);
  ASSERT_EQ(rowsOf(before), 21u);
  for (size_t r = 0; r < 10; ++r) EXPECT_EQ(before[0][1][r], 0) << r;
  for (size_t r = 10; r < 21; ++r) EXPECT_EQ(before[0][1][r], v(16384)) << r;

  struct Past {
    double time;
    size_t rows;
  };
  // 100 frames of mono: the walk bound is 199 (bytes less one); between them, silent rows.
  for (const Past& p : {Past{150, 5}, Past{199, 0}, Past{5000, 0}}) {
    const auto past = waveformData(sourceOf(flat, 1), p.time, p.time + 100, 1, noRows(), 10);
    ASSERT_EQ(rowsOf(past), p.rows) << p.time;
    for (size_t r = 0; r < p.rows; ++r) EXPECT_EQ(past[0][1][r] + past[1][0][r], 0);
  }
}

TEST(WaveformData, FewerFramesThanRowsGiveNoRowsAtOnce) {
  // Ten minutes of stereo at 44.1 kHz and a 10 ms span over 640 rows: no row could ever close.
  const std::vector<int16_t> tenMinutes(static_cast<size_t>(44100) * 600 * 2, 1000);
  const auto start = std::chrono::steady_clock::now();
  const auto e = waveformData(sourceOf(tenMinutes, 2, 44100), 0, 10, 1, noRows(), 640);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(e, noRows());
  EXPECT_EQ(waveformData(sourceOf(tenMinutes, 2, 44100), 0, 10), emptyWaveformEnvelope());
  // Not a timing test: the walk would take seconds, the answer takes nothing.
  EXPECT_LT(took, std::chrono::milliseconds(200));
}

TEST(WaveformData, AddingIntoAnEnvelopeSumsRowByRowAndScales) {
  const std::vector<int16_t> wave{8000, -8000, 4000, -4000};
  const auto once = waveformData(sourceOf(wave, 2), 0, 2, 1, noRows(), 2);
  const auto twice = waveformData(sourceOf(wave, 2), 0, 2, 1, once, 2);
  const auto scaled = waveformData(sourceOf(wave, 2), 0, 2, 2, noRows(), 2);
  for (size_t side = 0; side < 2; ++side)
    for (size_t list = 0; list < 2; ++list)
      for (size_t r = 0; r < rowsOf(once); ++r) {
        EXPECT_DOUBLE_EQ(twice[side][list][r], 2 * once[side][list][r]);
        EXPECT_DOUBLE_EQ(scaled[side][list][r], 2 * once[side][list][r]);
      }
  // A longer envelope keeps its extra rows; a shorter one grows.
  const WaveformEnvelope nines{{{9, 9, 9, 9}, {9, 9, 9, 9}}, {{9, 9, 9, 9}, {9, 9, 9, 9}}};
  const auto longer = waveformData(sourceOf(wave, 2), 0, 1, 1, nines, 1);
  EXPECT_EQ(longer[0][1].size(), 4u);
  EXPECT_DOUBLE_EQ(longer[0][1][0], 9 + v(8000));
  EXPECT_EQ(longer[0][1][3], 9);
  // Without an envelope: the empty one's single 0 takes the first row.
  const auto fresh = waveformData(sourceOf(wave, 2), 0, 2, 1, std::nullopt, 2);
  EXPECT_EQ(fresh, once);
}

}  // namespace
