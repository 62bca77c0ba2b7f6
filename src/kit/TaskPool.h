#pragma once
// Work for worker threads, with its results handed back on the game thread.
//
// `submit(work, done)` runs `work` on one of a few workers and `done` on the game thread, in the
// pool's service step (the game object steps the shared pool every frame). `done` gets the result,
// or the exception `work` threw, as a TaskResult. A handle cancels: a queued task never runs, a
// running one's result is dropped. An owner (any shared object, typically the screen that asked)
// drops the result when it is gone by the time of delivery. `post(fn)` hands `fn` to the game
// thread from any thread. Submitting works from any thread too.
//
// Work runs on a worker: it touches no screen object and no GL state, only the data it was given.
// Everything `done` holds is released on the game thread. When the pool goes (at exit), queued
// tasks are dropped, running ones finish without delivery, and the threads are joined.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace kit {

template <class R>
struct TaskResult {
  std::optional<R> value;     // set when the work returned
  std::exception_ptr error;   // set when it threw
  bool ok() const { return !error; }
  // The value, or the work's exception thrown again.
  R& get() {
    if (error) std::rethrow_exception(error);
    return *value;
  }
};

template <>
struct TaskResult<void> {
  std::exception_ptr error;
  bool ok() const { return !error; }
  void get() const {
    if (error) std::rethrow_exception(error);
  }
};

namespace detail {
struct TaskState {
  enum Status : int { Queued, Running, Cancelled, Delivered };
  std::atomic<int> status{Queued};
  std::function<void()> work;                       // worker thread
  std::function<void(std::exception_ptr)> deliver;  // game thread
  std::exception_ptr error;
  std::weak_ptr<const void> owner;
  bool hasOwner = false;
};
}  // namespace detail

class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::weak_ptr<detail::TaskState> s) : state_(std::move(s)) {}
  // Queued: it never runs. Running: its result is dropped. Delivered or unknown: nothing.
  void cancel();
  // True until the result was delivered, dropped or cancelled.
  bool pending() const;

 private:
  std::weak_ptr<detail::TaskState> state_;
};

class TaskPool {
 public:
  // Hardware threads − 1, at least 1 and at most 4.
  static int defaultWorkers();
  // The game's pool, stepped by the game object; its threads start with the first task.
  static TaskPool& shared();

  explicit TaskPool(int workers = defaultWorkers());
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  template <class Work, class Done>
  TaskHandle submit(Work work, Done done) {
    return make(std::move(work), std::move(done), {}, false);
  }
  // The same, with the result dropped when `owner` is gone by the time of delivery.
  template <class Work, class Done, class Owner>
  TaskHandle submit(Work work, Done done, const std::shared_ptr<Owner>& owner) {
    return make(std::move(work), std::move(done), std::weak_ptr<const void>(owner), true);
  }

  // Runs `fn` on the game thread at the next service step.
  void post(std::function<void()> fn);
  // The game thread's step: delivers finished tasks, then runs posted functions, in arrival order.
  void service();

  int workers() const { return workers_; }
  // Drops queued tasks and undelivered results, waits for running work, joins the threads. The pool
  // takes no tasks afterwards (they are dropped).
  void shutdown();

 private:
  template <class Work, class Done>
  TaskHandle make(Work work, Done done, std::weak_ptr<const void> owner, bool hasOwner) {
    using R = std::invoke_result_t<Work&>;
    auto result = std::make_shared<TaskResult<R>>();
    auto run = [work = std::move(work), result]() mutable {
      if constexpr (std::is_void_v<R>)
        work();
      else
        result->value.emplace(work());
    };
    auto deliver = [done = std::move(done), result](std::exception_ptr error) mutable {
      result->error = std::move(error);
      done(std::move(*result));
    };
    return submitErased(std::move(run), std::move(deliver), std::move(owner), hasOwner);
  }
  TaskHandle submitErased(std::function<void()> work, std::function<void(std::exception_ptr)> deliver,
                          std::weak_ptr<const void> owner, bool hasOwner);
  void workerLoop();

  const int workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<detail::TaskState>> queue_;
  // Tasks back from the workers (run or skipped): delivered or released on the game thread.
  std::vector<std::shared_ptr<detail::TaskState>> finished_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace kit
