#pragma once
// JSON text to kit::Value and back.
//
// Reading takes UTF-8 with or without a byte-order mark, keeps int versus float as written (an integer
// too large for 64 bits becomes a float), keeps the keys' order, and for duplicate keys keeps the last
// value. Limits keep a hostile file from exhausting memory. Writing is compact, or indented with one tab
// per level as the game's editors save files; keys in insertion order; a float is written so that it
// reads back as a float ("1.0"); NaN, infinities, objects and functions are written as null.
#include <cstddef>
#include <string>
#include <string_view>

#include "kit/Value.h"
#include "platform/FileRead.h"

namespace kit {

struct JsonError {
  std::string message;  // "<what went wrong> at line L, column C"
  int line = 0;         // 1-based; 0 when the error has no position (text too large)
  int column = 0;       // 1-based, in characters
};

struct JsonLimits {
  size_t maxBytes = platform::kMaxDataFileBytes;  // 64 MiB of text
  int maxDepth = 512;                   // nested arrays and objects
  size_t maxValues = size_t(8) << 20;   // values of all kinds together
};

// On failure returns null and fills `error`.
Value parseJson(std::string_view text, JsonError* error = nullptr);
bool parseJson(std::string_view text, Value& out, JsonError& error);
bool parseJson(std::string_view text, Value& out, JsonError& error, const JsonLimits& limits);

std::string toJson(const Value& v, bool pretty = false);
// Appends to `out`.
void writeJson(const Value& v, std::string& out, bool pretty = false);

}  // namespace kit
