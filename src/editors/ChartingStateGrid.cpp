// The chart editor's picture of the chart: the checkered grids of the current and next section with
// their lines, the note sprites, hold bars, event markers and labels built from the chart's rows,
// the start times of sections, and the selection of a row by its sprite.
#include <algorithm>
#include <cmath>

#include "core/Conductor.h"
#include "core/Paths.h"
#include "editors/ChartingState.h"
#include "kit/G.h"
#include "kit/GridOverlay.h"
#include "kit/Save.h"
#include "kit/Sound.h"

namespace brisko {

namespace {

// Width and height are raised to at least 1, so a computed size of 0 or less still yields a
// one-pixel image.
std::shared_ptr<kit::Sprite> filledSprite(double x, double y, int w, int h, kit::Color color) {
  auto s = std::make_shared<kit::Sprite>(x, y);
  s->makeGraphic(std::max(1, w), std::max(1, h), color);
  return s;
}

std::string numberText(double v) { return kit::numberToString(v); }

// The height of a section's grid; a chart's beat count is outside input, so the picture stays
// within what a texture can hold.
int gridHeight(double beats, double zoom) {
  // Four steps to a beat, one cell to a step at zoom 1: 4 beats give 16 cells, and 32 at zoom 2. A
  // NaN, infinite or sub-pixel result becomes 1, and the cap is applied before the cast so the
  // value fits an int.
  const double h = ChartingState::GRID_SIZE * beats * 4 * zoom;
  if (!std::isfinite(h) || h < 1) return 1;
  return static_cast<int>(std::min(h, 16384.0));
}

// Empty slots are skipped. Only the members go; the group itself stays and can be filled again.
template <class G>
void destroyMembers(G& group) {
  for (auto& m : group.members)
    if (m) m->destroy();
  group.members.clear();
}

}  // namespace

// Checks the stored handle against the chart as it is now, so a stale section or index gives null
// rather than a bad row. The pointer aims into a vector: use it at once, since adding or erasing
// rows can invalidate it.
ChartNoteRow* ChartingState::selectedNoteRow() {
  if (!curSelectedNote.isNote() || !_song) return nullptr;
  const int s = curSelectedNote.section;
  if (s < 0 || static_cast<size_t>(s) >= _song->notes.size() || !_song->notes[static_cast<size_t>(s)]) return nullptr;
  auto& rows = _song->notes[static_cast<size_t>(s)]->sectionNotes;
  return curSelectedNote.index < rows.size() ? &rows[curSelectedNote.index] : nullptr;
}

ChartEventRow* ChartingState::selectedEventRow() {
  if (!curSelectedNote.isEvent() || !_song || !_song->events) return nullptr;
  auto& rows = *_song->events;
  return curSelectedNote.index < rows.size() ? &rows[curSelectedNote.index] : nullptr;
}

// --- The grid layer --------------------------------------------------------------------------------

void ChartingState::reloadGridLayer() {
  // The old layer is emptied first, because each call builds its grids, shade and lines anew for
  // the current section and zoom.
  destroyMembers(*gridLayer);
  const double z = zoom();
  // Nine columns wide: one for events and eight for lanes.
  gridBG = kit::GridOverlay::create(GRID_SIZE, GRID_SIZE, GRID_SIZE * 9, gridHeight(getSectionBeats(), z));

  kit::Save& save = kit::G::save();
  if (save.data.isMap() &&
      (save.data.get("chart_waveformInst").asBool(false) || save.data.get("chart_waveformVoices").asBool(false)))
    updateWaveform();

  int lineHeight = static_cast<int>(gridBG->height);
  bool foundNextSec = false;
  // The next section gets a grid only if it starts no later than the music ends. The dividing
  // lines then run through both grids, which is why lineHeight is recomputed here.
  if (sectionStartTime(1) <= musicLength()) {
    nextGridBG = kit::GridOverlay::create(GRID_SIZE, GRID_SIZE, GRID_SIZE * 9, gridHeight(getSectionBeats(curSec + 1), z));
    lineHeight = static_cast<int>(gridBG->height + nextGridBG->height);
    foundNextSec = true;
  } else {
    nextGridBG = filledSprite(0, 0, 1, 1, 0x00000000);
  }
  nextGridBG->y = gridBG->height;
  gridLayer->add(nextGridBG);
  gridLayer->add(gridBG);

  if (foundNextSec) {
    auto shade = filledSprite(0, gridBG->height, GRID_SIZE * 9, static_cast<int>(nextGridBG->height), 0xFF000000);
    shade->setAlpha(0.4);
    gridLayer->add(shade);
  }
  // Four cells in from the right edge is 5 * GRID_SIZE, the border between lanes 0-3 and lanes
  // 4-7.
  gridLayer->add(filledSprite(gridBG->x + gridBG->width - GRID_SIZE * 4, 0, 2, lineHeight, 0xFF000000));
  for (int i = 1; i < 4; ++i) {
    // One line per beat inside the current section: a beat is four cells times the zoom, so at
    // zoom 2 the first lies 8 cells down.
    auto separator = filledSprite(gridBG->x, GRID_SIZE * 4 * z * i, static_cast<int>(gridBG->width), 1, 0x44FF0000);
    if (vortex) gridLayer->add(separator);
  }
  gridLayer->add(filledSprite(gridBG->x + GRID_SIZE, 0, 2, lineHeight, 0xFF000000));

  updateGrid();

  // Remembers the beat counts this layer was drawn for. 0 stands for a next section that starts
  // past the end of the music, matching the test that chose the grid above.
  lastSecBeats = getSectionBeats();
  lastSecBeatsNext = sectionStartTime(1) > musicLength() ? 0 : getSectionBeats(curSec + 1);
}

// --- Notes, holds, markers and labels -------------------------------------------------------------

void ChartingState::freeRendered() {
  // Labels first: they follow the notes.
  if (curRenderedNoteType) destroyMembers(*curRenderedNoteType);
  if (curRenderedNotes) destroyMembers(*curRenderedNotes);
  if (curRenderedSustains) destroyMembers(*curRenderedSustains);
  if (nextRenderedNotes) destroyMembers(*nextRenderedNotes);
  if (nextRenderedSustains) destroyMembers(*nextRenderedSustains);
}

void ChartingState::updateGrid() {
  // Comes before anything is positioned, so the rebuild below works out section start times afresh
  // instead of using ones cached before an edit.
  chartChanged();
  if (!_song || !curRenderedNotes) return;
  ++gridRebuilds;
  freeRendered();

  // Null when curSec is out of range or the slot is empty. The section's own notes are then
  // skipped, while events and the next section are still handled.
  ChartSection* section = curSec >= 0 && static_cast<size_t>(curSec) < _song->notes.size()
                              ? _song->notes[static_cast<size_t>(curSec)].get()
                              : nullptr;
  if (section && section->changeBPM && section->bpm && *section->bpm > 0) {
    Conductor::changeBPM(*section->bpm);
  } else {
    // Without a valid tempo change of its own, the section inherits the latest earlier one. With a
    // song tempo of 100 and a change to 150 in section 2, section 5 gets 150. This is settled
    // before any notes are built because setupSusNote divides by Conductor::stepCrochet.
    double daBPM = _song->bpm;
    for (int i = 0; i < curSec && static_cast<size_t>(i) < _song->notes.size(); ++i) {
      const auto& s = _song->notes[static_cast<size_t>(i)];
      if (s && s->changeBPM && s->bpm && *s->bpm > 0) daBPM = *s->bpm;
    }
    Conductor::changeBPM(daBPM);
  }

  const std::string font = Paths::fontPath("vcr.ttf");
  if (section) {
    for (ChartNoteRow& row : section->sectionNotes) {
      // This can rewrite or drop the row's fourth cell, so the label test below sees the cleaned
      // row.
      NotePtr note = setupNoteData(row, false);
      curRenderedNotes->add(note);
      if (note->sustainLength > 0) curRenderedSustains->add(setupSusNote(*note));
      if (row.cells.size() > 3 && note->noteType && !note->noteType->empty()) {
        auto found = noteTypeMap.find(*note->noteType);
        // The label shows the type's number from noteTypeMap, or "?" for a type name the table
        // does not hold.
        const std::string label = found == noteTypeMap.end() ? std::string("?") : std::to_string(found->second);
        auto typeText = std::make_shared<AttachedFlxText>(0, 0, 100, label, 24);
        typeText->setFormat(font, 24, 0xFFFFFFFF, kit::TextAlign::Center, kit::BorderStyle::Outline, 0xFF000000);
        typeText->xAdd = -32;
        typeText->yAdd = 6;
        typeText->setBorderSize(1);
        typeText->sprTracker = note;
        typeText->setPosition(note->x + typeText->xAdd, note->y + typeText->yAdd);
        curRenderedNoteType->add(typeText);
      }
      // Lanes 0-3 take the section's mustHitSection and lanes 4-7 the opposite. pickRow relies on
      // this to turn a sprite's column back into a chart lane.
      note->mustPress = section->mustHitSection;
      if (row.lane() > 3) note->mustPress = !note->mustPress;
    }
  }

  if (_song->events) {
    // Events are not stored by section, so they are sorted into the two shown sections by time.
    // The ranges are half open: an event exactly on the boundary belongs to the next section
    // alone.
    const double start = sectionStartTime(), end = sectionStartTime(1);
    const double nextEnd = sectionStartTime(2);
    for (const ChartEventRow& row : *_song->events) {
      if (!row.cell(0).isNumber()) continue;
      const double t = row.cell(0).asNumber();
      if (t >= start && t < end) {
        NotePtr note = setupEventData(row, false);
        curRenderedNotes->add(note);
        std::string caption;
        if (note->eventLength > 1) {
          caption = std::to_string(note->eventLength) + " Events:\n" + note->eventName;
        } else {
          caption = "Event: " + note->eventName + " (" + numberText(std::floor(note->strumTime)) + " ms)\nValue 1: " +
                    note->eventVal1 + "\nValue 2: " + note->eventVal2;
        }
        auto label = std::make_shared<AttachedFlxText>(0, 0, 400, caption, 12);
        label->setFormat(font, 12, 0xFFFFFFFF, kit::TextAlign::Right, kit::BorderStyle::OutlineFast, 0xFF000000);
        label->xAdd = -410;
        label->setBorderSize(1);
        if (note->eventLength > 1) label->yAdd += 8;
        label->sprTracker = note;
        label->setPosition(note->x + label->xAdd, note->y + label->yAdd);
        curRenderedNoteType->add(label);
      } else if (t >= end && t < nextEnd) {
        NotePtr note = setupEventData(row, true);
        note->setAlpha(0.6);
        nextRenderedNotes->add(note);
      }
    }
  }

  // The size is cast to int before subtracting, so an empty chart compares with -1 instead of a
  // huge unsigned number.
  if (curSec < static_cast<int>(_song->notes.size()) - 1) {
    if (auto& next = _song->notes[static_cast<size_t>(curSec) + 1]) {
      for (ChartNoteRow& row : next->sectionNotes) {
        NotePtr note = setupNoteData(row, true);
        note->setAlpha(0.6);
        nextRenderedNotes->add(note);
        if (note->sustainLength > 0) nextRenderedSustains->add(setupSusNote(*note));
      }
    }
  }
}

NotePtr ChartingState::setupNoteData(ChartNoteRow& row, bool isNextSection) {
  // A lane far outside the grid is drawn far outside it, never wrapped back into a lane of it.
  constexpr int64_t kLaneBound = 1000;
  const int lane =
      row.cell(1).isNumber() ? static_cast<int>(std::clamp<int64_t>(row.cell(1).asInt(), -kLaneBound, kLaneBound)) : 0;
  const double time = row.cell(0).asNumber(0);
  // The sprite keeps only the column within a group of four: lanes 1 and 5 both become 1. Which
  // group it was has to come from mustPress later.
  auto note = std::make_shared<Note>(time, lane % 4, nullptr, false, true);

  // Old charts store built-in note types by number; drawing a section writes their names back.
  if (row.cells.size() > 3 && !row.cells[3].isString() && !row.cells[3].isNull()) {
    // A number missing from the table becomes null, which the next step removes from the row.
    auto found = noteTypeIntMap.find(static_cast<int>(row.cells[3].asInt()));
    row.cells[3] = found == noteTypeIntMap.end() ? kit::Value() : kit::Value(found->second);
  }
  // By now the cell is either null or a string, so it can be read as text. Erasing it changes the
  // chart row itself, leaving a note without a type with no type cell.
  if (row.cells.size() > 3 && (row.cells[3].isNull() || row.cells[3].stringView().empty()))
    row.cells.erase(row.cells.begin() + 3);

  note->sustainLength = row.cell(2).asNumber(0);
  std::optional<std::string> type;
  if (row.cells.size() > 3) type = row.cells[3].asString();
  note->set_noteType(type);

  note->setGraphicSize(GRID_SIZE, GRID_SIZE);
  note->updateHitbox();
  // Shifted one cell right to leave column 0 to events: lane 0 is drawn in column 1, lane 7 in
  // column 8.
  note->x = std::floor(lane * GRID_SIZE) + GRID_SIZE;
  if (isNextSection && curSec + 1 < static_cast<int>(_song->notes.size())) {
    const auto& cur = _song->notes[static_cast<size_t>(curSec)];
    const auto& next = _song->notes[static_cast<size_t>(curSec) + 1];
    // When the two sections differ in mustHitSection, the lane groups trade places so each singer
    // stays in the same columns as in the current section. Lane 5 moves from column 6 to column 2,
    // lane 1 from column 2 to column 6.
    if (cur && next && cur->mustHitSection != next->mustHitSection) {
      if (lane > 3) note->x -= GRID_SIZE * 4;
      else note->x += GRID_SIZE * 4;
    }
  }
  const double beats = getSectionBeats(isNextSection ? curSec + 1 : curSec);
  // Time counts from the start of the current section even for a note of the next one, while the
  // beat count is that of the note's own section. Positions above -150 are held there.
  note->y = std::max(-150.0, getYfromStrumNotes(time - sectionStartTime(), beats));
  return note;
}

NotePtr ChartingState::setupEventData(const ChartEventRow& row, bool isNextSection) {
  const double time = row.cell(0).asNumber(0);
  auto note = std::make_shared<Note>(time, 0, nullptr, false, true);
  if (auto g = Paths::returnGraphic("eventArrow")) note->loadGraphic(g);
  const kit::Value& entries = row.cell(1);
  note->eventName = getEventName(entries);
  note->eventLength = static_cast<int>(row.eventCount());
  // The two values are kept only for a row with fewer than two entries; the caption in updateGrid
  // lists just the names for larger rows.
  if (note->eventLength < 2) {
    note->eventVal1 = row.value1(0);
    note->eventVal2 = row.value2(0);
  }
  // Marks the sprite as an event marker: pickRow searches the events instead of the section's
  // notes when it sees a negative column.
  note->noteData = -1;
  note->setGraphicSize(GRID_SIZE, GRID_SIZE);
  note->updateHitbox();
  note->x = 0;
  const double beats = getSectionBeats(isNextSection ? curSec + 1 : curSec);
  note->y = std::max(-150.0, getYfromStrumNotes(time - sectionStartTime(), beats));
  return note;
}

std::shared_ptr<kit::Sprite> ChartingState::setupSusNote(const Note& note) {
  const double z = zoom();
  // Milliseconds over stepCrochet gives steps, and each step is GRID_SIZE * zoom tall. At zoom 1 a
  // three-step hold is 3 cells; the next line adds one and takes off half, giving 3.5.
  const double length = note.sustainLength * GRID_SIZE * z / Conductor::stepCrochet;
  // Very long holds are cut where no screen reaches, before the length becomes a whole number (a
  // hostile chart's hold can be far past what an int holds, or not a number at all).
  double wanted = std::floor(length + GRID_SIZE * z - GRID_SIZE / 2.0);
  // Written as a negated comparison so that NaN enters the branch too, since every ordered
  // comparison with NaN is false.
  if (!(wanted < 16384.0)) wanted = std::isnan(wanted) ? 1.0 : 16384.0;
  int height = static_cast<int>(std::max(wanted, 1.0));
  // Lower bound for short holds: exactly one cell at zoom 1, three quarters of a cell at zoom 0.5.
  const int minimum = static_cast<int>(GRID_SIZE / 2.0 + GRID_SIZE * z / 2);
  height = std::min(std::max({height, minimum, 1}), 16384);
  // The bar is 8 wide, so half a cell minus 4 centres it in the lane, and it begins halfway down
  // the note's cell.
  auto bar = std::make_shared<kit::Sprite>(note.x + GRID_SIZE * 0.5 - 4, note.y + GRID_SIZE / 2.0);
  bar->makeGraphic(8, height);
  return bar;
}

// --- Section times and the selection --------------------------------------------------------------

double ChartingState::sectionStartTime(int add) const {
  if (!_song) return 0;
  const int index = curSec + add;
  // Four neighbouring indices land in four different slots, so asking for the current section and
  // the two after it does not evict one another. Adding 4 keeps the slot valid for negative
  // indices: -1 gives 3.
  SectionStart& slot = sectionStarts_[static_cast<size_t>(((index % 4) + 4) % 4)];
  // A cached start holds only while the index, chart generation, section count and song tempo all
  // match. NaN is unequal to itself, so two NaN tempos are matched explicitly; otherwise such a
  // chart would be walked again on each call.
  if (slot.index == index && slot.generation == chartGeneration_ && slot.sections == _song->notes.size() &&
      (slot.bpm == _song->bpm || (std::isnan(slot.bpm) && std::isnan(_song->bpm))))
    return slot.value;
  const double position = chartSectionStart(*_song, index);
  slot = SectionStart{index, _song->bpm, _song->notes.size(), chartGeneration_, position};
  return position;
}

void ChartingState::selectNote(const Note& note) {
  // The row is picked first because updateGrid destroys the rendered markers, and note may be one
  // of them. It must not be read after that call.
  pickRow(note);
  changeEventSelected();
  updateGrid();
  updateNoteUI();
}

void ChartingState::pickRow(const Note& note) {
  int column = note.noteData;
  ChartSection* section = curSec >= 0 && static_cast<size_t>(curSec) < _song->notes.size()
                              ? _song->notes[static_cast<size_t>(curSec)].get()
                              : nullptr;
  if (column > -1) {
    // Rebuilds the chart lane: in a section with mustHitSection true, a sprite in column 2 with
    // mustPress false came from lane 6.
    if (!section || note.mustPress != section->mustHitSection) column += 4;
    if (section) {
      for (size_t i = 0; i < section->sectionNotes.size(); ++i) {
        const ChartRowRef here{ChartRowRef::Kind::Note, curSec, i};
        // Skipping the selected row lets repeated picks cycle through stacked duplicates: with
        // equal rows at 2 and 5, picks give 2, 5, then 2 again. If the selected row is the only
        // match, the selection stays.
        if (here == curSelectedNote) continue;
        const ChartNoteRow& row = section->sectionNotes[i];
        // Time and lane are compared exactly, without tolerance, and a row needs at least three
        // cells to match.
        if (row.cells.size() > 2 && row.cell(0).isNumber() && row.cell(0).asNumber() == note.strumTime &&
            row.cell(1).isNumber() && row.cell(1).asNumber() == column) {
          curSelectedNote = here;
          break;
        }
      }
    }
  } else if (_song->events) {
    for (size_t i = 0; i < _song->events->size(); ++i) {
      const ChartRowRef here{ChartRowRef::Kind::Event, -1, i};
      if (here == curSelectedNote) continue;
      const ChartEventRow& row = (*_song->events)[i];
      if (row.cell(0).isNumber() && row.cell(0).asNumber() == note.strumTime) {
        curSelectedNote = here;
        // Starts on the row's last entry: a row with three events selects index 2.
        curEventSelected = static_cast<int>(row.eventCount()) - 1;
        break;
      }
    }
  }
}

}  // namespace brisko
