/*
 * Holds the value logic of a settings row, independent of where the value is kept. Key handlers go
 * through stepNumber, runNumber or cycleOption, which work out a new value and pass it to the
 * virtual setValue; displayText reads it back through getValue. Decisions by type go through
 * get_type, so loosely written type names work. Changing a value here does not run onChange; that
 * happens only through change().
 */
#include "options/OptionRow.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "kit/Reflect.h"
#include "objects/AttachedText.h"

namespace brisko {

using kit::Value;

namespace {

// The searched text must not be empty, as an empty match would be found again without end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Skips past the inserted text, so a replacement that contains the searched text is not
    // expanded again.
    at += to.size();
  }
}

}  // namespace

OptionRow::~OptionRow() = default;

void OptionRow::change() {
  if (onChange) onChange();
}

// Trims and lower-cases first, so " Integer " gives "int". The casts to unsigned char are needed
// because the ctype functions are undefined for negative char values.
std::string OptionRow::normaliseType(const std::string& given) {
  size_t b = 0, e = given.size();
  while (b < e && std::isspace(static_cast<unsigned char>(given[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(given[e - 1]))) --e;
  std::string t = given.substr(b, e - b);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "int" || t == "float" || t == "percent" || t == "string") return t;
  if (t == "integer") return "int";
  if (t == "str") return "string";
  if (t == "fl") return "float";
  return "bool";
}

std::optional<std::vector<std::string>> OptionRow::optionsFrom(const Value& list) {
  if (!list.isArray()) return std::nullopt;
  std::vector<std::string> out;
  for (const Value& v : *list.arrayItems()) out.push_back(v.toString());
  return out;
}

const std::string& OptionRow::get_type() {
  type = normaliseType(type);
  return type;
}

void OptionRow::setText(const std::string& text) {
  if (child) child->changeText(text);
}

std::string OptionRow::valueText(const Value& v) {
  switch (v.type()) {
    case Value::Type::Int: return std::to_string(v.asInt());
    case Value::Type::Float: {
      char buf[64];
      // Fifteen digits hide binary rounding noise: 0.1 + 0.2 is shown as 0.3.
      std::snprintf(buf, sizeof buf, "%.15g", v.asNumber());
      return buf;
    }
    case Value::Type::Bool: return v.asBool() ? "true" : "false";
    default: return v.toString();
  }
}

std::string OptionRow::displayText() {
  std::string text = displayFormat;
  Value v = getValue();
  // Only the local copy is scaled: a stored 0.29 is shown as 29 while the setting keeps 0.29.
  if (get_type() == "percent" && v.isNumber()) v = v.isInt() ? Value(v.asInt() * 100) : Value(v.asNumber() * 100);
  replaceAll(text, "%v", valueText(v));
  replaceAll(text, "%d", valueText(defaultValue));
  return text;
}

double OptionRow::clamped(double value) const {
  if (minValue && *minValue > value) return *minValue;
  if (maxValue && value > *maxValue) return *maxValue;
  return value;
}

// Halves go up. With two decimals, 0.567 becomes 56.7, then floor(57.2) = 57, then 0.57. Types
// other than numbers pass through unchanged.
double OptionRow::rounded(double value) {
  const std::string& t = get_type();
  if (t == "int") return std::floor(value + 0.5);
  if (t == "float" || t == "percent") {
    const double scale = std::pow(10.0, decimals);
    return std::floor(value * scale + 0.5) / scale;
  }
  return value;
}

Value OptionRow::storedNumber(double value) {
  // The cast cuts off the fraction, so callers round first; an unrounded 10.9 would be stored as
  // 10.
  return get_type() == "int" ? Value(static_cast<long long>(value)) : Value(value);
}

void OptionRow::stepNumber(double step, double& holdValue) {
  const Value current = getValue();
  const double from = current.isNumber() ? current.asNumber() : defaultValue.asNumber();
  // Clamped before rounding: on a percent row, 0.98 plus a step of 0.05 gives 1.03, which is held
  // at 1.
  holdValue = rounded(clamped(from + step));
  setValue(storedNumber(holdValue));
}

void OptionRow::runNumber(double delta, double& holdValue) {
  holdValue = clamped(holdValue + delta);
  setValue(storedNumber(rounded(holdValue)));
}

void OptionRow::cycleOption(int direction) {
  if (!options || options->empty()) return;
  const int count = static_cast<int>(options->size());
  int next = curOption + direction;
  // An index of -1, left by restoreDefault when nothing matched, also works: next goes to 0 and
  // previous to the last option.
  if (next < 0) next = count - 1;
  if (next >= count) next = 0;
  curOption = next;
  setValue(Value((*options)[static_cast<size_t>(next)]));
}

void OptionRow::restoreDefault() {
  setValue(defaultValue);
  if (get_type() != "string") return;
  curOption = -1;
  // Read back from the store and not taken from defaultValue, so the index follows what was really
  // kept.
  const Value v = getValue();
  if (!options || !v.isString()) return;
  for (size_t i = 0; i < options->size(); ++i)
    if ((*options)[i] == v.stringView()) {
      curOption = static_cast<int>(i);
      return;
    }
}

void OptionRow::setUp() {
  const std::string t = get_type();
  // Only the marker text is replaced; a default given by the caller is kept as it is.
  if (defaultValue.isString() && defaultValue.stringView() == kNoDefault) {
    if (t == "bool") {
      defaultValue = Value(false);
    } else if (t == "int" || t == "float") {
      defaultValue = Value(0);
    } else if (t == "percent") {
      defaultValue = Value(1);
    } else if (t == "string") {
      defaultValue = options && !options->empty() ? Value(options->front()) : Value("");
    }
  }
  // Has to follow the choice of default, or the marker text itself could be written to an empty
  // store.
  if (getValue().isNull()) setValue(defaultValue);

  // Overwrites limits, step, speed and format, so a page that wants other values for a percent row
  // must set them after construction.
  if (t == "percent") {
    displayFormat = "%v%";
    changeValue = 0.01;
    minValue = 0;
    maxValue = 1;
    scrollSpeed = 0.5;
    decimals = 2;
  } else if (t == "string" && options) {
    const Value current = getValue();
    // Without a match curOption keeps its initial 0, unlike restoreDefault, which leaves -1.
    for (size_t i = 0; i < options->size(); ++i) {
      if (current.isString() && current.stringView() == (*options)[i]) {
        curOption = static_cast<int>(i);
        break;
      }
    }
  }
}

KIT_REFLECT_CLASS(OptionRow, "options.OptionRow") {
  using R = OptionRow;
  // Writing keeps the text as given; it is normalised at the next read.
  cls.property(
      "type", [](R& o) { return o.get_type(); }, [](R& o, const std::string& t) { o.type = t; });
  cls.field("scrollSpeed", &R::scrollSpeed);
  cls.field("variable", &R::variable);
  cls.field("defaultValue", &R::defaultValue);
  cls.field("curOption", &R::curOption);
  cls.field("options", &R::options);
  cls.field("changeValue", &R::changeValue);
  cls.field("minValue", &R::minValue);
  cls.field("maxValue", &R::maxValue);
  cls.field("decimals", &R::decimals);
  cls.field("displayFormat", &R::displayFormat);
  cls.field("name", &R::name);
  // Write-only in effect: reading gives null.
  cls.property(
      "text", [](R&) { return Value(); }, [](R& o, const std::string& t) { o.setText(t); });
  cls.method("getValue", [](R& o, std::vector<Value>&) { return o.getValue(); });
  cls.method("setValue", [](R& o, std::vector<Value>& a) { o.setValue(a.empty() ? Value() : a[0]); });
  cls.method("change", [](R& o, std::vector<Value>&) { o.change(); });
}

}  // namespace brisko
