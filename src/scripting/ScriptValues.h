#pragma once
// Values scripts hand in: colours from texts, and numbers checked before they reach the game.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "kit/Color.h"
#include "scripting/BriskoLua.h"
#include "scripting/LuaHelper.h"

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

// A number argument read raw, so that NaN stays NaN for `allFinite`; null gives the fallback.
inline double rawNumber(const LuaArgs& a, size_t i, double fallback) {
  const kit::Value& v = a.value(i);
  if (v.isNull()) return fallback;
  return v.asNumber(std::nan(""));
}

// True when every value is finite; otherwise a debug line (in the script's debug mode) naming the
// function, which then does nothing.
inline bool allFinite(BriskoLua& self, const char* function, std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) {
      self.luaTrace(std::string(function) + ": a number is not finite; nothing was done");
      return false;
    }
  return true;
}

// The script function removeFromGroup on `owner`'s member `member`: a group's element `index` leaves
// the group (killed and destroyed unless `dontDestroy`); for a list, its first entry equal to entry
// `index` goes and the shortened list is written back. A null owner, a missing element or a member
// that is neither does nothing.
void removeFromGroupOf(const kit::Value& owner, const std::string& member, int index, bool dontDestroy);

}  // namespace brisko
