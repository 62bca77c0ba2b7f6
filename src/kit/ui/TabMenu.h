#pragma once
// A box of pages with a row of tabs (the UI kit's tab menu). Each tab is a toggle button named
// after its record; the pages are UI groups shown while the tab of their name is selected (the
// others are neither updated nor drawn).
//
// - Tabs are sorted by name (plain byte order, upper case first) every time they are laid out, so
//   "Song", "Section", "Note", "Events", "Charting" sit as Charting, Events, Note, Section, Song.
// - Stretched tabs share the back's width: each is trunc(W / n) wide and the first ones one pixel
//   more while the total falls short (300 over 7: six of 43, one of 42).
// - The back sits under the tabs, overlapping them by 2 pixels. `width` is the back's width,
//   `height` runs from the top of the tabs to the bottom of the back (398 after resize(300, 400)).
// - Selecting a tab un-toggles every tab and forces each to its "out" state ("out_button" for each),
//   toggles the chosen one, shows its pages and hides the rest; a click on a tab then raises
//   "tab_menu_click" with the tab's name, and the tab its own "click_button".
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/NineSliceSprite.h"
#include "kit/ui/UIButton.h"
#include "kit/ui/UIGroup.h"

namespace kit {

class TabMenu : public UIGroup {
 public:
  static constexpr const char* CLICK_EVENT = "tab_menu_click";

  struct Tab {
    std::string name, label;
  };

  // Without a back, a 200 × 200 flat panel is made.
  explicit TabMenu(SpritePtr back = nullptr, std::vector<Tab> tabs = {}, std::optional<Point> tabOffset = std::nullopt,
                   bool stretchTabs = false, double tabSpacing = 0);

  // Lays the tabs out over w and makes the back w × (h − the tabs' height).
  void resize(double w, double h);
  // Adds a page under the tabs (placed relative to the back's top-left corner). The menu itself,
  // or a page already in it, is refused (false).
  bool addGroup(const UIGroupPtr& page);

  // Selects the tab of that name, or by index in the sorted row; an unknown name or index selects
  // nothing (-1, "") and hides every page.
  void showTabId(const std::string& name);
  void showTabId(int index);
  int selected_tab() const { return selectedTab_; }
  void selected_tab(int index) { showTabId(index); }
  const std::string& selected_tab_id() const { return selectedTabId_; }
  void selected_tab_id(const std::string& name) { showTabId(name); }

  // The tab by name or sorted index (null when none).
  std::shared_ptr<UIButton> getTab(const std::string& name) const;
  std::shared_ptr<UIButton> getTab(int index) const;
  // The first page of that tab's name (null when none).
  UIGroupPtr getTabGroup(const std::string& name) const;
  UIGroupPtr getTabGroup(int index) const;
  const SpritePtr& getBack() const { return back_; }
  // Puts `back` where the old one was, at its size when it can be resized.
  void replaceBack(SpritePtr back);
  int numTabs() const { return static_cast<int>(tabs_.size()); }

  void setX(double v) override;
  void setY(double v) override;
  void update(double elapsed) override;
  void draw() override;

 private:
  void sortTabs();
  void distributeTabs(double w);
  void placeBack();
  void restack();
  // After the group pushed its own changes to every member: the pages keep the selection and the
  // menu reports its box's size.
  void settle();
  void onTabClick(const std::string& name);

  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // the tabs' callbacks check it
  SpritePtr back_;
  std::vector<std::shared_ptr<UIButton>> tabs_;
  std::vector<UIGroupPtr> pages_;
  Point tabOffset_;
  bool stretchTabs_;
  double tabSpacing_;
  int selectedTab_ = -1;
  std::string selectedTabId_;
};

}  // namespace kit
