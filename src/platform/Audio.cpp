/*
 * Plays sound through OpenAL, either whole from one buffer or streamed from a PcmReader, on a real
 * device or on a loopback device that mixes on request. AudioVoice takes a source from a shared
 * pool, and a streamed voice owns a Stream whose refill() keeps up to eight buffers queued. On a
 * real device a feeder thread calls refillStreams(); in loopback mode render() does so between
 * slices. Handles remember the device generation they were made in and turn inactive once it
 * changes. Where locks nest, the order is api, streamsLock, Stream::m.
 */
#include "platform/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr int kLoopbackRate = 44100;
constexpr int kSliceFrames = 1024;          // loopback mixes in slices, refilling streams between them
constexpr size_t kStreamBufferFrames = 4096;
constexpr int kStreamBuffers = 8;           // queued per stream: ~0.74 s at 44.1 kHz
// At most 8 segments are queued, so a full ring keeps at least 24 played ones: 24 * 4096 / 44100 =
// 2.2 s of history with full buffers, from which poll() finds what is audible behind the latency.
constexpr int kRingSize = 32;               // queued segments plus the recently played ones
constexpr double kPi = 3.14159265358979323846;

struct Stream;

// Shared by the whole program through dev(). closeLocked() joins the feeder while api is held, so
// nothing on the feeder's path may take api, or closing would hang.
struct DeviceState {
  std::mutex api;  // open/close and the pool of channels
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  AudioDeviceMode mode = AudioDeviceMode::Real;
  int rate = 0;
  std::atomic<uint64_t> generation{0};
  std::string name;
  bool hasStereoAngles = false;
  bool hasDisconnect = false;
  LPALGETSOURCEI64VSOFT getSourcei64 = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  LPALCGETINTEGER64VSOFT getInteger64 = nullptr;
  std::vector<ALuint> freeSources;
  int activeVoices = 0;
  std::vector<float> mix;
  float lastPeak = 0;
  float lastPeakChannel[2] = {0, 0};

  std::mutex streamsLock;  // the list of streams; the feeder holds it while it refills
  std::vector<Stream*> streams;
  std::thread feeder;
  std::atomic<bool> feederStop{false};
  bool atexitRegistered = false;
};

// Never destroyed: voices living in other statics may still ask for it while the program ends.
DeviceState& dev() {
  static DeviceState* d = new DeviceState;
  return *d;
}

// A handle from an earlier device fails here even if a new device is open. Example: the first open
// ends at generation 2, close() makes it 3, and the next open passes 4 and ends at 5, so a handle
// stamped 2 stays dead.
bool deviceAlive(uint64_t generation) {
  DeviceState& d = dev();
  return d.context != nullptr && d.generation.load() == generation;
}

// OpenAL holds an error until it is read. Draining it first makes the next alGetError() speak for
// the call just made, not for an older one.
void clearAlError() {
  while (alGetError() != AL_NO_ERROR) {
  }
}

ALenum formatFor(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// One segment of a stream's queue: an AL buffer holding frames [trackStart, trackStart + frames)
// of the track, placed at queue time qStart.
struct Segment {
  ALuint buffer = 0;
  // Queue time counts frames handed to the source and keeps growing, while track time jumps back
  // at a loop; a segment ties the two together. A qStart of 8192 with trackStart 0 and loop 1 is
  // the first piece after a wrap to the start.
  int64_t qStart = 0;
  int64_t trackStart = 0;
  int64_t frames = 0;
  uint64_t loop = 0;
};

struct Stream {
  std::mutex m;
  ALuint source = 0;
  std::unique_ptr<PcmReader> reader;
  int channels = 1;
  int rate = 44100;
  ALenum format = AL_FORMAT_MONO16;
  ALuint buffers[kStreamBuffers] = {};
  std::vector<ALuint> freeBuffers;
  std::vector<int16_t> scratch;
  // Ring of segments, oldest first; the last `queued` of them are in the AL queue.
  Segment ring[kRingSize];
  int ringHead = 0, ringSize = 0, queued = 0;
  // Not reset by seek(): new segments simply continue from here, and mapQueue() needs nothing but
  // rising qStart values.
  int64_t qEnd = 0;
  bool looping = false;
  int64_t loopStart = 0;
  uint64_t loopIndex = 0;
  bool feedingDone = false;
  bool wantPlaying = false;
  double pitch = 1;

  Segment& at(int i) { return ring[(ringHead + i) % kRingSize]; }
  // With 12 segments in the ring and 8 queued this is at(4). It needs queued > 0; otherwise the
  // index points past the newest entry.
  Segment& oldestQueued() { return at(ringSize - queued); }
  void push(const Segment& s) {
    if (ringSize == kRingSize) {
      ringHead = (ringHead + 1) % kRingSize;
      --ringSize;
    }
    ring[(ringHead + ringSize) % kRingSize] = s;
    ++ringSize;
    ++queued;
  }
  void clearRing() {
    ringHead = ringSize = queued = 0;
  }

  // With the lock held: unqueues played buffers and queues new ones.
  void refill() {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && queued > 0) {
      ALuint b = 0;
      alSourceUnqueueBuffers(source, 1, &b);
      if (alGetError() != AL_NO_ERROR) break;
      // Unqueuing lowers `queued` but leaves the segment in the ring, as history for mapQueue().
      --queued;
      freeBuffers.push_back(b);
    }
    bool wrappedEmpty = false;
    while (!freeBuffers.empty() && !feedingDone) {
      size_t got = reader->read(scratch.data(), kStreamBufferFrames);
      if (got == 0) {
        int64_t total = reader->totalFrames();
        // At the end of a looping track reading goes on at loopStart, inside the same queue and so
        // without a gap. wrappedEmpty allows one wrap without data; a second empty read in a row
        // ends feeding instead of spinning forever.
        if (looping && loopStart < total && !wrappedEmpty && reader->seek(loopStart)) {
          ++loopIndex;
          wrappedEmpty = true;  // a loop that yields nothing at once ends the track
          continue;
        }
        feedingDone = true;
        break;
      }
      wrappedEmpty = false;
      ALuint b = freeBuffers.back();
      alBufferData(b, format, scratch.data(), static_cast<ALsizei>(got * static_cast<size_t>(channels) * 2), rate);
      if (alGetError() != AL_NO_ERROR) {
        feedingDone = true;
        break;
      }
      alSourceQueueBuffers(source, 1, &b);
      if (alGetError() != AL_NO_ERROR) {
        feedingDone = true;
        break;
      }
      freeBuffers.pop_back();
      Segment s;
      s.buffer = b;
      s.qStart = qEnd;
      // The reader already stands behind the frames it returned: position 10000 after 4096 frames
      // gives a start of 5904.
      s.trackStart = reader->position() - static_cast<int64_t>(got);
      s.frames = static_cast<int64_t>(got);
      s.loop = loopIndex;
      qEnd += s.frames;
      push(s);
    }
    // OpenAL stops a source that runs out of buffers, and queuing more does not restart it.
    // wantPlaying keeps a paused voice from being started here.
    if (wantPlaying && queued > 0) {
      ALint state = 0;
      alGetSourcei(source, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) alSourcePlay(source);  // started late, or starved: go on
    }
  }

  // Maps a time on the queue to (track frame, loop index).
  void mapQueue(double q, double& trackFrame, uint64_t& loop) {
    if (ringSize == 0) {
      trackFrame = static_cast<double>(reader ? reader->position() : 0);
      loop = loopIndex;
      return;
    }
    // Searches from the newest segment back to the first that starts at or before q; a time older
    // than the ring is pinned to the start of the oldest. With qStart 4096 and trackStart 100000,
    // q = 5096 gives track frame 101000.
    for (int i = ringSize - 1; i >= 0; --i) {
      Segment& s = at(i);
      if (q >= static_cast<double>(s.qStart) || i == 0) {
        double within = std::clamp(q - static_cast<double>(s.qStart), 0.0, static_cast<double>(s.frames));
        trackFrame = static_cast<double>(s.trackStart) + within;
        loop = s.loop;
        return;
      }
    }
  }
};

void registerStream(Stream* s) {
  std::lock_guard<std::mutex> lock(dev().streamsLock);
  dev().streams.push_back(s);
}

// Taking the lock waits for a refill pass in progress, so after this returns the feeder no longer
// uses the stream and the caller may free it.
void unregisterStream(Stream* s) {
  std::lock_guard<std::mutex> lock(dev().streamsLock);
  auto& v = dev().streams;
  v.erase(std::remove(v.begin(), v.end(), s), v.end());
}

void feederLoop() {
  while (!dev().feederStop.load()) {
    AudioDevice::refillStreams();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Takes a source from the pool or makes a new one; 0 means no device or no channel left. Pooled
// sources still carry the settings of their last voice, so the basic ones are set again.
ALuint acquireSource() {
  DeviceState& d = dev();
  std::lock_guard<std::mutex> lock(d.api);
  if (!d.context) return 0;
  ALuint s = 0;
  if (!d.freeSources.empty()) {
    s = d.freeSources.back();
    d.freeSources.pop_back();
  } else {
    clearAlError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;  // the device has no channel left
  }
  alSourcef(s, AL_GAIN, 1.0f);
  alSourcef(s, AL_PITCH, 1.0f);
  alSourcei(s, AL_LOOPING, AL_FALSE);
  // Relative to the listener and without distance attenuation, the position serves as a direction
  // for panning, not as a distance.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  alSource3f(s, AL_POSITION, 0.0f, 0.0f, -1.0f);
  if (d.hasStereoAngles) {
    ALfloat angles[2] = {static_cast<ALfloat>(kPi / 6), static_cast<ALfloat>(-kPi / 6)};
    alSourcefv(s, AL_STEREO_ANGLES, angles);
  }
  clearAlError();
  ++d.activeVoices;
  return s;
}

// The buffer is detached before the source goes back to the pool, because OpenAL refuses to delete
// a buffer that is still attached to a source.
void returnSource(ALuint s) {
  DeviceState& d = dev();
  std::lock_guard<std::mutex> lock(d.api);
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, 0);
  clearAlError();
  d.freeSources.push_back(s);
  --d.activeVoices;
}

// Sample offset (frames, with fraction) and latency (seconds) of a source.
void sourceOffset(ALuint s, double& frames, double& latency) {
  DeviceState& d = dev();
  if (d.getSourcei64) {
    ALint64SOFT v[2] = {0, 0};
    d.getSourcei64(s, AL_SAMPLE_OFFSET_LATENCY_SOFT, v);
    // The offset is 32.32 fixed point, so it is divided by 2^32: 6442450944 means frame 1.5. The
    // latency comes in nanoseconds.
    frames = static_cast<double>(v[0]) / 4294967296.0;
    latency = static_cast<double>(v[1]) / 1e9;
  } else {
    ALfloat f = 0;
    alGetSourcef(s, AL_SAMPLE_OFFSET, &f);
    frames = f;
    latency = 0;
  }
  clearAlError();
}

// The caller holds api. The feeder is joined first, since it uses the context that is destroyed
// below. Streams leave the list but stay owned by their voices, which the new generation marks as
// inactive.
void closeLocked(DeviceState& d) {
  if (d.feeder.joinable()) {
    d.feederStop = true;
    d.feeder.join();
  }
  d.feederStop = false;
  {
    std::lock_guard<std::mutex> lock(d.streamsLock);
    d.streams.clear();
  }
  if (d.context) {
    if (!d.freeSources.empty()) alDeleteSources(static_cast<ALsizei>(d.freeSources.size()), d.freeSources.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(d.context);
  }
  if (d.device) alcCloseDevice(d.device);
  d.freeSources.clear();
  d.context = nullptr;
  d.device = nullptr;
  d.activeVoices = 0;
  d.rate = 0;
  d.generation.fetch_add(1);
}

void closeAtExit() { AudioDevice::close(); }

}  // namespace

// ---- device ----

bool AudioDevice::open(AudioDeviceMode mode, std::string& error) {
  DeviceState& d = dev();
  std::lock_guard<std::mutex> lock(d.api);
  // An already open device is closed first, so even a failed open invalidates older voices and
  // buffers and leaves no device.
  closeLocked(d);
  if (!d.atexitRegistered) {
    d.atexitRegistered = true;
    std::atexit(closeAtExit);
  }
  d.mode = mode;
  if (mode == AudioDeviceMode::Loopback) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      error = "The audio library has no loopback device";
      return false;
    }
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    d.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !d.renderSamples) {
      error = "The audio library has no loopback device";
      return false;
    }
    d.device = openLoopback(nullptr);
    if (!d.device) {
      error = "The loopback audio device could not be opened";
      return false;
    }
    if (supported && !supported(d.device, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
      error = "The loopback audio device cannot mix 32-bit float stereo";
      alcCloseDevice(d.device);
      d.device = nullptr;
      return false;
    }
    // Float output: no dithering, so the mix is the same every run.
    ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                      ALC_FREQUENCY, kLoopbackRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    d.context = alcCreateContext(d.device, attrs);
  } else {
    d.device = alcOpenDevice(nullptr);
    if (!d.device) {
      error = "No audio output device could be opened";
      return false;
    }
    d.context = alcCreateContext(d.device, nullptr);
  }
  if (!d.context || !alcMakeContextCurrent(d.context)) {
    error = "The audio device could not be set up";
    if (d.context) alcDestroyContext(d.context);
    alcCloseDevice(d.device);
    d.context = nullptr;
    d.device = nullptr;
    return false;
  }
  ALCint rate = 0;
  alcGetIntegerv(d.device, ALC_FREQUENCY, 1, &rate);
  d.rate = rate > 0 ? rate : kLoopbackRate;
  const ALCchar* n = alcGetString(d.device, ALC_DEVICE_SPECIFIER);
  d.name = n ? n : "";
  d.hasStereoAngles = alIsExtensionPresent("AL_EXT_STEREO_ANGLES");
  d.hasDisconnect = alcIsExtensionPresent(d.device, "ALC_EXT_disconnect");
  d.getSourcei64 = alIsExtensionPresent("AL_SOFT_source_latency")
                       ? reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"))
                       : nullptr;
  d.getInteger64 = alcIsExtensionPresent(d.device, "ALC_SOFT_device_clock")
                       ? reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(d.device, "alcGetInteger64vSOFT"))
                       : nullptr;
  d.mix.assign(static_cast<size_t>(kSliceFrames) * 2, 0.0f);
  d.lastPeak = 0;
  d.generation.fetch_add(1);
  clearAlError();
  // Loopback gets no feeder: render() refills between slices on the calling thread, so refills
  // happen at fixed points of the mix.
  if (mode == AudioDeviceMode::Real) {
    d.feederStop = false;
    d.feeder = std::thread(feederLoop);
  }
  return true;
}

void AudioDevice::close() {
  DeviceState& d = dev();
  std::lock_guard<std::mutex> lock(d.api);
  closeLocked(d);
}

bool AudioDevice::isOpen() { return dev().context != nullptr; }
AudioDeviceMode AudioDevice::mode() { return dev().mode; }
int AudioDevice::sampleRate() { return dev().rate; }
uint64_t AudioDevice::generation() { return dev().generation.load(); }
std::string AudioDevice::name() { return dev().name; }

bool AudioDevice::connected() {
  DeviceState& d = dev();
  if (!d.device) return false;
  if (d.mode == AudioDeviceMode::Loopback || !d.hasDisconnect) return true;
  ALCint c = ALC_TRUE;
  alcGetIntegerv(d.device, ALC_CONNECTED, 1, &c);
  return c != ALC_FALSE;
}
float AudioDevice::lastPeak() { return dev().lastPeak; }
float AudioDevice::lastPeak(int channel) { return dev().lastPeakChannel[channel == 1 ? 1 : 0]; }
int AudioDevice::activeVoices() { return dev().activeVoices; }

double AudioDevice::latencySec() {
  DeviceState& d = dev();
  if (!d.device || !d.getInteger64 || d.mode == AudioDeviceMode::Loopback) return 0;
  ALCint64SOFT ns = 0;
  d.getInteger64(d.device, ALC_DEVICE_LATENCY_SOFT, 1, &ns);
  return static_cast<double>(ns) / 1e9;
}

float AudioDevice::render(int64_t frames) {
  DeviceState& d = dev();
  if (!d.context || d.mode != AudioDeviceMode::Loopback || !d.renderSamples) return 0;
  float peak[2] = {0, 0};
  // 2500 frames are mixed as 1024, 1024 and 452. The mix is interleaved, so the lowest bit of i
  // picks the channel: 0 left, 1 right.
  while (frames > 0) {
    int n = static_cast<int>(std::min<int64_t>(frames, kSliceFrames));
    d.renderSamples(d.device, d.mix.data(), n);
    for (int i = 0; i < n * 2; ++i) peak[i & 1] = std::max(peak[i & 1], std::fabs(d.mix[static_cast<size_t>(i)]));
    frames -= n;
    refillStreams();
  }
  d.lastPeakChannel[0] = std::min(peak[0], 1.0f);
  d.lastPeakChannel[1] = std::min(peak[1], 1.0f);
  d.lastPeak = std::max(d.lastPeakChannel[0], d.lastPeakChannel[1]);
  return d.lastPeak;
}

void AudioDevice::refillStreams() {
  DeviceState& d = dev();
  std::lock_guard<std::mutex> lock(d.streamsLock);
  for (Stream* s : d.streams) {
    std::lock_guard<std::mutex> sl(s->m);
    s->refill();
  }
}

// ---- buffers ----

std::shared_ptr<AudioBuffer> AudioBuffer::create(const PcmData& pcm, std::string* error) {
  DeviceState& d = dev();
  if (!d.context) {
    if (error) *error = "No audio device is open";
    return nullptr;
  }
  if (pcm.channels < 1 || pcm.sampleRate < 1 || pcm.samples.empty()) {
    if (error) *error = "The sound holds no samples";
    return nullptr;
  }
  if (pcm.samples.size() * 2 > static_cast<size_t>(0x7fffffff)) {
    if (error) *error = "The sound is too long for one buffer";
    return nullptr;
  }
  // The buffer has to be declared before the lock. On a failed return the lock is then released
  // first, and the destructor can take api itself; the other way round it would lock a mutex its
  // own thread still holds.
  std::shared_ptr<AudioBuffer> b(new AudioBuffer());
  std::lock_guard<std::mutex> lock(d.api);
  clearAlError();
  alGenBuffers(1, &b->id_);
  if (alGetError() != AL_NO_ERROR) {
    b->id_ = 0;
    if (error) *error = "The audio device could not make a buffer";
    return nullptr;
  }
  b->rate_ = pcm.sampleRate;
  b->frames_ = static_cast<int64_t>(pcm.frames());
  b->generation_ = d.generation.load();
  int ch = playableChannels(pcm.channels);
  if (pcm.channels <= 2) {
    alBufferData(b->id_, formatFor(ch), pcm.samples.data(), static_cast<ALsizei>(pcm.samples.size() * 2),
                 pcm.sampleRate);
  } else {
    std::vector<int16_t> stereo(pcm.frames() * 2);
    foldToStereo(pcm.samples.data(), pcm.channels, pcm.frames(), stereo.data());
    alBufferData(b->id_, AL_FORMAT_STEREO16, stereo.data(), static_cast<ALsizei>(stereo.size() * 2), pcm.sampleRate);
  }
  if (alGetError() != AL_NO_ERROR) {
    if (error) *error = "The audio device refused the sound's samples";
    return nullptr;  // the destructor deletes the buffer name
  }
  return b;
}

AudioBuffer::~AudioBuffer() {
  // After the device has changed, the id belongs to nothing or to a different buffer, so it is
  // deleted just while its own generation is current.
  if (id_ != 0 && deviceAlive(generation_)) {
    std::lock_guard<std::mutex> lock(dev().api);
    alDeleteBuffers(1, &id_);
    clearAlError();
  }
}

bool AudioBuffer::alive() const { return id_ != 0 && deviceAlive(generation_); }

// ---- voices ----

struct AudioVoice::Impl {
  ALuint source = 0;
  uint64_t generation = 0;
  std::shared_ptr<AudioBuffer> buffer;
  std::unique_ptr<Stream> stream;
  int channels = 1;
  int rate = 44100;
  // Kept across release(), so values set before a sound starts are applied to the next source by
  // applyProps().
  double gain = 1, pitch = 1, pan = 0;
  bool looping = false;
  double loopStartSec = 0;
  bool wantPlaying = false;  // buffer voices (streams keep their own flag)

  bool alive() const { return source != 0 && deviceAlive(generation); }

  void applyProps() {
    alSourcef(source, AL_GAIN, static_cast<ALfloat>(std::clamp(gain, 0.0, 1.0)));
    alSourcef(source, AL_PITCH, static_cast<ALfloat>(pitch));
    applyPan();
    clearAlError();
  }

  void applyPan() {
    double p = std::clamp(pan, -1.0, 1.0);
    // Mono sounds move on a half circle before the listener: pan 0 gives (0, 0, -1) straight
    // ahead, pan 1 gives (1, 0, 0) on the right.
    if (channels == 1) {
      double a = p * kPi / 2;
      alSource3f(source, AL_POSITION, static_cast<ALfloat>(std::sin(a)), 0.0f, static_cast<ALfloat>(-std::cos(a)));
    } else if (dev().hasStereoAngles) {
      // Both channels swing toward the side the sound is panned to.
      double l = kPi / 6, r = -kPi / 6;
      // Positive angles lie to the left. Pan 1 brings both channels to -90 degrees; pan 0.5 puts
      // the left one at 30 - 60 = -30 and the right one at -30 - 30 = -60.
      if (p >= 0) {
        l += p * (-kPi / 2 - kPi / 6);
        r += p * (-kPi / 2 + kPi / 6);
      } else {
        l += -p * (kPi / 2 - kPi / 6);
        r += -p * (kPi / 2 + kPi / 6);
      }
      ALfloat angles[2] = {static_cast<ALfloat>(l), static_cast<ALfloat>(r)};
      alSourcefv(source, AL_STEREO_ANGLES, angles);
    }
  }
};

AudioVoice::AudioVoice() : impl_(std::make_unique<Impl>()) {}
AudioVoice::~AudioVoice() { release(); }

bool AudioVoice::active() const { return impl_->alive(); }
bool AudioVoice::streamed() const { return impl_->stream != nullptr; }

bool AudioVoice::playBuffer(std::shared_ptr<AudioBuffer> buffer, double startSec) {
  release();
  if (!buffer || !buffer->alive()) return false;
  ALuint s = acquireSource();
  if (!s) return false;
  Impl& v = *impl_;
  v.source = s;
  v.generation = dev().generation.load();
  v.buffer = std::move(buffer);
  ALint ch = 1;
  alGetBufferi(v.buffer->id(), AL_CHANNELS, &ch);
  v.channels = ch;
  v.rate = v.buffer->sampleRate();
  alSourcei(s, AL_BUFFER, static_cast<ALint>(v.buffer->id()));
  v.applyProps();
  // For a buffer source the offset counts frames: 1.5 s at 44100 Hz is 66150, clamped to the
  // length of the sound.
  alSourcei(s, AL_SAMPLE_OFFSET, static_cast<ALint>(std::clamp<int64_t>(std::llround(startSec * v.rate), 0, v.buffer->frames())));
  alSourcePlay(s);
  clearAlError();
  v.wantPlaying = true;
  return true;
}

// Prepares the stream completely, fills its queue once on this thread, and registers it last, so
// the feeder never meets a half-built stream. The loop settings and pitch stored on the voice are
// copied in.
bool AudioVoice::playStream(std::unique_ptr<PcmReader> reader, double startSec) {
  release();
  if (!reader || !AudioDevice::isOpen()) return false;
  ALuint s = acquireSource();
  if (!s) return false;
  auto st = std::make_unique<Stream>();
  clearAlError();
  alGenBuffers(kStreamBuffers, st->buffers);
  if (alGetError() != AL_NO_ERROR) {
    returnSource(s);
    return false;
  }
  Impl& v = *impl_;
  v.source = s;
  v.generation = dev().generation.load();
  st->source = s;
  st->channels = reader->channels();
  st->rate = reader->sampleRate();
  st->format = formatFor(st->channels);
  st->freeBuffers.assign(st->buffers, st->buffers + kStreamBuffers);
  st->scratch.resize(kStreamBufferFrames * static_cast<size_t>(st->channels));
  st->looping = v.looping;
  st->loopStart = static_cast<int64_t>(std::llround(v.loopStartSec * st->rate));
  st->pitch = v.pitch;
  st->reader = std::move(reader);
  st->reader->seek(static_cast<int64_t>(std::llround(std::max(0.0, startSec) * st->rate)));
  v.channels = st->channels;
  v.rate = st->rate;
  v.applyProps();
  {
    std::lock_guard<std::mutex> lock(st->m);
    st->wantPlaying = true;
    st->refill();
  }
  v.stream = std::move(st);
  registerStream(v.stream.get());
  return true;
}

// Order matters: the stream is taken from the feeder, then the source is stopped and detached,
// then the buffers are deleted, then the source returns to the pool. With the device gone the
// OpenAL calls are skipped and just the memory is freed. A second call finds nothing to do.
void AudioVoice::release() {
  Impl& v = *impl_;
  if (v.stream) {
    unregisterStream(v.stream.get());
    if (v.alive()) {
      {
        std::lock_guard<std::mutex> lock(v.stream->m);
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
      }
      alDeleteBuffers(kStreamBuffers, v.stream->buffers);
      clearAlError();
    }
    v.stream.reset();
  }
  if (v.alive()) returnSource(v.source);
  v.source = 0;
  v.buffer.reset();
  v.wantPlaying = false;
}

void AudioVoice::pause() {
  Impl& v = *impl_;
  if (!v.alive()) return;
  if (v.stream) {
    std::lock_guard<std::mutex> lock(v.stream->m);
    // Cleared under the stream's lock; otherwise the next refill would see a source that is not
    // playing and start it again.
    v.stream->wantPlaying = false;
    alSourcePause(v.source);
  } else {
    v.wantPlaying = false;
    alSourcePause(v.source);
  }
  clearAlError();
}

void AudioVoice::resume() {
  Impl& v = *impl_;
  if (!v.alive()) return;
  if (v.stream) {
    std::lock_guard<std::mutex> lock(v.stream->m);
    v.stream->wantPlaying = true;
    if (v.stream->queued > 0) alSourcePlay(v.source);
  } else {
    v.wantPlaying = true;
    alSourcePlay(v.source);
  }
  clearAlError();
}

void AudioVoice::seek(double sec) {
  Impl& v = *impl_;
  if (!v.alive()) return;
  sec = std::max(0.0, sec);
  if (v.stream) {
    Stream& s = *v.stream;
    std::lock_guard<std::mutex> lock(s.m);
    // A source must be stopped before its queue can be detached with buffer 0; after that the
    // eight buffers are free again, whatever had been queued.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    clearAlError();
    s.freeBuffers.assign(s.buffers, s.buffers + kStreamBuffers);
    s.clearRing();
    s.feedingDone = false;
    s.reader->seek(static_cast<int64_t>(std::llround(sec * s.rate)));
    s.refill();  // plays again when it should
  } else {
    auto frame = static_cast<ALint>(std::clamp<int64_t>(std::llround(sec * v.rate), 0, v.buffer->frames()));
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    alSourcei(v.source, AL_SAMPLE_OFFSET, frame);  // a stopped source takes it when it plays
    // A sound that ended is stopped, and setting the offset alone would leave it silent, so it is
    // started again if playback was wanted.
    if ((state == AL_STOPPED || state == AL_INITIAL) && v.wantPlaying) alSourcePlay(v.source);
  }
  clearAlError();
}

void AudioVoice::setGain(double gain) {
  impl_->gain = gain;
  if (impl_->alive()) {
    alSourcef(impl_->source, AL_GAIN, static_cast<ALfloat>(std::clamp(gain, 0.0, 1.0)));
    clearAlError();
  }
}

void AudioVoice::setPitch(double pitch) {
  Impl& v = *impl_;
  v.pitch = pitch > 0 ? pitch : 1;
  if (!v.alive()) return;
  if (v.stream) {
    std::lock_guard<std::mutex> lock(v.stream->m);
    v.stream->pitch = v.pitch;
  }
  alSourcef(v.source, AL_PITCH, static_cast<ALfloat>(v.pitch));
  clearAlError();
}

void AudioVoice::setPan(double pan) {
  impl_->pan = pan;
  if (impl_->alive()) {
    impl_->applyPan();
    clearAlError();
  }
}

// A stream notices the change when its reader next hits the end, which is ahead of what is heard.
// Once feedingDone is set, turning looping on has no effect before a seek().
void AudioVoice::setLooping(bool looping, double loopStartSec) {
  Impl& v = *impl_;
  v.looping = looping;
  v.loopStartSec = std::max(0.0, loopStartSec);
  if (v.stream) {
    std::lock_guard<std::mutex> lock(v.stream->m);
    v.stream->looping = looping;
    v.stream->loopStart = static_cast<int64_t>(std::llround(v.loopStartSec * v.stream->rate));
  }
}

double AudioVoice::lengthSec() const {
  const Impl& v = *impl_;
  if (v.stream && v.stream->reader && v.stream->rate > 0)
    return static_cast<double>(v.stream->reader->totalFrames()) / v.stream->rate;
  if (v.buffer && v.rate > 0) return static_cast<double>(v.buffer->frames()) / v.rate;
  return 0;
}

AudioVoice::Status AudioVoice::poll() {
  Status st;
  Impl& v = *impl_;
  if (!v.alive()) return st;
  if (v.stream) {
    Stream& s = *v.stream;
    std::lock_guard<std::mutex> lock(s.m);
    ALint state = 0, processed = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    double offset = 0, latency = 0;
    sourceOffset(v.source, offset, latency);
    st.latencySec = latency;
    // Stopped alone may mean starved. The track has ended when the reader is exhausted too and the
    // queued buffers have been processed.
    if (state == AL_STOPPED && s.wantPlaying && s.feedingDone && processed >= s.queued) {
      st.ended = true;
      st.positionSec = st.rawPositionSec = static_cast<double>(s.reader->totalFrames()) / s.rate;
      st.loops = s.loopIndex;
      return st;
    }
    // The source's offset counts from the oldest queued buffer: qStart 8192 and offset 1000 give
    // queue time 9192. At 0.05 s latency, pitch 1 and 44100 Hz the listener is 2205 frames behind,
    // at 6987, which lies in a segment that may already be unqueued.
    double q = s.queued > 0 ? static_cast<double>(s.oldestQueued().qStart) + offset : static_cast<double>(s.qEnd);
    double heard = state == AL_PLAYING ? q - latency * s.pitch * s.rate : q;
    double rawFrame = 0, heardFrame = 0;
    uint64_t rawLoop = 0;
    s.mapQueue(q, rawFrame, rawLoop);
    s.mapQueue(heard, heardFrame, st.loops);
    st.rawPositionSec = rawFrame / s.rate;
    st.positionSec = heardFrame / s.rate;
    return st;
  }
  ALint state = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  double offset = 0, latency = 0;
  sourceOffset(v.source, offset, latency);
  st.latencySec = latency;
  if (state == AL_STOPPED && v.wantPlaying) {
    st.ended = true;
    st.positionSec = st.rawPositionSec = lengthSec();
    return st;
  }
  st.rawPositionSec = offset / v.rate;
  double heard = state == AL_PLAYING ? offset - latency * v.pitch * v.rate : offset;
  // Right after the start the latency can exceed the offset, hence the floor at 0.
  st.positionSec = std::max(0.0, heard) / v.rate;
  return st;
}

}  // namespace platform
