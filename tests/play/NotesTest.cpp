// Chart to notes: sides and lanes, hold pieces and their times, note types, placement, events and
// their lead times, the events file, the scroll speed and its setter, the receptor rows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "SongRunFixture.h"
#include "core/Paths.h"
#include "kit/G.h"

using brisko::ClientPrefs;
using brisko::Conductor;
using brisko::Note;
using brisko::PlayState;

namespace play_tests {

namespace {

class Notes : public PlayRun {};

// Far enough ahead that no frame of the countdown spawns them.
constexpr double kLater = 20000;

// The static empty string keeps the returned reference valid when a note has no current animation,
// so callers can compare or search the name without a check.
const std::string& anim(const Note& n) {
  static const std::string none;
  return n.animation.curAnim() ? n.animation.curAnim()->name : none;
}

}  // namespace

// The flag of a section says whose side it is: true for the player. Lanes 0 to 3 stay on that side
// and 4 to 7 go to the other one, with the lane taken modulo 4. So 5 in a player section becomes
// lane 1 of the opponent, and 6 in an opponent section becomes lane 2 of the player. A fractional
// lane is cut: 7.5 counts as 7, lane 3 of the player.
TEST_F(Notes, LanesBelongToTheSectionsSideOrTheOther) {
  PlayState& p =
      startWith(notesChart("Lane Case", {{true, {{kLater, 0}, {kLater + 100, 5}}},
                                         {false, {{kLater + 200, 3}, {kLater + 300, 6}, {kLater + 400, 7.5}}}}));
  struct Want {
    bool mustPress;
    int noteData;
  } want[] = {{true, 0}, {false, 1}, {false, 3}, {true, 2}, {true, 3}};
  ASSERT_EQ(p.unspawnNotes.size(), std::size(want));
  const double W = kit::G::width;
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const Note& n = *p.unspawnNotes[i];
    EXPECT_EQ(n.mustPress, want[i].mustPress);
    EXPECT_EQ(n.noteData, want[i].noteData);
    // Both sides share one formula; a player's note is moved right by half the screen width.
    EXPECT_DOUBLE_EQ(n.x, PlayState::STRUM_X + 50 + Note::swagWidth() * n.noteData + (n.mustPress ? W / 2 : 0));
    EXPECT_EQ(n.scrollFactor.x, 0);
    EXPECT_EQ(n.scrollFactor.y, 0);
  }
  // The side of the last head made.
  EXPECT_TRUE(p.isYourTurn);
  EXPECT_TRUE(p.generatedMusic);
}

// With middle scroll the opponent's row is split in two: lanes 0 and 1 move by 310, lanes 2 and 3
// by 310 plus half the width plus 25. The player's notes get the half-width shift alone.
TEST_F(Notes, MiddleScrollMovesTheOpponentsNotesAndHidesItsReceptors) {
  ClientPrefs::middleScroll = true;
  // The times lie 1 ms apart so that the order by time equals the order by lane, and the index
  // into unspawnNotes can stand for the lane below. Lane 4 in an opponent section is lane 0 of the
  // player.
  PlayState& p = startWith(notesChart(
      "Middle Case", {{false, {{kLater, 0}, {kLater + 1, 1}, {kLater + 2, 2}, {kLater + 3, 3}, {kLater + 4, 4}}}}));
  ASSERT_EQ(p.unspawnNotes.size(), 5u);
  const double W = kit::G::width;
  const double base = PlayState::STRUM_X_MIDDLESCROLL + 50;
  const double shift[] = {310, 310, 310 + W / 2 + 25, 310 + W / 2 + 25};
  for (int lane = 0; lane < 4; ++lane)
    EXPECT_DOUBLE_EQ(p.unspawnNotes[lane]->x, base + Note::swagWidth() * lane + shift[lane]) << lane;
  EXPECT_DOUBLE_EQ(p.unspawnNotes[4]->x, base + W / 2);  // the player's note

  // The opponent's receptors fade in to nothing, and their row moves the same way.
  step(1.0 / 60, 150);
  // 150 steps of 1/60 make 2.5 s. The last receptor starts at 0.5 + 0.2 * 3 = 1.1 s and takes one
  // second, so by now the fades have ended and the values can be compared exactly.
  ASSERT_EQ(p.opponentStrums->members.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const auto& s = *p.opponentStrums->members[i];
    EXPECT_DOUBLE_EQ(s.alpha(), 0) << i;
    EXPECT_DOUBLE_EQ(s.x, PlayState::STRUM_X_MIDDLESCROLL + 50 + Note::swagWidth() * i + shift[i]) << i;
    EXPECT_DOUBLE_EQ(p.playerStrums->members[i]->alpha(), 1) << i;
  }
}

// The length is cut to whole steps, and a hold of at least one whole step gets one piece more than
// that. 3.9 steps give 3 + 1 = 4 pieces, while 0.9 steps cut to 0 and give none, not even an end
// piece.
TEST_F(Notes, HoldsMakeOnePiecePerStepPlusOne) {
  // 120 BPM: a step is 125 ms.
  struct Case {
    double holdSteps;
    size_t pieces;
  } cases[] = {{0, 0}, {0.9, 0}, {1, 2}, {3.9, 4}, {4, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holdSteps);
    PlayState& p = startWith(notesChart("Hold Case", {{true, {{kLater, 2, c.holdSteps * 125}}}}));
    // The list holds the head at index 0 and its pieces after it in time order, so piece k sits at
    // index k.
    ASSERT_EQ(p.unspawnNotes.size(), 1 + c.pieces);
    const Note& head = *p.unspawnNotes[0];
    EXPECT_FALSE(head.isSustainNote);
    // The head keeps the length as charted, in milliseconds; the cut to whole steps affects just
    // the number of pieces.
    EXPECT_DOUBLE_EQ(head.sustainLength, c.holdSteps * 125);
    for (size_t k = 1; k <= c.pieces; ++k) {
      const Note& piece = *p.unspawnNotes[k];
      EXPECT_TRUE(piece.isSustainNote);
      EXPECT_TRUE(piece.mustPress);
      EXPECT_EQ(piece.noteData, 2);
      // The pieces form a chain: each points back to the one before it, and the first one points
      // to the head.
      EXPECT_EQ(piece.prevNote.get(), p.unspawnNotes[k - 1].get());
      // The last piece carries the end cap, the others the body.
      // ChangingTheSpeedRescalesHoldBodiesOnly tells the two apart by this name.
      EXPECT_EQ(anim(piece), k == c.pieces ? "greenholdend" : "greenhold");
    }
  }
}

// A piece is placed at the head's charted time plus k steps, plus one step divided by the speed
// rounded to two decimals, plus the note offset. For k = 0 that is 1000 + 0 + 125 / 2.57 + 7,
// about 1055.64. The rounding is for the piece times alone: songSpeed itself stays 2.567.
TEST_F(Notes, PieceTimesFollowTheStepAndTheSpeedAsShown) {
  ClientPrefs::noteOffset = 7;
  PlayState& p = startWith(notesChart("Piece Times", {{false, {{1000, 1, 250}}}}, 120, 2.567));
  EXPECT_DOUBLE_EQ(p.songSpeed, 2.567);
  // 250 ms is two steps at 120 BPM, so there are three pieces and the head.
  ASSERT_EQ(p.unspawnNotes.size(), 4u);
  EXPECT_DOUBLE_EQ(p.unspawnNotes[0]->strumTime, 1007);
  for (int k = 0; k < 3; ++k)
    EXPECT_DOUBLE_EQ(p.unspawnNotes[k + 1]->strumTime, 1000 + 125.0 * k + 125 / 2.57 + 7) << k;
}

TEST_F(Notes, NoteTypesByTextOrByNumber) {
  PlayState& started = startWith(notesChart("Type Case", {}));
  (void)started;
  // A number picks a type by its index: 3 is "Hurt Note" and 0 the empty text. 9 lies past the end
  // of the list and leaves the type unset, which is not the same as empty. A text is taken as it
  // stands, even when it is no built-in type.
  auto p = generateAlone(notesChart("Type Case", {{true,
                                                   {{kLater, 0, 0, kit::Value(3)},
                                                    {kLater + 1, 1, 0, kit::Value(9)},
                                                    {kLater + 2, 2, 0, kit::Value("Custom Kind")},
                                                    {kLater + 3, 3, 0, kit::Value(0)}}}}));
  ASSERT_EQ(p->unspawnNotes.size(), 4u);
  EXPECT_EQ(p->unspawnNotes[0]->noteType, std::optional<std::string>("Hurt Note"));
  EXPECT_TRUE(p->unspawnNotes[0]->hitCausesMiss);
  EXPECT_EQ(p->unspawnNotes[1]->noteType, std::nullopt);
  EXPECT_EQ(p->unspawnNotes[2]->noteType, std::optional<std::string>("Custom Kind"));
  EXPECT_EQ(p->unspawnNotes[3]->noteType, std::optional<std::string>(""));
  // The note without a type adds no key, but the empty text does, so four notes leave three
  // entries.
  EXPECT_EQ(p->noteTypeMap, (std::map<std::string, bool>{{"", true}, {"Custom Kind", true}, {"Hurt Note", true}}));
}

// The notes are sorted across sections as well as within one: the row of the second section, at
// 250 ms, must land between the two rows of the first.
TEST_F(Notes, RowsOutOfOrderAreSortedAndTheComparatorsOrderByTime) {
  PlayState& p =
      startWith(notesChart("Order Case", {{true, {{kLater + 500, 0}, {kLater, 1}}}, {false, {{kLater + 250, 2}}}}));
  ASSERT_EQ(p.unspawnNotes.size(), 3u);
  EXPECT_EQ(p.unspawnNotes[0]->noteData, 1);
  EXPECT_EQ(p.unspawnNotes[1]->noteData, 2);
  EXPECT_EQ(p.unspawnNotes[2]->noteData, 0);

  auto a = p.unspawnNotes[0], b = p.unspawnNotes[1];
  // Both comparators are three-way and return -1, 0 or 1, with 0 for equal times; they are not the
  // boolean "less than" that std::sort expects.
  EXPECT_EQ(PlayState::sortByShit(a, b), -1);
  EXPECT_EQ(PlayState::sortByShit(b, a), 1);
  EXPECT_EQ(PlayState::sortByShit(a, a), 0);
  brisko::EventNote e1{10, "x", {}, {}}, e2{20, "y", {}, {}};
  EXPECT_EQ(PlayState::sortByTime(e1, e2), -1);
  EXPECT_EQ(PlayState::sortByTime(e2, e1), 1);
  EXPECT_EQ(PlayState::sortByTime(e1, e1), 0);
}

// "Kill Henchmen" is brought forward by 280 ms, so that 10000 becomes 9720, and the note offset is
// added on top: 9770 with 50. The other two events have no lead and get the offset alone.
TEST_F(Notes, EventsBecomeRecordsWithTheirLeadTimeInTimeOrder) {
  struct Case {
    int noteOffset;
    double killAt;
  } cases[] = {{0, 9720}, {50, 9770}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.noteOffset);
    ClientPrefs::noteOffset = c.noteOffset;
    auto song = notesChart("Event Case", {});
    // The rows come in two shapes: a time with a list of entries, and a flat row of time, name and
    // two values. The later row stands first, so the expected order holds only if the records are
    // sorted.
    song->events = std::vector<brisko::ChartEventRow>{
        brisko::ChartEventRow(std::vector<kit::Value>{
            kit::Value(12000.0),
            kit::Value::array({kit::Value::array({kit::Value("Hey!"), kit::Value("bf"), kit::Value(0.5)}),
                               kit::Value::array({kit::Value("Camera Follow Pos"), kit::Value(), kit::Value("")})})}),
        brisko::ChartEventRow(10000, "Kill Henchmen", "", ""),
    };
    PlayState& p = startWith(song);
    ASSERT_EQ(p.eventNotes.size(), 3u);
    EXPECT_EQ(p.eventNotes[0].event, "Kill Henchmen");
    EXPECT_DOUBLE_EQ(p.eventNotes[0].strumTime, c.killAt);
    // Two entries of one row: the same time, in entry order.
    EXPECT_EQ(p.eventNotes[1].event, "Hey!");
    EXPECT_EQ(p.eventNotes[2].event, "Camera Follow Pos");
    EXPECT_DOUBLE_EQ(p.eventNotes[1].strumTime, 12000 + c.noteOffset);
    EXPECT_DOUBLE_EQ(p.eventNotes[2].strumTime, 12000 + c.noteOffset);
    // Values as texts (a number as its decimal text); a missing value stays none.
    EXPECT_EQ(p.eventNotes[1].value1, std::optional<std::string>("bf"));
    EXPECT_EQ(p.eventNotes[1].value2, std::optional<std::string>("0.5"));
    EXPECT_EQ(p.eventNotes[2].value1, std::nullopt);
    EXPECT_EQ(p.eventNotes[2].value2, std::optional<std::string>(""));
  }
}

TEST_F(Notes, TheEventsFileComesFromTheModsOrTheAssets) {
  // The built-in song's own events file.
  {
    PlayState& p = startWith(builtIn("test"));
    std::vector<std::string> names;
    for (const auto& e : p.eventNotes) names.push_back(e.event);
    EXPECT_EQ(names, (std::vector<std::string>{"Flash Camera", "Hey!", "Change Scroll Speed", "Screen Shake", "Hey!"}));
  }
  // A file only in the mods folders.
  namespace fs = std::filesystem;
  // The folder is the song's name in lower case with dashes for spaces: "Mod Events Case" is
  // looked up as "mod-events-case".
  const fs::path dir = fs::path(brisko::Paths::contentRoot()) / "mods" / "data" / "mod-events-case";
  fs::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the play screen reads it.
  std::ofstream(dir / "events.json") << R"({"song": {"events": [[15000, [["Add Camera Zoom", "0.1", ""]]]]}})";
  {
    PlayState& p = startWith(notesChart("Mod Events Case", {}));
    ASSERT_EQ(p.eventNotes.size(), 1u);
    EXPECT_EQ(p.eventNotes[0].event, "Add Camera Zoom");
    EXPECT_DOUBLE_EQ(p.eventNotes[0].strumTime, 15000);
    EXPECT_EQ(p.eventNotes[0].value1, std::optional<std::string>("0.1"));
  }
  fs::remove_all(dir);
  // None in either place: only the chart's own.
  PlayState& p = startWith(notesChart("No Events Case", {}));
  EXPECT_TRUE(p.eventNotes.empty());
}

TEST_F(Notes, EventNamesAreRecordedAndCharactersMadeAhead) {
  startWith(notesChart("Pushed Case", {}));
  auto song = notesChart("Pushed Case", {});
  song->events = std::vector<brisko::ChartEventRow>{
      brisko::ChartEventRow(30000, "Change Character", "gf", "bf"),
      brisko::ChartEventRow(31000, "Change Character", "0", "bf"),
      brisko::ChartEventRow(32000, "Hey!", "", ""),
  };
  auto p = generateAlone(song);
  // The map is keyed by event name, so the two "Change Character" rows leave a single entry.
  EXPECT_EQ(p->eventPushedMap, (std::map<std::string, bool>{{"Change Character", true}, {"Hey!", true}}));

  // The role words and numbers: "gf" / "1" the girlfriend, "dad" / "0" the opponent, else a number.
  PlayState& live = *PlayState::instance;
  live.gfMap.clear();
  live.dadMap.clear();
  live.boyfriendMap.clear();
  struct Case {
    const char* value1;
    int role;  // 0 player, 1 opponent, 2 girlfriend
  } cases[] = {{"GF", 2}, {"girlfriend", 2}, {"1", 2}, {"Dad", 1}, {"opponent", 1}, {"0", 1}, {" 2x", 2}, {"bf", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value1);
    live.gfMap.clear();
    live.dadMap.clear();
    live.boyfriendMap.clear();
    // The second value names the character to prepare. It must appear in the map of the chosen
    // role and in neither of the others, which is why the maps are emptied before each case.
    live.eventPushed(brisko::EventNote{0, "Change Character", std::string(c.value1), std::string("dad")});
    EXPECT_EQ(live.boyfriendMap.count("dad"), c.role == 0 ? 1u : 0u);
    EXPECT_EQ(live.dadMap.count("dad"), c.role == 1 ? 1u : 0u);
    EXPECT_EQ(live.gfMap.count("dad"), c.role == 2 ? 1u : 0u);
  }
}

// "multiplicative" multiplies the chart's speed by the setting (2 * 1.5 = 3), and "constant" takes
// the setting and ignores the chart. A missing setting counts as 1. An unknown type uses neither
// number and leaves the speed at 1. The removal delay is 350 divided by the result, so 140 at
// speed 2.5.
TEST_F(Notes, ScrollTypeAndSpeedFromTheChartAndTheSettings) {
  struct Case {
    const char* type;  // nullptr: no setting
    double setting;    // 0: no setting
    double chartSpeed, want;
    const char* wantType;
  } cases[] = {
      {nullptr, 0, 2.2, 2.2, "multiplicative"}, {"multiplicative", 1.5, 2, 3, "multiplicative"},
      {"constant", 2.5, 3.1, 2.5, "constant"},  {"constant", 0, 3.1, 1, "constant"},
      {"sideways", 2, 3.1, 1, "sideways"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type ? c.type : "none");
    // A new empty map for each case keeps the settings of the case before from standing in for a
    // missing one.
    ClientPrefs::gameplaySettings = kit::Value::map();
    if (c.type) ClientPrefs::gameplaySettings.set("scrolltype", kit::Value(c.type));
    if (c.setting) ClientPrefs::gameplaySettings.set("scrollspeed", kit::Value(c.setting));
    PlayState& p = startWith(notesChart("Speed Case", {}, 120, c.chartSpeed));
    EXPECT_EQ(p.songSpeedType, c.wantType);
    EXPECT_DOUBLE_EQ(p.songSpeed, c.want);
    EXPECT_DOUBLE_EQ(p.noteKillOffset, 350 / c.want);
  }
}

TEST_F(Notes, ChangingTheSpeedRescalesHoldBodiesOnly) {
  PlayState& p = startWith(notesChart("Rescale Case", {{true, {{kLater, 0, 500}, {0, 1, 250}}}}, 120, 1));
  // The second hold spawns during the countdown; the first stays pending.
  step(1.0 / 60, 2);
  // Raw pointers are enough here, since the pending list and the spawned group keep the notes
  // alive while the speed changes.
  std::vector<std::pair<Note*, double>> before;
  auto record = [&](const std::shared_ptr<Note>& n) { before.emplace_back(n.get(), n->scale.y); };
  for (const auto& n : p.unspawnNotes) record(n);
  for (const auto& n : p.notes->members) record(n);
  // The second hold lasts two steps: its head and three pieces have spawned.
  ASSERT_EQ(p.notes->members.size(), 4u);

  EXPECT_DOUBLE_EQ(p.set_songSpeed(2), 2);
  EXPECT_DOUBLE_EQ(p.noteKillOffset, 175);
  int bodies = 0, ends = 0;
  for (const auto& [n, scaleY] : before) {
    const bool body = n->isSustainNote && anim(*n).find("end") == std::string::npos;
    if (body) ++bodies;
    if (n->isSustainNote && !body) ++ends;
    // Going from speed 1 to 2 stretches a body by 2 / 1, whether it is pending or spawned. Heads
    // and end caps keep their scale.
    EXPECT_DOUBLE_EQ(n->scale.y, body ? scaleY * 2 : scaleY) << anim(*n);
  }
  // The four-step hold has four bodies and the two-step hold two, and each has one end cap.
  EXPECT_EQ(bodies, 6);
  EXPECT_EQ(ends, 2);

  // A speed that is no positive number keeps the speed and the removal delay.
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    EXPECT_DOUBLE_EQ(p.set_songSpeed(bad), 2);
    EXPECT_DOUBLE_EQ(p.songSpeed, 2);
    EXPECT_DOUBLE_EQ(p.noteKillOffset, 175);
  }

  // Before the chart pass nothing is rescaled, yet the removal delay follows.
  auto fresh = std::make_shared<PlayState>();
  // The new screen shares the note objects with the old one, so a rescale here would show on them.
  // Index 1 is the first body of the pending hold, a piece that the change above did stretch.
  fresh->unspawnNotes = p.unspawnNotes;
  const double scaleY = fresh->unspawnNotes[1]->scale.y;
  fresh->set_songSpeed(4);
  EXPECT_DOUBLE_EQ(fresh->unspawnNotes[1]->scale.y, scaleY);
  EXPECT_DOUBLE_EQ(fresh->noteKillOffset, 87.5);
}

TEST_F(Notes, ReceptorRowsFadeInOneByOneOrAtOnceInStoryMode) {
  PlayState& p = startWith(notesChart("Receptor Case", {}));
  ASSERT_EQ(p.opponentStrums->members.size(), 4u);
  ASSERT_EQ(p.playerStrums->members.size(), 4u);
  ASSERT_EQ(p.strumLineNotes->members.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    // The shared group holds the same receptor objects as the two rows, the opponent's four first
    // and then the player's.
    EXPECT_EQ(p.strumLineNotes->members[i], p.opponentStrums->members[i]);
    EXPECT_EQ(p.strumLineNotes->members[4 + i], p.playerStrums->members[i]);
  }
  const double lineY = p.strumLine->y;
  for (const auto& s : p.strumLineNotes->members) {
    EXPECT_DOUBLE_EQ(s->alpha(), 0);
    // The receptors start 10 pixels above their line and come down while they fade in.
    EXPECT_DOUBLE_EQ(s->y, lineY - 10);
  }
  // Lane i starts after 0.5 + 0.2 i seconds and takes one.
  step(0.05, 21);  // 1.05 s: lane 0 is half way, lane 3 not started
  EXPECT_GT(p.playerStrums->members[0]->alpha(), 0);
  EXPECT_DOUBLE_EQ(p.playerStrums->members[3]->alpha(), 0);
  step(0.05, 30);  // 2.55 s: all arrived
  for (const auto& s : p.strumLineNotes->members) {
    EXPECT_DOUBLE_EQ(s->alpha(), 1);
    EXPECT_DOUBLE_EQ(s->y, lineY);
  }

  // In story mode the receptors stand on the line at full alpha from creation, with no step
  // needed. Each one also takes over the scroll direction set here.
  ClientPrefs::downScroll = true;
  PlayState::isStoryMode = true;
  PlayState::seenCutscene = true;
  PlayState& story = startWith(notesChart("Receptor Case", {}));
  for (const auto& s : story.strumLineNotes->members) {
    EXPECT_DOUBLE_EQ(s->alpha(), 1);
    EXPECT_DOUBLE_EQ(s->y, story.strumLine->y);
    EXPECT_TRUE(s->downScroll);
  }
}

}  // namespace play_tests
