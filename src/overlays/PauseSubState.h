#pragma once
// The pause menu over a running song: the play screen darkens behind a bottom bar with the song's
// name, a spinning disc, a dancing figure, a bar on the right edge and five picture rows (Resume,
// Restart, Botplay, Practice, Exit) that slide in from the right, plus a settings button in the
// lower right corner (the sixth, hidden row is its keyboard slot). Input opens once the opening
// slide of the right-hand bar has ended (0.4 s).
//
// A leaving choice (Restart, Exit, the settings) closes the menu to input at once, so a second
// accept during the fade that follows cannot start a second screen change.
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatSubstate.h"
#include "kit/Color.h"
#include "kit/Group.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Tween.h"

namespace brisko {

class PauseSubState : public MusicBeatSubstate {
 public:
  // The labels of the six rows; the last one (empty) is the settings button's slot.
  static const std::vector<std::string> kRowLabels;
  // Where rows 0 to 4 stand before their slide (they come to rest 15 pixels further left).
  static constexpr double kRowBaseX[5] = {845, 810, 773, 737, 698};
  static constexpr kit::Color kHighlight = 0xFFFFEA00;
  static constexpr kit::Color kPlain = 0xFFFFFFFF;
  // The track that loops while the menu is open (a music file of the content).
  static constexpr const char* kPauseMusic = "pauseLoop";

  // `x` and `y` are where the player stands on screen; the menu does not use them.
  PauseSubState(double x = 0, double y = 0);
  ~PauseSubState() override;

  // Owned by the menu and released with it.
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> grpMenuShit;
  std::vector<std::string> menuItems;
  std::vector<std::string> menuItemsOG;
  int curSelected = 0;
  std::shared_ptr<kit::Sound> pauseMusic;  // null when the track is missing
  std::shared_ptr<kit::Sprite> bg;
  std::shared_ptr<kit::Text> levelInfo;
  std::shared_ptr<kit::Sprite> cosadeabajo;
  std::shared_ptr<kit::Sprite> disco;
  std::shared_ptr<kit::Sprite> wawa;
  std::shared_ptr<kit::Sprite> barraderecha;
  bool canSelect = false;
  std::shared_ptr<kit::Sprite> bot;

  void destroy() override;
  void update(double elapsed) override;
  void beatHit() override;

  // Moves the highlight by `step` rows (wrapping) and plays the scroll sound.
  void changeSelection(int step = 0);
  // The settings button at `scale`, its colour easing to `colour` over 0.2 s.
  void settings(double scale, kit::Color colour);

  // Restarts the play screen: play paused, music and voices silenced, then a new play screen,
  // behind the fade-out unless `withoutFade` (then the new screen also opens without its fade-in).
  static void restartSong(bool withoutFade = false);

  // The screen that leaving a song leads to: the story menu in story mode, else freeplay (the main
  // menu while that screen is not in the game).
  static std::shared_ptr<kit::State> songMenuScreen();
  // The options hub, or null while it does not exist yet.
  static std::shared_ptr<kit::State> optionsScreen();

  // The pointer is over the settings button where it is drawn.
  bool pointerOnSettings() const;
  // True once a choice has started to leave the menu (no input is taken any more).
  bool leaving() const { return leaving_; }

 private:
  void accept();
  // Switches to the options hub when it exists; false (nothing done) otherwise.
  bool openOptions();
  void leaveWithResume();
  // A 0.2 s colour tween of `sprite` from its colour (at its opacity) to `to`, replacing the
  // sprite's previous one held in `slot`.
  void tweenColour(const std::shared_ptr<kit::Sprite>& sprite, std::shared_ptr<kit::Tween>& slot, kit::Color to);

  bool leaving_ = false;
  bool closing_ = false;  // Resume chosen: the rows flicker and fade, the menu closes after
  // The opening slides and fades and Resume's fades, cancelled if the menu goes first.
  std::vector<std::shared_ptr<kit::Tween>> openTweens_;
  std::vector<std::shared_ptr<kit::Tween>> rowColourTweens_;
  std::shared_ptr<kit::Tween> botColourTween_;
  // Callbacks of tweens, flickers and timers hold this token weakly and do nothing once it is gone.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brisko
