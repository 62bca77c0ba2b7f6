#pragma once
// Texts scripts hand in for values: colours.
#include <cstdint>
#include <string_view>

#include "kit/Color.h"

namespace brisko {

// A colour text as scripts write it: "0x" then hexadecimal digits, read as far as they go into 32
// bits (eight digits give alpha and RGB, six give RGB with alpha 0); any other text is read as if
// "0xff" stood in front of it, so "FF0000" is opaque red and "red" reads only the prefix (255).
inline kit::Color parseColorText(std::string_view text) {
  uint32_t value = 0xFF;
  std::string_view digits = text;
  if (text.substr(0, 2) == "0x") {
    value = 0;
    digits = text.substr(2);
  }
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    value = (value << 4) | static_cast<uint32_t>(d);
  }
  return value;
}

}  // namespace brisko
