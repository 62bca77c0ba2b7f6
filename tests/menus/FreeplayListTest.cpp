// The freeplay song list: the weeks' songs in order, left and right wrap, a chart that cannot be
// read keeps the player on the list with one line, back leads to the main menu.
#include <gtest/gtest.h>

#include <memory>

#include "menus/FreeplayState.h"
#include "menus/MenuFixture.h"
#include "play/PlayState.h"

namespace menu_tests {
namespace {

using brisko::FreeplayState;

class FreeplayList : public MenuTest {};

TEST_F(FreeplayList, AChartThatFailsToLoadLogsALineAndStays) {
  write("mods/weeks/lost.json", R"({"songs": [["Nowhere", "dad", [0, 0, 0]], ["Gone", "dad", [0, 0, 0]]]})");
  auto f = open(std::make_shared<FreeplayState>());
  ASSERT_EQ(f->entries().size(), 2u);
  press(Key::LEFT);
  EXPECT_EQ(f->selected(), 1);
  press(Key::RIGHT);
  EXPECT_EQ(f->selected(), 0);
  actors_tests::Messages log;
  press(Key::ENTER);
  stepFor(1);
  EXPECT_EQ(screen(), f.get());
  EXPECT_EQ(log.count("Cannot play \"Nowhere\""), 1);
  EXPECT_FALSE(brisko::PlayState::isStoryMode);
  press(Key::ESCAPE);
  stepFor(1);
  EXPECT_TRUE(shows("MainMenuState"));
}

}  // namespace
}  // namespace menu_tests
