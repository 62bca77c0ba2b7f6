/*
 * Keeps the tempo and song position in statics and turns steps, beats and times into each other.
 * mapBPMChanges walks a chart once and leaves a list of tempo changes; the two lookups search that
 * list, and beatToSeconds counts on from the change they find. Where no change applies, the
 * lookups fall back on the current tempo, so changeBPM has to have set the tempo the song starts
 * with before conversions are right. The registrations at the end offer the same state and methods
 * by name.
 */
#include "core/Conductor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/PlayStatics.h"
#include "core/Rating.h"
#include "core/Song.h"
#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"

namespace brisko {

using kit::Value;

// The starting values agree with each other as changeBPM would leave them: at 100 BPM a beat is
// 600 ms and a step 150 ms.
double Conductor::bpm = 100;
double Conductor::crochet = 60.0 / 100 * 1000;
double Conductor::stepCrochet = 60.0 / 100 * 1000 / 4;
double Conductor::songPosition = 0;
double Conductor::lastSongPos = 0;
double Conductor::offset = 0;
// The settings' default of 10 frames. The settings' own statics may not be initialised yet when this
// one is (they live in another file), so the default is spelled out here; the play screen
// recomputes it from the current setting when a song starts.
double Conductor::safeZoneOffset = 10.0 / 60 * 1000;
std::vector<BpmChangeEvent> Conductor::bpmChangeMap;

std::shared_ptr<Rating> Conductor::judgeNote(const std::shared_ptr<Note>&, double diff) {
  const auto* ratings = playScreenPort().ratings();
  if (!ratings) return nullptr;
  return judgeNote(*ratings, diff);
}

std::shared_ptr<Rating> Conductor::judgeNote(const std::vector<std::shared_ptr<Rating>>& ratings, double diff) {
  if (ratings.empty()) return nullptr;
  // The first match wins, so the rows must run from the narrowest window to the widest. With
  // windows of 45, 90 and 135, a difference of 90 gets the second row and 100 the third. The last
  // row's window is not looked at: it takes whatever is left, 500 included.
  for (size_t i = 0; i + 1 < ratings.size(); ++i) {
    const auto& r = ratings[i];
    if (r && r->hitWindow && diff <= *r->hitWindow) return r;
  }
  return ratings.back();
}

BpmChangeEvent Conductor::getBPMFromSeconds(double time) {
  // Stands for the start of the song, at step 0 and 0 ms. The scan does not stop at the first
  // match, so the latest change reached replaces it, and a time equal to a change's start already
  // gets the new tempo.
  BpmChangeEvent last{0, 0, bpm, stepCrochet};
  for (const auto& change : bpmChangeMap)
    if (time >= change.songTime) last = change;
  return last;
}

BpmChangeEvent Conductor::getBPMFromStep(double step) {
  BpmChangeEvent last{0, 0, bpm, stepCrochet};
  for (const auto& change : bpmChangeMap)
    if (step >= change.stepTime) last = change;
  return last;
}

// The result is in milliseconds. With a change to 150 BPM at step 16 and 2400 ms, beat 6 is step
// 24: 8 steps further at 2.5 beats a second make 800 ms, so 3200.
double Conductor::beatToSeconds(double beat) {
  double step = beat * 4;
  BpmChangeEvent change = getBPMFromStep(step);
  return change.songTime + ((step - change.stepTime) / (change.bpm / 60)) * 0.25 * 1000;
}

int Conductor::sectionSteps(double beats) {
  // A hostile chart's beat count can lie past any whole number or be no number at all; a section
  // keeps at most 65,536 steps either way (no real song comes near).
  constexpr double kMaxSteps = 65536;
  const double steps = std::floor(beats * 4 + 0.5);
  // Clamping would let a NaN through, and converting one to int is undefined, so it is caught
  // first; infinities are handled by the clamp.
  if (std::isnan(steps)) return 0;
  return static_cast<int>(std::clamp(steps, -kMaxSteps, kMaxSteps));
}

double Conductor::getSectionBeats(const SongChart& song, int section) {
  if (section >= 0 && static_cast<size_t>(section) < song.notes.size()) {
    const auto& s = song.notes[static_cast<size_t>(section)];
    if (s && s->sectionBeats) return *s->sectionBeats;
  }
  return 4;
}

// The song's own starting tempo gets no entry, only departures from it. A song at 100 BPM whose
// second 4-beat section asks for 150 gives one entry: step 16, 2400 ms, 150 BPM, 100 ms a step.
void Conductor::mapBPMChanges(const SongChart& song) {
  std::vector<BpmChangeEvent> map;
  double curBPM = song.bpm;
  int totalSteps = 0;
  double totalPos = 0;
  const size_t count = song.notes.size();
  for (size_t i = 0; i < count; ++i) {
    const auto& s = song.notes[i];
    // Comes before this section's steps are added, so the change starts where the section does.
    // Asking for the tempo already running adds no entry.
    if (s && s->changeBPM && s->bpm && std::isfinite(*s->bpm) && *s->bpm > 0 && *s->bpm != curBPM) {
      curBPM = *s->bpm;
      map.push_back({totalSteps, totalPos, curBPM, 60 / curBPM * 1000 / 4});
    }
    int steps = sectionSteps(getSectionBeats(song, static_cast<int>(i)));
    // Many huge sections together still stay within a whole number.
    if (steps > 0 && totalSteps > std::numeric_limits<int>::max() - steps) break;
    // Negative beat counts move the totals backwards, so the lower end needs a guard too. Stopping
    // at either end keeps the changes found so far.
    if (steps < 0 && totalSteps < std::numeric_limits<int>::min() - steps) break;
    totalSteps += steps;
    totalPos += 60 / curBPM * 1000 * 0.25 * steps;
  }
  bpmChangeMap = std::move(map);
}

// Leaves bpmChangeMap alone. A refused tempo keeps the old one together with its crochets, so no
// division by zero reaches them.
void Conductor::changeBPM(double newBpm) {
  if (!std::isfinite(newBpm) || newBpm <= 0) return;
  bpm = newBpm;
  crochet = 60 / newBpm * 1000;
  stepCrochet = crochet / 4;
}

void Conductor::updateSafeZoneOffset() { safeZoneOffset = ClientPrefs::safeFrames / 60 * 1000; }

KIT_REFLECT_CLASS(BpmChangeEvent, "BpmChangeEvent") {
  cls.field("stepTime", &BpmChangeEvent::stepTime);
  cls.field("songTime", &BpmChangeEvent::songTime);
  cls.field("bpm", &BpmChangeEvent::bpm);
  cls.field("stepCrochet", &BpmChangeEvent::stepCrochet);
}

KIT_REFLECT_CLASS(Conductor, "Conductor") {
  cls.staticVar("bpm", &Conductor::bpm);
  cls.staticVar("crochet", &Conductor::crochet);
  cls.staticVar("stepCrochet", &Conductor::stepCrochet);
  cls.staticVar("songPosition", &Conductor::songPosition);
  cls.staticVar("lastSongPos", &Conductor::lastSongPos);
  cls.staticVar("offset", &Conductor::offset);
  cls.staticVar("safeZoneOffset", &Conductor::safeZoneOffset);
  cls.staticVar("bpmChangeMap", &Conductor::bpmChangeMap);
  // The first argument, the note, is ignored; a missing second one counts as a difference of 0.
  cls.staticMethod("judgeNote", [](std::vector<Value>& args) -> Value {
    double diff = args.size() > 1 ? args[1].asNumber(0) : 0;
    return Value::object(Conductor::judgeNote(std::shared_ptr<Note>(), diff));
  });
  cls.staticMethod("getBPMFromSeconds", [](double time) { return Conductor::getBPMFromSeconds(time); });
  cls.staticMethod("getBPMFromStep", [](double step) { return Conductor::getBPMFromStep(step); });
  cls.staticMethod("beatToSeconds", [](double beat) { return Conductor::beatToSeconds(beat); });
  // Without a chart as first argument the present map stays.
  cls.staticMethod("mapBPMChanges", [](std::vector<Value>& args) {
    if (auto c = args.empty() ? nullptr : args[0].as<SongChart>()) Conductor::mapBPMChanges(*c);
  });
  cls.staticMethod("getSectionBeats", [](std::vector<Value>& args) -> Value {
    auto c = args.empty() ? nullptr : args[0].as<SongChart>();
    if (!c) return Value(4.0);
    return Value(Conductor::getSectionBeats(*c, args.size() > 1 ? static_cast<int>(args[1].asInt()) : 0));
  });
  cls.staticMethod("changeBPM", [](double b) { Conductor::changeBPM(b); });
}

}  // namespace brisko
