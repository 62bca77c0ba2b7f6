// Gameplay modifier rows over the modifiers map: the kind's name, the value text, the start
// values and the map's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Value.h"
#include "overlays/GameplayOption.h"
#include "startup/ClientPrefs.h"

using brisko::ClientPrefs;
using brisko::GameplayOption;
using kit::Value;

namespace {

// Exercises single option rows directly, with no menu around them, against the static
// ClientPrefs::gameplaySettings map. The map is shared by the whole process, so defaults are
// restored before and after each test. Building a row may itself write to the map, which is why
// the tests prepare a key first and construct the row second.
class GameplayRows : public ::testing::Test {
 protected:
  void SetUp() override { ClientPrefs::resetToDefaults(); }
  void TearDown() override { ClientPrefs::resetToDefaults(); }
};

TEST_F(GameplayRows, KindsAreReadInTheirCanonicalLowerCaseName) {
  const struct {
    const char* given;
    const char* read;
  } cases[] = {{" Integer ", "int"}, {" str ", "string"}, {"Float", "float"}, {"fl", "float"}, {"speedy", "bool"}};
  for (const auto& c : cases) {
    // The constructor keeps the raw kind; get_type() trims, lower-cases and resolves it. It has to
    // run before row.type is compared, because the field changes only through that call. "fl"
    // becomes "float", while the unknown "speedy" falls back to "bool".
    GameplayOption row("Row", "k", c.given, Value(1));
    EXPECT_EQ(row.get_type(), c.read) << c.given;
    EXPECT_EQ(row.type, c.read) << "stored back, so it matches afterwards";
  }
}

TEST_F(GameplayRows, TheValueTextFollowsTheFormat) {
  const struct {
    const char* type;
    Value value;
    const char* format;
    const char* shown;
  } cases[] = {
      {"float", Value(1.5), "%vX", "1.5X"},       {"percent", Value(0.5), "%v%", "50%"},
      {"float", Value(0.1 + 0.2), "%v", "0.3"},   {"float", Value(1.0), "%v", "1"},
      {"float", Value(2.5), "%v and %v", "2.5 and 2.5"}, {"float", Value(2), "%v, default %d", "2, default 1"},
  };
  for (const auto& c : cases) {
    // Stored ahead of the row, so the constructor finds the key present and its default of 1 shows
    // up only through %d. A percent value is a fraction, so 0.5 reads 50, and the inexact sum 0.1
    // + 0.2 is rounded to 0.3.
    ClientPrefs::gameplaySettings.set("k", c.value);
    GameplayOption row("Row", "k", c.type, Value(1));
    row.displayFormat = c.format;
    EXPECT_EQ(row.displayText(), c.shown) << c.format;
    row.setText("ignored");  // no value text: nothing happens
  }
}

TEST_F(GameplayRows, KeysAreFilledWhenAbsentAndPercentRowsSetThemselvesUp) {
  ClientPrefs::gameplaySettings.erase("extra");
  GameplayOption filled("Extra", "extra", "float", Value(2.5));
  EXPECT_EQ(ClientPrefs::gameplaySettings.get("extra"), Value(2.5));
  ClientPrefs::gameplaySettings.set("scrollspeed", Value(2.2));
  GameplayOption kept("Scroll Speed", "scrollspeed", "float", Value(1));
  EXPECT_EQ(kept.getValue(), Value(2.2));

  ClientPrefs::gameplaySettings.set("scrolltype", Value("sideways"));
  GameplayOption type("Scroll Type", "scrolltype", "string", Value("multiplicative"),
                      std::vector<std::string>{"multiplicative", "constant"});
  // "sideways" is not among the choices, so the index falls back to the first one while the map
  // keeps the odd text.
  EXPECT_EQ(type.curOption, 0);
  EXPECT_EQ(ClientPrefs::gameplaySettings.get("scrolltype"), Value("sideways")) << "kept until changed";

  GameplayOption percent("Share", "share", "percent", Value(0.5));
  EXPECT_DOUBLE_EQ(percent.changeValue, 0.01);
  EXPECT_EQ(percent.minValue, 0);
  EXPECT_EQ(percent.maxValue, 1);
  EXPECT_DOUBLE_EQ(percent.scrollSpeed, 0.5);
  EXPECT_EQ(percent.decimals, 2);
  EXPECT_EQ(percent.displayFormat, "%v%");
  percent.changeValue = 0.1;
  percent.displayFormat = "%v";
  // Still 50 without a percent sign in the format: the scaling by 100 comes from the row's type.
  EXPECT_EQ(percent.displayText(), "50");
}

TEST_F(GameplayRows, ANumberRowHoldingNoNumberStepsFromItsDefault) {
  ClientPrefs::gameplaySettings.set("scrollspeed", Value("fast"));  // as a script might write it
  GameplayOption speed("Scroll Speed", "scrollspeed", "float", Value(1));
  speed.changeValue = 0.1;
  double hold = 0;
  // Text counts as no number, so the step starts from the default: 1 + 0.1 = 1.1. Starting from
  // zero would give 0.1. The value reached also comes back through hold.
  speed.stepNumber(0.1, hold);
  EXPECT_DOUBLE_EQ(ClientPrefs::gameplaySettings.get("scrollspeed").asNumber(), 1.1);
  EXPECT_DOUBLE_EQ(hold, 1.1);
}

}  // namespace
