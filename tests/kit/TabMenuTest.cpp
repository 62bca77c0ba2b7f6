// The tab menu: tabs in name order, the stretched layout and the reported size, pages placed under
// the tabs, selection by name or index showing only that page (a hidden page is neither updated nor
// drawn), and the events of a tab click in their order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/ui/CheckBox.h"
#include "kit/ui/TabMenu.h"
#include "support/TestGame.h"
#include "support/WidgetScript.h"

using testing_support::RecordingUIState;
using testing_support::ScriptedMouse;
using testing_support::TestGame;

namespace {

using Names = std::vector<std::string>;

// Both fields of a tab get the same string, so a tab's name, selected_tab_id() and a page's name
// can be compared against one text.
std::vector<kit::TabMenu::Tab> tabsNamed(const Names& names) {
  std::vector<kit::TabMenu::Tab> out;
  for (const auto& n : names) out.push_back({n, n});
  return out;
}

// Counts the frames it takes part in.
struct Probe : kit::Sprite {
  // Neither override calls the base version, so each counter rises by one per call and nothing is
  // painted. The counts run on until a test sets them back to zero.
  int updates = 0, draws = 0;
  Probe() { makeGraphic(10, 10, kit::colors::RED); }
  void update(double) override { ++updates; }
  void draw() override { ++draws; }
};

struct Fixture {
  // Members are built in declaration order, and this one depends on it: screen is read from the
  // running game's state and mouse is bound to game, so game has to stay declared first.
  explicit Fixture(bool window = false)
      : game([] { return std::make_shared<RecordingUIState>(); }, window),
        screen(dynamic_cast<RecordingUIState*>(game.game->state())),
        mouse(game) {}
  TestGame game;
  RecordingUIState* screen;
  ScriptedMouse mouse;
};

}  // namespace

TEST(TabMenu, TabsSitInNameOrder) {
  Fixture f;
  auto menu = std::make_shared<kit::TabMenu>(nullptr, tabsNamed({"Song", "Section", "Note", "Events", "Charting"}),
                                             std::nullopt, true);
  const Names expected{"Charting", "Events", "Note", "Section", "Song"};
  // Starts below zero so that a first tab placed at x = 0 still passes the strict comparison.
  double lastX = -1;
  for (int i = 0; i < menu->numTabs(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(menu->getTab(i)->name, expected[static_cast<size_t>(i)]);
    EXPECT_GT(menu->getTab(i)->x, lastX);
    lastX = menu->getTab(i)->x;
  }
  EXPECT_EQ(menu->getTab("Note"), menu->getTab(2));
  // Plain byte order: upper case before lower case.
  auto mixed = std::make_shared<kit::TabMenu>(nullptr, tabsNamed({"apple", "Zebra", "Apple"}));
  EXPECT_EQ(mixed->getTab(0)->name, "Apple");
  EXPECT_EQ(mixed->getTab(1)->name, "Zebra");
  EXPECT_EQ(mixed->getTab(2)->name, "apple");
}

TEST(TabMenu, StretchedTabsShareTheWidthAndTheBoxReportsItsSize) {
  Fixture f;
  auto menu = std::make_shared<kit::TabMenu>(nullptr, tabsNamed({"A", "B", "C", "D", "E", "F", "G"}), std::nullopt,
                                             true);
  f.screen->add(menu);
  menu->setPosition(660, 25);
  menu->resize(300, 400);
  std::vector<double> widths;
  // Running left edge: each tab must begin exactly where the one before it ended, so 660, 703, 746
  // and so on, with no gap or overlap.
  double x = 660;
  for (int i = 0; i < menu->numTabs(); ++i) {
    auto tab = menu->getTab(i);
    EXPECT_DOUBLE_EQ(tab->x, x) << i;
    EXPECT_DOUBLE_EQ(tab->y, 25);
    EXPECT_DOUBLE_EQ(tab->height, menu->getTab(0)->height);
    widths.push_back(tab->width);
    x += tab->width;
  }
  // 300 / 7 is about 42.86, so the tabs round up to 43 and the last one takes what is left: 6 * 43
  // = 258 and 300 - 258 = 42.
  EXPECT_EQ(widths, (std::vector<double>{43, 43, 43, 43, 43, 43, 42}));
  EXPECT_DOUBLE_EQ(menu->width, 300);
  // The back overlaps the tabs by 2 pixels: it starts at tabHeight - 2 and is 400 - tabHeight
  // tall, so the whole box ends at 398 rather than at the requested 400.
  EXPECT_DOUBLE_EQ(menu->height, 398);
  const double tabHeight = menu->getTab(0)->height;
  EXPECT_DOUBLE_EQ(menu->getBack()->y, 25 + tabHeight - 2);
  EXPECT_DOUBLE_EQ(menu->getBack()->height, 400 - tabHeight);
  // The size holds through moves and frames.
  menu->setPosition(100, 50);
  f.game.step();
  EXPECT_DOUBLE_EQ(menu->width, 300);
  EXPECT_DOUBLE_EQ(menu->height, 398);
  EXPECT_DOUBLE_EQ(menu->getTab(0)->x, 100);
}

TEST(TabMenu, PagesSitUnderTheTabsAndOnlyTheChosenOneRuns) {
  // This test draws frames as well as stepping them, so it passes true where the other tests keep
  // the default.
  Fixture f(true);
  auto menu = std::make_shared<kit::TabMenu>(nullptr, tabsNamed({"Song", "Note", "Events"}), std::nullopt, true);
  menu->resize(300, 400);
  menu->setPosition(660, 25);
  f.screen->add(menu);
  std::vector<std::shared_ptr<Probe>> probes;
  std::vector<kit::UIGroupPtr> pages;
  for (const char* name : {"Song", "Note", "Events"}) {
    auto page = std::make_shared<kit::UIGroup>();
    // The name is what ties a page to its tab; the order in which pages are added plays no part in
    // the match.
    page->name = name;
    auto probe = std::make_shared<Probe>();
    probe->setPosition(10, 5);
    page->add(probe);
    EXPECT_TRUE(menu->addGroup(page));
    probes.push_back(probe);
    pages.push_back(page);
  }
  EXPECT_FALSE(menu->addGroup(pages[0])) << "already in it";
  EXPECT_FALSE(menu->addGroup(menu)) << "the menu itself";
  // The probe was placed at (10, 5) within its page before the page joined the menu, so joining
  // must shift it by the menu's x and the top of the back.
  EXPECT_DOUBLE_EQ(probes[0]->x, 660 + 10);
  EXPECT_DOUBLE_EQ(probes[0]->y, menu->getBack()->y + 5);
  // Tabs are sorted, so index 0 is "Events" although "Song" was the first page added. Adding a
  // page selects the first tab, not the tab that belongs to that page.
  EXPECT_EQ(menu->selected_tab(), 0) << "the first page selects the first tab";
  EXPECT_EQ(menu->selected_tab_id(), "Events");

  struct Case {
    const char* what;
    std::function<void()> select;
    // Index in the sorted tabs (Events 0, Note 1, Song 2), while shownPage below indexes the pages
    // in the order they were added (Song 0, Note 1, Events 2). The two agree only for "Note".
    int tab;
    std::string id;
    int shownPage;  // -1: none
  };
  const Case cases[] = {
      {"by name", [&] { menu->showTabId("Song"); }, 2, "Song", 0},
      {"by index", [&] { menu->selected_tab(1); }, 1, "Note", 1},
      {"by the id setter", [&] { menu->selected_tab_id("Events"); }, 0, "Events", 2},
      {"an unknown name", [&] { menu->showTabId("Stage"); }, -1, "", -1},
      {"an index out of range", [&] { menu->showTabId(7); }, -1, "", -1},
  };
  // The cases share one menu and run in order. The unknown name follows a valid selection of
  // "Events", so it shows that a failed lookup clears the selection instead of keeping the old
  // one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.select();
    EXPECT_EQ(menu->selected_tab(), c.tab);
    EXPECT_EQ(menu->selected_tab_id(), c.id);
    // Cleared after the selection and before the single step and draw, so each count below belongs
    // to exactly one frame.
    for (auto& p : probes) p->updates = p->draws = 0;
    f.game.step();
    f.game.draw();
    for (size_t i = 0; i < probes.size(); ++i) {
      const bool shown = static_cast<int>(i) == c.shownPage;
      EXPECT_EQ(pages[i]->visible, shown) << pages[i]->name;
      EXPECT_EQ(probes[i]->updates, shown ? 1 : 0) << pages[i]->name;
      EXPECT_EQ(probes[i]->draws, shown ? 1 : 0) << pages[i]->name;
    }
    // With c.tab at -1 no index matches, so this also checks that no tab stays toggled after a
    // failed selection.
    for (int t = 0; t < menu->numTabs(); ++t) EXPECT_EQ(menu->getTab(t)->toggled, t == c.tab) << t;
  }
  // The selected tab is drawn over the back, the others under it.
  menu->showTabId("Note");
  // A reference to the live member list, so the positions reflect the showTabId call just made.
  // Members later in the list are drawn over earlier ones.
  const auto& order = menu->group->members;
  auto at = [&](const kit::SpritePtr& s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
  EXPECT_LT(at(menu->getTab("Song")), at(menu->getBack()));
  EXPECT_GT(at(menu->getTab("Note")), at(menu->getBack()));
  EXPECT_LT(at(menu->getTab("Note")), at(pages[0]));
}

TEST(TabMenu, AClickRaisesEveryTabsOutThenTheMenusClickThenTheTabsOwn) {
  Fixture f;
  auto menu = std::make_shared<kit::TabMenu>(nullptr, tabsNamed({"Song", "Note", "Events"}), std::nullopt, true);
  menu->resize(300, 400);
  f.screen->add(menu);
  auto page = std::make_shared<kit::UIGroup>();
  page->name = "Note";
  // This selects "Events", the first tab by name, so the click on "Note" below really changes the
  // selection.
  menu->addGroup(page);
  f.game.step();
  auto note = menu->getTab("Note");
  f.mouse.pressAt(static_cast<int>(note->x + 5), static_cast<int>(note->y + 5));
  // Cleared between press and release, so events raised by adding the page, by the step or by the
  // press are not counted.
  f.screen->heard.clear();
  f.mouse.releaseAt(static_cast<int>(note->x + 5), static_cast<int>(note->y + 5));
  // Stops the test here if events are missing, because the checks below index up to 4. Further
  // events after the fifth are allowed.
  ASSERT_GE(f.screen->heard.size(), 5u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.screen->heard[static_cast<size_t>(i)].name, "out_button");
    // Senders follow the sorted tabs and include the clicked one: Events, Note, Song.
    EXPECT_EQ(f.screen->heard[static_cast<size_t>(i)].sender, menu->getTab(i).get());
  }
  EXPECT_EQ(f.screen->heard[3].name, "tab_menu_click");
  EXPECT_EQ(f.screen->heard[3].sender, menu.get());
  EXPECT_EQ(f.screen->heard[3].data.asString(), "Note");
  EXPECT_EQ(f.screen->heard[4].name, "click_button");
  EXPECT_EQ(f.screen->heard[4].sender, note.get());
  EXPECT_EQ(menu->selected_tab_id(), "Note");
  EXPECT_TRUE(note->toggled);
  EXPECT_TRUE(page->visible);
}

// Scripts reach the tab menu and a check box by their names.
TEST(TabMenu, ScriptsReachTheMenuAndACheckBoxByName) {
  Fixture f;
  auto menu = std::make_shared<kit::TabMenu>(nullptr, tabsNamed({"Song", "Note"}));
  auto page = std::make_shared<kit::UIGroup>();
  page->name = "Song";
  menu->addGroup(page);
  kit::Value m = kit::Value::object(menu);
  // Adding the "Song" page selected index 0, which is "Note" after sorting, so the page just added
  // is not the chosen one.
  EXPECT_EQ(kit::Reflect::getField(m, "selected_tab_id").asString(), "Note");
  // Writing the field runs the selection itself: index 1 is "Song", and its page becomes visible.
  EXPECT_TRUE(kit::Reflect::setField(m, "selected_tab", kit::Value(1)));
  EXPECT_EQ(menu->selected_tab_id(), "Song");
  EXPECT_TRUE(page->visible);
  // A method in C++, yet scripts read it like a plain field.
  EXPECT_EQ(kit::Reflect::getField(m, "numTabs").asNumber(), 2);

  f.screen->heard.clear();  // the selection raised every tab's "out_button"
  auto box = std::make_shared<kit::CheckBox>(0, 0, nullptr, nullptr, "Mute");
  kit::Value b = kit::Value::object(box);
  EXPECT_TRUE(kit::Reflect::setField(b, "checked", kit::Value(true)));
  EXPECT_TRUE(box->checked);
  EXPECT_EQ(kit::Reflect::getField(b, "text").asString(), "Mute");
  EXPECT_TRUE(f.screen->heard.empty()) << "sets from scripts raise nothing either";
}
