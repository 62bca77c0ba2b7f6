// Pictures only scripts or the week-list story menu ask for: background dancers, the henchmen
// effect and the story menu's full-screen layers. Small and simple.
#include "Gen.h"

namespace content {

namespace {

constexpr float kPi = 3.14159265358979f;

// Draws one frame of a sway loop. t runs from 0 up to but not including 1, so the last frame leads
// back into frame 0 without a duplicate. At t = 0 the sway is 0, the crouch is 8 and the hands are
// at height 180; at t = 0.25 the sway is 1, the crouch is 0 and the hands rise to 120, since y
// grows downwards. The crouch and hand height use absolute values and so repeat twice per loop.
Canvas dancer(Who who, int f, int frames, float size, Color tint, float tintAmount) {
  Pose p;
  float t = f / float(frames);
  float sway = std::sin(t * 2 * kPi);
  p.lean = sway * 0.12f;
  p.hair = -sway;
  p.headTilt = sway * 0.1f;
  p.crouch = 8 * std::fabs(std::cos(t * 2 * kPi));
  p.handL = {-90 + sway * 30, 180 - 60 * std::fabs(sway)};
  p.handR = {90 + sway * 30, 180 - 60 * std::fabs(sway)};
  Canvas c = figurePicture(who, p, static_cast<int>(size * 0.8f), static_cast<int>(size));
  // The tint goes over the finished picture, so it colours the whole figure; an amount of 0 skips
  // it.
  if (tintAmount > 0) c.tint(tint, tintAmount);
  return c;
}

void dancers(Output& out) {
  {
    Sheet s;
    for (int f = 0; f < 30; ++f) s.add("bg dancer sketch PINK", dancer(Who::Rival, f, 30, 220, hex(0xff8fab), 0.35f));
    s.writeSparrow(out, "images/limo/limoDancer");
  }
  {
    Sheet s;
    // Three figures, each 120 wide, fill the 360-pixel canvas side by side; 14 + 180 leaves 6
    // pixels below them.
    auto group = [](int f, bool sad) {
      Canvas c(360, 200);
      for (int k = 0; k < 3; ++k) {
        Pose p;
        // Each figure runs 0.2 of a loop, or 6 of the 30 frames, ahead of its left neighbour, so
        // the group moves as a wave.
        float sway = std::sin((f / 30.0f + k * 0.2f) * 2 * kPi);
        p.lean = sway * 0.1f;
        p.eyes = sad ? Eyes::Sad : Eyes::Open;
        p.mouth = sad ? Mouth::Frown : Mouth::Smile;
        p.tintAmount = sad ? 0.35f : 0.0f;
        c.blend(figurePicture(Who::Gf, p, 120, 180), k * 120, 14);
      }
      return c;
    };
    for (int f = 0; f < 30; ++f) s.add("BG girls group", group(f, false));
    for (int f = 0; f < 30; ++f) s.add("BG fangirls dissuaded", group(f, true));
    s.writeSparrow(out, "images/weeb/bgFreaks");
  }
  {
    Sheet s;
    const char* parts[3] = {"leg", "arm", "head"};
    for (int v = 0; v < 2; ++v)
      for (int k = 0; k < 3; ++k)
        for (int f = 0; f < 8; ++f) {
          Canvas c(140, 140);
          // Eight steps of 45 degrees make a full turn. The second variant starts 0.4 radians
          // further on, so its frames differ from the first's.
          float a = f * kPi / 4 + v * 0.4f;
          Vec m{70, 70};
          // A circle turned about its own centre would look the same in every frame, so the head's
          // centre moves on a small orbit of radius 8 instead.
          if (k == 2) c.draw(circle(m + polar(a, 8), 30), hex(0xff8fab), kInk, 4);
          else c.draw(capsule(m + polar(a, -44), m + polar(a, 44), k == 0 ? 16.0f : 12.0f), hex(0xff8fab), kInk, 4);
          // Gives names such as "hench arm spin PINK" and "hench arm spin 2 PINK". The spaces
          // belong to the prefixes, so keep them when editing.
          std::string prefix = std::string("hench ") + parts[k] + " spin " + (v ? "2 " : "") + "PINK";
          s.add(prefix, c);
        }
    s.writeSparrow(out, "images/gore/noooooo");
  }
  {
    Sheet s;
    for (int f = 0; f < 6; ++f) {
      Canvas c(160, 160);
      // The radius grows from 20 to 70, staying within the 80 pixels from centre to edge, while
      // the opacity falls from 1 to 0.4.
      float r = 20 + f * 10;
      c.fill(star({80, 80}, 9, r, r * 0.55f, f * 0.2f), hex(0xc1121f, 1.0f - f * 0.12f));
      s.add("blood", c);
    }
    s.writeSparrow(out, "images/gore/stupidBlood");
  }
}

void storyLayers(Output& out) {
  const std::string dir = "assets/images/storymodeui/";
  // Every layer gets its own canvas of the same size, so the coordinates below are positions on a
  // 1280 × 720 screen. The draw function runs at once, before the canvas is written out.
  auto layer = [&](const std::string& name, const std::function<void(Canvas&)>& draw) {
    Canvas c(1280, 720);
    draw(c);
    out.png(dir + name + ".png", c);
  };
  layer("bg", [](Canvas& c) {
    // The gradient must come first, as the faint grid is blended over it.
    c.gradient(hex(0x22223b), hex(0x4a4e69));
    gridLines(c, hex(0xffffff, 0.05f), 80, 2);
  });
  layer("mixer", [](Canvas& c) {
    c.draw(roundBox({1040, 560}, 200, 120, 20), hex(0x3d405b), kInk, 5);
    // The centres run from 900 to 1180, evenly around the mixer's centre at 1040.
    for (int i = 0; i < 5; ++i) c.fill(roundBox({900.0f + i * 70, 560}, 10, 80, 5), hex(0x1d1b26));
  });
  layer("tape", [](Canvas& c) {
    c.draw(roundBox({640, 560}, 220, 110, 16), hex(0xe9c46a), kInk, 5);
    c.draw(circle({560, 560}, 40), hex(0x1d1b26), kInk, 3);
    c.draw(circle({720, 560}, 40), hex(0x1d1b26), kInk, 3);
  });
  layer("buttons", [](Canvas& c) {
    for (int i = 0; i < 4; ++i) c.draw(roundBox({120.0f + i * 90, 660}, 36, 26, 8), laneColor(i), kInk, 4);
  });
  layer("highscore", [](Canvas& c) { c.draw(roundBox({1080, 60}, 180, 36, 12), hex(0x1d1b26, 0.8f), hex(0xffd166), 4); });
  // The box spans rows 640 to 760, so its lower 40 rows fall off the canvas and the glow runs out
  // at the screen's bottom edge.
  layer("glowdown", [](Canvas& c) { c.fill(roundBox({640, 700}, 640, 60, 30), hex(0xffffff, 0.12f)); });
  layer("lightsidk", [](Canvas& c) {
    // laneColor must accept indices up to 7 here, while the buttons layer stops at 3.
    for (int i = 0; i < 8; ++i) c.fill(circle({80.0f + i * 160, 30}, 14), withAlpha(laneColor(i), 0.8f));
  });
  layer("tracklistthing", [](Canvas& c) { c.draw(roundBox({180, 400}, 150, 180, 16), hex(0x1d1b26, 0.7f), hex(0xffffff), 4); });
  layer("weeksthing", [](Canvas& c) { c.draw(roundBox({640, 250}, 420, 150, 20), hex(0x1d1b26, 0.6f), hex(0xffffff), 4); });
  layer("glow", [](Canvas& c) { c.fill(circle({640, 250}, 320), hex(0xffffff, 0.08f)); });
  layer("frame", [](Canvas& c) {
    // fillRect takes two corners, not a size: 706 to 720 is a strip 14 pixels high.
    c.fillRect(0, 0, 1280, 14, kInk);
    c.fillRect(0, 706, 1280, 720, kInk);
    c.fillRect(0, 0, 14, 720, kInk);
    c.fillRect(1266, 0, 1280, 720, kInk);
  });
  layer("filter", [](Canvas& c) { c.clear(hex(0x7b4fc9, 0.12f)); });
  layer("pinkscreen", [](Canvas& c) { c.draw(roundBox({640, 250}, 400, 140, 16), hex(0xff8fab, 0.9f), kInk, 5); });
  layer("select", [](Canvas& c) { c.fill(ring({640, 250}, 200, 10), hex(0xffd166, 0.9f)); });
  layer("borders", [](Canvas& c) {
    c.fillRect(0, 0, 1280, 40, hex(0x1d1b26, 0.9f));
    c.fillRect(0, 680, 1280, 720, hex(0x1d1b26, 0.9f));
  });
  // This word and "HARD" share one centre and size, so swapping the layers does not shift the
  // label.
  layer("normal", [](Canvas& c) { drawText(c, fonts().bold, 56, "NORMAL", 1080, 640, hex(0x38b000), kInk, 5); });
  layer("hard", [](Canvas& c) { drawText(c, fonts().bold, 56, "HARD", 1080, 640, hex(0xe63946), kInk, 5); });
}

}  // namespace

void addExtraTasks(Tasks& t) {
  t.push_back({"extras/dancers", dancers});
  t.push_back({"extras/storyLayers", storyLayers});
}

}  // namespace content
