#pragma once
// The game's achievements: the table, the unlocked set and the henchmen counter, restored from the
// main save. Scripts unlock them by name; the settings save writes them back.
#include "kit/Value.h"

namespace brisko {

class Achievements {
 public:
  Achievements() = delete;

  // Rows of [display name, description, tag, week file name or null, hidden].
  static kit::Value achievementShits;
  // Empty until loadAchievements makes it the very list above.
  static kit::Value achievementsStuff;
  // Tag → true when unlocked.
  static kit::Value achievementsMap;
  static int henchmenDeath;

  // Restores the unlocked set and the counter from the main save (the older list form of the
  // unlocked set is merged in; a counter other than 0 is kept).
  static void loadAchievements();

  // The built-in table, and everything back to the start (tests).
  static kit::Value defaultTable();
  static void resetToDefaults();
};

}  // namespace brisko
