// The week editors' record: a week file's JSON map read and edited key by key.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/CoolUtil.h"
#include "core/WeekData.h"
#include "editors/WeekEditorState.h"

namespace brisko::weekRecord {

namespace {

constexpr std::array<int, 3> kNewRowColor{146, 113, 253};
const char* const kNewRowIcon = "dad";

// Builds a fresh list on each call, so a new row gets a colour list of its own.
kit::Value colorValue(const std::array<int, 3>& rgb) { return kit::Value::array({rgb[0], rgb[1], rgb[2]}); }

kit::Value newRow(const std::string& name) {
  return kit::Value::array({kit::Value(name), kit::Value(kNewRowIcon), colorValue(kNewRowColor)});
}

// A colour part as a whole number in the int range (a part that is no number reads as 0).
int colorPart(const kit::Value& v) {
  if (!v.isNumber()) return 0;
  const double d = v.asNumber();
  // Only NaN is unequal to itself. It would pass through clamp unchanged, and turning it into an
  // int is undefined.
  if (!(d == d)) return 0;
  // Clamped while still a double, because casting a number outside the int range is undefined. The
  // range is that of int, not of a colour: 12.5 becomes 13, and 300 stays 300.
  return static_cast<int>(std::clamp(std::round(d), -2147483648.0, 2147483647.0));
}

// The row at `index` as a list of at least three cells (made or filled with the new-row defaults).
kit::Value& rowForEdit(kit::Value& week, size_t index) {
  // Works on references into the record, so what the caller assigns lands in the week itself. The
  // index is not checked here: callers compare it with songCount first, which also proves that
  // "songs" is a list.
  kit::Value& rows = week["songs"];
  kit::Value& row = rows[index];
  // The old value is read before it is replaced. A row that is a list keeps its cells and is only
  // filled up: ["a"] becomes ["a", "dad", [146, 113, 253]].
  if (!row.isArray()) row = newRow(songName(row));
  while (row.size() < 3) row.push(row.size() == 1 ? kit::Value(kNewRowIcon) : colorValue(kNewRowColor));
  return row;
}

}  // namespace

kit::Value newWeek() {
  const WeekFile w = WeekData::createWeekFile();
  kit::Value rows = kit::Value::array();
  for (const WeekSongRow& row : w.songs) {
    // A colour with fewer than three parts is filled with 0, so each row starts with a full
    // colour.
    const std::vector<int> c = row.color();
    rows.push(kit::Value::array({kit::Value(row.songName()), kit::Value(row.character()),
                                 colorValue({c.size() > 0 ? c[0] : 0, c.size() > 1 ? c[1] : 0,
                                             c.size() > 2 ? c[2] : 0})}));
  }
  kit::Value characters = kit::Value::array();
  for (const std::string& name : w.weekCharacters) characters.push(kit::Value(name));
  kit::Value freeplay = kit::Value::array();
  for (int part : w.freeplayColor) freeplay.push(kit::Value(part));

  // The order of these calls is the key order of a new week, so a new key belongs where it should
  // appear in the file.
  kit::Value week = kit::Value::map();
  week.set("songs", rows);
  week.set("hideFreeplay", kit::Value(w.hideFreeplay));
  week.set("weekBackground", kit::Value(w.weekBackground));
  week.set("difficulties", kit::Value(w.difficulties));
  week.set("weekCharacters", characters);
  week.set("storyName", kit::Value(w.storyName));
  week.set("weekName", kit::Value(w.weekName));
  week.set("freeplayColor", freeplay);
  week.set("hideStoryMode", kit::Value(w.hideStoryMode));
  week.set("weekBefore", kit::Value(w.weekBefore));
  week.set("startUnlocked", kit::Value(w.startUnlocked));
  return week;
}

std::string text(const kit::Value& week, const std::string& key) {
  const kit::Value& v = week.get(key);
  return v.isString() ? v.asString() : std::string();
}

bool flag(const kit::Value& week, const std::string& key, bool fallback) {
  const kit::Value& v = week.get(key);
  return v.isBool() ? v.asBool() : fallback;
}

const kit::Value& songs(const kit::Value& week) {
  const kit::Value& v = week.get("songs");
  // Returns a reference in both cases, so the result must not outlive the week. With no list the
  // null value lets songCount and joinedNames run without a check of their own.
  return v.isArray() ? v : kit::Value::nullValue();
}

size_t songCount(const kit::Value& week) { return songs(week).size(); }

std::string songName(const kit::Value& row) {
  const kit::Value& v = row.at(0);
  return v.isString() ? v.asString() : std::string();
}

std::string songIcon(const kit::Value& row) {
  const kit::Value& v = row.at(1);
  return v.isString() ? v.asString() : std::string();
}

std::array<int, 3> songColor(const kit::Value& row) {
  const kit::Value& c = row.at(2);
  // Each part falls back on its own: [10, "x"] reads as 10, 0, 0.
  return {colorPart(c.at(0)), colorPart(c.at(1)), colorPart(c.at(2))};
}

std::string character(const kit::Value& week, size_t i) {
  const kit::Value& v = week.get("weekCharacters").at(i);
  return v.isString() ? v.asString() : std::string();
}

void setCharacters(kit::Value& week, const std::array<std::string, 3>& names) {
  kit::Value& list = week["weekCharacters"];
  if (!list.isArray()) list = kit::Value::array();
  while (list.size() < 3) list.push(kit::Value(""));
  // Slots past the third, if the file has them, are left alone.
  for (size_t i = 0; i < 3; ++i) list[i] = kit::Value(names[i]);
}

// Rows are matched to pieces by position, not by name. With rows a and b, typing "x, a, b" gives x
// the icon and colour a had, a those of b, and b the defaults.
void rebuildSongs(kit::Value& week, const std::string& fieldText) {
  std::vector<std::string> pieces;
  const std::string whole = CoolUtil::trim(fieldText);
  for (size_t start = 0;;) {
    const size_t comma = whole.find(',', start);
    // At the last piece comma is npos, and the huge count that results is cut to the end of the
    // text. "a,,b" gives "a", "" and "b"; an empty field still gives one empty piece, so one row
    // with no name.
    pieces.push_back(CoolUtil::trim(std::string_view(whole).substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  kit::Value& rows = week["songs"];
  if (!rows.isArray()) rows = kit::Value::array();
  // Edits the list's own storage, which exists only for a list; hence the check just above.
  std::vector<kit::Value>& items = *rows.arrayItems();
  if (items.size() > pieces.size()) items.resize(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i >= items.size()) {
      items.push_back(newRow(pieces[i]));
      continue;
    }
    kit::Value& row = items[i];
    if (!row.isArray() || row.size() == 0) {
      row = newRow(pieces[i]);
      continue;
    }
    // Only the name changes, so icon, colour and any further cells survive an edit of the songs
    // field.
    row[0] = kit::Value(pieces[i]);
    // A missing or null icon resets the colour too: ["a", null, [1, 2, 3]] becomes ["a", "dad",
    // [146, 113, 253]]. An icon of another kind is not null and stays. The pushes make each cell
    // exist before it is written.
    if (row.at(1).isNull()) {
      if (row.size() < 2) row.push(kit::Value());
      row[1] = kit::Value(kNewRowIcon);
      if (row.size() < 3) row.push(kit::Value());
      row[2] = colorValue(kNewRowColor);
    }
  }
}

// Rows a and b with ", " give "a, b" when afterEach is false and "a, b, " when it is true. A row
// without a readable name still gets its separator, so positions are kept.
std::string joinedNames(const kit::Value& week, const std::string& separator, bool afterEach) {
  std::string out;
  const kit::Value& rows = songs(week);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0 && !afterEach) out += separator;
    out += songName(rows.at(i));
    if (afterEach) out += separator;
  }
  return out;
}

void setSongIcon(kit::Value& week, size_t index, const std::string& icon) {
  // Also covers a week without a song list, whose count is 0; nothing is added to the record then.
  if (index >= songCount(week)) return;
  rowForEdit(week, index)[1] = kit::Value(icon);
}

void setSongColor(kit::Value& week, size_t index, const std::array<int, 3>& rgb) {
  if (index >= songCount(week)) return;
  rowForEdit(week, index)[2] = colorValue(rgb);
}

std::string fileNameOf(const std::string& chosen) {
  static const std::string ext = ".json";
  // Keeps the subtraction below from wrapping round, as sizes are unsigned.
  if (chosen.size() < ext.size()) return chosen;
  const std::string tail = chosen.substr(chosen.size() - ext.size());
  for (size_t i = 0; i < ext.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != ext[i]) return chosen;
  // Cuts one ending only: "a.JSON" gives "a" and "a.json.json" gives "a.json". A file named just
  // ".json" gives an empty name, for which proposedName has its fallback.
  return chosen.substr(0, chosen.size() - ext.size());
}

std::string proposedName(const std::string& name, const std::string& fallback) {
  return (name.empty() ? fallback : name) + ".json";
}

}  // namespace brisko::weekRecord
