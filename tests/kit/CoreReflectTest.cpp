// The kit's core classes by their script names: paths through sprites, animations and groups,
// setter-backed members, calls and construction by name, FlxG's statics.
#include <gtest/gtest.h>

#include "kit/G.h"
#include "kit/Group.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "support/TestGame.h"

using kit::Reflect;
using kit::Value;

TEST(CoreReflect, SpritePathsAndSetters) {
  testing_support::TestGame tg(nullptr, false);
  // The Value and the typed pointer below share one sprite, so what is written by name can be read
  // back directly.
  Value sprite = Reflect::create("flixel.FlxSprite", {Value(10), Value(20)});
  ASSERT_TRUE(sprite.isObject());
  auto s = sprite.as<kit::Sprite>();
  ASSERT_TRUE(s);
  // 0xFFFF0000 is 4294901760, too large for a 32-bit int, so it is passed as a 64-bit one.
  Reflect::callMethod(sprite, "makeGraphic", {Value(8), Value(4), Value(static_cast<int64_t>(0xFFFF0000))});
  EXPECT_EQ(s->frameWidth, 8);
  EXPECT_TRUE(Reflect::setPath(sprite, "scale.x", Value(2.5)));
  EXPECT_DOUBLE_EQ(s->scale.x, 2.5);
  EXPECT_TRUE(Reflect::setPath(sprite, "alpha", Value(4)));  // the setter clamps
  EXPECT_DOUBLE_EQ(s->alpha(), 1);
  std::string error;
  EXPECT_FALSE(Reflect::setPath(sprite, "notAField", Value(1), &error));
  EXPECT_EQ(error, "Invalid field: notAField");
  EXPECT_FALSE(Reflect::setPath(sprite, "flipX", Value("yes"), &error));  // wrong kind: unchanged
  EXPECT_FALSE(s->flipX);
  // The script's string is turned into the enum value by the setter.
  EXPECT_TRUE(Reflect::setPath(sprite, "blend", Value("add")));
  EXPECT_EQ(s->blend, kit::BlendMode::Add);
  Reflect::callMethod(sprite, "screenCenter", {});
  EXPECT_DOUBLE_EQ(s->x, (kit::G::width - s->width) / 2);
}

TEST(CoreReflect, AnimationAndGroupPaths) {
  testing_support::TestGame tg(nullptr, false);
  auto bmp = kit::Bitmap::create(2, 1, 0xFFFFFFFF);
  auto g = kit::G::bitmap().addBitmap(bmp);
  auto fc = std::make_shared<kit::FrameCollection>(g);
  // Both names start with "idle", so addByPrefix below gathers the two one-pixel frames into one
  // animation.
  fc->addAtlasFrame(kit::Rect(0, 0, 1, 1), kit::Point(1, 1), kit::Point(0, 0), "idle0000");
  fc->addAtlasFrame(kit::Rect(1, 0, 1, 1), kit::Point(1, 1), kit::Point(0, 0), "idle0001");
  auto group = std::make_shared<kit::Group>();
  for (int i = 0; i < 3; ++i) {
    auto s = std::make_shared<kit::Sprite>(i * 100, 0);
    s->setFrames(fc);
    s->animation.addByPrefix("idle", "idle", 24);
    group->add(s);
  }
  Value root = Value::object(group);
  // The path ends at the animation controller of the middle sprite, and play is called on that
  // object alone.
  Reflect::callMethod(Reflect::getPath(root, "members[1].animation"), "play", {Value("idle")});
  EXPECT_EQ(Reflect::getPath(root, "members[1].animation.curAnim.name").asString(), "idle");
  // This sprite was given the same animation but did not play it, so the path ends in null instead
  // of failing.
  EXPECT_TRUE(Reflect::getPath(root, "members[0].animation.curAnim").isNull());
  EXPECT_TRUE(Reflect::setPath(root, "members[2].x", Value(5)));
  // Read through the group itself to show that the path reached the real member and not a copy.
  // The cast is sound because the loop above added only sprites.
  EXPECT_DOUBLE_EQ(std::static_pointer_cast<kit::Sprite>(group->members[2])->x, 5);
  EXPECT_EQ(Reflect::getPath(root, "length").asInt(), 3);
}

TEST(CoreReflect, FlxGStatics) {
  testing_support::TestGame tg(nullptr, false);
  EXPECT_EQ(Reflect::getStatic("flixel.FlxG", "width").asInt(), 1280);
  EXPECT_TRUE(Reflect::getStaticPath("flixel.FlxG", "camera.zoom").isNumber());
  EXPECT_TRUE(Reflect::getStatic("flixel.FlxG", "keys").isObject());
  // Unknown names give a null result, both for the lookup and for the construction, so a caller
  // has to check before using it.
  EXPECT_TRUE(Reflect::findClass("no.such.Class") == nullptr);
  EXPECT_TRUE(Reflect::create("no.such.Class", {}).isNull());
}
