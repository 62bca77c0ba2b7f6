#pragma once
// The story menu: for now only its week unlock flags, which the end of a story week writes. The
// flags are indexed by the week's place in WeekData::weeksList; an index past the end of a list
// counts as false, and writing there grows the list.
#include <vector>

namespace brisko {

class StoryMenuStateDemo {
 public:
  // Week i is playable.
  static std::vector<bool> unlockedThis;
  // Week i's unlock animation has been shown.
  static std::vector<bool> unlockedAnim;

  // Writes both lists to the main save under their names and flushes it.
  static void saveUnlockeds();
  // Entry i of a flag list, false past its end.
  static bool flag(const std::vector<bool>& flags, long long i);
  // Sets entry i (i ≥ 0), growing the list with false entries as needed; a negative index is ignored.
  static void setFlag(std::vector<bool>& flags, long long i, bool value);
};

}  // namespace brisko
