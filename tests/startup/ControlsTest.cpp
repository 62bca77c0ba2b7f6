// Input actions and player slots, driven by injected key and gamepad events.
#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "kit/Gamepad.h"
#include "kit/Keyboard.h"
#include "kit/Reflect.h"
#include "platform/Event.h"
#include "platform/Gamepads.h"
#include "startup/Controls.h"
#include "support/TestGame.h"

using brisko::ClientPrefs;
using brisko::Controls;
using brisko::KeyboardScheme;
using brisko::PlayerSettings;
using kit::Value;
using platform::EventType;
namespace Key = kit::Key;

namespace {

// Drives the input actions the way a player would: a helper injects a platform event, the game
// steps one frame, and the test asks a Controls set what is active. The step belongs to most
// helpers because the just-pressed and just-released answers hold for a single frame. Keys come
// from a keyboard scheme, gamepad inputs are added by device id, and PlayerSettings ties a
// Controls set to each player slot. The game, the gamepads, the key bindings and the player slots
// are shared, so held keys are released before the next check where they would disturb it.
struct Inputs : startup_test::Fresh {
  // As a member it is created after the Fresh base and destroyed before it, so the fixture's state
  // is there for the game's whole life.
  testing_support::TestGame g{nullptr, false};

  // The code is copied into the key, button and axis fields alike; the event type decides which of
  // them counts. It does not step, so the callers run the frame.
  void send(EventType type, int code = 0, int device = 0, float value = 0) {
    platform::Event e;
    e.type = type;
    e.keyCode = code;
    e.button = code;
    e.axis = code;
    e.device = device;
    e.value = value;
    g.game->injectEvent(e);
  }
  void key(bool down, int code) {
    send(down ? EventType::KeyDown : EventType::KeyUp, code);
    g.step();
  }
  void button(bool down, int padButton, int device = 0) {
    send(down ? EventType::GamepadButtonDown : EventType::GamepadButtonUp, padButton, device);
    g.step();
  }
  // An axis has no release event: sending the value 0 puts it back at rest.
  void axis(int padAxis, float value, int device = 0) {
    send(EventType::GamepadAxis, padAxis, device, value);
    g.step();
  }
  // The frame after the event lets the game take in the gamepad before a test counts or binds it.
  void connect(int device) {
    send(EventType::GamepadAdded, 0, device);
    g.step();
  }
  void disconnect(int device) {
    send(EventType::GamepadRemoved, 0, device);
    g.step();
  }
};

// The true queries, by name.
std::vector<std::string> active(Controls& c) {
  // The names come out in the order of the action table, so the expected lists must be written in
  // that order too. Each query is called through a member pointer.
  std::vector<std::string> out;
  for (const auto& row : Controls::actionTable())
    if ((c.*row.ask)()) out.push_back(row.query);
  return out;
}
using Names = std::vector<std::string>;

}  // namespace

TEST_F(Inputs, TheActionSetAndItsTable) {
  Controls c("player0", KeyboardScheme::Solo());
  EXPECT_EQ(c.name, "player0");
  // Eight directions, four for the menus and four for notes, have three actions each (held, press,
  // release), which makes 24; accept, back, pause and reset add one each, giving 28.
  ASSERT_EQ(c.digitalActions.size(), 28u);
  EXPECT_EQ(c.digitalActions[4]->name, "ui_up-press");
  EXPECT_EQ(c.digitalActions[27]->name, "reset");
  EXPECT_EQ(c.byName.size(), 28u);
  // The map points to the same action object as the member, so a lookup by name sees the live
  // state.
  EXPECT_EQ(c.byName.at("note_down-release"), c._note_downR);
  EXPECT_EQ(c.keyboardScheme, KeyboardScheme::Solo());
  // Every direction holds its keys on all three actions, the others on their one action.
  EXPECT_EQ(c._ui_left->inputs.size(), 2u);
  EXPECT_EQ(c._ui_leftR->inputs.size(), 2u);
  EXPECT_EQ(c._reset->inputs.size(), 1u);  // R only: the empty slot binds nothing
  EXPECT_TRUE(Controls("p", KeyboardScheme::None())._accept->inputs.empty());
}

// LEFT is bound to a menu direction and a note direction. Frame one gives held and just pressed,
// frame two held alone, the release frame just released alone, and the frame after that nothing.
TEST_F(Inputs, HeldJustPressedAndJustReleasedFrames) {
  Controls c("player0", KeyboardScheme::Solo());
  key(true, Key::LEFT);
  EXPECT_EQ(active(c), (Names{"UI_LEFT", "UI_LEFT_P", "NOTE_LEFT", "NOTE_LEFT_P"}));
  // A frame without a new event: the press answer must lapse while the key still counts as held.
  g.step();
  EXPECT_EQ(active(c), (Names{"UI_LEFT", "NOTE_LEFT"}));
  key(false, Key::LEFT);
  EXPECT_EQ(active(c), (Names{"UI_LEFT_R", "NOTE_LEFT_R"}));
  g.step();
  EXPECT_TRUE(active(c).empty());
}

TEST_F(Inputs, SharedKeysTriggerEveryActionTheyAreBoundTo) {
  Controls c("player0", KeyboardScheme::Solo());
  key(true, Key::ENTER);
  EXPECT_EQ(active(c), (Names{"ACCEPT", "PAUSE"}));
  // ENTER is let go before ESCAPE goes down, or ACCEPT would still be in the next list.
  key(false, Key::ENTER);
  key(true, Key::ESCAPE);
  EXPECT_EQ(active(c), (Names{"BACK", "PAUSE"}));
  // Reading a query by name gives the same answer in the same frame.
  auto shared = std::make_shared<Controls>("player0", KeyboardScheme::Solo());
  key(true, Key::S);
  EXPECT_TRUE(kit::Reflect::getField(Value::object(shared), "NOTE_DOWN_P").asBool());
  EXPECT_EQ(kit::Reflect::getField(Value::object(shared), "NOTE_DOWN_P").asBool(), shared->NOTE_DOWN_P());
  EXPECT_FALSE(kit::Reflect::getField(Value::object(shared), "NOTE_DOWN_R").asBool());
}

TEST_F(Inputs, SchemesAndRebinding) {
  Controls c("player0", KeyboardScheme::Solo());
  // The inputs are bound before the gamepad is connected; they name a device id and work once it
  // appears.
  c.addDefaultGamepad(0);
  connect(0);
  // None without reset changes only the scheme; with reset only gamepad inputs stay.
  c.setKeyboardScheme(KeyboardScheme::None(), false);
  EXPECT_EQ(c.keyboardScheme, KeyboardScheme::None());
  key(true, Key::SPACE);
  EXPECT_TRUE(c.ACCEPT());
  key(false, Key::SPACE);
  // Reset is the default here: the keyboard inputs go, while the gamepad button tried below still
  // accepts.
  c.setKeyboardScheme(KeyboardScheme::None());
  key(true, Key::SPACE);
  EXPECT_FALSE(c.ACCEPT());
  key(false, Key::SPACE);
  button(true, platform::PadA);
  EXPECT_TRUE(c.ACCEPT());
  button(false, platform::PadA);

  // Edited bindings: the old key is gone, the new one works, the gamepad still does; a binding
  // with two empty slots has no keys.
  ClientPrefs::keyBinds.set("accept", Value::array({Value(Key::K), Value(-1)}));
  ClientPrefs::keyBinds.set("reset", Value::array({Value(-1), Value(-1)}));
  // The edits come first because setting the scheme reads the binding table when it adds the keys.
  c.setKeyboardScheme(KeyboardScheme::Solo());
  key(true, Key::SPACE);
  EXPECT_FALSE(c.ACCEPT());
  key(false, Key::SPACE);
  key(true, Key::K);
  EXPECT_TRUE(c.ACCEPT());
  key(false, Key::K);
  key(true, Key::R);
  EXPECT_FALSE(c.RESET());
  key(false, Key::R);
  button(true, platform::PadA);
  EXPECT_TRUE(c.ACCEPT());
  button(false, platform::PadA);
  EXPECT_EQ(c._reset->inputs.size(), 1u);  // the left stick press only

  // The fixed two-player layouts.
  struct Case {
    bool first;
    int key;
    Names expected;
  } cases[] = {{true, Key::W, {"UI_UP", "UI_UP_P", "NOTE_UP", "NOTE_UP_P"}},
               {true, Key::Z, {"ACCEPT"}},
               {true, Key::ONE, {"PAUSE"}},
               {false, Key::O, {"ACCEPT"}},
               {false, Key::BACKSPACE, {"RESET"}},
               {false, Key::ENTER, {"PAUSE"}}};
  for (const Case& cs : cases) {
    // The flag picks the half of the keyboard. The layouts do not use the binding table: for the
    // second player BACKSPACE resets and ENTER only pauses, whereas the solo defaults use them for
    // going back and for accept plus pause.
    Controls duo("duo", KeyboardScheme::Duo(cs.first));
    key(true, cs.key);
    EXPECT_EQ(active(duo), cs.expected) << cs.key;
    // The key is released so that it is not still down when the next layout is tried.
    key(false, cs.key);
  }
}

TEST_F(Inputs, TheDefaultGamepadTable) {
  // With no keyboard keys bound, the answers below can only come from the gamepad.
  Controls c("player0", KeyboardScheme::None());
  connect(0);
  c.addDefaultGamepad(0);
  // The input is a button or an axis number depending on isAxis, and the value is used for axes
  // alone. A negative left Y means up. The left stick moves both menus and notes, while the right
  // stick moves notes only.
  struct Case {
    bool isAxis;
    int input;
    float value;
    Names expected;
  } cases[] = {
      {false, platform::PadA, 0, {"NOTE_DOWN", "NOTE_DOWN_P", "ACCEPT"}},
      {false, platform::PadB, 0, {"NOTE_RIGHT", "NOTE_RIGHT_P", "BACK"}},
      {false, platform::PadX, 0, {"NOTE_LEFT", "NOTE_LEFT_P"}},
      {false, platform::PadY, 0, {"NOTE_UP", "NOTE_UP_P"}},
      {false, platform::PadStart, 0, {"ACCEPT", "PAUSE"}},
      {false, platform::PadLeftStick, 0, {"RESET"}},
      {false, platform::PadDpadLeft, 0, {"UI_LEFT", "UI_LEFT_P", "NOTE_LEFT", "NOTE_LEFT_P"}},
      {true, platform::PadLeftY, -0.9f, {"UI_UP", "UI_UP_P", "NOTE_UP", "NOTE_UP_P"}},
      {true, platform::PadRightX, 0.9f, {"NOTE_RIGHT", "NOTE_RIGHT_P"}},
  };
  for (const Case& cs : cases) {
    if (cs.isAxis) {
      axis(cs.input, cs.value);
    } else {
      button(true, cs.input);
    }
    EXPECT_EQ(active(c), cs.expected) << cs.input;
    if (cs.isAxis) {
      axis(cs.input, 0);
    } else {
      button(false, cs.input);
    }
    // Letting go brings a frame of just-released answers such as UI_UP_R; one more frame clears
    // them before the next case.
    g.step();
  }
  // A repeated binding changes no answer.
  c.addDefaultGamepad(0);
  // The id is recorded once per call and duplicates are kept, so this list counts bindings and not
  // distinct gamepads.
  EXPECT_EQ(c.gamepadsAdded, (std::vector<int>{0, 0}));
  button(true, platform::PadA);
  EXPECT_EQ(active(c), (Names{"NOTE_DOWN", "NOTE_DOWN_P", "ACCEPT"}));
}

TEST_F(Inputs, PlayerSlots) {
  // Without a gamepad the first slot is still created and works from the keyboard alone.
  PlayerSettings::init();
  ASSERT_TRUE(PlayerSettings::player1);
  EXPECT_EQ(PlayerSettings::player1->id, 0);
  EXPECT_EQ(PlayerSettings::player1->controls->name, "player0");
  EXPECT_EQ(PlayerSettings::numPlayers, 1);
  EXPECT_FALSE(PlayerSettings::player2);
  EXPECT_TRUE(PlayerSettings::player1->controls->gamepadsAdded.empty());

  connect(0);
  // Repeated calls reuse the first slot and do not count a new player, but each adds gamepad 0
  // again, hence the two zeros.
  PlayerSettings::init();
  PlayerSettings::init();
  EXPECT_EQ(PlayerSettings::numPlayers, 1);
  EXPECT_EQ(PlayerSettings::player1->controls->gamepadsAdded, (std::vector<int>{0, 0}));
  button(true, platform::PadA);
  EXPECT_TRUE(PlayerSettings::player1->controls->ACCEPT());
  button(false, platform::PadA);

  connect(1);
  // The second slot appears once two gamepads are active. It gets gamepad 1 and no keyboard keys,
  // so the two players do not share inputs.
  PlayerSettings::init();
  ASSERT_TRUE(PlayerSettings::player2);
  auto& second = *PlayerSettings::player2->controls;
  EXPECT_EQ(PlayerSettings::player2->id, 1);
  EXPECT_EQ(second.name, "player1");
  EXPECT_EQ(PlayerSettings::numPlayers, 2);
  EXPECT_EQ(second.gamepadsAdded, std::vector<int>{1});
  for (const auto& action : second.digitalActions)
    for (const auto& input : action->inputs) EXPECT_EQ(input->device, kit::InputDevice::Gamepad);
  // The button is pressed on device 1, so it must reach the second player and leave the first one
  // alone.
  button(true, platform::PadB, 1);
  EXPECT_TRUE(second.BACK());
  EXPECT_FALSE(PlayerSettings::player1->controls->BACK());
  EXPECT_TRUE(messages.empty());
}

TEST_F(Inputs, AMissingGamepadIsReportedAndSkipped) {
  connect(0);
  connect(1);
  // The count of active gamepads and their ids now disagree, which is the case init has to survive
  // when it asks for id 0.
  disconnect(0);  // one pad counted, none under id 0
  ASSERT_EQ(kit::G::gamepads().numActiveGamepads(), 1);
  PlayerSettings::init();
  ASSERT_TRUE(PlayerSettings::player1);
  EXPECT_TRUE(PlayerSettings::player1->controls->gamepadsAdded.empty());
  // The whole list is compared, so exactly one message is allowed.
  EXPECT_EQ(messages, std::vector<std::string>{"Unexpected null gamepad. id:0"});
  key(true, Key::SPACE);
  EXPECT_TRUE(PlayerSettings::player1->controls->ACCEPT());  // the game goes on
}

TEST_F(Inputs, ScriptsCreateSetsAndSlotsByName) {
  Value solo = kit::Reflect::getStatic("KeyboardScheme", "Solo");
  Value set = kit::Reflect::create("Controls", {Value("mine"), solo});
  // This pointer and the script value refer to the same object, so the scheme set by name below is
  // visible through it.
  auto c = set.as<Controls>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name, "mine");
  EXPECT_EQ(c->_accept->inputs.size(), 2u);
  Value duo = kit::Reflect::callStatic("KeyboardScheme", "Duo", {Value(false)});
  kit::Reflect::callMethod(set, "setKeyboardScheme", {duo});
  EXPECT_EQ(c->keyboardScheme, KeyboardScheme::Duo(false));
  EXPECT_EQ(kit::Reflect::getPath(set, "keyboardScheme.name").asString(), "Duo");
  Value slot = kit::Reflect::create("PlayerSettings", {Value(1), kit::Reflect::getStatic("KeyboardScheme", "None")});
  // The name is made from the slot id: id 1 gives "player1".
  EXPECT_EQ(kit::Reflect::getPath(slot, "controls.name").asString(), "player1");
  EXPECT_EQ(kit::Reflect::getStatic("Control", "PAUSE").asInt(), 11);
}
