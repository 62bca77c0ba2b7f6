// The first frame the player sees: the first screen with the frame-rate counter over it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/Game.h"
#include "platform/Window.h"
#include "startup/ClientPrefs.h"
#include "startup/Main.h"
#include "support/TestGame.h"

TEST(FirstFrame, ShowsTheFirstScreenAndTheCounterAtTenThree) {
  platform::WindowAttributes a;
  a.hidden = true;
  platform::Window window(a);
  brisko::ClientPrefs::showFPS = true;
  brisko::Main::stage = brisko::Stage{&window, 1280, 720};
  brisko::Main::main();
  ASSERT_NE(brisko::Main::root(), nullptr);
  kit::Game* game = brisko::Main::root()->gameObject();
  ASSERT_NE(game, nullptr);
  for (int i = 0; i < 5; ++i) game->step(1.0 / 60);
  game->draw();
  testing_support::Capture cap;
  ASSERT_TRUE(game->capture(cap.width, cap.height, cap.rgba));
  ASSERT_EQ(cap.width, 1280);
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game->captureToPng(std::string(dir) + "/first-frame.png");
  // White counter text somewhere inside its box at (10, 3).
  int white = 0;
  for (int y = 3; y < 20; ++y)
    for (int x = 10; x < 90; ++x)
      if ((cap.at(x, y) & 0xFFFFFF) == 0xFFFFFF) ++white;
  EXPECT_GT(white, 5);
  // Something of the first screen is drawn in the middle of the picture.
  int lit = 0;
  for (int y = 250; y < 450; y += 4)
    for (int x = 300; x < 980; x += 4)
      if ((cap.at(x, y) & 0xFFFFFF) != 0) ++lit;
  EXPECT_GT(lit, 100);
  brisko::Main::shutdown();
}
