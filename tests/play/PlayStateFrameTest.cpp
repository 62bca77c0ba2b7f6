// A captured frame of a freshly created play screen: the three characters where the stage puts
// them, and the HUD (health bar in the icons' colours, the icons, the score line).
#include <gtest/gtest.h>

#include <cmath>

#include "PlayFixture.h"
#include "core/CoolUtil.h"

using brisko::PlayState;
using testing_support::Capture;

namespace play_tests {

namespace {

class PlayFrame : public PlayTest {
 protected:
  // Where a sprite's box lands in the window, through the first camera it draws on.
  static kit::Rect onScreen(const kit::Sprite& s, const kit::Camera& cam) {
    kit::Rect r = s.getScreenBounds(&cam);
    kit::Point a = cam.toPicture(r.x, r.y), b = cam.toPicture(r.x + r.width, r.y + r.height);
    return {a.x + cam.x, a.y + cam.y, b.x - a.x, b.y - a.y};
  }
  // Pixels inside `box` that differ between two captures.
  static int changedIn(const Capture& a, const Capture& b, const kit::Rect& box) {
    int n = 0;
    int x0 = std::max(0, static_cast<int>(box.x)), y0 = std::max(0, static_cast<int>(box.y));
    int x1 = std::min(a.width, static_cast<int>(box.x + box.width));
    int y1 = std::min(a.height, static_cast<int>(box.y + box.height));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (a.at(x, y) != b.at(x, y)) ++n;
    return n;
  }
  static double area(const kit::Rect& r) { return std::max(0.0, r.width) * std::max(0.0, r.height); }
};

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
