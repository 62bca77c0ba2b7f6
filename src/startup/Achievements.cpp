/*
 * Holds the achievement table and the player's progress as static values shared by game code and
 * scripts. loadAchievements publishes the table first and then brings in progress from the save,
 * checking the type of each piece because saved data may have any shape. Two saved forms of the
 * unlocked set are combined: the tag map is read first and the older tag list is laid over it. The
 * table can be used before loading, but achievementsStuff is empty until then.
 */
#include "startup/Achievements.h"

#include <climits>
#include <cmath>

#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Save.h"

namespace brisko {

using kit::Value;

namespace {

// Fixes the column order that readers of the table index by: name, description, tag, week, hidden.
// A null week pointer becomes a null value, marking an achievement that is not tied to a week.
Value row(const char* name, const char* description, const char* tag, const char* week, bool hidden) {
  return Value::array({Value(name), Value(description), Value(tag), week ? Value(week) : Value(), Value(hidden)});
}

}  // namespace

// Builds a new list on every call, so changes scripts make to achievementShits do not reach the
// defaults that resetToDefaults restores. The third column is the key used in the unlocked map;
// renaming a tag would cut it off from progress already saved under the old name.
Value Achievements::defaultTable() {
  return Value::array({
      row("Brisko' Ovrel All Night", "Play Brisko' Ovrel in the middle of the night.", "brisko_ovrel_night", nullptr,
          true),
      row("Dad Dethroned", "Beat Week 1 on Hard with no Misses.", "week1_nomiss", "week1", false),
      row("No More Tricks", "Beat Week 2 on Hard with no Misses.", "week2_nomiss", "week2", false),
      row("Call Me The Hitman", "Beat Week 3 on Hard with no Misses.", "week3_nomiss", "week3", false),
      row("Lady Killer", "Beat Week 4 on Hard with no Misses.", "week4_nomiss", "week4", false),
      row("Missless Christmas", "Beat Week 5 on Hard with no Misses.", "week5_nomiss", "week5", false),
      row("Highscore!!", "Beat Week 6 on Hard with no Misses.", "week6_nomiss", "week6", false),
      row("You'll Pay For That...", "Beat Week 7 on Hard with no Misses.", "week7_nomiss", "week7", true),
      row("What a Brisko' Disaster!", "Complete a Song with a rating lower than 20%.", "ur_bad", nullptr, false),
      row("Perfectionist", "Complete a Song with a rating of 100%.", "ur_good", nullptr, false),
      row("Roadkill Enthusiast", "Watch the Henchmen die over 100 times.", "roadkill_enthusiast", nullptr, false),
      row("Oversinging Much...?", "Hold down a note for 10 seconds.", "oversinging", nullptr, false),
      row("Hyperactive", "Finish a Song without going Idle.", "hype", nullptr, false),
      row("Just the Two of Us", "Finish a Song pressing only two keys.", "two_keys", nullptr, false),
      row("Toaster Gamer", "Have you tried to run the game on a toaster?", "toastie", nullptr, false),
      row("Debugger", "Beat the \"Test\" Stage from the Chart Editor.", "debugger", nullptr, true),
  });
}

Value Achievements::achievementShits = Achievements::defaultTable();
Value Achievements::achievementsStuff = Value::array();
Value Achievements::achievementsMap = Value::map();
int Achievements::henchmenDeath = 0;

void Achievements::resetToDefaults() {
  achievementShits = defaultTable();
  achievementsStuff = Value::array();
  achievementsMap = Value::map();
  henchmenDeath = 0;
}

void Achievements::loadAchievements() {
  // Done before the save is looked at, so the list is filled even when there is no usable save
  // data and the function returns early.
  achievementsStuff = achievementShits;
  const Value& data = kit::G::save().data;
  if (!data.isMap()) return;

  // Only tag → bool entries are taken from the save; anything else in it is left out.
  const Value& savedMap = data.get("achievementsMap");
  if (savedMap.isMap()) {
    // Collected in a fresh map that then replaces the one in memory. When the save has no map at
    // all, the one in memory stays.
    Value restored = Value::map();
    for (const auto& [tag, unlocked] : savedMap.entries())
      if (unlocked.isBool()) restored.set(tag, unlocked);
    achievementsMap = restored;
  }
  // Scripts can assign any value to achievementsMap, so it may not be a map at this point, and the
  // merge below calls set on it.
  if (!achievementsMap.isMap()) achievementsMap = Value::map();
  // Runs after the map is restored so that the list wins: a save with "hype" false in the map and
  // "hype" in the list ends up with it unlocked. Items that are not strings are skipped.
  if (const auto* tags = data.get("achievementsUnlocked").arrayItems()) {
    for (const Value& tag : *tags)
      if (tag.isString()) achievementsMap.set(tag.asString(), Value(true));
  }
  const Value& counter = data.get("henchmenDeath");
  // A count already above 0 in this session is not overwritten by the saved one. NaN and infinity
  // are refused because they have no int value.
  if (henchmenDeath == 0 && counter.isNumber() && std::isfinite(counter.asNumber())) {
    double d = std::trunc(counter.asNumber());
    // Converting a double outside the int range is undefined in C++, so the value is clamped
    // first: 12.9 gives 12, and 3000000000 gives 2147483647.
    henchmenDeath = static_cast<int>(std::fmax(INT_MIN, std::fmin(INT_MAX, d)));
  }
}

KIT_REFLECT_CLASS(Achievements, "Achievements") {
  cls.staticVar("achievementShits", &Achievements::achievementShits);
  cls.staticVar("achievementsStuff", &Achievements::achievementsStuff);
  cls.staticVar("achievementsMap", &Achievements::achievementsMap);
  cls.staticVar("henchmenDeath", &Achievements::henchmenDeath);
  cls.staticMethod("loadAchievements", [](std::vector<Value>&) { Achievements::loadAchievements(); });
}

}  // namespace brisko
