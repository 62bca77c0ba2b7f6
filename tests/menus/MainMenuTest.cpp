// The main menu over the game's own pictures: moving the selection (wrap, held keys, the sound and
// the bars' pulse, the selection kept between visits), the confirmation (dead keys, one switch a
// second later, options without the fade, the flash by the setting), the tints of the alternating
// character row and the after-images, and the debug keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/CustomFadeTransition.h"
#include "kit/Camera.h"
#include "kit/Sound.h"
#include "menus/FreeplayState.h"
#include "menus/MainMenuState.h"
#include "menus/MenuFixture.h"
#include "startup/ClientPrefs.h"

namespace menu_tests {
namespace {

using brisko::MainMenuState;

// The tint a sprite shows (its colour's RGB; the menu's colours are opaque).
kit::Color tint(const kit::Sprite& s) { return s.color() | 0xFF000000; }

class MainMenu : public MenuTest {
 protected:
  std::shared_ptr<MainMenuState> menu(int row = 4) {
    MainMenuState::forcedCharRow = row;
    return open(std::make_shared<MainMenuState>());
  }
  // The last sound of the sound list that plays `file`, or null.
  static std::shared_ptr<kit::Sound> lastSound(const std::string& file) {
    std::shared_ptr<kit::Sound> found;
    for (const auto& s : kit::G::sound().list.members)
      if (s && s->asset() && s->asset()->path().find(file) != std::string::npos) found = s;
    return found;
  }
  static bool fading(MainMenuState& m) {
    return std::dynamic_pointer_cast<brisko::CustomFadeTransition>(m.subState) != nullptr;
  }
};

TEST_F(MainMenu, TheSelectionWrapsMovesOncePerPressAndSurvivesAVisit) {
  auto m = menu();
  stepFor(2);
  // Story mode is selected, its button 90 px right of its base.
  EXPECT_EQ(MainMenuState::curSelected, 0);
  EXPECT_NEAR(m->btt[0]->x, m->bttPos[0][0] + 90, 0.5);
  EXPECT_NEAR(m->btt[1]->x, m->bttPos[1][0], 0.5);
  EXPECT_NEAR(m->bars->scale.x, m->sc, 1e-4);

  press(Key::UP);
  EXPECT_EQ(MainMenuState::curSelected, 3);  // credits
  auto scroll = lastSound("scrollMenu");
  ASSERT_TRUE(scroll);
  EXPECT_DOUBLE_EQ(scroll->volume(), 0.5);
  EXPECT_NEAR(m->bars->scale.x, m->sc * 0.95, 1e-4);
  EXPECT_NEAR(m->bars->scale.y, m->sc * 0.95, 1e-4);
  // The new button jumps 20 px left of its base, then eases out to its place.
  EXPECT_LT(m->btt[3]->x, m->bttPos[3][0]);
  press(Key::DOWN);
  EXPECT_EQ(MainMenuState::curSelected, 0);

  // A held key moves once.
  down(Key::DOWN);
  stepFor(1);
  up(Key::DOWN);
  step(1.0 / 60);
  EXPECT_EQ(MainMenuState::curSelected, 1);
  stepFor(1);
  EXPECT_NEAR(m->bars->scale.x, m->sc, 1e-3);
  EXPECT_NEAR(m->btt[1]->x, m->bttPos[1][0] + 90, 0.5);

  // The next visit starts on freeplay.
  auto again = menu();
  EXPECT_EQ(MainMenuState::curSelected, 1);
  ASSERT_EQ(again->menuItems->length(), 4);
  EXPECT_EQ(again->menuItems->members[1]->animation.name(), "selected");
  EXPECT_EQ(again->menuItems->members[0]->animation.name(), "idle");
}

TEST_F(MainMenu, AfterAcceptEveryKeyIsDeadAndTheScreenChangesOnceASecondLater) {
  MainMenuState::curSelected = 1;
  auto m = menu();
  stepFor(1);
  press(Key::ENTER);
  EXPECT_TRUE(m->selectedSomethin);
  for (int key : {Key::UP, Key::DOWN, Key::ESCAPE, Key::ENTER, Key::SEVEN}) press(key);
  EXPECT_EQ(MainMenuState::curSelected, 1);
  EXPECT_FALSE(fading(*m));
  stepFor(0.75);  // 0.85 s after accept
  EXPECT_EQ(screen(), m.get());
  EXPECT_FALSE(fading(*m));
  // The chosen button flickers and ends hidden; the other items fade out and die.
  EXPECT_FALSE(m->menuItems->members[0]->alive);
  stepFor(0.2);
  EXPECT_TRUE(fading(*m));
  EXPECT_FALSE(m->btt[1]->visible);
  stepFor(0.7);
  auto* freeplay = dynamic_cast<brisko::FreeplayState*>(screen());
  ASSERT_TRUE(freeplay);
  stepFor(3);
  EXPECT_EQ(screen(), freeplay);  // switched once
}

TEST_F(MainMenu, OptionsOpensWithoutTheFadeAndTheFlashFollowsTheSetting) {
  for (bool flashing : {true, false}) {
    SCOPED_TRACE(flashing);
    brisko::ClientPrefs::flashing = flashing;
    MainMenuState::curSelected = 2;
    auto m = menu();
    stepFor(1);
    press(Key::ENTER);
    EXPECT_EQ(m->camGame->flashColor(), flashing ? 0xFFFFFFFFu : 0x80FFFFFFu);
    stepFor(0.4);
    EXPECT_NEAR(m->camGame->zoom(), 1.03, 1e-9);
    // No fade-out: the screen goes straight from the menu to the next one.
    bool faded = false;
    for (int i = 0; i < 90 && screen() == m.get(); ++i) {
      faded = faded || fading(*m);
      step(1.0 / 60);
    }
    EXPECT_NE(screen(), m.get());
    EXPECT_FALSE(faded);
  }
}

TEST_F(MainMenu, TheAlternatingRowTintsLayersAndAfterImagesInTurn) {
  auto m = menu(MainMenuState::kAlternatingRow);
  EXPECT_EQ(m->choosenChar, "rival");
  EXPECT_EQ(tint(*m->tag), 0xFF000000u);
  EXPECT_EQ(tint(*m->bars), 0xFFFF0000u);
  const kit::Color buttons[] = {0xFF000000, 0xFFFF0000, 0xFF000000, 0xFFFF0000};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(tint(*m->btt[i]), buttons[i]) << i;
  stepFor(1.1);
  ASSERT_EQ(m->oGroup->length(), 2);
  EXPECT_EQ(tint(*m->oGroup->members[0]), 0xFF000000u);
  EXPECT_EQ(tint(*m->oGroup->members[1]), 0xFFFF0000u);
}

TEST_F(MainMenu, AfterImagesCarryTheRowTintExceptTheFirstRowAndDeadOnesLeaveTheGroup) {
  struct Case {
    int row;
    kit::Color layers, trail;
  };
  for (const Case& c : {Case{0, 0xFFFE7501, 0xFFFFFFFF}, Case{2, 0xFF32D7A8, 0xFF32D7A8},
                        Case{5, 0xFF0CB67A, 0xFF0CB67A}}) {
    SCOPED_TRACE(c.row);
    auto m = menu(c.row);
    EXPECT_EQ(tint(*m->bars), c.layers);
    EXPECT_EQ(tint(*m->btt[3]), c.layers);
    stepFor(0.6);
    ASSERT_EQ(m->oGroup->length(), 1);
    const auto& first = m->oGroup->members[0];
    EXPECT_EQ(tint(*first), c.trail);
    EXPECT_NEAR(first->x, m->bigBoy->x, 60);
  }
  // Ten minutes later the group holds only the few live after-images.
  auto m = menu();
  for (int i = 0; i < 6000; ++i) step(0.1);
  stepFor(3);
  EXPECT_LE(m->oGroup->length(), 6);
  for (const auto& t : m->oGroup->members) EXPECT_TRUE(t && t->alive);
  // The character rests with its right edge on the screen's.
  EXPECT_NEAR(m->bigBoy->x + m->bigBoy->width, kit::G::width, 0.5);
}

TEST_F(MainMenu, TheDebugKeysLeaveOnlyWhenBound) {
  {
    brisko::ClientPrefs::keyBinds.set("debug_1", kit::Value::array({kit::Value(-1), kit::Value(-1)}));
    auto m = menu();
    EXPECT_TRUE(m->debugKeys.empty());
    press(Key::SEVEN);
    stepFor(1);
    EXPECT_FALSE(m->selectedSomethin);
    EXPECT_EQ(screen(), m.get());
  }
  brisko::ClientPrefs::keyBinds.set("debug_1", kit::Value::array({kit::Value(Key::SEVEN), kit::Value(-1)}));
  auto m = menu();
  actors_tests::Messages log;
  press(Key::SEVEN);
  EXPECT_TRUE(m->selectedSomethin);
  stepFor(1);
  EXPECT_TRUE(shows("editors.MasterEditorMenu"));
  EXPECT_NE(screen(), m.get());
  EXPECT_EQ(log.count("No screen \"editors.MasterEditorMenu\" yet: back to the main menu"),
            brisko::Screens::has("editors.MasterEditorMenu") ? 0 : 1);
}

}  // namespace
}  // namespace menu_tests

namespace menu_tests {
namespace {

class MainMenuFrame : public MainMenu {
 protected:
  bool withWindow() const override { return true; }
};

TEST_F(MainMenuFrame, TheFirstVisitShowsStoryModeSelectedAndTheVersionCentredAtTheBottom) {
  auto m = menu(0);
  stepFor(3);
  auto frame = game().draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game().game->captureToPng(std::string(dir) + "/main-menu.png");
  EXPECT_NEAR(m->btt[0]->x, m->bttPos[0][0] + 90, 0.5);
  EXPECT_NEAR(m->bigBoy->x + m->bigBoy->width, kit::G::width, 0.5);
  ASSERT_TRUE(m->versionShit);
  EXPECT_EQ(m->versionShit->text(), "Brisko' Ovrel v0.5");
  EXPECT_DOUBLE_EQ(m->versionShit->y, 696);
  EXPECT_NEAR(m->versionShit->x + m->versionShit->width / 2, kit::G::width / 2.0, 1);
  // The label is drawn: white pixels inside its box.
  int white = 0;
  for (int y = 698; y < 716; ++y)
    for (int x = static_cast<int>(m->versionShit->x); x < m->versionShit->x + m->versionShit->width; ++x)
      if ((frame.at(x, y) & 0xFFFFFF) == 0xFFFFFF) ++white;
  EXPECT_GT(white, 20);
}

}  // namespace
}  // namespace menu_tests
