/*
 * Brings libvlc's pictures and sound into memory. startEngine() makes the one shared instance, and
 * open() builds a player on it whose callbacks carry a raw pointer to the player. libvlc then
 * fills the back buffer, displayFrame() swaps it to the front and raises a serial number, and
 * takeFrame() compares that number to decide whether to copy. PcmQueue is a locked ring that
 * passes samples between threads, with a reader that fills gaps with silence.
 */
#include "platform/VlcPlayer.h"

#include <vlc/vlc.h>

namespace platform {

namespace {

std::mutex engineMutex;
libvlc_instance_t* engine = nullptr;
// Kept apart from the pointer so that engineStarted() need not wait for the mutex, which is held
// during the whole start.
std::atomic<bool> started{false};

}  // namespace

// The limit is turned into samples: 44100 stereo frames make 88200 slots.
PcmQueue::PcmQueue(int channels, int sampleRate, size_t maxFrames)
    : channels_(channels), rate_(sampleRate), maxSamples_(maxFrames * static_cast<size_t>(channels)),
      ring_(maxSamples_) {}

// With room for 4 samples and 2 queued, pushing 4 more drops the 2 oldest. Capacity and pushes are
// whole frames, so after a push the queue still starts on a first channel and left and right do
// not swap.
void PcmQueue::push(const int16_t* samples, size_t frames) {
  const size_t n = frames * static_cast<size_t>(channels_);
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < n; ++i) {
    if (size_ == maxSamples_) {  // full: the oldest sample goes
      head_ = (head_ + 1) % maxSamples_;
      --size_;
    }
    ring_[(head_ + size_) % maxSamples_] = samples[i];
    ++size_;
  }
  // Counts all frames handed in, including those since dropped.
  pushed_ += frames;
}

void PcmQueue::read(int16_t* out, size_t frames) {
  const size_t n = frames * static_cast<size_t>(channels_);
  std::lock_guard<std::mutex> lock(mutex_);
  size_t i = 0;
  for (; i < n && size_ > 0; ++i) {
    out[i] = ring_[head_];
    head_ = (head_ + 1) % maxSamples_;
    --size_;
  }
  for (; i < n; ++i) out[i] = 0;
}

namespace {

class QueueReader : public PcmReader {
 public:
  explicit QueueReader(std::shared_ptr<PcmQueue> q) : queue_(std::move(q)) {}
  int channels() const override { return queue_->channels(); }
  int sampleRate() const override { return queue_->sampleRate(); }
  // A length meant not to be reached: 2^40 frames last about 288 days at 44100 Hz.
  int64_t totalFrames() const override { return int64_t(1) << 40; }
  // Reports the full request even when the queue ran dry, so the position counts silence as well.
  size_t read(int16_t* out, size_t frames) override {
    queue_->read(out, frames);
    position_ += static_cast<int64_t>(frames);
    return frames;
  }
  bool seek(int64_t) override { return false; }
  int64_t position() const override { return position_; }

 private:
  std::shared_ptr<PcmQueue> queue_;
  int64_t position_ = 0;
};

}  // namespace

// Takes the shared pointer because the reader becomes a co-owner, keeping the queue alive for as
// long as it reads.
std::unique_ptr<PcmReader> PcmQueue::reader(const std::shared_ptr<PcmQueue>& self) {
  return std::make_unique<QueueReader>(self);
}

bool VlcPlayer::startEngine(std::string& error) {
  std::lock_guard<std::mutex> lock(engineMutex);
  // A failed start leaves the pointer null, so the next call tries again.
  if (engine) return true;
  // Pictures and sound come through callbacks: no window, no sound device, no on-screen text.
  // No Lua either: its scripts would meet the game's own Lua library in this process.
  const char* args[] = {"--quiet", "--no-lua", "--no-video-title-show", "--no-xlib", "--no-osd", "--no-spu", "--no-stats",
                        "--vout=dummy", "--aout=dummy"};
  engine = libvlc_new(static_cast<int>(sizeof args / sizeof args[0]), args);
  if (!engine) {
    const char* why = libvlc_errmsg();
    error = why && *why ? why : "libvlc could not be started";
    return false;
  }
  started = true;
  return true;
}

bool VlcPlayer::engineStarted() { return started.load(); }

VlcPlayer::VlcPlayer(int width, int height)
    : width_(width), height_(height),
      back_(static_cast<size_t>(width) * height * 4), front_(static_cast<size_t>(width) * height * 4) {}

std::unique_ptr<VlcPlayer> VlcPlayer::open(const std::string& path, int width, int height,
                                           std::function<void(const int16_t*, unsigned)> audio, std::string& error) {
  if (!startEngine(error)) return nullptr;
  // Checked before the two frame buffers are allocated; at 8192 x 8192 each already takes 256 MiB.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    error = "has no usable picture size";
    return nullptr;
  }
  libvlc_media_t* media = libvlc_media_new_path(engine, path.c_str());
  if (!media) {
    error = "cannot be opened by libvlc";
    return nullptr;
  }
  std::unique_ptr<VlcPlayer> p(new VlcPlayer(width, height));
  p->player_ = libvlc_media_player_new_from_media(media);
  // The player holds its own reference to the media, so this one can go.
  libvlc_media_release(media);
  if (!p->player_) {
    error = "cannot be opened by libvlc";
    return nullptr;
  }
  // Set before playback can start, so libvlc's threads do not meet a half-moved function.
  p->audio_ = std::move(audio);
  libvlc_video_set_callbacks(p->player_, &VlcPlayer::lockFrame, nullptr, &VlcPlayer::displayFrame, p.get());
  // The last value is the bytes per row: 640 pixels give 2560, without padding, which matches the
  // buffers' size.
  libvlc_video_set_format(p->player_, "RGBA", static_cast<unsigned>(width), static_cast<unsigned>(height),
                          static_cast<unsigned>(width) * 4);
  libvlc_audio_set_callbacks(p->player_, &VlcPlayer::playAudio, nullptr, nullptr, nullptr, nullptr, p.get());
  libvlc_audio_set_format(p->player_, "S16N", kAudioRate, kAudioChannels);

  libvlc_event_manager_t* events = libvlc_media_player_event_manager(p->player_);
  // Runs on a libvlc thread and only stores an atomic state; calling back into libvlc from an
  // event handler can deadlock.
  auto onEvent = [](const libvlc_event_t* e, void* self) {
    auto* player = static_cast<VlcPlayer*>(self);
    if (e->type == libvlc_MediaPlayerEndReached)
      player->state_ = State::Ended;
    else if (e->type == libvlc_MediaPlayerEncounteredError)
      player->state_ = State::Failed;
  };
  libvlc_event_attach(events, libvlc_MediaPlayerEndReached, onEvent, p.get());
  libvlc_event_attach(events, libvlc_MediaPlayerEncounteredError, onEvent, p.get());
  // Nothing plays until play() is called, though state() already says Playing.
  return p;
}

VlcPlayer::~VlcPlayer() {
  if (!player_) return;
  // Has to come before the members are destroyed, since the callbacks use the buffers and the
  // audio function.
  libvlc_media_player_stop(player_);
  libvlc_media_player_release(player_);
}

bool VlcPlayer::play() { return player_ && libvlc_media_player_play(player_) == 0; }

void VlcPlayer::setPause(bool paused) {
  if (player_) libvlc_media_player_set_pause(player_, paused ? 1 : 0);
}

void VlcPlayer::stop() {
  if (player_) libvlc_media_player_stop(player_);
}

void* VlcPlayer::lockFrame(void* self, void** planes) {
  auto* p = static_cast<VlcPlayer*>(self);
  // Looked up for each picture, because every swap changes which memory is the back buffer.
  planes[0] = p->back_.data();
  return nullptr;
}

void VlcPlayer::displayFrame(void* self, void*) {
  auto* p = static_cast<VlcPlayer*>(self);
  {
    std::lock_guard<std::mutex> lock(p->frameMutex_);
    // Exchanges the vectors' storage without copying pixels, so the lock is short. The serial
    // rises only afterwards, so whoever sees the new number finds that frame, or a later one, in
    // front.
    p->back_.swap(p->front_);
  }
  ++p->serial_;
}

void VlcPlayer::playAudio(void* self, const void* samples, unsigned count, int64_t) {
  auto* p = static_cast<VlcPlayer*>(self);
  if (p->audio_) p->audio_(static_cast<const int16_t*>(samples), count);
}

bool VlcPlayer::takeFrame(uint64_t& serial, std::vector<uint8_t>& rgba) {
  // Read before the lock on purpose of order: if frame 6 arrives just after 5 was read, its pixels
  // are copied under number 5 and copied again next time, but not missed.
  const uint64_t now = serial_.load();
  // 0 means no picture has been shown yet.
  if (now == 0 || now == serial) return false;
  std::lock_guard<std::mutex> lock(frameMutex_);
  rgba.assign(front_.begin(), front_.end());
  serial = now;
  return true;
}

}  // namespace platform
