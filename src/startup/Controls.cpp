/*
 * Turns keyboard keys and gamepad buttons into named actions that the game can query. One table,
 * actionTable, ties each action to its control, its trigger and its query; the constructor, both
 * bind methods and the reflection block all loop over it. The constructor creates and registers
 * the actions, then setKeyboardScheme gives them keys, taken from ClientPrefs for the Solo scheme
 * or fixed for Duo. Gamepad buttons are added separately by addDefaultGamepad and are not touched
 * by changes of keyboard scheme.
 */
#include "startup/Controls.h"

#include <memory>

#include "kit/Gamepad.h"
#include "kit/Keyboard.h"
#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"

namespace brisko {

using kit::InputState;

// The names are found by position, so their order must be that of the Control members. A value
// outside the range gives an empty string instead of reading past the array.
const char* controlName(Control c) {
  static const char* const names[kControlCount] = {"UI_UP",   "UI_LEFT",   "UI_RIGHT",   "UI_DOWN",
                                                   "NOTE_UP", "NOTE_LEFT", "NOTE_RIGHT", "NOTE_DOWN",
                                                   "RESET",   "ACCEPT",    "BACK",       "PAUSE"};
  int i = static_cast<int>(c);
  return i >= 0 && i < kControlCount ? names[i] : "";
}

// Each row holds the member for the action, that member's name, the action's own name, the
// control, the trigger, and the query's name and method. The eight directions have a held, a press
// and a release row, and accept, back, pause and reset have a press row only: 8 * 3 + 4 = 28.
const std::array<Controls::ActionRow, 28>& Controls::actionTable() {
  using C = Control;
  constexpr InputState H = InputState::Pressed, P = InputState::JustPressed, R = InputState::JustReleased;
  // The count is part of the type and must match the rows. With too few rows the array would still
  // compile, but end in rows of null pointers that the loops below would use.
  static const std::array<ActionRow, 28> table = {{
      {&Controls::_ui_up, "_ui_up", "ui_up", C::UI_UP, H, "UI_UP", &Controls::UI_UP},
      {&Controls::_ui_left, "_ui_left", "ui_left", C::UI_LEFT, H, "UI_LEFT", &Controls::UI_LEFT},
      {&Controls::_ui_right, "_ui_right", "ui_right", C::UI_RIGHT, H, "UI_RIGHT", &Controls::UI_RIGHT},
      {&Controls::_ui_down, "_ui_down", "ui_down", C::UI_DOWN, H, "UI_DOWN", &Controls::UI_DOWN},
      {&Controls::_ui_upP, "_ui_upP", "ui_up-press", C::UI_UP, P, "UI_UP_P", &Controls::UI_UP_P},
      {&Controls::_ui_leftP, "_ui_leftP", "ui_left-press", C::UI_LEFT, P, "UI_LEFT_P", &Controls::UI_LEFT_P},
      {&Controls::_ui_rightP, "_ui_rightP", "ui_right-press", C::UI_RIGHT, P, "UI_RIGHT_P", &Controls::UI_RIGHT_P},
      {&Controls::_ui_downP, "_ui_downP", "ui_down-press", C::UI_DOWN, P, "UI_DOWN_P", &Controls::UI_DOWN_P},
      {&Controls::_ui_upR, "_ui_upR", "ui_up-release", C::UI_UP, R, "UI_UP_R", &Controls::UI_UP_R},
      {&Controls::_ui_leftR, "_ui_leftR", "ui_left-release", C::UI_LEFT, R, "UI_LEFT_R", &Controls::UI_LEFT_R},
      {&Controls::_ui_rightR, "_ui_rightR", "ui_right-release", C::UI_RIGHT, R, "UI_RIGHT_R", &Controls::UI_RIGHT_R},
      {&Controls::_ui_downR, "_ui_downR", "ui_down-release", C::UI_DOWN, R, "UI_DOWN_R", &Controls::UI_DOWN_R},
      {&Controls::_note_up, "_note_up", "note_up", C::NOTE_UP, H, "NOTE_UP", &Controls::NOTE_UP},
      {&Controls::_note_left, "_note_left", "note_left", C::NOTE_LEFT, H, "NOTE_LEFT", &Controls::NOTE_LEFT},
      {&Controls::_note_right, "_note_right", "note_right", C::NOTE_RIGHT, H, "NOTE_RIGHT", &Controls::NOTE_RIGHT},
      {&Controls::_note_down, "_note_down", "note_down", C::NOTE_DOWN, H, "NOTE_DOWN", &Controls::NOTE_DOWN},
      {&Controls::_note_upP, "_note_upP", "note_up-press", C::NOTE_UP, P, "NOTE_UP_P", &Controls::NOTE_UP_P},
      {&Controls::_note_leftP, "_note_leftP", "note_left-press", C::NOTE_LEFT, P, "NOTE_LEFT_P",
       &Controls::NOTE_LEFT_P},
      {&Controls::_note_rightP, "_note_rightP", "note_right-press", C::NOTE_RIGHT, P, "NOTE_RIGHT_P",
       &Controls::NOTE_RIGHT_P},
      {&Controls::_note_downP, "_note_downP", "note_down-press", C::NOTE_DOWN, P, "NOTE_DOWN_P",
       &Controls::NOTE_DOWN_P},
      {&Controls::_note_upR, "_note_upR", "note_up-release", C::NOTE_UP, R, "NOTE_UP_R", &Controls::NOTE_UP_R},
      {&Controls::_note_leftR, "_note_leftR", "note_left-release", C::NOTE_LEFT, R, "NOTE_LEFT_R",
       &Controls::NOTE_LEFT_R},
      {&Controls::_note_rightR, "_note_rightR", "note_right-release", C::NOTE_RIGHT, R, "NOTE_RIGHT_R",
       &Controls::NOTE_RIGHT_R},
      {&Controls::_note_downR, "_note_downR", "note_down-release", C::NOTE_DOWN, R, "NOTE_DOWN_R",
       &Controls::NOTE_DOWN_R},
      {&Controls::_accept, "_accept", "accept", C::ACCEPT, P, "ACCEPT", &Controls::ACCEPT},
      {&Controls::_back, "_back", "back", C::BACK, P, "BACK", &Controls::BACK},
      {&Controls::_pause, "_pause", "pause", C::PAUSE, P, "PAUSE", &Controls::PAUSE},
      {&Controls::_reset, "_reset", "reset", C::RESET, P, "RESET", &Controls::RESET},
  }};
  return table;
}

Controls::Controls(const std::string& name, KeyboardScheme scheme) : kit::ActionSet(name) {
  // Every member gets its action before anything is added or bound, as the later steps go through
  // these pointers.
  for (const ActionRow& row : actionTable()) this->*row.field = std::make_shared<kit::ActionDigital>(row.actionName);
  for (const ActionRow& row : actionTable()) add(this->*row.field);
  // digitalActions is filled by the add calls above, so this lookup by name has to come after
  // them.
  for (const auto& action : digitalActions) byName[action->name] = action;
  keyboardScheme = KeyboardScheme::None();
  // No reset is needed, since the new actions have no keys yet.
  setKeyboardScheme(scheme, false);
}

// Gives three actions for a direction and one for a control such as ACCEPT, hence the reserve of
// three. The pointers do not own the actions; they are good only while this object keeps them.
std::vector<kit::ActionDigital*> Controls::actionsOf(Control control) const {
  std::vector<kit::ActionDigital*> out;
  out.reserve(3);
  for (const ActionRow& row : actionTable())
    if (row.control == control) out.push_back((this->*row.field).get());
  return out;
}

// Adds each key to every action of the control, with that action's own trigger. Two keys for
// NOTE_LEFT make six bindings: held, press and release for each key. Existing keys stay, so
// replacing them means calling removeKeyboard first.
void Controls::bindKeys(Control control, const std::vector<int>& keys) {
  const std::vector<int> copy = keys;
  const auto& table = actionTable();
  for (const ActionRow& row : table) {
    if (row.control != control) continue;
    for (int key : copy) {
      // An unused slot in a binding list must not become an input.
      if (key == kit::Key::NONE) continue;
      (this->*row.field)->addKey(key, row.trigger);
    }
  }
}

// Works like bindKeys, but ties each button to the gamepad with the given id.
void Controls::bindButtons(Control control, int gamepadId, const std::vector<int>& buttons) {
  for (const ActionRow& row : actionTable()) {
    if (row.control != control) continue;
    for (int button : buttons) (this->*row.field)->addGamepad(button, row.trigger, gamepadId);
  }
}

void Controls::setKeyboardScheme(KeyboardScheme scheme, bool reset) {
  // Without a reset, the new scheme's keys are added to those already bound.
  if (reset) removeKeyboard();
  keyboardScheme = scheme;
  namespace K = kit::Key;
  switch (scheme.kind) {
    // The keys are read from ClientPrefs at this moment. A later change to the bindings has no
    // effect here until the scheme is set again, as ClientPrefs::reloadControls does.
    case KeyboardScheme::Kind::Solo: {
      static const std::pair<const char*, Control> ids[] = {
          {"ui_up", Control::UI_UP},         {"ui_down", Control::UI_DOWN},       {"ui_left", Control::UI_LEFT},
          {"ui_right", Control::UI_RIGHT},   {"note_up", Control::NOTE_UP},       {"note_down", Control::NOTE_DOWN},
          {"note_left", Control::NOTE_LEFT}, {"note_right", Control::NOTE_RIGHT}, {"accept", Control::ACCEPT},
          {"back", Control::BACK},           {"pause", Control::PAUSE},           {"reset", Control::RESET}};
      for (const auto& [id, control] : ids) bindKeys(control, ClientPrefs::keysOf(id));
      break;
    }
    // Splits one keyboard between two players with fixed keys and does not consult the user's
    // bindings. `first` picks the half; menu and note directions share the same four keys.
    case KeyboardScheme::Kind::Duo: {
      const bool left = scheme.first;
      bindKeys(Control::UI_UP, {left ? K::W : K::UP});
      bindKeys(Control::UI_DOWN, {left ? K::S : K::DOWN});
      bindKeys(Control::UI_LEFT, {left ? K::A : K::LEFT});
      bindKeys(Control::UI_RIGHT, {left ? K::D : K::RIGHT});
      bindKeys(Control::NOTE_UP, {left ? K::W : K::UP});
      bindKeys(Control::NOTE_DOWN, {left ? K::S : K::DOWN});
      bindKeys(Control::NOTE_LEFT, {left ? K::A : K::LEFT});
      bindKeys(Control::NOTE_RIGHT, {left ? K::D : K::RIGHT});
      bindKeys(Control::ACCEPT, left ? std::vector<int>{K::G, K::Z} : std::vector<int>{K::O});
      bindKeys(Control::BACK, left ? std::vector<int>{K::H, K::X} : std::vector<int>{K::P});
      bindKeys(Control::PAUSE, {left ? K::ONE : K::ENTER});
      bindKeys(Control::RESET, {left ? K::R : K::BACKSPACE});
      break;
    }
    // These bind nothing, so together with a reset they leave the keyboard without effect on the
    // actions.
    case KeyboardScheme::Kind::None:
    case KeyboardScheme::Kind::Custom:
      break;
  }
}

// Only keyboard inputs are removed, so gamepads stay usable when the keys are changed.
void Controls::removeKeyboard() {
  for (const auto& action : digitalActions) action->removeDevice(kit::InputDevice::Keyboard);
}

// Adds a fixed set of buttons for one gamepad beside whatever is already bound. START serves both
// ACCEPT and PAUSE, so one press triggers both actions and a screen has to ask for the one it
// means.
void Controls::addDefaultGamepad(int id) {
  namespace P = kit::GamepadInputID;
  gamepadsAdded.push_back(id);
  bindButtons(Control::ACCEPT, id, {P::A, P::START});
  bindButtons(Control::BACK, id, {P::B});
  bindButtons(Control::PAUSE, id, {P::START});
  bindButtons(Control::RESET, id, {P::LEFT_STICK_CLICK});
  bindButtons(Control::UI_UP, id, {P::DPAD_UP, P::LEFT_STICK_DIGITAL_UP});
  bindButtons(Control::UI_DOWN, id, {P::DPAD_DOWN, P::LEFT_STICK_DIGITAL_DOWN});
  bindButtons(Control::UI_LEFT, id, {P::DPAD_LEFT, P::LEFT_STICK_DIGITAL_LEFT});
  bindButtons(Control::UI_RIGHT, id, {P::DPAD_RIGHT, P::LEFT_STICK_DIGITAL_RIGHT});
  // Notes take four inputs per direction, adding the right stick and a face button to the two that
  // the menus use.
  bindButtons(Control::NOTE_UP, id, {P::DPAD_UP, P::LEFT_STICK_DIGITAL_UP, P::RIGHT_STICK_DIGITAL_UP, P::Y});
  bindButtons(Control::NOTE_DOWN, id, {P::DPAD_DOWN, P::LEFT_STICK_DIGITAL_DOWN, P::RIGHT_STICK_DIGITAL_DOWN, P::A});
  bindButtons(Control::NOTE_LEFT, id, {P::DPAD_LEFT, P::LEFT_STICK_DIGITAL_LEFT, P::RIGHT_STICK_DIGITAL_LEFT, P::X});
  bindButtons(Control::NOTE_RIGHT, id,
              {P::DPAD_RIGHT, P::LEFT_STICK_DIGITAL_RIGHT, P::RIGHT_STICK_DIGITAL_RIGHT, P::B});
}

namespace {

// Holds no data; it gives the reflection macro a type on which to register the name "Control".
struct ControlNames {};

// A missing argument, or one that is not a scheme, counts as None, so such a call binds no keys
// instead of failing.
KeyboardScheme schemeArgument(const std::vector<kit::Value>& args, size_t i) {
  if (i < args.size())
    if (auto s = args[i].as<KeyboardScheme>()) return *s;
  return KeyboardScheme::None();
}

}  // namespace

// Control.UI_UP ... Control.PAUSE: the members' indexes.
KIT_REFLECT_CLASS(ControlNames, "Control") {
  // The index is captured by value, so each getter keeps its own number after the loop has moved
  // on.
  for (int i = 0; i < kControlCount; ++i) cls.staticReadonly(controlName(static_cast<Control>(i)), [i] { return i; });
}

KIT_REFLECT_CLASS(Controls, "Controls") {
  cls.base<kit::ActionSet>();
  // Scripts can read the actions but not replace them, which keeps these members in step with
  // digitalActions and byName.
  for (const Controls::ActionRow& row : Controls::actionTable()) cls.field(row.fieldName, row.field).readonly();
  cls.field("byName", &Controls::byName).readonly();
  cls.field("gamepadsAdded", &Controls::gamepadsAdded).readonly();
  cls.field("keyboardScheme", &Controls::keyboardScheme).readonly();
  for (const Controls::ActionRow& row : Controls::actionTable()) {
    // Copied out so that the getter holds the method pointer itself and does not depend on the
    // loop variable.
    auto ask = row.ask;
    cls.readonly(row.query, [ask](Controls& c) { return (c.*ask)(); });
  }
  cls.method("setKeyboardScheme", [](Controls& c, std::vector<kit::Value>& args) {
    // A second argument that is left out or null means true, so a call with just a scheme replaces
    // the current keys.
    bool reset = args.size() < 2 || args[1].isNull() ? true : args[1].asBool(true);
    c.setKeyboardScheme(schemeArgument(args, 0), reset);
  });
  cls.method("removeKeyboard", [](Controls& c, std::vector<kit::Value>&) { c.removeKeyboard(); });
  cls.method("addDefaultGamepad", [](Controls& c, int id) { c.addDefaultGamepad(id); });
  cls.constructor([](std::vector<kit::Value>& args) {
    // Anything but a string gives an empty name. The scheme is the second argument, and without it
    // the new object starts with no keys.
    std::string name = !args.empty() && args[0].isString() ? args[0].asString() : std::string();
    return std::make_shared<Controls>(name, schemeArgument(args, 1));
  });
}

}  // namespace brisko
