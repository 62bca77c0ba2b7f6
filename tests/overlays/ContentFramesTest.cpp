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
  // Pixels of the whole frame that are black: the stage shows through the film edge.
  static double blackShare(const testing_support::Capture& c) {
    long black = 0, all = 0;
    for (int y = 0; y < c.height; y += 4)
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
    EXPECT_LT(blackShare(c), 0.4);  // the stage is there (its coverage: the next test)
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

TEST_F(ContentFrames, EveryStageCoversTheViewWhereverTheCameraLooks) {
  for (const char* song : {"test", "warm-table", "dumpyard", "last-step"}) {
    openSong(song, true);
    playInto(0.5);
    PlayState& p = play();
    for (const char* who : {"dad", "bf", "gf"}) {
      SCOPED_TRACE(std::string(song) + " " + who);
      if (std::string(who) == "gf") {
        if (!p.gf) continue;
        const kit::Point mid = p.gf->getMidpoint();
        auto at = [](const std::vector<double>& v, size_t i) { return i < v.size() ? v[i] : 0.0; };
        p.camFollow->set(mid.x + at(p.gf->cameraPosition, 0) + at(p.girlfriendCameraOffset, 0),
                         mid.y + at(p.gf->cameraPosition, 1) + at(p.girlfriendCameraOffset, 1));
      } else {
        p.moveCamera(std::string(who) == "dad");
      }
      p.camFollowPos->x = p.camFollow->x;
      p.camFollowPos->y = p.camFollow->y;
      p.camGame->setZoom(p.defaultCamZoom);
      p.camGame->snapToTarget();
      auto c = frame(std::string("content-view-") + song + "-" + who);
      EXPECT_LT(blackShare(c), 0.005);
    }
  }
}

}  // namespace overlay_tests
