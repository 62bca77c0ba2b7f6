#pragma once
// A small client of the local rich-presence protocol: the desktop chat client listens on a local
// socket (a named pipe on Windows), we say hello with our application id, it answers READY, and we
// send the activity the player should be shown with.
//
// Threads: Discord_Initialize, Discord_RunCallbacks and Discord_Shutdown are called from one thread,
// which does all the socket I/O and runs the handlers. Discord_UpdatePresence and
// Discord_ClearPresence may be called from any thread: they only hand the record over under a lock,
// and the next Discord_RunCallbacks sends it (only the latest one given counts).
//
// Nothing here reports to the player or the log: no peer, a lost peer or a rejected activity only
// show through the handlers, and the connection is retried on the next Discord_RunCallbacks.
#include <cstdint>
#include <string>

namespace brisko {

struct DiscordUser {
  const char* userId;
  const char* username;
  const char* discriminator;
  const char* avatar;
};

// Any handler may be null.
struct DiscordEventHandlers {
  void (*ready)(const DiscordUser* user);
  void (*disconnected)(int errorCode, const char* message);
  void (*errored)(int errorCode, const char* message);
};

// Null or empty texts and times of 0 or less are left out of what is sent. Texts are UTF-8 and are
// cut to 128 bytes (on a character boundary).
struct DiscordRichPresence {
  const char* state;
  const char* details;
  int64_t startTimestamp;  // seconds since 1970
  int64_t endTimestamp;    // seconds since 1970
  const char* largeImageKey;
  const char* largeImageText;
  const char* smallImageKey;
  const char* smallImageText;
};

// Error codes given to the handlers for failures found on our side; the peer's own codes come as sent.
enum DiscordRpcError : int {
  DiscordRpc_PipeClosed = 1,
  DiscordRpc_ReadCorrupt = 2,
};

// Starts the client for `applicationId` (null or empty: the client stays off and never connects).
// The connection is made by the next Discord_RunCallbacks. `autoRegister` and `optionalSteamId` are
// accepted for the shape of the call only: nothing is ever registered with the desktop to launch the
// game by URL.
void Discord_Initialize(const char* applicationId, DiscordEventHandlers* handlers, int autoRegister,
                        const char* optionalSteamId);
// Says goodbye to the peer (a close frame), closes the connection and forgets any activity.
void Discord_Shutdown();
// Connects when not connected, reads what the peer sent (answering pings), runs the handlers and
// sends the latest activity once the peer is ready.
void Discord_RunCallbacks();
// Hands over the activity to show; null clears it.
void Discord_UpdatePresence(const DiscordRichPresence* presence);
// Hands over an empty activity, which clears what is shown.
void Discord_ClearPresence();

// The folder holding the peer's sockets "discord-ipc-0" … "discord-ipc-9": the override when one is
// set, else the first set of $XDG_RUNTIME_DIR, $TMPDIR, $TMP, $TEMP, else "/tmp".
std::string DiscordRpc_RuntimeFolder();
// Replaces the folder above (an empty text restores the environment's).
void DiscordRpc_SetRuntimeFolder(const std::string& folder);

}  // namespace brisko
