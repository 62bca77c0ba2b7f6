// Characters and the player's character over the fixture characters in tests/fixtures/actors:
// the file lookup and its fallbacks, the atlas kinds, scale and mirror, dancing, singing and the
// hold time, the follow-up loops, cheers, and the player's miss and death rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Conductor.h"
#include "fixtures/actors/ActorsFixture.h"
#include "objects/Boyfriend.h"
#include "objects/Character.h"

using brisko::Boyfriend;
using brisko::Character;

namespace {

class CharacterTest : public actors_tests::ActorsTest {
 protected:
  std::shared_ptr<Character> make(const std::string& name, bool player = false) {
    return std::make_shared<Character>(0, 0, name, player);
  }
  static std::string anim(const Character& c) { return c.animation.name(); }
};

TEST_F(CharacterTest, FirstPoseAndDanceRateFollowTheAnimations) {
  struct Case {
    const char* name;
    bool danceIdle;
    int everyNumBeats;
    const char* firstPose;
  } cases[] = {
      {"dancer", true, 1, "danceRight"},
      {"idler", false, 2, "idle"},
      {"singer", false, 2, "idle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ch = make(c.name);
    EXPECT_EQ(ch->danceIdle, c.danceIdle);
    EXPECT_EQ(ch->danceEveryNumBeats, c.everyNumBeats);
    EXPECT_EQ(anim(*ch), c.firstPose);
    EXPECT_FALSE(ch->settingCharacterUp);
  }
  // Left/right dancing alternates from there.
  auto d = make("dancer");
  d->dance();
  EXPECT_EQ(anim(*d), "danceLeft");
  d->dance();
  EXPECT_EQ(anim(*d), "danceRight");
}

TEST_F(CharacterTest, IdleSuffixChangesTheDanceRate) {
  struct Case {
    int before;
    const char* suffix;  // the dancer has danceLeft/Right, their "-alt" pair and "idle-calm"
    bool danceIdle;
    int after;
  } cases[] = {
      {1, "-calm", false, 2},  // left/right → idle doubles
      {2, "-calm", false, 4},
      {1, "-alt", true, 1},    // still left/right: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suffix);
    auto d = make("dancer");
    d->danceEveryNumBeats = c.before;
    d->idleSuffix = c.suffix;
    d->recalculateDanceIdle();
    EXPECT_EQ(d->danceIdle, c.danceIdle);
    EXPECT_EQ(d->danceEveryNumBeats, c.after);
  }
  // Back from idle to left/right halves, rounding half up and never going below 1.
  struct Back {
    int before, after;
  } backs[] = {{2, 1}, {3, 2}, {1, 1}, {5, 3}};
  for (const auto& b : backs) {
    SCOPED_TRACE(b.before);
    auto d = make("dancer");
    d->idleSuffix = "-calm";
    d->recalculateDanceIdle();
    d->danceEveryNumBeats = b.before;
    d->idleSuffix = "";
    d->recalculateDanceIdle();
    EXPECT_TRUE(d->danceIdle);
    EXPECT_EQ(d->danceEveryNumBeats, b.after);
  }
  // With the suffix the poses change names.
  auto d = make("dancer");
  d->idleSuffix = "-calm";
  d->recalculateDanceIdle();
  d->dance();
  EXPECT_EQ(anim(*d), "idle-calm");
}

TEST_F(CharacterTest, OpponentHoldsASungNoteForItsSingDuration) {
  brisko::Conductor::stepCrochet = 125;  // 4 steps = 0.5 s
  auto c = make("singer");
  ASSERT_EQ(c->singDuration, 4);
  c->playAnim("singLEFT", true);
  for (int i = 0; i < 3; ++i) c->update(0.125);
  EXPECT_EQ(anim(*c), "singLEFT");
  EXPECT_DOUBLE_EQ(c->holdTimer, 0.375);
  c->update(0.125);
  EXPECT_EQ(anim(*c), "idle");
  EXPECT_EQ(c->holdTimer, 0);

  // With no hold time the next update already dances.
  c->singDuration = 0;
  c->playAnim("singLEFT", true);
  c->update(0.001);
  EXPECT_EQ(anim(*c), "idle");

  // The player's timer only counts: the play screen decides when it dances again.
  auto p = std::make_shared<Boyfriend>(0, 0, "player");
  p->playAnim("singLEFT", true);
  for (int i = 0; i < 8; ++i) p->update(0.125);
  EXPECT_EQ(anim(*p), "singLEFT");
  EXPECT_DOUBLE_EQ(p->holdTimer, 1.0);
  p->playAnim("idle");
  p->update(0.01);
  EXPECT_EQ(p->holdTimer, 0);
}

TEST_F(CharacterTest, FinishedAnimationContinuesWithItsLoop) {
  auto c = make("singer");
  c->playAnim("singUP", true);
  EXPECT_EQ(c->offset, kit::Point(1, 2));
  c->update(0.05);
  EXPECT_EQ(anim(*c), "singUP");
  c->update(0.05);  // two frames at 24 fps are over
  c->update(0.001);
  EXPECT_EQ(anim(*c), "singUP-loop");
  EXPECT_EQ(c->offset, kit::Point(0, 0));  // the loop has offsets [0, 0]
  // A finished animation without a loop stays.
  c->playAnim("singDOWN", true);
  c->update(0.1);
  c->update(0.001);
  EXPECT_EQ(anim(*c), "singDOWN");
}

TEST_F(CharacterTest, PlayerMissReturnsToIdleAtFrameTen) {
  auto p = std::make_shared<Boyfriend>(0, 0, "player");
  p->playAnim("singLEFTmiss", true);
  EXPECT_EQ(p->offset, kit::Point(3, 3));
  p->update(0.1);  // the miss finishes
  EXPECT_EQ(anim(*p), "singLEFTmiss");
  p->update(0.001);
  EXPECT_EQ(anim(*p), "idle");
  ASSERT_NE(p->animation.curAnim(), nullptr);
  EXPECT_EQ(p->animation.curAnim()->curFrame(), 10);
  EXPECT_EQ(p->offset, kit::Point(0, 0));

  // An opponent's miss is not sent back.
  auto c = make("player");
  c->playAnim("singLEFTmiss", true);
  c->update(0.1);
  c->update(0.001);
  EXPECT_EQ(anim(*c), "singLEFTmiss");
}

TEST_F(CharacterTest, DeathLoopFollowsTheFirstDeathOnceStarted) {
  auto p = std::make_shared<Boyfriend>(0, 0, "player");
  p->playAnim("firstDeath", true);
  p->update(0.2);  // three frames are over
  p->update(0.001);
  EXPECT_EQ(anim(*p), "firstDeath");  // the game-over screen has not started the sequence
  p->startedDeath = true;
  p->update(0.001);
  EXPECT_EQ(anim(*p), "deathLoop");
}

TEST_F(CharacterTest, PlayerIsDrawnMirroredAgainstItsFile) {
  struct Case {
    const char* name;
    bool player;
    bool flipX, originalFlipX;
  } cases[] = {
      {"player", true, true, false},  // file flip_x false
      {"bf", true, false, true},      // file flip_x true
      {"bf", false, true, true},
      {"player", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.player ? " as player" : " as opponent"));
    auto ch = make(c.name, c.player);
    EXPECT_EQ(ch->flipX, c.flipX);
    EXPECT_EQ(ch->originalFlipX, c.originalFlipX);
  }
  EXPECT_TRUE(Boyfriend(0, 0, "player").isPlayer);
  EXPECT_TRUE(Boyfriend(0, 0, "player").flipX);
}

TEST_F(CharacterTest, ScaleResizesUnlessItIsOne) {
  struct Case {
    const char* name;
    double jsonScale, width, height;
  } cases[] = {
      {"singer", 1, 40, 20},
      {"half", 0.5, 20, 10},
      {"bare", 0, 40, 20},  // no "scale": counted as 0, the size stays as loaded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ch = make(c.name);
    EXPECT_EQ(ch->jsonScale, c.jsonScale);
    EXPECT_DOUBLE_EQ(ch->width, c.width);
    EXPECT_DOUBLE_EQ(ch->height, c.height);
  }
}

TEST_F(CharacterTest, FileKeysAndTheirDefaults) {
  brisko::ClientPrefs::globalAntialiasing = true;
  auto s = make("modded");  // the mods folder's file wins over the built-in one
  EXPECT_EQ(s->healthIcon, "from-mods");
  EXPECT_EQ(s->positionArray, (std::vector<double>{9, 9}));

  auto b = make("idler");
  EXPECT_EQ(b->imageFile, "chars/sheet");
  EXPECT_EQ(b->healthIcon, "bf");
  EXPECT_EQ(b->healthColorArray, (std::vector<int>{10, 20, 30}));
  EXPECT_TRUE(b->antialiasing);
  EXPECT_FALSE(b->hasMissAnimations);

  auto p = make("sparse");
  EXPECT_EQ(p->positionArray, (std::vector<double>{0, 0}));
  EXPECT_EQ(p->cameraPosition, (std::vector<double>{0, 0}));
  EXPECT_EQ(p->healthColorArray, (std::vector<int>{255, 0, 0}));  // two colours are ignored
  EXPECT_EQ(p->healthIcon, "");
  EXPECT_EQ(p->singDuration, 0);
  EXPECT_EQ(p->daIconOffsets, 12);
  EXPECT_TRUE(p->noAntialiasing);
  EXPECT_FALSE(p->antialiasing);
  ASSERT_EQ(p->animationsArray.size(), 2u);
  EXPECT_EQ(p->animationsArray[0].fps, 12);  // 12.9 cut to an integer
  ASSERT_NE(p->animation.getByName("idle"), nullptr);
  EXPECT_DOUBLE_EQ(p->animation.getByName("idle")->frameRate(), 12);
  // A miss animation with one offset gets no offset entry and does not count as a miss.
  EXPECT_EQ(p->animOffsets.count("singLEFTmiss"), 0u);
  EXPECT_FALSE(p->hasMissAnimations);
  EXPECT_TRUE(make("bf")->hasMissAnimations);

  // With the setting off nothing is smoothed.
  brisko::ClientPrefs::globalAntialiasing = false;
  EXPECT_FALSE(make("idler")->antialiasing);
}

TEST_F(CharacterTest, MissingOrUnusableFilesFallBackToTheDefault) {
  struct Case {
    const char* name;
    int messages;  // mentioning the file
  } cases[] = {
      {"nobody", 0},   // no file at all: quietly the default
      {"noimage", 1},  // names no image
      {"broken", 1},   // not valid JSON
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    actors_tests::Messages log;
    auto ch = make(c.name);
    EXPECT_EQ(ch->curCharacter, c.name);  // the requested name is kept
    EXPECT_EQ(ch->healthIcon, "wide");    // the fixture's default "bf"
    EXPECT_EQ(ch->imageFile, "chars/sheet");
    EXPECT_TRUE(ch->animation.exists("singLEFTmiss"));
    EXPECT_EQ(log.count(std::string("characters/") + c.name + ".json"), c.messages);
  }
  EXPECT_EQ(make("")->curCharacter, "bf");
}

TEST_F(CharacterTest, WithoutAnyUsableFileTheCharacterIsEmptyNotFatal) {
  auto empty = std::filesystem::temp_directory_path() / ("brisko-actors-empty-" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty / "assets");
  useRoot(empty.string() + "/");
  actors_tests::Messages log;
  auto ch = make("anyone");
  EXPECT_EQ(ch->numFrames(), 0);
  EXPECT_EQ(ch->animation.curAnim(), nullptr);
  EXPECT_EQ(log.count("characters/bf.json"), 1);
  ch->dance();
  ch->playAnim("singLEFT");
  ch->update(0.1);
  std::error_code ec;
  std::filesystem::remove_all(empty, ec);
}

TEST_F(CharacterTest, AtlasKindRule) {
  EXPECT_EQ(Character::atlasKind("chars/sheet"), "sparrow");
  EXPECT_EQ(Character::atlasKind("chars/packed"), "packer");
  EXPECT_EQ(Character::atlasKind("chars/atlas"), "texture");  // its folder wins over chars/atlas.txt

  auto packed = make("packed");
  EXPECT_EQ(packed->numFrames(), 2);
  ASSERT_NE(packed->animation.getByName("idle"), nullptr);
  EXPECT_EQ(packed->animation.getByName("idle")->numFrames(), 2);
  EXPECT_EQ(packed->width, 8);

  auto atlas = make("atlas");
  ASSERT_NE(atlas->frames(), nullptr);
  EXPECT_NE(atlas->frames()->getByName("idle0"), nullptr);
  ASSERT_NE(atlas->animation.getByName("singUP"), nullptr);
  EXPECT_EQ(atlas->animation.getByName("singUP")->numFrames(), 3);
  EXPECT_EQ(anim(*atlas), "idle");

  // Joined sheets: the frames of both sheets in one collection.
  auto split = make("split");
  ASSERT_NE(split->frames(), nullptr);
  EXPECT_EQ(split->numFrames(), 5);
  ASSERT_NE(split->animation.getByName("singUP"), nullptr);
  EXPECT_EQ(split->animation.getByName("singUP")->numFrames(), 3);
}

TEST_F(CharacterTest, GirlfriendDancesOnFromTheSideSheSangTo) {
  auto g = make("gf-fixture");
  EXPECT_TRUE(g->danced);  // the first pose was danceRight
  g->playAnim("singLEFT");
  EXPECT_TRUE(g->danced);
  g->dance();
  EXPECT_EQ(anim(*g), "danceLeft");
  g->playAnim("singRIGHT");
  g->dance();
  EXPECT_EQ(anim(*g), "danceRight");
  g->playAnim("singUP");  // flips
  g->dance();
  EXPECT_EQ(anim(*g), "danceRight");
  // Other characters are not affected.
  auto d = make("dancer");
  d->playAnim("singLEFT");
  d->dance();
  EXPECT_EQ(anim(*d), "danceLeft");
}

TEST_F(CharacterTest, CheerAndSpecialPosesEndAsSpecified) {
  auto c = make("singer");
  c->playAnim("hey", true);
  c->specialAnim = true;
  c->heyTimer = 0.6;
  c->dance();  // no dancing over a special animation
  EXPECT_EQ(anim(*c), "hey");
  c->update(0.59);
  EXPECT_EQ(anim(*c), "hey");
  c->update(0.02);
  EXPECT_EQ(anim(*c), "idle");
  EXPECT_FALSE(c->specialAnim);
  EXPECT_EQ(c->heyTimer, 0);

  // A cheer ends with its timer even without the special flag.
  c->playAnim("cheer", true);
  c->heyTimer = 0.6;
  c->update(0.59);
  EXPECT_EQ(anim(*c), "cheer");
  c->update(0.02);
  EXPECT_EQ(anim(*c), "idle");

  // A special animation without a timer ends when it finishes.
  c->playAnim("singDOWN", true);
  c->specialAnim = true;
  c->update(0.1);
  c->update(0.001);
  EXPECT_EQ(anim(*c), "idle");

  // Debug mode freezes everything automatic.
  c->debugMode = true;
  c->playAnim("singLEFT", true);
  c->update(5);
  c->dance();
  EXPECT_EQ(anim(*c), "singLEFT");
}

}  // namespace

namespace {

TEST(CharacterFileTest, EditorKeysReadBackUnchanged) {
  brisko::CharacterFile f;
  f.image = "characters/DAD";
  f.scale = 0.75;
  f.sing_duration = 6.1;
  f.healthicon = "dad";
  f.position = {10, 20};
  f.camera_position = {-5, 7};
  f.flip_x = true;
  f.healthbar_colors = {1, 2, 3};
  brisko::CharacterAnimation a;
  a.anim = "danceLeft";
  a.name = "Dad dance";
  a.fps = 30;
  a.loop = true;
  a.indices = {0, 1, 2};
  a.offsets = {4, -4};
  f.animations = {a};
  kit::Value v = f.toValue();
  EXPECT_EQ(v.keys(), (std::vector<std::string>{"animations", "image", "scale", "sing_duration", "healthicon",
                                                "position", "camera_position", "flip_x", "no_antialiasing",
                                                "healthbar_colors"}));
  brisko::CharacterFile back;
  ASSERT_TRUE(brisko::CharacterFile::fromValue(v, back));
  EXPECT_EQ(back.image, f.image);
  EXPECT_EQ(back.scale, f.scale);
  EXPECT_EQ(back.sing_duration, f.sing_duration);
  EXPECT_EQ(back.position, f.position);
  EXPECT_EQ(back.camera_position, f.camera_position);
  EXPECT_TRUE(back.flip_x);
  EXPECT_EQ(back.healthbar_colors, f.healthbar_colors);
  ASSERT_EQ(back.animations.size(), 1u);
  EXPECT_EQ(back.animations[0].indices, a.indices);
  EXPECT_EQ(back.animations[0].offsets, a.offsets);
  EXPECT_TRUE(back.animations[0].loop);
  std::string why;
  EXPECT_FALSE(brisko::CharacterFile::fromValue(kit::Value::array(), back, &why));
  EXPECT_EQ(why, "is not a JSON object");
}

}  // namespace
