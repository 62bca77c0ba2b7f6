// Options, pause, dialogue, credits, mods menu, ending and editor pictures; the kit's UI skins.
#include "Gen.h"

#include <string>

#include "CreditsStateTable.h"

namespace content {

namespace {

constexpr float kPi = 3.14159265358979f;

void options(Output& out) {
  // A light page: the plain letters of the labels, key names and headers are dark, the bold ones
  // white with a dark outline, and both read on it.
  Canvas bg = backdrop(1024, 576, hex(0xdde6ff), hex(0xefdcff));
  gridLines(bg, hex(0x4361ee, 0.10f), 64, 3);
  out.png("assets/images/menu/other-stuff/bg.png", bg);
  Canvas lines(1024, 576);
  stripes(lines, hex(0x7209b7, 0.07f), 56, 4, 0.9f);
  out.png("assets/images/menu/other-stuff/menu_lines.png", lines);

  Sheet s;
  // The box follows its label 130 px to the left at 0.9 scale, so it keeps to the left part of its
  // frame: its right side stays about 25 px short of the label's first letter, and its top clear of
  // the page title when its row has scrolled two above the selection.
  auto box = [](float fill, float squash) {  // fill 0..1: the check mark drawn so far
    Canvas c(150, 150);
    float k = 1.0f - 0.12f * squash;
    const Vec m{60, 79};
    c.draw(roundBox(m, 46 * k, 46 * k, 12), hex(0xffffff), kInk, 5);
    if (fill > 0) {
      Vec a = m + Vec{-25, 3}, b = m + Vec{-7, 22}, e = m + Vec{27, -22};
      float t1 = std::min(1.0f, fill * 2), t2 = std::max(0.0f, fill * 2 - 1);
      c.fill(capsule(a, a + (b - a) * t1, 7.5f), hex(0x38b000));
      if (t2 > 0) c.fill(capsule(b, b + (e - b) * t2, 7.5f), hex(0x38b000));
    }
    return c;
  };
  s.add("checkbox0", box(0, 0));
  for (int f = 0; f < 5; ++f) s.add("checkbox anim reverse", box(1.0f - f / 4.0f, f == 2 ? 1.0f : 0.4f));
  for (int f = 0; f < 5; ++f) s.add("checkbox anim0", box(f / 4.0f, f == 2 ? 1.0f : 0.4f));
  s.add("checkbox finish", box(1, 0));
  s.writeSparrow(out, "images/checkboxanim");
}

void pause(Output& out) {
  const char* rows[5] = {"Resume", "Restart", "Botplay", "Practice", "Exit"};
  for (auto* r : rows) {
    std::string word = r;
    for (auto& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The pause menu shows its rows flipped: stored mirrored, they read the right way round there.
    out.png(std::string("assets/images/pause/buttons/") + r + ".png",
            plate(436, 86, hex(0x2b2d42), word, hex(0xffffff)).flippedX());
  }
  {
    Canvas c(120, 120);
    c.draw(circle({60, 60}, 52), hex(0x2b2d42), kInk, 5);
    for (int i = 0; i < 8; ++i) c.fill(roundBox(Vec{60, 60} + polar(i * kPi / 4, 34), 9, 9, 3, i * kPi / 4), hex(0xffffff));
    c.draw(circle({60, 60}, 26), hex(0xffffff), kInk, 0);
    c.fill(circle({60, 60}, 12), hex(0x2b2d42));
    out.png("assets/images/pause/buttons/settings.png", c);
  }
  {
    Canvas c(1280, 120);
    c.fill(polygon({{0, 30}, {1280, 0}, {1280, 120}, {0, 120}}), hex(0x1d1b26, 0.85f));
    c.fill(polygon({{0, 30}, {1280, 0}, {1280, 8}, {0, 38}}), hex(0xffd166));
    out.png("assets/images/pause/la cosa esa de abajo del menu de pausa.png", c);
  }
  {
    Canvas c(420, 720);
    c.fill(polygon({{120, 0}, {420, 0}, {420, 720}, {0, 720}}), hex(0x7b4fc9, 0.85f));
    c.fill(polygon({{120, 0}, {140, 0}, {20, 720}, {0, 720}}), hex(0xffd166));
    out.png("assets/images/pause/cpsa.png", c.flippedX());  // shown flipped, against the right edge
  }
  {
    Sheet s;
    for (int f = 0; f < 8; ++f) {
      Canvas c(240, 240);
      Vec m{120, 120};
      c.draw(circle(m, 110), hex(0x1d1b26), hex(0x8d99ae), 4);
      for (int k = 0; k < 3; ++k) c.fill(ring(m, 50.0f + k * 18, 2), hex(0xffffff, 0.15f));
      float a = f * kPi / 4;
      c.fill(polygon({m + polar(a, 30), m + polar(a, 106), m + polar(a + 0.4f, 106), m + polar(a + 0.4f, 30)}),
             hex(0xffffff, 0.3f));
      c.draw(circle(m, 30), hex(0xe63946), kInk, 3);
      c.fill(circle(m, 6), hex(0x000000));
      s.add("cd", c);
    }
    s.writeTexturePacker(out, "images/pause/cd");
  }
  {
    Sheet s;
    for (int f = 0; f < 6; ++f) {
      Pose p;
      float t = f / 5.0f;
      p.crouch = 14 * (1 - t);
      p.handR = {90, 200 - 60 * (1 - t)};
      p.mouth = f < 2 ? Mouth::Open : Mouth::Smile;
      s.add("wawa", figurePicture(Who::Gf, p, 300, 300));
    }
    s.writeTexturePacker(out, "images/pause/wawa");
  }
}

Canvas bubble(bool loud, bool middle, float open) {  // open 0..1
  Canvas c(960, 320);
  float k = 0.35f + 0.65f * open;
  Vec m{480, 150};
  Color fill = hex(0xffffff);
  Shape body;
  if (loud) {
    // A spiky oval: 18 points round an ellipse.
    std::vector<Vec> pts;
    for (int i = 0; i < 36; ++i) {
      float a = i * kPi / 18;
      float rx = (i % 2 ? 380.0f : 440.0f) * k, ry = (i % 2 ? 108.0f : 140.0f) * k;
      pts.push_back(m + Vec{std::cos(a) * rx, std::sin(a) * ry});
    }
    body = polygon(pts);
  } else {
    body = roundBox(m, 430 * k, 120 * k, 60 * k);
  }
  // Tail: bottom left for the side bubbles, bottom middle for the middle ones. The outlines go
  // first and the fills after, so body and tail read as one shape.
  float tx = middle ? 480 : 250;
  Shape tail = polygon({{tx - 40, 150 + 100 * k}, {tx + 30, 150 + 100 * k}, {tx - 70, 306}});
  bool withTail = open > 0.5f;
  if (withTail) c.fill(tail.expanded(6), kInk);
  c.fill(body.expanded(6), kInk);
  if (withTail) c.fill(tail, fill);
  c.fill(body, fill);
  return c;
}

void dialogue(Output& out) {
  Sheet s;
  struct B {
    const char* idle;
    const char* open;
    bool loud, middle;
  };
  const B kinds[4] = {{"speech bubble normal", "Speech Bubble Normal Open", false, false},
                      {"AHH speech bubble", "speech bubble loud open", true, false},
                      {"speech bubble middle", "Speech Bubble Middle Open", false, true},
                      {"AHH Speech Bubble middle", "speech bubble Middle loud open", true, true}};
  for (auto& b : kinds) {
    s.add(b.idle, bubble(b.loud, b.middle, 1.0f));
    s.add(b.idle, bubble(b.loud, b.middle, 0.985f));
    for (int f = 0; f < 4; ++f) s.add(b.open, bubble(b.loud, b.middle, 0.25f + f * 0.25f));
  }
  s.writeSparrow(out, "images/speech_bubble");

  // A bust that ends inside its frame (rounded shoulders, no cut at the frame's edge), the head low
  // enough in the frame to clear the editors' panels and help lines above a portrait at rest.
  auto bust = [](Canvas& c, const Palette& pal) { c.draw(roundBox({230, 404}, 165, 42, 40), pal.main, kInk, 5); };
  auto portrait = [&](Who who, const std::string& name) {
    Sheet p;
    for (int f = 0; f < 4; ++f) {
      Canvas c(460, 460);
      Palette pal = paletteOf(who);
      bust(c, pal);
      drawHead(c, who, {230, 270}, 128, Eyes::Open, f % 2 ? Mouth::Open : Mouth::O, 0.03f * (f % 2));
      p.add(name + " portrait talking", c);
    }
    for (int f = 0; f < 2; ++f) {
      Canvas c(460, 460);
      Palette pal = paletteOf(who);
      bust(c, pal);
      drawHead(c, who, {230, 270 + f * 2.0f}, 128, f ? Eyes::Closed : Eyes::Open, Mouth::Smile);
      p.add(name + " portrait idle", c);
    }
    p.writeSparrow(out, "images/dialogue/" + name + "_portrait");
    Json j;
    j["image"] = name + "_portrait";
    j["dialogue_pos"] = name == "bf" ? "right" : "left";
    j["scale"] = 1;
    j["position"] = iarr({0, 0});
    Json a;
    a["anim"] = "talk";
    a["loop_name"] = name + " portrait talking";
    a["loop_offsets"] = iarr({0, 0});
    a["idle_name"] = name + " portrait idle";
    a["idle_offsets"] = iarr({0, 0});
    j["animations"] = Json::array({a});
    out.json("assets/images/dialogue/" + name + ".json", j);
  };
  portrait(Who::Bf, "bf");
  portrait(Who::Dad, "dad");
}

void credits(Output& out) {
  Canvas bg = backdrop(1280, 720, hex(0xf8f9fa), hex(0xced4da));
  gridLines(bg, hex(0x000000, 0.05f), 80, 2);
  out.png("assets/images/credits/bg_credits.png", bg);
  Canvas bars(1280, 720);
  bars.fillRect(0, 0, 1280, 60, hex(0x1d1b26, 0.85f));
  bars.fillRect(0, 660, 1280, 720, hex(0x1d1b26, 0.85f));
  out.png("assets/images/credits/bars_credits.png", bars);
  // One icon per entry of the game's own table, in the entry's colour with its word. The screen
  // hangs an icon 30 px above its name's top and rows are 156 px apart, so the art keeps to the top
  // 120 px of its 150 px cell: centred on the name, and clear of the description box under the
  // selected row (which starts 250 px below that row's top).
  for (const auto& row : brisko::credits_table::kRows) {
    if (!row.icon) continue;
    Canvas c(150, 150);
    const Color col = hex(static_cast<uint32_t>(std::stoul(row.colour, nullptr, 16)));
    c.draw(circle({75, 64}, 52), col, kInk, 4);
    const std::string word = row.word;
    const int px = fitSize(fonts().bold, word, 60, 84);
    drawText(c, fonts().bold, px, word, 75, 64, hex(0xffffff), kInk, 5);
    out.png(std::string("assets/images/credits/") + row.icon + ".png", c);
  }
  Canvas tile(128, 128);
  tile.clear(hex(0x7b4fc9));
  tile.fill(star({64, 64}, 4, 30, 10), hex(0xffd166));
  for (auto p : {Vec{0, 0}, Vec{128, 0}, Vec{0, 128}, Vec{128, 128}}) tile.fill(circle(p, 14), hex(0x9b5de5));
  out.png("assets/images/credits/tile.png", tile);

  Canvas desat = backdrop(1280, 720, hex(0xe9ecef), hex(0xbfc5cc));
  out.png("assets/images/menuDesat.png", desat);
  Canvas unknown(150, 150);
  unknown.draw(roundBox({75, 75}, 68, 68, 18), hex(0x6c757d), kInk, 4);
  drawText(unknown, fonts().bold, 90, "?", 75, 78, hex(0xffffff), kInk, 5);
  out.png("assets/images/unknownMod.png", unknown);

  Canvas bye(900, 600);
  bye.blend(figurePicture(Who::Bf, menuPose("wave"), 400, 480), 40, 60);
  bye.blend(figurePicture(Who::Gf, menuPose("wave"), 360, 420), 470, 120);
  drawText(bye, fonts().bold, 90, "SEE YA SOON!", 450, 560, hex(0x7b4fc9), kInk, 6);
  out.png("assets/images/see_ya_soon.png", bye);
}

void editors(Output& out) {
  Canvas ev(40, 40);
  ev.draw(roundBox({20, 20}, 14, 14, 4, kPi / 4), hex(0xffd166), kInk, 3);
  ev.fill(circle({20, 20}, 4), kInk);
  out.png("assets/images/eventArrow.png", ev);

  Sheet q;
  const int snaps[11] = {4, 8, 12, 16, 20, 24, 32, 48, 64, 96, 192};
  for (int i = 0; i < 11; ++i) {
    Canvas c(30, 30);
    float hue = i / 11.0f;
    Color col{0.5f + 0.45f * std::cos(2 * kPi * hue), 0.5f + 0.45f * std::cos(2 * kPi * (hue + 0.33f)),
              0.5f + 0.45f * std::cos(2 * kPi * (hue + 0.67f)), 1};
    c.draw(circle({15, 15}, 13), col, kInk, 2);
    drawText(c, fonts().bold, snaps[i] >= 100 ? 11 : 14, std::to_string(snaps[i]), 15, 15, hex(0xffffff), kInk, 1.5f);
    q.add("chart_quant", c);
  }
  q.writeSparrow(out, "images/chart_quant");

  Canvas sky = backdrop(256, 144, hex(0x8ecae6), hex(0xe0fbfc));
  out.png("assets/images/weeb/weebSky.png", sky);
  Canvas school(256, 144);
  school.fillRect(40, 40, 216, 120, hex(0xe5989b));
  school.fillRect(40, 40, 216, 46, hex(0xb5838d));
  for (int i = 0; i < 5; ++i) school.fillRect(52.0f + i * 32, 58, 70.0f + i * 32, 76, hex(0x8ecae6));
  school.fillRect(112, 92, 144, 120, hex(0x6d597a));
  out.png("assets/images/weeb/weebSchool.png", school);
  Canvas street(256, 144);
  street.fillRect(0, 110, 256, 144, hex(0x6c757d));
  street.fillRect(0, 108, 256, 112, hex(0xadb5bd));
  out.png("assets/images/weeb/weebStreet.png", street);

  Sheet trees;
  for (int f = 0; f < 19; ++f) {
    Canvas c(64, 80);
    float sway = std::sin(f * 2 * kPi / 19) * 3;
    c.fillRect(29, 50, 35, 80, hex(0x7f5539));
    c.fill(circle({32 + sway, 34}, 24), hex(0x52b788));
    c.fill(circle({24 + sway, 42}, 14), hex(0x40916c));
    c.fill(circle({41 + sway, 28}, 12), hex(0x74c69d));
    trees.addNamed("weebTrees" + std::to_string(f), c);
  }
  trees.writePacker(out, "images/weeb/weebTrees");
}

void kitImages(Output& out) {
  const std::string dir = "flixel/flixel-ui/img/";
  Canvas box(16, 16);
  box.fillRect(0, 0, 16, 16, hex(0x1d1b26));
  box.fillRect(1, 1, 15, 15, hex(0xf1f3f5));
  out.png(dir + "box.png", box);
  Canvas invis(5, 5);
  out.png(dir + "invis.png", invis);
  Canvas hi(5, 5);
  hi.fillRect(0, 0, 5, 5, hex(0x3a86ff));
  hi.fillRect(1, 1, 4, 4, hex(0x74a9ff));
  out.png(dir + "hilight.png", hi);
  Canvas mark(18, 18);
  mark.fill(arrow({9, 9.5f}, 6, 1), hex(0x1d1b26));
  out.png(dir + "dropdown_mark.png", mark);
  Canvas thin(80, 20);
  thin.fill(roundBox({40, 10}, 40, 10, 5), hex(0x1d1b26));
  thin.fill(roundBox({40, 10}, 39, 9, 4), hex(0xe9ecef));
  thin.fillRect(6, 11, 74, 18, hex(0xced4da));
  out.png(dir + "button_thin.png", thin);

  // The editors' widget skins. Button-like skins hold three states stacked top to bottom (normal,
  // highlight, pressed), each 18 × 18 and sliced at 5 / 13 by the kit.
  const Color rim = hex(0x3d4451);
  auto states = [&](Color normal, Color over, Color down, bool openBottom) {
    Canvas c(18, 54);
    const Color faces[3] = {normal, over, down};
    for (int i = 0; i < 3; ++i) {
      const float top = i * 18.0f;
      // A tab is open at the bottom: its rounded box runs past the state and is cut there.
      const float h = openBottom ? 12 : 9;
      Canvas st(18, 18);
      st.fill(roundBox({9, openBottom ? 12.0f : 9.0f}, 9, h, 4), rim);
      st.fill(roundBox({9, openBottom ? 12.0f : 9.0f}, 8, h - 1, 3), faces[i]);
      // A lighter band on the upper half gives the face a little depth.
      Canvas band(18, 18);
      band.fill(roundBox({9, openBottom ? 12.0f : 9.0f}, 8, h - 1, 3), hex(0xffffff, 0.35f));
      st.blend(band.crop(0, 0, 18, 8), 0, 0);
      if (openBottom) st.fillRect(1, 17, 17, 18, faces[i]);
      c.blend(st, 0, static_cast<int>(top));
    }
    return c;
  };
  out.png(dir + "button.png", states(hex(0xdfe3e8), hex(0xf6f8fa), hex(0xb9c0c9), false));
  out.png(dir + "button_toggle.png", states(hex(0x9cc3f5), hex(0xbcd7fa), hex(0x7eaae6), false));
  // The editors write their field labels in plain white on the panel, so the panel and the tab that
  // joins it are a dark slate; the tabs behind it are darker still.
  out.png(dir + "tab.png", states(hex(0x2a2e37), hex(0x343944), hex(0x22262e), true));
  out.png(dir + "tab_selected.png", states(hex(0x4a505e), hex(0x555c6b), hex(0x424855), true));

  // The tab menu's panel: a flat face with a one-pixel rim, sliced at 2 / 14.
  Canvas panel(16, 16);
  panel.fillRect(0, 0, 16, 16, hex(0x1d2027));
  panel.fillRect(1, 1, 15, 15, hex(0x4a505e));
  out.png(dir + "chrome_flat.png", panel);

  // The check box and its mark, 16 × 16 each (the mark is drawn over the box).
  Canvas check(16, 16);
  check.fill(roundBox({8, 8}, 7, 7, 2), rim);
  check.fill(roundBox({8, 8}, 6, 6, 1.5f), hex(0xffffff));
  out.png(dir + "check_box.png", check);
  Canvas tick(16, 16);
  tick.fill(capsule({4.5f, 8.5f}, {7, 11}, 1.4f), hex(0x1f7a1f));
  tick.fill(capsule({7, 11}, {11.5f, 4.5f}, 1.4f), hex(0x1f7a1f));
  out.png(dir + "check_mark.png", tick);

  // The numeric stepper's marks, drawn on its thin buttons.
  Canvas plus(10, 10);
  plus.fillRect(1, 4, 9, 6, hex(0x1d1b26));
  plus.fillRect(4, 1, 6, 9, hex(0x1d1b26));
  out.png(dir + "plus_mark.png", plus);
  Canvas minus(10, 10);
  minus.fillRect(1, 4, 9, 6, hex(0x1d1b26));
  out.png(dir + "minus_mark.png", minus);

  // The plain button: three 80 × 20 frames stacked top to bottom.
  Canvas plain(80, 60);
  const Color plainFaces[3] = {hex(0xdadada), hex(0xf4f4f4), hex(0xa8a8a8)};
  for (int i = 0; i < 3; ++i) {
    const float cy = i * 20.0f + 10;
    plain.fill(roundBox({40, cy}, 40, 10, 3), hex(0x606060));
    plain.fill(roundBox({40, cy}, 39, 9, 2), plainFaces[i]);
    plain.fillRect(2, cy - 8, 78, cy - 7, hex(0xffffff, i == 2 ? 0.15f : 0.6f));
  }
  out.png(dir + "plain_button.png", plain);
}

}  // namespace

void addOptionsTasks(Tasks& t) { t.push_back({"options", options}); }
void addPauseTasks(Tasks& t) { t.push_back({"pause", pause}); }
void addMiscImageTasks(Tasks& t) {
  t.push_back({"dialogue", dialogue});
  t.push_back({"credits", credits});
  t.push_back({"editors", editors});
  t.push_back({"kit", kitImages});
}

}  // namespace content
