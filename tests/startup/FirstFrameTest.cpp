// The main road: the first screen with the frame-rate counter over it, then a song from there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/Game.h"
#include "kit/Sound.h"
#include "platform/Window.h"
#include "play/PlayState.h"
#include "startup/ApplicationMain.h"
#include "startup/ClientPrefs.h"
#include "startup/ManifestResources.h"
#include "startup/Main.h"
#include "support/TestGame.h"

TEST(FirstFrame, ShowsTheFirstScreenWithTheCounterAndPlaysTheSongShown) {
  platform::WindowAttributes a;
  a.hidden = true;
  platform::Window window(a);
  brisko::ClientPrefs::showFPS = true;
  kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback);
  brisko::ManifestResources::init();
  brisko::ApplicationMain::preload();
  brisko::Main::stage = brisko::Stage{&window, 1280, 720};
  brisko::Main::main();
  ASSERT_NE(brisko::Main::root(), nullptr);
  kit::Game* game = brisko::Main::root()->gameObject();
  ASSERT_NE(game, nullptr);
  for (int i = 0; i < 60; ++i) game->step(1.0 / 60);  // past the fade-in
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
  // ENTER plays the song shown, through the loading screen, into the play screen.
  for (auto type : {platform::EventType::KeyDown, platform::EventType::KeyUp}) {
    platform::Event e;
    e.type = type;
    e.keyCode = 13;
    game->injectEvent(e);
    game->step(1.0 / 60);
  }
  for (int i = 0; i < 300 && !dynamic_cast<brisko::PlayState*>(game->state()); ++i) game->step(1.0 / 60);
  auto* play = dynamic_cast<brisko::PlayState*>(game->state());
  ASSERT_NE(play, nullptr);
  for (int i = 0; i < 240; ++i) game->step(1.0 / 60);  // fade-in and countdown
  game->draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game->captureToPng(std::string(dir) + "/first-song.png");
  EXPECT_GT(play->notes->length(), 0);
  brisko::Main::shutdown();
}
