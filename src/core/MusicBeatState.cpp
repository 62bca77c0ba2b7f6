/*
 * Turns the song position into step, beat and section counters once per frame, and changes screens
 * behind a fade. update refreshes the step first, derives the beat from it, and only when the step
 * has changed runs the hooks and moves the section forward or back. switchState opens a fade
 * overlay on the current screen and leaves the actual switch to the overlay's finish callback. The
 * step arithmetic, the shader tick and the controls lookup are static, so the overlay base can
 * share them.
 */
#include "core/MusicBeatState.h"

#include <cmath>
#include <limits>
#include <typeindex>

#include "core/Conductor.h"
#include "core/CustomFadeTransition.h"
#include "core/PlayStatics.h"
#include "core/VideoFocusPort.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "shaders/SugarShader.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/PlayerSettings.h"

namespace brisko {

bool FlxTransitionableState::skipNextTransIn = false;
bool FlxTransitionableState::skipNextTransOut = false;

std::shared_ptr<kit::Camera> MusicBeatState::camBeat;

namespace {

// A double made an int the way the counters need it: floor, kept inside the int range.
int floorToInt(double v) {
  // The limits are tested before the cast because converting a double outside the int range is
  // undefined behaviour. NaN would slip past both comparisons, so callers rule it out first.
  double f = std::floor(v);
  constexpr double lo = static_cast<double>(std::numeric_limits<int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<int>::max());
  if (f < lo) return std::numeric_limits<int>::min();
  if (f > hi) return std::numeric_limits<int>::max();
  return static_cast<int>(f);
}

const std::shared_ptr<Controls>& controlsPtr() {
  // Looked up again on each call, so callers move from the unbound set to the real controls as
  // soon as player 1 has them.
  if (PlayerSettings::player1 && PlayerSettings::player1->controls) return PlayerSettings::player1->controls;
  // Before the player slots exist (tests, early screens): a set with no inputs bound, so every
  // query is simply false.
  static const std::shared_ptr<Controls> unbound = std::make_shared<Controls>("player1");
  return unbound;
}

}  // namespace

MusicBeatState::~MusicBeatState() = default;

Controls& MusicBeatState::controls() const { return *controlsPtr(); }
Controls& MusicBeatState::playerControls() { return *controlsPtr(); }
const std::shared_ptr<Controls>& MusicBeatState::playerControlsPtr() { return controlsPtr(); }

int MusicBeatState::stepsOfBeats(double beats) {
  if (!std::isfinite(beats)) return 16;
  // Adding 0.5 before the floor rounds to the nearest step: 4.2 beats give 16.8, then 17.3, so 17
  // steps.
  return floorToInt(beats * 4 + 0.5);
}

bool MusicBeatState::stepAtSongPosition(int& step, double& decStep) {
  BpmChangeEvent change = Conductor::getBPMFromSeconds(Conductor::songPosition);
  // The tempo change is chosen by the raw position and the note offset is taken off afterwards.
  // With position 1050, offset 30, a change at 0 with stepTime 32 and stepCrochet 150, shift is
  // 6.8, so decStep is 38.8 and step 38. Just after a change the offset can make shift negative:
  // -0.2 floors to -1, one step before the change.
  double shift = ((Conductor::songPosition - ClientPrefs::noteOffset) - change.songTime) / change.stepCrochet;
  if (!std::isfinite(shift)) return false;  // no tempo: the counters stay where they are
  decStep = change.stepTime + shift;
  double whole = std::floor(shift);
  step = floorToInt(static_cast<double>(change.stepTime) + whole);
  return true;
}

void MusicBeatState::tickShaders(double elapsed) { SugarShader::updateAll(elapsed); }

void MusicBeatState::create() {
  camBeat = kit::G::cameras().list.empty() ? nullptr : kit::G::cameras().list.front();
  // Read before the base create runs and cleared at the end whether or not a fade was opened, so
  // one setting covers exactly one screen.
  bool skipTransIn = FlxTransitionableState::skipNextTransOut;
  kit::State::create();
  if (!skipTransIn) openSubState(std::make_shared<CustomFadeTransition>(0.7, true));
  FlxTransitionableState::skipNextTransOut = false;
}

void MusicBeatState::update(double elapsed) {
  tickShaders(elapsed);

  // Kept so that the hooks run only on a change. They run at most once per frame, with the newest
  // step, however many steps went by.
  int oldStep = curStep;
  updateCurStep();
  updateBeat();

  if (oldStep != curStep) {
    // Step 0 and the negative steps before the song starts call no stepHit.
    if (curStep > 0) stepHit();
    if (PlayStatics::SONG) {
      // A smaller step means the song position went back; updateSection can only count upwards, so
      // the section is then recounted from the start.
      if (oldStep < curStep)
        updateSection();
      else
        rollbackSection();
    }
  }

  kit::Value& data = kit::G::save().data;
  if (data.isMap()) data.set("fullscreen", kit::Value(kit::G::fullscreen()));

  // The base update comes last, so whatever it runs sees this frame's counters and the effects of
  // the hooks.
  kit::State::update(elapsed);
}

void MusicBeatState::updateCurStep() { stepAtSongPosition(curStep, curDecStep); }

void MusicBeatState::updateBeat() {
  // Dividing by 4.0 and flooring keeps negative steps in the right beat: step -1 is beat -1, where
  // integer division would give 0.
  curBeat = floorToInt(curStep / 4.0);
  curDecBeat = curDecStep / 4;
}

void MusicBeatState::stepHit() {
  // updateBeat has already run by now, so beatHit sees the new beat: at step 8 curBeat is 2.
  if (curStep % 4 == 0) beatHit();
}

double MusicBeatState::getBeatsOnSection() const {
  const auto& song = PlayStatics::SONG;
  // An index outside the chart and an empty section entry both fall through to 4 beats.
  if (song && curSection >= 0 && static_cast<size_t>(curSection) < song->notes.size() && song->notes[curSection])
    return song->notes[curSection]->beats();
  return 4;
}

void MusicBeatState::updateSection() {
  if (stepsToDo < 1) stepsToDo = stepsOfBeats(getBeatsOnSection());
  // Runs once per section passed, so a jump calls sectionHit for each. With 4-beat sections and
  // nothing counted yet, step 33 takes stepsToDo through 16, 32 and 48 and ends in section 2. The
  // length is read after curSection moves on, because it belongs to the section being entered.
  while (curStep >= stepsToDo) {
    ++curSection;
    stepsToDo += stepsOfBeats(getBeatsOnSection());
    sectionHit();
  }
}

void MusicBeatState::rollbackSection() {
  if (curStep < 0) return;
  const auto song = PlayStatics::SONG;
  int lastSection = curSection;
  curSection = 0;
  stepsToDo = 0;
  if (song) {
    for (size_t i = 0; i < song->notes.size(); ++i) {
      if (!song->notes[i]) continue;
      stepsToDo += stepsOfBeats(getBeatsOnSection());
      // stepsToDo is left at the exclusive end of the section holding curStep, as updateSection
      // expects. With 4-beat sections and step 20, 16 is not past it, so section 1 follows; 32 is,
      // and the loop stops there.
      if (stepsToDo > curStep) break;
      ++curSection;
    }
  }
  if (curSection > lastSection) sectionHit();
}

void MusicBeatState::onFocusLost() {
  videoFocusPort().focusLost();
  kit::State::onFocusLost();
}

void MusicBeatState::onFocus() {
  videoFocusPort().focus();
  kit::State::onFocus();
}

std::shared_ptr<MusicBeatState> MusicBeatState::getState() {
  if (!kit::G::game) return nullptr;
  return std::dynamic_pointer_cast<MusicBeatState>(kit::G::game->stateShared());
}

void MusicBeatState::switchState(std::shared_ptr<kit::State> nextState) {
  if (!nextState) return;
  std::shared_ptr<MusicBeatState> current = getState();
  if (FlxTransitionableState::skipNextTransIn || !current) {
    // Without a beat-aware screen there is nothing to sweep the fade over: switch at once.
    FlxTransitionableState::skipNextTransIn = false;
    // The flag is cleared before the switch, so it skips a single fade.
    kit::G::switchState(std::move(nextState));
    return;
  }
  current->openSubState(std::make_shared<CustomFadeTransition>(0.6, false));
  // A request for the screen already shown must build a new instance, so it goes to the restart
  // instead of handing the running object back. finishCallback is a single static slot: a later
  // switchState replaces what an earlier one stored there.
  if (nextState == std::static_pointer_cast<kit::State>(current)) {
    CustomFadeTransition::finishCallback = [] { restartCurrentScreen(); };
  } else {
    // The callback hands the screen over and keeps no hold on it afterwards (the static callback
    // outlives the game otherwise).
    auto box = std::make_shared<std::shared_ptr<kit::State>>(std::move(nextState));
    CustomFadeTransition::finishCallback = [box] {
      // Moving the pointer out leaves the box empty, so a second call of the callback does
      // nothing.
      if (auto next = std::move(*box)) kit::G::switchState(std::move(next));
    };
  }
}

void MusicBeatState::resetState() {
  // Passing the current screen is what makes switchState take its restart branch.
  if (auto current = getState()) switchState(current);
}

void MusicBeatState::restartCurrentScreen() {
  std::shared_ptr<kit::State> current = kit::G::game ? kit::G::game->stateShared() : nullptr;
  if (!current) return;
  kit::Value self = kit::Value::object(current);
  const kit::ClassInfo* cls = kit::Reflect::classOf(self);
  kit::State& ref = *current;
  // The registered class must be the object's exact run-time type. For a subclass that is not
  // registered itself, a match on its base would build the base screen in its place.
  if (cls && cls->type() == std::type_index(typeid(ref)) && cls->canConstruct()) {
    std::string error;
    kit::Value made = kit::Reflect::create(cls, {}, &error);
    if (auto fresh = made.as<kit::State>()) {
      kit::G::switchState(std::move(fresh));
      return;
    }
    kit::logMessage("Could not restart the screen " + cls->name() + ": " + (error.empty() ? "no screen made" : error));
  } else {
    kit::logMessage("The current screen registers no constructor; restarting it through the game's screen factory");
  }
  // Reached when the class cannot be constructed by name and also when the construction gave no
  // screen.
  kit::G::resetState();
}

KIT_REFLECT_CLASS(FlxTransitionableState, "flixel.addons.transition.FlxTransitionableState") {
  cls.staticVar("skipNextTransIn", &FlxTransitionableState::skipNextTransIn);
  cls.staticVar("skipNextTransOut", &FlxTransitionableState::skipNextTransOut);
}

KIT_REFLECT_CLASS(MusicBeatState, "MusicBeatState") {
  cls.base<kit::State>();
  cls.field("curSection", &MusicBeatState::curSection);
  cls.field("stepsToDo", &MusicBeatState::stepsToDo);
  cls.field("curStep", &MusicBeatState::curStep);
  cls.field("curBeat", &MusicBeatState::curBeat);
  cls.field("curDecStep", &MusicBeatState::curDecStep);
  cls.field("curDecBeat", &MusicBeatState::curDecBeat);
  cls.readonly("controls", [](MusicBeatState&) { return kit::Value::object(controlsPtr()); });
  // The three hooks are virtual, so a script calling them by name runs the screen's own override.
  cls.method("stepHit", [](MusicBeatState& s) { s.stepHit(); });
  cls.method("beatHit", [](MusicBeatState& s) { s.beatHit(); });
  cls.method("sectionHit", [](MusicBeatState& s) { s.sectionHit(); });
  cls.method("updateCurStep", [](MusicBeatState& s) { s.updateCurStep(); });
  cls.method("updateBeat", [](MusicBeatState& s) { s.updateBeat(); });
  cls.method("updateSection", [](MusicBeatState& s) { s.updateSection(); });
  cls.method("rollbackSection", [](MusicBeatState& s) { s.rollbackSection(); });
  cls.method("getBeatsOnSection", [](MusicBeatState& s) { return s.getBeatsOnSection(); });
  cls.staticField("camBeat", [] { return kit::Value::object(MusicBeatState::camBeat); }, nullptr);
  cls.staticMethod("switchState", [](std::vector<kit::Value>& a) {
    // A missing argument, or one that is no screen, is ignored.
    if (auto next = a.empty() ? nullptr : a[0].as<kit::State>()) MusicBeatState::switchState(std::move(next));
  });
  cls.staticMethod("resetState", [](std::vector<kit::Value>&) { MusicBeatState::resetState(); });
  cls.staticMethod("getState", [](std::vector<kit::Value>&) { return kit::Value::object(MusicBeatState::getState()); });
}

}  // namespace brisko
