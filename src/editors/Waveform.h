#pragma once
// The chart editor's waveform: the amplitude envelope of a track over a span of song time, one row
// per pixel row of the grid, each row holding the largest negative and positive excursion of the
// left and the right channel. Pure: no screen, no GL, no state.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kit {
class SoundAsset;
}

namespace brisko {

// [side][list][row]: side 0 is the left channel, 1 the right; list 0 holds the minima (as
// magnitudes), list 1 the maxima. Every value is zero or positive.
using WaveformEnvelope = std::vector<std::vector<std::vector<double>>>;

// The empty envelope: a single 0 in each of the four lists.
WaveformEnvelope emptyWaveformEnvelope();

// A track's 16-bit samples, interleaved `channels` per frame.
struct WaveformSource {
  std::span<const int16_t> samples;
  int channels = 0;
  int sampleRate = 0;  // frames per second

  // The track's samples (a streamed track is decoded the first time and kept).
  static WaveformSource of(const kit::SoundAsset& asset);
  bool usable() const { return !samples.empty() && channels >= 1 && sampleRate > 0; }
};

// The rows of `source` from `time` to `endTime` (ms), at most `steps` + 1 of them (1280 when not
// given), each value scaled by `multiply` and added into `array` (a new empty envelope when none is
// given). Rows close on multiples of (span's frames ÷ steps) counted from the audio's start, not
// from `time`; frames before the audio or past its end read as silence. A mono track shows its
// left channel on both sides. A sample s reads as (s < 0 ? s + 1 : s) / 65535.
//
// A source without samples, a time or scale that is no finite number, or `steps` below 1 give a
// new empty envelope; fewer frames than rows give `array` without rows.
WaveformEnvelope waveformData(const WaveformSource& source, double time, double endTime, double multiply = 1,
                              std::optional<WaveformEnvelope> array = std::nullopt,
                              std::optional<int> steps = std::nullopt);

}  // namespace brisko
