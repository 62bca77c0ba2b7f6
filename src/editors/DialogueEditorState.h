#pragma once
// The dialogue editor: a dialogue file edited line by line over a live preview of the line as the
// dialogue box shows it (the speaker's portrait in its slot playing the chosen expression, the
// speech bubble in the chosen mood, the text typed at the chosen speed).
//
// The document is the file's own JSON map. A loaded line keeps its keys and their values as read:
// a missing or wrongly typed value shows as its default ("bf", "", "normal", 0.05) and is written
// only when its control is used, so a loaded file saves back as it was. Entries of "dialogue" that
// are no objects are dropped on load with one logged line.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "kit/FileReference.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Value.h"
#include "kit/ui/CheckBox.h"
#include "kit/ui/InputText.h"
#include "kit/ui/NumericStepper.h"
#include "kit/ui/TabMenu.h"
#include "objects/Alphabet.h"
#include "overlays/DialogueCharacter.h"

namespace brisko {

class DialogueEditorState : public MusicBeatState {
 public:
  static const std::string DEFAULT_TEXT;        // "coolswag"
  static constexpr double DEFAULT_SPEED = 0.05;
  static const std::string DEFAULT_BUBBLETYPE;  // "normal"
  // Where the presence line goes (the chat client by default; tests record it).
  static std::function<void(const std::string& details, const std::string& state)> sendPresence;

  DialogueCharacterPtr character;
  kit::SpritePtr box;
  AlphabetPtr daText;
  std::shared_ptr<kit::Text> selectedText, animText;
  kit::Value defaultLine;
  kit::Value dialogueFile;  // {"dialogue": [lines]}
  std::shared_ptr<kit::TabMenu> UI_box;
  std::shared_ptr<kit::InputText> characterInputText, lineInputText;
  std::shared_ptr<kit::CheckBox> angryCheckbox;
  std::shared_ptr<kit::NumericStepper> speedStepper;
  int curSelected = 0;
  int curAnim = 0;
  std::vector<std::shared_ptr<kit::InputText>> blockPressWhileTypingOn;
  bool transitioning = false;
  std::shared_ptr<kit::FileReference> _file;

  void create() override;
  void update(double elapsed) override;
  void getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data,
                const kit::Value& params) override;

  void addEditorBox();
  void addDialogueLineUI();
  void changeText(int add = 0);
  kit::Value copyDefaultLine() const;
  void reloadCharacter();
  void reloadText(double speed = 0.05);
  void updateTextBox();
  void characterAnimSpeed();

  void loadDialogue();
  void saveDialogue();
  void onLoadComplete(const kit::FileEvent& e);
  void onLoadCancel(const kit::FileEvent& e);
  void onLoadError(const kit::FileEvent& e);
  void onSaveComplete(const kit::FileEvent& e);
  void onSaveCancel(const kit::FileEvent& e);
  void onSaveError(const kit::FileEvent& e);

  // The list of lines and the current line (null when the document has none).
  kit::Value& lines();
  kit::Value currentLine();
  // The current line's values, each its default when missing or of the wrong type.
  std::string linePortrait();
  std::string lineText();
  std::string lineBoxState();
  double lineSpeed();

 private:
  void showAnimText();
  void insertLineBreak(int caret);
};

// A portrait's size for its file's scale: width × 0.7 × scale, or its natural size when that comes
// to less than one pixel. Shared by both dialogue editors.
void sizeDialoguePortrait(DialogueCharacter& portrait);
// A portrait's place on the dialogue box's stage: by its file's side (left, center or right) and
// offset, moved by the origin (the group it stands in). Shared by both dialogue editors.
void placeDialoguePortrait(DialogueCharacter& portrait, double originX, double originY);

}  // namespace brisko
