/*
 * Runs the presence client on one background thread and turns the game's presence changes into
 * records for it. `initialize` reads the settings once and starts `runDaemon`, which pumps the
 * client's callbacks on every tick until `stopThread` raises `stop` and joins. `changePresence`
 * does not wait for that thread: it fills a record whose pointers need to stay valid only until
 * Discord_UpdatePresence returns. One function-local `Daemon` holds the shared state, with
 * separate mutexes for starting and stopping, for the stop flag and for the test hook.
 */
#include "startup/DiscordClient.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/MenuStatics.h"
#include "kit/Reflect.h"
#include "startup/DiscordRpc.h"

#ifndef BRISKO_DISCORD_APP_ID
#define BRISKO_DISCORD_APP_ID ""
#endif

namespace brisko {

namespace {

// `control` is taken first, then `wake` or `hookLock`. Code on the presence thread must not take
// `control`, so no handler may call `initialize`, `shutdown` or `isRunning`: `stopThread` holds
// that mutex while it joins, and both sides would wait forever.
struct Daemon {
  std::mutex control;  // initialize and shutdown, one at a time
  std::thread thread;

  std::mutex wake;
  std::condition_variable wakeUp;
  bool stop = false;

  // Only the first READY of a run shows the menu presence; after a reconnection the client sends
  // again what the game last showed.
  std::atomic<bool> greeted{false};

  std::mutex hookLock;
  std::optional<DiscordClient::TestHook> hook;

  // Destroying a std::thread that is still joinable terminates the program, so the thread is also
  // stopped when the static goes at exit.
  ~Daemon() { stopThread(); }

  void stopThread() {
    std::lock_guard<std::mutex> guard(control);
    if (!thread.joinable()) return;
    {
      // The flag changes under `wake` so that the change cannot fall between the thread's check
      // and its going to sleep; the notification would then be lost and the join would last a tick
      // longer.
      std::lock_guard<std::mutex> lock(wake);
      stop = true;
    }
    wakeUp.notify_all();
    thread.join();
  }
};

Daemon& daemon() {
  static Daemon d;
  return d;
}

struct Settings {
  std::string applicationId;
  std::string runtimeFolder;
  std::chrono::milliseconds tick{2000};
};

Settings currentSettings() {
  Daemon& d = daemon();
  std::lock_guard<std::mutex> guard(d.hookLock);
  if (d.hook) return {d.hook->applicationId, d.hook->runtimeFolder, d.hook->tick};
  return {BRISKO_DISCORD_APP_ID, "", std::chrono::milliseconds(2000)};
}

// Takes its settings by value, so a hook set later does not reach a thread that already runs.
void runDaemon(Settings settings) {
  Daemon& d = daemon();
  DiscordRpc_SetRuntimeFolder(settings.runtimeFolder);
  DiscordEventHandlers handlers{};
  handlers.ready = [](const DiscordUser*) {
    if (!daemon().greeted.exchange(true)) DiscordClient::onReady();
  };
  handlers.errored = [](int code, const char* message) { DiscordClient::onError(code, message ? message : ""); };
  handlers.disconnected = [](int code, const char* message) {
    DiscordClient::onDisconnected(code, message ? message : "");
  };
  Discord_Initialize(settings.applicationId.c_str(), &handlers, 0, nullptr);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(d.wake);
      if (d.stop) break;
    }
    // Called without `wake` held, so `stopThread` can set the flag while the client waits on its
    // socket; the loop sees it once this call returns.
    Discord_RunCallbacks();
    std::unique_lock<std::mutex> lock(d.wake);
    if (d.wakeUp.wait_for(lock, settings.tick, [&] { return d.stop; })) break;
  }
  Discord_Shutdown();
}

// Truncates toward zero: 1999.9 ms gives 1 and -1500 ms gives -1. A value that is not finite or is
// too large gives 0, because casting a double outside the int64_t range is undefined.
int64_t wholeSeconds(double ms) {
  double s = std::trunc(ms / 1000.0);
  if (!std::isfinite(s) || std::fabs(s) > 9.0e15) return 0;
  return static_cast<int64_t>(s);
}

int64_t nowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void DiscordClient::initialize() {
  Daemon& d = daemon();
  std::lock_guard<std::mutex> guard(d.control);
  if (d.thread.joinable()) return;
  Settings settings = currentSettings();
  if (settings.applicationId.empty()) return;
  {
    std::lock_guard<std::mutex> lock(d.wake);
    // The previous stop left this true; without the reset a restarted thread would leave its loop
    // before the first callback.
    d.stop = false;
  }
  d.greeted = false;
  d.thread = std::thread(runDaemon, std::move(settings));
}

void DiscordClient::shutdown() { daemon().stopThread(); }

bool DiscordClient::isRunning() {
  Daemon& d = daemon();
  std::lock_guard<std::mutex> guard(d.control);
  return d.thread.joinable();
}

DiscordClient::Timestamps DiscordClient::timestampsFor(bool startNow, double endTimestamp, int64_t nowMs) {
  double start = startNow ? static_cast<double>(nowMs) : 0.0;
  // A NaN or infinite end counts as no end. With `startNow`, a `nowMs` of 1700000000250 and an end
  // of 90500, the end becomes 1700000090750 and the result is {1700000000, 1700000090}.
  double end = std::isfinite(endTimestamp) ? endTimestamp : 0.0;
  if (end > 0) end += start;
  return {startNow ? nowMs / 1000 : 0, wholeSeconds(end)};
}

void DiscordClient::changePresence(const std::string& details, const std::optional<std::string>& state,
                                   const std::optional<std::string>& smallImageKey, bool startNow,
                                   double endTimestamp) {
  if (currentSettings().applicationId.empty()) return;
  Timestamps times = timestampsFor(startNow, endTimestamp, nowMilliseconds());
  std::string largeText = "Ovrel Version: " + MainMenuStatics::ovrelVersion;
  DiscordRichPresence presence{};
  presence.details = details.c_str();
  presence.state = state ? state->c_str() : nullptr;
  presence.largeImageKey = "icon";
  presence.largeImageText = largeText.c_str();
  presence.smallImageKey = smallImageKey ? smallImageKey->c_str() : nullptr;
  presence.startTimestamp = times.start;
  presence.endTimestamp = times.end;
  Discord_UpdatePresence(&presence);
}

void DiscordClient::onReady() {
  DiscordRichPresence presence{};
  presence.details = "In the Menus";
  presence.largeImageKey = "icon";
  presence.largeImageText = "Brisko' Ovrel";
  Discord_UpdatePresence(&presence);
}

void DiscordClient::onError(int, const std::string&) {}

void DiscordClient::onDisconnected(int, const std::string&) {}

void DiscordClient::setTestHook(std::optional<TestHook> hook) {
  Daemon& d = daemon();
  std::lock_guard<std::mutex> guard(d.hookLock);
  d.hook = std::move(hook);
}

namespace {

// A missing argument, or one that is not a string, gives nullopt, and the field is then left out
// of the presence.
std::optional<std::string> optionalText(const std::vector<kit::Value>& args, size_t i) {
  if (i < args.size() && args[i].isString()) return args[i].asString();
  return std::nullopt;
}

// Lets a script pass fewer arguments than the method takes. The fallback value is static because a
// reference to it is returned.
const kit::Value& argument(const std::vector<kit::Value>& args, size_t i) {
  static const kit::Value none;
  return i < args.size() ? args[i] : none;
}

}  // namespace

KIT_REFLECT_CLASS(DiscordClient, "DiscordClient") {
  cls.staticMethod("initialize", [](std::vector<kit::Value>&) { DiscordClient::initialize(); });
  cls.staticMethod("shutdown", [](std::vector<kit::Value>&) { DiscordClient::shutdown(); });
  cls.staticMethod("changePresence", [](std::vector<kit::Value>& args) {
    DiscordClient::changePresence(argument(args, 0).asString(), optionalText(args, 1), optionalText(args, 2),
                                  argument(args, 3).asBool(false), argument(args, 4).asNumber(0));
  });
  cls.staticMethod("onReady", [](std::vector<kit::Value>&) { DiscordClient::onReady(); });
  cls.staticMethod("onError", [](std::vector<kit::Value>& args) {
    DiscordClient::onError(static_cast<int>(argument(args, 0).asInt()), argument(args, 1).asString());
  });
  cls.staticMethod("onDisconnected", [](std::vector<kit::Value>& args) {
    DiscordClient::onDisconnected(static_cast<int>(argument(args, 0).asInt()), argument(args, 1).asString());
  });
}

}  // namespace brisko
