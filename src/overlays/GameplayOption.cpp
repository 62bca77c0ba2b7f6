/*
 * Connects an option row to one entry of ClientPrefs::gameplaySettings. The row holds no current
 * value of its own: getValue and setValue go to the map under `variable`, so a change made
 * elsewhere shows at the next read. Writing here does not save to disk.
 */
#include "overlays/GameplayOption.h"

#include "kit/Log.h"
#include "kit/Reflect.h"
#include "objects/AttachedText.h"
#include "startup/ClientPrefs.h"

namespace brisko {

using kit::Value;

GameplayOption::GameplayOption(const std::string& name_, const std::string& variable_, const std::string& type_,
                               Value defaultValue_, std::optional<std::vector<std::string>> options_) {
  name = name_;
  variable = variable_;
  type = type_;
  defaultValue = std::move(defaultValue_);
  options = std::move(options_);
  // Runs last, when all five fields are filled in.
  setUp();
}

Value GameplayOption::getValue() const { return ClientPrefs::gameplaySettings.get(variable); }

bool GameplayOption::setValue(const Value& value) {
  // The map is left as it is, and false tells the caller that nothing was stored.
  if (!ClientPrefs::gameplaySettings.isMap()) {
    kit::logMessage("Gameplay modifier \"" + name + "\": the modifiers are no map; " + value.toString() +
                    " not stored");
    return false;
  }
  ClientPrefs::gameplaySettings.set(variable, value);
  return true;
}

KIT_REFLECT_CLASS(GameplayOption, "GameplayOption") {
  using G = GameplayOption;
  cls.base<OptionRow>();
  cls.constructor([](std::vector<Value>& a) {
    // A missing or non-string argument takes its default: ("Speed", 3) gives an empty variable and
    // the type "bool".
    auto text = [&](size_t i, const std::string& d) { return a.size() > i && a[i].isString() ? a[i].asString() : d; };
    auto opts = OptionRow::optionsFrom(a.size() > 4 ? a[4] : Value());
    return Value::object(std::make_shared<G>(text(0, "Unknown"), text(1, ""), text(2, "bool"),
                                             a.size() > 3 && !a[3].isNull() ? a[3] : Value(OptionRow::kNoDefault),
                                             std::move(opts)));
  });
}

}  // namespace brisko
