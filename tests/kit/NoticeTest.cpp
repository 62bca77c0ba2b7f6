// The notice line: shown over every screen, replaced by a newer one, faded after its time, logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Notice.h"
#include "kit/Sprite.h"
#include "support/TestGame.h"

using kit::Notice;
using testing_support::TestGame;

namespace {

struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    kit::setLogSink([this](const std::string& s) { lines.push_back(s); });
  }
  ~LogCapture() { kit::setLogSink(nullptr); }
};

// A grey screen, so that the white line shows against it.
struct Grey : kit::State {
  void create() override {
    auto bg = std::make_shared<kit::Sprite>();
    bg->makeGraphic(1280, 720, 0xFF404040);
    add(bg);
  }
};

// White pixels in the band at the bottom of the window where the line sits.
int whiteInBottomBand(const testing_support::Capture& c) {
  int n = 0;
  for (int y = c.height - 60; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if ((c.at(x, y) & 0xFFFFFF) == 0xFFFFFF) ++n;
  return n;
}

}  // namespace

TEST(NoticeLine, ShowsOverTheScreenThenFadesAndANewerOneReplacesIt) {
  LogCapture log;
  TestGame t([] { return std::make_shared<Grey>(); });
  EXPECT_EQ(whiteInBottomBand(t.draw()), 0);

  kit::notice("Cannot load the chart of \"Test\"");
  EXPECT_EQ(Notice::current(), "Cannot load the chart of \"Test\"");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Cannot load the chart of \"Test\"");
  auto shown = t.draw();
  EXPECT_GT(whiteInBottomBand(shown), 50);
  t.game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/notice-line.png");

  // A screen switch keeps it: it belongs to the game, not to the screen.
  t.game->switchState(std::make_shared<Grey>());
  t.step(1.0);
  EXPECT_EQ(Notice::current(), "Cannot load the chart of \"Test\"");

  // A newer notice replaces the line and restarts its time.
  kit::notice("Settings could not be saved");
  EXPECT_EQ(Notice::current(), "Settings could not be saved");
  EXPECT_EQ(log.lines.size(), 2u);
  t.step(2.9);
  EXPECT_DOUBLE_EQ(Notice::currentAlpha(), 1.0);
  t.step(0.35);
  EXPECT_GT(Notice::currentAlpha(), 0.0);
  EXPECT_LT(Notice::currentAlpha(), 1.0);
  t.step(0.3);
  EXPECT_EQ(Notice::current(), "");
  EXPECT_EQ(whiteInBottomBand(t.draw()), 0);
}

TEST(NoticeLine, EachGameGetsItsOwnLine) {
  LogCapture log;
  for (int round = 0; round < 2; ++round) {
    TestGame t([] { return std::make_shared<Grey>(); });
    kit::notice("again");
    EXPECT_GT(whiteInBottomBand(t.draw()), 50) << round;
    Notice::clear();
    EXPECT_EQ(whiteInBottomBand(t.draw()), 0) << round;
  }
}
