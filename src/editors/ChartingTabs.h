#pragma once
// Small pieces the chart editor's tab builders share: labels, buttons, steppers, the folder scans of
// the mods, and the page widgets tests and other tabs reach by their labels.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/Button.h"
#include "kit/Text.h"
#include "kit/ui/NumericStepper.h"
#include "kit/ui/TabMenu.h"
#include "kit/ui/UIGroup.h"

namespace brisko::charting_tabs {

// Page texts in the kit's default look (light on the editors' dark panel).
inline std::shared_ptr<kit::Text> pageText(double x, double y, double width, const std::string& shown) {
  return std::make_shared<kit::Text>(x, y, width, shown);
}
inline std::shared_ptr<kit::Text> label(double x, double y, const std::string& shown) { return pageText(x, y, 0, shown); }

inline std::shared_ptr<kit::Button> button(double x, double y, const std::string& text, std::function<void()> onClick) {
  return std::make_shared<kit::Button>(x, y, text, std::move(onClick));
}

// A red button with a white label (the destructive ones).
std::shared_ptr<kit::Button> redButton(double x, double y, const std::string& text, std::function<void()> onClick);

inline std::shared_ptr<kit::NumericStepper> stepper(double x, double y, double step, double value, double min,
                                                    double max, int decimals) {
  return std::make_shared<kit::NumericStepper>(x, y, step, value, min, max, decimals);
}

// A new page of the tab box under `name`.
std::shared_ptr<kit::UIGroup> newPage(const std::string& name);

// The folders a mods scan looks in for `sub` ("characters/"): mods/<sub>, the active mod's, then
// each global mod's, each once (with no active mod its folder is the first one). With `assets` the
// built-in folder comes after the active mod's. Refused names are left out.
std::vector<std::string> modFolders(const std::string& sub, bool assets);
// The plain files of a folder whose names end with `ext`, in name order; none for a missing folder.
std::vector<std::string> filesIn(const std::string& folder, const std::string& ext);

}  // namespace brisko::charting_tabs
