// The chart editor's Note tab: the selected note's sustain and time, and the note type new notes
// take (the built-in types, then the mods' custom ones).
#include <cstdlib>

#include "core/Conductor.h"
#include "editors/ChartingState.h"
#include "editors/ChartingTabs.h"

namespace brisko {

using namespace charting_tabs;

namespace {

int idOrZero(const std::string& id) {
  if (id.empty() || id.size() > 9) return 0;
  for (char c : id)
    if (c < '0' || c > '9') return 0;
  return std::atoi(id.c_str());
}

}  // namespace

void ChartingState::addNoteUI() {
  auto tab = newPage("Note");

  stepperSusLength = stepper(10, 25, Conductor::stepCrochet / 2, 0, 0, Conductor::stepCrochet * 64, 0);
  stepperSusLength->setValue(0);
  stepperSusLength->name = "note_susLength";
  blockPressWhileTypingOnStepper.push_back(stepperSusLength);

  strumTimeInputText = std::make_shared<kit::InputText>(10, 65, 180, "0");
  blockPressWhileTypingOn.push_back(strumTimeInputText);

  // The type tables: the built-in types, then each custom type file of the mods once, numbered on.
  fillNoteTypeTables();
  std::vector<std::string> display(noteTypeList.begin(), noteTypeList.end());
  int counter = static_cast<int>(noteTypeList.size());
  for (const std::string& folder : modFolders("custom_notetypes/", false)) {
    for (const std::string& file : filesIn(folder, ".lua")) {
      const std::string name = file.substr(0, file.size() - 4);
      if (noteTypeMap.count(name)) continue;
      display.push_back(name);
      noteTypeMap[name] = counter;
      noteTypeIntMap[counter] = name;
      ++counter;
    }
  }
  for (size_t i = 1; i < display.size(); ++i) display[i] = std::to_string(i) + ". " + display[i];

  noteTypeDropDown = std::make_shared<FlxUIDropDownMenuCustom>(
      10, 105, FlxUIDropDownMenuCustom::makeStrIdLabelArray(display, true), [this](const std::string& id) {
        currentType = idOrZero(id);
        if (ChartNoteRow* row = selectedNoteRow()) {
          if (row->cells.size() < 4) row->cells.resize(4);
          auto found = noteTypeIntMap.find(currentType);
          row->cells[3] = found == noteTypeIntMap.end() ? kit::Value() : kit::Value(found->second);
          updateGrid();
        }
      });
  blockPressWhileScrolling.push_back(noteTypeDropDown);

  tab->add(label(10, 10, "Sustain length:"));
  tab->add(label(10, 50, "Strum time (in miliseconds):"));
  tab->add(label(10, 90, "Note type:"));
  tab->add(stepperSusLength);
  tab->add(strumTimeInputText);
  tab->add(noteTypeDropDown);
  UI_box->addGroup(tab);
}

}  // namespace brisko
