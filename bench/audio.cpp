// Audio: decoding a 3-minute Ogg Vorbis track (real-time factor) and playing 60 s of a streamed
// track through the loopback device, one game step at a time.
//
// The track is made at start with libvorbisenc (a chord with a beat and a little noise, stereo,
// 44.1 kHz) and kept in the temporary folder, so nothing large lives in the repository.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Sound.h"
#include "kit/State.h"
#include "platform/AudioDecode.h"

namespace {

constexpr int kRate = 44100;
constexpr double kTrackSeconds = 180;

// Writes a stereo test track of `seconds` to `path`; false if the file cannot be written.
bool encodeTestTrack(const std::string& path, double seconds) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 2, kRate, 0.4f) != 0) {
    std::fclose(out);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "Bench Track");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 20240);
  ogg_packet h1, h2, h3;
  vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_stream_packetin(&os, &h3);
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0) {
    std::fwrite(og.header, 1, static_cast<size_t>(og.header_len), out);
    std::fwrite(og.body, 1, static_cast<size_t>(og.body_len), out);
  }
  const long total = static_cast<long>(seconds * kRate);
  long done = 0;
  uint32_t noise = 12345;
  bool eos = false;
  while (!eos) {
    long n = std::min<long>(4096, total - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(done + i) / kRate;
        double beat = std::fmod(t * 2.5, 1.0);  // 150 beats per minute
        double env = std::exp(-4 * beat);
        double chord = 0.22 * std::sin(2 * M_PI * 220 * t) + 0.16 * std::sin(2 * M_PI * 277.18 * t) +
                       0.14 * std::sin(2 * M_PI * 329.63 * t);
        noise = noise * 1664525u + 1013904223u;
        double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.05;
        buf[0][i] = static_cast<float>(chord * (0.5 + 0.5 * env) + hiss);
        buf[1][i] = static_cast<float>(chord * (0.5 + 0.5 * (1 - env)) - hiss);
      }
      done += n;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          std::fwrite(og.header, 1, static_cast<size_t>(og.header_len), out);
          std::fwrite(og.body, 1, static_cast<size_t>(og.body_len), out);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (n <= 0 && !eos) {
      // The last packets are out; flush what is left.
      while (ogg_stream_flush(&os, &og) != 0) {
        std::fwrite(og.header, 1, static_cast<size_t>(og.header_len), out);
        std::fwrite(og.body, 1, static_cast<size_t>(og.body_len), out);
      }
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return std::fclose(out) == 0;
}

// The bench track, made once per temporary folder.
const std::string& benchTrack() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/brisko-bench-track-180s.ogg";
    platform::VorbisInfo info;
    std::string err;
    bool ok = platform::probeVorbisFile(p, info, err) && info.frames == static_cast<int64_t>(kTrackSeconds * kRate);
    if (!ok && !encodeTestTrack(p, kTrackSeconds)) {
      std::fprintf(stderr, "could not write the bench track %s\n", p.c_str());
      std::exit(1);
    }
    return p;
  }();
  return path;
}

void BM_DecodeVorbis3Minutes(benchmark::State& state) {
  const std::string& path = benchTrack();
  size_t frames = 0;
  for (auto _ : state) {
    platform::PcmData pcm;
    std::string err;
    if (!platform::decodeVorbisFile(path, pcm, err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    frames = pcm.frames();
    benchmark::DoNotOptimize(pcm.samples.data());
  }
  double audioSeconds = static_cast<double>(frames) / kRate;
  // Seconds of audio decoded per second of work: the real-time factor.
  state.counters["realtime_factor"] =
      benchmark::Counter(audioSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["audio_s"] = audioSeconds;
}
BENCHMARK(BM_DecodeVorbis3Minutes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// 60 s of a streamed track through the loopback device at 60 steps per second: mixing, stream
// refills and the sound updates of 3600 game steps.
void BM_LoopbackStream60Seconds(benchmark::State& state) {
  const std::string& path = benchTrack();
  kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback);
  std::string err;
  auto asset = kit::SoundAsset::fromFile(path, kit::SoundAsset::Mode::Streamed, &err);
  if (!asset) {
    state.SkipWithError(err.c_str());
    return;
  }
  kit::GameConfig config;
  config.width = 320;
  config.height = 240;
  config.initialState = [] { return std::make_shared<kit::State>(); };
  kit::Game game(config, nullptr);
  game.step(0);
  double heard = 0;
  for (auto _ : state) {
    kit::G::sound().playMusic(asset, 1, false);
    for (int i = 0; i < 3600; ++i) game.step(1.0 / 60);
    heard = kit::G::sound().music->time();
    kit::G::sound().music->stop();
  }
  state.counters["played_ms"] = heard;
  state.counters["realtime_factor"] =
      benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoopbackStream60Seconds)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
