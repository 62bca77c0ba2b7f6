#pragma once
// The per-lane recolouring of notes, receptors and splashes: a fragment shader that shifts every
// pixel's hue, saturation and brightness, and the small object that owns one and keeps the three
// shifts.
//
// Values are already scaled by the callers: hue in full turns (settings degrees / 360), saturation
// added to the pixel's saturation (percent / 100), brightness as factor minus one (percent / 100).
#include <memory>
#include <string>
#include <vector>

#include "kit/Shader.h"

namespace brisko {

// The colour-swap program on the kit's shader dialect. Uniforms: `uTime` (vec3: hue shift,
// saturation shift, brightness factor minus one) and `awesomeOutline` (bool: a white outline
// around the opaque pixels, three texels wide; only scripts switch it on).
class ColorSwapShader : public kit::Shader {
 public:
  ColorSwapShader();

  // The program texts in the shader dialect (the vertex text is the default program).
  static const std::string& fragmentText();

  // The uniform values as the next draw uploads them.
  const std::vector<float>& uTime() const;
  // Replaces the list (any length; missing components upload as 0).
  void setUTime(std::vector<float> values);
  // Writes one component, growing the list to at least index + 1 components first. Nothing is
  // touched (and nothing allocated) when the component already holds the value.
  void setUTimeComponent(size_t index, float value);
  bool awesomeOutline() const;
  void setAwesomeOutline(bool on);

  // A hue or saturation shift keeps each channel at or below the pixel's brightest one, so at or
  // below its alpha; a brightness factor above 1 may lift colour over alpha.
  bool writesPremultiplied() const override;
};

class ColorSwap {
 public:
  ColorSwap();

  std::shared_ptr<ColorSwapShader> shader;
  // The three shifts. Writing them through set_hue / set_saturation / set_brightness updates the
  // shader; a plain assignment only stores the number (as a bare write by name does).
  double hue = 0;
  double saturation = 0;
  double brightness = 0;

  double set_hue(double value);
  double set_saturation(double value);
  double set_brightness(double value);
  // All three at once (the common case of a lane colour).
  void set(double h, double s, double b) {
    set_hue(h);
    set_saturation(s);
    set_brightness(b);
  }
};

using ColorSwapPtr = std::shared_ptr<ColorSwap>;

// A lane's colour from the note-colour settings, scaled for a colour swap: row
// ClientPrefs::arrowHSV[lane mod 4] as hue / 360, saturation / 100, brightness / 100 (a short row
// counts its missing entries as 0). False, leaving `out` alone, for a negative lane or a missing row.
struct LaneColor {
  double hue = 0, saturation = 0, brightness = 0;
};
bool laneColor(int lane, LaneColor& out);

}  // namespace brisko
