/*
 * Packs a colour into one unsigned integer, alpha in the top byte, then red, green and blue, with
 * constexpr helpers to split and rebuild it.
 */
#pragma once
// Colours are 32-bit ARGB integers, as the framework's colour type.
#include <cstdint>

namespace kit {

using Color = uint32_t;

namespace colors {
constexpr Color TRANSPARENT = 0x00000000;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color GRAY = 0xFF808080;
constexpr Color BLACK = 0xFF000000;
constexpr Color GREEN = 0xFF008000;
constexpr Color LIME = 0xFF00FF00;
constexpr Color YELLOW = 0xFFFFFF00;
constexpr Color ORANGE = 0xFFFFA500;
constexpr Color RED = 0xFFFF0000;
constexpr Color PURPLE = 0xFF800080;
constexpr Color BLUE = 0xFF0000FF;
constexpr Color BROWN = 0xFF8B4513;
constexpr Color PINK = 0xFFFFC0CB;
constexpr Color MAGENTA = 0xFFFF00FF;
constexpr Color CYAN = 0xFF00FFFF;
}  // namespace colors

inline constexpr int alphaOf(Color c) { return static_cast<int>((c >> 24) & 0xFF); }
inline constexpr int redOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }
inline constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
inline constexpr int blueOf(Color c) { return static_cast<int>(c & 0xFF); }
// Each channel is masked to its low 8 bits, not clamped: 256 becomes 0 and -1 becomes 255. Clamp
// first where values can leave 0..255.
inline constexpr Color argb(int a, int r, int g, int b) {
  // Casting before the shift keeps alpha of 128 or more out of the sign bit of int.
  return (static_cast<Color>(a & 0xFF) << 24) | (static_cast<Color>(r & 0xFF) << 16) |
         (static_cast<Color>(g & 0xFF) << 8) | static_cast<Color>(b & 0xFF);
}

}  // namespace kit
