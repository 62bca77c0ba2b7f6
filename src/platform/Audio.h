#pragma once
// The audio device over OpenAL Soft: the real output device (a background thread keeps streamed
// tracks fed), or the loopback device that mixes only when asked, so tests and benchmarks render
// exactly the samples of each game step, the same way every run. Voices play either a shared buffer
// of decoded samples or a stream fed from a PcmReader; positions come from the device's played
// sample offset with the output latency taken off.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/AudioDecode.h"

namespace platform {

enum class AudioDeviceMode { Real, Loopback };

class AudioDevice {
 public:
  // Opens the device and its context (closing any other first). False, with a reason, when no
  // device can be opened; nothing else then works, and voices refuse to start.
  static bool open(AudioDeviceMode mode, std::string& error);
  static void close();
  static bool isOpen();
  static AudioDeviceMode mode();
  static int sampleRate();   // of the mix
  static double latencySec();  // of the output (0 for the loopback device)
  // Changes each time a device is opened: device objects made under an older one are dead.
  static uint64_t generation();
  static std::string name();
  // False once the output device went away (unplugged); voices then make no progress.
  static bool connected();

  // Loopback device only: mixes `frames` frames now, refilling streams between slices of the mix so
  // that a long step never starves a stream. Returns the peak level of the mix (0..1).
  static float render(int64_t frames);
  // Peak level of the last render (loopback), for tests: both channels, or 0 = left, 1 = right.
  static float lastPeak();
  static float lastPeak(int channel);
  // Tops up every playing stream (the loopback step calls it; on the real device a thread does).
  static void refillStreams();
  // Voices holding a device channel right now.
  static int activeVoices();
};

// Decoded samples uploaded once to the device and shared by every voice that plays them.
class AudioBuffer {
 public:
  // Null (with a reason) when no device is open or the upload failed.
  static std::shared_ptr<AudioBuffer> create(const PcmData& pcm, std::string* error = nullptr);
  ~AudioBuffer();
  AudioBuffer(const AudioBuffer&) = delete;
  AudioBuffer& operator=(const AudioBuffer&) = delete;

  unsigned id() const { return id_; }
  int sampleRate() const { return rate_; }
  int64_t frames() const { return frames_; }
  uint64_t generation() const { return generation_; }
  bool alive() const;  // made under the device that is open now

 private:
  AudioBuffer() = default;
  unsigned id_ = 0;
  int rate_ = 0;
  int64_t frames_ = 0;
  uint64_t generation_ = 0;
};

// One playing channel. A voice is idle until a play call succeeds and after release().
class AudioVoice {
 public:
  AudioVoice();
  ~AudioVoice();
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;

  // Start playing from `startSec`. False when no device is open or it has no free channel (the
  // caller then keeps time without sound). Any previous playback is released first.
  bool playBuffer(std::shared_ptr<AudioBuffer> buffer, double startSec);
  bool playStream(std::unique_ptr<PcmReader> reader, double startSec);

  bool active() const;  // holds a channel
  bool streamed() const;
  void pause();
  void resume();
  void release();  // stops and gives the channel back
  // Moves the play position (playing or paused).
  void seek(double sec);

  void setGain(double gain);    // 0..1
  void setPitch(double pitch);  // playback rate
  void setPan(double pan);      // -1 left .. 1 right
  // Streams loop seamlessly at their end to `loopStartSec` while looping is on; a buffer voice
  // ignores it (it simply ends).
  void setLooping(bool looping, double loopStartSec);

  struct Status {
    bool ended = false;          // played to its end (not looping)
    double positionSec = 0;      // heard position in the track (latency taken off)
    double rawPositionSec = 0;   // position being mixed
    double latencySec = 0;
    uint64_t loops = 0;          // times a stream wrapped to its loop start so far (heard)
  };
  Status poll();
  double lengthSec() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
