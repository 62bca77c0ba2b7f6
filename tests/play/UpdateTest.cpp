// The frame update: the spawn horizon, where a spawned note stands, down-scroll hold pieces, hold
// clipping, removal of late notes, the rolling score and judgement text, health and icons, the
// time text, camera and zoom easing, the reset, pause and developer keys, the auto-play label.
#include <gtest/gtest.h>

#include <cmath>

#include "SongRunFixture.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "overlays/PauseSubState.h"
#include "platform/Event.h"
#include "startup/PlayerSettings.h"

using brisko::ClientPrefs;
using brisko::Conductor;
using brisko::Note;
using brisko::PlayState;

namespace play_tests {

namespace {

// Seconds per frame. Song times are in milliseconds, so one frame moves the clock by kFrame *
// 1000, about 16.67.
constexpr double kFrame = 1.0 / 60;
constexpr double kPi = 3.14159265358979323846;

// Tests here start a song, set the clock or the fields they care about, step exact frames and
// check the numbers the update leaves. PlayerSettings, which the reset and pause tests set up, is
// cleared after every test, used or not.
class Update : public PlayRun {
 protected:
  void TearDown() override {
    brisko::PlayerSettings::reset();
    PlayRun::TearDown();
  }
  // Steps one frame with the clock at `position` when the frame's own advance has been made.
  void stepTo(double position) {
    // The update adds one frame itself, so the clock is set back by that much: stepTo(-2000)
    // starts at about -2016.67. This holds at a pitch of 1, since the pitch scales the advance.
    Conductor::songPosition = position - kFrame * 1000;
    step(kFrame);
  }
  void key(bool down, int code) {
    platform::Event e;
    e.type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
    e.keyCode = code;
    game->game->injectEvent(e);
  }
  static const brisko::StrumNote& strumOf(const PlayState& p, const Note& n) {
    return *(n.mustPress ? p.playerStrums : p.opponentStrums)->members[n.noteData];
  }
};

const std::string& animOf(const kit::Sprite& s) {
  static const std::string none;
  return s.animation.curAnim() ? s.animation.curAnim()->name : none;
}

}  // namespace

TEST_F(Update, NotesSpawnWithinTheHorizonFromTheFrontOfThePendingList) {
  // The horizon is 3000 ms, divided by the speed when that is below 1: 3000 / 0.5 = 6000 and 3000
  // / 0.8 = 3750, while speed 2 keeps 3000.
  struct Case {
    double speed, horizon;
  } cases[] = {{0.5, 6000}, {0.8, 3750}, {1, 3000}, {2, 3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    const double at = -2000;  // the clock after the frame
    PlayState& p =
        startWith(notesChart("Spawn Case", {{true, {{at + c.horizon - 1, 0}, {at + c.horizon + 1, 1}}}}, 120, c.speed));
    ASSERT_DOUBLE_EQ(p.songSpeed, c.speed);
    ASSERT_EQ(p.unspawnNotes.size(), 2u);
    auto first = p.unspawnNotes[0], second = p.unspawnNotes[1];
    stepTo(at);
    EXPECT_TRUE(inGroup(p, first.get()));
    ASSERT_EQ(p.unspawnNotes.size(), 1u);
    EXPECT_EQ(p.unspawnNotes.front(), second);
    // The second note was 1 ms outside the horizon; 2.5 ms later it is 1.5 ms inside.
    stepTo(at + 2.5);
    EXPECT_TRUE(p.unspawnNotes.empty());
    ASSERT_EQ(p.notes->members.size(), 2u);
    EXPECT_EQ(p.notes->members.front(), second);  // a newly spawned note goes in front
  }
}

TEST_F(Update, ASpawnedNoteTravelsToItsReceptorWithTheSpeedAndTheNoteSize) {
  struct Case {
    bool down;
    double noteScale;
  } cases[] = {{false, 1}, {true, 1}, {false, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.down) + " " + std::to_string(c.noteScale));
    ClientPrefs::downScroll = c.down;
    ClientPrefs::noteScale = c.noteScale;
    PlayState& p = startWith(notesChart("Travel Case", {{true, {{0, 1}, {100, 6}}}}, 120, 1.7));
    // At 30 the first note is past its time and the second still ahead, so both signs of the
    // distance are covered.
    for (double at : {-2000.0, -1000.0, -40.0, 30.0}) {
      stepTo(at);
      ASSERT_EQ(p.notes->members.size(), 2u);
      for (const auto& note : p.notes->members) {
        const Note& n = *note;
        const auto& s = strumOf(p, n);
        // At -1000 the note at 0, in up-scroll with size 1, is -0.45 * -1000 * 1.7 = 765 pixels
        // below its receptor; down-scroll gives -765, and size 0.5 in up-scroll gives 382.5.
        const double distance = (c.down ? 0.45 : -0.45) * (at - n.strumTime) * 1.7 * c.noteScale;
        EXPECT_NEAR(n.distance, distance, 1e-6);
        // An early note sits below an up-scroll receptor and above a down-scroll one.
        if (at < n.strumTime) {
          EXPECT_EQ(n.distance < 0, c.down);
        }
        EXPECT_NEAR(n.y, s.y + n.offsetY + distance, 1e-6);
        EXPECT_NEAR(n.x, s.x + n.offsetX, 1e-6);
        EXPECT_DOUBLE_EQ(n.angle, s.direction - 90 + s.angle + n.offsetAngle);
        // Until the first tick of the countdown the note copies its receptor's alpha.
        EXPECT_DOUBLE_EQ(n.alpha(), n.copyAlpha ? s.alpha() * n.multAlpha : n.multAlpha);
      }
    }
  }
}

TEST_F(Update, DownScrollHoldPiecesHangFromTheirNote) {
  ClientPrefs::downScroll = true;
  // Neither value is a neutral one: at speed 1 the speed - 1 terms below vanish, and at 100 bpm
  // the last term does too, so a mistake in them would go unseen.
  const double bpm = 150, speed = 2.2;
  PlayState& p = startWith(notesChart("Hang Case", {{true, {{0, 2, 200}}}}, bpm, speed));
  stepTo(-1500);
  ASSERT_EQ(p.notes->members.size(), 4u);  // the head and three pieces (two steps of 100 ms)
  const double beatMs = 1000 * 60 / bpm;
  int ends = 0;
  for (const auto& note : p.notes->members) {
    const Note& n = *note;
    const auto& s = strumOf(p, n);
    double y = s.y + n.offsetY + 0.45 * (-1500 - n.strumTime) * speed;
    if (n.isSustainNote) {
      // The size is tested first because size() - 3 on a shorter name would wrap round and make
      // compare throw.
      if (animOf(n).size() >= 3 && animOf(n).compare(animOf(n).size() - 3, 3, "end") == 0) {
        ++ends;
        // With beatMs 400 and speed 2.2 the end piece moves by 34.65 + 55.2 - 33.73 - 19, about
        // 37.12 pixels, on top of the shift common to all pieces.
        y += 10.5 * (beatMs / 400) * 1.5 * speed + 46 * (speed - 1);
        y -= 46 * (1 - beatMs / 600) * speed;
        y -= 19;
      }
      // Shared by every hold piece: half a note's width, less 60.5 * 1.2 = 72.6, plus 27.5 * 0.5 *
      // 1.2 = 16.5.
      y += Note::swagWidth() / 2 - 60.5 * (speed - 1);
      y += 27.5 * (bpm / 100 - 1) * (speed - 1);
    }
    EXPECT_NEAR(n.y, y, 1e-6) << animOf(n);
  }
  EXPECT_EQ(ends, 1);
}

TEST_F(Update, LateNotesGoOnTheFirstFramePastTheRemovalDelay) {
  struct Case {
    double speed;
    bool ending;
  } cases[] = {{1, false}, {2, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + " " + std::to_string(c.ending));
    // A plain player note and a player "Hurt Note" (ignored when not pressed).
    PlayState& p = startWith(
        notesChart("Late Case", {{true, {{-1500, 0}, {-1400, 1, 0, kit::Value("Hurt Note")}}}}, 120, c.speed));
    p.endingSong = c.ending;
    ASSERT_DOUBLE_EQ(p.noteKillOffset, 350 / c.speed);
    stepTo(-2000);
    ASSERT_EQ(p.notes->members.size(), 2u);
    auto plain = p.notes->members[0]->noteData == 0 ? p.notes->members[0] : p.notes->members[1];
    auto hurt = p.notes->members[0] == plain ? p.notes->members[1] : p.notes->members[0];
    ASSERT_EQ(plain->noteData, 0);
    EXPECT_TRUE(hurt->ignoreNote);
    // At speed 1 the delay is 350 ms, so the plain note goes at -1150 and the Hurt Note at -1050;
    // at speed 2 it is 175 ms. The checks half a millisecond either side pin the limit down, and
    // the 100 ms between the notes shows that each goes by its own time.
    const double killAt = -1500 + p.noteKillOffset;
    stepTo(killAt - 0.5);  // within the delay: still there
    EXPECT_TRUE(inGroup(p, plain.get()));
    stepTo(killAt + 0.5);
    EXPECT_FALSE(inGroup(p, plain.get()));
    EXPECT_FALSE(plain->exists);
    EXPECT_FALSE(plain->visible);
    EXPECT_FALSE(plain->active);
    EXPECT_TRUE(inGroup(p, hurt.get()));
    stepTo(-1400 + p.noteKillOffset + 0.5);
    EXPECT_FALSE(inGroup(p, hurt.get()));
    EXPECT_TRUE(p.notes->members.empty());
  }
}

TEST_F(Update, HeldPiecesAreCutAtTheReceptorsCentre) {
  PlayState& p = startWith(notesChart("Clip Case", {{true, {{-1000, 0, 250}}}, {false, {{-1000, 1, 250}}}}, 120, 1));
  Conductor::safeZoneOffset = 20;  // pieces become hittable 10 ms ahead
  stepTo(-2000);
  // At 120 bpm a step is 125 ms, so each 250 ms hold is a head and three pieces, and the two holds
  // make 8 notes.
  ASSERT_EQ(p.notes->members.size(), 8u);
  std::shared_ptr<Note> head, piece0, piece1, opponentPiece0;
  for (const auto& n : p.notes->members) {
    if (!n->mustPress) {
      if (n->isSustainNote && std::fabs(n->strumTime - (-1000 + 125)) < 1e-9) opponentPiece0 = n;
      continue;
    }
    if (!n->isSustainNote)
      head = n;
    else if (std::fabs(n->strumTime - (-1000 + 125)) < 1e-9)
      piece0 = n;
    else if (std::fabs(n->strumTime - (-1000 + 250)) < 1e-9)
      piece1 = n;
  }
  ASSERT_TRUE(head && piece0 && piece1 && opponentPiece0);
  head->wasGoodHit = true;  // held since its head
  // 12 ms ahead is just outside the 10 ms window, so piece0 itself is neither hit nor hittable; it
  // is cut because the note before it was hit.
  const double at = piece0->strumTime - 12;
  stepTo(at);
  EXPECT_FALSE(piece0->canBeHit);
  EXPECT_FALSE(piece0->wasGoodHit);
  const auto& s = strumOf(p, *piece0);
  const double center = s.y + piece0->offsetY + Note::swagWidth() / 2;
  ASSERT_LE(piece0->y + piece0->offset.y * piece0->scale.y, center);
  ASSERT_TRUE(piece0->clipRect());
  const kit::Rect& r = *piece0->clipRect();
  EXPECT_NEAR(r.x, 0, 1);
  // The rectangle is in unscaled picture units, hence the division: a piece whose top is 35 pixels
  // above the centre at scale 0.7 loses its first 50 rows. What is left runs down to the picture's
  // end, so y and height add up to the full height. One unit of rounding is allowed.
  EXPECT_NEAR(r.y, (center - piece0->y) / piece0->scale.y, 1);
  EXPECT_NEAR(r.width, piece0->width / piece0->scale.x, 1);
  EXPECT_NEAR(r.height, piece0->height / piece0->scale.y - (center - piece0->y) / piece0->scale.y, 1);
  // The next piece's own previous piece was not hit: it passes uncut.
  EXPECT_FALSE(piece1->clipRect());
  // The opponent's pieces are cut whether or not they were hit.
  EXPECT_TRUE(opponentPiece0->clipRect());
}

TEST_F(Update, TheShownScoreRollsTowardTheScore) {
  PlayState& p = startWith(notesChart("Roll Case", {}));
  p.lastJudgement = 3;
  p.currentTurnCombo = 12;
  // From 0 toward 100000 the first frame lands 30000 short, then each frame closes a twentieth of
  // the gap: 30000 * 0.05 = 1500, then 28500 * 0.05 = 1425. A small gap is climbed by 10 a frame,
  // passes 25 at 30 and is set back to 25, where it stays. A score below the shown one is taken
  // over at once.
  struct Case {
    int score;
    std::vector<int> shown;  // frame by frame
  } cases[] = {
      {100000, {70000, 71500, 72925}},
      {25, {10, 20, 30, 25, 25}},
      {-50, {-50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    p.visibleScore = 0;
    p.songScore = c.score;
    for (int want : c.shown) {
      step(kFrame);
      EXPECT_EQ(p.vScoreTarget, c.score);
      EXPECT_EQ(p.visibleScore, want);
    }
    // The second line is what is still to be rolled in: 27075 after the first case's three frames,
    // 0 after the others.
    EXPECT_EQ(p.comboTxt->text(), "SICK!! x12\n+" + std::to_string(c.score - p.visibleScore));
  }
  p.lastJudgement = 4;
  p.currentTurnCombo = 0;
  step(kFrame);
  EXPECT_EQ(p.comboTxt->text(), "MISS... x0\n+0");
}

TEST_F(Update, HealthIsClampedAndTheIconsFollowTheBar) {
  PlayState& p = startWith(notesChart("Health Case", {}));
  p.practiceMode = true;  // an empty bar here is no death
  p.canDie = false;
  struct Case {
    // Health and shown health sit on opposite sides in the first two cases, so the icons can only
    // match if they follow the shown value.
    double health, display;
    const char *p1, *p2;
  } cases[] = {{3, 0.4, "lose", "win"}, {-1, 1.8, "win", "lose"}, {1, 1, "idle", "idle"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.health);
    p.health = c.health;
    p.healthDisplay = c.display;
    step(kFrame);
    EXPECT_DOUBLE_EQ(p.health, std::clamp(c.health, 0.0, 2.0));
    EXPECT_EQ(animOf(*p.iconP1), c.p1);
    EXPECT_EQ(animOf(*p.iconP2), c.p2);
    const double pct = p.healthBar->percent();
    // The fill is measured from the right: at 20 percent the border between the two sides is 80
    // percent of the width along.
    const double along = p.healthBar->x + p.healthBar->width * ((100 - pct) * 0.01);
    EXPECT_NEAR(p.iconP1->x, along + (150 * p.iconP1->scale.x - 150) / 2 - 26 + p.iconP1->positionArray[0], 1e-9);
    EXPECT_NEAR(p.iconP2->x,
                p.dad->daIconOffsets + along - 150 * p.iconP2->scale.x / 2 - 52 + p.iconP2->positionArray[0], 1e-9);
  }
  // A bounce eases back to full size.
  p.iconP1->scale.set(1.2, 1.2);
  step(kFrame);
  // After one frame the extra 0.2 has become 0.2 * 0.85, a scale of 1.17.
  EXPECT_NEAR(p.iconP1->scale.x, 1 + 0.2 * (1 - 9 * kFrame), 1e-9);
  EXPECT_DOUBLE_EQ(p.iconP1->scale.y, p.iconP1->scale.x);
}

TEST_F(Update, TheTimeTextCountsDownUpOrStaysTheSongsName) {
  struct Case {
    const char* type;
    const char* want;  // at 61.5 s of a 100 s song; "" = the song's name
  } cases[] = {{"Time Left", "0:38"}, {"Time Elapsed", "1:01"}, {"Song Name", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ClientPrefs::timeBarType = c.type;
    PlayState& p = startWith(notesChart("Clock Case", {}));
    dropMusic();
    p.startingSong = false;  // the song runs, without music
    p.songLength = 100000;
    stepTo(61500);
    EXPECT_EQ(p.timeTxt->text(), *c.want ? std::string(c.want) : std::string("Clock Case"));
    EXPECT_NEAR(p.songPercent, 0.615, 1e-9);
    // Without a length the bar stays empty.
    p.songLength = 0;
    // 62000 / 0 would be infinite, so a zero length has to be caught before the division.
    stepTo(62000);
    EXPECT_DOUBLE_EQ(p.songPercent, 0);
  }
}

TEST_F(Update, TheSongClockSmoothsTheSongTime) {
  PlayState& p = startWith(notesChart("Smooth Case", {}));
  dropMusic();
  p.startingSong = false;
  Conductor::songPosition = 1000;
  Conductor::lastSongPos = 0;
  p.songTime = 900;
  // Starts the tick difference at this moment; otherwise the ticks since the last recorded frame
  // would be added to the song time as well.
  p.previousFrameTime = static_cast<int>(kit::G::ticks());
  step(kFrame);
  const double advanced = 1000 + kFrame * 1000;
  EXPECT_NEAR(Conductor::songPosition, advanced, 1e-9);
  EXPECT_DOUBLE_EQ(Conductor::lastSongPos, Conductor::songPosition);
  // The song time first gains the tick difference, about 17 ms for this frame, and is then
  // averaged with the clock: (917 + 1016.67) / 2 = 966.83. The wide tolerance allows for ticks
  // being whole milliseconds.
  EXPECT_NEAR(p.songTime, (900 + 17 + advanced) / 2, 1);
  // The pitch scales the clock.
  p.songPitch = 1.5;
  step(kFrame);
  EXPECT_NEAR(Conductor::songPosition, advanced + kFrame * 1500, 1e-9);
}

TEST_F(Update, TheCameraEasesToItsTargetAndTheZoomsBackToRest) {
  PlayState& p = startWith(notesChart("Camera Case", {}));
  p.cameraSpeed = 2;
  p.camFollow->set(p.camFollowPos->x + 100, p.camFollowPos->y - 50);
  const double x0 = p.camFollowPos->x, y0 = p.camFollowPos->y;
  p.camZooming = true;
  p.camGame->setZoom(p.defaultCamZoom + 0.3);
  p.camHUD->setZoom(1.2);
  step(kFrame);
  // The factor is 0.08, so the camera covers 8 of the 100 pixels across and 4 of the 50 up.
  const double f = kFrame * 2.4 * 2;
  EXPECT_NEAR(p.camFollowPos->x, x0 + 100 * f, 1e-9);
  EXPECT_NEAR(p.camFollowPos->y, y0 - 50 * f, 1e-9);
  // About 0.948 of the excess zoom is left: 0.3 becomes 0.284 and 0.2 becomes 0.190.
  const double z = 1 - kFrame * 3.125;
  EXPECT_NEAR(p.camGame->zoom(), p.defaultCamZoom + 0.3 * z, 1e-9);
  EXPECT_NEAR(p.camHUD->zoom(), 1 + 0.2 * z, 1e-9);
  // Held during a cutscene.
  p.inCutscene = true;
  const double x1 = p.camFollowPos->x;
  // The target is still 92 pixels away, so a camera that was not held would move.
  step(kFrame);
  EXPECT_DOUBLE_EQ(p.camFollowPos->x, x1);
}

TEST_F(Update, TheResetKeyEmptiesTheHealthUnlessTurnedOff) {
  brisko::PlayerSettings::init();
  struct Case {
    bool noReset, cutscene;
    double want;
  } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.noReset) + " " + std::to_string(c.cutscene));
    ClientPrefs::noReset = c.noReset;
    PlayState& p = startWith(notesChart("Reset Case", {}));
    // Lets the emptied health be read as 0 without a death getting in the way.
    p.canDie = false;
    p.inCutscene = c.cutscene;
    key(true, kit::Key::R);
    step(kFrame);
    key(false, kit::Key::R);
    EXPECT_DOUBLE_EQ(p.health, c.want);
  }
}

TEST_F(Update, ThePauseKeyOpensThePauseMenuOnceTheCountdownRuns) {
  brisko::PlayerSettings::init();
  PlayState& p = startWith(builtIn("test"), [](PlayState& s) { s.skipCountdown = true; });
  ASSERT_TRUE(stepUntil([&] { return !p.startingSong; }, 100));
  step(kFrame, 5);
  key(true, kit::Key::ENTER);
  step(kFrame);
  key(false, kit::Key::ENTER);
  EXPECT_TRUE(p.paused);
  ASSERT_TRUE(p.subState);
  EXPECT_TRUE(std::dynamic_pointer_cast<brisko::PauseSubState>(p.subState));
  EXPECT_TRUE(kit::G::sound().music->paused());
  EXPECT_TRUE(p.vocals->paused());
  // The screen gets no frames while the menu is open.
  const double clock = Conductor::songPosition;
  step(kFrame, 5);
  EXPECT_DOUBLE_EQ(Conductor::songPosition, clock);

  // Before the countdown, or when pausing is off, the key does nothing.
  PlayState& q = startWith(notesChart("No Pause Case", {}));
  q.canPause = false;
  key(true, kit::Key::ENTER);
  step(kFrame);
  key(false, kit::Key::ENTER);
  EXPECT_FALSE(q.paused);
  EXPECT_FALSE(std::dynamic_pointer_cast<brisko::PauseSubState>(q.subState));
}

TEST_F(Update, DeveloperKeysNeedDeveloperMode) {
  PlayState& p = startWith(notesChart("Developer Case", {{true, {{-1000, 0}, {5000, 1}, {30000, 2}}}}));
  p.health = 1;
  key(true, kit::Key::CONTROL);
  key(true, kit::Key::X);
  step(kFrame, 3);
  EXPECT_DOUBLE_EQ(p.health, 1);

  brisko::TitleState::isDebug = true;
  step(kFrame, 3);
  // Health gains 0.01 a frame for three frames; the pitch below gains 0.001 a frame for two.
  EXPECT_NEAR(p.health, 1.03, 1e-9);
  key(false, kit::Key::X);
  key(true, kit::Key::M);
  step(kFrame, 2);
  EXPECT_NEAR(p.songPitch, 1.002, 1e-9);
  key(false, kit::Key::M);

  // Ctrl+3 skips ten seconds: notes more than 800 ms behind go, spawned or pending.
  p.songPitch = 1;
  ASSERT_EQ(p.unspawnNotes.size(), 2u);
  auto dropped = p.unspawnNotes.front();
  const double before = Conductor::songPosition;
  key(true, kit::Key::THREE);
  step(kFrame);
  key(false, kit::Key::THREE);
  EXPECT_NEAR(Conductor::songPosition, before + kFrame * 1000 + 10000, 1e-6);
  EXPECT_TRUE(p.notes->members.empty() || p.notes->members.front()->strumTime > Conductor::songPosition - 800);
  ASSERT_EQ(p.unspawnNotes.size(), 1u);
  EXPECT_DOUBLE_EQ(p.unspawnNotes.front()->strumTime, 30000);
  EXPECT_FALSE(dropped->exists);
  key(false, kit::Key::CONTROL);
}

TEST_F(Update, TheAutoPlayLabelPulsesAndTheIdleTimeCounts) {
  ClientPrefs::gameplaySettings = kit::Value::map();
  ClientPrefs::gameplaySettings.set("botplay", kit::Value(true));
  PlayState& p = startWith(notesChart("Label Case", {}));
  ASSERT_TRUE(p.cpuControlled);
  ASSERT_TRUE(p.botplayTxt->visible);
  step(kFrame, 10);
  // The value grows by 3 a frame, so it is 30 after ten; read as degrees that gives an alpha of 1
  // - sin(30) = 0.5.
  EXPECT_NEAR(p.botplaySine, 30, 1e-9);
  EXPECT_NEAR(p.botplayTxt->alpha(), 1 - std::sin(30 * kPi / 180), 1e-9);

  // The player's idle time counts only while the song runs.
  p.boyfriend->playAnim("idle");
  step(kFrame, 10);
  EXPECT_DOUBLE_EQ(p.boyfriendIdleTime, 0);
  dropMusic();
  p.startingSong = false;
  // 8 frames are 0.133 s and 10 are 0.167 s, so the idle limit lies between them; the ninth frame,
  // at 0.15, is left unchecked.
  step(kFrame, 8);
  EXPECT_FALSE(p.boyfriendIdled);
  step(kFrame, 2);
  EXPECT_TRUE(p.boyfriendIdled);
  p.boyfriend->playAnim("singUP");
  step(kFrame);
  EXPECT_DOUBLE_EQ(p.boyfriendIdleTime, 0);
}

}  // namespace play_tests
