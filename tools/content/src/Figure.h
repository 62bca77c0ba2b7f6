#pragma once
// The placeholder characters: flat figures made of circles and rounded boxes, posed per
// animation. One drawer serves the play sheets, the menu pictures, the story figures, the
// portraits and the icons, so every framing shows the same figure.
#include <string>

#include "Canvas.h"

namespace content {

enum class Who { Bf, Dad, Gf, Rival, Robot, Ghost, Face, Placeholder };

enum class Eyes { Open, Closed, Star, Cross, Wide, Sad, Squint };
enum class Mouth { Smile, Open, O, Frown, Flat, Grin, Wobble };

struct Pose {
  Vec handL{-62, 300}, handR{62, 300};  // hand positions (design space, figure centred on x = 0)
  float lean = 0;       // upper-body tilt in radians (positive leans to the right of the picture)
  float crouch = 0;     // hips lowered by this many design pixels
  float stretch = 0;    // body taller by this fraction
  float headTilt = 0;   // radians
  float headDy = 0;
  Eyes eyes = Eyes::Open;
  Mouth mouth = Mouth::Smile;
  float dx = 0, dy = 0;     // whole figure shift
  float rotation = 0;       // whole figure, around the feet (falls)
  int arrowDir = -1;        // lane arrow shown beside the figure (sing poses)
  bool arrowMissed = false; // greyed, crossed arrow
  float tintAmount = 0;     // miss tint
  Color tint{0.27f, 0.31f, 0.48f, 1};
  float hair = 0;           // gf: hair swing (-1..1)
  bool hairDown = false;    // gf: hair fall
  bool sweat = false;
  bool stars = false;       // dizzy stars round the head
  float starPhase = 0;
  float soul = 0;           // dead loop: a rising soul (0..1 phase), 0 = none
};

// Colours of a character.
struct Palette {
  Color main, dark, light, accent;
};
Palette paletteOf(Who w);

// Draws the figure into `c`. The design space is 400 × 400 with the feet at y = 388; `scale`
// and (ox, oy) place it: canvas = (ox + x · scale, oy + y · scale).
void drawFigure(Canvas& c, Who who, const Pose& pose, float scale, float ox, float oy);

// Only the head, centred at (cx, cy) with radius r (icons and portraits).
void drawHead(Canvas& c, Who who, Vec centre, float r, Eyes eyes, Mouth mouth, float tilt = 0, float hair = 0);

// The lane colours and lane arrows used everywhere.
Color laneColor(int dir);
void drawLaneArrow(Canvas& c, Vec centre, float size, int dir, Color fill, float line = 4);

extern const Color kInk;  // the outline colour of every placeholder

}  // namespace content
