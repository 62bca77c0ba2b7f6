// The volume a player sets with the volume keys is kept: once the volume tray has gone, the main
// save holds it, and the next start reads it back.
#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "kit/Keyboard.h"
#include "kit/SoundTray.h"
#include "platform/Event.h"
#include "support/TestGame.h"

namespace {

class VolumeKept : public startup_test::Fresh {
 protected:
  void TearDown() override {
    kit::G::sound().keysJustReleased = nullptr;
    kit::G::sound().setVolume(1);
    kit::G::sound().setMuted(false);
    Fresh::TearDown();
  }
  // A key pressed in one step and let go in the next, as the player does it.
  void tap(testing_support::TestGame& g, int key) {
    for (auto type : {platform::EventType::KeyDown, platform::EventType::KeyUp}) {
      platform::Event e;
      e.type = type;
      e.keyCode = key;
      g.game->injectEvent(e);
      g.step();
    }
  }
};

TEST_F(VolumeKept, TheVolumeAndTheMuteOfTheKeysSurviveARestart) {
  {
    testing_support::TestGame g(nullptr, false);
    // The sound controls hear the keyboard as the game wires them at start.
    kit::G::sound().keysJustReleased = [](const std::vector<int>& keys) { return kit::G::keys().anyJustReleased(keys); };
    brisko::ClientPrefs::loadPrefs();
    for (int i = 0; i < 3; ++i) tap(g, kit::Key::MINUS);
    EXPECT_EQ(kit::SoundTray::current()->litBars(), 7);
    tap(g, kit::Key::ZERO);
    EXPECT_TRUE(kit::G::sound().muted());
    EXPECT_EQ(kit::SoundTray::current()->litBars(), 0);
    EXPECT_EQ(readSave("brisko").find("\"volume\""), std::string::npos);  // not before the tray has gone
    g.step(1.0 / 60, 90);
    EXPECT_FALSE(kit::SoundTray::current()->shown());
  }
  const std::string text = readSave("brisko");
  EXPECT_NE(text.find("\"volume\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"mute\""), std::string::npos) << text;

  // A new start: defaults everywhere, then the title screen's load.
  kit::G::sound().setVolume(1);
  kit::G::sound().setMuted(false);
  restart();
  testing_support::TestGame g(nullptr, false);
  brisko::ClientPrefs::loadPrefs();
  EXPECT_DOUBLE_EQ(kit::G::sound().volume(), 0.7);
  EXPECT_TRUE(kit::G::sound().muted());
}

}  // namespace
