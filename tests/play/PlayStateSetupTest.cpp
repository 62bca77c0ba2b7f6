// The song set-up: the stage and its file, the characters and their layers, the cameras, the
// gameplay modifiers and the HUD layout variants.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "core/CustomFadeTransition.h"
#include "core/WeekData.h"
#include "kit/Camera.h"

using brisko::ClientPrefs;
using brisko::PlayState;

namespace play_tests {

namespace {

// Builds play screens from small charts or a built-in song and reads the result straight after
// creation: stage values, group order, camera lists, modifiers and HUD coordinates. The inputs are
// static, namely the chart, ClientPrefs and a few PlayState fields, so they have to be set before
// start, which creates the screen from them. Tests with a table of cases build one screen per row
// and end the round with game.reset(), so that each row begins with the previous screen gone. The
// fixture adds nothing to PlayTest; no test here steps frames itself.
class PlaySetup : public PlayTest {};

}  // namespace

// The chart's stage wins; an empty one is chosen by song name, with dumpyard for names not in the
// table. The stage's file then overrides the default positions, zoom and camera values, and
// whatever it leaves out keeps its default.
TEST_F(PlaySetup, StageComesFromTheChartOrTheSongTableAndItsFileOrTheDefaults) {
  struct Case {
    const char* song;
    const char* stage;  // "" = none in the chart
    const char* wantStage;
    double bfX, bfY, gfX, gfY, dadX, dadY;
    // The single zoom column is checked against two fields, defaultCamZoom and originZoom, which
    // start equal. A singer zoom of 0 means the stage's file gave none.
    double zoom, cameraSpeed, bfZoom, dadZoom;
    std::vector<double> bfCamera;
  } cases[] = {
      // A song that is not in the table plays on the dumpyard, with its own file (whose characters
      // stand 300 px further right than the defaults, where its pictures cover the view).
      {"Nowhere Song", "", "dumpyard", 1070, 100, 700, 130, 400, 100, 0.9, 1, 0, 0, {0, 0}},
      {"Warm Table", "", "laFonda", 1070, 100, 700, 130, 400, 100, 0.9, 1, 0, 0, {0, 0}},
      // A stage without a file stands on the default values.
      {"Test", "missingStage", "missingStage", 770, 100, 400, 130, 100, 100, 0.9, 1, 0, 0, {0, 0}},
      // No camera_speed keeps 1; the two singer zooms are read.
      {"Test", "zoomed", "zoomed", 900, 50, 450, 140, 80, 60, 0.7, 1, 1.2, 0.8, {0, 0}},
      {"Test", "quick", "quick", 770, 100, 400, 130, 100, 100, 0.9, 2, 0, 0, {10, -20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.song) + " / " + c.stage);
    PlayState& play = start(chart(c.song, c.stage));
    EXPECT_EQ(PlayState::curStage, c.wantStage);
    EXPECT_DOUBLE_EQ(play.BF_X, c.bfX);
    EXPECT_DOUBLE_EQ(play.BF_Y, c.bfY);
    EXPECT_DOUBLE_EQ(play.GF_X, c.gfX);
    EXPECT_DOUBLE_EQ(play.GF_Y, c.gfY);
    EXPECT_DOUBLE_EQ(play.DAD_X, c.dadX);
    EXPECT_DOUBLE_EQ(play.DAD_Y, c.dadY);
    EXPECT_DOUBLE_EQ(play.defaultCamZoom, c.zoom);
    EXPECT_DOUBLE_EQ(play.originZoom, c.zoom);
    EXPECT_DOUBLE_EQ(play.cameraSpeed, c.cameraSpeed);
    EXPECT_DOUBLE_EQ(play.bfZoom, c.bfZoom);
    EXPECT_DOUBLE_EQ(play.dadZoom, c.dadZoom);
    EXPECT_EQ(play.boyfriendCameraOffset, c.bfCamera);
    // No row gives the opponent a camera offset, so {0, 0} also shows that the boyfriend's {10,
    // -20} does not spill over.
    EXPECT_EQ(play.opponentCameraOffset, (std::vector<double>{0, 0}));
    // Each group stands at its place and each character at its place plus its own offset.
    EXPECT_DOUBLE_EQ(play.boyfriendGroup->x, c.bfX);
    EXPECT_DOUBLE_EQ(play.dadGroup->y, c.dadY);
    // For example, bfX 770 with a character offset of 10 would put the sprite at 780 while its
    // group stays at 770.
    EXPECT_DOUBLE_EQ(play.boyfriend->x, c.bfX + play.boyfriend->positionArray[0]);
    EXPECT_DOUBLE_EQ(play.boyfriend->y, c.bfY + play.boyfriend->positionArray[1]);
    // Must stop the test here, as the next line dereferences gf.
    ASSERT_TRUE(play.gf);
    EXPECT_DOUBLE_EQ(play.gf->x, c.gfX + play.gf->positionArray[0]);
    EXPECT_DOUBLE_EQ(play.dad->x, c.dadX + play.dad->positionArray[0]);
    game.reset();
  }
}

// Compares positions in the screen's own list: a later index is drawn over an earlier one, giving
// overlay, girlfriend, opponent, boyfriend from back to front.
TEST_F(PlaySetup, CharactersJoinTheirGroupsInLayerOrderAboveTheLightsOverlay) {
  PlayState& play = start(builtIn("test"));
  ASSERT_TRUE(play.gf && play.dad && play.boyfriend);
  EXPECT_EQ(play.boyfriend->curCharacter, "bf");
  EXPECT_EQ(play.dad->curCharacter, "dad");
  EXPECT_EQ(play.gf->curCharacter, "gf");
  EXPECT_EQ(play.gfGroup->members().front(), play.gf);
  EXPECT_EQ(play.dadGroup->members().front(), play.dad);
  EXPECT_EQ(play.boyfriendGroup->members().front(), play.boyfriend);

  int black = play.indexOf(play.quorredLightsBlack), gfAt = play.indexOf(play.gfGroup);
  int dadAt = play.indexOf(play.dadGroup), bfAt = play.indexOf(play.boyfriendGroup);
  // Comes before the order checks because a negative index would satisfy the less-than that
  // follows.
  EXPECT_GE(black, 0);
  EXPECT_LT(black, gfAt);
  EXPECT_LT(gfAt, dadAt);
  EXPECT_LT(dadAt, bfAt);
  // The overlay is the same object under a script name, so scripts can change it through the
  // sprite map.
  EXPECT_EQ(play.modchartSprites.at("quorredLightsBlack"), play.quorredLightsBlack);
  EXPECT_TRUE(play.quorredLightsBlack->wasAdded);
  // It is in the scene from the start but fully transparent, so it hides nothing until its alpha
  // is raised.
  EXPECT_DOUBLE_EQ(play.quorredLightsBlack->alpha(), 0);
  EXPECT_EQ(play.quorredLightsBlack->frameWidth, 2 * kit::G::width);
}

// An opponent called gf takes GF_X and GF_Y instead of the opponent's place and dances every 2
// beats. The regular girlfriend must then not show as well: she is hidden where the stage has one,
// and on the stage without one the pointer is null and the group empty.
TEST_F(PlaySetup, AnOpponentNamedGfStandsInTheGirlfriendsPlace) {
  struct Case {
    const char* stage;
    bool girlfriend;
  } cases[] = {{"stage", true}, {"nogf", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    PlayState& play = start(chart("Test", c.stage, "gf"));
    EXPECT_DOUBLE_EQ(play.dad->x, play.GF_X);
    EXPECT_DOUBLE_EQ(play.dad->y, play.GF_Y);
    EXPECT_EQ(play.dad->danceEveryNumBeats, 2);
    // Hidden and absent are different outcomes: code that uses gf has to allow for null, not just
    // for an invisible sprite.
    if (c.girlfriend) {
      ASSERT_TRUE(play.gf);
      EXPECT_FALSE(play.gf->visible);
    } else {
      EXPECT_FALSE(play.gf);
      EXPECT_TRUE(play.gfGroup->members().empty());
    }
    game.reset();
  }
}

// The empty last argument leaves the chart without a girlfriend name, so the stage decides.
TEST_F(PlaySetup, GirlfriendNameFallsBackByStage) {
  struct Case {
    const char* stage;
    const char* want;
  } cases[] = {{"laFonda", "justGf"}, {"stage", "gf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    PlayState& play = start(chart("Test", c.stage, "dad", ""));
    EXPECT_EQ(play.gfVersion, c.want);
    // The chosen name is also written back into the chart, so later readers of SONG agree with the
    // screen.
    EXPECT_EQ(PlayState::SONG->gfVersion, c.want);
    game.reset();
  }
}

// Checks the camera stack first, then which camera each HUD object was given, then the values
// copied from preferences.
TEST_F(PlaySetup, FourCamerasBottomToTopAndTheClockWellBeforeTheSong) {
  PlayState& play = start(builtIn("test"));
  auto& cams = kit::G::cameras();
  ASSERT_EQ(cams.list.size(), 4u);
  // List order is draw order, so camOther ends up over everything else.
  EXPECT_EQ(cams.list[0], play.camGame);
  EXPECT_EQ(cams.list[1], play.camBars);
  EXPECT_EQ(cams.list[2], play.camHUD);
  EXPECT_EQ(cams.list[3], play.camOther);
  // Objects that are given no camera of their own are drawn by the game camera alone.
  EXPECT_EQ(cams.defaults, kit::CameraList{play.camGame});
  EXPECT_NE(kit::alphaOf(play.camGame->bgColor), 0);
  // The upper cameras need a transparent background; an opaque one would cover the cameras beneath
  // it.
  for (auto& cam : {play.camBars, play.camHUD, play.camOther}) EXPECT_EQ(kit::alphaOf(cam->bgColor), 0);
  // The transition goes on the top camera so that its fade covers the HUD too.
  EXPECT_EQ(brisko::CustomFadeTransition::nextCamera, play.camOther);
  EXPECT_DOUBLE_EQ(play.camGame->zoom(), play.defaultCamZoom);
  EXPECT_EQ(play.camGame->target, play.camFollowPos);

  // The hit window preference is in frames, turned into milliseconds at 60 frames a second.
  EXPECT_DOUBLE_EQ(brisko::Conductor::safeZoneOffset, ClientPrefs::safeFrames / 60 * 1000);
  EXPECT_FALSE(kit::G::fixedTimestep);
  EXPECT_TRUE(play.startingSong);
  EXPECT_TRUE(play.persistentUpdate);
  EXPECT_TRUE(play.persistentDraw);

  // HUD objects draw on the HUD camera, the lyric line and the debug lines on the top one.
  for (kit::Basic* b : std::initializer_list<kit::Basic*>{play.healthBar.get(), play.healthBarBG.get(),
                                                          play.iconP1.get(), play.iconP2.get(), play.scoreTxt.get(),
                                                          play.botplayTxt.get(), play.timeBar.get(),
                                                          play.timeBarBG.get(), play.timeTxt.get(),
                                                          play.strumLineNotes.get(), play.grpNoteSplashes.get()})
    EXPECT_EQ(b->cameras, kit::CameraList{play.camHUD});
  EXPECT_EQ(play.swagDialogue->cameras, kit::CameraList{play.camOther});
  EXPECT_EQ(play.luaDebugGroup->cameras, kit::CameraList{play.camOther});
  EXPECT_EQ(play.movieGrid->cameras, kit::CameraList{play.camBars});

  // Rating rows and key copies.
  ASSERT_EQ(play.ratingsData.size(), 4u);
  EXPECT_DOUBLE_EQ(play.ratingsData[1]->ratingMod, 0.7);
  EXPECT_EQ(play.ratingsData[2]->score, 100);
  EXPECT_EQ(play.keysArray.size(), 4u);
  // One flag per lane, all released at the start.
  EXPECT_EQ(play.keysPressed, std::vector<bool>(4, false));
  EXPECT_EQ(play.detailsText, "Freeplay");
  EXPECT_EQ(play.detailsPausedText, "Paused - Freeplay");
}

// The modifiers are set before start because the screen copies them into its own fields while it
// is created.
TEST_F(PlaySetup, GameplayModifiersAndTheAutoPlayLabel) {
  ClientPrefs::gameplaySettings.set("healthgain", kit::Value(2.0));
  ClientPrefs::gameplaySettings.set("healthloss", kit::Value(0.5));
  ClientPrefs::gameplaySettings.set("botplay", kit::Value(true));
  ClientPrefs::gameplaySettings.set("practice", kit::Value(true));
  ClientPrefs::gameplaySettings.set("instakill", kit::Value(true));
  PlayState& play = start(builtIn("test"));
  EXPECT_DOUBLE_EQ(play.healthGain, 2);
  EXPECT_DOUBLE_EQ(play.healthLoss, 0.5);
  EXPECT_TRUE(play.cpuControlled);
  EXPECT_TRUE(play.practiceMode);
  EXPECT_TRUE(play.instakillOnMiss);
  EXPECT_TRUE(play.botplayTxt->visible);
  EXPECT_EQ(play.botplayTxt->text(), "BOTPLAY");
  // The auto-play label stands at the same height as the combo text, as the layout test shows, so
  // the combo text is hidden while the label is up.
  EXPECT_FALSE(play.comboTxt->visible);
}

// Only the anchors are given as numbers; the remaining objects are checked relative to them, so a
// moved anchor must carry its dependents along. With health bar background y at 640.8, the bar is
// at 644.8, the icon at 569.8 and the score text at 676.8.
TEST_F(PlaySetup, HudLayoutFollowsDownScrollAndMiddleScroll) {
  const double W = 1280, H = 720;
  struct Case {
    bool down, middle;
    double strumX, strumY, timeY, healthY;
  } cases[] = {
      {false, false, 42, 50, 19, H * 0.89},
      {true, false, 42, H - 150, H - 44, H * 0.11},
      {false, true, -278, 50, 19, H * 0.89},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.down) + std::to_string(c.middle));
    ClientPrefs::downScroll = c.down;
    ClientPrefs::middleScroll = c.middle;
    PlayState& play = start(builtIn("test"));
    EXPECT_DOUBLE_EQ(play.strumLine->x, c.strumX);
    EXPECT_DOUBLE_EQ(play.strumLine->y, c.strumY);
    EXPECT_EQ(play.strumLine->frameWidth, static_cast<int>(W));
    // 640 + 42 - 248 = 434, whatever the scroll options are.
    EXPECT_DOUBLE_EQ(play.timeTxt->x, W / 2 + 42 - 248);
    EXPECT_DOUBLE_EQ(play.timeTxt->y, c.timeY);
    EXPECT_DOUBLE_EQ(play.healthBarBG->y, c.healthY);
    EXPECT_DOUBLE_EQ(play.timeBarBG->x, play.timeTxt->x);
    EXPECT_DOUBLE_EQ(play.timeBar->x, play.timeBarBG->x + 4);
    EXPECT_DOUBLE_EQ(play.healthBar->y, play.healthBarBG->y + 4);
    EXPECT_DOUBLE_EQ(play.iconP1->y, play.healthBar->y - 75);
    EXPECT_DOUBLE_EQ(play.scoreTxt->y, play.healthBarBG->y + 36);
    // The judgement text sits on the inner side of the time bar, so it goes above the bar when the
    // bar is at the bottom and below it when the bar is at the top.
    const double judgementY = c.down ? play.timeBarBG->y - 78 : play.timeBarBG->y + 55;
    EXPECT_DOUBLE_EQ(play.comboTxt->y, judgementY);
    EXPECT_DOUBLE_EQ(play.botplayTxt->y, judgementY);
    const double centred = (W - play.comboTxt->width) / 2;
    // Middle scroll shifts the text 480 px left of centre. The centre comes from the text's real
    // width, so the check does not depend on the font's measurements.
    EXPECT_DOUBLE_EQ(play.comboTxt->x, c.middle ? centred - 480 : centred);
    EXPECT_DOUBLE_EQ(play.swagDialogue->y, play.timeBarBG->y - 188);
    EXPECT_DOUBLE_EQ(play.healthBarBG->x, (W - play.healthBarBG->width) / 2);
    game.reset();
  }
}

// The song name variant uses smaller text (24 instead of 32) and stands 3 px lower, at 19 + 3 =
// 22. The two time variants are still empty here, since no time has been written yet.
TEST_F(PlaySetup, TimeBarVariants) {
  struct Case {
    const char* type;
    bool shown;
    const char* text;
    int size;
    double y;
  } cases[] = {
      {"Time Left", true, "", 32, 19},
      {"Time Elapsed", true, "", 32, 19},
      {"Disabled", false, "", 32, 19},
      {"Song Name", true, "Test", 24, 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ClientPrefs::timeBarType = c.type;
    PlayState& play = start(builtIn("test"));
    EXPECT_EQ(play.updateTime, c.shown);
    EXPECT_EQ(play.timeTxt->visible, c.shown);
    EXPECT_EQ(play.timeBarBG->visible, c.shown);
    EXPECT_EQ(play.timeBar->visible, c.shown);
    EXPECT_EQ(play.timeTxt->text(), c.text);
    EXPECT_EQ(play.timeTxt->size(), c.size);
    EXPECT_DOUBLE_EQ(play.timeTxt->y, c.y);
    // Shown and opaque are separate: the bar starts at alpha 0 even in the variants where visible
    // is true.
    EXPECT_DOUBLE_EQ(play.timeBar->alpha(), 0);
    EXPECT_EQ(play.timeBar->numDivisions(), 800);
    game.reset();
  }
}

// In each of these cases the countdown starts at once and no cutscene is running; what differs is
// the flag left behind and the details text.
TEST_F(PlaySetup, TheIntroDecisionStartsTheCountdownAndMarksTheCutsceneSeen) {
  struct Case {
    bool story, seen;
  } cases[] = {{false, false}, {true, true}, {true, false}};
  // The week list has to be loaded before the loop, because the story text looks up the current
  // week's name by storyWeek.
  brisko::WeekData::reloadWeekFiles(true);
  PlayState::storyWeek = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.story) + std::to_string(c.seen));
    PlayState::isStoryMode = c.story;
    PlayState::seenCutscene = c.seen;
    PlayState& play = start(builtIn("test"));
    EXPECT_TRUE(play.startedCountdown);
    EXPECT_FALSE(play.inCutscene);
    // Only story mode marks the song's cutscene as seen.
    EXPECT_EQ(PlayState::seenCutscene, c.story || c.seen);
    auto week = brisko::WeekData::getCurrentWeek();
    // A null week gives an empty name, so the comparison does not dereference it.
    EXPECT_EQ(play.detailsText, c.story ? "Story Mode: " + (week ? week->weekName : std::string()) : "Freeplay");
    game.reset();
  }
}

// Builds the game directly because start takes a chart and would set SONG. With SONG null,
// creating the screen has to supply one itself.
TEST_F(PlaySetup, WithoutAChartTheDefaultChartIsLoaded) {
  PlayState::SONG = nullptr;
  game = std::make_unique<testing_support::TestGame>([] { return std::make_shared<PlayState>(); }, false);
  ASSERT_TRUE(PlayState::SONG);
  // The song name is optional; value_or makes an unset name a plain failed comparison instead of
  // an exception.
  EXPECT_EQ(PlayState::SONG->song.value_or(""), "Test");
  EXPECT_EQ(PlayState::curStage, "stage");
}

}  // namespace play_tests
