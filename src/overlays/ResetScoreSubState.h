#pragma once
// The "reset the score?" prompt over freeplay (a song, with its character's icon) or the story
// menu (a week), at one difficulty. "No" is chosen at first; left/right switch the answer; accept
// resets only on "Yes"; back or accept closes it.
//
// A difficulty or week that names no entry of the lists resets nothing (one line says why), and the
// prompt still reads: the week's list name, "?" for the difficulty.
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatSubstate.h"
#include "kit/Sprite.h"

namespace brisko {

class Alphabet;
class HealthIcon;

class ResetScoreSubState : public MusicBeatSubstate {
 public:
  ResetScoreSubState(const std::string& song, int difficulty, const std::string& character, int week = -1);

  std::shared_ptr<kit::Sprite> bg;
  std::vector<std::shared_ptr<Alphabet>> alphabetArray;
  std::shared_ptr<HealthIcon> icon;  // song mode only
  bool onYes = false;
  std::shared_ptr<Alphabet> yesText;
  std::shared_ptr<Alphabet> noText;
  std::string song;
  int difficulty = 0;
  int week = -1;

  void update(double elapsed) override;
  void updateOptions();

  // The question's second line, e.g. "Sine Walk (Hard)?".
  const std::string& subject() const { return subject_; }

 private:
  // Resets what the prompt names, when it names something that exists.
  void reset();
  std::string subject_;
};

}  // namespace brisko
