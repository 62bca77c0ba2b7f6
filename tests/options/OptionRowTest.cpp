// Settings rows: the default picked from the type, the kind of value and its normalised name, how
// a value is shown, and a row whose name matches no setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Log.h"
#include "kit/Value.h"
#include "options/Option.h"
#include "startup/ClientPrefs.h"

using brisko::ClientPrefs;
using brisko::Option;
using brisko::OptionRow;
using kit::Value;

namespace {

// A row over a plain map, as the gameplay modifiers keep theirs: a key may be absent.
class MapRow : public OptionRow {
 public:
  // The fields must be filled before setUp(), which reads them and may store a default. It is
  // called from this body because virtual calls reach this class's getValue and setValue only once
  // the base is built and store_ is bound. The map is held by reference and has to outlive the
  // row.
  MapRow(Value& store, const std::string& key, const std::string& type_, Value def = Value(kNoDefault),
         std::optional<std::vector<std::string>> opts = std::nullopt)
      : store_(store) {
    variable = key;
    type = type_;
    defaultValue = std::move(def);
    options = std::move(opts);
    setUp();
  }
  Value getValue() const override { return store_.get(variable); }
  // A plain map takes any kind of value, so this never refuses one; refusals are tested with
  // Option rows.
  bool setValue(const Value& v) override {
    store_.set(variable, v);
    return true;
  }

 private:
  Value& store_;
};

class OptionRows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are static, so they are reset both before and after a test to keep one from
    // leaking into the next.
    ClientPrefs::resetToDefaults();
    kit::setLogSink([this](const std::string& m) { messages.push_back(m); });
  }
  void TearDown() override {
    // The sink captured this fixture, so it is removed before the fixture is destroyed.
    kit::setLogSink({});
    ClientPrefs::resetToDefaults();
  }
  std::vector<std::string> messages;
};

TEST_F(OptionRows, TheTypeTextIsReadInItsCanonicalName) {
  // Case and surrounding white space do not matter and short forms are accepted. A text that
  // matches no known type, the empty one included, reads as bool.
  const struct {
    const char* given;
    const char* read;
  } cases[] = {
      {"int", "int"},       {"INTEGER", "int"},   {" str ", "string"}, {"Fl", "float"},    {"Float", "float"},
      {"percent", "percent"}, {"\tString\n", "string"}, {"bool", "bool"}, {"number", "bool"}, {"", "bool"},
  };
  for (const auto& c : cases) {
    Value store = Value::map();
    MapRow row(store, "k", c.given);
    EXPECT_EQ(row.get_type(), c.read) << '"' << c.given << '"';
    EXPECT_EQ(row.type, c.read) << "stored back";
  }
}

TEST_F(OptionRows, AnAbsentValueStartsAtTheDefaultTheTypePicks) {
  // A percent row starts at 1, which is shown as 100%. A string row takes the first option, "b"
  // here although "a" sorts before it, and the empty text if there is none.
  const struct {
    const char* type;
    std::optional<std::vector<std::string>> options;
    Value expected;
  } cases[] = {
      {"bool", std::nullopt, Value(false)},
      {"int", std::nullopt, Value(0)},
      {"float", std::nullopt, Value(0)},
      {"percent", std::nullopt, Value(1)},
      {"string", std::vector<std::string>{"b", "a"}, Value("b")},
      {"string", std::vector<std::string>{}, Value("")},
      {"string", std::nullopt, Value("")},
  };
  for (const auto& c : cases) {
    Value store = Value::map();
    MapRow row(store, "k", c.type, Value(OptionRow::kNoDefault), c.options);
    EXPECT_EQ(row.defaultValue, c.expected) << c.type;
    // The kind is checked as well as the value: a float row's default is the same integer 0 as an
    // int row's.
    EXPECT_EQ(row.defaultValue.type(), c.expected.type()) << c.type;
    EXPECT_EQ(store.get("k"), c.expected) << "the absent value takes the default: " << c.type;
  }
  // A value already held is kept; a given default is kept as given.
  Value store = Value::map();
  // Stored before the row is built, because building is the moment when a default could replace
  // it.
  store.set("k", Value(7));
  MapRow row(store, "k", "int", Value(3));
  EXPECT_EQ(store.get("k"), Value(7));
  EXPECT_EQ(row.defaultValue, Value(3));
}

TEST_F(OptionRows, PercentAndStringRowsSetThemselvesUp) {
  Value store = Value::map();
  store.set("p", Value(0.85));
  MapRow percent(store, "p", "percent");
  EXPECT_EQ(percent.displayFormat, "%v%");
  EXPECT_DOUBLE_EQ(percent.changeValue, 0.01);
  EXPECT_EQ(percent.minValue, 0);
  EXPECT_EQ(percent.maxValue, 1);
  EXPECT_DOUBLE_EQ(percent.scrollSpeed, 0.5);
  EXPECT_EQ(percent.decimals, 2);
  // The value is kept as a fraction and multiplied by 100 only for showing.
  EXPECT_EQ(percent.displayText(), "85%");

  // Other rows keep the plain start values, without limits.
  MapRow number(store, "n", "float");
  EXPECT_EQ(number.displayFormat, "%v");
  EXPECT_DOUBLE_EQ(number.changeValue, 1);
  // An empty limit means none at all, which is not the same as the percent row's lower limit of 0.
  EXPECT_FALSE(number.minValue);
  EXPECT_FALSE(number.maxValue);
  EXPECT_DOUBLE_EQ(number.scrollSpeed, 50);
  EXPECT_EQ(number.decimals, 1);

  const std::vector<std::string> bars{"Time Left", "Time Elapsed", "Song Name", "Disabled"};
  ClientPrefs::timeBarType = "Song Name";
  // The position is looked up while the row is built, so the setting has to be in place by then:
  // "Song Name" is at index 2. A text not in the list gives index 0.
  EXPECT_EQ(Option("Time Bar:", "", "timeBarType", "string", Value("Time Left"), bars).curOption, 2);
  ClientPrefs::timeBarType = "Hidden";
  Option unknown("Time Bar:", "", "timeBarType", "string", Value("Time Left"), bars);
  EXPECT_EQ(unknown.curOption, 0);
  EXPECT_EQ(ClientPrefs::timeBarType, "Hidden") << "an unlisted value is kept";
}

TEST_F(OptionRows, ValuesAreShownThroughTheFormat) {
  // In a format, %v stands for the value and %d for the default, and a repeated %v is filled in
  // each time. The percent sign comes from the format alone: 0.3 with a bare "%v" shows 30. Reals
  // are shown rounded, so 0.1 + 0.2 reads 0.3.
  const struct {
    const char* type;
    const char* format;
    Value value;
    Value def;
    const char* shown;
  } cases[] = {
      {"int", "%v FPS", Value(120), Value(60), "120 FPS"},
      {"int", "%vms", Value(-5), Value(0), "-5ms"},
      {"float", "x%v", Value(1), Value(1), "x1"},
      {"float", "x%v", Value(1.0), Value(1.0), "x1"},
      {"float", "%v", Value(1.6), Value(1), "1.6"},
      {"float", "%v", Value(0.1 + 0.2), Value(1), "0.3"},
      {"float", "%v", Value(9.9), Value(10), "9.9"},
      {"percent", "%v%", Value(0.85), Value(1), "85%"},
      {"percent", "%v", Value(0.3), Value(1), "30"},
      {"percent", "%v%", Value(1), Value(1), "100%"},
      {"float", "%v of %d, %v", Value(2.5), Value(10), "2.5 of 10, 2.5"},
      {"bool", "%v/%d", Value(true), Value(false), "true/false"},
      {"string", "<%v>", Value("Time Left"), Value("Disabled"), "<Time Left>"},
  };
  for (const auto& c : cases) {
    Value store = Value::map();
    store.set("k", c.value);
    MapRow row(store, "k", c.type, c.def);
    row.displayFormat = c.format;
    EXPECT_EQ(row.displayText(), c.shown) << c.format << " " << c.value.toString();
  }
}

TEST_F(OptionRows, ARowOverASettingReadsAndWritesItByName) {
  ClientPrefs::framerate = 60;
  Option fps("Framerate", "", "framerate", "int");
  EXPECT_EQ(fps.getValue(), Value(60));
  EXPECT_EQ(ClientPrefs::framerate, 60) << "kept, not replaced by the default 0";
  fps.displayFormat = "%v FPS";
  EXPECT_EQ(fps.displayText(), "60 FPS");

  // An integral real written into an int setting becomes that integer; a real setting takes an int.
  EXPECT_TRUE(fps.setValue(Value(136.0)));
  EXPECT_EQ(ClientPrefs::framerate, 136);
  // The setting keeps its integer kind after taking a real, so later reads still give an integer.
  EXPECT_TRUE(fps.getValue().isInt());
  Option alpha("Health Bar Transparency", "", "healthBarAlpha", "percent");
  EXPECT_TRUE(alpha.setValue(Value(0)));
  EXPECT_EQ(ClientPrefs::healthBarAlpha, 0.0);

  int changes = 0;
  // A row without a handler must put up with change(), so callers need not look first.
  fps.change();  // nothing to run
  fps.onChange = [&] { ++changes; };
  fps.change();
  EXPECT_EQ(changes, 1);
  // Accepted writes log nothing; a line appears only when one is refused.
  EXPECT_TRUE(messages.empty());
}

TEST_F(OptionRows, ARowWhoseNameIsNoSettingReadsAsNoneAndRefusesWrites) {
  for (const char* variable : {"noSuchSetting", "saveSettings", ""}) {
    // The counts below are for one row, so the lines of the previous name are dropped first.
    messages.clear();
    // Building the row already tries to store the bool default, which gives the first line; the
    // explicit write below gives the second.
    Option row("Ghost", "", variable, "bool");
    EXPECT_TRUE(row.getValue().isNull()) << variable;
    EXPECT_EQ(messages.size(), 1u) << "the start value is refused with one line: " << variable;
    EXPECT_FALSE(row.setValue(Value(true)));
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_NE(messages.back().find("Ghost"), std::string::npos) << messages.back();
    EXPECT_EQ(row.displayText(), "null");
  }
  // A value of the wrong kind for a real setting is refused too, and the setting stays.
  messages.clear();
  // The setting already holds a value, so building this row writes nothing, and the one line
  // counted below comes from the refused text.
  Option splashes("Note Splashes", "", "noteSplashes", "bool", Value(true));
  EXPECT_FALSE(splashes.setValue(Value("yes")));
  EXPECT_TRUE(ClientPrefs::noteSplashes);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(OptionRows, StepsAreClampedOnlyByTheLimitsThatAreSetAndRoundedByType) {
  Value store = Value::map();
  MapRow row(store, "k", "float");
  EXPECT_DOUBLE_EQ(row.clamped(1e9), 1e9) << "no upper limit";
  EXPECT_DOUBLE_EQ(row.clamped(-1e9), -1e9) << "no lower limit";
  row.maxValue = 3;
  EXPECT_DOUBLE_EQ(row.clamped(4), 3);
  // With only the upper limit set, low values still pass through unchanged.
  EXPECT_DOUBLE_EQ(row.clamped(-4), -4);
  row.minValue = 0.5;
  EXPECT_DOUBLE_EQ(row.clamped(-4), 0.5);

  // The decimals count only for float and percent: 1.25 at one decimal gives 1.3. An int row goes
  // to the nearest whole number, -29.6 to -30, and a string row leaves the number alone.
  const struct {
    const char* type;
    int decimals;
    double in, out;
  } cases[] = {
      {"float", 1, 1.25, 1.3}, {"float", 1, 9.94, 9.9}, {"percent", 1, 0.95, 1.0}, {"percent", 2, 0.854, 0.85},
      {"int", 1, 60.5, 61},    {"int", 1, -29.6, -30},  {"string", 1, 1.25, 1.25},
  };
  for (const auto& c : cases) {
    Value s = Value::map();
    MapRow r(s, "k", c.type, Value(0));
    // Set after building, because a percent row sets its own decimals to 2 while it is built.
    r.decimals = c.decimals;
    EXPECT_DOUBLE_EQ(r.rounded(c.in), c.out) << c.type << " " << c.in;
  }
}

}  // namespace
