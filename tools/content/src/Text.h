#pragma once
// Words and letters for the placeholder pictures, rendered with FreeType from the fonts that the
// set ships (so every label uses a font whose licence travels with it).
#include <string>
#include <vector>

#include "Canvas.h"

namespace content {

// A coverage mask of a rendered line of text.
struct TextMask {
  int w = 0, h = 0;
  int baseline = 0;   // y of the base line inside the mask
  int ascent = 0;     // pixels above the base line that the font reserves
  int descent = 0;    // pixels below it
  std::vector<float> cov;
  float at(int x, int y) const { return cov[static_cast<size_t>(y) * w + x]; }
};

// Font files by role. Paths point at the copies under the output folder's assets/fonts, so the
// generator must have copied the fonts before it draws text.
struct FontSet {
  std::string bold;   // "Android 101.ttf": bold display face
  std::string plain;  // kit-sans: plain face
  std::string mono;   // vcr.ttf
  std::string italic; // RunMedium
  std::string hand;   // Note this
  std::string pixel;  // pixel.otf
};
const FontSet& fonts();
void setFontFolder(const std::string& assetsFonts, const std::string& flixelFonts);

// Renders one line (UTF-8) at a pixel size. `pad` clear pixels are left round the text.
TextMask renderText(const std::string& font, int px, const std::string& text, int pad = 0);
// Grows the mask by `r` pixels (outline pass).
TextMask dilate(const TextMask& m, float r);
// Tight box of the covered pixels (x0, y0, x1, y1 exclusive); empty mask gives zeros.
Box inkBox(const TextMask& m);
TextMask cropToInk(const TextMask& m, int pad);

// Draws a mask with an optional outline of radius `outline` in `line`.
void drawMask(Canvas& c, const TextMask& m, int x, int y, Color fill, Color line = {0, 0, 0, 0},
              float outline = 0);

enum class Align { Left, Center, Right };
// Largest size ≤ maxPx whose line fits in maxW (and whose line height fits maxH when maxH > 0).
int fitSize(const std::string& font, const std::string& text, int maxPx, int maxW, int maxH = 0);
// Draws text centred on (cx, cy) (or left/right aligned at cx), vertically centred on its ink.
void drawText(Canvas& c, const std::string& font, int px, const std::string& text, float cx, float cy,
              Color fill, Color line = {0, 0, 0, 0}, float outline = 0, Align align = Align::Center);
// The small label printed in a corner of pose frames and placeholders.
void drawTag(Canvas& c, const std::string& text, int x, int y, int px = 18);

}  // namespace content
