#pragma once
// Best song scores with their ratings, and best week scores, per difficulty, kept in the main save
// ("brisko" in the folder of CoolUtil::getSavePath) under "songScores", "songRating" and
// "weekScores". Every change writes its map to the save and flushes it at once, and says whether the
// save was written (false: the save could not be written, the change lives in memory only). Looking a
// score up never writes.
#include <cstdint>
#include <map>
#include <string>

namespace kit {
class Save;
}

namespace brisko {

class Highscore {
 public:
  Highscore() = delete;

  static std::map<std::string, int> weekScores;
  static std::map<std::string, int> songScores;
  static std::map<std::string, double> songRating;

  // The score key: the name lower-cased with spaces turned into "-", then the difficulty suffix
  // (CoolUtil::getDifficultyFilePath(diff)). Week keys are made the same way from the week's file name.
  static std::string formatSong(const std::string& name, int diff);

  // Keeps the higher score: a stored score that is not lower leaves score and rating alone. A
  // rating below 0 (the default) stores no rating.
  static bool saveScore(const std::string& song, int score = 0, int diff = 0, double rating = -1);
  static bool saveWeekScore(const std::string& week, int score = 0, int diff = 0);
  static bool resetSong(const std::string& song, int diff = 0);
  static bool resetWeek(const std::string& week, int diff = 0);

  // The stored values, 0 for a key never stored. Nothing is stored or written.
  static int getScore(const std::string& song, int diff = 0);
  static double getRating(const std::string& song, int diff = 0);
  static int getWeekScore(const std::string& week, int diff = 0);

  static bool setScore(const std::string& key, int score);
  static bool setRating(const std::string& key, double rating);
  static bool setWeekScore(const std::string& key, int score);

  // Rounded down (toward minus infinity) to `decimals` places; below 1 place, to an integer.
  static double floorDecimal(double value, int decimals);

  // Takes the three maps from the save (a key that is missing or holds no map leaves its map).
  static void load();

  // The main save, bound on first use when nobody has bound it yet.
  static kit::Save& save();
};

}  // namespace brisko
