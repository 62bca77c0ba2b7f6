/*
 * Turns a position, a frame of a texture and the display settings into textured quads in each
 * camera's draw list. Loading leads from a bitmap to a frame collection and ends in setFrames,
 * which resets size and origin; after that onFrameChanged swaps the shown frame. draw filters by
 * alpha, camera and screen bounds, and drawOn then builds the matrix, the texture coordinates and
 * the colours of the four corners. Scaling changes only the picture until updateHitbox carries it
 * over to width and height.
 */
#include "kit/Sprite.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Renderer.h"
#include "kit/Shader.h"

namespace kit {

namespace {
// Indexed by the values of BlendMode, so order and count must follow the enum: "multiply" sits at
// index 10, as Multiply does.
const char* const kBlendNames[] = {"normal", "add",      "alpha",   "darken", "difference",
                                   "erase",  "hardlight", "invert", "layer",  "lighten",
                                   "multiply", "overlay", "screen", "shader", "subtract"};
}

BlendMode blendModeFromString(const std::string& name) {
  std::string n;
  // The inner cast is needed because std::tolower is undefined for negative values, which bytes
  // above 0x7F become where char is signed.
  for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int i = 0; i < 15; ++i)
    if (n == kBlendNames[i]) return static_cast<BlendMode>(i);
  return BlendMode::Normal;
}

std::string blendModeName(BlendMode mode) { return kBlendNames[static_cast<int>(mode)]; }

Sprite::Sprite(double x_, double y_) : Object(x_, y_), animation(this) {}

Sprite::Sprite(double x_, double y_, const std::string& path) : Object(x_, y_), animation(this) {
  if (!path.empty()) loadGraphic(path);
}

Sprite::~Sprite() {
  // Gives back the use taken in setGraphic. After destroy graphic_ is null, so the use is not
  // given back twice.
  if (graphic_) graphic_->decrementUseCount();
}

// NaN would pass through std::clamp, since comparisons with it are false, so it is caught first
// and becomes 0.
void Sprite::setAlpha(double a) { alpha_ = std::isnan(a) ? 0 : std::clamp(a, 0.0, 1.0); }

void Sprite::setColor(Color c) { color_ = c & 0x00FFFFFF; }

// drawOn reads the multipliers from color_ and alpha_ and takes only the offsets from the stored
// transform. A colour multiplier is rounded to a byte: 0.5 gives lround(127.5) = 128, and values
// above 1 tint like 1.
void Sprite::setColorTransform(double rm, double gm, double bm, double am, double ro, double go, double bo, double ao) {
  auto ch = [](double m) { return static_cast<int>(std::clamp(std::lround(m * 255), 0L, 255L)); };
  color_ = argb(0, ch(rm), ch(gm), ch(bm));
  setAlpha(am);
  colorTransform_ = ColorTransform{rm, gm, bm, am, ro, go, bo, ao};
}

// Alpha alone does not count: a white sprite at alpha 0.5 without offsets gives false.
bool Sprite::useColorTransform() const {
  return (color_ & 0xFFFFFF) != 0xFFFFFF || colorTransform_.redOffset != 0 || colorTransform_.greenOffset != 0 ||
         colorTransform_.blueOffset != 0 || colorTransform_.alphaOffset != 0;
}

void Sprite::setGraphic(const GraphicPtr& g) {
  if (g == graphic_) return;
  // This copy keeps the old graphic alive past the reassignment, so that its use count can still
  // be lowered.
  GraphicPtr old = graphic_;
  graphic_ = g;
  if (graphic_) graphic_->incrementUseCount();
  if (old) old->decrementUseCount();
}

void Sprite::setFrames(const FramesPtr& f, bool saveAnimations) {
  std::string curName;
  int curFrame = 0;
  bool curReversed = false;
  // Name, position and direction are noted before the frames change, to restart the animation at
  // the same place at the end.
  if (saveAnimations && animation.curAnim()) {
    curName = animation.curAnim()->name;
    curFrame = animation.curAnim()->curFrame();
    curReversed = animation.curAnim()->reversed;
  }
  if (!saveAnimations) animation.destroyAnimations();
  frames_ = f;
  setGraphic(f ? f->parent : nullptr);
  // Cleared first, so that null or empty frames leave a size of 0 and no frame, which draw skips.
  frame_ = nullptr;
  frameWidth = frameHeight = 0;
  if (f && f->numFrames() > 0) {
    onFrameChanged(0);
  }
  width = frameWidth;
  height = frameHeight;
  centerOrigin();
  bakedRotationAngle = 0;
  if (saveAnimations && !curName.empty()) {
    animation.play(curName, true, curReversed, curFrame);
  }
}

// The size comes from sourceSize, the untrimmed box in which the frame's offset places its pixels.
// Null keeps the last size. The hitbox and the origin are left alone, so a change of frame does
// not move them.
void Sprite::setFrame(const FramePtr& f) {
  frame_ = f;
  if (f) {
    frameWidth = static_cast<int>(f->sourceSize.x);
    frameHeight = static_cast<int>(f->sourceSize.y);
  }
}

void Sprite::onFrameChanged(int index) {
  // An index out of range leaves the shown frame as it is.
  if (!frames_ || index < 0 || static_cast<size_t>(index) >= frames_->numFrames()) return;
  setFrame(frames_->frames[static_cast<size_t>(index)]);
}

Sprite& Sprite::loadGraphic(const std::string& path, bool animated, int w, int h, bool unique, const std::string& key) {
  GraphicPtr g = G::bitmap().add(path, unique, key);
  // When no graphic comes back, the sprite keeps the frames it had.
  if (!g) return *this;
  return loadGraphic(g, animated, w, h);
}

Sprite& Sprite::loadGraphic(const GraphicPtr& g, bool animated, int w, int h) {
  if (!g) return *this;
  // Animated tiles default to squares as high as the sheet, limited by its width: a 300 × 100
  // sheet gives 100 × 100 tiles, a 50 × 100 sheet 50 × 50 ones. A still image is used whole,
  // whatever w and h say.
  if (w == 0) w = std::min(animated ? g->height() : g->width(), g->width());
  if (h == 0) h = std::min(animated ? w : g->height(), g->height());
  if (animated) {
    setFrames(FrameCollection::fromGraphicTiles(g, w, h));
  } else {
    setFrames(FrameCollection::fromImage(g));
  }
  return *this;
}

Sprite& Sprite::makeGraphic(int w, int h, Color c, bool unique, const std::string& key) {
  GraphicPtr g = G::bitmap().create(std::max(1, w), std::max(1, h), c, unique, key);
  return loadGraphic(g);
}

// Sets only the scale; call updateHitbox afterwards to resize the hitbox. A side of 0 or less
// follows the other one: for a 100 × 50 frame, w = 200 and h = 0 give nsx = 2, and scale.y becomes
// 2 as well.
void Sprite::setGraphicSize(int w, int h) {
  if (w <= 0 && h <= 0) return;
  double nsx = frameWidth ? static_cast<double>(w) / frameWidth : 1;
  double nsy = frameHeight ? static_cast<double>(h) / frameHeight : 1;
  scale.x = nsx;
  scale.y = nsy;
  if (w <= 0) scale.x = nsy;
  if (h <= 0) scale.y = nsx;
}

// The picture grows around its origin, so the offset takes up half the growth to bring the top
// left corner back to the object's position. With a centred origin, a 100 pixel wide frame at
// scale 2 gets width 200 and offset.x −50.
void Sprite::updateHitbox() {
  width = std::fabs(scale.x) * frameWidth;
  height = std::fabs(scale.y) * frameHeight;
  offset.set(-0.5 * (width - frameWidth), -0.5 * (height - frameHeight));
  centerOrigin();
}

// Centres the unscaled frame on a hitbox of another size: frameWidth 100 and width 60 give
// offset.x 20. Moving the object by the same 20 leaves the picture in place if the offset was 0
// before.
void Sprite::centerOffsets(bool adjustPosition) {
  offset.x = (frameWidth - width) * 0.5;
  offset.y = (frameHeight - height) * 0.5;
  if (adjustPosition) {
    setX(x + offset.x);
    setY(y + offset.y);
  }
}

void Sprite::centerOrigin() { origin.set(frameWidth * 0.5, frameHeight * 0.5); }

void Sprite::setClipRect(std::optional<Rect> r) {
  if (r) {
    r->x = std::round(r->x);
    r->y = std::round(r->y);
    r->width = std::round(r->width);
    r->height = std::round(r->height);
  }
  clipRect_ = r;
}

void Sprite::update(double elapsed) {
  Object::update(elapsed);
  animation.update(elapsed);
}

void Sprite::destroy() {
  animation.destroyAnimations();
  frames_ = nullptr;
  frame_ = nullptr;
  setGraphic(nullptr);
  shader = nullptr;
  Object::destroy();
}

Rect Sprite::getScreenBounds(const Camera* cam) const {
  // Without a camera the scroll counts as 0 and the box is in world space. The camera's zoom is
  // not applied.
  double sx = cam ? std::trunc(cam->scroll.x * scrollFactor.x) : 0;
  double sy = cam ? std::trunc(cam->scroll.y * scrollFactor.y) : 0;
  double px = (pixelPerfectPosition ? std::floor(x) : x) - sx - offset.x + origin.x - origin.x * scale.x;
  double py = (pixelPerfectPosition ? std::floor(y) : y) - sy - offset.y + origin.y - origin.y * scale.y;
  double w = frameWidth * std::fabs(scale.x), h = frameHeight * std::fabs(scale.y);
  if (angle == 0) return {px, py, w, h};
  // Axis-aligned box of the rectangle turned around origin·scale.
  double ox = origin.x * scale.x, oy = origin.y * scale.y;
  double rad = angle * math::PI / 180, cs = std::cos(rad), sn = std::sin(rad);
  // Each corner is turned around the pivot and the box spans the extremes: a 100 × 50 picture
  // turned by 90° around its centre gives a box of 50 × 100.
  double xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (int i = 0; i < 4; ++i) {
    double dx = xs[i] - ox, dy = ys[i] - oy;
    double rx = px + ox + dx * cs - dy * sn, ry = py + oy + dx * sn + dy * cs;
    minX = std::min(minX, rx); maxX = std::max(maxX, rx);
    minY = std::min(minY, ry); maxY = std::max(maxY, ry);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

bool Sprite::isOnScreen(const Camera* cam) const {
  if (!cam) cam = G::camera();
  if (!cam) return false;
  Rect b = getScreenBounds(cam);
  Rect view{cam->viewOffsetX(), cam->viewOffsetY(), cam->viewWidth(), cam->viewHeight()};
  return view.overlaps(b);
}

bool Sprite::pixelsOverlapPoint(Point p, int mask, const Camera* cam) const {
  if (!frame_ || !frame_->parent || !frame_->parent->bitmap) return false;
  if (!cam) cam = G::camera();
  // Undo the draw transform (without the camera zoom: p is in world space).
  double bx = x - (cam ? cam->scroll.x * scrollFactor.x : 0) - offset.x;
  double by = y - (cam ? cam->scroll.y * scrollFactor.y : 0) - offset.y;
  double px = p.x - (cam ? cam->scroll.x * scrollFactor.x : 0) - bx - origin.x;
  double py = p.y - (cam ? cam->scroll.y * scrollFactor.y : 0) - by - origin.y;
  double rad = -angle * math::PI / 180, cs = std::cos(rad), sn = std::sin(rad);
  // Undoes drawOn's steps in reverse: there the scale is applied before the rotation, so here the
  // rotation goes first and the division by the scale follows.
  double qx = (px * cs - py * sn), qy = (px * sn + py * cs);
  // A scale of 0 cannot be divided out, and such a picture covers no area to hit.
  if (scale.x == 0 || scale.y == 0) return false;
  qx = qx / scale.x + origin.x;
  qy = qy / scale.y + origin.y;
  const Frame& f = *frame_;
  double lx = qx - f.offset.x, ly = qy - f.offset.y;
  if (lx < 0 || ly < 0 || lx >= f.displayWidth() || ly >= f.displayHeight()) return false;
  int ax, ay;
  if (f.angle == -90) {
    ax = static_cast<int>(f.frame.x + f.frame.width - ly);
    ay = static_cast<int>(f.frame.y + lx);
  } else {
    ax = static_cast<int>(f.frame.x + lx);
    ay = static_cast<int>(f.frame.y + ly);
  }
  Color c = f.parent->bitmap->getPixel32(ax, ay);
  // The mask is the lowest alpha that counts, after the sprite's own alpha: a pixel of 200 at
  // alpha 0.5 counts as 100. The default of 255 thus accepts only opaque pixels of an opaque
  // sprite.
  return alphaOf(c) * alpha_ >= mask;
}

void Sprite::draw() {
  if (alpha_ <= 0 || !frame_ || frame_->empty) return;
  const CameraList& cams = drawCameras();
  for (size_t i = 0; i < cams.size(); ++i) {
    Camera* cam = cams[i].get();
    if (!cam || !cam->visible || !cam->exists) continue;
    if (!isOnScreen(cam)) continue;
    drawOn(*cam);
  }
}

// Needs a frame: frame_ is dereferenced unchecked, and draw tests it before calling. Visibility
// and screen bounds are not tested here either.
void Sprite::drawOn(Camera& cam) {
  if (!Renderer::current()) return;
  const Frame& f = *frame_;
  GraphicPtr g = f.parent ? f.parent : graphic_;
  if (!g) return;
  unsigned tex = g->texture();
  if (!tex) return;

  // Displayed rectangle in the untrimmed frame box, cut by the clip rectangle.
  double l = f.offset.x, t = f.offset.y, r = l + f.displayWidth(), b = t + f.displayHeight();
  // The corners are cut before uvOf maps them, so the picture is cropped and not squeezed: a 100
  // pixel wide frame with a clip from x = 20 and width 50 keeps 20 to 70.
  if (clipRect_) {
    l = std::max(l, clipRect_->x);
    t = std::max(t, clipRect_->y);
    r = std::min(r, clipRect_->x + clipRect_->width);
    b = std::min(b, clipRect_->y + clipRect_->height);
    if (r <= l || b <= t) return;
  }
  double texW = g->width(), texH = g->height();
  auto uvOf = [&](double bx, double by, float& u, float& v) {
    double px, py;
    // Such a frame lies turned on the sheet: going right in the box goes down the sheet, and going
    // down goes left. The box's top left corner therefore reads the top right corner of the sheet
    // rectangle.
    if (f.angle == -90) {
      py = f.frame.y + (bx - f.offset.x);
      px = f.frame.x + f.frame.width - (by - f.offset.y);
    } else {
      px = f.frame.x + (bx - f.offset.x);
      py = f.frame.y + (by - f.offset.y);
    }
    u = static_cast<float>(px / texW);
    v = static_cast<float>(py / texH);
  };

  Animation* anim = animation.curAnim();
  // The flips of sprite, frame and animation combine by exclusive or, so two that are set cancel
  // out.
  bool fx = flipX != f.flipX, fy = flipY != f.flipY;
  if (anim) {
    fx = fx != anim->flipX;
    fy = fy != anim->flipY;
  }
  // Camera-space transform: p = R(angle)(scale ⊙ (q − origin)) + origin + base.
  double baseX = (pixelPerfectPosition ? std::floor(x) : x) - cam.scroll.x * scrollFactor.x - offset.x;
  double baseY = (pixelPerfectPosition ? std::floor(y) : y) - cam.scroll.y * scrollFactor.y - offset.y;
  double rad = angle * math::PI / 180, cs = angle == 0 ? 1 : std::cos(rad), sn = angle == 0 ? 0 : std::sin(rad);
  double z = cam.zoom(), iz = cam.initialZoom, hw = cam.width() / 2.0, hh = cam.height() / 2.0;
  // On the sprite, 1 forces whole-pixel placement, a negative value leaves it to the camera and 0
  // turns it off.
  bool pixelPerfect = pixelPerfectRender == 1 || (pixelPerfectRender < 0 && cam.pixelPerfectRender);
  // Whole transform as a matrix: picture = M q.
  double sxs = scale.x * z, sys = scale.y * z;
  double ma = cs * sxs, mb = sn * sxs, mc = -sn * sys, md = cs * sys;
  double ptx = origin.x + baseX, pty = origin.y + baseY;
  // The camera zooms around its centre: with width 1280, zoom 2 and initial zoom 1, x = 640 stays
  // and x = 740 lands on 840. Subtracting M · origin here folds the pivot into the translation.
  double tx = iz * hw + z * (ptx - hw) - (ma * origin.x + mc * origin.y);
  double ty = iz * hh + z * (pty - hh) - (mb * origin.x + md * origin.y);
  // Only the translation is floored, so the picture shifts as a whole and keeps its size and
  // angle.
  if (pixelPerfect) {
    tx = std::floor(tx);
    ty = std::floor(ty);
  }

  bool smooth = antialiasing || cam.antialiasing;
  QuadVertex* v = cam.drawList().pushQuad(tex, static_cast<float>(texW), static_cast<float>(texH), shader, blend, smooth);
  double bxs[4] = {l, r, r, l}, bys[4] = {t, t, b, b};
  float mr = redOf(color_) / 255.f, mg = greenOf(color_) / 255.f, mbv = blueOf(color_) / 255.f;
  float al = static_cast<float>(alpha_);
  // Offsets are given on the 0 to 255 scale and passed on as fractions: 51 becomes 0.2.
  float o0 = static_cast<float>(colorTransform_.redOffset / 255), o1 = static_cast<float>(colorTransform_.greenOffset / 255),
        o2 = static_cast<float>(colorTransform_.blueOffset / 255), o3 = static_cast<float>(colorTransform_.alphaOffset / 255);
  double fw = frameWidth, fh = frameHeight;
  for (int i = 0; i < 4; ++i) {
    QuadVertex& q = v[i];
    uvOf(bxs[i], bys[i], q.u, q.v);
    // Mirrors the position while u and v stay with their corner, which turns the picture over.
    // Using the untrimmed width keeps trimmed margins right: in a frame 100 wide, a piece from 10
    // to 40 is drawn from 90 to 60.
    double qx = fx ? fw - bxs[i] : bxs[i];
    double qy = fy ? fh - bys[i] : bys[i];
    q.x = static_cast<float>(ma * qx + mc * qy + tx);
    q.y = static_cast<float>(mb * qx + md * qy + ty);
    q.mr = mr; q.mg = mg; q.mb = mbv; q.ma = al;
    q.orr = o0; q.og = o1; q.ob = o2; q.oa = o3;
  }
}

}  // namespace kit
