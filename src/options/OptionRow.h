#pragma once
// What every settings row shares, whatever store holds its value: the label, the kind of value and
// its normalised name, the limits and steps for the left/right keys, the display format and the
// value text beside the label, and the function run after a change. `Option` keeps its value in a
// setting of ClientPrefs; the gameplay modifiers' row keeps it in the modifiers map.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Value.h"

namespace brisko {

class AttachedText;

class OptionRow {
 public:
  // The text given as default when none was chosen: the row picks one from its type.
  static constexpr const char* kNoDefault = "null variable value";

  virtual ~OptionRow();

  std::shared_ptr<AttachedText> child;  // the value text beside the label (none for yes/no rows)
  std::function<void()> onChange;
  std::string type = "bool";  // as written; read it through get_type()
  double scrollSpeed = 50;    // change per second while left/right is held
  std::string variable;
  kit::Value defaultValue;
  int curOption = 0;  // "string" rows: index of the value in `options`
  std::optional<std::vector<std::string>> options;
  double changeValue = 1;
  std::optional<double> minValue;  // none: no lower limit
  std::optional<double> maxValue;  // none: no upper limit
  int decimals = 1;
  std::string displayFormat = "%v";  // "%v" the value, "%d" the default
  std::string name = "Unknown";

  // The current value; none when the store holds nothing under `variable`.
  virtual kit::Value getValue() const = 0;
  // Writes the value; false (with a logged line) when the store refuses it.
  virtual bool setValue(const kit::Value& value) = 0;

  void setChild(std::shared_ptr<AttachedText> text) { child = std::move(text); }
  // Runs the change function, when there is one.
  void change();
  // The type in its canonical lower-case name ("int", "float", "percent", "string", or "bool"
  // for anything else), stored back into `type`.
  const std::string& get_type();
  // Replaces the value text's letters; nothing without a value text.
  void setText(const std::string& text);
  // The value as shown: the display format with "%v" and "%d" replaced (percent rows × 100).
  std::string displayText();

  // A number row's value kept within its limits (each limit only when it is set).
  double clamped(double value) const;
  // Rounded as the row stores it: to a whole number for "int", to `decimals` places otherwise.
  double rounded(double value);

  // What the left/right keys do, shared by every page of rows. A number row steps from its value
  // (from its default when the value is no number): `holdValue` becomes the stepped, clamped and
  // rounded value, which is stored.
  void stepNumber(double step, double& holdValue);
  // A held key's run: `holdValue` moves by `delta` within the limits and keeps its fraction; the
  // stored value is rounded.
  void runNumber(double delta, double& holdValue);
  // A string row moves to the previous (-1) or next (+1) option, wrapping at both ends.
  void cycleOption(int direction);
  // Back to the default (a string row also finds its index again, -1 when the default is not
  // among the options).
  void restoreDefault();
  // The value as stored for this row's type: a whole number for "int" rows.
  kit::Value storedNumber(double value);

  static std::string normaliseType(const std::string& type);
  // A list of options as scripts give it (an array; each entry as text); none for anything else.
  static std::optional<std::vector<std::string>> optionsFrom(const kit::Value& list);
  // A value as text: integers plainly, reals with at most 15 significant digits, booleans as
  // "true"/"false".
  static std::string valueText(const kit::Value& value);

 protected:
  // What the constructor of a row does once its fields are given: a default chosen from the type
  // when none was, an empty store filled with the default, the percent set-up and the string
  // row's index.
  void setUp();
};

}  // namespace brisko
