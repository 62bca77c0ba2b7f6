#pragma once
// Rich presence: tells a local chat client what the player is doing (a details line, a state line,
// the game's icon with a version text, an optional small image and optional start and end times).
//
// One presence thread, started by `initialize`, connects through our presence client and lets it run
// every 2 seconds until `shutdown` stops and joins it. Screens call `changePresence` from the main
// thread; the record is handed to the client under its lock and sent from the presence thread. No
// chat client running, or one that goes away, is not an error: nothing is shown or logged, and the
// connection is tried again on the next tick.
//
// The application id is a build setting (BRISKO_DISCORD_APP_ID); an empty id turns presence off.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct lua_State;

namespace brisko {

class DiscordClient {
 public:
  DiscordClient() = delete;

  // Starts the presence thread; does nothing while one runs or when presence is off.
  static void initialize();
  // Stops the presence thread (the client says goodbye to the peer) and waits for it.
  static void shutdown();
  static bool isRunning();

  // `endTimestamp` is in milliseconds; with `startNow` it counts from now.
  static void changePresence(const std::string& details, const std::optional<std::string>& state = std::nullopt,
                             const std::optional<std::string>& smallImageKey = std::nullopt, bool startNow = false,
                             double endTimestamp = 0);

  // Handlers of the presence client, run on the presence thread.
  static void onReady();
  static void onError(int code, const std::string& message);
  static void onDisconnected(int code, const std::string& message);

  // Gives the Lua state the "changePresence" callback. Defined with the Lua bridge it registers
  // through, in src/scripting/DiscordClientLua.cpp.
  static void addLuaCallbacks(lua_State* lua);

  // The whole seconds sent for a change made at `nowMs` (milliseconds since 1970): the start is now
  // with `startNow`, else 0; an end above 0 is shifted by the start; both truncated toward zero.
  struct Timestamps {
    int64_t start = 0;
    int64_t end = 0;
  };
  static Timestamps timestampsFor(bool startNow, double endTimestamp, int64_t nowMs);

  // For tests: the application id, the folder of the peer's sockets and the tick, in place of the
  // build's id, the environment's folder and 2 seconds. Takes effect at the next `initialize`.
  struct TestHook {
    std::string applicationId;
    std::string runtimeFolder;
    std::chrono::milliseconds tick{2000};
  };
  static void setTestHook(std::optional<TestHook> hook);
};

}  // namespace brisko
