// The camera chain, the beat and the section: where the camera looks for each singer, the zoom of
// each side, the beat-zoom song, the zoom bump and tempo change of a section, and the beat work of
// notes, icons and dancers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CameraFixture.h"
#include "objects/Note.h"

using brisko::Character;
using brisko::PlayState;

namespace play_tests {

namespace {

// Adds nothing to its base, which turns camera zooms and flashing on, low quality off and sets 120
// BPM before each test. Giving it a name of its own lets these tests form a separate suite.
class CameraTest : public CameraEventsTest {};

// An expected camera position, worked out by the two helpers below from the singer's current
// midpoint, so it must be computed after the singer has been placed.
struct Target {
  double x, y;
};

// The opponent is framed 150 right of and 100 above its midpoint, with the character's and the
// stage's offsets both added. Both elements of each pair are read directly, so call this only
// while the pairs are full.
Target opponentTarget(const PlayState& p) {
  kit::Point m = p.dad->getMidpoint();
  return {m.x + 150 + p.dad->cameraPosition[0] + p.opponentCameraOffset[0],
          m.y - 100 + p.dad->cameraPosition[1] + p.opponentCameraOffset[1]};
}
// The player's side mirrors x: the camera sits 100 to the left, and both x offsets are subtracted
// instead of added. The y offsets are still added, as for the opponent. With the character's {-7,
// 5} and the stage's {6, -8}, the target is the midpoint's x - 99 and y - 103.
Target playerTarget(const PlayState& p) {
  kit::Point m = p.boyfriend->getMidpoint();
  return {m.x - 100 - p.boyfriend->cameraPosition[0] - p.boyfriendCameraOffset[0],
          m.y - 100 + p.boyfriend->cameraPosition[1] + p.boyfriendCameraOffset[1]};
}

void expectAt(const PlayState& p, Target t) {
  EXPECT_DOUBLE_EQ(p.camFollow->x, t.x);
  EXPECT_DOUBLE_EQ(p.camFollow->y, t.y);
}

}  // namespace

TEST_F(CameraTest, EachSingerIsFramedWithItsOwnAndTheStagesOffsets) {
  PlayState& play = open(sections({}));
  play.dad->setPosition(100, 200);
  play.dad->cameraPosition = {10, 20};
  play.opponentCameraOffset = {3, 4};
  play.boyfriend->setPosition(900, 250);
  play.boyfriend->cameraPosition = {-7, 5};
  play.boyfriendCameraOffset = {6, -8};
  // Cleared first, so that the true expected below can only come from moveCamera(true).
  play.camZooming = false;

  play.moveCamera(true);
  EXPECT_TRUE(play.camZooming);
  expectAt(play, opponentTarget(play));

  play.moveCamera(false);
  expectAt(play, playerTarget(play));

  // A missing pair element counts 0.
  play.opponentCameraOffset = {};
  // Only x is given here, so the expected values are written out by hand: opponentTarget would
  // read the second elements, which are not there.
  play.dad->cameraPosition = {10};
  play.moveCamera(true);
  kit::Point m = play.dad->getMidpoint();
  EXPECT_DOUBLE_EQ(play.camFollow->x, m.x + 150 + 10);
  EXPECT_DOUBLE_EQ(play.camFollow->y, m.y - 100);
}

TEST_F(CameraTest, SectionsPointTheCameraAtTheirSinger) {
  // In the shape's order of mustHit, then gfSection: opponent, player, and two girlfriend sections
  // that differ only in mustHit.
  PlayState& play = open(sections({{false}, {true}, {false, true}, {true, true}}));
  play.gf->setPosition(400, 100);
  play.gf->cameraPosition = {5, 6};
  play.girlfriendCameraOffset = {-1, -2};

  play.curSection = 0;
  play.moveCameraSection();
  expectAt(play, opponentTarget(play));

  play.curSection = 1;
  play.moveCameraSection();
  expectAt(play, playerTarget(play));

  // The girlfriend flag wins over mustHit, so sections 2 and 3 give the same point. She is framed
  // on her midpoint without a fixed shift, and both offsets are added: 5 - 1 and 6 - 2 move it by
  // 4 each way.
  for (int s : {2, 3}) {
    play.curSection = s;
    play.moveCameraSection();
    kit::Point m = play.gf->getMidpoint();
    EXPECT_DOUBLE_EQ(play.camFollow->x, m.x + 5 - 1) << s;
    EXPECT_DOUBLE_EQ(play.camFollow->y, m.y + 6 - 2) << s;
  }

  // Past the chart's sections nothing moves.
  play.camFollow->set(1, 2);
  // The chart has sections 0 to 3, so 9 finds none and the marker position set just before must
  // survive.
  play.curSection = 9;
  play.moveCameraSection();
  EXPECT_DOUBLE_EQ(play.camFollow->x, 1);
}

TEST_F(CameraTest, AGirlfriendSectionWithoutAGirlfriendFallsBackToTheSinger) {
  // With no girlfriend on this stage, mustHit decides again: true gives the player, false the
  // opponent.
  PlayState& play = open(sections({{true, true}, {false, true}}, "nogf"));
  ASSERT_FALSE(play.gf);
  play.curSection = 0;
  play.moveCameraSection();
  expectAt(play, playerTarget(play));
  play.curSection = 1;
  play.moveCameraSection();
  expectAt(play, opponentTarget(play));
}

// A side's zoom of 0 means unset and falls back to the stage's, which is then tweened to, as in
// the second row. A side's zoom that is set but equal to the stage's starts no tween, as in the
// fifth row, and defaultCamZoom stays at 1.05.
TEST_F(CameraTest, EachSideTweensTheZoomItAsksFor) {
  struct Case {
    double origin, bf, dad;
    bool isDad;
    double want;  // NAN: no tween
  } cases[] = {
      {0, 0, 0, false, NAN},     // no zooms at all
      {0.9, 0, 0, false, 0.9},   // the player's side falls back to the stage's zoom
      {0.9, 1.2, 0.8, true, 0.8},
      {0.9, 1.2, 0.8, false, 1.2},
      {0.9, 0.9, 0.7, false, NAN},  // the side's zoom is the stage's: nothing
      {0.9, 1.2, 0.9, true, NAN},
  };
  PlayState& play = open(sections({}));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.origin << " " << c.bf << " " << c.dad << " " << c.isDad);
    // Drops any tween left by the previous row, which would otherwise go on moving defaultCamZoom.
    kit::TweenManager::global().clear();
    play.originZoom = c.origin;
    play.bfZoom = c.bf;
    play.dadZoom = c.dad;
    play.defaultCamZoom = 1.05;
    play.moveCamera(c.isDad);
    tweens(0.15);
    // NAN compares unequal even to itself, so the "no tween" mark has to be found with isnan.
    if (std::isnan(c.want)) {
      EXPECT_DOUBLE_EQ(play.defaultCamZoom, 1.05);
      continue;
    }
    // The tween takes 0.3 s. For a wanted 0.8, half the way from 1.05 is 0.925; the further 0.16 s
    // then passes the end, where the value must be exact.
    EXPECT_NEAR(play.defaultCamZoom, (1.05 + c.want) / 2, 1e-9) << "linear, halfway at 0.15 s";
    tweens(0.16);
    EXPECT_DOUBLE_EQ(play.defaultCamZoom, c.want);
  }
}

TEST_F(CameraTest, TheBeatZoomSongZoomsInOnTheOpponentAndOutOnThePlayer) {
  PlayState& play = open(sections({}, "stage", "Caca"));
  // With all three at 0 no side zoom is tweened, as the first row of the table above shows, which
  // leaves cameraTwn as the only zoom tween here.
  play.originZoom = play.bfZoom = play.dadZoom = 0;
  play.camGame->setZoom(1);

  play.moveCamera(true);
  ASSERT_TRUE(play.cameraTwn);
  auto first = play.cameraTwn;
  play.moveCamera(true);
  EXPECT_EQ(play.cameraTwn, first) << "one at a time";
  tweens(0.51);  // one beat at 120 BPM
  EXPECT_DOUBLE_EQ(play.camGame->zoom(), 1.3);
  // The finished tween must let go of cameraTwn, since a tween still held there keeps a new one
  // from starting.
  EXPECT_FALSE(play.cameraTwn);

  play.moveCamera(false);
  ASSERT_TRUE(play.cameraTwn);
  tweens(0.51);
  EXPECT_DOUBLE_EQ(play.camGame->zoom(), 1);
  EXPECT_FALSE(play.cameraTwn);

  // Already there: no tween.
  play.moveCamera(false);
  EXPECT_FALSE(play.cameraTwn);
}

TEST_F(CameraTest, OtherSongsNeverTweenTheCameraZoom) {
  PlayState& play = open(sections({}));
  // A zoom of 1.1 is neither the 1.3 nor the 1 that the beat-zoom song aims for, so a missing
  // tween can't be explained by the camera being there already.
  play.camGame->setZoom(1.1);
  play.moveCamera(true);
  play.moveCamera(false);
  // Called directly as well, because the song's name must hold it back even without moveCamera in
  // between.
  play.tweenCamIn();
  EXPECT_FALSE(play.cameraTwn);
}

TEST_F(CameraTest, SnappingPlacesTheTargetAndTheFollowedPointTogether) {
  PlayState& play = open(sections({}));
  play.snapCamFollowToPos(321, -45);
  EXPECT_DOUBLE_EQ(play.camFollow->x, 321);
  EXPECT_DOUBLE_EQ(play.camFollow->y, -45);
  EXPECT_DOUBLE_EQ(play.camFollowPos->x, 321);
  EXPECT_DOUBLE_EQ(play.camFollowPos->y, -45);
}

// The limit is tested before the bump, so 1.34 may end above it: 1.34 + 0.015 = 1.355, while the
// HUD gains 0.03. Exactly 1.35 gets nothing, and then the HUD stays put too. The last two rows
// switch off one condition each.
TEST_F(CameraTest, ASectionBumpsTheZoomBelowTheLimit) {
  struct Case {
    double zoom;
    bool zooming, setting;
    double wantGame, wantHud;
  } cases[] = {
      {1.34, true, true, 1.355, 1.03},
      {1.35, true, true, 1.35, 1},
      {1.0, false, true, 1.0, 1},
      {1.0, true, false, 1.0, 1},
  };
  PlayState& play = open(sections({{true}}));
  play.generatedMusic = false;  // no camera move
  play.curSection = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    play.camGame->setZoom(c.zoom);
    play.camHUD->setZoom(1);
    play.camZooming = c.zooming;
    brisko::ClientPrefs::camZooms = c.setting;
    play.sectionHit();
    EXPECT_NEAR(play.camGame->zoom(), c.wantGame, 1e-12);
    EXPECT_NEAR(play.camHUD->zoom(), c.wantHud, 1e-12);
  }

  // No section there: no bump.
  brisko::ClientPrefs::camZooms = true;
  // The last row left the setting off. With both flags on again and a zoom below the limit, only
  // the missing section 4 can stop the bump.
  play.camZooming = true;
  play.camGame->setZoom(1);
  play.curSection = 4;
  play.sectionHit();
  EXPECT_DOUBLE_EQ(play.camGame->zoom(), 1);
}

TEST_F(CameraTest, ASectionMovesTheCameraUnlessItIsHeldOrTheSongIsEnding) {
  struct Case {
    bool generated, ending, forced, moves;
  } cases[] = {
      {true, false, false, true},
      {false, false, false, false},
      {true, true, false, false},
      {true, false, true, false},
  };
  PlayState& play = open(sections({{false}}));
  play.curSection = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.generated << c.ending << c.forced);
    // A marker away from the opponent's target, so that a row without a move is seen to leave it
    // alone.
    play.camFollow->set(-1, -1);
    play.generatedMusic = c.generated;
    play.endingSong = c.ending;
    play.isCameraOnForcedPos = c.forced;
    play.sectionHit();
    if (c.moves) {
      expectAt(play, opponentTarget(play));
    } else {
      EXPECT_DOUBLE_EQ(play.camFollow->x, -1);
    }
  }
  play.endingSong = false;
}

TEST_F(CameraTest, ASectionChangesTheTempoWhenItSaysSo) {
  PlayState& play =
      open(sections({{true, false, true, 150}, {true, false, true, std::nullopt}, {true, false, false, 90}}));
  play.generatedMusic = false;
  play.curSection = 0;
  play.sectionHit();
  EXPECT_DOUBLE_EQ(brisko::Conductor::bpm, 150);
  // A beat lasts 60000 / 150 = 400 ms, so the beat length has to follow the new tempo.
  EXPECT_DOUBLE_EQ(brisko::Conductor::crochet, 400);
  play.curSection = 1;  // no tempo given: kept
  play.sectionHit();
  EXPECT_DOUBLE_EQ(brisko::Conductor::bpm, 150);
  play.curSection = 2;  // a tempo without the change flag: kept
  play.sectionHit();
  EXPECT_DOUBLE_EQ(brisko::Conductor::bpm, 150);
}

TEST_F(CameraTest, ABeatIsHandledOnceAndBouncesTheIcons) {
  PlayState& play = open(sections({}));
  int stageBeats = 0;
  play.curBeatSection = [&] { ++stageBeats; };
  // Any beat above lastBeatHit counts as new, so -1 lets beat 4 through.
  play.lastBeatHit = -1;
  play.curBeat = 4;
  play.beatHit();
  EXPECT_EQ(play.lastBeatHit, 4);
  EXPECT_EQ(stageBeats, 1);
  for (auto* icon : {play.iconP1.get(), play.iconP2.get()}) {
    EXPECT_DOUBLE_EQ(icon->scale.x, 1.2);
    EXPECT_DOUBLE_EQ(icon->scale.y, 1.2);
    // Back to normal size, so that a second bounce in the loop below would show.
    icon->scale.set(1, 1);
  }
  // The same beat again, or an earlier one (the clock stepped back): nothing.
  for (int beat : {4, 3}) {
    play.curBeat = beat;
    play.beatHit();
    EXPECT_EQ(stageBeats, 1);
    EXPECT_DOUBLE_EQ(play.iconP1->scale.x, 1);
  }
  EXPECT_EQ(play.lastBeatHit, 4);
  // The callback holds a reference to the local stageBeats, so it must be gone before this test
  // returns.
  play.curBeatSection = nullptr;
}

// Later members draw on top. With upscroll y falls along the list (30, 10, 5) and with downscroll
// it rises (5, 10, 30). A NAN position comes last in the first case and first in the second,
// whereas an empty slot is last in both.
TEST_F(CameraTest, SpawnedNotesAreSortedSoThatTheNearestDrawsOnTop) {
  PlayState& play = open(sections({}));
  const double ys[] = {5, 30, NAN, 10};
  for (bool down : {false, true}) {
    SCOPED_TRACE(down);
    brisko::ClientPrefs::downScroll = down;
    play.notes->members.clear();
    for (double y : ys) {
      auto n = std::make_shared<brisko::Note>(0, 0);
      n->y = y;
      play.notes->add(n);
    }
    play.notes->members.push_back(nullptr);
    play.generatedMusic = true;
    // Beat 1 is used in both passes and would be ignored the second time without this.
    play.lastBeatHit = -1;
    play.curBeat = 1;
    play.beatHit();
    auto& m = play.notes->members;
    ASSERT_EQ(m.size(), 5u);
    EXPECT_FALSE(m[4]) << "empty slots last";
    std::vector<double> got;
    // NAN would make the vectors unequal whatever the order, so -1, which no note here uses as y,
    // stands in for it.
    for (size_t i = 0; i < 4; ++i) got.push_back(std::isnan(m[i]->y) ? -1 : m[i]->y);
    const std::vector<double> want = down ? std::vector<double>{-1, 5, 10, 30} : std::vector<double>{30, 10, 5, -1};
    EXPECT_EQ(got, want);
  }
  play.notes->members.clear();
}

// Each row fits a divisor of gfSpeed times gfEvery, taken without its sign: 1 x 2 and -2 x 1 both
// dance on beats 2, 4 and 6.
TEST_F(CameraTest, DancersKeepTheirBeatDivisors) {
  struct Case {
    int gfSpeed;
    int gfEvery;
    std::vector<int> dancesOn;  // of beats 1-6
  } cases[] = {
      {2, 1, {2, 4, 6}},        // gfSpeed 2: even beats
      {1, 2, {2, 4, 6}},
      {3, 1, {3, 6}},
      {-2, 1, {2, 4, 6}},       // a negative divisor acts like its size
      {0, 1, {1, 2, 3, 4, 5, 6}},  // a divisor of 0 dances on every beat
  };
  PlayState& play = open(sections({}));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gfSpeed << " x " << c.gfEvery);
    play.gfSpeed = c.gfSpeed;
    play.gf->danceEveryNumBeats = c.gfEvery;
    // The previous row ended on beat 6, so beats 1 to 6 would count as old without this reset.
    play.lastBeatHit = 0;
    std::vector<int> danced;
    for (int beat = 1; beat <= 6; ++beat) {
      bool before = play.gf->danced;
      play.curBeat = beat;
      play.beatHit();
      // danced flips with each dance, so a change across beatHit means she danced on that beat.
      if (play.gf->danced != before) danced.push_back(beat);
    }
    EXPECT_EQ(danced, c.dancesOn);
  }
}

TEST_F(CameraTest, SingingOrStunnedCharactersDoNotDanceOnTheBeat) {
  PlayState& play = open(sections({}));
  // A divisor of 1 makes every beat a dancing beat, so only the singing or the stun can hold a
  // character back.
  play.boyfriend->danceEveryNumBeats = 1;
  play.dad->danceEveryNumBeats = 1;
  play.boyfriend->playAnim("singLEFT", true);
  play.dad->stunned = true;
  play.dad->playAnim("hey", true);
  play.lastBeatHit = 0;
  play.curBeat = 2;
  play.beatHit();
  EXPECT_EQ(play.boyfriend->animation.name(), "singLEFT");
  EXPECT_EQ(play.dad->animation.name(), "hey");

  // "hey" is no singing animation, so once the stun is lifted the next beat returns the opponent
  // to idle, while the player's unfinished "singLEFT" still holds.
  play.dad->stunned = false;
  play.curBeat = 3;
  play.beatHit();
  EXPECT_EQ(play.dad->animation.name(), "idle");
  EXPECT_EQ(play.boyfriend->animation.name(), "singLEFT");
}

}  // namespace play_tests
