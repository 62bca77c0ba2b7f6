#pragma once
// The delay screen: a small stage where two characters dance to a looping 128-BPM track, with
// "Beat Hit!" and a camera bump on every fourth beat. The player slides the audio delay between 0
// and 500 ms (a step per press, 100 ms a second once held for half a second; reset gives 0) and
// hears and sees the beats move against the music at once, since the beat counters subtract the
// delay. Back returns to a new options hub, which saves it.
//
// The screen also keeps the switch for a combo-position mode, which nothing enters.
#include <memory>

#include "core/MusicBeatState.h"
#include "kit/Bar.h"
#include "kit/Camera.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Tween.h"

namespace brisko {

class Alphabet;
class Character;

class NoteOffsetState : public MusicBeatState {
 public:
  static constexpr int delayMin = 0;
  static constexpr int delayMax = 500;
  static constexpr double kBpm = 128;

  std::shared_ptr<Character> boyfriend;
  std::shared_ptr<Character> gf;
  std::shared_ptr<kit::Camera> camHUD;
  std::shared_ptr<kit::Camera> camGame;
  std::shared_ptr<kit::Camera> camOther;
  double barPercent = 0;
  std::shared_ptr<kit::Sprite> timeBarBG;
  std::shared_ptr<kit::Bar> timeBar;
  std::shared_ptr<kit::Text> timeTxt;
  std::shared_ptr<Alphabet> beatText;
  std::shared_ptr<kit::Tween> beatTween;
  std::shared_ptr<kit::Object> camFollow;
  std::shared_ptr<kit::Object> camFollowPos;
  std::shared_ptr<kit::Text> changeModeText;
  double holdTime = 0;
  bool onComboMenu = false;
  std::shared_ptr<kit::Tween> zoomTween;
  int lastBeatHit = -1;

  void create() override;
  void update(double elapsed) override;
  void beatHit() override;

  // Stores the rounded bar value as the delay and shows that same value.
  void updateNoteDelay();
  void updateMode();
};

}  // namespace brisko
