// Charts and events files: where they are looked up, what the loader cleans and converts, and what
// it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "core/Song.h"
#include "core/StageData.h"
#include "kit/Json.h"
#include "kit/Reflect.h"
#include "play/PlayState.h"

using brisko::ChartEventRow;
using brisko::ChartNoteRow;
using brisko::Paths;
using brisko::Song;
using brisko::SongChart;
using kit::Value;

namespace {

// Without the environment variable the path is relative to the working directory, so the tests
// must then be started from the source root.
std::string songFixtureRoot() {
  const char* src = std::getenv("BRISKO_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/fixtures/songdata";
}

class SongLoad : public ::testing::Test {
 protected:
  // Paths keeps its settings in statics. Each test starts from a reset and then points at the
  // fixtures; a mod directory chosen by one test would otherwise decide where the next one finds
  // its charts.
  void SetUp() override {
    Paths::resetForTests();
    Paths::setContentRoot(songFixtureRoot());
  }
  void TearDown() override {
    Paths::resetForTests();
    Paths::setContentRoot("");
  }
};

// The cells of an event row as plain text, for comparing with the table of a case.
std::string eventsText(const SongChart& c) { return kit::toJson(c.toValue().get("events")); }

}  // namespace

TEST_F(SongLoad, SongNameAndDifficultyNameTheChartFile) {
  // The difficulty list and its default are shared by the whole program, so the values found here
  // are kept and put back after the loop.
  const auto keptList = brisko::CoolUtil::difficulties;
  const auto keptDefault = brisko::CoolUtil::defaultDifficulty;
  brisko::CoolUtil::difficulties = {"Easy", "Normal", "Hard"};
  brisko::CoolUtil::defaultDifficulty = "Normal";
  struct Case {
    int difficulty;
    const char* file;  // the file the chart comes from, or the key named by the error
    double speed;
  };
  const Case cases[] = {
      {2, "data/my-song/my-song-hard.json", 2.5},
      {1, "data/my-song/my-song.json", 1},
      {0, "data/my-song/my-song-easy.json", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string song = "My Song";
    std::string error;
    // The difficulty adds a suffix to the song name and the lookup turns the result into a file
    // name. With 2, "My Song" ends at my-song-hard.json; 1 is the default "Normal", which adds
    // nothing and ends at my-song.json.
    auto chart = Song::loadFromJson(song + brisko::CoolUtil::getDifficultyFilePath(c.difficulty), song, &error);
    // A speed of 0 marks the row whose chart is absent. Its file column is then searched for in
    // the error text, so the message has to name the file that was looked for.
    if (c.speed == 0) {
      ASSERT_EQ(chart, nullptr);
      EXPECT_NE(error.find(c.file), std::string::npos) << error;
    } else {
      ASSERT_NE(chart, nullptr) << error;
      EXPECT_DOUBLE_EQ(chart->speed, c.speed);
    }
  }
  brisko::CoolUtil::difficulties = keptList;
  brisko::CoolUtil::defaultDifficulty = keptDefault;
}

TEST_F(SongLoad, ChartOfTheCurrentModWinsOverTheBuiltInOne) {
  auto builtIn = Song::loadFromJson("my-song", "my-song");
  ASSERT_NE(builtIn, nullptr);
  EXPECT_DOUBLE_EQ(builtIn->bpm, 150);
  ASSERT_TRUE(Paths::setCurrentModDirectory("ModA"));
  // The display name is used here where the first load used "my-song". Both lead to the same chart
  // file name, so the different bpm, 90 against 150, comes from the mod alone.
  auto modded = Song::loadFromJson("My Song", "My Song");
  ASSERT_NE(modded, nullptr);
  EXPECT_DOUBLE_EQ(modded->bpm, 90);
}

TEST_F(SongLoad, RowsKeepTheirCellsAsWrittenAndWriteBackUnchanged) {
  std::string error;
  auto chart = Song::loadFromJson("my-song-hard", "my-song", &error);
  ASSERT_NE(chart, nullptr) << error;
  ASSERT_EQ(chart->notes.size(), 2u);
  // A reference into the chart, so it is valid only while chart is alive and its first section is
  // left in place.
  const auto& rows = chart->notes[0]->sectionNotes;
  ASSERT_EQ(rows.size(), 4u);

  struct Case {
    size_t row;
    double time;
    int lane;
    double sustain;
    const char* noteType;
  };
  const Case cases[] = {
      {0, 0, 0, 0, ""},
      {1, 250.5, 5, 120, "Hurt Note"},
      {2, 500, 2, 0, "Hurt Note"},  // a number names the built-in type at that index
      {3, 750, 1, 0, ""},           // a short row: the missing type reads as none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_DOUBLE_EQ(rows[c.row].strumTime(), c.time);
    EXPECT_EQ(rows[c.row].lane(), c.lane);
    EXPECT_DOUBLE_EQ(rows[c.row].sustainLength(), c.sustain);
    EXPECT_EQ(rows[c.row].noteType(), c.noteType);
  }
  // The name "Hurt Note" is worked out when noteType() is called; the cell itself still holds the
  // integer. The write-back check further down depends on that.
  EXPECT_TRUE(rows[2].cell(3).isInt());
  EXPECT_TRUE(rows[3].cell(7).isNull());  // reads past the end are safe

  ASSERT_TRUE(chart->events.has_value());
  const ChartEventRow& ev = (*chart->events)[0];
  // One row holds a time and a list of events, so the accessors take the index of the event within
  // the row. An index past the end, such as 5 with two events, reads as empty text.
  EXPECT_EQ(ev.eventCount(), 2u);
  EXPECT_EQ(ev.eventName(0), "Change Character");
  EXPECT_EQ(ev.value2(0), "dad");
  EXPECT_EQ(ev.value1(1), "2");  // written as a number, read as text
  EXPECT_EQ(ev.eventName(5), "");

  // Written back: numbers stay numbers, strings stay strings, unknown keys survive.
  Value again = kit::parseJson(kit::toJson(chart->toDocument(), true));
  const Value& rec = again.get("song");
  EXPECT_TRUE(rec.get("notes").at(0).get("sectionNotes").at(2).at(3).isInt());
  EXPECT_TRUE(rec.get("notes").at(0).get("sectionNotes").at(1).at(0).isFloat());
  // The path goes to the first event row, its event list, the second event and that event's first
  // value, the one value1(1) gave as the text "2".
  EXPECT_TRUE(rec.get("events").at(0).at(1).at(1).at(1).isInt());
  // The short row is written with its three cells. Filling in the missing type would change the
  // file just by loading and saving it.
  EXPECT_EQ(rec.get("notes").at(0).get("sectionNotes").at(3).size(), 3u);
  EXPECT_EQ(rec.get("chartAuthor").asString(), "someone");
  EXPECT_EQ(rec.get("notes").at(0).get("editorColour").asString(), "teal");
  // A section that has no "sectionBeats" stays without the key; writing a default would turn an
  // absent setting into an explicit one.
  EXPECT_FALSE(rec.get("notes").at(1).has("sectionBeats"));
  SongChart reread;
  ASSERT_TRUE(SongChart::fromValue(rec, reread, &error)) << error;
  // Reading the written record and writing it again must give the same text, which also covers the
  // fields not checked one by one above.
  EXPECT_EQ(kit::toJson(reread.toValue()), kit::toJson(chart->toValue()));
}

TEST_F(SongLoad, OldChartIsConvertedAndTrailingBytesAreDropped) {
  std::string error;
  auto chart = Song::loadFromJson("old-song", "Old Song", &error);
  ASSERT_NE(chart, nullptr) << error;
  EXPECT_TRUE(chart->validScore);
  // An old chart ends up with a gfVersion and no player3. The test after this one shows that a
  // gfVersion already present is not replaced by player3.
  EXPECT_EQ(chart->gfVersion, "gf-old");
  EXPECT_FALSE(chart->player3.has_value());
  // Each converted row becomes its time and a list with one event. The row at 1300 has no name or
  // values, and is kept with three nulls instead of being dropped.
  EXPECT_EQ(eventsText(*chart),
            "[[1000,[[\"Change Character\",\"1\",\"dad\"]]],[1100,[[\"Hey!\",\"BF\",\"1\"]]],"
            "[1300,[[null,null,null]]],[2500,[[\"Screen Shake\",\"0.1\",\"0.2\"]]]]");
  // The remaining note at 1200 lies in time between the events at 1100 and 1300, so a conversion
  // that took an ordinary note along with the event rows would fail here.
  ASSERT_EQ(chart->notes[0]->sectionNotes.size(), 1u);
  EXPECT_DOUBLE_EQ(chart->notes[0]->sectionNotes[0].strumTime(), 1200);
  ASSERT_EQ(chart->notes[1]->sectionNotes.size(), 1u);
  EXPECT_EQ(chart->notes[1]->sectionNotes[0].lane(), 4);
}

TEST(SongConvert, ChartsThatHaveEventsOrAGirlfriendAreLeftAsTheyAre) {
  struct Case {
    const char* json;
    const char* gfVersion;
    size_t rowsLeft;
    const char* events;
  };
  const Case cases[] = {
      // "events" present, even empty: old rows stay in the section.
      {R"({"song": {"notes": [{"sectionNotes": [[5, -1, "Hey!", "", ""]]}], "events": []}})", "", 1, "[]"},
      {R"({"song": {"gfVersion": "gf", "player3": "x", "notes": []}})", "gf", 0, "[]"},
      {R"({"song": {"notes": [{"sectionNotes": [[5, -1, "A", "1", "2"], [6, -1, "B", "3", "4"], [7, 1, 0]]}]}})",
       "", 1, R"([[5,[["A","1","2"]]],[6,[["B","3","4"]]]])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    // Parsing and converting are separate calls here, while loadFromJson gives back a chart that
    // has been through both. In the last case the rows at 5 and 6 have lane -1 and move to events;
    // the row at 7 has lane 1 and is the one left.
    auto chart = Song::parseJSONshit(c.json, &error);
    ASSERT_NE(chart, nullptr) << error;
    EXPECT_TRUE(chart->validScore);
    Song::onLoadJson(*chart);
    // value_or makes a missing gfVersion compare equal to "", so this check does not tell an unset
    // value from an empty one.
    EXPECT_EQ(chart->gfVersion.value_or(""), c.gfVersion);
    // The second case has no sections at all, so its count is taken as 0 without reading notes[0].
    EXPECT_EQ(chart->notes.empty() ? 0u : chart->notes[0]->sectionNotes.size(), c.rowsLeft);
    EXPECT_EQ(eventsText(*chart), c.events);
  }
}

TEST_F(SongLoad, BadChartsAreReportedToTheCaller) {
  struct Case {
    const char* file;
    const char* folder;
    const char* message;  // part of the error
  };
  const Case cases[] = {
      {"truncated", "broken", "no JSON object"},  // cut before any closing brace
      {"nobrace", "broken", "no JSON object"},
      {"blank", "broken", "no JSON object"},
      {"cut-inside", "broken", "line 1"},  // cut after a nested object: the JSON reader says where
      {"trailing-comma", "broken", "line 1"},
      {"no-song", "broken", "no \"song\" record"},
      {"no-section-notes", "broken", "section 0 has no \"sectionNotes\""},
      {"bad-row", "broken", "row 0 is not a list"},
      {"events", "broken", "line 1"},  // an events file goes through the same checks
      {"missing", "broken", "Chart not found: data/broken/missing.json"},
      {"../my-song/my-song", "broken", "Not a valid song or chart name"},
      {"my-song", "..", "Not a valid song or chart name"},
      {"my-song", "a\\b", "Not a valid song or chart name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    EXPECT_EQ(Song::loadFromJson(c.file, c.folder, &error), nullptr);
    // Only a part of the message is compared, so the loader may add details around it. The last
    // three rows expect the bad-name message instead of "Chart not found", which shows that such
    // names are refused as names.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(SongLoad, EventsFileLoadsThroughTheSameLoader) {
  auto events = Song::loadFromJson("events", "My Song");
  ASSERT_NE(events, nullptr);
  ASSERT_TRUE(events->events.has_value());
  // The file lists its events at 500 and then at 0, and they come out in that order, so callers
  // cannot count on the rows being sorted by time.
  ASSERT_EQ(events->events->size(), 2u);
  EXPECT_EQ((*events->events)[0].value1(0), "BF");
  EXPECT_TRUE(events->notes.empty());

  // An events file is loaded as a chart and then narrowed to its events. The text below has
  // nothing but "events" under "song", so saving it does not add chart fields.
  brisko::EventsFile file = brisko::EventsFile::fromChart(*events);
  EXPECT_EQ(kit::toJson(file.toDocument()),
            R"({"song":{"events":[[500,[["Hey!","BF","0.6"]]],[0,[["Flash Camera","",""]]]]}})");
}

TEST_F(SongLoad, ScriptsReadTheChartByName) {
  // Script paths start at a static of PlayState, so the chart has to be stored there before any
  // lookup by name.
  brisko::PlayState::SONG = Song::loadFromJson("my-song-hard", "my-song");
  ASSERT_NE(brisko::PlayState::SONG, nullptr);
  struct Case {
    const char* path;
    const char* json;
  };
  const Case cases[] = {
      {"SONG.song", "\"My Song\""},
      {"SONG.needsVoices", "true"},
      {"SONG.notes[0].sectionBeats", "4.0"},
      {"SONG.notes[1].sectionBeats", "null"},
      {"SONG.notes[1].bpm", "200.0"},
      {"SONG.notes[0].sectionNotes[1][3]", "\"Hurt Note\""},
      {"SONG.arrowSkin", "\"\""},
      {"SONG.splashSkin", "\"noteSplashes\""},
      {"SONG.chartAuthor", "\"someone\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Comparing JSON text also checks the kind of value: 4.0 is told from 4, and null from an
    // empty string.
    EXPECT_EQ(kit::toJson(kit::Reflect::getStaticPath("PlayState", c.path)), c.json);
  }
  // Writing through a path changes the chart that SONG holds, not a copy of it, as the direct read
  // on the next line shows.
  EXPECT_TRUE(kit::Reflect::setStaticPath("PlayState", "SONG.notes[0].mustHitSection", Value(false)));
  EXPECT_FALSE(brisko::PlayState::SONG->notes[0]->mustHitSection);
  Value loaded = kit::Reflect::callStatic("Song", "loadFromJson", {Value("my-song"), Value("My Song")});
  ASSERT_NE(loaded.as<SongChart>(), nullptr);
  // A script gets null for a chart that cannot be loaded, with no error argument passed and
  // nothing thrown.
  EXPECT_TRUE(kit::Reflect::callStatic("Song", "loadFromJson", {Value("nope"), Value("My Song")}).isNull());
  // SONG is static, so the fixture's chart is released here to keep it out of later tests.
  brisko::PlayState::SONG.reset();
}
