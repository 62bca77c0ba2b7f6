// The key bindings page: its rows and key texts, moving around, binding keys from the keyboard
// (also when a gamepad drives the page), the wait that runs out, the reset row, and the bindings
// taking effect and reaching the disk when the page closes.
#include <gtest/gtest.h>

#include <string>

#include "OptionsFixture.h"
#include "kit/Gamepad.h"
#include "objects/AttachedText.h"
#include "options/ControlsSubState.h"
#include "startup/InputFormatter.h"

namespace options_tests {
namespace {

using brisko::ControlsSubState;
using brisko::InputFormatter;

// Opens the key bindings page from the options hub and works it with simulated keys and buttons. A
// rebind goes into ClientPrefs and the row's key text at once, but the live controls take it over
// only when the page closes, and several tests check both sides of that moment. The selected row
// and column are statics that outlive a page, so they are reset before and after each test. Row
// numbers count titles and blank lines too, while key texts exist only for binding rows, so
// keyText() converts one into the other.
class Controls : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    // -1 means that nothing was selected yet; the page moves it to the first binding row, 1, as it
    // opens.
    ControlsSubState::curSelected = -1;
    ControlsSubState::curAlt = false;
  }
  void TearDown() override {
    ControlsSubState::curSelected = -1;
    ControlsSubState::curAlt = false;
    OptionsTest::TearDown();
  }
  // Gives null if the page did not open, so callers assert the result before using it.
  std::shared_ptr<ControlsSubState> open() {
    openHub(true);
    return openPage<ControlsSubState>("Controls");
  }
  static std::vector<int> pairOf(const std::string& id) { return ClientPrefs::keysOf(id); }
  // The key text of a binding row in the given column.
  static brisko::AttachedText& keyText(ControlsSubState& p, int row, bool alt) {
    // A row's text index is the number of binding rows above it; titles and blanks have a single
    // entry and don't count. Row 7 has bindings 1 to 4 above it, so its texts are at index 4.
    int num = 0;
    for (int i = 0; i < row; ++i)
      if (p.optionShit[static_cast<size_t>(i)].size() > 1) ++num;
    return *(alt ? p.grpInputsAlt : p.grpInputs).at(static_cast<size_t>(num));
  }
  // The action just pressed in the frame the key went down (the first player's bindings).
  bool answers(int code, bool (brisko::Controls::*action)()) {
    down(code);
    step();
    // Has to be read after the step that sees the key go down and before any other, since "just
    // pressed" holds for one frame. The release and the step after it leave the key ready for
    // another call.
    const bool on = (brisko::PlayerSettings::player1->controls.get()->*action)();
    up(code);
    step();
    return on;
  }
};

TEST_F(Controls, FirstOpeningSelectsLeftOfNotesAndLaysOutTitlesRowsAndKeys) {
  // Row 1 of the hub is the one that opens this page.
  OptionsState::curSelected = 1;
  openHub(true);
  // The hub may already have played this sound, so only the difference counts.
  const int before = playingCount("scrollMenu.ogg");
  press(Key::ENTER);
  auto p = page<ControlsSubState>();
  ASSERT_TRUE(p);
  EXPECT_EQ(ControlsSubState::curSelected, 1);
  EXPECT_FALSE(ControlsSubState::curAlt);
  EXPECT_EQ(playingCount("scrollMenu.ogg") - before, 1) << "once as the page opens";
  // Seventeen of these are bindings; the other ten are titles, blank lines and the reset row.
  ASSERT_EQ(p->optionShit.size(), 27u);
  EXPECT_EQ(p->bindLength, 17);
  EXPECT_EQ(p->optionShit.back()[0], "Reset to Default Keys");
  // Rows glide to their places over several frames, so positions are read only after they have
  // come to rest.
  settle(1.5);
  for (size_t i = 0; i < p->optionShit.size(); ++i) {
    auto& text = *p->grpOptions->members[i];
    const bool binding = p->optionShit[i].size() > 1;
    if (binding) {
      EXPECT_DOUBLE_EQ(text.x, 200) << i;
      EXPECT_TRUE(text.isBold);
    } else {
      // Centred once as built, then held there.
      EXPECT_DOUBLE_EQ(text.x, text.forceX) << i;
      EXPECT_NEAR(text.x + text.width / 2, kit::G::width / 2.0, 40) << "centred: " << i;
    }
  }
  // The selected binding row settles at 78 × 0 + 345.6; its key texts beside it.
  auto& left = *p->grpOptions->members[1];
  EXPECT_NEAR(left.y, 345.6, 0.5);
  // Key texts keep a fixed distance from their row: 200 + 400 for the first column and 200 + 650
  // for the alternate one.
  EXPECT_DOUBLE_EQ(keyText(*p, 1, false).x, 600);
  EXPECT_DOUBLE_EQ(keyText(*p, 1, true).x, 850);
  EXPECT_DOUBLE_EQ(keyText(*p, 1, false).y, left.y - 55);
  EXPECT_EQ(keyText(*p, 1, false).text, "A");
  EXPECT_EQ(keyText(*p, 1, true).text, "Left");
  EXPECT_EQ(keyText(*p, 14, false).text, "BckSpc");
  EXPECT_EQ(keyText(*p, 14, true).text, "Escape");
  EXPECT_DOUBLE_EQ(keyText(*p, 1, false).alpha(), 1);
  EXPECT_DOUBLE_EQ(keyText(*p, 1, true).alpha(), 0.6);
  EXPECT_DOUBLE_EQ(p->grpOptions->members[0]->alpha(), 1) << "titles keep alpha 1";
  EXPECT_DOUBLE_EQ(p->grpOptions->members[2]->alpha(), 0.6);
  game->draw();
  game->game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/options-controls.png");

  press(Key::UP);
  EXPECT_EQ(ControlsSubState::curSelected, 26) << "up from row 1 wraps to the reset row";
  press(Key::DOWN);
  EXPECT_EQ(ControlsSubState::curSelected, 1) << "down from the reset row wraps to row 1";
  // Goes 2, 3, 4 and then 7, as row 5 is blank and row 6 a title.
  for (int i = 0; i < 4; ++i) press(Key::DOWN);
  EXPECT_EQ(ControlsSubState::curSelected, 7) << "the blank and the title are skipped";
}

TEST_F(Controls, TheRowKindsAndTheIndexOfTheKeyTexts) {
  auto p = open();
  ASSERT_TRUE(p);
  const struct {
    int row;
    bool plain, withReset;
    int textNum;  // when selected
  } rows[] = {{0, true, true, 0},   {1, false, false, 0}, {4, false, false, 3},  {5, true, true, 4},
              {6, true, true, 4},   {7, false, false, 4}, {24, false, false, 16}, {25, true, true, 17},
              {26, false, true, 17}, {-1, true, true, 0}, {27, true, true, 17}};
  // The check answers true for a row that can't be selected. With the second argument the reset
  // row, 26, counts as selectable; without it, only bindings do. Indexes outside the list, -1 and
  // 27, are unselectable either way.
  for (const auto& r : rows) {
    EXPECT_EQ(p->unselectableCheck(r.row), r.plain) << r.row;
    EXPECT_EQ(p->unselectableCheck(r.row, true), r.withReset) << r.row;
    // The text index is asked only for rows that exist. On rows 25 and 26 it is 17, one past the
    // last key text, so it must not be used as an index there.
    if (r.row < 0 || r.row > 26) continue;
    ControlsSubState::curSelected = r.row;
    EXPECT_EQ(p->getInputTextNum(), r.textNum) << r.row;
  }
  // Columns on the reset row: only the flag flips, no key text changes.
  ControlsSubState::curSelected = 26;
  // Brings the highlight in line with the row that was written directly, so the opacities
  // collected next belong to the reset row.
  p->changeSelection();
  std::vector<double> before;
  for (auto* list : {&p->grpInputs, &p->grpInputsAlt})
    for (auto& t : *list) before.push_back(t->alpha());
  p->changeAlt();
  EXPECT_TRUE(ControlsSubState::curAlt);
  std::vector<double> after;
  for (auto* list : {&p->grpInputs, &p->grpInputsAlt})
    for (auto& t : *list) after.push_back(t->alpha());
  EXPECT_EQ(before, after);
}

TEST_F(Controls, RebindingWritesTheSlotClearsADuplicateAndTakesEffectWhenThePageCloses) {
  auto p = open();
  ASSERT_TRUE(p);
  settle();
  press(Key::DOWN);  // "Down" of NOTES
  ASSERT_EQ(ControlsSubState::curSelected, 2);
  press(Key::ENTER);
  EXPECT_TRUE(p->rebindingKey);
  EXPECT_DOUBLE_EQ(keyText(*p, 2, false).alpha(), 0) << "hidden while waiting";
  press(Key::J);
  EXPECT_FALSE(p->rebindingKey);
  // Only the selected column changes; the alternate key stays.
  EXPECT_EQ(pairOf("note_down"), (std::vector<int>{Key::J, Key::DOWN}));
  EXPECT_EQ(keyText(*p, 2, false).text, "J");
  EXPECT_DOUBLE_EQ(keyText(*p, 2, false).alpha(), 1) << "rebuilt with the highlight";
  // The page has stored J, but the live controls still hold the old pair.
  EXPECT_FALSE(answers(Key::J, &brisko::Controls::NOTE_DOWN_P)) << "not before the page closes";

  press(Key::RIGHT);
  EXPECT_TRUE(ControlsSubState::curAlt);
  press(Key::ENTER);
  press(Key::J);  // already in the first slot
  // One action can't hold the same key twice: writing J into the second slot of {J, Down} empties
  // the first to -1, which is shown as "---".
  EXPECT_EQ(pairOf("note_down"), (std::vector<int>{-1, Key::J}));
  EXPECT_EQ(keyText(*p, 2, false).text, "---");
  EXPECT_EQ(keyText(*p, 2, true).text, "J");

  press(Key::ESCAPE);
  step();
  EXPECT_FALSE(hub().subState);
  EXPECT_TRUE(answers(Key::J, &brisko::Controls::NOTE_DOWN_P));
  // S was this action's key before, so the old binding must be gone, not just joined by the new
  // one.
  EXPECT_FALSE(answers(Key::S, &brisko::Controls::NOTE_DOWN_P));
  // Reads the save itself rather than ClientPrefs, which shows that closing the page also wrote
  // the pair out.
  auto saved = readSave("controls_v2").get("customControls").get("note_down");
  EXPECT_EQ(kit::toJson(saved), "[-1," + std::to_string(Key::J) + "]");
}

TEST_F(Controls, ThePagesOwnKeysStayAsTheyWereUntilItCloses) {
  auto p = open();
  ASSERT_TRUE(p);
  settle();
  // Sets the static directly, so changeSelection() is needed to bring the page in line with it.
  ControlsSubState::curSelected = 8;  // "Down" of UI
  p->changeSelection();
  press(Key::ENTER);
  press(Key::K);
  ASSERT_EQ(pairOf("ui_down")[0], Key::K);
  // If the new binding were already live, this press would move the selection to row 9. Keeping
  // the old keys until closing lets a user rebind the very keys the page is worked with.
  press(Key::K);
  EXPECT_EQ(ControlsSubState::curSelected, 8) << "K is not yet down";
  press(Key::S);
  EXPECT_EQ(ControlsSubState::curSelected, 9) << "S still is";
  press(Key::ESCAPE);
  step();
  press(Key::K);
  // The hub moves on from row 1, the entry of this page.
  EXPECT_EQ(OptionsState::curSelected, 2) << "the hub answers K now";
}

TEST_F(Controls, AGamepadDrivesThePageAndKeepsItsButtonsAfterward) {
  // Binds the default buttons to pad 0; the event further down then connects that pad.
  brisko::PlayerSettings::player1->controls->addDefaultGamepad(0);
  auto p = open();
  ASSERT_TRUE(p);
  pad(platform::EventType::GamepadAdded, 0);
  settle();
  namespace P = kit::GamepadInputID;
  // Steps once after the press and once after the release, so each is seen in its own frame and a
  // repeated tap counts as a new press.
  auto tap = [&](int button) {
    pad(platform::EventType::GamepadButtonDown, button);
    step();
    pad(platform::EventType::GamepadButtonUp, button);
    step();
  };
  tap(P::DPAD_DOWN);
  tap(P::DPAD_DOWN);
  EXPECT_EQ(ControlsSubState::curSelected, 3);
  tap(P::A);
  ASSERT_TRUE(p->rebindingKey);
  // The wait was started with a button but is answered from the keyboard: the page binds keys,
  // whatever device drives it.
  press(Key::U);
  EXPECT_EQ(pairOf("note_up")[0], Key::U);
  EXPECT_EQ(keyText(*p, 3, false).text, "U");
  tap(P::B);
  step();
  ASSERT_FALSE(hub().subState);
  tap(P::DPAD_DOWN);
  EXPECT_EQ(OptionsState::curSelected, 2) << "the D-pad still moves the hub";
  auto& c = *brisko::PlayerSettings::player1->controls;
  // Closing the page has reloaded the keyboard bindings; the pad's buttons must have survived
  // that. The step comes before the release so that the press is still fresh when it is read.
  pad(platform::EventType::GamepadButtonDown, P::DPAD_UP);
  step();
  EXPECT_TRUE(c.NOTE_UP_P()) << "and still plays the up note";
  pad(platform::EventType::GamepadButtonUp, P::DPAD_UP);
  step();
}

TEST_F(Controls, TheWaitEndsAfterMoreThanFiveSecondsAndAnyKeyBinds) {
  auto p = open();
  ASSERT_TRUE(p);
  settle();
  press(Key::ENTER);
  ASSERT_TRUE(p->rebindingKey);
  const double frame = 0.0625;  // exact in binary: 80 frames are exactly five seconds
  // 79 frames make 4.9375 seconds, the 80th makes exactly 5 and the 81st 5.0625. The wait ends
  // only above five, so it is the 81st that stops it.
  step(frame, 79);
  EXPECT_TRUE(p->rebindingKey);
  step(frame);
  EXPECT_TRUE(p->rebindingKey) << "five seconds are not enough";
  step(frame);
  EXPECT_FALSE(p->rebindingKey);
  EXPECT_DOUBLE_EQ(keyText(*p, 1, false).alpha(), 1) << "shown again";
  // Running out of time leaves the pair as it was.
  EXPECT_EQ(pairOf("note_left"), (std::vector<int>{Key::A, Key::LEFT}));

  // Escape and backspace are keys like any other while waiting, and do not close the page.
  const struct {
    int key;
    const char* name;
  } keys[] = {{Key::ESCAPE, "Escape"}, {Key::BACKSPACE, "BckSpc"}};
  for (const auto& k : keys) {
    // Each pass starts a new wait on the same slot, so the second key replaces the first.
    press(Key::ENTER);
    press(k.key);
    EXPECT_EQ(pairOf("note_left")[0], k.key);
    EXPECT_EQ(keyText(*p, 1, false).text, k.name);
    EXPECT_TRUE(hub().subState) << k.name;
  }
}

TEST_F(Controls, TheResetRowRestoresEveryPairAndRebuildsTheTexts) {
  // Both pairs are changed before the page opens, because the key texts are made from them as it
  // is built.
  ClientPrefs::keyBinds.set("pause", kit::Value::array({kit::Value(Key::P), kit::Value(-1)}));
  ClientPrefs::keyBinds.set("debug_2", kit::Value::array({kit::Value(Key::Z)}));
  auto p = open();
  ASSERT_TRUE(p);
  settle();
  EXPECT_EQ(keyText(*p, 15, false).text, "P");
  EXPECT_EQ(keyText(*p, 24, true).text, "---") << "a short pair reads as no key";
  // Holding on to the old text keeps it in memory after the rebuild. It can then be checked for
  // being killed, and the new text can't turn up at the same address.
  const auto oldText = p->grpInputs[0];
  press(Key::UP);
  ASSERT_EQ(ControlsSubState::curSelected, 26);
  press(Key::ENTER);
  EXPECT_EQ(kit::toJson(ClientPrefs::keyBinds), kit::toJson(ClientPrefs::defaultKeys));
  const std::string defaults = kit::toJson(ClientPrefs::defaultKeys);
  // Empties a live pair to see whether the defaults change with it; if the reset had shared the
  // object, they would be lost for the next reset.
  ClientPrefs::keyBinds.set("pause", kit::Value::array({}));
  EXPECT_EQ(kit::toJson(ClientPrefs::defaultKeys), defaults) << "a copy, not the defaults themselves";
  EXPECT_EQ(p->grpInputs.size(), 17u);
  EXPECT_EQ(p->grpInputsAlt.size(), 17u);
  EXPECT_NE(p->grpInputs[0], oldText) << "rebuilt";
  EXPECT_FALSE(oldText->alive);
  // Still shows the default, since the texts were built by the reset and not again after the pair
  // was emptied.
  EXPECT_EQ(keyText(*p, 15, false).text, InputFormatter::getKeyName(Key::ENTER));
  // The texts replaced are out of the page; the page keeps drawing and closing fine.
  size_t keyTexts = 0;
  for (auto& m : p->members)
    if (std::dynamic_pointer_cast<brisko::AttachedText>(m)) ++keyTexts;
  // Two columns of 17; old texts left in the page would push the count higher.
  EXPECT_EQ(keyTexts, 34u);
  game->draw();
  // Rebuilds once more, now with an empty pair for "pause", which must not upset the page or its
  // closing.
  p->reloadKeys();
  press(Key::ESCAPE);
  step();
  EXPECT_FALSE(hub().subState);
}

TEST_F(Controls, ThePageReopensOnTheLastRowAndColumn) {
  auto p = open();
  ASSERT_TRUE(p);
  settle();
  for (int i = 0; i < 3; ++i) press(Key::DOWN);
  press(Key::RIGHT);
  press(Key::ESCAPE);
  step();
  ASSERT_FALSE(hub().subState);
  auto again = openPage<ControlsSubState>("Controls");
  ASSERT_TRUE(again);
  // The first page is still held by p, so a different pointer proves that a new page was built.
  // The row and column can then only have come from the statics.
  EXPECT_NE(again, p);
  EXPECT_EQ(ControlsSubState::curSelected, 4);
  EXPECT_TRUE(ControlsSubState::curAlt);
  EXPECT_DOUBLE_EQ(keyText(*again, 4, true).alpha(), 1);
  EXPECT_DOUBLE_EQ(keyText(*again, 4, false).alpha(), 0.6);
}

}  // namespace
}  // namespace options_tests
