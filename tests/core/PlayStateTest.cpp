// The play screen's statics and the members other parts reach on the running instance.
#include <gtest/gtest.h>

#include "core/Rating.h"
#include "kit/Reflect.h"
#include "play/PlayState.h"
#include "support/TestGame.h"

using brisko::PlayState;
using kit::Reflect;
using kit::Value;

TEST(PlayStateStatics, StartValuesByName) {
  struct Case {
    const char* name;
    Value want;
  };
  const Case cases[] = {
      {"STRUM_X", Value(42)},         {"STRUM_X_MIDDLESCROLL", Value(-278)}, {"isPixelStage", Value(false)},
      {"daPixelZoom", Value(6.0)},    {"isStoryMode", Value(false)},         {"storyWeek", Value(0)},
      {"storyDifficulty", Value(1)},
  };
  // Each static is looked up by its string name, as a script would do it; streaming the name tells
  // which row of the table failed.
  for (const auto& c : cases) EXPECT_EQ(Reflect::getStatic("PlayState", c.name), c.want) << c.name;
  EXPECT_TRUE(Reflect::getStatic("PlayState", "SONG").isNull());
}

TEST(PlayStateInstance, SetWhenCreatedAndKeptAfterTheScreenIsLeft) {
  // The static outlives any one test, so it is emptied first. Otherwise a screen left by an
  // earlier test could satisfy the check on live below.
  PlayState::instance.reset();
  testing_support::TestGame tg([] { return std::make_shared<PlayState>(); }, false);
  auto live = PlayState::instance;
  ASSERT_TRUE(live);
  EXPECT_EQ(live.get(), tg.game->state());
  EXPECT_DOUBLE_EQ(live->songSpeed, PlayState::SONG->speed);  // the chart's speed at scroll speed 1

  std::vector<std::string> names;
  for (auto& r : live->ratingsData) names.push_back(r->name);
  EXPECT_EQ(names, (std::vector<std::string>{"sick", "good", "bad", "shit"}));

  // Ratings count hits through the counters' names.
  live->ratingsData[0]->increase();
  // Index 3 is "shit" in the order just checked, so the argument 2 lands in shits, while the call
  // without an argument added 1 to sicks.
  live->ratingsData[3]->increase(2);
  EXPECT_EQ(live->sicks, 1);
  EXPECT_EQ(live->shits, 2);
  EXPECT_EQ(Reflect::getField(Reflect::getStatic("PlayState", "instance"), "shits").asInt(), 2);

  tg.game->switchState(std::make_shared<kit::State>());
  tg.step();
  EXPECT_NE(tg.game->state(), live.get());
  EXPECT_EQ(PlayState::instance, live) << "still reachable, never dangling";
  // Drops the static's hold on the screen, so it does not live on into later tests.
  PlayState::instance.reset();
}

TEST(PlayStateDebugText, NewestFirstAtMost35Lines) {
  auto p = std::make_shared<PlayState>();
  for (int i = 0; i < 40; ++i) p->addTextToDebug("line " + std::to_string(i));
  ASSERT_EQ(p->debugLines().size(), PlayState::kMaxDebugLines);
  EXPECT_EQ(p->debugLines().front(), "line 39");
  EXPECT_EQ(p->debugLines().back(), "line 5");
  Reflect::callMethod(Value::object(p), "addTextToDebug", {Value("by name")});
  EXPECT_EQ(p->debugLines().front(), "by name");
}
