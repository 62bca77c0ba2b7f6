/*
 * Covers the game's view by drawing one tile frame over and over as quads. setFrames() stores the
 * sprite's current frame as the tile and calls regenerate(), which derives the tile size, the step
 * between tiles and the covered area. update() and draw() first compare the scale and game size
 * with those of the last build, since both can change without a call into this class. draw() then
 * hands each usable camera to drawOnCamera(), which shifts the grid by the scroll and fills the
 * camera's draw list. The script binding closes the file.
 */
#include "kit/Backdrop.h"

#include <cmath>

#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Renderer.h"

namespace kit {

Backdrop::Backdrop(const std::string& graphicPath, double scrollX, double scrollY, bool rx, bool ry, int sx, int sy)
    : Sprite(0, 0), repeatX(rx), repeatY(ry), spaceX_(sx), spaceY_(sy) {
  scrollFactor.set(scrollX, scrollY);
  if (!graphicPath.empty()) loadGraphic(graphicPath);
}

Backdrop::Backdrop(const GraphicPtr& graphic, double scrollX, double scrollY, bool rx, bool ry, int sx, int sy)
    : Sprite(0, 0), repeatX(rx), repeatY(ry), spaceX_(sx), spaceY_(sy) {
  scrollFactor.set(scrollX, scrollY);
  if (graphic) loadGraphic(graphic);
}

// Rebuilds here because refreshIfChanged() watches only the scale and the game size, so a new
// spacing alone would not reach the steps.
void Backdrop::setSpacing(int sx, int sy) {
  spaceX_ = sx;
  spaceY_ = sy;
  regenerate();
}

// Wraps the frame in a one-frame collection so that it takes the same route as any other tile. A
// null frame leaves the current tile in place.
void Backdrop::loadFrame(const FramePtr& frame) {
  if (!frame) return;
  auto fc = std::make_shared<FrameCollection>(frame->parent, FrameCollection::Type::User);
  fc->frames.push_back(frame);
  setFrames(fc);
}

void Backdrop::setFrames(const FramesPtr& f, bool saveAnimations) {
  Sprite::setFrames(f, saveAnimations);
  // Taken after the base call, and before regenerate(), which reads the tile's size.
  tile_ = frame_;
  regenerate();
  width = areaW_;
  height = areaH_;
}

void Backdrop::regenerate() {
  // Recorded before the early return, so a backdrop without a tile is not rebuilt on each update
  // and draw.
  builtScale_ = scale;
  builtGameW_ = G::width;
  builtGameH_ = G::height;
  if (!tile_) {
    tileW_ = tileH_ = stepX_ = stepY_ = areaW_ = areaH_ = 0;
    return;
  }
  tileW_ = static_cast<int>(tile_->sourceSize.x);
  tileH_ = static_cast<int>(tile_->sourceSize.y);
  // Spacing is scaled with the tile: a 100 pixel tile with spacing 10 at scale 0.5 gives a step of
  // 55.
  int scrollW = tileW_ + spaceX_, scrollH = tileH_ + spaceY_;
  stepX_ = math::toIntChecked(scrollW * std::fabs(scale.x));
  stepY_ = math::toIntChecked(scrollH * std::fabs(scale.y));
  // One step more than the view, because the first tile may start almost a whole step to its left:
  // step 55 and game width 1280 give 1335.
  areaW_ = stepX_ + (repeatX ? G::width : 0);
  areaH_ = stepY_ + (repeatY ? G::height : 0);
  frameWidth = areaW_;
  frameHeight = areaH_;
}

void Backdrop::refreshIfChanged() {
  if (builtScale_ != scale || builtGameW_ != G::width || builtGameH_ != G::height) regenerate();
}

void Backdrop::update(double elapsed) {
  refreshIfChanged();
  Object::update(elapsed);
  animation.update(elapsed);
}

void Backdrop::draw() {
  refreshIfChanged();
  if (alpha_ <= 0 || !tile_ || tile_->empty) return;
  const CameraList& cams = drawCameras();
  for (size_t i = 0; i < cams.size(); ++i) {
    Camera* cam = cams[i].get();
    if (cam && cam->visible && cam->exists) drawOnCamera(*cam);
  }
}

void Backdrop::drawOnCamera(Camera& cam) {
  Renderer* renderer = Renderer::current();
  if (!renderer) return;
  const Frame& f = *tile_;
  GraphicPtr g = f.parent ? f.parent : graphic_;
  if (!g) return;
  unsigned tex = g->texture();
  if (!tex) return;
  // A step of zero, or a negative one from a spacing below minus the tile size, would break the
  // fmod and the tile count below.
  if ((repeatX && stepX_ <= 0) || (repeatY && stepY_ <= 0)) return;

  // First tile: on a repeating axis the column starts in (−step, 0].
  double baseX = x - offset.x - cam.scroll.x * scrollFactor.x;
  double baseY = y - offset.y - cam.scroll.y * scrollFactor.y;
  double px = baseX, py = baseY;
  if (repeatX) {
    // fmod keeps the sign of its first argument, so positive remainders are moved back one step.
    // With step 100, 250 gives 50 and then -50, while -130 gives -30 and stays.
    px = std::fmod(baseX, static_cast<double>(stepX_));
    if (px > 0) px -= stepX_;
  }
  if (repeatY) {
    py = std::fmod(baseY, static_cast<double>(stepY_));
    if (py > 0) py -= stepY_;
  }

  double totalScale = cam.zoom() * renderer->scale();
  double sx = scale.x, sy = scale.y;
  if (useScaleHack && totalScale > 0) {
    // Adds 1 / totalScale to the tile's drawn width, which is one pixel after zoom and renderer
    // scale. The step is unchanged, so neighbours overlap slightly instead of leaving a gap.
    if (tileW_ > 0) sx += 1.0 / (tileW_ * totalScale);
    if (tileH_ > 0) sy += 1.0 / (tileH_ * totalScale);
  }

  // The displayed part of the tile frame and its texture coordinates (rotated frames included).
  double l = f.offset.x, t = f.offset.y, r = l + f.displayWidth(), b = t + f.displayHeight();
  double texW = g->width(), texH = g->height();
  float us[4], vs[4];
  double bxs[4] = {l, r, r, l}, bys[4] = {t, t, b, b};
  for (int k = 0; k < 4; ++k) {
    double ax, ay;
    // The frame lies turned in the texture: moving right in the tile goes down the texture, and
    // moving down goes left from the frame's right edge.
    if (f.angle == -90) {
      ay = f.frame.y + (bxs[k] - f.offset.x);
      ax = f.frame.x + f.frame.width - (bys[k] - f.offset.y);
    } else {
      ax = f.frame.x + (bxs[k] - f.offset.x);
      ay = f.frame.y + (bys[k] - f.offset.y);
    }
    us[k] = static_cast<float>(ax / texW);
    vs[k] = static_cast<float>(ay / texH);
  }

  float mr = redOf(color_) / 255.f, mg = greenOf(color_) / 255.f, mb = blueOf(color_) / 255.f;
  float al = static_cast<float>(alpha_);
  float o0 = static_cast<float>(colorTransform_.redOffset / 255), o1 = static_cast<float>(colorTransform_.greenOffset / 255),
        o2 = static_cast<float>(colorTransform_.blueOffset / 255), o3 = static_cast<float>(colorTransform_.alphaOffset / 255);
  double z = cam.zoom(), iz = cam.initialZoom, hw = cam.width() / 2.0, hh = cam.height() / 2.0;
  DrawList& list = cam.drawList();
  bool smooth = cam.antialiasing;

  int cols = repeatX ? 0 : 1, rows = repeatY ? 0 : 1;
  // Rounds up: area 1335 and step 55 give 25 columns, reaching past 1320 even from the leftmost
  // start, enough for a 1280 view.
  if (repeatX) cols = (areaW_ + stepX_ - 1) / stepX_;
  if (repeatY) rows = (areaH_ + stepY_ - 1) / stepY_;
  for (int j = 0; j < rows; ++j) {
    double ty = py + static_cast<double>(j) * stepY_;
    for (int i = 0; i < cols; ++i) {
      double tx = px + static_cast<double>(i) * stepX_;
      QuadVertex* v = list.pushQuad(tex, static_cast<float>(texW), static_cast<float>(texH), nullptr, BlendMode::Normal,
                                    smooth);
      for (int k = 0; k < 4; ++k) {
        double cxs = tx + bxs[k] * sx, cys = ty + bys[k] * sy;  // camera space
        QuadVertex& q = v[k];
        // Zooms about the camera's middle. With width 1280, zoom 2 and initialZoom 1, x 640 stays
        // at 640 and x 0 goes to -640.
        q.x = static_cast<float>(iz * hw + z * (cxs - hw));
        q.y = static_cast<float>(iz * hh + z * (cys - hh));
        q.u = us[k];
        q.v = vs[k];
        q.mr = mr; q.mg = mg; q.mb = mb; q.ma = al;
        q.orr = o0; q.og = o1; q.ob = o2; q.oa = o3;
      }
    }
  }
}

}  // namespace kit

// Scripts: new FlxBackdrop(graphic, scrollX = 1, scrollY = 1, repeatX = true, repeatY = true,
// spaceX = 0, spaceY = 0), the graphic given as a path or a graphic object.
KIT_REFLECT_CLASS(kit::Backdrop, "flixel.addons.display.FlxBackdrop") {
  using kit::Backdrop;
  using kit::Value;
  cls.base<kit::Sprite>();
  cls.constructor([](std::vector<Value>& a) {
    // Missing arguments read as null, and the helpers below replace a value of the wrong type with
    // the default.
    auto at = [&a](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    auto number = [&](size_t i, double d) { return at(i).isNumber() ? at(i).asNumber() : d; };
    auto flag = [&](size_t i, bool d) { return at(i).isBool() ? at(i).asBool() : d; };
    double sx = number(1, 1), sy = number(2, 1);
    bool rx = flag(3, true), ry = flag(4, true);
    int gx = static_cast<int>(number(5, 0)), gy = static_cast<int>(number(6, 0));
    if (auto g = at(0).as<kit::Graphic>()) return std::make_shared<Backdrop>(g, sx, sy, rx, ry, gx, gy);
    return std::make_shared<Backdrop>(at(0).asString(), sx, sy, rx, ry, gx, gy);
  });
  cls.field("repeatX", &Backdrop::repeatX);
  cls.field("repeatY", &Backdrop::repeatY);
  cls.field("useScaleHack", &Backdrop::useScaleHack);
  // Read-only, because a change has to go through setSpacing() to rebuild the steps.
  cls.readonly("spaceX", [](Backdrop& b) { return b.spaceX(); });
  cls.readonly("spaceY", [](Backdrop& b) { return b.spaceY(); });
  cls.method("setSpacing", [](Backdrop& b, int x, int y) { b.setSpacing(x, y); });
}
