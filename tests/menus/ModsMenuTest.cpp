// The mods menu: moving the selection and the mods (keys and the six buttons), the restart mod,
// the saved selection, name sizes, what back writes, the empty list, the selector panel; and a
// player's visit with frames saved as PNG in the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/NameCaps.h"
#include "kit/Graphic.h"
#include "kit/Log.h"
#include "kit/Sound.h"
#include "objects/Alphabet.h"
#include "menus/MenuFixture.h"
#include "menus/ModsMenuState.h"
#include "core/WeekData.h"
#include "menus/TitleState.h"
#include "platform/Image.h"

namespace menu_tests {
namespace {

using brisko::ModsMenuState;

class ModsMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    savedSelected_ = ModsMenuState::curSelected;
    ModsMenuState::curSelected = 0;
    // The menu's sounds, heard by the tests that count them.
    std::filesystem::create_directories(scratch() + "assets/sounds");
    std::filesystem::copy_file(gameRoot() + "assets/sounds/scrollMenu.ogg", scratch() + "assets/sounds/scrollMenu.ogg");
  }
  void TearDown() override {
    ModsMenuState::curSelected = savedSelected_;
    brisko::Paths::setCurrentModDirectory("");
    MenuTest::TearDown();
  }
  void mod(const std::string& folder, const std::string& packJson = "") {
    write("mods/" + folder + "/readme.txt", folder);
    if (!packJson.empty()) write("mods/" + folder + "/pack.json", packJson);
  }
  std::string listFile() {
    std::ifstream in(scratch() + "modsList.txt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  std::shared_ptr<ModsMenuState> menu() { return open(std::make_shared<ModsMenuState>()); }
  static std::vector<std::string> order(const ModsMenuState& m) {
    std::vector<std::string> out;
    for (const auto& e : m.modsList) out.push_back(e.first);
    return out;
  }
  // Volumes of the "scrollMenu" sounds started since `from` sounds were listed.
  static std::vector<double> scrolls() {
    std::vector<double> out;
    for (const auto& s : kit::G::sound().list.members)
      if (s && s->exists && s->asset() && s->asset()->path().find("scrollMenu") != std::string::npos)
        out.push_back(s->volume());
    return out;
  }
  static void quiet() {
    for (const auto& s : kit::G::sound().list.members)
      if (s) s->kill();
  }
  int savedSelected_ = 0;
};

TEST_F(ModsMenu, KeysWrapAndTheButtonsMoveTheSelectedMod) {
  for (const char* m : {"A", "B", "C"}) mod(m);
  auto m = menu();
  ASSERT_EQ(m->mods.size(), 3u);
  press(Key::UP);
  EXPECT_EQ(ModsMenuState::curSelected, 2);
  press(Key::DOWN);
  EXPECT_EQ(ModsMenuState::curSelected, 0);

  stepFor(1);
  clickOn(*m->buttonUp);  // the first row's up: to the end, still selected
  EXPECT_EQ(order(*m), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(ModsMenuState::curSelected, 2);
  EXPECT_EQ(m->mods[2]->folder, "A");
  stepFor(1);
  clickOn(*m->buttonDown);  // the last row's down: to the front
  EXPECT_EQ(order(*m), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(ModsMenuState::curSelected, 0);

  press(Key::UP);  // the third row
  stepFor(1);
  quiet();
  clickOn(*m->buttonTop);
  EXPECT_EQ(order(*m), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(ModsMenuState::curSelected, 0);
  EXPECT_EQ(scrolls(), (std::vector<double>{1, 1, 0.6}));

  // Toggle, then back: the file written on opening keeps the old flag, the one on leaving the new.
  stepFor(1);
  const std::string opened = listFile();
  clickOn(*m->buttonToggle);
  EXPECT_EQ(m->buttonToggle->text(), "OFF");
  EXPECT_EQ(listFile(), opened);
  press(Key::ESCAPE);
  EXPECT_EQ(listFile(), "C|0\nA|1\nB|1");
  stepFor(1);
  EXPECT_TRUE(shows("MainMenuState"));
}

TEST_F(ModsMenu, HighlightingARestartModAloneRestartsTheGame) {
  mod("A");
  mod("B", R"({"restart": true, "description": "Big one"})");
  auto m = menu();
  EXPECT_FALSE(m->needaReset);
  press(Key::DOWN);
  EXPECT_TRUE(m->needaReset);
  EXPECT_EQ(m->descriptionTxt->text(), "Big one (This will restart the game)");
  press(Key::UP);
  EXPECT_TRUE(m->needaReset);
  brisko::TitleState::initialized = true;
  press(Key::ESCAPE);
  EXPECT_FALSE(brisko::TitleState::initialized);
  EXPECT_FALSE(brisko::TitleState::closedState);
  stepFor(1);
  EXPECT_NE(screen(), m.get());
  EXPECT_FALSE(dynamic_cast<brisko::MainMenuState*>(screen()));  // the game's first screen again
}

TEST_F(ModsMenu, ASavedIndexPastTheEndSelectsTheFirstRowAndLongNamesShrink) {
  mod("Short", R"({"name": "ABCDEFGHIJKLMNOP"})");
  mod("Long", R"({"name": "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF"})");
  ModsMenuState::curSelected = 7;
  auto m = menu();
  EXPECT_EQ(ModsMenuState::curSelected, 0);
  for (const auto& r : m->mods) {
    SCOPED_TRACE(r->folder);
    EXPECT_DOUBLE_EQ(r->alphabet->textSize, r->folder == "Long" ? 0.5 : 1.0);
  }
  // The selected row rests at 200, its description at 360, the buttons at 520.
  stepFor(1);
  const auto& selected = m->mods[0]->alphabet;
  EXPECT_NEAR(selected->y, 200, 0.5);
  EXPECT_NEAR(m->descriptionTxt->y, 360, 0.5);
  EXPECT_NEAR(m->buttonsArray[0]->y, 520, 0.5);
}

// A pack.json name of 100 KB: cut to a name's length when read (one line names the file), so the
// menu a player would use to switch the mod off opens as with a short one.
TEST_F(ModsMenu, AHugeModNameIsCutAndTheMenuOpens) {
  mod("Huge", R"({"name": ")" + std::string(100 * 1024, 'A') + R"("})");
  std::vector<std::string> log;
  kit::setLogSink([&](const std::string& m) { log.push_back(m); });
  auto m = menu();
  stepFor(0.5);
  kit::setLogSink(nullptr);
  ASSERT_EQ(m->mods.size(), 1u);
  EXPECT_EQ(m->mods[0]->name, std::string(brisko::kMaxNameBytes, 'A'));
  EXPECT_EQ(m->mods[0]->alphabet->lettersArray.size(), brisko::kMaxNameBytes);
  int lines = 0;
  for (const std::string& l : log) lines += l.find("mods/Huge/pack.json") != std::string::npos && l.find("cut: name") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(ModsMenu, WithoutModsTheMessagePulsesAndKeysDoNothing) {
  write("mods/data/readme.txt", "reserved only");
  auto m = menu();
  ASSERT_TRUE(m->mods.empty());
  EXPECT_TRUE(m->noModsTxt->visible);
  EXPECT_FALSE(m->selector->visible);
  EXPECT_EQ(m->bg->color() & 0xFFFFFF, ModsMenuState::defaultColor & 0xFFFFFF);
  quiet();
  press(Key::UP);
  press(Key::DOWN);
  EXPECT_TRUE(scrolls().empty());
  EXPECT_EQ(ModsMenuState::curSelected, 0);
  // Over its 2 s period: invisible at 0.5 s, back at 1 s, fully visible until 2 s.
  m->noModsSine = 0;
  struct Point {
    double at, alpha;
  };
  double now = 0;
  for (const Point& p : {Point{0.5, 0}, Point{1.0, 1}, Point{1.5, 1}, Point{2.5, 0}}) {
    while (now < p.at - 1e-9) {
      step(0.05);
      now += 0.05;
    }
    EXPECT_NEAR(m->noModsTxt->alpha(), p.alpha, 1e-6) << p.at;
  }
}

TEST_F(ModsMenu, TheSelectorPanelHasItsBandAndRoundCorners) {
  mod("A");
  auto m = menu();
  auto bmp = m->selector->graphic()->bitmap;
  ASSERT_TRUE(bmp);
  ASSERT_EQ(bmp->width(), 1100);
  ASSERT_EQ(bmp->height(), 450);
  struct Px {
    int x, y;
    bool filled;
  };
  for (const Px& p : {Px{0, 0, false}, Px{1, 0, false}, Px{0, 1, false}, Px{10, 1, true}, Px{8, 1, true},
                      Px{7, 1, false}, Px{1, 8, true}, Px{0, 8, false}, Px{10, 10, true}, Px{500, 189, true},
                      Px{500, 190, false}, Px{500, 194, false}, Px{500, 195, true}}) {
    for (const auto& [mx, my] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
      if (p.y >= 180 && (mx || my)) continue;  // the band is one, across the middle
      const int x = mx ? 1099 - p.x : p.x, y = my ? 449 - p.y : p.y;
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_EQ(bmp->getPixel32(x, y), p.filled ? 0xFF000000u : 0x00000000u);
    }
  }
}

class ModsMenuRun : public ModsMenu {
 protected:
  bool withWindow() const override { return true; }
  void frame(const std::string& name) {
    game().draw();
    if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
      game().game->captureToPng(std::string(dir) + "/mods-" + name + ".png");
  }
};

TEST_F(ModsMenuRun, AVisitThatReordersAndRestarts) {
  mod("A");
  mod("B", R"({"restart": true, "color": [255, 0, 0], "description": "The red one"})");
  mod("C");
  platform::ImageData icon;
  icon.width = 300;
  icon.height = 150;
  icon.rgba.assign(300 * 150 * 4, 255);
  ASSERT_TRUE(platform::savePng(scratch() + "mods/C/pack.png", icon));
  write("modsList.txt", "A|1\nB|0");

  // 1. Opened by name: A selected with its description and a green ON.
  auto screenByName = brisko::Screens::make("ModsMenuState");
  auto m = std::dynamic_pointer_cast<ModsMenuState>(open(screenByName));
  ASSERT_TRUE(m);
  stepFor(1);
  frame("1-opened");
  EXPECT_EQ(listFile(), "A|1\nB|0\nC|1");
  EXPECT_EQ(m->descriptionTxt->text(), "No description provided.");
  EXPECT_EQ(m->buttonToggle->text(), "ON");
  EXPECT_EQ(m->buttonToggle->color() & 0xFFFFFF, 0x008000u);
  EXPECT_EQ(m->mods[2]->icon->numFrames(), 2);

  // 2. B: the red background fades in, the restart note, a red OFF.
  press(Key::DOWN);
  stepFor(0.5);
  frame("2-restart-mod");
  EXPECT_EQ(m->intendedColor, 0xFFFF0000u);
  EXPECT_EQ(m->descriptionTxt->text(), "The red one (This will restart the game)");
  EXPECT_EQ(m->buttonToggle->text(), "OFF");
  EXPECT_EQ(m->buttonToggle->color() & 0xFFFFFF, 0xFF0000u);

  // 3. Toggle and TOP, then back: the file, and the game starts again from its first screen.
  stepFor(1);
  clickOn(*m->buttonToggle);
  stepFor(0.2);
  clickOn(*m->buttonTop);
  press(Key::ESCAPE);
  EXPECT_EQ(listFile(), "B|1\nA|1\nC|1");
  stepFor(1);
  EXPECT_NE(screen(), m.get());
  brisko::WeekData::loadTheFirstEnabledMod();
  EXPECT_EQ(brisko::Paths::currentModDirectory(), "B");
}

TEST_F(ModsMenuRun, AnEmptyModsFolderShowsThePulsingMessage) {
  std::filesystem::create_directories(scratch() + "mods");
  auto m = menu();
  stepFor(1.2);
  frame("4-no-mods");
  EXPECT_TRUE(m->noModsTxt->visible);
  EXPECT_GT(m->noModsTxt->alpha(), 0.5);
}

}  // namespace
}  // namespace menu_tests
