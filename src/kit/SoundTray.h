#pragma once
// The volume tray: when a volume key changes the volume or the mute, a small panel with ten bars
// (one lit per tenth of the volume, none while muted) appears at the top of the window with a beep,
// stays one second, then slides up out of sight at twice the game's height per second. Once it has
// gone, the volume and the mute are written to the game's save (`volume`, `mute`) and flushed, so
// that the next start reads them back.
//
// It is one of the game's overlays, drawn above every camera, and moves with the window's frame
// time, so it also moves while the game pauses without focus. The sound controls show it through
// their `showSoundTray` hook, which it takes when the game object is made.
#include <memory>
#include <vector>

#include "kit/Basic.h"

namespace kit {

class Game;
class Sprite;
class Text;

class SoundTray : public Basic {
 public:
  static constexpr int kBars = 10;
  static constexpr double kShownSeconds = 1;
  static constexpr const char* kBeepPath = "flixel/sounds/beep.ogg";
  // The panel's size and its bars, in game pixels.
  static constexpr int kWidth = 176, kHeight = 64;
  static constexpr int kBarWidth = 10, kBarGap = 4, kBarBottom = 38;

  SoundTray();
  ~SoundTray() override;

  // The tray of the running game, added to its overlays the first time it is asked for (null
  // without a game).
  static std::shared_ptr<SoundTray> current();

  // Shows the tray at the top of the window with the sound controls' volume and mute, and beeps.
  void show(bool up = true);
  // Moves the tray on by `ms` milliseconds of window time.
  void advance(double ms);

  // Bars lit: round(volume × 10), none while muted.
  int litBars() const { return lit_; }
  bool shown() const { return visible; }
  double x() const { return x_; }
  double y() const { return y_; }

  void draw() override;
  void destroy() override;

 private:
  void place();
  void hidden();

  double x_ = 0, y_ = -kHeight;
  double timer_ = 0;
  int lit_ = 0;
  std::shared_ptr<Sprite> panel_;
  std::vector<std::shared_ptr<Sprite>> bars_;
  std::shared_ptr<Text> label_;
};

}  // namespace kit
