#pragma once
// A number field with "+" and "−" buttons (the UI kit's numeric stepper).
//
// - `value` is kept inside [min, max] (min tested first); the field shows it rounded to `decimals`
//   places in its shortest form (120 with 3 decimals shows "120", 1.25 with 1 shows "1.3"), times
//   100 and followed by "%" with `isPercent`. The value itself is not rounded. Setting it from code
//   raises nothing.
// - "+" and "−" step by `stepSize` and raise "click_numeric_stepper" then "change_numeric_stepper"
//   with the new value, also at a bound where nothing changed.
// - Typing in the field: an empty text counts as `min`; a text whose only "." is its last character
//   waits for more ("1." can be typed); a text that starts with a number sets the value (the field
//   then shows it as above) and raises "edit_numeric_stepper" then "change_numeric_stepper"; a text
//   that is no number leaves the value as it was and raises nothing.
// - Whoever hears an event may drop the stepper or leave the screen: it stays alive through it and
//   nothing of it is touched after.
#include <memory>
#include <string>

#include "kit/ui/InputText.h"
#include "kit/ui/UIButton.h"
#include "kit/ui/UIGroup.h"

namespace kit {

class NumericStepper : public UIGroup {
 public:
  static constexpr const char* CLICK_EVENT = "click_numeric_stepper";
  static constexpr const char* EDIT_EVENT = "edit_numeric_stepper";
  static constexpr const char* CHANGE_EVENT = "change_numeric_stepper";
  enum class Stack { Horizontal, Vertical };

  // Null parts are made: a 25-pixel field and square buttons with the plus and minus marks.
  NumericStepper(double x = 0, double y = 0, double stepSize = 1, double defaultValue = 0, double min = -999,
                 double max = 999, int decimals = 0, Stack stack = Stack::Horizontal,
                 std::shared_ptr<InputText> textField = nullptr, std::shared_ptr<UITypedButton> buttonPlus = nullptr,
                 std::shared_ptr<UITypedButton> buttonMinus = nullptr, bool isPercent = false);

  double stepSize = 1;
  // The parts; their own events are off (the stepper raises its own).
  std::shared_ptr<InputText> text_field;
  std::shared_ptr<UITypedButton> button_plus, button_minus;

  double value() const { return value_; }
  // Kept inside [min, max]; a value that is no number is refused.
  void setValue(double v);
  double min() const { return min_; }
  void setMin(double m);
  double max() const { return max_; }
  void setMax(double m);
  int decimals() const { return decimals_; }
  void setDecimals(int d);
  bool isPercent() const { return isPercent_; }
  void setIsPercent(bool on);

  // The shortest text of `v` rounded to `decimals` places (no point when the result is whole).
  static std::string decimalize(double v, int decimals);
  // The number at the start of `text` (sign, digits, point, exponent), or false when there is none.
  static bool parseLeadingNumber(const std::string& text, double& out);

 private:
  void step(double by);
  void edited(const std::string& text);
  // Raises `first` then the change event with the value, touching nothing of the stepper after.
  void raisePair(const char* first);
  void showValue();

  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // the parts' callbacks check it
  double value_ = 0;
  double min_ = -999, max_ = 999;
  int decimals_ = 0;
  bool isPercent_ = false;
};

}  // namespace kit
