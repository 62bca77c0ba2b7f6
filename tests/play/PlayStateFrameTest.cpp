// A captured frame of a freshly created play screen: the three characters where the stage puts
// them, and the HUD (health bar in the icons' colours, the icons, the score line).
#include <gtest/gtest.h>

#include <cmath>

#include "support/FrameChecks.h"
#include "PlayFixture.h"
#include "core/CoolUtil.h"

using brisko::PlayState;
using testing_support::Capture;

namespace play_tests {

using testing_support::onScreen;
using testing_support::changedIn;
using testing_support::area;

namespace {

class PlayFrame : public PlayTest {};

}  // namespace

TEST_F(PlayFrame, CharactersAndHudAreDrawn) {
  PlayState& play = start(builtIn("test"), true);
  step(1.0 / 60, 60);  // past the fade-in
  Capture shown = game->draw();

  for (auto* who : {static_cast<brisko::Character*>(play.boyfriend.get()), play.dad.get(), play.gf.get()}) {
    SCOPED_TRACE(who->curCharacter);
    kit::Rect box = onScreen(*who, *play.camGame);
    ASSERT_GT(area(box), 0);
    who->visible = false;
    Capture hidden = game->draw();
    who->visible = true;
    // The character covers a good part of its own box, and nothing moves outside the frame.
    EXPECT_GT(changedIn(shown, hidden, box), area(box) * 0.1);
  }

  // Health bar: the opponent's colour on the left half, the player's on the right (health 1).
  kit::Color left = brisko::CoolUtil::dominantColor(*play.iconP2) & 0xFFFFFF;
  kit::Color right = brisko::CoolUtil::dominantColor(*play.iconP1) & 0xFFFFFF;
  ASSERT_NE(left, right);
  const auto& bar = *play.healthBar;
  const int barY = static_cast<int>(bar.y + bar.height / 2);
  auto near = [](uint32_t got, kit::Color want) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 8)
        return false;
    return true;
  };
  const int leftX = static_cast<int>(bar.x + bar.width * 0.25), rightX = static_cast<int>(bar.x + bar.width * 0.75);
  EXPECT_TRUE(near(shown.at(leftX, barY), left)) << std::hex << shown.at(leftX, barY) << " vs " << left;
  EXPECT_TRUE(near(shown.at(rightX, barY), right)) << std::hex << shown.at(rightX, barY) << " vs " << right;

  // Icons and the score line.
  for (auto& icon : {play.iconP1, play.iconP2}) {
    kit::Rect box = onScreen(*icon, *play.camHUD);
    icon->visible = false;
    Capture hidden = game->draw();
    icon->visible = true;
    EXPECT_GT(changedIn(shown, hidden, box), 0);
  }
  EXPECT_EQ(play.scoreTxt->text(), "Score: 0 | Misses: 0 | Rating: ?");
  kit::Rect line = onScreen(*play.scoreTxt, *play.camHUD);
  play.scoreTxt->visible = false;
  Capture noScore = game->draw();
  play.scoreTxt->visible = true;
  EXPECT_GT(changedIn(shown, noScore, line), 100);
}

}  // namespace play_tests
