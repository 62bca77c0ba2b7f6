/*
 * Edits the Freeplay side of one week record: each song's icon and background colour, and whether
 * the week is hidden from Freeplay. Text rows and icons are built once per song, in the record's
 * order, so curSelected indexes the songs, grpSongs and iconArray alike. Changing the selection
 * loads a song into the input widgets; edits to those widgets come back through getEvent and
 * updateBG, which write them into weekFile at once. A week loaded from disk arrives through the
 * static WeekEditorState::loadedWeek, which update polls and answers by switching to a fresh
 * state.
 */
#include "editors/WeekEditorFreeplayState.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "editors/MasterEditorMenu.h"
#include "editors/TypingGuard.h"
#include "kit/Camera.h"
#include "kit/Clipboard.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/ui/UIButton.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"

namespace brisko {

namespace {

// A whole number at the start of `piece` as a player would mean it: blanks first, a sign, digits;
// anything else ends it, and no digits at all read as 0. Past the int range it saturates.
int wholeNumber(const std::string& piece) {
  size_t i = 0;
  while (i < piece.size() && (piece[i] == ' ' || (piece[i] >= 9 && piece[i] <= 13))) ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
  long long value = 0;
  // The cap is one above INT_MAX so that a negative number can still reach INT_MIN, and it keeps
  // value * 10 far from overflowing however many digits follow.
  for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i)
    value = std::min<long long>(value * 10 + (piece[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int roundedByte(double v) { return static_cast<int>(std::clamp(std::round(v), 0.0, 255.0)); }

}  // namespace

// Anything but a map, such as the null value a script's constructor call without arguments passes,
// is replaced by a new week, so the rest of the code can count on a record.
WeekEditorFreeplayState::WeekEditorFreeplayState(kit::Value week)
    : weekFile(week.isMap() ? week : weekRecord::newWeek()) {}

// Reads the first three comma-separated pieces and ignores what follows: "300, -20, 7, 9" gives
// 255, 20, 7. An empty piece reads as 0, so "1,,3" gives 1, 0, 3. With fewer than three pieces it
// returns false and leaves `out` untouched.
bool WeekEditorFreeplayState::colorFromText(const std::string& text, std::array<int, 3>& out) {
  const std::string whole = CoolUtil::trim(text);
  if (whole.empty()) return false;
  std::vector<int> numbers;
  for (size_t start = 0;;) {
    const size_t comma = whole.find(',', start);
    int n = wholeNumber(whole.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (n >= 256) n = 255;
    // INT_MIN has no positive counterpart in an int, so negating it would overflow; it is mapped
    // to INT_MAX instead.
    if (n < 0) n = n == INT_MIN ? INT_MAX : -n;
    numbers.push_back(n);
    if (comma == std::string::npos || numbers.size() == 3) break;
    start = comma + 1;
  }
  if (numbers.size() < 3) return false;
  out = {numbers[0], numbers[1], numbers[2]};
  return true;
}

void WeekEditorFreeplayState::create() {
  bg = std::make_shared<kit::Sprite>();
  if (auto g = Paths::returnGraphic("menuDesat")) bg->loadGraphic(g);
  bg->antialiasing = ClientPrefs::globalAntialiasing;
  bg->setColor(kit::colors::WHITE);
  add(bg);

  // grpSongs owns every row but is not added to the state. Only the two shown groups are, and
  // showRows fills them with the rows near the view, so a long week does not update and draw all
  // its songs each frame.
  grpSongs = std::make_shared<kit::TypedGroup<Alphabet>>();
  shownSongs_ = std::make_shared<kit::TypedGroup<Alphabet>>();
  shownIcons_ = std::make_shared<kit::TypedGroup<HealthIcon>>();
  add(shownSongs_);
  add(shownIcons_);
  const kit::Value& rows = weekRecord::songs(weekFile);
  grpSongs->members.reserve(rows.size());
  iconArray.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const kit::Value& row = rows.at(i);
    auto text = std::make_shared<Alphabet>(0, 70.0 * static_cast<double>(i) + 30, weekRecord::songName(row), true,
                                           false);
    text->isMenuItem = true;
    text->targetY = static_cast<double>(i);
    grpSongs->members.push_back(text);  // each row is new: no need for add's search

    auto icon = std::make_shared<HealthIcon>(weekRecord::songIcon(row), false);
    icon->sprTracker = text;
    iconArray.push_back(icon);
  }

  // The box comes first because changeSelection writes into the icon field and the colour steppers
  // that it creates.
  addEditorBox();
  changeSelection();
  MusicBeatState::create();
}

void WeekEditorFreeplayState::addEditorBox() {
  const double W = kit::G::width, H = kit::G::height;
  UI_box = std::make_shared<kit::TabMenu>(nullptr, std::vector<kit::TabMenu::Tab>{{"Freeplay", "Freeplay"}},
                                          std::nullopt, true);
  UI_box->resize(250, 200);
  UI_box->setX(W - UI_box->width - 100);
  UI_box->setY(H - UI_box->height - 60);
  UI_box->scrollFactor.set(0, 0);
  addFreeplayUI();
  UI_box->showTabId("Freeplay");
  add(UI_box);

  auto blackBlack = std::make_shared<kit::Sprite>(0, 670);
  blackBlack->makeGraphic(static_cast<int>(W), 50, 0xFF000000);
  blackBlack->setAlpha(0.6);
  add(blackBlack);

  // "Load Week" only starts the load; its result is picked up later in update. "Story Mode" hands
  // over weekFile itself, so edits made here carry on there.
  const struct {
    const char* text;
    double shift;
    std::function<void()> action;
  } buttons[] = {
      {"Load Week", -120, [] { WeekEditorState::loadWeek(); }},
      {"Story Mode", 0, [this] { MusicBeatState::switchState(std::make_shared<WeekEditorState>(weekFile)); }},
      {"Save Week", 120, [this] { WeekEditorState::saveWeek(weekFile); }},
  };
  for (const auto& b : buttons) {
    auto button = std::make_shared<kit::UIButton>(0, 685, b.text, b.action);
    // Centring sets x outright, so the shift has to be added afterwards; it places the three
    // buttons 120 pixels apart around the middle.
    button->screenCenter(kit::Axes::X);
    button->x += b.shift;
    add(button);
  }
}

void WeekEditorFreeplayState::addFreeplayUI() {
  auto tab = std::make_shared<kit::UIGroup>();
  tab->name = "Freeplay";
  auto stepper = [](double x) { return std::make_shared<kit::NumericStepper>(x, 40, 20, 255, 0, 255, 0); };
  bgColorStepperR = stepper(10);
  bgColorStepperG = stepper(80);
  bgColorStepperB = stepper(150);
  // The layout hangs off the steppers' y of 40: the buttons stand at 65, the icon field at 110 and
  // the checkbox at 140, with each label 18 above its widget. Moving the steppers moves the rest
  // along.
  auto copyButton = std::make_shared<kit::UIButton>(10, bgColorStepperR->y + 25, "Copy Color", [this] { copyColor(); });
  auto pasteButton = std::make_shared<kit::UIButton>(140, copyButton->y, "Paste Color", [this] { pasteColor(); });
  iconInputText = std::make_shared<kit::InputText>(10, bgColorStepperR->y + 70, 100, "", 8);
  // This list is what update passes to typingGuard, so a further text field has to be entered here
  // too, or typing in it would also trigger the editor's keys.
  iconField_ = {iconInputText};
  hideFreeplayCheckbox = std::make_shared<kit::CheckBox>(10, iconInputText->y + 30, nullptr, nullptr,
                                                         "Hide Week from Freeplay?", 100);
  hideFreeplayCheckbox->checked = weekRecord::flag(weekFile, "hideFreeplay", false);
  // The checkbox belongs to the week and not to a song, so it writes to weekFile directly and
  // works even when the week has no songs.
  hideFreeplayCheckbox->callback = [this] {
    weekFile.set("hideFreeplay", kit::Value(hideFreeplayCheckbox->checked));
  };

  tab->add(std::make_shared<kit::Text>(10, bgColorStepperR->y - 18, 0, "Selected background Color R/G/B:"));
  tab->add(std::make_shared<kit::Text>(10, iconInputText->y - 18, 0, "Selected icon:"));
  tab->add(bgColorStepperR);
  tab->add(bgColorStepperG);
  tab->add(bgColorStepperB);
  tab->add(copyButton);
  tab->add(pasteButton);
  tab->add(iconInputText);
  tab->add(hideFreeplayCheckbox);
  UI_box->addGroup(tab);
}

// Writes the form colorFromText reads back, for example "255,128,0", so a colour can be carried
// from one song to another.
void WeekEditorFreeplayState::copyColor() {
  const kit::Color c = bg->color();
  kit::clipboard().setText(std::to_string(kit::redOf(c)) + "," + std::to_string(kit::greenOf(c)) + "," +
                           std::to_string(kit::blueOf(c)));
}

void WeekEditorFreeplayState::pasteColor() {
  if (!hasSongs()) return;
  std::array<int, 3> rgb{};
  if (!colorFromText(kit::clipboard().text(), rgb)) return;
  // updateBG reads all three steppers, so they are set before it runs; the pasted colour then
  // reaches both the background and the selected song.
  bgColorStepperR->setValue(rgb[0]);
  bgColorStepperG->setValue(rgb[1]);
  bgColorStepperB->setValue(rgb[2]);
  updateBG();
}

void WeekEditorFreeplayState::changeSelection(int change) {
  if (!hasSongs()) return;
  if (auto sound = Paths::sound("scrollMenu")) kit::G::sound().play(sound, 0.5);
  const int count = static_cast<int>(iconArray.size());
  // Stepping past an end wraps to the other: with 5 songs, -1 from 0 selects 4 and +1 from 4
  // selects 0. A larger jump lands on that end as well and is not carried over: 3 + 5 selects 0.
  curSelected += change;
  if (curSelected < 0) curSelected = count - 1;
  if (curSelected >= count) curSelected = 0;

  showRows();
  const kit::Value& row = weekRecord::songs(weekFile).at(static_cast<size_t>(curSelected));
  iconInputText->setText(weekRecord::songIcon(row));
  const std::array<int, 3> rgb = weekRecord::songColor(row);
  // The steppers must hold the new song's colour before updateBG runs, since it stores their
  // values under curSelected and would otherwise overwrite this song's colour with the previous
  // one's.
  bgColorStepperR->setValue(rgb[0]);
  bgColorStepperG->setValue(rgb[1]);
  bgColorStepperB->setValue(rgb[2]);
  updateBG();
}

void WeekEditorFreeplayState::showRows() {
  const int n = static_cast<int>(grpSongs->members.size());
  // Scripts can write curSelected directly, so its range is checked here before it is used.
  if (n == 0 || curSelected < 0 || curSelected >= n) return;
  const Alphabet& lead = *grpSongs->members.front();
  const double step = lead.menuY(1) - lead.menuY(0);
  const kit::Camera* camera = kit::G::camera();
  const kit::Rect view = camera ? camera->getViewRect() : kit::Rect(0, 0, kit::G::width, kit::G::height);
  // A row's top stands above its letters: two slots of room above the view, one below.
  const RowSpan span =
      rowsWithin(view.y - 2 * step, view.y + view.height + step, lead.menuY(-curSelected), step, n);
  // update calls this every frame; the groups are rebuilt only when the span of rows or the
  // selection has changed.
  if (placed_ && span.first == shown_.first && span.end == shown_.end && shownFor_ == curSelected) return;

  shownSongs_->members.clear();
  shownIcons_->members.clear();
  for (int i = span.first; i < span.end; ++i) {
    const auto& text = grpSongs->members[static_cast<size_t>(i)];
    const auto& icon = iconArray[static_cast<size_t>(i)];
    // A row outside the old span was not being updated, so its position is stale. It is first
    // settled where it would have rested under the former selection, then given its new target:
    // going from song 4 to 5, row 9 starts at slot 5 and heads for slot 4.
    if (placed_ && (i < shown_.first || i >= shown_.end)) text->settleAt(static_cast<double>(i - shownFor_));
    text->targetY = static_cast<double>(i - curSelected);
    text->setAlpha(i == curSelected ? 1 : 0.6);
    icon->setAlpha(i == curSelected ? 1 : 0.6);
    shownSongs_->members.push_back(text);
    shownIcons_->members.push_back(icon);
  }
  // Stored only after the loop, which still compares against the previous span and selection.
  shown_ = span;
  shownFor_ = curSelected;
  placed_ = true;
}

void WeekEditorFreeplayState::destroy() {
  // The shown groups hold some of the rows: every row and icon is ended once, here.
  if (shownSongs_) shownSongs_->members.clear();
  if (shownIcons_) shownIcons_->members.clear();
  // The groups exist only once create has run, hence the null checks; iconArray is simply empty
  // before that.
  if (grpSongs) grpSongs->destroy();
  for (const auto& icon : iconArray) icon->destroy();
  MusicBeatState::destroy();
}

void WeekEditorFreeplayState::updateBG() {
  if (!hasSongs()) return;
  const std::array<int, 3> rgb{static_cast<int>(std::round(bgColorStepperR->value())),
                               static_cast<int>(std::round(bgColorStepperG->value())),
                               static_cast<int>(std::round(bgColorStepperB->value()))};
  // Every colour change ends up here, whether from a stepper, a paste or a new selection, which
  // keeps the stored song colour and the visible background in step.
  weekRecord::setSongColor(weekFile, static_cast<size_t>(curSelected), rgb);
  bg->setColor(kit::argb(255, roundedByte(rgb[0]), roundedByte(rgb[1]), roundedByte(rgb[2])));
}

void WeekEditorFreeplayState::getEvent(const std::string& name, kit::Basic* sender, const kit::Value&,
                                       const kit::Value&) {
  if (!sender || !hasSongs()) return;
  // Events are told apart by the sending widget as well as by name. The typed icon name goes into
  // the record and onto the row's icon with each change, so no separate confirm step is needed.
  if (name == "change_input_text" && sender == static_cast<kit::Basic*>(iconInputText.get())) {
    weekRecord::setSongIcon(weekFile, static_cast<size_t>(curSelected), iconInputText->text());
    iconArray[static_cast<size_t>(curSelected)]->changeIcon(iconInputText->text());
  } else if (name == kit::NumericStepper::CHANGE_EVENT &&
             (sender == static_cast<kit::Basic*>(bgColorStepperR.get()) ||
              sender == static_cast<kit::Basic*>(bgColorStepperG.get()) ||
              sender == static_cast<kit::Basic*>(bgColorStepperB.get()))) {
    updateBG();
  }
}

void WeekEditorFreeplayState::update(double elapsed) {
  if (!WeekEditorState::loadedWeek.isNull()) {
    MusicBeatState::update(elapsed);
    FlxTransitionableState::skipNextTransIn = true;
    FlxTransitionableState::skipNextTransOut = true;
    MusicBeatState::switchState(std::make_shared<WeekEditorFreeplayState>(WeekEditorState::loadedWeek));
    // Cleared after the new state has received the week; left set, it would make that state's
    // first update switch again, and so on without end.
    WeekEditorState::loadedWeek = kit::Value();
    return;
  }
  if (!typingGuard(iconField_)) {
    if (kit::G::keys().justPressed(kit::Key::ESCAPE)) {
      MusicBeatState::switchState(std::make_shared<MasterEditorMenu>());
      if (auto music = Paths::musicSound("freakyMenu")) kit::G::sound().playMusic(music, 1, true);
    }
    Controls& c = controls();
    if (c.UI_UP_P()) changeSelection(-1);
    if (c.UI_DOWN_P()) changeSelection(1);
  }
  // Runs after the keys and before the base update, so rows that have just entered the span are
  // updated in the same frame. Calling it every frame also follows a camera whose view has moved.
  showRows();
  MusicBeatState::update(elapsed);
}

KIT_REFLECT_CLASS(WeekEditorFreeplayState, "editors.WeekEditorFreeplayState") {
  using S = WeekEditorFreeplayState;
  cls.base<MusicBeatState>();
  cls.constructor([](std::vector<kit::Value>& args) {
    return kit::Value::object(std::make_shared<S>(args.empty() ? kit::Value() : args[0]));
  });
  cls.readonly("weekFile", [](S& s) { return s.weekFile; });
  // A direct write moves the rows at the next showRows but does not load the song's icon and
  // colour into the widgets; changeSelection(0) does that.
  cls.field("curSelected", &S::curSelected);
  cls.method("changeSelection", [](S& s, std::vector<kit::Value>& a) {
    s.changeSelection(a.empty() ? 0 : static_cast<int>(a[0].asInt()));
  });
  cls.method("updateBG", [](S& s) { s.updateBG(); });
}

}  // namespace brisko
