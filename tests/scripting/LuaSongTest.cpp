// Scripts in a real song, played headless: where the play screen finds them, a probe mod whose
// hooks change the pause and the rating, and scripts that end, restart or remove themselves from
// inside a hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/Highscore.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Save.h"
#include "overlays/GameOverSubstate.h"
#include "play/ModchartText.h"
#include "kit/System.h"
#include "LuaSongFixture.h"
#include "platform/Image.h"
#include "scripting/BriskoLua.h"
#include "core/Conductor.h"
#include "play/PlayFixture.h"
#include "scripting/LuaBounds.h"
#include "scripting/LuaHelper.h"
#include "startup/PlayerSettings.h"
#include "support/Watchdog.h"

namespace lua_song_tests {

namespace fs = std::filesystem;
using brisko::BriskoLua;
using brisko::PlayState;
using kit::Value;

namespace {
// The constant is there for its initialiser: the call runs while the program's statics are set up,
// before gtest starts a test, so the extra Lua function is registered before a script is loaded.
// The self-removal case further down calls it from onUpdate.
const bool songCallbacks = brisko::LuaCallbacks::add({
    {"testRemoveSelf", 0,
     [](BriskoLua& self, brisko::LuaArgs&) {
       // The callback gets the calling script as a plain reference, while the play screen owns its
       // scripts through shared pointers. Comparing raw addresses finds the list entry that owns
       // the caller, which is what removeLua takes.
       auto& list = PlayState::instance->luaArray;
       for (auto& s : list)
         if (s.get() == &self) {
           // removeLua is handed a reference to an element of the very list being walked, and the
           // removal changes that list. The loop has to end right here; taking another step would
           // use an iterator that may no longer be valid.
           PlayState::instance->removeLua(s);
           break;
         }
       return Value();
     }},
});
}  // namespace

// Eleven files carry nine distinct names, because same.lua exists in three places. Nine answers
// must come back, with "mod copy" the only one of the three: the current mod's folder wins over
// mods/, and mods/ and the built-in folder add no second run of that name.
TEST_F(LuaSong, ScriptsRunFromEveryPlaceAndANameRunsOnceTheModsCopy) {
  brisko::Paths::setCurrentModDirectory("probe");
  // In Lua `ran and here` gives nil unless onCreatePost has set ran. A place's label in the result
  // therefore proves both that the file was loaded and that its hook was called.
  const std::string mark = "function onCreatePost() ran = true end\nfunction where() return ran and here end\n";
  struct Place {
    const char* file;
    const char* here;
  };
  // Files whose folder is not in TearDown's list of directories, such as the stage script, are
  // still removed one by one, since write() records each path.
  const Place places[] = {
      {"mods/probe/scripts/a.lua", "mod scripts"},
      {"mods/scripts/b.lua", "mods scripts"},
      {"assets/scripts/c.lua", "built-in scripts"},
      {"mods/probe/scripts/same.lua", "mod copy"},
      {"mods/scripts/same.lua", "mods copy"},
      {"assets/scripts/same.lua", "built-in copy"},
      {"mods/stages/stage.lua", "stage"},
      {"mods/characters/bf.lua", "character"},
      {"mods/custom_notetypes/Probe Note.lua", "note type"},
      {"mods/custom_events/Probe Event.lua", "event"},
      {"mods/data/test/song.lua", "song folder"},
  };
  for (const Place& p : places) write(p.file, "here = '" + std::string(p.here) + "'\n" + mark);
  // Note type and event scripts are looked for by the names a chart uses, so the chart needs one
  // note of kind "Probe Note" and, two lines down, one "Probe Event". Without them those two
  // labels would be missing from the result.
  auto chart = play_tests::PlayRun::notesChart("test", {{true, {{4000, 0, 0, Value("Probe Note")}}}});
  chart->stage = "stage";
  chart->events = std::vector<brisko::ChartEventRow>{brisko::ChartEventRow(5000, "Probe Event", "", "")};
  PlayState& p = startWith(chart);
  std::vector<std::string> seen;
  for (const auto& script : p.luaArray) seen.push_back(script->call("where", {}).asString());
  // The order in which scripts load is not under test here, so the answers are sorted and the
  // expected list is written alphabetically.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"built-in scripts", "character", "event", "mod copy", "mod scripts",
                                            "mods scripts", "note type", "song folder", "stage"}));
  EXPECT_TRUE(alerts.empty());
}

// The probe script returns Function_Stop from onPause and onRecalculateRating and keeps two
// counters. The test plays the whole song, then compares the counters with what the C++ side
// knows: the notes meant for the player and the last beat reached.
TEST_F(LuaSong, AProbeModCancelsThePauseAndTheRatingAndCountsWhatWasPlayed) {
  brisko::Paths::setCurrentModDirectory("probe");
  write("mods/probe/scripts/probe.lua",
        "goodHits, beats = 0, 0\n"
        "function onCreate() luaDebugMode = true end\n"
        "function onCreatePost() debugPrint('probe ', 'ready'); setRatingName('Probe') end\n"
        "function goodNoteHit(id, dir, kind, sustain) goodHits = goodHits + 1 end\n"
        "function onBeatHit() beats = beats + 1 end\n"
        "function onPause() return Function_Stop end\n"
        "function onRecalculateRating() return Function_Stop end\n"
        "function counts() return {goodHits, beats} end\n");
  // The parameter list is never closed, so this file cannot be parsed. One alert naming it is
  // expected, and the script beside it must run as if nothing had happened.
  write("mods/probe/scripts/broken.lua", "function onCreate(\n");
  brisko::ClientPrefs::gameplaySettings.set("botplay", Value(true));
  brisko::PlayerSettings::init();
  PlayState& p = startWith(builtIn("test"), nullptr, true);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].first, "Error on .LUA script!");
  EXPECT_NE(alerts[0].second.find("broken.lua"), std::string::npos);
  // A script that failed to parse keeps its entry in luaArray. That gives two entries for the two
  // files written, with broken.lua at index 0 and the probe at index 1.
  ASSERT_EQ(p.luaArray.size(), 2u);
  // The shared pointer keeps the script object alive for the call to counts() at the end, whatever
  // the play screen does with its own list by then.
  std::shared_ptr<BriskoLua> probe = p.luaArray[1];
  ASSERT_EQ(probe->scriptName, "mods/probe/scripts/probe.lua");
  // Counted before the song moves on, while the notes are still waiting in unspawnNotes. The
  // filter leaves out opponent notes and notes that are to be ignored or that count as a miss when
  // hit; each one left must lead to exactly one goodNoteHit.
  int playerNotes = 0;
  for (const auto& n : p.unspawnNotes)
    if (n->mustPress && !n->ignoreNote && !n->hitCausesMiss) ++playerNotes;
  ASSERT_FALSE(p.debugLines().empty());
  EXPECT_EQ(p.debugLines().back(), "probe ready");

  // The debug line stands at the top left of the first frame.
  step(1.0 / 60, 40);  // past the fade-in
  testing_support::Capture frame = game->draw();
  platform::ImageData image{frame.width, frame.height, frame.rgba};
  platform::savePng(std::string(BRISKO_TEST_BINARY_DIR) + "/lua-probe-debug-line.png", image);
  // The area is 130 by 24 pixels, 3120 in all, and more than 50 of them must be pure white. The
  // mask drops the alpha byte, so only the colour is compared.
  int bright = 0;
  for (int y = 10; y < 34; ++y)
    for (int x = 10; x < 140; ++x)
      if ((frame.at(x, y) & 0xFFFFFF) == 0xFFFFFF) ++bright;
  EXPECT_GT(bright, 50);

  ASSERT_TRUE(untilMusic(p));
  step(1.0 / 60, 10);
  // Press and release each get a step of their own, so that an update runs while the key is down.
  // The press would normally open the pause screen; because onPause returns Function_Stop, neither
  // the paused flag nor a substate may appear.
  keyEvent(true, kit::Key::ENTER, game->game->ticks());
  step();
  keyEvent(false, kit::Key::ENTER, game->game->ticks());
  step();
  EXPECT_FALSE(p.paused);
  EXPECT_FALSE(p.subState);

  // The limit of 60 * 120 steps stops the wait if the song never ends, so a stuck song shows up as
  // a failed assertion.
  ASSERT_TRUE(stepUntil([&] { return p.endingSong; }, 60 * 120));
  // setRatingName was called once, in onCreatePost. The name lasts through the song only because
  // onRecalculateRating stops the game from working out its own, and the direct call to
  // RecalculateRating below has to leave it alone as well.
  EXPECT_EQ(p.ratingName, "Probe");
  // Auto-play judges nothing, so the score line shows the rating at its next update.
  p.RecalculateRating();
  EXPECT_EQ(p.ratingName, "Probe");
  EXPECT_NE(p.scoreTxt->text().find("Rating: Probe"), std::string::npos) << p.scoreTxt->text();
  Value counts = probe->call("counts", {});
  // The streamed text gives the counters and the final beat if the numbers differ. A sustain piece
  // is a note of its own in unspawnNotes, so it counts on both sides of the comparison.
  EXPECT_EQ(counts.at(0), Value(playerNotes)) << counts.toString() << " beat " << p.curBeat;
  EXPECT_GT(playerNotes, 20);
  // onBeatHit has to fire once for each beat: a beat skipped or reported twice would pull the
  // script's counter away from curBeat.
  EXPECT_EQ(counts.at(1), Value(p.curBeat));
}

// Follows effects that a script starts in onCreatePost to where they end up: the tween in the
// pixels, addScore in the song score and the stored high score, and the tween, timer and hit hooks
// in a save file read back after the song.
TEST_F(LuaSong, AProbeModsTweenTimerScoreAndSaveLastPastTheSong) {
  // Clears the stored score for this song and difficulty, so that the high score read at the end
  // can only come from this run.
  brisko::Highscore::resetSong("test", PlayState::storyDifficulty);
  brisko::Paths::setCurrentModDirectory("probe");
  // The hit count is set to 0 in the save before the first note, because goodNoteHit reads it back
  // and adds 1, which would raise an error on nil. The data is flushed in onEndSong, after the
  // last hit has been counted.
  write("mods/probe/scripts/probe.lua",
        "timers = {}\n"
        "function onCreatePost()\n"
        "  makeLuaSprite('box', '', 0, 100); makeGraphic('box', 40, 40, 'FF00FF')\n"
        "  setObjectCamera('box', 'hud'); addLuaSprite('box', true); setProperty('camZooming', false)\n"
        "  doTweenX('move', 'box', 600, 1, 'quadOut'); runTimer('t', 0.5, 3)\n"
        "  initSaveData('probe'); setDataFromSave('probe', 'hits', 0)\n"
        "end\n"
        "function goodNoteHit() addScore(100); setDataFromSave('probe', 'hits', getDataFromSave('probe', 'hits') + 1) end\n"
        "function onTweenCompleted(tag) setDataFromSave('probe', 'tween', tag) end\n"
        "function onTimerCompleted(tag, loops, left)\n"
        "  timers[#timers + 1] = table.concat({tag, loops, left}, ' ')\n"
        "  setDataFromSave('probe', 'timers', table.concat(timers, ','))\n"
        "end\n"
        "function onEndSong() flushSaveData('probe') end\n"
        "function __hits() return getDataFromSave('probe', 'hits') end\n");
  PlayState& p = startWith(builtIn("test"), nullptr, true);
  ASSERT_EQ(p.luaArray.size(), 1u);
  ASSERT_GT(game->draw().width, 0);

  // 1.2 s after onCreatePost the box stands at x 600 on the HUD.
  step(1.0 / 60, 72);
  testing_support::Capture frame = game->draw();
  platform::savePng(std::string(BRISKO_TEST_BINARY_DIR) + "/lua-probe-tween-box.png",
                    platform::ImageData{frame.width, frame.height, frame.rgba});
  // The box is 40 pixels wide and stands at (600, 100), so it covers x 600 to 639 and y 100 to
  // 139. The point at x 620 is inside it, 590 lies to its left and 645 to its right, which pins
  // the end of the tween from both sides.
  EXPECT_EQ(frame.at(620, 120) & 0xFFFFFF, 0xFF00FFu);
  EXPECT_NE(frame.at(590, 120) & 0xFFFFFF, 0xFF00FFu);
  EXPECT_NE(frame.at(645, 120) & 0xFFFFFF, 0xFF00FFu);

  std::vector<std::shared_ptr<brisko::Note>> heads;
  ASSERT_TRUE(playEveryNote(p, 1.0 / 30, &heads));
  const int hookHits = static_cast<int>(p.luaArray[0]->call("__hits", {}).asNumber(-1));
  // Rebuilds the score the game itself should have given: each played head's rating name is looked
  // up in ratingsData and its score added. The script adds 100 for every hit, hold pieces
  // included, so 10 heads with 4 hold pieces would give plain + 1400.
  int plain = 0;
  for (const auto& n : heads)
    for (const auto& r : p.ratingsData)
      if (r->name == n->rating) plain += r->score;
  EXPECT_GE(hookHits, static_cast<int>(heads.size()));  // hold pieces are hits too
  EXPECT_EQ(p.songScore, plain + 100 * hookHits);
  EXPECT_EQ(brisko::Highscore::getScore("test", PlayState::storyDifficulty), plain + 100 * hookHits);

  // Once the screen is gone, the save holds what the hooks wrote.
  step(1.0 / 60, 5);
  // A separate Save object bound to the same name shows that the values were really stored and
  // don't just live in the script's own copy.
  kit::Save save;
  ASSERT_TRUE(save.bind("probe", "briskoOvrel"));
  EXPECT_EQ(save.data.get("hits"), Value(hookHits));
  EXPECT_EQ(save.data.get("tween"), Value("move"));
  // The timer ran three loops of half a second, and each completion wrote tag, loops and loops
  // left. The text therefore counts down 2, 1, 0, and a lost or repeated completion would change
  // it.
  EXPECT_EQ(save.data.get("timers"), Value("t 3 2,t 3 1,t 3 0"));
  // Removes the save again, so nothing the script stored is left behind for later runs.
  save.erase();
}

// Each case pulls something away while the script's own onUpdate is still on the call stack: the
// song, the whole play screen, or the script itself. Getting through the steps without a crash is
// half of the check; the expectations after them confirm that the action took place.
TEST_F(LuaSong, EndingRestartingOrRemovingFromAHookFreesNothingInUse) {
  struct Case {
    const char* name;
    const char* code;
  };
  for (const Case c : {Case{"end", "function onUpdate() if curBeat >= 2 then endSong() end end\n"},
                       Case{"restart", "function onUpdate() if curBeat >= 2 then restartSong(true) end end\n"},
                       Case{"self-removal", "function onUpdate() testRemoveSelf() end\n"}}) {
    SCOPED_TRACE(c.name);
    // The same path is written again in each round, so every new screen finds just the current
    // case's code. The path is then recorded more than once, which does no harm, because TearDown
    // removes files through an error code.
    write("mods/data/test/hook.lua", c.code);
    PlayState& p = startWith(builtIn("test"));
    // Held weakly on purpose. A shared pointer here would keep the script alive and expired()
    // could never become true after the self-removal.
    std::weak_ptr<BriskoLua> script = p.luaArray.empty() ? nullptr : p.luaArray[0];
    // 400 steps of 1/60 second are about 6.7 seconds, the time the end and restart cases have to
    // reach beat 2. After a restart p refers to the previous screen, so that case compares only
    // its address and reads nothing through it.
    step(1.0 / 60, 400);
    ASSERT_TRUE(brisko::PlayState::instance);
    if (std::string(c.name) == "end") {
      EXPECT_TRUE(p.endingSong);
    }
    if (std::string(c.name) == "restart") {
      EXPECT_NE(brisko::PlayState::instance.get(), &p);
    }
    if (std::string(c.name) == "self-removal") {
      EXPECT_TRUE(p.luaArray.empty());
      EXPECT_TRUE(script.expired());
    }
  }
}

// Two scripts share the song: one counts its updates, the other enters an endless-looking loop at
// beat 1. The time limit has to end the second one, report it once, and leave both the first
// script and the music running.
TEST_F(LuaSong, AHookThatNeverReturnsStopsItsScriptAndTheSongPlaysOn) {
  // If the limit under test did not work, the test itself would hang. The watchdog is created
  // first so that it covers everything that follows.
  testing_support::Watchdog watchdog(120, "a song with a script that loops in onUpdate");
  // The limits are global, so they are put back by a destructor. That also works when a failed
  // ASSERT leaves the test early, where a plain assignment on the last line would be skipped.
  struct Restore {
    brisko::LuaLimits saved = brisko::luaLimits();
    ~Restore() { brisko::luaLimits() = saved; }
  } restore;
  brisko::luaLimits().seconds = 0.25;
  play_tests::Messages messages;
  write("mods/scripts/counter.lua",
        "frames = 0\nfunction onUpdate() frames = frames + 1 end\nfunction count() return frames end\n");
  write("mods/scripts/spin.lua", "function onUpdate() if curBeat >= 1 then for i = 1, 1e15 do end end end\n");
  PlayState& p = startWith(builtIn("test"));
  ASSERT_EQ(p.luaArray.size(), 2u);
  // The two scripts are told apart by name, so the test does not depend on which was loaded first.
  // Both are held as shared pointers because they are read after one of them has been stopped.
  std::shared_ptr<BriskoLua> counter =
      p.luaArray[0]->scriptName == "mods/scripts/counter.lua" ? p.luaArray[0] : p.luaArray[1];
  std::shared_ptr<BriskoLua> spin = p.luaArray[0] == counter ? p.luaArray[1] : p.luaArray[0];
  ASSERT_TRUE(untilMusic(p));
  while (spin->lua && p.curBeat < 8) step();
  // Stopping the script clears its lua pointer while the object itself stays, and the loop above
  // waits for exactly that. The bound of 8 beats ends the wait if it never happens.
  EXPECT_EQ(spin->lua, nullptr);
  // Exactly one such line is allowed. A second one would mean that the script was called again
  // after it had been stopped.
  EXPECT_EQ(std::count_if(messages.list.begin(), messages.list.end(),
                          [](const std::string& line) {
                            return line.find("mods/scripts/spin.lua: onUpdate ran longer than 0.25 seconds") !=
                                   std::string::npos;
                          }),
            1);
  const double position = brisko::Conductor::songPosition;
  const double frames = counter->call("count", {}).asNumber();
  // Thirty steps must add exactly 30 to the counter, so the remaining script still gets one
  // onUpdate per step, and the song position must have moved on too.
  step(1.0 / 60, 30);
  EXPECT_GT(brisko::Conductor::songPosition, position);
  EXPECT_EQ(counter->call("count", {}).asNumber(), frames + 30);
}

// The script installs one recorder under each hook name, which stores the number of arguments from
// the first call only. In Lua 0 counts as true, so a hook first called without arguments keeps its
// 0 and is not overwritten later.
TEST_F(LuaSong, EveryHookReachesTheScriptsWithItsArguments) {
  // A global script: it loads before the chart becomes notes, so it sees the events' lead-time hook.
  write("mods/scripts/hooks.lua",
        "seen = {}\n"
        "for _, name in ipairs({'onCreatePost', 'onUpdate', 'onUpdatePost', 'onStartCountdown', 'onCountdownStarted',\n"
        "    'onCountdownTick', 'onSongStart', 'onStepHit', 'onBeatHit', 'onSectionHit', 'onMoveCamera', 'onEvent',\n"
        "    'eventEarlyTrigger', 'goodNoteHit', 'opponentNoteHit', 'onRecalculateRating', 'onUpdateScore',\n"
        "    'onEndSong', 'onKeyPress', 'onKeyRelease', 'noteMissPress', 'onPause', 'onResume'}) do\n"
        "  _G[name] = function(...) if not seen[name] then seen[name] = select('#', ...) end end\n"
        "end\n"
        "function report() return seen end\n");
  brisko::ClientPrefs::gameplaySettings.set("botplay", Value(true));
  auto chart = builtIn("test");
  // The built-in chart's events are replaced by a single one at 3000, so that onEvent and
  // eventEarlyTrigger are sure to have something to report.
  chart->events = std::vector<brisko::ChartEventRow>{brisko::ChartEventRow(3000, "Hey!", "BF", "0.6")};
  PlayState& p = startWith(chart);
  ASSERT_EQ(p.luaArray.size(), 1u);
  ASSERT_TRUE(stepUntil([&] { return p.endingSong; }, 60 * 120));
  Value seen = p.luaArray[0]->call("report", {});
  struct Row {
    const char* hook;
    int arguments;
  };
  // Seven hooks in the script's list have no row here: the rating and score updates, the key
  // hooks, noteMissPress, onPause and onResume. They are recorded but nothing is expected of them;
  // a new row needs a hook that this auto-played run really reaches.
  for (const Row& r : {Row{"onCreatePost", 0}, Row{"onUpdate", 1}, Row{"onUpdatePost", 1}, Row{"onStartCountdown", 0},
                       Row{"onCountdownStarted", 0}, Row{"onCountdownTick", 1}, Row{"onSongStart", 0},
                       Row{"onStepHit", 0}, Row{"onBeatHit", 0}, Row{"onSectionHit", 0}, Row{"onMoveCamera", 1},
                       Row{"onEvent", 3}, Row{"eventEarlyTrigger", 1}, Row{"goodNoteHit", 4},
                       Row{"opponentNoteHit", 4}, Row{"onEndSong", 0}}) {
    SCOPED_TRACE(r.hook);
    EXPECT_EQ(seen.get(r.hook), Value(r.arguments));
  }
}

// Each round loads one script whose single hook returns Function_Stop, brings the game to the
// point where that hook is asked, and then checks through the case's own predicate that the step
// did not happen.
TEST_F(LuaSong, AStopFromTheCancellingHooksCancels) {
  struct Case {
    const char* hook;
    std::function<bool(PlayState&)> cancelled;
  };
  // The predicates look at the state the cancelled step would have changed. For onEndSong two
  // things must hold: the same screen is still current, and it has not begun a transition away.
  const Case cases[] = {
      {"onStartCountdown", [](PlayState& p) { return !p.startedCountdown; }},
      {"onGameOver", [](PlayState& p) { return !p.isDead; }},
      {"onEndSong", [](PlayState& p) { return brisko::PlayState::instance.get() == &p && !p.transitioning; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hook);
    write("mods/data/test/stop.lua", std::string("function ") + c.hook + "() return Function_Stop end\n");
    PlayState& p = startWith(builtIn("test"));
    step(1.0 / 60, 30);
    // onStartCountdown is reached just by starting the screen, but the other two need a push.
    // Health is set to 0 and then stepped, so that an update notices it; endSong is called
    // directly, which spares playing the song through.
    if (std::string(c.hook) == "onGameOver") {
      p.health = 0;
      step(1.0 / 60, 5);
    }
    if (std::string(c.hook) == "onEndSong") {
      p.endSong();
      step(1.0 / 60, 5);
    }
    EXPECT_TRUE(c.cancelled(p));
  }
}

// --- Members by name ----------------------------------------------------------------------------------

class LuaProperties : public LuaSong {
 protected:
  // A play screen with a few notes, one script of `code` (plus a reader) loaded in it.
  PlayState& withScript(const std::string& code) {
    // The reader line comes first and switches on debug mode, which the tests rely on when they
    // look at debugLines(). The code passed in must not define its own onCreate: a later Lua
    // definition of the same global replaces this one.
    write("mods/data/props/props.lua", "function onCreate() luaDebugMode = true end\n" + code);
    // The first two notes lie 500 apart, so tests can wait until both are in the notes group at
    // once. The third comes much later than those two.
    auto chart = play_tests::PlayRun::notesChart("props", {{true, {{2000, 0}, {2500, 1}, {9000, 2}}}});
    PlayState& p = startWith(chart);
    return p;
  }
  // Takes the last script in the list as the one withScript wrote, and needs the list not to be
  // empty. A test that adds further scripts has to check that this still picks the right one.
  static BriskoLua& script(PlayState& p) { return *p.luaArray.back(); }
  // Looks for the whole line, anywhere in the list. Use it where other messages may have been
  // printed in between; tests that care about the order index debugLines() directly.
  static bool said(const PlayState& p, const std::string& line) {
    return std::find(p.debugLines().begin(), p.debugLines().end(), line) != p.debugLines().end();
  }
  // Camera bumps off for the rest of the test, so captured frames show the world unscaled by them.
  void withoutCameraBumps() {
    // The setting is saved on the first call only. On a second call it is already false, and
    // saving it again would lose the user's value that TearDown has to put back.
    if (!bumpsOff_) savedBumps_ = brisko::ClientPrefs::camZooms;
    bumpsOff_ = true;
    brisko::ClientPrefs::camZooms = false;
  }
  void TearDown() override {
    if (bumpsOff_) brisko::ClientPrefs::camZooms = savedBumps_;
    LuaSong::TearDown();
  }

 private:
  bool bumpsOff_ = false, savedBumps_ = true;
};

TEST_F(LuaProperties, PathsReadTheScreenTagsAndElements) {
  PlayState& p = withScript(
      "function get(path) return getProperty(path) end\n"
      "function group(name, i, v) return getPropertyFromGroup(name, i, v) end\n"
      "function class(c, v) return getPropertyFromClass(c, v) end\n");
  auto sprite = std::make_shared<brisko::ModchartSprite>(7, 8);
  sprite->setAlpha(0.25);
  auto text = std::make_shared<brisko::ModchartText>(70, 80, "t", 0);
  // The same tag is given to a sprite at x 7 and a text at x 70. The path "mySprite.x" has to
  // answer 7, so sprites are searched before texts; "onlyText.x" shows that texts are still
  // reached when no sprite has the tag.
  p.modchartSprites["mySprite"] = sprite;
  p.modchartTexts["mySprite"] = text;
  p.modchartTexts["onlyText"] = text;
  p.health = 1.25;
  p.boyfriend->x = 321;
  BriskoLua& s = script(p);
  struct Row {
    const char* path;
    Value value;
  };
  // A bare tag such as "mySprite" gives nil, since only a path with a member after the tag reads
  // something. A missing link in the middle of a path gives nil as well and does not end the
  // script's call.
  for (const Row& r : {Row{"health", Value(1.25)}, Row{"boyfriend.x", Value(321.0)}, Row{"mySprite.alpha", Value(0.25)},
                       Row{"mySprite.x", Value(7.0)}, Row{"onlyText.x", Value(70.0)}, Row{"mySprite", Value()},
                       Row{"boyfriend.missing.x", Value()}, Row{"nothing", Value()}}) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(s.call("get", {Value(r.path)}), r.value);
  }
  // Group and list elements.
  ASSERT_TRUE(stepUntil([&] { return p.notes->length() >= 2; }, 600));
  const double first = p.notes->members[0]->strumTime;
  EXPECT_EQ(s.call("group", {Value("notes"), Value(0), Value("strumTime")}), Value(first));
  const size_t lines = p.debugLines().size();
  EXPECT_TRUE(s.call("group", {Value("notes"), Value(50), Value("strumTime")}).isNull());
  EXPECT_TRUE(s.call("group", {Value("notes"), Value(-1), Value("strumTime")}).isNull());
  EXPECT_EQ(p.debugLines().size(), lines);  // a group's missing element says nothing
  // unspawnNotes is a plain list, and there a missing element does leave a debug line, unlike in
  // the notes group just above. Emptying it makes index 0 missing.
  p.unspawnNotes.clear();
  EXPECT_TRUE(s.call("group", {Value("unspawnNotes"), Value(0), Value("strumTime")}).isNull());
  ASSERT_FALSE(p.debugLines().empty());
  EXPECT_EQ(p.debugLines().front(), "Object #0 from group: unspawnNotes doesn't exist!");
  // A list of lists: a small whole number is an index of the inner list, a larger one a name.
  p.keysArray = {{10, 11}, {20}};
  // Index 1 of the inner list {10, 11} is 11. Index 7 is past its end, and 300 is taken as a name
  // that a list does not have, so both give nil.
  EXPECT_EQ(s.call("group", {Value("keysArray"), Value(0), Value(1)}), Value(11));
  EXPECT_TRUE(s.call("group", {Value("keysArray"), Value(0), Value(300)}).isNull());
  EXPECT_TRUE(s.call("group", {Value("keysArray"), Value(0), Value(7)}).isNull());
  // A class by its dotted name; an unknown one gives nil.
  brisko::ClientPrefs::downScroll = true;
  EXPECT_EQ(s.call("class", {Value("ClientPrefs"), Value("downScroll")}), Value(true));
  brisko::ClientPrefs::downScroll = false;
  EXPECT_TRUE(s.call("class", {Value("sys.io.File"), Value("getContent")}).isNull());
}

TEST_F(LuaProperties, WritesGoThroughTheRegistryAndAnUndeclaredMemberEndsOnlyItsHook) {
  PlayState& p = withScript(
      "function set(path, v) setProperty(path, v) end\n"
      "function bad() setProperty('boyfriend.nothingLikeThis', 1); after = true end\n"
      "function later() return after end\n"
      "function setClass(c, v, x) setPropertyFromClass(c, v, x) end\n");
  BriskoLua& s = script(p);
  s.call("set", {Value("boyfriend.x"), Value(99)});
  EXPECT_EQ(p.boyfriend->x, 99);
  s.call("set", {Value("health"), Value(0.5)});
  EXPECT_DOUBLE_EQ(p.health, 0.5);
  // A second pointer to the character, so that the refused write of null can be checked by
  // identity: the member must still hold the very same object.
  auto bf = p.boyfriend;
  s.call("set", {Value("boyfriend"), Value()});  // a null where the game needs a character
  EXPECT_EQ(p.boyfriend, bf);
  ASSERT_FALSE(p.debugLines().empty());
  EXPECT_EQ(p.debugLines().front(), "Invalid value for boyfriend: expected Boyfriend, got null");
  s.call("set", {Value("notes"), Value("text")});
  EXPECT_TRUE(p.notes);
  EXPECT_EQ(p.debugLines().front(), "Invalid value for notes: expected flixel.group.FlxTypedGroup.Note, got string");
  // Created only now, so it collects what the failing hook reports and nothing from the refused
  // writes above.
  play_tests::Messages messages;
  // The unknown member raises an error inside bad(), so the line that sets `after` is never
  // reached and later() answers nil. The caller still gets an ordinary value back, 0, and the
  // script stays usable for the calls that follow.
  EXPECT_EQ(s.call("bad", {}), Value(0));
  EXPECT_TRUE(s.call("later", {}).isNull());
  ASSERT_FALSE(messages.list.empty());
  EXPECT_NE(messages.list.back().find("Invalid field:nothingLikeThis"), std::string::npos) << messages.list.back();
  s.call("set", {Value("boyfriend.y"), Value(12)});  // later hooks still run
  EXPECT_EQ(p.boyfriend->y, 12);
  // A mod folder name that climbs out through parent folders is not taken over, even though the
  // member itself is known to scripts.
  s.call("setClass", {Value("Paths"), Value("currentModDirectory"), Value("../..")});
  EXPECT_EQ(brisko::Paths::currentModDirectory(), "");
}

TEST_F(LuaProperties, GroupsLoseElementsAndObjectsChangeOrder) {
  PlayState& p = withScript(
      "function remove(name, i, keep) removeFromGroup(name, i, keep) end\n"
      "function order(name) return getObjectOrder(name) end\n"
      "function move(name, at) setObjectOrder(name, at) end\n"
      "function deprecated() setPropertyLuaSprite('ghost', 'x', 1); return getPropertyLuaSprite('ghost', 'x') end\n");
  BriskoLua& s = script(p);
  ASSERT_TRUE(stepUntil([&] { return p.notes->length() >= 2; }, 600));
  auto first = p.notes->members[0];
  // With the third argument true the note only leaves the group and still exists. Without it, as
  // in the next call, the note is also taken out of existence. An index far past the end, 400, has
  // to pass without effect.
  s.call("remove", {Value("notes"), Value(0), Value(true)});
  EXPECT_TRUE(first->exists);
  EXPECT_NE(p.notes->members[0], first);
  auto second = p.notes->members[0];
  s.call("remove", {Value("notes"), Value(0)});
  EXPECT_FALSE(second->exists);
  s.call("remove", {Value("notes"), Value(400)});
  auto sprite = std::make_shared<brisko::ModchartSprite>();
  p.modchartSprites["never"] = sprite;
  EXPECT_EQ(s.call("order", {Value("never")}), Value(-1));
  // A position below zero is treated as the front of the screen. The move also puts a sprite on
  // the screen that was never added, yet its wasAdded flag stays false; further down, a position
  // past the end is treated as the last place.
  s.call("move", {Value("never"), Value(-5)});
  EXPECT_EQ(p.members.front(), sprite);
  EXPECT_FALSE(sprite->wasAdded);
  EXPECT_EQ(s.call("order", {Value("never")}), Value(0));
  const int gf = s.call("order", {Value("gfGroup")}).asInt();
  EXPECT_GE(gf, 0);
  s.call("move", {Value("gfGroup"), Value(1000)});
  EXPECT_EQ(p.members.back(), p.gfGroup);
  EXPECT_EQ(s.call("order", {Value("nobody")}), Value(-1));
  EXPECT_EQ(p.debugLines().front(), "Object nobody doesn't exist!");
  EXPECT_TRUE(s.call("deprecated", {}).isNull());
  ASSERT_GE(p.debugLines().size(), 3u);
  // New debug lines go to the front, so the list reads backwards in time. The setter ran first and
  // left its deprecation at index 2 and the missing tag at index 1; the getter ran last and stands
  // at index 0.
  EXPECT_EQ(p.debugLines()[0], "getPropertyLuaSprite is deprecated! Use getProperty instead");
  EXPECT_EQ(p.debugLines()[1], "Lua sprite with tag: ghost doesn't exist!");
  EXPECT_EQ(p.debugLines()[2], "setPropertyLuaSprite is deprecated! Use setProperty instead");
}

// Builds a game-over screen by hand and marks the player as dead, without playing to that point.
// Plain names such as boyfriend must then mean the game-over screen's members, while tags still
// find the script's own sprites.
TEST_F(LuaProperties, WhileDeadPlainNamesAreTheGameOverScreens) {
  PlayState& p = withScript(
      "function get(path) return getProperty(path) end\n"
      "function add(tag, front) makeLuaSprite(tag, '', 0, 0) addLuaSprite(tag, front) end\n");
  auto sprite = std::make_shared<brisko::ModchartSprite>(5, 6);
  p.modchartSprites["mine"] = sprite;
  // The instance is a global, so the earlier value is kept and put back at the end together with
  // isDead. Otherwise the rest of the run would go on with the screen made here.
  auto saved = brisko::GameOverSubstate::instance;
  brisko::GameOverSubstate::instance = std::make_shared<brisko::GameOverSubstate>(40, 50);
  auto& over = *brisko::GameOverSubstate::instance;
  over.boyfriend->x = 4321;
  p.isDead = true;
  EXPECT_EQ(script(p).call("get", {Value("boyfriend.x")}), Value(4321.0));
  EXPECT_EQ(script(p).call("get", {Value("mine.x")}), Value(5.0));
  // Behind the dying character, or in front of everything of the game-over screen; never on the
  // play screen below it.
  const size_t playMembers = p.members.size();
  script(p).call("add", {Value("behind"), Value(false)});
  script(p).call("add", {Value("front"), Value(true)});
  // The index must be at least 1, because the next check reads the member just below the
  // character. That is where a sprite added with front set to false belongs.
  const int bf = over.indexOf(over.boyfriend);
  ASSERT_GE(bf, 1);
  EXPECT_EQ(over.members[static_cast<size_t>(bf - 1)], p.modchartSprites.at("behind"));
  EXPECT_EQ(over.members.back(), p.modchartSprites.at("front"));
  EXPECT_EQ(p.members.size(), playMembers);
  p.isDead = false;
  brisko::GameOverSubstate::instance = saved;
}

// The hooks take away the first note of the group while the game is in the middle of handling a
// note, in both ways removeFromGroup knows, and reorder the screen after each update. The song has
// to reach its end regardless.
TEST_F(LuaProperties, RemovingNotesFromTheHooksThatWalkThemIsSafe) {
  brisko::ClientPrefs::gameplaySettings.set("botplay", Value(true));
  write("mods/data/test/walk.lua",
        "function goodNoteHit() removeFromGroup('notes', 0) end\n"
        "function opponentNoteHit() removeFromGroup('notes', 0, true) end\n"
        "function noteMiss() removeFromGroup('notes', 0) end\n"
        "function onUpdatePost() setObjectOrder('boyfriendGroup', 0) end\n");
  PlayState& p = startWith(builtIn("test"));
  ASSERT_EQ(p.luaArray.size(), 1u);
  ASSERT_TRUE(stepUntil([&] { return p.endingSong; }, 60 * 120));
  EXPECT_EQ(p.members.front(), p.boyfriendGroup);
}

// A tween keeps moving a sprite its script took away, destroyed or kept, from a hook or from the tween's
// own completion; nothing of it is freed while in use (the sprite is kept alive by the tween).
TEST_F(LuaProperties, RemovingASpriteUnderARunningTweenIsSafe) {
  PlayState& p = withScript(
      "function go() makeLuaSprite('box', '', 0, 0) addLuaSprite('box') doTweenX('move', 'box', 500, 0.3, 'linear')\n"
      "  doTweenColor('tint', 'box', 'FF0000', 0.3, 'linear') end\n"
      "function drop(destroy) removeLuaSprite('box', destroy) end\n"
      "function onTweenCompleted(tag) if tag == 'move' then removeLuaSprite('box') end end\n");
  BriskoLua& s = script(p);
  // With true or false the sprite is taken away by drop() five steps into the 0.3 second tweens.
  // Removal with false keeps the tag, so it is the completion hook of 'move' that clears it later.
  // With null, drop() is not called and that hook does all the removing.
  for (const Value& destroy : {Value(true), Value(false), Value()}) {
    SCOPED_TRACE(destroy.toString());
    s.call("go", {});
    ASSERT_TRUE(p.modchartSprites.count("box"));
    // Held weakly so that the test does not keep the sprite alive, which would hide an object
    // being freed too early.
    std::weak_ptr<brisko::ModchartSprite> box = p.modchartSprites.at("box");
    step(1.0 / 60, 5);
    if (!destroy.isNull()) s.call("drop", {destroy});  // else the completion hook removes it
    step(1.0 / 60, 40);
    EXPECT_TRUE(p.modchartTweens.empty());
    EXPECT_FALSE(p.modchartSprites.count("box"));
    // If the sprite is already gone, lock() gives null and the loop then checks that the removal
    // left no empty entry in the screen's members. If it still exists, it must not be on the
    // screen.
    for (const auto& m : p.members) EXPECT_NE(m.get(), box.lock().get());
  }
}

// --- Script sprites and texts ---------------------------------------------------------------------------

TEST_F(LuaProperties, AProbeModsSpritesAndTextDrawWhereItPutsThem) {
  // Called before the screen starts, because the pixel checks below need the drawn positions
  // unscaled.
  withoutCameraBumps();
  write("mods/data/test/probe.lua",
        "function onCreatePost()\n"
        "  makeLuaSprite('box', '', 100, 200)\n"
        "  makeGraphic('box', 64, 64, 'FF0000')\n"
        "  setObjectCamera('box', 'hud')\n"
        "  addLuaSprite('box', true)\n"
        "  makeLuaText('label', 'Probe', 0, 10, 600)\n"
        "  addLuaText('label')\n"
        "  makeAnimatedLuaSprite('girls', 'weeb/bgFreaks', 300, 100)\n"
        "  addAnimationByPrefix('girls', 'dance', 'BG girls group', 24, true)\n"
        "  addLuaSprite('girls', false)\n"
        "  setProperty('boyfriend.alpha', 0.5)\n"
        "  boxX, boxOrder = getProperty('box.x'), getObjectOrder('box')\n"
        "end\n"
        "function probe() return {boxX, boxOrder, getObjectOrder('girls'), getObjectOrder('gfGroup')} end\n");
  PlayState& p = startWith(builtIn("test"), nullptr, true);
  ASSERT_EQ(p.luaArray.size(), 1u);
  Value probe = p.luaArray[0]->call("probe", {});
  EXPECT_EQ(probe.at(0), Value(100));
  // The order was read at the end of onCreatePost, with everything added: the text is last and the
  // box next to last. The sprite called girls went in further down and moved both up by one.
  EXPECT_EQ(probe.at(1), Value(static_cast<int>(p.members.size()) - 2));  // then the text joined
  EXPECT_EQ(probe.at(2).asInt() + 1, probe.at(3).asInt());  // just below the girlfriend's group
  auto girls = p.modchartSprites.at("girls");
  ASSERT_TRUE(girls->animation.curAnim());
  EXPECT_EQ(girls->animation.name(), "dance");
  EXPECT_DOUBLE_EQ(p.boyfriend->alpha(), 0.5);
  ASSERT_TRUE(untilMusic(p));
  step(1.0 / 60, 10);
  testing_support::Capture frame = game->draw();
  platform::ImageData image{frame.width, frame.height, frame.rgba};
  platform::savePng(std::string(BRISKO_TEST_BINARY_DIR) + "/lua-probe-sprites.png", image);
  // The box covers x 100 to 163 and y 200 to 263. Each checked point lies one or two pixels inside
  // or outside its top left and bottom right corners, so a shift or a wrong size of a few pixels
  // shows.
  EXPECT_EQ(frame.at(101, 201), 0xFFFF0000u);
  EXPECT_EQ(frame.at(162, 262), 0xFFFF0000u);
  EXPECT_NE(frame.at(98, 198), 0xFFFF0000u);
  EXPECT_NE(frame.at(165, 265), 0xFFFF0000u);
  int white = 0;
  for (int y = 598; y < 622; ++y)
    for (int x = 8; x < 80; ++x)
      if ((frame.at(x, y) & 0xFFFFFF) == 0xFFFFFF) ++white;
  EXPECT_GT(white, 20);
}

// One script holds a branch for each rule, and the calls build on each other: 'add' creates the
// sprite 'a' that 'keep', 'again', 'blend', 'sizes', 'pixel' and 'center' go on using. Changing
// their order changes what later checks see.
TEST_F(LuaProperties, TagsMakesAddsAndRemovesFollowTheirRules) {
  PlayState& p = withScript(
      "function run(k, pos)\n"
      "  if k == 'dotted' then makeLuaSprite('my.sprite', '', 3, 4) return getProperty('mysprite.x') end\n"
      "  if k == 'twice' then makeLuaSprite('t', '', 0, 0) addLuaSprite('t') makeLuaSprite('t', '', 1, 1) end\n"
      "  if k == 'add' then makeLuaSprite('a', '', 0, 0) addLuaSprite('a', true) addLuaSprite('a', true) end\n"
      "  if k == 'keep' then removeLuaSprite('a', false) end\n"
      "  if k == 'again' then addLuaSprite('a', true) end\n"
      "  if k == 'blend' then return {setBlendMode('a', '  MULTIPLY '), setBlendMode('a', 'wobble'), setBlendMode('none', 'add')} end\n"
      "  if k == 'center' then setProperty('a.x', 1) setProperty('a.y', 2) screenCenter('a', pos) return {getProperty('a.x'), getProperty('a.y')} end\n"
      "  if k == 'texts' then return {getTextSize('none'), getTextWidth('none'), getTextString('none') == nil} end\n"
      "  if k == 'align' then makeLuaText('l', 'x', 0, 0, 0) setTextAlignment('l', ' Right ') end\n"
      "  if k == 'overlap' then return objectsOverlap('a', 'nothing') end\n"
      "  if k == 'sizes' then makeGraphic('a', 0, 10, 'FF') makeGraphic('a', 100000, 10, 'FF') setGraphicSize('a', 0/0) scaleObject('a', 1/0, 1) end\n"
      "  if k == 'pixel' then makeGraphic('a', 4, 4, '00FF00') return {getPixelColor('a', 1, 1), getPixelColor('a', 9, 9), getPixelColor('a', -1, 0)} end\n"
      "  if k == 'indices' then makeAnimatedLuaSprite('g', 'weeb/bgFreaks', 0, 0) addAnimationByIndices('g', 'i', 'BG girls group', '0, 2,x,900', 24) end\n"
      "  if k == 'outside' then makeLuaSprite('o', '../../../etc/passwd', 0, 0) makeAnimatedLuaSprite('o2', '/etc/x', 0, 0)\n"
      "    makeLuaText('f', 'x', 0, 0, 0) setTextFont('f', '../../../etc/x.ttf') local a = getTextFont('f')\n"
      "    setTextFont('f', 'vcr.ttf') setProperty('f.font', '/etc/x.ttf') setProperty('f.font', 'mods/../../x.ttf')\n"
      "    setProperty('f.systemFont', 'C:/x.ttf') return {a, getTextFont('f')} end\n"
      "  if k == 'packer' then makeAnimatedLuaSprite('p', 'weeb/weebTrees', 0, 0, 'packer') makeAnimatedLuaSprite('q', 'weeb/bgFreaks', 0, 0, 'sparow') end\n"
      "end\n");
  BriskoLua& s = script(p);
  // Dots separate the parts of a property path, so they are dropped from a tag: 'my.sprite' is
  // stored, and found again, as 'mysprite'.
  EXPECT_EQ(s.call("run", {Value("dotted")}), Value(3));
  // Making a sprite under a tag in use replaces the old one. The new sprite is not on the screen
  // until it is added, and the old one must not leave a null entry among the members.
  s.call("run", {Value("twice")});
  auto second = p.modchartSprites.at("t");
  EXPECT_FALSE(second->wasAdded);
  for (const auto& m : p.members) EXPECT_NE(m, nullptr);
  const size_t before = p.members.size();
  s.call("run", {Value("add")});
  EXPECT_EQ(p.members.size(), before + 1);
  EXPECT_EQ(p.members.back(), p.modchartSprites.at("a"));
  // Removing with false takes the sprite off the screen but keeps it under its tag, which is why
  // 'again' can add it back without making it anew.
  s.call("run", {Value("keep")});
  EXPECT_EQ(p.members.size(), before);
  ASSERT_TRUE(p.modchartSprites.count("a"));
  s.call("run", {Value("again")});
  EXPECT_EQ(p.members.size(), before + 1);
  // Mode names are trimmed and compared without regard to case. An unknown mode still answers true
  // and sets Normal, which is the mode left on 'a' since 'wobble' came second; only a missing
  // object answers false.
  EXPECT_EQ(s.call("run", {Value("blend")}).toString(), "[true,true,false]");
  EXPECT_EQ(p.modchartSprites.at("a")->blend, kit::BlendMode::Normal);
  // Sizes that cannot be drawn, from zero and 100000 to not-a-number and infinity, must not bring
  // the game down. The pixel calls that follow give the sprite a plain 4 by 4 graphic again.
  s.call("run", {Value("sizes")});
  s.call("run", {Value("pixel")});
  // 4278255360 is 0xFF00FF00, opaque green, returned as a positive number. Coordinates outside the
  // graphic read as 0.
  EXPECT_EQ(s.call("run", {Value("pixel")}).toString(), "[4278255360,0,0]");
  EXPECT_EQ(s.call("run", {Value("texts")}).toString(), "[-1,0,true]");
  // The 4 × 4 square: "x" alone centres across, "y" alone down, anything else both ways.
  const std::string across = kit::Value((kit::G::width - 4) / 2.0).toString();
  const std::string down = kit::Value((kit::G::height - 4) / 2.0).toString();
  for (const auto& [pos, xy] : std::vector<std::pair<std::string, std::string>>{
           {"X", "[" + across + ",2]"}, {" y ", "[1," + down + "]"}, {"xy", "[" + across + "," + down + "]"},
           {"", "[" + across + "," + down + "]"}, {"sideways", "[" + across + "," + down + "]"}})
    EXPECT_EQ(s.call("run", {Value("center"), Value(pos)}).toString(), xy) << "'" << pos << "'";
  s.call("run", {Value("align")});
  EXPECT_EQ(p.modchartTexts.at("l")->alignment(), kit::TextAlign::Right);
  EXPECT_EQ(s.call("run", {Value("overlap")}), Value(false));
  s.call("run", {Value("indices")});
  auto g = p.modchartSprites.at("g");
  ASSERT_TRUE(g->animation.curAnim());
  EXPECT_EQ(g->animation.curAnim()->frames.size(), 3u);  // 0, 2 and the unreadable piece as 0; 900 skipped
  // Names that climb out of the content folders or are absolute are turned down for images,
  // atlases and fonts, through the functions as well as through setProperty. After the refused
  // writes the text still has the last font that was accepted.
  const Value fonts = s.call("run", {Value("outside")});
  EXPECT_EQ(fonts.at(0), Value(""));  // the default font
  EXPECT_EQ(fonts.at(1), Value(brisko::Paths::fontPath("vcr.ttf")));
  EXPECT_FALSE(p.modchartSprites.at("o")->graphic());
  EXPECT_FALSE(p.modchartSprites.at("o2")->frames());
  // 'packer' selects the reader for that atlas format. The misspelt 'sparow' shows that an unknown
  // word does not fail: the atlas is still read, as its first frame name proves.
  s.call("run", {Value("packer")});
  ASSERT_TRUE(p.modchartSprites.at("p")->frames());
  EXPECT_EQ(p.modchartSprites.at("p")->frames()->frames[0]->name.rfind("weebTrees", 0), 0u);
  ASSERT_TRUE(p.modchartSprites.at("q")->frames());
  EXPECT_EQ(p.modchartSprites.at("q")->frames()->frames[0]->name.rfind("BG girls", 0), 0u);
}

// Each old name says it is deprecated, then acts on the Lua sprite of its tag (and only on one).
TEST_F(LuaProperties, DeprecatedSpriteNamesSaySoAndActOnLuaSprites) {
  PlayState& p = withScript(
      "function run(code) return assert(loadstring(code))() end\n"
      "function onCreatePost() makeAnimatedLuaSprite('d', 'weeb/bgFreaks', 10, 20) addLuaSprite('d', true) end\n");
  BriskoLua& s = script(p);
  ASSERT_TRUE(p.modchartSprites.count("d"));
  struct Row {
    const char* code;  // the call, then a check of its effect
    const char* name;
    const char* instead;
  };
  // The rows run in order on the same sprite 'd', and later ones need earlier ones. Scaling by 3
  // gives a height of 18 only because the row before made the graphic 6 high, and the scroll
  // factor set here is used in the screen positions at the end.
  for (const Row& r : {
           Row{"luaSpriteAddAnimationByPrefix('d', 'a', 'BG girls group', 24, true)"
               " return getProperty('d.animation.curAnim.name') == 'a'",
               "luaSpriteAddAnimationByPrefix", "addAnimationByPrefix"},
           Row{"luaSpriteAddAnimationByIndices('d', 'b', 'BG girls group', '1,0') luaSpritePlayAnimation('d', 'b', true)"
               " return getProperty('d.animation.curAnim.name') == 'b'",
               "luaSpritePlayAnimation", "objectPlayAnimation"},
           Row{"return luaSpriteAddAnimationByIndices('ghost', 'b', 'x', '0') == nil", "luaSpriteAddAnimationByIndices",
               "addAnimationByIndices"},
           Row{"return setLuaSpriteCamera('d', 'hud') and not setLuaSpriteCamera('boyfriend', 'hud')", "setLuaSpriteCamera",
               "setObjectCamera"},
           Row{"setLuaSpriteScrollFactor('d', 0.5, 0.25) return getProperty('d.scrollFactor.y') == 0.25",
               "setLuaSpriteScrollFactor", "setScrollFactor"},
           Row{"luaSpriteMakeGraphic('d', 8, 6, 'FF0000') return getProperty('d.width') == 8 and getPixelColor('d', 1, 1) == 0xFFFF0000",
               "luaSpriteMakeGraphic", "makeGraphic"},
           Row{"scaleLuaSprite('d', 2, 3) return getProperty('d.scale.x') == 2 and getProperty('d.height') == 18",
               "scaleLuaSprite", "scaleObject"}}) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(s.call("run", {Value(r.code)}), Value(true));
    EXPECT_TRUE(said(p, std::string(r.name) + " is deprecated! Use " + r.instead + " instead"));
  }
  EXPECT_TRUE(said(p, "Lua sprite with tag: boyfriend doesn't exist!"));  // setLuaSpriteCamera's miss
  // The 8 × 6 graphic at (10, 20) scaled to a 16 × 18 hit box: midpoints of the box and of the frame;
  // the screen position is for the game's main camera, through the scroll factor (0.5, 0.25).
  const Value at = s.call("run", {Value("return {getMidpointX('d'), getMidpointY('d'), getGraphicMidpointX('d'),"
                                         " getGraphicMidpointY('d'), getScreenPositionX('d'), getScreenPositionY('d'),"
                                         " getMidpointX('nothing')}")});
  // The box midpoint is 10 + 16 / 2 = 18 and 20 + 18 / 2 = 29, the unscaled frame's is 10 + 8 / 2
  // = 14 and 20 + 6 / 2 = 23, and an unknown object gives 0. The screen positions depend on the
  // camera, so they are checked on their own below.
  EXPECT_EQ(at.at(0).toString() + " " + at.at(1).toString() + " " + at.at(2).toString() + " " + at.at(3).toString() +
                " " + at.at(6).toString(),
            "18 29 14 23 0");
  EXPECT_DOUBLE_EQ(at.at(4).asNumber(), 10 - kit::G::camera()->scroll.x * 0.5);
  EXPECT_DOUBLE_EQ(at.at(5).asNumber(), 20 - kit::G::camera()->scroll.y * 0.25);
}

TEST_F(LuaProperties, ASpritesFramesReadByNameAndCannotBeWritten) {
  PlayState& p = withScript(
      "function frames() return {getProperty('boyfriend.frames.numFrames'), getProperty('boyfriend.frames.frames') ~= nil} end\n"
      "function firstName() return getPropertyFromGroup('boyfriendGroup', 0, 'frames.numFrames') end\n"
      "function breakIt() setProperty('boyfriend.frames.numFrames', 0) end\n");
  BriskoLua& s = script(p);
  ASSERT_TRUE(p.boyfriend->frames());
  const int count = static_cast<int>(p.boyfriend->frames()->numFrames());
  ASSERT_GT(count, 0);
  EXPECT_EQ(s.call("frames", {}).toString(), "[" + std::to_string(count) + ",true]");
  EXPECT_EQ(s.call("firstName", {}), Value(count));
  // The write of numFrames is refused, so the count on the C++ side must be what it was before the
  // call.
  s.call("breakIt", {});
  EXPECT_EQ(static_cast<int>(p.boyfriend->frames()->numFrames()), count);
}

// A player drawn from the small fixture atlas (a 4 × 3 red rectangle in every idle frame, shown 12
// times larger): scripts read its baked frames by name, and writes that would break them are refused
// while it goes on drawing.
TEST_F(LuaProperties, AnAtlasCharacterReadsByNameAndDrawsOnAfterRefusedWrites) {
  withoutCameraBumps();
  // The atlas is copied into the scratch tree, in a folder named after the "image" entry of the
  // character file written next. Binary mode keeps the picture's bytes unchanged on the way in.
  for (const char* file : {"Animation.json", "spritemap.json", "spritemap.png"}) {
    std::ifstream in(fs::path(BRISKO_TEST_SOURCE_DIR) / "tests/fixtures/atlas/basic" / file, std::ios::binary);
    write(std::string("mods/images/atlasbf/") + file,
          std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  write("mods/characters/atlasbf.json",
        R"({"image": "atlasbf", "scale": 12, "sing_duration": 4, "healthicon": "bf", "position": [0, 350],
            "camera_position": [0, 0], "flip_x": false, "no_antialiasing": true, "healthbar_colors": [10, 20, 30],
            "animations": [{"anim": "idle", "name": "idle", "fps": 24, "loop": false, "indices": [], "offsets": [0, 0]},
                           {"anim": "singUP", "name": "singUP", "fps": 24, "loop": false, "indices": [], "offsets": [0, 0]}]})");
  write("mods/data/test/atlas.lua",
        "function read() return {getProperty('boyfriend.frames.numFrames'), getProperty('boyfriend.frames.frames') ~= nil,\n"
        "  getProperty('boyfriend.animation.curAnim.name'), getProperty('boyfriend.curCharacter')} end\n"
        "function show(v) setProperty('boyfriend.visible', v) end\n"
        "function breakIt() setProperty('boyfriend.frames.numFrames', 0) setProperty('boyfriend.frames', nil)\n"
        "  setProperty('boyfriend.animation', 'none') end\n");
  auto chart = builtIn("test");
  // The chart names the character file without its ending, which makes the fixture the player for
  // this song.
  chart->player1 = "atlasbf";
  PlayState& p = startWith(chart, nullptr, true);
  ASSERT_EQ(p.luaArray.size(), 1u);
  BriskoLua& s = *p.luaArray[0];
  EXPECT_EQ(s.call("read", {}).toString(), "[20,true,idle,atlasbf]");  // idle0..idle11, singUP0..singUP7
  ASSERT_TRUE(untilMusic(p));
  // Runs two steps first so that a change made by the script reaches the drawn frame, then counts
  // the pixels that are exactly opaque red. The picture is also saved under the given name for
  // looking at when a check fails.
  auto redPixels = [&](const char* name) {
    step(1.0 / 60, 2);
    testing_support::Capture frame = game->draw();
    platform::savePng(std::string(BRISKO_TEST_BINARY_DIR) + "/lua-atlas-" + name + ".png",
                      platform::ImageData{frame.width, frame.height, frame.rgba});
    int red = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        if (frame.at(x, y) == 0xFFFF0000u) ++red;
    return red;
  };
  const int shown = redPixels("shown");
  s.call("show", {Value(false)});
  // The same scene is counted with the character hidden, so red that belongs to the stage or the
  // HUD drops out of the difference.
  const int hidden = redPixels("hidden");
  EXPECT_GT(shown - hidden, 1000);  // 48 × 36 pixels at the stage's zoom of 0.9: about 1400
  // Visibility has to be on again before the last count, which compares the frame after the
  // refused writes with the first one. Small differences in the scene are allowed for by the
  // tolerance of 40 pixels.
  s.call("show", {Value(true)});
  s.call("breakIt", {});
  ASSERT_TRUE(p.boyfriend->frames());
  EXPECT_EQ(p.boyfriend->frames()->numFrames(), 20u);
  EXPECT_NEAR(redPixels("after"), shown, 40);
}

}  // namespace lua_song_tests

namespace lua_song_tests {

TEST_F(LuaSong, CharactersHealthAndADialogueFileFromAScript) {
  write("mods/data/test/intro.json",
        "{\"dialogue\": [{\"portrait\": \"bf\", \"expression\": \"talk\", \"text\": \"Hi\", \"boxState\": \"normal\","
        " \"speed\": 0.05}]}");
  write("mods/scripts/control.lua",
        "function run(code) return assert(loadstring(code))() end\n");
  PlayState& p = startWith(builtIn("test"));
  ASSERT_EQ(p.luaArray.size(), 1u);
  BriskoLua& s = *p.luaArray[0];
  // Sends a piece of Lua source to the script's run(), where loadstring compiles it and assert
  // turns a syntax error into a script error. Each check can so state its own code without a new
  // file.
  auto run = [&](const std::string& code) { return s.call("run", {Value(code)}); };
  ASSERT_TRUE(p.boyfriend && p.dadGroup);
  EXPECT_EQ(run("return getCharacterX('opponent')"), Value(p.dadGroup->x));
  // Makes sure the player's character has this animation, so that the name check two lines down
  // can be met.
  ASSERT_TRUE(p.boyfriend->animOffsets.count("singLEFT"));
  run("characterPlayAnim('opponent', 'singLEFT', true)");  // only "dad" names the opponent here
  EXPECT_EQ(p.boyfriend->animation.name(), "singLEFT");
  // setHealth stores the value as given, so 3 can be read back at once. The limit of 2 is applied
  // by the next update, which is why the step stands between the two checks.
  run("setHealth(3)");
  EXPECT_DOUBLE_EQ(p.health, 3);
  step();
  EXPECT_DOUBLE_EQ(p.health, 2);
  // Debug mode is switched on in the same call, before the dialogue starts, because the success
  // message is expected among the debug lines.
  run("luaDebugMode = true; startDialogue('intro')");
  ASSERT_FALSE(p.debugLines().empty());
  EXPECT_EQ(p.debugLines().front(), "Successfully loaded dialogue");
  EXPECT_TRUE(p.inCutscene);
  step(1.0 / 60, 10);  // the box runs without breaking anything
}

}  // namespace lua_song_tests
