#pragma once
// The chart editor's tabs over a content root of the test's own: the game's assets (linked), a mod
// "fixturemod" with a custom event, a readme and a custom note type, and a small chart of two
// 4-beat sections at 120 BPM with an event row of one event and one of three.
#include <filesystem>
#include <string>

#include "core/Paths.h"
#include "editors/ChartEditorFixture.h"
#include "kit/Button.h"

namespace chart_editor_tests {

class ChartTabsTest : public ChartEditorTest {
 protected:
  void SetUp() override {
    ChartEditorTest::SetUp();
    namespace fs = std::filesystem;
    const std::string root = scratch();
    fs::create_directory_symlink(fs::absolute(gameRoot() + "assets"), root + "assets");
    write("mods/fixturemod/custom_events/Flash.txt", "Flashes the screen.\nValue 1: colour");
    write("mods/fixturemod/custom_events/readme.txt", "not an event");
    write("mods/fixturemod/custom_notetypes/Foo.lua", "-- a note type");
    brisko::Paths::setCurrentModDirectory("fixturemod");
  }
  void TearDown() override {
    brisko::Paths::setCurrentModDirectory("");
    ChartEditorTest::TearDown();
  }

  // Two 4-beat sections at 120 BPM; events at 500 ms (one) and 2500 ms (three).
  static std::shared_ptr<SongChart> fixtureChart() {
    auto chart = chartOf(120, 2);
    chart->events->emplace_back(500, "Hey!", "BF", "0.6");
    brisko::ChartEventRow three(2500, "Hey!", "a", "b");
    three.cells[1].push(kit::Value::array({kit::Value("Flash Camera"), kit::Value("c"), kit::Value("d")}));
    three.cells[1].push(kit::Value::array({kit::Value("Change Scroll Speed"), kit::Value("1.5"), kit::Value("2")}));
    chart->events->push_back(three);
    return chart;
  }

  static std::shared_ptr<kit::UIGroup> page(ChartingState& e, const std::string& name) {
    for (const auto& m : e.UI_box->members())
      if (auto g = std::dynamic_pointer_cast<kit::UIGroup>(m); g && g->name == name) return g;
    return nullptr;
  }
  // A widget of a page by its label (buttons, check boxes) or its name (steppers).
  template <class T>
  static std::shared_ptr<T> find(ChartingState& e, const std::string& pageName, const std::string& text) {
    auto p = page(e, pageName);
    if (!p) return nullptr;
    for (const auto& m : p->members()) {
      auto w = std::dynamic_pointer_cast<T>(m);
      if (!w) continue;
      if constexpr (std::is_same_v<T, kit::NumericStepper>) {
        if (w->name == text) return w;
      } else if constexpr (std::is_same_v<T, kit::Text>) {
        if (w->text() == text) return w;
      } else {
        if (w->text() == text) return w;
      }
    }
    return nullptr;
  }
  // Shows a tab and clicks a button or check box of it by its label.
  template <class T = kit::Button>
  void click(ChartingState& e, const std::string& pageName, const std::string& text) {
    e.UI_box->showTabId(pageName);
    step(1.0 / 60);
    auto w = find<T>(e, pageName, text);
    ASSERT_TRUE(w) << pageName << ": " << text;
    if constexpr (std::is_same_v<T, kit::CheckBox>)
      clickOn(*w->button);
    else
      clickOn(*w);
  }
};

}  // namespace chart_editor_tests
