// The play screen's life cycle: overlays freezing and resuming what runs on its own, the step hook
// and the drift test, removing notes, the names scripts reach, and a clean end.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayFixture.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/Timer.h"
#include "kit/Tween.h"
#include "objects/animateatlas/AtlasFrameMaker.h"
#include "play/DebugLuaText.h"

using brisko::Conductor;
using brisko::PlayState;
using kit::Reflect;
using kit::Value;

namespace play_tests {

namespace {

// Drives a play screen through its life and checks what other code relies on: the member names
// scripts reach by reflection, the freeze under a pausing overlay, the guarded step hook, the
// drift correction and the release at the end. Tests of a live screen call start first, then write
// its public fields directly and either call one method or step frames of a chosen length. The
// fixture reaches the screen through the static PlayState::instance, the same pointer scripts use.
// The name test needs no game: it only constructs screens and reads them through Reflect.
class PlayLife : public PlayTest {
 protected:
  // Looks the instance up again at each call, so it follows whichever screen was started last. It
  // dereferences without a check, so start must have run before.
  PlayState& play() { return *PlayState::instance; }
};

// The members of the play screen in the order scripts list them.
const std::vector<std::string> kMembers = {
    "modchartTweens", "modchartSprites", "modchartTimers", "modchartSounds", "modchartTexts", "shaderUpdates",
    "modchartSaves", "shader_chromatic_abberation", "camGameShaders", "camHUDShaders", "camOtherShaders",
    "isCameraOnForcedPos", "boyfriendMap", "dadMap", "gfMap", "BF_X", "BF_Y", "DAD_X", "DAD_Y", "GF_X", "GF_Y",
    "songTitleTween", "movieGrid", "songSpeedTween", "songSpeed", "songSpeedType", "noteKillOffset",
    "boyfriendGroup", "dadGroup", "gfGroup", "vocals", "dad", "gf", "boyfriend", "notes", "unspawnNotes",
    "eventNotes", "strumLine", "camFollow", "camFollowPos", "strumLineNotes", "opponentStrums", "playerStrums",
    "grpNoteSplashes", "camZooming", "curSong", "gfSpeed", "health", "healthDisplay", "combo", "currentTurnCombo",
    "healthBarBG", "healthBar", "healthTween", "songPercent", "timeBarBG", "timeBar", "ratingsData", "sicks",
    "goods", "bads", "shits", "generatedMusic", "endingSong", "startingSong", "updateTime", "healthGain",
    "healthLoss", "instakillOnMiss", "cpuControlled", "practiceMode", "botplaySine", "botplayTxt", "iconP1",
    "iconP2", "camHUD", "camBars", "camGame", "camOther", "cameraSpeed", "dialogue", "dialogueJson",
    "halloweenBG", "halloweenWhite", "phillyCityLights", "phillyTrain", "quorredLightsBlack",
    "quorredLightsBlackTween", "phillyCityLightsEvent", "phillyCityLightsEventTween", "trainSound",
    "limoKillingState", "limo", "limoMetalPole", "limoLight", "limoCorpse", "limoCorpseTwo", "bgLimo",
    "grpLimoParticles", "grpLimoDancers", "fastCar", "upperBoppers", "bottomBoppers", "santa", "heyTimer",
    "bgGirls", "bgGhouls", "songScore", "visibleScore", "vScoreTarget", "songHits", "songMisses", "scoreTxt",
    "timeTxt", "comboTxt", "lastJudgement", "scoreTxtTween", "comboTxtTween", "defaultCamZoom", "singAnimations",
    "inCutscene", "skipCountdown", "songLength", "boyfriendCameraOffset", "opponentCameraOffset",
    "girlfriendCameraOffset", "storyDifficultyText", "detailsText", "detailsPausedText", "keysPressed",
    "boyfriendIdleTime", "boyfriendIdled", "luaArray", "luaDebugGroup", "introSoundsSuffix", "backOutfromOptions",
    "canDie", "songPitch", "debugKeysChart", "debugKeysCharacter", "keysArray", "gfVersion", "isYourTurn",
    "bfZoom", "dadZoom", "originZoom", "swagDialogue", "script", "dialogueCount", "vextoDialogue", "startTimer",
    "finishTimer", "countdownReady", "countdownSet", "countdownGo", "previousFrameTime",
    "lastReportedPlayheadPosition", "songTime", "debugNum", "noteTypeMap", "eventPushedMap", "paused",
    "startedCountdown", "canPause", "limoSpeed", "stageElapsed", "isDead", "cameraTwn", "transitioning",
    "totalPlayed", "totalNotesHit", "showCombo", "showComboNum", "showRating", "fastCarCanDrive", "carTimer",
    "trainMoving", "trainFrameTiming", "trainCars", "trainFinishing", "trainCooldown", "startedMoving",
    "preventLuaRemove", "lastStepHit", "lightningStrikeBeat", "lightningOffset", "lastBeatHit", "closeLuas",
    "ratingName", "ratingPercent", "ratingFC", "curLight", "curLightEvent"};

// Looked up one at a time, so unlike the members above, their order does not matter here.
const std::vector<std::string> kStatics = {
    "STRUM_X", "STRUM_X_MIDDLESCROLL", "ratingStuff", "SONG", "curStage", "isPixelStage", "isStoryMode",
    "storyWeek", "storyPlaylist", "storyDifficulty", "daPixelZoom", "timeBarColor", "chartingMode", "seenCutscene",
    "deathCounter", "campaignScore", "campaignMisses", "changedDifficulty", "instance", "prevCamFollow",
    "prevCamFollowPos", "lastRating", "lastCombo", "lastScore", "othersCodeName"};

}  // namespace

// Uses plain TEST because the screen is constructed but never created by a game; the values read
// are therefore those the constructor leaves, before any chart or preference touches them.
TEST(PlayNames, EveryMemberAndStaticInOrderWithItsDefault) {
  // Pins the lengths of the two lists, so that dropping a name from a list cannot quietly shrink
  // what is checked.
  ASSERT_EQ(kMembers.size(), 193u);
  ASSERT_EQ(kStatics.size(), 25u);
  const kit::ClassInfo* cls = Reflect::findClass("PlayState");
  ASSERT_TRUE(cls);
  std::vector<std::string> names = cls->fieldNames();
  // The members must form one unbroken run that starts at the first listed name. Other fields may
  // stand before or after the run, but one inserted inside it shifts the rest and fails the
  // comparison.
  auto first = std::find(names.begin(), names.end(), kMembers.front());
  ASSERT_NE(first, names.end());
  // Without enough names left after the start of the run, first + kMembers.size() below would go
  // past the end of the vector.
  ASSERT_GE(static_cast<size_t>(names.end() - first), kMembers.size());
  EXPECT_EQ(std::vector<std::string>(first, first + kMembers.size()), kMembers);
  // The hooks only have to be present; their place among the fields is free.
  for (const char* hook : {"curBeatSection", "curStepSection", "onUpdateCase", "onStartCountdown", "onFinalLayer",
                           "afterGFLayer", "onCreatePost"})
    EXPECT_NE(std::find(names.begin(), names.end(), hook), names.end()) << hook;
  std::vector<std::string> statics = cls->staticNames();
  for (const auto& s : kStatics) EXPECT_NE(std::find(statics.begin(), statics.end(), s), statics.end()) << s;

  // The Value shares ownership of the screen, so every read and write below acts on this one
  // object.
  auto screen = Value::object(std::make_shared<PlayState>());
  struct Case {
    const char* name;
    Value want;
  } cases[] = {
      {"songSpeed", Value(1.0)},       {"songSpeedType", Value("multiplicative")}, {"noteKillOffset", Value(350.0)},
      {"gfSpeed", Value(1)},           {"health", Value(1.0)},                     {"lastJudgement", Value(3)},
      {"defaultCamZoom", Value(1.05)}, {"updateTime", Value(true)},                {"canPause", Value(true)},
      {"trainCars", Value(8)},         {"lightningOffset", Value(8)},              {"lastStepHit", Value(-1)},
      {"ratingName", Value("?")},      {"ratingFC", Value()},                      {"gf", Value()},
      {"showComboNum", Value(true)},   {"showCombo", Value(false)},                {"cameraSpeed", Value(1.0)},
  };
  for (const auto& c : cases) EXPECT_EQ(Reflect::getField(screen, c.name), c.want) << c.name;
  // Paths take zero-based indexes, so [3] is the fourth entry, and a second index as in
  // ratingStuff[4][0] goes into the nested row.
  EXPECT_EQ(Reflect::getPath(screen, "singAnimations[3]").asString(), "singRIGHT");
  EXPECT_EQ(Reflect::getPath(screen, "dialogue[1]").asString(), "coolswag");
  EXPECT_EQ(Reflect::getStatic("PlayState", "othersCodeName").asString(), "otherAchievements");
  EXPECT_EQ(Reflect::getStatic("PlayState", "timeBarColor").asInt(), -1);
  EXPECT_EQ(Reflect::getStatic("PlayState", "storyDifficulty").asInt(), 1);
  EXPECT_EQ(Reflect::getStaticPath("PlayState", "ratingStuff[4][0]").asString(), "Meh");
  EXPECT_DOUBLE_EQ(Reflect::getStaticPath("PlayState", "ratingStuff[4][1]").asNumber(), 0.69);

  // A write of songSpeed goes through its setter; other members are stored as they are.
  ASSERT_TRUE(Reflect::setField(screen, "songSpeed", Value(2.0)));
  // The speed setter also rescales the kill offset: the default 350 at speed 1 becomes 350 / 2 =
  // 175 at speed 2.
  EXPECT_DOUBLE_EQ(Reflect::getField(screen, "noteKillOffset").asNumber(), 175);
  // The opposite direction has no such link: storing 500 here leaves songSpeed at 2, and the 500
  // stands until the speed is next set.
  ASSERT_TRUE(Reflect::setField(screen, "noteKillOffset", Value(500)));
  EXPECT_DOUBLE_EQ(Reflect::getField(screen, "noteKillOffset").asNumber(), 500);
  EXPECT_DOUBLE_EQ(Reflect::getField(screen, "songSpeed").asNumber(), 2);
  // Text cannot go into a numeric member: the write reports false and health keeps its old 1.
  EXPECT_FALSE(Reflect::setField(screen, "health", Value("lots")));
  EXPECT_DOUBLE_EQ(Reflect::getField(screen, "health").asNumber(), 1);

  // Stage hooks read and replaced by scripts.
  EXPECT_TRUE(Reflect::getField(screen, "onFinalLayer").isFunction());
  // A hook nobody has set reads as null, while onFinalLayer already holds a function on a new
  // screen. Scripts can tell the two apart before calling.
  EXPECT_TRUE(Reflect::getField(screen, "curStepSection").isNull());
  int calls = 0;
  // The script function takes an argument list, yet the C++ side calls the hook with none, so the
  // write has to wrap one kind of callable in the other.
  ASSERT_TRUE(Reflect::setField(screen, "curStepSection", Value::function([&](std::vector<Value>&) {
                                  ++calls;
                                  return Value();
                                })));
  auto p = screen.as<PlayState>();
  ASSERT_TRUE(p->curStepSection);
  p->curStepSection();
  EXPECT_EQ(calls, 1);

  // Made by name, with no arguments or with the two transitions.
  EXPECT_TRUE(Reflect::create("PlayState", {}).as<PlayState>());
  EXPECT_TRUE(Reflect::create("PlayState", {Value(), Value()}).as<PlayState>());
}

// Works with one-second effects so the arithmetic stays visible: 0.25 s before the pause, a frozen
// stretch, then 0.25 s after it puts the slide at half way.
TEST_F(PlayLife, PauseFreezesTweensTimersAndResumesThemWhereTheyWere) {
  start(builtIn("test"));
  step(1);  // the fade-in is over
  auto sprite = std::make_shared<kit::Sprite>();
  // Stored in the map scripts use, since the freeze concerns what the screen itself holds.
  play().modchartTweens["slide"] = kit::Tween::tween(sprite, {{"x", 100.0}}, 1);
  int fired = 0;
  play().modchartTimers["tick"] = kit::Timer::after(1, [&](kit::Timer&) { ++fired; });
  play().comboTxtTween = kit::Tween::tween(play().comboTxt, {{"alpha", 0.0}}, 1);
  // The fade to 0 needs a visible text to start from; at alpha 0 the later check that it has
  // dropped further could not pass.
  play().comboTxt->setAlpha(1);
  step(0.25);
  const double x = sprite->x, timerAt = play().modchartTimers["tick"]->elapsedTime();
  const double alpha = play().comboTxt->alpha();
  // Rules out a tween that never started, which would otherwise look frozen at 0.
  EXPECT_GT(x, 0);

  // Set before the overlay opens, because the flag is what makes opening it freeze things; the
  // next test leaves it unset and nothing stops.
  play().paused = true;
  play().openSubState(std::make_shared<kit::SubState>());
  // A single one of these frames would carry a running slide from 25 to 75, so any leak through
  // the freeze shows clearly.
  step(0.5, 4);
  EXPECT_DOUBLE_EQ(sprite->x, x);
  EXPECT_DOUBLE_EQ(play().modchartTimers["tick"]->elapsedTime(), timerAt);
  EXPECT_DOUBLE_EQ(play().comboTxt->alpha(), alpha);

  play().closeSubState();
  // Closing the overlay clears the flag by itself; callers do not reset it.
  EXPECT_FALSE(play().paused);
  step(0.25);
  EXPECT_GT(sprite->x, x);
  // 0.25 s before and 0.25 s after the pause make half of the one-second slide, so x is 50. A
  // restart from zero would give 25, and counting the paused time would give 100.
  EXPECT_NEAR(sprite->x, 50, 1e-6);
  EXPECT_LT(play().comboTxt->alpha(), alpha);
  // The timer has also used only half of its second.
  EXPECT_EQ(fired, 0);
  step(0.5, 2);
  EXPECT_EQ(fired, 1);
}

// The counterpart of the pause test: paused stays false, so 0.5 s under the open overlay still
// moves the slide to 50.
TEST_F(PlayLife, AnOverlayOpenedWithoutPausingFreezesNothing) {
  start(builtIn("test"));
  auto sprite = std::make_shared<kit::Sprite>();
  play().modchartTweens["slide"] = kit::Tween::tween(sprite, {{"x", 100.0}}, 1);
  play().openSubState(std::make_shared<kit::SubState>());
  step(0.5);
  EXPECT_NEAR(sprite->x, 50, 1e-6);
}

// Sets curStep by hand instead of stepping frames. The second call with step 7 finds it equal to
// lastStepHit and leaves the hook alone; step 8 lets it run again.
TEST_F(PlayLife, TheStepHookRunsOncePerStep) {
  start(builtIn("test"));
  int calls = 0;
  play().curStepSection = [&] { ++calls; };
  play().curStep = 7;
  play().stepHit();
  play().stepHit();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(play().lastStepHit, 7);
  play().curStep = 8;
  play().stepHit();
  EXPECT_EQ(calls, 2);
}

// Places the music and the voices at chosen distances from a clock of 1000 ms and fires one step.
// Drift counts in both directions (25 and -25 both resync), 15 is tolerated, and the voices matter
// only when the chart needs them.
TEST_F(PlayLife, DriftOfMoreThan20MsResynchronises) {
  start(builtIn("test"));
  auto inst = brisko::Paths::songInstSound("test");
  ASSERT_TRUE(inst);
  struct Case {
    double musicAhead, voicesAhead;
    bool needsVoices, resync;
  } cases[] = {
      {25, 0, true, true}, {15, 0, true, false}, {0, 25, true, true}, {0, 25, false, false}, {-25, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.musicAhead) + " " + std::to_string(c.voicesAhead) + " " +
                 std::to_string(c.needsVoices));
    PlayState::SONG->needsVoices = c.needsVoices;
    kit::G::sound().playMusic(inst, 1, false);
    auto music = kit::G::sound().music;
    play().vocals = std::make_shared<kit::Sound>();
    // The voices load the same audio as the music, so both tracks have equal length and any
    // difference in position comes from the case alone.
    play().vocals->loadEmbedded(inst);
    Conductor::songPosition = 1000;
    music->play(true, 1000 + c.musicAhead);
    play().vocals->play(true, 1000 + c.voicesAhead);
    // Moves on by one step, as a repeat of lastStepHit would return before the drift is looked at.
    play().curStep = play().lastStepHit + 1;
    play().stepHit();
    // After a resync the clock takes the music's position, with 1 ms of tolerance; even when only
    // the voices are off, the target is the music's 1000 and not the voices' 1025. Without a
    // resync the clock must not have been touched, hence the exact comparison.
    if (c.resync)
      EXPECT_NEAR(Conductor::songPosition, 1000 + c.musicAhead, 1) << "the clock follows the music";
    else
      EXPECT_DOUBLE_EQ(Conductor::songPosition, 1000);
    music->stop();
    play().vocals->stop();
  }
}

// Covers the call both before a notes group exists and with one that has an empty slot.
TEST_F(PlayLife, KillNotesEmptiesNotesAndPendingLists) {
  start(builtIn("test"));
  // Without a notes group only the pending lists empty.
  play().notes = nullptr;
  // One note and one event are queued so that the emptiness checked afterwards is the work of
  // KillNotes.
  play().unspawnNotes.push_back(std::make_shared<brisko::Note>(100, 0));
  play().eventNotes.push_back({500, "Hey!", std::string("bf"), std::string("")});
  play().KillNotes();
  EXPECT_TRUE(play().unspawnNotes.empty());
  EXPECT_TRUE(play().eventNotes.empty());

  play().notes = std::make_shared<kit::TypedGroup<brisko::Note>>();
  std::vector<std::shared_ptr<brisko::Note>> made;
  // The extra references in made keep the notes alive after the group lets them go, so their flags
  // can still be read.
  for (int i = 0; i < 3; ++i) made.push_back(play().notes->add(std::make_shared<brisko::Note>(100.0 * i, i)));
  // A group may hold null slots. This one sits between live notes (note, null, note, note), so the
  // loop has to step over it and still reach the last two.
  play().notes->members.insert(play().notes->members.begin() + 1, nullptr);
  play().KillNotes();
  // The slots themselves must go, not merely be set to null.
  EXPECT_TRUE(play().notes->members.empty());
  for (auto& n : made) {
    EXPECT_FALSE(n->alive);
    EXPECT_FALSE(n->visible);
    EXPECT_FALSE(n->active);
  }
}

// No key is held, so known controls read false; an unknown name also gives false instead of
// failing, and the reflected call that scripts make gives the same answer.
TEST_F(PlayLife, ControlsAreReadByName) {
  start(builtIn("test"));
  EXPECT_FALSE(play().getControl("NOTE_LEFT_P"));
  EXPECT_FALSE(play().getControl("NO_SUCH_CONTROL"));
  EXPECT_FALSE(Reflect::callMethod(Value::object(PlayState::instance), "getControl", {Value("ACCEPT")}).asBool());
}

TEST_F(PlayLife, MusicFadeIsCancelledAndForgotten) {
  start(builtIn("test"));
  PlayState::cancelMusicFadeTween();  // no music: nothing happens
  kit::G::sound().playMusic(brisko::Paths::songInstSound("test"), 1, false);
  auto music = kit::G::sound().music;
  music->fadeIn(2, 0, 1);
  ASSERT_TRUE(music->fadeTween);
  // Holds the tween on its own, because the music drops its pointer during the cancel and the
  // tween's state is still to be checked.
  auto fade = music->fadeTween;
  PlayState::cancelMusicFadeTween();
  EXPECT_FALSE(music->fadeTween);
  EXPECT_FALSE(fade->active);
}

// Keeps a pointer to the screen past the switch to another state, then checks that it has ended,
// can still be called and holds no graphics.
TEST_F(PlayLife, TheInstanceOutlivesTheScreenAndItsGraphicsAreReleased) {
  // Set ahead of start so that it applies to the graphics the screen loads.
  kit::Graphic::defaultPersist = false;
  start(builtIn("test"));
  auto screen = PlayState::instance;
  EXPECT_TRUE(screen->isLive());
  step(0.1);
  game->game->switchState(std::make_shared<kit::State>());
  // The old screen is examined only after a frame has run following the switch request.
  step();
  EXPECT_EQ(PlayState::instance, screen) << "still reachable, never dangling";
  EXPECT_FALSE(screen->isLive());
  EXPECT_TRUE(screen->preventLuaRemove);
  // The hook is emptied at the end, so nothing it captured is kept alive by a screen that stays
  // reachable.
  EXPECT_FALSE(screen->onFinalLayer);
  // Members stay safe to touch after the end.
  EXPECT_EQ(screen->scoreTxt->text(), "Score: 0 | Misses: 0 | Rating: ?");
  // These calls check no result; they only have to run without touching something already
  // released.
  screen->RecalculateRating();
  screen->healthChange(0.1);
  int inUse = 0;
  // The screen object and its sprites still exist here, so graphics must have been let go when the
  // screen ended and not through destructors. Each one still in use is reported by key, which
  // names the culprit directly.
  kit::G::bitmap().forEach([&](const std::string& key, const kit::GraphicPtr& g) {
    if (g->useCount() > 0) {
      ++inUse;
      ADD_FAILURE() << "still in use: " << key;
    }
  });
  EXPECT_EQ(inUse, 0);
}

}  // namespace play_tests

namespace play_tests {

// Checks that an atlas that cannot be built gives null plus a line on the running screen's debug
// group, and that this link is cut when the screen goes.
TEST_F(PlayLife, ASplitTextureAtlasSaysSoOnTheRunningScreen) {
  using brisko::animateatlas::AtlasFrameMaker;
  // The folder lookup is a static function shared by the whole program, so it is kept here and put
  // back at the end.
  auto savedResolve = AtlasFrameMaker::resolveFolder;
  AtlasFrameMaker::resolveFolder = [](const std::string& key) { return sourceDir() + "/tests/fixtures/atlas/" + key; };
  PlayState& p = start(builtIn("test"));
  EXPECT_EQ(AtlasFrameMaker::construct("split"), nullptr);
  ASSERT_FALSE(p.luaDebugGroup->members.empty());
  EXPECT_EQ(p.luaDebugGroup->members.front()->text(), AtlasFrameMaker::UNSUPPORTED_MESSAGE);
  game.reset();  // the screen is gone: nothing is sent to it any more
  EXPECT_FALSE(AtlasFrameMaker::debugText);
  AtlasFrameMaker::resolveFolder = savedResolve;
}

}  // namespace play_tests
