// Notes, receptors, hold pieces and splashes (normal, hurt and bullet skins; pixel grids).
#include "Gen.h"

namespace content {

namespace {

constexpr int kNote = 160;
// The three name tables and laneColor share one lane index: 0 left, 1 down, 2 up, 3 right.
// Reordering one alone would pair frames with the wrong names.
const char* kColourName[4] = {"purple", "blue", "green", "red"};
const char* kDirUpper[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
const char* kDirLower[4] = {"left", "down", "up", "right"};

enum class Skin { Normal, Hurt, Bullet };

Color skinColour(Skin s, int dir) {
  if (s == Skin::Hurt) return hex(0x7a1020);
  if (s == Skin::Bullet) return hex(0xffd166);
  return laneColor(dir);
}

// The Normal skin matches neither branch and gets no mark.
void noteMark(Canvas& c, Skin s, Vec centre, float size) {
  if (s == Skin::Hurt) {
    float k = size * 0.32f;
    c.fill(capsule(centre + Vec{-k, -k}, centre + Vec{k, k}, size * 0.08f), hex(0xffffff));
    c.fill(capsule(centre + Vec{-k, k}, centre + Vec{k, -k}, size * 0.08f), hex(0xffffff));
  } else if (s == Skin::Bullet) {
    c.draw(circle(centre, size * 0.18f), hex(0x2b2d42), kInk, 2);
  }
}

Canvas note(Skin s, int dir) {
  Canvas c(kNote, kNote);
  Vec m{kNote / 2.0f, kNote / 2.0f};
  Color col = skinColour(s, dir);
  drawLaneArrow(c, m, 62, dir, col, 6);
  // Highlight towards the tip.
  Shape in = arrow(m, 34, dir);
  c.fill(in, withAlpha(shade(col, 1.35f), 0.55f));
  // The mark moves 8 px away from the tip, towards the arrow's tail: up for a down arrow, right
  // for a left one.
  noteMark(c, s, m + (dir == 1 ? Vec{0, -8} : dir == 2 ? Vec{0, 8} : dir == 0 ? Vec{8, 0} : Vec{-8, 0}), 62);
  return c;
}

Canvas receptor(int dir, int mode, float t) {  // mode 0 rest, 1 press, 2 confirm; t 0..1 over the frames
  Canvas c(kNote, kNote);
  Vec m{kNote / 2.0f, kNote / 2.0f};
  if (mode == 0) {
    Shape a = arrow(m, 60, dir);
    a.grow = 4;
    // Layers go widest first, each covering the middle of the last, which leaves a dark edge, a
    // rim and then the face. The other two modes paint in the same order.
    c.fill(a.expanded(6), kInk);
    c.fill(a.expanded(3), hex(0xa9acc0));
    c.fill(a, hex(0x3b3d52, 0.85f));
  } else if (mode == 1) {
    // The pressed arrow starts at 52 and grows back to 56 as t reaches 1, staying below the
    // resting size of 60.
    float size = 56 - 4 * (1 - t);
    Shape a = arrow(m, size, dir);
    a.grow = 4;
    c.fill(a.expanded(6), kInk);
    c.fill(a.expanded(3), shade(laneColor(dir), 0.55f));
    c.fill(a, withAlpha(shade(laneColor(dir), 0.35f), 0.9f));
  } else {
    // grow falls from 1 to 0, so the ring widens from 66 to 72 while it thins from 14 to 8 and
    // fades from 0.9 to 0.55, and the arrow settles from 67 to 64.
    float grow = 1 - t;
    c.fill(ring(m, 66 + 6 * t, 8 + 6 * grow), withAlpha(shade(laneColor(dir), 1.5f), 0.55f + 0.35f * grow));
    Shape a = arrow(m, 64 + 3 * grow, dir);
    a.grow = 4;
    c.fill(a.expanded(6), kInk);
    c.fill(a.expanded(2), hex(0xffffff));
    c.fill(a, shade(laneColor(dir), 1.25f + 0.2f * grow));
  }
  return c;
}

Canvas holdPiece(Skin s, int dir, bool end) {
  int w = 52, h = end ? 64 : 44;
  Canvas c(w, h);
  Color col = skinColour(s, dir);
  if (end) {
    // The bar continues from the top and closes with a round cap.
    c.fill(roundBox({w / 2.0f, h / 2.0f - 12}, 20, h / 2.0f - 4, 18), kInk);
    c.fill(roundBox({w / 2.0f, h / 2.0f - 14}, 16, h / 2.0f - 6, 15), col);
    // The rounded box starts at y = -8 with a radius of 18, so its corners would still curve
    // inside the frame. These two strips square off the top so the end meets the piece above at
    // full width.
    c.fillRect(w / 2.0f - 20, 0, w / 2.0f + 20, 8, kInk);
    c.fillRect(w / 2.0f - 16, 0, w / 2.0f + 16, 10, col);
    c.fillRect(w / 2.0f - 6, 0, w / 2.0f - 1, h - 24, withAlpha(shade(col, 1.4f), 0.6f));
  } else {
    // Outline, colour and highlight run the full height with no edge across the top or bottom, so
    // pieces stacked vertically join without a seam. The x ranges match those of the end piece.
    c.fillRect(w / 2.0f - 20, 0, w / 2.0f + 20, h, kInk);
    c.fillRect(w / 2.0f - 16, 0, w / 2.0f + 16, h, col);
    c.fillRect(w / 2.0f - 6, 0, w / 2.0f - 1, h, withAlpha(shade(col, 1.4f), 0.6f));
  }
  return c;
}

std::string holdEndName(int d) { return d == 0 ? "pruple end hold" : std::string(kColourName[d]) + " hold end"; }

void noteSheet(Output& out, Skin skin, const std::string& key, bool receptors) {
  Sheet s;
  for (int d = 0; d < 4; ++d) s.add(std::string(kColourName[d]) + "0", note(skin, d));
  for (int d = 0; d < 4; ++d) s.add(std::string(kColourName[d]) + " hold piece", holdPiece(skin, d, false));
  for (int d = 0; d < 4; ++d) s.add(holdEndName(d), holdPiece(skin, d, true));
  if (receptors) {
    for (int d = 0; d < 4; ++d) s.add(std::string("arrow") + kDirUpper[d], receptor(d, 0, 0));
    // Frames of one animation share a name and are added in playing order; f / 3 runs t through 0,
    // 1/3, 2/3 and 1.
    for (int d = 0; d < 4; ++d)
      for (int f = 0; f < 4; ++f) s.add(std::string(kDirLower[d]) + " press", receptor(d, 1, f / 3.0f));
    for (int d = 0; d < 4; ++d)
      for (int f = 0; f < 4; ++f) s.add(std::string(kDirLower[d]) + " confirm", receptor(d, 2, f / 3.0f));
  }
  s.writeSparrow(out, key);
}

Canvas splash(Color col, int variant, int frame, int frames) {
  Canvas c(325, 335);
  Vec m{162.5f, 167.5f};
  // frames must be at least 2, or this divides by zero. Over the run the star grows from 70 to 150
  // and its alpha falls from 1 to 0.25, slowly at first because t is squared.
  float t = frame / float(frames - 1);
  float outer = 70 + 80 * t, inner = outer * (0.42f + 0.1f * variant);
  float alpha = 1.0f - 0.75f * t * t;
  float turn = variant * 0.39f + t * 0.25f;
  c.draw(star(m, 8, outer, inner, turn), withAlpha(col, alpha), withAlpha(kInk, alpha * 0.9f), 4);
  c.fill(star(m, 8, outer * 0.62f, inner * 0.6f, turn + 0.2f), withAlpha(shade(col, 1.5f), alpha * 0.8f));
  // Sparks thrown outward.
  for (int i = 0; i < 6; ++i) {
    // 1.047 radians is about 60 degrees, which spaces the six sparks evenly round the star.
    float a = turn + i * 1.047f + variant * 0.5f;
    Vec p = m + polar(a, outer + 14 + 26 * t);
    c.fill(circle(p, 9 * (1 - t) + 3), withAlpha(col, alpha));
  }
  return c;
}

void splashSheet(Output& out, bool hurt, const std::string& key) {
  Sheet s;
  s.trimFrames = true;  // a splash fills little of its cell
  for (int d = 0; d < 4; ++d)
    for (int v = 1; v <= 2; ++v) {
      int frames = v == 1 ? 5 : 6;
      for (int f = 0; f < frames; ++f) {
        // Hurt splashes look alike in every lane, yet are still added under each lane's colour
        // name, so both sheets have the same frame names.
        Color col = hurt ? hex(0x7a1020) : laneColor(d);
        s.add("note splash " + std::string(kColourName[d]) + " " + std::to_string(v), splash(col, v, f, frames));
      }
    }
  s.writeSparrow(out, key);
}

// Pixel art: coverage rounded to fully on or off, no smoothing.
void crisp(Canvas& c) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      float* p = c.at(x, y);
      if (p[3] < 0.5f) p[0] = p[1] = p[2] = p[3] = 0;
      else {
        // Colours are stored multiplied by alpha, so they are divided back before alpha becomes 1;
        // otherwise edge pixels would darken. A red of 0.3 at alpha 0.6 becomes 0.5. The 0.5
        // threshold above also rules out a zero divisor.
        float a = p[3];
        p[0] /= a;
        p[1] /= a;
        p[2] /= a;
        p[3] = 1;
      }
    }
}

Canvas pixelArrow(Color fill, Color line, int dir, float size, int cell) {
  Canvas c(cell, cell);
  Vec m{cell / 2.0f, cell / 2.0f};
  c.draw(arrow(m, size, dir), fill, line, 1.2f);
  // Rounding happens on the arrow's own cell, before it is blended into the grid, so the grid
  // receives only fully solid or empty pixels.
  crisp(c);
  return c;
}

void pixelNotes(Output& out, Skin skin, const std::string& prefix) {
  const int cell = 17;
  // One column per lane and one row per state, 68 x 85 px in all.
  Canvas grid(cell * 4, cell * 5);
  for (int d = 0; d < 4; ++d) {
    Color col = skinColour(skin, d);
    grid.blend(pixelArrow(hex(0x4a4d63), hex(0xa9acc0), d, 6.5f, cell), d * cell, 0);          // rest
    grid.blend(pixelArrow(col, kInk, d, 7, cell), d * cell, cell);                             // note
    grid.blend(pixelArrow(shade(col, 0.5f), kInk, d, 6, cell), d * cell, cell * 2);            // pressed
    grid.blend(pixelArrow(shade(col, 1.4f), hex(0xffffff), d, 7.5f, cell), d * cell, cell * 3); // confirm
    grid.blend(pixelArrow(shade(col, 1.2f), hex(0xffffff), d, 7, cell), d * cell, cell * 4);
  }
  out.png("assets/images/pixelUI/" + prefix + ".png", grid);
  // Four columns 7 px wide and two rows 6 px high: the hold's body above, its end below. The end
  // narrows from 5 px to 3 px on its last painted line. Lane 2 fills x 15 to 20, leaving a clear
  // pixel on either side.
  Canvas ends(28, 12);
  for (int d = 0; d < 4; ++d) {
    Color col = skinColour(skin, d);
    ends.fillRect(d * 7 + 1, 0, d * 7 + 6, 6, col);
    ends.fillRect(d * 7 + 1, 6, d * 7 + 6, 10, col);
    ends.fillRect(d * 7 + 2, 10, d * 7 + 5, 11, col);
  }
  out.png("assets/images/pixelUI/" + prefix + "ENDS.png", ends);
}

}  // namespace

void addNoteTasks(Tasks& t) {
  // Sheet keys leave out assets/ and the file extension, while the pixel grids pass full paths to
  // out.png. Only the normal skin asks for receptors.
  t.push_back({"notes/normal", [](Output& o) { noteSheet(o, Skin::Normal, "images/NOTE_assets", true); }});
  t.push_back({"notes/hurt", [](Output& o) { noteSheet(o, Skin::Hurt, "images/HURTNOTE_assets", false); }});
  t.push_back({"notes/bullet", [](Output& o) { noteSheet(o, Skin::Bullet, "images/BULLETNOTE_assets", false); }});
  t.push_back({"notes/splashes", [](Output& o) { splashSheet(o, false, "images/noteSplashes"); }});
  t.push_back({"notes/hurtSplashes", [](Output& o) { splashSheet(o, true, "images/HURTnoteSplashes"); }});
  t.push_back({"notes/pixel", [](Output& o) {
                 pixelNotes(o, Skin::Normal, "NOTE_assets");
                 pixelNotes(o, Skin::Hurt, "HURTNOTE_assets");
                 pixelNotes(o, Skin::Bullet, "BULLETNOTE_assets");
               }});
}

}  // namespace content
