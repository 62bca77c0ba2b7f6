// The worker task pool: results delivered on the game thread in the service step, cancelling a
// queued or a running task, results dropped for an owner that is gone, errors handed to `done`,
// many tasks and posts from several threads each delivered once, the game's shared pool stepped by
// the game object, and a prompt end with a full queue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kit/TaskPool.h"
#include "support/TestGame.h"

namespace {

using kit::TaskPool;
using kit::TaskResult;

// A door work waits at until the test opens it.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  void release() {
    {
      std::lock_guard<std::mutex> lock(m);
      open = true;
    }
    cv.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [this] { return open; });
  }
};

// Services the pool until `cond` holds (gives up after a generous while).
template <class Cond>
bool serviceUntil(TaskPool& pool, Cond cond) {
  for (int i = 0; i < 20000 && !cond(); ++i) {
    pool.service();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return cond();
}

void waitFor(const std::atomic<bool>& flag) {
  while (!flag) std::this_thread::yield();
}

TEST(TaskPool, AFewWorkers) {
  EXPECT_GE(TaskPool::defaultWorkers(), 1);
  EXPECT_LE(TaskPool::defaultWorkers(), 4);
}

TEST(TaskPool, WorkRunsOnAWorkerAndDoneOnTheGameThreadInTheServiceStep) {
  TaskPool pool(2);
  const auto game = std::this_thread::get_id();
  std::thread::id worker, delivered;
  std::atomic<bool> ran{false};
  int value = 0;
  pool.submit(
      [&] {
        worker = std::this_thread::get_id();
        ran = true;
        return 42;
      },
      [&](TaskResult<int> r) {
        delivered = std::this_thread::get_id();
        value = r.get();
      });
  waitFor(ran);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(value, 0);  // nothing is delivered outside the service step
  ASSERT_TRUE(serviceUntil(pool, [&] { return value != 0; }));
  EXPECT_EQ(value, 42);
  EXPECT_NE(worker, game);
  EXPECT_EQ(delivered, game);
}

TEST(TaskPool, ACancelledTaskNeverRunsOrNeverDelivers) {
  TaskPool pool(1);
  Gate gate;
  std::atomic<bool> firstStarted{false}, secondRan{false};
  int delivered = 0;
  auto first = pool.submit(
      [&] {
        firstStarted = true;
        gate.wait();
      },
      [&](TaskResult<void>) { ++delivered; });
  auto second = pool.submit([&] { secondRan = true; }, [&](TaskResult<void>) { ++delivered; });
  waitFor(firstStarted);
  EXPECT_TRUE(first.pending());
  first.cancel();   // running: its result is dropped
  second.cancel();  // queued: it never runs
  EXPECT_FALSE(first.pending());
  EXPECT_FALSE(second.pending());
  gate.release();
  int marker = 0;
  pool.submit([] {}, [&](TaskResult<void>) { marker = 1; });
  ASSERT_TRUE(serviceUntil(pool, [&] { return marker == 1; }));  // one worker: both were done before
  EXPECT_FALSE(secondRan);
  EXPECT_EQ(delivered, 0);
}

TEST(TaskPool, AResultForAnOwnerThatIsGoneIsDropped) {
  TaskPool pool(1);
  auto screen = std::make_shared<int>(1);
  std::atomic<bool> ran{false};
  int delivered = 0, marker = 0;
  pool.submit([&] { ran = true; }, [&](TaskResult<void>) { ++delivered; }, screen);
  auto kept = std::make_shared<int>(2);
  pool.submit([] {}, [&](TaskResult<void>) { marker = 1; }, kept);
  waitFor(ran);
  screen.reset();
  ASSERT_TRUE(serviceUntil(pool, [&] { return marker == 1; }));
  EXPECT_EQ(delivered, 0);
}

TEST(TaskPool, AnExceptionReachesDoneAsAnError) {
  TaskPool pool(1);
  std::string message;
  bool done = false;
  pool.submit([]() -> int { throw std::runtime_error("no such clip"); },
              [&](TaskResult<int> r) {
                done = true;
                EXPECT_FALSE(r.ok());
                EXPECT_FALSE(r.value.has_value());
                try {
                  r.get();
                } catch (const std::exception& e) {
                  message = e.what();
                }
              });
  ASSERT_TRUE(serviceUntil(pool, [&] { return done; }));
  EXPECT_EQ(message, "no such clip");
}

TEST(TaskPool, TasksAndPostsFromSeveralThreadsAreEachDeliveredOnce) {
  TaskPool pool(3);
  constexpr int kThreads = 4, kEach = 200;
  std::map<int, int> results, posts;  // touched on the game thread only
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        const int id = t * kEach + i;
        pool.submit([id] { return id * 2; }, [&results, id](TaskResult<int> r) { results[id] += r.get() == id * 2; });
        pool.post([&posts, id] { ++posts[id]; });
      }
    });
  for (auto& s : senders) s.join();
  ASSERT_TRUE(serviceUntil(pool, [&] { return results.size() == kThreads * kEach; }));
  pool.service();
  ASSERT_EQ(posts.size(), size_t(kThreads * kEach));
  for (const auto& [id, n] : results) ASSERT_EQ(n, 1) << id;
  for (const auto& [id, n] : posts) ASSERT_EQ(n, 1) << id;
}

TEST(TaskPool, TheGamesPoolIsSteppedByTheGameObject) {
  testing_support::TestGame game(nullptr, false);
  std::thread::id delivered;
  bool done = false;
  TaskPool::shared().submit([] { return 7; }, [&](TaskResult<int> r) {
    done = r.get() == 7;
    delivered = std::this_thread::get_id();
  });
  for (int i = 0; i < 20000 && !done; ++i) {
    game.step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(delivered, std::this_thread::get_id());
}

TEST(TaskPool, AnEndWithAFullQueueDropsItAndJoins) {
  std::atomic<int> ran{0};
  int delivered = 0;
  {
    TaskPool pool(1);
    for (int i = 0; i < 500; ++i)
      pool.submit(
          [&] {
            ++ran;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          },
          [&](TaskResult<void>) { ++delivered; });
  }
  EXPECT_LE(ran.load(), 2);  // the one running (at most) finished; the queue was dropped
  EXPECT_EQ(delivered, 0);
}

}  // namespace
