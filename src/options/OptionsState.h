#pragma once
// The options hub: seven entries, six of which open a page over the hub and one ("Adjust Delay")
// leaves for the delay screen. Back returns to the main menu, or, when the pause menu opened the
// hub during a song, into a new play screen of that song. The hub saves every setting when it is
// built and whenever one of its pages closes.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "kit/Group.h"

namespace brisko {

class Alphabet;

class OptionsState : public MusicBeatState {
 public:
  // The entries, in order.
  static const std::vector<std::string> kEntries;
  // The registered name of the page (or, for "Adjust Delay", the screen) each entry opens.
  static std::map<std::string, std::string> entryScreens;
  // The selected entry; kept for the whole run, so the hub reopens where it was left.
  static int curSelected;

  OptionsState();

  std::vector<std::string> options;
  std::shared_ptr<kit::TypedGroup<Alphabet>> grpOptions;
  std::shared_ptr<Alphabet> selectorLeft;
  std::shared_ptr<Alphabet> selectorRight;

  void create() override;
  void update(double elapsed) override;
  void tryUpdate(double elapsed) override;
  void closeSubState() override;

  void changeSelection(int change = 0);
  // Opens what the entry of that exact label stands for; any other text opens nothing.
  void openSelectedSubstate(const std::string& label);

  // Writes every setting; when that fails the notice line says why (the settings stay in force).
  static bool save();

 private:
  bool saveAfterFrame_ = false;
};

}  // namespace brisko
