// The chart editor's selection shown in the tabs: the selected row in the Note and Events tabs, the
// current section in the Section tab, the health icons above the grid, and the shown event of an
// event row.
#include <algorithm>
#include <cstdlib>

#include "editors/ChartingState.h"
#include "kit/Value.h"

namespace brisko {

namespace {

// The whole number an id reads as, or none.
std::optional<int> idNumber(const std::string& id) {
  // Nine characters at most keep the number within int: 999999999 fits, while ten digits might
  // not, and atoi has no defined result on overflow.
  if (id.empty() || id.size() > 9) return std::nullopt;
  size_t i = id[0] == '-' ? 1 : 0;
  // A lone "-" has no digits after the sign and is no number; "-12" passes and reads as -12.
  if (i == id.size()) return std::nullopt;
  for (size_t k = i; k < id.size(); ++k)
    if (id[k] < '0' || id[k] > '9') return std::nullopt;
  return std::atoi(id.c_str());
}

}  // namespace

void ChartingState::setAllLabelsOffset(kit::Button& button, double x, double y) {
  for (auto& point : button.labelOffsets) point.set(x, y);
}

// Copies the selected row into the fields of the Note and Events tabs, and leaves them as they are
// when nothing is selected. Widgets are tested one by one, so a call before the tabs are built
// does no harm to them.
void ChartingState::updateNoteUI() {
  if (!curSelectedNote.isSet()) return;
  if (ChartNoteRow* row = selectedNoteRow()) {
    if (stepperSusLength) stepperSusLength->setValue(row->cell(2).asNumber(0));
    // A row without a type leaves both currentType and the drop-down as they were, so new notes go
    // on taking the type chosen before.
    if (row->cells.size() > 3 && !row->cell(3).isNull()) {
      // A cell that is not a string is looked up by its text form.
      const std::string type = row->cell(3).isString() ? row->cell(3).asString() : row->cell(3).toString();
      auto found = noteTypeMap.find(type);
      // The label must match the one addNoteUI made: a type numbered 5 and named "Foo" reads "5.
      // Foo". An unknown name falls back to type 0 and an empty label.
      currentType = found == noteTypeMap.end() ? 0 : found->second;
      if (noteTypeDropDown)
        noteTypeDropDown->setSelectedLabel(currentType <= 0 ? std::string()
                                                            : std::to_string(currentType) + ". " + type);
    }
  } else if (ChartEventRow* row = selectedEventRow()) {
    // An event row whose list is empty, or shorter than the shown index, shows nothing of an event.
    if (curEventSelected >= 0 && static_cast<size_t>(curEventSelected) < row->eventCount()) {
      const size_t i = static_cast<size_t>(curEventSelected);
      if (eventDropDown) {
        eventDropDown->setSelectedLabel(row->eventName(i));
        // The drop-down's id is a row number in eventStuff. Row 0 or an id outside the table
        // leaves the description text unchanged.
        const auto selected = idNumber(eventDropDown->selectedId());
        if (selected && *selected > 0 && static_cast<size_t>(*selected) < eventStuff.size() && descText)
          descText->setText(eventStuff[static_cast<size_t>(*selected)][1]);
      }
      if (value1InputText) value1InputText->setText(row->value1(i));
      if (value2InputText) value2InputText->setText(row->value2(i));
    }
  }
  const kit::Value* time = nullptr;
  if (ChartNoteRow* row = selectedNoteRow()) time = &row->cell(0);
  if (ChartEventRow* row = selectedEventRow()) time = &row->cell(0);
  if (time && strumTimeInputText) strumTimeInputText->setText(time->isNull() ? "null" : time->toString());
}

void ChartingState::updateSectionUI() {
  const ChartSection* section = _song ? chartSectionAt(*_song, curSec) : nullptr;
  if (stepperBeats) stepperBeats->setValue(getSectionBeats());
  if (check_mustHitSection) check_mustHitSection->checked = section && section->mustHitSection;
  if (check_gfSection) check_gfSection->checked = section && section->gfSection;
  if (check_altAnim) check_altAnim->checked = section && section->altAnim;
  if (check_changeBPM) check_changeBPM->checked = section && section->changeBPM;
  // A section with no bpm of its own shows 0 here, whether or not it changes tempo.
  if (stepperSectionBPM) stepperSectionBPM->setValue(section && section->bpm ? *section->bpm : 0.0);
  updateHeads();
}

// Puts player1's icon on the left in a must-hit section and player2's there otherwise. An icon
// that can't be loaded leaves the present one in place, and the gf icon goes on last so that it
// overrides the left one.
void ChartingState::updateHeads() {
  if (!_song || !leftIcon || !rightIcon) return;
  const auto iconP1 = loadHealthIconFromCharacter(_song->player1.value_or(""));
  const auto iconP2 = loadHealthIconFromCharacter(_song->player2.value_or(""));
  const ChartSection* section = chartSectionAt(*_song, curSec);
  const bool mustHit = section && section->mustHitSection;
  const auto& left = mustHit ? iconP1 : iconP2;
  const auto& right = mustHit ? iconP2 : iconP1;
  if (left) leftIcon->changeIcon(*left);
  if (right) rightIcon->changeIcon(*right);
  if (section && section->gfSection) leftIcon->changeIcon("gf");
}

void ChartingState::changeEventSelected(int change) {
  if (ChartEventRow* row = selectedEventRow()) {
    const int count = static_cast<int>(row->eventCount());
    // Steps past an end wrap to the other: with 3 events, 2 + 1 goes to 0 and 0 - 1 goes to 2. A
    // bigger step lands on that end too, not on a remainder.
    curEventSelected += change;
    if (curEventSelected < 0) curEventSelected = count - 1;
    if (curEventSelected >= count) curEventSelected = 0;
    if (curEventSelected < 0) curEventSelected = 0;  // an empty list: nothing to show past its end
    if (selectedEventText)
      selectedEventText->setText("Selected Event: " + std::to_string(count == 0 ? 0 : curEventSelected + 1) + " / " +
                                 std::to_string(count));
  } else {
    curEventSelected = 0;
    if (selectedEventText) selectedEventText->setText("Selected Event: None");
  }
  updateNoteUI();
}

void ChartingState::clearEvents() {
  // The selection is an index into the list being emptied, so it goes first; a selected note is
  // kept.
  if (curSelectedNote.isEvent()) curSelectedNote.clear();
  _song->events = std::vector<ChartEventRow>{};
  updateGrid();
}

// Keeps the selection on the same event after rows are taken out. The indexes must be sorted
// ascending and count from before the removal: with {1, 4} removed, a selected 5 has two rows gone
// below it and becomes 3, while a selected 4 is cleared.
void ChartingState::eventsRemoved(const std::vector<size_t>& removed) {
  if (!curSelectedNote.isEvent() || removed.empty()) return;
  if (std::binary_search(removed.begin(), removed.end(), curSelectedNote.index)) {
    curSelectedNote.clear();
    return;
  }
  curSelectedNote.index -= static_cast<size_t>(
      std::lower_bound(removed.begin(), removed.end(), curSelectedNote.index) - removed.begin());
}

// Each place in order holds the row's old index, so the position where the old index is found is
// the new one: with {2, 0, 1}, a selected 0 becomes 1. An old index that isn't listed clears the
// selection, and an empty order means nothing moved.
void ChartingState::eventsMoved(const std::vector<size_t>& order) {
  if (!curSelectedNote.isEvent() || order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), curSelectedNote.index);
  if (at == order.end()) {
    curSelectedNote.clear();
    return;
  }
  curSelectedNote.index = static_cast<size_t>(at - order.begin());
}

}  // namespace brisko
