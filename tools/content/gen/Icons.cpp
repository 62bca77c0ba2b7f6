// Health icons: the character's head on a disc of its colour; neutral, losing, winning.
#include "Gen.h"

namespace content {

// On the health bar the icon's cell starts 107 px above the score line and swells to 1.2 on a
// beat, so the disc keeps to the cell's upper part (its ink ends by row 101).
Canvas iconFrame(Who who, int state) {  // 0 idle, 1 lose, 2 win
  Canvas c(150, 150);
  Palette pal = paletteOf(who);
  Vec m{75, 55};
  c.draw(circle(m, 40), pal.main, kInk, 4);
  Eyes eyes = state == 1 ? Eyes::Sad : state == 2 ? Eyes::Closed : Eyes::Open;
  Mouth mouth = state == 1 ? Mouth::Frown : state == 2 ? Mouth::Grin : Mouth::Smile;
  float tilt = state == 1 ? -0.12f : state == 2 ? 0.1f : 0.0f;
  float r = who == Who::Dad ? 26 : 29;
  drawHead(c, who, m + Vec{0, who == Who::Dad ? 7.0f : 4.0f}, r, eyes, mouth, tilt);
  if (state == 1) c.tint(hex(0x46507a), 0.3f);
  return c;
}

namespace {

void icon(Output& out, const std::string& name, Who who) {
  Sheet s;
  const char* states[3] = {"idle", "lose", "win"};
  for (int k = 0; k < 3; ++k) s.add(name + " " + states[k], iconFrame(who, k));
  s.writeSparrow(out, "images/icons/" + name);
  Json j;
  j["image"] = "icons/" + name;
  j["position"] = iarr({0, 0});
  j["flip_x"] = false;
  j["no_antialiasing"] = false;
  Json anims = Json::array();
  for (auto* st : states) {
    Json a;
    a["anim"] = st;
    a["name"] = name + " " + st;
    a["fps"] = 24;
    a["loop"] = true;
    a["indices"] = Json::array();
    a["offsets"] = iarr({0, 0});
    anims.push_back(a);
  }
  j["animations"] = anims;
  out.json("assets/icons/" + name + ".json", j);
}

}  // namespace

void addIconTasks(Tasks& t) {
  t.push_back({"icons", [](Output& o) {
                 icon(o, "zzplaceholder", Who::Placeholder);
                 icon(o, "bf", Who::Bf);
                 icon(o, "dad", Who::Dad);
                 icon(o, "gf", Who::Gf);
                 icon(o, "face", Who::Face);
               }});
}

}  // namespace content
