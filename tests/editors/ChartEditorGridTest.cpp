// The chart editor's grid: the grids of the current and next section with their lines, note
// sprites (rows normalised as they are drawn), holds, event markers and their labels, section start
// times, the selection by sprite, the attached labels, and what a rebuild leaves behind.
#include <cmath>
#include <limits>

#include "editors/ChartEditorFixture.h"
#include "kit/Graphic.h"

namespace chart_editor_tests {
namespace {

using brisko::ChartEventRow;
using brisko::ChartNoteRow;
using brisko::NotePtr;

// Builds an event row: its time, then a list of entries, each a name with two values. The first
// entry is "Hey!" and all further ones are "Flash Camera", so three entries give one "Hey!" and
// two others.
ChartEventRow eventRow(double time, int entries) {
  kit::Value list = kit::Value::array();
  for (int i = 0; i < entries; ++i)
    list.push(kit::Value::array({kit::Value(i == 0 ? "Hey!" : "Flash Camera"), kit::Value("v1"), kit::Value("v2")}));
  return ChartEventRow(std::vector<kit::Value>{kit::Value(time), list});
}

// A cell is 40 pixels: nine columns make 360, and 4 beats of 4 steps make 16 rows or 640. The next
// section's grid begins where this one ends.
TEST_F(ChartEditorTest, GridSizeFollowsZoomAndBeats) {
  auto e = editor(chartOf(120, 3));
  EXPECT_EQ(e->gridBG->width, 360);
  EXPECT_EQ(e->gridBG->height, 640);
  EXPECT_EQ(e->nextGridBG->y, 640);
  // Setting the index alone changes nothing on screen; updateZoom applies it. Index 0 is a quarter
  // of the size, 640 / 4 = 160, and is labelled "4 / 1".
  e->curZoom = 0;
  e->updateZoom();
  EXPECT_EQ(e->gridBG->height, 160);
  EXPECT_EQ(e->zoomTxt->text(), "Zoom: 4 / 1");
  e->curZoom = 3;
  e->updateZoom();
  EXPECT_EQ(e->zoomTxt->text(), "Zoom: 1 / 2");
  // The checker: the top-left cell in the first colour, its neighbours in the second.
  const auto& bitmap = e->gridBG->graphic()->bitmap;
  // Pixels 5 and 45 lie on either side of the cell edge at 40, so the four points fall in four
  // different cells.
  EXPECT_EQ(bitmap->getPixel32(5, 5), 0xFFE7E6E6u);
  EXPECT_EQ(bitmap->getPixel32(45, 5), 0xFFD9D5D5u);
  EXPECT_EQ(bitmap->getPixel32(5, 45), 0xFFD9D5D5u);
  EXPECT_EQ(bitmap->getPixel32(45, 45), 0xFFE7E6E6u);
}

TEST_F(ChartEditorTest, TheLastSectionHasNoNextGridAndSeparatorsShowOnlyInVortex) {
  auto e = editor(chartOf(120, 22));  // 22 sections and the added one: past the 42.7 s instrumental
  // Counting from 0, index 22 is the added twenty-third section and so the last one.
  e->changeSection(22);
  // With no section to follow, the next grid shrinks to a single pixel at the lower edge of the
  // current one, and its beat count is 0.
  EXPECT_EQ(e->nextGridBG->width, 1);
  EXPECT_EQ(e->nextGridBG->height, 1);
  EXPECT_EQ(e->nextGridBG->y, e->gridBG->height);
  EXPECT_EQ(e->lastSecBeatsNext, 0);
  ASSERT_EQ(e->gridLayer->members.size(), 4u);  // next grid, grid, the two lines: no shade
  EXPECT_EQ(e->gridLayer->members[2]->height, e->gridBG->height);
  // One line stands at 40, between the event column and the lanes, the other at 200, after four
  // lanes: 40 + 4 * 40.
  EXPECT_EQ(e->gridLayer->members[2]->x, 200);
  EXPECT_EQ(e->gridLayer->members[3]->x, 40);

  e->changeSection(2);
  EXPECT_EQ(e->lastSecBeatsNext, 4);
  // The shade takes index 2 and moves the lines on by one, so the indices used here depend on the
  // order in which the layer is filled.
  ASSERT_EQ(e->gridLayer->members.size(), 5u);  // with the shade
  EXPECT_DOUBLE_EQ(e->gridLayer->members[2]->alpha(), 0.4);
  // With a next section the line runs through both grids, 2 * 640.
  EXPECT_EQ(e->gridLayer->members[3]->height, 1280);

  ChartingState::vortex = true;
  // The flag is only read when the layer is built, so the separators appear after this call.
  e->reloadGridLayer();
  ASSERT_EQ(e->gridLayer->members.size(), 8u);
  for (int i = 0; i < 3; ++i) {
    // One separator for each beat after the first: four steps of 40 pixels put them at 160, 320
    // and 480.
    EXPECT_EQ(e->gridLayer->members[4 + i]->y, 160.0 * (i + 1));
    EXPECT_EQ(e->gridLayer->members[4 + i]->height, 1);
  }
}

// Drawing rewrites the rows in the chart itself. The type number 2 becomes its name "Hey!", an
// empty type and the unknown number 99 lose their cell, and an unknown name stays and is labelled
// "?".
TEST_F(ChartEditorTest, DrawingASectionNormalisesItsRows) {
  auto chart = chartOf(120, 2);
  // The editor works on this same chart, so the reference shows what it changed. It refers into
  // the section object, which stays where it is even if the editor appends sections.
  auto& rows = chart->notes[0]->sectionNotes;
  rows.emplace_back(std::vector<kit::Value>{kit::Value(1000.0), kit::Value(5), kit::Value(0), kit::Value(2)});
  rows.emplace_back(std::vector<kit::Value>{kit::Value(1000.0), kit::Value(6), kit::Value(0), kit::Value("")});
  rows.emplace_back(std::vector<kit::Value>{kit::Value(1000.0), kit::Value(7), kit::Value(0), kit::Value(99)});
  rows.emplace_back(std::vector<kit::Value>{kit::Value(1500.0), kit::Value(1), kit::Value(0), kit::Value("Mystery")});
  auto e = editor(chart);
  EXPECT_EQ(rows[0].cell(3).asString(), "Hey!");
  EXPECT_EQ(rows[1].cells.size(), 3u);
  EXPECT_EQ(rows[2].cells.size(), 3u);
  std::vector<std::string> labels;
  for (const auto& l : e->curRenderedNoteType->members) labels.push_back(l->text());
  // Only the first and the last row keep a type, so there are two labels for four notes.
  EXPECT_EQ(labels, (std::vector<std::string>{"2", "?"}));
  // Lane 5 of the player's section is the opponent's.
  EXPECT_FALSE(e->curRenderedNotes->members[0]->mustPress);
  EXPECT_TRUE(e->curRenderedNotes->members[3]->mustPress);
  // Lane 5 comes after the event column: (5 + 1) * 40 = 240. At 120 BPM a step is 125 ms, so 1000
  // ms is 8 steps or 320 pixels.
  EXPECT_EQ(e->curRenderedNotes->members[0]->x, 240);
  EXPECT_EQ(e->curRenderedNotes->members[0]->y, 320);
}

// Lanes are counted from the side that owns the section. When the next section belongs to the
// other side, its notes move by four lanes so that they line up with the current grid.
TEST_F(ChartEditorTest, NextSectionNotesStandOnTheSideThatOwnsThem) {
  auto chart = chartOf(120, 3);
  chart->notes[1]->mustHitSection = false;
  chart->notes[1]->sectionNotes.emplace_back(2000.0, 1, 0.0);
  chart->notes[1]->sectionNotes.emplace_back(2500.0, 5, 250.0);
  auto e = editor(chart);
  ASSERT_EQ(e->nextRenderedNotes->members.size(), 2u);
  // Lane 1 would stand at 80 and moves right by 160 to 240; lane 5 would stand at 240 and moves
  // left to 80.
  EXPECT_EQ(e->nextRenderedNotes->members[0]->x, 240);
  EXPECT_EQ(e->nextRenderedNotes->members[1]->x, 80);
  EXPECT_EQ(e->nextRenderedNotes->members[0]->y, 640);
  EXPECT_DOUBLE_EQ(e->nextRenderedNotes->members[0]->alpha(), 0.6);
  // Only the second note has a length, so only one bar is drawn.
  EXPECT_EQ(e->nextRenderedSustains->members.size(), 1u);
  EXPECT_TRUE(e->curRenderedNoteType->members.empty());
  // The same side: no move.
  chart->notes[1]->mustHitSection = true;
  // Changing the section's owner shows on screen only after the grid is rebuilt.
  e->updateGrid();
  EXPECT_EQ(e->nextRenderedNotes->members[0]->x, 80);
}

TEST_F(ChartEditorTest, HoldBars) {
  auto chart = chartOf(120, 2);  // a step is 125 ms
  for (double sustain : {0.0, 3.0, 125.0}) chart->notes[0]->sectionNotes.emplace_back(0.0, 2, sustain);
  auto e = editor(chart);
  // Three notes but two bars: a length of 0 draws none.
  ASSERT_EQ(e->curRenderedSustains->members.size(), 2u);
  // The 3 ms hold would be about one pixel of length, yet its bar keeps a height of 40 so that it
  // can be seen. The hold of one full step measures 60.
  EXPECT_EQ(e->curRenderedSustains->members[0]->height, 40);
  EXPECT_EQ(e->curRenderedSustains->members[1]->height, 60);
  // Lane 2 begins at 120; half a cell further and back by half the bar's width of 8 centres the
  // bar in the lane. It starts 20 pixels down, at the middle of the note.
  EXPECT_EQ(e->curRenderedSustains->members[1]->x, 120 + 20 - 4);
  EXPECT_EQ(e->curRenderedSustains->members[1]->y, 20);
  EXPECT_EQ(e->curRenderedSustains->members[1]->width, 8);
}

// A section takes in its start time but not its end, so the event at 2000 ms belongs to the next
// section alone. The row without a time is drawn nowhere.
TEST_F(ChartEditorTest, EventMarkersAndTheirLabels) {
  auto chart = chartOf(120, 3);
  chart->events->push_back(eventRow(500, 1));
  chart->events->push_back(eventRow(1000, 3));
  chart->events->push_back(eventRow(2000, 1));                                // the next section's start
  chart->events->push_back(ChartEventRow(std::vector<kit::Value>{kit::Value(), kit::Value::array()}));  // no time
  auto e = editor(chart);
  ASSERT_EQ(e->curRenderedNotes->members.size(), 2u);
  ASSERT_EQ(e->curRenderedNoteType->members.size(), 2u);
  const auto& one = e->curRenderedNoteType->members[0];
  const auto& three = e->curRenderedNoteType->members[1];
  EXPECT_EQ(one->text(), "Event: Hey! (500 ms)\nValue 1: v1\nValue 2: v2");
  // A single event is labelled with its time and values; a row of several gives only their number
  // and names.
  EXPECT_EQ(three->text(), "3 Events:\nHey!, Flash Camera, Flash Camera");
  EXPECT_EQ(three->yAdd - one->yAdd, 8);
  EXPECT_EQ(one->xAdd, -410);
  // A note sprite with lane -1 marks an event and stands in the leftmost column. Code that walks
  // the rendered notes has to tell the two apart by this.
  EXPECT_EQ(e->curRenderedNotes->members[0]->noteData, -1);
  EXPECT_EQ(e->curRenderedNotes->members[0]->x, 0);
  ASSERT_EQ(e->nextRenderedNotes->members.size(), 1u);
  EXPECT_DOUBLE_EQ(e->nextRenderedNotes->members[0]->alpha(), 0.6);
  EXPECT_EQ(e->nextRenderedNotes->members[0]->y, 640);
}

// The start is the summed length of all sections before curSec + add, each at the tempo then in
// force. At 100 BPM a section of 4 beats lasts 2400 ms, at 200 BPM 1200 ms, so section 2 starts at
// 2400 + 1200 = 3600.
TEST_F(ChartEditorTest, SectionStartTimes) {
  struct Case {
    const char* what;
    double changedBpm;
    int sec;
    int add;
    double want;
  };
  const Case cases[] = {
      {"first section", 200, 0, 0, 0},
      {"next of the first", 200, 0, 1, 2400},
      {"tempo change in section 1", 200, 2, 0, 3600},
      {"a change without a tempo keeps the tempo", 0, 2, 0, 4800},
      {"a negative tempo too", -50, 2, 1, 7200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto chart = chartOf(100, 4);
    // The change is flagged in every case, so a tempo of 0 or below has to be turned down by its
    // value. Section 2 then starts at 2 * 2400 = 4800.
    chart->notes[1]->changeBPM = true;
    chart->notes[1]->bpm = c.changedBpm;
    auto e = editor(chart);
    ChartingState::curSec = c.sec;
    EXPECT_DOUBLE_EQ(e->sectionStartTime(c.add), c.want);
    e->updateGrid();
    // A tempo of 0 taken over as it is would make the step length infinite, and positions on the
    // grid are worked out from that length.
    EXPECT_TRUE(std::isfinite(brisko::Conductor::stepCrochet));
    EXPECT_GT(brisko::Conductor::stepCrochet, 0);
  }
}

// Two identical rows lie under one sprite position. Selecting skips the row already selected, so
// repeated clicks go from 0 to 1 and back to 0 and both can be reached.
TEST_F(ChartEditorTest, SelectingPassesOverTheSelectedRow) {
  auto chart = chartOf(120, 2);
  chart->notes[0]->sectionNotes.emplace_back(500.0, 2, 0.0);
  chart->notes[0]->sectionNotes.emplace_back(500.0, 2, 0.0);
  chart->events->push_back(eventRow(1000, 3));
  auto e = editor(chart);
  // A pointer of its own keeps the sprite alive through the calls below, even if the grid is
  // rebuilt in between.
  const NotePtr note = e->curRenderedNotes->members[0];
  e->selectNote(*note);
  EXPECT_EQ(e->curSelectedNote.index, 0u);
  e->selectNote(*note);
  EXPECT_EQ(e->curSelectedNote.index, 1u);
  e->selectNote(*note);
  EXPECT_EQ(e->curSelectedNote.index, 0u);
  EXPECT_TRUE(e->curSelectedNote.isNote());

  // Event markers come after the notes in the list, so the marker follows the two notes at index
  // 2.
  const NotePtr marker = e->curRenderedNotes->members[2];
  ASSERT_EQ(marker->noteData, -1);
  e->selectNote(*marker);
  EXPECT_TRUE(e->curSelectedNote.isEvent());
  // Selecting a row of three events picks its last entry, index 2.
  EXPECT_EQ(e->curEventSelected, 2);
}

// The selection is a handle: rows added behind it leave it on its row; deleting its row clears it.
TEST_F(ChartEditorTest, TheSelectionSurvivesRowsAddedAndGoesWithItsRow) {
  auto e = editor(chartOf(120, 2));
  e->addNote(250.0, 1, 0);
  const auto selected = e->curSelectedNote;
  // A hundred more rows make the vector reallocate, which would leave a pointer to the selected
  // row dangling. The handle stores section and index instead and is looked up anew.
  for (int i = 0; i < 100; ++i) e->_song->notes[0]->sectionNotes.emplace_back(1000.0 + i, 3, 0.0);
  e->curSelectedNote = selected;
  ASSERT_NE(e->selectedNoteRow(), nullptr);
  EXPECT_EQ(e->selectedNoteRow()->strumTime(), 250);
  e->changeNoteSustain(40);
  EXPECT_EQ(e->_song->notes[0]->sectionNotes[0].sustainLength(), 40);

  // Deleting a row before it keeps it on its row.
  e->addNote(1500.0, 0, 0);
  // Row 0 is the note at 250 ms and the added ones follow from 1000 ms on, so index 50 is the row
  // at 1049 ms.
  e->curSelectedNote = {brisko::ChartRowRef::Kind::Note, 0, 50};
  // With row 0 gone the chosen row moves to index 49, and the handle has to be lowered with it, or
  // it would point at 1050 ms.
  e->deleteNote(*e->curRenderedNotes->members[0]);
  ASSERT_NE(e->selectedNoteRow(), nullptr);
  EXPECT_EQ(e->selectedNoteRow()->strumTime(), 1049);
  // Deleting its row clears it.
  for (const auto& n : e->curRenderedNotes->members)
    if (n->strumTime == 1049) {
      e->deleteNote(*n);
      // The walk must end here, as the deletion can rebuild the very list the loop is running
      // over.
      break;
    }
  EXPECT_FALSE(e->curSelectedNote.isSet());
}

// Each rebuild frees what the last one made; the graphic cache does not grow with rebuilds.
TEST_F(ChartEditorTest, RebuildsFreeTheirSpritesAndLabels) {
  auto chart = testChart();
  ChartingState::curSec = 8;
  ChartingState::lastSong = "test";
  auto e = editor(chart);
  // Notes are watched through weak pointers, which do not keep them alive, so they expire once the
  // editor lets go of them. The labels are held on purpose, so that their state after the rebuild
  // can be read.
  std::vector<std::weak_ptr<brisko::Note>> notes;
  std::vector<std::shared_ptr<brisko::AttachedFlxText>> labels;
  for (const auto& n : e->curRenderedNotes->members) notes.push_back(n);
  for (const auto& l : e->curRenderedNoteType->members) labels.push_back(l);
  ASSERT_FALSE(labels.empty());
  step(1.0 / 60);
  // Counted after one frame and again with section 8 showing, so both numbers belong to the same
  // view.
  const size_t cached = kit::G::bitmap().size();
  for (int i = 0; i < 10; ++i) {
    e->updateGrid();
    e->reloadGridLayer();
    e->changeSection(9);
    e->changeSection(8);
    step(1.0 / 60);
  }
  for (const auto& n : notes) EXPECT_TRUE(n.expired());
  for (const auto& l : labels) {
    EXPECT_FALSE(l->exists);
    EXPECT_EQ(l->sprTracker, nullptr);
  }
  // The slack of two is a fixed amount; a single graphic left behind in each of the ten rounds
  // would exceed it.
  EXPECT_LE(kit::G::bitmap().size(), cached + 2);
}

// Without a sprite to follow, the label keeps its own place and opacity even though offsets are
// set. With one it takes the sprite's position plus the offsets, 100 - 8 = 92 and 50 + 4 = 54,
// along with its opacity and angle.
TEST(AttachedFlxTextTest, FollowsItsSpriteOnlyWhenTracking) {
  auto sprite = std::make_shared<kit::Sprite>(100, 50);
  sprite->setAlpha(0.4);
  sprite->angle = 90;
  auto label = std::make_shared<brisko::AttachedFlxText>(7, 9, 0, std::string("x"));
  label->xAdd = -8;
  label->yAdd = 4;
  label->update(1.0 / 60);
  EXPECT_EQ(label->x, 7);
  EXPECT_EQ(label->y, 9);
  EXPECT_DOUBLE_EQ(label->alpha(), 1);
  label->sprTracker = sprite;
  label->update(1.0 / 60);
  EXPECT_EQ(label->x, 92);
  EXPECT_EQ(label->y, 54);
  EXPECT_DOUBLE_EQ(label->alpha(), 0.4);
  EXPECT_EQ(label->angle, 90);
  EXPECT_TRUE(label->visible);

  brisko::AttachedFlxText plain;
  EXPECT_EQ(plain.x, 0);
  EXPECT_EQ(plain.size(), 8);
  EXPECT_TRUE(plain.embedded());
  EXPECT_EQ(plain.xAdd, 0);
  EXPECT_EQ(plain.sprTracker, nullptr);

  // Creates the label by its registered name; the arguments are x, y, width, text and size, in the
  // order of the constructor.
  auto made = kit::Reflect::create("editors.AttachedFlxText", {kit::Value(1), kit::Value(2), kit::Value(50),
                                                               kit::Value("hi"), kit::Value(12)});
  auto text = made.as<brisko::AttachedFlxText>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "hi");
  EXPECT_EQ(text->size(), 12);
}

}  // namespace
}  // namespace chart_editor_tests

namespace chart_editor_tests {
namespace {

// A chart is a stranger's file: odd beat counts, times, lanes and holds open and play without harm.
TEST_F(ChartEditorTest, OddChartValuesStayWithinTheScreen) {
  struct Case {
    const char* what;
    double beats;
  };
  // The beat count sets the grid's height: the huge one would ask for an impossible bitmap, while
  // the negative and the tiny one would leave no row at all. The result has to stay between 1 and
  // 16384 pixels.
  for (const Case& c : {Case{"huge", 1e12}, Case{"negative", -3}, Case{"not a number", std::nan("")},
                        Case{"tiny", 1e-9}}) {
    SCOPED_TRACE(c.what);
    auto chart = chartOf(120, 3);
    chart->notes[0]->sectionBeats = c.beats;
    auto& rows = chart->notes[0]->sectionNotes;
    // The rows cover a time that is not a number, a lane beyond 32 bits with an enormous hold,
    // negative values throughout, and text in place of numbers.
    rows.emplace_back(std::vector<kit::Value>{kit::Value(std::nan("")), kit::Value(2), kit::Value(0)});
    rows.emplace_back(std::vector<kit::Value>{kit::Value(100.0), kit::Value(int64_t{1} << 40), kit::Value(1e300)});
    rows.emplace_back(std::vector<kit::Value>{kit::Value(-1e300), kit::Value(-7), kit::Value(-5)});
    rows.emplace_back(std::vector<kit::Value>{kit::Value("text"), kit::Value("lane"), kit::Value("hold")});
    auto e = editor(chart);
    EXPECT_GE(e->gridBG->height, 1);
    EXPECT_LE(e->gridBG->height, 16384);
    for (const auto& bar : e->curRenderedSustains->members) EXPECT_LE(bar->height, 16384);
    press(Key::SPACE);
    stepFor(0.3);
    press(Key::D);
    press(Key::A);
    EXPECT_TRUE(std::isfinite(kit::G::sound().music->time()));
  }
}

// A lane no grid has (as far as 64 bits reach) is drawn outside the grid on its own side, never
// folded back into one of the grid's lanes by an overflowing product.
TEST_F(ChartEditorTest, LanesOutsideTheGridStayOutsideIt) {
  // The limits of 32 and 64 bits with their neighbours, where adding the event column or
  // multiplying by the cell size could wrap round, and -1 and 9 close to the grid's edges.
  const int64_t lanes[] = {std::numeric_limits<int64_t>::min(), -(int64_t{1} << 31), -(int64_t{1} << 31) + 1,
                           int64_t{1} << 31, (int64_t{1} << 31) - 1, std::numeric_limits<int64_t>::max(), -1, 9};
  auto chart = chartOf(120, 2);
  for (int64_t lane : lanes)
    chart->notes[0]->sectionNotes.emplace_back(std::vector<kit::Value>{kit::Value(100.0), kit::Value(lane), kit::Value(0)});
  auto e = editor(chart);
  ASSERT_EQ(e->curRenderedNotes->members.size(), std::size(lanes));
  // The lanes reach from 40 to 360. Lane -1 lands at (-1 + 1) * 40 = 0, left of them, and lane 9
  // at 400, right of them.
  const double gridLeft = ChartingState::GRID_SIZE, gridRight = ChartingState::GRID_SIZE * 9;
  for (size_t i = 0; i < std::size(lanes); ++i) {
    SCOPED_TRACE(lanes[i]);
    const auto& note = e->curRenderedNotes->members[i];
    ASSERT_TRUE(std::isfinite(note->x));
    if (lanes[i] < 0) EXPECT_LT(note->x, gridLeft);
    else EXPECT_GE(note->x, gridRight);
  }
}

}  // namespace
}  // namespace chart_editor_tests
