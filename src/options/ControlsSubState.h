#pragma once
// The key bindings page over the options hub: every bound action under its section title with its
// two keys, and a row that puts every binding back to its default. Accept on an action waits for
// the next key pressed on the keyboard and binds it in the active column; five seconds without a
// key leave the binding as it was. The bindings are edited in memory and take effect when the page
// closes (the hub then saves them).
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatSubstate.h"
#include "kit/Group.h"

namespace brisko {

class Alphabet;
class AttachedText;

class ControlsSubState : public MusicBeatSubstate {
 public:
  // The selected row and column, kept for the whole run so the page reopens where it was left.
  static int curSelected;
  static bool curAlt;
  static std::string defaultKey;  // the label of the reset row

  ControlsSubState();
  ~ControlsSubState() override;

  int bindLength = 0;
  // One text: a title, a blank or the reset row; two: label and binding id.
  std::vector<std::vector<std::string>> optionShit;
  std::shared_ptr<kit::TypedGroup<Alphabet>> grpOptions;
  std::vector<std::shared_ptr<AttachedText>> grpInputs;     // first key of each binding row
  std::vector<std::shared_ptr<AttachedText>> grpInputsAlt;  // second key of each binding row
  bool rebindingKey = false;
  int nextAccept = 5;
  double bindingTime = 0;

  void update(double elapsed) override;
  void destroy() override;

  // Titles and blanks are never selectable; the reset row is when `resetRow` says so.
  bool unselectableCheck(int row, bool resetRow = false) const;
  void changeSelection(int change = 0);
  void changeAlt();
  // The index of the selected row's key texts: the binding rows above it.
  int getInputTextNum() const;
  void addBindTexts(const std::shared_ptr<Alphabet>& rowText, int row);
  // Every key text made again from the bindings, with the highlight put back.
  void reloadKeys();

  // The rows before the blank and the reset row are added.
  static const std::vector<std::vector<std::string>> kRows;

 private:
  void highlight();
  // The key text hidden while waiting.
  std::shared_ptr<AttachedText> activeText() const;
  // Key texts replaced this frame: released once the frame is over, never while in use.
  std::vector<std::shared_ptr<AttachedText>> retired_;
};

}  // namespace brisko
