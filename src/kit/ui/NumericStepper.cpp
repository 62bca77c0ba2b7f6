/*
 * Joins a text field and two buttons into a bounded number input. Clicks reach step and typing
 * reaches edited; both go through setValue, which limits the number and rewrites the field, and
 * then through raisePair, which reports it. Code that calls the setters directly takes the same
 * path without the events. The unrounded number is kept in value_, and the text is derived from it
 * by decimalize.
 */
#include "kit/ui/NumericStepper.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "kit/Reflect.h"
#include "kit/ui/NineSliceSprite.h"

namespace kit {

namespace {

constexpr const char* kThinButton = "flixel/flixel-ui/img/button_thin.png";
constexpr NineSliceSprite::Slice kThinSlice{6, 6, 11, 11};
constexpr const char* kPlusMark = "flixel/flixel-ui/img/plus_mark.png";
constexpr const char* kMinusMark = "flixel/flixel-ui/img/minus_mark.png";
constexpr double kFieldWidth = 25;

std::shared_ptr<UITypedButton> markedButton(const char* markPath) {
  auto mark = std::make_shared<Sprite>();
  mark->loadGraphic(NineSliceSprite::loadSource(markPath));
  auto b = std::make_shared<UISpriteButton>(0, 0, mark);
  // One skin serves all three stacked states. The 20 × 20 size is provisional, since the
  // constructor resizes the buttons to fit the field.
  b->loadSkins(ButtonSkin::stacked(kThinButton, kThinButton, kThinButton, kThinSlice), std::nullopt, 20, 20);
  return b;
}

}  // namespace

NumericStepper::NumericStepper(double x, double y, double stepSizeIn, double defaultValue, double minIn, double maxIn,
                               int decimalsIn, Stack stack, std::shared_ptr<InputText> textField,
                               std::shared_ptr<UITypedButton> buttonPlus, std::shared_ptr<UITypedButton> buttonMinus,
                               bool percent)
    : UIGroup(x, y), stepSize(stepSizeIn), min_(minIn), max_(maxIn), decimals_(decimalsIn < 0 ? 0 : decimalsIn),
      isPercent_(percent) {
  text_field = textField ? std::move(textField) : std::make_shared<InputText>(0, 0, kFieldWidth, "", 8);
  button_plus = buttonPlus ? std::move(buttonPlus) : markedButton(kPlusMark);
  button_minus = buttonMinus ? std::move(buttonMinus) : markedButton(kMinusMark);
  text_field->broadcastToFlxUI = false;
  button_plus->broadcastToFlxUI = false;
  button_minus->broadcastToFlxUI = false;

  // The parts are placed relative to the stepper, then added.
  const double side = text_field->height + 2;
  const double right = text_field->x + text_field->width + 1;
  if (stack == Stack::Horizontal) {
    button_plus->resize(side, side);
    button_minus->resize(side, side);
    button_plus->setPosition(right, text_field->y - 1);
    button_minus->setPosition(button_plus->x + button_plus->width, button_plus->y);
  } else {
    const double half = std::floor(side / 2);
    button_plus->resize(side, half);
    button_minus->resize(side, half);
    button_plus->setPosition(right, text_field->y - 1);
    button_minus->setPosition(right, button_plus->y + button_plus->height);
  }

  // The parts are shared and may outlive the stepper, while their callbacks hold a bare pointer to
  // it. life_ goes away with the stepper, so the check must come before any member is touched.
  std::weak_ptr<int> life = life_;
  text_field->callback = [this, life](const std::string& text, const std::string&) {
    if (!life.expired()) edited(text);
  };
  button_plus->onUp.callback = [this, life] {
    // stepSize is read at the click, so a later change to it takes effect without rewiring the
    // button.
    if (!life.expired()) step(stepSize);
  };
  button_minus->onUp.callback = [this, life] {
    if (!life.expired()) step(-stepSize);
  };
  add(text_field);
  add(button_plus);
  add(button_minus);
  // Comes last because it needs the bounds and the field: it limits the default and writes the
  // first text.
  setValue(defaultValue);
}

std::string NumericStepper::decimalize(double v, int decimals) {
  const double scale = std::pow(10.0, decimals < 0 ? 0 : decimals);
  // With one decimal, 1.25 gives floor(13.0) / 10 = 1.3, while -1.25 gives floor(-12.0) / 10 =
  // -1.2.
  double r = std::floor(v * scale + 0.5) / scale;  // halves round up
  // A huge number of decimals makes the scale infinite and the quotient NaN; the unrounded value
  // is used then.
  if (!std::isfinite(r)) r = v;
  if (r == 0) r = 0;  // no "-0"
  char buf[64];
  // Without a format, to_chars picks the shorter of plain and exponent notation, so 100000 becomes
  // "1e+05", which parseLeadingNumber can read back. The longest double takes 24 characters, so
  // the buffer suffices.
  auto res = std::to_chars(buf, buf + sizeof buf, r);
  return std::string(buf, res.ptr);
}

bool NumericStepper::parseLeadingNumber(const std::string& text, double& out) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign is taken off by hand because from_chars does not accept a leading plus.
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t body = i;
  size_t digits = 0;
  auto digitsFrom = [&] {
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      ++i;
      ++digits;
    }
  };
  digitsFrom();
  if (i < n && text[i] == '.') {
    ++i;
    digitsFrom();
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." pass while "-" and
  // "." fail.
  if (digits == 0) return false;
  // An exponent counts only with its digits ("2e" reads as 2).
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < n && text[j] >= '0' && text[j] <= '9') {
      while (j < n && text[j] >= '0' && text[j] <= '9') ++j;
      i = j;
    }
  }
  // from_chars wants a digit before the point.
  const std::string number = (text[body] == '.' ? std::string("0") : std::string()) + text.substr(body, i - body);
  double v = 0;
  auto res = std::from_chars(number.data(), number.data() + number.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    v = HUGE_VAL;
  } else if (res.ec != std::errc()) {
    return false;
  }
  // Written only on success; a caller's variable is untouched when false is returned.
  out = negative ? -v : v;
  return true;
}

void NumericStepper::setValue(double v) {
  if (std::isnan(v)) return;
  // The maximum is tested last and so wins if the bounds cross: with min 10 and max 5, a value of
  // 7 goes to 10 and ends at 5.
  if (v < min_) v = min_;
  if (v > max_) v = max_;
  value_ = v;
  showValue();
}

void NumericStepper::setMin(double m) {
  if (std::isnan(m)) return;
  min_ = m;
  // Setting the same value again pulls it inside the new bound and refreshes the text: a value of
  // 0 becomes 5 after setMin(5). No event is raised.
  setValue(value_);
}

void NumericStepper::setMax(double m) {
  if (std::isnan(m)) return;
  max_ = m;
  setValue(value_);
}

void NumericStepper::setDecimals(int d) {
  decimals_ = d < 0 ? 0 : d;
  showValue();
}

void NumericStepper::setIsPercent(bool on) {
  isPercent_ = on;
  showValue();
}

void NumericStepper::showValue() {
  if (!text_field) return;
  // Only the text is scaled: a value of 0.25 shows as "25%" and stays 0.25.
  text_field->setText(isPercent_ ? decimalize(value_ * 100, decimals_) + "%" : decimalize(value_, decimals_));
}

void NumericStepper::step(double by) {
  // At a maximum of 999, a step of 1 is cut back to 999, and both events still carry 999.
  setValue(value_ + by);
  raisePair(CLICK_EVENT);
}

void NumericStepper::edited(const std::string& text) {
  double v = min_;  // an emptied field counts as the minimum
  if (!text.empty()) {
    // "1.5." has two points, so it is not held back and reads as 1.5.
    if (std::count(text.begin(), text.end(), '.') == 1 && text.back() == '.') return;  // "1." waits for more
    if (!parseLeadingNumber(text, v)) return;  // no number: the value stays, nothing is raised
  }
  setValue(v);
  raisePair(EDIT_EVENT);
}

void NumericStepper::raisePair(const char* first) {
  // Whoever hears the first event may drop the stepper: what the second needs is taken now.
  auto keep = weak_from_this().lock();
  const UIWidget widget = *this;
  // Both events carry this number, even if a listener to the first one sets another value.
  const Value data(value_);
  ui::raise(widget, first, this, data);
  ui::raise(widget, CHANGE_EVENT, this, data);
}

KIT_REFLECT_CLASS(kit::NumericStepper, "flixel.addons.ui.FlxUINumericStepper") {
  cls.base<kit::UIGroup>();
  // Writes to these properties go through the setters, so limits and the shown text stay in step.
  cls.property("value", [](kit::NumericStepper& s) { return s.value(); },
               [](kit::NumericStepper& s, double v) { s.setValue(v); });
  cls.property("min", [](kit::NumericStepper& s) { return s.min(); }, [](kit::NumericStepper& s, double v) { s.setMin(v); });
  cls.property("max", [](kit::NumericStepper& s) { return s.max(); }, [](kit::NumericStepper& s, double v) { s.setMax(v); });
  cls.property("decimals", [](kit::NumericStepper& s) { return s.decimals(); },
               [](kit::NumericStepper& s, int d) { s.setDecimals(d); });
  cls.property("isPercent", [](kit::NumericStepper& s) { return s.isPercent(); },
               [](kit::NumericStepper& s, bool on) { s.setIsPercent(on); });
  cls.field("stepSize", &kit::NumericStepper::stepSize);
  cls.readonly("text_field", [](kit::NumericStepper& s) { return kit::Value::object(s.text_field); });
}

}  // namespace kit
