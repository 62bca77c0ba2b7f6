// Play-screen HUD: bars, letter-box bars, countdown words, ratings, combo digits (and pixel forms).
#include "Gen.h"

namespace content {

namespace {

// The dark box fills the whole canvas and the lighter one covers all but a 4-pixel rim, so a 600 ×
// 20 bar has a 592 × 12 inside.
Canvas bar(int w, int h) {
  Canvas c(w, h);
  c.fill(roundBox({w / 2.0f, h / 2.0f}, w / 2.0f, h / 2.0f, 6), kInk);
  c.fill(roundBox({w / 2.0f, h / 2.0f}, w / 2.0f - 4, h / 2.0f - 4, 3), hex(0x3b3d52));
  return c;
}

// The film edge laid over the stage: a soft shade along the top and bottom edges that leaves the
// stage showing through (a solid band would hide a quarter of the view).
Canvas movieBars() {
  Canvas c(1280, 720);
  constexpr int kEdge = 36;
  for (int i = 0; i < kEdge; ++i) {
    // Opacity falls in a straight line from 0.3 at the outermost row to 0.15 at i = 18 and under
    // 0.01 at i = 35, so no visible edge remains. Rows i and 719 - i get the same shade.
    const float a = 0.3f * (1.0f - static_cast<float>(i) / kEdge);
    c.fillRect(0, static_cast<float>(i), 1280, static_cast<float>(i + 1), hex(0x000000, a));
    c.fillRect(0, static_cast<float>(719 - i), 1280, static_cast<float>(720 - i), hex(0x000000, a));
  }
  return c;
}

// Word art: bold white letters with a dark outline over a coloured shadow.
Canvas ratingWord(int w, int h, const std::string& text, Color col) {
  Canvas c(w, h);
  const std::string& f = fonts().bold;
  // The 30 pixels held back leave 15 on each side of the centred word, enough for the 6-pixel
  // outline plus the shadow's shift of 6.
  int px = fitSize(f, text, static_cast<int>(h * 0.8f), w - 30, h - 30);
  // The shadow is drawn first so that the white word covers it; fill and outline share one colour,
  // giving it the same outer shape as the word.
  drawText(c, f, px, text, w / 2.0f + 6, h / 2.0f + 6, col, col, 6);
  drawText(c, f, px, text, w / 2.0f, h / 2.0f, hex(0xffffff), kInk, 6);
  return c;
}

// Pixel words: rendered small with the pixel font, then kept crisp.
Canvas pixelWord(const std::string& text, int px, Color col) {
  TextMask m = renderText(fonts().pixel, px, text, 2);
  m = cropToInk(m, 2);
  Canvas c(m.w + 2, m.h + 2);
  // The outline is grown from the soft mask, before the letters are cut to hard pixels below.
  TextMask d = dilate(m, 1);
  // Cutting coverage to 0 or 1 removes the soft edges. The outline's limit is lower than the
  // letters': a coverage of 0.4 counts as outline but not as letter.
  for (auto& v : d.cov) v = v > 0.3f ? 1.0f : 0.0f;
  for (auto& v : m.cov) v = v > 0.45f ? 1.0f : 0.0f;
  // Outline first, letters on top. The letters sit one pixel in, and the canvas is two pixels
  // larger than their mask, which leaves room for the outline all round.
  c.blendMask(d.cov, d.w, d.h, 0, 0, kInk);
  c.blendMask(m.cov, m.w, m.h, 1, 1, col);
  return c;
}

void hud(Output& out) {
  out.png("assets/images/healthBar.png", bar(600, 20));
  out.png("assets/images/timeBar.png", bar(400, 20));
  out.png("assets/shared/images/movieBars.png", movieBars());
  out.png("assets/images/ready.png", ratingWord(560, 280, "READY?", hex(0x9b5de5)));
  out.png("assets/images/set.png", ratingWord(560, 280, "SET", hex(0x3a86ff)));
  out.png("assets/images/go.png", ratingWord(560, 280, "GO!", hex(0x38b000)));
}

void ratings(Output& out) {
  out.png("assets/images/sick.png", ratingWord(400, 160, "SICK!!", hex(0x00bbf9)));
  out.png("assets/images/good.png", ratingWord(400, 160, "GOOD", hex(0x38b000)));
  out.png("assets/images/bad.png", ratingWord(400, 160, "BAD", hex(0xf77f00)));
  out.png("assets/images/shit.png", ratingWord(400, 160, "SHIT", hex(0x7f5539)));
  out.png("assets/images/combo.png", ratingWord(400, 160, "COMBO", hex(0x9b5de5)));
  for (int d = 0; d < 10; ++d) {
    Canvas c(90, 110);
    // The digits use a fixed size of 104 instead of fitSize, so all ten keep the same scale and
    // line up in a number. The shadow lies 3 pixels right of and below the centre at 45, 55.
    drawText(c, fonts().bold, 104, std::to_string(d), 48, 58, hex(0x9b5de5), hex(0x9b5de5), 5);
    drawText(c, fonts().bold, 104, std::to_string(d), 45, 55, hex(0xffffff), kInk, 5);
    out.png("assets/images/num" + std::to_string(d) + ".png", c);
  }
}

// These pictures take their size from the word itself, so they differ in width, unlike the fixed
// canvases above.
void pixelHud(Output& out) {
  out.png("assets/images/pixelUI/ready-pixel.png", pixelWord("READY?", 16, hex(0xffffff)));
  out.png("assets/images/pixelUI/set-pixel.png", pixelWord("SET", 16, hex(0xffffff)));
  // The "GO!" word is stored as date-pixel.png, which does not follow the naming of go.png.
  out.png("assets/images/pixelUI/date-pixel.png", pixelWord("GO!", 16, hex(0xffffff)));
  out.png("assets/images/pixelUI/sick-pixel.png", pixelWord("SICK!!", 16, hex(0x00bbf9)));
  out.png("assets/images/pixelUI/good-pixel.png", pixelWord("GOOD", 16, hex(0x38b000)));
  out.png("assets/images/pixelUI/bad-pixel.png", pixelWord("BAD", 16, hex(0xf77f00)));
  out.png("assets/images/pixelUI/shit-pixel.png", pixelWord("SHIT", 16, hex(0xb08968)));
  out.png("assets/images/pixelUI/combo-pixel.png", pixelWord("COMBO", 16, hex(0xffffff)));
  for (int d = 0; d < 10; ++d)
    out.png("assets/images/pixelUI/num" + std::to_string(d) + "-pixel.png", pixelWord(std::to_string(d), 16, hex(0xffffff)));
}

}  // namespace

void addHudTasks(Tasks& t) {
  t.push_back({"hud/bars", hud});
  t.push_back({"hud/ratings", ratings});
  t.push_back({"hud/pixel", pixelHud});
}

}  // namespace content
