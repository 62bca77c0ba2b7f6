#pragma once
// The editors menu: the six editors as a vertical menu of bold alphabet rows over the dark backdrop,
// and at the bottom the mod folder the editors work in. Left and Right cycle that folder (it becomes
// the whole game's current mod folder at once); accept opens the selected editor, back the main menu.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "kit/Group.h"
#include "kit/Text.h"
#include "objects/Alphabet.h"

namespace brisko {

class MasterEditorMenu : public MusicBeatState {
 public:
  MasterEditorMenu();

  // Fields, in the order the menu declares them.
  std::vector<std::string> options;
  std::shared_ptr<kit::TypedGroup<Alphabet>> grpTexts;
  // Entry 0 stands for no mod folder; the mod folders follow.
  std::vector<std::optional<std::string>> directories;
  int curSelected = 0;
  int curDirectory = 0;
  std::shared_ptr<kit::Text> directoryTxt;

  void create() override;
  void update(double elapsed) override;
  void changeSelection(int step = 0);
  void changeDirectory(int step = 0);

 private:
  void openSelected();
};

}  // namespace brisko
