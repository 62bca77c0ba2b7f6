#pragma once
// One row of the judgement table: a rating's name and image, the hit window that selects it, its
// score and accuracy weight, whether it spawns a note splash, and the play screen's counter of it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Value.h"

namespace brisko {

class Rating {
 public:
  std::string name;
  std::string image;
  std::string counter;  // the play screen's int field counting this rating: name + "s"
  // Largest timing difference in ms judged as this rating; none makes the row unselectable (only
  // the last row, the catch-all, is then still picked).
  std::optional<int> hitWindow = 0;
  double ratingMod = 1;
  int score = 350;
  bool noteSplash = true;

  // Takes its window from the setting named name + "Window" (read by name), or 0 without one.
  explicit Rating(const std::string& name);

  // Adds `amount` to this rating's counter on the running play screen; nothing without one.
  void increase(int amount = 1);
  // The same on a given object with an int field named by `counter`; false when it has none.
  bool increaseOn(const kit::Value& screen, int amount = 1);

  // The table the play screen builds when a song starts, in judging order: "sick", "good", "bad",
  // "shit" (the last one catches every larger difference).
  static std::vector<std::shared_ptr<Rating>> defaultTable();
};

}  // namespace brisko
