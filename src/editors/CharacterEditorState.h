#pragma once
// The character editor: one character file edited against a live preview. The character stands on
// a stage backdrop (the normal stage or the pixel school) with a translucent ghost copy behind it
// for lining up poses, a cross on its camera point, its health icon and tinted health bar, the list
// of its animations with their offsets and the key help; two tab boxes hold the editing controls.
// The preview zooms and scrolls on its own camera; the HUD texts and the boxes stay where they are.
//
// Opened from the editors menu (the fall-back character, back to the menu on Escape) and from play
// (the chart's opponent, back to a new play screen of the same chart on Escape).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "editors/FlxUIDropDownMenuCustom.h"
#include "kit/Button.h"
#include "kit/Camera.h"
#include "kit/FileReference.h"
#include "kit/Group.h"
#include "kit/Object.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Value.h"
#include "kit/ui/CheckBox.h"
#include "kit/ui/InputText.h"
#include "kit/ui/NumericStepper.h"
#include "kit/ui/TabMenu.h"
#include "objects/Character.h"
#include "objects/HealthIcon.h"

namespace brisko {

class CharacterEditorState : public MusicBeatState {
 public:
  // The character the editor opens on when it is given none.
  static const std::string DEFAULT_NAME;  // "dad"

  explicit CharacterEditorState(const std::string& daAnim = DEFAULT_NAME, bool goToPlayState = true);

  // Fields, in the order the editor declares them.
  std::shared_ptr<Character> char_;  // the script name is "char"
  std::shared_ptr<Character> ghostChar;
  std::shared_ptr<kit::Text> textAnim;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> bgLayer;
  std::shared_ptr<kit::TypedGroup<Character>> charLayer;
  std::shared_ptr<kit::TypedGroup<kit::Text>> dumbTexts;
  int curAnim = 0;
  std::string daAnim;
  bool goToPlayState = true;
  std::shared_ptr<kit::Object> camFollow;
  std::shared_ptr<kit::TabMenu> UI_box;
  std::shared_ptr<kit::TabMenu> UI_characterbox;
  std::shared_ptr<kit::Camera> camEditor;
  std::shared_ptr<kit::Camera> camHUD;
  std::shared_ptr<kit::Camera> camMenu;
  std::shared_ptr<kit::Button> changeBGbutton;
  std::shared_ptr<HealthIcon> leHealthIcon;
  std::vector<std::string> characterList;
  std::shared_ptr<kit::Sprite> cameraFollowPointer;
  std::shared_ptr<kit::Sprite> healthBarBG;
  bool onPixelBG = false;
  double OFFSET_X = 300;
  std::string TemplateCharacter;
  std::shared_ptr<FlxUIDropDownMenuCustom> charDropDown;
  std::shared_ptr<kit::InputText> imageInputText;
  std::shared_ptr<kit::InputText> healthIconInputText;
  std::shared_ptr<kit::NumericStepper> singDurationStepper;
  std::shared_ptr<kit::NumericStepper> scaleStepper;
  std::shared_ptr<kit::NumericStepper> positionXStepper;
  std::shared_ptr<kit::NumericStepper> positionYStepper;
  std::shared_ptr<kit::NumericStepper> positionCameraXStepper;
  std::shared_ptr<kit::NumericStepper> positionCameraYStepper;
  std::shared_ptr<kit::CheckBox> flipXCheckBox;
  std::shared_ptr<kit::CheckBox> noAntialiasingCheckBox;
  std::shared_ptr<kit::NumericStepper> healthColorStepperR;
  std::shared_ptr<kit::NumericStepper> healthColorStepperG;
  std::shared_ptr<kit::NumericStepper> healthColorStepperB;
  std::shared_ptr<FlxUIDropDownMenuCustom> ghostDropDown;
  std::shared_ptr<FlxUIDropDownMenuCustom> animationDropDown;
  std::shared_ptr<kit::InputText> animationInputText;
  std::shared_ptr<kit::InputText> animationNameInputText;
  std::shared_ptr<kit::InputText> animationIndicesInputText;
  std::shared_ptr<kit::NumericStepper> animationNameFramerate;
  std::shared_ptr<kit::CheckBox> animationLoopCheckBox;
  // The save dialog in flight.
  std::shared_ptr<kit::FileReference> _file;

  // The fields that hold the editor's keys off while one of them has the focus.
  std::vector<std::shared_ptr<kit::InputText>> blockPressWhileTypingOn;

  // The "Playable Character" box of the settings tab (it has no field of its own).
  bool playableChecked() const;
  const std::shared_ptr<kit::CheckBox>& playableCheckBox() const { return playableCheckBox_; }

  void create() override;
  void update(double elapsed) override;
  // Text fields and steppers report here; other events are ignored.
  void getEvent(const std::string& id, kit::Basic* sender, const kit::Value& data, const kit::Value& params) override;

  // The three tabs.
  void addSettingsUI();
  void addCharacterUI();
  void addAnimationsUI();
  // "Add/Update" and "Remove" of the animations tab.
  void addOrUpdateAnimation();
  void removeAnimation();

  // The backdrop for `onPixelBG` and the character's side.
  void reloadBGs();
  // The first animation entry of that name, or null.
  CharacterAnimation* findAnimationByName(const std::string& name);

  // Key loop helpers.
  // One arrow key on the current animation's offsets: 0 left, 1 right, 2 up, 3 down.
  void nudgeOffset(int direction, double step);
  void genBoyOffsets();
  void updatePointerPos();
  void updatePresence();

  // Loading and saving.
  // `isDad`: the character is not the player; `rebuildList`: the offsets list is made again.
  void loadChar(bool isDad, bool rebuildList = true);
  void reloadCharacterImage();
  void reloadGhost();
  void reloadCharacterDropDown();
  void reloadAnimationDropDown();
  void reloadCharacterOptions();
  void resetHealthBarColor();
  void saveCharacter();
  // The three save handlers do one thing: they let the dialog go.
  void onSaveComplete(const kit::FileEvent& e);
  void onSaveCancel(const kit::FileEvent& e);
  void onSaveError(const kit::FileEvent& e);
  // The text "Save Character" offers: the character as a tab-indented JSON file.
  std::string characterFileText() const;
  // "Load Template": the built-in template's values on the character and its ghost.
  void loadTemplate();

  // What the three lists do with the chosen entry's id (the entry's index as decimal text); an id
  // that is no index of the list does nothing.
  void chooseCharacter(const std::string& id);
  void chooseAnimation(const std::string& id);
  void chooseGhost(const std::string& id);

  // Where the presence line goes (the chat client by default; tests record it).
  static std::function<void(const std::string& details, const std::string& state, const std::string& smallImage)>
      sendPresence;

 private:
  // What the editor knows of the file the character came from: its whole record (for the keys it
  // held beyond the editor's ten), its animation entries as written, and its joined sheets.
  struct Source {
    kit::Value record;                  // null: nothing read (the default under a new name, the template)
    std::vector<kit::Value> animations; // parallel to the character's animation list; null = made here
    std::optional<std::vector<std::string>> splitSheets;
  };
  // Why the file of `name` cannot be edited ("" when it can); `missing` is set when there is none.
  static std::string checkFile(const std::string& name, std::string& path, bool& missing, kit::Value& record);
  static std::string templateText();
  kit::Value animationValue(size_t index) const;
  bool currentValid() const;
  void tintHealthBar();
  // Takes every member out of a layer, last to first, and destroys it.
  template <class T>
  static void emptyLayer(kit::TypedGroup<T>& layer) {
    for (size_t i = layer.members.size(); i-- > 0;) {
      auto member = layer.members[i];
      if (!member) continue;
      member->kill();
      layer.remove(member, true);
      member->destroy();
    }
    layer.clear();
  }

  // The tabs' side of the screen: building them, and what the rest of the editor reads and sets
  // through their controls.
  void addTabs();
  void selectFirstTab();
  bool characterListOpen() const;
  std::string ghostLabel() const;
  void selectGhostEntry(const std::string& label);
  void fillCharacterList();
  void fillAnimationLists(const std::vector<std::string>& animations, const std::vector<std::string>& ghosts);
  void setColorSteppers(int r, int g, int b);
  void setCharacterControls();

  Source source_;
  std::string shownName_;  // the name of the file the shown character came from
  std::shared_ptr<kit::CheckBox> playableCheckBox_;

};

}  // namespace brisko
