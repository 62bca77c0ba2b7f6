#pragma once
// A cutscene video over the whole game: the picture (the stage's height, 16:9 wide, at the top
// left, above every camera), its volume kept in step with the game's sound every frame, and one
// finishCallback when it has ended, failed or been skipped with accept. It plays as soon as it is
// made and keeps itself alive while it plays. The most recent video's picture stays reachable as
// `vlcBitmap` until that video is over, so the screens' focus handling can pause and resume it.
//
// Only local files inside assets/ or mods/ are played (links resolved); a missing file, a web
// address, a file elsewhere, a file libvlc cannot play, libvlc failing to start, or no picture
// within 5 s give one logged line, draw nothing, and call back on the next frame. A screen switch
// or game reset stops a playing video without calling back.
#include <functional>
#include <memory>
#include <string>

#include "kit/Basic.h"
#include "kit/Math.h"
#include "kit/VlcBitmap.h"

namespace brisko {

class FlxVideo : public kit::Basic {
 public:
  // `name`: a path relative to the content root, or an absolute one.
  explicit FlxVideo(const std::string& name);
  ~FlxVideo() override;

  std::function<void()> finishCallback;
  static std::shared_ptr<kit::VlcBitmap> vlcBitmap;

  // The local path handed to libvlc: relative names under the content root, absolute ones as
  // they are; "" (with the reason) for a web address, a missing file or one outside assets/ and
  // mods/ (after resolving links).
  static std::string checkFile(const std::string& name, std::string* why = nullptr);
  // The video's volume for the game's sound: master × 0.5 + 0.5, or 0 when muted or at 0.01 or less.
  static double videoVolume();
  // The picture's size on a stage: the stage's height, 16:9 wide.
  static kit::Point pictureSize(double stageWidth, double stageHeight);

  void fixVolume();
  void onVLCComplete();
  void onVLCError();
  static void onFocus();
  static void onFocusLost();

  // The game-thread step of every live video (called by its service each frame).
  static void tickAll(double elapsed);
  // Stops every video without calling back (screen switch, game reset).
  static void stopAll();

  const std::string& name() const { return name_; }
  const std::shared_ptr<kit::VlcBitmap>& bitmap() const { return bitmap_; }
  bool over() const { return over_; }

 private:
  void tick(double elapsed);
  void end(bool failed);
  std::string name_;
  std::shared_ptr<kit::VlcBitmap> bitmap_;
  bool over_ = false;
  bool failPending_ = false;
  bool listening_ = false;  // the per-frame volume rule is applied while set
};

using FlxVideoPtr = std::shared_ptr<FlxVideo>;

}  // namespace brisko
