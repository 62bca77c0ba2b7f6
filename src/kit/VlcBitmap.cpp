/*
 * Feeds a sprite's bitmap from a libvlc player that a pool worker opens. play moves the state from
 * Idle to Opening, the finished job moves it to Playing, and the end, a failure or stop makes it
 * Done. tick has to be called again and again: it puts new frames into the bitmap and turns the
 * player's end or failure into a callback. The worker's job shares the sound queue with the
 * object, and the job's completion watches a life token to learn whether its owner has let go.
 */
#include "kit/VlcBitmap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "kit/Bitmap.h"
#include "kit/G.h"
#include "kit/Graphic.h"
#include "kit/Sound.h"
#include "kit/TaskPool.h"
#include "platform/Audio.h"
#include "platform/VlcPlayer.h"

namespace kit {

namespace {

// Players go away on a worker: stopping one waits for libvlc's threads.
void releaseOnWorker(std::shared_ptr<platform::VlcPlayer> player) {
  if (!player) return;
  // The job drops its pointer itself, hence mutable, so the release runs in the job's body and not
  // wherever the pool later destroys the job.
  TaskPool::shared().submit([player = std::move(player)]() mutable { player.reset(); }, [](TaskResult<void>) {});
}

}  // namespace

VlcBitmap::VlcBitmap() : Sprite(0, 0) {}

VlcBitmap::~VlcBitmap() { release(); }

void VlcBitmap::setDisplaySize(double w, double h) {
  displayWidth_ = w;
  displayHeight_ = h;
}

void VlcBitmap::play(const std::string& path) {
  // Works once per object: the state never returns to Idle, so a second call does nothing.
  if (state_ != Idle) return;
  const int w = std::max(1, static_cast<int>(std::lround(displayWidth_)));
  const int h = std::max(1, static_cast<int>(std::lround(displayHeight_)));
  auto bitmap = Bitmap::create(w, h, colors::BLACK);
  loadGraphic(std::make_shared<Graphic>("video", bitmap));
  // The bitmap has whole pixels and the scale makes up the rest: 853.4 wide gives 853 pixels
  // stretched by 853.4 / 853. A size of 0 still gets a 1 × 1 bitmap, drawn at scale 0.
  scale.set(displayWidth_ / w, displayHeight_ / h);
  origin.set(0, 0);
  visible = false;  // until the first frame
  state_ = Opening;
  waited_ = 0;

  // Up to a second of sound waits for the device.
  audio_ = std::make_shared<platform::PcmQueue>(platform::VlcPlayer::kAudioChannels, platform::VlcPlayer::kAudioRate,
                                                platform::VlcPlayer::kAudioRate);
  // Held weakly by the completion: release replaces life_, the old token expires, and `this` is
  // then not touched.
  std::weak_ptr<int> life = life_;
  TaskPool::shared().submit(
      [path, w, h, queue = audio_]() {
        std::string error;
        auto sound = [queue](const int16_t* samples, unsigned frames) { queue->push(samples, frames); };
        auto p = platform::VlcPlayer::open(path, w, h, sound, error);
        if (!p) throw std::runtime_error(error);
        std::shared_ptr<platform::VlcPlayer> player(std::move(p));
        if (!player->play()) throw std::runtime_error("cannot be played");
        return player;
      },
      [this, life](TaskResult<std::shared_ptr<platform::VlcPlayer>> r) {
        if (life.expired()) {
          if (r.ok()) releaseOnWorker(*r.value);
          return;
        }
        if (!r.ok()) {
          try {
            r.get();
          } catch (const std::exception& e) {
            fail(e.what());
          }
          return;
        }
        // stop or the start timeout may have ended the video while the file was opening.
        if (state_ != Opening) {
          releaseOnWorker(*r.value);
          return;
        }
        player_ = *r.value;
        state_ = Playing;
        if (G::sound().ensureDevice()) {
          voice_ = std::make_unique<platform::AudioVoice>();
          if (voice_->playStream(audio_->reader(audio_), 0))
            voice_->setGain(volume);
          else
            voice_.reset();  // no free channel: the picture plays without sound
        }
        // A pause during opening found no player or voice and only set the flag, so it is applied
        // now.
        if (paused_) pause();
      });
}

void VlcBitmap::tick(double elapsed) {
  if (state_ != Opening && state_ != Playing) return;
  if (voice_) voice_->setGain(std::clamp(volume, 0.0, 1.0));
  // While paused the picture holds still (pictures libvlc had queued are not shown).
  if (player_ && !paused_ && player_->takeFrame(serial_, scratch_)) {
    Bitmap& b = *graphic_->bitmap;
    std::vector<uint8_t>& dst = b.rgbaMutable();
    // The swap avoids a copy, and the old picture's memory becomes the scratch buffer for the next
    // frame.
    if (dst.size() == scratch_.size()) dst.swap(scratch_);
    ++framesShown_;
    visible = true;
  }
  if (player_ && player_->state() == platform::VlcPlayer::State::Ended && framesShown_ == 0) {
    fail("libvlc could not play it");  // an end without a single picture
    return;
  }
  if (player_ && player_->state() == platform::VlcPlayer::State::Ended) {
    // Set before the callback, so later ticks return at the top and the end is reported once.
    state_ = Done;
    if (onComplete) onComplete();
    return;
  }
  if (player_ && player_->state() == platform::VlcPlayer::State::Failed) {
    fail("libvlc could not play it");
    return;
  }
  if (!paused_ && framesShown_ == 0) {
    // Opening time counts too, paused time does not: 3 s of waiting, a long pause and 2 s more
    // reach the limit of 5.
    waited_ += elapsed;
    if (waited_ >= kStartTimeout) fail("showed no picture within 5 s");
  }
}

void VlcBitmap::fail(const std::string& why) {
  // The first outcome stands: a file that fails to open after stop reports no error.
  if (state_ == Done || state_ == Disposed) return;
  errorText = why;
  state_ = Done;
  visible = false;
  if (onError) onError();
}

void VlcBitmap::stop() {
  // The player is only paused here and stays held until release; neither callback runs.
  if (player_) player_->setPause(true);
  if (voice_) voice_->pause();
  if (state_ == Opening || state_ == Playing) state_ = Done;
}

void VlcBitmap::pause() {
  paused_ = true;
  if (player_) player_->setPause(true);
  if (voice_) voice_->pause();
}

void VlcBitmap::resume() {
  paused_ = false;
  if (player_) player_->setPause(false);
  if (voice_) voice_->resume();
}

void VlcBitmap::release() {
  // May run repeatedly, as destroy, dispose and the destructor all lead here: a missing voice or
  // player is skipped.
  if (voice_) voice_->release();
  voice_.reset();
  life_ = std::make_shared<int>(0);  // a player still opening is let go when it arrives
  releaseOnWorker(std::move(player_));
  player_ = nullptr;
}

void VlcBitmap::dispose() {
  release();
  state_ = Disposed;
  visible = false;
}

uint64_t VlcBitmap::audioFrames() const { return audio_ ? audio_->pushedFrames() : 0; }

const std::vector<uint8_t>& VlcBitmap::pixels() const {
  // Gives the returned reference something lasting to point at before play has made a bitmap.
  static const std::vector<uint8_t> none;
  return graphic_ && graphic_->bitmap ? graphic_->bitmap->rgba() : none;
}

void VlcBitmap::draw() {
  if (framesShown_ == 0 || state_ == Disposed) return;
  Sprite::draw();
}

void VlcBitmap::destroy() {
  dispose();
  Sprite::destroy();
}

}  // namespace kit
