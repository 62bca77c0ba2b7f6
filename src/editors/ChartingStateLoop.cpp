// The chart editor's frame: the play-head and the section it shows, the mouse over the grid (adding,
// selecting, deleting rows), the keys (leaving, zoom, snap, tabs, playback, scrolling, section
// jumps, vortex editing), the selection pulse, hit sounds and metronome; and the editing operations
// the frame calls.
#include <algorithm>
#include <cmath>

#include "core/Conductor.h"
#include "core/LoadingState.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "core/StageData.h"
#include "editors/ChartingState.h"
#include "editors/EditorPlayState.h"
#include "editors/TypingGuard.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Json.h"
#include "kit/Keyboard.h"
#include "kit/Log.h"
#include "kit/Math.h"
#include "kit/Mouse.h"
#include "kit/Save.h"
#include "kit/Tween.h"
#include "play/PlayState.h"

namespace brisko {

namespace {

// Rounds halves upwards, for negative numbers too: 1.236 at precision 2 becomes 1.24, and -2.5 at
// precision 0 becomes -2.
double roundDecimal(double v, int precision) {
  const double m = std::pow(10.0, precision);
  return std::floor(v * m + 0.5) / m;
}

// Null for a negative index, one past the end, or an empty slot, so callers can also use it to ask
// whether a section exists.
ChartSection* sectionAt(SongChart& song, int index) {
  if (index < 0 || static_cast<size_t>(index) >= song.notes.size()) return nullptr;
  return song.notes[static_cast<size_t>(index)].get();
}

// The position in the table is the chart lane: key 1 is lane 0 and key 8 is lane 7.
constexpr int kDigitKeys[8] = {kit::Key::ONE,  kit::Key::TWO, kit::Key::THREE, kit::Key::FOUR,
                               kit::Key::FIVE, kit::Key::SIX, kit::Key::SEVEN, kit::Key::EIGHT};

}  // namespace

double ChartingState::musicTime() const {
  auto& music = kit::G::sound().music;
  return music ? music->time() : 0;
}

double ChartingState::musicLength() const {
  auto& music = kit::G::sound().music;
  return music ? music->length() : 0;
}

// Leaves the voices paused at the music's time. It copies that time, so the music has to be moved
// first; playback starts again with the space key.
void ChartingState::syncVocals() {
  if (!vocals) return;
  vocals->pause();
  vocals->setTime(musicTime());
}

// --- Small operations of the frame ---------------------------------------------------------------

int ChartingState::recalculateSteps(double add) {
  BpmChangeEvent lastChange;
  const double time = musicTime();
  for (const BpmChangeEvent& change : Conductor::bpmChangeMap)
    if (time > change.songTime) lastChange = change;
  // Without a positive step length there is nothing to divide by, and curStep keeps its value.
  if (Conductor::stepCrochet > 0)
    curStep = lastChange.stepTime + static_cast<int>(std::floor((time - lastChange.songTime + add) / Conductor::stepCrochet));
  updateBeat();
  return curStep;
}

// Stops playback and goes to the start of the current section, or of the song. The order matters:
// the voices and songPosition take their time from the music, so the music is placed before them,
// and the step is worked out from the new position after that.
void ChartingState::resetSection(bool songBeginning) {
  updateGrid();
  auto& music = kit::G::sound().music;
  if (music) {
    music->pause();
    music->setTime(sectionStartTime());
    if (songBeginning) {
      music->setTime(0);
      curSec = 0;
    }
  }
  syncVocals();
  Conductor::songPosition = musicTime();
  updateCurStep();
  updateGrid();
  updateSectionUI();
  updateWaveform();
}

// Places the line by the time passed since the section's start. getYfromStrum() spreads 16 steps
// over the grid, so the result is divided by beats / 4: a section of 3 beats has 12 steps, and
// dividing by 0.75 brings step 12 to the bottom.
void ChartingState::strumLineUpdateY() {
  const double span = 16 * Conductor::stepCrochet;
  // fmod leaves a zoom smaller than the span as it is. The test keeps a zero span out of it, which
  // would give NaN.
  const double z = span > 0 ? std::fmod(zoom(), span) : zoom();
  strumLine->y = getYfromStrum((Conductor::songPosition - sectionStartTime()) / z) / (getSectionBeats() / 4);
}

void ChartingState::updateZoom() {
  const double z = zoom();
  std::string shown = "1 / " + kit::numberToString(z);
  // Zooms below 1 are shown the other way round: 4 reads "1 / 4", while 0.25 reads "4 / 1".
  if (z < 1) shown = kit::numberToString(std::floor(1 / z + 0.5)) + " / 1";
  zoomTxt->setText("Zoom: " + shown);
  reloadGridLayer();
}

// --- Editing operations ----------------------------------------------------------------------------

void ChartingState::addSection(double sectionBeats) {
  chartChanged();
  appendSection(*_song, sectionBeats);
}

// Keeps the whole chart as one JSON string under a single key, so each autosave replaces the one
// before it.
void ChartingState::autosaveSong() {
  kit::Save& save = kit::G::save();
  save.data.set("autosave", kit::Value(kit::toJson(_song->toDocument(), false)));
  // Written atomically: a save that cannot be written keeps the old file whole and says why, once.
  save.flush();
}

// Adds a note or event, selects it and refreshes the grid and the note fields. Each argument that
// is absent is taken from the editor: time from the hover cell, lane from the mouse, type from
// currentType. A negative lane means an event.
void ChartingState::addNote(std::optional<double> strum, std::optional<int> data, std::optional<int> type) {
  auto& mouse = kit::G::mouse();
  // The beats / 4 factor is the counterpart of the division in strumLineUpdateY(): the bottom of a
  // 3-beat grid must read as 12 steps, not 16. getStrumTime() counts from the section, hence the
  // added start time.
  double noteStrum = getStrumTime(dummyArrow->y * (getSectionBeats() / 4), false) + sectionStartTime();
  // The first column is the event column. With GRID_SIZE 40, x 30 gives floor(-0.25) = -1 and x 95
  // gives floor(1.375) = 1; plain truncation would turn the -0.25 into lane 0.
  int noteData = static_cast<int>(std::floor((mouse.x - GRID_SIZE) / static_cast<double>(GRID_SIZE)));
  int daType = currentType;
  if (strum) noteStrum = *strum;
  if (data) noteData = *data;
  if (type) daType = *type;

  // A type that is not in the map is stored as a null cell, not as a number.
  auto typeName = [&]() -> kit::Value {
    auto found = noteTypeIntMap.find(daType);
    return found == noteTypeIntMap.end() ? kit::Value() : kit::Value(found->second);
  };

  if (noteData < 0) {
    int event = 0;
    // atoi gives 0 for text that is no number, and an index outside the list also falls back to 0,
    // so eventStuff needs at least one entry.
    if (eventDropDown) event = std::atoi(eventDropDown->selectedId().c_str());
    if (event < 0 || static_cast<size_t>(event) >= eventStuff.size()) event = 0;
    const std::string v1 = value1InputText ? value1InputText->text() : std::string();
    const std::string v2 = value2InputText ? value2InputText->text() : std::string();
    if (!_song->events) _song->events = std::vector<ChartEventRow>{};
    _song->events->emplace_back(noteStrum, eventStuff[static_cast<size_t>(event)][0], v1, v2);
    // Events belong to the song, not to a section, so their reference carries section -1.
    curSelectedNote = ChartRowRef{ChartRowRef::Kind::Event, -1, _song->events->size() - 1};
    curEventSelected = 0;
  } else {
    ChartSection* section = sectionAt(*_song, curSec);
    if (!section) return;
    section->sectionNotes.emplace_back(noteStrum, noteData, 0.0, typeName());
    curSelectedNote = ChartRowRef{ChartRowRef::Kind::Note, curSec, section->sectionNotes.size() - 1};
  }
  changeEventSelected();

  // Ctrl adds a twin on the other side of the grid: lane 1 also fills 5, and lane 6 also fills 2.
  // The twin is appended after the selection was taken, so the first note stays selected.
  if (kit::G::keys().pressed(kit::Key::CONTROL) && noteData > -1) {
    if (ChartSection* section = sectionAt(*_song, curSec))
      section->sectionNotes.emplace_back(noteStrum, (noteData + 4) % 8, 0.0, typeName());
  }

  if (strumTimeInputText) strumTimeInputText->setText(kit::numberToString(noteStrum));
  updateGrid();
  updateNoteUI();
}

// For a single deletion. handleClick() calls removeRow() itself so that it can rebuild the grid
// once for a whole stack.
void ChartingState::deleteNote(const Note& note) {
  removeRow(note);
  updateGrid();
}

// Finds the chart row behind a drawn note and erases the first match, leaving the grid for the
// caller to rebuild. A note is looked for only in the current section.
void ChartingState::removeRow(const Note& note) {
  int data = note.noteData;
  ChartSection* section = sectionAt(*_song, curSec);
  // A drawn note knows its column and its side, while the row stores a lane from 0 to 7 whose
  // first four belong to the side named by mustHitSection. In a must-hit section, column 2 of the
  // other side is lane 6.
  if (data > -1 && (!section || note.mustPress != section->mustHitSection)) data += 4;

  // Keeps the selection on the same row. Removing the selected row clears it; removing row 3 while
  // row 5 of the same list is selected makes that row 4.
  auto removeAt = [&](ChartRowRef removed) {
    if (curSelectedNote == removed) {
      curSelectedNote.clear();
      if (removed.isEvent()) changeEventSelected();
    } else if (curSelectedNote.kind == removed.kind && curSelectedNote.section == removed.section &&
               curSelectedNote.index > removed.index) {
      --curSelectedNote.index;  // the rows behind the removed one move up
    }
  };

  if (note.noteData < 0) {
    if (_song->events) {
      auto& rows = *_song->events;
      for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].cell(0).isNumber() && rows[i].cell(0).asNumber() == note.strumTime) {
          removeAt(ChartRowRef{ChartRowRef::Kind::Event, -1, i});
          rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
    }
  } else if (section) {
    auto& rows = section->sectionNotes;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].cell(0).isNumber() && rows[i].cell(0).asNumber() == note.strumTime && rows[i].cell(1).isNumber() &&
          rows[i].cell(1).asNumber() == data) {
        removeAt(ChartRowRef{ChartRowRef::Kind::Note, curSec, i});
        // Must run before the erase, since afterwards rows[i] is the following row or past the
        // end.
        notesCopied.rowRemoved(curSec, i, rows[i]);
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
}

// Toggles lane d at the strum line: a note drawn under the receptor is deleted, otherwise one is
// added at time cs with type style.
void ChartingState::doANoteThing(double cs, int d, int style) {
  bool deleted = false;
  if (strumLineNotes && d >= 0 && static_cast<size_t>(d) < strumLineNotes->members.size()) {
    auto& receptor = strumLineNotes->members[static_cast<size_t>(d)];
    // A copy, because deleteNote() rebuilds the grid, and the list must not change under the loop
    // while its notes are in use.
    const std::vector<NotePtr> rendered = curRenderedNotes->members;
    bool overlapsAny = false;
    for (const auto& n : rendered)
      if (n && n->exists && n->alive && receptor->overlaps(*n)) overlapsAny = true;
    if (overlapsAny) {
      const kit::Point point{receptor->x + 1, strumLine->y + 1};
      for (const auto& n : rendered) {
        if (!n || !n->exists || !n->alive) continue;
        // Drawn notes carry columns 0 to 3, so lane 6 is compared as column 2; the receptor's own
        // x in the point tells the two sides apart.
        if (n->overlapsPoint(point) && n->noteData == d % 4) {
          deleteNote(*n);
          deleted = true;
          break;
        }
      }
    }
  }
  if (!deleted) addNote(cs, d, style);
}

// Adds to the length rather than setting it. A missing length counts as 0 and the result stops at
// 0: 100 ms less 125 ms gives 0, not -25.
void ChartingState::changeNoteSustain(double value) {
  if (ChartNoteRow* row = selectedNoteRow()) {
    if (row->cells.size() < 3) row->cells.resize(3);
    row->cells[2] = kit::Value(std::max(row->cell(2).asNumber(0) + value, 0.0));
  }
  updateNoteUI();
  updateGrid();
}

// Shows section sec. With updateMusic the music is paused and moved there; without it playback
// goes on, which is what update() needs when the play-head itself crosses into the section. A
// chart without sections is left alone.
void ChartingState::changeSection(int sec, bool updateMusic) {
  if (!_song || _song->notes.empty()) return;
  if (sec >= 0 && static_cast<size_t>(sec) < _song->notes.size()) {
    curSec = sec;
    if (updateMusic) {
      if (auto& music = kit::G::sound().music) {
        music->pause();
        music->setTime(sectionStartTime());
      }
      syncVocals();
      Conductor::songPosition = musicTime();
      updateCurStep();
    }
    const double blah1 = getSectionBeats();
    double blah2 = getSectionBeats(curSec + 1);
    // A next section that would start after the music ends counts as 0 beats. That differs from
    // the stored count when a next section was shown before, so the grid layer is built again.
    if (sectionStartTime(1) > musicLength()) blah2 = 0;
    if (blah1 != lastSecBeats || blah2 != lastSecBeatsNext)
      reloadGridLayer();
    else
      updateGrid();
    updateSectionUI();
  } else {
    // An index outside the chart becomes the call with default arguments, so stepping past the
    // last section leads round to the first.
    changeSection();
    return;
  }
  Conductor::songPosition = musicTime();
  updateWaveform();
}

void ChartingState::clearSong() {
  chartChanged();
  // The copied notes are told of each section while its rows still exist; clearAllNotes() comes
  // after.
  for (size_t i = 0; i < _song->notes.size(); ++i)
    if (_song->notes[i]) notesCopied.sectionCleared(static_cast<int>(i), _song->notes[i]->sectionNotes);
  clearAllNotes(*_song);
  // A reference to a note would point at a row that is gone, so it is dropped; a selected event
  // stays selected.
  curSelectedNote = curSelectedNote.isNote() ? ChartRowRef() : curSelectedNote;
  updateGrid();
}

// A stepper is checked through its inner text field, which may be absent.
bool ChartingState::typingBlocksKeys() const {
  for (const auto& input : blockPressWhileTypingOn)
    if (input && input->hasFocus()) return true;
  for (const auto& stepper : blockPressWhileTypingOnStepper)
    if (stepper && stepper->text_field && stepper->text_field->hasFocus()) return true;
  return false;
}

bool ChartingState::scrollingBlocksKeys() const {
  for (const auto& dropdown : blockPressWhileScrolling)
    if (dropdown && dropdown->isOpen()) return true;
  return false;
}

// --- The frame -------------------------------------------------------------------------------------

void ChartingState::handleClick() {
  auto& mouse = kit::G::mouse();
  auto& keys = kit::G::keys();
  if (!mouse.justPressed()) return;
  if (mouse.overlaps(*curRenderedNotes)) {
    // Every marker under the mouse is handled against the chart's rows, then the grid is rebuilt
    // once: a stack of notes costs one rebuild, not one per note.
    clickedNotes_.clear();
    for (const auto& n : curRenderedNotes->members)
      if (n && n->exists && n->alive && mouse.overlaps(*n)) clickedNotes_.push_back(n);
    // Ctrl wins when both keys are held, so the type is left alone.
    const bool select = keys.pressed(kit::Key::CONTROL), retype = !select && keys.pressed(kit::Key::ALT);
    for (const auto& note : clickedNotes_) {
      if (select || retype) {
        // Each pick replaces the one before, so the last marker of a stack ends up selected.
        // Retyping works on the row just picked and passes over events, for which
        // selectedNoteRow() gives nothing.
        pickRow(*note);
        if (ChartNoteRow* row = retype ? selectedNoteRow() : nullptr) {
          if (row->cells.size() < 4) row->cells.resize(4);
          auto found = noteTypeIntMap.find(currentType);
          row->cells[3] = found == noteTypeIntMap.end() ? kit::Value() : kit::Value(found->second);
        }
      } else {
        removeRow(*note);
      }
    }
    clickedNotes_.clear();
    if (select || retype) changeEventSelected();
    updateGrid();
    if (select || retype) updateNoteUI();
  } else {
    const double mx = mouse.x, my = mouse.y;
    // The height is worked out from the current section, at four rows a beat: 4 beats at GRID_SIZE
    // 40 and zoom 1 give 640. The edges themselves do not count as inside.
    if (mx > gridBG->x && mx < gridBG->x + gridBG->width && my > gridBG->y &&
        my < gridBG->y + GRID_SIZE * getSectionBeats() * 4 * zoom())
      addNote();
  }
}

// Pulses the selected note, dims those already passed and fires receptors and hit sounds. It
// compares songPosition with lastConductorPos, so it has to run after the first is read and before
// the second is overwritten.
void ChartingState::renderedNotePass(double elapsed) {
  // One sound per column in a frame, so a chord across both sides does not play the same column
  // twice.
  bool sounded[4] = {false, false, false, false};
  ChartSection* section = sectionAt(*_song, curSec);
  auto& music = kit::G::sound().music;
  const bool playing = music && music->playing();
  const ChartNoteRow* noteRow = selectedNoteRow();
  const ChartEventRow* eventRow = selectedEventRow();
  for (const auto& note : curRenderedNotes->members) {
    if (!note || !note->exists || !note->alive) continue;
    // Reset each frame, so notes brighten again when the play-head moves back before them.
    note->setAlpha(1);
    int lane = note->noteData;
    if (lane > -1 && (!section || note->mustPress != section->mustHitSection)) lane += 4;

    bool selected = false;
    // NAN equals nothing, so a row without a numeric time matches no marker.
    if (eventRow) selected = lane < 0 && eventRow->cell(0).asNumber(NAN) == note->strumTime;
    else if (noteRow)
      selected = noteRow->cell(0).asNumber(NAN) == note->strumTime && noteRow->cell(1).isNumber() &&
                 noteRow->cell(1).asNumber() == lane;
    if (selected) {
      colorSine += elapsed;
      // Swings between 0.4 and 1.0, a grey from 102 to 255, and repeats whenever colorSine grows
      // by 2.
      const double v = 0.7 + std::sin(M_PI * colorSine) * 0.3;
      const int c = std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255);
      note->setColor(0xFF000000u | (static_cast<uint32_t>(c) << 16) | (static_cast<uint32_t>(c) << 8) |
                     static_cast<uint32_t>(c));
    }

    if (note->strumTime <= Conductor::songPosition) {
      note->setAlpha(0.4);
      // A note fires once, in the frame whose span from just after the last position up to the
      // current one holds it. Going from 1000 to 1016, a note at 1016 fires now and one at 1000
      // already has. Nothing fires while paused.
      if (note->strumTime > lastConductorPos && playing && note->noteData > -1) {
        if (lane >= 0 && static_cast<size_t>(lane) < strumLineNotes->members.size()) {
          auto& receptor = strumLineNotes->members[static_cast<size_t>(lane)];
          receptor->playAnim("confirm", true);
          // The length is turned from milliseconds to seconds, so a 500 ms hold keeps the receptor
          // lit for 0.65.
          receptor->resetAnim = note->sustainLength / 1000 + 0.15;
        }
        const int k = ((note->noteData % 4) + 4) % 4;
        if (!sounded[k] && ((chartingOptions.playSoundBf && note->mustPress) ||
                            (chartingOptions.playSoundDad && !note->mustPress))) {
          const std::string name =
              _song->player1.value_or("") == "gf" ? "GF_" + std::to_string(k + 1) : std::string("hitsound");
          if (auto asset = Paths::sound(name)) {
            auto hit = kit::G::sound().play(asset);
            if (hit) hit->setPan(lane < 4 ? -0.3 : 0.3);
          }
          sounded[k] = true;
        }
      }
    }
  }
}

// Ticks when the beat number differs between the last position and this one, in either direction.
// At 120 BPM the interval is 0.5 s, so going from 490 to 510 ms takes 0.98 to 1.02 and ticks. A
// jump over several beats gives one tick.
void ChartingState::metronomeTick() {
  if (!chartingOptions.metronome || Conductor::songPosition == lastConductorPos) return;
  const double bpm = chartingOptions.metronomeBpm.value_or(_song->bpm);
  // Written as a negation so that a NaN tempo is turned away along with zero and negative ones.
  if (!(bpm > 0)) return;
  const double interval = 60 / bpm;
  const double offset = chartingOptions.metronomeOffset;
  auto beat = [&](double t) { return std::floor(((t + offset) / interval) / 1000); };
  if (beat(Conductor::songPosition) != beat(lastConductorPos)) {
    if (auto asset = Paths::sound("Metronome_Tick")) kit::G::sound().play(asset);
  }
}

// The position is read from the music twice: first to draw the line and hover cell that clicks and
// keys act on, then again because those may have moved it. Keys that leave the editor return at
// once and skip the rest of the frame, the base class update included.
void ChartingState::update(double elapsed) {
  auto& keys = kit::G::keys();
  auto& mouse = kit::G::mouse();
  auto& sound = kit::G::sound();
  auto music = [&]() -> kit::Sound* { return sound.music.get(); };

  // Past either end of the instrumental the editor rewinds (past the end, to the first section).
  auto musicBounds = [&]() {
    kit::Sound* m = music();
    if (!m) return;
    if (m->time() < 0) {
      m->pause();
      m->setTime(0);
    } else if (m->time() > m->length()) {
      m->pause();
      m->setTime(0);
      changeSection();
    }
  };
  // Leaves the music and the voices paused at the target. A target before 0 stops at 0, and one
  // past the end goes back to the start and the first section.
  auto moveMusic = [&](double target) {
    kit::Sound* m = music();
    if (!m) return;
    m->pause();
    if (target < 0) {
      m->setTime(0);
    } else if (target > m->length()) {
      m->setTime(0);
      changeSection();
    } else {
      m->setTime(target);
    }
    syncVocals();
  };
  // Returns the beat rounded to the nearest snap line and the number of lines in a beat. At
  // quantization 16 there are 4, so beat 2.3 snaps to 2.25 and its neighbours are 2.0 and 2.5.
  auto snappedBeat = [&]() {
    const double s = quantization / 4.0;
    return std::pair<double, double>{std::floor(s * curDecBeat + 0.5) / s, s};
  };

  // 1-3.
  curStep = recalculateSteps();
  musicBounds();
  Conductor::songPosition = musicTime();
  if (UI_songTitle) _song->song = UI_songTitle->text();
  strumLineUpdateY();
  for (auto& r : strumLineNotes->members) r->y = strumLine->y;
  mouse.visible = true;
  camPos->y = strumLine->y;

  // 4. Following the play-head into the next or previous section.
  if (!chartingOptions.disableAutoScrolling) {
    // Playing on past the last section appends a new one, so the chart grows with the music.
    // Passing false leaves the track running.
    if (std::ceil(strumLine->y) >= gridBG->height) {
      if (!sectionAt(*_song, curSec + 1)) addSection();
      changeSection(curSec + 1, false);
    } else if (strumLine->y < -10) {
      changeSection(curSec - 1, false);
    }
  }

  // 5. The hover cell.
  const double mx = mouse.x, my = mouse.y;
  // The hover cell must be settled before the click is handled, since addNote() takes its time
  // from dummyArrow->y.
  const bool inGrid = mx > gridBG->x && mx < gridBG->x + gridBG->width && my > gridBG->y &&
                      my < gridBG->y + GRID_SIZE * getSectionBeats() * 4 * zoom();
  if (inGrid) {
    dummyArrow->visible = true;
    dummyArrow->x = std::floor(mx / GRID_SIZE) * GRID_SIZE;
    // Shift follows the mouse exactly, which lets a note be placed between snap lines.
    if (keys.pressed(kit::Key::SHIFT)) {
      dummyArrow->y = my;
    } else {
      // The snap height shrinks as the snap gets finer: at GRID_SIZE 40, 16 gives 40, 32 gives 20
      // and 8 gives 80. The 16.0 keeps the division from being an integer one.
      const double g = GRID_SIZE / (quantization / 16.0);
      dummyArrow->y = std::floor(my / g) * g;
    }
  } else {
    dummyArrow->visible = false;
  }

  // 6. Clicks work whatever has the keyboard.
  handleClick();

  // 7. Keys are off while a field takes them, and the sound tray's keys with them.
  // The editors' shared guard holds the keys and the sound tray while an input has the focus; a
  // stepper's field does the same here.
  bool keysOn = !typingGuard(blockPressWhileTypingOn);
  if (keysOn && typingBlocksKeys()) {
    sound.muteKeys.clear();
    sound.volumeDownKeys.clear();
    sound.volumeUpKeys.clear();
    keysOn = false;
  }
  // An open drop-down holds the editor's keys only; the volume keys keep working.
  if (keysOn && scrollingBlocksKeys()) keysOn = false;

  if (keysOn) {
    // 8. Test play from this section.
    if (keys.justPressed(kit::Key::ESCAPE)) {
      autosaveSong();
      kit::G::switchState(LoadingState::getNextState(std::make_shared<EditorPlayState>(sectionStartTime())));
      return;
    }
    // 9. Play the chart.
    if (keys.justPressed(kit::Key::ENTER)) {
      autosaveSong();
      mouse.visible = false;
      // The play state gets the chart object being edited, not the autosaved text, so changes are
      // played as they stand.
      PlayState::SONG = _song;
      if (sound.music) sound.music->stop();
      if (vocals) vocals->stop();
      StageData::loadDirectory(*_song);
      kit::G::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), false));
      return;
    }
    // 10. Sustain of the selected note.
    if (selectedNoteRow()) {
      if (keys.justPressed(kit::Key::E)) changeNoteSustain(Conductor::stepCrochet);
      if (keys.justPressed(kit::Key::Q)) changeNoteSustain(-Conductor::stepCrochet);
    }
    // 11. Back to the editors menu.
    if (keys.justPressed(kit::Key::BACKSPACE)) {
      PlayState::chartingMode = false;
      MusicBeatState::switchState(Screens::make("editors.MasterEditorMenu"));
      if (auto menuMusic = Paths::musicSound("freakyMenu")) sound.playMusic(menuMusic);
      mouse.visible = false;
      return;
    }
    // 12. Zoom (Ctrl+Z keeps the zoom: there is no undo history to step through).
    if (keys.justPressed(kit::Key::Z) && !keys.pressed(kit::Key::CONTROL) && curZoom > 0) {
      --curZoom;
      updateZoom();
    }
    // The size is cast to int before 1 is taken off, since an unsigned 0 - 1 would wrap to a huge
    // limit.
    if (keys.justPressed(kit::Key::X) && curZoom < static_cast<int>(zoomList.size()) - 1) {
      ++curZoom;
      updateZoom();
    }
    // 13. Tab cycles the first three tabs.
    if (keys.justPressed(kit::Key::TAB)) {
      if (keys.pressed(kit::Key::SHIFT)) {
        int tab = UI_box->selected_tab() - 1;
        if (tab < 0) tab = 2;
        UI_box->selected_tab(tab);
      } else {
        int tab = UI_box->selected_tab() + 1;
        if (tab > 2) tab = 0;
        UI_box->selected_tab(tab);
      }
    }
    // 14. Play and pause.
    if (keys.justPressed(kit::Key::SPACE) && music()) {
      if (music()->playing()) {
        music()->pause();
        if (vocals) vocals->pause();
      } else {
        // The voices are put at the music's time before the music starts, so that both set off
        // from the same point.
        if (vocals) {
          vocals->play();
          vocals->pause();
          vocals->setTime(music()->time());
          vocals->play();
        }
        music()->play();
      }
    }
    // 15.
    if (keys.justPressed(kit::Key::R) && !keys.pressed(kit::Key::ALT)) resetSection(keys.pressed(kit::Key::SHIFT));
    // 16. The wheel.
    if (mouse.wheel != 0 && music()) {
      music()->pause();
      if (!mouseQuant) {
        // Turning the wheel up goes back in time. One notch is 0.8 of a step, or 100 ms when a
        // step is 125 ms.
        moveMusic(music()->time() - mouse.wheel * Conductor::stepCrochet * 0.8);
      } else {
        auto [beat, s] = snappedBeat();
        // The result goes to setTime() unconverted, in the unit of the track's own time. Moving
        // one line from the snapped beat lands on a snap line wherever the track stood.
        moveMusic(Conductor::beatToSeconds(mouse.wheel > 0 ? beat - 1 / s : beat + 1 / s));
      }
      syncVocals();
    }
    // 17. W and S.
    if ((keys.pressed(kit::Key::W) || keys.pressed(kit::Key::S)) && music()) {
      // Ctrl slows and Shift speeds up, with Ctrl winning. An elapsed of 0.02 moves 14 ms, 3.5 ms
      // with Ctrl and 56 ms with Shift. W wins over S when both are held.
      const double m = keys.pressed(kit::Key::CONTROL) ? 0.25 : keys.pressed(kit::Key::SHIFT) ? 4 : 1;
      const double d = elapsed * 700 * m;
      moveMusic(keys.pressed(kit::Key::W) ? music()->time() - d : music()->time() + d);
    }
    // 18. Up and Down by the snap.
    if (!vortex && (keys.justPressed(kit::Key::UP) || keys.justPressed(kit::Key::DOWN)) && music()) {
      music()->pause();
      updateCurStep();
      auto [beat, s] = snappedBeat();
      moveMusic(Conductor::beatToSeconds(keys.pressed(kit::Key::UP) ? beat - 1 / s : beat + 1 / s));
    }

    // 19. Snap, vortex editing, section jumps.
    const int style = keys.pressed(kit::Key::SHIFT) ? 3 : currentType;
    // Read once, so digit keys pressed in the same frame place their notes at the same time and
    // form a chord.
    const double conductorTime = Conductor::songPosition;
    if (keys.justPressed(kit::Key::RIGHT)) {
      ++curQuant;
      if (curQuant > static_cast<int>(quantizations.size()) - 1) curQuant = 0;
      quantization = quantizations[static_cast<size_t>(curQuant)];
    }
    if (keys.justPressed(kit::Key::LEFT)) {
      --curQuant;
      if (curQuant < 0) curQuant = static_cast<int>(quantizations.size()) - 1;
      quantization = quantizations[static_cast<size_t>(curQuant)];
    }
    quant->animation.play("q", true, false, curQuant);

    if (vortex) {
      for (int i = 0; i < 8; ++i)
        if (keys.justPressed(kDigitKeys[i])) doANoteThing(conductorTime, i, style);
      if ((keys.justPressed(kit::Key::UP) || keys.justPressed(kit::Key::DOWN)) && music()) {
        music()->pause();
        updateCurStep();
        auto [beat, s] = snappedBeat();
        const double target = Conductor::beatToSeconds(keys.pressed(kit::Key::UP) ? beat - 1 / s : beat + 1 / s);
        // The tween runs on for 0.1 s and may outlast the track, so it holds a weak reference.
        std::weak_ptr<kit::Sound> track = sound.music;
        kit::TweenOptions options;
        options.ease = kit::ease::circOut;
        kit::Tween::num(music()->time(), target, 0.1, options, [track](double v) {
          if (auto m = track.lock()) m->setTime(v);
        });
        syncVocals();
        if (ChartNoteRow* row = selectedNoteRow()) {
          const double start = std::trunc(row->cell(0).asNumber(0));
          bool held = false;
          for (int i = 0; i < 8; ++i) {
            if (!keys.pressed(kDigitKeys[i])) continue;
            held = true;
            // Only the digit of the selected note's own lane stretches it. With a target of 2000
            // ms, a start of 1000 and a step of 125, the length becomes 875.
            if (row->cell(1).isNumber() && row->cell(1).asNumber() == i) {
              if (row->cells.size() < 3) row->cells.resize(3);
              // A hold drawn upwards ends at the note: never a negative length.
              row->cells[2] = kit::Value(std::max(0.0, target - start - Conductor::stepCrochet));
            }
          }
          if (held) {
            updateGrid();
            updateNoteUI();
          }
        }
      }
    }

    const int shiftThing = keys.pressed(kit::Key::SHIFT) ? 4 : 1;
    if (keys.justPressed(kit::Key::D)) changeSection(curSec + shiftThing);
    if (keys.justPressed(kit::Key::A)) {
      // From the first section A goes round to the last. From a later one, a Shift jump that would
      // pass the start falls to changeSection()'s default instead.
      if (curSec <= 0)
        changeSection(static_cast<int>(_song->notes.size()) - 1);
      else
        changeSection(curSec - shiftThing);
    }
  }

  // 20. Every frame.
  _song->bpm = tempBpm;
  quant->visible = vortex;
  strumLineNotes->visible = vortex;
  // The keys may have moved the track, so its limits are checked again before the position is read
  // for the last time this frame.
  musicBounds();
  Conductor::songPosition = musicTime();
  strumLineUpdateY();
  camPos->y = strumLine->y;
  const bool playing = music() && music()->playing();
  for (auto& r : strumLineNotes->members) {
    r->y = strumLine->y;
    r->setAlpha(playing ? 1 : 0.35);
  }

  // 21. The read-out.
  std::string beatText = kit::numberToString(curDecBeat).substr(0, 4);
  bpmTxt->setText(kit::numberToString(roundDecimal(Conductor::songPosition / 1000, 2)) + " / " +
                  kit::numberToString(roundDecimal(musicLength() / 1000, 2)) + "\nSection: " + std::to_string(curSec) +
                  "\n\nBeat: " + beatText + "\n\nStep: " + std::to_string(curStep) +
                  "\n\nBeat Snap: " + std::to_string(quantization) + "th");

  // 22-24.
  renderedNotePass(elapsed);
  metronomeTick();
  // Has to follow the note pass and the metronome. Both look at the span from the last position to
  // this one, and set any earlier it would leave that span empty, with no sounds or ticks.
  lastConductorPos = Conductor::songPosition;
  MusicBeatState::update(elapsed);
}

}  // namespace brisko
