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

template <class T>
void store(const char* saveKey, const std::map<std::string, T>& m) {
  kit::Save& s = Highscore::save();
  s.data.set(saveKey, mapValue(m));
  s.flush();
}

int clampedInt(const kit::Value& v) {
  double d = v.asNumber(0);
  if (!std::isfinite(d)) return 0;
  if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return v.isInt() ? static_cast<int>(v.asInt()) : static_cast<int>(d);
}

// A saved map of numbers; entries that are no numbers are left out. False when `v` is no map.
template <class T>
bool readMap(const kit::Value& v, std::map<std::string, T>& out) {
  if (!v.isMap()) return false;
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
  if (!s.isBound()) s.bind("brisko", CoolUtil::getSavePath());
  return s;
}

std::string Highscore::formatSong(const std::string& name, int diff) {
  return Paths::songFolderName(name) + CoolUtil::getDifficultyFilePath(diff);
}

void Highscore::saveScore(const std::string& song, int score, int diff, double rating) {
  std::string key = formatSong(song, diff);
  auto it = songScores.find(key);
  if (it != songScores.end() && it->second >= score) return;
  setScore(key, score);
  if (rating >= 0) setRating(key, rating);
}

void Highscore::saveWeekScore(const std::string& week, int score, int diff) {
  std::string key = formatSong(week, diff);
  auto it = weekScores.find(key);
  if (it == weekScores.end() || it->second < score) setWeekScore(key, score);
}

void Highscore::resetSong(const std::string& song, int diff) {
  std::string key = formatSong(song, diff);
  setScore(key, 0);
  setRating(key, 0);
}

void Highscore::resetWeek(const std::string& week, int diff) { setWeekScore(formatSong(week, diff), 0); }

int Highscore::getScore(const std::string& song, int diff) {
  std::string key = formatSong(song, diff);
  if (!songScores.count(key)) setScore(key, 0);
  return songScores[key];
}

double Highscore::getRating(const std::string& song, int diff) {
  std::string key = formatSong(song, diff);
  if (!songRating.count(key)) setRating(key, 0);
  return songRating[key];
}

int Highscore::getWeekScore(const std::string& week, int diff) {
  std::string key = formatSong(week, diff);
  if (!weekScores.count(key)) setWeekScore(key, 0);
  return weekScores[key];
}

void Highscore::setScore(const std::string& key, int score) {
  songScores[key] = score;
  store("songScores", songScores);
}

void Highscore::setRating(const std::string& key, double rating) {
  songRating[key] = rating;
  store("songRating", songRating);
}

void Highscore::setWeekScore(const std::string& key, int score) {
  weekScores[key] = score;
  store("weekScores", weekScores);
}

double Highscore::floorDecimal(double value, int decimals) {
  if (decimals < 1) return std::floor(value);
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
    Highscore::saveScore(argString(a, 0), argInt(a, 1, 0), argInt(a, 2, 0), argNumber(a, 3, -1));
  });
  cls.staticMethod("saveWeekScore", [](std::vector<kit::Value>& a) {
    Highscore::saveWeekScore(argString(a, 0), argInt(a, 1, 0), argInt(a, 2, 0));
  });
  cls.staticMethod("resetSong",
                   [](std::vector<kit::Value>& a) { Highscore::resetSong(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("resetWeek",
                   [](std::vector<kit::Value>& a) { Highscore::resetWeek(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("getScore",
                   [](std::vector<kit::Value>& a) { return Highscore::getScore(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("getRating",
                   [](std::vector<kit::Value>& a) { return Highscore::getRating(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("getWeekScore", [](std::vector<kit::Value>& a) {
    return Highscore::getWeekScore(argString(a, 0), argInt(a, 1, 0));
  });
  cls.staticMethod("setScore",
                   [](std::vector<kit::Value>& a) { Highscore::setScore(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("setRating",
                   [](std::vector<kit::Value>& a) { Highscore::setRating(argString(a, 0), argNumber(a, 1, 0)); });
  cls.staticMethod("setWeekScore",
                   [](std::vector<kit::Value>& a) { Highscore::setWeekScore(argString(a, 0), argInt(a, 1, 0)); });
  cls.staticMethod("floorDecimal", [](std::vector<kit::Value>& a) {
    return Highscore::floorDecimal(argNumber(a, 0, 0), argInt(a, 1, 0));
  });
  cls.staticMethod("load", [](std::vector<kit::Value>&) { Highscore::load(); });
}

}  // namespace brisko
