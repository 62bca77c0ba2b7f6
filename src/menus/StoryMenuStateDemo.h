#pragma once
// The story menu: four week figures over a scrolling backdrop, the week title panel, the padlocks,
// the week score, the track list and the difficulty selector. Two rows: the week row picks the week,
// the difficulty row the difficulty; up and down switch rows, accept starts the week.
//
// Week unlocks: each week has two flags, playable (`unlockedThis`) and unlock animation shown
// (`unlockedAnim`), indexed by the week's place in WeekData::weeksList. Finishing a week makes the
// next one playable; the next visit animates it. An index past the end of a list counts as false,
// and writing there grows the list. The figures, padlocks, panel frames and flags cover weeks 0-3;
// a week further down the list has none of them and is playable unless its file locks it
// (weekIsLocked).
#include <map>
#include <memory>
#include <string>
#include <vector>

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

class DifficultyPictures;

class StoryMenuStateDemo : public MusicBeatState {
 public:
  // The weeks that have figures, padlocks, panel frames and unlock flags.
  static constexpr int kFiguredWeeks = 4;
  // Seconds from an unlock timer's start to the end of its tweens: 0.5 + 1 delay + 0.7.
  static constexpr double kUnlockTimer = 0.5;
  static constexpr double kUnlockDelay = 1.0;
  static constexpr double kUnlockTween = 0.7;

  StoryMenuStateDemo();
  ~StoryMenuStateDemo() override;

  std::shared_ptr<kit::Text> scoreText;
  int curDifficulty = 0;
  int selectedSection = 1;  // 0 = difficulty row, 1 = week row
  std::shared_ptr<kit::Text> txtTracklist;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> grpLocks;
  std::shared_ptr<kit::Sprite> leftArrow;
  std::shared_ptr<kit::Sprite> rightArrow;
  std::vector<std::string> characters{"week1", "week2", "week3", "week4"};
  std::vector<std::string> diffs{"Normal", "Hard"};
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> grpCharacters;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> grpCharactersLocked;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> grpDiffs;
  std::shared_ptr<kit::Sprite> grid;
  std::vector<int> lkp;
  std::vector<int> codeAll{87, 87, 68, 68, 81, 69, 81, 69, 88, 90, 32};
  bool changingWeek = false;
  bool unlockingThis = false;
  bool movedBack = false;
  bool selectedWeek = false;
  bool stopspamming = false;
  std::shared_ptr<kit::Tween> tweenDifficulty;
  std::string lastImagePath;
  int lerpScore = 0;
  int intendedScore = 0;
  // The story name of a week that has no figure (past the fourth), shown over the panel.
  std::shared_ptr<kit::Text> weekNameText;

  static int curWeek;
  static std::string lastDifficultyName;
  static std::vector<bool> unlockedThis;
  static std::vector<bool> unlockedAnim;

  void create() override;
  void update(double elapsed) override;
  void closeSubState() override;
  void destroy() override;

  void changeSection(int change = 0);
  void changeWeek(int change = 0);
  void changeDifficulty(int change = 0);
  void selectWeek();
  void updateText();
  void updateScoreText();
  // Starts the unlock animation of the listed weeks; the list is shared with the timers it starts,
  // so weeks appended later are marked by every completion.
  void unlockAnim(std::shared_ptr<std::vector<int>> weeks);
  bool weekIsLocked(int index) const;

  // Reads both flag lists from the main save: a key that is absent or holds no list keeps the list
  // in force; an entry that is not a boolean counts as false.
  static void loadUnlockeds();
  // Writes both lists to the main save under their names and flushes it.
  static void saveUnlockeds();
  static void resetUnlockeds();
  static void allUnlockeds();
  // Entry i of a flag list, false past its end.
  static bool flag(const std::vector<bool>& flags, long long i);
  // Sets entry i (i ≥ 0), growing the list with false entries as needed; a negative index is ignored.
  static void setFlag(std::vector<bool>& flags, long long i, bool value);
  // The week at `index` of WeekData::weeksList does not start unlocked, names a week before it, and
  // that week is not completed. False for an index outside the list.
  static bool weekLockedByFile(int index);
  // Week `index` can be played: its playable flag for the figured weeks, else its file's lock.
  static bool weekPlayable(int index);

  // Timers started by the unlock animation and the one that leaves for play, still pending.
  int pendingUnlockTimers() const;
  bool leaveTimerStarted() const { return static_cast<bool>(leaveTimer_); }

 private:
  kit::Sprite* figure(int week) const;
  kit::Sprite* silhouette(int week) const;
  kit::Sprite* padlock(int week) const;
  void fadeTo(const std::shared_ptr<kit::Sprite>& sprite, double alpha);
  std::shared_ptr<kit::Sprite> figureShared(int week) const;
  std::shared_ptr<kit::Sprite> silhouetteShared(int week) const;
  void unlockTimerDone(int week, const std::shared_ptr<std::vector<int>>& weeks);
  void unlockCompleted(const std::shared_ptr<std::vector<int>>& weeks);
  void showDifficultyImage(bool drop);
  void codeEntry();

  // The difficulty word: the pictures of `diffs` in `grpDiffs`, and those of names weeks add.
  std::unique_ptr<DifficultyPictures> diffPictures_;
  std::vector<std::shared_ptr<kit::Timer>> unlockTimers_;
  std::shared_ptr<kit::Timer> leaveTimer_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brisko
