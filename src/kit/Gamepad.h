#pragma once
// Gamepads (the framework's FlxGamepad and FlxG.gamepads): buttons in the framework's ids, the
// analog sticks and triggers with a dead zone, stick directions read as buttons, and the slots
// that connected pads occupy.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/Input.h"
#include "kit/Service.h"

namespace kit {

// The framework's gamepad input ids (22-25 belong to a joystick backend the kit does not have).
namespace GamepadInputID {
inline constexpr int ANY = -2, NONE = -1;
inline constexpr int A = 0, B = 1, X = 2, Y = 3, LEFT_SHOULDER = 4, RIGHT_SHOULDER = 5, BACK = 6, START = 7,
                     LEFT_STICK_CLICK = 8, RIGHT_STICK_CLICK = 9, GUIDE = 10, DPAD_UP = 11, DPAD_DOWN = 12,
                     DPAD_LEFT = 13, DPAD_RIGHT = 14, LEFT_TRIGGER_BUTTON = 15, RIGHT_TRIGGER_BUTTON = 16,
                     LEFT_TRIGGER = 17, RIGHT_TRIGGER = 18, LEFT_ANALOG_STICK = 19, RIGHT_ANALOG_STICK = 20,
                     DPAD = 21, TILT_PITCH = 26, TILT_ROLL = 27, POINTER_X = 28, POINTER_Y = 29, EXTRA_0 = 30,
                     EXTRA_1 = 31, EXTRA_2 = 32, EXTRA_3 = 33, LEFT_STICK_DIGITAL_UP = 34,
                     LEFT_STICK_DIGITAL_RIGHT = 35, LEFT_STICK_DIGITAL_DOWN = 36, LEFT_STICK_DIGITAL_LEFT = 37,
                     RIGHT_STICK_DIGITAL_UP = 38, RIGHT_STICK_DIGITAL_RIGHT = 39, RIGHT_STICK_DIGITAL_DOWN = 40,
                     RIGHT_STICK_DIGITAL_LEFT = 41;
inline constexpr int COUNT = 42;  // ids 0..41
}  // namespace GamepadInputID

// Every named gamepad id (ANY and NONE included), ascending.
const std::vector<std::pair<int, std::string>>& gamepadInputTable();
// Name → id, case-insensitive; unknown → NONE (-1).
int gamepadInputFromName(std::string_view name);
// Id → name ("" when the id has none).
std::string gamepadInputName(int id);

enum class DeadZoneMode { IndependentAxes, Circular };

class Gamepad {
 public:
  Gamepad(int slot, int device) : id(slot), deviceId(device) {}

  int id;              // the slot (getByID)
  int deviceId;        // the device the window's events name
  std::string name;    // as the system reports it
  bool connected = true;
  double deadZone = 0.15;
  DeadZoneMode deadZoneMode = DeadZoneMode::IndependentAxes;
  // The manager's global dead zone when set, else this pad's.
  double effectiveDeadZone() const;

  // One id (ANY -2 and NONE -1 allowed). DPAD stands for the four D-pad buttons.
  bool checkStatus(int id, InputState state) const;
  bool pressed(int id) const { return checkStatus(id, InputState::Pressed); }
  bool justPressed(int id) const { return checkStatus(id, InputState::JustPressed); }
  bool released(int id) const { return checkStatus(id, InputState::Released); }
  bool justReleased(int id) const { return checkStatus(id, InputState::JustReleased); }
  bool anyPressed(const std::vector<int>& ids) const { return anyCheck(ids, InputState::Pressed); }
  bool anyJustPressed(const std::vector<int>& ids) const { return anyCheck(ids, InputState::JustPressed); }
  bool anyJustReleased(const std::vector<int>& ids) const { return anyCheck(ids, InputState::JustReleased); }
  bool anyCheck(const std::vector<int>& ids, InputState state) const;
  // Some button (stick directions and triggers included) is in the state.
  bool anyButton(InputState state = InputState::Pressed) const;
  // Some button pressed or some stick or trigger past the dead zone.
  bool anyInput() const;
  // The lowest id in the state, -1 if none.
  int firstPressedID() const { return first(InputState::Pressed); }
  int firstJustPressedID() const { return first(InputState::JustPressed); }
  int firstJustReleasedID() const { return first(InputState::JustReleased); }

  // Stick values (stick = LEFT_ANALOG_STICK or RIGHT_ANALOG_STICK), 0 inside the dead zone.
  double getXAxis(int stick) const;
  double getYAxis(int stick) const;
  // Trigger values (LEFT_TRIGGER / RIGHT_TRIGGER) in [0, 1], 0 inside the dead zone; 0 for other ids.
  double getAxis(int id) const;
  // A raw axis value as last reported (platform::PadAxis number).
  double rawAxis(int padAxis) const;

  // All buttons straight to released (no just-released).
  void reset();

  // Window events (platform::PadButton / PadAxis numbers) and the step update; the manager
  // calls them.
  void handleButton(int padButton, bool down);
  void handleAxis(int padAxis, double value);
  void update();

 private:
  bool anyIn(InputState state) const;
  int first(InputState state) const;
  void setDerived(int id, bool on, bool off);
  bool stickMoved(int xAxis, int yAxis) const;
  bool stickStill(int xAxis, int yAxis) const;

  std::array<InputButton, GamepadInputID::COUNT> buttons_{};
  std::array<double, 6> axes_{};
};

using GamepadPtr = std::shared_ptr<Gamepad>;

class GamepadManager : public Service {
 public:
  static GamepadManager& instance();

  // When set, every pad uses this dead zone instead of its own.
  std::optional<double> globalDeadZone;
  bool resetOnStateSwitch = true;

  int numActiveGamepads() const { return static_cast<int>(order_.size()); }
  // The first connected pad still connected (null when none).
  GamepadPtr firstActive() const { return order_.empty() ? nullptr : order_.front(); }
  // The most recently connected pad still connected (null when none).
  GamepadPtr lastActive() const { return order_.empty() ? nullptr : order_.back(); }
  // The pad in slot i (null when the slot is free or out of range).
  GamepadPtr getByID(int i) const;
  // Connected pads / their slots, in slot order.
  std::vector<GamepadPtr> getActiveGamepads() const;
  std::vector<int> getActiveGamepadIDs() const;
  // The first pad (slot order) with any input, null / -1 when none.
  GamepadPtr getFirstActiveGamepad() const;
  int getFirstActiveGamepadID() const;
  bool anyButton(InputState state = InputState::Pressed) const;
  bool anyInput() const;
  // Some connected pad has `id` in the state.
  bool anyHasState(int id, InputState state) const;
  bool anyPressed(int id) const { return anyHasState(id, InputState::Pressed); }
  bool anyJustPressed(int id) const { return anyHasState(id, InputState::JustPressed); }
  bool anyJustReleased(int id) const { return anyHasState(id, InputState::JustReleased); }
  bool anyMovedXAxis(int stick) const;
  bool anyMovedYAxis(int stick) const;

  // Connection signals; removeListener takes the id of either kind.
  int addConnectedListener(std::function<void(const Gamepad&)> fn);
  int addDisconnectedListener(std::function<void(const Gamepad&)> fn);
  bool removeListener(int id);

  // Every pad's buttons straight to released.
  void reset();

  // Service.
  int order() const override { return 120; }
  void update(double elapsed) override;
  void handleEvent(const platform::Event& event) override;
  void onStateSwitch() override;
  void onGameReset() override { reset(); }
  void onFocusLost() override { reset(); }
  void onSubStateOpened() override;

  // Forgets every pad (closing the real ones) and the listeners: a new game object starts here.
  void clearAll();

 private:
  GamepadManager() = default;
  GamepadPtr byDevice(int deviceId) const;
  void connect(int deviceIndex);
  void disconnect(int deviceId);

  std::vector<GamepadPtr> slots_;  // null = a free slot
  std::vector<GamepadPtr> order_;  // connected pads in connection order
  std::vector<int> opened_;        // device ids the platform layer opened
  ListenerList<Gamepad> connected_, disconnected_;
  int nextListenerId_ = 1;
};

}  // namespace kit
