#include "editors/Waveform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kit/Sound.h"

namespace brisko {

namespace {

// A whole number of frames from a float, or nothing when it does not fit (or is no number).
std::optional<int64_t> framesOf(double v) {
  const double t = std::trunc(v);
  if (!(std::fabs(t) < 4.0e18)) return std::nullopt;
  return static_cast<int64_t>(t);
}

double sampleValue(int16_t s) { return (s < 0 ? s + 1.0 : static_cast<double>(s)) / 65535.0; }

// The smallest multiple of `step` (> 0) at or above `i`, for any sign of `i`.
int64_t nextMultiple(int64_t i, int64_t step) {
  const int64_t q = i / step;  // toward zero
  const int64_t m = q * step;
  return m >= i ? m : m + step;
}

// The walk over the frames: four running extremes and the rows closed so far.
struct Walk {
  WaveformEnvelope& env;
  int64_t rowFrames;
  int64_t steps;
  double multiply;
  bool stereo;
  int64_t rows = 0;
  double lmin = 0, lmax = 0, rmin = 0, rmax = 0;

  bool full() const { return rows > steps; }

  void put(std::vector<double>& list, double v) const {
    const auto k = static_cast<size_t>(rows);
    if (k > list.size())
      list.push_back(v);
    else
      list[k - 1] += v;
  }
  void close() {
    ++rows;
    const double a = std::fabs(lmin) * multiply, b = lmax * multiply;
    const double c = stereo ? std::fabs(rmin) * multiply : a, d = stereo ? rmax * multiply : b;
    put(env[0][0], a);
    put(env[0][1], b);
    put(env[1][0], c);
    put(env[1][1], d);
    lmin = lmax = rmin = rmax = 0;
  }
  void fold(double s, double& mn, double& mx) {
    if (s > 0 && s > mx) mx = s;
    if (s < 0 && s < mn) mn = s;
  }
  // Frames [i, end) that read as silence: only the rows closing on multiples, without visiting
  // the frames between them.
  void silence(int64_t& i, int64_t end) {
    while (i < end && !full()) {
      const int64_t m = nextMultiple(i, rowFrames);
      if (m >= end) {
        i = end;
        return;
      }
      close();
      i = m + 1;
    }
  }
};

void shape(WaveformEnvelope& env) {
  env.resize(2);
  for (auto& side : env) side.resize(2);
}

}  // namespace

WaveformEnvelope emptyWaveformEnvelope() { return {{{0.0}, {0.0}}, {{0.0}, {0.0}}}; }

WaveformSource WaveformSource::of(const kit::SoundAsset& asset) {
  WaveformSource s;
  const std::vector<int16_t>& samples = asset.samples();
  s.samples = std::span<const int16_t>(samples.data(), samples.size());
  s.channels = asset.channels();
  s.sampleRate = asset.sampleRate();
  return s;
}

WaveformEnvelope waveformData(const WaveformSource& source, double time, double endTime, double multiply,
                              std::optional<WaveformEnvelope> array, std::optional<int> steps) {
  if (!source.usable()) return emptyWaveformEnvelope();
  const int rowLimit = steps.value_or(1280);
  if (rowLimit < 1 || !std::isfinite(multiply)) return emptyWaveformEnvelope();
  const double khz = source.sampleRate / 1000.0;
  const std::optional<int64_t> first = framesOf(time * khz);
  const std::optional<int64_t> rowFrames = framesOf((endTime - time) * khz / rowLimit);
  if (!first || !rowFrames || !std::isfinite(time) || !std::isfinite(endTime)) return emptyWaveformEnvelope();

  WaveformEnvelope env = array ? std::move(*array) : emptyWaveformEnvelope();
  shape(env);
  // No row would ever close: nothing to walk.
  if (*rowFrames < 1) return env;

  const auto count = static_cast<int64_t>(source.samples.size());
  const int64_t channels = source.channels;
  const bool stereo = channels >= 2;
  // The walk runs while the frame index is below the byte count less one, as the track's bytes
  // would be counted; frames with a readable left sample end at `frameEnd`.
  const int64_t bound = count * 2 - 1;
  const int64_t frameEnd = (count + channels - 1) / channels;
  Walk walk{env, *rowFrames, rowLimit, multiply, stereo};
  int64_t i = *first;
  walk.silence(i, std::min<int64_t>(0, bound));
  const int16_t* data = source.samples.data();
  const int64_t readEnd = std::min(frameEnd, bound);
  // Frame by frame up to each closing frame, the extremes kept as raw samples: the reading of a
  // sample only grows with it, so the extreme of the readings is the reading of the extreme.
  while (i < readEnd && !walk.full()) {
    const int64_t closing = nextMultiple(i, walk.rowFrames);
    const int64_t end = std::min(closing + 1, readEnd);
    int16_t lmin = 0, lmax = 0, rmin = 0, rmax = 0;
    const int16_t* p = data + i * channels;
    for (int64_t f = i; f < end; ++f, p += channels) {
      lmin = std::min(lmin, p[0]);
      lmax = std::max(lmax, p[0]);
      if (stereo && f * channels + 1 < count) {
        rmin = std::min(rmin, p[1]);
        rmax = std::max(rmax, p[1]);
      }
    }
    walk.fold(sampleValue(lmin), walk.lmin, walk.lmax);
    walk.fold(sampleValue(lmax), walk.lmin, walk.lmax);
    walk.fold(sampleValue(rmin), walk.rmin, walk.rmax);
    walk.fold(sampleValue(rmax), walk.rmin, walk.rmax);
    i = end;
    if (end == closing + 1) walk.close();
  }
  walk.silence(i, bound);
  return env;
}

}  // namespace brisko
