/*
 * Builds the colour rows from the stored shifts, then turns key presses into edits. Key handling
 * in update either moves the selection or, in edit mode, feeds changes to updateValue. That method
 * keeps a fractional running value, writes its rounded form to the setting, and refreshes the
 * note's shader and the number text. The selected lane and column pick the target, so a selection
 * change has to load curValue before updateValue runs.
 */
#include "options/NotesSubState.h"

#include <cmath>
#include <string>

#include "core/Paths.h"
#include "kit/Reflect.h"
#include "objects/Alphabet.h"
#include "objects/ColorSwap.h"
#include "options/OptionsCommon.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"

namespace brisko {

int NotesSubState::curSelected = 0;
int NotesSubState::typeSelected = 0;

namespace {
// Indexed by lane, so the order here decides which note picture a lane's row shows.
constexpr const char* kPrefixes[NotesSubState::kLanes] = {"purple0", "blue0", "green0", "red0"};
}  // namespace

// Halves go up for negatives too: 2.5 gives 3, while -2.5 gives -2, where std::round would give
// -3.
int NotesSubState::roundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

int NotesSubState::storedValue(int lane, int type) {
  const auto& rows = ClientPrefs::arrowHSV;
  // The negative tests come before the casts, since a negative int cast to size_t becomes a huge
  // index.
  if (lane < 0 || type < 0 || static_cast<size_t>(lane) >= rows.size()) return 0;
  const auto& row = rows[static_cast<size_t>(lane)];
  return static_cast<size_t>(type) < row.size() ? row[static_cast<size_t>(type)] : 0;
}

// Needs a lane of 0 or more and a type from 0 to 2; neither is checked here. Missing rows are
// created up to the lane, and a short row is padded with zeros, which read the same as absent
// entries in storedValue.
void NotesSubState::store(int lane, int type, int value) {
  auto& rows = ClientPrefs::arrowHSV;
  if (rows.size() <= static_cast<size_t>(lane)) rows.resize(static_cast<size_t>(lane) + 1);
  auto& row = rows[static_cast<size_t>(lane)];
  if (row.size() < 3) row.resize(3, 0);
  row[static_cast<size_t>(type)] = value;
}

NotesSubState::NotesSubState() {
  options::addBackdrop(*this);
  blackBG = std::make_shared<kit::Sprite>(posX - 25, 0);
  blackBG->makeGraphic(870, 200, 0xFF000000);
  blackBG->setAlpha(0.4);
  add(blackBG);

  grpNotes = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  add(grpNotes);
  grpNumbers = std::make_shared<kit::TypedGroup<Alphabet>>();
  add(grpNumbers);

  auto frames = Paths::sparrowFrames("NOTE_assets");
  // The nesting gives grpNumbers its lane * 3 + column order, which the index sums in the other
  // methods depend on. Rows start at y 35, 200, 365 and 530.
  for (int i = 0; i < kLanes; ++i) {
    const double y = 165.0 * i + 35;
    for (int j = 0; j < 3; ++j) {
      auto number = std::make_shared<Alphabet>(0, y + 60, std::to_string(storedValue(i, j)), true);
      // With posX at 230 the columns land at 480, 705 and 930.
      number->setX(posX + 225.0 * j + 250);
      grpNumbers->add(number);
    }
    auto note = std::make_shared<kit::Sprite>(posX, y);
    note->setFrames(frames);
    note->animation.addByPrefix("idle", kPrefixes[i]);
    note->animation.play("idle");
    note->antialiasing = ClientPrefs::globalAntialiasing;
    grpNotes->add(note);

    auto swap = std::make_shared<ColorSwap>();
    // The note shares the swap's shader, and shaderArray keeps the swap, so applyShader can
    // recolour the note later without touching the sprite.
    note->shader = swap->shader;
    // Stored whole numbers become fractions: a hue of 180 out of 360 is 0.5, a saturation of -100
    // is -1.
    swap->set(storedValue(i, 0) / 360.0, storedValue(i, 1) / 100.0, storedValue(i, 2) / 100.0);
    shaderArray.push_back(swap);
  }

  hsbText = std::make_shared<Alphabet>(0, 0, "Hue    Saturation  Brightness", false, false, 0, 0.65);
  hsbText->setX(posX + 240);
  add(hsbText);

  // Has to come last, because it moves hsbText and blackBG and rewrites a number, all of which
  // must exist by then.
  changeSelection();
}

NotesSubState::~NotesSubState() = default;

void NotesSubState::restyle() {
  const int selected = curSelected * 3 + typeSelected;
  for (size_t i = 0; i < grpNumbers->members.size(); ++i)
    if (auto& t = grpNumbers->members[i]) t->setAlpha(static_cast<int>(i) == selected ? 1 : 0.6);
}

// With a change of 0 it reloads and restyles the current lane, which is how the constructor and
// the exit from edit mode use it.
void NotesSubState::changeSelection(int change) {
  curSelected += change;
  if (curSelected < 0) curSelected = kLanes - 1;
  if (curSelected >= kLanes) curSelected = 0;
  // Loaded before updateValue, which writes curValue back to the selected entry; otherwise the
  // previous lane's number would be stored in this one.
  curValue = storedValue(curSelected, typeSelected);
  updateValue();
  restyle();
  for (size_t i = 0; i < grpNotes->members.size(); ++i) {
    auto& note = grpNotes->members[i];
    if (!note) continue;
    const bool on = static_cast<int>(i) == curSelected;
    note->setAlpha(on ? 1 : 0.6);
    note->scale.set(on ? 1 : 0.75, on ? 1 : 0.75);
    if (on) {
      // The heading and the dark strip follow the selected note: for lane 1 at y 200 they go to
      // 130 and 180.
      hsbText->setY(note->y - 70);
      blackBG->setY(note->y - 20);
    }
  }
  options::playSound("scrollMenu", 0.5);
}

// Moves between columns 0 and 2 with wrapping, and reloads curValue before updateValue for the
// same reason as changeSelection.
void NotesSubState::changeType(int change) {
  typeSelected += change;
  if (typeSelected < 0) typeSelected = 2;
  if (typeSelected > 2) typeSelected = 0;
  curValue = storedValue(curSelected, typeSelected);
  updateValue();
  restyle();
}

void NotesSubState::applyShader(int lane, int type, int value) {
  if (lane < 0 || static_cast<size_t>(lane) >= shaderArray.size()) return;
  ColorSwap& swap = *shaderArray[static_cast<size_t>(lane)];
  if (type == 0)
    swap.set_hue(value / 360.0);
  else if (type == 1)
    swap.set_saturation(value / 100.0);
  else
    swap.set_brightness(value / 100.0);
}

// A change of 0 still clamps, so a stored hue of 200 becomes 180 as soon as it is selected.
void NotesSubState::updateValue(double change) {
  curValue += change;
  const int limit = limitOf(typeSelected);
  // The limits are tested on the rounded value: a hue of 180.4 rounds to 180 and is kept, while
  // 180.5 rounds to 181 and is pulled back to 180.
  if (roundHalfUp(curValue) < -limit)
    curValue = -limit;
  else if (roundHalfUp(curValue) > limit)
    curValue = limit;
  const int stored = roundHalfUp(curValue);
  // The value is written only when it differs, so that merely looking at a lane leaves the
  // setting's shape as it was.
  if (storedValue(curSelected, typeSelected) != stored) store(curSelected, typeSelected, stored);
  applyShader(curSelected, typeSelected, stored);
  const size_t index = static_cast<size_t>(curSelected * 3 + typeSelected);
  if (index >= grpNumbers->members.size() || !grpNumbers->members[index]) return;
  Alphabet& text = *grpNumbers->members[index];
  text.changeText(std::to_string(stored));
  // Adds 20 for each letter after the first, so three letters give 40; a negative number gets 10
  // more.
  text.offset.x = 40 * (static_cast<double>(text.lettersArray.size()) - 1) / 2;
  if (stored < 0) text.offset.x += 10;
}

// Also zeroes curValue, so a later step in edit mode starts from 0 and not from the old number.
// The zero offset matches what updateValue gives a single letter.
void NotesSubState::resetValue(int selected, int type) {
  curValue = 0;
  if (storedValue(selected, type) != 0) store(selected, type, 0);
  applyShader(selected, type, 0);
  const size_t index = static_cast<size_t>(selected * 3 + type);
  if (index >= grpNumbers->members.size() || !grpNumbers->members[index]) return;
  grpNumbers->members[index]->changeText("0");
  grpNumbers->members[index]->offset.x = 0;
}

void NotesSubState::update(double elapsed) {
  Controls& c = controls();
  if (changingNote) {
    if (holdTime < 0.5) {
      if (c.UI_LEFT_P()) {
        updateValue(-1);
        options::playSound("scrollMenu", 0.5);
      } else if (c.UI_RIGHT_P()) {
        updateValue(1);
        options::playSound("scrollMenu", 0.5);
      } else if (c.RESET()) {
        resetValue(curSelected, typeSelected);
        options::playSound("scrollMenu", 0.5);
      }
      // Release is tested before holding, so separate short presses do not add up to half a
      // second.
      if (c.UI_LEFT_R() || c.UI_RIGHT_R())
        holdTime = 0;
      else if (c.UI_LEFT() || c.UI_RIGHT())
        holdTime += elapsed;
    } else {
      // At these rates a hue or a percentage runs from 0 to its limit in two seconds.
      const double speed = typeSelected == 0 ? 90 : 50;
      if (c.UI_LEFT())
        updateValue(-speed * elapsed);
      else if (c.UI_RIGHT())
        updateValue(speed * elapsed);
      if (c.UI_LEFT_R() || c.UI_RIGHT_R()) {
        options::playSound("scrollMenu", 0.5);
        holdTime = 0;
      }
    }
  } else {
    if (c.UI_UP_P()) {
      changeSelection(-1);
      options::playSound("scrollMenu", 0.5);
    }
    if (c.UI_DOWN_P()) {
      changeSelection(1);
      options::playSound("scrollMenu", 0.5);
    }
    if (c.UI_LEFT_P()) {
      changeType(-1);
      options::playSound("scrollMenu", 0.5);
    }
    if (c.UI_RIGHT_P()) {
      changeType(1);
      options::playSound("scrollMenu", 0.5);
    }
    if (c.RESET()) {
      for (int i = 0; i < 3; ++i) resetValue(curSelected, i);
      options::playSound("scrollMenu", 0.5);
    }
    // nextAccept falls by one per update from 5, so Accept is ignored during the first five
    // updates after opening.
    if (c.ACCEPT() && nextAccept <= 0) {
      options::playSound("scrollMenu", 0.5);
      changingNote = true;
      holdTime = 0;
      const int selected = curSelected * 3 + typeSelected;
      for (size_t i = 0; i < grpNumbers->members.size(); ++i)
        if (auto& t = grpNumbers->members[i]) t->setAlpha(static_cast<int>(i) == selected ? 1 : 0);
      for (size_t i = 0; i < grpNotes->members.size(); ++i)
        if (auto& n = grpNotes->members[i]) n->setAlpha(static_cast<int>(i) == curSelected ? 1 : 0);
      MusicBeatSubstate::update(elapsed);
      // Returning here keeps the same Accept press from reaching the test below, which would leave
      // edit mode in the frame that entered it.
      return;
    }
  }

  if (c.BACK() || (changingNote && c.ACCEPT())) {
    if (changingNote)
      changeSelection();
    else
      close();
    changingNote = false;
    options::playSound("cancelMenu", 1);
  }
  if (nextAccept > 0) --nextAccept;
  MusicBeatSubstate::update(elapsed);
}

KIT_REFLECT_CLASS(NotesSubState, "options.NotesSubState") {
  using N = NotesSubState;
  cls.base<MusicBeatSubstate>();
  cls.staticVar("curSelected", &N::curSelected);
  cls.staticVar("typeSelected", &N::typeSelected);
  cls.readonly("grpNumbers", [](N& p) { return kit::Value::object(p.grpNumbers); });
  cls.readonly("grpNotes", [](N& p) { return kit::Value::object(p.grpNotes); });
  cls.field("curValue", &N::curValue);
  cls.field("holdTime", &N::holdTime);
  cls.field("nextAccept", &N::nextAccept);
  cls.readonly("blackBG", [](N& p) { return kit::Value::object(p.blackBG); });
  cls.readonly("hsbText", [](N& p) { return kit::Value::object(p.hsbText); });
  cls.field("posX", &N::posX);
  cls.field("changingNote", &N::changingNote);
  cls.method("changeSelection", [](N& p, int change) { p.changeSelection(change); });
  cls.method("changeType", [](N& p, int change) { p.changeType(change); });
  cls.method("updateValue", [](N& p, double change) { p.updateValue(change); });
  cls.method("resetValue", [](N& p, int selected, int type) {
    // Checked here because resetValue passes its arguments on to store, which indexes without a
    // range test.
    if (selected >= 0 && selected < N::kLanes && type >= 0 && type <= 2) p.resetValue(selected, type);
  });
  cls.constructor([](std::vector<kit::Value>&) { return std::make_shared<NotesSubState>(); });
}

}  // namespace brisko
