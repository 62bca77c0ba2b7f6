/*
 * Lists the key bindings in two columns and lets the player move among them, rebind one or reset
 * them all. Three sequences must stay in step: optionShit and grpOptions share row indexes, while
 * grpInputs and grpInputsAlt hold one text per binding row only, so getInputTextNum() converts
 * between the two. update() is in one of two modes, chosen by rebindingKey: moving around the list
 * or waiting for a key. Each change to the bindings goes into ClientPrefs::keyBinds first and is
 * then shown by reloadKeys().
 */
#include "options/ControlsSubState.h"

#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Reflect.h"
#include "objects/Alphabet.h"
#include "objects/AttachedText.h"
#include "options/OptionsCommon.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/InputFormatter.h"

namespace brisko {

using kit::Value;

int ControlsSubState::curSelected = -1;
bool ControlsSubState::curAlt = false;
std::string ControlsSubState::defaultKey = "Reset to Default Keys";

const std::vector<std::vector<std::string>> ControlsSubState::kRows{
    {"NOTES"},        {"Left", "note_left"},   {"Down", "note_down"},   {"Up", "note_up"},
    {"Right", "note_right"}, {""},             {"UI"},                  {"Left", "ui_left"},
    {"Down", "ui_down"}, {"Up", "ui_up"},      {"Right", "ui_right"},   {""},
    {"Reset", "reset"}, {"Accept", "accept"},  {"Back", "back"},        {"Pause", "pause"},
    {""},             {"VOLUME"},              {"Mute", "volume_mute"}, {"Up", "volume_up"},
    {"Down", "volume_down"}, {""},             {"DEBUG"},               {"Key 1", "debug_1"},
    {"Key 2", "debug_2"},
};

namespace {

// The two keys of a binding; a missing slot reads as no key.
std::pair<int, int> pairOf(const std::string& id) {
  const std::vector<int> keys = ClientPrefs::keysOf(id);
  return {keys.size() > 0 ? keys[0] : -1, keys.size() > 1 ? keys[1] : -1};
}

}  // namespace

ControlsSubState::ControlsSubState() : optionShit(kRows) {
  options::addBackdrop(*this);
  grpOptions = std::make_shared<kit::TypedGroup<Alphabet>>();
  add(grpOptions);
  // These two rows go into the page's own list, so the shared kRows stays as it is.
  optionShit.push_back({""});
  optionShit.push_back({defaultKey});

  for (size_t i = 0; i < optionShit.size(); ++i) {
    const int row = static_cast<int>(i);
    // Passing true makes the reset row count as unselectable here, so it is centred like the
    // titles even though it can be selected.
    const bool centred = unselectableCheck(row, true);
    const bool isReset = optionShit[i][0] == defaultKey;
    auto text = std::make_shared<Alphabet>(0, 10.0 * row, optionShit[i][0], !centred || isReset, false);
    text->isMenuItem = true;
    text->yMult = 60;
    text->targetY = row;
    if (centred) {
      text->screenCenter(kit::Axes::X);
      text->forceX = text->x;
      text->yAdd = -55;
    } else {
      text->forceX = 200;
      text->setX(200);
    }
    grpOptions->add(text);
    if (optionShit[i].size() > 1) {
      addBindTexts(text, row);
      ++bindLength;
      // Only the first opening finds -1 here and takes the first binding row, row 1. Later
      // openings keep the static selection.
      if (curSelected < 0) curSelected = row;
    }
  }
  changeSelection();
}

ControlsSubState::~ControlsSubState() = default;

bool ControlsSubState::unselectableCheck(int row, bool resetRow) const {
  if (row < 0 || static_cast<size_t>(row) >= optionShit.size()) return true;
  const auto& r = optionShit[static_cast<size_t>(row)];
  // For the reset row the answer is simply `resetRow`. Callers pass true when they mean "has no
  // key texts" and leave it false when they ask whether the cursor may stop here.
  if (!r.empty() && r[0] == defaultKey) return resetRow;
  return r.size() < 2;
}

int ControlsSubState::getInputTextNum() const {
  int num = 0;
  // With the UI "Left" row selected (row 7), rows 1 to 4 are the binding rows above it, so the
  // result is 4, the fifth entry in either key list.
  for (int i = 0; i < curSelected && static_cast<size_t>(i) < optionShit.size(); ++i)
    if (optionShit[static_cast<size_t>(i)].size() > 1) ++num;
  return num;
}

void ControlsSubState::changeSelection(int change) {
  const int count = static_cast<int>(optionShit.size());
  // A stored row that is out of range or not selectable is moved on to the next selectable one.
  if (change == 0 && unselectableCheck(curSelected)) change = 1;
  // Steps over titles and blanks and wraps at both ends: moving up from row 1 passes title row 0
  // and lands on the reset row at the bottom. The try limit ends the loop even if no row could be
  // selected.
  for (int tries = 0; tries <= count; ++tries) {
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    if (!unselectableCheck(curSelected)) break;
  }
  highlight();
  options::playSound("scrollMenu", 0.5);
}

void ControlsSubState::highlight() {
  // All key texts are dimmed first, since only the active one is brightened below.
  for (auto& t : grpInputs) t->setAlpha(0.6);
  for (auto& t : grpInputsAlt) t->setAlpha(0.6);
  for (size_t k = 0; k < grpOptions->members.size(); ++k) {
    auto& text = grpOptions->members[k];
    if (!text) continue;
    // Rows are placed relative to the selection, so the selected row has targetY 0 and the one
    // above it -1.
    text->targetY = static_cast<double>(k) - curSelected;
    if (unselectableCheck(static_cast<int>(k))) continue;
    text->setAlpha(0.6);
    if (text->targetY == 0) {
      text->setAlpha(1);
      if (optionShit[k].size() > 1)
        if (auto key = activeText()) key->setAlpha(1);
    }
  }
}

std::shared_ptr<AttachedText> ControlsSubState::activeText() const {
  const auto& list = curAlt ? grpInputsAlt : grpInputs;
  const int num = getInputTextNum();
  // The reset row has no key texts, so it gives null here, as does an index past the end of the
  // list. Callers check for that.
  if (unselectableCheck(curSelected, true) || num < 0 || static_cast<size_t>(num) >= list.size()) return nullptr;
  return list[static_cast<size_t>(num)];
}

void ControlsSubState::changeAlt() {
  curAlt = !curAlt;
  // On the reset row only the column flag flips. The new column shows once a binding row is
  // selected.
  if (!unselectableCheck(curSelected, true)) {
    const size_t num = static_cast<size_t>(getInputTextNum());
    if (num < grpInputs.size()) grpInputs[num]->setAlpha(curAlt ? 0.6 : 1);
    if (num < grpInputsAlt.size()) grpInputsAlt[num]->setAlpha(curAlt ? 1 : 0.6);
  }
  options::playSound("scrollMenu", 0.5);
}

void ControlsSubState::addBindTexts(const std::shared_ptr<Alphabet>& rowText, int row) {
  const auto [first, second] = pairOf(optionShit[static_cast<size_t>(row)][1]);
  const struct {
    int key;
    double offsetX;
    std::vector<std::shared_ptr<AttachedText>>* list;
  } slots[] = {{first, 400, &grpInputs}, {second, 650, &grpInputsAlt}};
  // Each call appends one text to both lists, even for an empty slot. Calling this in row order is
  // what keeps the lists aligned with getInputTextNum().
  for (const auto& s : slots) {
    auto text = std::make_shared<AttachedText>(InputFormatter::getKeyName(s.key), s.offsetX, -55, false, 1);
    text->setPosition(rowText->x + s.offsetX, rowText->y - 55);
    text->sprTracker = rowText;
    s.list->push_back(text);
    add(text);
  }
}

void ControlsSubState::reloadKeys() {
  for (auto* list : {&grpInputs, &grpInputsAlt}) {
    for (auto& text : *list) {
      text->kill();
      remove(text, true);
      text->destroy();
      // The text is already destroyed, but this reference keeps its memory alive until the next
      // update() for code still holding a pointer to it this frame.
      retired_.push_back(text);
    }
    list->clear();
  }
  // Walks the rows from the top again, so the rebuilt lists have the same order as the ones made
  // in the constructor.
  for (size_t i = 0; i < optionShit.size() && i < grpOptions->members.size(); ++i)
    if (!unselectableCheck(static_cast<int>(i), true)) addBindTexts(grpOptions->members[i], static_cast<int>(i));
  highlight();
}

void ControlsSubState::update(double elapsed) {
  retired_.clear();  // last frame is over
  Controls& c = controls();
  if (!rebindingKey) {
    if (c.UI_UP_P()) changeSelection(-1);
    if (c.UI_DOWN_P()) changeSelection(1);
    if (c.UI_LEFT_P() || c.UI_RIGHT_P()) changeAlt();
    if (c.BACK()) {
      ClientPrefs::reloadControls();
      close();
      options::playSound("cancelMenu", 1);
    }
    // nextAccept starts at 5 and drops by one per update, so an accept press during the first five
    // updates is ignored.
    if (c.ACCEPT() && nextAccept <= 0) {
      if (optionShit[static_cast<size_t>(curSelected)][0] == defaultKey) {
        // A clone is taken because rebinding writes into keyBinds. Sharing the object would change
        // the defaults as well.
        ClientPrefs::keyBinds = ClientPrefs::defaultKeys.clone();
        reloadKeys();
        changeSelection();
        options::playSound("confirmMenu", 1);
      } else if (!unselectableCheck(curSelected)) {
        bindingTime = 0;
        // Keys are read in the other branch, which runs from the next update on, so the accept
        // press that started the wait is not itself taken as the new key.
        rebindingKey = true;
        if (auto key = activeText()) key->setAlpha(0);
        options::playSound("scrollMenu", 0.5);
      }
    }
  } else {
    const int key = kit::G::keys().firstJustPressed();
    if (key != -1) {
      const std::string& id = optionShit[static_cast<size_t>(curSelected)][1];
      auto [first, second] = pairOf(id);
      // One action never holds the same key twice: with A and B bound, pressing A in the second
      // column gives no key and A. Other actions that use the same key are left alone.
      if (curAlt) {
        second = key;
        if (first == key) first = -1;
      } else {
        first = key;
        if (second == key) second = -1;
      }
      ClientPrefs::keyBinds.set(id, Value::array({Value(first), Value(second)}));
      reloadKeys();
      options::playSound("confirmMenu", 1);
      rebindingKey = false;
    }
    bindingTime += elapsed;
    // Running out of time writes nothing to keyBinds. The text hidden at the start of the wait
    // only has to be made opaque again.
    if (bindingTime > 5) {
      if (auto text = activeText()) text->setAlpha(1);
      options::playSound("scrollMenu", 0.5);
      rebindingKey = false;
      bindingTime = 0;
    }
  }
  if (nextAccept > 0) --nextAccept;
  MusicBeatSubstate::update(elapsed);
}

void ControlsSubState::destroy() {
  MusicBeatSubstate::destroy();
  retired_.clear();
}

KIT_REFLECT_CLASS(ControlsSubState, "options.ControlsSubState") {
  using C = ControlsSubState;
  cls.base<MusicBeatSubstate>();
  cls.staticVar("curSelected", &C::curSelected);
  cls.staticVar("curAlt", &C::curAlt);
  cls.staticVar("defaultKey", &C::defaultKey);
  cls.field("bindLength", &C::bindLength);
  cls.readonly("grpOptions", [](C& p) { return Value::object(p.grpOptions); });
  cls.field("rebindingKey", &C::rebindingKey);
  cls.field("nextAccept", &C::nextAccept);
  cls.field("bindingTime", &C::bindingTime);
  cls.method("unselectableCheck", [](C& p, int row, bool resetRow) { return p.unselectableCheck(row, resetRow); });
  cls.method("changeSelection", [](C& p, int change) { p.changeSelection(change); });
  cls.method("changeAlt", [](C& p) { p.changeAlt(); });
  cls.method("getInputTextNum", [](C& p) { return p.getInputTextNum(); });
  cls.method("reloadKeys", [](C& p) { p.reloadKeys(); });
  // The constructor takes no settings, so values passed by a caller are ignored.
  cls.constructor([](std::vector<Value>&) { return std::make_shared<ControlsSubState>(); });
}

}  // namespace brisko
