#pragma once
// The week editor: two screens over one week record. The story tab edits the week's songs,
// characters, background, names and lock against a look-alike of the story menu; the freeplay tab
// edits each song's health icon and freeplay colour over the freeplay menu's look. Both hand the
// same record to each other, so edits survive the switch; a week chosen in the browse dialog waits
// in `loadedWeek` until the running screen takes it over.
//
// The record is the week file's own JSON map: a new week holds the default week's values in the
// new-week key order, a loaded one keeps its keys in file order (unknown ones too) and gains only the
// keys the user edits. Every read checks the kind of what it finds: a short or wrong-kind row, cell,
// colour or character list reads as the default and is written back as it was unless edited.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "kit/FileReference.h"
#include "kit/Group.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Value.h"
#include "kit/ui/CheckBox.h"
#include "kit/ui/InputText.h"
#include "kit/ui/TabMenu.h"
#include "menus/MenuCharacter.h"
#include "menus/MenuItem.h"

namespace brisko {

// Reading and editing a week record held as a JSON map.
namespace weekRecord {

// The default week (WeekData::createWeekFile) as a map in the new-week key order.
kit::Value newWeek();
// The text at `key`, "" when missing or not a text.
std::string text(const kit::Value& week, const std::string& key);
// The flag at `key`, `fallback` when missing or not a flag.
bool flag(const kit::Value& week, const std::string& key, bool fallback);
// The song rows: the list at "songs", or null when there is none.
const kit::Value& songs(const kit::Value& week);
size_t songCount(const kit::Value& week);
// Cells of one row (a row that is no list, or a cell of another kind, reads as "" / 0).
std::string songName(const kit::Value& row);
std::string songIcon(const kit::Value& row);
std::array<int, 3> songColor(const kit::Value& row);
// Character slot i (0 opponent, 1 boyfriend, 2 girlfriend) of "weekCharacters", "" when missing.
std::string character(const kit::Value& week, size_t i);
// Sets all three character slots (a missing or wrong-kind list becomes a new one).
void setCharacters(kit::Value& week, const std::array<std::string, 3>& names);
// The songs field's text: rebuilds the rows (names trimmed, empty pieces kept; rows beyond the
// pieces removed; a new row, or one whose icon is missing or null, gets "dad" and [146, 113, 253]).
void rebuildSongs(kit::Value& week, const std::string& fieldText);
// The song names of every row joined by `separator`.
std::string joinedNames(const kit::Value& week, const std::string& separator, bool afterEach);
// Sets cell 1 (icon) or cell 2 (colour) of row `index`, filling a short row with defaults.
void setSongIcon(kit::Value& week, size_t index, const std::string& icon);
void setSongColor(kit::Value& week, size_t index, const std::array<int, 3>& rgb);

// A chosen file's name as the week's file name: only a final ".json", in any case, is cut.
std::string fileNameOf(const std::string& chosen);
// "name.json", or `fallback` + ".json" for an empty name.
std::string proposedName(const std::string& name, const std::string& fallback);

}  // namespace weekRecord

class WeekEditorState : public MusicBeatState {
 public:
  // The week's file name without ".json": the title image, the presence line, the save name.
  static std::string weekFileName;
  // A week chosen in the browse dialog, waiting for the running week-editor screen (null: none).
  static kit::Value loadedWeek;
  // The one browse or save dialog in progress.
  static std::shared_ptr<kit::FileReference> _file;
  // Where the presence line goes (the chat client by default; tests record it).
  static std::function<void(const std::string& details, const std::string& state)> sendPresence;

  // With no record: a new week, and weekFileName back to "week1". With one: that same record.
  explicit WeekEditorState(kit::Value weekFile = kit::Value());

  std::shared_ptr<kit::Text> txtWeekTitle;
  std::shared_ptr<kit::Sprite> bgSprite;
  std::shared_ptr<kit::Sprite> lock;
  std::shared_ptr<kit::Text> txtTracklist;
  std::shared_ptr<kit::TypedGroup<MenuCharacter>> grpWeekCharacters;
  std::shared_ptr<MenuItem> weekThing;
  std::shared_ptr<kit::Text> missingFileText;
  kit::Value weekFile;
  std::shared_ptr<kit::TabMenu> UI_box;
  std::vector<std::shared_ptr<kit::InputText>> blockPressWhileTypingOn;
  std::shared_ptr<kit::InputText> songsInputText, backgroundInputText, displayNameInputText, weekNameInputText,
      weekFileInputText, opponentInputText, boyfriendInputText, girlfriendInputText;
  std::shared_ptr<kit::CheckBox> hideCheckbox;
  std::shared_ptr<kit::InputText> weekBeforeInputText, difficultiesInputText;
  std::shared_ptr<kit::CheckBox> lockedCheckbox;

  void create() override;
  void update(double elapsed) override;
  void getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data,
                const kit::Value& params) override;

  void addEditorBox();
  void addWeekUI();
  void addOtherUI();
  void reloadAllShit();
  void reloadBG();
  void reloadWeekThing();
  void recalculateStuffPosition();
  void updateText();

  static void loadWeek();
  static void saveWeek(const kit::Value& weekFile);
  static void onLoadComplete(const kit::FileEvent& e);
  static void onLoadCancel(const kit::FileEvent& e);
  static void onLoadError(const kit::FileEvent& e);
  static void onSaveComplete(const kit::FileEvent& e);
  static void onSaveCancel(const kit::FileEvent& e);
  static void onSaveError(const kit::FileEvent& e);

  // The text "Save Week" hands the dialog.
  static std::string weekText(const kit::Value& weekFile);
};

}  // namespace brisko
