// One frame of the chart editor per tab, saved as PNG in the build folder: the fixture chart with
// an event row selected, so the tabs show a selection.
#include <cstdlib>

#include "editors/ChartEditorTabsFixture.h"

namespace chart_editor_tests {
namespace {

class ChartTabsFrame : public ChartTabsTest {
 protected:
  bool withWindow() const override { return true; }
};

TEST_F(ChartTabsFrame, EveryTab) {
  auto e = editor(fixtureChart());
  // Ctrl+click the three-event marker (events lane, 2500 ms into section 1).
  e->changeSection(1);
  step(1.0 / 60);
  clickAt(20, e->getYfromStrum(500) + 5, {Key::CONTROL});
  ASSERT_TRUE(e->curSelectedNote.isEvent());
  for (const char* tab : {"Song", "Section", "Note", "Events", "Charting"}) {
    e->UI_box->showTabId(tab);
    stepFor(0.1);
    game().draw();
    if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
      game().game->captureToPng(std::string(dir) + "/chart-editor-tab-" + tab + ".png");
    EXPECT_EQ(e->UI_box->selected_tab_id(), tab);
  }
}

}  // namespace
}  // namespace chart_editor_tests
