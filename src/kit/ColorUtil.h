#pragma once
// Colour helpers over the kit's ARGB integers (the framework's FlxColor): construction from RGB,
// HSB, HSL and CMYK, parsing of "#RRGGBB" / "0xAARRGGBB" / colour names, interpolation, hex text,
// channel and hue/saturation/brightness readers and the darken / lighten / invert helpers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Color.h"
#include "kit/Ease.h"

namespace kit::colors {

// Channels are clamped to 0..255.
Color fromRGB(int red, int green, int blue, int alpha = 255);
// Channels in 0..1 (clamped), each turned into round(v · 255).
Color fromRGBFloat(double red, double green, double blue, double alpha = 1);
// Hue in degrees (any value, wrapped to 0..360), saturation, brightness and alpha in 0..1.
Color fromHSB(double hue, double saturation, double brightness, double alpha = 1);
Color fromHSL(double hue, double saturation, double lightness, double alpha = 1);
Color fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
inline Color fromInt(long long value) { return static_cast<Color>(value & 0xFFFFFFFFLL); }

// "0x" or "#" followed by exactly 6 (RRGGBB, opaque) or 8 (AARRGGBB) hex digits, any case, after
// trimming; otherwise a colour name of the table above, any case. Anything else gives nothing.
std::optional<Color> fromString(std::string_view text);
// The named colours, upper-case names ("WHITE", "TRANSPARENT", ...).
struct NamedColor {
  const char* name;
  Color color;
};
const std::vector<NamedColor>& named();

// Per channel, alpha included: trunc((to − from) · factor + from), clamped.
Color interpolate(Color from, Color to, double factor = 0.5);
// `steps` colours from `from` to `to` (both included), spaced by the ease (linear when empty).
std::vector<Color> gradient(Color from, Color to, int steps, const EaseFunction& ease = {});

// "0xAARRGGBB" in upper-case hex; alpha and prefix optional.
std::string toHexString(Color c, bool alpha = true, bool prefix = true);
// "#RRGGBB".
std::string toWebString(Color c);
inline Color to24Bit(Color c) { return c & 0x00FFFFFF; }

inline double redFloat(Color c) { return redOf(c) / 255.0; }
inline double greenFloat(Color c) { return greenOf(c) / 255.0; }
inline double blueFloat(Color c) { return blueOf(c) / 255.0; }
inline double alphaFloat(Color c) { return alphaOf(c) / 255.0; }
// Channel replacements (clamped).
Color withRed(Color c, int v);
Color withGreen(Color c, int v);
Color withBlue(Color c, int v);
Color withAlpha(Color c, int v);
Color withAlphaFloat(Color c, double v);

// Hue in degrees [0, 360); brightness = largest channel; saturation = (max − min) / max;
// lightness = (max + min) / 2 (channels as 0..1).
double hue(Color c);
double saturation(Color c);
double brightness(Color c);
double lightness(Color c);
double cyan(Color c);
double magenta(Color c);
double yellow(Color c);
double black(Color c);
Color withHue(Color c, double hue);
Color withSaturation(Color c, double saturation);
Color withBrightness(Color c, double brightness);
Color withLightness(Color c, double lightness);

// The factor is clamped to 0..1: darkened scales the lightness by (1 − f); lightened moves it
// toward 1 by f; inverted flips red, green and blue and keeps alpha.
Color getDarkened(Color c, double factor = 0.2);
Color getLightened(Color c, double factor = 0.2);
Color getInverted(Color c);

// Channel-wise operators with opaque results: product of RGB, clamped sum and difference.
Color multiply(Color a, Color b);
Color add(Color a, Color b);
Color subtract(Color a, Color b);

}  // namespace kit::colors
