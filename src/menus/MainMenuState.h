#pragma once
// The main menu, the hub of the game: a layered picture (backdrop, drifting grid, tag and text at
// the bottom left, bars, a menu character sliding in from the right with its after-images, four item
// buttons, the version label, scanlines) tinted by the character picked at random, and four items:
// story mode, freeplay, options and credits. Accept confirms (zoom, flash, flicker) and opens the
// item's screen one second later; back returns to the title; the debug_1 keys open the editors.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/MenuStatics.h"
#include "core/MusicBeatState.h"
#include "kit/Backdrop.h"
#include "kit/Camera.h"
#include "kit/Color.h"
#include "kit/Group.h"
#include "kit/Object.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "objects/BBTrail.h"

namespace brisko {

class MainMenuState : public MusicBeatState, public MainMenuStatics {
 public:
  // The item selected last; kept while the program runs, so a later visit starts there.
  static int curSelected;
  // The engine's version (the new-version notice and the scripts read it; not shown here).
  static std::string vextoEngineVersion;
  // ovrelVersion comes from MainMenuStatics (src/core/MenuStatics.h).

  // The menu characters, in table order: the second one alternates its tint (red, black).
  static const std::vector<std::string> kCharNames;
  static constexpr int kAlternatingRow = 1;  // index into charName
  static constexpr int kUntintedTrailRow = 0;

  MainMenuState();

  // Fields, in the order the menu declares them.
  kit::Color color = kit::colors::WHITE;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> menuItems;
  std::shared_ptr<kit::Camera> camGame;
  std::vector<std::string> optionShit;
  std::shared_ptr<kit::Object> camFollow;
  std::shared_ptr<kit::Object> camFollowPos;
  std::vector<int> debugKeys;
  std::shared_ptr<kit::Backdrop> grid;
  std::shared_ptr<kit::Sprite> bars;
  double sc = 2.0 / 3.0;
  std::vector<std::shared_ptr<kit::Sprite>> btt;
  std::vector<std::array<int, 2>> bttPos;
  std::shared_ptr<kit::Sprite> bigBoy;
  std::shared_ptr<kit::TypedGroup<BBTrail>> oGroup;
  double oTimer = 0;
  std::string choosenChar;
  bool tintToggle = false;
  std::vector<std::string> charName;
  bool selectedSomethin = false;

  // The layers the menu keeps no field for (tests look at them).
  std::shared_ptr<kit::Sprite> tag;
  std::shared_ptr<kit::Text> versionShit;

  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  void changeItem(int step = 0);

  // Index of the picked row in charName (-1 before create).
  int charRow() const { return charRow_; }
  // Tests pick the row instead of the random draw (−1: random).
  static int forcedCharRow;

 private:
  void tintPass();
  void spawnTrail();
  void confirm();
  void dispatch();
  std::shared_ptr<kit::Sprite> picture(double x, double y, const std::string& key);

  int charRow_ = -1;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// The achievements screen: no content of its own (the main menu's "awards" entry opens it).
class AchievementsMenuState : public MusicBeatState {};

}  // namespace brisko
