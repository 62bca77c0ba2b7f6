#pragma once
// The week-completion map of the story mode (week file name → completed): the title screen loads it
// from the main save's "weekCompleted"; the end of a story week marks its week and writes it back;
// the lock tests of both story menus and freeplay read it.
//
// The class is also the week-list story menu, a screen that only its registered name makes (scripts,
// tests): a scrolling list of every week's title over fixed full-screen layers, a padlock on each
// week locked when the screen was built, the week's three menu characters, a full-screen difficulty
// picture, the track list and the week score. Up and down pick the week, left and right the
// difficulty, accept starts the week, back leads to the main menu.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/MusicBeatState.h"
#include "kit/Value.h"

namespace kit {
class Sprite;
class Text;
class Timer;
class Tween;
template <class T>
class TypedGroup;
}  // namespace kit

namespace brisko {

class MenuCharacter;
class MenuItem;

class StoryMenuState : public MusicBeatState {
 public:
  static std::map<std::string, bool> weekCompleted;

  // The map as the save holds it: a map of booleans.
  static kit::Value weekCompletedValue();
  // Replaces the map from a saved value; anything but a map empties it, entries that are not
  // booleans are skipped.
  static void setWeekCompleted(const kit::Value& saved);

  static int curWeek;
  static std::string lastDifficultyName;

  StoryMenuState();

  std::shared_ptr<kit::Text> scoreText;
  int curDifficulty = 1;
  std::shared_ptr<kit::Text> txtWeekTitle;
  std::shared_ptr<kit::Sprite> bgSprite;
  std::shared_ptr<kit::Text> txtTracklist;
  std::shared_ptr<kit::TypedGroup<MenuItem>> grpWeekText;
  std::shared_ptr<kit::TypedGroup<MenuCharacter>> grpWeekCharacters;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> grpLocks;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> difficultySelectors;
  std::shared_ptr<kit::Sprite> sprDifficulty;
  std::shared_ptr<kit::Sprite> leftArrow, rightArrow;
  std::shared_ptr<kit::Sprite> bg, mixer, tape, buttons, highscore;
  std::shared_ptr<kit::Sprite> corners;
  std::shared_ptr<kit::Sprite> borders, glowdown, lights, tracklist, weeksthing, frame, glow, pinkscreen, filter,
      selectarrows, difficultything;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> screen;
  bool movedBack = false;
  bool selectedWeek = false;
  bool stopspamming = false;
  std::shared_ptr<kit::Tween> tweenDifficulty;
  std::optional<std::string> lastImagePath;
  int lerpScore = 0;
  int intendedScore = 0;

  void create() override;
  void update(double elapsed) override;
  void closeSubState() override;
  void destroy() override;

  void changeWeek(int change = 0);
  void changeDifficulty(int change = 0);
  void selectWeek();
  void updateText();
  void updateScoreText();
  bool weekIsLocked(int index) const;

  bool leaveTimerStarted() const { return static_cast<bool>(leaveTimer_); }

 private:
  std::shared_ptr<kit::Timer> leaveTimer_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brisko
