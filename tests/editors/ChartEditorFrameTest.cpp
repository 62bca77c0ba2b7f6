// A frame of the chart editor on the built-in chart "test" at its ninth section, zoomed out once:
// saved as PNG in the build folder and checked where the grid, the hold, the labels and the shaded
// next section stand.
#include <cstdlib>

#include "editors/ChartEditorFixture.h"
#include "platform/Event.h"

namespace chart_editor_tests {
namespace {

class ChartEditorFrame : public ChartEditorTest {
 protected:
  bool withWindow() const override { return true; }
};

TEST_F(ChartEditorFrame, SectionEightZoomedOut) {
  ChartingState::curSec = 8;
  ChartingState::lastSong = "test";
  auto e = editor(testChart());
  ASSERT_EQ(ChartingState::curSec, 8);
  press(Key::Z);
  stepFor(0.5);
  EXPECT_EQ(e->zoomTxt->text(), "Zoom: 2 / 1");
  // Whole seconds print without a fraction, as the framework prints numbers.
  EXPECT_EQ(e->bpmTxt->text().rfind("16 / 42.", 0), 0u) << e->bpmTxt->text();
  EXPECT_NE(e->bpmTxt->text().find("\nSection: 8\n\nBeat: 32\n\nStep: 128\n\nBeat Snap: 16th"), std::string::npos);
  auto frame = game().draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game().game->captureToPng(std::string(dir) + "/chart-editor.png");

  // The hold under lane 1: 750 ms at 120 BPM and zoom 0.5.
  ASSERT_EQ(e->curRenderedSustains->members.size(), 1u);
  EXPECT_EQ(e->curRenderedSustains->members[0]->height, 120);
  // The "Hey!" note's label reads its type number.
  bool hey = false, marker = false;
  for (const auto& label : e->curRenderedNoteType->members) {
    if (label->text() == "2") hey = true;
    if (label->text().find("Event: Hey! (17500 ms)") == 0) marker = true;
  }
  EXPECT_TRUE(hey);
  EXPECT_TRUE(marker);
  EXPECT_GT(e->nextRenderedNotes->members.size(), 0u);
  (void)frame;
}

// Vortex editing: the receptors on the play-head with the snap indicator left of it, a new note
// under the play-head selected (greyed by the pulse) with a hold drawn down from it.
TEST_F(ChartEditorFrame, VortexPlayHeadAndASelectedHold) {
  ChartingState::curSec = 8;
  ChartingState::lastSong = "test";
  kit::G::save().data.set("chart_vortex", kit::Value(true));  // the editor takes vortex from the save
  auto e = editor(testChart());
  EXPECT_TRUE(ChartingState::vortex);
  mouse(platform::EventType::MouseMove, 1200, 700);
  const size_t before = e->_song->notes[8]->sectionNotes.size();
  press(Key::ONE);
  EXPECT_EQ(e->_song->notes[8]->sectionNotes.size(), before + 1);
  EXPECT_TRUE(e->curSelectedNote.isSet());
  press(Key::E);
  press(Key::E);
  press(Key::E);
  press(Key::DOWN);
  stepFor(0.5);
  ASSERT_TRUE(e->selectedNoteRow());
  EXPECT_EQ(e->selectedNoteRow()->sustainLength(), 375);
  EXPECT_TRUE(e->strumLineNotes->visible);
  EXPECT_TRUE(e->quant->visible);
  EXPECT_EQ(e->strumLine->y, 40);  // one snap down
  EXPECT_EQ(e->strumLineNotes->members[0]->y, 40);
  EXPECT_EQ(e->quant->x, -32);
  game().draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
    game().game->captureToPng(std::string(dir) + "/chart-editor-vortex.png");
}

}  // namespace
}  // namespace chart_editor_tests
