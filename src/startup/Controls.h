#pragma once
// The game's named input actions: twelve controls, each direction asked as held, just pressed and
// just released, accept / back / pause / reset as just pressed; keys come from the user's bindings
// or a fixed layout, gamepad buttons from a default table.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "kit/Actions.h"
#include "startup/KeyboardScheme.h"

namespace brisko {

enum class Control : int {
  UI_UP = 0,
  UI_LEFT = 1,
  UI_RIGHT = 2,
  UI_DOWN = 3,
  NOTE_UP = 4,
  NOTE_LEFT = 5,
  NOTE_RIGHT = 6,
  NOTE_DOWN = 7,
  RESET = 8,
  ACCEPT = 9,
  BACK = 10,
  PAUSE = 11,
};
inline constexpr int kControlCount = 12;
// "UI_UP", "NOTE_LEFT", ...
const char* controlName(Control c);

class Controls : public kit::ActionSet {
 public:
  explicit Controls(const std::string& name, KeyboardScheme scheme = KeyboardScheme::None());

  // One action per control and trigger, in the order of the action table.
  kit::ActionDigitalPtr _ui_up, _ui_left, _ui_right, _ui_down;
  kit::ActionDigitalPtr _ui_upP, _ui_leftP, _ui_rightP, _ui_downP;
  kit::ActionDigitalPtr _ui_upR, _ui_leftR, _ui_rightR, _ui_downR;
  kit::ActionDigitalPtr _note_up, _note_left, _note_right, _note_down;
  kit::ActionDigitalPtr _note_upP, _note_leftP, _note_rightP, _note_downP;
  kit::ActionDigitalPtr _note_upR, _note_leftR, _note_rightR, _note_downR;
  kit::ActionDigitalPtr _accept, _back, _pause, _reset;

  std::map<std::string, kit::ActionDigitalPtr> byName;  // by action name ("ui_up-press")
  std::vector<int> gamepadsAdded;                       // ids given to addDefaultGamepad, in call order
  KeyboardScheme keyboardScheme;                        // the scheme last applied

  // Queries: true when some input of the action is in its trigger state this frame.
  bool UI_UP() { return _ui_up->check(); }
  bool UI_LEFT() { return _ui_left->check(); }
  bool UI_RIGHT() { return _ui_right->check(); }
  bool UI_DOWN() { return _ui_down->check(); }
  bool UI_UP_P() { return _ui_upP->check(); }
  bool UI_LEFT_P() { return _ui_leftP->check(); }
  bool UI_RIGHT_P() { return _ui_rightP->check(); }
  bool UI_DOWN_P() { return _ui_downP->check(); }
  bool UI_UP_R() { return _ui_upR->check(); }
  bool UI_LEFT_R() { return _ui_leftR->check(); }
  bool UI_RIGHT_R() { return _ui_rightR->check(); }
  bool UI_DOWN_R() { return _ui_downR->check(); }
  bool NOTE_UP() { return _note_up->check(); }
  bool NOTE_LEFT() { return _note_left->check(); }
  bool NOTE_RIGHT() { return _note_right->check(); }
  bool NOTE_DOWN() { return _note_down->check(); }
  bool NOTE_UP_P() { return _note_upP->check(); }
  bool NOTE_LEFT_P() { return _note_leftP->check(); }
  bool NOTE_RIGHT_P() { return _note_rightP->check(); }
  bool NOTE_DOWN_P() { return _note_downP->check(); }
  bool NOTE_UP_R() { return _note_upR->check(); }
  bool NOTE_LEFT_R() { return _note_leftR->check(); }
  bool NOTE_RIGHT_R() { return _note_rightR->check(); }
  bool NOTE_DOWN_R() { return _note_downR->check(); }
  bool ACCEPT() { return _accept->check(); }
  bool BACK() { return _back->check(); }
  bool PAUSE() { return _pause->check(); }
  bool RESET() { return _reset->check(); }

  // With `reset`, the keyboard inputs are removed first; then the scheme's keys are bound.
  void setKeyboardScheme(KeyboardScheme scheme, bool reset = true);
  // Removes every keyboard input; gamepad inputs stay.
  void removeKeyboard();
  // Binds the default gamepad table for the gamepad `id`.
  void addDefaultGamepad(int id);

  // The actions of a control: held, just pressed, just released (one action for the four
  // single-action controls).
  std::vector<kit::ActionDigital*> actionsOf(Control control) const;
  // Adds each key (skipping -1) to every action of the control with that action's trigger.
  void bindKeys(Control control, const std::vector<int>& keys);
  void bindButtons(Control control, int gamepadId, const std::vector<int>& buttons);

  // One row of the action table.
  struct ActionRow {
    kit::ActionDigitalPtr Controls::*field;
    const char* fieldName;
    const char* actionName;
    Control control;
    kit::InputState trigger;
    const char* query;
    bool (Controls::*ask)();
  };
  static const std::array<ActionRow, 28>& actionTable();
};

}  // namespace brisko
