#pragma once
// The chart editor's section operations, on the chart alone (no screen): section start times, copy
// and paste, clear, swap, mirror, duet, "copy last section", new sections and clearing every note.
// The Section tab's buttons call these and then redraw.
#include <cstddef>
#include <optional>
#include <vector>

#include "core/Song.h"

namespace brisko {

// The section at `index`, or null when there is none.
ChartSection* chartSectionAt(SongChart& chart, int index);
const ChartSection* chartSectionAt(const SongChart& chart, int index);
// A section's beats (4 when unset or when there is no such section).
double chartSectionBeats(const SongChart& chart, int index);

// Start time (ms) of section `index`: the sections before it at their tempos, starting at the chart's
// tempo. A tempo change without a usable tempo (0, negative, not finite) keeps the tempo in force;
// missing sections add nothing; an index of 0 or less starts at 0.
double chartSectionStart(const SongChart& chart, int index);

// What "Copy Section" took: the section's note rows, followed by the chart's rows (handles into the
// section, so later edits of a row are what is pasted), and the events in the section's span (copied
// at once). A copied row that leaves the chart is kept as it was when it left, and still pastes.
class SectionCopyBuffer {
 public:
  struct NoteEntry {
    int section = -1;
    std::optional<size_t> index;  // none once the row has left the chart
    ChartNoteRow kept;            // the row as it left the chart
  };

  int sourceSection() const { return source_; }
  bool empty() const { return notes_.empty() && events_.empty(); }
  const std::vector<NoteEntry>& notes() const { return notes_; }
  const std::vector<ChartEventRow>& events() const { return events_; }
  // The current values of a copied row.
  const ChartNoteRow& row(const SongChart& chart, const NoteEntry& entry) const;

  // The editor reports every row it removes from a section, so the handles keep pointing at their rows.
  void rowRemoved(int section, size_t index, const ChartNoteRow& row);
  void sectionCleared(int section, const std::vector<ChartNoteRow>& rows);

  friend SectionCopyBuffer copySection(const SongChart& chart, int sec);

 private:
  int source_ = -1;
  std::vector<NoteEntry> notes_;
  std::vector<ChartEventRow> events_;
};

// "Copy Section" of section `sec`.
SectionCopyBuffer copySection(const SongChart& chart, int sec);
// "Paste Section" into `sec`, shifted by the distance between the copied and the pasted section
// (`stepCrochet` ms a step, the target's beats). False when there was nothing to paste.
bool pasteSection(SongChart& chart, int sec, const SectionCopyBuffer& copied, bool notes, bool events,
                  double stepCrochet);
// "Clear": the section's notes and/or the events in its span. Gives the indices of the removed events,
// ascending.
std::vector<size_t> clearSection(SongChart& chart, int sec, bool notes, bool events);
// "Swap section": lanes 0-3 and 4-7 trade places.
void swapSection(SongChart& chart, int sec);
// "Mirror Notes": 0 and 3, 1 and 2 trade places on each side.
void mirrorSection(SongChart& chart, int sec);
// "Duet Notes": every note gains a twin on the other side.
void duetSection(SongChart& chart, int sec);
// "Copy last section" with `count` from the copy stepper. False (nothing changed) for a count of 0 or
// when the source or the target section is missing.
bool copyLastSection(SongChart& chart, int sec, int count, double stepCrochet);
// A new section at the end: `beats` beats at the chart's tempo, the player's, no notes.
void appendSection(SongChart& chart, double beats = 4);
// Every section's notes emptied; sections and events stay.
void clearAllNotes(SongChart& chart);

}  // namespace brisko
