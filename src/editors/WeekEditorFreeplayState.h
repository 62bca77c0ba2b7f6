#pragma once
// The week editor's freeplay tab: the week's songs as the freeplay menu lists them, each with its
// health icon, over the menu background tinted with the selected song's colour; the box edits the
// selected song's icon and colour and whether the week is hidden from freeplay. The record is the
// story tab's own (see WeekEditorState.h).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editors/WeekEditorState.h"
#include "kit/ui/NumericStepper.h"
#include "menus/Alphabet.h"
#include "objects/HealthIcon.h"

namespace brisko {

class WeekEditorFreeplayState : public MusicBeatState {
 public:
  explicit WeekEditorFreeplayState(kit::Value weekFile = kit::Value());

  kit::Value weekFile;
  std::shared_ptr<kit::Sprite> bg;
  std::shared_ptr<kit::TypedGroup<Alphabet>> grpSongs;
  std::vector<std::shared_ptr<HealthIcon>> iconArray;
  int curSelected = 0;
  std::shared_ptr<kit::TabMenu> UI_box;
  std::vector<std::shared_ptr<kit::InputText>> blockPressWhileTypingOn;
  std::shared_ptr<kit::NumericStepper> bgColorStepperR, bgColorStepperG, bgColorStepperB;
  std::shared_ptr<kit::InputText> iconInputText;
  std::shared_ptr<kit::CheckBox> hideFreeplayCheckbox;

  void create() override;
  void update(double elapsed) override;
  void getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data,
                const kit::Value& params) override;

  void addEditorBox();
  void addFreeplayUI();
  void changeSelection(int change = 0);
  void updateBG();
  // The two colour buttons.
  void copyColor();
  void pasteColor();

  // What Paste Color reads from a text: the first three numbers, or none when fewer than three.
  static bool colorFromText(const std::string& text, std::array<int, 3>& out);

 private:
  bool hasSongs() const { return !iconArray.empty(); }
  // The icon field, as the typing guard takes it.
  std::vector<std::shared_ptr<kit::InputText>> iconField_;
};

}  // namespace brisko
