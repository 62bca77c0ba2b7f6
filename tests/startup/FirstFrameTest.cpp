// The main road: the first screen with the frame-rate counter over it, then a song from there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "kit/Game.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "menus/FlashingState.h"
#include "menus/TitleState.h"
#include "platform/Window.h"
#include "menus/FreeplayState.h"
#include "menus/MainMenuState.h"
#include "play/PlayState.h"
#include "startup/ApplicationMain.h"
#include "startup/ClientPrefs.h"
#include "startup/ManifestResources.h"
#include "startup/Main.h"
#include "support/TestGame.h"

TEST(FirstFrame, ShowsTheFirstScreenWithTheCounterAndPlaysTheSongShown) {
  // A first start: no save yet.
  const auto saves = std::filesystem::temp_directory_path() / ("brisko-first-frame-" + std::to_string(::getpid()));
  std::filesystem::remove_all(saves);
  const std::string savedRoot = kit::Save::storageRoot();
  kit::Save::setStorageRoot(saves.string());
  kit::Save::forgetLoaded();
  platform::WindowAttributes a;
  a.hidden = true;
  platform::Window window(a);
  // The game goes before its window, also when a check below stops the test early.
  struct Shutdown {
    ~Shutdown() { brisko::Main::shutdown(); }
  } shutdown;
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
  // The first screen is the flashing-lights warning, its lines in the middle.
  EXPECT_NE(dynamic_cast<brisko::FlashingState*>(game->state()), nullptr);
  int lit = 0;
  for (int y = 100; y < 700; y += 4)
    for (int x = 300; x < 980; x += 4)
      if ((cap.at(x, y) & 0xFFFFFF) != 0) ++lit;
  EXPECT_GT(lit, 100);
  // ENTER answers the warning; on the title ENTER skips the intro and then leads to the main menu;
  // freeplay from there, and ENTER plays its first song, through the loading screen, into the play
  // screen.
  auto press = [&](int key) {
    for (auto type : {platform::EventType::KeyDown, platform::EventType::KeyUp}) {
      platform::Event e;
      e.type = type;
      e.keyCode = key;
      game->injectEvent(e);
      game->step(1.0 / 60);
    }
  };
  auto stepUntil = [&](auto done) {
    for (int i = 0; i < 300 && !done(); ++i) game->step(1.0 / 60);
    return done();
  };
  press(13);
  brisko::TitleState* title = nullptr;
  ASSERT_TRUE(stepUntil([&] {
    title = dynamic_cast<brisko::TitleState*>(game->state());
    return title && title->titleText;
  }));
  press(13);
  EXPECT_TRUE(title->skippedIntro);
  press(13);
  EXPECT_TRUE(title->transitioning);
  ASSERT_TRUE(stepUntil([&] { return dynamic_cast<brisko::MainMenuState*>(game->state()) != nullptr; }));
  press(40);  // down: freeplay
  press(13);
  ASSERT_TRUE(stepUntil([&] { return dynamic_cast<brisko::FreeplayState*>(game->state()) != nullptr; }));
  for (int i = 0; i < 60; ++i) game->step(1.0 / 60);
  press(13);
  stepUntil([&] { return dynamic_cast<brisko::PlayState*>(game->state()) != nullptr; });
  auto* play = dynamic_cast<brisko::PlayState*>(game->state());
  ASSERT_NE(play, nullptr);
  for (int i = 0; i < 240; ++i) game->step(1.0 / 60);  // fade-in and countdown
  game->draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game->captureToPng(std::string(dir) + "/first-song.png");
  EXPECT_GT(play->notes->length(), 0);
  brisko::Main::shutdown();
  kit::Save::forgetLoaded();
  kit::Save::setStorageRoot(savedRoot);
  std::filesystem::remove_all(saves);
}
