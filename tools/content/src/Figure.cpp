/*
 * Builds each character from simple outlined shapes laid down back to front, so later shapes cover
 * the joints of earlier ones. drawFigure turns a Pose into two point mappings, global for the legs
 * and upper for torso, arms and head, and wraps each in a Painter that also scales lengths and
 * offsets angles. headShape draws the skull, hair and extras, then usually hands over to drawEye
 * and drawMouth. drawHead reaches the same headShape through an identity mapping. The order of
 * draw calls decides what overlaps what, so moving a block changes the picture.
 */
#include "Figure.h"

#include <functional>

namespace content {

// The extern declaration in the header gives this const external linkage; without it the name
// would be private to this file.
const Color kInk = hex(0x1d1b26);

namespace {

constexpr float kPi = 3.14159265358979f;

// Takes shapes in design units and puts them on the canvas. Points go through `map`, but a radius
// or half-width is only multiplied by `s`, and an angle only gets `rot` added, so both must agree
// with what `map` does. A body stretch therefore moves centres apart without distorting circles.
struct Painter {
  Canvas& c;
  std::function<Vec(Vec)> map;
  float s;    // design → canvas scale
  float rot;  // rotation that the map applies (for boxes and ellipses)
  float line = 3.5f;

  void circle(Vec p, float r, Color fill) const { c.draw(content::circle(map(p), r * s), fill, kInk, line * s); }
  void disc(Vec p, float r, Color fill) const { c.fill(content::circle(map(p), r * s), fill); }
  void box(Vec p, float hw, float hh, float rad, float ang, Color fill) const {
    c.draw(roundBox(map(p), hw * s, hh * s, rad * s, ang + rot), fill, kInk, line * s);
  }
  void ell(Vec p, float rx, float ry, float ang, Color fill, bool outline = true) const {
    Shape e = ellipse(map(p), rx * s, ry * s, ang + rot);
    if (outline) c.draw(e, fill, kInk, line * s);
    else c.fill(e, fill);
  }
  void limb(Vec a, Vec b, float r, Color fill) const { c.draw(capsule(map(a), map(b), r * s), fill, kInk, line * s); }
  void stroke(Vec a, Vec b, float r, Color col) const { c.fill(capsule(map(a), map(b), r * s), col); }
  // Each corner is mapped on its own, so polygons follow lean and stretch exactly and need no
  // angle.
  void poly(const std::vector<Vec>& pts, Color fill, bool outline = true) const {
    std::vector<Vec> m;
    for (auto& p : pts) m.push_back(map(p));
    if (outline) c.draw(polygon(m), fill, kInk, line * s);
    else c.fill(polygon(m), fill);
  }
  // An arc drawn as a chain of short capsules.
  void arc(Vec centre, float rx, float ry, float a0, float a1, float thick, Color col) const {
    // Ten segments share their end points, and the round capsule ends close the bends between
    // them. With y pointing down, angles from 0 to pi run along the lower half.
    const int n = 10;
    Vec prev = centre + Vec{std::cos(a0) * rx, std::sin(a0) * ry};
    for (int i = 1; i <= n; ++i) {
      float a = a0 + (a1 - a0) * i / n;
      Vec p = centre + Vec{std::cos(a) * rx, std::sin(a) * ry};
      stroke(prev, p, thick, col);
      prev = p;
    }
  }
};

// With y pointing down, a positive angle turns clockwise on screen: a point straight above the
// pivot moves to the right.
Vec rotAround(Vec p, Vec pivot, float ang) { return rotate(p - pivot, ang) + pivot; }

void drawEye(const Painter& P, Vec at, float k, Eyes e, bool leftEye, Color pupil) {
  Color white = hex(0xffffff);
  switch (e) {
    case Eyes::Open:
      P.ell(at, 9 * k, 12 * k, 0, white);
      P.disc(at + Vec{1.5f * k, 1.5f * k}, 5.5f * k, pupil);
      P.disc(at + Vec{-1 * k, -3 * k}, 1.8f * k, white);
      break;
    case Eyes::Wide:
      P.circle(at, 13 * k, white);
      P.disc(at, 3.5f * k, pupil);
      break;
    case Eyes::Closed: P.arc(at + Vec{0, -3 * k}, 9 * k, 7 * k, 0.15f * kPi, 0.85f * kPi, 2.6f * k, kInk); break;
    case Eyes::Sad:
      P.ell(at + Vec{0, 2 * k}, 8 * k, 10 * k, 0, white);
      P.disc(at + Vec{0, 5 * k}, 4.5f * k, pupil);
      // The brow's inner end is the higher one. For the left eye it climbs from y -10 at the
      // outside to -18 beside the nose, and the right eye mirrors it.
      P.stroke(at + Vec{-11 * k, leftEye ? -10 * k : -18 * k}, at + Vec{11 * k, leftEye ? -18 * k : -10 * k}, 2.6f * k,
               kInk);
      break;
    case Eyes::Star: {
      // Painter has no star helper, so the centre is mapped and the radii scaled by hand before
      // drawing straight to the canvas.
      Shape st = star(P.map(at), 5, 14 * k * P.s, 6 * k * P.s, 0);
      P.c.draw(st, hex(0xffd166), kInk, 2.0f * P.s);
      break;
    }
    case Eyes::Cross:
      P.stroke(at + Vec{-8 * k, -8 * k}, at + Vec{8 * k, 8 * k}, 2.8f * k, kInk);
      P.stroke(at + Vec{-8 * k, 8 * k}, at + Vec{8 * k, -8 * k}, 2.8f * k, kInk);
      break;
    case Eyes::Squint: {
      // Mirrors the two strokes so that both wedges point at the nose: ">" for the left eye, "<"
      // for the right.
      float sx = leftEye ? 1.0f : -1.0f;
      P.stroke(at + Vec{-8 * k * sx, -7 * k}, at + Vec{8 * k * sx, 0}, 2.8f * k, kInk);
      P.stroke(at + Vec{8 * k * sx, 0}, at + Vec{-8 * k * sx, 7 * k}, 2.8f * k, kInk);
      break;
    }
  }
}

void drawMouth(const Painter& P, Vec at, float k, Mouth m) {
  Color dark = hex(0x3a1520), tongue = hex(0xe56b6f), white = hex(0xffffff);
  // Walks 13 points from the right end to the left end of the half ellipse; joining the last to
  // the first gives the flat edge, which is on top when `lower` is true.
  auto halfEllipse = [&](Vec c, float rx, float ry, bool lower) {
    std::vector<Vec> pts;
    for (int i = 0; i <= 12; ++i) {
      float a = kPi * i / 12;
      pts.push_back(c + Vec{std::cos(a) * rx, (lower ? 1 : -1) * std::sin(a) * ry});
    }
    return pts;
  };
  switch (m) {
    // 0.15 to 0.85 pi is the bottom of an ellipse, hence a smile; Frown uses the same span plus
    // pi, which is the top.
    case Mouth::Smile: P.arc(at + Vec{0, -6 * k}, 14 * k, 10 * k, 0.15f * kPi, 0.85f * kPi, 2.8f * k, dark); break;
    case Mouth::Frown: P.arc(at + Vec{0, 8 * k}, 13 * k, 9 * k, 1.15f * kPi, 1.85f * kPi, 2.8f * k, dark); break;
    case Mouth::Flat: P.stroke(at + Vec{-10 * k, 0}, at + Vec{10 * k, 0}, 2.6f * k, dark); break;
    case Mouth::O: P.ell(at, 7 * k, 9 * k, 0, dark); break;
    case Mouth::Open:
      P.poly(halfEllipse(at + Vec{0, -4 * k}, 15 * k, 16 * k, true), dark);
      P.ell(at + Vec{0, 6 * k}, 7 * k, 4 * k, 0, tongue, false);
      break;
    case Mouth::Grin:
      P.poly(halfEllipse(at + Vec{0, -5 * k}, 20 * k, 15 * k, true), dark);
      P.poly({at + Vec{-16 * k, -4 * k}, at + Vec{16 * k, -4 * k}, at + Vec{14 * k, 1 * k}, at + Vec{-14 * k, 1 * k}},
             white, false);
      break;
    case Mouth::Wobble:
      // Each stroke starts where the last one ended: (-12,-3) to (-6,3), then to (0,-3), (6,3) and
      // (12,-3), one unbroken zigzag.
      for (int i = 0; i < 4; ++i)
        P.stroke(at + Vec{(-12 + i * 6) * k, (i % 2 ? 3 : -3) * k}, at + Vec{(-6 + i * 6) * k, (i % 2 ? -3 : 3) * k},
                 2.4f * k, dark);
      break;
  }
}

// Head shapes by character; `c0` is the head centre, r the radius (60 for the play figures).
void headShape(const Painter& P, Who who, Vec c0, float r, float tilt, float hair, bool hairDown, Eyes eyes,
               Mouth mouth) {
  Palette pal = paletteOf(who);
  // Offsets below are written for a head of radius 60 and shrink with it: at r = 52, k is about
  // 0.87.
  float k = r / 60.0f;
  // Turns a head-local offset about the head centre by the tilt. The result is still in the
  // painter's space, so body lean and rotation are added later by `map`.
  auto at = [&](float x, float y) { return rotAround(c0 + Vec{x * k, y * k}, c0, tilt); };
  switch (who) {
    case Who::Bf:
      P.circle(c0, r, pal.light);
      // Cap: a dome and a brim pointing to the left of the picture.
      P.poly({at(-58, -12), at(-50, -46), at(-22, -66), at(18, -66), at(48, -46), at(58, -12)}, pal.accent);
      // `at` moves only the centre of a box, so the tilt must also be passed as its angle or the
      // brim would stay level on a tilted head.
      P.box(at(-58, -14), 30 * k, 7 * k, 6 * k, tilt, pal.accent);
      P.disc(at(0, -52), 8 * k, pal.main);
      break;
    case Who::Dad:
      // Horns behind, then a tall rounded head and a flat hair block.
      P.poly({at(-40, -50), at(-66, -96), at(-24, -62)}, pal.accent);
      P.poly({at(40, -50), at(66, -96), at(24, -62)}, pal.accent);
      // Drawn after the horns to hide their roots, and before the hair block and brows that lie on
      // it.
      P.box(c0, 54 * k, 62 * k, 26 * k, tilt, pal.light);
      P.box(at(0, -50), 56 * k, 16 * k, 10 * k, tilt, pal.accent);
      P.stroke(at(-34, -20), at(-12, -14), 3.2f * k, kInk);  // stern brows
      P.stroke(at(34, -20), at(12, -14), 3.2f * k, kInk);
      break;
    case Who::Gf: {
      // A full swing of 1 shifts the side hair by 16 units. The hair is drawn before the face
      // circle, which covers its inner edge.
      float sw = hair * 16;
      if (hairDown) {
        P.ell(at(44 + sw, 34), 34 * k, 84 * k, -0.25f, pal.accent);
        P.ell(at(-40 + sw, 30), 24 * k, 70 * k, 0.3f, pal.accent);
      } else {
        P.ell(at(-48 + sw, 22), 26 * k, 52 * k, 0.2f + hair * 0.3f, pal.accent);
        P.ell(at(48 + sw, 22), 26 * k, 52 * k, -0.2f + hair * 0.3f, pal.accent);
      }
      P.circle(c0, r, pal.light);
      P.poly({at(-56, -10), at(-48, -44), at(-10, -64), at(30, -60), at(56, -28), at(58, -8), at(20, -36), at(-20, -30)},
             pal.accent);
      // Bow (slipped to the side when the hair falls).
      Vec bow = hairDown ? Vec{52, -30} : Vec{0, -62};
      P.poly({at(bow.x, bow.y), at(bow.x - 30, bow.y - 20), at(bow.x - 30, bow.y + 18)}, hex(0xffd166));
      P.poly({at(bow.x, bow.y), at(bow.x + 30, bow.y - 20), at(bow.x + 30, bow.y + 18)}, hex(0xffd166));
      P.circle(at(bow.x, bow.y), 8 * k, hex(0xffd166));
      break;
    }
    case Who::Rival:
      P.circle(c0, r, pal.light);
      // Hood.
      P.arc(c0, r + 4 * k, r + 4 * k, 0.9f * kPi, 2.1f * kPi, 10 * k, pal.main);
      P.poly({at(-30, -60), at(-6, -80), at(4, -58)}, pal.dark);
      break;
    case Who::Robot:
      P.stroke(at(0, -60), at(0, -88), 3 * k, kInk);
      P.circle(at(0, -92), 8 * k, hex(0xffd166));
      P.box(c0, 58 * k, 54 * k, 12 * k, tilt, pal.light);
      P.box(at(0, 6), 44 * k, 26 * k, 8 * k, tilt, hex(0x2b2d42));
      break;
    case Who::Ghost:
      P.circle(c0, r, pal.light);
      break;
    case Who::Face:
      P.circle(c0, r, pal.light);
      break;
    case Who::Placeholder:
      P.circle(c0, r, pal.light);
      break;
  }
  Color pupil = who == Who::Robot ? hex(0xffd166) : kInk;
  // The robot's face ignores `eyes`, and of the mouths only Frown differs: it gives a flat line,
  // the rest a smile arc. Returning here keeps the ordinary face off its screen.
  if (who == Who::Robot) {
    P.disc(at(-20, 2), 8 * k, pupil);
    P.disc(at(20, 2), 8 * k, pupil);
    if (mouth == Mouth::Frown) P.stroke(at(-14, 20), at(14, 20), 3 * k, pupil);
    else P.arc(at(0, 12), 14 * k, 8 * k, 0.15f * kPi, 0.85f * kPi, 3 * k, pupil);
    return;
  }
  if (who == Who::Placeholder) {
    // A question mark replaces the face, whatever the expression. Untilted, the arc runs over the
    // top and ends near (11, -3), where the stroke down to the dot begins.
    P.arc(at(0, -14), 16 * k, 16 * k, -1.1f * kPi, 0.25f * kPi, 6 * k, kInk);
    P.stroke(at(11, -3), at(2, 12), 6 * k, kInk);
    P.disc(at(2, 32), 6 * k, kInk);
    return;
  }
  float eyeY = who == Who::Dad ? -2.0f : 0.0f;
  drawEye(P, at(-21, eyeY), k, eyes, true, pupil);
  drawEye(P, at(21, eyeY), k, eyes, false, pupil);
  drawMouth(P, at(0, 30), k, mouth);
  if (who == Who::Ghost) {
    P.disc(at(-36, 20), 6 * k, withAlpha(hex(0xff8fab), 0.6f));
    P.disc(at(36, 20), 6 * k, withAlpha(hex(0xff8fab), 0.6f));
  }
}

}  // namespace

// Values are listed in the field order main, dark, light, accent. The ghost's first three carry an
// alpha below 1, so it is see-through.
Palette paletteOf(Who w) {
  switch (w) {
    case Who::Bf: return {hex(0x31b0d1), hex(0x1f4e79), hex(0xd3f4fb), hex(0x1d3557)};
    case Who::Dad: return {hex(0x7b4fc9), hex(0x3e2a6b), hex(0xe6dafb), hex(0x2a1b47)};
    case Who::Gf: return {hex(0xe63946), hex(0x8e1b2a), hex(0xffe0e3), hex(0x7a1420)};
    case Who::Rival: return {hex(0x2a9d8f), hex(0x1b5e57), hex(0xd8f3ef), hex(0xe9c46a)};
    case Who::Robot: return {hex(0x8d99ae), hex(0x4a5568), hex(0xd9dee7), hex(0xffd166)};
    case Who::Ghost: return {hex(0xdfe7f2, 0.85f), hex(0x9aa8bf, 0.85f), hex(0xf4f8fc, 0.9f), hex(0x8ecae6)};
    case Who::Face: return {hex(0xa7a9be), hex(0x5c5f77), hex(0xd6d7e3), hex(0x5c5f77)};
    case Who::Placeholder: return {hex(0x9a9a9a), hex(0x5a5a5a), hex(0xc8c8c8), hex(0x5a5a5a)};
  }
  // Reached only by a value outside the enum; the default colours are opaque black.
  return {};
}

Color laneColor(int dir) {
  static const uint32_t c[4] = {0x9b5de5, 0x3a86ff, 0x38b000, 0xe63946};
  // The mask keeps the index within the table: 5 becomes 1, and -1 becomes 3.
  return hex(c[dir & 3]);
}

void drawLaneArrow(Canvas& c, Vec centre, float size, int dir, Color fill, float line) {
  Shape a = arrow(centre, size, dir);
  // Rounded corners: the triangle grown by a little, drawn with an outline.
  Shape inner = a;
  inner.grow = size * 0.08f;
  c.draw(inner, fill, kInk, line);
}

void drawHead(Canvas& c, Who who, Vec centre, float r, Eyes eyes, Mouth mouth, float tilt, float hair) {
  Painter P{c, [](Vec p) { return p; }, 1.0f, 0.0f};
  // Outline width follows the radius with a fixed 0.6 added, so small icons keep a visible line:
  // 3.6 at r = 60, 1.6 at r = 20.
  P.line = 3.0f * r / 60.0f + 0.6f;
  headShape(P, who, centre, r, tilt, hair, false, eyes, mouth);
}

void drawFigure(Canvas& c, Who who, const Pose& pose, float scale, float ox, float oy) {
  Palette pal = paletteOf(who);
  bool gf = who == Who::Gf;
  // Geometry per build: ground, hips, shoulders, head.
  float ground = gf ? 300.0f : 388.0f;
  float hipY = gf ? 236.0f : (who == Who::Dad ? 292.0f : 292.0f);
  float torsoTop = gf ? 160.0f : (who == Who::Dad ? 172.0f : 172.0f);
  float torsoHw = gf ? 40.0f : (who == Who::Dad ? 66.0f : 50.0f);
  float headR = gf ? 52.0f : (who == Who::Dad ? 52.0f : 60.0f);
  // Sinks the chin 6 units into the torso so no gap shows at the neck: 172 - 60 + 6 puts Bf's head
  // centre at 118.
  float headY = torsoTop - headR + 6;
  float armR = who == Who::Dad ? 15.0f : 12.5f;
  if (who == Who::Robot) torsoHw = 60;

  Vec feet{0, ground};
  float stretch = 1.0f + pose.stretch;
  Vec hip{0, hipY + pose.crouch};
  // Global: whole figure shift and fall rotation around the feet, then scale to the canvas.
  float rotAll = pose.rotation;
  // Rotation comes before the shift, so the pivot stays at the feet however far the figure is
  // moved. dx and dy are design units and get scaled too.
  auto global = [=](Vec p) {
    Vec q = rotAround(p, feet, rotAll) + Vec{pose.dx, pose.dy};
    return Vec{ox + q.x * scale, oy + q.y * scale};
  };
  // Upper body: lowered by the crouch, stretched upward from the hips, leaned round the hips.
  auto upper = [=](Vec p) {
    // Stretch is measured from the hips, so they stay attached to the legs. With hipY 292, stretch
    // 0.1 and crouch 10, a point at 172 goes to 292 - 132 + 10 = 170, while the hip itself lands
    // on the lean pivot.
    Vec q{p.x, hipY + (p.y - hipY) * stretch + pose.crouch};
    return global(rotAround(q, hip, pose.lean));
  };
  // Rotations about different pivots still add up as angles, so U needs the sum of both.
  Painter G{c, global, scale, rotAll};
  Painter U{c, upper, scale, rotAll + pose.lean};

  // Girlfriend stands on a speaker box.
  if (gf) {
    Painter S{c, global, scale, rotAll};
    // The box top is at 344 - 44 = 300, the same value as her ground, so the two must change
    // together.
    S.box({0, 344}, 104, 44, 10, 0, hex(0x3d405b));
    for (int i = -1; i <= 1; i += 2) {
      S.circle({i * 52.0f, 344}, 30, hex(0x22223b));
      S.disc({i * 52.0f, 344}, 11, hex(0x8d99ae));
    }
  }

  // Back hair of the girlfriend swings behind the body.
  if (gf && !pose.hairDown) {
    // Must precede legs and torso to end up behind them. When the hair is down, headShape draws
    // the longer falls instead.
    float sw = pose.hair * 20;
    U.ell({sw * 0.6f, headY + 60}, 38, 70, pose.hair * 0.25f, pal.accent);
  }

  // Legs: hip to knee to foot; knees spread when crouching.
  if (who != Who::Ghost) {
    float knee = pose.crouch * 0.8f + 4;
    for (int side = -1; side <= 1; side += 2) {
      Vec h{side * (torsoHw * 0.45f), hipY - 6};
      // G knows nothing of the crouch, so it is added by hand to keep the leg tops under the torso
      // that U lowers.
      Vec hipP = Vec{h.x, h.y + pose.crouch};
      // The knee sits halfway between lowered hip and ground and moves outward as the hips sink: a
      // crouch of 20 spreads it by 20 units. The feet stay planted.
      Vec kneeP{side * (torsoHw * 0.45f + knee), (hipP.y + ground) / 2};
      Vec footP{side * (torsoHw * 0.5f + 4), ground - 10};
      Color legC = gf ? pal.light : pal.dark;
      float lr = gf ? 9.0f : 14.0f;
      G.limb(hipP, kneeP, lr, legC);
      G.limb(kneeP, footP, lr, legC);
      G.box(footP + Vec{side * 8.0f, 2}, gf ? 14.0f : 22.0f, 9, 8, 0, gf ? pal.dark : hex(0x2b2d42));
    }
  }

  // Torso.
  float torsoBottom = hipY + 6;
  Vec torsoC{0, (torsoTop + torsoBottom) / 2};
  float torsoHh = (torsoBottom - torsoTop) / 2;
  if (gf) {
    U.poly({{-26, torsoTop}, {26, torsoTop}, {58, torsoBottom + 14}, {-58, torsoBottom + 14}}, pal.main);
    U.box({0, torsoTop + 16}, 26, 18, 8, 0, pal.main);
  } else if (who == Who::Ghost) {
    std::vector<Vec> sheet = {{-70, torsoTop - 10}, {70, torsoTop - 10}, {84, ground - 30}};
    // Runs the hem from right to left, x 84 down to -84 in steps of 28, lifting each odd point by
    // 22 to form the zigzag.
    for (int i = 0; i <= 6; ++i) sheet.push_back({84 - i * 28.0f, ground - 30 + (i % 2 ? -22.0f : 0.0f)});
    U.poly(sheet, pal.main);
  } else {
    U.box(torsoC, torsoHw, torsoHh, who == Who::Robot ? 8.0f : 22.0f, 0, pal.main);
    if (who == Who::Dad) {  // jacket opening and tie
      U.poly({{-14, torsoTop + 2}, {14, torsoTop + 2}, {0, torsoTop + 40}}, pal.light);
      U.poly({{-6, torsoTop + 10}, {6, torsoTop + 10}, {8, torsoTop + 56}, {0, torsoTop + 66}, {-8, torsoTop + 56}},
             hex(0xe63946));
    } else if (who == Who::Bf) {  // shirt stripe
      U.box({0, torsoC.y + 8}, torsoHw - 4, 9, 4, 0, pal.light);
    } else if (who == Who::Robot) {
      U.box({0, torsoC.y}, 22, 16, 4, 0, hex(0x2b2d42));
      U.disc({-8, torsoC.y}, 5, hex(0xe63946));
      U.disc({8, torsoC.y}, 5, hex(0x38b000));
    }
  }

  // Arms from the shoulders to the hands, in front of the torso.
  float shoulderY = torsoTop + 18;
  float shoulderX = torsoHw - 8;
  for (int side = -1; side <= 1; side += 2) {
    Vec sh{side * shoulderX, shoulderY};
    Vec hand = side < 0 ? pose.handL : pose.handR;
    // Poses are written for shoulders at 172, so her hands are rescaled to her smaller build: (62,
    // 300) becomes (49.6, 256).
    if (gf) hand = {hand.x * 0.8f, torsoTop + (hand.y - 172) * 0.75f};
    // Resting hands are pushed out past his wide torso, 62 to about 69 against a half-width of 66,
    // while far reaches are pulled in slightly.
    if (who == Who::Dad) hand = {hand.x * (std::fabs(hand.x) > 100 ? 0.96f : 1.12f), hand.y - 8};
    Color armC = (who == Who::Ghost) ? pal.main : (gf ? pal.light : pal.main);
    U.limb(sh, hand, armR, armC);
    U.circle(hand, armR + 4, who == Who::Robot ? pal.dark : pal.light);
  }
  // A microphone in the player's right hand (left of the picture).
  if (who == Who::Bf) {
    // The raw pose value matches the drawn hand only because Bf gets no hand adjustment in the
    // loop above.
    Vec h = pose.handL;
    U.limb(h + Vec{0, -4}, h + Vec{0, 26}, 4, hex(0x2b2d42));
    U.circle(h + Vec{0, -12}, 9, hex(0x8d99ae));
  }

  // Head.
  Vec headC{0, headY + pose.headDy};
  {
    // The angle here is 0, so this places points just as `upper` does. The head tilt is applied
    // inside headShape, and sweat and stars do not follow it.
    auto headMap = [=](Vec p) { return upper(rotAround(p, headC + Vec{0, headR}, 0)); };
    Painter H{c, headMap, scale, rotAll + pose.lean};
    headShape(H, who, headC, headR, pose.headTilt, pose.hair, pose.hairDown, pose.eyes, pose.mouth);
    if (pose.sweat) {
      H.poly({headC + Vec{headR * 0.8f, -20}, headC + Vec{headR * 0.8f + 10, 0}, headC + Vec{headR * 0.8f - 10, 0}},
             hex(0x8ecae6));
      H.circle(headC + Vec{headR * 0.8f, 2}, 10, hex(0x8ecae6));
    }
    if (pose.stars)
      for (int i = 0; i < 3; ++i) {
        // Three stars sit a third of a turn apart on a flat ellipse above the head, so advancing
        // starPhase by 2 pi / 3 repeats the same picture.
        float a = pose.starPhase + i * 2 * kPi / 3;
        Vec p = headC + Vec{std::cos(a) * headR * 1.1f, -headR * 0.9f + std::sin(a) * 14};
        c.draw(star(headMap(p), 5, 11 * scale, 5 * scale, a), hex(0xffd166), kInk, 2 * scale);
      }
  }

  // Miss tint and glow rim go over the whole figure drawn so far: callers draw figures on their
  // own clear canvas, so the whole canvas is the figure.
  if (pose.tintAmount > 0) c.tint(pose.tint, pose.tintAmount);

  // Drawn after the tint, so the soul and the arrow keep their own colours. The soul rises and
  // fades: at 0.5 it is at y 180 with alpha 0.56, at 1 it is at y 110 with alpha 0.32.
  if (pose.soul > 0) {
    Vec p = global({0, 250 - pose.soul * 140});
    float a = 0.8f * (1.0f - pose.soul * 0.6f);
    c.draw(circle(p, 26 * scale), hex(0xffffff, a), hex(0x8ecae6, a), 3 * scale);
    // These offsets are added after mapping, so they carry the scale themselves and stay level
    // when the figure has fallen.
    c.fill(circle(p + Vec{-8 * scale, -4 * scale}, 4 * scale), hex(0x1d1b26, a));
    c.fill(circle(p + Vec{8 * scale, -4 * scale}, 4 * scale), hex(0x1d1b26, a));
  }

  // The lane arrow that the pose sings.
  if (pose.arrowDir >= 0) {
    Vec at;
    switch (pose.arrowDir) {
      case 0: at = {-150, 150}; break;
      case 1: at = {-140, 330}; break;
      case 2: at = {-120, 50}; break;
      default: at = {150, 150}; break;
    }
    if (gf) at = {at.x * 0.8f, at.y * 0.8f + 10};
    // Uses `global`, so the arrow follows shift and fall but not lean or crouch.
    Vec p = global(at);
    Color fill = pose.arrowMissed ? hex(0x6c7086) : laneColor(pose.arrowDir);
    drawLaneArrow(c, p, 34 * scale, pose.arrowDir, fill, 3.5f * scale);
    if (pose.arrowMissed) {
      c.fill(capsule(p + Vec{-24 * scale, -24 * scale}, p + Vec{24 * scale, 24 * scale}, 5 * scale), hex(0xe63946));
      c.fill(capsule(p + Vec{-24 * scale, 24 * scale}, p + Vec{24 * scale, -24 * scale}, 5 * scale), hex(0xe63946));
    }
  }
}

}  // namespace content
