/*
 * Builds, parses, measures and mixes packed ARGB colours, then exposes a part of that to scripts.
 * The float constructors all end in fromRGBFloat, where channels are clamped and rounded to 8
 * bits; HSB and HSL first share one hue-sector routine. The with... functions for hue, saturation,
 * brightness and lightness read a colour's components and rebuild it, so each call rounds to 8
 * bits again. The script bindings at the end convert arguments and results between signed script
 * integers and the unsigned colour type.
 */
#include "kit/ColorUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "kit/Reflect.h"
#include "kit/Value.h"

namespace kit::colors {

namespace {

int clampChannel(long long v) { return static_cast<int>(std::clamp(v, 0LL, 255LL)); }
// Rounds to the nearest step: 0.5 gives floor(127.5 + 0.5) = 128. NaN is handled first because
// clamp would pass it through and converting it to an integer is undefined.
int channelFromFloat(double v) {
  if (std::isnan(v)) return 0;
  return clampChannel(static_cast<long long>(std::floor(std::clamp(v, 0.0, 1.0) * 255 + 0.5)));
}
double clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

double maxChannel(Color c) { return std::max({redFloat(c), greenFloat(c), blueFloat(c)}); }
double minChannel(Color c) { return std::min({redFloat(c), greenFloat(c), blueFloat(c)}); }

// The colour of a hue sector with the given chroma and match (the common part of HSB and HSL).
Color fromHueChromaMatch(double hue, double chroma, double match, double alpha) {
  // Sectors are 60 degrees wide. Hue 30 with chroma 1 and match 0 gives sector 0.5, mid 0.5 and
  // high 1, so red 1, green 0.5, blue 0: 0xFFFF8000 when opaque.
  if (std::isnan(hue)) hue = 0;
  hue = std::fmod(hue, 360.0);
  // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
  if (hue < 0) hue += 360;
  double sector = hue / 60;
  double mid = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1)) + match;
  double high = chroma + match;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(sector)) {
    case 0: r = high; g = mid; b = match; break;
    case 1: r = mid; g = high; b = match; break;
    case 2: r = match; g = high; b = mid; break;
    case 3: r = match; g = mid; b = high; break;
    case 4: r = mid; g = match; b = high; break;
    // Covers sector 5, and also 6: a tiny negative hue plus 360 can round to exactly 360. There
    // mid equals match, which gives the same red as hue 0.
    default: r = high; g = match; b = mid; break;
  }
  return fromRGBFloat(r, g, b, alpha);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: toupper is undefined for negative values other than EOF,
  // which a plain char above 127 can be.
  for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

const char kHex[] = "0123456789ABCDEF";
// Writes exactly two digits, keeping a leading zero (5 gives "05"), so the colour text has a fixed
// width.
void appendHex2(std::string& out, int v) {
  out += kHex[(v >> 4) & 0xF];
  out += kHex[v & 0xF];
}

}  // namespace

Color fromRGB(int red, int green, int blue, int alpha) {
  return argb(clampChannel(alpha), clampChannel(red), clampChannel(green), clampChannel(blue));
}

Color fromRGBFloat(double red, double green, double blue, double alpha) {
  return argb(channelFromFloat(alpha), channelFromFloat(red), channelFromFloat(green), channelFromFloat(blue));
}

// Brightness is the largest channel and match the smallest. Saturation 0.5 at brightness 1 gives
// chroma 0.5 and match 0.5, so channels run from 0.5 to 1.
Color fromHSB(double hue, double saturation, double brightness, double alpha) {
  double chroma = clamp01(brightness) * clamp01(saturation);
  return fromHueChromaMatch(hue, chroma, clamp01(brightness) - chroma, alpha);
}

Color fromHSL(double hue, double saturation, double lightness, double alpha) {
  double l = clamp01(lightness);
  // Chroma peaks at lightness 0.5 and falls to 0 at both ends, which makes 0 black and 1 white
  // whatever the saturation. Lightness 0.25 at saturation 1 gives chroma 0.5 and match 0.
  double chroma = (1 - std::fabs(2 * l - 1)) * clamp01(saturation);
  return fromHueChromaMatch(hue, chroma, l - chroma / 2, alpha);
}

Color fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
  double k = clamp01(black);
  // Black scales what each ink leaves over: cyan 0.5 with black 0.5 gives red 0.25, stored as 64.
  return fromRGBFloat((1 - clamp01(cyan)) * (1 - k), (1 - clamp01(magenta)) * (1 - k), (1 - clamp01(yellow)) * (1 - k),
                      alpha);
}

const std::vector<NamedColor>& named() {
  // Built once, on the first call. Names must be upper case, since fromString upper-cases its
  // input before comparing, and each entry also becomes a script constant.
  static const std::vector<NamedColor> list = {
      {"TRANSPARENT", TRANSPARENT}, {"WHITE", WHITE}, {"GRAY", GRAY},       {"BLACK", BLACK},
      {"GREEN", GREEN},             {"LIME", LIME},   {"YELLOW", YELLOW},   {"ORANGE", ORANGE},
      {"RED", RED},                 {"PURPLE", PURPLE}, {"BLUE", BLUE},     {"BROWN", BROWN},
      {"PINK", PINK},               {"MAGENTA", MAGENTA}, {"CYAN", CYAN},
  };
  return list;
}

std::optional<Color> fromString(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  std::string_view s = text.substr(a, b - a);
  std::string_view digits;
  bool hexForm = false;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    digits = s.substr(2);
    hexForm = true;
  } else if (!s.empty() && s[0] == '#') {
    digits = s.substr(1);
    hexForm = true;
  }
  // The length check also guarantees that the digits fit in 32 bits, so the shifts below lose
  // nothing.
  if (hexForm && (digits.size() == 6 || digits.size() == 8)) {
    uint32_t v = 0;
    bool ok = true;
    for (char c : digits) {
      int d = hexDigit(c);
      if (d < 0) {
        ok = false;
        break;
      }
      v = (v << 4) | static_cast<uint32_t>(d);
    }
    // Six digits carry no alpha, so it is set to opaque: "#FF0000" gives 0xFFFF0000, while
    // "#80FF0000" keeps its alpha of 0x80.
    if (ok) return digits.size() == 6 ? (v | 0xFF000000u) : v;
  }
  // Hex text with a wrong length or a bad digit also arrives here, matches no name and yields
  // nullopt.
  std::string name = upper(s);
  for (const NamedColor& n : named())
    if (name == n.name) return n.color;
  return std::nullopt;
}

Color interpolate(Color from, Color to, double factor) {
  auto mix = [factor](int c1, int c2) {
    // The factor is not limited to 0..1. Values outside it, such as from an overshooting ease,
    // extrapolate until the channel clamp stops them. From 0 to 255 at 0.5 gives 127.5, truncated
    // to 127.
    double v = (c2 - c1) * factor + c1;
    // An infinite factor times equal channels is NaN; the channel then keeps its start value.
    if (std::isnan(v)) return c1;
    // The wide clamp comes before the cast so that huge or infinite values stay convertible to an
    // integer.
    return clampChannel(static_cast<long long>(std::trunc(std::clamp(v, -1e9, 1e9))));
  };
  return argb(mix(alphaOf(from), alphaOf(to)), mix(redOf(from), redOf(to)), mix(greenOf(from), greenOf(to)),
              mix(blueOf(from), blueOf(to)));
}

std::vector<Color> gradient(Color from, Color to, int steps, const EaseFunction& ease) {
  std::vector<Color> out;
  if (steps <= 0) return out;
  // A single step would divide by steps - 1 = 0 below.
  if (steps == 1) return {from};
  out.reserve(static_cast<size_t>(steps));
  for (int i = 0; i < steps; ++i) {
    // Three steps give t = 0, 0.5 and 1. With an ease, the end colours are exact only if it maps 0
    // to 0 and 1 to 1.
    double t = static_cast<double>(i) / (steps - 1);
    out.push_back(interpolate(from, to, ease ? ease(t) : t));
  }
  return out;
}

std::string toHexString(Color c, bool alpha, bool prefix) {
  std::string out;
  if (prefix) out = "0x";
  if (alpha) appendHex2(out, alphaOf(c));
  appendHex2(out, redOf(c));
  appendHex2(out, greenOf(c));
  appendHex2(out, blueOf(c));
  return out;
}

std::string toWebString(Color c) { return "#" + toHexString(c, false, false); }

Color withRed(Color c, int v) { return argb(alphaOf(c), clampChannel(v), greenOf(c), blueOf(c)); }
Color withGreen(Color c, int v) { return argb(alphaOf(c), redOf(c), clampChannel(v), blueOf(c)); }
Color withBlue(Color c, int v) { return argb(alphaOf(c), redOf(c), greenOf(c), clampChannel(v)); }
Color withAlpha(Color c, int v) { return argb(clampChannel(v), redOf(c), greenOf(c), blueOf(c)); }
Color withAlphaFloat(Color c, double v) { return withAlpha(c, channelFromFloat(v)); }

double hue(Color c) {
  double r = redFloat(c), g = greenFloat(c), b = blueFloat(c);
  // Treats the channels as axes 120 degrees apart and takes the angle: pure green gives atan2(√3,
  // -1), 120 degrees; pure blue gives -120, returned as 240. Greys have no direction and give 0.
  double rad = std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b);
  double h = rad != 0 ? 180 / 3.14159265358979323846 * rad : 0;
  return h < 0 ? h + 360 : h;
}

double brightness(Color c) { return maxChannel(c); }

double saturation(Color c) {
  double mx = maxChannel(c);
  // Black has no largest channel to divide by, so it counts as unsaturated.
  return mx == 0 ? 0 : (mx - minChannel(c)) / mx;
}

double lightness(Color c) { return (maxChannel(c) + minChannel(c)) / 2; }

double black(Color c) { return 1 - maxChannel(c); }
double cyan(Color c) {
  double k = black(c);
  // Pure black would divide by zero, so its ink amounts are reported as 0; magenta and yellow do
  // the same.
  return k >= 1 ? 0 : (1 - redFloat(c) - k) / (1 - k);
}
double magenta(Color c) {
  double k = black(c);
  return k >= 1 ? 0 : (1 - greenFloat(c) - k) / (1 - k);
}
double yellow(Color c) {
  double k = black(c);
  return k >= 1 ? 0 : (1 - blueFloat(c) - k) / (1 - k);
}

// A grey is unchanged by a new hue, because its saturation is 0.
Color withHue(Color c, double h) { return fromHSB(h, saturation(c), brightness(c), alphaFloat(c)); }
// A grey's hue reads as 0, so raising its saturation tints it red.
Color withSaturation(Color c, double s) { return fromHSB(hue(c), s, brightness(c), alphaFloat(c)); }
Color withBrightness(Color c, double v) { return fromHSB(hue(c), saturation(c), v, alphaFloat(c)); }
Color withLightness(Color c, double l) { return fromHSL(hue(c), saturation(c), l, alphaFloat(c)); }

Color getDarkened(Color c, double factor) {
  double f = clamp01(factor);
  return withLightness(c, lightness(c) * (1 - f));
}

Color getLightened(Color c, double factor) {
  double f = clamp01(factor);
  double l = lightness(c);
  return withLightness(c, l + (1 - l) * f);
}

Color getInverted(Color c) { return argb(alphaOf(c), 255 - redOf(c), 255 - greenOf(c), 255 - blueOf(c)); }

Color multiply(Color a, Color b) {
  // Alpha is left to its default, so the inputs' alpha is dropped. Two channels of 128 multiply to
  // 64.
  return fromRGBFloat(redFloat(a) * redFloat(b), greenFloat(a) * greenFloat(b), blueFloat(a) * blueFloat(b));
}
Color add(Color a, Color b) {
  // Sums are formed as plain ints and clamped afterwards, so 200 + 100 saturates at 255 instead of
  // wrapping.
  return fromRGB(redOf(a) + redOf(b), greenOf(a) + greenOf(b), blueOf(a) + blueOf(b));
}
Color subtract(Color a, Color b) {
  return fromRGB(redOf(a) - redOf(b), greenOf(a) - greenOf(b), blueOf(a) - blueOf(b));
}

}  // namespace kit::colors

// Scripts: FlxColor's named colours and constructors. Colours reach scripts as signed 32-bit
// integers, as the framework's colour type is.
namespace {
// Carries no data; it only gives the registration below a type to attach the statics to.
struct ColorStatics {};

// Opaque colours have the top bit set and so turn negative: white reaches scripts as -1.
kit::Value colorValue(kit::Color c) { return kit::Value(static_cast<int>(static_cast<int32_t>(c))); }
const kit::Value& at(const std::vector<kit::Value>& a, size_t i) { return i < a.size() ? a[i] : kit::Value::nullValue(); }
// A missing or non-numeric argument falls back to the default, which is how the script methods get
// optional parameters.
double number(const std::vector<kit::Value>& a, size_t i, double def) { return at(a, i).isNumber() ? at(a, i).asNumber() : def; }
kit::Color colorArg(const std::vector<kit::Value>& a, size_t i) {
  // Undoes the signed form by keeping the low 32 bits: -1 becomes 0xFFFFFFFF again.
  return static_cast<kit::Color>(static_cast<uint64_t>(at(a, i).asInt()) & 0xFFFFFFFFu);
}
}  // namespace

KIT_REFLECT_CLASS(ColorStatics, "flixel.util.FlxColor") {
  using kit::Value;
  using Args = std::vector<Value>;
  for (const auto& n : kit::colors::named()) {
    kit::Color c = n.color;
    // The colour is captured by value because the getter outlives this loop iteration.
    cls.staticReadonly(n.name, [c] { return colorValue(c); });
  }
  cls.staticMethod("fromRGB", [](Args& a) {
    return colorValue(kit::colors::fromRGB(static_cast<int>(number(a, 0, 0)), static_cast<int>(number(a, 1, 0)),
                                           static_cast<int>(number(a, 2, 0)), static_cast<int>(number(a, 3, 255))));
  });
  cls.staticMethod("fromRGBFloat", [](Args& a) {
    return colorValue(kit::colors::fromRGBFloat(number(a, 0, 0), number(a, 1, 0), number(a, 2, 0), number(a, 3, 1)));
  });
  cls.staticMethod("fromHSB", [](Args& a) {
    return colorValue(kit::colors::fromHSB(number(a, 0, 0), number(a, 1, 0), number(a, 2, 0), number(a, 3, 1)));
  });
  cls.staticMethod("fromHSL", [](Args& a) {
    return colorValue(kit::colors::fromHSL(number(a, 0, 0), number(a, 1, 0), number(a, 2, 0), number(a, 3, 1)));
  });
  cls.staticMethod("fromCMYK", [](Args& a) {
    return colorValue(
        kit::colors::fromCMYK(number(a, 0, 0), number(a, 1, 0), number(a, 2, 0), number(a, 3, 0), number(a, 4, 1)));
  });
  cls.staticMethod("fromInt", [](Args& a) { return colorValue(colorArg(a, 0)); });
  cls.staticMethod("fromString", [](Args& a) {
    auto c = kit::colors::fromString(at(a, 0).asString());
    // Unrecognised text returns a default-constructed Value instead of a colour.
    return c ? colorValue(*c) : Value();
  });
  cls.staticMethod("interpolate", [](Args& a) {
    return colorValue(kit::colors::interpolate(colorArg(a, 0), colorArg(a, 1), number(a, 2, 0.5)));
  });
  cls.staticMethod("gradient", [](Args& a) {
    kit::EaseFunction ease;
    Value fn = at(a, 3);
    // Without a function argument the ease stays empty and gradient spaces the colours linearly.
    if (fn.isFunction()) ease = [fn](double t) { return kit::Reflect::callFunction(fn, {Value(t)}).asNumber(t); };
    Value out = Value::array();
    for (kit::Color c : kit::colors::gradient(colorArg(a, 0), colorArg(a, 1), static_cast<int>(number(a, 2, 0)), ease))
      out.push(colorValue(c));
    return out;
  });
  cls.staticMethod("toHexString", [](Args& a) {
    // Only a real boolean overrides the default of true; other values, such as 0, are ignored.
    bool alpha = at(a, 1).isBool() ? at(a, 1).asBool() : true;
    bool prefix = at(a, 2).isBool() ? at(a, 2).asBool() : true;
    return Value(kit::colors::toHexString(colorArg(a, 0), alpha, prefix));
  });
  cls.staticMethod("toWebString", [](Args& a) { return Value(kit::colors::toWebString(colorArg(a, 0))); });
}
