// Stages of the built-in weeks: "stage" (weeks 1 and 4), "laFonda" (week 2), "dumpyard" (week 3).
#include "Gen.h"

namespace content {

namespace {

// Pictures of the restaurant and the dump yard start at x 0: the characters stand far enough right
// that the view never reaches past their left edge, whichever character the camera looks at.
constexpr int kArtStartShift = 300;

// `shiftX` moves the three characters (and with them the camera) right, for art that starts at x 0.
Json stageFile(const std::string& directory, int shiftX = 0) {
  Json j;
  j["directory"] = directory;
  j["defaultZoom"] = 0.9;
  j["isPixelStage"] = false;
  j["boyfriend"] = iarr({770 + shiftX, 100});
  j["girlfriend"] = iarr({400 + shiftX, 130});
  j["opponent"] = iarr({100 + shiftX, 100});
  j["hide_girlfriend"] = false;
  j["camera_boyfriend"] = iarr({0, 0});
  j["camera_opponent"] = iarr({0, 0});
  j["camera_girlfriend"] = iarr({0, 0});
  j["camera_speed"] = 1;
  return j;
}

void stage(Output& out) {
  // Back wall: a muted hall with a panel grid and a dark screen in the middle.
  Canvas back = backdrop(2400, 1300, hex(0x2b2d42), hex(0x4a4e69));
  gridLines(back, hex(0x22223b, 0.5f), 150, 4);
  back.draw(roundBox({1200, 520}, 620, 300, 30), hex(0x1d1b26), hex(0x8d99ae), 10);
  // A level meter in one colour on the screen: nothing on a stage may look like a note.
  for (int i = 0; i < 11; ++i) {
    float h = 60.0f + 140.0f * (0.5f + 0.5f * std::sin(i * 1.3f));
    back.fill(roundBox({850.0f + i * 70, 700 - h / 2}, 22, h / 2, 8), hex(0x8d99ae, 0.55f));
  }
  out.png("assets/images/stageback.png", back);

  Canvas front(2200, 400);
  front.gradient(hex(0x6b4f3a), hex(0x3d2b1f));
  for (int i = 1; i < 8; ++i) front.fillRect(0, i * 50.0f, 2200, i * 50.0f + 3, hex(0x2a1d14, 0.7f));
  front.fillRect(0, 0, 2200, 10, hex(0x8d6e52));
  out.png("assets/images/stagefront.png", front);

  Canvas light(300, 500);
  light.fill(polygon({{150, 130}, {20, 500}, {280, 500}}), hex(0xfff3b0, 0.16f));
  light.fillRect(144, 0, 156, 90, kInk);
  light.draw(roundBox({150, 110}, 60, 34, 14), hex(0x8d99ae), kInk, 5);
  light.draw(ellipse({150, 140}, 44, 12), hex(0xfff3b0), kInk, 4);
  out.png("assets/images/stage_light.png", light);

  Canvas curtains(2400, 1400);
  Color red = hex(0x9d0208), dark = hex(0x6a040f);
  for (int side = 0; side < 2; ++side) {
    float x0 = side == 0 ? 0.0f : 2000.0f;
    for (int f = 0; f < 5; ++f) {
      float x = x0 + f * 80;
      curtains.fillRect(x, 0, x + 80, 1400, f % 2 ? dark : red);
    }
  }
  curtains.fillRect(0, 0, 2400, 170, red);
  for (int i = 0; i < 24; ++i) curtains.fill(circle({50.0f + i * 100, 170}, 50), i % 2 ? dark : red);
  curtains.fillRect(0, 0, 2400, 24, hex(0xffd166));
  out.png("assets/images/stagecurtains.png", curtains);

  out.json("assets/stages/stage.json", stageFile(""));
}

void laFonda(Output& out) {
  // A warm little restaurant: wall, windows, lamps. The delay screen looks at it from (1400, 550)
  // at zoom 0.7, so it reaches x 2320 (and y 1140, as far as any view goes down).
  Canvas bg = backdrop(2320, 1140, hex(0xe9c46a), hex(0xf4a261));
  bg.fillRect(0, 760, 2320, 1140, hex(0x8a5a44));
  stripes(bg, hex(0xffffff, 0.08f), 120, 40, 0);
  for (int i = 0; i < 4; ++i) {
    float cx = 350.0f + i * 500;
    bg.draw(roundBox({cx, 380}, 150, 190, 20), hex(0x8ecae6), hex(0x6d4c41), 14);
    bg.fillRect(cx - 4, 190, cx + 4, 570, hex(0x6d4c41));
    bg.fillRect(cx - 150, 376, cx + 150, 384, hex(0x6d4c41));
  }
  for (int i = 0; i < 6; ++i) {
    float cx = 200.0f + i * 360;
    bg.fill(capsule({cx, 0}, {cx, 90}, 3), kInk);
    bg.draw(ellipse({cx, 110}, 46, 26), hex(0xe76f51), kInk, 4);
  }
  keyTag(bg, "laFonda");
  out.png("assets/week2/images/BG.png", bg);

  // The long table stands on the floor of the wall picture (which starts at y 760).
  Canvas table(2000, 1000);
  const float top = 620;
  table.draw(roundBox({1000, top + 110}, 980, 40, 16), hex(0xbc6c25), kInk, 5);
  for (int i = 0; i < 8; ++i) table.draw(roundBox({120.0f + i * 250, top + 220}, 14, 90, 6), hex(0x7f4f24), kInk, 4);
  for (int i = 0; i < 10; ++i) table.draw(ellipse({100.0f + i * 200, top + 64}, 40, 12), hex(0xffffff), kInk, 3);
  out.png("assets/week2/images/Eatingtable.png", table);

  // The tables stand on the restaurant's floor: drawn at the bottom of a picture as tall as the room.
  Canvas tables(2400, 1100);
  const float floorY = 600;
  for (int i = 0; i < 4; ++i) {
    float cx = 300.0f + i * 600;
    tables.draw(ellipse({cx, floorY + 260}, 230, 60), hex(0x9c6644), kInk, 6);
    tables.draw(roundBox({cx, floorY + 400}, 24, 110, 8), hex(0x7f4f24), kInk, 5);
    tables.draw(ellipse({cx - 60, floorY + 236}, 40, 14), hex(0xffffff), kInk, 3);
    tables.draw(ellipse({cx + 70, floorY + 244}, 36, 12), hex(0xffffff), kInk, 3);
  }
  out.png("assets/week2/images/tables.png", tables);

  Canvas overlay = backdrop(1280, 720, hex(0xff9f1c), hex(0xe63946));
  out.png("assets/week2/images/overlayMexicano.png", overlay);

  out.json("assets/stages/laFonda.json", stageFile("week2", kArtStartShift));
}

void dumpyard(Output& out) {
  Canvas sky = backdrop(2400, 1200, hex(0x3d348b), hex(0xf18701));
  for (int i = 0; i < 7; ++i) {
    float cx = 150.0f + i * 360, cy = 220.0f + (i % 3) * 90;
    sky.fill(ellipse({cx, cy}, 150, 36), hex(0xffffff, 0.18f));
  }
  sky.fill(circle({1800, 420}, 110), hex(0xffe066, 0.8f));
  out.png("assets/shared/images/dumpyard/sky.png", sky);

  Canvas wall(2400, 1000);
  wall.fillRect(0, 420, 2400, 1000, hex(0x5c4d7d));
  for (int r = 0; r < 12; ++r)
    for (int k = 0; k < 26; ++k) {
      float x = k * 96.0f + (r % 2) * 48 - 48, y = 430.0f + r * 48;
      wall.fillRect(x + 3, y + 3, x + 93, y + 45, hex(0x6d5a91));
    }
  wall.fillRect(0, 410, 2400, 430, hex(0x3c2f5a));
  out.png("assets/shared/images/dumpyard/wall.png", wall);

  Canvas walls(2600, 1100);
  walls.fillRect(0, 860, 2600, 1100, hex(0x4a4e69));
  for (int i = 0; i < 5; ++i) {
    float cx = 200.0f + i * 560;
    walls.draw(roundBox({cx, 800}, 140, 90, 14), hex(0x6c757d), kInk, 6);
    walls.fillRect(cx - 140, 760, cx + 140, 772, hex(0x495057));
    walls.draw(circle({cx + 190, 850}, 40), hex(0x343a40), kInk, 5);
  }
  for (int i = 0; i < 30; ++i) walls.fillRect(i * 90.0f, 560, i * 90.0f + 10, 860, hex(0x343a40));
  walls.fillRect(0, 600, 2600, 612, hex(0x343a40));
  walls.fillRect(0, 700, 2600, 712, hex(0x343a40));
  out.png("assets/shared/images/dumpyard/walls.png", walls);

  out.json("assets/stages/dumpyard.json", stageFile("", kArtStartShift));
}

}  // namespace

void addStageTasks(Tasks& t) {
  t.push_back({"stages/stage", stage});
  t.push_back({"stages/laFonda", laFonda});
  t.push_back({"stages/dumpyard", dumpyard});
}

}  // namespace content
