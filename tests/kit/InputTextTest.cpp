// The editors' text field: focus from presses, the caret, the editing keys, the case and filter
// rules, the length limit, selection, paste, Control chords, and the callback and events that follow
// every action, with scripted mouse and keys.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Group.h"
#include "kit/Keyboard.h"
#include "kit/ui/InputText.h"
#include "support/ScriptedClipboard.h"
#include "support/ScriptedInput.h"
#include "support/TestGame.h"

using kit::InputText;
namespace Key = kit::Key;
namespace KeyMod = kit::KeyMod;
using testing_support::ScriptedClipboard;
using testing_support::ScriptedInput;
using testing_support::TestGame;

namespace {

// Scripted clicks, strokes and clipboard text go into a running game, and the tests compare the
// field's text, caret, selection and notifications with fixed expectations. The callback set by
// the fixture and the events reaching the state both append one string to the same list, so their
// order relative to each other can be checked. That list is a function-local static and outlives a
// single test, which is why the fixture empties it before building anything. The fixture's typing
// helpers queue strokes and then step the game, so assertions read the state after the input has
// been handled. Two tests build their subjects themselves: one reads defaults, the other reads
// drawn pixels.
std::vector<std::string>& log() {
  static std::vector<std::string> l;
  return l;
}

// The state that the fields' events arrive at. Each one is stored as "name:text", for example
// "input_input_text:ab", and can then be compared as a plain string; the sender is ignored.
struct Editor : kit::UIState {
  void getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data, const kit::Value&) override {
    (void)sender;
    log().push_back(name + ":" + data.asString());
  }
};

class InputTextTest : public ::testing::Test {
 protected:
  // The order matters: the scripted input is built on the game, and addField needs both a current
  // state to add to and a game to step.
  void SetUp() override {
    log().clear();
    game = std::make_unique<TestGame>([] { return std::make_shared<Editor>(); }, false);
    input = std::make_unique<ScriptedInput>(*game);
    field = addField(100, 100, "");
  }
  // Taken down in reverse order, so the input is gone before the game it was built on.
  void TearDown() override {
    field.reset();
    input.reset();
    game.reset();
  }
  // Adds a field 150 wide with text size 8, then steps once so that it is part of the running
  // state before any input arrives. Its callback captures nothing, so it does not keep the field
  // alive.
  std::shared_ptr<InputText> addField(double x, double y, const std::string& text) {
    auto f = std::make_shared<InputText>(x, y, 150, text, 8);
    f->callback = [](const std::string& t, const std::string& action) { log().push_back("callback " + action + ":" + t); };
    kit::G::state()->add(f);
    game->step();
    return f;
  }
  // A press on the field at the start of character `index` of its text.
  void pressOnCharacter(InputText& f, int index) {
    // The text begins 2 pixels inside the box and characterX counts from the start of the text, so
    // both are added to the field's x. Clicks take whole pixels, hence the rounding.
    const double px = f.x + 2 + f.textField()->characterX(index);
    input->clickAt(static_cast<int>(std::lround(px)), static_cast<int>(f.y + 4));
  }
  void focus(InputText& f) { input->clickAt(static_cast<int>(f.x + 5), static_cast<int>(f.y + 4)); }
  // Each character is sent as the same key code, A, with the character as its text, so what lands
  // in the field can only come from the text. The string is split byte by byte, so this helper
  // suits ASCII only; longer UTF-8 characters go through typeKey directly.
  void type(const std::string& chars) {
    for (char c : chars) input->typeKey(Key::A, std::string(1, c));
    input->step();
  }
  // Sends a stroke that carries no text, for editing keys and chords.
  void key(int code, int mods = 0) {
    input->tap(code, mods);
    input->step();
  }

  std::unique_ptr<TestGame> game;
  std::unique_ptr<ScriptedInput> input;
  std::shared_ptr<InputText> field;
};

}  // namespace

TEST_F(InputTextTest, DefaultsAsEditorsMakeThem) {
  InputText f;
  EXPECT_EQ(f.width, 150);
  EXPECT_EQ(f.size(), 8);
  EXPECT_EQ(f.text(), "");
  EXPECT_FALSE(f.hasFocus());
  EXPECT_EQ(f.textColor() & 0xFFFFFF, 0u);
  EXPECT_TRUE(f.background);
  EXPECT_EQ(f.backgroundColor, kit::colors::WHITE);
  EXPECT_EQ(f.fieldBorderColor, kit::colors::BLACK);
  EXPECT_EQ(f.fieldBorderThickness, 1);
  EXPECT_EQ(f.caretWidth, 1);
  EXPECT_EQ(f.maxLength(), 0);
  EXPECT_TRUE(f.broadcastToFlxUI);
  f.setText("abc");
  // One element goes in and two come out: the field appends a map with name "value" and its
  // current text after the caller's "row". The text is therefore set before the params.
  f.setParams(kit::Value::array({kit::Value("row")}));
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params.at(1).get("name").asString(), "value");
  EXPECT_EQ(f.params.at(1).get("value").asString(), "abc");
}

TEST_F(InputTextTest, APressInsideFocusesAPressOutsideTakesItAwayEachFieldOnItsOwn) {
  field->setText("abcdef");
  auto other = addField(100, 200, "xyz");
  int gained = 0, lost = 0;
  field->focusGained = [&] { ++gained; };
  field->focusLost = [&] { ++lost; };

  // The press lands 5 pixels from the left edge, over the start of "abcdef", yet the caret is
  // expected at 6. Only a press on a field that already has the focus places the caret by
  // position.
  focus(*field);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_FALSE(other->hasFocus());
  EXPECT_EQ(field->caretIndex(), 6) << "gaining the focus puts the caret at the end";
  EXPECT_TRUE(InputText::anyFocused());

  pressOnCharacter(*field, 3);
  EXPECT_EQ(field->caretIndex(), 3) << "a press on the focused field moves the caret there";

  focus(*other);
  EXPECT_FALSE(field->hasFocus());
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(InputText::firstFocused({field, other}), other.get());

  input->clickAt(600, 600);
  EXPECT_FALSE(other->hasFocus());
  EXPECT_EQ(InputText::firstFocused({field, other}), nullptr);
  EXPECT_FALSE(InputText::anyFocused());
  // One each, although the field was pressed twice and a later press landed outside it. Pressing a
  // focused field is no second gain, and a press elsewhere is no second loss.
  EXPECT_EQ(gained, 1);
  EXPECT_EQ(lost, 1);
}

TEST_F(InputTextTest, EveryActionCallsBackThenRaisesItsEvents) {
  focus(*field);
  type("ab");
  // With "ab" the caret is at 2; Left puts it at 1, Backspace removes the "a", and Delete then
  // removes the "b" ahead of the caret at 0. Moving the caret leaves no entry in the log.
  key(Key::LEFT);
  key(Key::BACKSPACE);
  key(Key::DELETE);
  key(Key::BACKSPACE);  // nothing before the caret: no action
  key(Key::ENTER);
  // An edit logs the callback first, then the event for its kind, then change_input_text, each
  // with the text after the edit. Enter alters no text and so has no change event.
  const std::vector<std::string> expected = {
      "callback input:a",     "input_input_text:a",  "change_input_text:a",
      "callback input:ab",    "input_input_text:ab", "change_input_text:ab",
      "callback backspace:b", "delete_input_text:b", "change_input_text:b",
      "callback delete:",     "delete_input_text:",  "change_input_text:",
      "callback enter:",      "enter_input_text:"};
  EXPECT_EQ(log(), expected);

  log().clear();
  field->setText("from code");
  // Only the typed "!" may show up in the log below, so setText from code has to stay silent. This
  // flag stops the events but not the callback.
  field->broadcastToFlxUI = false;
  type("!");
  EXPECT_EQ(field->text(), "!from code") << "the caret stayed at 0";
  EXPECT_EQ(log(), (std::vector<std::string>{"callback input:!from code"})) << "silenced events, callback kept";
}

TEST_F(InputTextTest, EditingKeysMoveTheCaretAndTabTypesATab) {
  field->setText("hello");
  focus(*field);
  struct Step {
    int key, mods;
    int caret;
    const char* text;
  };
  // The rows form one sequence, each starting from the text and caret the row before left. Delete
  // at caret 1 turns "hello" into "hllo" without moving the caret; Left at 0 and Right at the end
  // stay put. Escape, Shift and Control alone change nothing.
  const Step steps[] = {{Key::HOME, 0, 0, "hello"},   {Key::LEFT, 0, 0, "hello"},  {Key::RIGHT, 0, 1, "hello"},
                        {Key::DELETE, 0, 1, "hllo"},  {Key::END, 0, 4, "hllo"},    {Key::RIGHT, 0, 4, "hllo"},
                        {Key::TAB, 0, 5, "hllo\t"},   {Key::ESCAPE, 0, 5, "hllo\t"}, {Key::BACKSPACE, 0, 4, "hllo"},
                        {Key::SHIFT, 0, 4, "hllo"},   {Key::CONTROL, 0, 4, "hllo"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(kit::keyName(s.key));
    key(s.key, s.mods);
    EXPECT_EQ(field->caretIndex(), s.caret);
    EXPECT_EQ(field->text(), s.text);
  }
}

TEST_F(InputTextTest, TheLengthLimitTypesOneLessThanItYetCutsToItWhenSet) {
  field->setMaxLength(3);
  focus(*field);
  // With a limit of 3 typing stops at two characters, so "abcd" gives "ab". Setting the limit cuts
  // to the full 3 instead, which gives "abc" below.
  type("abcd");
  EXPECT_EQ(field->text(), "ab");
  field->setText("abcdef");
  field->setMaxLength(3);
  EXPECT_EQ(field->text(), "abc");
  // Zero has two effects: setting it cuts the present text to length 0, and from then on typing is
  // unlimited.
  field->setMaxLength(0);
  EXPECT_EQ(field->text(), "");
  type("abcd");
  EXPECT_EQ(field->text(), "abcd") << "0: no limit";
}

TEST_F(InputTextTest, CaseAndFilterRulesShapeWhatIsTyped) {
  struct Case {
    InputText::Case forceCase;
    InputText::Filter filter;
    const char* pattern;
    const char* typed;
    const char* text;
  };
  // A custom pattern names the characters to take out, not those to keep: "[aeiou]" turns "editor"
  // into "dtr". The numeric filter keeps digits alone, so the point in "a1 2." is dropped too.
  const Case cases[] = {
      {InputText::Case::Upper, InputText::Filter::None, "", "Ab1", "AB1"},
      {InputText::Case::Lower, InputText::Filter::None, "", "Ab1", "ab1"},
      {InputText::Case::None, InputText::Filter::OnlyAlpha, "", "a1 b-", "ab"},
      {InputText::Case::None, InputText::Filter::OnlyNumeric, "", "a1 2.", "12"},
      {InputText::Case::None, InputText::Filter::OnlyAlphanumeric, "", "a1 b-", "a1b"},
      {InputText::Case::None, InputText::Filter::Custom, "[aeiou]", "editor", "dtr"},
      {InputText::Case::None, InputText::Filter::Custom, "([", "x(", "x("},  // a broken pattern filters nothing
  };
  focus(*field);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Emptied before the rules change, because setting a rule also reworks text already in the
    // field and the row before would leak into this one.
    field->setText("");
    field->setForceCase(c.forceCase);
    field->setCustomFilterPattern(c.pattern);
    field->setFilterMode(c.filter);
    type(c.typed);
    EXPECT_EQ(field->text(), c.text);
  }
  field->setFilterMode(InputText::Filter::None);
  field->setText("MiXed");
  field->setForceCase(InputText::Case::Lower);
  EXPECT_EQ(field->text(), "mixed") << "setting a rule applies it to the text";
}

TEST_F(InputTextTest, TypedCharactersComeFromTheLayoutAndControlChordsTypeNothing) {
  focus(*field);
  input->typeKey(Key::Q, "\xC3\xA9");  // a layout where that key gives é
  // Control together with Alt must still type, while Control alone must not, as the "s" further
  // down shows. Testing for the Control flag by itself would lose this "@".
  input->typeKey(Key::TWO, "@", KeyMod::CONTROL | KeyMod::ALT);  // AltGr reported as Control and Alt
  input->typeKey(Key::E, "\xE2\x82\xAC", KeyMod::ALTGR);
  input->typeKey(Key::S, "s", KeyMod::CONTROL);  // a system that still sends the chord's letter
  input->typeKey(Key::Z, "z", KeyMod::COMMAND);
  input->keyDown(Key::CONTROL);
  input->typeKey(Key::W, "w");  // Control held as a key, no flags on the event
  input->keyUp(Key::CONTROL);
  // Lands only if releasing Control is noticed, since the "w" just before was held back by the
  // key's held state.
  input->typeKey(Key::B, "b");
  input->step();
  // The literal is split before the "b" because b is a hex digit and would otherwise be read as
  // part of the \xAC escape.
  EXPECT_EQ(field->text(), "\xC3\xA9@\xE2\x82\xAC" "b");
  // The caret counts characters, not bytes: é, @, € and b make 4, though they take 2 + 1 + 3 + 1 =
  // 7 bytes.
  EXPECT_EQ(field->caretIndex(), 4);
}

TEST_F(InputTextTest, ControlVPastesTheClipboardAsOneLineAtTheCaretOnce) {
  // The line breaks, both \r\n and the trailing \n, are removed without a space in their place, so
  // this pastes as "twolines".
  ScriptedClipboard clip("two\r\nlines\n");
  field->setText("Dev");
  focus(*field);
  input->keyDown(Key::CONTROL);
  input->keyDown(Key::V);
  input->type("v");  // some systems type the chord's letter: it must not land
  input->keyDown(Key::V, 0, true);  // auto-repeat of the same stroke
  input->keyUp(Key::V);
  input->keyUp(Key::CONTROL);
  input->step();
  EXPECT_EQ(field->text(), "Devtwolines") << "the real trailing v stays";
  EXPECT_EQ(field->caretIndex(), 11);
  // A single callback with its two events for the whole chord: neither the typed "v" nor the
  // repeated key down may add another. A paste reports itself as "input", like typing.
  EXPECT_EQ(log(), (std::vector<std::string>{"callback input:Devtwolines", "input_input_text:Devtwolines",
                                             "change_input_text:Devtwolines"}));

  // At the caret, and over a selection; Command+V does the same.
  field->setCaretIndex(3);
  key(Key::V, KeyMod::CONTROL);
  EXPECT_EQ(field->text(), "Devtwolinestwolines");
  // The selected "Dev" gives way to the 8 pasted characters, so the caret ends at 0 + 8.
  field->select(0, 3);
  key(Key::V, KeyMod::COMMAND);
  EXPECT_EQ(field->text(), "twolinestwolinestwolines");
  EXPECT_EQ(field->caretIndex(), 8);

  log().clear();
  clip.contents.clear();
  key(Key::V, KeyMod::CONTROL);
  EXPECT_TRUE(log().empty()) << "an empty clipboard pastes nothing";
}

TEST_F(InputTextTest, SelectionsAreReplacedOrRemoved) {
  field->setText("abcdef");
  focus(*field);
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> keys;  // key, mods
    const char* typed;                      // then typed ("" for nothing)
    const char* text;
    int caret;
  };
  // Each row starts with "abcdef" and the caret at 6. In the first, two Shift+Left strokes select
  // "ef" (4 to 6), and the typed X replaces it: "abcdX", caret 5. The last row shows that Left
  // without Shift drops a selection and goes to its start, 0, rather than one step back from its
  // end.
  const Case cases[] = {
      {"Shift+Left twice then typing", {{Key::LEFT, KeyMod::SHIFT}, {Key::LEFT, KeyMod::SHIFT}}, "X", "abcdX", 5},
      {"Shift+Home then Backspace", {{Key::HOME, KeyMod::SHIFT}, {Key::BACKSPACE, 0}}, "", "", 0},
      {"Control+A then typing", {{Key::A, KeyMod::CONTROL}}, "Z", "Z", 1},
      {"Shift+Right from the start then Delete", {{Key::HOME, 0}, {Key::RIGHT, KeyMod::SHIFT}, {Key::DELETE, 0}}, "",
       "bcdef", 0},
      {"Shift+End then Left collapses to the start", {{Key::HOME, 0}, {Key::END, KeyMod::SHIFT}, {Key::LEFT, 0}}, "",
       "abcdef", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field->setText("abcdef");
    field->setCaretIndex(6);
    for (auto [code, mods] : c.keys) key(code, mods);
    if (*c.typed) type(c.typed);
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(field->caretIndex(), c.caret);
    EXPECT_FALSE(field->hasSelection());
  }

  // A mouse drag selects from the press to the pointer.
  field->setText("abcdef");
  const int y = static_cast<int>(field->y + 4);
  auto at = [&](int i) { return static_cast<int>(std::lround(field->x + 2 + field->textField()->characterX(i))); };
  input->pressAt(at(1), y);
  input->moveTo(at(4), y);
  input->releaseAt(at(4), y);
  // The end is exclusive: 1 to 4 covers "bcd", so typing "-" over it leaves "a-ef".
  EXPECT_EQ(field->selectionBegin(), 1);
  EXPECT_EQ(field->selectionEnd(), 4);
  type("-");
  EXPECT_EQ(field->text(), "a-ef");
}

TEST_F(InputTextTest, AFocusedFieldOnAHiddenPageStillTypesAnUnfocusedOneNever) {
  auto page = std::make_shared<kit::SpriteGroup>();
  auto onPage = std::make_shared<InputText>(10, 10, 100, "");
  page->add(onPage);
  kit::G::state()->add(page);
  game->step();
  input->clickAt(static_cast<int>(onPage->x + 4), static_cast<int>(onPage->y + 4));
  ASSERT_TRUE(onPage->hasFocus());
  // The focus is taken while the page is still live, since a press needs an updated field.
  // Afterwards keys must still reach it, so typing may not depend on the page being updated or
  // drawn.
  page->visible = false;
  page->active = false;
  game->step();
  type("hi");
  EXPECT_EQ(onPage->text(), "hi");
  EXPECT_EQ(field->text(), "");
  input->clickAt(600, 600);
  EXPECT_TRUE(onPage->hasFocus()) << "a field that is not updated keeps its focus";
}

TEST_F(InputTextTest, AFieldTheCallbackDropsLivesThroughIt) {
  focus(*field);
  std::weak_ptr<InputText> watch = field;
  // The closure captures the fixture and not the shared pointer; owning the field from its own
  // callback would form a cycle, and the watch below could not expire. The field has to hold
  // itself until both events are raised, because its owners let go while it is still in the middle
  // of the action.
  field->callback = [this](const std::string&, const std::string&) {
    kit::G::state()->remove(field);
    field.reset();  // the last owner lets go inside the callback
    kit::G::switchState(std::make_shared<Editor>());
  };
  type("x");
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(log(), (std::vector<std::string>{"input_input_text:x", "change_input_text:x"}));
  EXPECT_FALSE(InputText::anyFocused());
}

TEST_F(InputTextTest, AFocusHeldByAnotherWidgetHoldsTheFieldOff) {
  focus(*field);
  auto* screen = dynamic_cast<kit::UIScreen*>(kit::G::state());
  kit::Basic dropdown;
  // While another widget holds the focus, the field takes no typing and also ignores the outside
  // press that would normally unfocus it. Once that hold is released with the same pointer, typing
  // works again without a new press.
  screen->forceFocus(true, &dropdown);
  type("a");
  input->clickAt(600, 600);
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(field->hasFocus());
  screen->forceFocus(false, &dropdown);
  type("a");
  EXPECT_EQ(field->text(), "a");
}

TEST_F(InputTextTest, TheCaretBlinksEveryHalfSecond) {
  focus(*field);
  EXPECT_TRUE(field->caretShown());
  // Two steps of 0.26 make 0.52 seconds, just past the first half second, so the caret is off; 0.5
  // more brings it back.
  game->step(0.26, 2);
  EXPECT_FALSE(field->caretShown());
  game->step(0.5);
  EXPECT_TRUE(field->caretShown());
  input->clickAt(600, 600);
  EXPECT_FALSE(field->caretShown());
}

TEST(InputTextPicture, TheBoxTheTextAndTheCaretAtItsCharacter) {
  TestGame tg([] { return std::make_shared<Editor>(); }, true, 320, 120);
  auto f = std::make_shared<InputText>(20, 20, 150, "Tutorial", 8);
  auto tail = std::make_shared<InputText>(20, 60, 60, "a name much longer than its box", 8);
  kit::G::state()->add(f);
  kit::G::state()->add(tail);
  tg.step();
  f->setHasFocus(true);
  f->setCaretIndex(3);
  tail->setHasFocus(true);  // the caret at the end, the text scrolled to show it
  tg.step();
  testing_support::Capture c = tg.draw();
  tg.game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/input-text.png");

  // The box starts at x 20 and its rim is drawn one pixel outside, at 19. With a width of 150 it
  // ends at 169, so 168 is still inside.
  EXPECT_EQ(c.at(19, 30) & 0xFFFFFF, 0u) << "the black rim";
  EXPECT_EQ(c.at(168, 22) & 0xFFFFFF, 0xFFFFFFu) << "the white box";
  const int caretX = 20 + 2 + static_cast<int>(std::lround(f->textField()->characterX(3)));
  int dark = 0;
  // Counts black pixels down the caret's column over ten rows and asks for 8, which leaves room
  // for its exact top and bottom.
  for (int y = 21; y < 31; ++y) dark += (c.at(caretX, y) & 0xFFFFFF) == 0 ? 1 : 0;
  EXPECT_GE(dark, 8) << "the caret stands before the fourth character";
  int inked = 0;  // the longer text shows its end inside its box, nothing spills past it
  for (int x = 20; x < 80; ++x)
    for (int y = 62; y < 72; ++y) inked += (c.at(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
  EXPECT_GT(inked, 20);
  for (int y = 58; y < 76; ++y) EXPECT_EQ(c.at(83, y) & 0xFFFFFF, 0u) << y;  // background is black
}

TEST_F(InputTextTest, UnderAPlainOverlayTypingStillEditsButItsEventsAreDropped) {
  focus(*field);
  kit::G::state()->openSubState(std::make_shared<kit::SubState>());  // a fade, say
  game->step();
  type("ok");
  EXPECT_EQ(field->text(), "ok");
  // The callbacks run for both characters, but nothing is logged by the state's getEvent while the
  // substate is open.
  EXPECT_EQ(log(), (std::vector<std::string>{"callback input:o", "callback input:ok"}));
}
