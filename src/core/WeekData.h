#pragma once
// Week files `weeks/<name>.json` and the process-wide catalogue of weeks, built from the built-in
// assets, the mods root and every enabled mod folder (ordered and filtered by `modsList.txt`).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Value.h"

namespace brisko {

// One song of a week: [song name, health-icon character, [red, green, blue]]. Reads are
// bounds-checked; a cell that is missing or of another kind reads as the default.
struct WeekSongRow {
  std::vector<kit::Value> cells;

  WeekSongRow() = default;
  explicit WeekSongRow(std::vector<kit::Value> c) : cells(std::move(c)) {}
  WeekSongRow(const std::string& song, const std::string& character, int r, int g, int b);

  const kit::Value& cell(size_t i) const { return i < cells.size() ? cells[i] : kit::Value::nullValue(); }
  std::string songName() const { return cell(0).asString(); }
  std::string character() const { return cell(1).asString(); }
  // [red, green, blue], 0-255 each; missing parts read as 0.
  std::vector<int> color() const;
  kit::Value toValue() const { return kit::Value::array(cells); }
};

// A week file as read. Missing strings and lists read as empty, missing booleans as false.
struct WeekFile {
  std::vector<WeekSongRow> songs;
  std::vector<std::string> weekCharacters;
  std::string weekBackground;
  std::string weekBefore;
  std::string storyName;
  std::string weekName;
  std::vector<int> freeplayColor;
  bool startUnlocked = false;
  bool hideStoryMode = false;
  bool hideFreeplay = false;
  std::string difficulties;  // comma-separated; "" = the default difficulties
  kit::Value extra;          // keys the game does not read

  // False with a message for a document that is no week record (not an object, songs not a list).
  static bool fromValue(const kit::Value& record, WeekFile& out, std::string* error);
  kit::Value toValue() const;
};

class WeekData {
 public:
  std::string folder;  // the mod folder the week came from; "" for assets/ and the mods root
  std::vector<WeekSongRow> songs;
  std::vector<std::string> weekCharacters;
  std::string weekBackground;
  std::string weekBefore;
  std::string storyName;
  std::string weekName;
  std::vector<int> freeplayColor;
  bool startUnlocked = false;
  bool hideStoryMode = false;
  bool hideFreeplay = false;
  std::string difficulties;

  explicit WeekData(const WeekFile& file);

  // The catalogue: weeks by name, and their names in catalogue order. Replaced only by
  // reloadWeekFiles.
  static std::map<std::string, std::shared_ptr<WeekData>> weeksLoaded;
  static std::vector<std::string> weeksList;

  // The record of a new week (the week editors start from it).
  static WeekFile createWeekFile();
  // The week file at a path under the content root; none when it is missing or empty, and none with
  // one message naming the file when it is not a valid week file.
  static std::optional<WeekFile> getWeekFile(const std::string& path);
  // Rebuilds the catalogue for story mode (true) or freeplay (false): the built-in week list first,
  // then every directory's own list and files; weeks hidden for the mode are left out.
  static void reloadWeekFiles(bool storyMode = false);
  // Adds one week found in a folder scan (see reloadWeekFiles); skips names already loaded and weeks
  // hidden for PlayState::isStoryMode.
  static void addWeek(const std::string& name, const std::string& path, const std::string& directory, int index,
                      int baseCount);
  // The week PlayState::storyWeek points at in the catalogue; none outside it.
  static std::shared_ptr<WeekData> getCurrentWeek();
  static std::optional<std::string> getWeekFileName();
  // Makes the week's mod folder the current one ("" for none or a built-in week).
  static void setDirectoryFromWeek(const std::shared_ptr<WeekData>& week = nullptr);
  // Makes the first mod enabled in modsList.txt ("<folder>|1") the current one, else "".
  static void loadTheFirstEnabledMod();

  // One line of modsList.txt: the folder before the first "|" and the flag between it and the
  // next one ("1" enabled, "0" disabled); a line without "|" has no flag.
  struct ModsListLine {
    std::string text;  // the whole line as read
    std::string folder;
    std::optional<std::string> flag;
    bool enabled() const { return flag && *flag == "1"; }
    bool disabled() const { return flag && *flag == "0"; }
  };
  static ModsListLine parseModsListLine(const std::string& line);
  // Every line of modsList.txt, trimmed (empty lines kept), in file order; none without the file.
  static std::vector<ModsListLine> readModsList();
};

}  // namespace brisko
