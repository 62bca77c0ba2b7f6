/*
 * Generates the demo songs from fixed plans and seeds, and answers timing and lane questions about
 * them. A plan goes through build, which writes sections and call-and-answer phrases; the test
 * song then gets its extra notes, events and tempo change, and sorting comes last because
 * additions are appended out of order. The finished list is made once and shared read-only.
 * TempoMap turns steps into milliseconds, and the functions for sung spans and song length rest on
 * it.
 */
#include "Songs.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

// Plain 64-bit arithmetic, so a seed gives the same notes on any platform. The order of draws is
// part of the result: one more call to next() changes the notes that follow in that song.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  uint32_t next() {
    s += 0x9E3779B97F4A7C15ull;
    uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// Rhythm cells of one section: (step, hold steps).
using Cell = std::vector<std::pair<int, int>>;
// In each cell the steps rise and stay below 16, and a hold ends before the next note, as {0, 6}
// does before step 8. Plans pick cells by index, so a new order here changes the songs.
const std::vector<Cell>& cells() {
  static const std::vector<Cell> c = {
      {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}, {14, 0}},
      {{0, 0}, {3, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 3}},
      {{0, 3}, {4, 0}, {6, 0}, {8, 3}, {12, 0}, {14, 0}},
      {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {6, 0}, {7, 0}, {8, 0}, {10, 0}, {12, 0}, {14, 0}},
      {{0, 0}, {4, 0}, {8, 0}, {10, 0}, {12, 0}, {13, 0}, {14, 0}},
      {{0, 6}, {8, 0}, {10, 0}, {12, 0}, {14, 0}},
      {{0, 0}, {2, 0}, {3, 0}, {4, 0}, {8, 0}, {10, 0}, {11, 0}, {12, 2}},
  };
  return c;
}

// makeSongs fills the fields by position, so their order must match its rows. Neither list may be
// empty, because both sizes serve as divisors.
struct Plan {
  std::string name, folder, stage, gf;
  double bpm, speed, hardSpeed;
  bool voices;
  int root;
  bool minor;
  uint32_t seed;
  int sections;
  std::vector<int> progression;  // scale degrees, one per section, repeating
  std::vector<int> cellChoice;   // allowed cells
};

void addPhrase(Rng& rng, int firstSection, Singer who, const std::vector<int>& allowed,
               std::vector<SongNote>& out, std::vector<SongNote>* echo) {
  std::vector<SongNote> phrase;
  int dir = rng.below(4);
  bool repeated = false;
  for (int k = 0; k < 2; ++k) {
    const Cell& cell = cells()[allowed[rng.below(static_cast<int>(allowed.size()))]];
    int ordinal = 0;
    for (auto [st, hold] : cell) {
      SongNote n;
      n.step = (firstSection + k) * 16 + st;
      n.who = who;
      // A walk over the four lanes: mostly neighbours, sometimes a jump, a lane at most twice.
      int r = rng.below(10);
      // Adding 1 or 3 modulo 4 goes to a neighbour lane with wrap-around, adding 2 jumps. A draw
      // of 9 keeps the lane and sets repeated, so a second 9 in a row jumps: from lane 1 the draws
      // 9, 9 give lanes 1 and 3.
      if (r < 6) dir = (dir + 1 + rng.below(2) * 2) % 4;
      else if (r < 9 || repeated) dir = (dir + 2) % 4;
      repeated = r >= 9 && !repeated;
      n.dir = dir;
      n.holdSteps = hold;
      // The count restarts in each section, so a section's first note is in the normal chart. Of
      // the steps 0, 3, 6, 8, 10, 12 it keeps 0, 6 and 10.
      n.inNormal = (ordinal % 2) == 0;
      ++ordinal;
      phrase.push_back(n);
    }
  }
  for (auto& n : phrase) out.push_back(n);
  if (echo) *echo = phrase;
}

SongDef build(const Plan& p) {
  SongDef s;
  s.name = p.name;
  s.folder = p.folder;
  s.stage = p.stage;
  s.gfVersion = p.gf;
  s.bpm = p.bpm;
  s.speed = p.speed;
  s.hardSpeed = p.hardSpeed;
  s.needsVoices = p.voices;
  s.root = p.root;
  s.minor = p.minor;
  s.seed = p.seed;
  for (int i = 0; i < p.sections; ++i) {
    SongSection sec;
    sec.bpm = p.bpm;
    sec.chord = p.progression[i % p.progression.size()];
    s.sections.push_back(sec);
  }
  Rng rng(p.seed);
  // Section 0 is an intro without notes; then call (opponent, 2 sections) and answer (player,
  // 2 sections, the same rhythm and lanes with a new ending); the last section is an outro.
  int sec = 1;
  // Runs while four sections fit before the outro. With 22 sections the rounds start at 1, 5, 9,
  // 13 and 17, and section 21 is left.
  while (sec + 4 <= p.sections - 1) {
    std::vector<SongNote> call;
    addPhrase(rng, sec, Singer::Opponent, p.cellChoice, s.notes, &call);
    for (int k = 0; k < 2; ++k) s.sections[sec + k].mustHit = false;
    for (auto n : call) {
      n.step += 32;
      n.who = Singer::Player;
      s.notes.push_back(n);
    }
    // New ending for the answer: change the lanes of its last three notes.
    size_t count = call.size();
    for (size_t k = 0; k < std::min<size_t>(3, count); ++k) {
      // The answer was just appended, so its last notes end the list. Adding 1 to 3 modulo 4
      // cannot give the old lane back.
      auto& n = s.notes[s.notes.size() - 1 - k];
      n.dir = (n.dir + 1 + rng.below(3)) % 4;
    }
    for (int k = 2; k < 4; ++k) s.sections[sec + k].mustHit = true;
    sec += 4;
  }
  for (; sec < p.sections; ++sec) s.sections[sec].mustHit = sec % 2 == 1;
  return s;
}

void sortNotes(SongDef& s) {
  std::stable_sort(s.notes.begin(), s.notes.end(), [](const SongNote& a, const SongNote& b) {
    if (a.step != b.step) return a.step < b.step;
    return static_cast<int>(a.who) < static_cast<int>(b.who);
  });
}

// A hold takes its end step too: a note at step 12 with hold 3 takes 12 to 15.
bool stepTaken(const SongDef& s, int step, Singer who) {
  for (auto& n : s.notes)
    if (n.who == who && (n.step == step || (n.step < step && n.step + n.holdSteps >= step))) return true;
  return false;
}

// "Test": both sides, holds, every built-in note type of the set, and a tempo change.
void decorateTest(SongDef& s) {
  // Tempo change at section 16.
  for (size_t i = 16; i < s.sections.size(); ++i) s.sections[i].bpm = 140;
  // TempoMap ignores a section's bpm unless this flag is set, so the first section at the new
  // tempo has to carry it.
  s.sections[16].changeBPM = true;
  // A duet: in the answer at sections 7-8 the opponent joins on the beats.
  for (int st = 7 * 16; st < 9 * 16; st += 4)
    if (!stepTaken(s, st, Singer::Opponent)) s.notes.push_back({st, Singer::Opponent, (st / 4) % 4, 0, "", true});
  // The girlfriend sings four notes inside the opponent's call at section 9, where he rests.
  int d = 0;
  for (int st = 9 * 16 + 1; st < 10 * 16 && d < 4; ++st)
    if (!stepTaken(s, st, Singer::Opponent)) {
      s.notes.push_back({st, Singer::Girlfriend, d, 0, "GF Sing", true});
      ++d;
      st += 2;
    }
  // Hurt notes to avoid and bullet notes to hit in the player's sections 11-12.
  int placed = 0;
  for (int st = 11 * 16 + 1; st < 13 * 16 && placed < 4; st += 3)
    if (!stepTaken(s, st, Singer::Player)) {
      s.notes.push_back({st, Singer::Player, (st + 1) % 4, 0, "Hurt Note", true});
      ++placed;
    }
  placed = 0;
  for (int st = 19 * 16 + 2; st < 21 * 16 && placed < 3; st += 5)
    if (!stepTaken(s, st, Singer::Player)) {
      s.notes.push_back({st, Singer::Player, 1 + placed % 2, 0, "Bullet Note", true});
      ++placed;
    }
  // The player's last notes of two answers cheer.
  for (int sec : {8, 20}) {
    // The list is not sorted yet, but build appended the player's notes in step order and the test
    // for an empty type skips the hurt and bullet notes, so the last match is the latest note.
    int last = -1;
    for (size_t i = 0; i < s.notes.size(); ++i)
      if (s.notes[i].who == Singer::Player && s.notes[i].step / 16 == sec && s.notes[i].type.empty())
        last = static_cast<int>(i);
    if (last >= 0) {
      s.notes[last].type = "Hey!";
      s.notes[last].inNormal = true;
    }
  }
  s.eventsFile = {
      {4 * 16, {{"Flash Camera", "0.4", ""}}},
      {8 * 16 + 12, {{"Hey!", "", "0.6"}}},
      {16 * 16, {{"Change Scroll Speed", "1.15", "1"}, {"Screen Shake", "0.2, 0.01", "0.2, 0.005"}}},
      {20 * 16 + 12, {{"Hey!", "bf", "0.8"}}},
  };
}

std::vector<SongDef> makeSongs() {
  std::vector<Plan> plans = {
      {"Test", "test", "stage", "gf", 120, 2.0, 2.3, true, 57, true, 11, 22, {0, 5, 2, 6}, {0, 1, 2, 4, 5}},
      {"Sine Walk", "sine-walk", "stage", "gf", 100, 1.8, 2.1, true, 62, false, 23, 18, {0, 4, 5, 3}, {0, 1, 2, 5}},
      {"Warm Table", "warm-table", "laFonda", "justGf", 110, 2.1, 2.4, true, 65, false, 37, 22, {0, 3, 4, 0},
       {0, 2, 4, 6}},
      {"Dumpyard", "dumpyard", "dumpyard", "gf", 140, 2.3, 2.6, false, 52, true, 41, 26, {0, 0, 5, 6}, {0, 1, 4, 5}},
      {"Last Step", "last-step", "stage", "gf", 150, 2.6, 2.9, true, 60, true, 53, 30, {0, 5, 3, 4}, {0, 1, 3, 4, 6}},
  };
  std::vector<SongDef> out;
  for (auto& p : plans) {
    SongDef s = build(p);
    if (s.folder == "test") decorateTest(s);
    sortNotes(s);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

TempoMap::TempoMap(const SongDef& s) {
  double bpm = s.bpm, ms = 0, step = 0;
  segs_.push_back({0, 0, bpm});
  for (auto& sec : s.sections) {
    if (sec.changeBPM && sec.bpm != bpm) {
      bpm = sec.bpm;
      // Stored before the section's length is added, so the segment starts where the section does:
      // in the test song at step 256 and 256 * 125 = 32000 ms.
      segs_.push_back({step, ms, bpm});
    }
    ms += 16 * 60000.0 / bpm / 4;
    step += 16;
  }
  total_ = step;
}

// Steps past the end run on at the last tempo, which songSeconds needs for the tail. Step 260 of
// the test song is at 32000 + 4 * 107.143 = 32428.6 ms.
double TempoMap::stepMs(double step) const {
  const Seg* g = &segs_[0];
  for (auto& s : segs_)
    if (s.step <= step) g = &s;
  return g->ms + (step - g->step) * 60000.0 / g->bpm / 4;
}

double TempoMap::stepLengthAt(double step) const {
  const Seg* g = &segs_[0];
  for (auto& s : segs_)
    if (s.step <= step) g = &s;
  return 60000.0 / g->bpm / 4;
}

// Built on the first call and kept until the program ends, so pointers from findSong stay valid.
const std::vector<SongDef>& demoSongs() {
  static const std::vector<SongDef> songs = makeSongs();
  return songs;
}

const SongDef* findSong(const std::string& folder) {
  for (auto& s : demoSongs())
    if (s.folder == folder) return &s;
  return nullptr;
}

double roundMs(double ms) { return std::round(ms * 1000.0) / 1000.0; }

// The girlfriend counts with the opponent's side. An opponent note with dir 2 gets lane 6 in a
// mustHit section and lane 2 in another. The note's step must lie inside the sections.
int chartLane(const SongDef& s, const SongNote& n) {
  bool mustHit = s.sections[n.step / 16].mustHit;
  bool player = n.who == Singer::Player;
  return (player == mustHit) ? n.dir : n.dir + 4;
}

std::pair<double, double> sungSpan(const SongDef& s, size_t index) {
  TempoMap tm(s);
  const SongNote& n = s.notes[index];
  double t0 = tm.stepMs(n.step) / 1000.0;
  double step = tm.stepLengthAt(n.step) / 1000.0;
  // At 120 bpm a plain note lasts 0.8 * 0.125 = 0.1 s. At 150 bpm the floor of 0.09 applies, and a
  // next note one step later cuts that to 0.1 - 0.03 = 0.07. The search below relies on sorted
  // notes, since it stops at the first later one.
  double len = n.holdSteps ? n.holdSteps * step : std::max(0.09, step * 0.8);
  for (size_t k = index + 1; k < s.notes.size(); ++k)
    if (s.notes[k].who == n.who && s.notes[k].step > n.step && s.notes[k].type != "Hurt Note") {
      len = std::min(len, tm.stepMs(s.notes[k].step) / 1000.0 - t0 - 0.03);
      break;
    }
  if (n.type == "Bullet Note") len = 0.05;
  return {t0, t0 + std::max(0.04, len)};
}

double songSeconds(const SongDef& s) {
  TempoMap t(s);
  return t.stepMs(t.totalSteps() + s.tailSteps) / 1000.0;
}

}  // namespace content
