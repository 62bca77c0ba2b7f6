// The numeric stepper: the shown text of its value, its bounds, its buttons and its typed text,
// each with the events editors listen to, with scripted mouse and keys.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Keyboard.h"
#include "kit/Reflect.h"
#include "kit/ui/NumericStepper.h"
#include "support/ScriptedInput.h"
#include "support/TestGame.h"

using kit::NumericStepper;
using testing_support::ScriptedInput;
using testing_support::TestGame;
namespace Key = kit::Key;
namespace KeyMod = kit::KeyMod;

namespace {

// A stepper is driven by its setters, by clicks on its buttons, by typing into its field and by
// name through reflection, and its value, shown text and raised events are compared. Events arrive
// at the state, which stores name, sender and number in a shared static list, so tests can check
// their order and also that code raises none. The list is emptied before each fixture test, and
// again between rows where one test makes several edits. The value and its shown text are checked
// apart, because rounding affects only the text.
struct Heard {
  std::string name;
  kit::Basic* sender;
  double value;
};

std::vector<Heard>& heard() {
  static std::vector<Heard> h;
  return h;
}

// Data that is no number is stored as NaN, which equals nothing, so a value check on it fails
// instead of passing by chance. The hook runs after the event is stored, so what it does cannot
// lose the entry.
struct Editor : kit::UIState {
  std::function<void()> onEvent;
  void getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data, const kit::Value&) override {
    heard().push_back({name, sender, data.asNumber(std::nan(""))});
    if (onEvent) onEvent();
  }
};

class NumericStepperTest : public ::testing::Test {
 protected:
  // No stepper is made here; each test calls make with its own bounds, once the game and its state
  // exist.
  void SetUp() override {
    heard().clear();
    game = std::make_unique<TestGame>([] { return std::make_shared<Editor>(); }, false);
    input = std::make_unique<ScriptedInput>(*game);
  }
  // The stepper goes first, then the input, then the game they both worked with.
  void TearDown() override {
    stepper.reset();
    input.reset();
    game.reset();
  }
  void make(double step, double value, double min, double max, int decimals) {
    stepper = std::make_shared<NumericStepper>(100, 100, step, value, min, max, decimals);
    kit::G::state()->add(stepper);
    game->step();
  }
  // Aims at the middle of the button, so the tests do not depend on its exact size.
  void click(const kit::Sprite& b) {
    input->clickAt(static_cast<int>(b.x + b.width / 2), static_cast<int>(b.y + b.height / 2));
  }
  // Focuses the field, selects all of it and types `text` over it one character at a time (an empty
  // text: deletes it).
  void retype(const std::string& text) {
    auto& f = *stepper->text_field;
    input->clickAt(static_cast<int>(f.x + 3), static_cast<int>(f.y + 4));
    input->tap(Key::A, KeyMod::CONTROL);
    // Typing replaces the selection with its first character, but an empty text types nothing, so
    // the selection has to be deleted by a key.
    if (text.empty()) input->tap(Key::DELETE);
    for (char c : text) input->typeKey(Key::A, std::string(1, c));
    input->step();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (auto& h : heard()) n.push_back(h.name);
    return n;
  }

  std::unique_ptr<TestGame> game;
  std::unique_ptr<ScriptedInput> input;
  std::shared_ptr<NumericStepper> stepper;
};

}  // namespace

TEST(NumericStepperText, TheValueIsShownRoundedInItsShortestForm) {
  struct Case {
    double v;
    int decimals;
    const char* shown;
  };
  // The decimals are an upper bound: 120 with 3 stays "120". Halves round upward, not away from
  // zero, so 1.25 gives "1.3" but -1.25 gives "-1.2". A small negative that rounds to zero is
  // shown without a minus sign.
  const Case cases[] = {{120, 3, "120"},    {1.25, 1, "1.3"}, {0.1 + 0.2, 1, "0.3"}, {-1.25, 1, "-1.2"},
                        {2.5, 0, "3"},      {-0.4, 0, "0"},   {0.125, 2, "0.13"},    {1e-7, 2, "0"},
                        {1234.5678, 2, "1234.57"}};
  for (const Case& c : cases) EXPECT_EQ(NumericStepper::decimalize(c.v, c.decimals), c.shown) << c.v;
}

TEST(NumericStepperText, OnlyALeadingNumberIsRead) {
  struct Case {
    const char* text;
    bool number;
    double value;
  };
  // Reading stops where the number ends: "2e" gives 2 because its exponent has no digits, and
  // "0x10" gives 0 because the x ends it. The words "nan" and "inf" are refused, so neither can
  // become a value by typing.
  const Case cases[] = {{"12", true, 12},   {"-3.5", true, -3.5}, {".5", true, 0.5},   {"12abc", true, 12},
                        {"1e3", true, 1000}, {"2e", true, 2},     {" 7", true, 7},     {"abc", false, 0},
                        {"-", false, 0},     {".", false, 0},     {"nan", false, 0},   {"inf", false, 0},
                        {"", false, 0},      {"+4", true, 4},     {"0x10", true, 0}};
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(NumericStepper::parseLeadingNumber(c.text, v), c.number) << c.text;
    // The output is compared only where a number was found; for the other rows the return value
    // alone is checked.
    if (c.number) EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST_F(NumericStepperTest, ValuesStayInsideTheBoundsAndCodeRaisesNothing) {
  make(0.1, 0, 0, 1, 1);
  // Adding 0.1 three times in binary floating point gives 0.30000000000000004, which is shown as
  // "0.3" but is not equal to 0.3.
  for (int i = 0; i < 3; ++i) stepper->setValue(stepper->value() + 0.1);
  EXPECT_NE(stepper->value(), 0.3) << "the value itself is not rounded";
  EXPECT_EQ(stepper->text_field->text(), "0.3");
  stepper->setValue(5);
  EXPECT_EQ(stepper->value(), 1);
  stepper->setValue(-5);
  EXPECT_EQ(stepper->value(), 0);
  stepper->setValue(std::nan(""));
  EXPECT_EQ(stepper->value(), 0) << "never a value that is no number";
  stepper->setValue(0.5);
  // The value 0.5 falls to the new maximum 0.25, which one decimal shows as "0.3".
  stepper->setMax(0.25);
  EXPECT_EQ(stepper->value(), 0.25) << "a new bound clamps again";
  EXPECT_EQ(stepper->text_field->text(), "0.3");
  // A negative count is taken as 0 decimals, and 0.25 is then shown as "0".
  stepper->setDecimals(-2);
  EXPECT_EQ(stepper->decimals(), 0);
  EXPECT_EQ(stepper->text_field->text(), "0");
  stepper->setDecimals(2);
  stepper->setIsPercent(true);
  EXPECT_EQ(stepper->text_field->text(), "25%");
  EXPECT_TRUE(heard().empty());
}

TEST_F(NumericStepperTest, TheButtonsStepAndRaiseBothEventsEvenAtABound) {
  make(1, 998, -999, 999, 0);
  const auto& plus = *stepper->button_plus;
  const auto& field = *stepper->text_field;
  // The buttons line up with the outside of the field's one-pixel rim: one pixel past its right
  // edge, one above its top, and square with the field's height plus 2.
  EXPECT_EQ(plus.x, field.x + field.width + 1);
  EXPECT_EQ(plus.y, field.y - 1);
  EXPECT_EQ(plus.width, field.height + 2);
  EXPECT_EQ(plus.height, field.height + 2);
  EXPECT_EQ(stepper->button_minus->x, plus.x + plus.width);

  click(plus);
  click(plus);  // already at the maximum
  click(*stepper->button_minus);
  ASSERT_EQ(names(), (std::vector<std::string>{"click_numeric_stepper", "change_numeric_stepper",
                                               "click_numeric_stepper", "change_numeric_stepper",
                                               "click_numeric_stepper", "change_numeric_stepper"}));
  // Both events of a click carry the value after the step. The second click on plus is held at 999
  // and still raises its pair. The name check above is an ASSERT, so the loop cannot run past
  // these six entries.
  const double values[] = {999, 999, 999, 999, 998, 998};
  for (size_t i = 0; i < heard().size(); ++i) {
    EXPECT_EQ(heard()[i].value, values[i]) << i;
    EXPECT_EQ(heard()[i].sender, stepper.get());
  }
  EXPECT_EQ(field.text(), "998");
}

TEST_F(NumericStepperTest, TypedTextSetsTheValueWhenItIsANumber) {
  make(1, 5, 1, 200, 1);
  struct Case {
    const char* typed;
    const char* shown;
    double value;
    bool raised;
  };
  // The rows run in sequence on one stepper, so "abc" and "-" keep the 120 set by the row before
  // them. "1.25" is stored in full and shown as "1.3". "500" passes through 5 and 50 before it is
  // held at the maximum of 200.
  const Case cases[] = {
      {"1.", "1.", 1, true},      // "1" set the value, the point then waits
      {"1.25", "1.3", 1.25, true},
      {"120.0", "120", 120, true},
      {"abc", "abc", 120, false},  // no number: nothing changes, nothing is raised
      {"-", "-", 120, false},
      {"", "1", 1, true},          // emptied: the minimum
      {"500", "200", 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    heard().clear();
    retype(c.typed);
    EXPECT_EQ(stepper->text_field->text(), c.shown);
    EXPECT_EQ(stepper->value(), c.value);
    EXPECT_FALSE(std::isnan(stepper->value()));
    if (c.raised) {
      // Several keystrokes may each raise a pair, so only the last two events are compared. The
      // size has to be asserted first, as size() - 2 would wrap on a shorter list.
      ASSERT_GE(heard().size(), 2u);
      EXPECT_EQ(heard()[heard().size() - 2].name, "edit_numeric_stepper");
      EXPECT_EQ(heard().back().name, "change_numeric_stepper");
      EXPECT_EQ(heard().back().value, c.value);
    }
  }
  // Erasing the last character shows the minimum at once, with both events.
  heard().clear();
  // The last row left "200" in the field. Backspace from its end gives "20", then "2", then
  // nothing, which turns into the minimum, 1.
  stepper->text_field->setCaretIndex(3);
  input->tap(Key::BACKSPACE);
  input->tap(Key::BACKSPACE);
  input->tap(Key::BACKSPACE);
  input->step();
  EXPECT_EQ(stepper->text_field->text(), "1");
  EXPECT_EQ(stepper->value(), 1);
  EXPECT_EQ(names().back(), "change_numeric_stepper");
  for (auto& h : heard()) EXPECT_NE(h.name, "change_input_text") << "the field's own events stay off";
}

TEST_F(NumericStepperTest, AStepperDroppedByItsFirstEventLivesThroughTheSecond) {
  make(1, 0, -10, 10, 0);
  std::weak_ptr<NumericStepper> watch = stepper;
  auto* editor = dynamic_cast<Editor*>(kit::G::state());
  editor->onEvent = [this, editor] {
    editor->onEvent = nullptr;
    kit::G::state()->remove(stepper);
    stepper.reset();
  };
  // A share of the button alone is kept for the click, so the stepper's own lifetime still rests
  // with the state and the fixture.
  auto plus = watch.lock()->button_plus;
  click(*plus);
  EXPECT_EQ(names(), (std::vector<std::string>{"click_numeric_stepper", "change_numeric_stepper"}));
  EXPECT_EQ(heard().back().value, 1);
  // The button is let go and one more frame runs before the stepper is expected to be gone.
  plus.reset();
  game->step();
  EXPECT_TRUE(watch.expired());
}

TEST(NumericStepperPicture, FieldAndButtonsSideBySide) {
  TestGame tg([] { return std::make_shared<Editor>(); }, true, 160, 60);
  auto s = std::make_shared<NumericStepper>(20, 20, 1, 120, 0, 999, 3);
  kit::G::state()->add(s);
  tg.step();
  testing_support::Capture c = tg.draw();
  tg.game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/numeric-stepper.png");
  const auto& plus = *s->button_plus;
  const auto& minus = *s->button_minus;
  EXPECT_EQ(c.at(43, 22) & 0xFFFFFF, 0xFFFFFFu) << "the field's white box";
  // Each button shows its mark: a dark pixel at its centre (the plus' cross, the minus' bar).
  for (const kit::UITypedButton* b : {&plus, &minus}) {
    // The red channel stands in for brightness: below 0x80 counts as dark.
    const uint32_t mid = c.at(static_cast<int>(b->x + b->width / 2), static_cast<int>(b->y + b->height / 2));
    EXPECT_LT((mid >> 16) & 0xFF, 0x80u) << b->x;
  }
  // Only the plus has ink above its centre.
  auto inkAbove = [&](const kit::UITypedButton& b) {
    // Three pixels above the centre lies on the upright of the plus but clear of the bar of the
    // minus.
    return (c.at(static_cast<int>(b.x + b.width / 2), static_cast<int>(b.y + b.height / 2) - 3) >> 16 & 0xFF) < 0x80;
  };
  EXPECT_TRUE(inkAbove(plus));
  EXPECT_FALSE(inkAbove(minus));
}

TEST_F(NumericStepperTest, ScriptsReachTheStepperAndItsFieldByName) {
  make(1, 3, 0, 10, 1);
  kit::Value s = kit::Value::object(stepper);
  // A set by name goes through the same bounds as setValue, so 12.5 ends at the maximum of 10.
  EXPECT_TRUE(kit::Reflect::setField(s, "value", kit::Value(12.5)));
  EXPECT_EQ(stepper->value(), 10);
  EXPECT_EQ(kit::Reflect::getField(s, "max").asNumber(), 10);
  kit::Value field = kit::Reflect::getField(s, "text_field");
  EXPECT_EQ(kit::Reflect::getField(field, "text").asString(), "10");
  EXPECT_TRUE(kit::Reflect::setField(field, "hasFocus", kit::Value(true)));
  EXPECT_TRUE(stepper->text_field->hasFocus());
  // Focus given by a script also puts the caret at the end, which is 2 for "10".
  EXPECT_EQ(kit::Reflect::getField(field, "caretIndex").asNumber(), 2);
  EXPECT_TRUE(heard().empty()) << "sets from scripts raise nothing";
}
