// A player's road through the menus, headless with scripted keys and frames saved as PNG in the
// build folder: the title, the main menu, the credits and a link, back, freeplay, the screens that
// are not in the game yet (each a line and back to the main menu), the editors key, and the title.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/CustomFadeTransition.h"
#include "kit/Game.h"
#include "menus/CreditsState.h"
#include "menus/FreeplayState.h"
#include "menus/MainMenuState.h"
#include "menus/MenuFixture.h"
#include "menus/TitleState.h"

namespace menu_tests {
namespace {

using brisko::MainMenuState;

class MenuRun : public MenuTest {
 protected:
  bool withWindow() const override { return true; }

  void frame(const std::string& name) {
    game().draw();
    if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
      game().game->captureToPng(std::string(dir) + "/menus-" + name + ".png");
  }
  template <class T>
  T* until(double seconds = 3) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !dynamic_cast<T*>(screen()); ++i) step(1.0 / 60);
    return dynamic_cast<T*>(screen());
  }
  // Presses `key`, then waits until a new main menu stands (not `from`) after its fade-in.
  MainMenuState* backOnMainMenu(int key, kit::State* from) {
    press(key);
    for (int i = 0; i < 240; ++i) {
      auto* m = dynamic_cast<MainMenuState*>(screen());
      if (m && m != from && !m->subState) return m;
      step(1.0 / 60);
    }
    return nullptr;
  }
};

TEST_F(MenuRun, TitleMainMenuCreditsFreeplayAndBack) {
  MainMenuState::forcedCharRow = 3;
  open(std::make_shared<brisko::TitleState>(), true);
  stepFor(1.5);
  frame("1-title");
  // 1. Confirm on the first screen (a title with an intro takes one more press to skip it).
  MainMenuState* menu = nullptr;
  for (int tries = 0; tries < 4 && !menu; ++tries) {
    press(Key::ENTER);
    menu = until<MainMenuState>(3);
  }
  ASSERT_TRUE(menu);

  // 2. Story mode selected, its button 90 px right of its base, the character at the right edge.
  stepFor(3);
  frame("2-main-menu");
  EXPECT_EQ(MainMenuState::curSelected, 0);
  EXPECT_NEAR(menu->btt[0]->x, menu->bttPos[0][0] + 90, 0.5);
  EXPECT_NEAR(menu->bigBoy->x + menu->bigBoy->width, kit::G::width, 0.5);
  EXPECT_EQ(menu->versionShit->text(), "Brisko' Ovrel v0.5");
  EXPECT_DOUBLE_EQ(menu->versionShit->y, 696);
  EXPECT_NEAR(menu->versionShit->x + menu->versionShit->width / 2, 640, 1);

  // 3. Credits: one second, the fade, then row 3 with its description boxed.
  for (int i = 0; i < 3; ++i) press(Key::DOWN);
  press(Key::ENTER);
  auto* credits = until<brisko::CreditsState>(2.5);
  ASSERT_TRUE(credits);
  stepFor(1.5);
  frame("3-credits");
  EXPECT_EQ(credits->curSelected, 3);
  EXPECT_EQ(credits->descText->text(), credits->creditsStuff[3][2]);
  EXPECT_GT(credits->descBox->width, credits->descText->width);
  EXPECT_GT(credits->descBox->height, credits->descText->height);

  // 4. Down, Shift + down, accept: row 7 is one of the game's own parts and has no page to open;
  // Shift + down again passes the title of row 10, and the link of row 13 goes to the opener.
  press(Key::DOWN);
  down(Key::SHIFT);
  press(Key::DOWN);
  up(Key::SHIFT);
  ASSERT_EQ(credits->curSelected, 7);
  press(Key::ENTER);
  EXPECT_TRUE(opened.empty());
  down(Key::SHIFT);
  press(Key::DOWN);
  up(Key::SHIFT);
  ASSERT_EQ(credits->curSelected, 13);
  press(Key::ENTER);
  EXPECT_EQ(opened, std::vector<std::string>{credits->creditsStuff[13][3]});
  stepFor(1.5);
  frame("4-credits-row13");

  // 5. Back: the main menu, credits still selected.
  menu = backOnMainMenu(Key::ESCAPE, nullptr);
  ASSERT_TRUE(menu);
  EXPECT_EQ(MainMenuState::curSelected, 3);
  frame("5-main-menu-credits");

  // 6. Freeplay, a song down, back.
  brisko::FreeplayState::curSelected = 0;
  press(Key::UP);
  press(Key::UP);
  press(Key::ENTER);
  auto* freeplay = until<brisko::FreeplayState>(2.5);
  ASSERT_TRUE(freeplay);
  stepFor(1);
  press(Key::DOWN);
  EXPECT_EQ(brisko::FreeplayState::curSelected, 1);
  frame("6-freeplay");
  menu = backOnMainMenu(Key::ESCAPE, nullptr);
  ASSERT_TRUE(menu);
  EXPECT_EQ(MainMenuState::curSelected, 1);

  // 7. Story mode, options and the editors key: a line each, and the main menu again.
  struct Exit {
    std::vector<int> keys;
    const char* name;
  };
  for (const Exit& e : {Exit{{Key::UP, Key::ENTER}, "StoryMenuStateDemo"},
                        Exit{{Key::DOWN, Key::DOWN, Key::ENTER}, "options.OptionsState"},
                        Exit{{Key::SEVEN}, "editors.MasterEditorMenu"}}) {
    SCOPED_TRACE(e.name);
    if (brisko::Screens::has(e.name)) continue;  // the screen has come: nothing to fall back from
    actors_tests::Messages log;
    for (size_t i = 0; i + 1 < e.keys.size(); ++i) press(e.keys[i]);
    menu = backOnMainMenu(e.keys.back(), menu);
    ASSERT_TRUE(menu);
    EXPECT_EQ(log.count(std::string("No screen \"") + e.name + "\" yet: back to the main menu"), 1);
  }
  frame("7-main-menu-again");

  // 8. Back: the title.
  press(Key::ESCAPE);
  EXPECT_TRUE(until<brisko::TitleState>(2));
}

}  // namespace
}  // namespace menu_tests
