#pragma once
// The play screen's camera. Its own scroll position lives in `_scroll`, which following and the
// scroll bounds act on; the visible `scroll` is `_scroll` + `scrollOffset`, rebuilt on every update,
// so an offset can be laid over the followed position without disturbing the following. `offset`
// moves the finished picture on the screen, and every camera draws through the raymarch filter
// whose view angle is `yaw`.
#include <memory>
#include <vector>

#include "kit/Camera.h"
#include "kit/Shader.h"
#include "shaders/RaymarchEffect.h"

namespace brisko {

class OvrelCamera : public kit::Camera {
 public:
  // 0 for width, height or zoom selects the kit's defaults.
  OvrelCamera(double x = 0, double y = 0, int width = 0, int height = 0, double zoom = 0);

  // Added to `_scroll` to give the visible scroll.
  kit::Point scrollOffset;
  // Added to the camera's place on the screen, after the kit placed it (screen pixels).
  kit::Point offset;
  // The camera's own scroll position: moved by following, clamped by the bounds.
  kit::Point _scroll;
  // View angle of the raymarch effect, in degrees; write it through set_yaw.
  double yaw = 0;
  // Keep the raymarch filter in the filter list (read at construction and by setFilters).
  bool useRaymarcher = true;
  std::shared_ptr<RaymarchEffect> raymarcher;
  // The filter the camera adds to its filter list: the effect's shader.
  kit::ShaderPtr raymarcherShader;

  // Passes the angle to the effect, stores it in `yaw` and returns it.
  double set_yaw(double angle);

  // The filter list becomes `list`, with the raymarch filter appended when `useRaymarcher` is set and
  // the list does not hold it yet (so it never runs twice). The caller's list is not touched.
  void setFilters(std::vector<kit::ShaderPtr> list) override;

  void update(double elapsed) override;
  void updateScroll() override;
  void updateFollow() override;
  void destroy() override;
};

using OvrelCameraPtr = std::shared_ptr<OvrelCamera>;

}  // namespace brisko
