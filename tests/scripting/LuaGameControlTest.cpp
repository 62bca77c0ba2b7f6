// Script functions that steer the game, on a bare play screen: more scripts and closing, score and
// health, random numbers, colour texts, cameras, keys, characters' groups, dialogue and video
// lookups, and a script's own saves next to the game's.
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "LuaFixture.h"
#include "core/CustomFadeTransition.h"
#include "core/MusicBeatState.h"
#include "kit/Sound.h"
#include "support/TestGame.h"
#include "kit/Group.h"
#include "kit/Save.h"
#include "kit/Text.h"
#include "objects/OvrelCamera.h"

namespace lua_tests {

namespace {

// Compiles and runs a snippet inside the script's own state. A function defined by a snippet
// becomes a global of that script, so a later snippet can replace a hook. The assert turns a
// compile error into a script error that carries the message.
const char* kRunner = "function run(code) return assert(loadstring(code))() end\n";

// Reads the bytes unchanged, so two reads can be compared for equality. A file that cannot be
// opened gives an empty text.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Adds a runnable main script and a private save folder to the base fixture. The save root is
// moved because scripts here really flush files, which must land in the scratch folder and vanish
// with it.
class LuaGameControl : public LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    savedRoot_ = kit::Save::storageRoot();
    saves_ = fs::path(brisko::Paths::contentRoot()) / "saves";
    fs::create_directories(saves_);
    kit::Save::setStorageRoot(saves_.string());
    script = add(std::string(kRunner) + kReader, "main.lua");
  }
  void TearDown() override {
    // The storage root is put back before the base class deletes the folder it points into.
    kit::Save::setStorageRoot(savedRoot_);
    LuaTest::TearDown();
  }
  // load alone does not register a script. Only the push into luaArray lets callOnLuas reach it
  // and lets tests count it.
  std::shared_ptr<BriskoLua> add(const std::string& code, const std::string& name) {
    auto s = load(code, name);
    play().luaArray.push_back(s);
    return s;
  }
  // Without a second argument the snippet runs in the main script. A snippet that raises an error
  // comes back as the number 0, as a failed call does, while one that returns nothing gives null.
  Value run(const std::string& code, BriskoLua* on = nullptr) {
    return (on ? on : script.get())->call("run", {Value(code)});
  }
  // Compares whole lines, so the expected text must match exactly, prefix and punctuation
  // included.
  bool shown(const std::string& line) {
    for (const auto& l : play().debugLines())
      if (l == line) return true;
    return false;
  }

  std::shared_ptr<BriskoLua> script;
  fs::path saves_;

 private:
  std::string savedRoot_;
};

// Each case draws 400 times and compares the set of values seen with the allowed set. For four
// equally likely values, the chance that a given one stays away is 0.75 to the power of 400, so a
// full set is a fair demand. The last case passes its bounds in reverse, 3 then 1, and still
// expects 1 to 3.
TEST_F(LuaGameControl, RandomWholeNumbersHonourTheirExcludesAndNeverSpin) {
  struct Case {
    const char* call;
    std::set<double> allowed;
  };
  for (const Case& c : {Case{"getRandomInt(0, 3)", {0, 1, 2, 3}},
                        Case{"getRandomInt(0, 3, '1,2')", {0, 3}},
                        Case{"getRandomInt(0, 3, ' 1 , ,2,')", {0, 3}},  // blank pieces exclude nothing
                        Case{"getRandomInt(0, 3, 'x,1.5,3')", {0, 1, 2}},  // no whole number: nothing
                        Case{"getRandomInt(5, 5)", {5}},
                        Case{"getRandomInt(3, 1)", {1, 2, 3}}}) {
    SCOPED_TRACE(c.call);
    std::set<double> seen;
    for (int i = 0; i < 400; ++i) {
      Value v = run(std::string("return ") + c.call);
      ASSERT_TRUE(v.isNumber());
      seen.insert(v.asNumber());
    }
    EXPECT_EQ(seen, c.allowed);  // every allowed value comes up, nothing else
  }
  // The message about an exhausted range is a debug line, so debug mode goes on before the call
  // that causes it.
  run("luaDebugMode = true");
  EXPECT_TRUE(run("return getRandomInt(1, 3, '1,2,3')").isNull());
  EXPECT_TRUE(shown("getRandomInt: every number of the range is excluded"));
  // All but one of a hundred thousand excluded: that one, in one pass over the list.
  EXPECT_EQ(run("local t = {} for i = 0, 99999 do if i ~= 4242 then t[#t + 1] = i end end\n"
                "return getRandomInt(0, 99999, table.concat(t, ','))"),
            Value(4242.0));
  // The whole 32-bit range has no overflow.
  Value wide = run("return getRandomInt(-2147483648, 2147483647)");
  // The span of this range is 4294967296 values, one more than an unsigned 32-bit number can hold,
  // so it must be worked out in a wider type.
  ASSERT_TRUE(wide.isNumber());
  EXPECT_GE(wide.asNumber(), -2147483648.0);
}

TEST_F(LuaGameControl, RandomNumbersFlagsAndColourTexts) {
  for (int i = 0; i < 50; ++i) {
    double f = run("return getRandomFloat(0, 1)").asNumber(-1);
    EXPECT_GE(f, 0);
    EXPECT_LE(f, 1);
  }
  EXPECT_EQ(run("return getRandomBool(0)"), Value(false));
  EXPECT_EQ(run("return getRandomBool(100)"), Value(true));
  // In Lua 0/0 is not a number. As a bound it gives nil instead of a random result.
  EXPECT_TRUE(run("return getRandomFloat(0/0, 1)").isNull());
  struct Colour {
    const char* text;
    double value;
  };
  // Six bare digits get full opacity: FF0000 becomes 0xFFFF0000, which as a signed 32-bit number
  // is 4294901760 - 4294967296 = -65536. With a 0x prefix the number is taken as written, so
  // 0xFF0000 stays 16711680 with no opacity. A text that is no colour gives 255.
  for (const Colour c : {Colour{"FF0000", -65536}, Colour{"0xffFF0000", -65536}, Colour{"0xFF0000", 0xFF0000},
                         Colour{"red", 255}, Colour{"", 255}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(run(std::string("return getColorFromHex('") + c.text + "')").asNumber(), c.value);
  }
}

TEST_F(LuaGameControl, CamerasByLowerCasedNameAndNonFiniteNumbersRefused) {
  play().camHUD = std::make_shared<brisko::OvrelCamera>();
  play().camGame = std::make_shared<brisko::OvrelCamera>();
  for (const char* name : {"hud", "HUD"}) {
    SCOPED_TRACE(name);
    // A new camera for each spelling, so the flash left by the first name cannot pass for that of
    // the second.
    play().camHUD = std::make_shared<brisko::OvrelCamera>();
    run(std::string("cameraFlash('") + name + "', 'FFFFFF', 0.5, true)");
    EXPECT_DOUBLE_EQ(play().camHUD->flashAlpha(), 1);
    // The mask drops the opacity byte and compares red, green and blue alone.
    EXPECT_EQ(play().camHUD->flashColor() & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(play().camGame->flashAlpha(), 0);
  }
  // 0/0 is not a number and 1/0 is infinite. A single such value stored in health would spoil each
  // later sum, so these calls must leave the flash unstarted and the health finite.
  run("cameraFlash('game', 'FF0000', 0/0, true); setHealth(0/0); addHealth(1/0)");
  EXPECT_DOUBLE_EQ(play().camGame->flashAlpha(), 0);
  EXPECT_TRUE(std::isfinite(play().health));
  run("setHealth(3)");
  EXPECT_DOUBLE_EQ(play().health, 3);
  run("addHealth(-0.5)");
  EXPECT_DOUBLE_EQ(play().health, 2.5);
}

TEST_F(LuaGameControl, ScoreCallbacksUpdateTheScoreLineAtOnce) {
  // The bare play screen starts without its score text, so the test supplies one. No frame is
  // stepped between the calls and the checks, which shows that the callbacks rewrite the line
  // themselves.
  play().scoreTxt = std::make_shared<kit::Text>();
  run("addScore(100); addMisses(2); addHits(3)");
  EXPECT_EQ(play().songScore, 100);
  EXPECT_EQ(play().songHits, 3);
  EXPECT_NE(play().scoreTxt->text().find("Score: 100 | Misses: 2"), std::string::npos);
  // The script's own global follows the new score within the same call sequence, not just the
  // field of the play screen.
  EXPECT_EQ(global(*script, "score"), Value(100));
  run("setScore(7); setMisses(0); setHits(1)");
  EXPECT_NE(play().scoreTxt->text().find("Score: 7 | Misses: 0"), std::string::npos);
}

TEST_F(LuaGameControl, ScoreSumsStopAtTheEndsOfTheirRange) {
  play().scoreTxt = std::make_shared<kit::Text>();
  // The lowest int is written as a subtraction because 2147483648 does not fit an int, so its
  // negation would have a wider type.
  constexpr int kMax = 2147483647, kMin = -2147483647 - 1;
  struct Case {
    const char* code;
    // A pointer to member lets one loop check three different counters of the play screen.
    int PlayState::*counter;
    int expected;
  };
  for (const Case& c : {Case{"addScore(2147483647); addScore(2147483647)", &PlayState::songScore, kMax},
                        Case{"addScore(-2147483648); addScore(-2147483648)", &PlayState::songScore, kMin},
                        Case{"addScore(1e300)", &PlayState::songScore, kMax},
                        Case{"addMisses(2147483647); addMisses(2147483647)", &PlayState::songMisses, kMax},
                        Case{"addMisses(-2147483648); addMisses(-1)", &PlayState::songMisses, kMin},
                        Case{"addHits(2147483647); addHits(5)", &PlayState::songHits, kMax},
                        Case{"addHits(-2147483648); addHits(-2147483648)", &PlayState::songHits, kMin}}) {
    SCOPED_TRACE(c.code);
    // All cases share one play screen, so the counters start from zero each time.
    play().songScore = play().songMisses = play().songHits = 0;
    run(c.code);
    EXPECT_EQ(play().*c.counter, c.expected);
  }
  // Back from the end by an ordinary step.
  play().songScore = 0;
  // The second addition stays at 2147483647, where a wrapped sum would give -2. Taking 7 away then
  // gives 2147483640, so a counter at its end is not stuck there.
  run("addScore(2147483647); addScore(2147483647); addScore(-7)");
  EXPECT_EQ(play().songScore, kMax - 7);
}

// No key or button is held here, so each call expects false, whatever name or letter case it
// passes.
TEST_F(LuaGameControl, KeyQueriesAcceptOnlyTheirLowerCaseNames) {
  for (const char* call : {"keyPressed('accept')", "keyJustPressed('LEFT')", "keyReleased('nothing')",
                           "keyPressed('space')", "mouseClicked('right')", "mousePressed()"})
    EXPECT_EQ(run(std::string("return ") + call), Value(false)) << call;
}

TEST_F(LuaGameControl, CharacterGroupsByName) {
  // Each group gets its own x, so the number that comes back tells which group a name chose: 100,
  // 200 or 300. A name that matches nobody falls to the boyfriend group.
  play().dadGroup = std::make_shared<kit::SpriteGroup>(100, 0);
  play().gfGroup = std::make_shared<kit::SpriteGroup>(200, 0);
  play().boyfriendGroup = std::make_shared<kit::SpriteGroup>(300, 0);
  EXPECT_EQ(run("return getCharacterX('opponent')"), Value(100.0));
  EXPECT_EQ(run("return getCharacterX('Girlfriend')"), Value(200.0));
  EXPECT_EQ(run("return getCharacterX('anyone')"), Value(300.0));
  // The second call passes a value that is not a number, so the group must keep its x of 300.
  run("setCharacterY('dad', 42); setCharacterX('bf', 0/0)");
  EXPECT_DOUBLE_EQ(play().dadGroup->y, 42);
  EXPECT_DOUBLE_EQ(play().boyfriendGroup->x, 300);
  run("characterPlayAnim('dad', 'idle'); characterDance('gf')");  // nobody there: nothing happens
}

TEST_F(LuaGameControl, MoreScriptsLoadOnceOrTwiceOnRequest) {
  // The script counts its own beats, which shows exactly which hook passes reached it, and made
  // records that onCreate ran.
  write("mods/scripts/extra.lua",
        "created = (created or 0) + 1\nbeats = 0\nfunction onBeatHit() beats = beats + 1 end\n"
        "function onCreate() made = true end\n" + std::string(kReader));
  // The second path leads back to a file that does exist, yet it is refused because it climbs out
  // with two dots. Only the main script stays on the list.
  run("luaDebugMode = true; addLuaScript('scripts/missing'); addLuaScript('../mods/scripts/extra')");
  EXPECT_TRUE(shown("Script doesn't exist!"));
  EXPECT_EQ(play().luaArray.size(), 1u);

  // Added inside a hook: its onCreate runs at once, the hooks reach it from the next pass on.
  run("function onBeatHit() addLuaScript('scripts/extra') end");
  play().callOnLuas("onBeatHit", {});
  ASSERT_EQ(play().luaArray.size(), 2u);
  // This copy of the pointer keeps the script alive after it leaves the list, for the last check
  // below.
  auto extra = play().luaArray[1];
  EXPECT_EQ(global(*extra, "made"), Value(true));
  EXPECT_EQ(global(*extra, "beats"), Value(0));
  // Replaces the main script's hook, so the next pass does not try to add the script again.
  run("function onBeatHit() end");
  play().callOnLuas("onBeatHit", {});
  EXPECT_EQ(global(*extra, "beats"), Value(1));

  run("addLuaScript('scripts/extra')");
  EXPECT_TRUE(shown("The script \"mods/scripts/extra.lua\" is already running!"));
  // The second argument true skips the check for a running copy, so the same file now runs twice
  // with separate states. After one more pass the older copy has heard 2 beats and the newer one
  // 1.
  run("addLuaScript('scripts/extra', true)");
  ASSERT_EQ(play().luaArray.size(), 3u);
  play().callOnLuas("onBeatHit", {});
  EXPECT_EQ(global(*play().luaArray[1], "beats"), Value(2));
  EXPECT_EQ(global(*play().luaArray[2], "beats"), Value(1));

  // With true as second argument the list keeps its length. Without it one call takes one copy
  // off, so 3 becomes 2.
  run("removeLuaScript('scripts/extra', true)");
  EXPECT_EQ(play().luaArray.size(), 3u);
  run("removeLuaScript('scripts/extra')");
  ASSERT_EQ(play().luaArray.size(), 2u);
  EXPECT_NE(extra->lua, nullptr);  // off the list, not stopped
}

TEST_F(LuaGameControl, WithoutDebugModeTheAlreadyRunningMessageStaysHidden) {
  write("mods/scripts/extra.lua", "");
  // Both calls sit in one snippet, and the second is still refused: the list holds the main script
  // and a single copy.
  run("addLuaScript('scripts/extra'); addLuaScript('scripts/extra')");
  EXPECT_EQ(play().luaArray.size(), 2u);
  EXPECT_TRUE(play().debugLines().empty());
}

TEST_F(LuaGameControl, CloseTwiceStopsOnceAfterThePass) {
  // Closing from inside a hook cannot free the state at once, as its code is still running. Both
  // requests are therefore settled after the pass, and the line asked for by true appears once.
  run("luaDebugMode = true; function onBeatHit() close(true); close(true); after = true end");
  play().callOnLuas("onBeatHit", {});
  EXPECT_TRUE(play().luaArray.empty());
  EXPECT_EQ(script->lua, nullptr);
  int stopping = 0;
  for (const auto& l : play().debugLines()) stopping += l == "Stopping lua script: mods/scripts/main.lua";
  EXPECT_EQ(stopping, 1);
}

TEST_F(LuaGameControl, DialogueAndVideoNotFoundTakeTheirPaths) {
  auto song = std::make_shared<brisko::SongChart>();
  // The name is turned into a folder name for the dialogue lookup: Test Song is looked up under
  // data/test-song.
  song->song = "Test Song";
  PlayState::SONG = song;
  // Both hooks return Function_Stop, which keeps the countdown and the song's end from going ahead
  // on this bare screen. The globals they set tell which path was taken.
  run("luaDebugMode = true\n"
      "function onStartCountdown() counted = true; return Function_Stop end\n"
      "function onEndSong() ended = true; return Function_Stop end\n"
      "startDialogue('../../../etc/passwd'); startVideo('../secret'); startVideo('nothing')");
  EXPECT_TRUE(shown("Dialogue file not found"));
  EXPECT_TRUE(shown("Video file not found: ../secret"));
  EXPECT_TRUE(shown("Video file not found: nothing"));
  EXPECT_EQ(global(*script, "counted"), Value(true));
  EXPECT_TRUE(global(*script, "ended").isNull());
  // A dialogue that is not found goes on to what would have followed it: the countdown normally,
  // the song's end once endingSong is set.
  play().endingSong = true;
  run("startDialogue('intro')");
  EXPECT_EQ(global(*script, "ended"), Value(true));

  // A file that is no dialogue: the song goes on all the same.
  play().endingSong = false;
  for (const char* text : {"{\"dialogue\": []}", "{\"dialogue\": [", "[1, 2]"}) {
    SCOPED_TRACE(text);
    write("mods/data/test-song/bad.json", text);
    // Clears the mark of the previous text, so counted can only be true if this very call went on
    // to the countdown.
    run("counted = nil; startDialogue('bad')");
    EXPECT_TRUE(shown("Your dialogue file is badly formatted!"));
    EXPECT_EQ(global(*script, "counted"), Value(true));
    EXPECT_FALSE(play().vextoDialogue);
  }
}

// Needs no script or play screen, as it reads the registered list itself. Counting by name,
// instead of stopping at the first clash, reports each duplicated name.
TEST(LuaCallbackSets, EveryFunctionNameHasOneBody) {
  std::map<std::string, int> bodies;
  for (const auto& callback : brisko::LuaCallbacks::all()) ++bodies[callback->name];
  for (const auto& [name, count] : bodies) EXPECT_EQ(count, 1) << name;
  EXPECT_EQ(bodies.count("startDialogue"), 1u);
  EXPECT_EQ(bodies.count("startVideo"), 1u);
}

TEST_F(LuaGameControl, SavesAreBoundByPlainNamesAndTheGameOwnSaveStaysUntouched) {
  // The names with a slash are refused outright and not trimmed to their last part: up stays
  // unbound, so setting a value on it reports an error and just probe is counted.
  run("luaDebugMode = true\n"
      "initSaveData('probe'); setDataFromSave('probe', 'hits', 3); initSaveData('probe')\n"
      "initSaveData('../up'); initSaveData('x', 'a/b'); setDataFromSave('up', 'k', 1)\n"
      "flushSaveData('probe')");
  EXPECT_TRUE(shown("Save file already initialized: probe"));
  EXPECT_TRUE(shown("Save file not initialized: up"));
  EXPECT_EQ(play().modchartSaves.size(), 1u);
  EXPECT_EQ(run("return getDataFromSave('probe', 'hits')"), Value(3));
  EXPECT_TRUE(run("return getDataFromSave('probe', 'nothing')").isNull());

  // The next song reads what this one flushed.
  PlayState::instance = std::make_shared<PlayState>();
  auto next = add(std::string(kRunner), "next.lua");
  EXPECT_EQ(run("initSaveData('probe'); return getDataFromSave('probe', 'hits')", next.get()), Value(3));

  // The game's own save: readable, never changed or written.
  kit::Save game;
  // Binds the same folder and name that a script reaches through initSaveData('brisko'), so both
  // sides meet on one file.
  ASSERT_TRUE(game.bind("brisko", "briskoOvrel"));
  game.data = Value::map();
  game.data.set("songScores", Value::map());
  game.data.set("keep", 5);
  ASSERT_TRUE(game.flush());
  const fs::path file = game.filePath();
  // The bytes are compared as well as the value, since a flush could rewrite the file while keep
  // still reads 5.
  const std::string before = readFile(file);
  EXPECT_EQ(run("initSaveData('brisko'); setDataFromSave('brisko', 'keep', 0); flushSaveData('brisko')\n"
                "return getDataFromSave('brisko', 'keep')",
                next.get()),
            Value(5));
  EXPECT_EQ(readFile(file), before);
}

TEST_F(LuaGameControl, ASaveTooLargeOrOneNameTooManyIsNotWritten) {
  const auto lines = [this](const std::string& text) {
    return std::count_if(log.begin(), log.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  // Past the size (the text is made here, in the script).
  log.clear();
  run("initSaveData('big'); setDataFromSave('big', 'blob', string.rep('x', 2 * 1048576)); flushSaveData('big')");
  // The save must stay bound though it was not written. Checking this first matters, because
  // indexing the map with an absent name would insert a null pointer and the next line would
  // follow it.
  ASSERT_TRUE(play().modchartSaves.count("big"));
  EXPECT_FALSE(fs::exists(play().modchartSaves["big"]->filePath()));
  EXPECT_EQ(lines("the save briskoOvrel/big was not written"), 1);
  // Many small values add up as well.
  log.clear();
  // The values alone come to 20000 * 60 = 1200000 bytes, though no single one is large.
  run("initSaveData('many'); for i = 1, 20000 do setDataFromSave('many', 'key' .. i, string.rep('v', 60)) end\n"
      "flushSaveData('many')");
  EXPECT_FALSE(fs::exists(play().modchartSaves["many"]->filePath()));
  EXPECT_EQ(lines("the save briskoOvrel/many was not written"), 1);
  // Brought back under the bound, it is written.
  run("setDataFromSave('big', 'blob', 'small'); flushSaveData('big')");
  EXPECT_TRUE(fs::exists(play().modchartSaves["big"]->filePath()));

  // Past the number of names: the first ones are written (and again), the rest are not.
  log.clear();
  // A refused flush uses up no name, so many does not count while big does. That leaves 31 names:
  // s1 to s31 are written, and s32 to s40 give the 9 refusals counted below. Flushing s1 again is
  // allowed because its name is already counted.
  run("for i = 1, 40 do initSaveData('s' .. i); setDataFromSave('s' .. i, 'k', i); flushSaveData('s' .. i) end\n"
      "setDataFromSave('s1', 'k', 'again'); flushSaveData('s1')");
  int written = 0;
  for (int i = 1; i <= 40; ++i)
    if (fs::exists(play().modchartSaves["s" + std::to_string(i)]->filePath())) ++written;
  EXPECT_EQ(written, 31);  // "big" was the first of the 32 saves this script may make
  EXPECT_EQ(lines("a script may make at most 32 saves"), 9);
  EXPECT_NE(readFile(play().modchartSaves["s1"]->filePath()).find("again"), std::string::npos);
  // Another script has names of its own.
  auto other = add(std::string(kRunner), "other.lua");
  // The main script has used up its names by now, so this write succeeds only if the count belongs
  // to each script.
  run("initSaveData('fromOther'); setDataFromSave('fromOther', 'k', 1); flushSaveData('fromOther')", other.get());
  EXPECT_TRUE(fs::exists(play().modchartSaves["fromOther"]->filePath()));
}

}  // namespace lua_tests

namespace lua_tests {

TEST_F(LuaGameControl, ExitSongSwitchesAfterTheHookPassWithOrWithoutTheFade) {
  testing_support::TestGame game(nullptr, false);
  play().camOther = std::make_shared<brisko::OvrelCamera>();
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    // These statics outlive a pass of the loop, so each pass sets them to a known start.
    brisko::FlxTransitionableState::skipNextTransIn = false;
    brisko::FlxTransitionableState::skipNextTransOut = false;
    PlayState::chartingMode = true;
    PlayState::changedDifficulty = true;
    play().transitioning = false;
    // Kept for comparison only. The state may be gone after the switch, so the pointer must not be
    // followed.
    kit::State* before = kit::G::state();
    run(std::string("function onBeatHit() exitSong(") + (skip ? "true" : "false") + "); after = true end");
    play().callOnLuas("onBeatHit", {});
    EXPECT_EQ(global(*script, "after"), Value(true));  // the hook ran to its end
    EXPECT_EQ(kit::G::state(), before);                 // and the screen is still the same
    EXPECT_TRUE(play().transitioning);
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_FALSE(PlayState::changedDifficulty);
    EXPECT_EQ(brisko::CustomFadeTransition::nextCamera, skip ? nullptr : play().camOther);
    // Without the fade one frame is enough for the switch. With it the game gets 120 frames, which
    // is 2 seconds, to play the transition out.
    game.step(1.0 / 60, skip ? 1 : 120);
    EXPECT_NE(kit::G::state(), before);
  }
  // Statics are cleared so that later tests inherit neither this camera nor the skip flags.
  brisko::CustomFadeTransition::nextCamera = nullptr;
  brisko::FlxTransitionableState::skipNextTransIn = false;
  brisko::FlxTransitionableState::skipNextTransOut = false;
  kit::G::sound().destroy(true);
}

}  // namespace lua_tests
