// The song's own hscript program in a real song: where it is found, what it is given, the helpers,
// and when and in which order it hears the game's events next to the Lua scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "LuaSongFixture.h"
#include "core/CoolUtil.h"
#include "kit/Reflect.h"
#include "scripting/BriskoLua.h"
#include "scripting/HScript.h"
#include "scripting/LuaHelper.h"
#include "kit/Renderer.h"
#include "objects/OvrelCamera.h"
#include "platform/Image.h"
#include "startup/PlayerSettings.h"
#include "support/FrameChecks.h"

namespace song_script_tests {

using brisko::BriskoLua;
using brisko::PlayState;
using kit::Value;

// What the Lua scripts and the song script report, in one list.
std::vector<std::string>& orderLog() {
  // The list is static, so it outlives both the screen and the test: SetUp empties it, and entries
  // written while the screen is destroyed can still be read afterwards. Both languages append to
  // this one list, so an entry's position tells who heard an event first.
  static std::vector<std::string> log;
  return log;
}

// An empty type that gives the reflected class something to stand on; a script reaches its one
// static method through the class itself.
struct OrderLog {};

}  // namespace song_script_tests

KIT_REFLECT_CLASS(song_script_tests::OrderLog, "tests.OrderLog") {
  cls.staticMethod("add", [](std::vector<kit::Value>& args) {
    // The prefix "h:" marks the hscript side, as "l:" below marks Lua. A call without arguments
    // records a bare "h:" instead of reading a missing element.
    song_script_tests::orderLog().push_back("h:" + (args.empty() ? std::string() : args[0].toString()));
    return kit::Value();
  });
}

namespace song_script_tests {

namespace {
// The constant exists for its initialiser: the callback is registered during static
// initialisation, before a test can load a Lua script that calls it.
const bool orderCallbacks = brisko::LuaCallbacks::add({
    {"orderLog", 1,
     [](BriskoLua&, brisko::LuaArgs& a) {
       orderLog().push_back("l:" + a.string(0));
       return Value();
     }},
});
}  // namespace

class SongScript : public lua_song_tests::LuaSong {
 protected:
  void SetUp() override {
    LuaSong::SetUp();
    orderLog().clear();
    // The sink holds this fixture's address, so it must not outlive the fixture; TearDown takes it
    // away again.
    kit::setLogSink([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    // Removed before the base class tears down, so that lines logged from then on no longer reach
    // this fixture's list.
    kit::setLogSink(nullptr);
    LuaSong::TearDown();
  }

  // Call this before startWith, because the program is picked up while the song loads. A second
  // call in the same test replaces the first text.
  void program(const std::string& text, const std::string& song = "test") {
    write("assets/data/" + song + "/script.hx", text);
  }

  // The two marker strings keep failures apart: no program at all, a name never set, and a name
  // set to null. A check for isNull therefore fails when the variable is merely missing.
  static Value variable(const PlayState& p, const std::string& name) {
    if (!p.script || !p.script->hscript) return Value("<no script>");
    const Value* v = p.script->hscript->variables.find(name);
    return v ? *v : Value("<absent>");
  }

  // Searches each line since SetUp; starting another song within the same test does not empty the
  // list.
  bool logged(const std::string& part) const {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

  std::vector<std::string> log;
};

TEST_F(SongScript, AProgramOfOneFunctionIsCalledOnEveryBeatAndNothingElseShows) {
  // Top-level code runs once, so "top" keeps the beat as it was at load, while the function reads
  // curBeat anew on each call. report() hands both back to C++ as one array.
  program(
      "var top = curBeat;\n"
      "var seen = [];\n"
      "function onBeatHit() seen.push(curBeat);\n"
      "function report() return [top, seen];\n");
  PlayState& p = startWith(builtIn("test"));
  ASSERT_TRUE(p.script);
  ASSERT_TRUE(untilMusic(p));
  ASSERT_TRUE(stepUntil([&] { return p.curBeat >= 6; }, 60 * 20));
  const Value report = p.script->executeFunc("report");
  EXPECT_EQ(report.at(0), Value(0));
  const Value seen = report.at(1);
  ASSERT_TRUE(seen.isArray());
  ASSERT_GE(seen.size(), 6u);
  // Steps of exactly one: a beat that was missed would show as a jump of two, a beat heard twice
  // as a step of zero. The size check above also keeps the index of the last entry from wrapping
  // below zero.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen.at(i).asInt(), seen.at(i - 1).asInt() + 1) << i;
  // The last value heard equals the game's own beat, so the script's copy of curBeat is renewed
  // before its function runs and does not lag one beat behind.
  EXPECT_EQ(seen.at(seen.size() - 1), Value(p.curBeat));
  // Every other event met a default function: no failure was logged, nothing was alerted.
  EXPECT_FALSE(logged("hscript function")) << log.back();
  EXPECT_TRUE(alerts.empty());
}

TEST_F(SongScript, TheEnvironmentHoldsTheGameAndItsValuesAsTheyWereAtLoad) {
  program("function f() return 1;\n");
  // The difficulty list is static and shared with other tests. It is copied here and put back
  // right after the start, so whatever loading does to it ends there.
  const std::vector<std::string> savedDifficulties = brisko::CoolUtil::difficulties;
  // A difficulty with no name behind it and a week of -1 must give null for difficultyName and
  // week, while the plain number 99 is still handed over as it is.
  PlayState::storyDifficulty = 99;
  PlayState::storyWeek = -1;
  PlayState& p = startWith(builtIn("test"));
  brisko::CoolUtil::difficulties = savedDifficulties;
  ASSERT_TRUE(p.script);
  // Pointers are compared here and in the next lines: the script has to hold the running game's
  // own objects, since changes to copies would not show.
  EXPECT_EQ(variable(p, "PlayState").as<PlayState>().get(), &p);
  EXPECT_EQ(variable(p, "boyfriend").as<brisko::Boyfriend>(), p.boyfriend);
  EXPECT_EQ(variable(p, "camHUD").as<brisko::OvrelCamera>(), p.camHUD);
  EXPECT_EQ(variable(p, "strumLineNote").as<kit::TypedGroup<brisko::StrumNote>>(), p.strumLineNotes);
  EXPECT_EQ(variable(p, "CENTER"), Value("center"));
  EXPECT_EQ(variable(p, "buildTarget"), Value(BriskoLua::buildTarget()));
  // The comparison above only says that both languages agree; this one rules out that they agree
  // on a fixed "windows".
  EXPECT_NE(variable(p, "buildTarget"), Value("windows"));
  EXPECT_TRUE(variable(p, "difficultyName").isNull());
  EXPECT_TRUE(variable(p, "week").isNull());
  EXPECT_EQ(variable(p, "difficulty"), Value(99));
  // No music plays while the song is set up.
  EXPECT_EQ(variable(p, "songLength").asNumber(-1), 0);
  EXPECT_EQ(variable(p, "songName"), Value("Test"));
  EXPECT_EQ(variable(p, "defaultBoyfriendX").asNumber(), p.BF_X);
  // The classes are the registered ones, under their short names.
  for (const auto& [name, registered] : std::map<std::string, std::string>{{"FlxTween", "flixel.tweens.FlxTween"},
                                                                           {"FlxG", "flixel.FlxG"},
                                                                           {"Math", "Math"},
                                                                           {"FlxBar", "flixel.ui.FlxBar"},
                                                                           {"Note", "Note"},
                                                                           {"TitleState", "TitleState"}}) {
    // The script's short name must lead to the class registered under the full one, so FlxTween
    // gives flixel.tweens.FlxTween. Names without a package, such as Note, stay the same.
    const Value cls = variable(p, name);
    ASSERT_TRUE(cls.isClass()) << name;
    EXPECT_EQ(cls.objectClass()->name(), registered);
  }
  // The countdown and the score updates reach the copies.
  ASSERT_TRUE(p.startedCountdown);
  EXPECT_EQ(variable(p, "startedCountdown"), Value(true));
  EXPECT_EQ(variable(p, "defaultPlayerStrumX0").asNumber(), p.playerStrums->members[0]->x);
}

TEST_F(SongScript, HelpersImportMixColoursAndTweenReceptors) {
  // The failing tween stands near the end on purpose of order: the colour, the imports and both
  // functions are already in place when the program stops, so they can be checked afterwards.
  program(
      "var c = fromRGB(300, -5, 128);\n"
      "import('flixel.text.FlxText', null);\n"
      "import('flixel.tweens.FlxEase', 'Ease');\n"
      "import('no.such.Thing', 'Nothing');\n"
      "function colours() return [c, c == 0xFFFF0080, fromRGB(1, 2, 3, 4), fromRGB(0, 0, 0, 999)];\n"
      "function onCountdownTick(tick) { if (tick == 0) noteTweenAlpha(5, 0, 1, FlxEase.linear, null); }\n"
      "noteTweenX(-3, 100, 1, null, null);\n"
      "var after = 1;\n");
  // Story mode: the receptors show at once instead of fading in.
  PlayState::isStoryMode = true;
  PlayState::seenCutscene = true;
  PlayState& p = startWith(builtIn("test"));
  ASSERT_TRUE(p.script);
  // The top-level tween met no receptors: the one alert, and the program stopped there.
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].first, brisko::HScript::kAlertTitle);
  EXPECT_NE(alerts[0].second.find("Mod by 0 Error."), std::string::npos) << alerts[0].second;
  const Value colours = p.script->executeFunc("colours");
  // 300 is clamped to FF, -5 to 00, and 128 is 80 in hex; without a fourth argument alpha is FF.
  // The cast is needed because the script holds colours as signed 32-bit integers.
  EXPECT_EQ(colours.at(0), Value(static_cast<int>(0xFFFF0080u)));
  EXPECT_EQ(colours.at(1), Value(true));
  // Alpha is the last argument but the top byte: 1, 2, 3, 4 become 01, 02, 03 below an alpha of
  // 04.
  EXPECT_EQ(colours.at(2), Value(0x04010203));
  EXPECT_EQ(colours.at(3), Value(static_cast<int>(0xFF000000u)));
  // A null alias stores the class under its full dotted path. An alias replaces that name, and an
  // unknown class sets no variable and, as the alert count above shows, raises no alert.
  EXPECT_TRUE(variable(p, "flixel.text.FlxText").isClass());
  EXPECT_EQ(variable(p, "Ease").objectClass()->name(), "flixel.tweens.FlxEase");
  EXPECT_EQ(variable(p, "Nothing"), Value("<absent>"));

  // The first tick tweens the player's second receptor (index 5 of both rows) to alpha 0 in 1 s.
  ASSERT_TRUE(stepUntil([&] { return p.strumLineNotes && p.strumLineNotes->members.size() == 8 &&
                                     p.strumLineNotes->members[5]->alpha() < 0.99; },
                        60 * 3));
  // 70 steps of a sixtieth are about 1.17 s, longer than the 1 s tween, so it has surely ended by
  // then.
  step(1.0 / 60, 70);
  EXPECT_NEAR(p.strumLineNotes->members[5]->alpha(), 0, 1e-6);
  // Index 0 is in the opponent's row, 4 and 6 are the neighbours in the player's row, which starts
  // at 4. None of them may fade along.
  for (size_t i : {0u, 4u, 6u}) EXPECT_EQ(p.strumLineNotes->members[i]->alpha(), 1) << i;
}

TEST_F(SongScript, ScriptsAndProgramsHearTheGameInTheirOrder) {
  // Every hook the game may send, in both languages; the song script's vetoes mean nothing.
  const std::vector<std::string> hooks{
      "onCreate",      "onCreatePost",   "onStartCountdown", "onCountdownStarted", "onCountdownTick",
      "onSongStart",   "onResume",       "onPause",          "onUpdate",           "onUpdatePost",
      "onStepHit",     "onBeatHit",      "onSectionHit",     "onMoveCamera",       "onEvent",
      "eventEarlyTrigger", "goodNoteHit", "opponentNoteHit", "noteMiss",           "noteMissPress",
      "onKeyPress",    "onKeyRelease",   "onRecalculateRating", "onUpdateScore",   "onEndSong",
      "onGameOver"};
  std::string lua, hx = "import('tests.OrderLog', 'Log');\n";
  // Both programs are generated from the same names, so an event heard by both leaves two
  // neighbouring entries that differ only in their prefix.
  for (const std::string& h : hooks) {
    lua += "function " + h + "() orderLog('" + h + "') end\n";
    // Four optional parameters let one body accept a call with none to four arguments. Returning 1
    // from each hook is the attempted veto.
    hx += "function " + h + "(?a, ?b, ?c, ?d) { Log.add('" + h + "'); return 1; }\n";
  }
  // The last hook has a different name in each language, onDestroy in Lua and destroy in hscript;
  // the check below maps one to the other.
  lua += "function onDestroy() orderLog('onDestroy') end\n";
  hx += "function destroy() Log.add('destroy');\n";
  write("mods/scripts/order.lua", lua);
  program(hx);
  // With botplay on, notes are hit without any key presses, which is how goodNoteHit comes to be
  // heard below.
  brisko::ClientPrefs::gameplaySettings.set("botplay", Value(true));
  brisko::PlayerSettings::init();
  PlayState& p = startWith(builtIn("test"));
  ASSERT_TRUE(p.script);
  EXPECT_TRUE(alerts.empty()) << alerts[0].second;
  ASSERT_TRUE(untilMusic(p));
  // A pause and its end, both from the keys.
  step(1.0 / 60, 10);
  // Press and release are separated by a step, so the game sees the key held for one frame and
  // then let go.
  keyEvent(true, kit::Key::ENTER, game->game->ticks());
  step();
  keyEvent(false, kit::Key::ENTER, game->game->ticks());
  step();
  EXPECT_TRUE(p.paused) << "the song script's veto counts for nothing";
  // Without a pause there is no menu to choose from, and a second Enter would be a new request to
  // pause, so the way back is skipped.
  if (p.paused) {
    step(1.0 / 60, 60);  // the menu slides in before it takes a choice
    keyEvent(true, kit::Key::ENTER, game->game->ticks());
    step();
    keyEvent(false, kit::Key::ENTER, game->game->ticks());
    EXPECT_TRUE(stepUntil([&] { return !p.paused; }, 60 * 3));
  }
  ASSERT_TRUE(stepUntil([&] { return p.endingSong; }, 60 * 120));
  EXPECT_TRUE(p.transitioning) << "onEndSong's result is ignored";
  step(1.0 / 60, 5);
  // The reference p must not be used past this point. The destroy hooks of both languages add
  // their entries during this call, so the list is read only afterwards.
  game.reset();  // the screen is destroyed
  const std::vector<std::string>& list = orderLog();
  ASSERT_FALSE(list.empty());

  // Where the song script hears an event first; everything else reaches it right after the Lua hook.
  const std::set<std::string> programFirst{"onEndSong", "onGameOver", "onRecalculateRating", "onPause",
                                           "eventEarlyTrigger"};
  std::map<std::string, int> heard;
  bool firstCountdown = true;
  // Each hscript entry is held against one neighbour. For onBeatHit the entry before it must be
  // "l:onBeatHit"; for onPause the entry after it must be "l:onPause".
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].rfind("h:", 0) != 0) continue;
    const std::string name = list[i].substr(2);
    ++heard[name];
    // onStartCountdown changes sides: the program hears it before Lua the first time and after Lua
    // each later time.
    const bool first = programFirst.count(name) || (name == "onStartCountdown" && firstCountdown);
    if (name == "onStartCountdown") firstCountdown = false;
    const std::string lua = "l:" + (name == "destroy" ? std::string("onDestroy") : name);
    if (first)
      EXPECT_TRUE(i + 1 < list.size() && list[i + 1] == lua) << name << " at " << i;
    else
      EXPECT_TRUE(i > 0 && list[i - 1] == lua) << name << " at " << i;
  }
  // Reading a missing key from the map inserts a zero, so a hook that was never heard compares
  // correctly. Hooks in neither list, such as onEvent, noteMiss and onGameOver, have no expected
  // count.
  for (const char* never : {"onCreate", "onSectionHit", "onUpdateScore"}) EXPECT_EQ(heard[never], 0) << never;
  for (const char* some : {"onCreatePost", "onStartCountdown", "onCountdownStarted", "onCountdownTick", "onSongStart",
                           "onPause", "onResume", "onUpdate", "onUpdatePost", "onStepHit", "onBeatHit",
                           "onMoveCamera", "opponentNoteHit", "goodNoteHit", "onRecalculateRating", "onEndSong",
                           "destroy"})
    EXPECT_GT(heard[some], 0) << some;
  EXPECT_EQ(heard["destroy"], 1);
  EXPECT_EQ(list.back(), "h:destroy");
}

TEST_F(SongScript, MissingBrokenAndFailingProgramsLeaveThePlayGoing) {
  {
    // This case has to come first: the later ones write script.hx and none of them removes it.
    SCOPED_TRACE("no program");
    PlayState& p = startWith(builtIn("test"));
    EXPECT_FALSE(p.script);
    step(1.0 / 60, 30);
  }
  {
    SCOPED_TRACE("syntax error");
    // The missing brace makes the whole text fail to parse, so onBeatHit is not defined, yet the
    // script object still exists.
    program("function onBeatHit() {\n");
    PlayState& p = startWith(builtIn("test"));
    ASSERT_TRUE(p.script);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, brisko::HScript::kAlertTitle);
    // The defaults still answer, silently.
    EXPECT_TRUE(p.script->executeFunc("onBeatHit").isNull());
    EXPECT_TRUE(p.script->executeFunc("noteMiss", Value::array({Value(0), Value(1), Value(""), Value(false)})).isNull());
    EXPECT_FALSE(logged("hscript function"));
    ASSERT_TRUE(untilMusic(p));
  }
  {
    SCOPED_TRACE("failing onUpdate");
    // The alert of the syntax error is dropped so that the last check of this case speaks for the
    // failing function alone.
    alerts.clear();
    program("function onUpdate(elapsed) { var n = null; n.x = 1; }\n");
    PlayState& p = startWith(builtIn("test"));
    ASSERT_TRUE(p.script);
    ASSERT_TRUE(untilMusic(p));
    step(1.0 / 60, 30);
    EXPECT_GT(brisko::Conductor::songPosition, 0);
    // The function fails on every frame, but exactly one line may be logged, or a long song would
    // flood the log.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("hscript function onUpdate failed") != std::string::npos; }),
              1);
    EXPECT_TRUE(alerts.empty());
  }
  {
    SCOPED_TRACE("a song name that leaves its folder");
    program("function f() return 1;\n");
    auto chart = builtIn("test");
    // Joined to assets/data as program() does it, this name leads back to the very folder that
    // holds the script. The file can be found, so only a refusal of the name explains a missing
    // script.
    chart->song = "../data/test";
    PlayState& p = startWith(chart);
    EXPECT_FALSE(p.script);
  }
}

// A program greys the HUD with an effect of its own: the HUD's pixels turn to their weighted grey,
// the game camera's stay as they were, the raymarch filter stays last, and clearing the HUD's
// effects gives the frame back.
TEST_F(SongScript, AProgramGreysTheHudThroughACameraEffect) {
  // The top level only makes the effect; the two functions are called from C++ between captures,
  // so the test decides in which frame the filter appears and goes.
  program(
      "import('GreyscaleShader', null);\n"
      "var grey = new GreyscaleShader();\n"
      "function greyHud() PlayState.addShaderToCamera('hud', {shader: grey});\n"
      "function plainHud() PlayState.clearShaderFromCamera('hud');\n");
  PlayState& p = startWith(builtIn("test"), nullptr, true);
  ASSERT_TRUE(p.script);
  EXPECT_TRUE(alerts.empty()) << alerts[0].second;
  ASSERT_TRUE(untilMusic(p));
  step(1.0 / 60, 30);
  // Nothing steps the game from here to the last capture, so the song stands still and frames
  // differ only by what is done to the HUD. That is what allows exact comparisons.
  testing_support::Capture plain = game->draw();
  auto* renderer = game->game->renderer();
  EXPECT_FALSE(renderer->drawnThroughTarget(*p.camHUD)) << "a HUD at rest draws straight into the frame";
  p.camHUD->visible = false;
  testing_support::Capture noHud = game->draw();
  p.camHUD->visible = true;

  p.script->executeFunc("greyHud");
  // The raymarch filter was already in the list, and the new effect must be put in before it
  // rather than appended.
  ASSERT_EQ(p.camHUD->filters.size(), 2u);
  EXPECT_EQ(p.camHUD->filters.back(), p.camHUD->raymarcherShader);
  testing_support::Capture grey = game->draw();
  EXPECT_TRUE(renderer->drawnThroughTarget(*p.camHUD));
  platform::savePng(std::string(BRISKO_TEST_BINARY_DIR) + "/song-script-grey-hud.png", {grey.width, grey.height, grey.rgba});

  auto channels = [](uint32_t c) {
    return std::array<double, 3>{double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), double(c & 0xFF)};
  };
  // Inside the health bar, on the opponent's and the player's colour: grey of what was there.
  const kit::Rect bar = testing_support::onScreen(*p.healthBar, *p.camHUD);
  int y = static_cast<int>(bar.y + bar.height / 2);
  for (double at : {0.15, 0.85}) {
    int x = static_cast<int>(bar.x + bar.width * at);
    SCOPED_TRACE("bar at " + std::to_string(x) + "," + std::to_string(y));
    auto was = channels(plain.at(x, y));
    auto now = channels(grey.at(x, y));
    // A probe that was grey to begin with would pass without any effect, so the channels must lie
    // more than 30 levels apart beforehand.
    EXPECT_GT(std::max({was[0], was[1], was[2]}) - std::min({was[0], was[1], was[2]}), 30) << "a coloured probe";
    const double want = 0.299 * was[0] + 0.587 * was[1] + 0.114 * was[2];
    for (double c : now) EXPECT_NEAR(c, want, 2);
  }
  // Where the HUD draws nothing, the game camera's pixels are untouched.
  for (auto [x, gy] : {std::pair{640, 330}, std::pair{300, 400}, std::pair{1000, 300}}) {
    // Equal pixels with and without the HUD prove that the probe is uncovered; only then does the
    // next check say something about the game camera.
    ASSERT_EQ(plain.at(x, gy), noHud.at(x, gy)) << x << "," << gy << " is under the HUD";
    EXPECT_EQ(grey.at(x, gy), plain.at(x, gy)) << x << "," << gy;
  }

  p.script->executeFunc("plainHud");
  EXPECT_EQ(p.camHUD->filters, std::vector<kit::ShaderPtr>{p.camHUD->raymarcherShader});
  testing_support::Capture back = game->draw();
  // The whole frame is compared byte for byte, so no trace of the effect may remain once it is
  // cleared.
  EXPECT_EQ(back.rgba, plain.rgba);
  EXPECT_FALSE(renderer->drawnThroughTarget(*p.camHUD));
}

}  // namespace song_script_tests
