// The built-in content as a player sees it, in frames saved in the build folder: each week's play
// screen, the pause menu and the game-over screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "OverlayFixture.h"

namespace overlay_tests {

namespace {

class ContentFrames : public OverlayTest {
 protected:
  testing_support::Capture frame(const std::string& name) {
    auto c = game->draw();
    if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game->game->captureToPng(std::string(dir) + "/" + name + ".png");
    return c;
  }
  // Pixels between the letterbox bars that are black.
  static double blackShare(const testing_support::Capture& c) {
    long black = 0, all = 0;
    for (int y = 100; y < 620 && y < c.height; y += 4)
      for (int x = 0; x < c.width; x += 4, ++all)
        if ((c.at(x, y) & 0xFFFFFF) == 0) ++black;
    return all ? static_cast<double>(black) / all : 1;
  }
};

}  // namespace

TEST_F(ContentFrames, EachWeekThePauseMenuAndTheGameOverScreen) {
  for (const char* song : {"test", "warm-table", "dumpyard", "last-step"}) {
    SCOPED_TRACE(song);
    openSong(song, true);
    playInto(1);
    auto c = frame(std::string("content-play-") + song);
    EXPECT_LT(blackShare(c), 0.4);  // the stage is there (whether it covers the whole view is not checked here)
  }
  openSong("test", true);
  playInto(1);
  auto p = openPause();
  ASSERT_TRUE(p);
  stepFor(1.5);  // the rows have slid in
  frame("content-pause");
  press(kit::Key::ENTER);  // resume
  stepFor(1);
  die();
  stepFor(2.5);
  frame("content-game-over");
}

}  // namespace overlay_tests
