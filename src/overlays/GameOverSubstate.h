#pragma once
// The game-over screen: when the player's health runs out the play screen stops its music and
// itself and opens this overlay, which shows only the dying character on the game camera. A death
// sound and the first death animation play; from its frame 12 the camera glides onto the character;
// once it has finished, the game-over music loops with the death loop. Accept retries (the confirm
// animation, the end sound, 0.7 s, a 2 s fade to black, then the song restarts); back leaves to the
// story menu or freeplay. Lua scripts follow it through "onGameOverStart", "onUpdate",
// "onUpdatePost" and "onGameOverConfirm" and may change the sounds and the character beforehand
// through the statics.
//
// Leaving (back) or being destroyed cancels a pending retry: its timer, the camera fade and the
// tweens on the screen's own objects, so a retry can never follow a switch away. `instance` is
// cleared when the screen is destroyed.
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatSubstate.h"
#include "kit/Camera.h"
#include "kit/Math.h"
#include "kit/Object.h"
#include "kit/Timer.h"
#include "kit/Value.h"
#include "objects/Boyfriend.h"

namespace brisko {

class GameOverSubstate : public MusicBeatSubstate {
 public:
  // The open game-over screen (set by create, cleared by destroy). While the play screen is dead,
  // scripts look names up on it.
  static std::shared_ptr<GameOverSubstate> instance;
  // The character file the dying character is built from.
  static std::string characterName;
  static std::string deathSoundName;  // a sound, played when the screen opens
  static std::string loopSoundName;   // a music file, looped once the first death animation ended
  static std::string endSoundName;    // a music file, played once on confirm

  // The defaults for a new song: the play screen's player character and the three built-in sounds.
  static void resetVariables();

  // The camera glide: the fraction of the remaining distance covered per second of frame time.
  static constexpr double kGlidePerSecond = 0.6;
  // The frame of the first death animation from which the camera follows.
  static constexpr int kFollowFromFrame = 12;
  static constexpr double kRetryDelay = 0.7;  // s from confirm to the fade
  static constexpr double kRetryFade = 2;     // s of the fade to black before the restart

  // `x`, `y`: where the player's character stood on screen, before its position offsets. The
  // camera position of the play screen is taken and not used.
  GameOverSubstate(double x = 0, double y = 0, double camX = 0, double camY = 0);
  ~GameOverSubstate() override;

  std::shared_ptr<Boyfriend> boyfriend;
  std::shared_ptr<kit::Point> camFollow;      // the character's midpoint
  std::shared_ptr<kit::Object> camFollowPos;  // the 1 × 1 point the camera follows
  bool updateCamera = false;
  bool isFollowingAlready = false;
  bool isEnding = false;

  void update(double elapsed) override;
  void create() override;
  void beatHit() override {}
  void destroy() override;

  // Starts the game-over music, looping.
  void coolStartDeath(double volume = 1);
  // The retry: once only.
  void endBullshit();

  // One glide step of the camera point toward `camFollow` (a no-op without either).
  void glideCamera(double elapsed);
  // True once back was taken (no more input is read).
  bool leaving() const { return leaving_; }
  // The retry timer is waiting, or its fade is running.
  bool retryPending() const { return (retryTimer_ && !retryTimer_->finished) || fadePending_; }

 private:
  void leaveToMenu();
  // Cancels the retry timer and a running retry fade, and the tweens on this screen's objects.
  void cancelPending();

  bool leaving_ = false;
  bool fadePending_ = false;
  std::shared_ptr<kit::Timer> retryTimer_;
  std::weak_ptr<kit::Camera> fadeCamera_;
  // The one argument of the per-frame hooks, kept so that a frame makes no new list.
  std::vector<kit::Value> frameArgs_{kit::Value(0.0)};
  // Callbacks of the timer and the fade hold this token weakly and do nothing once it is gone.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brisko
