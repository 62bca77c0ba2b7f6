// The chart editor's section operations on a chart alone: start times, copy / paste with its shift
// and its handles, clear, swap, mirror, duet and "copy last section".
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "editors/ChartSections.h"

namespace {

using brisko::ChartEventRow;
using brisko::ChartNoteRow;
using brisko::SongChart;
using kit::Value;

// Runs the section operations on small charts built in memory, with no editor or screen. The
// helpers add rows to a chart by absolute song time and read back single columns, so each test can
// compare plain lists of times or lanes. At 120 BPM a step is 60000 / 120 / 4 = 125 ms and a
// four-beat section 16 steps, or 2000 ms, so section n starts at n * 2000. The tempo is handed to
// the paste and copy calls as this step length, which has to agree with the chart's own BPM for
// the expected shifts to hold.
constexpr double kStep = 125;  // 120 BPM

// `sections` sections of 4 beats at 120 BPM (2000 ms each).
SongChart chartOf(int sections, double bpm = 120) {
  SongChart chart;
  chart.bpm = bpm;
  // The chart's BPM has to be set before this loop, because an appended section takes its tempo
  // from the chart.
  for (int i = 0; i < sections; ++i) brisko::appendSection(chart);
  // The event list is optional, and event() and eventTimes() dereference it without asking, so
  // every chart built here gets an empty one.
  chart.events = std::vector<ChartEventRow>{};
  return chart;
}

void note(SongChart& chart, int sec, double time, int lane, double sustain = 0, const char* type = "") {
  // The time is absolute song time and is not checked against the section's span. The section must
  // exist and must not be null.
  chart.notes[static_cast<size_t>(sec)]->sectionNotes.emplace_back(time, lane, sustain, Value(type));
}

void event(SongChart& chart, double time, const std::string& name = "Hey!") {
  chart.events->emplace_back(time, name, "1", "2");
}

std::vector<double> times(const SongChart& chart, int sec) {
  std::vector<double> out;
  for (const auto& row : chart.notes[static_cast<size_t>(sec)]->sectionNotes) out.push_back(row.strumTime());
  return out;
}

std::vector<int> lanes(const SongChart& chart, int sec) {
  std::vector<int> out;
  for (const auto& row : chart.notes[static_cast<size_t>(sec)]->sectionNotes) out.push_back(row.lane());
  return out;
}

std::vector<double> eventTimes(const SongChart& chart) {
  std::vector<double> out;
  for (const auto& row : *chart.events) out.push_back(row.strumTime());
  return out;
}

// At 100 BPM a beat lasts 600 ms and a section 2400 ms. With section 1 at 200 BPM, section 2
// starts at 2400 + 1200 = 3600. A tempo that is zero, negative, infinite or NaN is ignored, which
// gives 2 * 2400 = 4800. An index past the end stops at the chart's end, 3 * 2400 = 7200.
TEST(ChartSections, StartTimes) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::optional<double> changedBpm;  // section 1's tempo change, none: no change
    int index;
    double start;
  } cases[] = {
      {"index 0", std::nullopt, 0, 0},
      {"negative index", std::nullopt, -2, 0},
      {"one section", std::nullopt, 1, 2400},
      {"past the last section", std::nullopt, 9, 7200},
      {"section 1 at 200 BPM", 200.0, 2, 3600},
      {"tempo 0 keeps 100", 0.0, 2, 4800},
      {"negative tempo keeps 100", -5.0, 2, 4800},
      {"infinite tempo keeps 100", inf, 2, 4800},
      {"NaN tempo keeps 100", nan, 2, 4800},
  };
  for (const Case& c : cases) {
    SongChart chart = chartOf(3, 100);
    if (c.changedBpm) {
      chart.notes[1]->changeBPM = true;
      chart.notes[1]->bpm = *c.changedBpm;
    }
    EXPECT_DOUBLE_EQ(brisko::chartSectionStart(chart, c.index), c.start) << c.what;
  }
  // Unset beats count 4; a missing section adds nothing.
  SongChart chart = chartOf(3, 120);
  // Section 0 still counts 2000 ms, the null section 1 counts 0 and section 2 counts 2000, so the
  // end lies at 4000.
  chart.notes[0]->sectionBeats.reset();
  chart.notes[1] = nullptr;
  EXPECT_DOUBLE_EQ(brisko::chartSectionStart(chart, 3), 4000);
}

// The shift is the distance between the two sections: from 2 to 5 is 3 * 2000 = 6000 ms, so 4500
// becomes 10500 and 4600 becomes 10600. Pasted events go to the end of the list and are not sorted
// in, which the expected event order relies on.
TEST(ChartSections, CopyAndPaste) {
  struct Case {
    const char* what;
    int from, to, pastes;
    bool notes, events;
    std::vector<double> targetTimes;  // the target section's note times afterwards
    std::vector<double> events_;      // every event time afterwards
  } cases[] = {
      {"section 2 into 5 shifts 6000 ms", 2, 5, 1, true, true, {10500}, {4600, 6000, 10600}},
      {"into the copied section, twice", 2, 2, 2, true, true, {4500, 4500, 4500}, {4600, 6000, 4600, 4600}},
      {"notes only", 2, 3, 1, true, false, {6500}, {4600, 6000}},
      {"events only", 2, 3, 1, false, true, {}, {4600, 6000, 6600}},
      {"neither", 2, 3, 1, false, false, {}, {4600, 6000}},
  };
  for (const Case& c : cases) {
    SongChart chart = chartOf(6);
    note(chart, 2, 4500, 1, 0, "Hurt Note");
    event(chart, 4600);
    event(chart, 6000);  // the next section's start: not in section 2's span
    // The copy is taken once, before the pastes. Pasting twice into section 2 itself therefore
    // gives three notes, not four: the second paste does not pick up the rows of the first.
    const auto copied = brisko::copySection(chart, 2);
    for (int i = 0; i < c.pastes; ++i)
      EXPECT_TRUE(brisko::pasteSection(chart, c.to, copied, c.notes, c.events, kStep)) << c.what;
    EXPECT_EQ(times(chart, c.to), c.targetTimes) << c.what;
    EXPECT_EQ(eventTimes(chart), c.events_) << c.what;
  }
  // Nothing copied: nothing to paste, and no redraw.
  SongChart chart = chartOf(2);
  // The return value tells whether anything was pasted. Copying an empty section and never having
  // copied at all must both answer false.
  EXPECT_FALSE(brisko::pasteSection(chart, 1, brisko::copySection(chart, 0), true, true, kStep));
  EXPECT_FALSE(brisko::pasteSection(chart, 1, brisko::SectionCopyBuffer(), true, true, kStep));
}

TEST(ChartSections, TheCopyHoldsTheChartsRows) {
  SongChart chart = chartOf(4);
  note(chart, 0, 100, 1);
  note(chart, 0, 200, 2);
  note(chart, 0, 300, 3);
  event(chart, 100);
  // Notes are held as handles to places in the section's list, events as values. Whoever removes
  // rows therefore has to tell the copy, while edits and appends need no call.
  auto copied = brisko::copySection(chart, 0);
  auto& rows = chart.notes[0]->sectionNotes;
  // Edited after the copy: the new values are pasted.
  rows[0].cells[2] = Value(250.0);
  // Appends never move the copied rows.
  note(chart, 0, 1900, 7);
  // The middle row is deleted: it still pastes, and the row behind it keeps its handle.
  copied.rowRemoved(0, 1, rows[1]);
  rows.erase(rows.begin() + 1);
  // This is the former third row, now at index 1. Its edit shows up as pasted[2], so the handle
  // did follow it.
  rows[1].cells[3] = Value("Hey!");
  // The copied event was copied at once: editing it later changes nothing pasted.
  (*chart.events)[0].cells[1][0][1] = Value("edited");
  ASSERT_TRUE(brisko::pasteSection(chart, 1, copied, true, true, kStep));
  const auto& pasted = chart.notes[1]->sectionNotes;
  ASSERT_EQ(pasted.size(), 3u);
  EXPECT_EQ(pasted[0].sustainLength(), 250);
  // The deleted row's 200 ms plus the shift of one 2000 ms section.
  EXPECT_EQ(pasted[1].strumTime(), 2200);
  EXPECT_EQ(pasted[1].lane(), 2);
  EXPECT_EQ(pasted[2].noteType(), "Hey!");
  EXPECT_EQ(chart.events->back().value1(0), "1");
  // A cleared section keeps its rows in the copy as they were.
  copied.sectionCleared(0, rows);
  brisko::clearSection(chart, 0, true, false);
  ASSERT_TRUE(brisko::pasteSection(chart, 0, copied, true, false, kStep));
  // Pasting into the copied section shifts by 0. The note at 1900 was cleared and never copied, so
  // it does not come back.
  EXPECT_EQ(times(chart, 0), (std::vector<double>{100, 200, 300}));
}

// Section 1 spans 2000 to 4000 with the end left out: the events at 2000 and 3999 go, the one at
// 4000 stays. The returned numbers are the removed rows' indices in the list before the removal,
// and are empty when events are not cleared.
TEST(ChartSections, Clear) {
  struct Case {
    bool notes, events;
    size_t notesLeft;
    std::vector<double> eventsLeft;
    std::vector<size_t> removed;
  } cases[] = {
      {true, true, 0, {1000, 4000}, {1, 2}},
      {true, false, 0, {1000, 2000, 3999, 4000}, {}},
      {false, true, 1, {1000, 4000}, {1, 2}},
  };
  for (const Case& c : cases) {
    SongChart chart = chartOf(3);
    note(chart, 1, 2500, 0);
    for (double t : {1000.0, 2000.0, 3999.0, 4000.0}) event(chart, t);
    const auto removed = brisko::clearSection(chart, 1, c.notes, c.events);
    EXPECT_EQ(chart.notes[1]->sectionNotes.size(), c.notesLeft);
    EXPECT_EQ(eventTimes(chart), c.eventsLeft);
    EXPECT_EQ(removed, c.removed);
  }
}

// Swap moves a lane to the other group of four, so 2 becomes 6 and 7 becomes 3. Mirror reverses
// within a group: 0 becomes 3 and 6 becomes 5. Both undo themselves when run twice. Duet appends a
// swapped copy of every row, so a second run doubles the eight rows to sixteen.
TEST(ChartSections, LaneOperations) {
  using Op = std::function<void(SongChart&)>;
  struct Case {
    const char* what;
    Op op;
    std::vector<int> once, twice;
  } cases[] = {
      {"swap", [](SongChart& c) { brisko::swapSection(c, 0); }, {6, 2, 4, 3}, {2, 6, 0, 7}},
      {"mirror", [](SongChart& c) { brisko::mirrorSection(c, 0); }, {1, 5, 3, 4}, {2, 6, 0, 7}},
      {"duet", [](SongChart& c) { brisko::duetSection(c, 0); },
       {2, 6, 0, 7, 6, 2, 4, 3},
       {2, 6, 0, 7, 6, 2, 4, 3, 6, 2, 4, 3, 2, 6, 0, 7}},
  };
  for (const Case& c : cases) {
    SongChart chart = chartOf(1);
    for (int lane : {2, 6, 0, 7}) note(chart, 0, 100, lane, 50, "Hurt Note");
    c.op(chart);
    EXPECT_EQ(lanes(chart, 0), c.once) << c.what;
    c.op(chart);
    EXPECT_EQ(lanes(chart, 0), c.twice) << c.what;
    for (const auto& row : chart.notes[0]->sectionNotes) {
      EXPECT_EQ(row.strumTime(), 100) << c.what;
      EXPECT_EQ(row.sustainLength(), 50) << c.what;
      EXPECT_EQ(row.noteType(), "Hurt Note") << c.what;
    }
  }
}

// The target is the larger of the section and the count, and the source lies count sections before
// it. Count 5 in section 2 gives target 5 and source 0; count -1 in section 3 reads section 4 and
// shifts by -2000, so 8800 becomes 6800. A refused copy leaves the chart as it was.
TEST(ChartSections, CopyLastSection) {
  struct Case {
    const char* what;
    int sec, count;
    bool acts;
    int target;
    std::vector<double> targetTimes;
    std::vector<double> events_;
  } cases[] = {
      {"count 1 in section 3", 3, 1, true, 3, {6000, 6500}, {4100, 6100}},
      {"count 5 in section 2: section 0 into 5, no events", 2, 5, true, 5, {10050}, {4100}},
      {"count -1 in section 3: section 4 into 3", 3, -1, true, 3, {6000, 6800}, {4100, 8200, 6200}},
      {"count 0", 3, 0, false, 3, {6000}, {4100}},
      {"target past the chart", 2, 9, false, 2, {4500}, {4100}},
      {"source past the chart", 5, -1, false, 5, {}, {4100}},
  };
  for (const Case& c : cases) {
    SongChart chart = chartOf(6);
    note(chart, 0, 50, 1);
    note(chart, 2, 4500, 2);
    note(chart, 3, 6000, 3);
    note(chart, 4, 8800, 4);
    event(chart, 4100);
    // Only the backward copy gets an event in section 4, its source.
    if (c.count == -1 && c.sec == 3) event(chart, 8200);
    EXPECT_EQ(brisko::copyLastSection(chart, c.sec, c.count, kStep), c.acts) << c.what;
    EXPECT_EQ(times(chart, c.target), c.targetTimes) << c.what;
    EXPECT_EQ(eventTimes(chart), c.events_) << c.what;
  }
  // A one-beat target: the copies land inside the source's span and are still copied once.
  SongChart chart = chartOf(2);
  // The shift follows the target's length: 1 beat is 4 steps of 125 ms, so the events move by 500
  // and not by 2000. The copies at 600 and 800 still lie in the source's 0 to 2000.
  chart.notes[1]->sectionBeats = 1;
  event(chart, 100);
  event(chart, 300);
  ASSERT_TRUE(brisko::copyLastSection(chart, 1, 1, kStep));
  EXPECT_EQ(eventTimes(chart), (std::vector<double>{100, 300, 600, 800}));
}

TEST(ChartSections, NewSectionsAndClearingEveryNote) {
  SongChart chart = chartOf(0, 150);
  brisko::appendSection(chart);
  brisko::appendSection(chart, 3);
  ASSERT_EQ(chart.notes.size(), 2u);
  EXPECT_EQ(chart.notes[0]->beats(), 4);
  EXPECT_EQ(chart.notes[1]->beats(), 3);
  EXPECT_EQ(chart.notes[0]->bpm, 150);
  EXPECT_TRUE(chart.notes[0]->mustHitSection);
  EXPECT_FALSE(chart.notes[0]->changeBPM);
  EXPECT_TRUE(chart.notes[0]->sectionNotes.empty());
  note(chart, 0, 10, 1);
  note(chart, 1, 2000, 2);
  event(chart, 10);
  chart.notes[1]->gfSection = true;
  // Removes the note rows only: the sections, their flags and the events stay.
  brisko::clearAllNotes(chart);
  EXPECT_EQ(chart.notes.size(), 2u);
  EXPECT_TRUE(chart.notes[0]->sectionNotes.empty() && chart.notes[1]->sectionNotes.empty());
  EXPECT_TRUE(chart.notes[1]->gfSection);
  EXPECT_EQ(chart.events->size(), 1u);
}

}  // namespace
