// Health icons over the fixture icons in tests/fixtures/actors: lookup and fallback, offsets,
// mirror, tracking and reloading.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/actors/ActorsFixture.h"
#include "objects/HealthIcon.h"

using brisko::HealthIcon;

namespace {

// Loads icons by name and checks their drawing offset, mirror, position and animations after
// construction, playAnim(), updateHitbox(), update() and changeIcon(). The offset is shared state:
// playAnim() writes the animation's own offset and updateHitbox() writes a centred one, so the
// later call decides what is drawn. Creation and changeIcon() take the mirror from different
// sources, which makes the order of calls matter there as well.
class HealthIconTest : public actors_tests::ActorsTest {};

TEST_F(HealthIconTest, OffsetsFollowTheIconWidthAndTheFileEntries) {
  struct Case {
    const char* name;
    double width;
    std::vector<double> iconOffsets;
    kit::Point idleOffset;  // drawing offset after the idle plays
  } cases[] = {
      {"zzplaceholder", 150, {0, 0}, {0, 0}},
      {"wide", 300, {75, 75}, {4, -6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HealthIcon icon(c.name);
    EXPECT_DOUBLE_EQ(icon.width, c.width);
    // The values fit (width - 150) / 2: a 150 wide icon gives 0, a 300 wide one gives 75.
    EXPECT_EQ(icon.iconOffsets, c.iconOffsets);
    EXPECT_EQ(icon.animation.name(), "idle");
    // Playing idle puts the file's offset in place, without adding the icon offsets: "wide" has
    // (4, -6), not (79, 69).
    EXPECT_EQ(icon.offset, c.idleOffset);
    // A hit box update recentres and then adds the icon offsets.
    icon.updateHitbox();
    // At scale 1 the centring part is 0, which leaves the icon offsets alone.
    EXPECT_EQ(icon.offset, kit::Point(c.iconOffsets[0], c.iconOffsets[1]));
    icon.scale.set(0.5, 0.5);
    icon.updateHitbox();
    // At half scale centring adds (width - width / 2) / 2, a quarter of the width. For "wide" that
    // is 75 + 75 = 150, for the placeholder 37.5 + 0.
    EXPECT_DOUBLE_EQ(icon.offset.x, c.width / 4 + c.iconOffsets[0]);
  }
  HealthIcon wide("wide");
  // The offset is (75 + 75) across from the hit box update no longer: this is a new icon on idle's
  // (4, -6), so the zeros must come from "lose".
  wide.playAnim("lose");
  EXPECT_EQ(wide.offset, kit::Point(0, 0));
  wide.playAnim("nothing-like-this");
  EXPECT_EQ(wide.offset, kit::Point(0, 0));
  EXPECT_EQ(wide.positionArray, (std::vector<double>{7, 0}));
  EXPECT_TRUE(wide.animation.getByName("lose")->looped);  // icon animations always loop
}

TEST_F(HealthIconTest, TrackedSpriteCarriesTheIcon) {
  auto tracked = std::make_shared<kit::Sprite>(100, 200);
  tracked->width = 300;
  HealthIcon icon("wide");
  icon.sprTracker = tracked;
  icon.update(1.0 / 60);
  // The icon sits 10 past the tracked sprite's right edge, 100 + 300 + 10, and 30 above its top,
  // 200 - 30. The file's position of 7 is not added.
  EXPECT_DOUBLE_EQ(icon.x, 410);
  EXPECT_DOUBLE_EQ(icon.y, 170);
  EXPECT_EQ(icon.scrollFactor, kit::Point(0, 0));
}

TEST_F(HealthIconTest, ChangeIconToTheLoadedNameDoesNothing) {
  HealthIcon icon("wide");
  icon.flipX = true;
  // These values match no file, so a reload would overwrite them; finding them intact proves the
  // early return.
  icon.animOffsets["idle"] = {99, 99};
  icon.changeIcon("wide");
  EXPECT_TRUE(icon.flipX);
  EXPECT_EQ(icon.animOffsets["idle"], (std::vector<double>{99, 99}));
  EXPECT_EQ(icon.getCharacter(), "wide");
  icon.changeIcon("zzplaceholder");
  EXPECT_EQ(icon.getCharacter(), "zzplaceholder");
  EXPECT_EQ(icon.imageFile, "icons/zzplaceholder");
  EXPECT_FALSE(icon.flipX);
  EXPECT_EQ(icon.animOffsets.count("idle"), 1u);
  EXPECT_EQ(icon.animOffsets["idle"], (std::vector<double>{0, 0}));
}

TEST_F(HealthIconTest, PlayerMirrorIsSetAtCreationAndLaterFromTheFile) {
  // Creation mirrors by the player flag alone, and changeIcon() then by the new file's flip_x
  // alone. The two are never combined, so "mirrored" on a player ends up true and is not flipped
  // back.
  HealthIcon player("wide", true);  // file flip_x false
  EXPECT_TRUE(player.flipX);
  player.changeIcon("zzplaceholder");  // flip_x false
  EXPECT_FALSE(player.flipX);
  player.changeIcon("mirrored");  // flip_x true
  EXPECT_TRUE(player.flipX);
  HealthIcon opponent("mirrored");
  EXPECT_FALSE(opponent.flipX);  // the creation mirror is isPlayer
}

TEST_F(HealthIconTest, MissingOrUnusableFilesFallBackToThePlaceholder) {
  struct Case {
    const char* name;
    int messages;
  } cases[] = {{"nobody", 0}, {"noimage", 1}, {"broken", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log must exist before the icon, since loading happens in the constructor; a new one per
    // case keeps the counts apart.
    actors_tests::Messages log;
    HealthIcon icon(c.name);
    EXPECT_EQ(icon.getCharacter(), c.name);  // the requested name is kept
    EXPECT_EQ(icon.imageFile, "icons/zzplaceholder");
    EXPECT_EQ(icon.positionArray, (std::vector<double>{0, 0}));
    EXPECT_EQ(icon.animation.name(), "idle");
    // Messages are counted by the requested file's path, not the placeholder's. An absent file
    // gives none, an unusable one exactly one.
    EXPECT_EQ(log.count(std::string("icons/") + c.name + ".json"), c.messages);
  }
  // The placeholder itself loads when asked for by name.
  HealthIcon placeholder(HealthIcon::DEFAULT_CHARACTER);
  EXPECT_EQ(placeholder.imageFile, "icons/zzplaceholder");
  EXPECT_NE(placeholder.animation.curAnim(), nullptr);
}

TEST_F(HealthIconTest, FileWithoutAnimationsUsesTheNamedIdlePrefix) {
  HealthIcon icon("bare");
  EXPECT_EQ(icon.positionArray, (std::vector<double>{0, 0}));
  ASSERT_NE(icon.animation.getByName("idle"), nullptr);
  EXPECT_EQ(icon.animation.getByName("idle")->numFrames(), 2);  // "bare neutral instancia "
  // This idle is built from the icon's name, not from a file entry, so it does not loop and
  // animationsArray stays empty.
  EXPECT_FALSE(icon.animation.getByName("idle")->looped);
  EXPECT_TRUE(icon.animationsArray.empty());
  EXPECT_TRUE(HealthIcon("bf-old").isOldIcon);
  EXPECT_FALSE(icon.isOldIcon);
}

}  // namespace
