/*
 * Loads Vorbis or raw sample audio and plays it, with groups, fades, music and a master volume on
 * top. An asset holds its audio either decoded or as a stream to be read piece by piece, and
 * Sound::startSound() picks a device buffer or a reader to match. SoundFrontEnd::update() drives
 * each step: it fixes the clock, mixes the loopback device, then updates music, listed sounds,
 * fades and volume keys in that order. A sound that gets no channel runs on as a silent clock, so
 * its time, loops and completion callback still work. The last part makes it all reachable from
 * scripts.
 */
#include "kit/Sound.h"

#include <cmath>

#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Log.h"
#include "kit/Memory.h"
#include "kit/Object.h"
#include "kit/Reflect.h"
#include "platform/Audio.h"
#include "platform/AudioDecode.h"
#include "platform/System.h"

namespace kit {

namespace {
// samples() returns a reference, so it needs a lasting empty vector to hand out when decoding
// fails.
const std::vector<int16_t>& emptySamples() {
  static const std::vector<int16_t> none;
  return none;
}

// Sounds held by the front end die after its destructor body has run. The flag keeps their
// destructors from calling into a front end that is already going away.
bool soundDying = false;  // the front end is being torn down at exit
}  // namespace

// ===================================================================================================
// SoundAsset

std::shared_ptr<SoundAsset> SoundAsset::fromFile(const std::string& path, Mode mode, std::string* error) {
  std::string err;
  platform::VorbisInfo info;
  // Probing comes first, so a file that cannot be read gives null and an error text before an
  // asset exists. Nothing is logged here; that is left to the caller.
  if (!platform::probeVorbisFile(path, info, err)) {
    if (error) *error = err;
    return nullptr;
  }
  std::shared_ptr<SoundAsset> a(new SoundAsset());
  a->path_ = path;
  a->channels_ = info.channels;
  a->sampleRate_ = info.sampleRate;
  a->frames_ = info.frames;
  a->title_ = info.title;
  a->artist_ = info.artist;
  // Only Auto mode looks at the duration. A sample rate of zero counts as 0 seconds, so such a
  // sound is decoded whole.
  double seconds = info.sampleRate > 0 ? static_cast<double>(info.frames) / info.sampleRate : 0;
  a->streamed_ = mode == Mode::Streamed || (mode == Mode::Auto && seconds > kStreamAboveSeconds);
  if (!a->streamed_) {
    auto pcm = std::make_shared<platform::PcmData>();
    if (!platform::decodeVorbisFile(path, *pcm, err)) {
      if (error) *error = err;
      return nullptr;
    }
    // The count of frames really decoded replaces the probed one, so the length agrees with the
    // samples.
    a->frames_ = static_cast<int64_t>(pcm->frames());
    a->pcm_ = std::move(pcm);
  }
  a->countMemory();
  return a;
}

std::shared_ptr<SoundAsset> SoundAsset::fromMemory(std::vector<uint8_t> bytes, const std::string& name, Mode mode,
                                                   std::string* error) {
  std::string err;
  platform::VorbisInfo info;
  if (!platform::probeVorbisMemory(bytes.data(), bytes.size(), info, err)) {
    if (error) *error = "The sound \"" + name + "\" cannot be played: " + err;
    return nullptr;
  }
  std::shared_ptr<SoundAsset> a(new SoundAsset());
  a->path_ = name;
  // Here path_ is only a name for messages. The flag tells samples() and openReader() to read
  // bytes_ instead of opening path_ as a file.
  a->fromBytes_ = true;
  a->channels_ = info.channels;
  a->sampleRate_ = info.sampleRate;
  a->frames_ = info.frames;
  a->title_ = info.title;
  a->artist_ = info.artist;
  double seconds = info.sampleRate > 0 ? static_cast<double>(info.frames) / info.sampleRate : 0;
  a->streamed_ = mode == Mode::Streamed || (mode == Mode::Auto && seconds > kStreamAboveSeconds);
  if (a->streamed_) {
    // Only a streamed asset needs the compressed bytes later, so only this branch keeps them. They
    // are shared, so that readers can hold on to them as well.
    a->bytes_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  } else {
    auto pcm = std::make_shared<platform::PcmData>();
    if (!platform::decodeVorbisMemory(bytes.data(), bytes.size(), *pcm, err)) {
      if (error) *error = "The sound \"" + name + "\" cannot be played: " + err;
      return nullptr;
    }
    a->frames_ = static_cast<int64_t>(pcm->frames());
    a->pcm_ = std::move(pcm);
  }
  a->countMemory();
  return a;
}

std::shared_ptr<SoundAsset> SoundAsset::fromSamples(int channels, int sampleRate, std::vector<int16_t> samples,
                                                    const std::string& name) {
  std::shared_ptr<SoundAsset> a(new SoundAsset());
  a->path_ = name;
  a->channels_ = std::clamp(channels, 1, 255);
  a->sampleRate_ = std::clamp(sampleRate, 1000, 768000);
  auto pcm = std::make_shared<platform::PcmData>();
  // The channel count has to be in place before frames() is asked below. Seven stereo samples hold
  // 3 whole frames, so the resize leaves 6.
  pcm->channels = a->channels_;
  pcm->sampleRate = a->sampleRate_;
  pcm->samples = std::move(samples);
  pcm->samples.resize(pcm->frames() * static_cast<size_t>(pcm->channels));  // whole frames only
  a->frames_ = static_cast<int64_t>(pcm->frames());
  a->pcm_ = std::move(pcm);
  a->countMemory();
  return a;
}

SoundAsset::~SoundAsset() {
  // Hands back exactly what countMemory() has reported so far, so the totals drop by this asset's
  // share.
  memory::add(memory::Kind::DecodedSound, -countedDecoded_, countedDecoded_ > 0 ? -1 : 0);
  memory::add(memory::Kind::StreamedSound, -countedStreamed_, countedStream_ ? -1 : 0);
}

// Reports only the change since the last call, so it can run after every change of the data. An
// asset with 1000 bytes of PCM first adds 1000 bytes and one sound; once its device buffer of the
// same size exists, the next call adds 1000 bytes and no sound.
void SoundAsset::countMemory() const {
  int64_t decoded = 0;
  if (pcm_) decoded += static_cast<int64_t>(pcm_->samples.size() * sizeof(int16_t));
  if (buffer_) decoded += buffer_->frames() * channels_ * static_cast<int64_t>(sizeof(int16_t));  // the device's copy
  const int64_t streamed = bytes_ ? static_cast<int64_t>(bytes_->size()) : 0;
  memory::add(memory::Kind::DecodedSound, decoded - countedDecoded_, (decoded > 0) - (countedDecoded_ > 0));
  // A stream counts as one sound even when it reads from a file and holds no bytes in memory.
  memory::add(memory::Kind::StreamedSound, streamed - countedStreamed_, streamed_ && !countedStream_ ? 1 : 0);
  countedStream_ = streamed_;
  countedDecoded_ = decoded;
  countedStreamed_ = streamed;
}

const std::vector<int16_t>& SoundAsset::samples() const {
  // The lock is held during the whole decode, so a second thread waits for the result instead of
  // decoding again.
  std::lock_guard<std::mutex> lock(pcmLock_);
  if (!pcm_ && !pcmFailed_) {
    auto pcm = std::make_shared<platform::PcmData>();
    std::string err;
    bool ok = fromBytes_ ? platform::decodeVorbisMemory(bytes_->data(), bytes_->size(), *pcm, err)
                         : platform::decodeVorbisFile(path_, *pcm, err);
    if (ok) {
      pcm_ = std::move(pcm);
      // countMemory() takes no lock of its own; here it runs under pcmLock_, and locking that
      // mutex again inside it would deadlock.
      countMemory();
    } else {
      // A failed decode is not tried again: the message appears once and later calls return the
      // empty vector.
      pcmFailed_ = true;
      logMessage(err);
    }
  }
  return pcm_ ? pcm_->samples : emptySamples();
}

// Never starts a decode, but waits on the lock while samples() is busy with one.
bool SoundAsset::samplesReady() const {
  std::lock_guard<std::mutex> lock(pcmLock_);
  return pcm_ != nullptr;
}

std::shared_ptr<platform::AudioBuffer> SoundAsset::deviceBuffer() const {
  // A streamed asset has no device buffer, even after samples() has decoded it.
  if (streamed_ || !pcm_) return nullptr;
  // The buffer is made on first use and shared by later plays. One that is no longer alive is made
  // again from the PCM; after a failure buffer_ stays null, so the next play tries once more.
  if (!buffer_ || !buffer_->alive()) {
    std::string err;
    buffer_ = platform::AudioBuffer::create(*pcm_, &err);
    if (!buffer_) logMessage("The sound \"" + path_ + "\" could not be played: " + err);
    std::lock_guard<std::mutex> lock(pcmLock_);
    countMemory();
  }
  return buffer_;
}

std::unique_ptr<platform::PcmReader> SoundAsset::openReader() const {
  // Decoded assets can be read as a stream too, which startSound() uses for loops. Each reader is
  // a new object over the same shared PCM.
  if (!streamed_) {
    if (!pcm_) return nullptr;
    return std::make_unique<platform::MemoryPcmReader>(pcm_);
  }
  auto s = std::make_unique<platform::VorbisStream>();
  std::string err;
  bool ok = fromBytes_ ? s->openMemory(bytes_, err) : s->openFile(path_, err);
  if (!ok) {
    logMessage(err);
    return nullptr;
  }
  return s;
}

// ===================================================================================================
// Sound

Sound::Sound() {
  active = false;  // active while it plays
  reset();
}

Sound::~Sound() {
  // The front end keeps raw pointers to fading sounds, so this one must be taken out before its
  // memory goes.
  if (!soundDying) SoundFrontEnd::instance().untrack(this);
}

// Puts the playback settings back to their defaults without telling the voice. Asset, group,
// callback and autoDestroy are left alone.
void Sound::reset() {
  volume_ = 1;
  pan_ = 0;
  pitch_ = 1;
  looped = false;
  loopTime = 0;
  endTime.reset();
  time_ = 0;
  target_.reset();
  radius_ = 0;
  proximityPan_ = false;
  proximityFactor_ = 1;
}

void Sound::cleanup(bool destroySound, bool resetPosition) {
  if (destroySound) {
    reset();
    asset_.reset();
  }
  // The voice object itself is kept, and startSound() uses it again.
  if (voice_) voice_->release();
  active = false;
  playing_ = false;
  silent_ = false;
  // reachedEnd() compares this number before and after the callback to see whether the callback
  // stopped or restarted the sound.
  ++generation_;
  if (resetPosition) {
    time_ = 0;
    paused_ = false;
    seekOnResume_ = false;
  }
}

// With a null asset the sound stays as it was, including anything it is playing.
Sound& Sound::loadEmbedded(SoundAssetPtr asset, bool loop, bool autoDestroyOnEnd, std::function<void()> complete) {
  if (!asset) {
    logMessage("A sound was asked to load no audio");
    return *this;
  }
  // This has to come before the new values are stored, because reset() clears looped and endTime
  // and cleanup() drops the asset.
  cleanup(true, true);
  asset_ = std::move(asset);
  looped = loop;
  autoDestroy = autoDestroyOnEnd;
  onComplete = std::move(complete);
  exists = true;
  name = asset_->title();
  artist = asset_->artist();
  endTime = length();
  updateTransform();
  return *this;
}

double Sound::length() const { return asset_ ? asset_->lengthMs() : 0; }

double Sound::clockNowMs() const { return SoundFrontEnd::instance().clockNowMs(); }

// Starts at startMs, on a channel if one can be had and otherwise as a silent clock. Without an
// asset only the position and the pause flags change, and playing_ stays as it was.
void Sound::startSound(double startMs) {
  time_ = std::max(0.0, startMs);
  paused_ = false;
  seekOnResume_ = false;
  if (!asset_) return;  // nothing loaded: nothing plays
  ++generation_;
  bool ok = false;
  auto& fe = SoundFrontEnd::instance();
  if (time_ < length() && fe.ensureDevice()) {  // at the end already: completes at the next update
    if (!voice_) voice_ = std::make_unique<platform::AudioVoice>();
    voice_->setGain(effectiveVolume());
    voice_->setPitch(pitch_);
    voice_->setPan(pan_);
    // The applied copies record what the voice was told, so update() can notice when looped or
    // loopTime is written later.
    voice_->setLooping(looped, loopTime / 1000.0);
    appliedLooped_ = looped;
    appliedLoopTime_ = loopTime;
    // Looped sounds go through a reader even when they are decoded, and reachedEnd() can then seek
    // a streamed voice in place. Other decoded sounds use the asset's shared buffer.
    if (asset_->streamed() || looped) {
      auto reader = asset_->openReader();
      ok = reader && voice_->playStream(std::move(reader), time_ / 1000.0);
    } else {
      auto buffer = asset_->deviceBuffer();
      ok = buffer && voice_->playBuffer(std::move(buffer), time_ / 1000.0);
    }
  }
  // No device, no free channel, a failed open and a start at or past the end all land here: the
  // sound counts as playing and update() moves its time.
  silent_ = !ok;
  loopsSeen_ = 0;
  playing_ = true;
  active = true;
  // time_ and stampMs_ belong together: the position, and the clock reading at which it held.
  // playedPosition() returns them as a pair.
  stampMs_ = clockNowMs();
}

Sound& Sound::play(bool forceRestart, double startTime, std::optional<double> end) {
  // A destroyed sound ignores play() until exists is set again, as loadEmbedded() does.
  if (!exists) return *this;
  if (forceRestart) {
    // This also clears paused_, so the sound starts from startTime below instead of resuming.
    cleanup(false, true);
  } else if (playing_) {
    return *this;
  }
  if (paused_) {
    // A paused sound goes on from where it was, and startTime is not used.
    resume();
  } else {
    startSound(startTime);
  }
  // An empty end also counts: it removes the end time set when the sound was loaded, so the
  // audio's own end decides.
  endTime = end;
  return *this;
}

void Sound::pause() {
  if (!playing_) return;
  if (voice_ && voice_->active()) {
    if (voice_->poll().ended) {
      // Paused right at its end: it completes when resumed.
      voice_->release();
      // With the voice released, resume() goes through startSound() at full length. That opens no
      // channel, and the next update() finds the end reached and completes.
      time_ = length();
    } else {
      // Pausing before polling means the position is read after the voice was told to stop.
      voice_->pause();
      time_ = voice_->poll().positionSec * 1000.0;
    }
  }
  playing_ = false;
  active = false;
  paused_ = true;
  stampMs_ = clockNowMs();
}

void Sound::resume() {
  if (!paused_) return;
  if (voice_ && voice_->active()) {
    // setTime() only notes the new position while paused, so the voice is moved here, before it
    // sounds again.
    if (seekOnResume_) voice_->seek(time_ / 1000.0);
    voice_->setGain(effectiveVolume());
    voice_->resume();
    paused_ = false;
    seekOnResume_ = false;
    playing_ = true;
    active = true;
    stampMs_ = clockNowMs();
  } else if (silent_ || !voice_ || !voice_->active()) {
    startSound(time_);  // a silent clock, or a channel lost meanwhile
  }
}

// Does not call onComplete; only reachedEnd() does. The asset stays loaded, so the sound can be
// played again unless autoDestroy is set.
void Sound::stop() {
  cleanup(false, true);
  if (autoDestroy) destroy();
}

void Sound::kill() {
  Basic::kill();
  cleanup(false, true);
}

void Sound::destroy() {
  // The fade is cancelled first, so that it cannot go on changing the volume of a destroyed sound.
  if (fadeTween) fadeTween->cancel();
  fadeTween.reset();
  cleanup(true, true);
  exists = false;
  active = false;
  onComplete = nullptr;
  name.clear();
  artist.clear();
  Basic::destroy();
}

void Sound::setVolume(double v) {
  volume_ = std::clamp(v, 0.0, 1.0);
  updateTransform();
}

void Sound::setPan(double v) {
  pan_ = std::clamp(v, -1.0, 1.0);
  updateTransform();
}

void Sound::setPitch(double v) {
  // A NaN would pass through clamp unchanged, so values that are not finite are refused here.
  if (!std::isfinite(v)) return;
  pitch_ = std::clamp(v, kMinPitch, kMaxPitch);
  // updateTransform() only sends gain and pan, so the pitch goes to the voice directly.
  if (voice_ && voice_->active()) voice_->setPitch(pitch_);
}

void Sound::setTime(double ms) {
  if (!std::isfinite(ms)) return;
  ms = std::max(0.0, ms);
  if (asset_) ms = std::min(ms, length());
  if (playing_) {
    // Counts as a change of playback: if onComplete seeks, reachedEnd() leaves the sound alone
    // afterwards.
    ++generation_;
    if (voice_ && voice_->active() && !silent_) {
      voice_->seek(ms / 1000.0);
    }
    time_ = ms;
    stampMs_ = clockNowMs();
    return;
  }
  time_ = ms;
  // A paused sound moves when it resumes. On a stopped one the value is only held until
  // startSound() overwrites it.
  if (paused_) seekOnResume_ = true;
}

void Sound::setGroup(const std::shared_ptr<SoundGroup>& g) {
  auto old = group_.lock();
  if (old == g) return;
  // Empty when no shared_ptr owns this sound. Then only the link to the group is set, since the
  // group's list needs a shared pointer.
  auto self = std::static_pointer_cast<Sound>(weak_from_this().lock());
  if (g && self) {
    g->add(self);  // leaves the old group
  } else {
    if (old && self) old->remove(self);
    group_ = g;
  }
  updateTransform();
}

// Multiplies all the volume factors. Master 0.5, group 0.8, own volume 0.5 and proximity 1 give
// 0.2. Muting counts as a master of 0 without touching the stored volume.
double Sound::effectiveVolume() const {
  auto& fe = SoundFrontEnd::instance();
  auto g = group_.lock();
  double master = fe.muted() ? 0.0 : fe.volume();
  return master * (g ? g->volume() : 1.0) * volume_ * proximityFactor_;
}

// Does nothing without a running voice; startSound() sets gain and pan itself when one is opened.
void Sound::updateTransform() {
  if (voice_ && voice_->active()) {
    voice_->setGain(effectiveVolume());
    voice_->setPan(pan_);
  }
}

// Only stores the settings; distance and pan are worked out in the next update(). The target is
// held weakly, so following it does not keep it alive.
Sound& Sound::proximity(double px, double py, std::shared_ptr<Object> target, double radius, bool panToo) {
  x = px;
  y = py;
  target_ = target;
  radius_ = radius;
  proximityPan_ = panToo;
  return *this;
}

// Gives a position, the clock time it belongs to and the speed from there. With timeMs 2000,
// stampMs 500 and rate 1, the position at clock 516 is 2016. On the real device the voice is
// polled afresh; otherwise the last update's values are used.
PlayPosition Sound::playedPosition() const {
  PlayPosition p;
  if (playing_ && !silent_ && voice_ && voice_->active() &&
      platform::AudioDevice::mode() == platform::AudioDeviceMode::Real) {
    auto st = voice_->poll();
    p.timeMs = st.ended ? length() : st.positionSec * 1000.0;
    p.stampMs = clockNowMs();
    p.rate = st.ended ? 0 : pitch_;
    return p;
  }
  p.timeMs = time_;
  // Anything not playing is stamped with the present and rate 0, so its position stands still.
  p.stampMs = playing_ ? stampMs_ : clockNowMs();
  p.rate = playing_ ? pitch_ : 0;
  return p;
}

void Sound::advanceFade(double elapsed) {
  if (!fadeTween || !fadeTween->active) return;
  auto fade = fadeTween;  // the callback may start another fade
  fade->elapsed += elapsed;
  double t = fade->percent();
  bool done = fade->elapsed >= fade->duration - 1e-9;  // 30 steps of 1/60 s make 0.5 s
  // Setting t to 1 makes the last step land on the target volume exactly, and lets a fade of zero
  // duration finish at its first step.
  if (done) t = 1;
  setVolume(fade->from + (fade->to - fade->from) * t);
  if (done) {
    // Marked as finished before the callback runs, so the callback already sees the final state. A
    // new fade it starts on this sound replaces fadeTween and keeps its place in the front end's
    // list.
    fade->active = false;
    fade->finished = true;
    if (fade->onComplete) {
      auto cb = fade->onComplete;
      cb();
    }
  }
}

Sound& Sound::fadeIn(double duration, double from, double to, std::function<void()> complete) {
  // A paused sound resumes here, because play() on it leads to resume().
  if (!playing_) play();
  if (fadeTween) fadeTween->cancel();
  fadeTween = std::make_shared<SoundFade>();
  fadeTween->from = from;
  fadeTween->to = to;
  fadeTween->duration = std::max(0.0, duration);
  fadeTween->onComplete = std::move(complete);
  setVolume(from);
  SoundFrontEnd::instance().trackFade(this);
  return *this;
}

// Starts at the current volume. Reaching the target does not stop the sound; a caller who wants
// that can do it in the callback.
Sound& Sound::fadeOut(double duration, double to, std::function<void()> complete) {
  if (fadeTween) fadeTween->cancel();
  fadeTween = std::make_shared<SoundFade>();
  fadeTween->from = volume_;
  fadeTween->to = to;
  fadeTween->duration = std::max(0.0, duration);
  fadeTween->onComplete = std::move(complete);
  SoundFrontEnd::instance().trackFade(this);
  return *this;
}

void Sound::update(double elapsed) {
  (void)elapsed;
  if (!exists || !playing_) return;
  bool deviceLost = !silent_ && voice_ && voice_->active() && !SoundFrontEnd::instance().deviceConnected();
  if (deviceLost) {
    // The output went away: go on as a silent clock from where it was.
    voice_->release();
    // The flag stays until the next start or cleanup, so a returning output does not bring this
    // run of the sound back.
    silent_ = true;
  }
  bool ended = false, wrapped = false;
  if (!silent_ && voice_ && voice_->active() && !deviceLost) {
    // looped and loopTime are plain fields that scripts write directly, so changes are found by
    // comparing with what the voice was last told.
    if (looped != appliedLooped_ || loopTime != appliedLoopTime_) {
      appliedLooped_ = looped;
      appliedLoopTime_ = loopTime;
      voice_->setLooping(looped, loopTime / 1000.0);
    }
    auto st = voice_->poll();
    if (st.ended) {
      time_ = length();
      ended = true;
    } else {
      time_ = st.positionSec * 1000.0;
      // The voice counts its own loops. Several loops within one step still lead to a single
      // completion call.
      if (st.loops != loopsSeen_) {
        wrapped = true;
        loopsSeen_ = st.loops;
      }
    }
  } else {
    // No channel: a silent clock that keeps the game's time.
    time_ += SoundFrontEnd::instance().stepSeconds() * 1000.0 * pitch_;
    // The silent clock follows the pitch: at pitch 2 a step of 1/60 s moves it by about 33.3 ms.
    if (time_ >= length() - 1e-6) {  // sums of steps fall a hair short of whole values
      time_ = length();
      ended = true;
    }
  }
  stampMs_ = clockNowMs();

  if (auto target = target_.lock()) {
    double dx = target->x - x, dy = target->y - y;
    // Volume falls evenly with distance: with radius 100, a distance of 25 leaves 0.75 and 100 or
    // more is silent. A radius of zero or less counts as fully out of range.
    double d = radius_ > 0 ? std::sqrt(dx * dx + dy * dy) / radius_ : 1;
    proximityFactor_ = 1 - std::clamp(d, 0.0, 1.0);
    // A sound 50 to the right of the target with radius 100 gets pan 0.5. This replaces whatever
    // setPan() had set, on every update.
    if (proximityPan_ && radius_ > 0) pan_ = std::clamp((x - target->x) / radius_, -1.0, 1.0);
  } else {
    proximityFactor_ = 1;
  }
  updateTransform();

  // The end time is only checked once per step, so playback can run past it by up to a step. On a
  // looped sound, reaching it leads back to loopTime.
  if (!ended && !wrapped && endTime && time_ >= *endTime) ended = true;
  if (ended || wrapped) reachedEnd(wrapped && !ended);
}

void Sound::reachedEnd(bool wrapped) {
  uint64_t gen = generation_;
  // The callback runs before the sound loops or stops, while playing_ is still true. A plain
  // play() in it therefore does nothing; play(true) restarts the sound.
  if (onComplete) {
    auto cb = onComplete;  // the callback may replace it
    cb();
  }
  if (gen != generation_ || !exists) return;  // the callback restarted, stopped or destroyed it
  if (looped) {
    if (wrapped) return;  // the stream already went on from the loop start
    // A loop start beyond the audio is pulled back to its end, and a negative one to 0.
    double start = std::clamp(loopTime, 0.0, std::max(0.0, length()));
    // A streamed voice that is still running, as after an end time, can seek in place. A buffer
    // voice, a silent clock or a released voice has to be started anew.
    if (!silent_ && voice_ && voice_->active() && voice_->streamed()) {
      voice_->seek(start / 1000.0);
      time_ = start;
      ++generation_;
    } else {
      auto keepEnd = endTime;
      cleanup(false, true);
      startSound(start);
      endTime = keepEnd;
    }
    stampMs_ = clockNowMs();
  } else {
    stop();
  }
}

void Sound::onFocusLost() {
  // Remembers whether the sound was paused before focus went, so that onFocus() does not resume
  // one the game had paused itself.
  alreadyPaused_ = paused_;
  pause();
}

void Sound::onFocus() {
  if (!alreadyPaused_) resume();
}

double Sound::amplitudeLeft() const {
  // Asking for the level never starts a decode. A streamed sound therefore reads 0 until something
  // has called samples() on its asset.
  if (!asset_ || !asset_->samplesReady()) return 0;
  const auto& s = asset_->samples();
  int ch = asset_->channels();
  if (ch <= 0 || s.empty()) return 0;
  int64_t frame = static_cast<int64_t>(time_ / 1000.0 * asset_->sampleRate());
  int64_t frames = static_cast<int64_t>(s.size()) / ch;
  int16_t peak = 0;
  // Takes the loudest of up to 1024 frames from the current position on, about 23 ms at 44100 Hz.
  // Past the end the loop does not run and the result is 0.
  for (int64_t f = std::max<int64_t>(0, frame); f < std::min<int64_t>(frames, frame + 1024); ++f) {
    // The absolute value of -32768 does not fit into 16 bits, so it is capped at 32767, which also
    // keeps the result within 1.
    peak = std::max<int16_t>(peak, static_cast<int16_t>(std::min(32767, std::abs(int(s[static_cast<size_t>(f * ch)])))));
  }
  return peak / 32767.0;
}

double Sound::amplitudeRight() const {
  if (!asset_ || !asset_->samplesReady()) return 0;
  const auto& s = asset_->samples();
  int ch = asset_->channels();
  if (ch <= 0 || s.empty()) return 0;
  // Vorbis puts the centre channel between left and right when there are 3 or at least 5 channels,
  // so right is then channel 2. With 2 or 4 channels it is channel 1, and mono uses its single
  // one.
  int c = ch > 1 ? (ch == 3 || ch >= 5 ? 2 : 1) : 0;
  int64_t frame = static_cast<int64_t>(time_ / 1000.0 * asset_->sampleRate());
  int64_t frames = static_cast<int64_t>(s.size()) / ch;
  int16_t peak = 0;
  for (int64_t f = std::max<int64_t>(0, frame); f < std::min<int64_t>(frames, frame + 1024); ++f) {
    peak = std::max<int16_t>(peak,
                             static_cast<int16_t>(std::min(32767, std::abs(int(s[static_cast<size_t>(f * ch + c)])))));
  }
  return peak / 32767.0;
}

// ===================================================================================================
// SoundGroup

bool SoundGroup::add(const SoundPtr& sound) {
  if (!sound) return false;
  if (std::find(sounds.begin(), sounds.end(), sound) != sounds.end()) return false;
  auto old = sound->group();
  // A sound belongs to one group at a time. Leaving the old one clears group_, so this has to
  // happen before the new link is set.
  if (old && old.get() != this) old->remove(sound);
  sounds.push_back(sound);
  // The link back is weak, since the group already owns its sounds. It stays empty for a group
  // that no shared_ptr owns.
  sound->group_ = weak_from_this();
  sound->updateTransform();
  return true;
}

bool SoundGroup::remove(const SoundPtr& sound) {
  auto it = std::find(sounds.begin(), sounds.end(), sound);
  if (it == sounds.end()) return false;
  sounds.erase(it);
  // The link is cleared only if it points to this group. After that, updateTransform() gives the
  // sound its volume without the group's factor.
  if (sound->group_.lock().get() == this) sound->group_.reset();
  sound->updateTransform();
  return true;
}

void SoundGroup::pause() {
  for (auto& s : sounds)
    if (s) s->pause();
}

// Resumes each paused sound in the group, also those paused one by one before the group was.
void SoundGroup::resume() {
  for (auto& s : sounds)
    if (s) s->resume();
}

// The group's factor is part of each sound's effective volume, so the members have to send their
// gain again.
void SoundGroup::setVolume(double v) {
  volume_ = std::clamp(v, 0.0, 1.0);
  for (auto& s : sounds)
    if (s) s->updateTransform();
}

// ===================================================================================================
// SoundFrontEnd

AudioDevice SoundFrontEnd::mode_ = AudioDevice::Real;

SoundFrontEnd& SoundFrontEnd::instance() {
  static SoundFrontEnd fe;
  return fe;
}

static ServiceRegistrar soundServiceRegistrar([] { return &SoundFrontEnd::instance(); });

SoundFrontEnd& G::sound() { return SoundFrontEnd::instance(); }

SoundFrontEnd::SoundFrontEnd() = default;

SoundFrontEnd::~SoundFrontEnd() {
  soundDying = true;
  fading_.clear();
}

bool SoundFrontEnd::setDeviceMode(AudioDevice mode) {
  if (mode == mode_) return true;
  // With voices running the mode stays as it is and the caller gets false.
  if (platform::AudioDevice::activeVoices() > 0) {
    logMessage("The audio device cannot change while sounds play");
    return false;
  }
  mode_ = mode;
  auto& fe = instance();
  // Forgets an earlier failed attempt, so ensureDevice() may try again in the new mode. The device
  // is only opened when the next sound starts.
  fe.deviceTried_ = false;
  fe.renderBased_ = false;
  if (platform::AudioDevice::isOpen()) platform::AudioDevice::close();
  return true;
}

AudioDevice SoundFrontEnd::deviceMode() { return mode_; }

// Opens the device when the first sound needs it and says whether a channel may be used. False is
// no error for the caller: startSound() then runs a silent clock.
bool SoundFrontEnd::ensureDevice() {
  if (mode_ == AudioDevice::None) return false;
  auto want = mode_ == AudioDevice::Loopback ? platform::AudioDeviceMode::Loopback : platform::AudioDeviceMode::Real;
  if (platform::AudioDevice::isOpen() && platform::AudioDevice::mode() == want) {
    return platform::AudioDevice::connected();  // an unplugged output: sounds keep silent clocks
  }
  if (deviceTried_) return false;  // it failed before: do not retry for every sound
  deviceTried_ = true;
  std::string err;
  if (!platform::AudioDevice::open(want, err)) {
    logMessage(err + "; the game goes on without sound");
    return false;
  }
  // The loopback clock starts now: a sound started in this step mixes from the next one.
  renderBased_ = true;
  renderBaseMs_ = G::ticks();
  renderedFrames_ = 0;
  return true;
}

bool SoundFrontEnd::deviceConnected() const {
  return platform::AudioDevice::isOpen() && platform::AudioDevice::connected();
}

double SoundFrontEnd::lastMixPeak() const { return platform::AudioDevice::lastPeak(); }

double SoundFrontEnd::clockNowMs() const {
  // Game ticks serve before the first update, after a reset and whenever the real device is not in
  // use, so time then moves only with the game's steps.
  if (updateNow_ < 0 || platform::AudioDevice::mode() != platform::AudioDeviceMode::Real ||
      mode_ != AudioDevice::Real) {
    return G::ticks();
  }
  // Between steps on the real device the clock moves on with real time.
  return updateTicks_ + (platform::nowMs() - updateNow_);
}

void SoundFrontEnd::setVolume(double v) {
  double nv = std::clamp(v, 0.0, 1.0);
  // Repeated steps add up inexactly: 0.1 three times gives 0.30000000000000004, and rounding makes
  // it 0.3 again. The comparison below relies on that.
  nv = std::round(nv * 1e6) / 1e6;  // keep 0.1 steps exact
  if (nv == volume_) return;
  volume_ = nv;
  forEachSound([](Sound& s) { s.updateTransform(); });
  // While muted the handler receives 0, although the new volume is stored and returns on unmuting.
  if (volumeHandler) volumeHandler(muted_ ? 0 : volume_);
}

void SoundFrontEnd::setMuted(bool m) {
  if (m == muted_) return;
  muted_ = m;
  forEachSound([](Sound& s) { s.updateTransform(); });
  if (volumeHandler) volumeHandler(muted_ ? 0 : volume_);
}

void SoundFrontEnd::toggleMuted() { setMuted(!muted_); }

void SoundFrontEnd::changeVolume(double amount) {
  // Changing the volume also ends muting. The handler can then run twice, once for each change.
  setMuted(false);
  setVolume(volume_ + amount);
}

void SoundFrontEnd::forEachSound(const std::function<void(Sound&)>& fn) {
  if (music) fn(*music);
  // Goes by index and holds its own pointer, so fn may add sounds to the list or drop the current
  // one. Entries that no longer exist are skipped.
  for (size_t i = 0; i < list.members.size(); ++i) {
    SoundPtr s = list.members[i];
    if (s && s->exists) fn(*s);
  }
}

void SoundFrontEnd::playMusic(SoundAssetPtr asset, double vol, bool looped, SoundGroupPtr group) {
  if (!music) {
    music = std::make_shared<Sound>();
  } else if (music->active) {
    music->stop();
  }
  music->loadEmbedded(std::move(asset), looped);
  music->setVolume(vol);
  // Lets the music survive a state switch, where destroy(false) drops all that is not marked like
  // this.
  music->persist = true;
  (group ? group : defaultMusicGroup)->add(music);
  music->play();
}

SoundPtr SoundFrontEnd::load(SoundAssetPtr asset, double vol, bool looped, SoundGroupPtr group, bool autoDestroy,
                             bool autoPlay, std::function<void()> onComplete) {
  if (!asset) {
    logMessage("A sound needs audio to load");
    return nullptr;
  }
  SoundPtr s = list.recycle([] { return std::make_shared<Sound>(); });
  s->loadEmbedded(std::move(asset), looped, autoDestroy, std::move(onComplete));
  // Volume and group come after loading, because reset() puts the volume back to 1, and before
  // play(), so the sound starts with the right gain.
  s->setVolume(vol);
  (group ? group : defaultSoundGroup)->add(s);
  if (autoPlay) s->play();
  return s;
}

// Same as load() with autoPlay on, including the null result when there is no asset.
SoundPtr SoundFrontEnd::play(SoundAssetPtr asset, double vol, bool looped, SoundGroupPtr group, bool autoDestroy,
                             std::function<void()> onComplete) {
  return load(std::move(asset), vol, looped, std::move(group), autoDestroy, true, std::move(onComplete));
}

void SoundFrontEnd::pause() {
  forEachSound([](Sound& s) { s.pause(); });
}

void SoundFrontEnd::resume() {
  forEachSound([](Sound& s) { s.resume(); });
}

void SoundFrontEnd::destroy(bool force) {
  auto drop = [this](const SoundPtr& s) {
    defaultMusicGroup->remove(s);
    defaultSoundGroup->remove(s);
    s->destroy();
  };
  if (music && (force || !music->persist)) {
    auto m = music;
    // The member is cleared before the sound is dropped, while m keeps it alive, so code run
    // meanwhile finds no music instead of a half-destroyed one.
    music = nullptr;
    drop(m);
  }
  // Destroyed sounds stay in the list with exists off; the loops over the list pass over them.
  for (size_t i = 0; i < list.members.size(); ++i) {
    SoundPtr s = list.members[i];
    if (s && (force || !s->persist)) drop(s);
  }
}

void SoundFrontEnd::trackFade(Sound* sound) {
  // Each sound is listed once, or its fade would advance twice in a step.
  if (std::find(fading_.begin(), fading_.end(), sound) == fading_.end()) fading_.push_back(sound);
}

// The entry is set to null and not erased, because a fade callback may destroy sounds while
// update() walks this list. update() removes the empty entries afterwards.
void SoundFrontEnd::untrack(Sound* sound) {
  for (auto& f : fading_)
    if (f == sound) f = nullptr;
}

void SoundFrontEnd::renderLoopback() {
  double now = G::ticks();
  // Starts counting anew at the first call, after a reset, or when the game's clock has gone
  // backwards.
  if (!renderBased_ || now < renderBaseMs_) {
    renderBased_ = true;
    renderBaseMs_ = now;
    renderedFrames_ = 0;
  }
  int rate = platform::AudioDevice::sampleRate();
  // Frames due since the base, rounded: N steps of 1/60 s mix exactly N/60 s.
  auto due = static_cast<int64_t>(std::llround((now - renderBaseMs_) / 1000.0 * rate));
  // At 48000 Hz, steps ending at 16.667 and 33.333 ms make 800 and 1600 frames due, so each mixes
  // 800. Counting from the base keeps rounding errors from adding up.
  if (due > renderedFrames_) {
    platform::AudioDevice::render(due - renderedFrames_);
    renderedFrames_ = due;
  }
}

void SoundFrontEnd::update(double elapsed) {
  double now = G::ticks();
  // Silent clocks advance by the change in game ticks, not by elapsed, which drives the fades. The
  // first step and a clock that ran backwards give 0.
  stepSeconds_ = haveLastTicks_ && now >= lastTicks_ ? (now - lastTicks_) / 1000.0 : 0;
  lastTicks_ = now;
  haveLastTicks_ = true;
  updateTicks_ = now;
  updateNow_ = platform::nowMs();

  // 1. The loopback device mixes exactly this step's samples; 2. streams are topped up (on the
  // real device the feeding thread does that all along).
  if (platform::AudioDevice::isOpen() && platform::AudioDevice::mode() == platform::AudioDeviceMode::Loopback &&
      mode_ == AudioDevice::Loopback) {
    // Mixing comes before the sounds are updated, so the positions they poll already include this
    // step.
    renderLoopback();
    platform::AudioDevice::refillStreams();
  }

  // 3. Music, 4. every listed sound.
  if (music && music->exists && music->active) music->update(elapsed);
  // Completion callbacks may start new sounds and grow the list, which would invalidate iterators;
  // the index stays good.
  for (size_t i = 0; i < list.members.size(); ++i) {
    SoundPtr s = list.members[i];
    if (s && s->exists && s->active) s->update(elapsed);
  }

  // Fades ramp like tweens, after the sounds.
  for (size_t i = 0; i < fading_.size(); ++i) {
    Sound* s = fading_[i];
    if (s) s->advanceFade(elapsed);
  }
  fading_.erase(std::remove_if(fading_.begin(), fading_.end(),
                               [](Sound* s) { return !s || !s->fadeTween || !s->fadeTween->active; }),
                fading_.end());

  // 5. Volume keys, on release.
  if (keysJustReleased) {
    bool changed = false, up = true;
    // One action per step: mute goes before volume up, and volume up before volume down.
    if (keysJustReleased(muteKeys)) {
      toggleMuted();
      changed = true;
    } else if (keysJustReleased(volumeUpKeys)) {
      changeVolume(0.1);
      changed = true;
    } else if (keysJustReleased(volumeDownKeys)) {
      changeVolume(-0.1);
      changed = true;
      up = false;
    }
    if (changed && soundTrayEnabled && showSoundTray) showSoundTray(up);
  }
}

void SoundFrontEnd::onStateSwitch() {
  // A switch drops running fades where they are, like the tweens.
  for (Sound* s : fading_) {
    // Sounds marked to persist go on playing, but their fades are cancelled as well and the volume
    // stays where it had got to.
    if (s && s->fadeTween) s->fadeTween->cancel();
  }
  fading_.clear();
  destroy(false);
}

void SoundFrontEnd::onGameReset() {
  for (Sound* s : fading_) {
    if (s && s->fadeTween) s->fadeTween->cancel();
  }
  fading_.clear();
  destroy(true);
  list.members.clear();  // a new game starts with an empty list
  // Without these marks the next update measures a step of 0, loopback mixing takes a new base,
  // and the clock uses game ticks until an update has run.
  haveLastTicks_ = false;
  renderBased_ = false;
  updateNow_ = -1;
}

void SoundFrontEnd::onFocusLost() {
  forEachSound([](Sound& s) { s.onFocusLost(); });
}

void SoundFrontEnd::onFocusGained() {
  forEachSound([](Sound& s) { s.onFocus(); });
}

// ===================================================================================================
// Script names: FlxG.sound.play(...), sound.fadeOut(...), sound.time, FlxG.sound.music.volume.

namespace {
// A script function as a completion callback (null clears it; anything else is refused).
bool callbackFromValue(std::function<void()>& out, const Value& v) {
  if (v.isNull()) {
    out = nullptr;
    return true;
  }
  if (!v.isFunction()) return false;
  out = [v] { Reflect::callFunction(v, {}); };
  return true;
}

Value callbackToValue(const std::function<void()>& f) {
  if (!f) return Value();
  // The wrapper holds a copy, so it goes on calling the callback that was set when it was read,
  // even if onComplete changes later.
  auto copy = f;
  return Value::function([copy](std::vector<Value>&) {
    copy();
    return Value();
  });
}

// These helpers are lenient: an argument that is missing or of the wrong type gives the default,
// not an error.
double numberArg(const std::vector<Value>& a, size_t i, double def) {
  return i < a.size() && a[i].isNumber() ? a[i].asNumber() : def;
}
bool boolArg(const std::vector<Value>& a, size_t i, bool def) { return i < a.size() && a[i].isBool() ? a[i].asBool() : def; }
std::function<void()> callbackArg(const std::vector<Value>& a, size_t i) {
  std::function<void()> f;
  if (i < a.size()) callbackFromValue(f, a[i]);
  return f;
}
template <class T>
std::shared_ptr<T> objectArg(const std::vector<Value>& a, size_t i) {
  return i < a.size() ? a[i].as<T>() : nullptr;
}
}  // namespace

KIT_REFLECT_CLASS(SoundAsset, "openfl.media.Sound") {
  cls.readonly("length", [](SoundAsset& a) { return a.lengthMs(); });
  cls.readonly("url", [](SoundAsset& a) { return a.path(); });
}

KIT_REFLECT_CLASS(SoundFade, "kit.SoundFade") {
  cls.field("active", &SoundFade::active).readonly();
  cls.field("finished", &SoundFade::finished).readonly();
  cls.field("duration", &SoundFade::duration).readonly();
  cls.readonly("percent", [](SoundFade& f) { return f.percent(); });
  cls.method("cancel", [](SoundFade& f) { f.cancel(); });
}

KIT_REFLECT_CLASS(Sound, "flixel.system.FlxSound") {
  cls.field("exists", &Sound::exists);
  cls.field("active", &Sound::active).readonly();
  cls.field("alive", &Sound::alive).readonly();
  cls.field("x", &Sound::x);
  cls.field("y", &Sound::y);
  cls.field("looped", &Sound::looped);
  cls.field("loopTime", &Sound::loopTime);
  cls.field("endTime", &Sound::endTime).nullable();
  cls.field("autoDestroy", &Sound::autoDestroy);
  cls.field("persist", &Sound::persist);
  cls.field("name", &Sound::name);
  cls.field("artist", &Sound::artist);
  // Volume, pan, pitch and time go through setters that limit them and pass them to the voice.
  // looped and loopTime above are plain fields that update() picks up.
  cls.property("volume", [](Sound& s) { return s.volume(); }, [](Sound& s, double v) { s.setVolume(v); });
  cls.property("pan", [](Sound& s) { return s.pan(); }, [](Sound& s, double v) { s.setPan(v); });
  cls.property("pitch", [](Sound& s) { return s.pitch(); }, [](Sound& s, double v) { s.setPitch(v); });
  cls.property("time", [](Sound& s) { return s.time(); }, [](Sound& s, double v) { s.setTime(v); });
  cls.property(
      "onComplete", [](Sound& s) { return callbackToValue(s.onComplete); },
      [](Sound& s, const Value& v) { return callbackFromValue(s.onComplete, v); });
  cls.property(
      "group", [](Sound& s) { return s.group(); },
      [](Sound& s, const Value& v) {
        // A value that is neither null nor a group is refused. Null takes the sound out of its
        // group.
        if (!v.isNull() && !v.as<SoundGroup>()) return false;
        s.setGroup(v.as<SoundGroup>());
        return true;
      });
  cls.readonly("fadeTween", [](Sound& s) { return s.fadeTween; });
  cls.readonly("length", [](Sound& s) { return s.length(); });
  cls.readonly("playing", [](Sound& s) { return s.playing(); });
  cls.readonly("amplitude", [](Sound& s) { return s.amplitude(); });
  cls.readonly("amplitudeLeft", [](Sound& s) { return s.amplitudeLeft(); });
  cls.readonly("amplitudeRight", [](Sound& s) { return s.amplitudeRight(); });
  cls.method("loadEmbedded", [](Sound& s, std::vector<Value>& a) {
    s.loadEmbedded(objectArg<SoundAsset>(a, 0), boolArg(a, 1, false), boolArg(a, 2, false), callbackArg(a, 3));
    // Returns the sound itself so that calls can be chained, or null if no shared_ptr owns it.
    auto self = std::static_pointer_cast<Sound>(s.weak_from_this().lock());
    return self ? Value::object(self) : Value();
  });
  cls.method("play", [](Sound& s, std::vector<Value>& a) {
    std::optional<double> end;
    if (a.size() > 2 && a[2].isNumber()) end = a[2].asNumber();
    s.play(boolArg(a, 0, false), numberArg(a, 1, 0), end);
  });
  cls.method("pause", [](Sound& s) { s.pause(); });
  cls.method("resume", [](Sound& s) { s.resume(); });
  cls.method("stop", [](Sound& s) { s.stop(); });
  cls.method("kill", [](Sound& s) { s.kill(); });
  cls.method("destroy", [](Sound& s) { s.destroy(); });
  cls.method("fadeIn", [](Sound& s, std::vector<Value>& a) {
    s.fadeIn(numberArg(a, 0, 1), numberArg(a, 1, 0), numberArg(a, 2, 1), callbackArg(a, 3));
  });
  cls.method("fadeOut", [](Sound& s, std::vector<Value>& a) {
    s.fadeOut(numberArg(a, 0, 1), numberArg(a, 1, 0), callbackArg(a, 2));
  });
  cls.method("proximity", [](Sound& s, std::vector<Value>& a) {
    s.proximity(numberArg(a, 0, 0), numberArg(a, 1, 0), objectArg<Object>(a, 2), numberArg(a, 3, 0),
                boolArg(a, 4, true));
  });
  // A sound made this way is in no group and not in the front end's list.
  cls.constructor([](std::vector<Value>&) { return std::make_shared<Sound>(); });
}

KIT_REFLECT_CLASS(SoundGroup, "flixel.system.FlxSoundGroup") {
  cls.property("volume", [](SoundGroup& g) { return g.volume(); }, [](SoundGroup& g, double v) { g.setVolume(v); });
  cls.readonly("sounds", [](SoundGroup& g) { return g.sounds; });
  cls.method("add", [](SoundGroup& g, std::shared_ptr<Sound> s) { return g.add(s); });
  cls.method("remove", [](SoundGroup& g, std::shared_ptr<Sound> s) { return g.remove(s); });
  cls.method("pause", [](SoundGroup& g) { g.pause(); });
  cls.method("resume", [](SoundGroup& g) { g.resume(); });
  cls.constructor([](std::vector<Value>& a) { return std::make_shared<SoundGroup>(numberArg(a, 0, 1)); });
}

KIT_REFLECT_CLASS(SoundFrontEnd, "flixel.system.frontEnds.SoundFrontEnd") {
  cls.property("volume", [](SoundFrontEnd& f) { return f.volume(); }, [](SoundFrontEnd& f, double v) { f.setVolume(v); });
  cls.property("muted", [](SoundFrontEnd& f) { return f.muted(); }, [](SoundFrontEnd& f, bool m) { f.setMuted(m); });
  cls.field("muteKeys", &SoundFrontEnd::muteKeys);
  cls.field("volumeUpKeys", &SoundFrontEnd::volumeUpKeys);
  cls.field("volumeDownKeys", &SoundFrontEnd::volumeDownKeys);
  cls.field("soundTrayEnabled", &SoundFrontEnd::soundTrayEnabled);
  cls.readonly("music", [](SoundFrontEnd& f) { return f.music; });
  cls.readonly("defaultMusicGroup", [](SoundFrontEnd& f) { return f.defaultMusicGroup; });
  cls.readonly("defaultSoundGroup", [](SoundFrontEnd& f) { return f.defaultSoundGroup; });
  cls.readonly("list", [](SoundFrontEnd& f) {
    // Builds a new array on each read. Empty slots become null, so the indexes match the real
    // list.
    std::vector<Value> items;
    for (auto& s : f.list.members) items.push_back(s ? Value::object(s) : Value());
    return Value::array(std::move(items));
  });
  cls.method("playMusic", [](SoundFrontEnd& f, std::vector<Value>& a) {
    // Music loops unless the script says otherwise, while play and load default to a single run.
    f.playMusic(objectArg<SoundAsset>(a, 0), numberArg(a, 1, 1), boolArg(a, 2, true), objectArg<SoundGroup>(a, 3));
  });
  cls.method("play", [](SoundFrontEnd& f, std::vector<Value>& a) {
    // A sound started here destroys itself at its end by default; one from load does not, so it
    // can be kept and replayed.
    return f.play(objectArg<SoundAsset>(a, 0), numberArg(a, 1, 1), boolArg(a, 2, false), objectArg<SoundGroup>(a, 3),
                  boolArg(a, 4, true), callbackArg(a, 5));
  });
  cls.method("load", [](SoundFrontEnd& f, std::vector<Value>& a) {
    // Argument 6 is not read; the callback is taken from position 7.
    return f.load(objectArg<SoundAsset>(a, 0), numberArg(a, 1, 1), boolArg(a, 2, false), objectArg<SoundGroup>(a, 3),
                  boolArg(a, 4, false), boolArg(a, 5, false), callbackArg(a, 7));
  });
  cls.method("pause", [](SoundFrontEnd& f) { f.pause(); });
  cls.method("resume", [](SoundFrontEnd& f) { f.resume(); });
  cls.method("destroy", [](SoundFrontEnd& f, bool force) { f.destroy(force); });
  cls.method("toggleMuted", [](SoundFrontEnd& f) { f.toggleMuted(); });
  cls.method("changeVolume", [](SoundFrontEnd& f, double amount) { f.changeVolume(amount); });
}

}  // namespace kit
