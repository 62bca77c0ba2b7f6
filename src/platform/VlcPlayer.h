#pragma once
// Video decoding through libvlc, into memory only: one libvlc instance per process (no window, no
// sound device of its own), players whose pictures arrive through libvlc's video callbacks as
// RGBA frames of a fixed size and whose sound arrives through its audio callbacks as 16-bit
// stereo samples. libvlc calls in on its own threads; everything here may be asked from any thread.
// Starting the engine, opening and releasing a player can block for a while: callers do that on a
// worker.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioDecode.h"

struct libvlc_media_player_t;

namespace platform {

// Sound handed over by a producer thread (libvlc's) and read by the audio device's stream
// refill. While nothing is queued it reads silence, so the stream never ends by itself; past
// `maxFrames` the oldest samples are dropped.
class PcmQueue {
 public:
  PcmQueue(int channels, int sampleRate, size_t maxFrames);
  void push(const int16_t* samples, size_t frames);
  // Fills `frames` frames: queued samples first, then silence.
  void read(int16_t* out, size_t frames);
  uint64_t pushedFrames() const { return pushed_.load(); }
  int channels() const { return channels_; }
  int sampleRate() const { return rate_; }
  // A reader of the queue for an audio voice's stream.
  std::unique_ptr<PcmReader> reader(const std::shared_ptr<PcmQueue>& self);

 private:
  const int channels_, rate_;
  const size_t maxSamples_;
  std::mutex mutex_;
  std::vector<int16_t> ring_;
  size_t head_ = 0, size_ = 0;  // in samples
  std::atomic<uint64_t> pushed_{0};
};

class VlcPlayer {
 public:
  enum class State { Playing, Ended, Failed };
  static constexpr int kAudioRate = 44100;
  static constexpr int kAudioChannels = 2;

  // Starts libvlc once for the whole run (later calls return at once). False with the reason.
  static bool startEngine(std::string& error);
  static bool engineStarted();

  // A player of the local file at `path` that decodes into width × height RGBA frames; null with
  // the reason when it cannot be made. `audio` receives interleaved samples (may be empty: the
  // sound is dropped).
  static std::unique_ptr<VlcPlayer> open(const std::string& path, int width, int height,
                                         std::function<void(const int16_t*, unsigned frames)> audio,
                                         std::string& error);
  // Stops and releases the player (blocking).
  ~VlcPlayer();
  VlcPlayer(const VlcPlayer&) = delete;
  VlcPlayer& operator=(const VlcPlayer&) = delete;

  bool play();
  void setPause(bool paused);
  void stop();

  State state() const { return state_.load(); }
  // Copies the newest frame into `rgba` when it is newer than `serial` (which is updated).
  bool takeFrame(uint64_t& serial, std::vector<uint8_t>& rgba);
  // How many frames libvlc has shown so far.
  uint64_t framesDecoded() const { return serial_.load(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  VlcPlayer(int width, int height);
  static void* lockFrame(void* self, void** planes);
  static void displayFrame(void* self, void* picture);
  static void playAudio(void* self, const void* samples, unsigned count, int64_t pts);

  libvlc_media_player_t* player_ = nullptr;
  const int width_, height_;
  std::mutex frameMutex_;
  std::vector<uint8_t> back_, front_;  // libvlc writes the back buffer; display swaps it to the front
  std::atomic<uint64_t> serial_{0};
  std::atomic<State> state_{State::Playing};
  std::function<void(const int16_t*, unsigned)> audio_;
};

}  // namespace platform
