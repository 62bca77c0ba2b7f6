#pragma once
// Synthesised sound: a float buffer, a handful of oscillators, envelopes and drums, and an OGG
// Vorbis writer whose output depends only on the samples, the quality and the stream serial.
#include <cstdint>
#include <string>
#include <vector>

namespace content {

constexpr int kRate = 44100;

struct Pcm {
  int channels = 2;
  std::vector<float> data;  // interleaved
  Pcm() = default;
  Pcm(int ch, size_t frames) : channels(ch), data(frames * ch, 0.0f) {}
  size_t frames() const { return channels ? data.size() / channels : 0; }
  // Adds a sample; with `wrap` the position folds round the end (seamless loops).
  void add(long frame, float l, float r, bool wrap = false) {
    long n = static_cast<long>(frames());
    if (n == 0) return;
    if (wrap) frame = ((frame % n) + n) % n;
    if (frame < 0 || frame >= n) return;
    if (channels == 1) data[frame] += (l + r) * 0.5f;
    else {
      data[frame * 2] += l;
      data[frame * 2 + 1] += r;
    }
  }
  void normalize(float peak);  // scales so that the largest sample is `peak` (never up past 4×)
  void softClip();
};

enum class Wave { Sine, Square, Saw, Triangle, Pulse25 };

// Deterministic noise (fixed seed per call site).
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
  float next() {  // -1..1
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return (s_ & 0xffffff) / float(0x800000) - 1.0f;
  }
  uint32_t raw() {
    next();
    return s_;
  }

 private:
  uint32_t s_;
};

float osc(Wave w, double phase);  // phase in cycles
double midiHz(double note);

struct Tone {
  double start = 0;      // seconds
  double length = 0.2;   // seconds of sustain before release
  double hz = 440, hzEnd = 0;  // hzEnd > 0 glides to it over the length
  Wave wave = Wave::Sine;
  float gain = 0.3f;
  double attack = 0.005, decay = 0.05, release = 0.05;
  float sustain = 0.7f;
  float pan = 0.0f;       // -1 left .. 1 right
  float vibrato = 0.0f;   // semitones
  float bright = 1.0f;    // 0..1: one-pole low-pass amount (1 = none)
};
void addTone(Pcm& p, const Tone& t, bool wrap = false);

// Drums and noises.
void addKick(Pcm& p, double at, float gain, bool wrap = false);
void addSnare(Pcm& p, double at, float gain, uint32_t seed, bool wrap = false);
void addHat(Pcm& p, double at, float gain, uint32_t seed, bool open = false, bool wrap = false);
void addClick(Pcm& p, double at, float gain, double hz, bool wrap = false);
void addNoise(Pcm& p, double at, double length, float gain, uint32_t seed, float lowpass, float highpass,
              double attack, double release, bool wrap = false);

// OGG Vorbis bytes; `serial` is the logical stream's serial number.
std::vector<uint8_t> encodeOgg(const Pcm& p, float quality, int serial);

}  // namespace content
