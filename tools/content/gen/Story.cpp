// Story menus (week-select demo screen and week-list screen), freeplay and the menu characters.
#include "Gen.h"

namespace content {

namespace {

constexpr float kPi = 3.14159265358979f;
const Who kWeekWho[4] = {Who::Dad, Who::Rival, Who::Robot, Who::Ghost};
const char* kWeekTitle[4] = {"WEEK 1", "WEEK 2", "WEEK 3", "WEEK 4"};
const char* kWeekSub[4] = {"Test & Sine Walk", "Warm Table", "Dumpyard", "Last Step"};

// An arrow button of `size` pixels: the rest frame first (its prefix is the shorter one), then the
// pressed frames.
void arrowSheet(Output& out, const std::string& key, const std::string& prefix, int dir, int size) {
  Sheet s;
  auto pic = [&](float k, Color col) {
    Canvas c(size, size);
    drawLaneArrow(c, {size / 2.0f, size / 2.0f}, size * 0.36f * k, dir, col, std::max(3.0f, size / 22.0f));
    return c;
  };
  s.add(prefix, pic(1.0f, hex(0xffffff)));
  s.add(prefix + " press", pic(0.85f, hex(0xffd166)));
  s.add(prefix + " press", pic(0.9f, hex(0xffd166)));
  s.writeSparrow(out, key);
}

// The padlocks are as wide as this; drawn in a 150-pixel design, scaled.
constexpr int kLockSize = 72;

// The padlock in its 150-pixel design.
Canvas padlockDesign(float open) {
  Canvas big(150, 150);
  float lift = 26 * open;
  big.fill(ring({75, 62 - lift}, 26, 10), kInk);
  big.fill(ring({75, 62 - lift}, 26, 5), hex(0xadb5bd));
  big.draw(roundBox({75, 98}, 42, 34, 8), hex(0xffd166), kInk, 5);
  big.draw(circle({75, 94}, 8), kInk, kInk, 0);
  big.fillRect(72, 94, 78, 112, kInk);
  if (open > 0.8f) big.fill(star({120, 36}, 4, 18, 6), hex(0xffffff));
  return big;
}

// The week-select screen's padlock, kLockSize wide.
Canvas padlock(float open) {
  const Canvas big = padlockDesign(open);
  Canvas c(kLockSize, kLockSize);
  const float k = kLockSize / 150.0f;
  for (int y = 0; y < kLockSize; ++y)
    for (int x = 0; x < kLockSize; ++x) {
      // A box filter over the design pixels that land on this one.
      float sum[4] = {0, 0, 0, 0};
      int n = 0;
      for (int sy = static_cast<int>(y / k); sy < std::min(150, static_cast<int>((y + 1) / k + 0.999f)); ++sy)
        for (int sx = static_cast<int>(x / k); sx < std::min(150, static_cast<int>((x + 1) / k + 0.999f)); ++sx) {
          const float* px = big.at(sx, sy);
          for (int i = 0; i < 4; ++i) sum[i] += px[i];
          ++n;
        }
      float* out = c.at(x, y);
      for (int i = 0; i < 4; ++i) out[i] = n ? sum[i] / n : 0;
    }
  return c;
}

// The week-select screen's fixed places (the screen puts each picture there; the pictures are
// drawn to fit them). Four weeks stand side by side: week i's figure at its corner, its padlock
// at (kLockX[i], 360) over the figure's feet, the title panel's cell for it centred on the padlock.
const float kFigureAt[4][2] = {{207, 185}, {416, 192}, {584, 299}, {878, 145}};
const float kLockX[4] = {290, 500, 705, 920};
constexpr float kPanelX = 200, kPanelY = 140;  // the title panel: 880 wide, x-centred
constexpr int kPanelW = 880, kPanelH = 420;
constexpr float kCellTop = 150, kCellBottom = 450, kCellHalf = 100;
constexpr float kFeetY = 444;
// The week title strip inside the week box (x-centred, y 465, 440 × 90).
constexpr int kWeekBoxW = 440, kWeekBoxH = 90;
constexpr float kWeekBoxY = 465;
// The difficulty row: left arrow at x 443, the words from 524 (NORMAL) and 566 (HARD), right arrow
// at 789, all near y 566; the words are centred between the arrows.
constexpr int kStoryArrow = 80, kStoryRowH = 76;
constexpr float kStoryRowMid = (443 + kStoryArrow + 789) / 2.0f;

// The outline of a shape alone, `width` wide, centred on its edge (the inside stays clear).
void stroke(Canvas& c, const Shape& s, Color line, float width) {
  const Box b = s.bounds();
  const int x0 = std::max(0, static_cast<int>(b.x0 - width - 1)), y0 = std::max(0, static_cast<int>(b.y0 - width - 1));
  const int x1 = std::min(c.width() - 1, static_cast<int>(b.x1 + width + 1));
  const int y1 = std::min(c.height() - 1, static_cast<int>(b.y1 + width + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float cover = std::clamp(width / 2 + 0.5f - std::fabs(s.d(x + 0.5f, y + 0.5f)), 0.0f, 1.0f);
      if (cover > 0) c.blendPixel(x, y, line, cover);
    }
}

float cellCentre(int week) { return kLockX[week] + kLockSize / 2.0f; }

// A figure in a picture whose corner stands at (x, y) on screen: centred on `cx`, feet on
// `feetY`, as large as fits `maxW` wide and the room above its feet.
Canvas placedFigure(Who who, const Pose& pose, float x, float y, float cx, float feetY, float maxW) {
  const int w = static_cast<int>(std::ceil(2 * (cx - x)));
  const int h = static_cast<int>(std::ceil(feetY - y + 4));
  // Measure the drawing's extent at design scale first.
  Canvas probe(900, 700);
  drawFigure(probe, who, pose, 1.0f, 450, 200);
  float left = 450, right = 450, top = 588, bottom = 588;
  for (int py = 0; py < probe.height(); ++py)
    for (int px = 0; px < probe.width(); ++px)
      if (probe.at(px, py)[3] > 0.1f) {
        left = std::min(left, float(px));
        right = std::max(right, float(px + 1));
        top = std::min(top, float(py));
        bottom = std::max(bottom, float(py + 1));
      }
  // The drawing (a raised hand included) is centred on cx and kept inside the picture.
  const float room = feetY - y - 4;
  const float scale = std::min(room / (bottom - top), std::min(maxW, float(w) - 4) / (right - left));
  Canvas c(w, h);
  // The drawing's lowest pixel lands on the feet line.
  const float oy = (feetY - y) - (bottom - 200) * scale;
  drawFigure(c, who, pose, scale, (cx - x) - ((left + right) / 2 - 450) * scale, oy);
  return c;
}

void storyDemo(Output& out) {
  const std::string dir = "assets/images/demo menu/";
  Canvas tile(640, 160);
  for (int i = 0; i < 8; ++i) {
    float cx = 40.0f + i * 80;
    tile.fill(circle({cx - 10, 70}, 16), hex(0xff8fab));
    tile.fill(circle({cx + 10, 70}, 16), hex(0xff8fab));
    tile.fill(polygon({{cx - 25, 78}, {cx + 25, 78}, {cx, 108}}), hex(0xff8fab));
  }
  // Soft, so that the figures in front of it read.
  Canvas soft(640, 160);
  soft.blend(tile, 0, 0, 0.4f);
  out.png(dir + "y mi corazon tucun tucun tucun.png", soft);
  out.png(dir + "gradents.png", backdrop(1280, 720, hex(0x7b4fc9, 0.0f), hex(0x1d1b26, 0.9f)));
  {
    // The difficulty plate, x-centred at y 569; drawn centred on the row between the arrows.
    const int w = 540;
    Canvas box(w, kStoryRowH + 2);
    const float mid = kStoryRowMid - (640 - w / 2.0f);
    box.draw(roundBox({mid, (kStoryRowH + 2) / 2.0f}, 246, kStoryRowH / 2.0f - 2, 20), hex(0x2b2d42, 0.92f),
             hex(0xffffff), 4);
    out.png(dir + "coso ese de la dificultad.png", box);
  }
  {
    // A frame only: the week title of the panel shows through it.
    Canvas box(kWeekBoxW, kWeekBoxH);
    stroke(box, roundBox({kWeekBoxW / 2.0f, kWeekBoxH / 2.0f}, kWeekBoxW / 2.0f - 4, kWeekBoxH / 2.0f - 4, 18),
           hex(0xffffff), 4);
    out.png(dir + "week slect box.png", box);
  }
  for (int k = 1; k <= 2; ++k) {
    // Beside the week box, clear of the difficulty arrows below it.
    Canvas w(80, 76);
    w.draw(star({40, 38}, k == 1 ? 5 : 6, 34, 16, k * 0.3f), withAlpha(laneColor(k + 1), 0.9f), kInk, 4);
    out.png(dir + "wawa" + std::to_string(k) + ".png", w);
  }
  {
    // The top band holds "TRACKS" and the track list, the bottom one "WEEK SCORE" and the score.
    Canvas frame(1280, 720);
    frame.fillRect(0, 0, 1280, 68, hex(0x1d1b26));
    frame.fillRect(0, 68, 1280, 74, hex(0xffd166));
    frame.fillRect(0, 650, 1280, 656, hex(0xffd166));
    frame.fillRect(0, 656, 1280, 720, hex(0x1d1b26));
    frame.fillRect(0, 74, 18, 650, hex(0x1d1b26));
    frame.fillRect(1262, 74, 1280, 650, hex(0x1d1b26));
    out.png(dir + "barras.png", frame);
  }
  for (int i = 0; i < 4; ++i) {
    Canvas fig = placedFigure(kWeekWho[i], menuPose(i % 2 ? "hey" : "wave"), kFigureAt[i][0], kFigureAt[i][1],
                              cellCentre(i), kFeetY, 2 * kCellHalf - 16);
    out.png(dir + "chars/normal/week" + std::to_string(i + 1) + ".png", fig);
    fig.silhouette(hex(0x8d99ae));
    out.png(dir + "chars/locked/week" + std::to_string(i + 1) + " sombra.png", fig);
  }
  {
    // The title panel: four see-through cells, one over each week's figure, and a title strip in
    // the week box below them. Each week's frame lights its own cell and names the week.
    Sheet s;
    auto panel = [](int week) {
      Canvas c(kPanelW, kPanelH);
      for (int i = 0; i < 4; ++i) {
        const float cx = cellCentre(i) - kPanelX;
        const float cy = (kCellTop + kCellBottom) / 2 - kPanelY;
        const bool lit = i == week;
        Shape cell = roundBox({cx, cy}, kCellHalf - 4, (kCellBottom - kCellTop) / 2, 16);
        c.fill(cell, lit ? hex(0xffd166, 0.06f) : hex(0x1d1b26, 0.45f));
        stroke(c, cell, lit ? hex(0xffd166) : hex(0xffffff, 0.35f), lit ? 5.0f : 2.0f);
      }
      const float sx = kPanelW / 2.0f, sy = kWeekBoxY + kWeekBoxH / 2.0f - kPanelY;
      c.draw(roundBox({sx, sy}, kWeekBoxW / 2.0f - 16, kWeekBoxH / 2.0f - 12, 12), hex(0x2b2d42, 0.92f), kInk, 3);
      // The idle frame leaves the strip empty: a week past the four writes its own name there.
      if (week >= 0) {
        const int big = fitSize(fonts().bold, kWeekTitle[week], 34, kWeekBoxW - 60, 34);
        drawText(c, fonts().bold, big, kWeekTitle[week], sx, sy - 15, hex(0xffffff), kInk, 3);
        const int small = fitSize(fonts().bold, kWeekSub[week], 24, kWeekBoxW - 60, 24);
        drawText(c, fonts().bold, small, kWeekSub[week], sx, sy + 18, hex(0xffd166), kInk, 3);
      }
      return c;
    };
    s.add("grid jajasd", panel(-1));
    for (int i = 0; i < 4; ++i) s.add("grid week" + std::to_string(i + 1), panel(i));
    s.writeSparrow(out, "images/demo menu/grid jajasd");
  }
  // Each word is centred on the row's middle from its own corner (524 and 566).
  out.png(dir + "diffs/NORMAL.png",
          word(static_cast<int>(2 * (kStoryRowMid - 524)), kStoryRowH, "NORMAL", hex(0x38b000)));
  out.png(dir + "diffs/HARD.png", word(static_cast<int>(2 * (kStoryRowMid - 566)), kStoryRowH, "HARD", hex(0xe63946)));
  arrowSheet(out, "images/demo menu/arrow L", "arrow L", 0, kStoryArrow);
  arrowSheet(out, "images/demo menu/arrow R", "arrow R", 3, kStoryArrow);
  {
    Sheet s;
    for (int f = 0; f < 8; ++f) s.add("unlock animation", padlock(std::min(1.0f, f / 6.0f)));
    s.writeSparrow(out, "images/demo menu/unlock animation");
  }
}

// Freeplay's fixed places: the song panel from x 613 (its rows centred at 996, the first page's
// rows from y 128 to 648 on screen), the difficulty band at (18, 554), the left arrow at x 67, the
// words from 119 (NORMAL) and 161 (HARD), the right arrow at 374.
constexpr int kFreeArrow = 52, kFreeRowH = 60;
constexpr float kFreeRowMid = (67 + kFreeArrow + 374) / 2.0f;

void freeplay(Output& out) {
  const std::string dir = "assets/images/freeplay/";
  Canvas fondo = backdrop(1280, 720, hex(0x9b5de5), hex(0x3a86ff));
  stripes(fondo, hex(0xffffff, 0.06f), 64, 20, 0.8f);
  out.png(dir + "fondo_freeplay.png", fondo);
  {
    // Centred vertically on the screen; the panel itself lies between the title band and the
    // score band, and inside the screen's right edge.
    Canvas box(650, 720);
    const Shape panel = roundBox({328, 365}, 314, 286, 28);
    box.fill(panel, hex(0x1d1b26, 0.78f));
    stroke(box, panel, hex(0xffffff), 5);
    out.png(dir + "box.png", box);
  }
  {
    // Under the album, round the difficulty row (centred on it), left of the song panel.
    Canvas bar(460, 80);
    const Shape band = roundBox({kFreeRowMid - 18, 40}, 224, 34, 18);
    bar.fill(band, hex(0x1d1b26, 0.8f));
    stroke(bar, band, hex(0xffd166), 4);
    out.png(dir + "barra.png", bar);
  }
  {
    // The title band ("FREEPLAY", y 5, size 60) and the score band ("SCORE: …", y 660, size 50).
    Canvas frame(1280, 720);
    frame.fillRect(0, 0, 1280, 68, hex(0x1d1b26, 0.92f));
    frame.fillRect(0, 68, 1280, 72, hex(0xffd166));
    frame.fillRect(0, 654, 1280, 658, hex(0xffd166));
    frame.fillRect(0, 658, 1280, 720, hex(0x1d1b26, 0.92f));
    out.png(dir + "barras_freeplay.png", frame);
  }
  // "flechas2" is the left arrow and points left; "flechas" the right one.
  arrowSheet(out, "images/freeplay/flechas2", "flecha2", 0, kFreeArrow);
  arrowSheet(out, "images/freeplay/flechas", "flecha1", 3, kFreeArrow);
  out.png(dir + "diffs/NORMAL.png", word(static_cast<int>(2 * (kFreeRowMid - 119)), kFreeRowH, "NORMAL", hex(0x38b000)));
  out.png(dir + "diffs/HARD.png", word(static_cast<int>(2 * (kFreeRowMid - 161)), kFreeRowH, "HARD", hex(0xe63946)));
  {
    Sheet s;
    for (int f = 0; f < 8; ++f) {
      Canvas c(220, 220);
      Vec m{110, 110};
      c.draw(circle(m, 100), hex(0xced4da), kInk, 5);
      float a = f * kPi / 4;
      c.fill(polygon({m, m + polar(a, 98), m + polar(a + 0.5f, 98)}), hex(0xffffff, 0.8f));
      c.fill(polygon({m, m + polar(a + kPi, 98), m + polar(a + kPi + 0.5f, 98)}), hex(0x9b5de5, 0.6f));
      c.draw(circle(m, 26), hex(0xe63946), kInk, 4);
      c.fill(circle(m, 8), hex(0x1d1b26));
      s.add("CD SPIN", c);
    }
    s.writeSparrow(out, "images/freeplay/CD SPIN");
  }
  const std::pair<const char*, Who> albums[3] = {{"bf", Who::Bf}, {"dad", Who::Dad}, {"gf", Who::Gf}};
  for (auto& [name, who] : albums) {
    Canvas c(300, 300);
    Palette pal = paletteOf(who);
    c.draw(roundBox({150, 150}, 146, 146, 12), pal.main, kInk, 4);
    stripes(c, withAlpha(pal.light, 0.2f), 40, 12, 0.8f);
    drawHead(c, who, {150, 140}, 80, Eyes::Open, Mouth::Grin);
    drawText(c, fonts().bold, 36, std::string(name) + " album", 150, 268, hex(0xffffff), kInk, 4);
    out.png(dir + "albums/" + name + " album.png", c);
  }
}

Json menuCharJson(const std::string& image, const std::string& idle, const std::string& confirm, int offsetX = 0) {
  Json j;
  j["image"] = image;
  j["scale"] = 1;
  j["position"] = iarr({offsetX, 0});
  j["idle_anim"] = idle;
  j["confirm_anim"] = confirm;
  return j;
}

void menuCharacters(Output& out) {
  auto sheet = [&](Who who, const std::string& key, const std::string& idle, const std::string& confirm) {
    Sheet s;
    for (int f = 0; f < 4; ++f) {
      Pose p;
      p.crouch = f == 0 ? 10.0f : f == 1 ? 5.0f : 0.0f;
      s.add(idle, figurePicture(who, p, 360, 400));
    }
    if (!confirm.empty() && confirm != idle)
      for (int f = 0; f < 4; ++f) {
        Pose p = menuPose("hey");
        p.handL.y += f * 6;
        p.handR.y += f * 6;
        s.add(confirm, figurePicture(who, p, 360, 400));
      }
    s.writeSparrow(out, "images/menucharacters/" + key);
  };
  sheet(Who::Bf, "Menu_BF", "M BF Idle", "M BF Confirm");
  sheet(Who::Dad, "Menu_Dad", "M Dad Idle", "");
  sheet(Who::Gf, "Menu_GF", "M GF Idle", "");
  out.json("assets/images/menucharacters/bf.json", menuCharJson("Menu_BF", "M BF Idle", "M BF Confirm"));
  out.json("assets/images/menucharacters/dad.json", menuCharJson("Menu_Dad", "M Dad Idle", "M Dad Idle"));
  // The girl stands 48 px left of her slot: her boombox then ends short of the week editor's box,
  // which takes the lower right corner of the band.
  out.json("assets/images/menucharacters/gf.json", menuCharJson("Menu_GF", "M GF Idle", "M GF Idle", 48));
}

void storyMenu(Output& out) {
  for (int i = 0; i < 4; ++i) {
    Canvas c = word(358, 89, kWeekTitle[i], hex(0xffffff));
    out.png("assets/images/storymenu/week" + std::to_string(i + 1) + ".png", c);
  }
  Canvas bg = backdrop(1280, 400, hex(0xf9c74f), hex(0xf8961e));
  gridLines(bg, hex(0xffffff, 0.15f), 80, 3);
  out.png("assets/images/menubackgrounds/menu_stage.png", bg);
  out.png("assets/images/Menu_Tracks.png", word(240, 60, "TRACKS", hex(0xe56b6f)));
  Sheet s;
  s.add("lock", padlockDesign(0));
  auto arrowPic = [](int dir, bool pushed) {
    Canvas c(90, 110);
    drawLaneArrow(c, {45, 55}, pushed ? 32.0f : 38.0f, dir, pushed ? hex(0xffd166) : hex(0xffffff), 5);
    return c;
  };
  s.add("arrow left", arrowPic(0, false));
  s.add("arrow push left", arrowPic(0, true));
  s.add("arrow right", arrowPic(3, false));
  s.add("arrow push right", arrowPic(3, true));
  s.writeSparrow(out, "images/campaign_menu_UI_assets");
}

}  // namespace

void addStoryTasks(Tasks& t) {
  t.push_back({"story/demo", storyDemo});
  t.push_back({"story/freeplay", freeplay});
  t.push_back({"story/menuCharacters", menuCharacters});
  t.push_back({"story/menu", storyMenu});
}

}  // namespace content
