// The chart editor's Section tab: the current section's flags, beats and tempo, and the section
// operations (copy, paste, clear, swap, copy from an earlier section, duet, mirror).
#include <cmath>

#include "core/Conductor.h"
#include "editors/ChartingState.h"
#include "editors/ChartingTabs.h"

namespace brisko {

using namespace charting_tabs;

// Builds the page that shows and edits the current section. The check boxes and steppers are
// filled from the chart here and refreshed later by updateSectionUI, while the buttons act on
// whatever section curSec names at the moment of the press. Copy fills notesCopied; paste and
// clear read the Notes and Events boxes to decide what to touch. Paste and copy-last skip the
// redraw when their helper returns false, and clear mends the selection before the grid is drawn
// again. The chart must be set first, since _song is dereferenced untested; a missing section
// merely leaves the flag boxes unticked.
void ChartingState::addSectionUI() {
  auto tab = newPage("Section");
  const ChartSection* section = chartSectionAt(*_song, curSec);

  check_mustHitSection = std::make_shared<kit::CheckBox>(10, 15, nullptr, nullptr, "Must hit section", 100);
  check_mustHitSection->name = "check_mustHit";
  check_mustHitSection->checked = section && section->mustHitSection;

  check_gfSection = std::make_shared<kit::CheckBox>(10, check_mustHitSection->y + 22, nullptr, nullptr, "GF section", 100);
  check_gfSection->name = "check_gf";
  check_gfSection->checked = section && section->gfSection;

  check_altAnim = std::make_shared<kit::CheckBox>(check_gfSection->x + 120, check_gfSection->y, nullptr, nullptr,
                                                  "Alt Animation", 100);
  check_altAnim->checked = section && section->altAnim;
  check_altAnim->name = "check_altAnim";

  stepperBeats = stepper(10, 100, 1, 4, 1, 6, 2);
  stepperBeats->setValue(getSectionBeats());
  stepperBeats->name = "section_beats";
  blockPressWhileTypingOnStepper.push_back(stepperBeats);

  check_changeBPM = std::make_shared<kit::CheckBox>(10, stepperBeats->y + 30, nullptr, nullptr, "Change BPM", 100);
  check_changeBPM->checked = section && section->changeBPM;
  check_changeBPM->name = "check_changeBPM";

  stepperSectionBPM = stepper(10, check_changeBPM->y + 20, 1, Conductor::bpm, 0, 999, 1);
  // A section that changes tempo shows its own bpm, or 0 when none is stored. Otherwise the
  // stepper shows the tempo the Conductor is running at.
  if (check_changeBPM->checked)
    stepperSectionBPM->setValue(section && section->bpm ? *section->bpm : 0.0);
  else
    stepperSectionBPM->setValue(Conductor::bpm);
  stepperSectionBPM->name = "section_bpm";
  blockPressWhileTypingOnStepper.push_back(stepperSectionBPM);

  // What paste and clear act on.
  auto checkNotes = std::make_shared<kit::CheckBox>(10, 215, nullptr, nullptr, "Notes", 100);
  checkNotes->checked = true;
  auto checkEvents = std::make_shared<kit::CheckBox>(checkNotes->x + 100, checkNotes->y, nullptr, nullptr, "Events", 100);
  checkEvents->checked = true;
  // The handlers below hold plain pointers, which keep nothing alive. Once this function returns,
  // the boxes last only as long as the tab they are added to holds them.
  kit::CheckBox* notesBox = checkNotes.get();
  kit::CheckBox* eventsBox = checkEvents.get();

  auto copyButton = button(10, 190, "Copy Section", [this] {
    notesCopied = copySection(*_song, curSec);
    sectionToCopy = curSec;
  });
  auto pasteButton = button(copyButton->x + 100, copyButton->y, "Paste Section", [this, notesBox, eventsBox] {
    if (!pasteSection(*_song, curSec, notesCopied, notesBox->checked, eventsBox->checked, Conductor::stepCrochet))
      return;
    chartChanged();
    updateGrid();
  });
  auto clearButton = redButton(pasteButton->x + 100, pasteButton->y, "Clear", [this, notesBox, eventsBox] {
    if (notesBox->checked) {
      // Has to come before clearSection, while the section still holds the rows that are passed on
      // to the copied notes.
      if (const ChartSection* s = chartSectionAt(*_song, curSec)) notesCopied.sectionCleared(curSec, s->sectionNotes);
      // A selected note in another section stays selected; one in this section would point at a
      // row that is about to go.
      if (curSelectedNote.isNote() && curSelectedNote.section == curSec) curSelectedNote.clear();
    }
    // clearSection returns the indexes of the event rows it took out, and eventsRemoved uses them
    // to shift or drop a selected event.
    eventsRemoved(clearSection(*_song, curSec, notesBox->checked, eventsBox->checked));
    chartChanged();
    updateGrid();
    updateNoteUI();
  });

  auto swapButton = button(10, checkNotes->y + 40, "Swap section", [this] {
    swapSection(*_song, curSec);
    updateGrid();
  });

  auto copyCount = stepper(110, swapButton->y + 30, 1, 1, -999, 999, 0);
  blockPressWhileTypingOnStepper.push_back(copyCount);
  kit::NumericStepper* countStepper = copyCount.get();
  auto copyLastButton = button(10, swapButton->y + 30, "Copy last section", [this, countStepper] {
    const double v = countStepper->value();
    // Casting NaN or infinity to int is undefined, so those count as 0. A fraction is cut toward
    // zero: 2.7 gives 2.
    const int count = std::isfinite(v) ? static_cast<int>(v) : 0;
    if (!copyLastSection(*_song, curSec, count, Conductor::stepCrochet)) return;
    chartChanged();
    updateGrid();
  });
  copyLastButton->setGraphicSize(80, 30);
  copyLastButton->updateHitbox();
  // The stepper is built before the button because the button's handler needs its pointer, and is
  // then lined up with it: 10 + 100 = 110.
  copyCount->setX(copyLastButton->x + 100);

  auto duetButton = button(10, copyLastButton->y + 45, "Duet Notes", [this] {
    duetSection(*_song, curSec);
    updateGrid();
  });
  auto mirrorButton = button(duetButton->x + 100, duetButton->y, "Mirror Notes", [this] {
    mirrorSection(*_song, curSec);
    updateGrid();
  });

  tab->add(label(stepperBeats->x, stepperBeats->y - 15, "Beats per Section:"));
  tab->add(stepperBeats);
  tab->add(stepperSectionBPM);
  tab->add(check_mustHitSection);
  tab->add(check_gfSection);
  tab->add(check_altAnim);
  tab->add(check_changeBPM);
  tab->add(copyButton);
  tab->add(pasteButton);
  tab->add(clearButton);
  tab->add(checkNotes);
  tab->add(checkEvents);
  tab->add(swapButton);
  tab->add(copyCount);
  tab->add(copyLastButton);
  tab->add(duetButton);
  tab->add(mirrorButton);
  UI_box->addGroup(tab);
}

}  // namespace brisko
