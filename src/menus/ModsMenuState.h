#pragma once
// The mods list screen: every listed mod folder as a row (its name in alphabet text and its icon),
// the selected mod's description over a background in the mod's colour, and six buttons, used with
// the mouse, that enable, disable and reorder mods. Leaving writes modsList.txt and returns to the
// main menu, or restarts the game when a mod that asks for it was highlighted.
//
// The list file: one line per mod, "<folder>|1" (enabled) or "<folder>|0", joined by single line
// feeds, none after the last. On opening the file's lines are read (one line or more), every line
// whose folder is no plain folder name or a reserved content folder is dropped, the folders on disk
// that the file does not list join the end, enabled, and the file is written back.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/MusicBeatState.h"
#include "kit/Button.h"
#include "kit/Color.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Tween.h"
#include "objects/AttachedSprite.h"

namespace brisko {

class Alphabet;

// One mod as the mods menu shows it: what its pack.json says (or the defaults) and, once the menu
// builds its rows, the name row and the icon.
class ModMetadata {
 public:
  // The largest pack.json read (bytes) and the largest pack.png side accepted (pixels).
  static constexpr size_t kMaxPackJsonBytes = 1 << 20;
  static constexpr int kMaxIconSide = 8192;
  static constexpr int kIconFrame = 150;

  explicit ModMetadata(const std::string& folder);

  std::string folder;
  std::string name;
  std::string description = "No description provided.";
  kit::Color color = 0;
  bool restart = false;
  std::shared_ptr<Alphabet> alphabet;
  std::shared_ptr<AttachedSprite> icon;

  // A value read as a whole number: true 1, false and null 0, a number cut toward 0, a text the
  // whole number it begins with (0 when none).
  static long long wholeNumber(const kit::Value& v);
  // The mod's pack.png as an uncached graphic, or null (missing, no PNG, past the size bound).
  static kit::GraphicPtr loadIcon(const std::string& folder);
};

class ModsMenuState : public MusicBeatState {
 public:
  using Entry = std::pair<std::string, bool>;  // folder, enabled

  static int curSelected;
  static kit::Color defaultColor;

  std::vector<std::shared_ptr<ModMetadata>> mods;
  std::shared_ptr<kit::Sprite> bg;
  kit::Color intendedColor = 0;
  std::shared_ptr<kit::Tween> colorTween;
  std::shared_ptr<kit::Text> noModsTxt;
  std::shared_ptr<AttachedSprite> selector;
  std::shared_ptr<kit::Text> descriptionTxt;
  bool needaReset = false;
  std::shared_ptr<kit::Button> buttonDown, buttonTop, buttonDisableAll, buttonEnableAll, buttonUp, buttonToggle;
  std::vector<std::shared_ptr<kit::Button>> buttonsArray;
  std::vector<Entry> modsList;
  std::vector<std::shared_ptr<kit::Basic>> visibleWhenNoMods;
  std::vector<std::shared_ptr<kit::Basic>> visibleWhenHasMods;
  double noModsSine = 0;
  int cornerSize = 11;

  void create() override;
  void update(double elapsed) override;
  void destroy() override;

  void changeSelection(int change = 0);
  void moveMod(int change);
  void updateButtonToggle();
  void updatePosition(double elapsed = -1);
  void makeSelectorGraphic();
  void drawCircleCornerOnSelector(bool flipX, bool flipY);
  static void setAllLabelsOffset(kit::Button& button, double x, double y);
  static std::vector<int> getIntArray(int max);

  // The list file.
  void addToModsList(const Entry& values);
  // Reads modsList.txt and the folders on disk into modsList (see the top of this file).
  void loadModsList();
  // Writes modsList whole; false (one line logged, the old file kept) when it cannot be written.
  bool saveTxt();
  static std::string modsListText(const std::vector<Entry>& list);

 private:
  void buttonAction(const std::function<void()>& action);
  void bringToFront(const std::shared_ptr<kit::Basic>& object);
  void leave();
  bool leaving_ = false;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brisko
