// Title screen, its intro logos and the loading screens.
#include "Gen.h"

namespace content {

namespace {

// Half a turn in radians. The dot circle's spacing and the dance sway below are built from it.
constexpr float kPi = 3.14159265358979f;

// Draws one logo frame. `bump` squeezes it: 0 gives full size and 1 gives k = 0.95, so at w = 774
// the plate's half-width goes from 356 to about 338. Sizes and offsets taken from the centre `m`
// carry `k`, while outline widths do not.
Canvas logoFrame(int w, int h, float bump) {
  Canvas c(w, h);
  float k = 1.0f - 0.05f * bump;
  Vec m{w / 2.0f, h / 2.0f};
  c.draw(roundBox(m, w * 0.46f * k, h * 0.4f * k, 40 * k, -0.05f), hex(0x9b5de5), kInk, 8);
  c.fill(roundBox(m + Vec{0, h * 0.16f * k}, w * 0.42f * k, h * 0.12f * k, 20 * k, -0.05f), hex(0x7b4fc9));
  // The height and width limits both carry `k`, so the lettering shrinks along with the plate.
  int px1 = fitSize(fonts().bold, "BRISKO'", static_cast<int>(h * 0.36f * k), static_cast<int>(w * 0.8f * k));
  drawText(c, fonts().bold, px1, "BRISKO'", m.x, m.y - h * 0.13f * k, hex(0xffffff), kInk, 7);
  int px2 = fitSize(fonts().bold, "OVREL", static_cast<int>(h * 0.3f * k), static_cast<int>(w * 0.7f * k));
  drawText(c, fonts().bold, px2, "OVREL", m.x, m.y + h * 0.17f * k, hex(0xffd166), kInk, 7);
  // The arrows leave out `k`, so the row at 20, 40, 60 and 80 percent of the width holds still
  // while the plate bumps.
  for (int i = 0; i < 4; ++i)
    drawLaneArrow(c, {w * (0.2f + i * 0.2f), h * 0.93f}, h * 0.05f, i, laneColor(i), 3);
  return c;
}

// Draws the title pictures one after another. Each animated one has its own block, so its `Sheet
// s` starts empty and is written before the next begins.
void title(Output& out) {
  Canvas fondo = backdrop(1280, 720, hex(0x3d348b), hex(0x7678ed));
  stripes(fondo, hex(0xffffff, 0.07f), 80, 26, 0.6f);
  out.png("assets/images/title/fondo.png", fondo);

  {
    Sheet s;
    for (int f = 0; f < 4; ++f) {
      Canvas c(896, 968);
      Vec m{448, 484};
      for (int i = 0; i < 16; ++i) {
        // Sixteen dots sit pi/8 apart and each frame turns them by pi/32. Four frames make one
        // full gap, so going back from frame 3 to frame 0 continues the turn by the same step.
        float a = i * kPi / 8 + f * kPi / 32;
        // The radius alternates between 22 and 28 by dot and by frame. The widest reach is 380 +
        // 28 = 408, inside the 448 half-width.
        c.fill(circle(m + polar(a, 380), 22 + 6 * ((i + f) % 2)), hex(0xffffff, 0.35f));
      }
      c.fill(ring(m, 300, 14), hex(0xffffff, 0.25f));
      s.add("efecto asi bakan", c);
    }
    // Paths given to writeSparrow begin at images/, whereas the png and text calls here spell out
    // the assets/ prefix.
    s.writeSparrow(out, "images/title/circulo");
  }
  {
    Sheet s;
    for (int f = 0; f < 4; ++f) {
      Pose p = menuPose("hey");
      // The figure rises over the frames: crouch goes 12, 6, 0, 0 while the hands are offset by
      // 12, 8, 4, 0, so they settle one frame after the body.
      p.crouch = f == 0 ? 12.0f : f == 1 ? 6.0f : 0.0f;
      p.handL.y += (3 - f) * 4;
      p.handR.y += (3 - f) * 4;
      Canvas c = figurePicture(Who::Bf, p, 664, 720);
      s.add("bf main", c);
    }
    s.writeSparrow(out, "images/title/ovrel_bf_main");
  }
  {
    Sheet s;
    for (int f = 0; f < 4; ++f) s.add("logo bumpin", logoFrame(774, 425, f == 0 ? 1.0f : f == 1 ? 0.5f : 0.0f));
    s.writeSparrow(out, "images/title/logo");
  }
  {
    Sheet s;
    auto press = [](Color fill, Color band) {
      Canvas c(1100, 110);
      c.fill(roundBox({550, 55}, 540, 46, 30), withAlpha(band, 0.6f));
      drawText(c, fonts().bold, 58, "PRESS ENTER TO BEGIN", 550, 55, fill, kInk, 5);
      return c;
    };
    s.add("press_enter", press(hex(0xffffff), hex(0x3d348b)));
    s.add("press_enter", press(hex(0xe0e0ff), hex(0x3d348b)));
    // The two confirm frames swap fill and band colours, which makes the prompt flash.
    s.add("press_enter_confirm", press(hex(0xffd166), hex(0xffffff)));
    s.add("press_enter_confirm", press(hex(0xffffff), hex(0xffd166)));
    s.writeSparrow(out, "images/press_enter_anim");
  }
  Canvas lines(1280, 720);
  stripes(lines, hex(0xffffff, 0.12f), 48, 3, -0.35f);
  out.png("assets/images/title/lineas.png", lines);

  // The portal logo: rings on the left, its name and caption fitted into the room on the right.
  Canvas portal(640, 400);
  // Radii run from 30 to 150 in steps of 24. With half of the 12 px width added, the outermost
  // ring ends at x 170 + 156 = 326.
  for (int i = 0; i < 6; ++i) portal.fill(ring({170, 200}, 30.0f + i * 24, 12), withAlpha(laneColor(i % 4), 0.9f - i * 0.1f));
  // A block 270 wide centred on x 485 spans 350 to 620, which clears the rings and stays inside
  // the 640 canvas.
  constexpr float kWordsX = 485, kWordsW = 270;
  drawText(portal, fonts().bold, fitSize(fonts().bold, "PORTAL", 64, static_cast<int>(kWordsW)), "PORTAL", kWordsX, 165,
           hex(0xffffff), kInk, 5);
  // Taking the smaller of the two fitted sizes lets both caption lines share one size without the
  // longer one outgrowing the width.
  const int captionPx = std::min(fitSize(fonts().plain, "made by our own", 32, static_cast<int>(kWordsW)),
                                 fitSize(fonts().plain, "generator", 32, static_cast<int>(kWordsW)));
  drawText(portal, fonts().plain, captionPx, "made by our own", kWordsX, 232, hex(0xffffff), kInk, 3);
  drawText(portal, fonts().plain, captionPx, "generator", kWordsX, 272, hex(0xffffff), kInk, 3);
  out.png("assets/images/title/portal_logo.png", portal);

  // The crew plate rests 100 px above where it starts, at y 125, under the two-line presentation
  // line that ends near y 171, and grows to 1.05: its top 70 rows stay clear.
  Canvas crew(560, 320);
  // The top edge is 197 - 112 = 85, or 78 with the 7 px outline, and the outlined bottom is 316 of
  // 320. Moving or enlarging the plate has to respect both limits.
  crew.draw(roundBox({280, 197}, 256, 112, 40), hex(0x2a9d8f), kInk, 7);
  drawText(crew, fonts().bold, 76, "OVREL", 280, 172, hex(0xffffff), kInk, 6);
  drawText(crew, fonts().bold, 54, "CREW", 280, 248, hex(0xffd166), kInk, 5);
  out.png("assets/images/Ovrel_Crew_logo.png", crew);

  out.text("assets/images/bfDanceTitle.json", "{}");
}

void loading(Output& out) {
  // The three arrays run in parallel: entry i of each describes the screen written as week i + 1.
  const uint32_t tops[4] = {0x3d348b, 0xbc6c25, 0x5c4d7d, 0x22223b};
  const char* names[4] = {"WEEK 1", "WEEK 2", "WEEK 3", "WEEK 4"};
  const Who who[4] = {Who::Dad, Who::Rival, Who::Robot, Who::Ghost};
  for (int i = 0; i < 4; ++i) {
    Canvas c = backdrop(1280, 720, hex(tops[i]), hex(0x1d1b26));
    stripes(c, hex(0xffffff, 0.05f), 90, 30, 0.5f);
    // The 500x600 figure covers x 700 to 1200 and y 100 to 700, leaving the left side for the
    // text.
    c.blend(figurePicture(who[i], menuPose("hey"), 500, 600), 700, 100);
    drawText(c, fonts().bold, 110, names[i], 360, 300, hex(0xffffff), kInk, 8);
    drawText(c, fonts().bold, 54, "LOADING...", 360, 420, hex(0xffd166), kInk, 5);
    out.png("assets/images/loading/week" + std::to_string(i + 1) + ".png", c);
  }
  {
    Sheet s;
    // Half the title logo's size and only two frames, squeezed and then at rest.
    for (int f = 0; f < 2; ++f) s.add("logo bumpin", logoFrame(387, 212, f == 0 ? 1.0f : 0.0f));
    s.writeSparrow(out, "images/logoBumpin");
  }
  {
    Sheet s;
    // The sway has a period of 30 frames, so frame 30 repeats the pose of frame 0 and the strip
    // closes on itself.
    for (int f = 0; f < 31; ++f) {
      Pose p;
      float sway = std::sin(f * 2 * kPi / 30);
      p.lean = sway * 0.1f;
      // Hair takes the opposite sign to the lean, so it trails against the body's movement.
      p.hair = -sway;
      p.headTilt = sway * 0.12f;
      s.add("gfDance", figurePicture(Who::Gf, p, 140, 140));
    }
    s.writeSparrow(out, "images/gfDanceTitle");
  }
}

}  // namespace

// These names are what `--only` searches and what error messages print: the text "title" selects
// both tasks, "title/" only the second.
void addTitleTasks(Tasks& t) {
  t.push_back({"title", title});
  t.push_back({"title/loading", loading});
}

}  // namespace content
