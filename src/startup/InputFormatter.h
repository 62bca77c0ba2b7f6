#pragma once
// Short display texts of key codes, as the key-binding screen shows them ("BckSpc", "#+", "Space").
#include <string>

namespace brisko {

class InputFormatter {
 public:
  InputFormatter() = delete;

  // Every integer gives a text: "---" for no key (-1) and for codes without a name.
  static std::string getKeyName(int key);
};

}  // namespace brisko
