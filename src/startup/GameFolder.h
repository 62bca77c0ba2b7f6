#pragma once
// Where the game's own folders are (assets/, manifest/, mods/): beside the program, or, for a
// program in a build folder, the source tree it was built from. The game reads them relative to
// the current folder, so it makes that folder current first and starts the same from anywhere.
#include <optional>
#include <string>
#include <vector>

namespace brisko {

class GameFolder {
 public:
  GameFolder() = delete;

  // The first of the candidate folders that holds an assets/ folder; `looked` gets every folder
  // tried, in order.
  static std::optional<std::string> find(const std::vector<std::string>& candidates,
                                         std::vector<std::string>* looked = nullptr);
  // The candidates of this program: its own folder, then the source tree it was built from.
  static std::vector<std::string> candidates();
  // Makes the game folder the current folder. False, with a message naming every folder looked
  // at, when none holds assets/.
  static bool enter(std::string* message);
};

}  // namespace brisko
