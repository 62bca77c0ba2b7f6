// Sprites and alphabet texts that follow another sprite.
#include <gtest/gtest.h>

#include <memory>

#include "fixtures/actors/ActorsFixture.h"
#include "objects/AttachedSprite.h"
#include "objects/AttachedText.h"

using brisko::AttachedSprite;
using brisko::AttachedText;

namespace {

class AttachedTest : public actors_tests::ActorsTest {
 protected:
  // None of these values is a default, so a property that was not copied cannot pass by chance.
  std::shared_ptr<kit::Sprite> tracked() {
    auto s = std::make_shared<kit::Sprite>(100, 200);
    s->setAlpha(0.5);
    s->scrollFactor.set(0.3, 0.4);
    return s;
  }
};

// Offsets and the extra angle are added, while alpha is multiplied: x = 100 + 10, angle = 30 + 5,
// alpha = 0.5 × 0.5 = 0.25. Nothing is copied until update runs, so every change to the tracked
// sprite needs another call before it can be checked.
TEST_F(AttachedTest, SpriteFollowsWithOffsetsAngleAndAlpha) {
  auto t = tracked();
  AttachedSprite s;
  EXPECT_EQ(s.scrollFactor, kit::Point(0, 0));
  EXPECT_EQ(s.graphic(), nullptr);
  s.update(1.0 / 60);  // inert without a tracked sprite
  EXPECT_DOUBLE_EQ(s.x, 0);
  s.sprTracker = t;
  s.xAdd = 10;
  s.alphaMult = 0.5;
  s.angleAdd = 5;
  t->angle = 30;
  s.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(s.x, 110);
  EXPECT_DOUBLE_EQ(s.y, 200);
  EXPECT_DOUBLE_EQ(s.alpha(), 0.25);
  EXPECT_DOUBLE_EQ(s.angle, 35);
  EXPECT_EQ(s.scrollFactor, kit::Point(0.3, 0.4));
  // Visibility is copied only on request.
  t->visible = false;
  s.update(1.0 / 60);
  EXPECT_TRUE(s.visible);
  s.copyVisible = true;
  s.update(1.0 / 60);
  EXPECT_FALSE(s.visible);
  // Clearing the tracker leaves it where it was.
  s.sprTracker = nullptr;
  t->x = 900;
  s.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(s.x, 110);
}

TEST_F(AttachedTest, SpriteGraphicsAndTheLibrary) {
  // An image key alone is looked up without the library.
  AttachedSprite still("chars/sheet", "", "shared");
  ASSERT_NE(still.graphic(), nullptr);
  EXPECT_DOUBLE_EQ(still.width, 40);
  // This image exists in the library alone, so a null graphic proves that the library argument was
  // ignored.
  AttachedSprite onlyInLibrary("chars/lib", "", "shared");
  EXPECT_EQ(onlyInLibrary.graphic(), nullptr);
  // With a prefix the library is used for the sheet.
  AttachedSprite animated("chars/lib", "lib idle", "shared", true);
  ASSERT_NE(animated.animation.curAnim(), nullptr);
  EXPECT_EQ(animated.animation.name(), "idle");
  EXPECT_EQ(animated.animation.curAnim()->numFrames(), 3);
  EXPECT_TRUE(animated.animation.curAnim()->looped);
  EXPECT_FALSE(AttachedSprite("chars/sheet", "idle").animation.curAnim()->looped);
}

class AttachedTextTest : public actors_tests::ActorsTest {
 protected:
  // The override replaces the base set-up, so that has to be called explicitly before the root is
  // chosen.
  void SetUp() override {
    ActorsTest::SetUp();
    useRoot(gameRoot());
  }
};

// Visibility follows without being asked for, unlike in AttachedSprite. Alpha stays at 1 until
// copyAlpha is set, and the angle of 45 is not taken over. The offsets give 100 + 15 = 115 and 200
// - 5 = 195.
TEST_F(AttachedTextTest, TextFollowsAndCopiesVisibilityButNotAngle) {
  auto t = std::make_shared<kit::Sprite>(100, 200);
  auto text = std::make_shared<AttachedText>("on", 15, -5, true);
  EXPECT_FALSE(text->isMenuItem);
  EXPECT_FALSE(text->typed);
  ASSERT_EQ(text->length(), 2);
  text->sprTracker = t;
  t->angle = 45;
  t->setAlpha(0.5);
  text->update(1.0 / 60);
  EXPECT_DOUBLE_EQ(text->x, 115);
  EXPECT_DOUBLE_EQ(text->y, 195);
  EXPECT_DOUBLE_EQ(text->lettersArray[0]->x, 115);  // the letters move with it
  EXPECT_DOUBLE_EQ(text->angle, 0);
  EXPECT_DOUBLE_EQ(text->alpha(), 1);
  t->visible = false;
  text->update(1.0 / 60);
  EXPECT_FALSE(text->visible);
  text->copyAlpha = true;
  text->update(1.0 / 60);
  EXPECT_DOUBLE_EQ(text->alpha(), 0.5);
}

}  // namespace
