// Screen switching, overlays and groups.
#include <gtest/gtest.h>

#include "kit/G.h"
#include "kit/Sprite.h"
#include "startup/Boot.h"
#include "support/TestGame.h"

using testing_support::TestGame;

namespace {

// Counts its calls so a test can tell which steps reached it. `destroyed` points to a flag owned
// by the test, which can still be read once the game has let go of the state; left null, nothing
// is recorded.
struct Counting : kit::State {
  int updates = 0, creates = 0;
  bool* destroyed = nullptr;
  void create() override { ++creates; }
  void update(double elapsed) override {
    ++updates;
    kit::State::update(elapsed);
  }
  void destroy() override {
    if (destroyed) *destroyed = true;
    kit::State::destroy();
  }
};

struct CountingSub : kit::SubState {
  int updates = 0;
  void update(double elapsed) override {
    ++updates;
    kit::SubState::update(elapsed);
  }
};

}  // namespace

TEST(States, SwitchHappensAtTheNextStep) {
  TestGame tg([] { return std::make_shared<Counting>(); }, false);
  // A plain pointer is enough here: `first` is only compared, and only before the step that
  // destroys it.
  auto* first = static_cast<Counting*>(tg.game->state());
  bool firstDestroyed = false;
  first->destroyed = &firstDestroyed;
  auto next = std::make_shared<Counting>();
  kit::G::switchState(next);
  EXPECT_EQ(tg.game->state(), first);  // not yet
  EXPECT_EQ(next->creates, 0);
  tg.step();
  EXPECT_TRUE(firstDestroyed);
  EXPECT_EQ(tg.game->state(), next.get());
  EXPECT_EQ(next->creates, 1);
  EXPECT_EQ(next->updates, 1);  // created at the start of the step, then updated in it
  // Two requests before a step: the last wins.
  auto a = std::make_shared<Counting>(), b = std::make_shared<Counting>();
  kit::G::switchState(a);
  kit::G::switchState(b);
  tg.step();
  EXPECT_EQ(tg.game->state(), b.get());
  // The replaced request is dropped without ever being created. The test's own `a` keeps the
  // object alive, so its counter can still be read.
  EXPECT_EQ(a->creates, 0);
}

TEST(States, OverlayStopsTheScreenBelowUnlessPersistentUpdate) {
  TestGame tg([] { return std::make_shared<Counting>(); }, false);
  auto* screen = static_cast<Counting*>(tg.game->state());
  auto sub = std::make_shared<CountingSub>();
  screen->openSubState(sub);
  // Later checks are relative to this count, so updates run while the game was being set up don't
  // matter.
  int before = screen->updates;
  tg.step();  // the screen updates this step, then the overlay opens and updates too
  EXPECT_EQ(screen->updates, before + 1);
  EXPECT_EQ(sub->updates, 1);
  // Three more steps take the overlay from 1 to 4 while the screen below stands still.
  tg.step(1.0 / 60, 3);
  EXPECT_EQ(screen->updates, before + 1);
  EXPECT_EQ(sub->updates, 4);
  screen->persistentUpdate = true;
  tg.step();
  EXPECT_EQ(screen->updates, before + 2);
  sub->close();
  // Closing also takes a step: `subState` is checked for null only after it.
  tg.step();
  EXPECT_EQ(screen->subState, nullptr);
}

TEST(States, ResetStateMakesAFreshScreen) {
  // Counts runs of the factory: one for the first screen and one for the reset, which calls it
  // again, so 2.
  int made = 0;
  TestGame tg(
      [&] {
        ++made;
        return std::make_shared<Counting>();
      },
      false);
  auto* first = tg.game->state();
  tg.game->resetState();
  tg.step();
  EXPECT_NE(tg.game->state(), first);
  EXPECT_EQ(made, 2);
}

TEST(Groups, AddRemoveRecycleSort) {
  // Built with 0 the group grows as needed, to four members below; `capped`, built with 2, stops
  // at two.
  kit::TypedGroup<kit::Sprite> g(0);
  auto a = std::make_shared<kit::Sprite>(0, 30), b = std::make_shared<kit::Sprite>(0, 10),
       c = std::make_shared<kit::Sprite>(0, 20);
  g.add(a);
  g.add(b);
  g.add(a);  // already a member
  EXPECT_EQ(g.length(), 2);
  g.remove(a);  // leaves a hole
  EXPECT_EQ(g.length(), 2);
  g.add(c);  // fills the hole
  EXPECT_EQ(g.members[0], c);
  // With `true` the slot itself goes too, so the length drops from 2 to 1 and only `b` is left.
  g.remove(c, true);
  EXPECT_EQ(g.length(), 1);
  g.add(a);
  g.add(c);
  // The order before is b, a, c with y 10, 30, 20; sorted it is b, c, a.
  g.sort(kit::byY<std::shared_ptr<kit::Sprite>>, kit::sort::ASCENDING);
  EXPECT_EQ(g.members[0], b);
  EXPECT_EQ(g.members[2], a);
  b->kill();
  EXPECT_EQ(g.countLiving(), 2);
  // The killed `b` is handed out again and revived. With no dead member left, the next call has to
  // add a new one, the fourth.
  auto r = g.recycle();
  EXPECT_EQ(r, b);
  EXPECT_TRUE(b->exists);
  auto fresh = g.recycle();
  EXPECT_EQ(g.length(), 4);
  EXPECT_TRUE(fresh->exists);

  kit::TypedGroup<kit::Sprite> capped(2);
  auto s1 = capped.recycle(), s2 = capped.recycle(), s3 = capped.recycle();
  EXPECT_EQ(capped.length(), 2);
  EXPECT_EQ(s3, s1);  // full: members in rotation
}

TEST(Groups, SpriteGroupMovesFadesAndMeasuresItsMembers) {
  auto group = std::make_shared<kit::SpriteGroup>(100, 50);
  auto m = std::make_shared<kit::Sprite>(10, 5);
  m->makeGraphic(20, 10, 0xFFFFFFFF);
  auto n = std::make_shared<kit::Sprite>(40, 0);
  n->makeGraphic(10, 30, 0xFFFFFFFF);
  group->add(m);
  group->add(n);
  EXPECT_DOUBLE_EQ(m->x, 110);  // group-relative on add
  EXPECT_DOUBLE_EQ(m->y, 55);
  group->add(m);  // already a member: not offset again
  EXPECT_DOUBLE_EQ(m->x, 110);
  // Members move by the difference, 200 − 100, so `m` goes from 110 to 210 and `n` from 140 to
  // 240.
  group->setX(200);
  EXPECT_DOUBLE_EQ(m->x, 210);
  group->y = 0;  // a direct write reaches the members at the next update
  group->update(0);
  EXPECT_DOUBLE_EQ(m->y, 5);
  group->setAlpha(0.5);
  EXPECT_DOUBLE_EQ(m->alpha(), 0.5);
  // The left edge is that of `m` at 210, the right edge that of `n`, 240 + 10.
  EXPECT_DOUBLE_EQ(group->width, 40);   // 210..250
  EXPECT_DOUBLE_EQ(group->height, 30);  // 0..30
}

TEST(Boot, AnUncaughtErrorGivesExitCodeMinusOne) {
  testing::internal::CaptureStderr();
  // The lambda needs its `int` return type spelled out, as a body that only throws would be
  // deduced as void.
  int rc = brisko::runGuarded([]() -> int { throw std::runtime_error("boom at start"); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, -1);
  EXPECT_NE(err.find("Error: boom at start"), std::string::npos);
}
