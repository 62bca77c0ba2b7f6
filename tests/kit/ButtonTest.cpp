// The plain button: a click is a release over it after a press that began on it, run once from the
// window's mouse-up; the status and the label's offset and alpha follow the pointer.
#include <gtest/gtest.h>

#include <memory>

#include "kit/Button.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/State.h"
#include "platform/Event.h"
#include "support/TestGame.h"

namespace {

// Puts one button at (100, 100) in the running state and drives it with injected mouse events. The
// button is 80 × 20, so points such as (120, 110) lie on it. Injected events take effect at the
// next step.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<testing_support::TestGame>(nullptr, false);
    button = std::make_shared<kit::Button>(100, 100, "GO", [this] { ++clicks; });
    kit::G::state()->add(button);
    game->step();
  }
  void TearDown() override {
    // The fixture lets go of its button while the game that it was added to still exists.
    button.reset();
    game.reset();
  }
  void mouse(platform::EventType type, int x, int y) {
    platform::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = platform::MouseLeft;
    game->game->injectEvent(e);
  }
  void moveTo(int x, int y) {
    mouse(platform::EventType::MouseMove, x, y);
    game->step();
  }
  void pressAt(int x, int y) {
    // The move goes first, so the pointer is already at the spot when the press arrives.
    mouse(platform::EventType::MouseMove, x, y);
    mouse(platform::EventType::MouseDown, x, y);
    game->step();
  }
  // Unlike pressAt, this does not step; the caller must do so before checking the result.
  void releaseAt(int x, int y) {
    mouse(platform::EventType::MouseMove, x, y);
    mouse(platform::EventType::MouseUp, x, y);
  }

  std::unique_ptr<testing_support::TestGame> game;
  std::shared_ptr<kit::Button> button;
  int clicks = 0;
};

TEST_F(ButtonTest, PressAndReleaseInsideClickOnceAtTheMouseUp) {
  pressAt(120, 110);
  EXPECT_EQ(button->status, kit::Button::PRESSED);
  EXPECT_EQ(clicks, 0);
  releaseAt(121, 110);
  game->step();  // the mouse-up is heard as the step takes its events, before the frame's update
  EXPECT_EQ(clicks, 1);
  // A further frame shows that the same release is not counted twice.
  game->step();
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(button->status, kit::Button::PRESSED);
}

TEST_F(ButtonTest, APressBegunElsewhereOrAReleaseOutsideDoesNotClick) {
  // Pressed off the button, dragged onto it and released there.
  pressAt(10, 10);
  moveTo(120, 110);
  releaseAt(120, 110);
  game->step();
  EXPECT_EQ(clicks, 0);
  pressAt(120, 110);
  releaseAt(300, 300);
  game->step();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->status, kit::Button::NORMAL);
}

TEST_F(ButtonTest, StatusAndLabelFollowThePointer) {
  struct Case {
    int x, y;
    bool down;
    int status;
  };
  // The rows share one button and run in this order. No release is sent between them, so the last
  // row has the pointer off the button with the left button still down.
  for (const Case& c : {Case{10, 10, false, kit::Button::NORMAL}, Case{120, 110, false, kit::Button::HIGHLIGHT},
                        Case{120, 110, true, kit::Button::PRESSED}, Case{300, 110, true, kit::Button::NORMAL}}) {
    SCOPED_TRACE(c.status);
    if (c.down)
      pressAt(c.x, c.y);
    else
      moveTo(c.x, c.y);
    game->step();
    EXPECT_EQ(button->status, c.status);
    // The status doubles as the index into the label's offsets and alphas, so those lists must
    // keep the order of the status values.
    const auto s = static_cast<size_t>(c.status);
    EXPECT_DOUBLE_EQ(button->label->x, button->x + button->labelOffsets[s].x);
    EXPECT_DOUBLE_EQ(button->label->y, button->y + button->labelOffsets[s].y);
    EXPECT_DOUBLE_EQ(button->label->alpha(), button->labelAlphas[s]);
    EXPECT_EQ(button->animation.name(), c.status == 2 ? "pressed" : c.status == 1 ? "highlight" : "normal");
  }
  EXPECT_EQ(button->text(), "GO");
  EXPECT_DOUBLE_EQ(button->width, 80);
  EXPECT_DOUBLE_EQ(button->height, 20);
}

}  // namespace

// A callback run inside the frame's update (press, hover) that removes and destroys its button: the
// rest of the update leaves the button alone.
TEST_F(ButtonTest, AnUpdateCallbackMayRemoveItsButton) {
  struct Case {
    const char* what;
    // A pointer to member lets one loop body serve both onOver and onDown.
    kit::Button::Event kit::Button::*event;
    bool press;
  };
  for (const Case& c : {Case{"hover", &kit::Button::onOver, false}, Case{"press", &kit::Button::onDown, true}}) {
    SCOPED_TRACE(c.what);
    auto b = std::make_shared<kit::Button>(400, 400, "X");
    // The callback is stored in the button itself, so capturing a shared pointer would form a
    // cycle and the button would never be freed.
    std::weak_ptr<kit::Button> weak = b;
    int runs = 0;
    ((*b).*c.event).callback = [weak, &runs] {
      ++runs;
      // The locked pointer keeps the button alive until the callback has finished with it, after
      // the state has dropped its own reference.
      if (auto self = weak.lock()) {
        kit::G::state()->remove(self, true);
        self->destroy();
      }
    };
    kit::G::state()->add(b);
    // Drops the test's own reference; otherwise weak could not expire below, whatever the callback
    // removed.
    b.reset();
    // Starts off the button, so that the next move or press is what enters it.
    moveTo(10, 10);
    if (c.press)
      pressAt(420, 410);
    else
      moveTo(420, 410);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(weak.expired());
    // Ends the press made above, so the mouse is not left held down for what follows.
    releaseAt(10, 10);
    game->step();
  }
}

TEST_F(ButtonTest, ANewPictureGivesTheLabelItsWidth) {
  auto wide = kit::G::bitmap().create(150, 30, 0xFF808080, false, "test/wide-button");
  button->loadGraphic(wide);
  game->step();
  EXPECT_DOUBLE_EQ(button->label->fieldWidth(), 150);
  // The label takes the picture's width when the picture changes, not on each frame; otherwise the
  // next step would put 150 back.
  button->label->setFieldWidth(90);  // set by the screen afterwards: kept
  game->step();
  EXPECT_DOUBLE_EQ(button->label->fieldWidth(), 90);
}
