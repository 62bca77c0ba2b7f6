#pragma once
// One row of the gameplay modifiers: its value lives in ClientPrefs::gameplaySettings under
// `variable`. Kind, steps, limits and value text are those of every settings row.
#include <optional>
#include <string>
#include <vector>

#include "kit/Value.h"
#include "options/OptionRow.h"

namespace brisko {

class GameplayOption : public OptionRow {
 public:
  // An absent key is filled with the default.
  GameplayOption(const std::string& name, const std::string& variable, const std::string& type = "bool",
                 kit::Value defaultValue = kit::Value(kNoDefault),
                 std::optional<std::vector<std::string>> options = std::nullopt);

  // The map's value, none when the key is absent.
  kit::Value getValue() const override;
  // Stored in the map (written to disk when the settings are saved).
  bool setValue(const kit::Value& value) override;
};

}  // namespace brisko
