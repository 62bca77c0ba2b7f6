#pragma once
// One row of a settings page: a ClientPrefs setting reached by its name, with the label and help
// text shown for it. The page draws the row and handles its keys; the row reads and writes the
// setting and describes how it is changed and shown.
#include <optional>
#include <string>
#include <vector>

#include "kit/Value.h"
#include "options/OptionRow.h"

namespace brisko {

class Option : public OptionRow {
 public:
  // A row for the setting `variable`. Without a default (the marker text) the type picks one; a
  // setting that holds nothing yet starts at the default.
  Option(const std::string& name, const std::string& description = "", const std::string& variable = "",
         const std::string& type = "bool", kit::Value defaultValue = kit::Value(kNoDefault),
         std::optional<std::vector<std::string>> options = std::nullopt);

  bool showBoyfriend = false;  // the page shows its preview character while this row is selected
  std::string description;

  // The ClientPrefs setting named `variable`; none when no setting has that name.
  kit::Value getValue() const override;
  // Converted to the setting's own type; a name that is no setting, or a value of the wrong kind,
  // is refused with a logged line.
  bool setValue(const kit::Value& value) override;
};

}  // namespace brisko
