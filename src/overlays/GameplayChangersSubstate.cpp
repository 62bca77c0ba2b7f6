/*
 * Builds the page of gameplay modifiers and keeps the scroll speed row in step with the scroll
 * type row. The constructor makes the rows with getOptions, then gives each one a label. RowPage
 * supplies the key handling and reports back through selected, cycled and restored, of which the
 * last two can lead to followScrollType. Rows write their values to the shared settings map as
 * they change, while update delays the save to disk until the closing frame's work is done.
 */
#include "overlays/GameplayChangersSubstate.h"

#include "kit/G.h"
#include "kit/Reflect.h"
#include "objects/Alphabet.h"
#include "objects/AttachedText.h"
#include "options/CheckboxThingie.h"
#include "options/OptionsCommon.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"

namespace brisko {

using kit::Value;

namespace {

// These are both the visible labels and the keys for getOptionByName, so label and lookup have to
// share one text.
constexpr const char* kScrollType = "Scroll Type";
constexpr const char* kScrollSpeed = "Scroll Speed";

// A number row of the table: step, limits, held rate per second, format (one decimal).
std::shared_ptr<GameplayOption> numberRow(const std::string& name, const std::string& key, double step, double min,
                                          double max, double rate, const std::string& format) {
  // Each number row defaults to 1, which leaves a multiplier without effect.
  auto row = std::make_shared<GameplayOption>(name, key, "float", Value(1));
  row->changeValue = step;
  row->minValue = min;
  row->maxValue = max;
  row->scrollSpeed = rate;
  row->decimals = 1;
  row->displayFormat = format;
  return row;
}

}  // namespace

void GameplayChangersSubstate::getOptions() {
  auto type = std::make_shared<GameplayOption>(kScrollType, "scrolltype", "string", Value("multiplicative"),
                                               std::vector<std::string>{"multiplicative", "constant"});
  optionsArray.push_back(type);
  // The type row is made first because its stored value decides the limit and format of the speed
  // row. A saved "constant" must allow up to 6 from the start, before any key is pressed.
  const bool constant = type->getValue() == Value("constant");
  optionsArray.push_back(numberRow(kScrollSpeed, "scrollspeed", 0.1, 0.5, constant ? 6 : 3, 1.5, constant ? "%v" : "%vX"));
  optionsArray.push_back(numberRow("Health Gain Multiplier", "healthgain", 0.1, 0, 5, 2.5, "%vX"));
  optionsArray.push_back(numberRow("Health Loss Multiplier", "healthloss", 0.1, 0.5, 5, 2.5, "%vX"));
  for (const auto& [name, key] : {std::pair{"Instakill on Miss", "instakill"}, std::pair{"Practice Mode", "practice"},
                                  std::pair{"Botplay", "botplay"}})
    optionsArray.push_back(std::make_shared<GameplayOption>(name, key, "bool", Value(false)));
}

GameplayChangersSubstate::GameplayChangersSubstate() {
  bg = std::make_shared<kit::Sprite>();
  bg->makeGraphic(kit::G::width, kit::G::height, 0xFF000000);
  bg->setAlpha(0.6);
  add(bg);

  // Comes after the background, so that the rows are drawn over it.
  addGroups();

  getOptions();
  for (size_t i = 0; i < optionsArray.size(); ++i) {
    GameplayOption& row = *optionsArray[i];
    const int index = static_cast<int>(i);
    auto label = std::make_shared<Alphabet>(0, 70.0 * index, row.name, true, false, 0.05, 0.8);
    label->setX(label->x + 300);
    label->xAdd = row.get_type() == "bool" ? 200 : 120;
    addRow(row, index, label, -60, true, 0.8);
    updateTextFrom(row);
  }
  changeSelection();
  reloadCheckboxes();
}

GameplayChangersSubstate::~GameplayChangersSubstate() = default;

void GameplayChangersSubstate::selected(GameplayOption& row) {
  holdTime = 0;
  // A held key counts on from the stored number, or from the default when the map holds something
  // else under this key.
  const Value v = row.getValue();
  holdValue = v.isNumber() ? v.asNumber() : row.defaultValue.asNumber();
}

void GameplayChangersSubstate::cycled(GameplayOption& row) {
  // No other row has a second one depending on it.
  if (row.name == kScrollType) followScrollType();
}

void GameplayChangersSubstate::restored(GameplayOption& row) {
  // Hangs on the speed row, which stands after the type row: when rows are restored in list order,
  // the type already has its default by the time the limit is worked out.
  if (row.name == kScrollSpeed) followScrollType();
}

void GameplayChangersSubstate::update(double elapsed) {
  Controls& c = controls();
  if (c.UI_UP_P()) changeSelection(-1);
  if (c.UI_DOWN_P()) changeSelection(1);

  if (c.BACK()) {
    // The frame carries on after closing: rowKeys can still change a value, which is why the save
    // waits for the end of update.
    close();
    saveAfterFrame_ = true;  // once this frame's changes are made too
    options::playSound("cancelMenu", 1);
  }

  rowKeys(elapsed);

  // Counts frames, and goes down after rowKeys has seen this frame's value.
  if (nextAccept > 0) --nextAccept;
  MusicBeatSubstate::update(elapsed);

  if (saveAfterFrame_) {
    // Cleared first, so that one closing gives one save.
    saveAfterFrame_ = false;
    // A failed write is logged by the save; the values stay in the map for the run.
    ClientPrefs::saveSettings();
  }
}

void GameplayChangersSubstate::followScrollType() {
  auto speed = getOptionByName(kScrollSpeed);
  auto type = getOptionByName(kScrollType);
  // Either row may be absent from the list, and then there is nothing to match up.
  if (!speed || !type) return;
  if (type->getValue() == Value("constant")) {
    speed->displayFormat = "%v";
    speed->maxValue = 6;
  } else {
    speed->displayFormat = "%vX";
    speed->maxValue = 3;
    const Value v = speed->getValue();
    // A constant speed of 4.5 becomes 3 on the change to multiplicative. The old value is not
    // remembered, so changing back leaves 3 with the limit at 6.
    if (v.isNumber() && v.asNumber() > 3) speed->setValue(Value(3));
  }
  // Needed even when the value stays the same, since the format may have gained or lost its "X".
  updateTextFrom(*speed);
}

// Matches the exact, case-sensitive label and gives null when no row has it; callers have to
// check.
std::shared_ptr<GameplayOption> GameplayChangersSubstate::getOptionByName(const std::string& name) const {
  for (const auto& row : optionsArray)
    if (row->name == name) return row;
  return nullptr;
}

KIT_REFLECT_CLASS(GameplayChangersSubstate, "GameplayChangersSubstate") {
  using S = GameplayChangersSubstate;
  cls.base<MusicBeatSubstate>();
  registerRowPage(cls);
  cls.method("getOptionByName", [](S& s, const std::string& n) { return Value::object(s.getOptionByName(n)); });
  cls.constructor([](std::vector<Value>&) { return std::make_shared<GameplayChangersSubstate>(); });
}

}  // namespace brisko
