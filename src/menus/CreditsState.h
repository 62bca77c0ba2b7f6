#pragma once
// The credits: a vertical list of rows, the mods' credits files first (in the mods list's order,
// then the other mod folders, then the global file), then the game's own table. A row is a list of
// strings: name, icon key, description, link, colour (RRGGBB, or "0x" and the value as it stands)
// and, for rows of a mod's file, the mod folder. Rows of fewer than two strings are titles and
// cannot be selected. The camera keeps the selected row in the middle; the backdrop takes the row's
// colour; accept opens the row's link; back returns to the main menu.
//
// Credits files come from strangers: their size is checked before they are read, icons go through
// the checked join, the folder field sets the mod folder only through its checked setter, and a
// link is opened only when it is a plain web address.
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "kit/Backdrop.h"
#include "kit/Color.h"
#include "kit/Group.h"
#include "kit/Object.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Tween.h"
#include "objects/AttachedSprite.h"

namespace brisko {

class CreditsState : public MusicBeatState {
 public:
  using Row = std::vector<std::string>;

  // The list positions that show the tiled backdrop and play the row sound.
  static constexpr int kBackdropRow = 52;
  static constexpr int kSoundRow = 50;
  // The largest credits file read (bytes).
  static constexpr long long kMaxCreditsBytes = 1 << 20;

  // Fields, in the order the screen declares them.
  int curSelected = -1;
  std::shared_ptr<kit::TypedGroup<kit::Text>> grpOptions;
  std::vector<std::shared_ptr<AttachedSprite>> iconArray;
  std::vector<Row> creditsStuff;
  std::shared_ptr<kit::Sprite> bg;
  std::shared_ptr<kit::Backdrop> rowBackdrop;
  std::shared_ptr<kit::Text> descText;
  kit::Color intendedColor = 0;
  std::shared_ptr<kit::Tween> colorTween;
  std::shared_ptr<AttachedSprite> descBox;
  double offsetThing = -75;
  std::shared_ptr<kit::Object> camFollow;
  std::shared_ptr<kit::Object> camFollowPos;
  std::shared_ptr<kit::Sound> rowSound;
  bool quitting = false;
  double holdTime = 0;
  std::shared_ptr<kit::Tween> moveTween;
  std::vector<std::string> modsAdded;

  // The game's own 57 rows.
  static const std::vector<Row>& builtInRows();
  // The rows of one credits file's text: one per line (split at LF; a CR stays), "\n" written as
  // two characters turned into a line break, fields split at "::", the folder appended to rows of
  // five fields or more, and one closing blank row.
  static std::vector<Row> parseCredits(const std::string& text, const std::string& folder);

  void create() override;
  void update(double elapsed) override;
  void destroy() override;

  // Reads the mods' credits (the list's enabled folders in order, the other folders, the global
  // file) into creditsStuff, then appends the built-in rows.
  void loadCredits();
  void pushModCreditsToList(const std::string& folder);
  void changeSelection(int change = 0);
  // The selected row's colour: opaque white when it has none or it is no hexadecimal number.
  kit::Color getCurrentBGColor() const;
  bool unselectableCheck(int index) const;
  // Accept on the selected row: opens its link when it has one of more than four characters.
  void openSelectedLink();

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brisko
