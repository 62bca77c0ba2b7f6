/*
 * Keeps a row of toggle buttons, a back and a set of pages in step with one selection. A click
 * reaches onTabClick, which selects by name through showTabId and then reports it; showTabId
 * resets the tabs, records the choice, and has settle show the matching pages and restack reorder
 * the group. Layout runs from distributeTabs, which sorts and places the tabs, to placeBack, which
 * hangs the back from the first tab. Since group operations can alter members and size, settle is
 * repeated after moves, updates and draws.
 */
#include "kit/ui/TabMenu.h"

#include <algorithm>
#include <cmath>

#include "kit/Reflect.h"

namespace kit {

namespace {

constexpr const char* kPanelSkin = "flixel/flixel-ui/img/chrome_flat.png";
constexpr const char* kTabSkin = "flixel/flixel-ui/img/tab.png";
constexpr const char* kTabSelectedSkin = "flixel/flixel-ui/img/tab_selected.png";
constexpr NineSliceSprite::Slice kPanelSlice{2, 2, 14, 14};
constexpr NineSliceSprite::Slice kTabSlice{5, 5, 13, 13};

void resizeSprite(Sprite& s, double w, double h) {
  // A nine-slice picture is redrawn so its corners keep their size; other sprites are scaled, and
  // their hitbox is then updated to match.
  if (auto* nine = dynamic_cast<NineSliceSprite*>(&s)) {
    nine->resize(w, h);
  } else {
    s.setGraphicSize(static_cast<int>(std::max(1.0, w)), static_cast<int>(std::max(1.0, h)));
    s.updateHitbox();
  }
}

}  // namespace

TabMenu::TabMenu(SpritePtr back, std::vector<Tab> tabs, std::optional<Point> tabOffset, bool stretchTabs,
                 double tabSpacing)
    : tabOffset_(tabOffset.value_or(Point{0, 0})), stretchTabs_(stretchTabs), tabSpacing_(tabSpacing) {
  back_ = back ? std::move(back) : std::make_shared<NineSliceSprite>(0, 0, kPanelSkin, 200, 200, kPanelSlice);
  add(back_);
  const ButtonSkin normal = ButtonSkin::file(kTabSkin, kTabSlice);
  const ButtonSkin selected = ButtonSkin::file(kTabSelectedSkin, kTabSlice);
  std::weak_ptr<int> life = life_;
  for (const Tab& t : tabs) {
    auto tab = std::make_shared<UIButton>(0, 0, t.label);
    tab->name = t.name;
    tab->loadSkins(normal, selected, UITypedButton::kDefaultWidth, UITypedButton::kDefaultHeight);
    tab->label->setColor(colors::WHITE);
    tab->label->setBorderStyle(BorderStyle::Outline, colors::BLACK);
    tab->up_color = tab->over_color = tab->down_color = colors::WHITE;
    tab->up_toggle_color = tab->over_toggle_color = tab->down_toggle_color = colors::WHITE;
    // The callback keeps the name, not an index, because sorting changes the positions in tabs_.
    const std::string name = t.name;
    tab->onUp.callback = [this, life, name] {
      if (!life.expired()) onTabClick(name);
    };
    add(tab);
    tabs_.push_back(tab);
  }
  // The tabs must be placed first: the back's position comes from them, and settle measures the
  // box from both. No tab is selected yet.
  distributeTabs(back_->width);
  restack();
  settle();
}

void TabMenu::sortTabs() {
  // The stable sort leaves tabs of equal name in the order they were given; a lookup by name finds
  // the first of them.
  std::stable_sort(tabs_.begin(), tabs_.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
}

void TabMenu::distributeTabs(double w) {
  sortTabs();
  double tx = x + tabOffset_.x;
  const double ty = y + tabOffset_.y;
  if (!tabs_.empty()) {
    const double tabHeight = tabs_.front()->height;
    const int n = static_cast<int>(tabs_.size());
    const double whole = std::trunc(std::max(0.0, w));
    // A width of 100 over 3 tabs gives 33 each with 1 left over, so the tabs are 34, 33 and 33
    // wide and fill the width exactly. Without stretching, w has no effect and the tabs keep their
    // own widths.
    const int each = static_cast<int>(whole / n);
    int extra = static_cast<int>(whole) - each * n;  // the first ones get one pixel more
    for (const auto& tab : tabs_) {
      if (stretchTabs_) {
        const int tw = each + (extra > 0 ? 1 : 0);
        if (extra > 0) --extra;
        tab->resize(tw, tabHeight);
        tab->setPosition(tx, ty);
        tx += tw;
      } else {
        tab->setPosition(tx, ty);
        tx += tab->width + tabSpacing_;
      }
    }
  }
  placeBack();
}

void TabMenu::placeBack() {
  back_->x = x;
  // The tab offset is taken out again, so it shifts the tabs but not the back. With the menu at
  // 100, an offset of 5 and tabs 20 high, the tabs sit at 105 and the back at 105 + 20 - 2 - 5 =
  // 118.
  back_->y = tabs_.empty() ? y : tabs_.front()->y + tabs_.front()->height - 2 - tabOffset_.y;
}

void TabMenu::resize(double w, double h) {
  distributeTabs(w);
  const double tabHeight = tabs_.empty() ? 0 : tabs_.front()->height;
  resizeSprite(*back_, w, h - tabHeight);
  placeBack();
  settle();
}

bool TabMenu::addGroup(const UIGroupPtr& page) {
  if (!page || page.get() == this) return false;
  if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return false;
  page->setY(back_->y - y);  // relative: its members sit from the back's top-left corner
  add(page);
  pages_.push_back(page);
  for (const auto& p : pages_) {
    p->visible = false;
    p->active = false;
  }
  // The first page opens the first tab in sorted order, whatever the page's own name; a page of
  // another name stays hidden until its tab is chosen.
  if (pages_.size() == 1 && !tabs_.empty()) {
    showTabId(0);
  } else if (selectedTab_ >= 0) {
    // Selecting the current tab again shows the new page if it belongs there, and sends every
    // tab's "out" event once more.
    showTabId(selectedTab_);
  }
  settle();
  return true;
}

void TabMenu::showTabId(const std::string& name) {
  for (size_t i = 0; i < tabs_.size(); ++i) {
    if (tabs_[i]->name == name) {
      showTabId(static_cast<int>(i));
      return;
    }
  }
  showTabId(-1);
}

void TabMenu::showTabId(int index) {
  // Every "out_button" reaches the screen at once; whatever it does, the menu and its tabs stay
  // alive through the loop.
  auto keep = weak_from_this().lock();
  // A listener may cause a new layout, which sorts tabs_; the copy keeps the loop valid and the
  // index tied to the order at the call.
  const auto tabs = tabs_;
  for (const auto& tab : tabs) {
    tab->toggled = false;
    tab->forceStateHandler(UITypedButton::OUT_EVENT);
  }
  selectedTab_ = -1;
  selectedTabId_.clear();
  if (index >= 0 && static_cast<size_t>(index) < tabs.size()) {
    const auto& tab = tabs[static_cast<size_t>(index)];
    tab->toggled = true;
    tab->refresh();
    selectedTab_ = index;
    selectedTabId_ = tab->name;
  }
  settle();
  restack();
}

void TabMenu::onTabClick(const std::string& name) {
  auto keep = weak_from_this().lock();
  // Copied before the selection changes, because the "out" events may already lead a listener to
  // drop the menu. The click is raised last, so its listeners find the new tab selected.
  const UIWidget before = *this;
  showTabId(name);
  ui::raise(before, CLICK_EVENT, this, Value(name));
}

void TabMenu::restack() {
  // Unselected tabs, the back, the selected tab, then the pages and anything else added.
  std::vector<SpritePtr> order;
  // With no selection the index is -1 and getTab returns null, so every tab goes behind the back.
  std::shared_ptr<UIButton> chosen = getTab(selectedTab_);
  for (const auto& t : tabs_)
    if (t != chosen) order.push_back(t);
  order.push_back(back_);
  if (chosen) order.push_back(chosen);
  for (const auto& m : group->members) {
    // Members not yet listed follow in their present order, and empty slots are dropped.
    if (!m || std::find(order.begin(), order.end(), m) != order.end()) continue;
    order.push_back(m);
  }
  group->members = std::move(order);
}

void TabMenu::settle() {
  for (const auto& p : pages_) {
    // The index test matters because the id is empty when nothing is selected, and a page without
    // a name would otherwise match it. Pages that share the selected name are all shown.
    const bool on = selectedTab_ >= 0 && p->name == selectedTabId_;
    p->visible = on;
    p->active = on;
  }
  width = back_->width;
  const double top = tabs_.empty() ? back_->y : tabs_.front()->y;
  // Measured from the tabs' top, so the 2 pixels of overlap are not counted twice.
  height = back_->y + back_->height - top;
}

std::shared_ptr<UIButton> TabMenu::getTab(const std::string& name) const {
  for (const auto& t : tabs_)
    if (t->name == name) return t;
  return nullptr;
}

std::shared_ptr<UIButton> TabMenu::getTab(int index) const {
  return index >= 0 && index < numTabs() ? tabs_[static_cast<size_t>(index)] : nullptr;
}

UIGroupPtr TabMenu::getTabGroup(const std::string& name) const {
  for (const auto& p : pages_)
    if (p->name == name) return p;
  return nullptr;
}

UIGroupPtr TabMenu::getTabGroup(int index) const {
  auto tab = getTab(index);
  // Pages have no index of their own: the number picks a tab in the sorted row, and that tab's
  // name finds the page.
  return tab ? getTabGroup(tab->name) : nullptr;
}

void TabMenu::replaceBack(SpritePtr back) {
  if (!back || back == back_) return;
  resizeSprite(*back, back_->width, back_->height);
  back->x = back_->x - x;  // relative, as the group takes it
  back->y = back_->y - y;
  // Must run before back_ is reassigned, since the group finds the slot by the old sprite.
  group->replace(back_, back);
  back_ = std::move(back);
  settle();
}

void TabMenu::setX(double v) {
  // The base moves the members first; settle then restores page visibility and the reported size.
  UIGroup::setX(v);
  settle();
}

void TabMenu::setY(double v) {
  UIGroup::setY(v);
  settle();
}

void TabMenu::update(double elapsed) {
  UIGroup::update(elapsed);
  settle();
}

void TabMenu::draw() {
  sync();
  // Settling before the draw keeps unselected pages out of it; the second pass restores the state
  // and size after the group's own work.
  settle();
  UIGroup::draw();
  settle();
}

KIT_REFLECT_CLASS(kit::UIGroup, "flixel.addons.ui.FlxUI") {
  cls.base<kit::SpriteGroup>();
  cls.field("name", &kit::UIGroup::name);
  cls.field("broadcastToFlxUI", &kit::UIGroup::broadcastToFlxUI);
}

KIT_REFLECT_CLASS(kit::TabMenu, "flixel.addons.ui.FlxUITabMenu") {
  cls.base<kit::UIGroup>();
  // Assigning a selection goes through showTabId, so toggles and pages follow, but
  // "tab_menu_click" is not raised.
  cls.property("selected_tab", [](kit::TabMenu& m) { return m.selected_tab(); },
               [](kit::TabMenu& m, int i) { m.selected_tab(i); });
  cls.property("selected_tab_id", [](kit::TabMenu& m) { return m.selected_tab_id(); },
               [](kit::TabMenu& m, std::string id) { m.showTabId(id); });
  cls.readonly("numTabs", [](kit::TabMenu& m) { return m.numTabs(); });
  cls.method("showTabId", [](kit::TabMenu& m, std::string id) { m.showTabId(id); });
  cls.method("resize", [](kit::TabMenu& m, double w, double h) { m.resize(w, h); });
}

}  // namespace kit
