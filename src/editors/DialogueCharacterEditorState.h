#pragma once
// The dialogue portrait editor: a portrait file edited over the dialogue box's own pieces (the
// portrait in its slot, the speech bubble, a typed sample text) and two tinted copies of the
// portrait, the red one showing an expression's talking loop and the blue one its idle frames, each
// with its offset. The preview, the bubble and both tab boxes are drawn by the preview camera, so
// zooming scales them all; the key help sits on a second camera above.
//
// The record is the portrait file's own JSON map, shared by the portrait and both ghosts: every
// control and offset key writes into it, and a save writes it as held (unknown keys included). A
// stepper shows a loaded value clamped to its range; the record keeps the value until the control
// is used. A position or offset pair that is missing, short or no list grows to two numbers when
// written, keeping the other number.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "editors/FlxUIDropDownMenuCustom.h"
#include "kit/Camera.h"
#include "kit/FileReference.h"
#include "kit/Group.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/ui/CheckBox.h"
#include "kit/ui/InputText.h"
#include "kit/ui/NumericStepper.h"
#include "kit/ui/TabMenu.h"
#include "objects/Alphabet.h"
#include "overlays/DialogueCharacter.h"

namespace brisko {

class DialogueCharacterEditorState : public MusicBeatState {
 public:
  static const std::string DEFAULT_TEXT;     // "Lorem ipsum dolor sit amet"
  static const std::string TIP_TEXT_MAIN;    // the key help of the "Character" tab
  static const std::string TIP_TEXT_OFFSET;  // the key help of the "Animations" tab
  // Where the presence line goes (the chat client by default; tests record it).
  static std::function<void(const std::string& details, const std::string& state)> sendPresence;

  kit::SpritePtr box;
  AlphabetPtr daText;
  std::shared_ptr<kit::Text> tipText, offsetLoopText, offsetIdleText;
  std::shared_ptr<kit::Camera> camGame, camOther;
  std::shared_ptr<kit::SpriteGroup> mainGroup, hudGroup;
  DialogueCharacterPtr character, ghostLoop, ghostIdle;
  std::shared_ptr<kit::TabMenu> UI_typebox, UI_mainbox;
  std::shared_ptr<kit::CheckBox> leftCheckbox, centerCheckbox, rightCheckbox;
  std::optional<std::string> curSelectedAnim;
  std::vector<std::string> animationArray;
  std::shared_ptr<FlxUIDropDownMenuCustom> animationDropDown;
  std::shared_ptr<kit::InputText> animationInputText, loopInputText, idleInputText, imageInputText;
  std::shared_ptr<kit::NumericStepper> scaleStepper, xStepper, yStepper;
  std::vector<std::shared_ptr<kit::InputText>> blockPressWhileTypingOn;
  int currentGhosts = 0;
  std::string lastTab = "Character";
  bool transitioning = false;
  std::shared_ptr<kit::FileReference> _file;

  void create() override;
  void update(double elapsed) override;
  void getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data,
                const kit::Value& params) override;

  void addEditorBox();
  void addTypeUI();
  void addAnimationsUI();
  void addCharacterUI();
  void reloadAnimationsDropDown();
  void reloadCharacter();
  void updateCharTypeBox();
  void updateTextBox();
  void reloadText();

  void loadCharacter();
  void saveCharacter();
  void onLoadComplete(const kit::FileEvent& e);
  void onLoadCancel(const kit::FileEvent& e);
  void onLoadError(const kit::FileEvent& e);
  void onSaveComplete(const kit::FileEvent& e);
  void onSaveCancel(const kit::FileEvent& e);
  void onSaveError(const kit::FileEvent& e);

  // The record being edited (the portrait's file, shared with both ghosts).
  kit::Value& record() { return character->jsonFile.record; }
  // The name "Save Character" proposes for an image field's text: the text trimmed, cut before
  // its first "_", lower-cased, without blanks, then ".json"; "portrait.json" when nothing is left.
  static std::string proposedName(const std::string& imageField);

 private:
  void showExpression(const std::string& name);
  void showOffsets(const DialogueCharacterAnimation& entry);
  void clearExpression();
  void addOrUpdateAnimation();
  void removeAnimation();
  void rebuildAnimations();
  void keys(double elapsed);
  void setTab(const std::string& tab);
};

}  // namespace brisko
