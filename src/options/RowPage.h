#pragma once
// What every overlay made of settings rows shares (the settings pages and the gameplay
// modifiers): the rows with their labels, check boxes and value texts, the selection, and the keys
// on the selected row after the first five frames: accept toggles a yes/no row, left/right step a
// number or string row (and a number runs once held for more than half a second), a release after a
// run is heard, reset restores every row. The overlay adds its own layout, back and extras through
// the hooks.
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatSubstate.h"
#include "kit/Group.h"
#include "kit/Reflect.h"
#include "kit/Value.h"
#include "objects/Alphabet.h"
#include "objects/AttachedText.h"
#include "options/CheckboxThingie.h"
#include "options/OptionRow.h"
#include "options/OptionsCommon.h"
#include "startup/Controls.h"

namespace brisko {

template <class Row>
class RowPage : public MusicBeatSubstate {
 public:
  std::shared_ptr<Row> curOption;  // none without rows
  int curSelected = 0;
  std::vector<std::shared_ptr<Row>> optionsArray;
  std::shared_ptr<kit::TypedGroup<Alphabet>> grpOptions;
  std::shared_ptr<kit::TypedGroup<CheckboxThingie>> checkboxGroup;  // a box's ID is its row's index
  std::shared_ptr<kit::TypedGroup<AttachedText>> grpTexts;          // a text's ID is its row's index
  int nextAccept = 5;  // frames left in which accept, left/right and reset are ignored
  double holdTime = 0;
  double holdValue = 0;

  void changeSelection(int change = 0) {
    const int count = static_cast<int>(optionsArray.size());
    if (count == 0) return;
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    for (size_t i = 0; i < grpOptions->members.size(); ++i) {
      auto& label = grpOptions->members[i];
      if (!label) continue;
      label->targetY = static_cast<double>(i) - curSelected;
      label->setAlpha(label->targetY == 0 ? 1 : 0.6);
    }
    for (auto& text : grpTexts->members)
      if (text) text->setAlpha(text->ID == curSelected ? 1 : 0.6);
    curOption = optionsArray[static_cast<size_t>(curSelected)];
    selected(*curOption);
    options::playSound("scrollMenu", 0.5);
  }

  // The end of a hold: a release after more than half a second is heard.
  void clearHold() {
    if (holdTime > 0.5) options::playSound("scrollMenu", 0.5);
    holdTime = 0;
  }

  void reloadCheckboxes() {
    for (auto& box : checkboxGroup->members) {
      if (!box || box->ID < 0 || static_cast<size_t>(box->ID) >= optionsArray.size()) continue;
      box->set_daValue(optionsArray[static_cast<size_t>(box->ID)]->getValue() == kit::Value(true));
    }
  }

  void updateTextFrom(OptionRow& option) { option.setText(option.displayText()); }

 protected:
  // The three groups, added in drawing order: value texts over labels, check boxes over both.
  void addGroups() {
    grpOptions = std::make_shared<kit::TypedGroup<Alphabet>>();
    this->add(grpOptions);
    grpTexts = std::make_shared<kit::TypedGroup<AttachedText>>();
    this->add(grpTexts);
    checkboxGroup = std::make_shared<kit::TypedGroup<CheckboxThingie>>();
    this->add(checkboxGroup);
  }

  // Row `index`'s label as a menu item, with its check box (yes/no rows) or its value text.
  void addRow(Row& row, int index, std::shared_ptr<Alphabet> label, double boxOffsetY, bool boldValue,
              double valueSize) {
    label->isMenuItem = true;
    label->targetY = index;
    grpOptions->add(label);
    if (row.get_type() == "bool") {
      auto box = std::make_shared<CheckboxThingie>(label->x - 105, label->y, row.getValue() == kit::Value(true));
      box->sprTracker = label;
      box->offsetY = boxOffsetY;
      box->ID = index;
      checkboxGroup->add(box);
    } else {
      auto value = std::make_shared<AttachedText>(OptionRow::valueText(row.getValue()), label->width + 80, 0,
                                                  boldValue, valueSize);
      value->sprTracker = label;
      value->copyAlpha = true;
      value->ID = index;
      grpTexts->add(value);
      row.setChild(value);
    }
  }

  // The keys on the selected row (once the first frames are over).
  void rowKeys(double elapsed) {
    if (nextAccept > 0 || !curOption) return;
    Controls& c = this->controls();
    Row& row = *curOption;
    if (row.get_type() == "bool") {
      if (c.ACCEPT()) {
        options::playSound("scrollMenu", 0.5);
        row.setValue(kit::Value(!(row.getValue() == kit::Value(true))));
        row.change();
        reloadCheckboxes();
      }
    } else if (c.UI_LEFT() || c.UI_RIGHT()) {
      stepValue(row, elapsed);
    } else if (c.UI_LEFT_R() || c.UI_RIGHT_R()) {
      clearHold();
    } else if (c.ACCEPT()) {
      accepted(row);
    }
    if (c.RESET()) resetAll();
  }

  // Hooks: a row became the selected one; a step may run the row's change function; a string row
  // moved; accept on a row that is not yes/no; a row went back to its default.
  virtual void selected(Row&) {}
  virtual bool changesOnStep(Row&) { return true; }
  virtual void cycled(Row&) {}
  virtual void accepted(Row&) {}
  virtual void restored(Row&) {}

 private:
  void stepValue(Row& row, double elapsed) {
    Controls& c = this->controls();
    const std::string type = row.get_type();
    const bool pressed = c.UI_LEFT_P() || c.UI_RIGHT_P();
    if (holdTime > 0.5 || pressed) {
      if (pressed) {
        if (type == "string") {
          row.cycleOption(c.UI_LEFT_P() ? -1 : 1);
          cycled(row);
        } else {
          row.stepNumber(c.UI_LEFT() ? -row.changeValue : row.changeValue, holdValue);
        }
        updateTextFrom(row);
        if (changesOnStep(row)) row.change();
        options::playSound("scrollMenu", 0.5);
      } else if (type != "string") {
        row.runNumber(row.scrollSpeed * elapsed * (c.UI_LEFT() ? -1 : 1), holdValue);
        updateTextFrom(row);
        row.change();
      }
    }
    if (type != "string") holdTime += elapsed;
  }

  void resetAll() {
    for (auto& option : optionsArray) {
      Row& row = *option;
      row.restoreDefault();
      if (row.get_type() != "bool") updateTextFrom(row);
      restored(row);
      row.change();
    }
    options::playSound("cancelMenu", 1);
    reloadCheckboxes();
  }
};

// The members scripts reach on every such overlay, registered on `Page`'s class.
template <class Page>
void registerRowPage(kit::ClassBuilder<Page>& cls) {
  cls.readonly("curOption", [](Page& p) { return kit::Value::object(p.curOption); });
  cls.field("curSelected", &Page::curSelected);
  cls.readonly("grpOptions", [](Page& p) { return kit::Value::object(p.grpOptions); });
  cls.readonly("checkboxGroup", [](Page& p) { return kit::Value::object(p.checkboxGroup); });
  cls.readonly("grpTexts", [](Page& p) { return kit::Value::object(p.grpTexts); });
  cls.field("nextAccept", &Page::nextAccept);
  cls.field("holdTime", &Page::holdTime);
  cls.field("holdValue", &Page::holdValue);
  cls.method("changeSelection", [](Page& p, int change) { p.changeSelection(change); });
  cls.method("clearHold", [](Page& p) { p.clearHold(); });
  cls.method("reloadCheckboxes", [](Page& p) { p.reloadCheckboxes(); });
}

}  // namespace brisko
