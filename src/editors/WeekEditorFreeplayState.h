#pragma once
// The week editor's freeplay tab: the week's songs as the freeplay menu lists them, each with its
// health icon, over the menu background tinted with the selected song's colour; the box edits the
// selected song's icon and colour and whether the week is hidden from freeplay. The record is the
// story tab's own (see WeekEditorState.h).
//
// Only the rows that can be on the camera are updated and drawn: those whose resting place lies in
// the view widened by a row or two (`shownRows`). The others wait where they last stood; a row that
// comes into view starts from where it would have come to rest for the previous selection, so it
// glides in as if it had been moving all along. A week of thousands of songs costs a frame what a
// week of a few does.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editors/WeekEditorState.h"
#include "kit/ui/NumericStepper.h"
#include "menus/RowWindow.h"
#include "objects/Alphabet.h"
#include "objects/HealthIcon.h"

namespace brisko {

class WeekEditorFreeplayState : public MusicBeatState {
 public:
  explicit WeekEditorFreeplayState(kit::Value weekFile = kit::Value());

  kit::Value weekFile;
  std::shared_ptr<kit::Sprite> bg;
  // Every row and icon, in song order (the shown ones are drawn through groups of their own).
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
  void destroy() override;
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

  // The songs whose rows (and icons) are updated and drawn.
  RowSpan shownRows() const { return shown_; }

 private:
  bool hasSongs() const { return !iconArray.empty(); }
  // The icon field, as the typing guard takes it.
  std::vector<std::shared_ptr<kit::InputText>> iconField_;

  // Brings the shown rows in line with the camera and the selection.
  void showRows();
  std::shared_ptr<kit::TypedGroup<Alphabet>> shownSongs_;
  std::shared_ptr<kit::TypedGroup<HealthIcon>> shownIcons_;
  RowSpan shown_;
  int shownFor_ = 0;  // the selection the shown rows were aimed at
  bool placed_ = false;  // the first rows shown start where they were made
};

}  // namespace brisko
