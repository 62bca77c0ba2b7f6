#pragma once
// A run-time shader in the style of shadertoy programs: the fragment text of a file defines
// `mainImage(out vec4 color, in vec2 fragCoord)` and may read the clock uniforms `iTime`,
// `iTimeDelta`, `iFrame`, the mouse `iMouse` and the aliases `iResolution` (the texture size),
// `iChannel0` and `iChannel1` (the drawn bitmap). `update` advances the clock every frame.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Basic.h"
#include "kit/Shader.h"

namespace brisko {

class SugarShader : public kit::Shader {
  struct Key {};

 public:
  struct Sources {
    std::optional<std::string> fragmentsrc;
    std::optional<std::string> vertexsrc;
  };

  // Builds the program from the sources and enters the new shader in `shaders`. `instance` (an
  // object the shader belongs to, or null) is only kept, never read.
  static std::shared_ptr<SugarShader> create(const std::shared_ptr<kit::Basic>& instance, const Sources& sources,
                                             bool daUpdate = true);
  SugarShader(Key, const std::shared_ptr<kit::Basic>& instance, const Sources& sources, bool daUpdate);

  // Whether update advances the clock.
  bool daUpdate = true;
  std::weak_ptr<kit::Basic> instance;

  // Adds elapsed (seconds) to iTime, stores it in iTimeDelta and copies the mouse into iMouse:
  // (x, y, x, y) while the left button is down, (x, y, 0, 0) otherwise. Nothing when !daUpdate.
  void update(double elapsed);

  double iTime() const;
  double iTimeDelta() const;
  double iFrame() const;
  std::vector<float> iMouse() const;

  // The fragment and vertex texts built from sources (in the shader dialect).
  static std::string fragmentText(const std::optional<std::string>& fragmentsrc);
  static std::string vertexText(const std::optional<std::string>& vertexsrc);

  // Every live run-time shader, in creation order. Entries do not keep their shader alive: one
  // whose last holder let it go reads as null and is dropped by the next tick.
  static std::vector<std::weak_ptr<SugarShader>> shaders;
  // The per-frame tick of the base screens: update(elapsed) on every live entry, dropping the dead.
  static void updateAll(double elapsed);

  // The game object's frame rate while the window is unfocused, which iFrame starts at.
  static constexpr int kFocusLostFramerate = 10;
};

}  // namespace brisko
