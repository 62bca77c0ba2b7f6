/*
 * Draws one lane's receptor and switches it between its static, pressed and confirm animations.
 * Setting a new texture reloads the sheet, either as a pixel grid or as a Sparrow atlas depending
 * on the stage, and replays what was playing. Animation changes go through playAnim, which also
 * recentres the sprite and sets the lane colour. postAddedToGroup turns the starting position into
 * the lane's final place, and update counts resetAnim down to bring the static look back.
 */
#include "objects/StrumNote.h"

#include <cmath>
#include <cstdlib>

#include "core/Paths.h"
#include "core/PlayStatics.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "objects/Note.h"
#include "startup/ClientPrefs.h"
#include "startup/Main.h"

namespace brisko {

namespace {

// Per lane: the pixel grid frames of "static", "pressed" and "confirm", and the Sparrow prefixes.
struct LaneAnims {
  int still;
  int pressed[2];
  int confirm[2];
  // Used for the pixel grid only; the Sparrow confirm animation runs at 24. At 12 frames per
  // second the two frames last about 0.17 s, against 0.08 s at 24.
  double confirmRate;
  const char* staticPrefix;
  const char* pressPrefix;
  const char* confirmPrefix;
};

const LaneAnims kLanes[4] = {
    {0, {4, 8}, {12, 16}, 24, "arrowLEFT", "left press", "left confirm"},
    {1, {5, 9}, {13, 17}, 24, "arrowDOWN", "down press", "down confirm"},
    {2, {6, 10}, {14, 18}, 12, "arrowUP", "up press", "up confirm"},
    {3, {7, 11}, {15, 19}, 24, "arrowRIGHT", "right press", "right confirm"},
};

// The sign is dropped, so lane -2 shares the row of lane 2. Beyond 3 the result is null, and
// reloadNote then adds only the four colour animations.
const LaneAnims* laneAnims(int lane) {
  int a = std::abs(lane);
  return a <= 3 ? &kLanes[a] : nullptr;
}

}  // namespace

StrumNote::StrumNote(double x_, double y_, int lane, int player_) : kit::Sprite(x_, y_) {
  colorSwap = std::make_shared<ColorSwap>();
  shader = colorSwap->shader;
  // The lane must be stored before set_texture below, because reloadNote picks its animations by
  // noteData.
  noteData = lane;
  player = player_;

  std::string chartSkin = "NOTE_assets";
  // A skin name of one character counts as no name, just like an empty one.
  if (PlayStatics::SONG && PlayStatics::SONG->arrowSkin && PlayStatics::SONG->arrowSkin->size() > 1)
    chartSkin = *PlayStatics::SONG->arrowSkin;
  // The play screen keeps its receptors on the default skin; the editors show the chart's.
  set_texture(playScreenPort().made() ? std::string("NOTE_assets") : chartSkin);

  scrollFactor.set(0, 0);
}

std::string StrumNote::set_texture(std::string value) {
  // Setting the name already in use does nothing, so a forced rebuild has to call reloadNote
  // directly.
  if (texture != value) {
    texture = value;
    reloadNote();
  }
  return value;
}

void StrumNote::reloadNote() {
  // The name is copied before the frames and animations are replaced, so that the same animation
  // can be restarted at the end.
  std::string playing = animation.curAnim() ? animation.curAnim()->name : std::string();
  const LaneAnims* lane = laneAnims(noteData);

  if (PlayStatics::isPixelStage) {
    kit::GraphicPtr sheet = Paths::returnGraphic("pixelUI/" + texture);
    // The sheet is a grid of 4 columns and 5 rows: 68 by 85 pixels gives frames of 17 by 17, and
    // frame 6 is the third column of the second row. A sheet too small for one pixel per frame is
    // treated like a missing one.
    double frameW = sheet ? sheet->width() / 4.0 : 0, frameH = sheet ? sheet->height() / 5.0 : 0;
    if (sheet && frameW >= 1 && frameH >= 1)
      loadGraphic(sheet, true, static_cast<int>(std::floor(frameW)), static_cast<int>(std::floor(frameH)));
    else
      setFrames(nullptr);  // shows nothing
    antialiasing = false;
    setGraphicSize(static_cast<int>(width * PlayStatics::daPixelZoom));

    animation.add("green", {6});
    animation.add("red", {7});
    animation.add("blue", {5});
    animation.add("purple", {4});
    if (lane) {
      animation.add("static", {lane->still});
      animation.add("pressed", {lane->pressed[0], lane->pressed[1]}, 12, false);
      animation.add("confirm", {lane->confirm[0], lane->confirm[1]}, lane->confirmRate, false);
    }
  } else {
    setFrames(Paths::sparrowFrames(texture));
    animation.addByPrefix("green", "arrowUP");
    animation.addByPrefix("blue", "arrowDOWN");
    animation.addByPrefix("purple", "arrowLEFT");
    animation.addByPrefix("red", "arrowRIGHT");

    antialiasing = ClientPrefs::globalAntialiasing;
    setGraphicSize(static_cast<int>(width * Main::noteDefScale * ClientPrefs::noteScale));

    if (lane) {
      animation.addByPrefix("static", lane->staticPrefix);
      animation.addByPrefix("pressed", lane->pressPrefix, 24, false);
      animation.addByPrefix("confirm", lane->confirmPrefix, 24, false);
    }
  }
  updateHitbox();

  // Going through playAnim also redoes the centring and colour for the new frames. On the first
  // load nothing was playing, and postAddedToGroup starts "static" later.
  if (!playing.empty()) playAnim(playing, true);
}

// With a screen width of 1280, lanes of 112 and a starting x of 42, the opponent's row begins at
// 92. The player's row begins at 1280 - 448 - 92 = 740, so its last lane ends at 1188, again 92
// from the edge. In the middle layout it begins at 640 - 224 = 416. The method builds on the x it
// finds, so a repeated call can move the receptor again.
void StrumNote::postAddedToGroup() {
  playAnim("static");
  x += 50;
  if (player == 1) {
    // The player's row keeps the opponent row's margin from the right edge, or sits in the middle.
    if (ClientPrefs::middleScroll)
      x = kit::G::width / 2.0 - 2 * Note::swagWidth();
    else
      x = kit::G::width - 4 * Note::swagWidth() - x;
  }
  x += noteData * Note::swagWidth();
  ID = noteData;
}

// The animation is started first because the centring and the colour both depend on what is
// current afterwards. Static, or no animation at all, clears the colour shift; the others take the
// lane's colour, or no shift when laneColor finds none.
void StrumNote::playAnim(const std::string& anim, bool force) {
  animation.play(anim, force);
  centerOffsets();
  centerOrigin();
  kit::Animation* cur = animation.curAnim();
  if (!cur || cur->name == "static") {
    colorSwap->set(0, 0, 0);
  } else {
    LaneColor c;
    if (laneColor(noteData, c))
      colorSwap->set(c.hue, c.saturation, c.brightness);
    else
      colorSwap->set(0, 0, 0);
    if (cur->name == "confirm" && !PlayStatics::isPixelStage) centerOrigin();
  }
}

void StrumNote::update(double elapsed) {
  // Zero means no countdown is running. A value of 0.15 with steps of 0.1 survives the first
  // update and returns to static in the second, where the leftover -0.05 is reset to 0.
  if (resetAnim > 0) {
    resetAnim -= elapsed;
    if (resetAnim <= 0) {
      playAnim("static");
      resetAnim = 0;
    }
  }
  kit::Animation* cur = animation.curAnim();
  if (cur && cur->name == "confirm" && !PlayStatics::isPixelStage) centerOrigin();
  kit::Sprite::update(elapsed);
}

}  // namespace brisko

// Scripts move and turn receptors through these; `texture` runs its setter on a property write.
KIT_REFLECT_CLASS(brisko::StrumNote, "StrumNote") {
  using brisko::StrumNote;
  cls.base<kit::Sprite>();
  cls.field("colorSwap", &StrumNote::colorSwap);
  cls.field("resetAnim", &StrumNote::resetAnim);
  // A write here changes only the number: the animations follow at the next reloadNote and the
  // colour at the next playAnim.
  cls.field("noteData", &StrumNote::noteData);
  cls.field("direction", &StrumNote::direction);
  cls.field("downScroll", &StrumNote::downScroll);
  cls.field("sustainReduce", &StrumNote::sustainReduce);
  cls.field("player", &StrumNote::player);
  cls.field("texture", &StrumNote::texture).setter([](StrumNote& s, std::string v) { s.set_texture(std::move(v)); });

  cls.method("set_texture", [](StrumNote& s, std::string v) { return s.set_texture(std::move(v)); });
  cls.method("reloadNote", [](StrumNote& s) { s.reloadNote(); });
  cls.method("postAddedToGroup", [](StrumNote& s) { s.postAddedToGroup(); });
  cls.method("update", [](StrumNote& s, double elapsed) { s.update(elapsed); });
  cls.method("playAnim", [](StrumNote& s, std::string anim, bool force) { s.playAnim(anim, force); });
  cls.constructor([](double x, double y, int lane, int player) {
    return std::make_shared<StrumNote>(x, y, lane, player);
  });
}
