/*
 * Turns controller events into button and axis state that game code and scripts can query. The
 * manager creates a Gamepad when a device is added and passes it that device's button and axis
 * events. Buttons change at once, while axis values are only stored until update() derives trigger
 * and stick buttons from them. Pads are kept twice: slots_ is indexed by the pad's id and may have
 * gaps, and order_ lists the connected pads by time of connection, without gaps. The last part
 * exposes the pads, the manager and the id names to scripts through reflection.
 */
#include "kit/Gamepad.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "kit/G.h"
#include "kit/Reflect.h"
#include "platform/Event.h"
#include "platform/Gamepads.h"

namespace kit {

namespace ID = GamepadInputID;

namespace {

// The casts to unsigned char matter: std::toupper is undefined for negative values, which a plain
// char can hold.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Controller buttons (platform::PadButton) → the framework's ids; -1 = not used.
constexpr int kButtonMap[platform::PadButtonCount] = {
    ID::A,              // PadA
    ID::B,              // PadB
    ID::X,              // PadX
    ID::Y,              // PadY
    ID::BACK,           // PadBack
    ID::GUIDE,          // PadGuide
    ID::START,          // PadStart
    ID::LEFT_STICK_CLICK,
    ID::RIGHT_STICK_CLICK,
    ID::LEFT_SHOULDER,
    ID::RIGHT_SHOULDER,
    ID::DPAD_UP,
    ID::DPAD_DOWN,
    ID::DPAD_LEFT,
    ID::DPAD_RIGHT,
    -1,                 // PadMisc1
    ID::EXTRA_0,        // paddles
    ID::EXTRA_1,
    ID::EXTRA_2,
    ID::EXTRA_3,
    -1,                 // PadTouchpad
};

// Stick directions read as buttons above this value.
constexpr double kDigitalThreshold = 0.5;

}  // namespace

// The single source for id names: both lookups below and the script properties at the end of the
// file walk it, so an id added here appears in all of them. It is built on the first call, which
// makes it usable during static initialisation too.
const std::vector<std::pair<int, std::string>>& gamepadInputTable() {
  static const std::vector<std::pair<int, std::string>> table = {
      {ID::ANY, "ANY"},
      {ID::NONE, "NONE"},
      {ID::A, "A"},
      {ID::B, "B"},
      {ID::X, "X"},
      {ID::Y, "Y"},
      {ID::LEFT_SHOULDER, "LEFT_SHOULDER"},
      {ID::RIGHT_SHOULDER, "RIGHT_SHOULDER"},
      {ID::BACK, "BACK"},
      {ID::START, "START"},
      {ID::LEFT_STICK_CLICK, "LEFT_STICK_CLICK"},
      {ID::RIGHT_STICK_CLICK, "RIGHT_STICK_CLICK"},
      {ID::GUIDE, "GUIDE"},
      {ID::DPAD_UP, "DPAD_UP"},
      {ID::DPAD_DOWN, "DPAD_DOWN"},
      {ID::DPAD_LEFT, "DPAD_LEFT"},
      {ID::DPAD_RIGHT, "DPAD_RIGHT"},
      {ID::LEFT_TRIGGER_BUTTON, "LEFT_TRIGGER_BUTTON"},
      {ID::RIGHT_TRIGGER_BUTTON, "RIGHT_TRIGGER_BUTTON"},
      {ID::LEFT_TRIGGER, "LEFT_TRIGGER"},
      {ID::RIGHT_TRIGGER, "RIGHT_TRIGGER"},
      {ID::LEFT_ANALOG_STICK, "LEFT_ANALOG_STICK"},
      {ID::RIGHT_ANALOG_STICK, "RIGHT_ANALOG_STICK"},
      {ID::DPAD, "DPAD"},
      {ID::TILT_PITCH, "TILT_PITCH"},
      {ID::TILT_ROLL, "TILT_ROLL"},
      {ID::POINTER_X, "POINTER_X"},
      {ID::POINTER_Y, "POINTER_Y"},
      {ID::EXTRA_0, "EXTRA_0"},
      {ID::EXTRA_1, "EXTRA_1"},
      {ID::EXTRA_2, "EXTRA_2"},
      {ID::EXTRA_3, "EXTRA_3"},
      {ID::LEFT_STICK_DIGITAL_UP, "LEFT_STICK_DIGITAL_UP"},
      {ID::LEFT_STICK_DIGITAL_RIGHT, "LEFT_STICK_DIGITAL_RIGHT"},
      {ID::LEFT_STICK_DIGITAL_DOWN, "LEFT_STICK_DIGITAL_DOWN"},
      {ID::LEFT_STICK_DIGITAL_LEFT, "LEFT_STICK_DIGITAL_LEFT"},
      {ID::RIGHT_STICK_DIGITAL_UP, "RIGHT_STICK_DIGITAL_UP"},
      {ID::RIGHT_STICK_DIGITAL_RIGHT, "RIGHT_STICK_DIGITAL_RIGHT"},
      {ID::RIGHT_STICK_DIGITAL_DOWN, "RIGHT_STICK_DIGITAL_DOWN"},
      {ID::RIGHT_STICK_DIGITAL_LEFT, "RIGHT_STICK_DIGITAL_LEFT"},
  };
  return table;
}

// Ignores case, so "dpad_up" finds DPAD_UP. An unknown name gives NONE, the same answer as the
// name "NONE" itself.
int gamepadInputFromName(std::string_view name) {
  for (auto& [id, n] : gamepadInputTable())
    if (equalsIgnoreCase(n, name)) return id;
  return ID::NONE;
}

// An id that isn't in the table gives an empty string.
std::string gamepadInputName(int id) {
  for (auto& [i, n] : gamepadInputTable())
    if (i == id) return n;
  return {};
}

// ------------------------------------------------------------------------------------------------
// One pad

double Gamepad::effectiveDeadZone() const {
  // A global dead zone, when set, overrides the pad's own. It is looked up on each call, so a
  // change applies to the next query.
  const auto& global = GamepadManager::instance().globalDeadZone;
  return global ? *global : deadZone;
}

// Covers the derived buttons as well, so a pulled trigger or a tilted stick counts once update()
// has seen it.
bool Gamepad::anyIn(InputState state) const {
  for (auto& b : buttons_)
    if (b.hasState(state)) return true;
  return false;
}

// "First" means the lowest id, not the button that was pressed earliest; -1 when none is in that
// state.
int Gamepad::first(InputState state) const {
  for (int i = 0; i < ID::COUNT; ++i)
    if (buttons_[i].hasState(state)) return i;
  return -1;
}

// ANY, NONE and DPAD are answered from several buttons, so they must be dealt with before the
// range check and the plain lookup.
bool Gamepad::checkStatus(int id, InputState state) const {
  if (id == ID::ANY) return anyIn(state);
  if (id == ID::NONE) return !anyIn(state);
  if (id == ID::DPAD) {
    // The pad as a whole is released only when all four directions are. For the other states one
    // direction is enough: letting go of up while left is held makes DPAD just released.
    if (state == InputState::Released) {
      return released(ID::DPAD_UP) && released(ID::DPAD_DOWN) && released(ID::DPAD_LEFT) &&
             released(ID::DPAD_RIGHT);
    }
    // Relies on the four direction ids being consecutive, from DPAD_UP to DPAD_RIGHT.
    for (int d = ID::DPAD_UP; d <= ID::DPAD_RIGHT; ++d)
      if (buttons_[d].hasState(state)) return true;
    return false;
  }
  // An id out of range is false for every state, Released included.
  if (id < 0 || id >= ID::COUNT) return false;
  return buttons_[id].hasState(state);
}

// True as soon as one id matches; an empty list gives false.
bool Gamepad::anyCheck(const std::vector<int>& ids, InputState state) const {
  for (int id : ids)
    if (checkStatus(id, state)) return true;
  return false;
}

bool Gamepad::anyButton(InputState state) const { return anyIn(state); }

bool Gamepad::anyInput() const {
  if (anyIn(InputState::Pressed)) return true;
  double dz = effectiveDeadZone();
  // Reads the axes directly, so a stick or trigger counts even before update() has turned it into
  // a button.
  for (double v : axes_)
    if (std::fabs(v) > dz) return true;
  return false;
}

// The stored value without any dead zone; an unknown axis reads as 0.
double Gamepad::rawAxis(int padAxis) const {
  return padAxis >= 0 && padAxis < static_cast<int>(axes_.size()) ? axes_[padAxis] : 0.0;
}

bool Gamepad::stickMoved(int xAxis, int yAxis) const {
  double dz = effectiveDeadZone(), x = axes_[xAxis], y = axes_[yAxis];
  // Circular mode measures the length of the tilt, the other mode each axis alone. With a dead
  // zone of 0.25, x = y = 0.2 has length 0.283 and counts as moved only in circular mode.
  if (deadZoneMode == DeadZoneMode::Circular) return std::hypot(x, y) > dz;
  return std::fabs(x) > dz || std::fabs(y) > dz;
}

// Not the plain opposite of stickMoved(): exactly on the dead zone both are false, and
// setDerived() then leaves the button as it was.
bool Gamepad::stickStill(int xAxis, int yAxis) const {
  double dz = effectiveDeadZone(), x = axes_[xAxis], y = axes_[yAxis];
  if (deadZoneMode == DeadZoneMode::Circular) return std::hypot(x, y) < dz;
  return std::fabs(x) < dz && std::fabs(y) < dz;
}

double Gamepad::getXAxis(int stick) const {
  int ax = stick == ID::LEFT_ANALOG_STICK ? platform::PadLeftX : stick == ID::RIGHT_ANALOG_STICK ? platform::PadRightX : -1;
  if (ax < 0) return 0;
  // In circular mode both axes decide, so a small x gets through when y is far out: with a dead
  // zone of 0.25, x = 0.1 and y = 0.9 return 0.1 here, but 0 in the other mode. ax + 1 relies on
  // each stick's Y axis being numbered right after its X axis.
  if (deadZoneMode == DeadZoneMode::Circular) return stickMoved(ax, ax + 1) ? axes_[ax] : 0;
  return std::fabs(axes_[ax]) > effectiveDeadZone() ? axes_[ax] : 0;
}

double Gamepad::getYAxis(int stick) const {
  int ax = stick == ID::LEFT_ANALOG_STICK ? platform::PadLeftY : stick == ID::RIGHT_ANALOG_STICK ? platform::PadRightY : -1;
  if (ax < 0) return 0;
  // Mirror of getXAxis(): ax is the Y axis here, so its X partner is ax - 1.
  if (deadZoneMode == DeadZoneMode::Circular) return stickMoved(ax - 1, ax) ? axes_[ax] : 0;
  return std::fabs(axes_[ax]) > effectiveDeadZone() ? axes_[ax] : 0;
}

// Answers for the two triggers only; stick ids give 0 and belong to getXAxis() and getYAxis().
double Gamepad::getAxis(int id) const {
  int ax = id == ID::LEFT_TRIGGER ? platform::PadTriggerLeft : id == ID::RIGHT_TRIGGER ? platform::PadTriggerRight : -1;
  if (ax < 0) return 0;
  return std::fabs(axes_[ax]) > effectiveDeadZone() ? axes_[ax] : 0;
}

// Only the buttons are reset. axes_ keeps its last values, and the next update() derives the
// trigger and stick buttons from them again.
void Gamepad::reset() {
  for (auto& b : buttons_) b.reset();
}

void Gamepad::handleButton(int padButton, bool down) {
  if (padButton < 0 || padButton >= platform::PadButtonCount) return;
  int id = kButtonMap[padButton];
  // Buttons mapped to -1 have no id and are ignored; without this test they would index buttons_
  // at -1.
  if (id < 0) return;
  if (down) {
    buttons_[id].press();
  } else {
    buttons_[id].release();
  }
}

void Gamepad::handleAxis(int padAxis, double value) {
  // NaN has to be dropped here, since std::clamp would let it through and every later dead zone
  // comparison with it would be false.
  if (padAxis < 0 || padAxis >= static_cast<int>(axes_.size()) || !std::isfinite(value)) return;
  axes_[padAxis] = std::clamp(value, -1.0, 1.0);
}

// Presses a button read from an axis when `on`, releases it when `off` (neither: unchanged).
void Gamepad::setDerived(int id, bool on, bool off) {
  InputButton& b = buttons_[id];
  // Checking the current state keeps a held stick or trigger from being pressed anew on each
  // update.
  if (on && !b.pressed()) {
    b.press();
  } else if (off && b.pressed()) {
    b.release();
  }
}

void Gamepad::update() {
  using namespace platform;
  const double dz = effectiveDeadZone();
  // Triggers as buttons.
  for (auto [axis, raw, button] : {std::array<int, 3>{PadTriggerLeft, ID::LEFT_TRIGGER, ID::LEFT_TRIGGER_BUTTON},
                                   std::array<int, 3>{PadTriggerRight, ID::RIGHT_TRIGGER, ID::RIGHT_TRIGGER_BUTTON}}) {
    double v = std::fabs(axes_[axis]);
    // The axis id and the button id of a trigger always change together. A value exactly on the
    // dead zone changes neither.
    setDerived(raw, v > dz, v < dz);
    setDerived(button, v > dz, v < dz);
  }
  // Sticks: the stick itself past the dead zone, and its four directions past the threshold.
  struct StickIds {
    int xAxis, yAxis, stick, up, right, down, left;
  };
  for (const StickIds& s : {StickIds{PadLeftX, PadLeftY, ID::LEFT_ANALOG_STICK, ID::LEFT_STICK_DIGITAL_UP,
                                     ID::LEFT_STICK_DIGITAL_RIGHT, ID::LEFT_STICK_DIGITAL_DOWN,
                                     ID::LEFT_STICK_DIGITAL_LEFT},
                            StickIds{PadRightX, PadRightY, ID::RIGHT_ANALOG_STICK, ID::RIGHT_STICK_DIGITAL_UP,
                                     ID::RIGHT_STICK_DIGITAL_RIGHT, ID::RIGHT_STICK_DIGITAL_DOWN,
                                     ID::RIGHT_STICK_DIGITAL_LEFT}}) {
    setDerived(s.stick, stickMoved(s.xAxis, s.yAxis), stickStill(s.xAxis, s.yAxis));
    double x = axes_[s.xAxis], y = axes_[s.yAxis];
    // Negative y is up: y = -0.8 presses up and releases down. The directions use the fixed
    // threshold, not the dead zone, and are independent, so x = 0.7 with y = -0.7 holds both up
    // and right.
    setDerived(s.up, -y > kDigitalThreshold, -y <= kDigitalThreshold);
    setDerived(s.down, y > kDigitalThreshold, y <= kDigitalThreshold);
    setDerived(s.left, -x > kDigitalThreshold, -x <= kDigitalThreshold);
    setDerived(s.right, x > kDigitalThreshold, x <= kDigitalThreshold);
  }
  // Comes last so that the buttons' own update already sees the presses and releases derived
  // above.
  for (auto& b : buttons_) b.update();
}

// ------------------------------------------------------------------------------------------------
// The manager

GamepadManager& GamepadManager::instance() {
  static GamepadManager m;
  return m;
}

GamepadManager& G::gamepads() { return GamepadManager::instance(); }

namespace {
ServiceRegistrar reg([] {
  // The manager is a static object that outlives a Game, so it is emptied before being handed
  // over; pads, listeners and settings of an earlier game don't carry over.
  GamepadManager::instance().clearAll();
  return &GamepadManager::instance();
});
}  // namespace

// Null for an id out of range and also for a slot whose pad has been disconnected.
GamepadPtr GamepadManager::getByID(int i) const {
  return i >= 0 && i < static_cast<int>(slots_.size()) ? slots_[i] : nullptr;
}

std::vector<GamepadPtr> GamepadManager::getActiveGamepads() const {
  std::vector<GamepadPtr> out;
  for (auto& p : slots_)
    if (p) out.push_back(p);
  return out;
}

// Ids are slot numbers, not positions in the result: with slot 1 empty between two pads the list
// is 0, 2.
std::vector<int> GamepadManager::getActiveGamepadIDs() const {
  std::vector<int> out;
  for (auto& p : slots_)
    if (p) out.push_back(p->id);
  return out;
}

// Picks the lowest slot with input at this moment, so the answer can change from frame to frame
// and is null while all pads are idle.
GamepadPtr GamepadManager::getFirstActiveGamepad() const {
  for (auto& p : slots_)
    if (p && p->anyInput()) return p;
  return nullptr;
}

int GamepadManager::getFirstActiveGamepadID() const {
  auto p = getFirstActiveGamepad();
  return p ? p->id : -1;
}

bool GamepadManager::anyButton(InputState state) const {
  for (auto& p : slots_)
    if (p && p->anyButton(state)) return true;
  return false;
}

bool GamepadManager::anyInput() const {
  for (auto& p : slots_)
    if (p && p->anyInput()) return true;
  return false;
}

// Each pad is asked separately, so NONE is true when at least one pad has no button in that state.
// With no pads the answer is false.
bool GamepadManager::anyHasState(int id, InputState state) const {
  for (auto& p : slots_)
    if (p && p->checkStatus(id, state)) return true;
  return false;
}

bool GamepadManager::anyMovedXAxis(int stick) const {
  // getXAxis() has already applied the dead zone, so any value other than 0 is real movement.
  for (auto& p : slots_)
    if (p && p->getXAxis(stick) != 0) return true;
  return false;
}

bool GamepadManager::anyMovedYAxis(int stick) const {
  for (auto& p : slots_)
    if (p && p->getYAxis(stick) != 0) return true;
  return false;
}

int GamepadManager::addConnectedListener(std::function<void(const Gamepad&)> fn) {
  // Both listener lists draw from one counter, so an id belongs to one list only and
  // removeListener() needs no hint which.
  int id = nextListenerId_++;
  connected_.add(id, std::move(fn));
  return id;
}

int GamepadManager::addDisconnectedListener(std::function<void(const Gamepad&)> fn) {
  int id = nextListenerId_++;
  disconnected_.add(id, std::move(fn));
  return id;
}

bool GamepadManager::removeListener(int id) { return connected_.remove(id) || disconnected_.remove(id); }

void GamepadManager::reset() {
  for (auto& p : slots_)
    if (p) p->reset();
}

// Searches by device number, which is separate from the pad's slot id. order_ holds no null
// entries, so no check is needed.
GamepadPtr GamepadManager::byDevice(int deviceId) const {
  for (auto& p : order_)
    if (p->deviceId == deviceId) return p;
  return nullptr;
}

void GamepadManager::connect(int deviceIndex) {
  // A real controller is opened and known by its instance id from now on; an event that names no
  // real controller (a test's) keeps its own number.
  int device = platform::openGamepad(deviceIndex);
  bool real = device >= 0;
  if (!real) device = deviceIndex;
  if (byDevice(device)) {
    if (real) platform::closeGamepad(device);  // already open: drop the extra reference
    return;
  }
  if (real) opened_.push_back(device);
  // The lowest free slot is reused: if pad 0 leaves while pad 1 stays, the next controller becomes
  // pad 0.
  size_t slot = 0;
  while (slot < slots_.size() && slots_[slot]) ++slot;
  auto pad = std::make_shared<Gamepad>(static_cast<int>(slot), device);
  if (real) pad->name = platform::gamepadName(device);
  if (slot == slots_.size()) {
    slots_.push_back(pad);
  } else {
    slots_[slot] = pad;
  }
  order_.push_back(pad);
  // Dispatched after the pad is in both lists, so a listener can already find it through the
  // manager.
  connected_.dispatch(*pad);
}

void GamepadManager::disconnect(int deviceId) {
  GamepadPtr pad = byDevice(deviceId);
  if (!pad) return;
  // Only controllers opened by connect() are in opened_; a pad from an injected event has nothing
  // to close.
  if (auto it = std::find(opened_.begin(), opened_.end(), deviceId); it != opened_.end()) {
    platform::closeGamepad(deviceId);
    opened_.erase(it);
  }
  // Others may still hold this pad, so its buttons are reset and it is marked as disconnected; a
  // button held at that moment doesn't stay down for them.
  pad->reset();
  pad->connected = false;
  // The slot is emptied, not erased, because erasing would shift the later pads away from their
  // ids.
  if (pad->id >= 0 && pad->id < static_cast<int>(slots_.size()) && slots_[pad->id] == pad) slots_[pad->id] = nullptr;
  std::erase(order_, pad);
  // The local pad pointer keeps the object alive for the listeners, though the manager no longer
  // lists it.
  disconnected_.dispatch(*pad);
}

// Drops everything without calling the disconnect listeners, and brings the settings back to their
// defaults: no global dead zone, and a reset at each screen switch.
void GamepadManager::clearAll() {
  for (int d : opened_) platform::closeGamepad(d);
  opened_.clear();
  for (auto& p : order_) {
    p->reset();
    p->connected = false;
  }
  slots_.clear();
  order_.clear();
  connected_.clear();
  disconnected_.clear();
  globalDeadZone.reset();
  resetOnStateSwitch = true;
}

void GamepadManager::update(double) {
  for (auto& p : order_) p->update();
}

void GamepadManager::handleEvent(const platform::Event& e) {
  switch (e.type) {
    // An added event carries a device index that still has to be opened; the other events carry
    // the id the pad is then known by. Events for an unknown device are dropped.
    case platform::EventType::GamepadAdded: connect(e.device); break;
    case platform::EventType::GamepadRemoved: disconnect(e.device); break;
    case platform::EventType::GamepadButtonDown:
    case platform::EventType::GamepadButtonUp:
      if (auto p = byDevice(e.device)) p->handleButton(e.button, e.type == platform::EventType::GamepadButtonDown);
      break;
    case platform::EventType::GamepadAxis:
      if (auto p = byDevice(e.device)) p->handleAxis(e.axis, e.value);
      break;
    default: break;
  }
}

void GamepadManager::onStateSwitch() {
  // Keeps a button pressed on the old screen from acting on the new one, unless the game has
  // turned this off.
  if (resetOnStateSwitch) reset();
}

void GamepadManager::onSubStateOpened() {
  if (resetOnStateSwitch) reset();
}

// ------------------------------------------------------------------------------------------------
// Script names: FlxG.gamepads.lastActive.pressed.A, FlxGamepadInputID.START.

namespace {
// A pad's four button lists ("pressed", "justPressed", ...), answering by id name; they hold the pad.
struct PadButtonList {
  // A weak reference: a list kept by a script doesn't keep the pad alive, and once the pad is gone
  // each name reads false.
  std::weak_ptr<Gamepad> pad;
  InputState state;
};
// Has no data; it exists only to carry the static id names and the two conversions for scripts.
struct PadIdNames {};

Value padList(Gamepad& pad, InputState state) {
  // The pad is owned by the manager's slots (or by whoever still holds it after a disconnect).
  std::shared_ptr<Gamepad> owner;
  // Finds the shared pointer that owns the pad by comparing addresses. A pad no longer in a slot
  // isn't found, so its list stays empty and answers false.
  for (auto& p : GamepadManager::instance().getActiveGamepads())
    if (p.get() == &pad) owner = p;
  auto list = std::make_shared<PadButtonList>();
  list->pad = owner;
  list->state = state;
  return Value::object(list);
}
}  // namespace

KIT_REFLECT_CLASS(PadButtonList, "flixel.input.gamepad.FlxGamepadButtonList") {
  for (const auto& [id, name] : gamepadInputTable()) {
    // Each property needs its own copy of the id, because the lambda runs long after the loop has
    // ended.
    int i = id;
    cls.readonly(name, [i](PadButtonList& l) {
      auto p = l.pad.lock();
      return p && p->checkStatus(i, l.state);
    });
  }
}

KIT_REFLECT_CLASS(Gamepad, "flixel.input.gamepad.FlxGamepad") {
  cls.readonly("id", [](Gamepad& g) { return g.id; });
  cls.readonly("name", [](Gamepad& g) { return g.name; });
  cls.readonly("connected", [](Gamepad& g) { return g.connected; });
  cls.field("deadZone", &Gamepad::deadZone);
  cls.readonly("pressed", [](Gamepad& g) { return padList(g, InputState::Pressed); });
  cls.readonly("justPressed", [](Gamepad& g) { return padList(g, InputState::JustPressed); });
  cls.readonly("released", [](Gamepad& g) { return padList(g, InputState::Released); });
  cls.readonly("justReleased", [](Gamepad& g) { return padList(g, InputState::JustReleased); });
  cls.method("checkStatus", [](Gamepad& g, int id, int state) {
    // Scripts pass the state as a plain number; anything outside -1 to 2 gives false before the
    // cast to InputState.
    return state >= -1 && state <= 2 && g.checkStatus(id, static_cast<InputState>(state));
  });
  cls.method("anyPressed", [](Gamepad& g, std::vector<int> ids) { return g.anyPressed(ids); });
  cls.method("anyJustPressed", [](Gamepad& g, std::vector<int> ids) { return g.anyJustPressed(ids); });
  cls.method("anyJustReleased", [](Gamepad& g, std::vector<int> ids) { return g.anyJustReleased(ids); });
  cls.method("anyButton", [](Gamepad& g) { return g.anyButton(); });
  cls.method("anyInput", [](Gamepad& g) { return g.anyInput(); });
  cls.method("firstPressedID", [](Gamepad& g) { return g.firstPressedID(); });
  cls.method("firstJustPressedID", [](Gamepad& g) { return g.firstJustPressedID(); });
  cls.method("firstJustReleasedID", [](Gamepad& g) { return g.firstJustReleasedID(); });
  cls.method("getXAxis", [](Gamepad& g, int stick) { return g.getXAxis(stick); });
  cls.method("getYAxis", [](Gamepad& g, int stick) { return g.getYAxis(stick); });
  cls.method("getAxis", [](Gamepad& g, int id) { return g.getAxis(id); });
  cls.method("reset", [](Gamepad& g) { g.reset(); });
}

KIT_REFLECT_CLASS(GamepadManager, "flixel.input.gamepad.FlxGamepadManager") {
  cls.readonly("numActiveGamepads", [](GamepadManager& m) { return m.numActiveGamepads(); });
  cls.readonly("firstActive", [](GamepadManager& m) { return m.firstActive(); });
  cls.readonly("lastActive", [](GamepadManager& m) { return m.lastActive(); });
  cls.method("getByID", [](GamepadManager& m, int i) { return m.getByID(i); });
  cls.method("getActiveGamepads", [](GamepadManager& m) { return m.getActiveGamepads(); });
  cls.method("getActiveGamepadIDs", [](GamepadManager& m) { return m.getActiveGamepadIDs(); });
  cls.method("getFirstActiveGamepad", [](GamepadManager& m) { return m.getFirstActiveGamepad(); });
  cls.method("getFirstActiveGamepadID", [](GamepadManager& m) { return m.getFirstActiveGamepadID(); });
  cls.method("anyButton", [](GamepadManager& m) { return m.anyButton(); });
  cls.method("anyInput", [](GamepadManager& m) { return m.anyInput(); });
  cls.method("anyPressed", [](GamepadManager& m, int id) { return m.anyPressed(id); });
  cls.method("anyJustPressed", [](GamepadManager& m, int id) { return m.anyJustPressed(id); });
  cls.method("anyJustReleased", [](GamepadManager& m, int id) { return m.anyJustReleased(id); });
  cls.method("reset", [](GamepadManager& m) { m.reset(); });
}

KIT_REFLECT_CLASS(PadIdNames, "flixel.input.gamepad.FlxGamepadInputID") {
  for (const auto& [id, name] : gamepadInputTable()) {
    int i = id;
    // Registers one constant per table entry, so scripts see the same ids as the C++ code.
    cls.staticReadonly(name, [i] { return i; });
  }
  cls.staticMethod("fromString", [](std::string name) { return gamepadInputFromName(name); });
  cls.staticMethod("toString", [](int id) { return gamepadInputName(id); });
}

}  // namespace kit
