// The volume tray: the bars it lights, how long it stays, how it slides away (also while the game
// pauses without focus), and the volume and mute it writes to the save once it has gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "kit/G.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "kit/SoundTray.h"
#include "support/TestGame.h"

namespace {

using kit::SoundTray;
using testing_support::TestGame;

class SoundTrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("brisko-tray-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    kit::Save::setStorageRoot(root.string());
    kit::Save::forgetLoaded();
    game = std::make_unique<TestGame>();
    auto& sound = kit::G::sound();
    sound.setVolume(1);
    sound.setMuted(false);
    sound.keysJustReleased = [this](const std::vector<int>& keys) {
      for (int k : keys)
        if (k == released) return true;
      return false;
    };
  }
  void TearDown() override {
    kit::G::sound().keysJustReleased = nullptr;
    kit::G::sound().setVolume(1);
    kit::G::sound().setMuted(false);
    kit::G::save().close();
    game.reset();
    kit::Save::forgetLoaded();
    std::filesystem::remove_all(root);
  }
  // Releases `key` in one step of the game.
  void release(int key) {
    released = key;
    game->step();
    released = -1;
  }
  std::string saved() const {
    std::ifstream in(kit::G::save().filePath());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path root;
  std::unique_ptr<TestGame> game;
  int released = -1;
};

TEST_F(SoundTrayTest, KeysLightTheBarsOfTheVolumeAndNoneWhileMuted) {
  ASSERT_TRUE(kit::G::sound().showSoundTray);  // the game object gave the sound controls their tray
  struct Case {
    int key;
    int lit;
  } cases[] = {{189, 9}, {109, 8}, {48, 0}, {187, 9}, {107, 10}, {187, 10}, {48, 0}, {48, 10}, {189, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    release(c.key);
    auto tray = SoundTray::current();
    ASSERT_TRUE(tray);
    EXPECT_TRUE(tray->shown());
    EXPECT_EQ(tray->litBars(), c.lit);
    EXPECT_DOUBLE_EQ(tray->y(), 0);
  }
  // Once, among the game's overlays, centred at the top.
  auto tray = SoundTray::current();
  EXPECT_EQ(std::count(game->game->overlays.begin(), game->game->overlays.end(), tray), 1);
  EXPECT_DOUBLE_EQ(tray->x(), (1280 - SoundTray::kWidth) / 2);

  // Drawn: a dark panel, lit bars white, the others dim.
  const auto frame = game->draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game->game->captureToPng(std::string(dir) + "/kit-volume-tray.png");
  const int barsLeft = static_cast<int>(tray->x()) + (SoundTray::kWidth - 136) / 2;
  auto barPixel = [&](int i) { return frame.at(barsLeft + i * 14 + 5, SoundTray::kBarBottom - 2); };
  EXPECT_EQ(barPixel(0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(barPixel(8) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_LT((barPixel(9) >> 16) & 0xFF, 0x80u);  // the tenth is not lit at 0.9
  EXPECT_LT((frame.at(static_cast<int>(tray->x()) + 4, 4) >> 16) & 0xFF, 0x40u);  // the panel
  EXPECT_EQ(frame.at(10, 200) & 0xFFFFFF, 0u);                                   // nothing beside it
}

TEST_F(SoundTrayTest, StaysASecondSlidesUpAtTwiceTheHeightAndKeepsTheVolumeOnceGone) {
  ASSERT_TRUE(kit::G::save().bind("tray", "briskoOvrel"));
  release(189);
  release(189);
  auto tray = SoundTray::current();
  ASSERT_TRUE(tray);
  // 59 more frames of 1/60 s: still there, where it was.
  for (int i = 0; i < 59; ++i) game->step();
  EXPECT_TRUE(tray->shown());
  EXPECT_DOUBLE_EQ(tray->y(), 0);
  EXPECT_FALSE(std::filesystem::exists(kit::G::save().filePath()));
  // The window loses its focus: the game pauses, the tray goes on with the window's time. Within
  // two frames the second is over and it starts to slide, 2 × 720 px a second.
  game->game->setFocused(false);
  int frames = 0;
  while (tray->y() == 0 && frames < 3) {
    game->game->frame(1000.0 / 60);
    ++frames;
  }
  EXPECT_LE(frames, 2);
  EXPECT_NEAR(tray->y(), -1440.0 / 60, 1e-6);
  EXPECT_TRUE(tray->shown());
  EXPECT_FALSE(std::filesystem::exists(kit::G::save().filePath()));
  game->game->frame(1000.0 / 60);
  EXPECT_NEAR(tray->y(), -2 * 1440.0 / 60, 1e-6);
  game->game->frame(1000.0 / 60);  // past its own height: gone
  EXPECT_FALSE(tray->shown());
  EXPECT_DOUBLE_EQ(tray->y(), -SoundTray::kHeight);
  // Written and flushed: the file holds the volume and the mute.
  const std::string text = saved();
  EXPECT_NE(text.find("\"volume\""), std::string::npos) << text;
  EXPECT_NE(text.find("0.8"), std::string::npos) << text;
  EXPECT_NE(text.find("\"mute\""), std::string::npos) << text;
  EXPECT_DOUBLE_EQ(kit::G::save().data.get("volume").asNumber(), 0.8);
  EXPECT_FALSE(kit::G::save().data.get("mute").asBool());
  game->game->setFocused(true);
}

TEST_F(SoundTrayTest, WithoutTheHookOrWithTheTrayOffNothingShows) {
  kit::G::sound().soundTrayEnabled = false;
  release(189);
  EXPECT_DOUBLE_EQ(kit::G::sound().volume(), 0.9);
  EXPECT_FALSE(SoundTray::current()->shown());
  kit::G::sound().soundTrayEnabled = true;
  // A hook a test emptied is given back by the next game object.
  kit::G::sound().showSoundTray = nullptr;
  game = std::make_unique<TestGame>(nullptr, false);
  release(189);
  EXPECT_TRUE(SoundTray::current()->shown());
}

}  // namespace
