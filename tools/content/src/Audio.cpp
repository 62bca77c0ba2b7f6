/*
 * Mixes synthesised tones, drums and noise into a Pcm buffer and encodes the result as OGG Vorbis.
 * addTone is the pitched voice: it runs an advancing phase through osc, shapes it with envelope
 * and sums panned samples through Pcm::add. addKick and addNoise have loops of their own, while
 * the snare, hat and click are settings for addTone and addNoise. Since sounds are summed, a mix
 * can pass ±1 until normalize or softClip is called, and encodeOgg clamps whatever is left. No
 * state survives between calls, so noise repeats exactly for the same seed.
 */
#include "Audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace content {

namespace {
constexpr double kTau = 6.283185307179586;

// Level at `s` seconds into the tone. Each stage subtracts its own length from `s` before the next
// is tested. With the default Tone, s = 0.03 is 0.025 into the 0.05 decay, giving 1 - 0.3 * 0.5 =
// 0.85.
float envelope(const Tone& t, double s) {
  if (s < 0) return 0;
  if (s < t.attack) return float(s / t.attack);
  s -= t.attack;
  if (s < t.decay) return float(1.0 - (1.0 - t.sustain) * (s / t.decay));
  s -= t.decay;
  // `length` includes attack and decay. When it is shorter than both together, the hold is zero
  // and the release starts right after the decay.
  double hold = std::max(0.0, t.length - t.attack - t.decay);
  if (s < hold) return t.sustain;
  s -= hold;
  if (s < t.release) return float(t.sustain * (1.0 - s / t.release));
  return 0;
}
}  // namespace

// One factor serves both channels, so the stereo balance stays. Silence returns early to avoid
// dividing by zero. A loudest sample of 0.1 with peak 0.9 asks for 9, is held to 4 and ends at
// 0.4.
void Pcm::normalize(float peak) {
  float m = 0;
  for (float v : data) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  float k = std::min(4.0f, peak / m);
  for (float& v : data) v *= k;
}

void Pcm::softClip() {
  for (float& v : data) v = std::tanh(v);
}

// Note 69 is 440 Hz and 12 notes double it, so 81 is 880 Hz. Fractional notes give pitches in
// between.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Only the fraction of `phase` counts, so it may grow without limit or be negative. The triangle
// starts at -1 and peaks at half a cycle, whereas the sine starts at 0.
float osc(Wave w, double phase) {
  double f = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return float(std::sin(kTau * f));
    case Wave::Square: return f < 0.5 ? 0.8f : -0.8f;
    case Wave::Pulse25: return f < 0.25 ? 0.8f : -0.8f;
    case Wave::Saw: return float(2.0 * f - 1.0) * 0.8f;
    case Wave::Triangle: return float(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
  }
  return 0;
}

void addTone(Pcm& p, const Tone& t, bool wrap) {
  // Must agree with envelope, which lets attack and decay finish even when `length` is shorter.
  // Otherwise the release would be cut off.
  double total = std::max(t.length, t.attack + t.decay) + t.release;
  long first = static_cast<long>(std::llround(t.start * kRate));
  long n = static_cast<long>(std::ceil(total * kRate));
  double phase = 0;
  float lp = 0;
  // Equal-power panning: the squares of both gains add up to gain squared, and the centre gets
  // about 0.707 of it per side. `pan` has to stay within -1..1, or one root is taken of a negative
  // number.
  float gl = t.gain * std::sqrt(0.5f * (1.0f - t.pan)), gr = t.gain * std::sqrt(0.5f * (1.0f + t.pan));
  for (long i = 0; i < n; ++i) {
    double s = double(i) / kRate;
    double hz = t.hz;
    // The glide is even in pitch, not in Hz: from 400 to 100 it passes 200 at half the length. The
    // min holds hzEnd through the release, and the 1e-6 guards against a zero length.
    if (t.hzEnd > 0) hz = t.hz * std::pow(t.hzEnd / t.hz, std::min(1.0, s / std::max(1e-6, t.length)));
    // A 5.5 Hz wobble of up to `vibrato` semitones either way, left out of the first 0.12 s.
    if (t.vibrato != 0 && s > 0.12) hz *= std::pow(2.0, t.vibrato * std::sin(kTau * 5.5 * s) / 12.0);
    // Adding up the phase step by step keeps the wave continuous while `hz` changes. Computing it
    // as hz times s would make it jump.
    phase += hz / kRate;
    float v = osc(t.wave, phase) * envelope(t, s);
    // Moves `lp` by the fraction `bright` of the gap to the new sample: 1 follows it exactly, 0.25
    // closes a quarter per sample and dulls the tone.
    lp += (v - lp) * t.bright;
    p.add(first + i, lp * gl, lp * gr, wrap);
  }
}

// A sine whose pitch drops from 158 Hz towards 48, reaching about 55 after 0.1 s, under a decaying
// level. The 40-sample ramp avoids a click at the start.
void addKick(Pcm& p, double at, float gain, bool wrap) {
  long first = static_cast<long>(std::llround(at * kRate));
  long n = static_cast<long>(0.28 * kRate);
  double phase = 0;
  for (long i = 0; i < n; ++i) {
    double s = double(i) / kRate;
    double hz = 48 + 110 * std::exp(-s * 28);
    phase += hz / kRate;
    float env = float(std::exp(-s * 11)) * std::min(1.0f, float(i) / 40.0f);
    float v = float(std::sin(kTau * phase)) * env * gain;
    p.add(first + i, v, v, wrap);
  }
}

void addNoise(Pcm& p, double at, double length, float gain, uint32_t seed, float lowpass, float highpass,
              double attack, double release, bool wrap) {
  Noise nz(seed);
  long first = static_cast<long>(std::llround(at * kRate));
  long n = static_cast<long>((length + release) * kRate);
  float lp = 0, hpPrev = 0, hpOut = 0;
  for (long i = 0; i < n; ++i) {
    double s = double(i) / kRate;
    // Rises over `attack`, stays at 1 until `length`, then falls to 0 over `release`. The attack
    // is part of `length`.
    float env = s < attack ? float(s / attack) : s < length ? 1.0f : float(std::max(0.0, 1.0 - (s - length) / release));
    float x = nz.next();
    lp += (x - lp) * lowpass;
    // One-pole high-pass over the low-passed noise. With `highpass` 0 its output is 0, which is
    // why `lp` is used directly in that case.
    hpOut = highpass * (hpOut + lp - hpPrev);
    hpPrev = lp;
    float v = (highpass > 0 ? hpOut : lp) * env * gain;
    p.add(first + i, v, v, wrap);
  }
}

// A noise burst plus a short sine falling from 190 to 150 Hz. The body's length is below attack
// plus decay, so it sounds for 0.051 + 0.06 = 0.111 s.
void addSnare(Pcm& p, double at, float gain, uint32_t seed, bool wrap) {
  addNoise(p, at, 0.02, gain, seed, 0.6f, 0.0f, 0.001, 0.16, wrap);
  Tone body;
  body.start = at;
  body.length = 0.02;
  body.hz = 190;
  body.hzEnd = 150;
  body.gain = gain * 0.7f;
  body.attack = 0.001;
  body.decay = 0.05;
  body.sustain = 0.3f;
  body.release = 0.06;
  addTone(p, body, wrap);
}

// `open` changes only the release, so the hat lasts 0.165 s instead of 0.045. The strong high-pass
// thins out the low end.
void addHat(Pcm& p, double at, float gain, uint32_t seed, bool open, bool wrap) {
  addNoise(p, at, 0.005, gain, seed, 0.95f, 0.92f, 0.0005, open ? 0.16 : 0.04, wrap);
}

void addClick(Pcm& p, double at, float gain, double hz, bool wrap) {
  Tone t;
  t.start = at;
  t.length = 0.004;
  t.hz = hz;
  t.wave = Wave::Sine;
  t.gain = gain;
  t.attack = 0.0005;
  t.decay = 0.01;
  t.sustain = 0.3f;
  t.release = 0.03;
  addTone(p, t, wrap);
}

// Feeds the samples through libvorbis and collects the finished pages in memory. The stream, block
// and analysis states are set up in dependency order and cleared in reverse.
std::vector<uint8_t> encodeOgg(const Pcm& p, float quality, int serial) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, p.channels, kRate, quality)) throw std::runtime_error("vorbis init failed");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "brisko-content");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  std::vector<uint8_t> out;
  auto emit = [&](ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet h0, h1, h2;
  vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
  // The three header packets must come before any audio. Flushing afterwards closes their last
  // page, so audio starts on a fresh one.
  ogg_stream_packetin(&os, &h0);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) emit(og);

  const size_t frames = p.frames();
  const size_t chunk = 4096;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    // `n` reaches 0 once all frames are handed over, and writing 0 samples tells the encoder the
    // stream has ended. 10000 frames give passes of 4096, 4096, 1808 and 0, and an empty Pcm goes
    // straight to the last.
    size_t n = std::min(chunk, frames - done);
    if (n == 0) vorbis_analysis_wrote(&vd, 0);
    else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      // Splits the interleaved data into one array per channel: in stereo, the right sample of
      // frame 3 is data[7].
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < p.channels; ++c)
          buf[c][i] = std::clamp(p.data[(done + i) * p.channels + c], -1.0f, 1.0f);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // pageout returns a page only when enough data has gathered, so the last packets can
        // remain in the stream.
        while (!eos && ogg_stream_pageout(&os, &og)) {
          emit(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    // After the end signal, flush writes out what remains. Setting `eos` here ends the loop even
    // if no page carried the end flag.
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &og)) {
        emit(og);
        if (ogg_page_eos(&og)) eos = true;
      }
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace content
