/*
 * Reads week files and builds the catalogue of weeks that the rest of the class looks things up
 * in. reloadWeekFiles orders the content directories using modsList.txt, then feeds candidate
 * files through getWeekFile, which parses, caps the names and hands over to WeekFile::fromValue;
 * kept weeks go into weeksLoaded and weeksList together. getCurrentWeek and getWeekFileName then
 * index that list with PlayStatics::storyWeek, so they give nothing until a catalogue is built.
 * setDirectoryFromWeek and loadTheFirstEnabledMod instead change the current mod directory held by
 * Paths.
 */
#include "core/WeekData.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/CoolUtil.h"
#include "core/NameCaps.h"
#include "core/Paths.h"
#include "core/PlayStatics.h"
#include "core/Song.h"
#include "kit/Json.h"
#include "kit/Log.h"
#include "kit/Reflect.h"

namespace brisko {

using kit::Value;
namespace fs = std::filesystem;

// The two containers change together: a name is appended to weeksList only when its week enters
// the map, and only if it was not there before, so the list has no duplicates. Shared ownership
// keeps a week alive for a holder after a reload clears the map.
std::map<std::string, std::shared_ptr<WeekData>> WeekData::weeksLoaded;
std::vector<std::string> WeekData::weeksList;

namespace {

// While a reload runs: the week files already reported as bad, so each gets one message.
std::set<std::string>* reportedFiles = nullptr;

// One reload can open the same file several times, through the built-in list, the directory's own
// list and the folder scan; the set lets only the first failure through. Outside a reload the
// pointer is null and each failure is logged.
void reportBadFile(const std::string& path, const std::string& why) {
  if (reportedFiles && !reportedFiles->insert(path).second) return;
  kit::logMessage("Skipped week file " + path + ": " + why);
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

bool endsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The error_code overload reports failure instead of throwing, so a missing path simply reads as
// false.
bool isFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(Paths::diskPath(path), ec);
}

// "mods/<mod>/" → "<mod>".
std::string modFolderOf(const std::string& directory) {
  // Drops the five characters of "mods/" and the final slash: "mods/abc/" has 9 characters, so
  // substr(5, 3) gives "abc". "mods/" itself gives "". "assets/" is long enough to pass the test
  // and would give "s", which is why callers check the directory's index first.
  return directory.size() > 6 ? directory.substr(5, directory.size() - 6) : std::string();
}

// A list of strings; anything else leaves `out` and the key stays as written.
void readStrings(RecordReader& r, const Value& record, const char* key, std::vector<std::string>& out) {
  // Peeks at the record without going through r, so that a key with an unsuitable value is still
  // unread and is kept by r.rest(). One wrong item rejects the whole list, never just that item.
  const Value& v = record.get(key);
  const auto* items = v.arrayItems();
  if (!items) return;
  std::vector<std::string> list;
  for (const Value& item : *items) {
    if (!item.isString()) return;
    list.push_back(item.asString());
  }
  r.take(key);
  out = std::move(list);
}

// Same all-or-nothing rule as readStrings: [146, "x", 253] leaves out untouched, with no partial
// colour.
void readInts(RecordReader& r, const Value& record, const char* key, std::vector<int>& out) {
  const Value& v = record.get(key);
  const auto* items = v.arrayItems();
  if (!items) return;
  std::vector<int> list;
  for (const Value& item : *items) {
    if (!item.isNumber()) return;
    list.push_back(static_cast<int>(item.asInt()));
  }
  r.take(key);
  out = std::move(list);
}

// The week's title and names as a screen shows them at most (see NameCaps).
void capWeekNames(Value& doc, const std::string& path) {
  if (!doc.isMap()) return;
  NameCaps caps(path);
  for (const char* key : {"storyName", "weekName", "weekBackground", "weekBefore", "difficulties"}) caps.capKey(doc, key);
  // The cast is there to edit the strings in place inside doc, which the caller owns as a
  // non-const Value; a key that holds no list is passed over.
  if (auto* names = const_cast<Value&>(doc.get("weekCharacters")).arrayItems())
    for (Value& name : *names) caps.cap(name, "weekCharacters");
  // Only the first two cells of a row, the song name and the character, are text to cap; the
  // colour cell after them is left alone.
  if (auto* rows = const_cast<Value&>(doc.get("songs")).arrayItems())
    for (Value& row : *rows)
      if (auto* cells = row.arrayItems())
        for (size_t i = 0; i < cells->size() && i < 2; ++i) caps.cap((*cells)[i], "songs");
}

Value stringsValue(const std::vector<std::string>& list) {
  std::vector<Value> items(list.begin(), list.end());
  return Value::array(std::move(items));
}

Value intsValue(const std::vector<int>& list) {
  std::vector<Value> items(list.begin(), list.end());
  return Value::array(std::move(items));
}

Value songsValue(const std::vector<WeekSongRow>& songs) {
  std::vector<Value> items;
  items.reserve(songs.size());
  for (const auto& s : songs) items.push_back(s.toValue());
  return Value::array(std::move(items));
}

// Rows are collected aside and moved into out only at the end, so a bad row returns false with the
// old list intact. The cells themselves are not checked here, since WeekSongRow checks them when
// read.
bool songsFrom(const Value& v, std::vector<WeekSongRow>& out) {
  const auto* items = v.arrayItems();
  if (!items) return false;
  std::vector<WeekSongRow> rows;
  rows.reserve(items->size());
  for (const Value& row : *items) {
    const auto* cells = row.arrayItems();
    if (!cells) return false;
    rows.emplace_back(*cells);
  }
  out = std::move(rows);
  return true;
}

}  // namespace

WeekSongRow::WeekSongRow(const std::string& song, const std::string& character, int r, int g, int b)
    : cells{Value(song), Value(character), Value::array({Value(r), Value(g), Value(b)})} {}

std::vector<int> WeekSongRow::color() const {
  const Value& c = cell(2);
  return {static_cast<int>(c.at(0).asInt()), static_cast<int>(c.at(1).asInt()), static_cast<int>(c.at(2).asInt())};
}

// Works on a local record and assigns out last, so a failure leaves the caller's record unchanged.
// A missing or null "songs" is accepted as an empty list, while one of the wrong shape rejects the
// file; a badly shaped weekCharacters or freeplayColor is merely skipped. error may be null.
bool WeekFile::fromValue(const Value& record, WeekFile& out, std::string* error) {
  if (!record.isMap()) {
    if (error) *error = "the file is not a JSON object";
    return false;
  }
  WeekFile w;
  RecordReader r(record);
  Value songs = r.take("songs");
  if (!songs.isNull() && !songsFrom(songs, w.songs)) {
    if (error) *error = "\"songs\" is not a list of song rows";
    return false;
  }
  readStrings(r, record, "weekCharacters", w.weekCharacters);
  r.read("weekBackground", w.weekBackground);
  r.read("weekBefore", w.weekBefore);
  r.read("storyName", w.storyName);
  r.read("weekName", w.weekName);
  readInts(r, record, "freeplayColor", w.freeplayColor);
  r.read("startUnlocked", w.startUnlocked);
  r.read("hideStoryMode", w.hideStoryMode);
  r.read("hideFreeplay", w.hideFreeplay);
  r.read("difficulties", w.difficulties);
  // Must stay after the last read, or keys the record already holds would be kept in extra as
  // well.
  w.extra = r.rest();
  out = std::move(w);
  return true;
}

Value WeekFile::toValue() const {
  Value rec = Value::map();
  rec.set("songs", songsValue(songs));
  rec.set("weekCharacters", stringsValue(weekCharacters));
  rec.set("weekBackground", Value(weekBackground));
  rec.set("weekBefore", Value(weekBefore));
  rec.set("storyName", Value(storyName));
  rec.set("weekName", Value(weekName));
  rec.set("freeplayColor", intsValue(freeplayColor));
  rec.set("startUnlocked", Value(startUnlocked));
  rec.set("hideStoryMode", Value(hideStoryMode));
  rec.set("hideFreeplay", Value(hideFreeplay));
  rec.set("difficulties", Value(difficulties));
  mergeExtraKeys(rec, extra);
  return rec;
}

// Copies neither the file's extra keys nor a folder: folder stays "" until the code that found the
// file sets it.
WeekData::WeekData(const WeekFile& f)
    : songs(f.songs),
      weekCharacters(f.weekCharacters),
      weekBackground(f.weekBackground),
      weekBefore(f.weekBefore),
      storyName(f.storyName),
      weekName(f.weekName),
      freeplayColor(f.freeplayColor),
      startUnlocked(f.startUnlocked),
      hideStoryMode(f.hideStoryMode),
      hideFreeplay(f.hideFreeplay),
      difficulties(f.difficulties) {}

WeekFile WeekData::createWeekFile() {
  WeekFile w;
  for (const char* song : {"Test", "Sine Walk", "Last Step"}) w.songs.emplace_back(song, "dad", 146, 113, 253);
  w.weekCharacters = {"dad", "bf", "gf"};
  w.weekBackground = "stage";
  w.weekBefore = "week1";
  w.storyName = "Your New Week";
  w.weekName = "Custom Week";
  w.freeplayColor = {146, 113, 253};
  w.startUnlocked = true;
  w.hideStoryMode = false;
  w.hideFreeplay = false;
  w.difficulties = "";
  return w;
}

std::optional<WeekFile> WeekData::getWeekFile(const std::string& path) {
  // Only files inside mods/ or assets/ are week files.
  size_t slash = path.rfind('/');
  // Splits at the last slash, so "mods/abc/weeks/x.json" is checked as "mods/abc/weeks" plus
  // "x.json". A path without a slash has no folder part to check and is refused.
  if (slash == std::string::npos || Paths::checkedJoin(path.substr(0, slash), path.substr(slash + 1)).empty())
    return std::nullopt;
  if (!Paths::fileOnDisk(path)) return std::nullopt;
  auto text = Paths::readDiskText(path);
  if (!text || text->empty()) return std::nullopt;
  kit::JsonError jerr;
  Value doc;
  if (!kit::parseJson(*text, doc, jerr)) {
    reportBadFile(path, jerr.message);
    return std::nullopt;
  }
  // Has to run before fromValue, which copies the strings out of doc; capping later would leave
  // the record with the long names.
  capWeekNames(doc, path);
  WeekFile week;
  std::string why;
  if (!WeekFile::fromValue(doc, week, &why)) {
    reportBadFile(path, why);
    return std::nullopt;
  }
  return week;
}

void WeekData::addWeek(const std::string& name, const std::string& path, const std::string& directory, int index,
                       int baseCount) {
  // The first file to claim a name wins. A week that is hidden or unreadable claims nothing, so a
  // later directory can still supply that name.
  if (weeksLoaded.count(name)) return;
  auto file = getWeekFile(path);
  if (!file) return;
  auto week = std::make_shared<WeekData>(*file);
  // Directories below baseCount are the mods root and assets/, whose weeks keep an empty folder.
  if (index >= baseCount) week->folder = modFolderOf(directory);
  if (PlayStatics::isStoryMode ? week->hideStoryMode : week->hideFreeplay) return;
  weeksLoaded[name] = std::move(week);
  weeksList.push_back(name);
}

void WeekData::reloadWeekFiles(bool storyMode) {
  std::set<std::string> reported;
  // Points at a local set, so it has to be cleared before this function returns; a later report
  // would otherwise touch a destroyed object.
  reportedFiles = &reported;
  weeksList.clear();
  weeksLoaded.clear();

  std::vector<std::string> disabled;
  // Position is priority: for a given name, an earlier directory is tried before a later one.
  // baseCount must equal the number of entries placed here, because any index from 2 upwards is
  // treated as a mod folder.
  std::vector<std::string> directories{"mods/", "assets/"};
  const int baseCount = 2;

  for (const ModsListLine& line : readModsList()) {
    const std::string& name = line.folder;
    // For a folder listed twice the earlier line decides: "abc|0" then "abc|1" keeps it out, while
    // "abc|1" then "abc|0" leaves it in, since nothing is removed from directories. A line without
    // a flag is not disabled, so its folder is used.
    if (line.disabled()) {
      disabled.push_back(name);
      continue;
    }
    if (!Paths::isPlainSegment(name)) continue;
    std::string path = "mods/" + name;
    if (isFolder(path) && !contains(Paths::ignoreModFolders, name) && !contains(disabled, name) &&
        !contains(directories, path + "/"))
      directories.push_back(path + "/");
  }
  // Mod folders that no line mentions join here, behind the listed ones; the contains test stops
  // listed folders from being scanned twice.
  for (const std::string& folder : Paths::getModDirectories()) {
    std::string entry = "mods/" + folder + "/";
    if (!contains(disabled, folder) && !contains(directories, entry)) directories.push_back(entry);
  }

  // The built-in week list, each name from the first directory that holds a kept file of it.
  for (const std::string& name : CoolUtil::coolTextFile("assets/weeks/weekList.txt")) {
    if (!Paths::isPlainSegment(name)) continue;
    for (size_t j = 0; j < directories.size(); ++j) {
      // Ends the search once the name is filled, and also skips a name that the list repeats.
      if (weeksLoaded.count(name)) break;
      auto file = getWeekFile(directories[j] + "weeks/" + name + ".json");
      if (!file) continue;
      auto week = std::make_shared<WeekData>(*file);
      if (static_cast<int>(j) >= baseCount) week->folder = modFolderOf(directories[j]);
      // A hidden week does not end the search: if the copy in mods/ is hidden and the one in
      // assets/ is not, the latter is loaded.
      if (storyMode ? !week->hideStoryMode : !week->hideFreeplay) {
        weeksLoaded[name] = std::move(week);
        weeksList.push_back(name);
      }
    }
  }

  // Each directory's own list, then its other week files.
  for (size_t i = 0; i < directories.size(); ++i) {
    const std::string& d = directories[i];
    const std::string w = d + "weeks/";
    if (!Paths::existsOnDisk(w)) continue;
    // Listed names go in before the folder scan, so a directory's weekList.txt sets the order of
    // its weeks and the scan only appends the remaining ones.
    for (const std::string& name : CoolUtil::coolTextFile(w + "weekList.txt")) {
      if (!Paths::isPlainSegment(name)) continue;
      std::string path = w + name + ".json";
      if (Paths::fileOnDisk(path)) addWeek(name, path, d, static_cast<int>(i), baseCount);
    }
    std::vector<std::string> entries;
    std::error_code ec;
    // The error_code forms keep a folder that can't be read from throwing: the loop just ends,
    // with the entries gathered so far.
    for (auto it = fs::directory_iterator(Paths::diskPath(w), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      std::error_code dirEc;
      if (!it->is_directory(dirEc)) entries.push_back(it->path().filename().string());
    }
    // Directory iteration has no guaranteed order. Sorting keeps the catalogue order, and with it
    // the meaning of a storyWeek index, the same on every system.
    std::sort(entries.begin(), entries.end());
    for (const std::string& entry : entries) {
      if (!endsWith(entry, ".json") || !Paths::isPlainSegment(entry)) continue;
      // Removes the five characters of ".json": "week1.json" has 10, leaving "week1". Files
      // already added through the list are turned away by addWeek's name check.
      addWeek(entry.substr(0, entry.size() - 5), w + entry, d, static_cast<int>(i), baseCount);
    }
  }
  // From here on, getWeekFile calls outside a reload log every failure again.
  reportedFiles = nullptr;
}

std::optional<std::string> WeekData::getWeekFileName() {
  int i = PlayStatics::storyWeek;
  // The negative test comes first because the cast would turn -1 into a huge index. With three
  // weeks listed, 0 to 2 are valid and 3 gives none.
  if (i < 0 || static_cast<size_t>(i) >= weeksList.size()) return std::nullopt;
  return weeksList[static_cast<size_t>(i)];
}

std::shared_ptr<WeekData> WeekData::getCurrentWeek() {
  auto name = getWeekFileName();
  if (!name) return nullptr;
  auto it = weeksLoaded.find(*name);
  return it == weeksLoaded.end() ? nullptr : it->second;
}

void WeekData::setDirectoryFromWeek(const std::shared_ptr<WeekData>& week) {
  // Cleared first, so a null week or one without a folder does not inherit the mod left over from
  // an earlier selection.
  Paths::setCurrentModDirectory("");
  if (week && !week->folder.empty()) Paths::setCurrentModDirectory(week->folder);
}

void WeekData::loadTheFirstEnabledMod() {
  Paths::setCurrentModDirectory("");
  for (const ModsListLine& line : readModsList()) {
    // Stricter than reloadWeekFiles: the flag must be exactly "1", so a line without a flag never
    // selects a mod here. Such lines are passed over without a message.
    if (!line.enabled()) continue;
    // A bad line is skipped with its reason, so it never hides the mods listed after it.
    const std::string& name = line.folder;
    // The order of the tests picks the reason that is logged; a null result means the name is
    // acceptable.
    const char* why = !Paths::isPlainSegment(name)           ? "it is no plain folder name"
                      : contains(Paths::ignoreModFolders, name) ? "it is a content folder, not a mod"
                                                                : nullptr;
    if (!why) {
      Paths::setCurrentModDirectory(name);
      return;
    }
    kit::logMessage("modsList.txt: skipped the line \"" + line.text + "\": " + why);
  }
}

WeekData::ModsListLine WeekData::parseModsListLine(const std::string& line) {
  ModsListLine out;
  out.text = line;
  size_t bar = line.find('|');
  out.folder = line.substr(0, bar);
  if (bar != std::string::npos) {
    // For "abc|1|x" the bars are at 3 and 5, so the flag is the 5 - 3 - 1 = 1 character between
    // them, "1". "abc|" gives an empty flag, which counts as neither enabled nor disabled, and a
    // line without a bar becomes the folder as a whole.
    size_t next = line.find('|', bar + 1);
    out.flag = line.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
  }
  return out;
}

std::vector<WeekData::ModsListLine> WeekData::readModsList() {
  std::vector<ModsListLine> out;
  for (const std::string& line : CoolUtil::coolTextFile("modsList.txt")) out.push_back(parseModsListLine(line));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Script access

KIT_REFLECT_CLASS(WeekFile, "WeekFile") {
  // Goes through a property because the rows are WeekSongRow objects: reading builds a fresh list,
  // so a change to that list takes effect only when it is assigned back.
  cls.property(
      "songs", [](WeekFile& w) { return songsValue(w.songs); },
      [](WeekFile& w, const Value& v) { return songsFrom(v, w.songs); });
  cls.field("weekCharacters", &WeekFile::weekCharacters);
  cls.field("weekBackground", &WeekFile::weekBackground);
  cls.field("weekBefore", &WeekFile::weekBefore);
  cls.field("storyName", &WeekFile::storyName);
  cls.field("weekName", &WeekFile::weekName);
  cls.field("freeplayColor", &WeekFile::freeplayColor);
  cls.field("startUnlocked", &WeekFile::startUnlocked);
  cls.field("hideStoryMode", &WeekFile::hideStoryMode);
  cls.field("hideFreeplay", &WeekFile::hideFreeplay);
  cls.field("difficulties", &WeekFile::difficulties);
  cls.dynamic([](WeekFile& w) -> Value& { return w.extra; });
}

KIT_REFLECT_CLASS(WeekData, "WeekData") {
  cls.field("folder", &WeekData::folder);
  cls.property(
      "songs", [](WeekData& w) { return songsValue(w.songs); },
      [](WeekData& w, const Value& v) { return songsFrom(v, w.songs); });
  cls.field("weekCharacters", &WeekData::weekCharacters);
  cls.field("weekBackground", &WeekData::weekBackground);
  cls.field("weekBefore", &WeekData::weekBefore);
  cls.field("storyName", &WeekData::storyName);
  cls.field("weekName", &WeekData::weekName);
  cls.field("freeplayColor", &WeekData::freeplayColor);
  cls.field("startUnlocked", &WeekData::startUnlocked);
  cls.field("hideStoryMode", &WeekData::hideStoryMode);
  cls.field("hideFreeplay", &WeekData::hideFreeplay);
  cls.field("difficulties", &WeekData::difficulties);
  // Read-only for scripts, so that the map and the list can't be swapped separately and fall out
  // of step.
  cls.staticVar("weeksLoaded", &WeekData::weeksLoaded).readonly();
  cls.staticVar("weeksList", &WeekData::weeksList).readonly();
  cls.staticMethod("createWeekFile", [] { return WeekData::createWeekFile(); });
  cls.staticMethod("getWeekFile", [](const std::string& path) -> Value {
    auto f = WeekData::getWeekFile(path);
    return f ? Value::object(std::make_shared<WeekFile>(std::move(*f))) : Value();
  });
  cls.staticMethod("reloadWeekFiles", [](std::vector<Value>& args) {
    // Without an argument the catalogue is built for freeplay.
    WeekData::reloadWeekFiles(!args.empty() && args[0].asBool(false));
  });
  cls.staticMethod("addWeek", [](const std::string& name, const std::string& path, const std::string& directory,
                                 int index, int baseCount) {
    WeekData::addWeek(name, path, directory, index, baseCount);
  });
  cls.staticMethod("getCurrentWeek", [] { return WeekData::getCurrentWeek(); });
  cls.staticMethod("getWeekFileName", [] { return WeekData::getWeekFileName(); });
  cls.staticMethod("setDirectoryFromWeek", [](std::vector<Value>& args) {
    // Calling it without a week clears the current mod directory.
    WeekData::setDirectoryFromWeek(args.empty() ? nullptr : args[0].as<WeekData>());
  });
  cls.staticMethod("loadTheFirstEnabledMod", [] { WeekData::loadTheFirstEnabledMod(); });
  // Accepts a WeekFile or a plain record. If the record is rejected, f keeps its empty defaults
  // and the script still gets a WeekData, with no error reported.
  cls.constructor([](std::vector<Value>& args) -> Value {
    WeekFile f;
    if (!args.empty()) {
      if (auto wf = args[0].as<WeekFile>())
        f = *wf;
      else
        WeekFile::fromValue(args[0], f, nullptr);
    }
    return Value::object(std::make_shared<WeekData>(f));
  });
}

}  // namespace brisko
