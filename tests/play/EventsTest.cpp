// Chart events: firing in list order as the clock reaches them, and the built-in events with their
// value parsing and fall-backs, on a stage with and without a girlfriend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CameraFixture.h"
#include "objects/BGSprite.h"

using brisko::Character;
using brisko::EventNote;
using brisko::PlayState;

namespace play_tests {

namespace {

// Checks the built-in chart events by calling triggerEventNote directly, and the firing order by
// setting the song clock and calling checkEventNote. Most tests open one play state and run a
// table of value pairs through it, so each pass first stops or resets whatever the previous one
// left running. Time moves only when a test asks for it: tweens() advances tweens, and a camera's
// update() advances its shakes, flashes and fades.
class EventsTest : public CameraEventsTest {
 protected:
  // Builds an event without queueing it. The values are optional, so a missing value can be told
  // apart from an empty one.
  static EventNote at(double time, const std::string& name, std::optional<std::string> v1,
                      std::optional<std::string> v2) {
    EventNote e;
    e.strumTime = time;
    e.event = name;
    e.value1 = std::move(v1);
    e.value2 = std::move(v2);
    return e;
  }
  // Whether the camera's picture is being moved by a shake after one camera update.
  static bool shaking(kit::Camera& cam) {
    // The offset is worked out during the update, so it must run first. Every call therefore also
    // uses up 1/60 s of the shake.
    cam.update(1.0 / 60);
    return cam.shakeOffset() != kit::Point(0, 0);
  }
};

}  // namespace

TEST_F(EventsTest, DueEventsFireInListOrderWhenTheClockJumpsPastThem) {
  PlayState& play = open(sections({}));
  // Three events share the time 1000 and one follows at 1020. The third has no second value at
  // all, which must not stop it from firing.
  play.eventNotes = {at(1000, "Set GF Speed", "3", ""), at(1000, "Camera Follow Pos", "12", "34"),
                     at(1000, "Set GF Speed", "5", std::nullopt), at(1020, "Set GF Speed", "9", "")};
  play.gfSpeed = 1;

  brisko::Conductor::songPosition = 990;
  play.checkEventNote();
  EXPECT_EQ(play.eventNotes.size(), 4u);
  EXPECT_EQ(play.gfSpeed, 1);

  // Passes the three events at 1000 but not the one at 1020. The speed goes to 3 and then 5;
  // firing in reverse would leave it at 3.
  brisko::Conductor::songPosition = 1010;
  play.checkEventNote();
  ASSERT_EQ(play.eventNotes.size(), 1u);
  EXPECT_EQ(play.eventNotes.front().value1, "9");
  EXPECT_EQ(play.gfSpeed, 5) << "the three fired in order";
  EXPECT_DOUBLE_EQ(play.camFollow->x, 12);
  EXPECT_DOUBLE_EQ(play.camFollow->y, 34);

  brisko::Conductor::songPosition = 1020;  // exactly at its time
  play.checkEventNote();
  EXPECT_TRUE(play.eventNotes.empty());
  EXPECT_EQ(play.gfSpeed, 9);
}

TEST_F(EventsTest, CameraFollowPosHoldsTheCameraUntilBothValuesAreEmpty) {
  PlayState& play = open(sections({{false}}));
  // Set by hand so that sectionHit() has section 0 to aim by. Otherwise the camera might stay put
  // for want of a section and not because it is held.
  play.generatedMusic = true;
  play.curSection = 0;

  // One filled value is enough to hold the camera, and the other then counts as 0. Parsing skips
  // leading blanks and stops at the first character that is no part of the number, so " 7px" gives
  // 7 and "abc" gives 0.
  struct Case {
    const char *v1, *v2;
    bool forced;
    double x, y;
  } cases[] = {
      {"300", "", true, 300, 0}, {"", "-20.5", true, 0, -20.5}, {" 7px", "abc", true, 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v1 << "|" << c.v2);
    play.triggerEventNote("Camera Follow Pos", c.v1, c.v2);
    EXPECT_TRUE(play.isCameraOnForcedPos);
    play.sectionHit();  // a held camera is not moved by the section
    EXPECT_DOUBLE_EQ(play.camFollow->x, c.x);
    EXPECT_DOUBLE_EQ(play.camFollow->y, c.y);
  }

  play.triggerEventNote("Camera Follow Pos", "", "");
  EXPECT_FALSE(play.isCameraOnForcedPos);
  play.sectionHit();
  kit::Point m = play.dad->getMidpoint();
  // Section 0 belongs to the opponent, so the released camera returns to his midpoint plus 150 and
  // both of his offsets.
  EXPECT_DOUBLE_EQ(play.camFollow->x, m.x + 150 + play.dad->cameraPosition[0] + play.opponentCameraOffset[0]);
}

TEST_F(EventsTest, ScreenShakeShakesEachCameraByItsOwnValue) {
  // Each value reads "duration, intensity", the first for the game camera and the second for the
  // HUD. A shake needs both numbers above 0.
  struct Case {
    const char *game, *hud;
    bool gameShakes, hudShakes;
  } cases[] = {
      {"1, 0.05", "", true, false},
      {"", "0.2, 0.01", false, true},
      {"0.5", "", false, false},        // no intensity
      {"0, 0.05", "-1, 0.1", false, false},  // no duration
      {"0.3,0", "abc, def", false, false},
  };
  PlayState& play = open(sections({}));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.game << "|" << c.hud);
    // A one-second shake from the case before would otherwise still be running and be taken for
    // this one's.
    play.camGame->stopFX();
    play.camHUD->stopFX();
    play.triggerEventNote("Screen Shake", c.game, c.hud);
    EXPECT_EQ(shaking(*play.camGame), c.gameShakes);
    EXPECT_EQ(shaking(*play.camHUD), c.hudShakes);
    EXPECT_FALSE(shaking(*play.camOther));
  }

  // "1, 0.05": one second at 5 % of the picture.
  play.camGame->stopFX();
  play.triggerEventNote("Screen Shake", "1, 0.05", "");
  // 50 updates of 1/60 s take about 0.83 s, still inside the one-second shake. The 0.2 s after the
  // loop bring it to about 1.03 s, when it must be over.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(shaking(*play.camGame));
    // The offset is bounded by intensity times the camera's width times its zoom.
    EXPECT_LE(std::fabs(play.camGame->shakeOffset().x), 0.05 * play.camGame->width() * play.camGame->zoom());
  }
  play.camGame->update(0.2);
  EXPECT_FALSE(shaking(*play.camGame));
}

TEST_F(EventsTest, ChangeScrollSpeedTweensThroughTheSetter) {
  // The target is the chart's speed times the setting times value 1: 1.5 * 1 * 2 = 3, and with a
  // setting of 2 it is 6. Value 2 is the tween's length in seconds; 0, a negative or no number
  // sets the speed at once. With the "constant" type the speed stays at 1.
  struct Case {
    const char* type;
    const char *v1, *v2;
    double setting;
    double want;      // the speed at the end
    bool tweened;
  } cases[] = {
      {"multiplicative", "2", "1", 1, 3, true},
      {"multiplicative", "2", "0", 1, 3, false},
      {"multiplicative", "2", "", 2, 6, false},
      {"multiplicative", "x", "-1", 1, 1.5, false},  // no factor: 1
      {"constant", "2", "1", 1, 1, false},           // nothing at all
  };
  PlayState& play = open(sections({}));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.v1 << "|" << c.v2);
    // Drops the previous case's tween before the speed is put back to 1, or it could go on writing
    // to the speed.
    kit::TweenManager::global().clear();
    play.songSpeedTween = nullptr;
    PlayState::SONG->speed = 1.5;
    brisko::ClientPrefs::gameplaySettings.set("scrollspeed", kit::Value(c.setting));
    play.songSpeedType = c.type;
    play.set_songSpeed(1);
    play.triggerEventNote("Change Scroll Speed", c.v1, c.v2);
    EXPECT_EQ(static_cast<bool>(play.songSpeedTween), c.tweened);
    if (c.tweened) {
      EXPECT_DOUBLE_EQ(play.songSpeed, 1) << "from the current speed";
      // Half of the one-second tween: from 1 to 3 the speed is (1 + 3) / 2 = 2, and the kill
      // offset has followed to 350 / 2 = 175.
      tweens(0.5);
      EXPECT_NEAR(play.songSpeed, (1 + c.want) / 2, 1e-9) << "linear";
      EXPECT_NEAR(play.noteKillOffset, 350 / play.songSpeed, 1e-9) << "through the setter";
      // 1.01 s in all, just past the end, so the finished tween must also have cleared its
      // pointer.
      tweens(0.51);
      EXPECT_FALSE(play.songSpeedTween);
    }
    EXPECT_DOUBLE_EQ(play.songSpeed, c.want);
    EXPECT_DOUBLE_EQ(play.noteKillOffset, 350 / c.want);
  }
}

TEST_F(EventsTest, QuorredLightsPickAnotherLightAndTheSameIdTurnsThemOff) {
  PlayState& play = open(sections({}));
  ASSERT_TRUE(play.quorredLightsBlack);
  ASSERT_DOUBLE_EQ(play.quorredLightsBlack->alpha(), 0);

  // First light: the overlay fades in and the characters tint from white.
  play.triggerEventNote("Quorred Lights", "1", "");
  EXPECT_EQ(play.curLightEvent, 1);
  ASSERT_TRUE(play.quorredLightsBlackTween);
  // The cast gives the boyfriend's pointer the same type as the other two, which a braced list in
  // a range-for needs.
  for (Character* c : {static_cast<Character*>(play.boyfriend.get()), play.gf.get(), play.dad.get()})
    EXPECT_TRUE(c->colorTween);
  // Just over the one second that the overlay and the tints take.
  tweens(1.01);
  EXPECT_DOUBLE_EQ(play.quorredLightsBlack->alpha(), 1);
  EXPECT_FALSE(play.quorredLightsBlackTween);
  for (Character* c : {static_cast<Character*>(play.boyfriend.get()), play.gf.get(), play.dad.get()}) {
    EXPECT_EQ(c->color(), 0x31A2FDu);
    EXPECT_FALSE(c->colorTween);
    EXPECT_DOUBLE_EQ(c->alpha(), 1) << "only the tint moves";
  }

  // Ids above 5 pick a random light other than the one in force; the overlay already shows, so
  // the colours are set at once.
  const kit::Color colours[] = {0x31A2FD, 0x31FD8C, 0xF794F7, 0xF96D63, 0xFBA633};
  std::set<int> seen;
  // Id 7 is never in force itself, since the light picked is stored as 1 to 5. Repeating it
  // therefore picks again and does not turn the lights off.
  for (int i = 0; i < 40; ++i) {
    int before = play.curLightEvent;
    play.triggerEventNote("Quorred Lights", "7", "");
    ASSERT_GE(play.curLightEvent, 1);
    ASSERT_LE(play.curLightEvent, 5);
    ASSERT_NE(play.curLightEvent, before);
    EXPECT_FALSE(play.dad->colorTween);
    // Light ids count from 1 and the colour table from 0.
    EXPECT_EQ(play.dad->color(), colours[play.curLightEvent - 1]);
    seen.insert(play.curLightEvent);
  }
  // 40 picks that met fewer than three lights would mean the choice only flips between two.
  EXPECT_GE(seen.size(), 3u);

  // The id in force again: lights off.
  const int id = play.curLightEvent;
  play.triggerEventNote("Quorred Lights", std::to_string(id), "");
  EXPECT_EQ(play.curLightEvent, 0);
  EXPECT_EQ(play.curLight, 0);
  ASSERT_TRUE(play.quorredLightsBlackTween);
  // Turning off also tweens the characters' tints back to white, together with the overlay's fade.
  EXPECT_TRUE(play.boyfriend->colorTween);
  tweens(1.01);
  EXPECT_DOUBLE_EQ(play.quorredLightsBlack->alpha(), 0);
  EXPECT_EQ(play.boyfriend->color(), 0xFFFFFFu);

  // Off while off (0 or below) changes nothing but the tints back to white.
  for (const char* v : {"0", "-3", ""}) {
    play.triggerEventNote("Quorred Lights", v, "");
    EXPECT_EQ(play.curLightEvent, 0);
    EXPECT_FALSE(play.quorredLightsBlackTween);
  }
}

TEST_F(EventsTest, QuorredLightsOnTheLightsStageStayInsideItsLightGroups) {
  PlayState& play = open(sections({}, "nogf"));
  ASSERT_FALSE(play.gf);
  // Changed after opening, so the event takes the lights stage's path while the sprites it works
  // on are the small groups made below.
  PlayState::curStage = "philly";
  // Two plain sprites per group. Id n stands for member n - 1, so only ids 1 and 2 have a light
  // here.
  auto group = [] {
    auto g = std::make_shared<kit::TypedGroup<brisko::BGSprite>>();
    for (int i = 0; i < 2; ++i) g->add(std::make_shared<brisko::BGSprite>());
    return g;
  };
  play.phillyCityLights = group();
  play.phillyCityLightsEvent = group();  // fewer lights than ids

  play.triggerEventNote("Quorred Lights", "2", "");
  auto& lights = play.phillyCityLightsEvent->members;
  EXPECT_FALSE(lights[0]->visible);
  EXPECT_TRUE(lights[1]->visible);
  EXPECT_DOUBLE_EQ(lights[1]->alpha(), 1);

  // Id 5 would be member 4 of a group of two, so the index has to be checked before use.
  play.triggerEventNote("Quorred Lights", "5", "");  // no light 5: all dark, no crash
  EXPECT_FALSE(lights[0]->visible);
  EXPECT_FALSE(lights[1]->visible);
  // Id 5 was taken as the light in force although it has no sprite, so the repeat counts as
  // turning it off.
  play.triggerEventNote("Quorred Lights", "5", "");  // off, with no light 5 to fade
  EXPECT_EQ(play.curLightEvent, 0);
  EXPECT_FALSE(play.phillyCityLightsEventTween);

  play.triggerEventNote("Quorred Lights", "2", "");
  // Shown by hand so that the next event can be seen to hide it.
  play.phillyCityLights->members[0]->visible = true;
  play.triggerEventNote("Quorred Lights", "2", "");  // off: light 2 fades out
  EXPECT_FALSE(play.phillyCityLights->members[0]->visible);
  // The light has to stay visible while its alpha fades.
  EXPECT_TRUE(lights[1]->visible);
  ASSERT_TRUE(play.phillyCityLightsEventTween);
  tweens(0.5);

  // On again while it fades: the fade stops and the light shows in full.
  play.triggerEventNote("Quorred Lights", "2", "");
  EXPECT_FALSE(play.phillyCityLightsEventTween);
  // Runs longer than a whole fade, so an old tween still at work would have brought the alpha down
  // by now.
  tweens(1.01);
  EXPECT_TRUE(lights[1]->visible);
  EXPECT_DOUBLE_EQ(lights[1]->alpha(), 1);

  play.triggerEventNote("Quorred Lights", "2", "");
  // Left alone this time, the fade runs to 0 and clears its pointer.
  tweens(1.01);
  EXPECT_DOUBLE_EQ(lights[1]->alpha(), 0);
  EXPECT_FALSE(play.phillyCityLightsEventTween);
}

TEST_F(EventsTest, HeyCheersWhoTheFirstValueNames) {
  // "gf" or 1 names the girlfriend, "bf" or 0 the boyfriend, and an empty name both. The time is
  // the hold in seconds; a value that is no number or not above 0 falls back to 0.6.
  struct Case {
    const char *who, *time;
    bool gfCheers, bfHeys;
    double hold;
  } cases[] = {
      {"GF ", "", true, false, 0.6},     // lower-cased and trimmed
      {"bf", "0.8", false, true, 0.8},
      {"0", "2", false, true, 2},
      {"1", "x", true, false, 0.6},
      {"", "-1", true, true, 0.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.who << "|" << c.time);
    // A new play state for each case, since the poses and timers of the last one would still be
    // set. The reference is dead once game.reset() has run at the end of the pass.
    PlayState& play = open(sections({}));
    play.triggerEventNote("Hey!", c.who, c.time);
    EXPECT_EQ(play.gf->animation.name() == "cheer", c.gfCheers);
    EXPECT_EQ(play.gf->specialAnim, c.gfCheers);
    if (c.gfCheers) {
      EXPECT_DOUBLE_EQ(play.gf->heyTimer, c.hold);
    }
    EXPECT_EQ(play.boyfriend->animation.name() == "hey", c.bfHeys);
    EXPECT_EQ(play.boyfriend->specialAnim, c.bfHeys);
    if (c.bfHeys) {
      EXPECT_DOUBLE_EQ(play.boyfriend->heyTimer, c.hold);
    }
    EXPECT_NE(play.dad->animation.name(), "cheer");
    game.reset();
  }
}

TEST_F(EventsTest, HeyOnAnOpponentGirlfriendOrWithoutAGirlfriend) {
  {
    // The opponent is himself a "gf" here, so the cheer goes to him and the girlfriend on the
    // stage stays as she was.
    PlayState& play = open(sections({}, "stage", "Test", "gf"));
    play.triggerEventNote("Hey!", "gf", "1");
    EXPECT_EQ(play.dad->animation.name(), "cheer");
    EXPECT_TRUE(play.dad->specialAnim);
    EXPECT_DOUBLE_EQ(play.dad->heyTimer, 1);
    EXPECT_NE(play.gf->animation.name(), "cheer");
  }
  PlayState& play = open(sections({}, "nogf"));
  ASSERT_FALSE(play.gf);
  // Without a girlfriend the boyfriend's half of the event must still run.
  play.triggerEventNote("Hey!", "", "");
  EXPECT_EQ(play.boyfriend->animation.name(), "hey");
}

TEST_F(EventsTest, AddCameraZoomStepsBothCamerasBelowTheLimit) {
  // Empty values add the defaults, 0.015 for the game camera and 0.03 for the HUD. At a game zoom
  // of 1.35 neither camera moves, the HUD included, and the same holds when the setting is off.
  struct Case {
    const char *v1, *v2;
    double zoom;
    bool setting;
    double wantGame, wantHud;
  } cases[] = {
      {"", "", 1, true, 1.015, 1.03},
      {"0.1", "0.2", 1, true, 1.1, 1.2},
      {"", "", 1.35, true, 1.35, 1},
      {"", "", 1, false, 1, 1},
  };
  PlayState& play = open(sections({}));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v1 << "|" << c.v2 << " " << c.zoom);
    // The event adds to the current zoom, so both cameras start each case from a known value.
    play.camGame->setZoom(c.zoom);
    play.camHUD->setZoom(1);
    brisko::ClientPrefs::camZooms = c.setting;
    play.triggerEventNote("Add Camera Zoom", c.v1, c.v2);
    EXPECT_NEAR(play.camGame->zoom(), c.wantGame, 1e-12);
    EXPECT_NEAR(play.camHUD->zoom(), c.wantHud, 1e-12);
  }
}

TEST_F(EventsTest, SetGfSpeedReadsAnInteger) {
  // The text is read as an integer: blanks are skipped, hexadecimal is accepted, a fraction is cut
  // off so "7.9" gives 7, and text without a number gives 0. A number too large stops at the
  // largest 32-bit int.
  struct Case {
    const char* v;
    int want;
  } cases[] = {{"2", 2}, {" -3", -3}, {"0x10", 16}, {"7.9", 7}, {"abc", 0}, {"", 0}, {"99999999999", 2147483647}};
  PlayState& play = open(sections({}));
  for (const auto& c : cases) {
    play.triggerEventNote("Set GF Speed", c.v, "");
    EXPECT_EQ(play.gfSpeed, c.want) << c.v;
  }
}

TEST_F(EventsTest, PlayAnimationAndAltIdleFindTheirCharacter) {
  PlayState& play = open(sections({}));
  // The role is trimmed and lower-cased. Here 1 is the boyfriend and 2 the girlfriend, and the
  // opponent takes what is left; "Change Character" numbers its roles differently, with 1 for the
  // opponent.
  struct Case {
    const char* who;
    Character* want;
  } cases[] = {
      {" BF ", play.boyfriend.get()}, {"girlfriend", play.gf.get()}, {"1", play.boyfriend.get()},
      {"2", play.gf.get()},          {"dad", play.dad.get()},       {"", play.dad.get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    // All three start in the same other pose with the flag cleared, so only the character the
    // event reaches can differ afterwards.
    for (Character* ch : {static_cast<Character*>(play.boyfriend.get()), play.gf.get(), play.dad.get()}) {
      ch->playAnim("singUP", true);
      ch->specialAnim = false;
    }
    play.triggerEventNote("Play Animation", "singLEFT", c.who);
    for (Character* ch : {static_cast<Character*>(play.boyfriend.get()), play.gf.get(), play.dad.get()}) {
      EXPECT_EQ(ch->animation.name() == "singLEFT", ch == c.want) << ch->curCharacter;
      EXPECT_EQ(ch->specialAnim, ch == c.want) << ch->curCharacter;
    }
  }

  // "Alt Idle Animation" lower-cases its role but does not trim it.
  play.triggerEventNote("Alt Idle Animation", "GF", "-alt");
  EXPECT_EQ(play.gf->idleSuffix, "-alt");
  // With its leading blank the role matches no name, so the suffix lands on the opponent, who is
  // the fallback.
  play.triggerEventNote("Alt Idle Animation", " bf", "-x");
  EXPECT_EQ(play.dad->idleSuffix, "-x");
  EXPECT_EQ(play.boyfriend->idleSuffix, "");
}

TEST_F(EventsTest, GirlfriendStepsAreSkippedWithoutAGirlfriend) {
  PlayState& play = open(sections({}, "nogf"));
  ASSERT_FALSE(play.gf);
  play.triggerEventNote("Play Animation", "cheer", "gf");
  play.triggerEventNote("Alt Idle Animation", "2", "-alt");
  play.triggerEventNote("Quorred Lights", "3", "");
  // The same id again, so that both the tint and its way back to white run with no girlfriend to
  // colour.
  play.triggerEventNote("Quorred Lights", "3", "");
  // With no girlfriend in play, none may be created either, so the map has to stay empty.
  play.triggerEventNote("Change Character", "gf", "justGf");
  EXPECT_FALSE(play.gf);
  EXPECT_TRUE(play.gfMap.empty());
  play.triggerEventNote("Change Character", "dad", "gf");  // an opponent "gf" with nobody to hide
  EXPECT_EQ(play.dad->curCharacter, "gf");
  play.triggerEventNote("Change Character", "dad", "dad");
  EXPECT_EQ(play.dad->curCharacter, "dad");
}

TEST_F(EventsTest, ChangeCharacterSwapsTheRoleWithItsIcon) {
  PlayState& play = open(sections({}));
  // Keeps the old character at hand, to check below that he is hidden by his alpha and not
  // removed.
  auto oldDad = play.dad;
  play.triggerEventNote("Change Character", "dad", "bf");
  ASSERT_NE(play.dad, oldDad);
  EXPECT_EQ(play.dad, play.dadMap.at("bf"));
  EXPECT_EQ(play.dad->curCharacter, "bf");
  // Being the player belongs to the role and not to the character, so a "bf" in the opponent's
  // place is not one.
  EXPECT_FALSE(play.dad->isPlayer);
  EXPECT_DOUBLE_EQ(play.dad->alpha(), 1);
  EXPECT_DOUBLE_EQ(oldDad->alpha(), 0.00001);
  auto& dads = play.dadGroup->members();
  EXPECT_NE(std::find(dads.begin(), dads.end(), oldDad), dads.end()) << "the old one stays in its group";
  EXPECT_EQ(play.iconP2->getCharacter(), "bf");

  // The same name again changes nothing.
  auto same = play.dad;
  // Here 1 is the opponent, who already is "bf", so the same object has to stay in place.
  play.triggerEventNote("Change Character", "1", "bf");
  EXPECT_EQ(play.dad, same);

  // An opponent whose name starts with "gf" hides the girlfriend; any other shows her again.
  play.triggerEventNote("Change Character", "opponent", "gf");
  EXPECT_FALSE(play.gf->visible);
  // Goes back to a character already in the map, which must be reused and not built a second time.
  play.triggerEventNote("Change Character", "opponent", "bf");
  EXPECT_EQ(play.dad, same) << "the character made before comes back";
  EXPECT_TRUE(play.gf->visible);

  // Roles compare exactly: "GF" is no word and no number, so the player.
  auto oldBf = play.boyfriend;
  play.triggerEventNote("Change Character", "GF", "dad");
  // Each role has its own map, so the player's "dad" is a separate object from an opponent of that
  // name.
  EXPECT_EQ(play.boyfriend, play.boyfriendMap.at("dad"));
  EXPECT_TRUE(play.boyfriend->isPlayer);
  EXPECT_EQ(play.iconP1->getCharacter(), "dad");
  EXPECT_DOUBLE_EQ(oldBf->alpha(), 0.00001);

  play.triggerEventNote("Change Character", "2", "justGf");
  EXPECT_EQ(play.gf->curCharacter, "justGf");
  EXPECT_EQ(play.gf, play.gfMap.at("justGf"));

  // A role number outside 0-2 changes nobody.
  auto before = std::make_tuple(play.boyfriend, play.dad, play.gf);
  play.triggerEventNote("Change Character", "7", "gf");
  EXPECT_EQ(std::make_tuple(play.boyfriend, play.dad, play.gf), before);
}

TEST_F(EventsTest, FlashCameraNeverLeavesTheCameraStuck) {
  // The value is the flash's length in seconds. Text without a number gives 1 s, and a negative
  // length is over within 0.02 s. With the flashing setting off, the white has alpha 0x80 in place
  // of 0xFF, about half as strong.
  struct Case {
    const char* v;
    bool flashing;
    kit::Color colour;
    double gone;  // seconds after which the flash is over
  } cases[] = {
      {"0.4", true, 0xFFFFFFFF, 0.45},
      {"0.4", false, 0x80FFFFFF, 0.45},
      {"abc", true, 0xFFFFFFFF, 1},
      {"-2", true, 0xFFFFFFFF, 0.02},
  };
  PlayState& play = open(sections({}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    // Needed because a flash that still shows makes the event do nothing.
    play.camGame->stopFX();
    brisko::ClientPrefs::flashing = c.flashing;
    play.triggerEventNote("Flash Camera", c.v, "");
    EXPECT_EQ(play.camGame->flashColor(), c.colour);
    EXPECT_GT(play.camGame->flashAlpha(), 0);
    play.camGame->update(c.gone);
    EXPECT_DOUBLE_EQ(play.camGame->flashAlpha(), 0);
  }

  // A flash that still shows is not restarted.
  play.camGame->stopFX();
  play.triggerEventNote("Flash Camera", "1", "");
  // Halfway through the flash its alpha has dropped, so a restart would show as a jump back up.
  play.camGame->update(0.5);
  const double showing = play.camGame->flashAlpha();
  play.triggerEventNote("Flash Camera", "1", "");
  EXPECT_DOUBLE_EQ(play.camGame->flashAlpha(), showing);
}

TEST_F(EventsTest, BlackFadeTakesItsDirectionAndDurationFromTheValues) {
  // Value 2 being "true" in either case means a fade-in, anything else a fade-out. The length is
  // the number in value 2 if there is one, then the number in value 1, then 1 s: "3" with "0.5"
  // takes 0.5 s.
  struct Case {
    const char *v1, *v2;
    bool fadeIn;
    double seconds;
  } cases[] = {
      {"", "true", true, 1},    // "true" is no duration: the default
      {"2", "TRUE", true, 2},   // then value 1
      {"3", "0.5", false, 0.5},  // a number in value 2 wins
      {"", "", false, 1},
      {"abc", "no", false, 1},
  };
  PlayState& play = open(sections({}));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v1 << "|" << c.v2);
    play.camOther->stopFX();
    play.triggerEventNote("Black Fade", c.v1, c.v2);
    EXPECT_EQ(play.camOther->fadeColor(), kit::colors::BLACK);
    EXPECT_FALSE(play.camOther->fadeComplete());
    EXPECT_EQ(play.camOther->fadeAlpha() > 0.5, c.fadeIn) << "a fade-in starts black";
    // At 90 % of the expected length the fade must still run, and at 110 % it must be done. This
    // pins the duration from both sides.
    play.camOther->update(c.seconds * 0.9);
    EXPECT_FALSE(play.camOther->fadeComplete());
    play.camOther->update(c.seconds * 0.2);
    EXPECT_TRUE(play.camOther->fadeComplete());
    EXPECT_DOUBLE_EQ(play.camOther->fadeAlpha(), c.fadeIn ? 0 : 1);
  }

  // A fade still running is not replaced.
  play.camOther->stopFX();
  play.triggerEventNote("Black Fade", "", "1");
  play.camOther->update(0.5);
  // The fade-out is halfway, at 0.5. Had the fade-in replaced it, the alpha would have jumped
  // towards black.
  play.triggerEventNote("Black Fade", "", "true");
  EXPECT_NEAR(play.camOther->fadeAlpha(), 0.5, 1e-3);
  play.camOther->stopFX();
}

TEST_F(EventsTest, StageEventsActOnlyWhereTheirSpritesAre) {
  PlayState& play = open(sections({}));
  // Nothing to act on: no crash, nothing changes.
  for (const char* name : {"BG Freaks Expression", "Trigger BG Ghouls", "Kill Henchmen", "Some Custom Event"})
    play.triggerEventNote(name, "1", "2");

  // Placed by hand, as the opened stage has no ghouls of its own. The third case can then show
  // that the stage's name counts even when the sprite exists.
  play.bgGhouls = std::make_shared<brisko::BGSprite>();
  struct Case {
    const char* stage;
    bool lowQuality, shows;
  } cases[] = {{"schoolEvil", false, true}, {"schoolEvil", true, false}, {"stage", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    PlayState::curStage = c.stage;
    brisko::ClientPrefs::lowQuality = c.lowQuality;
    // Hidden again before each case, or the first case's result would carry over to the two that
    // expect nothing to show.
    play.bgGhouls->visible = false;
    play.triggerEventNote("Trigger BG Ghouls", "", "");
    EXPECT_EQ(play.bgGhouls->visible, c.shows);
  }
}

}  // namespace play_tests
