/*
 * Keeps the best scores and ratings in three in-memory maps and mirrors them into the main save.
 * Names and difficulties become keys in formatSong, lookups read the maps alone, and each setter
 * changes its map and then writes that whole map over the saved one. For that reason load has to
 * run before the first change: a setter called earlier would replace the saved entries with the
 * few held in memory. The block at the end exposes the same operations to reflection with loosely
 * typed arguments.
 */
#include "core/Highscore.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Save.h"

namespace brisko {

std::map<std::string, int> Highscore::weekScores;
std::map<std::string, int> Highscore::songScores;
std::map<std::string, double> Highscore::songRating;

namespace {

template <class T>
kit::Value mapValue(const std::map<std::string, T>& m) {
  kit::Value v = kit::Value::map();
  for (const auto& [k, x] : m) v.set(k, kit::Value(x));
  return v;
}

// Writes one map to the save and flushes it; false when the save could not be written.
template <class T>
bool store(const char* saveKey, const std::map<std::string, T>& m) {
  kit::Save& s = Highscore::save();
  // The complete map replaces the value under saveKey, so an entry absent from memory is absent
  // from the save afterwards.
  s.data.set(saveKey, mapValue(m));
  return s.flush();
}

// The stored value of a key, 0 when there is none. Looking never writes.
template <class T>
T stored(const std::map<std::string, T>& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? T(0) : it->second;
}

int clampedInt(const kit::Value& v) {
  double d = v.asNumber(0);
  // NaN and both infinities become 0, before the range checks could turn an infinity into a limit.
  if (!std::isfinite(d)) return 0;
  // Converting a double outside int's range is undefined in C++, so such values stop at the
  // limits: 3e9 gives 2147483647. Fractions inside the range are cut toward zero, so 12.9 gives
  // 12.
  if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return v.isInt() ? static_cast<int>(v.asInt()) : static_cast<int>(d);
}

// A saved map of numbers; entries that are no numbers are left out. False when `v` is no map.
template <class T>
bool readMap(const kit::Value& v, std::map<std::string, T>& out) {
  if (!v.isMap()) return false;
  // Filled on the side and moved in at the end, so `out` is replaced as a whole and not merged:
  // keys held only in memory disappear.
  std::map<std::string, T> m;
  for (const auto& [k, x] : v.entries()) {
    if (!x.isNumber()) continue;
    if constexpr (std::is_same_v<T, int>)
      m[k] = clampedInt(x);
    else
      m[k] = x.asNumber(0);
  }
  out = std::move(m);
  return true;
}

}  // namespace

kit::Save& Highscore::save() {
  kit::Save& s = kit::G::save();
  // Both the setters and load reach the save through here, so whichever comes first binds it.
  if (!s.isBound()) s.bind("brisko", CoolUtil::getSavePath());
  return s;
}

std::string Highscore::formatSong(const std::string& name, int diff) {
  // With "Hard" as a non-default difficulty, "My Song" gives "my-song-hard"; on the default one it
  // gives "my-song". The index is looked up in the current CoolUtil::difficulties, so the same
  // number can give another key once that list changes, and an index outside it shares the key of
  // the default difficulty.
  return Paths::songFolderName(name) + CoolUtil::getDifficultyFilePath(diff);
}

bool Highscore::saveScore(const std::string& song, int score, int diff, double rating) {
  std::string key = formatSong(song, diff);
  auto it = songScores.find(key);
  // True here means that nothing had to be written, not that the score was a new best. With 5000
  // stored, another 5000 stops here even if its rating is better, while 5001 goes on. A key never
  // stored accepts any score, even a negative one.
  if (it != songScores.end() && it->second >= score) return true;
  bool saved = setScore(key, score);
  // setRating stands first in the condition, so the rating is still stored when writing the score
  // failed; the result is true only if both writes succeeded.
  if (rating >= 0) saved = setRating(key, rating) && saved;
  return saved;
}

bool Highscore::saveWeekScore(const std::string& week, int score, int diff) {
  std::string key = formatSong(week, diff);
  auto it = weekScores.find(key);
  if (it == weekScores.end() || it->second < score) return setWeekScore(key, score);
  return true;
}

bool Highscore::resetSong(const std::string& song, int diff) {
  // Score and rating go to disk in one write: a crash never leaves half a reset.
  const std::string key = formatSong(song, diff);
  // The entries are set to 0, not erased, so a later negative score will not replace them as it
  // would for a key never stored.
  songScores[key] = 0;
  songRating[key] = 0;
  kit::Save& s = save();
  s.data.set("songScores", mapValue(songScores));
  s.data.set("songRating", mapValue(songRating));
  return s.flush();
}

// Uses the setter because saveWeekScore would refuse to lower a score.
bool Highscore::resetWeek(const std::string& week, int diff) { return setWeekScore(formatSong(week, diff), 0); }

int Highscore::getScore(const std::string& song, int diff) { return stored(songScores, formatSong(song, diff)); }

double Highscore::getRating(const std::string& song, int diff) { return stored(songRating, formatSong(song, diff)); }

int Highscore::getWeekScore(const std::string& week, int diff) { return stored(weekScores, formatSong(week, diff)); }

// Takes a finished key from formatSong, not a song name, and compares nothing, so it can also
// lower a score. The map keeps the new value even when the write fails.
bool Highscore::setScore(const std::string& key, int score) {
  songScores[key] = score;
  return store("songScores", songScores);
}

bool Highscore::setRating(const std::string& key, double rating) {
  songRating[key] = rating;
  return store("songRating", songRating);
}

bool Highscore::setWeekScore(const std::string& key, int score) {
  weekScores[key] = score;
  return store("weekScores", weekScores);
}

double Highscore::floorDecimal(double value, int decimals) {
  if (decimals < 1) return std::floor(value);
  // Shifts the wanted places in front of the point, floors and shifts back: 12.3456 with 2 places
  // goes 1234.56, 1234, 12.34. A negative value moves away from zero, so -1.239 gives -1.24.
  double m = std::pow(10.0, decimals);
  return std::floor(value * m) / m;
}

void Highscore::load() {
  const kit::Value& data = save().data;
  readMap(data.get("weekScores"), weekScores);
  readMap(data.get("songScores"), songScores);
  readMap(data.get("songRating"), songRating);
}

// ---------------------------------------------------------------------------------------------------

namespace {
// These three readers let reflected calls pass too few or wrongly typed arguments: each such
// argument falls back to a default instead of failing, here to an empty string.
std::string argString(const std::vector<kit::Value>& a, size_t i) {
  return i < a.size() && a[i].isString() ? a[i].asString() : "";
}
int argInt(const std::vector<kit::Value>& a, size_t i, int def) {
  return i < a.size() && a[i].isNumber() ? clampedInt(a[i]) : def;
}
double argNumber(const std::vector<kit::Value>& a, size_t i, double def) {
  return i < a.size() && a[i].isNumber() ? a[i].asNumber(def) : def;
}
}  // namespace

KIT_REFLECT_CLASS(Highscore, "Highscore") {
  cls.staticVar("weekScores", &Highscore::weekScores);
  cls.staticVar("songScores", &Highscore::songScores);
  cls.staticVar("songRating", &Highscore::songRating);
  cls.staticMethod("formatSong",
                   [](std::vector<kit::Value>& a) { return Highscore::formatSong(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("saveScore", [](std::vector<kit::Value>& a) {
    // A missing rating becomes -1, which saveScore takes as no rating, so the stored one stays.
    return Highscore::saveScore(argString(a, 0), argInt(a, 1, 0), argInt(a, 2, 0), argNumber(a, 3, -1));
  });
  cls.staticMethod("saveWeekScore", [](std::vector<kit::Value>& a) {
    return Highscore::saveWeekScore(argString(a, 0), argInt(a, 1, 0), argInt(a, 2, 0));
  });
  cls.staticMethod("resetSong",
                   [](std::vector<kit::Value>& a) { return Highscore::resetSong(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("resetWeek",
                   [](std::vector<kit::Value>& a) { return Highscore::resetWeek(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("getScore",
                   [](std::vector<kit::Value>& a) { return Highscore::getScore(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("getRating",
                   [](std::vector<kit::Value>& a) { return Highscore::getRating(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("getWeekScore", [](std::vector<kit::Value>& a) {
    return Highscore::getWeekScore(argString(a, 0), argInt(a, 1, 0));
  });
  cls.staticMethod("setScore",
                   [](std::vector<kit::Value>& a) { return Highscore::setScore(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("setRating",
                   [](std::vector<kit::Value>& a) { return Highscore::setRating(argString(a, 0), argNumber(a, 1, 0)); });
  cls.staticMethod("setWeekScore",
                   [](std::vector<kit::Value>& a) { return Highscore::setWeekScore(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("floorDecimal", [](std::vector<kit::Value>& a) {
    return Highscore::floorDecimal(argNumber(a, 0, 0), argInt(a, 1, 0));
  });
  cls.staticMethod("load", [](std::vector<kit::Value>&) { Highscore::load(); });
}

}  // namespace brisko
