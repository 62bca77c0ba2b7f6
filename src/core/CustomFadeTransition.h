#pragma once
// The overlay that hides a screen change: a black rectangle led by a vertical gradient sweeps down
// over the view. As a fade-out it covers the old screen and then runs finishCallback (the switch);
// as a fade-in it uncovers the new screen and closes itself.
#include <functional>
#include <memory>

#include "core/MusicBeatSubstate.h"
#include "kit/Camera.h"
#include "kit/Sprite.h"
#include "kit/Tween.h"

namespace brisko {

class CustomFadeTransition : public MusicBeatSubstate {
 public:
  // `duration` in seconds (the screens use 0.6 for the fade-out and 0.7 for the fade-in).
  CustomFadeTransition(double duration, bool isTransIn);
  ~CustomFadeTransition() override;

  // The fade-out's sweep; null for a fade-in.
  std::shared_ptr<kit::Tween> leTween;
  bool isTransIn = false;
  kit::SpritePtr transBlack;
  kit::SpritePtr transGradient;

  // What a fade-out runs when its sweep ends (set by MusicBeatState::switchState).
  static std::function<void()> finishCallback;
  // The camera the next transition draws on (screens with several cameras set their top one);
  // every transition built takes it and clears it.
  static std::shared_ptr<kit::Camera> nextCamera;

  double duration() const { return duration_; }

  void update(double elapsed) override;
  // A fade-out destroyed before its sweep ended still runs finishCallback, so the switch happens;
  // one whose sweep already ran it does not run it again.
  void destroy() override;

 private:
  void placeBlack();
  void runFinish();

  double duration_ = 0;
  bool finishRan_ = false;
  bool destroyed_ = false;
  std::shared_ptr<kit::Tween> inTween_;  // the fade-in's sweep, cancelled if the overlay goes early
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brisko
