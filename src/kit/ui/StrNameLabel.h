#pragma once
// One entry of a list widget (the UI kit's StrNameLabel): an id, called `name`, and the text shown,
// `label`.
#include <string>

namespace kit {

struct StrNameLabel {
  std::string name;
  std::string label;

  bool operator==(const StrNameLabel&) const = default;
};

}  // namespace kit
