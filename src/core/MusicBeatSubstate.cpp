/*
 * Gives an overlay its own step and beat counters, computed by the same position arithmetic as the
 * full screens. Each update refreshes the step, then the beat, and then calls stepHit if the step
 * changed; the base overlay update runs after that.
 */
#include "core/MusicBeatSubstate.h"

#include <cmath>

#include "core/MusicBeatState.h"
#include "kit/Reflect.h"
#include "startup/Controls.h"

namespace brisko {

MusicBeatSubstate::MusicBeatSubstate() : kit::SubState(kit::colors::TRANSPARENT) {}
MusicBeatSubstate::~MusicBeatSubstate() = default;

Controls& MusicBeatSubstate::controls() const { return MusicBeatState::playerControls(); }

void MusicBeatSubstate::update(double elapsed) {
  MusicBeatState::tickShaders(elapsed);

  int oldStep = curStep;
  updateCurStep();
  updateBeat();
  // Needs updateBeat to have run, so that beatHit sees the new beat. Steps at or below 0 call
  // nothing.
  if (oldStep != curStep && curStep > 0) stepHit();

  kit::SubState::update(elapsed);
}

void MusicBeatSubstate::stepHit() {
  if (curStep % 4 == 0) beatHit();
}

void MusicBeatSubstate::updateCurStep() { MusicBeatState::stepAtSongPosition(curStep, curDecStep); }

void MusicBeatSubstate::updateBeat() {
  // Flooring keeps negative steps in the right beat: step -3 is beat -1, where integer division
  // would give 0.
  curBeat = static_cast<int>(std::floor(curStep / 4.0));
  curDecBeat = curDecStep / 4;
}

KIT_REFLECT_CLASS(MusicBeatSubstate, "MusicBeatSubstate") {
  cls.base<kit::SubState>();
  cls.field("lastBeat", &MusicBeatSubstate::lastBeat);
  cls.field("lastStep", &MusicBeatSubstate::lastStep);
  cls.field("curStep", &MusicBeatSubstate::curStep);
  cls.field("curBeat", &MusicBeatSubstate::curBeat);
  cls.field("curDecStep", &MusicBeatSubstate::curDecStep);
  cls.field("curDecBeat", &MusicBeatSubstate::curDecBeat);
  cls.readonly("controls", [](MusicBeatSubstate&) { return kit::Value::object(MusicBeatState::playerControlsPtr()); });
  cls.method("beatHit", [](MusicBeatSubstate& s) { s.beatHit(); });
  cls.method("stepHit", [](MusicBeatSubstate& s) { s.stepHit(); });
  cls.method("updateCurStep", [](MusicBeatSubstate& s) { s.updateCurStep(); });
  cls.method("updateBeat", [](MusicBeatSubstate& s) { s.updateBeat(); });
}

}  // namespace brisko
