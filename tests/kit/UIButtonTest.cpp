// The editors' buttons and their nine-slice pictures: corners kept and the middle stretched or
// tiled; label centring, offsets and per-status colours; resize; toggles flipping before the
// callback; the four events after the core's handlers; skipButtonUpdate, the screen's focus and
// forceStateHandler; and a button whose callback removes it or leaves the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kit/G.h"
#include "kit/ui/NineSliceSprite.h"
#include "kit/ui/UIButton.h"
#include "support/TestGame.h"
#include "support/WidgetScript.h"

using testing_support::RecordingUIState;
using testing_support::ScriptedMouse;
using testing_support::TestGame;

namespace {

constexpr kit::Color R = 0xFFFF0000, G_ = 0xFF00FF00, B = 0xFF0000FF, Y = 0xFFFFFF00, E = 0xFF404040,
                     C1 = 0xFF00FFFF, C2 = 0xFFFF00FF;

// 6 × 6: red, green, blue and yellow 2 × 2 corners, dark edges, a middle of two columns (cyan,
// magenta).
kit::BitmapPtr cornersSource() {
  auto bmp = kit::Bitmap::create(6, 6, E);
  bmp->fillRect(kit::Rect(0, 0, 2, 2), R);
  bmp->fillRect(kit::Rect(4, 0, 2, 2), G_);
  bmp->fillRect(kit::Rect(0, 4, 2, 2), B);
  bmp->fillRect(kit::Rect(4, 4, 2, 2), Y);
  bmp->fillRect(kit::Rect(2, 2, 1, 2), C1);
  bmp->fillRect(kit::Rect(3, 2, 1, 2), C2);
  return bmp;
}

}  // namespace

TEST(NineSliceSprite, CornersStayTheMiddleStretchesOrTiles) {
  auto src = cornersSource();
  // These are cut positions in source pixels, not margins: a cut at 4 in a picture 6 wide leaves a
  // far column of 2.
  const kit::NineSliceSprite::Slice slice{2, 2, 4, 4};
  const kit::Rect all(0, 0, 6, 6);
  for (bool tile : {false, true}) {
    SCOPED_TRACE(tile ? "tiled" : "stretched");
    auto out = kit::NineSliceSprite::painted(*src, all, slice, tile, 20, 10);
    ASSERT_EQ(out->width(), 20);
    ASSERT_EQ(out->height(), 10);
    struct Px {
      int x, y;
      kit::Color c;
    };
    // In a 20 × 10 result the right corners start at x = 18 and the bottom ones at y = 8. The dark
    // pixels lie on the edges between them, just beside a corner or halfway down a side.
    for (const Px& p : {Px{0, 0, R}, Px{1, 1, R}, Px{18, 0, G_}, Px{19, 1, G_}, Px{0, 8, B}, Px{1, 9, B},
                        Px{18, 8, Y}, Px{19, 9, Y}, Px{2, 0, E}, Px{17, 1, E}, Px{0, 5, E}, Px{19, 5, E}}) {
      EXPECT_EQ(out->getPixel32(p.x, p.y), p.c) << p.x << "," << p.y;
    }
    // The middle is 16 wide: stretched, its two columns take 8 each; tiled, they alternate.
    EXPECT_EQ(out->getPixel32(2, 5), C1);
    // Stretched, x = 2 to 9 is cyan and 10 to 17 magenta. Tiled, the colour follows the distance
    // from x = 2: 1 and 7 are odd and give magenta, 8 is even and gives cyan. At 17 both modes
    // agree.
    EXPECT_EQ(out->getPixel32(3, 5), tile ? C2 : C1);
    EXPECT_EQ(out->getPixel32(9, 5), tile ? C2 : C1);
    EXPECT_EQ(out->getPixel32(10, 5), tile ? C1 : C2);
    EXPECT_EQ(out->getPixel32(17, 5), C2);
  }
}

TEST(NineSliceSprite, OddSizesAndSlicesNeverReachOutsideTheSource) {
  auto src = cornersSource();
  struct Case {
    kit::NineSliceSprite::Slice slice;
    int w, h;
  };
  // The cases cover results smaller than two corners, cuts outside the source, cuts in reverse
  // order, cuts that leave no middle, and a default slice. Whatever the slice, the result must
  // have the requested size.
  for (const Case& c : {Case{{2, 2, 4, 4}, 1, 1}, Case{{2, 2, 4, 4}, 3, 3}, Case{{-5, -5, 99, 99}, 30, 12},
                        Case{{4, 4, 2, 2}, 9, 9}, Case{{3, 3, 3, 3}, 9, 9}, Case{{}, 7, 40}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto out = kit::NineSliceSprite::painted(*src, kit::Rect(0, 0, 6, 6), c.slice, false, c.w, c.h);
    ASSERT_EQ(out->width(), c.w);
    ASSERT_EQ(out->height(), c.h);
    EXPECT_EQ(out->getPixel32(0, 0), R) << "the top-left corner always starts the picture";
  }
  // Too short for both edges: each keeps its share, cut on the inner side.
  auto narrow = kit::NineSliceSprite::painted(*src, kit::Rect(0, 0, 6, 6), {2, 2, 4, 4}, false, 2, 6);
  EXPECT_EQ(narrow->getPixel32(0, 0), R);
  EXPECT_EQ(narrow->getPixel32(1, 0), G_);

  // Declared ahead of the graphic and the sprites, so the game outlives them when the test ends.
  TestGame tg(nullptr, false);
  auto g = kit::G::bitmap().addBitmap(src, false, "test/corners");
  kit::NineSliceSprite sprite(5, 5, g, 40, 20, {2, 2, 4, 4});
  EXPECT_DOUBLE_EQ(sprite.width, 40);
  EXPECT_DOUBLE_EQ(sprite.height, 20);
  // Zero and NaN both end up as a size of 1, so neither can reach the bitmap as a dimension.
  sprite.resize(0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(sprite.width, 1);
  EXPECT_DOUBLE_EQ(sprite.height, 1);
  kit::NineSliceSprite missing(0, 0, std::string("flixel/flixel-ui/img/no-such-skin.png"), 30, 10);
  EXPECT_DOUBLE_EQ(missing.width, 30) << "a flat stand-in, sized as asked";
}

namespace {

// Runs a button at (100, 100) on a screen that records the events it hears. The button's callback
// writes to the same list, so one comparison of names checks the order of callback and events
// together.
class UIButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<TestGame>([] { return std::make_shared<RecordingUIState>(); }, false);
    // A plain view of the running state, which this pointer doesn't keep alive; it must not be
    // used once that state is gone unless something else holds it.
    screen = dynamic_cast<RecordingUIState*>(game->game->state());
    mouse = std::make_unique<ScriptedMouse>(*game);
    // A callback entry has a null sender, while a widget event carries the button's address. The
    // screen is looked up through the fixture when the callback runs.
    button = std::make_shared<kit::UIButton>(100, 100, "Save", [this] { screen->heard.push_back({"callback", nullptr, {}}); });
    screen->add(button);
    game->step();
  }
  void TearDown() override {
    // The button and the mouse, which was built on the game, are let go before the game itself.
    button.reset();
    mouse.reset();
    game.reset();
  }
  std::unique_ptr<TestGame> game;
  RecordingUIState* screen = nullptr;
  std::unique_ptr<ScriptedMouse> mouse;
  std::shared_ptr<kit::UIButton> button;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(UIButtonTest, DefaultsCentreTheLabelAndResizeFallsBackTo80By20) {
  EXPECT_DOUBLE_EQ(button->width, 80);
  EXPECT_DOUBLE_EQ(button->height, 20);
  EXPECT_EQ(button->label->color() & 0xFFFFFF, 0x333333u);
  EXPECT_DOUBLE_EQ(button->label->fieldWidth(), 80);
  // Taken once and reused for all sizes below, which holds because the label's height doesn't
  // change while its width stays fixed.
  const double lh = button->label->height;
  EXPECT_DOUBLE_EQ(button->labelCentering().x, 0);
  EXPECT_DOUBLE_EQ(button->labelCentering().y, (20 - lh) / 2);
  // The centring keeps its fraction and the final position is rounded: a label 15 high gives 2.5,
  // and 102.5 is placed at 103.
  EXPECT_DOUBLE_EQ(button->label->y, std::round(100 + (20 - lh) / 2));

  struct Case {
    double w, h, ew, eh;
  };
  // Width and height fall back separately: -4 × 30 becomes 80 × 30, and 120 × -1 becomes 120 × 20.
  for (const Case& c : {Case{0, 0, 80, 20}, Case{-4, 30, 80, 30}, Case{120, -1, 120, 20}, Case{150, 40, 150, 40}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    button->resize(c.w, c.h);
    EXPECT_DOUBLE_EQ(button->width, c.ew);
    EXPECT_DOUBLE_EQ(button->height, c.eh);
    EXPECT_EQ(button->frameWidth, static_cast<int>(c.ew));
    EXPECT_DOUBLE_EQ(button->label->fieldWidth(), 80) << "the label keeps its size without autoResizeLabel";
    // The label stays 80 wide, so a button 150 wide leaves 35 on either side.
    EXPECT_DOUBLE_EQ(button->labelCentering().x, (c.ew - 80) / 2);
    EXPECT_DOUBLE_EQ(button->labelCentering().y, (c.eh - lh) / 2);
  }
  // The flag takes effect at the next resize. The label then spans the full 140, leaving nothing
  // to centre horizontally.
  button->autoResizeLabel = true;
  button->resize(140, 20);
  EXPECT_DOUBLE_EQ(button->label->fieldWidth(), 140);
  EXPECT_DOUBLE_EQ(button->labelCentering().x, 0);
}

TEST_F(UIButtonTest, EachStatusPlacesColoursAndShowsTheLabelAndRaisesItsEventAfterTheHandler) {
  // The common offset is set first, because setting it later would overwrite the separate value at
  // index 2. The offsets are indexed by status.
  button->setAllLabelOffsets(2, 1);
  button->labelOffsets[2] = {3, 4};
  button->up_color = 0xFFFF0000;
  button->over_color = 0xFF00FF00;
  button->down_color = 0xFF0000FF;
  button->down_visible = false;
  // Label position is the button's position plus this centring plus the status's offset, rounded.
  // For "over" that makes x = 100 + 0 + 2 = 102.
  const kit::Point c = button->labelCentering();
  struct Step {
    const char* what;
    int x, y;
    bool press;
    int status;
    kit::Color color;
    bool shown;
    Names events;
  };
  // The order matters: the last step moves the mouse with the button still held from the step
  // before, which makes it a drag and not a plain move. Status returns to normal even though the
  // press goes on.
  const Step steps[] = {
      {"over", 120, 110, false, kit::TypedButton::HIGHLIGHT, 0x00FF00, true, {"over_button"}},
      {"down", 120, 110, true, kit::TypedButton::PRESSED, 0x0000FF, false, {"down_button"}},
      {"dragged out", 300, 300, false, kit::TypedButton::NORMAL, 0xFF0000, true, {"out_button"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    screen->heard.clear();
    if (s.press)
      mouse->pressAt(s.x, s.y);
    else
      mouse->moveTo(s.x, s.y);
    // Comparing the whole list also catches extra or repeated events, not just missing ones.
    EXPECT_EQ(screen->names(), s.events);
    for (const auto& h : screen->heard) EXPECT_EQ(h.sender, button.get());
    EXPECT_EQ(button->status, s.status);
    const auto i = static_cast<size_t>(s.status);
    EXPECT_DOUBLE_EQ(button->label->x, std::round(100 + c.x + button->labelOffsets[i].x));
    EXPECT_DOUBLE_EQ(button->label->y, std::round(100 + c.y + button->labelOffsets[i].y));
    EXPECT_DOUBLE_EQ(button->label->alpha(), 1);
    EXPECT_EQ(button->label->color() & 0xFFFFFF, s.color);
    EXPECT_EQ(button->label->visible, s.shown);
  }
  // Pressed inside, released outside: no click.
  mouse->releaseAt(300, 300);
  // The release above ends the press held since the loop; clearing here keeps it out of the next
  // record.
  screen->heard.clear();
  mouse->pressAt(120, 110);
  mouse->releaseAt(300, 300);
  // One more frame, so that a click arriving late would still be recorded.
  game->step();
  EXPECT_EQ(screen->names(), (Names{"down_button", "out_button"}));
  // A click: the callback, then "click_button".
  screen->heard.clear();
  mouse->pressAt(120, 110);
  mouse->releaseAt(120, 110);
  // The cursor is still over the button after the release, hence the closing "over_button".
  EXPECT_EQ(screen->names(), (Names{"down_button", "callback", "click_button", "over_button"}));
}

TEST_F(UIButtonTest, AToggleFlipsBeforeItsCallbackAndShowsTheToggledFrames) {
  bool seen = false;
  button->loadSkins(kit::ButtonSkin::standard(), kit::ButtonSkin::standardToggled(), 80, 20);
  EXPECT_TRUE(button->has_toggle);
  // The callback stores the toggle state as it finds it. On the first click it sees true and on
  // the second false, so the flip has already happened both times.
  button->onUp.callback = [&] { seen = button->toggled; };
  mouse->clickAt(120, 110);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(button->toggled);
  // Off the button the status is normal, so the animation name differs between the two checks just
  // by the toggled suffix.
  mouse->moveTo(300, 300);
  EXPECT_EQ(button->animation.name(), "normal_toggled");
  mouse->clickAt(120, 110);
  EXPECT_FALSE(seen);
  mouse->moveTo(300, 300);
  EXPECT_EQ(button->animation.name(), "normal");
}

TEST_F(UIButtonTest, HeldOffButtonsTakeNoMouseAndForcedStatesRaiseTheirEvents) {
  // Not added to the screen: the tests use its address alone, as the identity that holds the
  // focus.
  auto dropdown = std::make_shared<kit::Sprite>();
  struct Case {
    const char* what;
    std::function<void(bool)> holdOff;
  };
  // Each entry can switch its way of holding off on and off again, so both go through the same
  // click.
  const Case cases[] = {
      {"skipButtonUpdate", [&](bool on) { button->skipButtonUpdate = on; }},
      {"the screen's focus on another widget", [&](bool on) { screen->forceFocus(on, dropdown.get()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.holdOff(true);
    screen->heard.clear();
    mouse->clickAt(120, 110);
    game->step();
    EXPECT_TRUE(screen->heard.empty());
    // The cursor is over the button here, so a button that took input would show as highlighted.
    EXPECT_EQ(button->status, kit::TypedButton::NORMAL);
    c.holdOff(false);
    // Moving away before the next case keeps the released button from starting it highlighted.
    mouse->moveTo(300, 300);
  }
  // A list item of the dropdown asks for the dropdown's focus.
  button->inputOwner = dropdown.get();
  screen->forceFocus(true, dropdown.get());
  screen->heard.clear();
  mouse->clickAt(120, 110);
  EXPECT_EQ(screen->names(), (Names{"down_button", "callback", "click_button", "over_button"}));
  screen->forceFocus(false, dropdown.get());

  // The forced states below must start from a normal button with no cursor over it.
  mouse->moveTo(300, 300);
  struct Forced {
    const char* event;
    Names heard;
    int status;
  };
  // These run in order on one button without a frame between. A forced click runs the callback as
  // well and ends in the normal status, and an unknown name changes nothing and raises nothing.
  for (const Forced& f : {Forced{"over_button", {"over_button"}, kit::TypedButton::HIGHLIGHT},
                          Forced{"down_button", {"down_button"}, kit::TypedButton::PRESSED},
                          Forced{"out_button", {"out_button"}, kit::TypedButton::NORMAL},
                          Forced{"click_button", {"callback", "click_button"}, kit::TypedButton::NORMAL},
                          Forced{"spin_button", {}, kit::TypedButton::NORMAL}}) {
    SCOPED_TRACE(f.event);
    screen->heard.clear();
    button->forceStateHandler(f.event);
    EXPECT_EQ(screen->names(), f.heard);
    EXPECT_EQ(button->status, f.status);
  }

  // Silenced: the callback still runs.
  button->broadcastToFlxUI = false;
  screen->heard.clear();
  mouse->clickAt(120, 110);
  EXPECT_EQ(screen->names(), (Names{"callback"}));
}

TEST_F(UIButtonTest, ASpriteLabelIsCentred) {
  auto mark = std::make_shared<kit::Sprite>();
  mark->makeGraphic(10, 6, kit::colors::BLACK);
  auto b = std::make_shared<kit::UISpriteButton>(40, 50, mark);
  screen->add(b);
  game->step();
  // The default button is 80 × 20 and the mark 10 × 6, so the margins are (80 - 10) / 2 = 35 and
  // (20 - 6) / 2 = 7.
  EXPECT_DOUBLE_EQ(mark->x, 40 + 35);
  EXPECT_DOUBLE_EQ(mark->y, 50 + 7);
  mouse->pressAt(60, 60);
  EXPECT_DOUBLE_EQ(mark->y, 50 + 8) << "pressed: one lower";
}

// A callback that removes its button from the screen (dropping the last reference and destroying
// it) or leaves the screen: the button lives through the call, its event still goes out, and
// nothing of it is used after.
TEST_F(UIButtonTest, ACallbackMayRemoveItsButtonOrLeaveTheScreen) {
  struct Case {
    const char* what;
    bool leave;
  };
  // Leaving the screen comes second, because the removal case still needs the fixture's screen to
  // be running.
  for (const Case& c : {Case{"removed", false}, Case{"screen left", true}}) {
    SCOPED_TRACE(c.what);
    // Placed well away from the fixture's button, so that one hears none of these clicks.
    auto b = std::make_shared<kit::UIButton>(400, 400, "Go");
    // Kept for comparing addresses; it must not be dereferenced once the button may be gone.
    kit::Basic* sender = b.get();
    // A shared pointer captured in the button's own callback would keep the button alive and hide
    // whether it was freed.
    auto weak = std::weak_ptr<kit::UIButton>(b);
    b->onUp.callback = [this, weak, c] {
      screen->heard.push_back({"callback", nullptr, {}});
      if (c.leave) {
        kit::G::switchState(std::make_shared<RecordingUIState>());
        return;
      }
      if (auto self = weak.lock()) {
        // Removal comes before destroy(), so the screen no longer holds the button when it is torn
        // down. The local lock keeps it alive until this block ends.
        screen->remove(self, true);
        self->destroy();
      }
    };
    screen->add(b);
    // Gives up the test's own reference, leaving the screen as the holder.
    b.reset();
    auto keepScreen = screen->shared_from_this();  // read after it was left
    game->step();
    mouse->pressAt(420, 410);
    // Cleared after the press, so the first two entries belong to the release.
    screen->heard.clear();
    mouse->releaseAt(420, 410);
    ASSERT_GE(screen->heard.size(), 2u);
    EXPECT_EQ(screen->heard[0].name, "callback");
    EXPECT_EQ(screen->heard[1].name, "click_button");
    EXPECT_EQ(screen->heard[1].sender, sender);
    if (c.leave) {
      // The switch was requested inside the callback; a further frame is run before the new state
      // is checked.
      game->step();
      EXPECT_NE(game->game->state(), screen) << "the new screen is running";
    } else {
      EXPECT_TRUE(weak.expired()) << "gone once the call returned";
    }
  }
}
