// Screens by name: a registered screen is made with its constructor's arguments; a name with
// nothing to make (unknown, registered without a constructor, an overlay) leads to a new main menu
// with one line in the log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/Screens.h"
#include "editors/ChartingState.h"
#include "fixtures/actors/ActorsFixture.h"
#include "kit/Reflect.h"
#include "menus/FreeplayState.h"
#include "menus/MainMenuState.h"

namespace {

// A screen with constructor arguments, as the character editor takes (character, back to play).
class ArgumentScreen : public kit::State {
 public:
  ArgumentScreen(std::string character, bool goToPlayState) : character(std::move(character)), goToPlayState(goToPlayState) {}
  std::string character;
  bool goToPlayState = false;
};

KIT_REFLECT_CLASS(ArgumentScreen, "tests.ArgumentScreen") {
  cls.base<kit::State>();
  cls.constructor([](std::string c, bool back) { return std::make_shared<ArgumentScreen>(c, back); });
}

using brisko::Screens;

TEST(Screens, NamesGiveTheirScreenOrTheMainMenuWithOneLine) {
  struct Case {
    const char* name;
    std::type_index want;
    bool logged;
  };
  const Case cases[] = {
      {"FreeplayState", typeid(brisko::FreeplayState), false},
      {"MainMenuState", typeid(brisko::MainMenuState), false},
      {"AchievementsMenuState", typeid(brisko::AchievementsMenuState), false},
      {"editors.ChartingState", typeid(brisko::ChartingState), false},
      {"editors.AttachedFlxText", typeid(brisko::MainMenuState), true},  // registered, but no screen
      {"PauseSubState", typeid(brisko::MainMenuState), true},          // an overlay is never switched to
      {"no.SuchScreen", typeid(brisko::MainMenuState), true},
      {"", typeid(brisko::MainMenuState), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    actors_tests::Messages log;
    auto screen = Screens::make(c.name);
    ASSERT_TRUE(screen);
    EXPECT_EQ(std::type_index(typeid(*screen)), c.want);
    EXPECT_EQ(Screens::has(c.name), !c.logged);
    EXPECT_EQ(Screens::tryMake(c.name) != nullptr, !c.logged);
    if (c.logged) {
      ASSERT_EQ(log.list.size(), 1u);
      EXPECT_EQ(log.list[0], std::string("No screen \"") + c.name + "\" yet: back to the main menu");
    } else {
      EXPECT_TRUE(log.list.empty());
    }
  }
}

TEST(Screens, ArgumentsReachTheConstructor) {
  auto screen = std::dynamic_pointer_cast<ArgumentScreen>(
      Screens::make("tests.ArgumentScreen", {kit::Value("dad"), kit::Value(true)}));
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->character, "dad");
  EXPECT_TRUE(screen->goToPlayState);
}

}  // namespace
