// Stage builds: the layers of each stage key in order around the character groups, what low
// quality drops, the colours and hooks a build installs, the time-bar colours, and stages whose
// pictures or girlfriend are missing.
#include <gtest/gtest.h>

#include "StageFixture.h"
#include "play/PlayContent.h"
#include "play/StageContent.h"

using brisko::ClientPrefs;
using brisko::PlayState;

namespace play_tests {

namespace {

using Layers = std::vector<std::string>;

// The empty subclass gives these tests a suite name of their own. What they start songs and look
// up sprites with comes from the fixture header.
class StageBuild : public StageTest {};

}  // namespace

// Each list is compared as a whole, so a missing, extra or moved layer fails. Names may repeat, as
// stage_light does. What follows "bf" is added after the characters, such as the tables of
// laFonda, and the plaza's second dancer goes in between "gf" and "dad".
TEST_F(StageBuild, EachStageKeyBuildsItsLayersInOrder) {
  struct Case {
    const char* song;
    const char* stage;
    Layers want;
  } cases[] = {
      {"Plain",
       "stage",
       {"stageback", "stagefront", "stage_light", "stage_light", "stagecurtains", "black", "gf", "dad", "bf"}},
      {"Plain", "laFonda", {"BG", "Eatingtable", "black", "gf", "dad", "bf", "tables", "overlayMexicano"}},
      {"Plain", "dumpyard", {"dumpyard/sky", "dumpyard/wall", "dumpyard/walls", "black", "gf", "dad", "bf"}},
      {"Plain", "alley", {"street", "black", "gf", "dad", "bf"}},
      {"Backstreet", "alley", {"streetBackstreet", "sus", "emitters", "black", "gf", "dad", "bf", "emitters", "grid"}},
      {"Plain", "bdStage", {"fill", "epicBg", "black", "gf", "dad", "bf"}},
      {"Plain",
       "robotPark",
       {"robotSky", "ground", "trees-n-stuff", "squares1", "squares2", "floor", "black", "gf", "dad", "bf", "trees1"}},
      {"Plain", "fastFood", {"wall", "floor", "black", "gf", "dad", "bf", "daTables"}},
      {"Plain", "forest", {"enchantedForest", "black", "gf", "dad", "bf"}},
      {"Plain", "forestDark", {"enchantedForestDark", "black", "gf", "dad", "bf"}},
      {"Plain",
       "philly",
       {"sky", "City", "lights", "behindDaTrain", "street", "black", "eventLights", "gf", "dad", "bf"}},
      {"Plain", "plaza", {"outsidethearcade", "carrito", "black", "gf", "arcadeDancer", "dad", "bf"}},
      {"Plain",
       "woods",
       {"firstStage/Woods2", "firstStage/Woods", "firstStage/Ground", "firstStage/Trees", "black", "gf", "dad", "bf"}},
      {"Plain",
       "woodsNegative",
       {"thirdStage/Woods2", "thirdStage/Woods", "thirdStage/Ground", "thirdStage/Trees", "black", "gf", "dad", "bf"}},
      // No pictures shipped: the build runs and adds nothing.
      {"Plain", "woodsNoon", {"black", "gf", "dad", "bf"}},
      // Keys without a build.
      {"Plain", "limo", {"black", "gf", "dad", "bf"}},
      {"Plain", "mall", {"black", "gf", "dad", "bf"}},
  };
  // The song is started again for each row, so a layer left over from the row before would show up
  // as an extra name.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + " / " + c.song);
    PlayState& play = start(chart(c.song, c.stage));
    EXPECT_EQ(layers(play), c.want);
  }
}

// On such a stage the hooks and both light groups stay empty, so code that uses them has to test
// them first.
TEST_F(StageBuild, AKeyWithoutABuildSetsNoHooks) {
  PlayState& play = start(chart("Plain", "limo"));
  EXPECT_FALSE(play.curBeatSection);
  EXPECT_FALSE(play.onUpdateCase);
  EXPECT_FALSE(play.onStartCountdown);
  EXPECT_FALSE(play.onCreatePost);
  EXPECT_FALSE(play.curStepSection);
  EXPECT_FALSE(play.phillyCityLights);
  EXPECT_FALSE(play.phillyCityLightsEvent);
}

// Against the full lists above, philly loses "sky" and "behindDaTrain", and the alley variant
// loses both "emitters" entries and "grid".
TEST_F(StageBuild, LowQualityDropsTheNamedLayers) {
  ClientPrefs::lowQuality = true;
  {
    SCOPED_TRACE("philly");
    PlayState& play = start(chart("Plain", "philly"));
    EXPECT_EQ(layers(play), (Layers{"City", "lights", "street", "black", "eventLights", "gf", "dad", "bf"}));
    // The windows themselves are kept: all five are still in the group, so an index into it means
    // the same at either quality.
    EXPECT_EQ(play.phillyCityLights->length(), 5);
  }
  {
    SCOPED_TRACE("alley variant");
    PlayState& play = start(chart("Backstreet", "alley"));
    // No particles and no grid; the dancer is still there.
    EXPECT_EQ(layers(play), (Layers{"streetBackstreet", "sus", "black", "gf", "dad", "bf"}));
    auto dancer = spriteOf(play, "sus");
    ASSERT_TRUE(dancer);
    ASSERT_TRUE(dancer->animation.curAnim());
    // It stands: the beat and the countdown do not restart its dance.
    dancer->animation.curAnim()->setCurFrame(1);
    ASSERT_TRUE(play.curBeatSection && play.onStartCountdown);
    play.curBeatSection();
    play.onStartCountdown();
    EXPECT_EQ(dancer->animation.curAnim()->curFrame(), 1);

    // The same screen is used with the setting flipped, which shows that the beat hook reads
    // lowQuality when it runs and not when the stage is built. The dance then restarts, from frame
    // 1 to frame 0.
    ClientPrefs::lowQuality = false;
    play.curBeatSection();
    EXPECT_EQ(dancer->animation.curAnim()->curFrame(), 0);
  }
}

// Several expected scales go through a whole-pixel width, as resizing does: 64 * 1.3 is 83.2, cut
// to 83, and 83 / 64 gives 1.296875 instead of 1.3. Writing the plain factor in the table would
// fail the check.
TEST_F(StageBuild, PiecesStandWhereTheirStageSaysAtTheirSizes) {
  struct Case {
    const char* stage;
    const char* image;
    double x, y, scrollX, scrollY, scaleX;
    bool flipped;
  } cases[] = {
      {"stage", "stageback", -600, -200, 0.9, 0.9, 1, false},
      {"stage", "stagecurtains", -500, -300, 1.3, 1.3, static_cast<int>(2400 * 0.9) / 2400.0, false},
      {"laFonda", "tables", 60, 50, 1.15, 1.15, 1.1, false},
      {"dumpyard", "dumpyard/wall", 0, 0, 0.8, 0.8, 1, false},
      {"alley", "street", -600, -200, 1, 1, static_cast<int>(64 * 1.3) / 64.0, false},
      {"philly", "City", -10, 0, 0.3, 0.3, static_cast<int>(64 * 0.85) / 64.0, false},
      {"plaza", "outsidethearcade", -600, -200, 1, 1, 1.6, false},
      {"robotPark", "trees1", -1400, -200, 1.5, 1.5, static_cast<int>(64 * 1.2) / 64.0, false},
      {"fastFood", "daTables", 200, -70, 1.5, 1, 1, false},
      {"woods", "firstStage/Woods2", -610, -200, 0.7, 1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + " " + c.image);
    PlayState& play = start(chart("Plain", c.stage));
    auto s = spriteOf(play, c.image);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->x, c.x);
    EXPECT_DOUBLE_EQ(s->y, c.y);
    EXPECT_DOUBLE_EQ(s->scrollFactor.x, c.scrollX);
    EXPECT_DOUBLE_EQ(s->scrollFactor.y, c.scrollY);
    // The scale can be the result of a division, so it gets a small tolerance, while positions and
    // scroll factors are compared as plain doubles.
    EXPECT_NEAR(s->scale.x, c.scaleX, 1e-9);
    EXPECT_EQ(s->flipX, c.flipped);
  }
  // The second lamp is the first one mirrored.
  PlayState& play = start(chart("Plain", "stage"));
  int lamps = 0;
  // Both lamps share one picture key, so they are found by walking the members in order. The cast
  // skips members that are not sprites, and the graphic is tested because a sprite may have none.
  for (const auto& m : play.members)
    if (auto s = std::dynamic_pointer_cast<kit::Sprite>(m); s && s->graphic() && s->graphic()->key == "stage_light") {
      // The counter is 0 at the first lamp and 1 at the second, so the mirrored one has to come
      // second, at 1225.
      EXPECT_EQ(s->flipX, lamps == 1);
      EXPECT_DOUBLE_EQ(s->x, lamps == 0 ? -125 : 1225);
      ++lamps;
    }
  // Without this count the loop would also pass when it found no lamp at all.
  EXPECT_EQ(lamps, 2);
  // The overlay of laFonda blends over everything at a low alpha.
  PlayState& fonda = start(chart("Plain", "laFonda"));
  auto overlay = spriteOf(fonda, "overlayMexicano");
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->blend, kit::BlendMode::Overlay);
  EXPECT_DOUBLE_EQ(overlay->alpha(), 0.16);
}

TEST_F(StageBuild, StagesTintTheCharactersAndTheVariantHidesTheGirlfriend) {
  struct Case {
    const char* song;
    const char* stage;
    kit::Color tint;  // RGB
    double gfAlpha;
  } cases[] = {
      {"Plain", "alley", 0x89ABAE, 1},
      {"Backstreet", "alley", 0xFFFFFF, 0},
      {"Plain", "laFonda", 0xFFFB7F, 1},
      {"Plain", "stage", 0xFFFFFF, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + " / " + c.song);
    PlayState& play = start(chart(c.song, c.stage));
    // The casts bring the three character pointers to one base type, which the braced list needs.
    for (kit::Sprite* s : {static_cast<kit::Sprite*>(play.dad.get()), static_cast<kit::Sprite*>(play.gf.get()),
                           static_cast<kit::Sprite*>(play.boyfriend.get())}) {
      // The mask drops the top byte, so an untinted sprite passes whether white is stored with or
      // without its alpha.
      EXPECT_EQ(s->color() & 0xFFFFFFu, c.tint);
      // A tint is stored without its alpha byte; the sprites stay opaque.
      if (c.tint != 0xFFFFFF) {
        EXPECT_EQ(s->color(), c.tint);
      }
    }
    // The variant makes her transparent but keeps the object, so play.gf is still set and she
    // still has her place in the layers. The stage-file flag of the next test is different: it
    // leaves the pointer null.
    EXPECT_DOUBLE_EQ(play.gf->alpha(), c.gfAlpha);
    EXPECT_DOUBLE_EQ(play.dad->alpha(), 1);
  }
}

// With hide_girlfriend the pointer is null, so a build that tints or fades her has to check it
// first. The tints on the other characters prove that the build carried on past the gap.
TEST_F(StageBuild, AHiddenGirlfriendIsSkippedByTheStagesThatChangeHer) {
  stageFile("alley", R"({"hide_girlfriend": true})");
  // The variant song has a stage file of its own, so the flag has to be written there too for the
  // second pass of the loop.
  stageFile(std::string(brisko::play_content::kAlleyVariantStageFile), R"({"hide_girlfriend": true})");
  stageFile("laFonda", R"({"hide_girlfriend": true, "directory": "week2"})");
  for (const char* song : {"Plain", "Backstreet"}) {
    PlayState& play = start(chart(song, "alley"));
    EXPECT_FALSE(play.gf);
    EXPECT_EQ(play.dad->color() & 0xFFFFFFu, std::string(song) == "Plain" ? 0x89ABAEu : 0xFFFFFFu);
  }
  PlayState& play = start(chart("Plain", "laFonda"));
  EXPECT_FALSE(play.gf);
  EXPECT_EQ(play.boyfriend->color(), 0xFFFB7Fu);
}

// The bars are compared by pixels, so the test holds however the build sets its colours, provided
// the gradient comes out the same.
TEST_F(StageBuild, FourStagesGiveTheTimeBarFixedColours) {
  struct Case {
    const char* stage;
    kit::Color first, second;
  } cases[] = {
      {"alley", 0xFF5A4F3C, 0xFF382D1A},
      {"laFonda", 0xFFBDB825, 0xFF9B9603},
      {"fastFood", 0xFF32D7A8, 0xFF10B586},
      {"plaza", 0xFFF6646C, 0xFFD4424A},
  };
  // The reference: the same bar built with those colours by hand.
  auto reference = [](kit::Color a, kit::Color b, int w, int h) {
    // The gradient arguments here have to match those of the real bar, or the rows would differ
    // even with equal colours.
    kit::Bar bar(0, 0, kit::BarFillDirection::LEFT_TO_RIGHT, w, h, nullptr, "", 0, 1);
    bar.createGradientBar({0xFF87A3AD}, {a, b}, 1, 90);
    return bar.fillGraphic()->bitmap;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    PlayState& play = start(chart("Plain", c.stage));
    ASSERT_TRUE(play.timeBar && play.timeBar->fillGraphic());
    auto shown = play.timeBar->fillGraphic()->bitmap;
    // The reference takes its size from the live bar, because the colour of a row in the gradient
    // depends on the height.
    auto want = reference(c.first, c.second, play.timeBar->barWidth(), play.timeBar->barHeight());
    // The top, middle and last rows pin both end colours and the blend between them. The last
    // valid row is height - 1.
    for (int y : {0, shown->height() / 2, shown->height() - 1})
      EXPECT_EQ(shown->getPixel32(1, y), want->getPixel32(1, y)) << "row " << y;
  }
  // Any other stage keeps the gradient of the set-up.
  PlayState& play = start(chart("Plain", "stage"));
  auto shown = play.timeBar->fillGraphic()->bitmap;
  auto alley = reference(0xFF5A4F3C, 0xFF382D1A, play.timeBar->barWidth(), play.timeBar->barHeight());
  EXPECT_NE(shown->getPixel32(1, 0), alley->getPixel32(1, 0));
}

// The heat comes as two groups of six emitters. They share x, width, launch mode and lifespan, and
// differ in height, end scale and frequency.
TEST_F(StageBuild, TheVariantSongHeatRisesFromTwelveStreamingEmitters) {
  PlayState& play = start(chart("Backstreet", "alley"));
  int groups = 0;
  for (const auto& m : play.members) {
    // The screen's members are of many types, and the cast gives null for those that are not
    // emitter groups.
    auto group = std::dynamic_pointer_cast<kit::TypedGroup<kit::Emitter>>(m);
    if (!group) continue;
    // Counted before the checks, so 1 means the first group (y 900, end scale 0.55) and 2 the
    // second (y 950, end scale 0.6).
    ++groups;
    ASSERT_EQ(group->length(), 6);
    for (const auto& e : group->members) {
      EXPECT_DOUBLE_EQ(e->x, -1000);
      EXPECT_DOUBLE_EQ(e->y, groups == 1 ? 900 : 950);
      EXPECT_DOUBLE_EQ(e->width, 3500);
      EXPECT_EQ(e->launchMode, kit::EmitterMode::Square);
      EXPECT_TRUE(e->emitting);
      EXPECT_DOUBLE_EQ(e->scale.end.max.x, groups == 1 ? 0.55 : 0.6);
      EXPECT_GE(e->frequency, groups == 1 ? 0.1 : 0.2);
      EXPECT_LE(e->frequency, groups == 1 ? 0.2 : 0.3);
      EXPECT_DOUBLE_EQ(e->lifespan.min, 3);
      EXPECT_DOUBLE_EQ(e->lifespan.max, 5);
    }
  }
  EXPECT_EQ(groups, 2);
  // The grid covers the screen's middle, fixed to it.
  auto grid = spriteOf(play, "grid");
  ASSERT_TRUE(grid);
  // This is the top left corner that centres a 64 by 32 picture on a 1280 by 720 screen: x 608, y
  // 344.
  EXPECT_DOUBLE_EQ(grid->x, (1280 - 64) / 2.0);
  EXPECT_DOUBLE_EQ(grid->y, (720 - 32) / 2.0);
  EXPECT_DOUBLE_EQ(grid->scrollFactor.x, 0);
  // Particles come out as the song runs.
  step(1.0 / 60, 60);
  // Each living particle adds 1. Slots of an emitter may be null, so the pointer is tested before
  // exists is read.
  int alive = 0;
  for (const auto& m : play.members)
    if (auto group = std::dynamic_pointer_cast<kit::TypedGroup<kit::Emitter>>(m))
      for (const auto& e : group->members)
        for (const auto& p : e->members) alive += p && p->exists;
  EXPECT_GT(alive, 0);
}

TEST_F(StageBuild, PlazaDancersStandAroundTheOpponentAndDanceOnEvenBeats) {
  PlayState& play = start(chart("Plain", "plaza"));
  auto first = spriteOf(play, "carrito");
  auto second = spriteOf(play, "arcadeDancer");
  ASSERT_TRUE(first && second);
  // Positions are taken from the opponent's: the first dancer stands at DAD_X - 740, and the
  // second, 460 further right, at DAD_X - 280.
  EXPECT_DOUBLE_EQ(first->x, play.DAD_X - 740);
  EXPECT_DOUBLE_EQ(first->y, play.DAD_Y - 370);
  EXPECT_DOUBLE_EQ(second->x, first->x + 460);
  EXPECT_DOUBLE_EQ(second->y, play.DAD_Y);
  struct Case {
    int beat;
    bool lowQuality;
    bool dances;
  } cases[] = {{4, false, true}, {5, false, false}, {6, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.beat);
    ClientPrefs::lowQuality = c.lowQuality;
    // Both start from frame 1, so a restarted dance reads 0 and an untouched one still reads 1. No
    // time passes before the check, so the frame cannot move by itself.
    for (auto& s : {first, second}) s->animation.curAnim()->setCurFrame(1);
    play.curBeat = c.beat;
    play.curBeatSection();
    for (auto& s : {first, second}) EXPECT_EQ(s->animation.curAnim()->curFrame(), c.dances ? 0 : 1);
  }
}

TEST_F(StageBuild, PhillyLightsAreFiveInvisibleWindowsOverTheCity) {
  PlayState& play = start(chart("Plain", "philly"));
  // The same checks run over both groups, because the lights of the event repeat the windows one
  // for one.
  for (auto* group : {play.phillyCityLights.get(), play.phillyCityLightsEvent.get()}) {
    ASSERT_TRUE(group);
    ASSERT_EQ(group->length(), 5);
    for (int i = 0; i < 5; ++i) {
      const auto& light = group->members[static_cast<size_t>(i)];
      EXPECT_EQ(light->graphic()->key, "win" + std::to_string(i));
      EXPECT_FALSE(light->visible);
      EXPECT_DOUBLE_EQ(light->x, -10);
      EXPECT_DOUBLE_EQ(light->scrollFactor.x, 0.3);
      // The scaled width is cut to a whole pixel: 64 * 0.85 is 54.4, so 54.
      EXPECT_DOUBLE_EQ(light->width, static_cast<int>(64 * 0.85));
    }
  }
  // Only philly makes the lights of the event.
  PlayState& other = start(chart("Plain", "stage"));
  // The call is made directly on another stage to show that the method itself checks the stage,
  // not just its caller.
  other.buildStageEventLights();
  EXPECT_FALSE(other.phillyCityLightsEvent);
}

}  // namespace play_tests
