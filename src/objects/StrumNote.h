#pragma once
// One receptor: the fixed arrow at the end of a lane that the notes travel to. It shows "static"
// (idle), "pressed" (key down with nothing to hit) or "confirm" (a note was hit), takes the lane's
// colour while pressed or confirming, places itself in its row, and can return to "static" on its
// own after a timed press.
#include <memory>
#include <string>

#include "kit/Sprite.h"
#include "objects/ColorSwap.h"

namespace brisko {

class StrumNote : public kit::Sprite {
 public:
  // x = the row's left edge (PlayState::STRUM_X or STRUM_X_MIDDLESCROLL), y = the strum line,
  // lane 0-3, player 0 (opponent) or 1 (player).
  StrumNote(double x, double y, int lane, int player);

  // --- Fields, in the order scripts list them ---------------------------------------------------
  ColorSwapPtr colorSwap;
  double resetAnim = 0;  // seconds left until "static" plays by itself; 0 = none pending
  int noteData = 0;
  double direction = 90;  // degrees
  bool downScroll = false;
  bool sustainReduce = true;
  int player = 0;
  // A property: write it through set_texture (a plain assignment only stores the name).
  std::string texture;

  // --- Operations -------------------------------------------------------------------------------
  // A new skin is stored and loaded. Returns `value`.
  std::string set_texture(std::string value);
  // Loads the skin named by `texture` and its animations, keeping the animation that was playing.
  void reloadNote();
  // Starts "static" and moves the receptor to its place in the row (call once, after adding it).
  void postAddedToGroup();
  // Plays an animation, recentres and recolours: idle shows the atlas colours, anything else the
  // lane's colour from the settings.
  void playAnim(const std::string& anim, bool force = false);
  // Timed return to "static", confirm recentring, then the sprite update.
  void update(double elapsed) override;
};

using StrumNotePtr = std::shared_ptr<StrumNote>;

}  // namespace brisko
