#pragma once
// Sounds (the framework's FlxSound, FlxSoundGroup and FlxG.sound).
//
// A SoundAsset is loaded once from a file or from bytes and shared by every sound that plays it:
// short sounds are decoded whole into one buffer on the device, music and song tracks are streamed
// from their file while they play. A Sound plays an asset with volume, pan, pitch (playback rate),
// looping with a loop start, an end time, fades and a completion callback, which always runs on the
// main thread during the game step. Times are in milliseconds.
//
// The device is a kit setting: the real output (default), the loopback device (tests and benchmarks:
// each game step mixes exactly that step's samples, the same way every run), or none. Without any
// device sounds still keep time: a silent clock advances with the game and completes at the end.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/Basic.h"
#include "kit/Group.h"
#include "kit/Service.h"

namespace platform {
class AudioVoice;
class AudioBuffer;
class PcmReader;
struct PcmData;
}  // namespace platform

namespace kit {

class Object;
class Sound;
class SoundGroup;

enum class AudioDevice { Real, Loopback, None };

// ---------------------------------------------------------------------------------------------------
// Decoded or streamed audio, shared by the sounds that play it.
class SoundAsset {
 public:
  enum class Mode {
    Auto,      // decoded whole up to kStreamAboveSeconds, streamed above
    Decoded,   // decoded whole when loaded
    Streamed,  // read from the file while it plays
  };
  static constexpr double kStreamAboveSeconds = 10.0;

  // Null when the file cannot be read or is no Ogg Vorbis audio; `error` then says why.
  static std::shared_ptr<SoundAsset> fromFile(const std::string& path, Mode mode = Mode::Auto,
                                              std::string* error = nullptr);
  // From the bytes of an Ogg Vorbis file (an asset library entry); `name` appears in messages.
  static std::shared_ptr<SoundAsset> fromMemory(std::vector<uint8_t> bytes, const std::string& name,
                                                Mode mode = Mode::Auto, std::string* error = nullptr);
  // From samples made by the program (tones); interleaved 16-bit.
  static std::shared_ptr<SoundAsset> fromSamples(int channels, int sampleRate, std::vector<int16_t> samples,
                                                 const std::string& name);

  ~SoundAsset();
  SoundAsset(const SoundAsset&) = delete;
  SoundAsset& operator=(const SoundAsset&) = delete;

  const std::string& path() const { return path_; }
  bool streamed() const { return streamed_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  int64_t frames() const { return frames_; }
  double lengthMs() const { return sampleRate_ > 0 ? static_cast<double>(frames_) * 1000.0 / sampleRate_ : 0; }
  const std::string& title() const { return title_; }
  const std::string& artist() const { return artist_; }

  // Every sample of the track, interleaved (`channels()` per frame): for waveforms. A streamed track
  // is decoded the first time this is asked and kept. Empty when it cannot be decoded.
  const std::vector<int16_t>& samples() const;
  bool samplesReady() const;  // decoded already (no decoding work on the next samples())

  // For the sounds that play it.
  std::shared_ptr<platform::AudioBuffer> deviceBuffer() const;
  std::unique_ptr<platform::PcmReader> openReader() const;

 private:
  SoundAsset() = default;
  std::string path_;
  bool streamed_ = false;
  bool fromBytes_ = false;
  int channels_ = 0;
  int sampleRate_ = 0;
  int64_t frames_ = 0;
  std::string title_, artist_;
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  mutable std::mutex pcmLock_;
  mutable std::shared_ptr<platform::PcmData> pcm_;
  mutable bool pcmFailed_ = false;
  mutable std::shared_ptr<platform::AudioBuffer> buffer_;
  // What this sound holds, as counted in kit::memory (decoded samples and device copy, or the
  // encoded bytes of a streamed one).
  void countMemory() const;
  mutable int64_t countedDecoded_ = 0, countedStreamed_ = 0;
  mutable bool countedStream_ = false;
};

using SoundAssetPtr = std::shared_ptr<SoundAsset>;

// ---------------------------------------------------------------------------------------------------
// A volume ramp of a sound (its "fade tween"): cancel() stops it where it is.
class SoundFade {
 public:
  double from = 0, to = 1, duration = 1, elapsed = 0;
  std::function<void()> onComplete;
  bool active = true;
  bool finished = false;
  void cancel() { active = false; }
  double percent() const { return duration > 0 ? std::min(1.0, elapsed / duration) : 1.0; }
};

// Where playback is, as heard, at a moment of the game clock: the position at another moment t is
// timeMs + (t - stampMs) * rate while it keeps playing.
struct PlayPosition {
  double timeMs = 0;
  double stampMs = 0;  // game clock (kit::G::ticks())
  double rate = 0;     // playback rate; 0 while not playing
  double at(double clockMs) const { return timeMs + (clockMs - stampMs) * rate; }
};

// ---------------------------------------------------------------------------------------------------
class Sound : public Basic {
 public:
  static constexpr double kMinPitch = 0.05;
  static constexpr double kMaxPitch = 8.0;

  Sound();
  ~Sound() override;

  double x = 0, y = 0;  // for proximity
  bool looped = false;
  double loopTime = 0;             // ms: where a loop restarts
  std::optional<double> endTime;   // ms: play stops (or loops) here; none = the natural end
  bool autoDestroy = false;
  bool persist = false;            // survives screen switches
  std::function<void()> onComplete;
  std::string name, artist;        // tags of the track
  std::shared_ptr<SoundFade> fadeTween;

  // Loads an asset (a previous one is dropped; the sound is reset except `persist` and its group).
  Sound& loadEmbedded(SoundAssetPtr asset, bool looped = false, bool autoDestroy = false,
                      std::function<void()> onComplete = nullptr);
  Sound& play(bool forceRestart = false, double startTime = 0, std::optional<double> endTime = std::nullopt);
  void pause();
  void resume();
  void stop();
  Sound& fadeIn(double duration = 1, double from = 0, double to = 1, std::function<void()> onComplete = nullptr);
  Sound& fadeOut(double duration = 1, double to = 0, std::function<void()> onComplete = nullptr);
  // Volume and pan follow the distance to `target` within `radius`.
  Sound& proximity(double x, double y, std::shared_ptr<Object> target, double radius, bool pan = true);

  double volume() const { return volume_; }
  void setVolume(double v);
  double pan() const { return pan_; }
  void setPan(double v);
  double pitch() const { return pitch_; }
  void setPitch(double v);
  // Position at the last update (constant within a step). Setting it seeks.
  double time() const { return time_; }
  void setTime(double ms);
  double length() const;  // ms; 0 without an asset
  bool playing() const { return playing_; }
  bool paused() const { return paused_; }
  // Heard position from the device, with the moment it was taken.
  PlayPosition playedPosition() const;

  std::shared_ptr<SoundGroup> group() const { return group_.lock(); }
  void setGroup(const std::shared_ptr<SoundGroup>& g);
  const SoundAssetPtr& asset() const { return asset_; }

  // Peak levels (0..1) around the current position; 0 when the samples are not decoded.
  double amplitudeLeft() const;
  double amplitudeRight() const;
  double amplitude() const { return (amplitudeLeft() + amplitudeRight()) / 2; }

  // The volume sent to the device: master (and mute) × group × own × proximity.
  double effectiveVolume() const;
  // True when the sound plays without a device channel (silent clock).
  bool silent() const { return playing_ && silent_; }

  void update(double elapsed) override;
  void kill() override;
  void destroy() override;

  // Focus handling: pause, and resume unless it was paused already.
  void onFocusLost();
  void onFocus();
  // Re-applies volume and pan (after the master volume or a group volume changed).
  void updateTransform();
  // Advances the fade ramp (the front end calls it once per step, like a tween).
  void advanceFade(double elapsed);

 private:
  friend class SoundFrontEnd;
  friend class SoundGroup;
  void reset();
  void cleanup(bool destroySound, bool resetPosition);
  void startSound(double startMs);
  void reachedEnd(bool wrapped);
  double clockNowMs() const;

  SoundAssetPtr asset_;
  std::unique_ptr<platform::AudioVoice> voice_;
  std::weak_ptr<SoundGroup> group_;
  std::weak_ptr<Object> target_;
  double radius_ = 0;
  bool proximityPan_ = false;
  double proximityFactor_ = 1;
  double volume_ = 1, pan_ = 0, pitch_ = 1;
  double time_ = 0;
  double stampMs_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool silent_ = false;
  bool seekOnResume_ = false;
  bool alreadyPaused_ = false;
  bool appliedLooped_ = false;     // loop settings the channel has
  double appliedLoopTime_ = 0;
  uint64_t loopsSeen_ = 0;
  uint64_t generation_ = 0;  // changes on every start, stop and seek
};

using SoundPtr = std::shared_ptr<Sound>;

// ---------------------------------------------------------------------------------------------------
class SoundGroup : public std::enable_shared_from_this<SoundGroup> {
 public:
  explicit SoundGroup(double volume = 1) : volume_(std::clamp(volume, 0.0, 1.0)) {}
  std::vector<SoundPtr> sounds;
  bool add(const SoundPtr& sound);     // leaves its previous group
  bool remove(const SoundPtr& sound);
  void pause();
  void resume();
  double volume() const { return volume_; }
  void setVolume(double v);

 private:
  double volume_;
};

using SoundGroupPtr = std::shared_ptr<SoundGroup>;

// ---------------------------------------------------------------------------------------------------
// The global sound controls (FlxG.sound), stepped as a service after the inputs.
class SoundFrontEnd : public Service {
 public:
  static SoundFrontEnd& instance();
  SoundFrontEnd();
  ~SoundFrontEnd() override;

  // Framework key codes: ZERO, NUMPADZERO / PLUS, NUMPADPLUS / MINUS, NUMPADMINUS.
  std::vector<int> muteKeys{48, 96};
  std::vector<int> volumeUpKeys{187, 107};
  std::vector<int> volumeDownKeys{189, 109};
  bool soundTrayEnabled = true;
  // Called with the effective master volume (0 when muted) whenever it changes.
  std::function<void(double)> volumeHandler;
  // Wired to the keyboard: true when any of the keys was released this step. No hook, no volume keys.
  std::function<bool(const std::vector<int>& keys)> keysJustReleased;
  // Called after a volume key changed the volume or mute, when `soundTrayEnabled`; `up` is false
  // for volume down. Each game object, when made, sets it to show the kit's volume tray
  // (SoundTray.h) if it is empty.
  std::function<void(bool up)> showSoundTray;

  SoundPtr music;
  TypedGroup<Sound> list;
  SoundGroupPtr defaultMusicGroup = std::make_shared<SoundGroup>();
  SoundGroupPtr defaultSoundGroup = std::make_shared<SoundGroup>();

  double volume() const { return volume_; }
  void setVolume(double v);
  bool muted() const { return muted_; }
  void setMuted(bool m);
  void toggleMuted();
  void changeVolume(double amount);  // also unmutes

  void playMusic(SoundAssetPtr asset, double volume = 1, bool looped = true, SoundGroupPtr group = nullptr);
  SoundPtr play(SoundAssetPtr asset, double volume = 1, bool looped = false, SoundGroupPtr group = nullptr,
                bool autoDestroy = true, std::function<void()> onComplete = nullptr);
  SoundPtr load(SoundAssetPtr asset, double volume = 1, bool looped = false, SoundGroupPtr group = nullptr,
                bool autoDestroy = false, bool autoPlay = false, std::function<void()> onComplete = nullptr);
  void pause();
  void resume();
  // Destroys the music unless it persists, and every listed sound that does not persist; `force`
  // destroys them all.
  void destroy(bool force = false);

  // The device: chosen before the first sound, or switched while nothing plays (false otherwise).
  static bool setDeviceMode(AudioDevice mode);
  static AudioDevice deviceMode();
  // Opens the chosen device if needed; false when there is none (sounds then keep silent clocks).
  bool ensureDevice();
  // The open device still has its output (false once it was unplugged).
  bool deviceConnected() const;
  // Peak level (0..1) of the mix of the last step, on the loopback device.
  double lastMixPeak() const;
  // Seconds of audio the last step covered (the game clock's advance).
  double stepSeconds() const { return stepSeconds_; }
  // The game clock now, for positions taken between steps.
  double clockNowMs() const;

  // Service.
  int order() const override { return 200; }
  void update(double elapsed) override;
  void onStateSwitch() override;
  void onGameReset() override;
  void onFocusLost() override;
  void onFocusGained() override;

  // Fades are stepped here, once per step, whatever list the sound is in.
  void trackFade(Sound* sound);
  void untrack(Sound* sound);

 private:
  void forEachSound(const std::function<void(Sound&)>& fn);
  void renderLoopback();

  double volume_ = 1;
  bool muted_ = false;
  static AudioDevice mode_;
  bool deviceTried_ = false;
  double renderBaseMs_ = 0;
  int64_t renderedFrames_ = 0;
  bool renderBased_ = false;
  double lastTicks_ = 0;
  bool haveLastTicks_ = false;
  double stepSeconds_ = 0;
  double updateTicks_ = 0;
  double updateNow_ = -1;
  std::vector<Sound*> fading_;
};

}  // namespace kit
