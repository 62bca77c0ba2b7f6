// The script names of the actor classes and a few of their members through reflection.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fixtures/actors/ActorsFixture.h"
#include "kit/Reflect.h"
#include "objects/Boyfriend.h"
#include "objects/Character.h"
#include "objects/HealthIcon.h"

namespace {

// Reaches the actor classes as a script does, by text names through kit::Reflect: finding classes,
// reading statics, following paths into members, calling methods and creating objects. Results are
// compared with the C++ object behind the value, so a broken registration shows up here even when
// the class itself works.
class CharacterScriptTest : public actors_tests::ActorsTest {};

TEST_F(CharacterScriptTest, ClassesAreRegisteredUnderTheirScriptNames) {
  for (const char* name : {"Character", "Boyfriend", "CharacterFile", "CharacterAnimation", "HealthIcon", "IconFile",
                           "BGSprite", "BackgroundDancer", "BackgroundGirls", "BBTrail", "OvrelCamera",
                           "RaymarchEffect", "AttachedSprite", "AttachedText", "Alphabet", "AlphaCharacter"}) {
    SCOPED_TRACE(name);
    // EXPECT lets the loop go on after a missing class, and the trace names the one that failed.
    EXPECT_NE(kit::Reflect::findClass(name), nullptr);
  }
  EXPECT_EQ(kit::Reflect::getStatic("Character", "DEFAULT_CHARACTER").asString(), "bf");
  EXPECT_EQ(kit::Reflect::getStatic("HealthIcon", "DEFAULT_CHARACTER").asString(), "zzplaceholder");
}

TEST_F(CharacterScriptTest, FieldsAndMethodsByName) {
  auto c = std::make_shared<brisko::Boyfriend>(0, 0, "bf");
  // The value shares ownership of c, so what is written through v can be read back from c.
  kit::Value v = kit::Value::object(c);
  EXPECT_EQ(kit::Reflect::getPath(v, "curCharacter").asString(), "bf");
  EXPECT_TRUE(kit::Reflect::getPath(v, "isPlayer").asBool());
  EXPECT_EQ(kit::Reflect::getPath(v, "animOffsets.idle").at(0).asNumber(), 5);  // [5, -7]
  EXPECT_EQ(kit::Reflect::getPath(v, "animationsArray[0].anim").asString(), "idle");
  EXPECT_EQ(kit::Reflect::getPath(v, "healthColorArray").at(2).asInt(), 30);
  ASSERT_TRUE(kit::Reflect::setPath(v, "startedDeath", kit::Value(true)));
  EXPECT_TRUE(c->startedDeath);
  kit::Reflect::callMethod(v, "playAnim", {kit::Value("singUP"), kit::Value(true)});
  EXPECT_EQ(c->animation.name(), "singUP");
  EXPECT_EQ(kit::Reflect::getPath(v, "animation.curAnim.name").asString(), "singUP");
  // The offset comes from the entry for singUP, which shows that the call by name ran playAnim's
  // offset step too.
  EXPECT_EQ(c->offset, kit::Point(1, 2));

  // The arguments go to the constructor in order: x 10, y 20, then the character name. The player
  // flag is left out and takes its default.
  kit::Value made = kit::Reflect::create("Character", {kit::Value(10), kit::Value(20), kit::Value("dancer")});
  auto d = made.as<brisko::Character>();
  ASSERT_NE(d, nullptr);
  EXPECT_DOUBLE_EQ(d->x, 10);
  EXPECT_EQ(d->animation.name(), "danceRight");

  auto icon = kit::Reflect::create("HealthIcon", {kit::Value("wide"), kit::Value(true)}).as<brisko::HealthIcon>();
  ASSERT_NE(icon, nullptr);
  // "char" is a reserved word in C++, so no member can be called that; C++ code reads the name
  // with getCharacter().
  EXPECT_EQ(kit::Reflect::getField(kit::Value::object(icon), "char").asString(), "wide");
}

}  // namespace
