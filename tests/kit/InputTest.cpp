// Keyboard, mouse, gamepads and input actions, driven by injected window events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Actions.h"
#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Gamepad.h"
#include "kit/Group.h"
#include "kit/Keyboard.h"
#include "kit/Mouse.h"
#include "kit/Object.h"
#include "kit/Reflect.h"
#include "platform/Event.h"
#include "platform/Gamepads.h"
#include "support/TestGame.h"

using kit::InputState;
using testing_support::TestGame;
namespace Key = kit::Key;
namespace Pad = kit::GamepadInputID;
using platform::EventType;

namespace {

// Fills in only the type and time, so every other field keeps the default that platform::Event
// gives it. The three builders below start from here and add what their kind of event carries.
platform::Event ev(EventType type, double timeMs = 0) {
  platform::Event e;
  e.type = type;
  e.timeMs = timeMs;
  return e;
}

// The repeat flag marks a key-down that comes from holding the key. It is passed on unchanged, so
// a test can inject a repeat without a first press having to come before it.
platform::Event keyEv(bool down, int code, double timeMs = 0, bool repeat = false) {
  platform::Event e = ev(down ? EventType::KeyDown : EventType::KeyUp, timeMs);
  e.keyCode = code;
  e.repeat = repeat;
  return e;
}

// Writes the same number to both button and axis, so one helper serves button events and axis
// events alike. The device argument is the platform's number for the pad, not the slot the pad
// ends up in: device 3 is found at getByID(0) when it is the first pad to connect.
platform::Event padEv(EventType type, int device, int buttonOrAxis = 0, float value = 0) {
  platform::Event e = ev(type);
  e.device = device;
  e.button = buttonOrAxis;
  e.axis = buttonOrAxis;
  e.value = value;
  return e;
}

// The position is in window pixels. Camera zoom, scroll and letterbox bars are applied later, when
// the mouse turns it into screen and world positions. The button is set for move events too, where
// it has no part in what the tests read.
platform::Event mouseEv(EventType type, int x, int y, int button = platform::MouseLeft) {
  platform::Event e = ev(type);
  e.x = x;
  e.y = y;
  e.button = button;
  return e;
}

// Gives the tests a game without a state factory of their own. Events go in through inject(), and
// the tests read input state only after a following step(), because a button's state depends on
// how many input updates it has been through.
struct Game : TestGame {
  explicit Game(bool window = false) : TestGame(nullptr, window) {}
  void inject(const platform::Event& e) { game->injectEvent(e); }
};

// Counts how many times the state has been updated, so a listener can record whether it ran before
// or after the update of its step. The base update still runs, which keeps the state working as
// usual.
struct CountingState : kit::State {
  int updates = 0;
  void update(double elapsed) override {
    ++updates;
    kit::State::update(elapsed);
  }
};

}  // namespace

// ------------------------------------------------------------------------------------------------
// State machine

TEST(InputButton, StateMachineTable) {
  // p = window press, r = window release, u = the step's input update.
  struct Case {
    // One character per operation, applied from left to right; the expected state is the one left
    // after the last character.
    const char* ops;
    InputState expected;
  } cases[] = {
      {"p", InputState::JustPressed},      // already just pressed when the event arrives
      {"pu", InputState::JustPressed},     // ... and for the step that follows
      {"puu", InputState::Pressed},        // one step only
      {"pr", InputState::JustReleased},    // a tap between two steps
      {"pru", InputState::JustReleased},   // ... only its release is seen
      {"pruu", InputState::Released},
      {"puuru", InputState::JustReleased},
      {"puuruu", InputState::Released},
      {"pupu", InputState::Pressed},       // a second press while held does not re-trigger
      {"puurpu", InputState::JustPressed}, // released and pressed again between steps
      {"r", InputState::Released},
      {"u", InputState::Released},
  };
  for (const auto& c : cases) {
    // Each row starts from a fresh button in the Released state. A just-pressed or just-released
    // state survives the first update and moves on at the second. For "puuru": p gives
    // JustPressed, the first u keeps it, the second u gives Pressed, r gives JustReleased, and the
    // last u keeps that.
    kit::InputButton b;
    for (const char* o = c.ops; *o; ++o) {
      if (*o == 'p') b.press();
      if (*o == 'r') b.release();
      if (*o == 'u') b.update();
    }
    EXPECT_EQ(b.state(), c.expected) << c.ops;
    // pressed() covers both down states, so a button that went down in this step already counts as
    // pressed.
    EXPECT_EQ(b.pressed(), c.expected == InputState::Pressed || c.expected == InputState::JustPressed) << c.ops;
  }
  kit::InputButton held;
  held.press();
  held.reset();
  EXPECT_EQ(held.state(), InputState::Released);  // a reset skips just-released
}

TEST(Keyboard, InjectedKeyIsJustPressedForExactlyOneUpdate) {
  Game g;
  auto& keys = kit::G::keys();
  g.inject(keyEv(true, Key::LEFT, 5));
  g.step();
  EXPECT_TRUE(keys.justPressed(Key::LEFT));
  // The name overload ignores case: "left" finds the same key as Key::LEFT.
  EXPECT_TRUE(keys.pressed("left"));
  EXPECT_TRUE(keys.justPressed(Key::ANY));
  // NONE stands for no key being down, so a key going down must not make it just pressed.
  EXPECT_FALSE(keys.justPressed(Key::NONE));
  EXPECT_TRUE(keys.anyJustPressed({Key::A, Key::LEFT}));
  EXPECT_FALSE(keys.anyJustPressed({Key::A, Key::RIGHT}));
  // An empty list has no key that could match, so the answer is false rather than true by default.
  EXPECT_FALSE(keys.anyJustPressed({}));
  EXPECT_EQ(keys.firstJustPressed(), Key::LEFT);
  EXPECT_EQ(keys.firstPressed(), Key::LEFT);

  g.step();
  EXPECT_FALSE(keys.justPressed(Key::LEFT));
  EXPECT_TRUE(keys.pressed(Key::LEFT));
  // -1 means that no key qualifies. LEFT is still held here, but its just-pressed step is over.
  EXPECT_EQ(keys.firstJustPressed(), -1);

  // Auto-repeat while held does not make a new just-press.
  g.inject(keyEv(true, Key::LEFT, 40, true));
  g.step();
  EXPECT_FALSE(keys.justPressed(Key::LEFT));
  EXPECT_TRUE(keys.pressed(Key::LEFT));

  g.inject(keyEv(false, Key::LEFT, 60));
  g.step();
  EXPECT_TRUE(keys.justReleased(Key::LEFT));
  EXPECT_EQ(keys.firstJustReleased(), Key::LEFT);
  // A just-released key no longer counts as down, so NONE reads as pressed in the same step as the
  // release.
  EXPECT_TRUE(keys.pressed(Key::NONE));
  g.step();
  EXPECT_FALSE(keys.justReleased(Key::LEFT));
  EXPECT_TRUE(keys.released(Key::LEFT));
}

TEST(Keyboard, TapBetweenStepsShowsOnlyTheRelease) {
  Game g;
  auto& keys = kit::G::keys();
  g.inject(keyEv(true, Key::SPACE));
  g.inject(keyEv(false, Key::SPACE));
  // Both events reach the key before its update, which is the "pru" row of the state table: the
  // release overwrites the just-pressed state, so code that polls for justPressed misses a tap
  // this short.
  g.step();
  EXPECT_FALSE(keys.justPressed(Key::SPACE));
  EXPECT_TRUE(keys.justReleased(Key::SPACE));
}

TEST(Keyboard, DisabledAndUnknownKeysChangeNothing) {
  Game g;
  auto& keys = kit::G::keys();
  // Switched off before any event goes in, so the press of a valid key must be ignored as well as
  // the two codes that belong to no ordinary key.
  keys.enabled = false;
  g.inject(keyEv(true, Key::A));
  g.inject(keyEv(true, 500));
  g.inject(keyEv(true, -1));
  g.step();
  EXPECT_FALSE(keys.pressed(Key::A));
  EXPECT_FALSE(keys.pressed(Key::ANY));
  // Asking about a code outside the table has to answer false, not read past the key storage.
  EXPECT_FALSE(keys.pressed(500));
  // keyFromName gives -1 for an unknown name, which is also the code of NONE, and pressed(NONE) is
  // true elsewhere here while no key is down. The name overload therefore has to keep an unknown
  // name apart from NONE to answer false.
  EXPECT_FALSE(keys.pressed("NOT_A_KEY"));
  keys.enabled = true;
}

TEST(Keyboard, ListenersSeeStateAndTimesBeforeTheUpdate) {
  auto state = std::make_shared<CountingState>();
  // The factory hands out the shared state held by the test, so the listeners and the checks read
  // the same update counter as the running game.
  TestGame g([state] { return state; }, false);
  auto& keys = kit::G::keys();
  // A snapshot taken inside a listener. The key's state has to be copied at that moment, because
  // by the time step() returns the key has gone through further events and an update.
  struct Seen {
    int code;
    double time;
    bool repeat, pressed, just;  // just: just pressed (downs) / just released (ups)
    int updates;
  };
  std::vector<Seen> downs, ups;
  // The listener asks the keyboard about the very key it is being told of, so the key's state must
  // change before the listeners are called. Called the other way round, pressed would still be
  // false here.
  keys.addKeyDownListener([&](const kit::KeyEvent& e) {
    downs.push_back({e.keyCode, e.timeMs, e.repeat, keys.pressed(e.keyCode), keys.justPressed(e.keyCode),
                     state->updates});
  });
  keys.addKeyUpListener([&](const kit::KeyEvent& e) {
    ups.push_back({e.keyCode, e.timeMs, e.repeat, keys.pressed(e.keyCode), keys.justReleased(e.keyCode),
                   state->updates});
  });
  // Read after the game is built, so the checks compare against this number and don't depend on
  // how many updates have already run.
  int before = state->updates;
  g.game->injectEvent(keyEv(true, Key::D, 1234.5));
  g.game->injectEvent(keyEv(true, Key::D, 1300, true));
  g.game->injectEvent(keyEv(false, Key::D, 1400.25));
  g.step();
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].code, Key::D);
  EXPECT_DOUBLE_EQ(downs[0].time, 1234.5);
  EXPECT_FALSE(downs[0].repeat);
  EXPECT_TRUE(downs[0].pressed);
  EXPECT_TRUE(downs[0].just);
  EXPECT_EQ(downs[0].updates, before);  // heard before the step's update
  // A repeat still reaches the listeners, flagged as such, although it makes no new just-press for
  // code that polls.
  EXPECT_TRUE(downs[1].repeat);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_DOUBLE_EQ(ups[0].time, 1400.25);
  // The up listener also sees the new state: the key is no longer pressed and is already just
  // released.
  EXPECT_FALSE(ups[0].pressed);
  EXPECT_TRUE(ups[0].just);
  EXPECT_EQ(state->updates, before + 1);
}

TEST(Keyboard, ListenerMayRemoveItselfAndOthers) {
  Game g;
  auto& keys = kit::G::keys();
  int a = 0, b = 0, c = 0;
  // Both ids are declared ahead of the listeners because the first lambda captures them by
  // reference and removes idB, which gets its value only after that lambda is registered.
  int idA = 0, idB = 0;
  idA = keys.addKeyDownListener([&](const kit::KeyEvent&) {
    ++a;
    keys.removeListener(idA);  // itself
    // The dispatch for the current event must notice this removal and skip the second listener,
    // which is why b stays 0. A plain copy of the list, walked to its end, would still call it.
    keys.removeListener(idB);  // one not yet called for this event
  });
  idB = keys.addKeyDownListener([&](const kit::KeyEvent&) { ++b; });
  keys.addKeyDownListener([&](const kit::KeyEvent&) {
    ++c;
    keys.addKeyDownListener([&](const kit::KeyEvent&) { ++c; });  // hears the next event only
  });
  g.inject(keyEv(true, Key::Q));
  g.step();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 1);
  // The release of Q goes to up listeners, so it leaves the three counters alone; just the press
  // of W can change them.
  g.inject(keyEv(false, Key::Q));
  g.inject(keyEv(true, Key::W));
  g.step();
  EXPECT_EQ(a, 1);
  // On Q the third listener raises c to 1 and adds one more. On W it raises c to 2 and adds
  // another, then the one added on Q raises c to 3. The one added on W waits for a later event.
  EXPECT_EQ(c, 3);  // the third listener again, plus the one it added
  // The listener took itself out during the first event, so its id is no longer known and removing
  // it again reports false.
  EXPECT_FALSE(keys.removeListener(idA));
}

// ------------------------------------------------------------------------------------------------
// Resets

TEST(Inputs, ScreenSwitchAndOverlayReleaseEverything) {
  Game g;
  auto& keys = kit::G::keys();
  auto& mouse = kit::G::mouse();
  auto& pads = kit::G::gamepads();
  g.inject(padEv(EventType::GamepadAdded, 0));
  g.inject(keyEv(true, Key::ENTER));
  g.inject(mouseEv(EventType::MouseDown, 10, 10));
  g.inject(padEv(EventType::GamepadButtonDown, 0, platform::PadA));
  // Two steps carry the buttons past JustPressed into Pressed, so what follows tests the release
  // of inputs that are truly held.
  g.step(1.0 / 60, 2);
  ASSERT_TRUE(keys.pressed(Key::ENTER));
  ASSERT_TRUE(mouse.pressed());
  ASSERT_TRUE(pads.getByID(0)->pressed(Pad::A));

  // The switch is requested here and takes effect during the next step, which is also when the
  // inputs are let go.
  kit::G::switchState(std::make_shared<kit::State>());
  g.step();
  // A held key gets a release (seen as just released); mouse and pad buttons go straight up.
  EXPECT_TRUE(keys.justReleased(Key::ENTER));
  // Mouse and pad buttons behave like InputButton::reset(): they end in Released without passing
  // through JustReleased, so the new screen doesn't see a click end that it never saw begin.
  EXPECT_TRUE(mouse.released());
  EXPECT_FALSE(mouse.justReleased());
  EXPECT_TRUE(pads.getByID(0)->released(Pad::A));
  EXPECT_FALSE(pads.getByID(0)->justReleased(Pad::A));

  g.inject(keyEv(true, Key::ENTER));
  g.step(1.0 / 60, 2);
  g.game->state()->openSubState(std::make_shared<kit::SubState>());
  g.step();  // the overlay opens during this step's screen update
  // The keys are released as a result of the overlay opening, so the release shows in the step
  // after the one that opened it.
  g.step();
  EXPECT_TRUE(keys.justReleased(Key::ENTER));
}

TEST(Inputs, FocusLossReleasesKeysAndHidesTheCursor) {
  Game g;
  auto& keys = kit::G::keys();
  auto& mouse = kit::G::mouse();
  g.inject(keyEv(true, Key::UP));
  g.inject(mouseEv(EventType::MouseDown, 1, 1));
  g.step(1.0 / 60, 2);
  g.inject(ev(EventType::FocusLost));
  g.step();
  // Once the window loses focus the real key-up may go to another window. Releasing the keys here
  // keeps UP from staying held with no event to end it.
  EXPECT_TRUE(keys.justReleased(Key::UP));
  EXPECT_FALSE(mouse.visible);
  g.inject(ev(EventType::FocusGained));
  g.step();
  EXPECT_TRUE(mouse.visible);
  // The button held when focus went away does not come back with it; a fresh press is needed.
  EXPECT_TRUE(mouse.released());
  EXPECT_FALSE(mouse.justReleased());
}

// ------------------------------------------------------------------------------------------------
// Gamepads

TEST(Gamepads, DeadZoneAndStickDirections) {
  // A stick past the dead zone of 0.15 counts as moved, and a direction needs more: 0.30 and 0.50
  // press just the stick's own id, while 0.60 adds a direction. Negative Y is up and negative X is
  // left. A trigger at 0.20 presses both its analog id and its button id, and at 0.10 neither.
  struct Case {
    int axis;
    float value;
    std::vector<int> pressed;
  } cases[] = {
      {platform::PadLeftX, 0.10f, {}},
      {platform::PadLeftX, 0.30f, {Pad::LEFT_ANALOG_STICK}},
      {platform::PadLeftX, 0.50f, {Pad::LEFT_ANALOG_STICK}},
      {platform::PadLeftX, 0.60f, {Pad::LEFT_ANALOG_STICK, Pad::LEFT_STICK_DIGITAL_RIGHT}},
      {platform::PadLeftX, -0.60f, {Pad::LEFT_ANALOG_STICK, Pad::LEFT_STICK_DIGITAL_LEFT}},
      {platform::PadLeftY, -0.70f, {Pad::LEFT_ANALOG_STICK, Pad::LEFT_STICK_DIGITAL_UP}},
      {platform::PadLeftY, 0.70f, {Pad::LEFT_ANALOG_STICK, Pad::LEFT_STICK_DIGITAL_DOWN}},
      {platform::PadRightX, 0.90f, {Pad::RIGHT_ANALOG_STICK, Pad::RIGHT_STICK_DIGITAL_RIGHT}},
      {platform::PadRightY, -0.90f, {Pad::RIGHT_ANALOG_STICK, Pad::RIGHT_STICK_DIGITAL_UP}},
      {platform::PadTriggerLeft, 0.20f, {Pad::LEFT_TRIGGER, Pad::LEFT_TRIGGER_BUTTON}},
      {platform::PadTriggerRight, 0.10f, {}},
  };
  for (const auto& c : cases) {
    // A new game per row, so no axis value carries over from the row before.
    Game g;
    g.inject(padEv(EventType::GamepadAdded, 3));
    // Connecting and moving the axis happen in one step, so the events must be handled in the
    // order they were injected; an axis event for a pad not yet connected would be dropped.
    g.inject(padEv(EventType::GamepadAxis, 3, c.axis, c.value));
    g.step();
    auto pad = kit::G::gamepads().getByID(0);
    ASSERT_TRUE(pad);
    std::vector<int> seen;
    // Scans every id below COUNT, so an id pressed by mistake fails the row just as a missing one
    // does. NONE has to lie outside this range, or the rows that expect nothing would find it
    // pressed.
    for (int id = 0; id < Pad::COUNT; ++id)
      if (pad->pressed(id)) seen.push_back(id);
    // Both lists are sorted so that the order in which a row names its ids does not matter.
    std::sort(seen.begin(), seen.end());
    std::vector<int> want = c.pressed;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(seen, want) << "axis " << c.axis << " value " << c.value;
    for (int id : want) EXPECT_TRUE(pad->justPressed(id)) << id;
  }
}

TEST(Gamepads, StickDirectionIsJustPressedForOneUpdateAndReadsWithDeadZone) {
  Game g;
  auto& pads = kit::G::gamepads();
  g.inject(padEv(EventType::GamepadAdded, 1));
  g.inject(padEv(EventType::GamepadAxis, 1, platform::PadLeftX, 0.8f));
  g.step();
  auto pad = pads.getByID(0);
  EXPECT_TRUE(pad->justPressed(Pad::LEFT_STICK_DIGITAL_RIGHT));
  // The value comes back as sent, not rescaled to start from zero at the edge of the dead zone.
  // The tolerance covers 0.8f not being exactly 0.8 as a double.
  EXPECT_NEAR(pad->getXAxis(Pad::LEFT_ANALOG_STICK), 0.8, 1e-6);
  EXPECT_EQ(pad->getYAxis(Pad::LEFT_ANALOG_STICK), 0);
  EXPECT_TRUE(pads.anyMovedXAxis(Pad::LEFT_ANALOG_STICK));
  EXPECT_EQ(pads.getFirstActiveGamepad(), pad);
  g.step();
  EXPECT_FALSE(pad->justPressed(Pad::LEFT_STICK_DIGITAL_RIGHT));
  EXPECT_TRUE(pad->pressed(Pad::LEFT_STICK_DIGITAL_RIGHT));
  g.inject(padEv(EventType::GamepadAxis, 1, platform::PadLeftX, 0.1f));
  g.step();
  // Falling back below the threshold acts like letting go of a button, for the direction as well
  // as for the stick as a whole.
  EXPECT_TRUE(pad->justReleased(Pad::LEFT_STICK_DIGITAL_RIGHT));
  EXPECT_TRUE(pad->justReleased(Pad::LEFT_ANALOG_STICK));
  EXPECT_EQ(pad->getXAxis(Pad::LEFT_ANALOG_STICK), 0);  // inside the dead zone
  // A global dead zone overrides the pad's own.
  pads.globalDeadZone = 0.5;
  // 0.3 lies beyond the pad's own 0.15 but inside the global 0.5, so it reads as no movement only
  // if the global value wins.
  g.inject(padEv(EventType::GamepadAxis, 1, platform::PadLeftX, 0.3f));
  g.step();
  EXPECT_FALSE(pad->pressed(Pad::LEFT_ANALOG_STICK));
  EXPECT_EQ(pad->getXAxis(Pad::LEFT_ANALOG_STICK), 0);
  // Clears the global value, so the pad's own dead zone counts again in the steps below.
  pads.globalDeadZone.reset();
  // Circular mode measures the stick's length.
  pad->deadZoneMode = kit::DeadZoneMode::Circular;
  g.inject(padEv(EventType::GamepadAxis, 1, platform::PadLeftX, 0.12f));
  // Each axis at 0.12 alone is inside 0.15, but together they give sqrt(0.12² + 0.12²), about
  // 0.17. Taken axis by axis the stick would read as still.
  g.inject(padEv(EventType::GamepadAxis, 1, platform::PadLeftY, 0.12f));
  g.step();
  EXPECT_TRUE(pad->pressed(Pad::LEFT_ANALOG_STICK));  // length 0.17 > 0.15
  // Once the length passes, each axis returns its own value and is not cut a second time for being
  // below 0.15.
  EXPECT_NEAR(pad->getXAxis(Pad::LEFT_ANALOG_STICK), 0.12, 1e-6);
}

TEST(Gamepads, ButtonsUseTheFrameworkIds) {
  struct Case {
    // Two separate numberings: the one that platform events carry and the one the framework
    // answers to. The table pins the mapping between them.
    int sdlButton, id;
  } cases[] = {
      {platform::PadA, Pad::A},
      {platform::PadB, Pad::B},
      {platform::PadX, Pad::X},
      {platform::PadY, Pad::Y},
      {platform::PadBack, Pad::BACK},
      {platform::PadGuide, Pad::GUIDE},
      {platform::PadStart, Pad::START},
      {platform::PadLeftStick, Pad::LEFT_STICK_CLICK},
      {platform::PadRightStick, Pad::RIGHT_STICK_CLICK},
      {platform::PadLeftShoulder, Pad::LEFT_SHOULDER},
      {platform::PadRightShoulder, Pad::RIGHT_SHOULDER},
      {platform::PadDpadUp, Pad::DPAD_UP},
      {platform::PadDpadDown, Pad::DPAD_DOWN},
      {platform::PadDpadLeft, Pad::DPAD_LEFT},
      {platform::PadDpadRight, Pad::DPAD_RIGHT},
  };
  // One game serves all the rows, so each row must release its button. The next row's step then
  // moves that button from just released to released, leaving a single button down for the "first"
  // checks.
  Game g;
  g.inject(padEv(EventType::GamepadAdded, 0));
  g.step();
  auto pad = kit::G::gamepads().getByID(0);
  EXPECT_EQ(pad->firstPressedID(), -1);  // a pressed button, not a released one
  for (const auto& c : cases) {
    g.inject(padEv(EventType::GamepadButtonDown, 0, c.sdlButton));
    g.step();
    EXPECT_TRUE(pad->justPressed(c.id)) << c.id;
    EXPECT_EQ(pad->firstJustPressedID(), c.id);
    EXPECT_EQ(pad->firstPressedID(), c.id);
    EXPECT_TRUE(pad->anyJustPressed({Pad::ANY}));
    // DPAD stands for the four directions together. The range test relies on their ids being
    // consecutive from DPAD_UP to DPAD_RIGHT.
    EXPECT_EQ(pad->pressed(Pad::DPAD), c.id >= Pad::DPAD_UP && c.id <= Pad::DPAD_RIGHT);
    EXPECT_TRUE(kit::G::gamepads().anyJustPressed(c.id));
    g.inject(padEv(EventType::GamepadButtonUp, 0, c.sdlButton));
    g.step();
    EXPECT_TRUE(pad->justReleased(c.id)) << c.id;
    EXPECT_TRUE(pad->pressed(Pad::NONE));
  }
  g.inject(padEv(EventType::GamepadButtonDown, 0, 99));  // unknown numbers are ignored
  g.inject(padEv(EventType::GamepadButtonDown, 42, platform::PadA));  // an unknown pad too
  g.step();
  EXPECT_FALSE(pad->anyButton());
}

TEST(Gamepads, ConnectAndDisconnectFillSlots) {
  Game g;
  auto& pads = kit::G::gamepads();
  std::vector<int> connected, disconnected;
  pads.addConnectedListener([&](const kit::Gamepad& p) { connected.push_back(p.id); });
  pads.addDisconnectedListener([&](const kit::Gamepad& p) { disconnected.push_back(p.id); });
  EXPECT_EQ(pads.numActiveGamepads(), 0);
  // An empty slot gives a null pointer, and so does asking for the last active pad when none is
  // connected.
  EXPECT_FALSE(pads.getByID(0));
  EXPECT_FALSE(pads.lastActive());
  for (int device : {10, 11, 12, 11}) g.inject(padEv(EventType::GamepadAdded, device));  // 11 twice
  g.step();
  EXPECT_EQ(pads.numActiveGamepads(), 3);
  // Slots are handed out in order of connection: device 10 gets 0, 11 gets 1 and 12 gets 2. The
  // repeated 11 takes no slot and tells no listener.
  EXPECT_EQ(connected, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(pads.getByID(1)->deviceId, 11);
  EXPECT_EQ(pads.lastActive()->deviceId, 12);
  EXPECT_EQ(pads.firstActive()->deviceId, 10);

  // Keeps the pad object alive after its slot is emptied, so its state after the disconnect can
  // still be read.
  auto second = pads.getByID(1);
  // The press and the removal arrive in the same step. The pad must end up with A released, so
  // code still holding the pointer doesn't see a button stuck down.
  g.inject(padEv(EventType::GamepadButtonDown, 11, platform::PadA));
  g.inject(padEv(EventType::GamepadRemoved, 11));
  g.step();
  EXPECT_EQ(disconnected, (std::vector<int>{1}));
  EXPECT_EQ(pads.numActiveGamepads(), 2);
  EXPECT_FALSE(pads.getByID(1));
  EXPECT_FALSE(second->connected);
  EXPECT_FALSE(second->pressed(Pad::A));
  // The remaining pads keep their slots: device 12 stays in slot 2 and does not move down into the
  // gap.
  EXPECT_EQ(pads.getActiveGamepadIDs(), (std::vector<int>{0, 2}));

  g.inject(padEv(EventType::GamepadAdded, 13));  // takes the free slot
  g.inject(padEv(EventType::GamepadRemoved, 99));  // unknown: ignored
  g.step();
  EXPECT_EQ(pads.getByID(1)->deviceId, 13);
  // Last means the latest connection, not the highest slot: device 13 sits in slot 1, below device
  // 12 in slot 2.
  EXPECT_EQ(pads.lastActive()->deviceId, 13);
  EXPECT_EQ(pads.getActiveGamepads().size(), 3u);

  g.inject(padEv(EventType::GamepadRemoved, 10));
  g.step();
  // Order of connection decides here too. Device 13 has the lower slot, but device 12 connected
  // before it.
  EXPECT_EQ(pads.firstActive()->deviceId, 12);  // the earliest connection still there
}

// ------------------------------------------------------------------------------------------------
// Mouse

TEST(Mouse, WorldPositionFollowsCameraZoomAndScroll) {
  Game g;
  auto& mouse = kit::G::mouse();
  kit::Camera* cam = kit::G::camera();
  ASSERT_TRUE(cam);
  cam->setZoom(2);
  cam->scroll.set(100, 50);
  struct Case {
    // Zoom 2 halves the distance from the centre (640, 360). For x = 1279 that is 640 + 639 / 2 =
    // 959.5, and for y = 719 it is 360 + 359 / 2 = 539.5. The world position then adds the scroll:
    // 959.5 + 100 = 1059.5.
    int wx, wy;
    double sx, sy;
  } cases[] = {
      {640, 360, 640, 360},  // the centre stays put under zoom
      {0, 0, 320, 180},
      {1279, 719, 959.5, 539.5},
  };
  for (const auto& c : cases) {
    g.inject(mouseEv(EventType::MouseMove, c.wx, c.wy));
    g.step();
    EXPECT_DOUBLE_EQ(mouse.getScreenPosition().x, c.sx);
    EXPECT_DOUBLE_EQ(mouse.getScreenPosition().y, c.sy);
    // The integer fields cut off the fraction, so 959.5 becomes 959, while the position getters
    // keep it.
    EXPECT_EQ(mouse.screenX, static_cast<int>(c.sx));
    EXPECT_EQ(mouse.x, static_cast<int>(c.sx + 100));
    EXPECT_EQ(mouse.y, static_cast<int>(c.sy + 50));
    EXPECT_DOUBLE_EQ(mouse.getWorldPosition().x, c.sx + 100);
  }
  g.step();
  EXPECT_FALSE(mouse.justMoved);  // no move since the previous step

  // Any other camera: its own position, zoom and scroll.
  auto side = std::make_shared<kit::Camera>(100, 0, 400, 300, 1);
  // The camera stands at x = 100, so window x 150 is 50 on its screen, and the scroll of -20 makes
  // that world x 30. For y it is 40 + 30 = 70. Window x 50 is left of the camera, hence outside
  // it.
  side->scroll.set(-20, 30);
  kit::G::cameras().add(side, false);
  g.inject(mouseEv(EventType::MouseMove, 150, 40));
  g.step();
  EXPECT_TRUE(mouse.justMoved);
  EXPECT_DOUBLE_EQ(mouse.getScreenPosition(side.get()).x, 50);
  EXPECT_DOUBLE_EQ(mouse.getWorldPosition(side.get()).x, 30);
  EXPECT_DOUBLE_EQ(mouse.getWorldPosition(side.get()).y, 70);
  EXPECT_TRUE(mouse.inCamera(side.get()));
  g.inject(mouseEv(EventType::MouseMove, 50, 40));
  g.step();
  EXPECT_FALSE(mouse.inCamera(side.get()));
}

TEST(Mouse, OverlapsObjectsAndGroupsInACamera) {
  Game g;
  auto& mouse = kit::G::mouse();
  kit::Camera* cam = kit::G::camera();
  cam->scroll.set(200, 0);
  auto box = std::make_shared<kit::Object>(400, 300, 50, 50);
  auto hud = std::make_shared<kit::Object>(400, 300, 50, 50);
  hud->scrollFactor.set(0, 0);  // drawn where it stands whatever the scroll
  auto group = std::make_shared<kit::Group>();
  // A member far from the pointer comes first, so the group's answer has to come from looking
  // beyond its first member.
  group->add(std::make_shared<kit::Object>(0, 0, 10, 10));
  group->add(box);
  g.inject(mouseEv(EventType::MouseMove, 210, 310));  // world (410, 310)
  g.step();
  EXPECT_TRUE(mouse.overlaps(*box));
  // With a scroll factor of 0 this object shows at screen x 400 to 450, while the pointer is at
  // screen x 210. Comparing it with the pointer's world x of 410 would wrongly report a hit.
  EXPECT_FALSE(mouse.overlaps(*hud));
  EXPECT_TRUE(mouse.overlaps(*group));
  // Members that don't exist are passed over, which leaves the group with just the far one. The
  // mouse has not moved, so no step is needed for the new answer.
  box->exists = false;
  EXPECT_FALSE(mouse.overlaps(*group));
  g.inject(mouseEv(EventType::MouseMove, 410, 310));
  g.step();
  EXPECT_TRUE(mouse.overlaps(*hud));
}

TEST(Mouse, LetterboxedWindowMapsToGamePixels) {
  Game g(true);  // with a renderer
  auto& mouse = kit::G::mouse();
  // A 2560×1080 window shows the 1280×720 game at scale 1.5 with 320-pixel bars left and right.
  g.game->onResize(2560, 1080);
  // The left bar is taken off before dividing by the scale: 150 / 1.5 = 100 and 300 / 1.5 = 200.
  g.inject(mouseEv(EventType::MouseMove, 320 + 150, 300));
  g.step();
  EXPECT_EQ(mouse.screenX, 100);
  EXPECT_EQ(mouse.screenY, 200);
  // The last pixel of the picture must stay inside the game: 1919 / 1.5 is about 1279.3, cut to
  // 1279, and 1079 / 1.5 is about 719.3, cut to 719. Rounding up would give positions outside
  // 1280×720.
  g.inject(mouseEv(EventType::MouseMove, 320 + 1919, 1079));
  g.step();
  EXPECT_EQ(mouse.screenX, 1279);
  EXPECT_EQ(mouse.screenY, 719);
}

TEST(Mouse, ButtonsWheelAndWindowLeave) {
  Game g;
  auto& mouse = kit::G::mouse();
  std::vector<int> ups;
  // Starts as true, so it can turn false only if the listener ran and found the button already up.
  bool pressedAtUp = true;
  mouse.addMouseUpListener([&](const kit::MouseEvent& e) {
    ups.push_back(e.button);
    pressedAtUp = mouse.pressed();
  });
  auto down = mouseEv(EventType::MouseDown, 5, 5);
  down.timeMs = 77;
  g.inject(down);
  g.inject(mouseEv(EventType::MouseDown, 5, 5, platform::MouseRight));
  g.inject(mouseEv(EventType::MouseDown, 5, 5, platform::MouseMiddle));
  g.step();
  EXPECT_TRUE(mouse.justPressed());
  EXPECT_TRUE(mouse.justPressedRight());
  EXPECT_TRUE(mouse.justPressedMiddle());
  // The right and middle presses come later with a time of 0, yet 77 remains, so they must not
  // overwrite the left button's time.
  EXPECT_DOUBLE_EQ(mouse.justPressedTimeInTicks, 77);
  g.inject(ev(EventType::MouseLeave));
  g.step();
  EXPECT_TRUE(mouse.pressed());  // leaving keeps the left button
  EXPECT_TRUE(mouse.justReleasedRight());
  EXPECT_TRUE(mouse.justReleasedMiddle());
  g.inject(mouseEv(EventType::MouseUp, 5, 5));
  g.step();
  EXPECT_TRUE(mouse.justReleased());
  // Leaving the window released the right and middle buttons without telling the up listeners; the
  // list holds just the real mouse-up of the left one.
  EXPECT_EQ(ups, (std::vector<int>{platform::MouseLeft}));
  EXPECT_FALSE(pressedAtUp);

  // The wheel: seen during the one step after its events (the last one wins), then 0.
  auto wheel = ev(EventType::MouseWheel);
  wheel.value = 1;
  g.inject(wheel);
  wheel.value = -2;
  g.inject(wheel);
  g.step();
  // The two events in one step are not added up: 1 followed by -2 reads as -2, not -1.
  EXPECT_EQ(mouse.wheel, -2);
  g.step();
  EXPECT_EQ(mouse.wheel, 0);

  mouse.enabled = false;
  g.inject(mouseEv(EventType::MouseDown, 5, 5));
  // This event still carries -2, so a wheel of 0 afterwards shows that a disabled mouse ignores
  // the wheel as well as the buttons.
  g.inject(wheel);
  g.step();
  EXPECT_FALSE(mouse.pressed());
  EXPECT_EQ(mouse.wheel, 0);
  mouse.enabled = true;
}

// ------------------------------------------------------------------------------------------------
// Actions

TEST(Actions, EachTriggerOnEachDevice) {
  // Steps: before the press, the press, held, the release, after.
  struct Trigger {
    // The state an input is bound to. Pressed also matches the step in which the button goes down,
    // and Released the step in which it goes up, so those rows overlap with the one-step
    // JustPressed and JustReleased rows.
    InputState trigger;
    std::vector<bool> expected;
  } triggers[] = {
      {InputState::Pressed, {false, true, true, false, false}},
      {InputState::JustPressed, {false, true, false, false, false}},
      {InputState::Released, {true, false, false, true, true}},
      {InputState::JustReleased, {false, false, false, true, false}},
  };
  enum Device { Keys, PadButton, PadStick, MouseButton };
  for (Device device : {Keys, PadButton, PadStick, MouseButton}) {
    for (const auto& t : triggers) {
      Game g;
      g.inject(padEv(EventType::GamepadAdded, 5));
      // Lets the pad connect before the first reading, for all four devices, so that every
      // combination starts from the same setup.
      g.step();
      // The action is in no set and not known to the manager, so it is evaluated only when check()
      // is called below.
      kit::ActionDigital action("act");
      switch (device) {
        case Keys: action.addKey(Key::Z, t.trigger); break;
        case PadButton: action.addGamepad(Pad::B, t.trigger, 0); break;
        // No slot is named here, unlike for the pad button, and the one connected pad is still
        // heard.
        case PadStick: action.addGamepad(Pad::LEFT_STICK_DIGITAL_DOWN, t.trigger); break;
        case MouseButton: action.addMouse(kit::MouseButtonID::RIGHT, t.trigger); break;
      }
      // Turns "down" or "up" into the event that suits the device. For the stick that is full
      // deflection on Y, where positive is down, and back to the centre.
      auto act = [&](bool down) {
        switch (device) {
          case Keys: g.inject(keyEv(down, Key::Z)); break;
          case PadButton:
            g.inject(padEv(down ? EventType::GamepadButtonDown : EventType::GamepadButtonUp, 5, platform::PadB));
            break;
          case PadStick: g.inject(padEv(EventType::GamepadAxis, 5, platform::PadLeftY, down ? 1.f : 0.f)); break;
          case MouseButton:
            g.inject(mouseEv(down ? EventType::MouseDown : EventType::MouseUp, 0, 0, platform::MouseRight));
            break;
        }
      };
      std::vector<bool> seen;
      g.step();
      // One check after each of the five steps, because an action works out its answer once per
      // tick.
      seen.push_back(action.check());
      act(true);
      g.step();
      seen.push_back(action.check());
      g.step();
      seen.push_back(action.check());
      act(false);
      g.step();
      seen.push_back(action.check());
      g.step();
      seen.push_back(action.check());
      EXPECT_EQ(seen, t.expected) << "device " << device << " trigger " << static_cast<int>(t.trigger);
    }
  }
}

TEST(Actions, ResultIsCachedPerTickAndCallbackRunsOnce) {
  Game g;
  int calls = 0;
  kit::ActionDigital action("accept", [&](kit::ActionDigital& a) {
    ++calls;
    EXPECT_TRUE(a.triggered);
  });
  action.addKey(Key::ENTER, InputState::JustPressed);
  g.inject(keyEv(true, Key::ENTER));
  g.step();
  EXPECT_TRUE(action.check());
  EXPECT_TRUE(action.check());
  EXPECT_EQ(calls, 1);
  // A tap in the same tick (a second step of the same frame) does not change the answer.
  g.inject(keyEv(false, Key::ENTER));
  // A step of zero length updates the inputs but leaves the clock where it was, so the action
  // still sees the same tick. The next line shows that the key itself has moved on while the
  // action's answer stays.
  g.step(0);
  EXPECT_TRUE(kit::G::keys().justReleased(Key::ENTER));
  EXPECT_TRUE(action.check());
  EXPECT_EQ(calls, 1);
  // Time moves on here, so the action is evaluated again, and ENTER is no longer just pressed.
  g.step();
  EXPECT_FALSE(action.check());
  EXPECT_FALSE(action.triggered);
}

TEST(Actions, RemovingOneDeviceKeepsTheOthers) {
  Game g;
  g.inject(padEv(EventType::GamepadAdded, 0));
  kit::ActionSet set("player0");
  auto left = std::make_shared<kit::ActionDigital>("note_left");
  left->addKey(Key::A, InputState::Pressed).addKey(Key::LEFT, InputState::Pressed);
  left->addGamepad(Pad::DPAD_LEFT, InputState::Pressed, 0);
  EXPECT_TRUE(set.add(left));
  EXPECT_FALSE(set.add(left));  // no duplicates
  // The return value counts the inputs removed: the two keys. The gamepad input on the same action
  // stays.
  EXPECT_EQ(set.removeDevice(kit::InputDevice::Keyboard), 2);
  ASSERT_EQ(left->inputs.size(), 1u);
  EXPECT_EQ(left->inputs[0]->device, kit::InputDevice::Gamepad);
  g.inject(keyEv(true, Key::A));
  g.step();
  // A really is held, but no input listens to it any more.
  EXPECT_FALSE(left->check());
  g.inject(padEv(EventType::GamepadButtonDown, 0, platform::PadDpadLeft));
  g.step();
  EXPECT_TRUE(left->check());
  // Only the named gamepad slot is removed.
  left->addGamepad(Pad::X, InputState::Pressed, 1);
  // Passing a slot limits the removal to it, so X on slot 1 goes and DPAD_LEFT on slot 0 stays.
  EXPECT_EQ(left->removeDevice(kit::InputDevice::Gamepad, 1), 1);
  EXPECT_EQ(left->inputs.size(), 1u);
  // A destroyed input is dropped at the next check.
  left->inputs[0]->destroy();
  // The answer is kept per tick, so without this step check() could return the earlier true. The
  // pad's left direction is still held, so the false comes from the input being dropped.
  g.step();
  EXPECT_FALSE(left->check());
  EXPECT_TRUE(left->inputs.empty());
}

TEST(Actions, MouseWheelReadsAsAButton) {
  Game g;
  kit::ActionDigital up("up"), upHeld("held"), down("down");
  // The first argument picks the turning direction: true answers to positive wheel values, false
  // to negative ones.
  up.addMouseWheel(true, InputState::JustPressed);
  upHeld.addMouseWheel(true, InputState::Pressed);
  down.addMouseWheel(false, InputState::Pressed);
  auto wheel = ev(EventType::MouseWheel);
  wheel.value = 1;
  g.inject(wheel);
  g.step();
  EXPECT_TRUE(up.check());
  EXPECT_TRUE(upHeld.check());
  EXPECT_FALSE(down.check());
  // Wheel events in two steps running count as a button held down. A step without one, as further
  // down, lets it go.
  g.inject(wheel);
  g.step();
  EXPECT_FALSE(up.check());  // still turning: no new just-press
  EXPECT_TRUE(upHeld.check());
  g.step();
  EXPECT_FALSE(upHeld.check());
}

TEST(Actions, SetsAndTheManager) {
  Game g;
  // The manager is a single shared instance that outlives this test's game, so the sets added here
  // are taken out again at the end.
  auto& manager = kit::ActionManager::instance();
  int inDefault = 0, inNamed = 0, inInactive = 0;
  auto a = std::make_shared<kit::ActionDigital>("a", [&](kit::ActionDigital&) { ++inDefault; });
  a->addKey(Key::SPACE, InputState::Pressed);
  // An action added without a set goes into the default set, the one that a screen switch drops.
  EXPECT_TRUE(manager.addAction(a));
  auto named = std::make_shared<kit::ActionSet>("menu");
  auto b = std::make_shared<kit::ActionDigital>("b", [&](kit::ActionDigital&) { ++inNamed; });
  b->addKey(Key::SPACE, InputState::Pressed);
  named->add(b);
  auto off = std::make_shared<kit::ActionSet>("off");
  auto c = std::make_shared<kit::ActionDigital>("c", [&](kit::ActionDigital&) { ++inInactive; });
  c->addKey(Key::SPACE, InputState::Pressed);
  off->add(c);
  off->active = false;
  int namedIndex = manager.addSet(named);
  // Adding the same set again returns its existing index and does not store it twice, which would
  // run its callbacks twice per step.
  EXPECT_EQ(manager.addSet(named), namedIndex);
  manager.addSet(off);
  EXPECT_EQ(manager.getSetByName("menu"), named);

  g.inject(keyEv(true, Key::SPACE));
  g.step(1.0 / 60, 3);  // the manager checks its sets every step
  // The actions are bound to Pressed and SPACE stays down, so each of the three steps triggers
  // once: 3 calls. The test itself calls no check() here.
  EXPECT_EQ(inDefault, 3);
  EXPECT_EQ(inNamed, 3);
  EXPECT_EQ(inInactive, 0);

  // A screen switch drops the default set only.
  kit::G::switchState(std::make_shared<kit::State>());
  g.step();
  EXPECT_FALSE(manager.defaultSet());
  EXPECT_EQ(manager.getSetByName("default"), nullptr);
  EXPECT_EQ(manager.getSetByName("menu"), named);
  EXPECT_TRUE(a->inputs.empty());  // destroyed
  EXPECT_TRUE(manager.removeSet(named, false));
  // Passing false hands the set back intact, with its bindings. The default, used for the next
  // set, destroys the actions and empties their inputs.
  EXPECT_EQ(b->inputs.size(), 1u);  // removed without destroying
  EXPECT_TRUE(manager.removeSet(off));
  EXPECT_TRUE(c->inputs.empty());
}

// ------------------------------------------------------------------------------------------------
// Names

TEST(KeyNames, TableRoundTrip) {
  const auto& table = kit::keyTable();
  EXPECT_EQ(table.size(), 95u);  // 93 keys, ANY and NONE
  for (const auto& [code, name] : table) {
    // Going from name to code and back works for the whole table only if no two entries share a
    // code or a name.
    EXPECT_EQ(kit::keyFromName(name), code) << name;
    EXPECT_EQ(kit::keyName(code), name);
  }
  // Case does not matter but the whole name must match, so "LEFTX" fails. A name that is not in
  // the table gives -1, the same as "NONE", so a caller can't tell the two apart from the number
  // alone.
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"LEFT", 37},         {"left", 37},        {"Left", 37},      {"PLUS", 187},   {"A", 65},
               {"numpadplus", 107},  {"PRINTSCREEN", 301}, {"GraveAccent", 192}, {"ZERO", 48},  {"F12", 123},
               {"any", -2},          {"NONE", -1},        {"NUMLOCK", -1},   {"", -1},        {"LEFTX", -1}};
  for (const auto& c : cases) EXPECT_EQ(kit::keyFromName(c.name), c.code) << c.name;
  EXPECT_EQ(kit::keyName(187), "PLUS");
  EXPECT_EQ(kit::keyName(8), "BACKSPACE");
  EXPECT_EQ(kit::keyName(12), "");
  EXPECT_EQ(kit::keyName(500), "");
  // 108 lies between valid codes, so the check must look in the table and can't be a simple range
  // test.
  EXPECT_FALSE(kit::isKeyCode(108));
  EXPECT_TRUE(kit::isKeyCode(110));
}

TEST(KeyNames, GamepadIdNames) {
  for (const auto& [id, name] : kit::gamepadInputTable()) {
    EXPECT_EQ(kit::gamepadInputFromName(name), id) << name;
    EXPECT_EQ(kit::gamepadInputName(id), name);
  }
  EXPECT_EQ(kit::gamepadInputFromName("left_stick_digital_up"), 34);
  EXPECT_EQ(kit::gamepadInputFromName("start"), 7);
  EXPECT_EQ(kit::gamepadInputFromName("nope"), -1);
  // The ids have gaps: 34 has a name but 23 does not, and an id without a name gives an empty
  // string.
  EXPECT_EQ(kit::gamepadInputName(23), "");
}

TEST(InputScripts, ReachableByFrameworkNames) {
  Game g;
  using kit::Reflect;
  using kit::Value;
  EXPECT_EQ(Reflect::getStatic("flixel.input.keyboard.FlxKey", "SPACE").asInt(), 32);
  EXPECT_EQ(Reflect::callStatic("flixel.input.keyboard.FlxKey", "fromString", {Value("numpadplus")}).asInt(), 107);
  EXPECT_EQ(Reflect::getStatic("flixel.input.gamepad.FlxGamepadInputID", "LEFT_STICK_DIGITAL_UP").asInt(), 34);

  // Wraps the keyboard by its address together with its registered class, so the lookups below can
  // find members by name. The keyboard must still be there whenever this Value is used.
  Value keys = Value::objectAlias({}, &kit::G::keys(), Reflect::classFor<kit::Keyboard>());
  g.inject(keyEv(true, Key::LEFT));
  g.step();
  // The part before the dot picks the state to ask about and the part after it is a key name.
  EXPECT_TRUE(Reflect::getPath(keys, "justPressed.LEFT").asBool());
  EXPECT_TRUE(Reflect::getPath(keys, "pressed.ANY").asBool());
  // The fallback is true, so a path that fails to resolve would fail the test; only a real false
  // passes.
  EXPECT_FALSE(Reflect::getPath(keys, "pressed.RIGHT").asBool(true));
  EXPECT_TRUE(Reflect::callMethod(keys, "anyJustPressed", {Value::array({Value(65), Value(37)})}).asBool());
  EXPECT_EQ(Reflect::callMethod(keys, "firstJustPressed", {}).asInt(), 37);

  // An action set built by name, as scripts and data do.
  Value set = Reflect::create("flixel.input.actions.FlxActionSet", {Value("player1")});
  Value action = Reflect::create("flixel.input.actions.FlxActionDigital", {Value("note_left")});
  ASSERT_FALSE(set.isNull());
  ASSERT_FALSE(action.isNull());
  // Script values carry the trigger as a plain number, so the enum is cast to int and the called
  // method has to turn it back.
  Reflect::callMethod(action, "addKey", {Value(Key::LEFT), Value(static_cast<int>(InputState::Pressed))});
  EXPECT_TRUE(Reflect::callMethod(set, "add", {action}).asBool());
  // Adding through reflection must store the same action, which is then reached by its place in
  // the set's list.
  EXPECT_EQ(Reflect::getPath(set, "digitalActions[0].name").asString(), "note_left");
  // LEFT has been held since the earlier injection, so by now it is Pressed and no longer just
  // pressed, which is what the binding asks for.
  g.step();
  EXPECT_TRUE(Reflect::callMethod(action, "check", {}).asBool());
}
