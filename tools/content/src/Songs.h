#pragma once
// The five demo songs: their sections, tempo changes, note lists (one list per song; the normal
// chart keeps every other note of a phrase), events, keys and lengths. The charts and the audio
// are both made from these lists, and the content check reads them back to compare.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace content {

enum class Singer { Opponent, Player, Girlfriend };

struct SongSection {
  bool mustHit = false;
  bool changeBPM = false;
  double bpm = 0;  // tempo of the section (the running tempo when changeBPM is false)
  int chord = 0;   // scale degree of the section's chord (0-based)
};

struct SongNote {
  int step = 0;  // sixteenth notes from the start of the song
  Singer who = Singer::Opponent;
  int dir = 0;        // 0 left, 1 down, 2 up, 3 right
  int holdSteps = 0;  // 0 = plain note
  std::string type;   // "", "Hurt Note", "Bullet Note", "Hey!", "GF Sing"
  bool inNormal = true;
};

struct SongEvent {
  int step = 0;
  std::vector<std::array<std::string, 3>> list;
};

struct SongDef {
  std::string name, folder, stage, gfVersion;
  double bpm = 120;
  double speed = 2, hardSpeed = 2.2;
  bool needsVoices = true;
  int root = 57;      // MIDI note of the key
  bool minor = true;
  uint32_t seed = 1;
  std::vector<SongSection> sections;  // every section is 4 beats (16 steps)
  std::vector<SongNote> notes;        // the hard chart, sorted by step
  std::vector<SongEvent> events;      // chart events
  std::vector<SongEvent> eventsFile;  // data/<song>/events.json (empty: no file)
  int tailSteps = 4;                  // audio after the end of the last section
};

// Time of a point of the song from its sections (the song clock's tempo map).
class TempoMap {
 public:
  explicit TempoMap(const SongDef& s);
  double stepMs(double step) const;  // time of a (fractional) step
  double stepLengthAt(double step) const;
  double totalSteps() const { return total_; }

 private:
  struct Seg {
    double step, ms, bpm;
  };
  std::vector<Seg> segs_;
  double total_ = 0;
};

const std::vector<SongDef>& demoSongs();
const SongDef* findSong(const std::string& folder);

// Chart rows in milliseconds, rounded to the microsecond as written in the files.
double roundMs(double ms);

// Lane in the chart of a note inside its section (0-3 this section's side, 4-7 the other side).
int chartLane(const SongDef& s, const SongNote& n);

// Start and end (seconds) of the sound the voice track makes for note `index`: a hold lasts its
// hold, a plain note most of a step, and a singer never overlaps their own next note.
std::pair<double, double> sungSpan(const SongDef& s, size_t index);

// Length of the whole audio in seconds.
double songSeconds(const SongDef& s);

}  // namespace content
