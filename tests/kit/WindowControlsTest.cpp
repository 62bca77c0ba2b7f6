// The game's window controls: what reaches the window, the game area fitted to a new size, the
// cursor following the mouse's visibility and the frame rate while unfocused.
#include <gtest/gtest.h>

#include "kit/G.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"
#include "kit/Renderer.h"
#include "kit/WindowControls.h"
#include "support/RecordingWindow.h"
#include "support/TestGame.h"

using testing_support::RecordingWindow;
using testing_support::TestGame;

namespace {

// Hands the game a recorder in place of a real window and returns a reference to it. The reference
// is taken before the move because the local pointer is empty afterwards; the game owns the
// recorder from then on, so the reference must not outlive it.
RecordingWindow& installDouble(TestGame& tg) {
  auto rec = std::make_unique<RecordingWindow>();
  RecordingWindow& ref = *rec;
  tg.game->setWindowControls(std::move(rec));
  return ref;
}

}  // namespace

TEST(WindowControls, GlobalCallsReachTheWindowAndBadSizesDoNot) {
  TestGame tg(nullptr, false);
  RecordingWindow& win = installDouble(tg);
  kit::G::setFullscreen(true);
  EXPECT_TRUE(kit::G::fullscreen());
  kit::G::resizeWindow(1024, 576);
  // Each pair has just one bad side (zero, negative or above 16384), so width and height are each
  // shown to be checked on their own.
  for (auto [w, h] : {std::pair{0, 576}, {1024, -1}, {16385, 720}, {1280, 20000}}) kit::G::resizeWindow(w, h);
  // Both limits are inclusive: 16384 is the largest side accepted and 1 the smallest.
  kit::G::resizeWindow(16384, 1);
  EXPECT_EQ(win.calls, (std::vector<std::string>{"fullscreen true", "resize 1024x576", "resize 16384x1"}));

  // Scripts reach the same controls under the framework's names.
  win.calls.clear();
  // Fullscreen was turned on above, so false is a real change here.
  kit::Value on(false);
  ASSERT_TRUE(kit::Reflect::setStatic("flixel.FlxG", "fullscreen", on));
  std::vector<kit::Value> args{kit::Value(640), kit::Value(360)};
  kit::Reflect::callStatic("flixel.FlxG", "resizeWindow", args);
  EXPECT_EQ(win.calls, (std::vector<std::string>{"fullscreen false", "resize 640x360"}));
}

TEST(WindowControls, WithoutAWindowNothingHappensAndFullscreenReadsFalse) {
  TestGame tg(nullptr, false);
  EXPECT_EQ(kit::G::window(), nullptr);
  kit::G::setFullscreen(true);
  kit::G::resizeWindow(800, 600);
  kit::G::measureGameArea(800, 600);
  EXPECT_FALSE(kit::G::fullscreen());
  // The game keeps the measured size even with no window or renderer to fit.
  EXPECT_EQ(tg.game->measuredWidth(), 800);
}

TEST(WindowControls, MeasuringFitsTheGamePictureToTheNewSize) {
  TestGame tg;
  ASSERT_NE(kit::Renderer::current(), nullptr);
  struct Case {
    int w, h;
    double scale, offsetX, offsetY;
  };
  // The smaller ratio to the 1280x720 picture is the scale, and the space left over is split
  // evenly. For 3840x1080 the ratios are 3 and 1.5, so the picture is 1920 wide at 1.5 and (3840 -
  // 1920) / 2 = 960 stays free on each side.
  for (const Case& c : {Case{1024, 576, 0.8, 0, 0}, Case{1280, 1000, 1.0, 0, 140}, Case{3840, 1080, 1.5, 960, 0}}) {
    kit::G::measureGameArea(c.w, c.h);
    const kit::Renderer& r = *kit::Renderer::current();
    EXPECT_DOUBLE_EQ(r.scale(), c.scale) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(r.letterbox().x, c.offsetX) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(r.letterbox().y, c.offsetY) << c.w << "x" << c.h;
    EXPECT_EQ(tg.game->measuredWidth(), c.w);
    EXPECT_EQ(tg.game->measuredHeight(), c.h);
  }
  kit::G::measureGameArea(0, 720);  // no size: the last fit stays
  EXPECT_EQ(tg.game->measuredWidth(), 3840);
}

TEST(WindowControls, TheCursorFollowsTheMouseOncePerChange) {
  TestGame tg(nullptr, false);
  RecordingWindow& win = installDouble(tg);
  tg.step();
  EXPECT_TRUE(win.calls.empty());  // shown already
  kit::G::mouse().visible = false;
  // Three frames with the mouse hidden must give a single cursor call.
  tg.step(1.0 / 60, 3);
  kit::G::mouse().visible = true;
  tg.step();
  EXPECT_EQ(win.calls, (std::vector<std::string>{"cursor false", "cursor true"}));
}

TEST(WindowControls, UnfocusedFrameRateKeepsAUsableValue) {
  TestGame tg(nullptr, false);
  EXPECT_EQ(tg.game->focusLostFramerate(), 10);
  tg.game->setFocusLostFramerate(60);
  EXPECT_EQ(tg.game->focusLostFramerate(), 60);
  // Zero brings back the starting value of 10, not the 60 set before it.
  tg.game->setFocusLostFramerate(0);
  EXPECT_EQ(tg.game->focusLostFramerate(), 10);
}

TEST(WindowControls, TheRealWindowResizesAndLeavesANormalWindowAlone) {
  TestGame tg;
  kit::WindowControls* win = kit::G::window();
  ASSERT_NE(win, nullptr);
  win->resize(1024, 576);
  EXPECT_EQ(win->width(), 1024);
  EXPECT_EQ(win->height(), 576);
  // Un-maximizing and un-minimizing a window in neither state changes nothing.
  win->setMaximized(false);
  win->setMinimized(false);
  EXPECT_FALSE(win->maximized());
  EXPECT_FALSE(win->minimized());
  // The width set above still holds, so neither call brought back an earlier size.
  EXPECT_EQ(win->width(), 1024);
}
