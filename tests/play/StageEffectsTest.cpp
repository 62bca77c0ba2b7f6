// Stage effects and the stage beats: the philly lights and train, the lyric line, the passing car,
// the lightning, the henchmen sequence, the scripted beats and camera hold of two stages, the
// beat-30 nickname, and every effect left without the pieces it moves.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "StageFixture.h"
#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "kit/Timer.h"
#include "play/StageContent.h"

using brisko::BGSprite;
using brisko::ClientPrefs;
using brisko::PlayState;

namespace play_tests {

namespace {

namespace sc = brisko::stage_content;

// The helpers stand in for pieces that a stage build does not make. A test puts such a piece into
// the screen's own field, sets the beat or timer by hand, calls the hook or effect directly, and
// then uses run to let timers and tweens play out.
class StageEffects : public StageTest {
 protected:
  // A stage piece with one animation over the fixture's dancer sheet.
  static std::shared_ptr<BGSprite> animated(const std::string& name, bool loop = true) {
    // The sheet's "sussy baka" animation is registered by the constructor, and the next line adds
    // the same frames under the requested name. A test can therefore play one and see a switch to
    // the other by name.
    auto s = std::make_shared<BGSprite>("sus", "", 0, 0, 1, 1, std::vector<std::string>{"sussy baka"}, loop);
    s->animation.addByPrefix(name, "sussy baka", 24, loop);
    return s;
  }
  // Reads one pixel of the bar's top row, where the gradient has its first colour. It is enough to
  // tell which colours the bar was last built with.
  static kit::Color fillTop(const PlayState& p) { return p.timeBar->fillGraphic()->bitmap->getPixel32(1, 0); }
  // Gives the pixel fillTop should read for a bar of this size and these colours. The empty colour
  // is arbitrary, as just the fill picture is read.
  static kit::Color barTop(kit::Color a, kit::Color b, int w, int h) {
    kit::Bar bar(0, 0, kit::BarFillDirection::LEFT_TO_RIGHT, w, h, nullptr, "", 0, 1);
    bar.createGradientBar({0xFF111111}, {a, b}, 1, 90);
    return bar.fillGraphic()->bitmap->getPixel32(1, 0);
  }
  // Seconds of game time (timers and tweens run; the frame update is the screen's own).
  void run(double seconds) { step(0.01, static_cast<int>(std::lround(seconds * 100))); }
  // Stops the HUD's own fades (the countdown's), so that a test sees only the stage's.
  static void calmHud(PlayState& p) {
    // The casts give all the pointers one type for the list. Pieces may be null, so each is tested
    // before its tweens are cancelled.
    for (const std::shared_ptr<kit::Sprite>& s :
         {std::static_pointer_cast<kit::Sprite>(p.healthBar), std::static_pointer_cast<kit::Sprite>(p.healthBarBG),
          std::static_pointer_cast<kit::Sprite>(p.iconP1), std::static_pointer_cast<kit::Sprite>(p.iconP2),
          std::static_pointer_cast<kit::Sprite>(p.scoreTxt), std::static_pointer_cast<kit::Sprite>(p.timeBar),
          std::static_pointer_cast<kit::Sprite>(p.timeBarBG), std::static_pointer_cast<kit::Sprite>(p.timeTxt),
          std::static_pointer_cast<kit::Sprite>(p.comboTxt)})
      if (s) kit::Tween::cancelTweensOf(s);
    // The strums are tweened one by one, so the cancelling has to reach each member and not the
    // group.
    for (auto* group : {p.opponentStrums.get(), p.playerStrums.get()})
      if (group)
        for (const auto& strum : group->members) kit::Tween::cancelTweensOf(strum);
  }
};

}  // namespace

TEST_F(StageEffects, ThePhillyLightNeverRepeatsAndColoursTheTimeBar) {
  PlayState& play = start(chart("Plain", "philly"));
  auto& lights = play.phillyCityLights->members;
  // The expected colours are taken up front in group order, so that curLight can index them as it
  // indexes the lights.
  std::vector<kit::Color> colours;
  for (const auto& l : lights) colours.push_back(brisko::CoolUtil::dominantColor(*l));
  std::set<int> seen;
  int previous = play.curLight;
  for (int k = 1; k <= 60; ++k) {
    // Beats 4, 8, 12 up to 240: the light changes on multiples of four.
    play.curBeat = 4 * k;
    play.curBeatSection();
    // The index must differ from the one before it. Otherwise the change would not be seen on
    // screen.
    ASSERT_NE(play.curLight, previous) << "beat " << play.curBeat;
    int visible = 0;
    for (const auto& l : lights) visible += l->visible;
    // Exactly one window is on, so the light of the previous change has to be hidden when the next
    // is shown.
    EXPECT_EQ(visible, 1);
    const auto& lit = lights[static_cast<size_t>(play.curLight)];
    EXPECT_TRUE(lit->visible);
    EXPECT_DOUBLE_EQ(lit->alpha(), 1);
    const kit::Color c = colours[static_cast<size_t>(play.curLight)];
    // The lower colour of the bar is the light's colour less 0x22 in each channel: 0xFF5A4F3C
    // would give 0xFF382D1A. A channel below 0x22 would borrow from its neighbour, so the test
    // uses the same plain subtraction.
    EXPECT_EQ(fillTop(play), barTop(c, c - 0x222222, play.timeBar->barWidth(), play.timeBar->barHeight()));
    seen.insert(play.curLight);
    previous = play.curLight;
  }
  // Sixty changes are plenty to see all five. If the four other lights are equally likely, one
  // given light stays unseen with a chance of (3/4)^60, about 3 in 100 million.
  EXPECT_EQ(seen.size(), 5u);
  // Other beats leave the lights alone.
  play.curBeat = 61;
  play.curBeatSection();
  EXPECT_EQ(play.curLight, previous);
}

TEST_F(StageEffects, ThePhillyTrainCountsItsCooldownAndStartsByChance) {
  PlayState& play = start(chart("Plain", "philly"));
  play.trainCooldown = 0;
  play.curBeat = 1;
  play.curBeatSection();
  EXPECT_EQ(play.trainCooldown, 1);
  // While a train is moving the counter stands still: the same beat that took it from 0 to 1 now
  // leaves it at 1.
  play.trainMoving = true;
  play.curBeatSection();
  EXPECT_EQ(play.trainCooldown, 1);

  // Too soon after the last train: never.
  play.trainMoving = false;
  for (int k = 0; k < 100; ++k) {
    // Set again on each round, since every beat without a train counts it up.
    play.trainCooldown = -100;
    // Beats 4, 12, 20 and so on are the ones a train may start on, so here the cooldown alone
    // holds it back.
    play.curBeat = 8 * k + 4;
    play.curBeatSection();
    ASSERT_FALSE(play.trainMoving);
  }
  // Past the cooldown it starts on a beat that is 4 modulo 8, about three times in ten.
  int starts = 0, tries = 0;
  for (int k = 0; k < 400; ++k) {
    // Both fields are put back for every try, because a start changes both and would spoil the
    // next one.
    play.trainMoving = false;
    play.trainCooldown = 20;
    play.curBeat = 8 * k + 4;
    play.curBeatSection();
    ++tries;
    if (play.trainMoving) {
      ++starts;
      // A start sets the counter to between -4 and 0, so a negative value is normal and lengthens
      // the wait for the next train.
      EXPECT_GE(play.trainCooldown, -4);
      EXPECT_LE(play.trainCooldown, 0);
    } else {
      // The beat still counts when the chance fails: 20 becomes 21.
      EXPECT_EQ(play.trainCooldown, 21);
    }
  }
  // The bounds are wide because the start is random. About 120 of 400 tries should start a train,
  // and 40 to 200 is accepted, which is more than eight standard deviations on either side.
  EXPECT_GT(starts, tries / 10);
  EXPECT_LT(starts, tries / 2);
  play.trainMoving = false;
  play.trainCooldown = 20;
  // Beat 8 is 0 modulo 8, so no train starts even though the cooldown has passed.
  play.curBeat = 8;
  play.curBeatSection();
  EXPECT_FALSE(play.trainMoving);
}

TEST_F(StageEffects, ThePhillyFrameFadesTheLitWindowAndClocksTheTrain) {
  PlayState& play = start(chart("Plain", "philly"));
  play.curLight = 2;
  auto lit = play.phillyCityLights->members[2];
  lit->setAlpha(1);
  play.updateStage(0.1);
  // The fade per frame grows with the beat length and the frame time. With a beat of 500 ms it
  // would be 0.5 * 0.1 * 1.5 = 0.075, leaving an alpha of 0.925.
  EXPECT_NEAR(lit->alpha(), 1 - brisko::Conductor::crochet / 1000 * 0.1 * 1.5, 1e-9);
  // Just the window at curLight fades; its neighbour keeps full alpha.
  EXPECT_DOUBLE_EQ(play.phillyCityLights->members[1]->alpha(), 1);

  play.trainMoving = true;
  play.trainFrameTiming = 0;
  // Frame time adds up until it reaches a limit between 0.03 and 0.05 s. The clock then goes back
  // to exactly 0 and does not keep the remainder.
  play.updateStage(0.03);
  EXPECT_DOUBLE_EQ(play.trainFrameTiming, 0.03);
  play.updateStage(0.02);
  EXPECT_DOUBLE_EQ(play.trainFrameTiming, 0);
  play.trainMoving = false;
  // With no train moving the clock does not advance.
  play.updateStage(0.03);
  EXPECT_DOUBLE_EQ(play.trainFrameTiming, 0);
}

TEST_F(StageEffects, LyricsAreTypedInPiecesCentredAndThenFade) {
  PlayState& play = start(chart("Plain", "stage"));
  ASSERT_TRUE(play.swagDialogue);
  auto& line = *play.swagDialogue;
  // Old words and zero alpha are set first, so that the clearing and the return to full alpha can
  // both be seen.
  line.setText("old words");
  line.setAlpha(0);
  // The colour parameter takes an int. The cast is explicit because 0xFF04FA8B is too large for a
  // signed 32-bit value.
  play.addLyrics({"A", "B", "C", "D"}, true, static_cast<int>(0xFF04FA8B));
  // The line is cleared at once, while the first piece comes with the first firing of the timer.
  EXPECT_EQ(line.text(), "");
  EXPECT_DOUBLE_EQ(line.alpha(), 1);
  EXPECT_EQ(line.color() & 0xFFFFFFu, 0x04FA8Bu);

  struct Sample {
    // The timer fires every 0.14 s, at 0.14, 0.28, 0.42, 0.56 and 0.70. Each sample falls shortly
    // after a firing, except the first, which falls just before one.
    double at;  // seconds after the call
    const char* text;
  } samples[] = {{0.12, ""}, {0.16, "A"}, {0.30, "AB"}, {0.44, "ABC"}, {0.58, "ABCD"}, {0.80, "ABCD"}};
  double now = 0;
  for (const auto& s : samples) {
    // The sample times count from the call, so just the difference to the previous sample is run.
    run(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_EQ(line.text(), s.text);
    if (*s.text) {
      // The width grows with every piece, so the line has to be centred again each time.
      EXPECT_DOUBLE_EQ(line.x, (1280 - line.width) / 2);
    }
    EXPECT_DOUBLE_EQ(line.alpha(), 1);
  }
  // The fifth firing (0.70 s) starts the fade: 0.15 s later, over 0.3 s.
  run(1.0 - now);
  // The fade lasts from 0.85 s to 1.15 s, so at 1.0 s the line is halfway, and at 1.2 s it is
  // gone.
  EXPECT_GT(line.alpha(), 0);
  EXPECT_LT(line.alpha(), 1);
  run(0.2);
  EXPECT_DOUBLE_EQ(line.alpha(), 0);
  // Fading changes the alpha alone. The words stay in the line, which is why a new lyric has to
  // ask for clearing.
  EXPECT_EQ(line.text(), "ABCD");

  // Without clearing, a line holding other words keeps receiving the first piece.
  line.setText("xy");
  // Without the last two arguments the line is not cleared and its colour is white.
  play.addLyrics({"A", "B", "C", "D"});
  EXPECT_EQ(line.color() & 0xFFFFFFu, 0xFFFFFFu);
  run(0.3);
  // Two firings, at 0.14 and 0.28 s, add "A" each time: xy, xyA, xyAA.
  EXPECT_EQ(line.text(), "xyAA");
}

TEST_F(StageEffects, TheCarPassesAtASpeedSetByItsFrameAndParksAfterTwoSeconds) {
  struct Case {
    double frame;  // the kit's frame time when the pass starts
  } cases[] = {{1.0 / 60}, {0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    PlayState& play = start(chart("Plain", "stage"));
    play.fastCar = std::make_shared<BGSprite>();
    // Parking puts the car far off to the left and allows the next pass. It has to come first, as
    // a pass needs fastCarCanDrive.
    play.resetFastCar();
    EXPECT_DOUBLE_EQ(play.fastCar->x, -12600);
    EXPECT_TRUE(play.fastCarCanDrive);

    // The speed is worked out from the frame time at the moment of the call, so it is set directly
    // before it.
    kit::G::elapsed = c.frame;
    play.fastCarDrive();
    // 170-220 per frame of 1/60 s, three times over; a zero frame counts as one of the normal rate.
    const double v = play.fastCar->velocity.x;
    // Dividing by a frame time of zero would give an infinite speed, so the second case checks
    // that a normal frame is used in its place.
    EXPECT_TRUE(std::isfinite(v));
    // The limits are 170 * 60 * 3 = 30600 and 220 * 60 * 3 = 39600.
    EXPECT_GE(v, 30600 - 1e-6);
    EXPECT_LE(v, 39600 + 1e-6);
    // The draw is a whole number, so the speed is a multiple of 60 * 3 = 180. The small addition
    // keeps a speed a hair under a multiple from leaving a remainder near 180.
    EXPECT_NEAR(std::fmod(v + 1e-6, 180), 0, 1e-3);
    EXPECT_FALSE(play.fastCarCanDrive);
    EXPECT_TRUE(play.carTimer);

    // The car was not added to the screen, so its velocity does not move it. A change of x can
    // come just from the timer that parks it.
    play.fastCar->x = 500;
    run(1.9);
    EXPECT_DOUBLE_EQ(play.fastCar->x, 500);
    EXPECT_FALSE(play.fastCarCanDrive);
    // This brings the total to 2.1 s, past the two seconds of the timer.
    run(0.2);
    EXPECT_DOUBLE_EQ(play.fastCar->x, -12600);
    EXPECT_GE(play.fastCar->y, 140);
    EXPECT_LE(play.fastCar->y, 250);
    // The parking height is a whole number drawn from 140 to 250.
    EXPECT_EQ(play.fastCar->y, std::floor(play.fastCar->y));
    EXPECT_DOUBLE_EQ(play.fastCar->velocity.x, 0);
    EXPECT_TRUE(play.fastCarCanDrive);
    // The field is emptied when the timer has done its work, so a set carTimer means a pass is
    // under way.
    EXPECT_FALSE(play.carTimer);
  }
}

TEST_F(StageEffects, LightningFlashesZoomsAndScaresAsTheSettingsAllow) {
  struct Case {
    bool camZooms, flashing, camZooming, lowQuality;
  } cases[] = {
      {true, true, false, false},
      {true, false, true, false},
      {false, true, false, true},
      {false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.camZooms << c.flashing << c.camZooming << c.lowQuality);
    ClientPrefs::camZooms = c.camZooms;
    ClientPrefs::flashing = c.flashing;
    ClientPrefs::lowQuality = c.lowQuality;
    PlayState& play = start(chart("Plain", "stage"));
    play.halloweenBG = animated("halloweem bg lightning strike", false);
    // The ordinary animation is started first, so that a switch to the strike can be told from
    // none.
    play.halloweenBG->animation.play("sussy baka");
    play.halloweenWhite = std::make_shared<BGSprite>();
    // The value 0.7 is neither the flash's 0.4 nor its end of 0, so it shows when the flash was
    // left out.
    play.halloweenWhite->setAlpha(0.7);
    play.camZooming = c.camZooming;
    play.curBeat = 12;
    // Taken before the strike, since the zooms are checked as an increase over these values.
    const double zoom = play.camGame->zoom(), hud = play.camHUD->zoom();

    play.lightningStrikeShit();
    EXPECT_EQ(play.lightningStrikeBeat, 12);
    // The gap to the next strike is drawn anew each time, from 8 to 24 beats.
    EXPECT_GE(play.lightningOffset, 8);
    EXPECT_LE(play.lightningOffset, 24);
    // Low quality leaves out the background's strike, but the two characters are scared either
    // way.
    EXPECT_EQ(play.halloweenBG->animation.name(), c.lowQuality ? "sussy baka" : "halloweem bg lightning strike");
    EXPECT_EQ(play.boyfriend->animation.name(), "scared");
    EXPECT_EQ(play.gf->animation.name(), "scared");
    EXPECT_NEAR(play.camGame->zoom(), zoom + (c.camZooms ? 0.015 : 0), 1e-9);
    EXPECT_NEAR(play.camHUD->zoom(), hud + (c.camZooms ? 0.03 : 0), 1e-9);
    EXPECT_DOUBLE_EQ(play.halloweenWhite->alpha(), c.flashing ? 0.4 : 0.7);

    run(0.1);
    if (c.flashing) {
      // The flash first rises from 0.4 to about 0.5 and then falls to 0 by 0.6 s. The tolerance
      // allows for steps of 0.01 s.
      EXPECT_NEAR(play.halloweenWhite->alpha(), 0.5, 0.02);
    }
    run(0.5);
    EXPECT_DOUBLE_EQ(play.halloweenWhite->alpha(), c.flashing ? 0 : 0.7);
    // Without the beat zoom running, the zooms are tweened back to rest.
    if (c.camZooms && !c.camZooming) {
      EXPECT_NEAR(play.camGame->zoom(), play.defaultCamZoom, 1e-9);
      EXPECT_NEAR(play.camHUD->zoom(), 1, 1e-9);
    }

    // A second strike draws a new gap and keeps the beat.
    play.curBeat = 12;
    play.lightningStrikeShit();
    EXPECT_EQ(play.lightningStrikeBeat, 12);
    EXPECT_GE(play.lightningOffset, 8);
    EXPECT_LE(play.lightningOffset, 24);
  }
}

TEST_F(StageEffects, EveryEffectSkipsThePiecesNoBuildMade) {
  PlayState& play = start(chart("Plain", "nogf"));
  ASSERT_FALSE(play.gf);
  play.curBeat = 7;
  // The strike's beat is recorded even when there is nothing to light up or scare.
  play.lightningStrikeShit();
  EXPECT_EQ(play.lightningStrikeBeat, 7);

  // With no car, the pass neither uses up the permission nor starts a timer. Parking, in turn,
  // does not give the permission back.
  play.fastCarCanDrive = true;
  play.fastCarDrive();
  EXPECT_TRUE(play.fastCarCanDrive);
  EXPECT_FALSE(play.carTimer);
  play.fastCarCanDrive = false;
  play.resetFastCar();
  EXPECT_FALSE(play.fastCarCanDrive);

  play.trainMoving = true;
  play.trainCars = 3;
  play.trainFinishing = play.startedMoving = true;
  // The flags and the count of 8 cars are reset even though there is neither a train nor a
  // girlfriend to move.
  play.trainReset();
  EXPECT_FALSE(play.trainMoving || play.trainFinishing || play.startedMoving);
  EXPECT_EQ(play.trainCars, 8);

  // The stage name is static and is read on each call, so changing it reaches another stage's
  // branch without building that stage.
  PlayState::curStage = "limo";
  play.killHenchmen();
  EXPECT_EQ(play.limoKillingState, 0);
  play.resetLimoKill();
  play.limoKillingState = 1;
  // The state stays at 1, because the sequence does not advance without its pieces.
  play.updateStage(1.0 / 60);
  EXPECT_EQ(play.limoKillingState, 1);

  PlayState::curStage = "mall";
  // The cheer timer is not counted down when there is no group to cheer.
  play.heyTimer = 1;
  play.updateStage(0.5);
  EXPECT_DOUBLE_EQ(play.heyTimer, 1);
  // Nothing is asserted for these stages: the test is that the frame gets through with their
  // pieces null.
  for (const char* stage : {"schoolEvil", "philly", "alley"}) {
    PlayState::curStage = stage;
    play.updateStage(0.5);
  }

  // The texts are removed before the calls, and the run that follows gives any timer time to fire,
  // since a callback would touch the missing text as well.
  play.scoreTxt = nullptr;
  play.easterEgg("nick");
  play.swagDialogue = nullptr;
  play.addLyrics({"A", "B", "C", "D"}, true);
  run(1.5);
}

TEST_F(StageEffects, TheHenchmenSequenceRunsOnTheVehicleStageOnly) {
  PlayState& play = start(chart("Plain", "limo"));
  auto make = [&play](double x) {
    auto s = std::make_shared<BGSprite>();
    s->x = x;
    play.add(s);
    return s;
  };
  // The pole's x of 123 is a marker: it shows below whether a refused call moved anything.
  play.limoMetalPole = make(123);
  play.limoLight = make(0);
  play.limoCorpse = make(0);
  play.limoCorpseTwo = make(0);
  play.bgLimo = make(-150);
  play.grpLimoDancers = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  for (int i = 0; i < 5; ++i) {
    // The dancers start 370 apart from 130, which is the vehicle's -150 plus 280. The check after
    // the sequence uses the same offsets.
    auto d = std::make_shared<kit::Sprite>(370.0 * i + 130, 0);
    play.grpLimoDancers->add(d);
  }
  play.grpLimoParticles = std::make_shared<kit::TypedGroup<BGSprite>>();
  play.add(play.grpLimoDancers);
  play.add(play.grpLimoParticles);

  // Each row breaks a single condition and meets the others, so every reason to refuse is tested
  // by itself.
  struct Refusal {
    const char* why;
    bool lowQuality, violence;
    const char* stage;
    int state;
  } refusals[] = {
      {"low quality", true, true, "limo", 0},
      {"no violence", false, false, "limo", 0},
      {"another stage", false, true, "stage", 0},
      {"already running", false, true, "limo", 1},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.why);
    ClientPrefs::lowQuality = r.lowQuality;
    ClientPrefs::violence = r.violence;
    PlayState::curStage = r.stage;
    play.limoKillingState = r.state;
    play.killHenchmen();
    EXPECT_EQ(play.limoKillingState, r.state);
    EXPECT_DOUBLE_EQ(play.limoMetalPole->x, 123);
  }

  ClientPrefs::lowQuality = false;
  ClientPrefs::violence = true;
  PlayState::curStage = "limo";
  play.limoKillingState = 0;
  play.killHenchmen();
  EXPECT_EQ(play.limoKillingState, 1);
  EXPECT_DOUBLE_EQ(play.limoMetalPole->x, -400);
  // The pole and light show from the start, while the corpses stay hidden until the sequence
  // brings them out.
  EXPECT_TRUE(play.limoMetalPole->visible && play.limoLight->visible);
  EXPECT_FALSE(play.limoCorpse->visible || play.limoCorpseTwo->visible);

  // A state is noted when it changes, so the list gives the order of the states and not their
  // length.
  std::vector<int> states{1};
  bool corpse = false, corpseTwo = false;
  size_t mostParticles = 0;
  // The limit of 3000 frames, 50 seconds, ends the loop if the state does not return to 0.
  for (int frame = 0; frame < 3000 && !(states.back() == 0); ++frame) {
    play.updateStage(1.0 / 60);
    play.grpLimoParticles->update(1.0 / 60);  // the spins play on
    // The corpses are visible for just part of the sequence, so having been seen once is
    // remembered.
    corpse = corpse || play.limoCorpse->visible;
    corpseTwo = corpseTwo || play.limoCorpseTwo->visible;
    // The peak is kept because the pieces are removed again before the loop ends.
    mostParticles = std::max(mostParticles, play.grpLimoParticles->members.size());
    if (play.limoKillingState != states.back()) states.push_back(play.limoKillingState);
  }
  EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_TRUE(corpse && corpseTwo);
  // Dancers 0 and 3 were thrown as four pieces each; the pieces are gone once their spin ended.
  EXPECT_EQ(mostParticles, 8u);
  // Finished pieces are taken out of the group, not merely hidden, so it does not grow from one
  // sequence to the next.
  EXPECT_TRUE(play.grpLimoParticles->members.empty());
  EXPECT_DOUBLE_EQ(play.bgLimo->x, -150);
  // Dancer 0 ends near 130 and dancer 3 near 1240. The tolerance of 2 allows for a vehicle that
  // was still easing into place when they were last set.
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(play.grpLimoDancers->members[static_cast<size_t>(i)]->x, 370.0 * i - 150 + 280, 2);
  // The reset at the end of the pole's pass put every piece away.
  for (auto* s : {play.limoMetalPole.get(), play.limoLight.get(), play.limoCorpse.get(), play.limoCorpseTwo.get()}) {
    EXPECT_DOUBLE_EQ(s->x, -500);
    EXPECT_FALSE(s->visible);
  }
  // Low quality skips the frame work.
  ClientPrefs::lowQuality = true;
  // State 2 would have the frame work on the sequence, so an unmoved vehicle shows that the
  // setting stopped it.
  play.limoKillingState = 2;
  play.updateStage(0.1);
  EXPECT_DOUBLE_EQ(play.bgLimo->x, -150);
}

TEST_F(StageEffects, TheMallCheerAndTheSchoolGhoulsEndOnTime) {
  PlayState& play = start(chart("Plain", "mall"));
  play.bottomBoppers = animated("cheer");
  play.heyTimer = 0.1;
  // The second frame takes more than is left, 0.06 from 0.05. The timer stops at 0 instead of
  // going negative, and the group's dance restarts.
  play.updateStage(0.05);
  EXPECT_DOUBLE_EQ(play.heyTimer, 0.05);
  play.bottomBoppers->animation.curAnim()->setCurFrame(1);
  play.updateStage(0.06);
  EXPECT_DOUBLE_EQ(play.heyTimer, 0);
  EXPECT_EQ(play.bottomBoppers->animation.curAnim()->curFrame(), 0);

  PlayState::curStage = "schoolEvil";
  // Made without looping, so that the animation can finish, which is what hides the ghouls.
  play.bgGhouls = animated("ghouls", false);
  play.bgGhouls->animation.play("ghouls");
  play.updateStage(0.01);
  EXPECT_TRUE(play.bgGhouls->visible);
  play.bgGhouls->animation.finish();
  // Low quality skips this stage's frame work, so the finished ghouls stay visible until the
  // setting is turned off again.
  ClientPrefs::lowQuality = true;
  play.updateStage(0.01);
  EXPECT_TRUE(play.bgGhouls->visible);
  ClientPrefs::lowQuality = false;
  play.updateStage(0.01);
  EXPECT_FALSE(play.bgGhouls->visible);
}

TEST_F(StageEffects, TrainResetDropsTheGirlfriendsHairAndParksTheTrain) {
  PlayState& play = start(chart("Plain", "philly"));
  play.phillyTrain = std::make_shared<BGSprite>();
  // Set beforehand, so that the reset has something to clear.
  play.gf->danced = true;
  play.trainMoving = true;
  play.trainStart();
  EXPECT_TRUE(play.trainMoving);
  play.trainReset();
  EXPECT_FALSE(play.gf->danced);
  EXPECT_TRUE(play.gf->specialAnim);
  EXPECT_EQ(play.gf->animation.name(), "hairFall");
  // The train waits at x 1480, 200 past the right edge of a 1280 wide screen.
  EXPECT_DOUBLE_EQ(play.phillyTrain->x, 1280 + 200);
  EXPECT_FALSE(play.trainMoving);
}

TEST_F(StageEffects, SnappingTheZoomSetsTheCameraAndItsRest) {
  PlayState& play = start(chart("Plain", "stage"));
  // Both values have to change together: defaultCamZoom is what the camera is eased back to, so
  // setting the zoom alone would not last.
  play.snapCamZoomToValue(0.7);
  EXPECT_DOUBLE_EQ(play.camGame->zoom(), 0.7);
  EXPECT_DOUBLE_EQ(play.defaultCamZoom, 0.7);
}

TEST_F(StageEffects, TwoStagesShowANicknameForTheLengthOfBeatThirty) {
  struct Case {
    const char* stage;
    int beat;
    std::string_view nickname;  // empty: none
  } cases[] = {
      {"alley", 30, sc::kAlleyNickname},
      {"plaza", 30, sc::kPlazaNickname},
      {"alley", 31, ""},
      {"stage", 30, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + " " + std::to_string(c.beat));
    PlayState& play = start(chart("Plain", c.stage));
    const std::string normal = play.scoreTxt->text();
    ASSERT_FALSE(normal.empty());
    // Twenty frames of the beat: the nickname shows from the first.
    for (int frame = 0; frame < 20; ++frame) {
      // Set again on every frame, so the beat is the wanted one whatever the step did to it.
      play.curBeat = c.beat;
      // The call repeats during the beat, as it would in play. The nickname must not be taken for
      // the normal line by a later call, or it would be put back at the end.
      play.updateStageEasterEgg();
      EXPECT_EQ(play.scoreTxt->text(), c.nickname.empty() ? normal : std::string(c.nickname));
      step(1.0 / 60);
    }
    // One second after the first frame the normal line is back, and stays after the later timers.
    step(1.0 / 60, 42);
    // 20 and 42 frames make 62, just over a second after the first call. The last call was on
    // frame 19, so its second ends by frame 79, within the 30 frames that follow.
    EXPECT_EQ(play.scoreTxt->text(), normal);
    step(1.0 / 60, 30);
    EXPECT_EQ(play.scoreTxt->text(), normal);
  }
}

TEST_F(StageEffects, ThePlazaSongHidesTheHudHoldsTheCameraAndSingsAtItsBeats) {
  // The two zooms differ from the 1.2 of the hold and from each other, so their return at beat 182
  // can be recognised.
  stageFile("plaza", R"({"camera_dad_zoom": 0.8, "camera_bf_zoom": 1.1})");
  // Half alpha tells a return to the player's setting from a return to full alpha.
  ClientPrefs::healthBarAlpha = 0.5;
  PlayState& play = start(chart("Token Rush", "plaza"));
  // The countdown's own fades would write the same alphas as the stage's and blur the checks.
  calmHud(play);
  play.curBeat = 176;
  play.curBeatSection();
  EXPECT_DOUBLE_EQ(play.camGame->zoom(), 1.2);
  // All four stored zooms are set, so that a change of focus between the characters does not leave
  // the hold.
  for (double z : {play.defaultCamZoom, play.dadZoom, play.bfZoom, play.originZoom}) EXPECT_DOUBLE_EQ(z, 1.2);
  const kit::Point mid = play.dad->getGraphicMidpoint();
  EXPECT_DOUBLE_EQ(play.camFollow->x, mid.x);
  EXPECT_DOUBLE_EQ(play.camFollow->y, mid.y);
  run(0.35);
  for (kit::Sprite* s :
       {static_cast<kit::Sprite*>(play.healthBar.get()), static_cast<kit::Sprite*>(play.healthBarBG.get()),
        static_cast<kit::Sprite*>(play.iconP1.get()), static_cast<kit::Sprite*>(play.iconP2.get()),
        static_cast<kit::Sprite*>(play.scoreTxt.get()), static_cast<kit::Sprite*>(play.comboTxt.get())})
    EXPECT_DOUBLE_EQ(s->alpha(), 0);
  for (auto* group : {play.opponentStrums.get(), play.playerStrums.get()})
    for (const auto& strum : group->members) EXPECT_DOUBLE_EQ(strum->alpha(), 0);
  // The lyric starts 0.9 s after the beat.
  EXPECT_EQ(play.swagDialogue->text(), "");
  // The total is now 1.05 s. The lyric starts at 0.9 s and its first piece comes 0.14 s later, at
  // 1.04 s, so exactly one piece is there.
  run(0.7);
  EXPECT_EQ(play.swagDialogue->text(), std::string(sc::kPlazaLyricsFirst[0]));
  EXPECT_EQ(play.swagDialogue->color() & 0xFFFFFFu, 0xFA2249u);

  // Held on the opponent while the beat is 176 to 181.
  for (int beat : {175, 178, 182}) {
    SCOPED_TRACE(beat);
    play.curBeat = beat;
    // These values are markers: a camera that is not held keeps them, and a held one has them
    // overwritten in a single call.
    play.camFollow->set(1, 2);
    play.camFollowPos->setPosition(3, 4);
    play.camGame->setZoom(0.5);
    play.onUpdateCase(1.0 / 60);
    // Both ends count: 176 and 181 are still held, while 175 and 182 are free.
    const bool held = beat >= 176 && beat <= 181;
    EXPECT_DOUBLE_EQ(play.camFollow->x, held ? mid.x : 1);
    EXPECT_DOUBLE_EQ(play.camFollowPos->y, held ? mid.y : 4);
    EXPECT_DOUBLE_EQ(play.camGame->zoom(), held ? 1.2 : 0.5);
  }

  run(1.5);  // the first line ends before the next one starts, as in the song
  play.curBeat = 182;
  play.curBeatSection();
  EXPECT_DOUBLE_EQ(play.dadZoom, 0.8);
  EXPECT_DOUBLE_EQ(play.bfZoom, 1.1);
  EXPECT_DOUBLE_EQ(play.originZoom, 0.620719199061609);
  EXPECT_EQ(play.swagDialogue->text(), "");  // a new line
  run(1.0);
  EXPECT_NEAR(play.defaultCamZoom, 0.8, 1e-9);
  // (The bar's frame takes the bar's alpha.)
  for (kit::Sprite* s :
       {static_cast<kit::Sprite*>(play.scoreTxt.get()), static_cast<kit::Sprite*>(play.comboTxt.get())})
    EXPECT_DOUBLE_EQ(s->alpha(), 1);
  // The health bar and the icons return to the alpha in the settings, while the score and combo
  // texts above return to 1.
  for (kit::Sprite* s : {static_cast<kit::Sprite*>(play.healthBar.get()), static_cast<kit::Sprite*>(play.iconP1.get()),
                         static_cast<kit::Sprite*>(play.iconP2.get())})
    EXPECT_DOUBLE_EQ(s->alpha(), 0.5);
  // All four pieces are typed by now. The text can be compared even if the fade has begun, because
  // fading leaves the words in place.
  EXPECT_EQ(play.swagDialogue->text(), std::string(sc::kPlazaLyricsSecond[0]) + std::string(sc::kPlazaLyricsSecond[1]) +
                                           std::string(sc::kPlazaLyricsSecond[2]) +
                                           std::string(sc::kPlazaLyricsSecond[3]));
}

TEST_F(StageEffects, ScriptedBeatsAndTheCameraHoldIgnoreOtherSongs) {
  for (const char* stage : {"plaza", "fastFood"}) {
    SCOPED_TRACE(stage);
    PlayState& play = start(chart("Plain", stage));
    const double zoom = play.defaultCamZoom;
    // These are the scripted beats of both stages, 133 and 136 for fastFood and 176 and 182 for
    // the plaza, and each stage is given all of them.
    for (int beat : {133, 136, 176, 182}) {
      play.curBeat = beat;
      play.curBeatSection();
    }
    // The beat lies inside the plaza's hold, so the song alone is what keeps the camera free.
    play.curBeat = 178;
    play.camFollow->set(1, 2);
    play.onUpdateCase(1.0 / 60);
    // Long enough for a delayed start of 0.9 s and the first pieces of a lyric, so an effect that
    // began late would show.
    run(1.5);
    EXPECT_DOUBLE_EQ(play.defaultCamZoom, zoom);
    EXPECT_DOUBLE_EQ(play.camFollow->x, 1);
    EXPECT_DOUBLE_EQ(play.healthBar->alpha(), ClientPrefs::healthBarAlpha);
    EXPECT_EQ(play.swagDialogue->text(), "");
  }
}

TEST_F(StageEffects, TheFastFoodSongHidesTheHudAndSingsAtBeat133) {
  ClientPrefs::healthBarAlpha = 0.5;
  PlayState& play = start(chart("Drive Thru", "fastFood"));
  calmHud(play);
  play.curBeat = 133;
  play.curBeatSection();
  const kit::Point mid = play.dad->getGraphicMidpoint();
  EXPECT_DOUBLE_EQ(play.camFollow->x, mid.x);
  // The camera looks 50 above the opponent's middle, unlike on the plaza, where it takes the
  // middle itself.
  EXPECT_DOUBLE_EQ(play.camFollow->y, mid.y - 50);
  run(0.35);
  EXPECT_NEAR(play.defaultCamZoom, 1.1, 1e-9);
  for (kit::Sprite* s : {static_cast<kit::Sprite*>(play.healthBar.get()), static_cast<kit::Sprite*>(play.timeBar.get()),
                         static_cast<kit::Sprite*>(play.timeTxt.get()), static_cast<kit::Sprite*>(play.scoreTxt.get())})
    EXPECT_DOUBLE_EQ(s->alpha(), 0);
  EXPECT_EQ(play.swagDialogue->text(), std::string(sc::kFastFoodLyrics[0]));
  EXPECT_EQ(play.swagDialogue->color() & 0xFFFFFFu, 0x04FA8Bu);

  // This beat ends the scene: the time bar and score come back to full alpha, the health bar and
  // icon to the alpha in the settings.
  play.curBeat = 136;
  play.curBeatSection();
  run(0.35);
  for (kit::Sprite* s : {static_cast<kit::Sprite*>(play.timeBar.get()), static_cast<kit::Sprite*>(play.scoreTxt.get())})
    EXPECT_DOUBLE_EQ(s->alpha(), 1);
  for (kit::Sprite* s : {static_cast<kit::Sprite*>(play.healthBar.get()), static_cast<kit::Sprite*>(play.iconP2.get())})
    EXPECT_DOUBLE_EQ(s->alpha(), 0.5);
}

}  // namespace play_tests
