/*
 * Recolours pixels by shifting hue, saturation and brightness in a fragment shader, and turns the
 * lane settings into such shifts. A ColorSwap keeps each shift as a double and copies it as a
 * float into one slot of its shader's `uTime`: hue in 0, saturation in 1, brightness in 2.
 * laneColor touches no shader; it fills a plain record whose numbers a caller passes on to
 * ColorSwap::set. Script property writes go through the same setters, so number and uniform change
 * together.
 */
#include "objects/ColorSwap.h"

#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {

// Hue, saturation and value round trip with the branch-free conversions; saturation is clamped,
// hue wraps through fract and value is left for the pipeline to clamp. The outline looks three
// texels left, right, up and down from pixels that are mostly transparent.
const char* const kFragment = R"(#pragma header
uniform vec3 uTime;
uniform bool awesomeOutline;

vec3 rgb2hsv(vec3 c) {
  vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  float e = 1.0e-10;
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c) {
  vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
  vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
  return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main() {
  vec2 uv = openfl_TextureCoordv;
  vec4 color = flixel_texture2D(bitmap, uv);
  vec3 hsv = rgb2hsv(color.rgb);
  hsv.x = hsv.x + uTime[0];
  hsv.y = clamp(hsv.y + uTime[1], 0.0, 1.0);
  hsv.z = hsv.z * (1.0 + uTime[2]);
  color = vec4(hsv2rgb(hsv), color.a);

  if (awesomeOutline && color.a <= 0.5) {
    float w = 3.0 / openfl_TextureSize.x;
    float h = 3.0 / openfl_TextureSize.y;
    if (flixel_texture2D(bitmap, vec2(uv.x + w, uv.y)).a != 0.0 ||
        flixel_texture2D(bitmap, vec2(uv.x - w, uv.y)).a != 0.0 ||
        flixel_texture2D(bitmap, vec2(uv.x, uv.y + h)).a != 0.0 ||
        flixel_texture2D(bitmap, vec2(uv.x, uv.y - h)).a != 0.0) {
      color = vec4(1.0, 1.0, 1.0, 1.0);
    }
  }
  gl_FragColor = color;
}
)";

}  // namespace

// ---------------------------------------------------------------------------------------------------
// ColorSwapShader

ColorSwapShader::ColorSwapShader() : kit::Shader(fragmentText(), "", "ColorSwapShader") {
  // All three slots exist from the start, so a first shift of 0 finds its value stored and
  // setUTimeComponent returns early.
  setFloat("uTime", {0.f, 0.f, 0.f});
  setBool("awesomeOutline", false);
}

// The string is built once, on the first call, and writesPremultiplied compares the current source
// with it.
const std::string& ColorSwapShader::fragmentText() {
  static const std::string text = kFragment;
  return text;
}

const std::vector<float>& ColorSwapShader::uTime() const {
  static const std::vector<float> none;
  const Uniform* u = uniform("uTime");
  return u ? u->floats : none;
}

void ColorSwapShader::setUTime(std::vector<float> values) { setFloat("uTime", std::move(values)); }

// Writing slot 2 of a list {0.5} first grows it to {0.5, 0, 0} and then sets the last entry. The
// comparison is exact, so the smallest change is still written.
void ColorSwapShader::setUTimeComponent(size_t index, float value) {
  const std::vector<float>& current = uTime();
  if (index < current.size() && current[index] == value) return;
  // Works on a copy, because `current` refers to the list that setFloat is about to replace.
  std::vector<float> next = current;
  if (next.size() < index + 1) next.resize(index + 1, 0.f);
  next[index] = value;
  setFloat("uTime", std::move(next));
}

bool ColorSwapShader::awesomeOutline() const {
  const Uniform* u = uniform("awesomeOutline");
  return u && !u->ints.empty() && u->ints[0] != 0;
}

void ColorSwapShader::setAwesomeOutline(bool on) { setBool("awesomeOutline", on); }

// A list shorter than three has no brightness entry and counts as 0. The reasoning holds for the
// built-in program alone, so another fragment source gives false.
bool ColorSwapShader::writesPremultiplied() const {
  const std::vector<float>& t = uTime();
  return (t.size() < 3 || t[2] <= 0) && fragmentSource() == fragmentText();
}

// ---------------------------------------------------------------------------------------------------
// ColorSwap

ColorSwap::ColorSwap() : shader(std::make_shared<ColorSwapShader>()) {}

// The double keeps full precision for readers such as Note::set_noteType, while the shader gets
// the value rounded to float.
double ColorSwap::set_hue(double value) {
  hue = value;
  shader->setUTimeComponent(0, static_cast<float>(value));
  return value;
}

double ColorSwap::set_saturation(double value) {
  saturation = value;
  shader->setUTimeComponent(1, static_cast<float>(value));
  return value;
}

double ColorSwap::set_brightness(double value) {
  brightness = value;
  shader->setUTimeComponent(2, static_cast<float>(value));
  return value;
}

// Lane 6 uses row 2; a row of {90, -50, 20} gives hue 0.25, saturation -0.5 and brightness 0.2.
bool laneColor(int lane, LaneColor& out) {
  // Tested before the modulo, since -4 % 4 is 0 and would pass as the first lane.
  if (lane < 0) return false;
  size_t row = static_cast<size_t>(lane % 4);
  if (row >= ClientPrefs::arrowHSV.size()) return false;
  const std::vector<int>& hsv = ClientPrefs::arrowHSV[row];
  // Returns a double, so the divisions below keep their fractions: 90 / 360 in integers would be
  // 0.
  auto at = [&hsv](size_t i) { return i < hsv.size() ? static_cast<double>(hsv[i]) : 0.0; };
  out.hue = at(0) / 360;
  out.saturation = at(1) / 100;
  out.brightness = at(2) / 100;
  return true;
}

}  // namespace brisko

// Scripts reach the shifts by name (a property write updates the shader) and can switch the
// outline on through a sprite's colour swap.
KIT_REFLECT_CLASS(brisko::ColorSwapShader, "ColorSwapShader") {
  using brisko::ColorSwapShader;
  cls.property("uTime", [](ColorSwapShader& s) { return s.uTime(); },
               [](ColorSwapShader& s, std::vector<double> v) {
                 s.setUTime(std::vector<float>(v.begin(), v.end()));
               });
  cls.property("awesomeOutline", [](ColorSwapShader& s) { return s.awesomeOutline(); },
               [](ColorSwapShader& s, bool on) { s.setAwesomeOutline(on); });
  cls.constructorOf<>();
}

KIT_REFLECT_CLASS(brisko::ColorSwap, "ColorSwap") {
  using brisko::ColorSwap;
  // A plain field: putting another shader here does not copy the three shifts into it, and a later
  // setter call writes just its own slot.
  cls.field("shader", &ColorSwap::shader);
  cls.field("hue", &ColorSwap::hue).setter([](ColorSwap& c, double v) { c.set_hue(v); });
  cls.field("saturation", &ColorSwap::saturation).setter([](ColorSwap& c, double v) { c.set_saturation(v); });
  cls.field("brightness", &ColorSwap::brightness).setter([](ColorSwap& c, double v) { c.set_brightness(v); });
  cls.method("set_hue", [](ColorSwap& c, double v) { return c.set_hue(v); });
  cls.method("set_saturation", [](ColorSwap& c, double v) { return c.set_saturation(v); });
  cls.method("set_brightness", [](ColorSwap& c, double v) { return c.set_brightness(v); });
  cls.constructorOf<>();
}
