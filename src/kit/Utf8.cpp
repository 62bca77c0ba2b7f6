/*
 * Converts between UTF-8 bytes and code points, and counts or cuts strings by character. Decoding
 * checks the continuation bytes, while counting and cutting both step by the lead byte alone
 * through seqLength, so a length from one is a valid count for the other. No function keeps state
 * between calls.
 */
#include "kit/Utf8.h"

#include <algorithm>

namespace kit {

void decodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned c = p[i];
    uint32_t cp;
    int extra;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Index i + extra is the last byte needed: with n = 3, a three-byte lead passes at i = 0 but
    // not at i = 1.
    if (i + static_cast<size_t>(extra) >= n) {  // cut short at the end
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned cc = p[i + static_cast<size_t>(k)];
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips the lead byte alone, so the byte that broke the sequence is read afresh: C3 41 gives
      // U+FFFD, then 'A'.
      ++i;
      continue;
    }
    // The four-byte form can carry values up to 0x1FFFFF, past the last code point.
    out.push_back(cp > 0x10FFFF ? 0xFFFD : cp);
    i += static_cast<size_t>(extra) + 1;
  }
}

// Appends without clearing `out`, unlike decodeUtf8.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {
// Length in bytes of the UTF-8 sequence starting with `c` (1 for stray bytes).
size_t seqLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}
}  // namespace

size_t utf8Length(const std::string& s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++count) i += seqLength(static_cast<unsigned char>(s[i]));
  return count;
}

std::string utf8Prefix(const std::string& s, size_t count) {
  size_t i = 0;
  for (size_t k = 0; k < count && i < s.size(); ++k) i += seqLength(static_cast<unsigned char>(s[i]));
  // A sequence cut short at the end can carry i past the size.
  return s.substr(0, std::min(i, s.size()));
}

}  // namespace kit
