// The check box: a click on the box or its label flips `checked`, then the callback, then
// "click_check_box" with the new state, then the inner button's "click_button"; code sets raise
// nothing; a hidden check box takes no click; the clickable width follows a new label; and a
// callback may remove and destroy the check box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/G.h"
#include "kit/ui/CheckBox.h"
#include "support/TestGame.h"
#include "support/WidgetScript.h"

using testing_support::RecordingUIState;
using testing_support::ScriptedMouse;
using testing_support::TestGame;

namespace {

using Names = std::vector<std::string>;

// Builds a fresh game, screen, mouse and check box for each test. The screen belongs to the game,
// so the raw pointer is good only until game.reset().
class CheckBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<TestGame>([] { return std::make_shared<RecordingUIState>(); }, false);
    screen = dynamic_cast<RecordingUIState*>(game->game->state());
    mouse = std::make_unique<ScriptedMouse>(*game);
    // Records itself among the screen's events with a null sender, which lets one list show where
    // the callback falls in the order. It reads the state through the fixture's box, so a test
    // that resets box must replace this callback first.
    box = std::make_shared<kit::CheckBox>(200, 300, nullptr, nullptr, "Mute", 100, [this] {
      screen->heard.push_back({"callback", nullptr, kit::Value(box->checked)});
    });
    screen->add(box);
    game->step();
  }
  void TearDown() override {
    // The box and the mouse, which was built on *game, are let go while the game still stands.
    box.reset();
    mouse.reset();
    game.reset();
  }
  std::unique_ptr<TestGame> game;
  RecordingUIState* screen = nullptr;
  std::unique_ptr<ScriptedMouse> mouse;
  std::shared_ptr<kit::CheckBox> box;
};

}  // namespace

TEST_F(CheckBoxTest, AClickOnBoxOrLabelFlipsThenCallsThenRaisesBothEvents) {
  EXPECT_DOUBLE_EQ(box->box->width, 16);
  // 16 for the box, 2 for the gap and 100 for the label make 118, so clicks count from x 200 up to
  // 318.
  EXPECT_DOUBLE_EQ(box->button->width, 16 + 2 + 100);
  EXPECT_DOUBLE_EQ(box->getLabel()->x, 200 + 16 + 2);
  EXPECT_EQ(box->getLabel()->color() & 0xFFFFFF, 0xFFFFFFu);
  struct Case {
    const char* what;
    int x, y;
    bool flips;
  };
  // Carries over from case to case: true after the box, false after the label, and still false
  // after the two misses.
  bool expected = false;
  for (const Case& c : {Case{"the box", 205, 308, true}, Case{"the label", 240, 308, true},
                        Case{"past the label", 330, 308, false}, Case{"below", 205, 330, false}}) {
    SCOPED_TRACE(c.what);
    screen->heard.clear();
    mouse->clickAt(c.x, c.y);
    if (c.flips) expected = !expected;
    EXPECT_EQ(box->checked, expected);
    EXPECT_EQ(box->mark->visible, expected);
    if (!c.flips) {
      EXPECT_EQ(screen->names(), Names{});
      continue;
    }
    // Must stop the test on a mismatch, because the lines below index into heard.
    ASSERT_EQ(screen->names(), (Names{"down_button", "callback", "click_check_box", "click_button", "over_button"}));
    EXPECT_EQ(screen->heard[1].data.asBool(), expected) << "the callback sees the new state";
    EXPECT_EQ(screen->heard[2].sender, box.get());
    EXPECT_EQ(screen->heard[2].data.asBool(), expected);
    EXPECT_EQ(screen->heard[3].sender, box->button.get());
    // Takes the pointer off the button so that the next case also starts from outside; whatever
    // that raises is dropped by the clear at the top of the loop.
    mouse->moveTo(600, 600);
  }
}

TEST_F(CheckBoxTest, CodeSetsRaiseNothingAndAHiddenBoxTakesNoClick) {
  screen->heard.clear();
  box->checked = true;
  game->step();
  EXPECT_TRUE(box->mark->visible);
  box->checked = false;
  game->step();
  EXPECT_FALSE(box->mark->visible);
  EXPECT_TRUE(screen->heard.empty());

  box->visible = false;
  // The same point flips a visible box in the click test, so only the hiding can stop it here.
  mouse->clickAt(205, 308);
  EXPECT_FALSE(box->checked);
  EXPECT_TRUE(screen->heard.empty());
  // Shown again, an unchecked box keeps its mark hidden.
  box->visible = true;
  game->step();
  EXPECT_FALSE(box->mark->visible);
}

TEST_F(CheckBoxTest, TheClickableWidthFollowsANewLabel) {
  box->setText("Play the voice track");
  game->step();
  EXPECT_EQ(box->text(), "Play the voice track");
  // The measured text replaces the constructor's 100, and the sum is rounded: a text 60.4 wide
  // would give 78.
  EXPECT_DOUBLE_EQ(box->button->width, std::round(16 + 2 + box->getLabel()->textWidth()));
  box->textIsClickable = false;
  box->setText("Off");
  game->step();
  EXPECT_DOUBLE_EQ(box->button->width, 16);
}

TEST_F(CheckBoxTest, ACallbackMayRemoveAndDestroyTheCheckBox) {
  // The check box stores the callback, so capturing a shared pointer would make it own itself and
  // weak would not expire.
  std::weak_ptr<kit::CheckBox> weak = box;
  // Kept for comparing addresses only; the object is gone once the click returns.
  kit::Basic* sender = box.get();
  box->callback = [this, weak] {
    if (auto self = weak.lock()) {
      screen->remove(self, true);
      self->destroy();
    }
  };
  // Drops the fixture's share, leaving the screen as the owner that the callback then removes it
  // from.
  box.reset();
  screen->heard.clear();
  mouse->clickAt(205, 308);
  EXPECT_TRUE(weak.expired());
  // This callback records nothing, so "callback" is missing, and no "over_button" follows because
  // the button went with its check box.
  ASSERT_EQ(screen->names(), (Names{"down_button", "click_check_box", "click_button"}));
  EXPECT_EQ(screen->heard[1].sender, sender);
  EXPECT_TRUE(screen->heard[1].data.asBool());
}

TEST(CheckBox, ItsParamsGoWithItsEvent) {
  struct Screen : kit::UIState {
    kit::Value params;
    void getEvent(const std::string& name, kit::Basic*, const kit::Value&, const kit::Value& p) override {
      if (name == "click_check_box") params = p;
    }
  };
  TestGame game([] { return std::make_shared<Screen>(); }, false);
  auto* screen = dynamic_cast<Screen*>(game.game->state());
  ScriptedMouse mouse(game);
  auto box = std::make_shared<kit::CheckBox>(10, 10, nullptr, nullptr, "Row");
  // The event's own entry is appended after these, giving 4 first and then an object with name and
  // value.
  box->setParams(kit::Value::array({kit::Value(4)}));
  screen->add(box);
  game.step();
  mouse.clickAt(15, 18);
  ASSERT_EQ(screen->params.size(), 2u);
  EXPECT_EQ(screen->params[0].asNumber(), 4);
  EXPECT_EQ(screen->params[1].get("name").asString(), "checked");
  EXPECT_FALSE(screen->params[1].get("value").asBool());
}
