// Main menu pictures (drawn at 2/3 scale, so made 1.5 × their screen size).
#include "Gen.h"

namespace content {

namespace {

void mainMenu(Output& out) {
  Canvas white(1920, 1080);
  white.clear(hex(0xf4f4f8));
  out.png("assets/images/menu/white.png", white);

  Canvas grid(192, 192);
  gridLines(grid, hex(0x000000, 0.12f), 96, 4);
  grid.fill(circle({96, 96}, 8), hex(0x000000, 0.1f));
  out.png("assets/images/menu/grid.png", grid);

  Canvas tag(720, 200);
  tag.fill(polygon({{0, 20}, {660, 20}, {720, 100}, {660, 180}, {0, 180}}), hex(0xffffff));
  out.png("assets/images/menu/tag.png", tag);
  Canvas text(660, 140);
  drawText(text, fonts().bold, 84, "BRISKO' OVREL", 330, 70, hex(0xffffff), kInk, 6);
  out.png("assets/images/menu/text.png", text);

  // The stripes are drawn over the banner layers (tag and text), so they fade out above the
  // banner: at 2/3 scale from (60, 160) their picture's rows below 620 would reach it.
  Canvas bars(1920, 1080);
  constexpr float kFadeFrom = 470, kEnd = 620, kSlice = 10;
  for (int i = 0; i < 5; ++i) {
    float x = 60.0f + i * 110;
    auto at = [x](float y) { return x + 400 * (1080 - y) / 1080; };  // left edge at height y
    const float alpha = 0.9f - i * 0.12f;
    bars.fill(polygon({{at(kFadeFrom), kFadeFrom}, {at(kFadeFrom) + 70, kFadeFrom}, {x + 470, 0}, {x + 400, 0}}),
              hex(0xffffff, alpha));
    for (float y = kFadeFrom; y < kEnd; y += kSlice) {
      const float fade = 1 - (y - kFadeFrom + kSlice / 2) / (kEnd - kFadeFrom);
      bars.fill(polygon({{at(y + kSlice), y + kSlice}, {at(y + kSlice) + 70, y + kSlice}, {at(y) + 70, y}, {at(y), y}}),
                hex(0xffffff, alpha * fade));
    }
  }
  out.png("assets/images/menu/bars.png", bars);

  Canvas scan(1920, 1080);
  for (int y = 0; y < 1080; y += 6) scan.fillRect(0, y, 1920, y + 2, hex(0x000000, 0.08f));
  out.png("assets/images/menu/scanlines.png", scan);

  const char* items[4] = {"story_mode", "freeplay", "options", "credits"};
  const char* words[4] = {"STORY MODE", "FREEPLAY", "OPTIONS", "CREDITS"};
  for (int i = 0; i < 4; ++i) {
    // The plate wraps its own label and starts at the button's left edge, so the plates' left
    // edges follow the buttons' diagonal and each label sits in its plate.
    Canvas b(780, 170);
    const Box ink = inkBox(renderText(fonts().bold, 110, words[i], 0));
    const float labelW = ink.x1 - ink.x0, half = std::min(380.0f, labelW / 2 + 40);
    b.fill(roundBox({10 + half, 85}, half, 70, 30), hex(0xffffff, 0.25f));
    drawText(b, fonts().bold, 110, words[i], 10 + half, 85, hex(0xffffff), hex(0xb0b0c0), 5);
    out.png(std::string("assets/images/menu/") + items[i] + ".png", b);

    Sheet s;
    for (int f = 0; f < 3; ++f)
      s.add(std::string(items[i]) + " basic",
            plate(560, 140, hex(0x7b4fc9), words[i], hex(0xffffff), kInk));
    for (int f = 0; f < 3; ++f)
      s.add(std::string(items[i]) + " white",
            plate(560, 140, f == 1 ? hex(0xffd166) : hex(0xffffff), words[i], kInk, kInk));
    s.writeSparrow(out, std::string("images/mainmenu/menu_") + items[i]);
  }

  struct MenuChar {
    const char* name;
    Who who;
    const char* pose;
  };
  const MenuChar chars[6] = {{"dad", Who::Dad, "left"},     {"rival", Who::Rival, "up"},
                             {"robot", Who::Robot, "wave"}, {"ghost", Who::Ghost, "hey"},
                             {"gf", Who::Gf, "wave"},       {"bf", Who::Bf, "hey"}};
  for (auto& mc : chars) {
    Canvas c = figurePicture(mc.who, menuPose(mc.pose), 760, 1080);
    out.png(std::string("assets/images/menu/char/") + mc.name + ".png", c);
    Canvas after = c;
    after.silhouette(withAlpha(shade(paletteOf(mc.who).main, 1.5f), 0.55f));
    out.png(std::string("assets/images/menu/char/") + mc.name + "-o.png", after);
  }
}

}  // namespace

void addMenuTasks(Tasks& t) { t.push_back({"menus/main", mainMenu}); }

}  // namespace content
