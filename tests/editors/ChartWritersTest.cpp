// The chart editor's "Save" and "Save Events" through a scripted save dialog: events sorted in the
// editor's own list whatever the dialog answers, the text the dialog is handed (tab-indented,
// nothing around the braces), the proposed names, a second save while one is open, and what the
// project's loader reads back from the written files. Also the autosave into the save data.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "editors/ChartEditorFixture.h"
#include "editors/ChartEditorTabsFixture.h"
#include "editors/ChartWriters.h"
#include "fixtures/actors/ActorsFixture.h"
#include "kit/Json.h"
#include "support/FilePermissions.h"
#include "support/ScriptedFileDialog.h"

namespace chart_editor_tests {
namespace {

namespace fs = std::filesystem;
using brisko::ChartEventRow;
using kit::Value;

// Drives the chart editor's two saves and its autosave, then checks what reached the dialog, the
// disk and the editor. A save sorts the chart's events and opens the dialog at once, while the
// dialog's answer arrives only with the next frame, so the tests queue an answer, save and then
// step. Sorting moves event rows, so the editor's selection, which is an index, has to be moved
// along with them. Files written here are read back through the project's own loader, and the
// comparisons are made on JSON text so that integers and floats stay distinct.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An event row named `name` at `time` (a JSON null when `time` is text: "null").
ChartEventRow eventAt(const Value& time, const std::string& name) {
  std::vector<Value> cells;
  // Only the exact text "null" is turned into a null time; other text stays text, which the sort
  // test needs for its "text" row.
  cells.push_back(time.isString() && time.asString() == "null" ? Value() : time);
  // The second cell is a list of events, each a name with two values. This row holds one such
  // event with both values empty.
  cells.push_back(Value::array({Value::array({Value(name), Value(""), Value("")})}));
  return ChartEventRow(std::move(cells));
}

std::vector<std::string> namesOf(const std::vector<ChartEventRow>& rows) {
  std::vector<std::string> out;
  // Names only the first event of each row. A row without cells gives an empty name.
  for (const auto& r : rows) out.push_back(r.eventName(0));
  return out;
}

// Adds a scripted dialog and a folder for its files to the editor fixture. Tests only queue
// answers on the dialog and read its requests; it is never passed to the editor.
class ChartWriters : public ChartEditorTest {
 protected:
  void TearDown() override {
    // The error code keeps a failed removal from throwing out of the teardown. The folder is only
    // there if a test asked for it.
    std::error_code ec;
    if (!out_.empty()) fs::remove_all(out_, ec);
    ChartEditorTest::TearDown();
  }
  // A folder of this test's own for the dialog to write into.
  fs::path out() {
    if (out_.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      // The process id and the test's name keep test processes that run side by side out of each
      // other's folders. A leftover folder of the same name is emptied first.
      out_ = fs::temp_directory_path() / ("brisko-chart-writers-" + std::to_string(::getpid()) + "-" + info->name());
      fs::remove_all(out_);
      fs::create_directories(out_);
    }
    return out_;
  }
  testing_support::ScriptedFileDialog dialog;

 private:
  fs::path out_;
};

// Runs both saves against each of the three answers. The events must be in order right after the
// save call, before any answer has arrived, and must stay so when the user cancels or the write
// fails.
TEST_F(ChartWriters, EventsAreSavedSortedAndStaySortedWhateverTheDialogSays) {
  enum class Answer { Path, Cancel, Error };
  for (Answer answer : {Answer::Path, Answer::Cancel, Answer::Error}) {
    for (bool events : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(answer)) + (events ? " events" : " chart"));
      auto e = editor(chartOf(150, 2));
      e->_song->events = std::vector<ChartEventRow>{eventAt(Value(500), "late"), eventAt(Value(100.5), "early"),
                                                    eventAt(Value(-5), "before")};
      const fs::path file = out() / (events ? "events.json" : "test.json");
      // The rounds share one folder, so a file from the Path round would otherwise make the later
      // check for "no file" fail.
      fs::remove(file);
      if (answer == Answer::Path) dialog.answerPath(file);
      if (answer == Answer::Cancel) dialog.answerCancel();
      if (answer == Answer::Error) dialog.answerError();
      // The dialog outlives the rounds and keeps its requests, so the new one is counted against
      // the number before.
      const size_t before = dialog.requests().size();
      events ? e->saveEvents() : e->saveLevel();
      ASSERT_EQ(dialog.requests().size(), before + 1);
      // The reference is held while the dialog waits, and the queued answer is only delivered by
      // the step below.
      EXPECT_TRUE(e->_file);
      const std::vector<std::string> sorted{"before", "early", "late"};
      EXPECT_EQ(namesOf(*e->_song->events), sorted);
      step(1.0 / 60);
      EXPECT_FALSE(e->_file) << "every answer drops the reference";
      EXPECT_EQ(namesOf(*e->_song->events), sorted);
      EXPECT_EQ(fs::exists(file), answer == Answer::Path);
      if (answer != Answer::Path) continue;
      auto back = brisko::Song::parseJSONshit(readFile(file));
      ASSERT_TRUE(back && back->events);
      EXPECT_EQ(namesOf(*back->events), sorted);
      // The file holds exactly the text the dialog was handed, with nothing added on the way to
      // disk.
      EXPECT_EQ(readFile(file), dialog.requests().back().text);
    }
  }
}

// Missing, null, NaN, infinite and text times all sort as 0. So the row at -1 comes first, then
// the six that count as 0 in their old order, and the row at 500 last, even behind the infinite
// one. Comparing NaN directly would give std::stable_sort or any other standard sort no valid
// order.
TEST_F(ChartWriters, TheSortIsStableAndCountsTimesThatAreNoNumbersAsZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<ChartEventRow> rows;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {{}, {}},
      {{eventAt(Value(5), "one")}, {"one"}},
      {{eventAt(Value(500), "a"), ChartEventRow(), eventAt(Value("null"), "c"), eventAt(Value(nan), "d"),
        eventAt(Value(-1), "e"), eventAt(Value(0), "f"), eventAt(Value(std::numeric_limits<double>::infinity()), "g"),
        eventAt(Value("text"), "h")},
       {"e", "", "c", "d", "f", "g", "h", "a"}},
  };
  for (const auto& c : cases) {
    SongChart chart;
    chart.events = c.rows;
    brisko::chartWriters::sortEvents(chart);
    EXPECT_EQ(namesOf(*chart.events), c.order);
  }
  // A chart without an event list must not be given an empty one by the sort.
  SongChart none;
  brisko::chartWriters::sortEvents(none);
  EXPECT_FALSE(none.events);
}

// The chart's name comes from the song title: spaces become hyphens, ASCII letters are
// lower-cased, and slashes and leading dots are dropped. "mods/../Dad Battle" keeps its inner dots
// and becomes "mods..dad-battle". A title of which nothing is left, such as "/" or "..", falls
// back to "chart". The events file has one fixed name whatever the title is.
TEST_F(ChartWriters, ProposedNames) {
  struct Case {
    std::optional<std::string> song;
    const char* chartName;
  };
  const Case cases[] = {
      {"My Big Song", "my-big-song.json"}, {"Test", "test.json"},       {std::nullopt, "chart.json"},
      {"/", "chart.json"},                 {"..", "chart.json"},        {".hidden Track", "hidden-track.json"},
      {"mods/../Dad Battle", "mods..dad-battle.json"}, {"Ünïcode Song", "Ünïcode-song.json"},
  };
  auto e = editor(chartOf(150, 1));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.song.value_or("(none)"));
    e->_song->song = c.song;
    // Each dialog is answered and stepped before the next save, because a save made while one is
    // open would be ignored.
    dialog.answerCancel();
    e->saveLevel();
    step(1.0 / 60);
    EXPECT_EQ(dialog.requests().back().proposedName, c.chartName);
    dialog.answerCancel();
    e->saveEvents();
    step(1.0 / 60);
    EXPECT_EQ(dialog.requests().back().proposedName, "events.json");
  }
}

TEST_F(ChartWriters, TheTextIsTabIndentedAndTrimmed) {
  auto e = editor(chartOf(150, 1));
  e->_song->events = std::vector<ChartEventRow>{eventAt(Value(10), "Hey!")};
  for (bool events : {false, true}) {
    dialog.answerCancel();
    events ? e->saveEvents() : e->saveLevel();
    step(1.0 / 60);
    const std::string& text = dialog.requests().back().text;
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.front(), '{');
    EXPECT_EQ(text.back(), '}');
    // Points at the first character after the first line break. Without any line break, npos + 1
    // wraps to 0, and the check for a tab then fails on the opening brace.
    const size_t line2 = text.find('\n') + 1;
    ASSERT_LT(line2 + 1, text.size());
    EXPECT_EQ(text[line2], '\t');
    // One tab and no more, so the first level is indented by a single tab.
    EXPECT_NE(text[line2 + 1], '\t');
  }
  // An empty map has no line breaks to indent and stays on one line.
  EXPECT_EQ(brisko::chartWriters::fileText(Value::map()), "{}");
}

// The document has a single key "song", and that holds a single key "events": none of the chart's
// other fields may slip into this file.
TEST_F(ChartWriters, TheEventsFileHoldsTheEventsAloneOrNull) {
  auto e = editor(chartOf(150, 2));
  e->_song->events = std::vector<ChartEventRow>{eventAt(Value(250), "Hey!")};
  dialog.answerCancel();
  e->saveEvents();
  step(1.0 / 60);
  Value doc;
  kit::JsonError err;
  ASSERT_TRUE(kit::parseJson(dialog.requests().back().text, doc, err));
  ASSERT_EQ(doc.size(), 1u);
  ASSERT_EQ(doc.get("song").size(), 1u);
  EXPECT_EQ(doc.get("song").get("events").size(), 1u);

  // Without a list the key is still written, as null, and the exact text pins the indentation of
  // both levels as well.
  e->_song->events.reset();
  dialog.answerCancel();
  e->saveEvents();
  step(1.0 / 60);
  const std::string& text = dialog.requests().back().text;
  EXPECT_EQ(text, "{\n\t\"song\": {\n\t\t\"events\": null\n\t}\n}");
  EXPECT_FALSE(e->_song->events) << "the chart gets no list by being saved";
}

// A chart as the game reads it, with keys it does not know at both levels, note types as text and
// as numbers (in a section the editor has not shown, whose rows keep their numbers), an old event
// row among the notes, and integers beside floats.
constexpr const char* kOddChart = R"({"song": {
  "song": "Round Trip", "bpm": 150, "speed": 2.5, "needsVoices": true, "player1": "bf", "player2": "dad",
  "gfVersion": "gf", "stage": "stage", "arrowSkin": "", "splashSkin": "noteSplashes",
  "mystery": {"deep": [1, 2.0, "three"]}, "chartVersion": 3,
  "notes": [
    {"sectionNotes": [[0, 1, 0], [250.5, 2, 125, "Hurt Note"], [500, 3, 0, 2], [750, -1, "Hey!", "BF", "0.6"]],
     "sectionBeats": 4, "mustHitSection": true, "bpm": 150, "lengthInSteps": 16, "comment": "kept"},
    {"sectionNotes": [], "sectionBeats": 3.5, "mustHitSection": false, "changeBPM": true, "bpm": 120.25},
    {"sectionNotes": [[5000, 3, 0, 2], [5100.5, 4, 0, 7]]}
  ],
  "events": [[1000, [["Change Character", "dad", "pico"]]], [0, [["Flash Camera", 1, 0.5]]]]
}})";

// Saves a chart with unusual content and loads it again. The expected value is taken from the
// editor's song after the save rather than from the text above, because saving has put the events
// in order.
TEST_F(ChartWriters, TheLoaderReadsBackWhatWasSaved) {
  auto loaded = brisko::Song::parseJSONshit(kOddChart);
  ASSERT_TRUE(loaded);
  auto e = editor(loaded);
  const fs::path chartFile = out() / "round-trip.json";
  dialog.answerPath(chartFile);
  e->saveLevel();
  step(1.0 / 60);
  EXPECT_EQ(dialog.requests().back().proposedName, "round-trip.json");
  ASSERT_TRUE(fs::exists(chartFile));
  auto back = brisko::Song::parseJSONshit(readFile(chartFile));
  ASSERT_TRUE(back);
  Value expected = e->_song->toValue();
  // Set here because the loader adds this key to whatever it reads; without it the two texts would
  // differ.
  expected.set("validScore", Value(true));  // the loader's own
  EXPECT_EQ(kit::toJson(back->toValue()), kit::toJson(expected));
  // Kept as written: the unknown keys, the integer and float cells, the old event row.
  const auto& rows = back->notes.at(0)->sectionNotes;
  ASSERT_EQ(rows.size(), 4u);
  // The third section was not shown in the editor, so its note types must still be the numbers 2
  // and 7 and not names.
  const auto& unseen = back->notes.at(2)->sectionNotes;
  ASSERT_EQ(unseen.size(), 2u);
  EXPECT_EQ(unseen[0].cell(3).asInt(-1), 2);
  EXPECT_EQ(unseen[1].cell(3).asInt(-1), 7);
  EXPECT_TRUE(unseen[1].cell(0).isFloat());
  EXPECT_EQ(rows[1].cell(3).asString(), "Hurt Note");
  // 250.5 has to come back as a float and 125 as an integer: the loader and the writer may not
  // turn one number type into the other.
  EXPECT_TRUE(rows[1].cell(0).isFloat());
  EXPECT_TRUE(rows[1].cell(2).isInt());
  // The old event row is kept among the notes, marked by lane -1.
  EXPECT_EQ(rows[3].lane(), -1);
  EXPECT_EQ(kit::toJson(back->extra.get("mystery")), R"({"deep":[1,2.0,"three"]})");
  EXPECT_EQ(back->notes.at(0)->extra.get("comment").asString(), "kept");
  EXPECT_EQ(back->notes.at(1)->bpm.value_or(0), 120.25);
  EXPECT_EQ(back->events->at(0).strumTime(), 0) << "sorted on the way out";

  // The events file, read by the loader from a song folder.
  const std::string root = scratch();
  fs::create_directories(root + "assets/data/round-trip");
  dialog.answerPath(root + "assets/data/round-trip/events.json");
  e->saveEvents();
  step(1.0 / 60);
  // Reads the file just written, by song folder and file name, the way the game would ask for it.
  auto events = brisko::Song::loadFromJson("events", "round-trip");
  ASSERT_TRUE(events && events->events);
  // Both sides are cut down to their events first, because a chart loaded from an events file has
  // none of the other song data to compare.
  EXPECT_EQ(kit::toJson(brisko::EventsFile::fromChart(*events).toDocument()),
            kit::toJson(brisko::EventsFile::fromChart(*e->_song).toDocument()));
  EXPECT_TRUE(events->events->at(1).cell(0).isInt());
}

// No answer is queued before the first save, so its dialog stays open across the step. The two
// further saves must neither open a dialog nor replace the reference that waits for the first
// one's answer.
TEST_F(ChartWriters, ASaveWhileADialogIsOpenOpensNothingAndKeepsThePendingOne) {
  auto e = editor(chartOf(150, 1));
  e->saveLevel();
  ASSERT_EQ(dialog.requests().size(), 1u);
  // A second handle to the same object, so that the check below compares identity.
  auto pending = e->_file;
  e->saveEvents();
  e->saveLevel();
  step(1.0 / 60);
  EXPECT_EQ(dialog.requests().size(), 1u) << "nothing more opens";
  EXPECT_EQ(e->_file, pending) << "the pending reference keeps its listeners";
  EXPECT_TRUE(dialog.isOpen());
  EXPECT_EQ(dialog.closedWithoutAnswer(), 0);
  const fs::path file = out() / "test.json";
  // Answering now must still work: the first request writes its file and then lets go of the
  // reference.
  dialog.answerPath(file);
  step(1.0 / 60);
  EXPECT_FALSE(e->_file);
  // rfind from position 0 matches only at the start, which makes this a prefix check.
  EXPECT_EQ(readFile(file).rfind("{\n\t\"song\": {", 0), 0u) << "the first request's chart";
}

// The autosave keeps the chart as JSON text inside the save data, not as nested values, so it goes
// through the same loader as a chart file.
TEST_F(ChartWriters, TheAutosaveReadsBackEqual) {
  auto e = editor(brisko::Song::parseJSONshit(kOddChart));
  e->autosaveSong();
  const Value& saved = kit::G::save().data.get("autosave");
  ASSERT_TRUE(saved.isString());
  auto back = brisko::Song::parseJSONshit(saved.asString());
  ASSERT_TRUE(back);
  Value expected = e->_song->toValue();
  expected.set("validScore", Value(true));
  EXPECT_EQ(kit::toJson(back->toValue()), kit::toJson(expected));
  kit::Save::forgetLoaded();
  // Parses the save file itself, which shows that the autosave was written to disk and not just
  // kept in memory.
  Value onDisk;
  kit::JsonError err;
  ASSERT_TRUE(kit::parseJson(readFile(kit::G::save().filePath()), onDisk, err));
  EXPECT_EQ(onDisk.get("autosave").asString(), saved.asString());
}

// Makes the save folder read-only so that the second autosave fails. The old file must stay whole,
// the chart in the editor must not change, and one message must be logged.
TEST_F(ChartWriters, AFailedAutosaveKeepsTheOldFileAndTheChart) {
  auto e = editor(chartOf(150, 2));
  // A first autosave that succeeds, so there is an old file to protect.
  e->autosaveSong();
  const fs::path file = kit::G::save().filePath();
  const std::string before = readFile(file);
  ASSERT_FALSE(before.empty());
  testing_support::PermissionsEnforced enforced;
  // A user whom permissions do not bind, such as root, could still write, and the failure this
  // test needs would not happen.
  if (!enforced.active()) GTEST_SKIP() << "permissions cannot be enforced here";
  const fs::path folder = file.parent_path();
  const auto mode = fs::status(folder).permissions();
  // Creating or replacing a file needs write permission on its folder, so taking that away is
  // enough to make the save fail.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // The chart has to differ from the one saved before, or an unchanged file would prove nothing.
  e->_song->notes[0]->sectionNotes.emplace_back(250.0, 1, 0.0);
  const std::string chart = kit::toJson(e->_song->toValue());
  actors_tests::Messages log;
  e->autosaveSong();
  // Restored straight after the save and before any check, so that the folder can be read and
  // cleaned up however the checks turn out.
  fs::permissions(folder, mode);
  EXPECT_EQ(log.list.size(), 1u);
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(kit::toJson(e->_song->toValue()), chart);
  std::error_code ec;
  // A failed save must leave no temporary file beside the real one.
  for (const auto& entry : fs::directory_iterator(folder, ec))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// For tests that go through the tabs' real buttons. It has no output folder, so these tests cancel
// the dialog.
class ChartWriterButtons : public ChartTabsTest {
 protected:
  testing_support::ScriptedFileDialog dialog;
};

TEST_F(ChartWriterButtons, TheSongTabsButtonsOpenTheSaveDialog) {
  auto e = editor(fixtureChart());
  dialog.answerCancel();
  click(*e, "Song", "Save");
  step(1.0 / 60);
  dialog.answerCancel();
  click(*e, "Song", "Save Events");
  step(1.0 / 60);
  ASSERT_EQ(dialog.requests().size(), 2u);
  EXPECT_EQ(dialog.requests()[0].proposedName, "test.json");
  EXPECT_EQ(dialog.requests()[1].proposedName, "events.json");
  EXPECT_FALSE(e->_file);
}

// A save sorts the events; the selected row is still the one the user picked, for every edit the
// Events tab makes, and "-" takes that row, not the one now at its old place.
TEST_F(ChartWriterButtons, TheSelectionFollowsItsEventThroughASave) {
  for (const char* save : {"Save", "Save Events"}) {
    SCOPED_TRACE(save);
    auto e = editor(fixtureChart());
    e->_song->events = std::vector<ChartEventRow>{eventAt(Value(1500), "late"), eventAt(Value(500), "early"),
                                                  eventAt(Value(800), "middle")};
    // An event reference has no section, hence -1, and points at row 0 of the event list.
    e->curSelectedNote = brisko::ChartRowRef{brisko::ChartRowRef::Kind::Event, -1, 0};
    e->changeEventSelected();
    dialog.answerCancel();
    click(*e, "Song", save);
    step(1.0 / 60);
    EXPECT_EQ(namesOf(*e->_song->events), (std::vector<std::string>{"early", "middle", "late"}));
    ASSERT_TRUE(e->selectedEventRow());
    EXPECT_EQ(e->selectedEventRow()->eventName(0), "late");
    EXPECT_EQ(e->strumTimeInputText->text(), "1500");

    // Sent straight to the editor's event handler, as a typed change of that field would be.
    e->getEvent("change_input_text", e->value1InputText.get(), Value("EDITED"), Value());
    e->getEvent("change_input_text", e->value2InputText.get(), Value("TWO"), Value());
    EXPECT_EQ(e->_song->events->at(2).value1(0), "EDITED");
    EXPECT_EQ(e->_song->events->at(2).value2(0), "TWO");
    // Row 0 is where the selection pointed before the save. An edit landing here would mean the
    // old index is still in use.
    EXPECT_EQ(e->_song->events->at(0).value1(0), "");
    click(*e, "Events", "+");
    EXPECT_EQ(e->_song->events->at(2).eventCount(), 2u);
    EXPECT_EQ(e->_song->events->at(0).eventCount(), 1u);
    // The row holds two events after "+". Three clicks are enough to empty and remove it, and none
    // of them may take anything from "early" or "middle".
    click(*e, "Events", "-");
    click(*e, "Events", "-");
    click(*e, "Events", "-");
    EXPECT_EQ(namesOf(*e->_song->events), (std::vector<std::string>{"early", "middle"}));
    EXPECT_FALSE(e->curSelectedNote.isSet());
  }
}

// The selection and the copy keep their rows through a save's sort, a section's clear that takes
// rows before the selected one, and a deleted copied note.
TEST_F(ChartWriterButtons, TheSelectionAndTheCopyKeepTheirRowsThroughASaveAndAClear) {
  auto e = editor(fixtureChart());
  e->_song->events = std::vector<ChartEventRow>{eventAt(Value(3000), "late"), eventAt(Value(500), "early"),
                                                eventAt(Value(1000), "middle")};
  auto& rows = e->_song->notes[0]->sectionNotes;
  rows.emplace_back(100.0, 1, 0.0);
  rows.emplace_back(200.0, 2, 0.0);
  // Copied before the save and the clear, so the paste at the end has to work from rows that
  // section 0 no longer holds.
  click(*e, "Section", "Copy Section");
  e->curSelectedNote = brisko::ChartRowRef{brisko::ChartRowRef::Kind::Event, -1, 0};
  dialog.answerCancel();
  click(*e, "Song", "Save");
  step(1.0 / 60);
  click(*e, "Section", "Clear");  // section 0: its notes and the events at 500 and 1000 ms
  EXPECT_EQ(namesOf(*e->_song->events), (std::vector<std::string>{"late"}));
  ASSERT_TRUE(e->selectedEventRow());
  EXPECT_EQ(e->selectedEventRow()->eventName(0), "late");
  e->changeSection(1);
  click(*e, "Section", "Paste Section");
  const auto& pasted = e->_song->notes[1]->sectionNotes;
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(pasted[0].lane(), 1);
  EXPECT_EQ(pasted[1].lane(), 2);
  // The note at 200 shifted by one section of 2000 ms.
  EXPECT_EQ(pasted[1].strumTime(), 2200);
}

// Re-ordering maps each row to its new place; a list already in order moves nothing.
TEST_F(ChartWriters, TheSortGivesWhereEachRowCameFrom) {
  SongChart chart;
  chart.events = std::vector<ChartEventRow>{eventAt(Value(3), "c"), eventAt(Value(1), "a"), eventAt(Value(2), "b"),
                                            eventAt(Value(1), "a2")};
  EXPECT_EQ(brisko::chartWriters::sortEvents(chart), (std::vector<size_t>{1, 3, 2, 0}));
  EXPECT_TRUE(brisko::chartWriters::sortEvents(chart).empty());
  auto e = editor(chartOf(120, 2));
  e->_song->events = chart.events;
  e->curSelectedNote = brisko::ChartRowRef{brisko::ChartRowRef::Kind::Event, -1, 3};
  // Old row 3 is listed first, so a selection on 3 has to become 0.
  e->eventsMoved({3, 0, 1, 2});
  EXPECT_EQ(e->curSelectedNote.index, 0u);
  // This reference counts within a section's notes, so a re-ordering of the events must leave it
  // alone.
  e->curSelectedNote = brisko::ChartRowRef{brisko::ChartRowRef::Kind::Note, 0, 2};
  e->eventsMoved({1, 0});
  EXPECT_EQ(e->curSelectedNote.index, 2u) << "a note row stays where it is";
}

}  // namespace
}  // namespace chart_editor_tests
