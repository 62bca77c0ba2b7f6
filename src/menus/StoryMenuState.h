#pragma once
// The week-completion map of the story mode: week file name → completed. The title screen loads it
// from the main save's "weekCompleted"; the end of a story week marks its week and writes it back.
#include <map>
#include <string>

#include "kit/Value.h"

namespace brisko {

class StoryMenuState {
 public:
  static std::map<std::string, bool> weekCompleted;

  // The map as the save holds it: a map of booleans.
  static kit::Value weekCompletedValue();
  // Replaces the map from a saved value; anything but a map empties it, entries that are not
  // booleans are skipped.
  static void setWeekCompleted(const kit::Value& saved);
};

}  // namespace brisko
