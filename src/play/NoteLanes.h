// The note lanes both song screens run: the song play and the chart editor's test play. Chart rows
// become notes and hold pieces, due notes spawn, the receptor rows are built, every spawned note
// follows its receptor and is cut at its centre while held, presses are judged at the music's
// played position at the key's time stamp, and splashes and receptor lights are shown.
//
// Each screen keeps its own rules (ratings, score, misses, hooks) and hands them in as callbacks.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Conductor.h"
#include "core/Song.h"
#include "objects/Note.h"
#include "objects/NoteSplash.h"
#include "objects/StrumNote.h"
#include "kit/Group.h"
#include "kit/Sound.h"

namespace brisko::lanes {

using NoteGroup = kit::TypedGroup<Note>;
using StrumGroup = kit::TypedGroup<StrumNote>;
using NotePtr = std::shared_ptr<Note>;

// Two notes closer than this (ms) are one stacked note.
constexpr double kStackedMs = 1;

// A speed or tempo that is no positive finite number counts as 1.
double positiveOr1(double v);

// Where the music is, as heard, at a moment of the game clock (ms). Before the music plays
// (`starting`, no music, paused) the song clock stands for it.
double musicTimeAt(bool starting, double clockMs);

// Where a track is as heard now (ms): the device's played position; 0 without a track.
double playbackTime(const std::shared_ptr<kit::Sound>& sound);

// True when the music drifted more than `limitMs` from the song clock (minus `offsetMs`).
bool musicDrifted(double limitMs, double offsetMs = 0);

// A player note that one press can judge at song time `at`.
bool pressable(const Note& n, double at);

// The lane 0-3 a key code is bound to in `keysArray`, or -1 (also for no key).
int keyFromEvent(const std::vector<std::vector<int>>& keysArray, int key);

// A hit or a miss takes the note out of play: killed, removed with the gap closed, destroyed.
void dropNote(NoteGroup* notes, const NotePtr& note);

// Whether `note` is a member of `notes`.
bool inNotes(const NoteGroup* notes, const Note* note);

// Calls fn(note) once for every member living when the walk starts, and still living when its
// turn comes: fn may kill and remove any members, before or after the one it is given. The walk
// goes over a copy of the list kept from one walk to the next, so it allocates only when the
// group has grown.
template <class Fn>
void forEachLiving(NoteGroup& notes, Fn&& fn) {
  static thread_local std::vector<NotePtr> spare;
  std::vector<NotePtr> walk;
  walk.swap(spare);  // a walk inside fn finds the spare taken and makes a list of its own
  walk.assign(notes.members.begin(), notes.members.end());
  for (const NotePtr& note : walk)
    if (note && note->exists && note->alive) fn(note);
  walk.clear();
  if (walk.capacity() > spare.capacity()) walk.swap(spare);
}

// One press of lane `key` judged at song time `at`: the earliest pressable note of the lane and
// every note stacked on it are hit once each (`hit`), nothing later, nothing twice.
struct PressOutcome {
  bool hitAny = false;       // a note of the lane was hit
  bool noteInReach = false;  // some pressable player note exists, in any lane
};
template <class Hit>
PressOutcome judgePress(NoteGroup* notes, int key, double at, Hit&& hit);

// Hold pieces of held lanes in reach get `hit`.
template <class Hit>
void hitHeldPieces(NoteGroup* notes, const bool held[4], Hit&& hit) {
  if (!notes) return;
  auto& members = notes->members;
  for (size_t i = 0; i < members.size(); ++i) {
    NotePtr note = members[i];
    if (!note || !note->exists || !note->alive) continue;
    const Note& n = *note;
    if (n.isSustainNote && n.noteData >= 0 && n.noteData < 4 && held[n.noteData] && n.canBeHit && n.mustPress &&
        !n.tooLate && !n.wasGoodHit)
      hit(note);
  }
}

// How chart rows turn into notes.
struct ChartNotesOptions {
  double firstTime = -std::numeric_limits<double>::infinity();  // rows before this time are skipped
  double pieceSpeed = 1;  // the speed by which a hold piece sits behind its step (rounded to 2 decimals)
  bool gfNotes = true;    // lanes 0-3 of a girlfriend section are hers
  // The speed a hold's body pieces are stretched for, so that each covers the step to the next
  // piece; none: as song play stretches them (its own scroll speed).
  std::optional<double> bodySpeed;
};

// A body piece made while `speed` was not the one in force stretched again for `speed` (see
// ChartNotesOptions::bodySpeed).
void stretchBodyPiece(Note& piece, double speed);

// The note type of a chart row: its text, the built-in type its number names, none for a number
// outside the built-in list.
std::optional<std::string> rowNoteType(const ChartNoteRow& row);

// The speed as the chart shows it: rounded to 2 decimals (the speed itself when that is no
// positive number).
double shownSpeed(double speed);

// The x shift of a note of either side (player right by half the screen; the opponent's only under
// middle scroll).
void placeNote(Note& note);

// Appends the chart's notes and hold pieces, in chart order, to `out`; onHead(head) runs for each
// note (not piece) once its pieces are made.
template <class OnHead>
void chartToNotes(const SongChart& song, const ChartNotesOptions& options, std::vector<NotePtr>& out,
                  OnHead&& onHead);

// Orders two notes by time: -1, 0 or 1.
int sortByShit(const NotePtr& a, const NotePtr& b);
void sortNotes(std::vector<NotePtr>& pending);

// Moves the pending notes due within `window` ms (divided by a speed below 1) into `notes`, each
// at the front.
void spawnDue(NoteGroup& notes, std::vector<NotePtr>& pending, double window, double speed);

// The receptor rows.
struct ReceptorRows {
  std::shared_ptr<StrumGroup>* strumLineNotes;
  std::shared_ptr<StrumGroup>* opponentStrums;
  std::shared_ptr<StrumGroup>* playerStrums;
};
struct ReceptorOptions {
  double y = 0;
  double middleScrollOpponentAlpha = 0;  // the opponent's alpha under middle scroll
  bool intro = false;                    // fade and drop in, one after the other
};
void generateStaticArrows(const ReceptorRows& rows, int player, const ReceptorOptions& options);

// The receptor a note follows (its side's row, its lane), or null.
StrumNote* receptorOf(const Note& n, const StrumGroup* playerStrums, const StrumGroup* opponentStrums);

// A spawned note follows its receptor: distance, angle, alpha, place; the down-scroll hold offsets.
void followReceptor(Note& n, const StrumNote& strum, double songPos, double speed, double beatMs, double bpm);

// A held piece is cut at its receptor's centre.
void clipAtReceptor(Note& n, const StrumNote& strum);

// Lights receptor `id` of `group` ("confirm", forced) for `time` seconds; nothing when missing.
void StrumPlayAnim(StrumGroup* group, int id, double time);

// A note splash at (x, y) in a direction, from the chart's skin or the note's own look.
void spawnNoteSplash(kit::TypedGroup<NoteSplash>* splashes, double x, double y, int data, const NotePtr& note);

// The splash of a note on its player receptor, when splashes are on.
void spawnNoteSplashOnNote(kit::TypedGroup<NoteSplash>* splashes, const StrumGroup* playerStrums, const NotePtr& note);

// The name of a sprite's current animation (empty when none).
const std::string& animName(const kit::Sprite& sprite);

// ---------------------------------------------------------------------------------------------------

template <class Hit>
PressOutcome judgePress(NoteGroup* notes, int key, double at, Hit&& hit) {
  PressOutcome out;
  std::vector<NotePtr> lane;
  if (notes) {
    for (const auto& note : notes->members) {
      if (!note || !pressable(*note, at)) continue;
      out.noteInReach = true;
      if (note->noteData == key) lane.push_back(note);
    }
  }
  // Earliest first; notes less than 1 ms apart are one stack, in any order.
  std::sort(lane.begin(), lane.end(), [](const NotePtr& a, const NotePtr& b) { return a->strumTime < b->strumTime; });
  bool stopped = false;
  std::vector<NotePtr> pressed;
  for (const auto& note : lane) {
    for (const auto& done : pressed) {
      if (std::fabs(done->strumTime - note->strumTime) < kStackedMs) {
        if (inNotes(notes, done.get())) dropNote(notes, done);  // judged already; normally gone
      } else {
        stopped = true;
      }
    }
    if (stopped) break;
    hit(note);
    out.hitAny = true;
    pressed.push_back(note);
  }
  return out;
}

template <class OnHead>
void chartToNotes(const SongChart& song, const ChartNotesOptions& options, std::vector<NotePtr>& out,
                  OnHead&& onHead) {
  const double stepCrochet = Conductor::stepCrochet;
  const double pieceSpeed = shownSpeed(options.pieceSpeed);
  for (const auto& section : song.notes) {
    if (!section) continue;
    for (const ChartNoteRow& row : section->sectionNotes) {
      const double rawLane = row.cell(1).asNumber(0);
      if (!std::isfinite(rawLane) || rawLane < 0 || rawLane > 1e9) continue;  // no lane: not a note
      const double time = row.strumTime();
      if (!std::isfinite(time) || time < options.firstTime) continue;
      const int lane = static_cast<int>(std::fmod(rawLane, 4.0));
      const bool side = rawLane > 3 ? !section->mustHitSection : section->mustHitSection;
      const bool gfNote = options.gfNotes && section->gfSection && rawLane < 4;

      NotePtr previous = out.empty() ? nullptr : out.back();
      auto head = std::make_shared<Note>(time, lane, previous);
      head->mustPress = side;
      const double sustain = row.sustainLength();
      head->sustainLength = std::isfinite(sustain) ? sustain : 0;
      head->gfNote = gfNote;
      head->set_noteType(rowNoteType(row));
      head->scrollFactor.set(0, 0);

      const double pieces = stepCrochet > 0 ? std::floor(head->sustainLength / stepCrochet) : 0;
      out.push_back(head);

      if (pieces >= 1) {
        // A piece sits a fraction of a step behind its step, by the speed as the chart shows it.
        const int count = static_cast<int>(std::min(pieces, 1e6));
        for (int k = 0; k <= count; ++k) {
          auto piece =
              std::make_shared<Note>(time + stepCrochet * k + stepCrochet / pieceSpeed, lane, out.back(), true);
          piece->mustPress = side;
          piece->gfNote = gfNote;
          piece->set_noteType(head->noteType);
          piece->scrollFactor.set(0, 0);
          if (options.bodySpeed && out.back()->isSustainNote) stretchBodyPiece(*out.back(), *options.bodySpeed);
          out.push_back(piece);
          placeNote(*piece);
        }
      }
      placeNote(*head);
      onHead(*head);
    }
  }
}

}  // namespace brisko::lanes
