#pragma once
// A video picture: a sprite whose image is the newest frame of a libvlc player. libvlc starts on a
// worker of the task pool when first needed, media are opened and players released there too;
// frames arrive through libvlc's callbacks into memory and the newest is uploaded on the game
// thread. The game thread's step (`tick`, called every frame by the video's owner) also reports the
// end and failures, once, through onComplete and onError. A player that shows neither a frame nor
// an end within 5 s (while not paused) counts as failed. The sound comes through libvlc's audio
// callbacks into a stream of the game's own audio device, at `volume`.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/Sprite.h"

namespace platform {
class AudioVoice;
class PcmQueue;
class VlcPlayer;
}

namespace kit {

class VlcBitmap : public Sprite {
 public:
  static constexpr double kStartTimeout = 5;

  VlcBitmap();
  ~VlcBitmap() override;

  int repeat = 0;           // 0 plays once
  bool inWindow = false;    // always drawn into the picture, never into a window of its own
  bool fullscreen = false;
  double volume = 1;        // 0 to 1, the gain of its sound
  std::function<void()> onComplete;
  std::function<void()> onError;
  std::string errorText;    // why it failed

  // The size the picture is shown (and decoded) at; set before play.
  void setDisplaySize(double width, double height);
  double displayWidth() const { return displayWidth_; }
  double displayHeight() const { return displayHeight_; }

  // Opens the local file at `path` and plays it at once.
  void play(const std::string& path);
  void stop();
  // Releases the player (on a worker) and stops the frame updates.
  void dispose();
  void pause();
  void resume();

  bool playing() const { return state_ == Playing; }
  bool paused() const { return paused_; }
  bool disposedOf() const { return state_ == Disposed; }
  // Frames uploaded so far, and the pixels of the newest (RGBA, display size).
  uint64_t framesShown() const { return framesShown_; }
  const std::vector<uint8_t>& pixels() const;
  // Sample frames of sound received from the player so far.
  uint64_t audioFrames() const;

  // The game thread's step: uploads the newest frame, reports the end or a failure.
  void tick(double elapsed);

  void draw() override;
  void destroy() override;

 private:
  enum State { Idle, Opening, Playing, Done, Disposed };
  void fail(const std::string& why);
  void release();

  State state_ = Idle;
  bool paused_ = false;
  double displayWidth_ = 0, displayHeight_ = 0;
  double waited_ = 0;
  uint64_t serial_ = 0;
  uint64_t framesShown_ = 0;
  std::shared_ptr<platform::VlcPlayer> player_;
  std::shared_ptr<platform::PcmQueue> audio_;
  std::unique_ptr<platform::AudioVoice> voice_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  std::vector<uint8_t> scratch_;
};

using VlcBitmapPtr = std::shared_ptr<VlcBitmap>;

}  // namespace kit
