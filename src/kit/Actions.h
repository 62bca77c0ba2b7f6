#pragma once
// Input actions (the framework's FlxAction kit): a named action is true when any of its inputs
// (keys, gamepad buttons, mouse buttons, the wheel) is in that input's trigger state; action sets
// group actions; the action manager updates the sets it holds once per step.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Input.h"
#include "kit/Service.h"

namespace kit {

class ActionDigital;
class ActionAnalog;

enum class InputDevice { None, InputObject, Other, Mouse, MouseWheel, Keyboard, Gamepad, All };

// Which device of a kind an input listens to.
namespace InputDeviceID {
inline constexpr int ALL = -1;           // any connected device
inline constexpr int FIRST_ACTIVE = -2;  // the first pad with input (else the first connected)
inline constexpr int NONE = -3;
}  // namespace InputDeviceID

// ------------------------------------------------------------------------------------------------
// Digital inputs. The trigger: Pressed (pressed or just pressed), JustPressed, Released (released or
// just released), JustReleased.

class ActionInputDigital {
 public:
  ActionInputDigital(InputDevice device, int inputID, InputState trigger, int deviceID = InputDeviceID::FIRST_ACTIVE)
      : device(device), inputID(inputID), trigger(trigger), deviceID(deviceID) {}
  virtual ~ActionInputDigital() = default;

  InputDevice device;
  int inputID;
  InputState trigger;
  int deviceID;
  bool destroyed = false;

  // Once per checked tick, before check (inputs with a state of their own advance it here).
  virtual void update() {}
  virtual bool check(const ActionDigital& action) const = 0;
  virtual void destroy() { destroyed = true; }
};

class ActionInputDigitalKeyboard : public ActionInputDigital {
 public:
  // `key` may be ANY (-2) or NONE (-1).
  ActionInputDigitalKeyboard(int key, InputState trigger)
      : ActionInputDigital(InputDevice::Keyboard, key, trigger, InputDeviceID::ALL) {}
  bool check(const ActionDigital& action) const override;
};

class ActionInputDigitalGamepad : public ActionInputDigital {
 public:
  // `gamepadID`: a slot, FIRST_ACTIVE or ALL.
  ActionInputDigitalGamepad(int button, InputState trigger, int gamepadID = InputDeviceID::FIRST_ACTIVE)
      : ActionInputDigital(InputDevice::Gamepad, button, trigger, gamepadID) {}
  bool check(const ActionDigital& action) const override;
};

class ActionInputDigitalMouse : public ActionInputDigital {
 public:
  // `button`: MouseButtonID.
  ActionInputDigitalMouse(int button, InputState trigger)
      : ActionInputDigital(InputDevice::Mouse, button, trigger, InputDeviceID::ALL) {}
  bool check(const ActionDigital& action) const override;
};

// The wheel turned away from the user (positive) or toward the user, read as a button that is
// pressed during each tick the wheel turns that way.
class ActionInputDigitalMouseWheel : public ActionInputDigital {
 public:
  ActionInputDigitalMouseWheel(bool positive, InputState trigger)
      : ActionInputDigital(InputDevice::MouseWheel, positive ? 1 : -1, trigger, InputDeviceID::ALL),
        positive(positive) {}
  bool positive;
  void update() override;
  bool check(const ActionDigital& action) const override;

 private:
  InputButton button_;
};

// Any button object the program keeps (an on-screen button, a test's button).
class ActionInputDigitalButton : public ActionInputDigital {
 public:
  ActionInputDigitalButton(std::shared_ptr<const InputButton> input, InputState trigger)
      : ActionInputDigital(InputDevice::InputObject, 0, trigger, InputDeviceID::ALL), input(std::move(input)) {}
  std::shared_ptr<const InputButton> input;
  bool check(const ActionDigital& action) const override;
};

using ActionInputDigitalPtr = std::shared_ptr<ActionInputDigital>;

// ------------------------------------------------------------------------------------------------

class ActionDigital {
 public:
  using Callback = std::function<void(ActionDigital&)>;
  explicit ActionDigital(std::string name = "", Callback callback = {})
      : name(std::move(name)), callback(std::move(callback)) {}
  virtual ~ActionDigital() = default;
  ActionDigital(const ActionDigital&) = delete;
  ActionDigital& operator=(const ActionDigital&) = delete;

  std::string name;
  Callback callback;  // runs whenever a check finds the action true
  std::vector<ActionInputDigitalPtr> inputs;
  bool triggered = false;  // the result of the latest check

  // Adds an input (the same input object only once; null is ignored).
  ActionDigital& add(ActionInputDigitalPtr input);
  ActionDigital& addKey(int key, InputState trigger);
  ActionDigital& addGamepad(int button, InputState trigger, int gamepadID = InputDeviceID::FIRST_ACTIVE);
  ActionDigital& addMouse(int button, InputState trigger);
  ActionDigital& addMouseWheel(bool positive, InputState trigger);
  ActionDigital& addInput(std::shared_ptr<const InputButton> input, InputState trigger);
  void remove(const ActionInputDigitalPtr& input, bool destroy = true);
  void removeAll(bool destroy = true);
  // Removes every input of the device (of one device id, or ALL of them); returns how many.
  int removeDevice(InputDevice device, int deviceID = InputDeviceID::ALL, bool destroy = true);

  // True if any input is in its trigger state. Inputs are scanned newest first; destroyed ones
  // are dropped. The result is kept for the rest of the game tick: checks within one frame give the
  // first result (and run the callback once).
  bool check();
  void update() { check(); }
  virtual void destroy();

 private:
  double checkedAt_ = std::numeric_limits<double>::quiet_NaN();
};

using ActionDigitalPtr = std::shared_ptr<ActionDigital>;

// ------------------------------------------------------------------------------------------------
// Analog actions: a stick, a trigger or the mouse position, with x/y. The trigger reads the input's
// motion as a button: Pressed = moving (a stick or trigger outside its dead zone, the mouse changing
// position), JustPressed = started moving this tick, Released / JustReleased = still / just stopped.

enum class AnalogAxis { X, Y, Either, Both };

class ActionInputAnalog {
 public:
  ActionInputAnalog(InputDevice device, int inputID, InputState trigger, AnalogAxis axis, int deviceID)
      : device(device), inputID(inputID), trigger(trigger), axis(axis), deviceID(deviceID) {}
  virtual ~ActionInputAnalog() = default;

  InputDevice device;
  int inputID;
  InputState trigger;
  AnalogAxis axis;
  int deviceID;
  bool destroyed = false;
  double x = 0, y = 0;

  virtual void update() = 0;
  bool check() const;
  virtual void destroy() { destroyed = true; }

 protected:
  void setValues(double nx, double ny, bool xMoving, bool yMoving);
  InputButton xMoved_, yMoved_;
};

class ActionInputAnalogGamepad : public ActionInputAnalog {
 public:
  // `input`: LEFT_ANALOG_STICK, RIGHT_ANALOG_STICK, LEFT_TRIGGER or RIGHT_TRIGGER (value in x).
  ActionInputAnalogGamepad(int input, InputState trigger, AnalogAxis axis = AnalogAxis::Either,
                           int gamepadID = InputDeviceID::FIRST_ACTIVE)
      : ActionInputAnalog(InputDevice::Gamepad, input, trigger, axis, gamepadID) {}
  void update() override;
};

class ActionInputAnalogMousePosition : public ActionInputAnalog {
 public:
  ActionInputAnalogMousePosition(InputState trigger, AnalogAxis axis = AnalogAxis::Either)
      : ActionInputAnalog(InputDevice::Mouse, 0, trigger, axis, InputDeviceID::ALL) {}
  void update() override;

 private:
  bool first_ = true;
};

using ActionInputAnalogPtr = std::shared_ptr<ActionInputAnalog>;

class ActionAnalog {
 public:
  using Callback = std::function<void(ActionAnalog&)>;
  explicit ActionAnalog(std::string name = "", Callback callback = {})
      : name(std::move(name)), callback(std::move(callback)) {}
  virtual ~ActionAnalog() = default;
  ActionAnalog(const ActionAnalog&) = delete;
  ActionAnalog& operator=(const ActionAnalog&) = delete;

  std::string name;
  Callback callback;
  std::vector<ActionInputAnalogPtr> inputs;
  bool triggered = false;
  double x = 0, y = 0;  // values of the input that triggered (0 when none did)

  ActionAnalog& add(ActionInputAnalogPtr input);
  ActionAnalog& addGamepad(int input, InputState trigger, AnalogAxis axis = AnalogAxis::Either,
                           int gamepadID = InputDeviceID::FIRST_ACTIVE);
  ActionAnalog& addMousePosition(InputState trigger, AnalogAxis axis = AnalogAxis::Either);
  void remove(const ActionInputAnalogPtr& input, bool destroy = true);
  void removeAll(bool destroy = true);
  int removeDevice(InputDevice device, int deviceID = InputDeviceID::ALL, bool destroy = true);
  bool check();  // cached per tick as for digital actions
  void update() { check(); }
  virtual void destroy();

 private:
  double checkedAt_ = std::numeric_limits<double>::quiet_NaN();
};

using ActionAnalogPtr = std::shared_ptr<ActionAnalog>;

// ------------------------------------------------------------------------------------------------

class ActionSet {
 public:
  explicit ActionSet(std::string name = "", std::vector<ActionDigitalPtr> digital = {},
                     std::vector<ActionAnalogPtr> analog = {});
  virtual ~ActionSet() = default;
  ActionSet(const ActionSet&) = delete;
  ActionSet& operator=(const ActionSet&) = delete;

  std::string name;
  std::vector<ActionDigitalPtr> digitalActions;
  std::vector<ActionAnalogPtr> analogActions;
  bool active = true;

  // False when null or already in the set.
  bool add(ActionDigitalPtr action);
  bool add(ActionAnalogPtr action);
  bool remove(const ActionDigitalPtr& action, bool destroy = true);
  bool remove(const ActionAnalogPtr& action, bool destroy = true);
  // Removes every input of the device from every action of the set; returns how many.
  int removeDevice(InputDevice device, int deviceID = InputDeviceID::ALL);
  // Checks every action (callbacks run) when active.
  virtual void update();
  virtual void destroy();
};

using ActionSetPtr = std::shared_ptr<ActionSet>;

// What the manager drops at a screen switch.
enum class ActionResetPolicy { None, DefaultSetOnly, AllSets };

// Holds action sets and updates the active ones every step, after the input devices.
class ActionManager : public Service {
 public:
  static ActionManager& instance();

  ActionResetPolicy resetOnStateSwitch = ActionResetPolicy::DefaultSetOnly;

  // Index of the set (an already added set keeps its index); -1 for null.
  int addSet(ActionSetPtr set);
  bool removeSet(const ActionSetPtr& set, bool destroy = true);
  const std::vector<ActionSetPtr>& sets() const { return sets_; }
  ActionSetPtr getSet(int index) const;
  ActionSetPtr getSetByName(std::string_view name) const;
  int getSetIndex(std::string_view name) const;
  // Actions added without a set go to the default set ("default"), made on first use.
  bool addAction(ActionDigitalPtr action);
  bool addAction(ActionAnalogPtr action);
  bool removeAction(const ActionDigitalPtr& action, bool destroy = true);
  ActionSetPtr defaultSet() const { return defaultSet_; }

  // Service.
  int order() const override { return 130; }
  void update(double elapsed) override;
  void onStateSwitch() override;
  void onGameReset() override { onStateSwitch(); }

  // Drops every set (a new game object starts here).
  void clearAll();

 private:
  ActionManager() = default;
  ActionSetPtr ensureDefaultSet();
  std::vector<ActionSetPtr> sets_;
  ActionSetPtr defaultSet_;
};

}  // namespace kit
