#pragma once
// The song clock: tempo, song position and offsets, the tempo changes of the loaded chart, step /
// beat / time conversions, and the judging of a hit's timing error into a rating row. All statics.
//
// A beat is a quarter note and 4 steps; a chart section lasts its "sectionBeats" beats (4 when
// missing), floor(beats × 4 + 0.5) steps.
#include <memory>
#include <vector>

namespace brisko {

class Note;
class Rating;
struct SongChart;

// A tempo change of the loaded chart.
struct BpmChangeEvent {
  int stepTime = 0;       // step at which the new tempo starts
  double songTime = 0;    // time in ms at which it starts
  double bpm = 0;         // the new tempo
  double stepCrochet = 0; // one step at the new tempo, in ms
};

class Conductor {
 public:
  Conductor() = delete;

  static double bpm;
  static double crochet;      // one beat in ms
  static double stepCrochet;  // one step in ms
  static double songPosition;
  static double lastSongPos;
  static double offset;
  // The hit zone in ms: ClientPrefs::safeFrames / 60 × 1000.
  static double safeZoneOffset;
  static std::vector<BpmChangeEvent> bpmChangeMap;

  // The rating row for a timing difference (ms, non-negative), from the running play screen's
  // table; none when no play screen is running. `note` is not used.
  static std::shared_ptr<Rating> judgeNote(const std::shared_ptr<Note>& note, double diff = 0);
  // The same over a given table: the first row (but the last) whose window is set and at least
  // `diff`, else the last row; none for an empty table.
  static std::shared_ptr<Rating> judgeNote(const std::vector<std::shared_ptr<Rating>>& ratings, double diff);

  // The tempo change in force at a time in ms (the current tempo when none applies).
  static BpmChangeEvent getBPMFromSeconds(double time);
  // The tempo change in force at a step.
  static BpmChangeEvent getBPMFromStep(double step);
  // The time in ms of a beat.
  static double beatToSeconds(double beat);
  // Rebuilds bpmChangeMap from a chart; the current tempo is left alone. A section that asks for a
  // tempo change without a usable tempo (none, not positive) changes nothing.
  static void mapBPMChanges(const SongChart& song);
  // Beats of one section of a chart (4 when the section or its "sectionBeats" is missing).
  static double getSectionBeats(const SongChart& song, int section);
  // Steps of a section of the given beats: floor(beats × 4 + 0.5).
  static int sectionSteps(double beats);
  // Sets the tempo and both crochets; a tempo that is not a positive number is refused.
  static void changeBPM(double newBpm);
  // Recomputes safeZoneOffset from the current ClientPrefs::safeFrames.
  static void updateSafeZoneOffset();
};

}  // namespace brisko
