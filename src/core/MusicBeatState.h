#pragma once
// The beat-aware base of every full screen: each frame it turns the song clock's position into
// step, beat and section counters and calls stepHit / beatHit / sectionHit when they move on. It
// also owns screen switching: switchState sweeps the fade transition over the old screen before the
// switch, and a new screen fades in when it is created. It is a UI screen: editor widgets' events
// reach its getEvent (see kit/ui/UIEvents.h) unless a plain overlay is open over it.
#include <memory>

#include "kit/Camera.h"
#include "kit/State.h"
#include "kit/ui/UIEvents.h"

namespace brisko {

class Controls;

// The one-shot flags that skip a fade: set skipNextTransIn just before switchState to switch at
// once, set skipNextTransOut before the next screen is created to open it without the fade-in.
class FlxTransitionableState {
 public:
  static bool skipNextTransIn;
  static bool skipNextTransOut;
};

class MusicBeatState : public kit::UIState {
 public:
  MusicBeatState() = default;
  ~MusicBeatState() override;

  int curSection = 0;
  // Step at which the current section ends (exclusive).
  int stepsToDo = 0;
  int curStep = 0;
  int curBeat = 0;
  double curDecStep = 0;
  double curDecBeat = 0;

  // The first player's input actions.
  Controls& controls() const;

  // The main camera as it was when the last screen was created.
  static std::shared_ptr<kit::Camera> camBeat;

  // Hooks. The base stepHit calls beatHit on every fourth step; an override calls the base.
  virtual void stepHit();
  virtual void beatHit() {}
  virtual void sectionHit() {}

  // Subclasses that override these call the base versions.
  void create() override;
  void update(double elapsed) override;
  void onFocusLost() override;
  void onFocus() override;

  // Leaves the current screen for `nextState` behind the fade-out (at once when
  // FlxTransitionableState::skipNextTransIn is set). Switching to the current screen restarts it.
  static void switchState(std::shared_ptr<kit::State> nextState);
  // Restarts the current screen: a new instance of its class, made through the constructor its
  // class registered for scripts (else the game's screen factory).
  static void resetState();
  // The current screen when it is a MusicBeatState, else null.
  static std::shared_ptr<MusicBeatState> getState();

  void updateCurStep();
  void updateBeat();
  void updateSection();
  void rollbackSection();
  // Beats of the current section (4 past the end of the chart or without a chart).
  double getBeatsOnSection() const;

  // --- Shared with the overlay base -------------------------------------------------------------
  // Steps of a section of `beats` beats: floor(beats × 4 + 0.5); 16 for a value that is no number.
  static int stepsOfBeats(double beats);
  // The step (whole and with its fraction) at the current song position, less the note offset,
  // through the tempo change in force. False (nothing written) when the tempo gives no step length.
  static bool stepAtSongPosition(int& step, double& decStep);
  // The per-frame tick of the run-time shader effects.
  static void tickShaders(double elapsed);
  // The first player's controls, or an unbound set when no player exists yet.
  static Controls& playerControls();
  static const std::shared_ptr<Controls>& playerControlsPtr();

 private:
  static void restartCurrentScreen();
};

}  // namespace brisko
