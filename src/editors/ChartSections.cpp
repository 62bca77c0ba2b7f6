/*
 * Edits a chart in place by section and works out when a section begins by adding up the lengths
 * of those before it. Notes sit in a section's own list, while events sit in one chart-wide list
 * and are matched to a section by time, through sectionSpan and inSpan. Copying gives a buffer of
 * note handles and event snapshots; pasting reads the notes back through row(), which finds the
 * right ones only while rowRemoved and sectionCleared hear of removals.
 */
#include "editors/ChartSections.h"

#include <algorithm>
#include <cmath>

namespace brisko {

namespace {

using kit::Value;

// A fresh list of the row's events, each a fresh [name, value 1, value 2]: copies never share a list
// with the row they came from.
Value copyEventList(const Value& list) {
  std::vector<Value> out;
  out.reserve(list.isArray() ? list.size() : 0);
  // A cell that is not an array gives an empty list, so the new row still has a list in its second
  // cell.
  if (list.isArray()) {
    for (size_t i = 0; i < list.size(); ++i) {
      const Value& event = list.at(i);
      out.push_back(Value::array({event.at(0), event.at(1), event.at(2)}));
    }
  }
  return Value::array(std::move(out));
}

// Carries over only the event list; the new row has exactly two cells, whatever else the old one
// held.
ChartEventRow shiftedEventRow(const ChartEventRow& row, double time) {
  return ChartEventRow(std::vector<Value>{Value(time), copyEventList(row.cell(1))});
}

bool inSpan(const ChartEventRow& row, double start, double end) {
  // A row without a numeric time belongs to no section, so copying and clearing both pass it over.
  if (!row.cell(0).isNumber()) return false;
  const double t = row.cell(0).asNumber();
  // The end is excluded so that neighbours never share an event: with spans 0-2000 and 2000-4000,
  // one at 2000 belongs to the second only.
  return start <= t && t < end;
}

double laneNumber(const ChartNoteRow& row) { return row.cell(1).asNumber(0); }

void setLane(ChartNoteRow& row, Value lane) {
  // Only grows the row, so the write below is in bounds and any further cells survive.
  if (row.cells.size() < 2) row.cells.resize(2);
  row.cells[1] = std::move(lane);
}

// The span [start, end) of section `index`.
std::pair<double, double> sectionSpan(const SongChart& chart, int index) {
  // For the last section, index + 1 equals the section count and the end is the summed length of
  // the whole chart. An index outside the chart gives an empty span.
  return {chartSectionStart(chart, index), chartSectionStart(chart, index + 1)};
}

}  // namespace

ChartSection* chartSectionAt(SongChart& chart, int index) {
  // Null covers both an index out of range and a slot that holds no section. The chart keeps
  // ownership of what is returned.
  if (index < 0 || static_cast<size_t>(index) >= chart.notes.size()) return nullptr;
  return chart.notes[static_cast<size_t>(index)].get();
}

const ChartSection* chartSectionAt(const SongChart& chart, int index) {
  if (index < 0 || static_cast<size_t>(index) >= chart.notes.size()) return nullptr;
  return chart.notes[static_cast<size_t>(index)].get();
}

double chartSectionBeats(const SongChart& chart, int index) {
  const ChartSection* s = chartSectionAt(chart, index);
  return s && s->sectionBeats ? *s->sectionBeats : 4.0;
}

double chartSectionStart(const SongChart& chart, int index) {
  double bpm = chart.bpm;
  double position = 0;
  const int count = std::min<int>(index, static_cast<int>(chart.notes.size()));
  for (int i = 0; i < count; ++i) {
    const auto& s = chart.notes[static_cast<size_t>(i)];
    if (!s) continue;
    // Taken before the length is added, so a tempo change already counts for its own section and
    // then stays in force.
    if (s->changeBPM && s->bpm && std::isfinite(*s->bpm) && *s->bpm > 0) bpm = *s->bpm;
    // At 120 BPM a beat is 500 ms, so four beats add 2000. If the next section changes to 60 BPM
    // it adds 4000, and section 2 starts at 6000.
    if (std::isfinite(bpm) && bpm > 0) position += (60000.0 / bpm) * chartSectionBeats(chart, i);
  }
  return position;
}

// --- Copy buffer -----------------------------------------------------------------------------------

const ChartNoteRow& SectionCopyBuffer::row(const SongChart& chart, const NoteEntry& entry) const {
  // A live handle reads the chart; a detached or out-of-range one falls back to the stored row.
  // The reference points into the chart or the entry, so use it before either changes.
  if (entry.index) {
    if (const ChartSection* s = chartSectionAt(chart, entry.section); s && *entry.index < s->sectionNotes.size())
      return s->sectionNotes[*entry.index];
  }
  return entry.kept;
}

// `index` is the row's position before the removal. With handles 0, 1 and 2, removing row 1
// detaches the second entry with its own copy and turns the third handle into 1.
void SectionCopyBuffer::rowRemoved(int section, size_t index, const ChartNoteRow& row) {
  for (NoteEntry& e : notes_) {
    if (e.section != section || !e.index) continue;
    if (*e.index == index) {
      e.kept = row;
      e.index.reset();
    } else if (*e.index > index) {
      --*e.index;  // the rows behind the removed one move up
    }
  }
}

// `rows` must be the list as it was before emptying, since the entries take their last values from
// it.
void SectionCopyBuffer::sectionCleared(int section, const std::vector<ChartNoteRow>& rows) {
  for (NoteEntry& e : notes_) {
    if (e.section != section || !e.index) continue;
    if (*e.index < rows.size()) e.kept = rows[*e.index];
    e.index.reset();
  }
}

SectionCopyBuffer copySection(const SongChart& chart, int sec) {
  SectionCopyBuffer out;
  out.source_ = sec;
  if (const ChartSection* s = chartSectionAt(chart, sec)) {
    out.notes_.reserve(s->sectionNotes.size());
    for (size_t i = 0; i < s->sectionNotes.size(); ++i)
      out.notes_.push_back(SectionCopyBuffer::NoteEntry{sec, i, s->sectionNotes[i]});
  }
  if (chart.events) {
    const auto [start, end] = sectionSpan(chart, sec);
    for (const ChartEventRow& row : *chart.events)
      if (inSpan(row, start, end)) out.events_.push_back(shiftedEventRow(row, row.cell(0).asNumber()));
  }
  return out;
}

bool pasteSection(SongChart& chart, int sec, const SectionCopyBuffer& copied, bool notes, bool events,
                  double stepCrochet) {
  if (copied.empty()) return false;
  // A beat is four steps. With 125 ms steps and 4 beats, going from section 2 to section 5 gives
  // 125 * 4 * 4 * 3 = 6000 ms; pasting backwards gives a negative shift.
  const double shift = stepCrochet * chartSectionBeats(chart, sec) * 4 * (sec - copied.sourceSection());
  ChartSection* target = chartSectionAt(chart, sec);
  // A missing target skips the notes only; the events are still pasted.
  if (notes && target) {
    // Read every copied row before appending: pasting into the copied section appends to the list
    // the handles point into.
    std::vector<ChartNoteRow> made;
    made.reserve(copied.notes().size());
    for (const auto& entry : copied.notes()) {
      const ChartNoteRow& row = copied.row(chart, entry);
      std::vector<Value> cells{Value(row.cell(0).asNumber(0) + shift), row.cell(1), row.cell(2), row.cell(3)};
      // The fifth cell is copied only when there is one, so shorter rows do not gain an empty
      // cell.
      if (row.cells.size() > 4) cells.push_back(row.cell(4));
      made.emplace_back(std::move(cells));
    }
    for (auto& row : made) target->sectionNotes.push_back(std::move(row));
  }
  if (events && !copied.events().empty()) {
    if (!chart.events) chart.events = std::vector<ChartEventRow>{};
    chart.events->reserve(chart.events->size() + copied.events().size());
    for (const ChartEventRow& row : copied.events())
      chart.events->push_back(shiftedEventRow(row, row.cell(0).asNumber(0) + shift));
  }
  return true;
}

std::vector<size_t> clearSection(SongChart& chart, int sec, bool notes, bool events) {
  std::vector<size_t> removed;
  // No copy buffer is updated here: a caller that holds one must report the old rows through
  // sectionCleared.
  if (notes)
    if (ChartSection* s = chartSectionAt(chart, sec)) s->sectionNotes = {};
  if (events && chart.events) {
    const auto [start, end] = sectionSpan(chart, sec);
    auto& rows = *chart.events;
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (inSpan(rows[i], start, end)) {
        // This is the index before any removal, not the position in the shrinking list.
        removed.push_back(i);
        continue;
      }
      // Closes the gaps in one pass, keeping the order. With rows 1 and 2 of five removed, rows 3
      // and 4 move to 1 and 2 and the resize cuts the list to three.
      if (kept != i) rows[kept] = std::move(rows[i]);
      ++kept;
    }
    rows.resize(kept);
  }
  return removed;
}

void swapSection(SongChart& chart, int sec) {
  // Lane 1 becomes 5, and lane 5 becomes 9 mod 8 = 1.
  if (ChartSection* s = chartSectionAt(chart, sec))
    for (ChartNoteRow& row : s->sectionNotes) setLane(row, Value(std::fmod(laneNumber(row) + 4, 8.0)));
}

void mirrorSection(SongChart& chart, int sec) {
  if (ChartSection* s = chartSectionAt(chart, sec)) {
    for (ChartNoteRow& row : s->sectionNotes) {
      const double lane = laneNumber(row);
      // Lane 0 becomes 3. Lane 6 is 2 within its side, mirrors to 1, and the 4 added below makes
      // it 5.
      double m = 3 - std::fmod(lane, 4.0);
      if (lane > 3) m += 4;
      setLane(row, Value(m));
    }
  }
}

void duetSection(SongChart& chart, int sec) {
  ChartSection* s = chartSectionAt(chart, sec);
  if (!s) return;
  // Gathered apart, because appending to the list while looping over it could invalidate the
  // loop's references.
  std::vector<ChartNoteRow> twins;
  twins.reserve(s->sectionNotes.size());
  for (const ChartNoteRow& row : s->sectionNotes) {
    const int lane = row.lane();
    const int other = lane > 3 ? lane - 4 : lane + 4;
    twins.emplace_back(std::vector<Value>{row.cell(0), Value(other), row.cell(2), row.cell(3)});
  }
  for (auto& row : twins) s->sectionNotes.push_back(std::move(row));
}

bool copyLastSection(SongChart& chart, int sec, int count, double stepCrochet) {
  if (count == 0) return false;
  // Keeps the source from going below section 0: with sec 1 and count 3 the target is 3 and the
  // source 0. A negative count copies from a later section, with a negative shift.
  const int target = std::max(sec, count);
  const int source = target - count;
  ChartSection* to = chartSectionAt(chart, target);
  const ChartSection* from = chartSectionAt(chart, source);
  if (!to || !from) return false;
  const double shift = stepCrochet * chartSectionBeats(chart, target) * 4 * count;
  std::vector<ChartNoteRow> made;
  made.reserve(from->sectionNotes.size());
  for (const ChartNoteRow& row : from->sectionNotes)
    made.emplace_back(std::vector<Value>{Value(row.cell(0).asNumber(0) + shift), row.cell(1), row.cell(2), row.cell(3)});
  for (auto& row : made) to->sectionNotes.push_back(std::move(row));

  if (chart.events) {
    const auto [start, end] = sectionSpan(chart, sec - count);
    auto& rows = *chart.events;
    const size_t existing = rows.size();  // the copies appended here are not looked at again
    for (size_t i = 0; i < existing; ++i) {
      if (!inSpan(rows[i], start, end)) continue;
      // Built before the append, because growing the list can move rows[i].
      ChartEventRow copy = shiftedEventRow(rows[i], rows[i].cell(0).asNumber() + shift);
      rows.push_back(std::move(copy));
    }
  }
  return true;
}

void appendSection(SongChart& chart, double beats) {
  auto section = std::make_shared<ChartSection>();
  section->sectionBeats = beats;
  // Stored but not in force: changeBPM is false, so chartSectionStart ignores it.
  section->bpm = chart.bpm;
  section->changeBPM = false;
  section->mustHitSection = true;
  section->gfSection = false;
  section->altAnim = false;
  section->typeOfSection = 0;
  chart.notes.push_back(std::move(section));
}

void clearAllNotes(SongChart& chart) {
  for (auto& section : chart.notes)
    if (section) section->sectionNotes = {};
}

}  // namespace brisko
