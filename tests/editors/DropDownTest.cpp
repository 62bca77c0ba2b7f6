// The editors' dropdown: opening and closing by mouse, scrolling by wheel and keys within its
// bounds, choosing an entry (callback, header, event, the widget under the list left alone),
// replacing the entries, selecting by id and label, hiding, drop directions, an empty list, and
// its names for scripts. A frame of the open list is saved as PNG in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editors/FlxUIDropDownMenuCustom.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Reflect.h"
#include "kit/ui/UIButton.h"
#include "support/WidgetScript.h"

namespace {

using brisko::FlxUIDropDownMenuCustom;
using Dir = brisko::FlxUIDropDownMenuDropDirection;
using testing_support::RecordingUIState;
using testing_support::ScriptedMouse;
using testing_support::TestGame;

std::vector<std::string> names(int n, const std::string& stem = "entry") {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

class DropDown : public ::testing::Test {
 protected:
  virtual bool withWindow() const { return false; }
  void SetUp() override {
    game = std::make_unique<TestGame>([] { return std::make_shared<RecordingUIState>(); }, withWindow());
    screen = dynamic_cast<RecordingUIState*>(game->game->state());
    ASSERT_NE(screen, nullptr);
    mouse = std::make_unique<ScriptedMouse>(*game);
  }
  void TearDown() override {
    mouse.reset();
    game.reset();
  }
  // A dropdown of `n` entries, ids the indices, at (x, y), on the screen.
  std::shared_ptr<FlxUIDropDownMenuCustom> make(int n, double x = 100, double y = 50) {
    auto d = std::make_shared<FlxUIDropDownMenuCustom>(
        x, y, FlxUIDropDownMenuCustom::makeStrIdLabelArray(names(n), true),
        [this](const std::string& id) { chosen.push_back(id); });
    screen->add(d);
    game->step();
    return d;
  }
  void key(int code) {
    platform::Event e;
    e.type = platform::EventType::KeyDown;
    e.keyCode = code;
    game->game->injectEvent(e);
    game->step();
    e.type = platform::EventType::KeyUp;
    game->game->injectEvent(e);
    game->step();
  }
  void wheel(int delta) {
    platform::Event e;
    e.type = platform::EventType::MouseWheel;
    e.value = static_cast<float>(delta);
    game->game->injectEvent(e);
    game->step();
  }
  // Clicks the middle of the header / of entry k (as it lies now).
  void clickHeader(const FlxUIDropDownMenuCustom& d) {
    mouse->clickAt(static_cast<int>(d.x + 60), static_cast<int>(d.header->background->y + 10));
  }
  void clickItem(const FlxUIDropDownMenuCustom& d, size_t k) {
    const auto& b = *d.list[k];
    mouse->clickAt(static_cast<int>(b.x + 30), static_cast<int>(b.y + 9));
  }
  static std::vector<double> ys(const FlxUIDropDownMenuCustom& d) {
    std::vector<double> out;
    for (const auto& b : d.list) out.push_back(b->y);
    return out;
  }

  std::unique_ptr<TestGame> game;
  RecordingUIState* screen = nullptr;
  std::unique_ptr<ScriptedMouse> mouse;
  std::vector<std::string> chosen;
};

TEST_F(DropDown, DefaultGeometryAndTheFirstEntrySelected) {
  auto d = make(3, 100, 50);
  EXPECT_EQ(d->dropDirection, Dir::Down);
  EXPECT_TRUE(d->canScroll);
  EXPECT_EQ(d->currentScroll, 0);
  EXPECT_DOUBLE_EQ(d->header->background->width, 120);
  EXPECT_DOUBLE_EQ(d->header->background->height, 20);
  EXPECT_DOUBLE_EQ(d->dropPanel->width, 120);
  EXPECT_DOUBLE_EQ(d->dropPanel->height, 60);
  EXPECT_DOUBLE_EQ(d->dropPanel->x, 100);
  EXPECT_DOUBLE_EQ(d->dropPanel->y, 70) << "right under the header";
  ASSERT_EQ(d->list.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const auto& b = *d->list[k];
    EXPECT_DOUBLE_EQ(b.width, 118);
    EXPECT_DOUBLE_EQ(b.height, 19);
    EXPECT_DOUBLE_EQ(b.x, 101);
    EXPECT_DOUBLE_EQ(b.y, 70 + 20.0 * static_cast<double>(k));
    EXPECT_EQ(b.name, std::to_string(k));
    EXPECT_EQ(b.text(), "entry" + std::to_string(k));
    EXPECT_FALSE(b.visible) << "closed";
    EXPECT_FALSE(b.broadcastToFlxUI);
  }
  EXPECT_EQ(d->selectedId(), "0");
  EXPECT_EQ(d->selectedLabel(), "entry0");
  EXPECT_EQ(d->header->text->text(), "entry0");
  EXPECT_FALSE(d->isOpen());
  // The header's button covers the whole header.
  EXPECT_DOUBLE_EQ(d->header->button->x, 100);
  EXPECT_DOUBLE_EQ(d->header->button->width, 120);
}

TEST_F(DropDown, MakeStrIdLabelArrayTakesTheIndexOrTheTextAsId) {
  const std::vector<std::string> texts{"bf", "", "dad"};
  struct Case {
    bool indexAsId;
    std::vector<kit::StrNameLabel> want;
  };
  for (const Case& c : {Case{true, {{"0", "bf"}, {"1", ""}, {"2", "dad"}}},
                        Case{false, {{"bf", "bf"}, {"", ""}, {"dad", "dad"}}}}) {
    EXPECT_EQ(FlxUIDropDownMenuCustom::makeStrIdLabelArray(texts, c.indexAsId), c.want);
  }
  EXPECT_TRUE(FlxUIDropDownMenuCustom::makeStrIdLabelArray({}, true).empty());
}

TEST_F(DropDown, ScrollStopsAtBothEndsAndLaysOutAgainAtABound) {
  auto d = make(3);
  clickHeader(*d);
  ASSERT_TRUE(d->isOpen());
  struct Step {
    const char* what;
    int key;    // 0: wheel
    int delta;  // wheel delta
    int scroll;
  };
  for (const Step& s : {Step{"down key", kit::Key::DOWN, 0, 1}, Step{"wheel down", 0, -1, 2},
                        Step{"down key at the end", kit::Key::DOWN, 0, 2}, Step{"wheel down at the end", 0, -1, 2},
                        Step{"wheel up", 0, 1, 1}, Step{"up key", kit::Key::UP, 0, 0},
                        Step{"up key at the start", kit::Key::UP, 0, 0}, Step{"wheel up at the start", 0, 1, 0}}) {
    SCOPED_TRACE(s.what);
    d->list[2]->y = 12345;  // moved by hand: a step lays the list out again, also at a bound
    if (s.key)
      key(s.key);
    else
      wheel(s.delta);
    EXPECT_EQ(d->currentScroll, s.scroll);
    for (size_t k = 0; k < 3; ++k) {
      const int kk = static_cast<int>(k);
      EXPECT_DOUBLE_EQ(d->list[k]->y, kk < s.scroll ? -99999 : 70 + 20.0 * (kk - s.scroll)) << k;
    }
    EXPECT_DOUBLE_EQ(d->dropPanel->height, 60) << "the panel spans the whole list";
  }
}

TEST_F(DropDown, WithoutScrollingWheelAndKeysDoNothingButClicksStillChoose) {
  struct Case {
    const char* what;
    int entries;
    bool canScroll;
  };
  for (const Case& c : {Case{"canScroll false", 5, false}, Case{"a single entry", 1, true}}) {
    SCOPED_TRACE(c.what);
    chosen.clear();
    auto d = make(c.entries);
    d->canScroll = c.canScroll;
    clickHeader(*d);
    ASSERT_TRUE(d->isOpen());
    wheel(-1);
    key(kit::Key::DOWN);
    EXPECT_EQ(d->currentScroll, 0);
    const size_t last = static_cast<size_t>(c.entries - 1);
    clickItem(*d, last);
    EXPECT_EQ(chosen, std::vector<std::string>{std::to_string(last)});
    EXPECT_FALSE(d->isOpen());
    screen->remove(d, true);
    d->destroy();
  }
}

TEST_F(DropDown, SkipButtonUpdateStopsTheHeaderButton) {
  auto d = make(3);
  for (bool skip : {true, false}) {
    SCOPED_TRACE(skip);
    d->setSkipButtonUpdate(skip);
    EXPECT_EQ(d->header->button->skipButtonUpdate, skip);
    clickHeader(*d);
    EXPECT_EQ(d->isOpen(), !skip);
  }
}

TEST_F(DropDown, ReopeningAfterAScrolledCloseShowsTheFirstEntry) {
  auto d = make(6);
  clickHeader(*d);
  wheel(-1);
  wheel(-1);
  ASSERT_EQ(d->currentScroll, 2);
  mouse->clickAt(700, 600);  // a press outside closes
  EXPECT_FALSE(d->isOpen());
  EXPECT_EQ(d->currentScroll, 0);
  clickHeader(*d);
  ASSERT_TRUE(d->isOpen());
  EXPECT_DOUBLE_EQ(d->list[0]->y, 70);
  EXPECT_TRUE(d->list[0]->visible);
}

TEST_F(DropDown, AHeaderReleaseWhileOpenClosesAndKeepsTheSelection) {
  auto d = make(4);
  clickHeader(*d);
  clickItem(*d, 2);
  ASSERT_EQ(d->selectedId(), "2");
  clickHeader(*d);
  ASSERT_TRUE(d->isOpen());
  clickHeader(*d);
  EXPECT_FALSE(d->isOpen());
  for (const auto& b : d->list) EXPECT_FALSE(b->visible);
  EXPECT_EQ(d->selectedId(), "2");
  EXPECT_EQ(d->selectedLabel(), "entry2");
  EXPECT_EQ(d->header->text->text(), "entry2");
  EXPECT_EQ(chosen, std::vector<std::string>{"2"}) << "the header calls no callback";
}

TEST_F(DropDown, SetDataReusesAddsAndRemovesFromTheEnd) {
  auto d = make(4);
  d->setSelectedId("3");
  const auto kept = d->list;
  struct Case {
    const char* what;
    int entries;
  };
  for (const Case& c : {Case{"shorter", 2}, Case{"longer", 5}, Case{"same", 5}}) {
    SCOPED_TRACE(c.what);
    const auto before = d->list;
    d->setData(FlxUIDropDownMenuCustom::makeStrIdLabelArray(names(c.entries, "new"), false));
    ASSERT_EQ(d->list.size(), static_cast<size_t>(c.entries));
    for (size_t k = 0; k < d->list.size(); ++k) {
      const auto& b = d->list[k];
      if (k < before.size()) {
        EXPECT_EQ(b, before[k]) << "reused in order";
      }
      EXPECT_EQ(b->name, "new" + std::to_string(k));
      EXPECT_EQ(b->text(), "new" + std::to_string(k));
      EXPECT_FALSE(b->visible) << "hidden while closed";
      EXPECT_DOUBLE_EQ(b->y, 70 + 20.0 * static_cast<double>(k));
      EXPECT_NE(std::find(d->members().begin(), d->members().end(), b), d->members().end());
    }
    for (size_t k = d->list.size(); k < before.size(); ++k) {
      EXPECT_EQ(std::find(d->members().begin(), d->members().end(), before[k]), d->members().end()) << "removed";
      EXPECT_FALSE(before[k]->exists) << "destroyed";
    }
    EXPECT_EQ(d->selectedId(), "new0");
    EXPECT_EQ(d->selectedLabel(), "new0");
    EXPECT_EQ(d->header->text->text(), "new0");
    EXPECT_DOUBLE_EQ(d->dropPanel->height, 20.0 * c.entries);
  }
  EXPECT_EQ(d->members().size(), 5u + 2u) << "the panel, five entries, the header";
}

TEST_F(DropDown, ACallbackMayReplaceTheEntriesOrDestroyTheWidget) {
  struct Case {
    const char* what;
    std::function<void(FlxUIDropDownMenuCustom&)> act;
  };
  for (const Case& c : {Case{"one entry left", [](FlxUIDropDownMenuCustom& d) { d.setData({{"x", "only"}}); }},
                        Case{"destroyed", [](FlxUIDropDownMenuCustom& d) { d.destroy(); }}}) {
    SCOPED_TRACE(c.what);
    screen->heard.clear();
    auto d = make(4);
    d->callback = [&c, w = std::weak_ptr<FlxUIDropDownMenuCustom>(d)](const std::string&) {
      if (auto self = w.lock()) c.act(*self);
    };
    clickHeader(*d);
    clickItem(*d, 3);
    game->step();
    size_t events = 0;
    for (const auto& h : screen->heard) events += h.name == "click_dropdown" && h.data.asString() == "3";
    EXPECT_EQ(events, 1u) << "the event still goes out";
    EXPECT_EQ(screen->focusHolder(), nullptr);
    screen->remove(d, true);
  }
}

TEST_F(DropDown, SetDataOnAnOpenScrolledListKeepsSomethingInSight) {
  struct Case {
    const char* what;
    int entries;
    int scroll;  // after setData
  };
  for (const Case& c : {Case{"shorter than the scroll", 2, 1}, Case{"longer", 9, 4}}) {
    SCOPED_TRACE(c.what);
    auto d = make(6);
    clickHeader(*d);
    for (int i = 0; i < 4; ++i) wheel(-1);
    ASSERT_EQ(d->currentScroll, 4);
    d->setData(FlxUIDropDownMenuCustom::makeStrIdLabelArray(names(c.entries), true));
    EXPECT_TRUE(d->isOpen());
    EXPECT_EQ(d->currentScroll, c.scroll);
    EXPECT_DOUBLE_EQ(d->list[static_cast<size_t>(c.scroll)]->y, 70) << "the first shown entry under the header";
    for (const auto& b : d->list) EXPECT_TRUE(b->visible) << "new entries show with the open list";
    d->destroy();
    EXPECT_EQ(screen->focusHolder(), nullptr) << "a destroyed dropdown lets go of the focus";
    screen->remove(d, true);
  }
}

TEST_F(DropDown, SelectingByIdOrLabel) {
  auto d = std::make_shared<FlxUIDropDownMenuCustom>(
      0, 0, FlxUIDropDownMenuCustom::DataList{{"a", "Same"}, {"b", "Same"}, {"c", "Other"}, {"", "Blank id"}});
  screen->add(d);
  struct Case {
    const char* what;
    bool byId;
    const char* value;
    const char* id;
    const char* label;
  };
  for (const Case& c : {Case{"a shared label picks the first", false, "Same", "a", "Same"},
                        Case{"by id", true, "c", "c", "Other"}, Case{"unknown id", true, "zz", "c", "Other"},
                        Case{"unknown label", false, "Nope", "c", "Other"},
                        Case{"the second of a shared label by id", true, "b", "b", "Same"},
                        Case{"a label equal to the current one", false, "Same", "b", "Same"},
                        Case{"an empty id", true, "", "", "Blank id"}}) {
    SCOPED_TRACE(c.what);
    const std::string got = c.byId ? d->setSelectedId(c.value) : d->setSelectedLabel(c.value);
    EXPECT_EQ(got, c.value);
    EXPECT_EQ(d->selectedId(), c.id);
    EXPECT_EQ(d->selectedLabel(), c.label);
    EXPECT_EQ(d->header->text->text(), c.label);
  }
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(screen->heard.empty()) << "selecting by code raises nothing";
}

TEST_F(DropDown, HidingKeepsTheListsOpenOrClosedState) {
  auto d = make(3);
  auto parent = std::make_shared<kit::SpriteGroup>();
  screen->remove(d, true);
  parent->add(d);
  screen->add(parent);
  for (bool open : {true, false}) {
    SCOPED_TRACE(open);
    d->showList(open);
    struct Hide {
      const char* how;
      std::function<void(bool)> set;
    };
    for (const Hide& h : {Hide{"setVisible", [&](bool v) { d->setVisible(v); }},
                          Hide{"through a parent group", [&](bool v) { parent->visible = v; }}}) {
      SCOPED_TRACE(h.how);
      for (bool v : {false, true}) {
        h.set(v);
        game->step();
        EXPECT_EQ(d->header->visible, v);
        EXPECT_EQ(d->dropPanel->visible, open);
        for (const auto& b : d->list) EXPECT_EQ(b->visible, open);
      }
    }
  }
}

TEST_F(DropDown, UpAndAutomaticDirections) {
  struct Case {
    const char* what;
    Dir dir;
    double y;
    bool up;
  };
  // Three entries: 60 high; with the header 80, so a list at y 640 just fits and at 641 does not.
  for (const Case& c : {Case{"down", Dir::Down, 700, false}, Case{"up", Dir::Up, 100, true},
                        Case{"automatic with room", Dir::Automatic, 640, false},
                        Case{"automatic past the bottom", Dir::Automatic, 641, true}}) {
    SCOPED_TRACE(c.what);
    auto d = make(3, 10, c.y);
    d->dropDirection = c.dir;
    d->updateButtonPositions();
    EXPECT_EQ(d->dropsUp(), c.up);
    const double top = c.up ? c.y - 60 : c.y + 20;
    EXPECT_DOUBLE_EQ(d->dropPanel->y, top);
    for (size_t k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(d->list[k]->y, top + 20.0 * static_cast<double>(k));
    screen->remove(d, true);
    d->destroy();
  }
}

TEST_F(DropDown, AnEmptyListHasNoEntriesAndAnEmptySelection) {
  auto empty = std::make_shared<FlxUIDropDownMenuCustom>(100, 50, FlxUIDropDownMenuCustom::DataList{});
  screen->add(empty);
  auto emptied = make(3, 400, 50);
  emptied->setData({});
  for (const auto& d : {empty, emptied}) {
    EXPECT_TRUE(d->list.empty());
    EXPECT_EQ(d->selectedId(), "");
    EXPECT_EQ(d->selectedLabel(), "");
    EXPECT_EQ(d->header->text->text(), "");
    EXPECT_DOUBLE_EQ(d->getPanelHeight(), 0);
    clickHeader(*d);
    EXPECT_TRUE(d->isOpen());
    wheel(-1);
    key(kit::Key::DOWN);
    EXPECT_EQ(d->currentScroll, 0);
    d->onClickItem(0);  // nothing there
    mouse->clickAt(700, 600);
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(screen->focusHolder(), nullptr);
  }
  EXPECT_TRUE(chosen.empty());
  for (const auto& h : screen->heard) EXPECT_NE(h.name, "click_dropdown");
}

TEST_F(DropDown, ScriptsReachItByName) {
  std::string error;
  kit::Value data = kit::Reflect::callStatic("editors.FlxUIDropDownMenuCustom", "makeStrIdLabelArray",
                                             {kit::Value::array({"bf", "gf", "dad"}), true}, &error);
  ASSERT_EQ(data.size(), 3u) << error;
  EXPECT_EQ(kit::Reflect::getField(data.at(2), "name").asString(), "2");
  EXPECT_EQ(kit::Reflect::getField(data.at(2), "label").asString(), "dad");

  kit::Value heardId;
  kit::Value cb = kit::Value::function([&](std::vector<kit::Value>& args) {
    heardId = args.empty() ? kit::Value() : args[0];
    return kit::Value();
  });
  kit::Value d = kit::Reflect::create("editors.FlxUIDropDownMenuCustom", {10, 20, data, cb}, &error);
  auto dd = d.as<FlxUIDropDownMenuCustom>();
  ASSERT_NE(dd, nullptr) << error;
  EXPECT_DOUBLE_EQ(dd->x, 10);
  EXPECT_EQ(kit::Reflect::getField(d, "selectedLabel").asString(), "bf");
  EXPECT_TRUE(kit::Reflect::setField(d, "selectedLabel", kit::Value("dad"), &error)) << error;
  EXPECT_EQ(kit::Reflect::getField(d, "_selectedId").asString(), "2");
  EXPECT_EQ(kit::Reflect::getField(d, "list").size(), 3u);
  EXPECT_EQ(kit::Reflect::getField(d, "dropDirection").asInt(),
            kit::Reflect::getStatic("editors.FlxUIDropDownMenuDropDirection", "Down").asInt());
  EXPECT_EQ(kit::Reflect::getStatic("editors.FlxUIDropDownMenuDropDirection", "Up").asInt(), 2);
  EXPECT_TRUE(kit::Reflect::setField(d, "dropDirection", kit::Value(9), &error));
  EXPECT_EQ(dd->dropDirection, Dir::Down) << "no such direction";
  kit::Reflect::callMethod(d, "onClickItem", {1}, &error);
  EXPECT_EQ(heardId.asString(), "1");
  kit::Reflect::callMethod(d, "setData", {kit::Value::array({kit::Value::map()})}, &error);
  EXPECT_EQ(dd->list.size(), 1u);
  EXPECT_NE(kit::Reflect::findClass("editors.FlxUIDropDownHeader"), nullptr);
  EXPECT_TRUE(kit::Reflect::classOf(d)->isA(kit::Reflect::findClass("flixel.addons.ui.FlxUI"))) << "a UI group";
  EXPECT_TRUE(kit::Reflect::setField(d, "broadcastToFlxUI", kit::Value(false), &error)) << error;
  EXPECT_FALSE(dd->broadcastToFlxUI);
  dd->destroy();
}

// The whole path with a real window: open, look, scroll, choose over a button, close.
class DropDownRun : public DropDown {
 protected:
  bool withWindow() const override { return true; }
};

TEST_F(DropDownRun, ThirtyEntriesOverAButtonByMouse) {
  int under = 0;
  auto button = std::make_shared<kit::UIButton>(100, 150, "UNDER", [&] { ++under; });
  button->resize(120, 40);
  screen->add(button);
  auto d = make(30, 100, 50);
  EXPECT_EQ(d->selectedLabel(), "entry0");

  clickHeader(*d);
  ASSERT_TRUE(d->isOpen());
  for (const auto& b : d->list) EXPECT_TRUE(b->visible);
  game->draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game->game->captureToPng(std::string(dir) + "/dropdown-open.png");

  for (int notch = 0; notch < 5; ++notch) wheel(-1);
  EXPECT_EQ(d->currentScroll, 5);
  for (size_t k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(d->list[k]->y, -99999) << k;
  EXPECT_DOUBLE_EQ(d->list[5]->y, 70);
  game->draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
    game->game->captureToPng(std::string(dir) + "/dropdown-scrolled.png");

  // Entry 9 lies over the button (y 150 to 190) now.
  ASSERT_GE(d->list[9]->y, 150);
  ASSERT_LE(d->list[9]->y + 19, 190);
  mouse->moveTo(static_cast<int>(d->list[9]->x + 30), static_cast<int>(d->list[9]->y + 9));
  game->step();
  EXPECT_EQ(d->list[9]->status, kit::TypedButton::HIGHLIGHT);
  EXPECT_EQ(d->list[9]->label->color(), 0xFFFFFFFFu) << "white over the highlight";
  EXPECT_EQ(d->list[8]->label->color(), 0xFF000000u);
  game->draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
    game->game->captureToPng(std::string(dir) + "/dropdown-hover.png");
  clickItem(*d, 9);
  EXPECT_EQ(chosen, std::vector<std::string>{"9"});
  EXPECT_EQ(d->header->text->text(), "entry9");
  EXPECT_EQ(d->selectedId(), "9");
  // The header's button raises the UI buttons' events of its own; the entries raise none.
  std::vector<testing_support::HeardEvent> fromDropdown;
  for (const auto& h : screen->heard) {
    if (h.sender == d.get()) fromDropdown.push_back(h);
    for (const auto& b : d->list) EXPECT_NE(h.sender, b.get()) << h.name;
  }
  ASSERT_EQ(fromDropdown.size(), 1u);
  EXPECT_EQ(fromDropdown[0].name, "click_dropdown");
  EXPECT_EQ(fromDropdown[0].data.asString(), "9");
  EXPECT_EQ(under, 0) << "the button under the list stays still";
  EXPECT_FALSE(d->isOpen());
  EXPECT_EQ(screen->focusHolder(), nullptr);
  game->step(1.0 / 60, 3);
  EXPECT_EQ(under, 0);

  // Opened again it starts at the first entry; a press outside closes it and reaches nothing else.
  clickHeader(*d);
  ASSERT_TRUE(d->isOpen());
  EXPECT_DOUBLE_EQ(d->list[0]->y, 70);
  mouse->pressAt(600, 400);
  EXPECT_FALSE(d->isOpen());
  mouse->releaseAt(600, 400);
  EXPECT_EQ(chosen.size(), 1u);

  // Once closed the button takes clicks again.
  mouse->clickAt(110, 180);
  EXPECT_EQ(under, 1);
}

}  // namespace
