#pragma once
// Ends the test program with a failure when a test that could hang is still running after its
// time: a test never holds CI up. Make one at the start of such a test (one at a time: a new one
// takes the place of the one before). One thread of the program watches them all.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class Watchdog {
 public:
  Watchdog(double seconds, std::string what) {
    Monitor& m = monitor();
    {
      std::lock_guard<std::mutex> lock(m.mutex);
      m.armed = true;
      m.seconds = seconds;
      m.what = std::move(what);
      m.deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }
    m.changed.notify_all();
  }
  ~Watchdog() {
    Monitor& m = monitor();
    {
      std::lock_guard<std::mutex> lock(m.mutex);
      m.armed = false;
    }
    m.changed.notify_all();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  struct Monitor {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false, quit = false;
    double seconds = 0;
    std::string what;
    std::chrono::steady_clock::time_point deadline;
    std::thread thread;

    Monitor() : thread([this] { watch(); }) {}
    ~Monitor() {
      {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
      }
      changed.notify_all();
      thread.join();
    }
    void watch() {
      std::unique_lock<std::mutex> lock(mutex);
      while (!quit) {
        if (!armed) {
          changed.wait(lock);
        } else if (changed.wait_until(lock, deadline) == std::cv_status::timeout && armed &&
                   std::chrono::steady_clock::now() >= deadline) {
          std::fprintf(stderr, "watchdog: %s still running after %.0f s: the test failed\n", what.c_str(), seconds);
          std::fflush(stderr);
          std::_Exit(1);
        }
      }
    }
  };

  static Monitor& monitor() {
    static Monitor m;
    return m;
  }
};

}  // namespace testing_support
