// The yes/no prompt: the skip flag accepts at once and shows nothing, a click runs its callback
// once and closes, null callbacks only close, null texts give the defaults, keys do nothing; the
// rounded corners of its panels.
#include <gtest/gtest.h>

#include <memory>

#include "kit/Graphic.h"
#include "menus/MenuFixture.h"
#include "menus/Prompt.h"

namespace menu_tests {
namespace {

using brisko::Prompt;

class PromptTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    host = open(std::make_shared<brisko::MusicBeatState>());
  }
  std::shared_ptr<Prompt> show(std::shared_ptr<Prompt> p) {
    host->openSubState(p);
    step(1.0 / 60);
    return p;
  }
  std::shared_ptr<brisko::MusicBeatState> host;
};

// Drawn, for the frame of a prompt over a screen.
class PromptFrame : public PromptTest {
 protected:
  bool withWindow() const override { return true; }
};

TEST_F(PromptTest, TheSkipFlagAcceptsOnceInCreateAndShowsNothing) {
  int ok = 0, cancel = 0;
  auto p = show(std::make_shared<Prompt>("Clear?", 0, [&] { ++ok; }, [&] { ++cancel; }, true));
  step(1.0 / 60);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 0);
  EXPECT_FALSE(p->panel);
  EXPECT_EQ(host->subState, nullptr);
}

TEST_F(PromptFrame, AClickRunsItsCallbackOnceAndCloses) {
  int ok = 0, cancel = 0;
  auto p = show(std::make_shared<Prompt>("Clear the chart?", 0, [&] { ++ok; }, [&] { ++cancel; }));
  game().draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game().game->captureToPng(std::string(dir) + "/mods-5-prompt.png");
  EXPECT_EQ(p->buttonAccept->text(), "OK");
  EXPECT_EQ(p->buttonNo->text(), "CANCEL");
  EXPECT_DOUBLE_EQ(p->buttonAccept->y, p->panel->y + p->panel->height - 30);
  EXPECT_LT(p->buttonAccept->x, p->buttonNo->x);
  // Keys do nothing.
  for (int key : {Key::ENTER, Key::ESCAPE, Key::SPACE}) press(key);
  EXPECT_EQ(host->subState, p);
  clickOn(*p->buttonAccept);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(host->subState, nullptr);

  // Without callbacks a click only closes; null texts give the defaults.
  auto bare = show(std::make_shared<Prompt>(std::nullopt, 0, nullptr, nullptr, false, std::nullopt, "NO"));
  EXPECT_EQ(bare->theText, "");
  EXPECT_EQ(bare->buttonNo->text(), "NO");
  clickOn(*bare->buttonNo);
  EXPECT_EQ(host->subState, nullptr);
}

TEST_F(PromptTest, ThePanelsHaveRoundedCorners) {
  auto p = show(std::make_shared<Prompt>("?"));
  auto bmp = p->panel->graphic()->bitmap;
  ASSERT_TRUE(bmp);
  ASSERT_EQ(bmp->width(), 300);
  ASSERT_EQ(bmp->height(), 150);
  struct Px {
    int x, y;
    bool filled;
  };
  for (const Px& px : {Px{0, 0, false}, Px{1, 0, false}, Px{0, 1, false}, Px{9, 1, true}, Px{10, 10, true},
                       Px{50, 50, true}}) {
    // The same pixel in each corner's mirror image.
    for (const auto& [mx, my] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
      const int x = mx ? 299 - px.x : px.x, y = my ? 149 - px.y : px.y;
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_EQ(bmp->getPixel32(x, y), px.filled ? 0xFF999999u : 0x00000000u);
    }
  }
}

}  // namespace
}  // namespace menu_tests
