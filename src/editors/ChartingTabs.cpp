/*
 * Builds red buttons and named tab pages, and finds mod files by name ending. modFolders returns
 * relative folder names in search order, and filesIn resolves such a name to disk itself.
 */
#include "editors/ChartingTabs.h"

#include <algorithm>
#include <filesystem>

#include "core/Paths.h"

namespace brisko::charting_tabs {

std::shared_ptr<kit::Button> redButton(double x, double y, const std::string& text, std::function<void()> onClick) {
  auto b = button(x, y, text, std::move(onClick));
  b->setColor(0xFFFF0000);
  if (b->label) b->label->setColor(0xFFFFFFFF);
  return b;
}

std::shared_ptr<kit::UIGroup> newPage(const std::string& name) {
  auto page = std::make_shared<kit::UIGroup>();
  page->name = name;
  return page;
}

std::vector<std::string> modFolders(const std::string& sub, bool assets) {
  std::vector<std::string> folders{"mods/" + sub};
  auto push = [&](const std::string& folder) {
    // The first mention of a folder fixes its place, so a global mod that is also the active one
    // stays early in the order.
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  };
  if (!Paths::currentModDirectory().empty()) push(Paths::checkedJoin("mods/" + Paths::currentModDirectory(), sub));
  if (assets) push("assets/" + sub);
  for (const std::string& mod : Paths::getGlobalMods()) push(Paths::checkedJoin("mods/" + mod, sub));
  return folders;
}

std::vector<std::string> filesIn(const std::string& folder, const std::string& ext) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  fs::directory_iterator it(Paths::diskPath(folder), ec), end;
  // An error on opening gives an empty list, and one midway ends the scan but keeps the names
  // found so far.
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_directory(kind)) continue;
    std::string file = it->path().filename().string();
    if (file.size() >= ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
      out.push_back(std::move(file));
  }
  // Directory iteration has no guaranteed order.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace brisko::charting_tabs
