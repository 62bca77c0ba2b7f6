// The ending screen: the flag written to the main save on disk at once, the prompt's pulse counted
// from the end of the fade-in, accept read only after it, and back that does nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/Highscore.h"
#include "core/CoolUtil.h"
#include "kit/Save.h"
#include "menus/End.h"
#include "menus/MenuFixture.h"

namespace menu_tests {
namespace {

using brisko::End;

class EndingScreen : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    kit::Save& save = brisko::Highscore::save();
    if (!save.isBound()) save.bind("brisko", brisko::CoolUtil::getSavePath());
    if (save.data.isMap()) save.data.erase("sawThisShit");
    save.flush();
  }
  static std::string onDisk() {
    std::ifstream in(brisko::Highscore::save().filePath());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(EndingScreen, OpeningItWritesTheFlagToDiskAtOnce) {
  EXPECT_EQ(onDisk().find("sawThisShit"), std::string::npos);
  open(std::make_shared<End>(), true);
  const std::string text = onDisk();
  EXPECT_NE(text.find("\"sawThisShit\""), std::string::npos) << text;
  EXPECT_TRUE(brisko::Highscore::save().data.get("sawThisShit").asBool());
}

TEST_F(EndingScreen, ThePromptPulsesAfterTheFadeInAndOnlyAcceptLeaves) {
  auto end = open(std::make_shared<End>(), true);
  // Accept during the fade-in is not read.
  press(Key::ENTER);
  while (end->subState) step(1.0 / 60);
  EXPECT_EQ(screen(), end.get());
  EXPECT_DOUBLE_EQ(end->continuePlsSine, 0);
  // Counted from here: 1 at 0 s, 0 at 0.5 s, 1 from 1 to 2 s, and again.
  struct Point {
    double at, alpha;
  };
  double now = 0;
  for (const Point& p : {Point{0.25, 1 - std::sqrt(0.5)}, Point{0.5, 0}, Point{1.0, 1}, Point{1.5, 1}, Point{2.0, 1},
                         Point{2.5, 0}, Point{3.0, 1}}) {
    SCOPED_TRACE(p.at);
    while (now < p.at - 1e-9) {
      step(0.05);
      now += 0.05;
    }
    EXPECT_NEAR(end->continuePls->alpha(), p.alpha, 1e-6);
  }
  press(Key::ESCAPE);
  stepFor(1);
  EXPECT_EQ(screen(), end.get());
  press(Key::ENTER);
  stepFor(1);
  EXPECT_TRUE(shows("MainMenuState"));
}

}  // namespace
}  // namespace menu_tests
