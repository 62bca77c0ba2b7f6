/*
 * Turns key, mouse, wheel, gamepad and button state into named actions that fire a callback, and
 * exposes the digital part to scripts. The manager's update passes through its active sets to
 * their actions; an action's check() advances its inputs, asks each whether its trigger state
 * holds, stores the outcome and then calls back. Within a game the outcome is kept for the tick,
 * so changing an action's input list has to reset its checkedAt_. Lists hold shared pointers, and
 * code that removes an entry takes its own reference first, so the entry outlives the erase.
 */
#include "kit/Actions.h"

#include <algorithm>
#include <cmath>

#include "kit/G.h"
#include "kit/Gamepad.h"
#include "kit/Keyboard.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"

namespace kit {

namespace {

// Results are kept for one game tick; without a game object every check is fresh.
bool cachedThisTick(double& checkedAt) {
  // Leaves checkedAt alone, so a time stored earlier says nothing about checks made without a
  // game.
  if (!G::game) return false;
  double now = G::ticks();
  if (checkedAt == now) return true;
  // Stamped before the caller has computed anything: a check() made from inside the action's
  // callback in the same tick gets the stored result instead of running the inputs again.
  checkedAt = now;
  return false;
}

// Resolves a device ID to one pad. FIRST_ACTIVE is looked up anew on each call, so the pad behind
// it can change between ticks. ALL has no single pad and is handled by the callers before they
// come here. The result can be null, which callers test.
GamepadPtr padFor(int deviceID) {
  auto& pads = G::gamepads();
  if (deviceID == InputDeviceID::FIRST_ACTIVE) {
    auto p = pads.getFirstActiveGamepad();
    return p ? p : pads.firstActive();
  }
  return pads.getByID(deviceID);
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// Digital inputs

bool ActionInputDigitalKeyboard::check(const ActionDigital&) const { return G::keys().checkStatus(inputID, trigger); }

// With ALL, one pad in the trigger state is enough. With another ID, a pad that can't be found
// counts as no match, whatever the trigger is.
bool ActionInputDigitalGamepad::check(const ActionDigital&) const {
  if (deviceID == InputDeviceID::ALL) return G::gamepads().anyHasState(inputID, trigger);
  auto pad = padFor(deviceID);
  return pad && pad->checkStatus(inputID, trigger);
}

bool ActionInputDigitalMouse::check(const ActionDigital&) const {
  // Keeps IDs outside LEFT to RIGHT, which scripts can pass freely, from reaching button().
  if (inputID < MouseButtonID::LEFT || inputID > MouseButtonID::RIGHT) return false;
  return G::mouse().button(inputID).hasState(trigger);
}

// Gives the wheel, which only reports a movement amount, the press and release states of a button.
// With positive set, a wheel value of 1 presses it, and 0 or -1 releases it. Each call moves the
// button on one step, so ActionDigital::check() calls this before it asks for the state.
void ActionInputDigitalMouseWheel::update() {
  int w = G::mouse().wheel;
  bool on = positive ? w > 0 : w < 0;
  if (on && !button_.pressed()) {
    button_.press();
  } else if (!on && button_.pressed()) {
    button_.release();
  }
  button_.update();
}

bool ActionInputDigitalMouseWheel::check(const ActionDigital&) const { return button_.hasState(trigger); }

bool ActionInputDigitalButton::check(const ActionDigital&) const { return input && input->hasState(trigger); }

// ------------------------------------------------------------------------------------------------
// Digital actions

ActionDigital& ActionDigital::add(ActionInputDigitalPtr input) {
  // Inputs are compared by pointer, not by what they listen to: the same object is refused a
  // second time, but two addKey() calls with one key make two entries.
  if (input && std::find(inputs.begin(), inputs.end(), input) == inputs.end()) {
    inputs.push_back(std::move(input));
    // NaN equals no time, itself included, so the next check() runs in full even if this tick was
    // already checked.
    checkedAt_ = std::numeric_limits<double>::quiet_NaN();
  }
  return *this;
}

ActionDigital& ActionDigital::addKey(int key, InputState trigger) {
  return add(std::make_shared<ActionInputDigitalKeyboard>(key, trigger));
}

ActionDigital& ActionDigital::addGamepad(int button, InputState trigger, int gamepadID) {
  return add(std::make_shared<ActionInputDigitalGamepad>(button, trigger, gamepadID));
}

ActionDigital& ActionDigital::addMouse(int button, InputState trigger) {
  return add(std::make_shared<ActionInputDigitalMouse>(button, trigger));
}

ActionDigital& ActionDigital::addMouseWheel(bool positive, InputState trigger) {
  return add(std::make_shared<ActionInputDigitalMouseWheel>(positive, trigger));
}

ActionDigital& ActionDigital::addInput(std::shared_ptr<const InputButton> input, InputState trigger) {
  // A null button is dropped here because add() would only see the non-null wrapper around it.
  if (!input) return *this;
  return add(std::make_shared<ActionInputDigitalButton>(std::move(input), trigger));
}

namespace {
// Removing inputs works the same for digital and analog actions; each removal forgets the cached
// result so a rebinding takes effect at once.
template <class List, class Ptr>
void removeInput(List& inputs, double& checkedAt, const Ptr& input, bool destroy) {
  auto it = std::find(inputs.begin(), inputs.end(), input);
  if (it == inputs.end()) return;
  // The caller's reference may be to the list element itself, which erase() overwrites or ends.
  // This copy keeps the right input alive for destroy().
  Ptr keep = *it;
  inputs.erase(it);
  checkedAt = std::numeric_limits<double>::quiet_NaN();
  if (destroy && keep) keep->destroy();
}

template <class List>
void removeAllInputs(List& inputs, double& checkedAt, bool destroy) {
  // The list is emptied before the first destroy(), so nothing reached from there finds
  // half-removed inputs. clear() makes the moved-from list certain to be empty.
  auto old = std::move(inputs);
  inputs.clear();
  checkedAt = std::numeric_limits<double>::quiet_NaN();
  if (destroy)
    for (auto& i : old)
      if (i) i->destroy();
}

// Removes the inputs of one device kind and returns how many went. ALL as deviceID matches each
// ID; any other value is compared with the ID stored in the input, not with the pad it resolves
// to, so removing one pad by its own ID leaves inputs bound to FIRST_ACTIVE.
template <class List>
int removeDeviceInputs(List& inputs, double& checkedAt, InputDevice device, int deviceID, bool destroy) {
  int n = 0;
  // Runs from the back so that an erase only shifts entries already visited: removing index 2 of 5
  // moves 3 and 4, and the loop goes on with 1.
  for (size_t i = inputs.size(); i-- > 0;) {
    auto keep = inputs[i];
    if (!keep || keep->device != device) continue;
    if (deviceID != InputDeviceID::ALL && keep->deviceID != deviceID) continue;
    inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(i));
    if (destroy) keep->destroy();
    ++n;
  }
  if (n) checkedAt = std::numeric_limits<double>::quiet_NaN();
  return n;
}
}  // namespace

void ActionDigital::remove(const ActionInputDigitalPtr& input, bool destroy) { removeInput(inputs, checkedAt_, input, destroy); }

void ActionDigital::removeAll(bool destroy) { removeAllInputs(inputs, checkedAt_, destroy); }

int ActionDigital::removeDevice(InputDevice device, int deviceID, bool destroy) {
  return removeDeviceInputs(inputs, checkedAt_, device, deviceID, destroy);
}

// True if at least one input matches. A second call in the same game tick returns the stored
// result without advancing the inputs or calling back again.
bool ActionDigital::check() {
  if (cachedThisTick(checkedAt_)) return triggered;
  bool result = false;
  for (size_t i = inputs.size(); i-- > 0;) {
    // An input can be destroyed while this list still holds it, for instance through another
    // action that shares it; such entries are dropped here, at the next full check.
    if (!inputs[i] || inputs[i]->destroyed) {
      inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    inputs[i]->update();  // every input advances, even after one already matched
    if (inputs[i]->check(*this)) result = true;
  }
  // Stored before the callback, which therefore sees the new value. The callback also runs after
  // the loop, so it can change the input list without disturbing the iteration.
  triggered = result;
  if (result && callback) callback(*this);
  return result;
}

// Besides destroying the inputs, drops the callback and with it whatever the callback had
// captured.
void ActionDigital::destroy() {
  removeAll(true);
  callback = nullptr;
  triggered = false;
}

// ------------------------------------------------------------------------------------------------
// Analog

void ActionInputAnalog::setValues(double nx, double ny, bool xMoving, bool yMoving) {
  x = nx;
  y = ny;
  for (auto [b, on] : {std::pair<InputButton*, bool>{&xMoved_, xMoving}, {&yMoved_, yMoving}}) {
    if (on && !b->pressed()) {
      b->press();
    } else if (!on && b->pressed()) {
      b->release();
    }
    b->update();
  }
}

// The trigger is tested per axis. With Both, a stick pushed only sideways does not match a trigger
// that needs a press, as its y button was never pressed; Either accepts it.
bool ActionInputAnalog::check() const {
  switch (axis) {
    case AnalogAxis::X: return xMoved_.hasState(trigger);
    case AnalogAxis::Y: return yMoved_.hasState(trigger);
    case AnalogAxis::Either: return xMoved_.hasState(trigger) || yMoved_.hasState(trigger);
    case AnalogAxis::Both: return xMoved_.hasState(trigger) && yMoved_.hasState(trigger);
  }
  return false;
}

void ActionInputAnalogGamepad::update() {
  GamepadPtr pad;
  if (deviceID == InputDeviceID::ALL) {
    // Among several pads the first one with any input wins, so an idle pad does not hide the one
    // in use.
    for (auto& p : G::gamepads().getActiveGamepads())
      if (p->anyInput()) {
        pad = p;
        break;
      }
    if (!pad) pad = G::gamepads().firstActive();
  } else {
    pad = padFor(deviceID);
  }
  // Without a pad both axes read 0, which releases the movement buttons instead of leaving the
  // last stick position held.
  double nx = 0, ny = 0;
  if (pad) {
    if (inputID == GamepadInputID::LEFT_TRIGGER || inputID == GamepadInputID::RIGHT_TRIGGER) {
      // A trigger has one axis, reported as x; y stays 0 and never counts as moving.
      nx = pad->getAxis(inputID);
    } else {
      nx = pad->getXAxis(inputID);
      ny = pad->getYAxis(inputID);
    }
  }
  setValues(nx, ny, nx != 0, ny != 0);
}

void ActionInputAnalogMousePosition::update() {
  auto& m = G::mouse();
  double nx = m.x, ny = m.y;
  // The first reading has nothing to be compared with, so it counts as no movement. If it is (300,
  // 200) and the next is (300, 210), only y moves then.
  bool mx = !first_ && nx != x, my = !first_ && ny != y;
  first_ = false;
  setValues(nx, ny, mx, my);
}

ActionAnalog& ActionAnalog::add(ActionInputAnalogPtr input) {
  if (input && std::find(inputs.begin(), inputs.end(), input) == inputs.end()) {
    inputs.push_back(std::move(input));
    checkedAt_ = std::numeric_limits<double>::quiet_NaN();
  }
  return *this;
}

ActionAnalog& ActionAnalog::addGamepad(int input, InputState trigger, AnalogAxis axis, int gamepadID) {
  return add(std::make_shared<ActionInputAnalogGamepad>(input, trigger, axis, gamepadID));
}

ActionAnalog& ActionAnalog::addMousePosition(InputState trigger, AnalogAxis axis) {
  return add(std::make_shared<ActionInputAnalogMousePosition>(trigger, axis));
}

void ActionAnalog::remove(const ActionInputAnalogPtr& input, bool destroy) { removeInput(inputs, checkedAt_, input, destroy); }

void ActionAnalog::removeAll(bool destroy) { removeAllInputs(inputs, checkedAt_, destroy); }

int ActionAnalog::removeDevice(InputDevice device, int deviceID, bool destroy) {
  return removeDeviceInputs(inputs, checkedAt_, device, deviceID, destroy);
}

// Works like the digital check, but also takes over a position. The loop runs from the back, so
// when several inputs match, the one added last supplies x and y.
bool ActionAnalog::check() {
  if (cachedThisTick(checkedAt_)) return triggered;
  bool result = false;
  double rx = 0, ry = 0;
  for (size_t i = inputs.size(); i-- > 0;) {
    if (!inputs[i] || inputs[i]->destroyed) {
      inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Updated even after a match, or the movement buttons of the remaining inputs would fall
    // behind.
    inputs[i]->update();
    if (!result && inputs[i]->check()) {
      result = true;
      rx = inputs[i]->x;
      ry = inputs[i]->y;
    }
  }
  triggered = result;
  // With no match this writes 0, so a position from an earlier tick does not linger.
  x = rx;
  y = ry;
  if (result && callback) callback(*this);
  return result;
}

void ActionAnalog::destroy() {
  removeAll(true);
  callback = nullptr;
  triggered = false;
  x = y = 0;
}

// ------------------------------------------------------------------------------------------------
// Sets

ActionSet::ActionSet(std::string n, std::vector<ActionDigitalPtr> digital, std::vector<ActionAnalogPtr> analog)
    : name(std::move(n)) {
  // Goes through add(), so null and repeated actions in the arguments are left out.
  for (auto& a : digital) add(std::move(a));
  for (auto& a : analog) add(std::move(a));
}

bool ActionSet::add(ActionDigitalPtr action) {
  if (!action || std::find(digitalActions.begin(), digitalActions.end(), action) != digitalActions.end()) return false;
  digitalActions.push_back(std::move(action));
  return true;
}

bool ActionSet::add(ActionAnalogPtr action) {
  if (!action || std::find(analogActions.begin(), analogActions.end(), action) != analogActions.end()) return false;
  analogActions.push_back(std::move(action));
  return true;
}

bool ActionSet::remove(const ActionDigitalPtr& action, bool destroy) {
  auto it = std::find(digitalActions.begin(), digitalActions.end(), action);
  if (it == digitalActions.end()) return false;
  // Held across the erase, since the argument may refer to the list element and destroy() still
  // needs the action.
  ActionDigitalPtr keep = *it;
  digitalActions.erase(it);
  if (destroy && keep) keep->destroy();
  return true;
}

bool ActionSet::remove(const ActionAnalogPtr& action, bool destroy) {
  auto it = std::find(analogActions.begin(), analogActions.end(), action);
  if (it == analogActions.end()) return false;
  ActionAnalogPtr keep = *it;
  analogActions.erase(it);
  if (destroy && keep) keep->destroy();
  return true;
}

// Returns the total over digital and analog actions. An input shared by two actions counts once
// for each of them.
int ActionSet::removeDevice(InputDevice device, int deviceID) {
  int n = 0;
  for (auto& a : digitalActions)
    if (a) n += a->removeDevice(device, deviceID);
  for (auto& a : analogActions)
    if (a) n += a->removeDevice(device, deviceID);
  return n;
}

void ActionSet::update() {
  if (!active) return;
  // By index: a callback may add or remove actions of this set.
  for (size_t i = 0; i < digitalActions.size(); ++i) {
    // The copy keeps the action alive through its own callback, even if that callback removes it
    // from the set. The size is read again each round, so an action appended meanwhile is reached
    // in this pass.
    ActionDigitalPtr a = digitalActions[i];
    if (a) a->update();
  }
  for (size_t i = 0; i < analogActions.size(); ++i) {
    ActionAnalogPtr a = analogActions[i];
    if (a) a->update();
  }
}

void ActionSet::destroy() {
  // Both lists are taken out first, so the set is already empty while its actions are being
  // destroyed.
  auto digital = std::move(digitalActions);
  auto analog = std::move(analogActions);
  digitalActions.clear();
  analogActions.clear();
  for (auto& a : digital)
    if (a) a->destroy();
  for (auto& a : analog)
    if (a) a->destroy();
}

// ------------------------------------------------------------------------------------------------
// Manager

ActionManager& ActionManager::instance() {
  // Built on first use, so it exists for any caller, whatever order static objects are initialized
  // in.
  static ActionManager m;
  return m;
}

namespace {
ServiceRegistrar reg([] {
  ActionManager::instance().clearAll();
  return &ActionManager::instance();
});
}  // namespace

// Returns the set's index: the existing one if it was already added, -1 for null. Indices are
// positions, so removing an earlier set lowers those behind it by one.
int ActionManager::addSet(ActionSetPtr set) {
  if (!set) return -1;
  auto it = std::find(sets_.begin(), sets_.end(), set);
  if (it != sets_.end()) return static_cast<int>(it - sets_.begin());
  sets_.push_back(std::move(set));
  return static_cast<int>(sets_.size()) - 1;
}

bool ActionManager::removeSet(const ActionSetPtr& set, bool destroy) {
  auto it = std::find(sets_.begin(), sets_.end(), set);
  if (it == sets_.end()) return false;
  // Needed when the caller passes defaultSet_ itself, as onStateSwitch() does: clearing that
  // member below also clears the argument.
  ActionSetPtr keep = *it;
  sets_.erase(it);
  // Forgotten here so that the next addAction() creates a new default set rather than filling one
  // the manager no longer updates.
  if (keep == defaultSet_) defaultSet_ = nullptr;
  if (destroy && keep) keep->destroy();
  return true;
}

ActionSetPtr ActionManager::getSet(int index) const {
  return index >= 0 && index < static_cast<int>(sets_.size()) ? sets_[index] : nullptr;
}

ActionSetPtr ActionManager::getSetByName(std::string_view n) const { return getSet(getSetIndex(n)); }

// If several sets share a name, the first added wins. The -1 for an unknown name is turned into
// null by getSet().
int ActionManager::getSetIndex(std::string_view n) const {
  for (size_t i = 0; i < sets_.size(); ++i)
    if (sets_[i] && sets_[i]->name == n) return static_cast<int>(i);
  return -1;
}

// The default set is known by pointer, not by name: a set that a caller named "default" is never
// picked up here.
ActionSetPtr ActionManager::ensureDefaultSet() {
  if (!defaultSet_) {
    defaultSet_ = std::make_shared<ActionSet>("default");
    addSet(defaultSet_);
  }
  return defaultSet_;
}

// The null test comes first, so a null action does not create the default set. False also means
// the action is already in that set; other sets are not searched.
bool ActionManager::addAction(ActionDigitalPtr action) { return action && ensureDefaultSet()->add(std::move(action)); }

bool ActionManager::addAction(ActionAnalogPtr action) { return action && ensureDefaultSet()->add(std::move(action)); }

// Stops at the first set that holds the action; a later set holding it too keeps its entry.
bool ActionManager::removeAction(const ActionDigitalPtr& action, bool destroy) {
  for (auto& s : sets_)
    if (s && s->remove(action, destroy)) return true;
  return false;
}

void ActionManager::update(double) {
  // By index and on a held reference: a callback may add or remove sets.
  for (size_t i = 0; i < sets_.size(); ++i) {
    ActionSetPtr s = sets_[i];
    if (s && s->active) s->update();
  }
}

void ActionManager::onStateSwitch() {
  switch (resetOnStateSwitch) {
    case ActionResetPolicy::None: break;
    case ActionResetPolicy::DefaultSetOnly:
      // Actions added without a set of their own end with the state, while sets added by addSet()
      // stay.
      if (defaultSet_) removeSet(defaultSet_, true);
      break;
    case ActionResetPolicy::AllSets: {
      // The manager is emptied before any set is destroyed, so its lookups no longer return a set
      // being torn down.
      auto old = std::move(sets_);
      sets_.clear();
      defaultSet_ = nullptr;
      for (auto& s : old)
        if (s) s->destroy();
      break;
    }
  }
}

// Only lets go of the sets, without destroy(): one that is still held elsewhere keeps its actions.
// The reset policy goes back to its starting choice as well.
void ActionManager::clearAll() {
  sets_.clear();
  defaultSet_ = nullptr;
  resetOnStateSwitch = ActionResetPolicy::DefaultSetOnly;
}

// ------------------------------------------------------------------------------------------------
// Script names.

namespace {
// Gives optional script arguments a value to read when they were left out. The fallback is static
// because a reference to it is returned.
const Value& arg(const std::vector<Value>& args, size_t i) {
  static const Value none;
  return i < args.size() ? args[i] : none;
}
InputState stateArg(const std::vector<Value>& args, size_t i) {
  std::int64_t s = arg(args, i).asInt(static_cast<std::int64_t>(InputState::Pressed));
  // Checked before the cast, so a script's number outside -1 to 2, such as 7, becomes Pressed
  // rather than an invalid enum value.
  return s >= -1 && s <= 2 ? static_cast<InputState>(s) : InputState::Pressed;
}
int intArg(const std::vector<Value>& args, size_t i, int def) {
  const Value& v = arg(args, i);
  // A value of another type, such as a string, gives the default instead of being converted.
  return v.isNumber() ? static_cast<int>(v.asInt()) : def;
}
// Empty types that exist only to give the two groups of constants below a class to be registered
// under.
struct DeviceNames {};
struct DeviceIdNames {};
}  // namespace

KIT_REFLECT_CLASS(DeviceNames, "flixel.input.FlxInputDevice") {
  cls.staticReadonly("NONE", [] { return static_cast<int>(InputDevice::None); });
  cls.staticReadonly("IFLXINPUT_OBJECT", [] { return static_cast<int>(InputDevice::InputObject); });
  cls.staticReadonly("OTHER", [] { return static_cast<int>(InputDevice::Other); });
  cls.staticReadonly("MOUSE", [] { return static_cast<int>(InputDevice::Mouse); });
  cls.staticReadonly("MOUSE_WHEEL", [] { return static_cast<int>(InputDevice::MouseWheel); });
  cls.staticReadonly("KEYBOARD", [] { return static_cast<int>(InputDevice::Keyboard); });
  cls.staticReadonly("GAMEPAD", [] { return static_cast<int>(InputDevice::Gamepad); });
  cls.staticReadonly("ALL", [] { return static_cast<int>(InputDevice::All); });
}

KIT_REFLECT_CLASS(DeviceIdNames, "flixel.input.FlxInputDeviceID") {
  cls.staticReadonly("ALL", [] { return InputDeviceID::ALL; });
  cls.staticReadonly("FIRST_ACTIVE", [] { return InputDeviceID::FIRST_ACTIVE; });
  cls.staticReadonly("NONE", [] { return InputDeviceID::NONE; });
}

// The members common to the concrete inputs below, which take them over through base(). No
// constructor is registered, so scripts create one of the concrete kinds.
KIT_REFLECT_CLASS(ActionInputDigital, "flixel.input.actions.FlxActionInputDigital") {
  cls.readonly("device", [](ActionInputDigital& i) { return static_cast<int>(i.device); });
  cls.readonly("inputID", [](ActionInputDigital& i) { return i.inputID; });
  cls.readonly("trigger", [](ActionInputDigital& i) { return static_cast<int>(i.trigger); });
  cls.readonly("deviceID", [](ActionInputDigital& i) { return i.deviceID; });
  cls.method("destroy", [](ActionInputDigital& i) { i.destroy(); });
}

KIT_REFLECT_CLASS(ActionInputDigitalKeyboard, "flixel.input.actions.FlxActionInputDigitalKeyboard") {
  cls.base<ActionInputDigital>();
  cls.constructor([](std::vector<Value>& args) {
    return std::make_shared<ActionInputDigitalKeyboard>(intArg(args, 0, Key::NONE), stateArg(args, 1));
  });
}

KIT_REFLECT_CLASS(ActionInputDigitalGamepad, "flixel.input.actions.FlxActionInputDigitalGamepad") {
  cls.base<ActionInputDigital>();
  cls.constructor([](std::vector<Value>& args) {
    return std::make_shared<ActionInputDigitalGamepad>(intArg(args, 0, GamepadInputID::NONE), stateArg(args, 1),
                                                       intArg(args, 2, InputDeviceID::FIRST_ACTIVE));
  });
}

KIT_REFLECT_CLASS(ActionInputDigitalMouse, "flixel.input.actions.FlxActionInputDigitalMouse") {
  cls.base<ActionInputDigital>();
  cls.constructor([](std::vector<Value>& args) {
    return std::make_shared<ActionInputDigitalMouse>(intArg(args, 0, MouseButtonID::LEFT), stateArg(args, 1));
  });
}

KIT_REFLECT_CLASS(ActionDigital, "flixel.input.actions.FlxActionDigital") {
  cls.field("name", &ActionDigital::name);
  // Read-only, so scripts change the list through add() and the remove methods, which also reset
  // the cached result.
  cls.field("inputs", &ActionDigital::inputs).readonly();
  cls.readonly("triggered", [](ActionDigital& a) { return a.triggered; });
  cls.method("check", [](ActionDigital& a) { return a.check(); });
  cls.method("update", [](ActionDigital& a) { a.update(); });
  cls.method("add", [](ActionDigital& a, std::shared_ptr<ActionInputDigital> input) { a.add(std::move(input)); });
  cls.method("remove", [](ActionDigital& a, std::vector<Value>& args) {
    // Leaving out the second argument destroys the input as well as removing it; a script that
    // wants to reuse the input passes false.
    a.remove(arg(args, 0).as<ActionInputDigital>(), arg(args, 1).asBool(true));
  });
  // The C++ add methods return the action for chaining, but these wrappers return nothing, so
  // scripts make separate calls.
  cls.method("addKey", [](ActionDigital& a, std::vector<Value>& args) {
    a.addKey(intArg(args, 0, Key::NONE), stateArg(args, 1));
  });
  cls.method("addGamepad", [](ActionDigital& a, std::vector<Value>& args) {
    a.addGamepad(intArg(args, 0, GamepadInputID::NONE), stateArg(args, 1),
                 intArg(args, 2, InputDeviceID::FIRST_ACTIVE));
  });
  cls.method("addMouse", [](ActionDigital& a, std::vector<Value>& args) {
    a.addMouse(intArg(args, 0, MouseButtonID::LEFT), stateArg(args, 1));
  });
  cls.method("removeAll", [](ActionDigital& a, std::vector<Value>& args) { a.removeAll(arg(args, 0).asBool(true)); });
  cls.method("destroy", [](ActionDigital& a) { a.destroy(); });
  cls.constructor([](std::vector<Value>& args) { return std::make_shared<ActionDigital>(arg(args, 0).asString()); });
}

KIT_REFLECT_CLASS(ActionSet, "flixel.input.actions.FlxActionSet") {
  cls.field("name", &ActionSet::name);
  cls.field("digitalActions", &ActionSet::digitalActions).readonly();
  // Writable, so a script can pause a whole set: while it is false, update() returns before
  // reaching any action.
  cls.field("active", &ActionSet::active);
  // Naming the parameter type selects the digital overload of add(); scripts get a bool, false for
  // a null or repeated action.
  cls.method("add", [](ActionSet& s, std::shared_ptr<ActionDigital> a) { return s.add(std::move(a)); });
  cls.method("remove", [](ActionSet& s, std::vector<Value>& args) {
    return s.remove(arg(args, 0).as<ActionDigital>(), arg(args, 1).asBool(true));
  });
  cls.method("update", [](ActionSet& s) { s.update(); });
  cls.method("destroy", [](ActionSet& s) { s.destroy(); });
  cls.constructor([](std::vector<Value>& args) { return std::make_shared<ActionSet>(arg(args, 0).asString()); });
}

}  // namespace kit
