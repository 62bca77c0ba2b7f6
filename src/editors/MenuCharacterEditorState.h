#pragma once
// The menu-character editor: one menu character file (images/menucharacters/<name>.json) edited
// against the story menu's three character slots. The slot of the chosen type shows the file as it
// stands after "Reload Char"; the arrows nudge its offset (Shift for ten), Space plays the
// boyfriend's confirm animation, and the file is loaded and saved through the file dialogs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "kit/FileReference.h"
#include "kit/Group.h"
#include "kit/Text.h"
#include "kit/Value.h"
#include "kit/ui/CheckBox.h"
#include "kit/ui/InputText.h"
#include "kit/ui/NumericStepper.h"
#include "kit/ui/TabMenu.h"
#include "menus/MenuCharacter.h"

namespace brisko {

class MenuCharacterEditorState : public MusicBeatState {
 public:
  // Where the presence line goes (the chat client by default; tests record it).
  static std::function<void(const std::string& details, const std::string& state)> sendPresence;

  std::shared_ptr<kit::TypedGroup<MenuCharacter>> grpWeekCharacters;
  kit::Value characterFile;
  std::shared_ptr<kit::Text> txtOffsets;
  std::vector<std::string> defaultCharacters{"dad", "bf", "gf"};
  std::shared_ptr<kit::TabMenu> UI_typebox, UI_mainbox;
  std::vector<std::shared_ptr<kit::InputText>> blockPressWhileTypingOn;
  std::shared_ptr<kit::CheckBox> opponentCheckbox, boyfriendCheckbox, girlfriendCheckbox;
  int curTypeSelected = 0;  // 0 opponent, 1 boyfriend, 2 girlfriend
  std::shared_ptr<kit::InputText> imageInputText, idleInputText, confirmInputText;
  std::shared_ptr<kit::Text> confirmDescText;
  std::shared_ptr<kit::NumericStepper> scaleStepper;
  std::shared_ptr<kit::FileReference> _file;

  void create() override;
  void update(double elapsed) override;
  void getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data,
                const kit::Value& params) override;

  void addEditorBox();
  void addTypeUI();
  void addCharacterUI();
  void updateCharTypeBox();
  void updateCharacters();
  void reloadSelectedCharacter();
  void updateOffset();

  void loadCharacter();
  void saveCharacter();
  void onLoadComplete(const kit::FileEvent& e);
  void onLoadCancel(const kit::FileEvent& e);
  void onLoadError(const kit::FileEvent& e);
  void onSaveComplete(const kit::FileEvent& e);
  void onSaveCancel(const kit::FileEvent& e);
  void onSaveError(const kit::FileEvent& e);

  // The name "Save Character" proposes for an image name: its last "_" piece, lower case, without
  // spaces, + ".json" ("Menu_Dad" → "dad.json"); "menucharacter.json" when that piece is empty.
  static std::string proposedName(const std::string& image);
  // The selected slot's sprite.
  const std::shared_ptr<MenuCharacter>& selected() const;

 private:
  // The offset as two numbers (a missing or short list reads 0 per element).
  double position(size_t i) const;
  void nudge(size_t axis, double by);
  void presence();
  std::shared_ptr<kit::CheckBox> typeBox(double y, const std::string& label, int type);
};

}  // namespace brisko
