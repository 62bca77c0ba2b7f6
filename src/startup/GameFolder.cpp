/*
 * Picks the first candidate folder that contains assets/ and makes it the process's current
 * folder, so that relative paths resolve there afterwards. The search records what it tried, and a
 * failed entry turns that record into the text handed back to the caller.
 */
#include "startup/GameFolder.h"

#include <filesystem>

#include "platform/System.h"

#ifndef BRISKO_BUILT_FROM
#define BRISKO_BUILT_FROM ""
#endif

namespace brisko {

namespace fs = std::filesystem;

std::optional<std::string> GameFolder::find(const std::vector<std::string>& candidates,
                                            std::vector<std::string>* looked) {
  for (const std::string& folder : candidates) {
    // Joined with "assets", an empty candidate would become a path relative to the current folder
    // and could match wherever the program was started.
    if (folder.empty()) continue;
    if (looked) looked->push_back(folder);
    std::error_code ec;
    // With the error_code overload an unreadable folder counts as no match instead of throwing, so
    // the search moves on to the next candidate.
    if (fs::is_directory(fs::path(folder) / "assets", ec)) return folder;
  }
  return std::nullopt;
}

std::vector<std::string> GameFolder::candidates() { return {platform::executableFolder(), BRISKO_BUILT_FROM}; }

bool GameFolder::enter(std::string* message) {
  std::vector<std::string> looked;
  auto folder = find(candidates(), &looked);
  std::error_code ec;
  // Only the first match is tried: if it can't be entered, later candidates are not considered.
  // `ec` then tells this failure apart from finding nothing.
  if (folder) fs::current_path(*folder, ec);
  if (folder && !ec) return true;
  if (message) {
    std::string text = "The game's assets folder was not found. Looked in:";
    for (const std::string& f : looked) text += "\n  " + (fs::path(f) / "assets").string();
    // Replaces the list built above, since here a folder was found but could not be entered.
    if (folder) text = "The game folder " + *folder + " cannot be entered: " + ec.message();
    *message = text;
  }
  return false;
}

}  // namespace brisko
