// Story menus (week-select demo screen and week-list screen), freeplay and the menu characters.
#include "Gen.h"

namespace content {

namespace {

constexpr float kPi = 3.14159265358979f;
const Who kWeekWho[4] = {Who::Dad, Who::Rival, Who::Robot, Who::Ghost};
const char* kWeekTitle[4] = {"WEEK 1", "WEEK 2", "WEEK 3", "WEEK 4"};
const char* kWeekSub[4] = {"Test & Sine Walk", "Warm Table", "Dumpyard", "Last Step"};

// An arrow button: the rest frame first (its prefix is the shorter one), then the pressed frames.
void arrowSheet(Output& out, const std::string& key, const std::string& prefix, int dir) {
  Sheet s;
  auto pic = [&](float k, Color col) {
    Canvas c(110, 110);
    drawLaneArrow(c, {55, 55}, 40 * k, dir, col, 5);
    return c;
  };
  s.add(prefix, pic(1.0f, hex(0xffffff)));
  s.add(prefix + " press", pic(0.85f, hex(0xffd166)));
  s.add(prefix + " press", pic(0.9f, hex(0xffd166)));
  s.writeSparrow(out, key);
}

Canvas padlock(float open) {
  Canvas c(150, 150);
  float lift = 26 * open;
  c.fill(ring({75, 62 - lift}, 26, 10), kInk);
  c.fill(ring({75, 62 - lift}, 26, 5), hex(0xadb5bd));
  c.draw(roundBox({75, 98}, 42, 34, 8), hex(0xffd166), kInk, 5);
  c.draw(circle({75, 94}, 8), kInk, kInk, 0);
  c.fillRect(72, 94, 78, 112, kInk);
  if (open > 0.8f) c.fill(star({120, 36}, 4, 18, 6), hex(0xffffff));
  return c;
}

void storyDemo(Output& out) {
  const std::string dir = "assets/images/demo menu/";
  Canvas tile(640, 160);
  for (int i = 0; i < 8; ++i) {
    float cx = 40.0f + i * 80;
    tile.fill(circle({cx - 10, 70}, 16), hex(0xff8fab, 0.8f));
    tile.fill(circle({cx + 10, 70}, 16), hex(0xff8fab, 0.8f));
    tile.fill(polygon({{cx - 25, 78}, {cx + 25, 78}, {cx, 108}}), hex(0xff8fab, 0.8f));
  }
  out.png(dir + "y mi corazon tucun tucun tucun.png", tile);
  out.png(dir + "gradents.png", backdrop(1280, 720, hex(0x7b4fc9, 0.0f), hex(0x1d1b26, 0.9f)));
  out.png(dir + "coso ese de la dificultad.png", plate(420, 120, hex(0x2b2d42), "", hex(0xffffff)));
  {
    // A frame only: the difficulty row below the week figures shows through it.
    Canvas box(560, 420);
    box.fillRect(16, 16, 544, 404, hex(0x2b2d42, 0.25f));
    box.fillRect(10, 10, 550, 16, hex(0xffffff));
    box.fillRect(10, 404, 550, 410, hex(0xffffff));
    box.fillRect(10, 16, 16, 404, hex(0xffffff));
    box.fillRect(544, 16, 550, 404, hex(0xffffff));
    out.png(dir + "week slect box.png", box);
  }
  for (int k = 1; k <= 2; ++k) {
    Canvas w(220, 220);
    w.draw(star({110, 110}, k == 1 ? 5 : 6, 96, 44, k * 0.3f), withAlpha(laneColor(k + 1), 0.9f), kInk, 5);
    out.png(dir + "wawa" + std::to_string(k) + ".png", w);
  }
  {
    Canvas frame(1280, 720);
    frame.fillRect(0, 0, 1280, 40, hex(0x1d1b26));
    frame.fillRect(0, 680, 1280, 720, hex(0x1d1b26));
    frame.fillRect(0, 0, 24, 720, hex(0x1d1b26));
    frame.fillRect(1256, 0, 1280, 720, hex(0x1d1b26));
    frame.fillRect(0, 40, 1280, 46, hex(0xffd166));
    frame.fillRect(0, 674, 1280, 680, hex(0xffd166));
    out.png(dir + "barras.png", frame);
  }
  for (int i = 0; i < 4; ++i) {
    Canvas fig = figurePicture(kWeekWho[i], menuPose(i % 2 ? "hey" : "wave"), 520, 640);
    out.png(dir + "chars/normal/week" + std::to_string(i + 1) + ".png", fig);
    fig.silhouette(hex(0x343a40));
    out.png(dir + "chars/locked/week" + std::to_string(i + 1) + " sombra.png", fig);
  }
  {
    Sheet s;
    auto panel = [](const std::string& a, const std::string& b, Color col) {
      Canvas c(600, 300);
      c.draw(roundBox({300, 150}, 290, 140, 26), col, kInk, 6);
      gridLines(c, hex(0xffffff, 0.1f), 40, 2);
      drawText(c, fonts().bold, 88, a, 300, 120, hex(0xffffff), kInk, 6);
      if (!b.empty()) drawText(c, fonts().bold, 40, b, 300, 215, hex(0xffd166), kInk, 4);
      return c;
    };
    s.add("grid jajasd", panel("?", "", hex(0x4a4e69)));
    s.add("grid jajasd", panel("? ?", "", hex(0x4a4e69)));
    for (int i = 0; i < 4; ++i)
      s.add("grid week" + std::to_string(i + 1), panel(kWeekTitle[i], kWeekSub[i], paletteOf(kWeekWho[i]).main));
    s.writeSparrow(out, "images/demo menu/grid jajasd");
  }
  out.png(dir + "diffs/NORMAL.png", word(320, 110, "NORMAL", hex(0x38b000)));
  out.png(dir + "diffs/HARD.png", word(320, 110, "HARD", hex(0xe63946)));
  arrowSheet(out, "images/demo menu/arrow L", "arrow L", 0);
  arrowSheet(out, "images/demo menu/arrow R", "arrow R", 3);
  {
    Sheet s;
    for (int f = 0; f < 8; ++f) s.add("unlock animation", padlock(std::min(1.0f, f / 6.0f)));
    s.writeSparrow(out, "images/demo menu/unlock animation");
  }
}

void freeplay(Output& out) {
  const std::string dir = "assets/images/freeplay/";
  Canvas fondo = backdrop(1280, 720, hex(0x9b5de5), hex(0x3a86ff));
  stripes(fondo, hex(0xffffff, 0.06f), 64, 20, 0.8f);
  out.png(dir + "fondo_freeplay.png", fondo);
  {
    Canvas box(720, 620);
    box.draw(roundBox({360, 310}, 350, 300, 28), hex(0x1d1b26, 0.75f), hex(0xffffff), 5);
    out.png(dir + "box.png", box);
  }
  {
    Canvas bar(1280, 80);
    bar.fillRect(0, 0, 1280, 80, hex(0x1d1b26, 0.8f));
    bar.fillRect(0, 72, 1280, 80, hex(0xffd166));
    out.png(dir + "barra.png", bar);
  }
  {
    Canvas frame(1280, 720);
    frame.fillRect(0, 0, 1280, 18, hex(0xffffff, 0.9f));
    frame.fillRect(0, 702, 1280, 720, hex(0xffffff, 0.9f));
    for (int i = 0; i < 16; ++i) frame.fill(circle({40.0f + i * 80, 710}, 6), kInk);
    out.png(dir + "barras_freeplay.png", frame);
  }
  arrowSheet(out, "images/freeplay/flechas2", "flecha2", 3);
  arrowSheet(out, "images/freeplay/flechas", "flecha1", 0);
  out.png(dir + "diffs/NORMAL.png", word(320, 110, "NORMAL", hex(0x38b000)));
  out.png(dir + "diffs/HARD.png", word(320, 110, "HARD", hex(0xe63946)));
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
  s.add("lock", padlock(0));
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
