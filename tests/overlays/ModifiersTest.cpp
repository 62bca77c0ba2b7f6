// The gameplay modifiers over the story menu: the rows as drawn, the keys, holds and limits,
// the scroll type's hold on the speed, reset, and what reaches the save and the next song.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "menus/StoryMenuStateDemo.h"
#include "objects/AttachedText.h"
#include "options/CheckboxThingie.h"
#include "options/OptionsFixture.h"
#include "support/FrameChecks.h"
#include "overlays/GameplayChangersSubstate.h"

namespace overlay_tests {
namespace {

using brisko::ClientPrefs;
using brisko::GameplayChangersSubstate;
using Story = brisko::StoryMenuStateDemo;
using kit::Value;
namespace Key = kit::Key;

// Drives the modifiers overlay as a player would: a story menu is started, CONTROL opens the
// overlay as its substate, and injected keys change rows whose values live in the static
// ClientPrefs::gameplaySettings map. Tests then compare that map, the drawn value texts and the
// saved data. Values may be put in the map before open() or while the overlay is up, since rows
// read it live. The story menu's unlock lists are static too, so they are kept in SetUp and put
// back in TearDown.
class Modifiers : public options_tests::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    unlockedThis_ = Story::unlockedThis;
    unlockedAnim_ = Story::unlockedAnim;
  }
  void TearDown() override {
    Story::unlockedThis = unlockedThis_;
    Story::unlockedAnim = unlockedAnim_;
    OptionsTest::TearDown();
  }
  // The story menu as the first screen (week 1 open, no unlock animation to wait for), then CONTROL.
  std::shared_ptr<GameplayChangersSubstate> open(bool withWindow = false) {
    // A test may open the overlay twice. Assigning over the pointer would construct the new game
    // while the old one still exists, so the old one is destroyed first.
    game.reset();
    bindMainSave();
    Story::unlockedThis = {true, false, false, false};
    Story::unlockedAnim = {true, false, false, false};
    brisko::FlxTransitionableState::skipNextTransOut = true;
    game = std::make_unique<testing_support::TestGame>([] { return std::make_shared<Story>(); }, withWindow);
    bindMainSave();
    step();
    press(Key::CONTROL);
    step();
    return overlay();
  }
  // Null when no substate is open or when it is of another type, so callers can use it to test
  // whether the overlay is up.
  std::shared_ptr<GameplayChangersSubstate> overlay() {
    return std::dynamic_pointer_cast<GameplayChangersSubstate>(screen()->subState);
  }
  std::vector<bool> unlockedThis_, unlockedAnim_;
  static Value setting(const char* key) { return ClientPrefs::gameplaySettings.get(key); }
  static double number(const char* key) { return setting(key).asNumber(); }
  // A missing row or one without a value text gives "(none)", so a comparison fails with a
  // readable message instead of dereferencing null.
  static std::string shown(GameplayChangersSubstate& m, const std::string& name) {
    auto row = m.getOptionByName(name);
    return row && row->child ? row->child->text : std::string("(none)");
  }
  // Jumps straight to a row. The move by 0 runs the menu's own selection code, so curOption and
  // the highlight follow the index written here. An unknown name leaves the selection as it was.
  void select(GameplayChangersSubstate& m, const std::string& name) {
    for (size_t i = 0; i < m.optionsArray.size(); ++i)
      if (m.optionsArray[i]->name == name) {
        m.curSelected = static_cast<int>(i);
        m.changeSelection(0);
      }
  }
  void hold(int code, double seconds) {
    down(code);
    stepFor(seconds);
    up(code);
    step();
  }
};

TEST_F(Modifiers, AFullRoundFromTheSongListToTheSaveAndIntoTheNextSong) {
  auto m = open(true);
  ASSERT_TRUE(m);
  stepFor(1);
  const testing_support::Capture frame = game->draw();
  game->game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/modifiers.png");
  // The menu under the rows is dimmed (its white TRACKS label no longer white); the selected
  // row reads white.
  EXPECT_EQ(testing_support::countIn(frame, {40, 8, 320, 56}, testing_support::nearWhite), 0);
  // The patch spans y 340 to 400, where row 0 rests at 0.48 * 720 = 345.6.
  EXPECT_GT(testing_support::countIn(frame, {200, 340, 440, 60}, testing_support::nearWhite), 500);
  ASSERT_EQ(m->grpOptions->members.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    auto& label = *m->grpOptions->members[i];
    // Rows are 1.3 * 120 = 156 apart, so row 1 rests at 501.6.
    EXPECT_NEAR(label.y, i * 1.3 * 120 + 0.48 * 720, 1) << label.text;
    EXPECT_DOUBLE_EQ(label.alpha(), i == 0 ? 1 : 0.6);
  }
  EXPECT_EQ(shown(*m, "Scroll Type"), "multiplicative");
  EXPECT_EQ(shown(*m, "Scroll Speed"), "1X");
  EXPECT_EQ(shown(*m, "Health Gain Multiplier"), "1X");
  EXPECT_EQ(shown(*m, "Health Loss Multiplier"), "1X");
  ASSERT_EQ(m->checkboxGroup->members.size(), 3u);
  for (auto& box : m->checkboxGroup->members) {
    EXPECT_EQ(box->animation.name(), "unchecked");
    // Only three of the seven rows have a box, so a box finds its row through ID and not through
    // its own place in the group.
    EXPECT_DOUBLE_EQ(box->y, m->grpOptions->members[static_cast<size_t>(box->ID)]->y - 30);
  }

  press(Key::DOWN);
  press(Key::RIGHT);
  // Gives the release a frame of its own before the second tap. Each tap adds 0.1, from 1 to 1.1
  // to 1.2.
  step();
  press(Key::RIGHT);
  EXPECT_EQ(shown(*m, "Scroll Speed"), "1.2X");
  step();
  std::vector<double> run;
  down(Key::RIGHT);
  // Ninety frames are 1.5 seconds: a step to 1.3, half a second of waiting, then one second at 1.5
  // per second, ending near 2.8. That stays under the multiplicative limit of 3, so the rate is
  // measured and not the clamp.
  for (int i = 0; i < 90; ++i) {
    step();
    run.push_back(number("scrollspeed"));
  }
  up(Key::RIGHT);
  step();
  EXPECT_DOUBLE_EQ(run.front(), 1.3) << "one step at once";
  EXPECT_DOUBLE_EQ(run[29], 1.3) << "then nothing for half a second";
  EXPECT_NEAR(run.back(), 1.3 + 1.5, 0.11) << "then 1.5 per second";
  EXPECT_DOUBLE_EQ(run.back(), std::round(run.back() * 10) / 10) << "stored to one decimal";
  // Read back instead of written as a constant, because the exact end of the run may differ by a
  // decimal step.
  const double speed = number("scrollspeed");

  press(Key::UP);
  press(Key::RIGHT);
  EXPECT_EQ(setting("scrolltype"), Value("constant"));
  EXPECT_EQ(shown(*m, "Scroll Speed").find('X'), std::string::npos);
  // Six moves lead from row 0 to row 6, the last one.
  for (int i = 0; i < 6; ++i) press(Key::DOWN);
  ASSERT_EQ(m->curOption->name, "Botplay");
  press(Key::ENTER);
  EXPECT_EQ(setting("botplay"), Value(true));
  press(Key::ESCAPE);
  EXPECT_EQ(playingCount("cancelMenu.ogg"), 1);
  step();
  EXPECT_FALSE(screen()->subState);

  // Taken from the save and not from the live map, so it shows that closing the overlay wrote the
  // values out.
  auto saved = readSave("brisko").get("gameplaySettings");
  EXPECT_EQ(saved.get("scrolltype"), Value("constant"));
  EXPECT_DOUBLE_EQ(saved.get("scrollspeed").asNumber(), speed);
  EXPECT_EQ(saved.get("botplay"), Value(true));

  restart();
  PlayState& p = openSong("test");
  // With the constant type the song takes the stored speed as it is, so the two must match
  // exactly.
  EXPECT_DOUBLE_EQ(p.songSpeed, speed);
  EXPECT_TRUE(p.cpuControlled);
  ASSERT_TRUE(p.botplayTxt);
  EXPECT_TRUE(p.botplayTxt->visible);

  // A reopened overlay's reset key restores all seven defaults.
  auto again = open();
  stepFor(0.5);
  press(Key::R);
  const auto defaults = ClientPrefs::defaultGameplaySettings();
  for (const char* key : {"scrolltype", "scrollspeed", "healthgain", "healthloss", "instakill", "practice", "botplay"})
    EXPECT_EQ(setting(key), defaults.get(key)) << key;
  // The type was constant, with a limit of 6 and no X. Reset therefore has to bring back the speed
  // row's format and limit along with the values.
  EXPECT_EQ(shown(*again, "Scroll Speed"), "1X");
  EXPECT_EQ(again->getOptionByName("Scroll Speed")->maxValue, 3);
}

TEST_F(Modifiers, StepsStopAtTheLimitsAndTheFirstFramesTakeNoValueKeys) {
  auto m = open();
  select(*m, "Scroll Speed");
  press(Key::RIGHT);
  EXPECT_DOUBLE_EQ(number("scrollspeed"), 1) << "within the first five frames";
  stepFor(0.5);
  const struct {
    double from;
    int key;
    double to;
  } cases[] = {{1.1, Key::RIGHT, 1.2}, {3, Key::RIGHT, 3}, {0.5, Key::LEFT, 0.5}};
  for (const auto& c : cases) {
    // Written under the open menu: the next step starts from the map's value. From 1.1 a tap gives
    // exactly 1.2, and at 3 and 0.5 a tap outwards changes nothing. The last case leaves 0.5
    // behind, which the accept check further down relies on.
    ClientPrefs::gameplaySettings.set("scrollspeed", Value(c.from));
    press(c.key);
    step();
    EXPECT_DOUBLE_EQ(number("scrollspeed"), c.to) << c.from;
  }

  select(*m, "Health Gain Multiplier");
  std::vector<double> run;
  down(Key::LEFT);
  for (int i = 0; i < 60 * 2; ++i) {
    step();
    run.push_back(number("healthgain"));
  }
  up(Key::LEFT);
  step();
  EXPECT_DOUBLE_EQ(run[0], 0.9);
  EXPECT_DOUBLE_EQ(run[29], 0.9);
  // Frame 44 is a quarter second past the wait, and at 2.5 per second 0.9 has fallen to 0.275,
  // stored to one decimal. Zero follows about 0.36 seconds after the wait, well inside the
  // two-second hold.
  EXPECT_NEAR(run[44], 0.9 - 2.5 * 0.25, 0.1);
  EXPECT_DOUBLE_EQ(run.back(), 0) << "stops at 0";
  EXPECT_EQ(playingCount("scrollMenu.ogg"), 1) << "a release after a run is heard";
  // Lets the release sound run out, since playingCount counts sounds still playing. The 1 below is
  // then the tap's alone.
  stepFor(0.5);
  press(Key::RIGHT);
  step();  // the release
  EXPECT_EQ(playingCount("scrollMenu.ogg"), 1) << "the tap's step is heard, its release is not";

  select(*m, "Scroll Speed");
  press(Key::ENTER);
  EXPECT_DOUBLE_EQ(number("scrollspeed"), 0.5) << "accept does nothing on a number row";
  stepFor(0.5);
  select(*m, "Botplay");
  stepFor(0.5);
  press(Key::ENTER);
  EXPECT_EQ(setting("botplay"), Value(true));
  EXPECT_EQ(playingCount("scrollMenu.ogg"), 1);
  // The box reaches "checked" only after a while, so the name is not compared straight after the
  // key.
  stepFor(1);
  EXPECT_EQ(m->checkboxGroup->members[2]->animation.name(), "checked");
}

TEST_F(Modifiers, TheScrollTypeSetsTheSpeedsLimitAndFormat) {
  ClientPrefs::gameplaySettings.set("scrolltype", Value("constant"));
  // 4.5 lies above the multiplicative limit, so it survives opening only if the limit is taken
  // from the scroll type before the speed is shown.
  ClientPrefs::gameplaySettings.set("scrollspeed", Value(4.5));
  auto m = open();
  EXPECT_EQ(shown(*m, "Scroll Speed"), "4.5");
  EXPECT_EQ(m->getOptionByName("Scroll Speed")->maxValue, 6);
  stepFor(0.5);
  // RIGHT from the second choice wraps to the first. The limit drops from 6 to 3 and pulls the
  // stored 4.5 down with it.
  press(Key::RIGHT);  // on "Scroll Type": back to multiplicative
  EXPECT_EQ(setting("scrolltype"), Value("multiplicative"));
  EXPECT_DOUBLE_EQ(number("scrollspeed"), 3);
  EXPECT_EQ(shown(*m, "Scroll Speed"), "3X");
  EXPECT_EQ(m->getOptionByName("Scroll Speed")->maxValue, 3);
}

TEST_F(Modifiers, AHoldBelongsToItsRowAndBackWithAcceptInOneFrameSavesTheToggle) {
  auto m = open();
  select(*m, "Scroll Speed");
  stepFor(0.5);
  ClientPrefs::gameplaySettings.set("scrollspeed", Value(2.5));
  ClientPrefs::gameplaySettings.set("healthloss", Value(1.0));
  down(Key::RIGHT);
  // Long enough for the repeat to start: 2.5 steps to 2.6 and then runs towards 3. If that running
  // value followed the selection, the health rows would jump to about 3; the bounds below leave
  // room for one step of 0.1.
  stepFor(0.8);
  press(Key::DOWN);  // still holding right, onto the next number row
  press(Key::DOWN);
  stepFor(0.3);
  up(Key::RIGHT);
  step();
  EXPECT_EQ(m->curOption->name, "Health Loss Multiplier");
  EXPECT_LE(number("healthloss"), 1.0 + 0.11) << "never the speed's value";
  EXPECT_LE(number("healthgain"), 1.0 + 0.11);

  select(*m, "Practice Mode");
  stepFor(0.5);
  down(Key::ESCAPE);
  // Both keys go down before a single step, so the menu sees back and accept in the same frame.
  // The toggle has to be applied before the save is written, or the save would hold the old value.
  down(Key::ENTER);
  step();
  up(Key::ESCAPE);
  up(Key::ENTER);
  step();
  EXPECT_EQ(setting("practice"), Value(true));
  EXPECT_EQ(readSave("brisko").get("gameplaySettings").get("practice"), Value(true));
}

}  // namespace
}  // namespace overlay_tests
