/*
 * Ties a settings row to ClientPrefs through the reflection table, looking the static up by name
 * at each read and write. The constructor fills the fields and lets setUp complete them; from then
 * on the inherited stepping and display code reaches the setting through getValue and setValue.
 */
#include "options/Option.h"

#include "kit/Log.h"
#include "kit/Reflect.h"
#include "objects/AttachedText.h"

namespace brisko {

using kit::Value;

namespace {

constexpr const char* kSettings = "ClientPrefs";

// The setting's entry: a static of ClientPrefs that holds a value (its functions are no settings).
const kit::StaticMember* setting(const std::string& variable) {
  const kit::ClassInfo* cls = kit::Reflect::findClass(kSettings);
  const kit::StaticMember* m = cls ? cls->findStatic(variable) : nullptr;
  return m && !m->isMethod ? m : nullptr;
}

}  // namespace

Option::Option(const std::string& name_, const std::string& description_, const std::string& variable_,
               const std::string& type_, Value defaultValue_, std::optional<std::vector<std::string>> options_) {
  name = name_;
  description = description_;
  variable = variable_;
  type = type_;
  defaultValue = std::move(defaultValue_);
  options = std::move(options_);
  // Called from this constructor and not the base one, because setUp uses getValue and setValue,
  // which are pure virtual until Option's own part is under construction.
  setUp();
}

Value Option::getValue() const {
  const kit::StaticMember* m = setting(variable);
  // An unknown name reads as a null value, the same as a setting that holds nothing.
  return m && m->get ? m->get() : Value();
}

bool Option::setValue(const Value& value) {
  const kit::StaticMember* m = setting(variable);
  std::string error;
  if (!m || !m->set) {
    error = "no setting of that name";
  } else if (m->set(value, &error)) {
    return true;
  }
  kit::logMessage("Option \"" + name + "\": " + value.toString() + " not written to the setting \"" + variable +
                  "\" (" + error + ")");
  return false;
}

KIT_REFLECT_CLASS(Option, "options.Option") {
  cls.base<OptionRow>();
  cls.field("showBoyfriend", &Option::showBoyfriend);
  cls.field("description", &Option::description);
  // Missing or non-text arguments fall back to defaults, and a null fifth argument becomes the
  // marker, so setUp picks a default from the type.
  cls.constructor([](std::vector<Value>& a) {
    auto text = [&](size_t i, const std::string& d) { return a.size() > i && a[i].isString() ? a[i].asString() : d; };
    auto opts = OptionRow::optionsFrom(a.size() > 5 ? a[5] : Value());
    return Value::object(std::make_shared<Option>(text(0, "Unknown"), text(1, ""), text(2, ""), text(3, "bool"),
                                                  a.size() > 4 && !a[4].isNull() ? a[4] : Value(OptionRow::kNoDefault),
                                                  std::move(opts)));
  });
}

}  // namespace brisko
