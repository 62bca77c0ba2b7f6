// The first start as a player sees it, frame by frame (saved as PNG in the build folder): the
// warning, the intro at its beats, the uncovered title, confirm, and the new-version notice.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TitleFixture.h"
#include "kit/Keyboard.h"
#include "kit/System.h"
#include "kit/WindowControls.h"
#include "menus/MainMenuState.h"
#include "platform/Window.h"

using namespace menu_tests;
using brisko::TitleState;
using testing_support::Capture;
namespace Key = kit::Key;

namespace {

class TitleFrames : public TitleTest {
 protected:
  bool withWindow() const override { return true; }

  Capture frame(const std::string& name) {
    Capture c = game().draw();
    if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game().game->captureToPng(std::string(dir) + "/" + name + ".png");
    return c;
  }

  // Pixels brighter than grey in a box given in game pixels (the picture may be scaled).
  static int bright(const Capture& c, int y0, int y1, int x0 = 0, int x1 = 1280) {
    return count(c, y0, y1, x0, x1, 2, [](uint32_t p) {
      return ((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) > 160 && (p & 0xFF) > 160;
    });
  }
  // Pixels that are not black.
  static int lit(const Capture& c, int y0, int y1) {
    return count(c, y0, y1, 0, 1280, 4, [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
  }
  template <class F>
  static int count(const Capture& c, int y0, int y1, int x0, int x1, int every, F test) {
    const double s = c.width / 1280.0;
    int n = 0;
    for (int y = y0; y < y1; y += every)
      for (int x = x0; x < x1; x += every) {
        int px = static_cast<int>(x * s), py = static_cast<int>(y * s);
        if (px < c.width && py < c.height && test(c.at(px, py))) ++n;
      }
    return n;
  }
};

}  // namespace

TEST_F(TitleFrames, FirstStartWarningThenTheIntroAndTheTitle) {
  openTitle();
  step(1.0 / 60);
  Capture warning = frame("title-warning");
  EXPECT_GT(bright(warning, 250, 470), 200);  // the five lines in the middle
  EXPECT_EQ(bright(warning, 0, 200), 0);
  press(Key::ENTER);
  ASSERT_TRUE(stepUntil([&] { return shown<TitleState>() != nullptr; }, 120));
  auto* title = shown<TitleState>();
  title->curWacky = {"press the arrows", "in time"};
  ASSERT_TRUE(stepUntil([&] { return title->titleText != nullptr; }, 90));
  title->curWacky = {"press the arrows", "in time"};

  auto atBeat = [&](int n) { return stepUntil([&] { return title->sickBeats == n + 1; }, 900); };
  ASSERT_TRUE(atBeat(7));
  Capture crew = frame("title-intro-7");
  EXPECT_GT(bright(crew, 33, 110), 100);   // the presentation line, moved up to y 33
  EXPECT_GT(lit(crew, 125, 445), 200);     // the crew logo from y 125
  EXPECT_EQ(lit(crew, 560, 720), 0);       // black below

  ASSERT_TRUE(atBeat(11));
  Capture portal = frame("title-intro-11");
  EXPECT_GT(bright(portal, 160, 230), 200);  // "Partially Asociated with"
  EXPECT_GT(bright(portal, 220, 290), 100);  // the portal's name
  EXPECT_GT(lit(portal, 380, 570), 200);     // its logo at 0.52 × 720
  EXPECT_EQ(bright(portal, 0, 150), 0);      // the presentation line is gone

  ASSERT_TRUE(atBeat(20));
  Capture line = frame("title-intro-20");
  EXPECT_GT(bright(line, 200, 270), 100);
  EXPECT_GT(bright(line, 260, 330), 50);
  EXPECT_EQ(lit(line, 380, 720), 0);

  ASSERT_TRUE(atBeat(27));
  Capture words = frame("title-intro-27");
  for (int y : {160, 220, 280}) EXPECT_GT(bright(words, y, y + 60, 500, 780), 30) << y;
  EXPECT_EQ(lit(words, 360, 720), 0);

  ASSERT_TRUE(atBeat(28));
  EXPECT_TRUE(title->skippedIntro);
  stepFor(4.1);
  Capture shownTitle = frame("title-screen");
  EXPECT_GT(lit(shownTitle, 0, 720), 40000);  // backdrop and all layers, nothing black over them
  Capture before = shownTitle;

  press(Key::ENTER);
  Capture flash = frame("title-confirm");
  EXPECT_GT(bright(flash, 0, 720), bright(before, 0, 720));
  EXPECT_TRUE(title->transitioning);
}

TEST_F(TitleFrames, TheNoticeAndASavedSmallWindow) {
  std::vector<std::string> opened;
  kit::setUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  writeMainSave(R"({"flashing": true, "resolution": "1024x576"})");
  freshRun();
  game().game->setWindowControls(kit::WindowControls::over(*game().window));
  auto title = builtTitle();
  EXPECT_EQ(game().window->width(), 1024);
  EXPECT_EQ(game().window->height(), 576);
  EXPECT_FALSE(game().window->minimized());
  EXPECT_FALSE(game().window->maximized());

  title->mustUpdate = true;
  press(Key::ENTER);
  press(Key::ENTER);
  ASSERT_TRUE(stepUntil([&] { return shown<brisko::OutdatedState>() != nullptr; }, 240));
  stepFor(1);
  Capture notice = frame("title-notice");
  EXPECT_GT(bright(notice, 180, 400), 100);
  press(Key::ENTER);
  EXPECT_EQ(opened, std::vector<std::string>{brisko::OutdatedState::releasesPage});
  EXPECT_TRUE(stepUntil([&] { return dynamic_cast<brisko::MainMenuState*>(screen()) != nullptr; }, 180));
  kit::setUrlOpener({});
}
