/*
 * Moves tasks from queue_ through a worker to finished_, and from there to the thread that calls
 * service. One mutex guards the containers and the stop flag, while the atomic status settles
 * races between cancelling, running and delivering. Work and callbacks run without the lock, so
 * they may submit or post themselves.
 */
#include "kit/TaskPool.h"

#include <algorithm>

#include "kit/Service.h"

namespace kit {

using detail::TaskState;

void TaskHandle::cancel() {
  auto s = state_.lock();
  if (!s) return;
  int status = s->status.load();
  // A failed exchange reloads status, so a task that moves from Queued to Running meanwhile is
  // tried again, and one that is already delivered ends the loop.
  while (status == TaskState::Queued || status == TaskState::Running)
    if (s->status.compare_exchange_weak(status, TaskState::Cancelled)) break;
}

bool TaskHandle::pending() const {
  auto s = state_.lock();
  if (!s) return false;
  const int status = s->status.load();
  return status == TaskState::Queued || status == TaskState::Running;
}

int TaskPool::defaultWorkers() {
  const int hardware = static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when the count is unknown; the resulting −1 is raised to 1.
  // Eight threads give 4.
  return std::clamp(hardware - 1, 1, 4);
}

TaskPool::TaskPool(int workers) : workers_(std::clamp(workers, 1, 64)) {}

TaskPool::~TaskPool() { shutdown(); }

TaskHandle TaskPool::submitErased(std::function<void()> work, std::function<void(std::exception_ptr)> deliver,
                                  std::weak_ptr<const void> owner, bool hasOwner) {
  auto task = std::make_shared<TaskState>();
  task->work = std::move(work);
  task->deliver = std::move(deliver);
  task->owner = std::move(owner);
  task->hasOwner = hasOwner;
  // Made before the task is moved into the queue, which leaves the local pointer empty.
  TaskHandle handle(task);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      task->status = TaskState::Cancelled;
      return handle;
    }
    if (threads_.empty())
      for (int i = 0; i < workers_; ++i) threads_.emplace_back([this] { workerLoop(); });
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
  return handle;
}

void TaskPool::workerLoop() {
  for (;;) {
    std::shared_ptr<TaskState> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping wins over waiting tasks, which stay queued for shutdown to drop.
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    int queued = TaskState::Queued;
    // Fails if cancel came first. The work is then skipped, but the task still goes to finished_,
    // so that its callback is released by service.
    if (task->status.compare_exchange_strong(queued, TaskState::Running)) {
      try {
        task->work();
      } catch (...) {
        task->error = std::current_exception();
      }
    }
    task->work = nullptr;
    // Back to the game thread, which delivers it or (cancelled) just lets it go there.
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(std::move(task));
  }
}

void TaskPool::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!stopping_) posted_.push_back(std::move(fn));
}

void TaskPool::service() {
  std::vector<std::shared_ptr<TaskState>> ready;
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_.empty() && posted_.empty()) return;
    // Swapping keeps the lock short; whatever the callbacks post waits for the next call.
    ready.swap(finished_);
    posted.swap(posted_);
  }
  for (auto& task : ready) {
    int running = TaskState::Running;
    // A cancelled task fails the exchange. Delivered is set before the callback runs, so a cancel
    // from inside it has no effect.
    const bool deliver = task->status.compare_exchange_strong(running, TaskState::Delivered) &&
                         !(task->hasOwner && task->owner.expired());
    auto done = std::move(task->deliver);
    task->deliver = nullptr;
    if (deliver && done) done(task->error);
  }
  for (auto& fn : posted) fn();
}

void TaskPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Taking the threads out leaves a second call, such as the destructor's, nothing to join. The
    // lock must be released before joining, since the workers need it to finish.
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (auto& t : threads)
    if (t.joinable()) t.join();
  // What is left is dropped here, on the thread that ends the pool.
  std::deque<std::shared_ptr<TaskState>> queued;
  std::vector<std::shared_ptr<TaskState>> finished;
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queued.swap(queue_);
    finished.swap(finished_);
    posted.swap(posted_);
  }
  for (auto& task : queued) task->status = TaskState::Cancelled;
  for (auto& task : finished) task->status = TaskState::Cancelled;
}

TaskPool& TaskPool::shared() {
  static TaskPool pool;
  return pool;
}

namespace {

// Delivers the shared pool's results once per game step, after the tweens.
class TaskPoolService : public Service {
 public:
  int order() const override { return 450; }
  void update(double) override { TaskPool::shared().service(); }
};

ServiceRegistrar registrar([] {
  static TaskPoolService service;
  return &service;
});

}  // namespace

}  // namespace kit
