// Script tweens, timers and sounds on a bare play screen: tags, completion hooks and their order,
// receptors, colours, pausing and the game-over screen, and sounds by tag.
#include <cmath>
#include <filesystem>

#include "LuaFixture.h"
#include "kit/Sound.h"
#include "kit/Timer.h"
#include "kit/Tween.h"
#include "objects/StrumNote.h"
#include "play/ModchartSprite.h"
#include "support/TestGame.h"

namespace lua_tests {

namespace {

// Whether the play screen holds a tag in one of its maps, as a hook sees it.
const bool heldCallbacks = brisko::LuaCallbacks::add({
    {"testHeld", 2,
     [](BriskoLua&, brisko::LuaArgs& a) {
       // Reads the live play screen at the moment of the call, so a hook that calls it records
       // whether its tag has already left the map.
       auto& p = *PlayState::instance;
       std::string kind = a.string(0), tag = a.string(1);
       if (kind == "tween") return Value(p.modchartTweens.count(tag) > 0);
       if (kind == "timer") return Value(p.modchartTimers.count(tag) > 0);
       // Any kind other than tween or timer falls through to the sounds map, so a mistyped kind
       // reads sounds instead of failing.
       return Value(p.modchartSounds.count(tag) > 0);
     }},
});

// Records every completion hook as a line.
const char* kRecorder =
    "seen = {}\n"
    "function onTweenCompleted(tag) seen[#seen + 1] = 'tween ' .. tag .. ' ' .. tostring(testHeld('tween', tag)) end\n"
    "function onTimerCompleted(tag, loops, left)\n"
    "  seen[#seen + 1] = table.concat({'timer', tag, loops, left, tostring(testHeld('timer', tag))}, ' ')\n"
    "end\n"
    "function onSoundFinished(tag) seen[#seen + 1] = 'sound ' .. tag .. ' ' .. tostring(testHeld('sound', tag)) end\n"
    "function report() return table.concat(seen, '; ') end\n"
    "function run(code) return assert(loadstring(code))() end\n";

}  // namespace

// Fixture for scripts driven by hand. The tween and timer managers are global, so they are emptied
// on both sides of a test, and time moves when a test calls step().
class LuaTweens : public LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    kit::Tween::globalManager().clear();
    kit::TimerManager::global().clear();
    // The box starts at x 10; tests use that as the value of a box no tween has moved.
    box = std::make_shared<brisko::ModchartSprite>(10, 20);
    play().modchartSprites["box"] = box;
    script = load(std::string(kRecorder) + kReader);
    // The script goes into the play screen's list as well as the fixture's pointer: the list is
    // for the play screen, the pointer for direct calls to run and report.
    play().luaArray.push_back(script);
  }
  void TearDown() override {
    kit::Tween::globalManager().clear();
    kit::TimerManager::global().clear();
    LuaTest::TearDown();
  }

  // Compiles the text inside the loaded script, so a global function defined in it replaces the
  // recorder's hook of that name. The chunk's result is dropped; tests that need it use
  // script->call themselves.
  void run(const std::string& code) { script->call("run", {Value(code)}); }
  std::string report() { return script->call("report", {}).toString(); }
  // One frame of the kit's clocks: timers, then tweens.
  void step(double seconds) {
    // Timers go first, and reports depend on it: when a timer and a tween fall due in the same
    // step, the timer's line is written before the tween's.
    kit::TimerManager::global().update(seconds);
    kit::Tween::globalManager().update(seconds);
  }
  void steps(double seconds, int count) {
    for (int i = 0; i < count; ++i) step(seconds);
  }

  std::shared_ptr<brisko::ModchartSprite> box;
  std::shared_ptr<BriskoLua> script;
};

TEST_F(LuaTweens, ATweenReportsOnceThenItsTagLeaves) {
  run("doTweenX('move', 'box', 600, 1, 'quadOut')");
  EXPECT_EQ(play().modchartTweens.count("move"), 1u);
  // 1.2 s for a 1 s tween: the spare frames absorb rounding in the sum of tenths and give a second
  // report the chance to show.
  steps(0.1, 12);
  EXPECT_DOUBLE_EQ(box->x, 600);
  EXPECT_EQ(report(), "tween move true");  // the hook runs while the tag is still held
  EXPECT_TRUE(play().modchartTweens.empty());
}

TEST_F(LuaTweens, ASecondTweenUnderTheTagStopsTheFirstWhereItIs) {
  run("doTweenX('move', 'box', 600, 1, 'linear')");
  steps(0.1, 5);
  // Linear from 10 to 600 puts x near 305 after half a second, but the exact value is only
  // recorded, not assumed.
  const double halfway = box->x;
  EXPECT_GT(halfway, 10);
  run("doTweenY('move', 'box', 100, 0.5, 'linear')");
  // Long enough for the first tween to have reached 600 had it survived, and for the second to
  // finish.
  steps(0.1, 12);
  EXPECT_DOUBLE_EQ(box->x, halfway);
  EXPECT_DOUBLE_EQ(box->y, 100);
  // One line for two tweens: the replaced one does not report completion.
  EXPECT_EQ(report(), "tween move true");
}

TEST_F(LuaTweens, AMissingTargetCancelsTheRunningTweenAndSaysSoInDebugMode) {
  run("doTweenX('move', 'box', 600, 1)");
  step(0.1);
  run("luaDebugMode = true; doTweenX('move', 'nobody', 600, 1)");
  // The failed call still clears the tag: the old tween is cancelled before or despite the missing
  // target, and nothing takes its place.
  EXPECT_TRUE(play().modchartTweens.empty());
  steps(0.1, 12);
  EXPECT_LT(box->x, 600);
  EXPECT_EQ(report(), "");
  ASSERT_FALSE(play().debugLines().empty());
  EXPECT_EQ(play().debugLines().front(), "Couldnt find object: nobody");
}

TEST_F(LuaTweens, NumbersThatAreNotFiniteDoNothing) {
  // In Lua 0/0 is NaN and 1/0 is infinity, with no error raised, so these values do reach the
  // calls, as target, duration or loop count.
  for (const char* code : {"doTweenX('a', 'box', 0/0, 1)", "doTweenX('a', 'box', 5, 1/0)", "runTimer('a', 0/0)",
                           "runTimer('a', 1, 1/0)", "noteTweenX('a', 0, -1/0, 1)", "doTweenColor('a', 'box', 'FF0000', 0/0)"}) {
    SCOPED_TRACE(code);
    run(code);
    EXPECT_TRUE(play().modchartTweens.empty());
    EXPECT_TRUE(play().modchartTimers.empty());
  }
  // Two seconds outlast the finite one second durations above, so a tween that had started would
  // have moved the box.
  steps(0.5, 4);
  EXPECT_DOUBLE_EQ(box->x, 10);
}

TEST_F(LuaTweens, ReceptorTweensTakeTheNoteModuloTheReceptorCount) {
  run("noteTweenAlpha('early', 1, 0, 0.1)");  // before the receptors exist: nothing, nothing breaks
  EXPECT_TRUE(play().modchartTweens.empty());
  play().strumLineNotes = std::make_shared<kit::TypedGroup<brisko::StrumNote>>();
  // Eight receptors in two runs of four: i = 5 gets 1 and 1 as its last two arguments.
  for (int i = 0; i < 8; ++i) play().strumLineNotes->add(std::make_shared<brisko::StrumNote>(0, 0, i % 4, i / 4));
  struct Case {
    int note;
    size_t member;
  };
  // 9 % 8 is 1 and 15 % 8 is 7, but a negative note does not wrap: -3 lands on member 0, not 5.
  for (const Case c : {Case{9, 1}, Case{-3, 0}, Case{15, 7}}) {
    SCOPED_TRACE(c.note);
    // The previous case left one receptor at 0.25, which would fail the check of the others below.
    for (auto& r : play().strumLineNotes->members) r->setAlpha(1);
    run("noteTweenAlpha('fade', " + std::to_string(c.note) + ", 0.25, 0.1)");
    steps(0.1, 2);
    // Looks at all eight, so a tween that hit a neighbour as well would show.
    for (size_t i = 0; i < 8; ++i)
      EXPECT_DOUBLE_EQ(play().strumLineNotes->members[i]->alpha(), i == c.member ? 0.25 : 1) << i;
  }
  run("noteTweenDirection('dir', 2, 45, 0.1)");
  steps(0.1, 2);
  EXPECT_DOUBLE_EQ(play().strumLineNotes->members[2]->direction, 45);
}

TEST_F(LuaTweens, ColourTweensKeepTheAlphaTheTextSpellsAndDropTheTagBeforeTheHook) {
  struct Case {
    const char* text;
    kit::Color rgb;
    double alpha;
  };
  // Six bare digits mean opaque. With 0x the number is read with alpha in its top byte: 0x00FF00
  // has nothing there and fades to 0, while 0xFF0000FF has FF there and stays at 1.
  for (const Case c : {Case{"00FF00", 0x00FF00, 1}, Case{"0x00FF00", 0x00FF00, 0}, Case{"0xFF0000FF", 0x0000FF, 1}}) {
    SCOPED_TRACE(c.text);
    box->setColor(0xFFFFFF);
    // Needed between cases, as the second one leaves the box fully transparent.
    box->setAlpha(1);
    run(std::string("doTweenColor('tint', 'box', '") + c.text + "', 0.2, 'linear')");
    steps(0.1, 3);
    // The mask drops the top byte, so only the colour is compared here; alpha has its own check.
    EXPECT_EQ(box->color() & 0xFFFFFFu, c.rgb);
    EXPECT_NEAR(box->alpha(), c.alpha, 1e-6);
  }
  // Position tweens report true at this point; colour tweens give up the tag first, hence false.
  EXPECT_EQ(report(), "tween tint false; tween tint false; tween tint false");
}

TEST_F(LuaTweens, TimersReportEveryLoopAndLeaveBeforeTheLast) {
  run("runTimer('t', 0.5, 3)");
  // Six quarters make 1.5 s, three loops of 0.5. Both numbers are exact in binary, so no spare
  // step is needed.
  steps(0.25, 6);
  // The fields are tag, loops, loops left and whether the tag is held. It stays held until the
  // last loop, where it is gone before the hook runs.
  EXPECT_EQ(report(), "timer t 3 2 true; timer t 3 1 true; timer t 3 0 false");
  EXPECT_TRUE(play().modchartTimers.empty());
}

TEST_F(LuaTweens, ATimerWithoutLoopsRunsUntilCancelled) {
  run("runTimer('forever', 0.1, 0)");
  steps(0.1, 3);
  // Zero loops means endless, and loops left is the total minus those done, so it counts down
  // below zero.
  EXPECT_EQ(report(), "timer forever 0 -1 true; timer forever 0 -2 true; timer forever 0 -3 true");
  run("cancelTimer('forever')");
  steps(0.1, 3);
  EXPECT_EQ(report(), "timer forever 0 -1 true; timer forever 0 -2 true; timer forever 0 -3 true");
  EXPECT_TRUE(play().modchartTimers.empty());
}

TEST_F(LuaTweens, HooksThatCancelOrReplaceTheirOwnTagsKeepTheMapsSound) {
  // These definitions replace the recorder's hooks, so this test checks the maps and the box
  // instead of report().
  run("function onTimerCompleted(tag) for _, t in ipairs({'a', 'b', 'c'}) do cancelTimer(t) end; runTimer('c', 0.1) end\n"
      "function onTweenCompleted(tag) doTweenX(tag, 'box', 0, 0.1); cancelTween('other') end\n"
      "runTimer('a', 0.1, 0); runTimer('b', 0.1, 0)\n"
      "doTweenX('move', 'box', 50, 0.1); doTweenY('other', 'box', 50, 0.1)");
  steps(0.1, 2);
  // Both timers fired in one frame: the first hook cancelled everything and started c; c's own
  // hook then replaced it again.
  ASSERT_EQ(play().modchartTimers.size(), 1u);
  EXPECT_EQ(play().modchartTimers.begin()->first, "c");
  // The tween hook's new tween under the same tag is forgotten right after the hook, but runs on.
  EXPECT_EQ(play().modchartTweens.count("move"), 0u);
  // Gives the forgotten tween time to bring the box from 50 back to 0, which shows it still runs
  // without a tag.
  steps(0.1, 3);
  EXPECT_DOUBLE_EQ(box->x, 0);
}

TEST_F(LuaTweens, PauseFreezesScriptTweensAndTimersAndGameOverKeepsThemRunning) {
  run("doTweenX('move', 'box', 110, 1, 'linear'); runTimer('t', 0.5, 2)");
  steps(0.1, 3);
  const double before = box->x;
  play().paused = true;
  play().openSubState(std::make_shared<kit::SubState>());
  // Two seconds, though the timer needs only 0.2 more and the tween 0.7: if either clock leaked
  // through the pause, it would finish here.
  steps(0.1, 20);
  EXPECT_DOUBLE_EQ(box->x, before);
  EXPECT_EQ(report(), "");
  play().closeSubState();
  steps(0.1, 3);
  // The tween covers 100 pixels in a second, so 0.3 s adds 30. Running time is now 0.6 s, past the
  // timer's first loop at 0.5.
  EXPECT_NEAR(box->x, before + 30, 1e-6);  // on from where it stood
  EXPECT_EQ(report(), "timer t 2 1 true");

  // Paused again, then the player dies: the overlay keeps them running.
  play().paused = true;
  play().openSubState(std::make_shared<kit::SubState>());
  play().health = 0;
  ASSERT_TRUE(play().doDeathCheck());
  // Brings the running time to 1.2 s. Tween and second loop both fall due at 1 s, so the report
  // ends with the timer, then the tween.
  steps(0.1, 6);
  EXPECT_DOUBLE_EQ(box->x, 110);
  EXPECT_EQ(report(), "timer t 2 1 true; timer t 2 0 false; tween move true");
}

// --- Sounds ---------------------------------------------------------------------------------------------

class LuaSounds : public LuaTweens {
 protected:
  void SetUp() override {
    LuaTweens::SetUp();
    kit::G::sound().destroy(true);
    // Writing a file here makes the folder exist; copy_file does not create directories.
    write("mods/sounds/.keep", "");
    // The source path is relative, so the tests must run from the directory that holds assets.
    // Scripts then play the copy as 'hit'.
    std::filesystem::copy_file("assets/sounds/hitsound.ogg", scratch("mods/sounds/hit.ogg"));
  }
  void TearDown() override {
    kit::G::sound().destroy(true);
    LuaTweens::TearDown();
  }
  std::string scratch(const std::string& relative) { return brisko::Paths::contentRoot() + relative; }
  // Looks up the tag as stored, without its dots, and gives null when absent. The map owns the
  // sound, so fetch it again after each run() or step.
  kit::Sound* sound(const std::string& tag) {
    auto it = play().modchartSounds.find(tag);
    return it == play().modchartSounds.end() ? nullptr : it->second.get();
  }
};

TEST_F(LuaSounds, TagsLoseTheirDotsAndStopPauseResumeIgnoreOneCharacter) {
  run("playSound('hit', 0.5, 'a.b'); playSound('hit', 1, 'x')");
  ASSERT_NE(sound("ab"), nullptr);
  ASSERT_NE(sound("x"), nullptr);
  EXPECT_DOUBLE_EQ(sound("ab")->volume(), 0.5);
  // The sound is stored as 'ab'. Stopping 'a.b' does not strip the dot and finds nothing, and the
  // calls on 'x' are ignored for its length.
  run("stopSound('a.b'); stopSound('x'); pauseSound('x')");
  EXPECT_NE(sound("ab"), nullptr);
  ASSERT_NE(sound("x"), nullptr);
  EXPECT_TRUE(sound("x")->playing());
  run("setSoundVolume('x', 0.25)");  // the volume calls accept one character
  EXPECT_DOUBLE_EQ(script->call("run", {Value("return getSoundVolume('x')")}).asNumber(), 0.25);
  run("pauseSound('ab')");
  EXPECT_FALSE(sound("ab")->playing());
  run("resumeSound('ab')");
  EXPECT_TRUE(sound("ab")->playing());
  // Stopping removes the tag from the map, whereas pausing above kept it.
  run("stopSound('ab')");
  EXPECT_EQ(sound("ab"), nullptr);
  // The first path leads back to the hit.ogg that exists, so a null result means the path was
  // refused, not that the file was absent.
  run("playSound('../sounds/hit', 1, 'esc'); playSound('/etc/passwd', 1, 'abs')");  // nothing leaves mods/
  EXPECT_EQ(sound("esc"), nullptr);
  EXPECT_EQ(sound("abs"), nullptr);
  EXPECT_EQ(report(), "");  // stopped sounds report nothing
}

TEST_F(LuaSounds, WithoutMusicTheVolumeIsZeroAndSettingItDoesNothing) {
  ASSERT_EQ(kit::G::sound().music, nullptr);
  EXPECT_DOUBLE_EQ(script->call("run", {Value("return getSoundVolume()")}).asNumber(), 0);
  run("setSoundVolume('', 0.5); soundFadeIn('', 1); soundFadeOut(nil, 1); soundFadeCancel(); musicFadeOut(1)");
  EXPECT_EQ(kit::G::sound().music, nullptr);
  EXPECT_DOUBLE_EQ(script->call("run", {Value("return getSoundTime('')")}).asNumber(), 0);
}

TEST_F(LuaSounds, FadeCancelDropsTheTagOnlyOfAFadedSound) {
  run("playSound('hit', 1, 'plain'); playSound('hit', 1, 'faded'); soundFadeOut('faded', 0.01, 0.5)");
  // Both the kit's clocks and the sound front end advance 0.05 s, five times the length of the
  // fade.
  step(0.05);
  kit::G::sound().update(0.05);
  // Same call on both: 'plain' never had a fade and keeps its tag.
  run("soundFadeCancel('plain'); soundFadeCancel('faded')");
  EXPECT_NE(sound("plain"), nullptr);
  EXPECT_EQ(sound("faded"), nullptr);  // its fade had ended: still it leaves the map
}

TEST_F(LuaSounds, ASoundThatEndsReportsOnceAfterItsTagLeft) {
  // The device mode is shared beyond this test, so the old one is kept for putting back at the
  // end.
  const kit::AudioDevice device = kit::SoundFrontEnd::deviceMode();
  ASSERT_TRUE(kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback));
  testing_support::TestGame game(nullptr, false);  // sounds keep the game's clock
  // The second 'gone' replaces the first under the same tag, so two reports are expected from
  // three sounds.
  run("playSound('hit', 1, 'end'); playSound('hit', 1, 'gone'); playSound('hit', 1, 'gone')");
  ASSERT_NE(sound("end"), nullptr);
  ASSERT_NE(sound("gone"), nullptr);
  // Stops once both tags have left, or after 120 frames, four seconds of game time, so a sound
  // that does not end cannot hang the test.
  for (int i = 0; i < 120 && (sound("end") || sound("gone")); ++i) game.step(1.0 / 30);
  EXPECT_EQ(report(), "sound end false; sound gone false");  // the replaced one said nothing
  // The sounds go before the device mode is switched back.
  kit::G::sound().destroy(true);
  kit::SoundFrontEnd::setDeviceMode(device);
}

}  // namespace lua_tests
