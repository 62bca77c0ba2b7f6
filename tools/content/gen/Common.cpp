/*
 * Shared drawing and JSON helpers for the tasks that make pictures and data files. Helpers that
 * return a Canvas build a picture of the requested size and hand it back by value, while stripes,
 * gridLines and keyTag paint onto a canvas the caller already holds, so the order of calls decides
 * what lies on top. Nothing here writes a file or keeps state between calls.
 */
#include "Gen.h"

namespace content {

Canvas backdrop(int w, int h, Color top, Color bottom) {
  Canvas c(w, h);
  c.gradient(top, bottom);
  return c;
}

// The angle is in radians and gives the direction across the stripes; u is the pixel centre's
// position along it.
void stripes(Canvas& c, Color col, float spacing, float width, float angle) {
  float ca = std::cos(angle), sa = std::sin(angle);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      float u = (x + 0.5f) * ca + (y + 0.5f) * sa;
      float m = std::fmod(u, spacing);
      // fmod keeps the sign of u, so a negative remainder would pass the edge test below and paint
      // solid areas. With spacing 10, u = -3 gives m = -3, then 7, which is 3 from the nearest
      // stripe centre.
      if (m < 0) m += spacing;
      float d = std::min(m, spacing - m) - width / 2;  // distance to the stripe's edge
      // One-pixel soft edge: d = -0.5 or less is full cover, 0 is half, 0.5 or more is none.
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (cover > 0) c.blendPixel(x, y, col, cover);
    }
}

void gridLines(Canvas& c, Color col, float cell, float width) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      float mx = std::fmod(x + 0.5f, cell), my = std::fmod(y + 0.5f, cell);
      float dx = std::min(mx, cell - mx), dy = std::min(my, cell - my);
      // Taking the nearer of the two line sets blends a crossing once, so a translucent colour
      // gets no darker there.
      float d = std::min(dx, dy) - width / 2;
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (cover > 0) c.blendPixel(x, y, col, cover);
    }
}

Canvas plate(int w, int h, Color fill, const std::string& text, Color wordColor, Color line, const std::string& font) {
  Canvas c(w, h);
  float lw = std::max(2.0f, h / 28.0f);
  // The box shrinks by the outline width plus one pixel to keep the outline inside the canvas: 560
  // × 140 gives lw 5 and half sizes 274 × 64.
  c.draw(roundBox({w / 2.0f, h / 2.0f}, w / 2.0f - lw - 1, h / 2.0f - lw - 1, h * 0.25f), fill, line, lw);
  if (!text.empty()) {
    const std::string& f = font.empty() ? fonts().bold : font;
    int px = fitSize(f, text, static_cast<int>(h * 0.6f), static_cast<int>(w * 0.84f), static_cast<int>(h * 0.6f));
    drawText(c, f, px, text, w / 2.0f, h / 2.0f, wordColor, line, wordColor.r > 0.5f ? lw : 0);
  }
  return c;
}

Canvas word(int w, int h, const std::string& text, Color fill, Color line, const std::string& font) {
  Canvas c(w, h);
  const std::string& f = font.empty() ? fonts().bold : font;
  float outline = std::max(2.0f, h / 22.0f);
  int px = fitSize(f, text, static_cast<int>(h * 0.9f), static_cast<int>(w - outline * 4), static_cast<int>(h - outline * 4));
  drawText(c, f, px, text, w / 2.0f, h / 2.0f, fill, line, outline);
  return c;
}

void keyTag(Canvas& c, const std::string& key) { drawTag(c, key, 8, 8, std::max(12, std::min(22, c.height() / 30))); }

Canvas figurePicture(Who who, const Pose& pose, int w, int h, float margin) {
  Canvas c(w, h);
  // The design space is 400 × 400 with the feet at 388; fit it to the height.
  float scale = h * (1.0f - margin) / 400.0f;
  // Only the height sets the scale, so a narrow w does not shrink the figure. With the default
  // margin the design space takes 96 % of h, leaving 0.8 % below it and 3.2 % above.
  drawFigure(c, who, pose, scale, w / 2.0f, h - 400 * scale - h * margin * 0.2f);
  return c;
}

// A name that matches no branch, "idle" included, returns the default Pose.
Pose menuPose(const std::string& name) {
  Pose p;
  if (name == "hey") {
    p.handL = {-112, 60};
    p.handR = {112, 60};
    p.eyes = Eyes::Star;
    p.mouth = Mouth::Grin;
  } else if (name == "left" || name == "right") {
    bool l = name == "left";
    (l ? p.handL : p.handR) = {l ? -150.0f : 150.0f, 180};
    p.lean = l ? -0.12f : 0.12f;
    p.mouth = Mouth::Open;
  } else if (name == "up") {
    p.handL = {-60, 50};
    p.mouth = Mouth::Open;
    p.stretch = 0.04f;
  } else if (name == "down") {
    p.crouch = 24;
    p.handL = {-88, 314};
    p.handR = {88, 314};
    p.mouth = Mouth::O;
  } else if (name == "wave") {
    p.handR = {120, 90};
    p.mouth = Mouth::Grin;
  }
  return p;
}

Json arr(std::initializer_list<double> v) {
  Json j = Json::array();
  for (double d : v) j.push_back(d);
  return j;
}
Json iarr(std::initializer_list<int> v) {
  Json j = Json::array();
  for (int d : v) j.push_back(d);
  return j;
}

}  // namespace content
