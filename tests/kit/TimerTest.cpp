// Timers: loops, the one-callback-per-update rule, counters, cancelling, pausing, restarting from
// the callback, and the global manager's place in the step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Timer.h"
#include "support/TestGame.h"

using kit::Timer;
using kit::TimerManager;

// Every row gets its own manager and timer, so no state passes between rows. The callback total is
// sampled after each update, which shows in which step a callback ran, not just how many ran.
// Traced for time 0.1, five loops and steps of 0.35: the first step completes three loops with one
// callback and carries 0.05 over; the second has 0.4 to spend, but the loop limit stops it at
// five.
TEST(Timer, LoopsAndCallbacksPerUpdate) {
  struct Row {
    const char* name;
    double time;
    int loops;
    std::vector<double> steps;
    std::vector<int> callbacksAfterEachStep;  // cumulative
    // Loops completed, which can exceed the callback count: the endless row makes three loops in
    // steps of 0.25 and three more in the 0.75 step, so six loops but four callbacks.
    int elapsedLoops;
    bool finished;
  };
  const std::vector<Row> rows = {
      {"one loop", 0.5, 1, {0.25, 0.25, 0.25}, {0, 1, 1}, 1, true},
      {"three loops", 0.5, 3, {0.5, 0.5, 0.5, 0.5}, {1, 2, 3, 3}, 3, true},
      // A long step completes several loops but calls back once.
      {"one callback per update", 0.1, 5, {0.35, 0.35}, {1, 2}, 5, true},
      {"endless", 0.25, 0, {0.25, 0.25, 0.25, 0.75}, {1, 2, 3, 4}, 6, false},
      {"negative time and loops count as positive", -0.5, -2, {0.5, 0.5, 0.5}, {1, 2, 2}, 2, true},
      // A zero-time endless timer completes one loop per update (it never spins).
      {"zero time endless", 0, 0, {0.1, 0.1, 0.1}, {1, 2, 3}, 3, false},
  };
  for (const Row& row : rows) {
    TimerManager m;
    auto t = Timer::create(&m);
    int calls = 0;
    std::vector<int> seen;
    t->start(row.time, [&](Timer&) { ++calls; }, row.loops);
    for (double s : row.steps) {
      m.update(s);
      seen.push_back(calls);
    }
    EXPECT_EQ(seen, row.callbacksAfterEachStep) << row.name;
    EXPECT_EQ(t->elapsedLoops(), row.elapsedLoops) << row.name;
    EXPECT_EQ(t->finished, row.finished) << row.name;
    // A finished timer has left the manager by the end of the update; an endless one stays
    // registered.
    EXPECT_EQ(m.size(), row.finished ? 0u : 1u) << row.name;
  }
}

TEST(Timer, CountersReportProgress) {
  TimerManager m;
  auto t = Timer::create(&m);
  // A null callback is accepted: the loops are still counted.
  t->start(2, nullptr, 3);
  m.update(0.5);
  EXPECT_DOUBLE_EQ(t->elapsedTime(), 0.5);
  EXPECT_DOUBLE_EQ(t->timeLeft(), 1.5);
  EXPECT_DOUBLE_EQ(t->progress(), 0.25);
  EXPECT_EQ(t->loopsLeft(), 3);
  // 0.5 + 2 = 2.5 seconds, which is one full loop of 2 with 0.5 left over.
  m.update(2);
  EXPECT_EQ(t->elapsedLoops(), 1);
  EXPECT_EQ(t->loopsLeft(), 2);
  EXPECT_DOUBLE_EQ(t->elapsedTime(), 0.5);  // the remainder carries into the next loop

  auto endless = Timer::create(&m);
  endless->start(1, nullptr, 0);
  // Loops left is the loop count minus the completed loops, here 0 - 3.
  m.update(3);
  EXPECT_EQ(endless->loopsLeft(), -3);  // below zero for endless timers
}

TEST(Timer, SixtiethStepsFireWhenTheSumReachesTheTime) {
  TimerManager m;
  auto t = Timer::create(&m);
  int firedAt = -1, tick = 0;
  // The callback reads tick by reference, so firedAt receives the number of the update that is
  // running when it fires.
  t->start(1, [&](Timer&) { firedAt = tick; });
  // Where a sum of 1/60 steps first reaches 1 is a matter of rounding: the timer fires there.
  double sum = 0;
  // Counted with the same repeated addition instead of a fixed 60, since the rounded sum may need
  // one step more.
  int expected = 0;
  while (sum < 1) {
    sum += 1.0 / 60;
    ++expected;
  }
  for (tick = 1; tick <= 70 && firedAt < 0; ++tick) m.update(1.0 / 60);
  EXPECT_EQ(firedAt, expected);
  EXPECT_TRUE(expected == 60 || expected == 61);
}

TEST(Timer, CancelResetAndPause) {
  TimerManager m;
  auto t = Timer::create(&m);
  int calls = 0;
  t->start(0.5, [&](Timer&) { ++calls; }, 0);
  m.update(0.25);
  t->active = false;  // paused: nothing counts
  m.update(1);
  EXPECT_EQ(calls, 0);
  EXPECT_DOUBLE_EQ(t->elapsedTime(), 0.25);
  t->active = true;
  m.update(0.25);
  EXPECT_EQ(calls, 1);
  // The reset follows a callback at 0.5 s, and the next one comes a full second later, so no time
  // from the old loop is carried over.
  t->reset(1);  // new time, same callback and loops, counters cleared
  EXPECT_DOUBLE_EQ(t->time, 1);
  EXPECT_EQ(t->elapsedLoops(), 0);
  m.update(1);
  EXPECT_EQ(calls, 2);
  // Cancelling removes the timer at once, without waiting for an update and without a callback.
  t->cancel();
  EXPECT_TRUE(t->finished);
  EXPECT_FALSE(t->active);
  EXPECT_EQ(m.size(), 0u);
  m.update(5);
  EXPECT_EQ(calls, 2);
}

TEST(Timer, RestartingFromTheFinalCallbackReusesTheTimer) {
  TimerManager m;
  auto t = Timer::create(&m);
  int calls = 0;
  // Needs a named std::function because the lambda passes itself on to start(). It is captured by
  // reference, so cb must stay alive as long as the timer can fire.
  std::function<void(Timer&)> cb = [&](Timer& self) {
    ++calls;
    if (calls < 3) self.start(0.5, cb);
  };
  t->start(0.5, cb);
  // The first three updates each fire once. The third call doesn't restart, so the last two
  // updates find an empty manager.
  for (int i = 0; i < 5; ++i) m.update(0.5);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(m.size(), 0u);
}

TEST(Timer, ATimerStartedInACallbackIsFirstTickedInTheNextUpdate) {
  TimerManager m;
  auto first = Timer::create(&m);
  auto second = Timer::create(&m);
  // If the running step of 0.5 counted for the new timer too, it would complete at once instead of
  // reading 0.
  first->start(0.5, [&](Timer&) { second->start(0.5); });
  m.update(0.5);
  EXPECT_DOUBLE_EQ(second->elapsedTime(), 0);
  m.update(0.25);
  EXPECT_DOUBLE_EQ(second->elapsedTime(), 0.25);
}

TEST(Timer, ClearDropsEverythingWithoutCallbacksCompleteAllFinishesFiniteOnes) {
  TimerManager m;
  int calls = 0, endlessCalls = 0;
  auto a = Timer::create(&m);
  auto b = Timer::create(&m);
  auto endless = Timer::create(&m);
  a->start(10, [&](Timer&) { ++calls; }, 3);
  b->start(5, [&](Timer&) { ++calls; });
  endless->start(1, [&](Timer&) { ++endlessCalls; }, 0);
  // An endless timer has no last loop to jump to, so it stays in the manager as the one entry
  // counted below.
  m.completeAll();
  EXPECT_EQ(calls, 2);  // one callback each
  EXPECT_TRUE(a->finished);
  EXPECT_EQ(a->elapsedLoops(), 3);
  EXPECT_EQ(endlessCalls, 0);
  EXPECT_EQ(m.size(), 1u);
  m.clear();
  m.update(5);
  EXPECT_EQ(endlessCalls, 0);
  EXPECT_EQ(m.size(), 0u);
}

TEST(Timer, RemovalKeepsTheOtherTimersRunning) {
  TimerManager m;
  std::vector<std::shared_ptr<Timer>> timers;
  std::string fired;
  for (int i = 0; i < 5; ++i) {
    auto t = Timer::create(&m);
    // The index is captured by value because the loop variable is gone when the timer fires. Timer
    // i lasts 1 + i seconds, so the digits also record the firing order.
    t->start(1 + i, [&fired, i](Timer&) { fired += std::to_string(i); });
    timers.push_back(t);
  }
  timers[1]->cancel();
  timers[3]->cancel();
  for (int i = 0; i < 5; ++i) m.update(1);
  EXPECT_EQ(fired, "024");
}

TEST(Timer, AStackTimerIsRefusedWithAMessage) {
  std::vector<std::string> msgs;
  kit::setLogSink([&](const std::string& s) { msgs.push_back(s); });
  TimerManager m;
  // Built directly instead of through create(), so no shared_ptr owns it. start() then logs one
  // message and registers nothing.
  Timer onStack(&m);
  onStack.start(1);
  // The sink writes to a local vector by reference, so it is removed before that vector goes out
  // of scope.
  kit::setLogSink({});
  EXPECT_EQ(m.size(), 0u);
  EXPECT_EQ(msgs.size(), 1u);
}

namespace {
struct TimerScreen : kit::State {
  int fired = 0;
  void create() override {
    kit::Timer::after(1.0 / 60, [this](Timer&) { ++fired; });
  }
};
}  // namespace

TEST(Timer, TheGlobalManagerIsSteppedByTheGameAndClearedAtASwitch) {
  testing_support::TestGame tg([] { return std::make_shared<TimerScreen>(); }, false);
  // A plain pointer that doesn't keep the screen alive, so it is read before the switch below.
  auto* screen = static_cast<TimerScreen*>(tg.game->state());
  tg.step(1.0 / 60);
  EXPECT_EQ(screen->fired, 1);
  int late = 0;
  Timer::after(1, [&](Timer&) { ++late; });
  kit::G::switchState(std::make_shared<kit::State>());
  // 120 steps make two seconds, twice what the late timer needs, so a count of zero means it was
  // dropped and not merely still waiting.
  tg.step(1.0 / 60, 120);
  EXPECT_EQ(late, 0);
  EXPECT_EQ(TimerManager::global().size(), 0u);
}
