#pragma once
// UTF-8 helpers shared by the text classes: decoding (invalid bytes become U+FFFD) and encoding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

void decodeUtf8(const std::string& s, std::vector<uint32_t>& out);
void appendUtf8(std::string& out, uint32_t cp);
size_t utf8Length(const std::string& s);
// The first `count` characters of `s` (whole characters, never a cut sequence).
std::string utf8Prefix(const std::string& s, size_t count);

}  // namespace kit
