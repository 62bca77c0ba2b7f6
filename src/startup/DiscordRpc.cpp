/*
 * Talks to the local chat client in length-prefixed JSON frames over a named pipe or a Unix
 * socket. Discord_Initialize only stores its arguments; each Discord_RunCallbacks then connects if
 * needed, reads and handles frames, runs the queued handlers and sends the waiting activity, in
 * that order. Other threads reach this state through `handOver`, which leaves the newest activity
 * in `pending` under `lock` and does no I/O. Nothing is sent before the peer's READY, and a
 * dropped connection is opened again by a later Discord_RunCallbacks. Initialize, run and shut
 * down belong on one thread.
 */
#include "startup/DiscordRpc.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace brisko {

namespace {

using nlohmann::json;

enum Opcode : uint32_t { OpHandshake = 0, OpFrame = 1, OpClose = 2, OpPing = 3, OpPong = 4 };

constexpr uint32_t kMaxFrameBytes = 64 * 1024;  // a peer announcing more is not one we talk to
constexpr size_t kMaxReadPerCall = 256 * 1024;  // a chatty peer cannot keep the thread reading
constexpr int kHandshakeWaitMs = 500;           // how long a fresh connection waits for READY
constexpr int kConnectWaitMs = 250;             // how long the peer may take to accept a connection
constexpr int kWriteWaitMs = 1000;              // how long one message may wait for a peer that reads slowly
// Counted in bytes, not characters; see `clipText`.
constexpr size_t kMaxTextBytes = 128;

// One connection to the peer. Only the I/O thread uses it.
class Pipe {
 public:
  ~Pipe() { close(); }

  bool isOpen() const {
#ifdef _WIN32
    return handle_ != INVALID_HANDLE_VALUE;
#else
    return fd_ >= 0;
#endif
  }

  // Connects to the first of the peer's endpoints that answers.
  bool open(const std::string& folder) {
    close();
#ifdef _WIN32
    (void)folder;
    for (int i = 0; i < 10; ++i) {
      std::wstring name = L"\\\\?\\pipe\\discord-ipc-" + std::to_wstring(i);
      HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        handle_ = h;
        return true;
      }
    }
    return false;
#else
    for (int i = 0; i < 10; ++i) {
      std::string path = folder + "/discord-ipc-" + std::to_string(i);
      sockaddr_un addr{};
      // `sun_path` must also hold the terminating zero, so a path exactly as long as the array is
      // already too long. On Linux the array has 108 bytes, which leaves 107 for the path.
      if (path.size() >= sizeof(addr.sun_path)) continue;
      addr.sun_family = AF_UNIX;
      std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd < 0) return false;
      // Never blocking: a peer that does not take the connection (its queue is full) is passed over.
      int flags = ::fcntl(fd, F_GETFL, 0);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
      // The time limits in `connectWithin` and `write` work only on a non-blocking socket, so one
      // that cannot be switched is given up.
      if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
      }
      // The peer's user can be asked for only once the socket is connected, hence the order. When
      // either test fails the socket is closed and the next number is tried.
      if (connectWithin(fd, addr, kConnectWaitMs) && peerIsOurUser(fd)) {
#ifdef SO_NOSIGPIPE
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof(one));
#endif
        fd_ = fd;
        return true;
      }
      ::close(fd);
    }
    return false;
#endif
  }

  void close() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
#else
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
#endif
  }

  // Sends all of `bytes` or returns false. After a failure part of a frame may already be out, so
  // the peer could not find the start of the next one; callers close the connection rather than
  // write again.
  bool write(const std::string& bytes) {
    if (!isOpen()) return false;
    size_t done = 0;
#ifndef _WIN32
    const auto start = std::chrono::steady_clock::now();
#endif
    while (done < bytes.size()) {
#ifdef _WIN32
      DWORD wrote = 0;
      if (!WriteFile(handle_, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote, nullptr))
        return false;
      done += wrote;
#else
#ifdef MSG_NOSIGNAL
      // Without this flag, sending to a peer that has closed its end raises SIGPIPE, which by
      // default ends the whole game. Where the flag is missing, `open` sets SO_NOSIGPIPE if the
      // platform has it.
      constexpr int flags = MSG_NOSIGNAL;
#else
      constexpr int flags = 0;
#endif
      ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, flags);
      if (n < 0) {
        if (errno == EINTR) continue;
        // A peer that stops reading holds a write up at most kWriteWaitMs in all.
        if ((errno == EAGAIN || errno == EWOULDBLOCK)) {
          // Measured from the start of the message, not from the last send: if 700 ms have passed,
          // this wait gets at most 300 ms, so a peer taking a few bytes at a time cannot stretch
          // the limit.
          int left = static_cast<int>(kWriteWaitMs - elapsedMs(start));
          if (left > 0 && waitFor(fd_, POLLOUT, left)) continue;
        }
        return false;
      }
      done += static_cast<size_t>(n);
#endif
    }
    return true;
  }

  // Appends what has arrived, waiting up to `waitMs` for the first bytes. False when the peer is gone.
  bool read(std::vector<uint8_t>& into, int waitMs) {
    if (!isOpen()) return false;
    char buffer[4096];
    size_t total = 0;
#ifdef _WIN32
    // ReadFile on this handle would block until data comes, so the pipe is peeked first and polled
    // every 10 ms. Once some bytes have been read, an empty pipe ends the call without more
    // waiting.
    for (int waited = 0;;) {
      DWORD available = 0;
      if (!PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr)) return false;
      if (available == 0) {
        if (total > 0 || waited >= waitMs) return true;
        Sleep(10);
        waited += 10;
        continue;
      }
      DWORD got = 0;
      DWORD want = available < sizeof(buffer) ? available : static_cast<DWORD>(sizeof(buffer));
      if (!ReadFile(handle_, buffer, want, &got, nullptr)) return false;
      into.insert(into.end(), buffer, buffer + got);
      total += got;
      if (total >= kMaxReadPerCall) return true;
    }
#else
    if (waitMs > 0) {
      pollfd p{fd_, POLLIN, 0};
      int r;
      do {
        r = ::poll(&p, 1, waitMs);
      } while (r < 0 && errno == EINTR);
      // Silence is not an error: the connection stays open and the next call looks again. If poll
      // itself failed, the recv below decides what happened.
      if (r == 0) return true;
    }
    while (total < kMaxReadPerCall) {
      ssize_t n = ::recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
      if (n > 0) {
        into.insert(into.end(), buffer, buffer + n);
        total += static_cast<size_t>(n);
        continue;
      }
      // A result of 0 means that the peer has closed its end; having no data just now shows up as
      // EAGAIN instead, which counts as success.
      if (n == 0) return false;
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    return true;
#endif
  }

 private:
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  // The socket folder may be a shared one (/tmp): only a peer run by the same user hears what the
  // player is doing or gets to talk to us.
  static bool peerIsOurUser(int fd) {
#if defined(__linux__)
    ucred cred{};
    socklen_t size = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
    return cred.uid == ::geteuid();
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(fd, &uid, &gid) != 0) return false;
    return uid == ::geteuid();
#else
    (void)fd;
    return true;
#endif
  }
  static long long elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
  }
  // Connects the non-blocking socket `fd`, waiting at most `waitMs` for the peer to take it.
  static bool connectWithin(int fd, const sockaddr_un& addr, int waitMs) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0) return true;
    if (errno != EINPROGRESS && errno != EINTR) return false;  // EAGAIN: the peer's queue is full
    // The connection attempt goes on in the background. The socket becomes writable when it ends,
    // whether it worked or not, so SO_ERROR has to be read to learn the result.
    if (!waitFor(fd, POLLOUT, waitMs)) return false;
    int error = 0;
    socklen_t size = sizeof(error);
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }

  // Waits up to `waitMs` for `events` on `fd`.
  static bool waitFor(int fd, short events, int waitMs) {
    pollfd p{fd, events, 0};
    int r;
    do {
      r = ::poll(&p, 1, waitMs);
    } while (r < 0 && errno == EINTR);
    // A hang-up or an error also counts as ready, so that the caller's next system call reports
    // the real failure.
    return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
  }
  int fd_ = -1;
#endif
};

// Owns copies of the peer's texts, because the frame they came from is gone by the time
// `runHandlers` delivers the event.
struct Event {
  enum class Kind { Ready, Disconnected, Errored };
  explicit Event(Kind k) : kind(k) {}
  Kind kind;
  int code = 0;
  std::string message;
  std::string userId, username, discriminator, avatar;
};

struct Client {
  // Used by the I/O thread only.
  bool initialized = false;
  std::string applicationId;
  DiscordEventHandlers handlers{};
  Pipe pipe;
  // True from the peer's READY until the connection drops. An open pipe alone is not enough to
  // send an activity.
  bool ready = false;
  std::vector<uint8_t> inbox;
  std::vector<Event> events;
  uint64_t nonce = 0;

  // Handed over between threads, under `lock`.
  std::mutex lock;
  // Three states: no value means nothing to send, a null json means clear the activity, an object
  // means show it. A newer activity replaces one that is still waiting, so only the latest goes
  // out.
  std::optional<json> pending;  // the activity to send next; a null json clears
  std::optional<json> last;     // the activity shown, sent again after a reconnection
  std::string folderOverride;
};

// Kept for the whole run (never destroyed), so a thread still winding down at exit finds it intact.
Client& client() {
  static Client* c = new Client;
  return *c;
}

int processId() {
#ifdef _WIN32
  return static_cast<int>(GetCurrentProcessId());
#else
  return static_cast<int>(::getpid());
#endif
}

// The header is two little-endian 32-bit numbers, opcode and body length. Opcode 1 with a body of
// 300 bytes gives 01 00 00 00 2C 01 00 00 and a frame of 308 bytes.
std::string frameBytes(uint32_t op, const std::string& body) {
  std::string out(8 + body.size(), '\0');
  uint32_t length = static_cast<uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<char>((op >> (8 * i)) & 0xFF);
    out[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  }
  std::memcpy(out.data() + 8, body.data(), body.size());
  return out;
}

// Invalid UTF-8 is replaced by U+FFFD. The default error handler would throw, and an exception
// leaving the presence thread terminates the program.
std::string dumpJson(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Cuts a UTF-8 text to the peer's limit without splitting a character.
std::string clipText(const char* text) {
  std::string s(text);
  if (s.size() <= kMaxTextBytes) return s;
  // Steps back while the first byte cut off is a continuation byte. With a three-byte character at
  // 127 to 129, byte 128 is a continuation and byte 127 is not, so 127 bytes stay.
  size_t cut = kMaxTextBytes;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  s.resize(cut);
  return s;
}

void putText(json& into, const char* key, const char* text) {
  if (text && *text) into[key] = clipText(text);
}

// The type is checked first because get<std::string>() throws on any other type; a missing or
// mistyped field reads as empty.
std::string textOf(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int codeOf(const json& j) {
  auto it = j.find("code");
  return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// Empties the inbox so that half a frame from this connection is not joined to the first bytes of
// the next. The handler is not called here: the event waits for `runHandlers`.
void dropConnection(Client& c, int code, std::string message) {
  c.pipe.close();
  c.inbox.clear();
  c.ready = false;
  Event e(Event::Kind::Disconnected);
  e.code = code;
  e.message = std::move(message);
  c.events.push_back(std::move(e));
}

// A failure here queues no event; the pipe just stays closed and the next Discord_RunCallbacks
// tries again. The folder is looked up on every attempt.
void connect(Client& c) {
  std::string folder = DiscordRpc_RuntimeFolder();
  if (!c.pipe.open(folder)) return;
  json hello = {{"v", 1}, {"client_id", c.applicationId}};
  if (!c.pipe.write(frameBytes(OpHandshake, dumpJson(hello)))) c.pipe.close();
}

void handleFrame(Client& c, uint32_t op, const std::string& body) {
  switch (op) {
    case OpPing:
      if (!c.pipe.write(frameBytes(OpPong, body))) dropConnection(c, DiscordRpc_PipeClosed, "Pipe closed");
      return;
    case OpPong:
      return;
    case OpClose: {
      json j = json::parse(body, nullptr, false);
      // A close without a readable body still drops the connection, with code 0 and an empty
      // message.
      if (!j.is_object()) j = json::object();
      dropConnection(c, codeOf(j), textOf(j, "message"));
      return;
    }
    case OpFrame: {
      json j = json::parse(body, nullptr, false);
      if (!j.is_object()) {
        dropConnection(c, DiscordRpc_ReadCorrupt, "Bad frame from the peer");
        return;
      }
      std::string evt = textOf(j, "evt");
      json data = j.contains("data") && j["data"].is_object() ? j["data"] : json::object();
      if (textOf(j, "cmd") == "DISPATCH" && evt == "READY") {
        c.ready = true;
        Event e(Event::Kind::Ready);
        if (data.contains("user") && data["user"].is_object()) {
          const json& user = data["user"];
          e.userId = textOf(user, "id");
          e.username = textOf(user, "username");
          e.discriminator = textOf(user, "discriminator");
          e.avatar = textOf(user, "avatar");
        }
        c.events.push_back(std::move(e));
        // A fresh connection shows nothing yet: what was shown before goes again.
        std::lock_guard<std::mutex> guard(c.lock);
        // An activity that is already waiting is newer than, or the same as, the one shown, so it
        // is kept. The lock is released before the handlers run, which matters because a ready
        // handler may set a presence and take it again.
        if (!c.pending && c.last) c.pending = c.last;
      } else if (evt == "ERROR") {
        Event e(Event::Kind::Errored);
        e.code = codeOf(data);
        e.message = textOf(data, "message");
        c.events.push_back(std::move(e));
      }
      return;
    }
    default:
      dropConnection(c, DiscordRpc_ReadCorrupt, "Unexpected frame from the peer");
      return;
  }
}

void readFrames(Client& c) {
  size_t at = 0;
  // `isOpen` must be tested first: `handleFrame` may drop the connection, which empties the inbox,
  // and `size() - at` would then wrap around to a huge number.
  while (c.pipe.isOpen() && c.inbox.size() - at >= 8) {
    const uint8_t* h = c.inbox.data() + at;
    uint32_t op = uint32_t(h[0]) | uint32_t(h[1]) << 8 | uint32_t(h[2]) << 16 | uint32_t(h[3]) << 24;
    uint32_t length = uint32_t(h[4]) | uint32_t(h[5]) << 8 | uint32_t(h[6]) << 16 | uint32_t(h[7]) << 24;
    if (length > kMaxFrameBytes) {
      dropConnection(c, DiscordRpc_ReadCorrupt, "Frame too large");
      return;
    }
    // The body has not fully arrived. The header stays in the inbox and is parsed again after the
    // next read: with 8 + 300 bytes announced and 200 present, nothing is consumed.
    if (c.inbox.size() - at - 8 < length) break;
    std::string body(reinterpret_cast<const char*>(h + 8), length);
    at += 8 + length;
    handleFrame(c, op, body);
  }
  if (c.pipe.isOpen()) c.inbox.erase(c.inbox.begin(), c.inbox.begin() + static_cast<std::ptrdiff_t>(at));
}

// The queue is moved out first, so handlers may call back into this client without changing the
// list being walked. The strings they receive are valid only during the call.
void runHandlers(Client& c) {
  std::vector<Event> events;
  events.swap(c.events);
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::Ready:
        if (c.handlers.ready) {
          DiscordUser user{e.userId.c_str(), e.username.c_str(), e.discriminator.c_str(), e.avatar.c_str()};
          c.handlers.ready(&user);
        }
        break;
      case Event::Kind::Disconnected:
        if (c.handlers.disconnected) c.handlers.disconnected(e.code, e.message.c_str());
        break;
      case Event::Kind::Errored:
        if (c.handlers.errored) c.handlers.errored(e.code, e.message.c_str());
        break;
    }
  }
}

// Takes the activity out under the lock but writes without it, since a write may wait up to a
// second and `handOver` would hold up the game's thread. If the write fails, the activity goes
// back for the next connection, unless a newer one has arrived meanwhile.
void sendPending(Client& c) {
  std::optional<json> activity;
  {
    std::lock_guard<std::mutex> guard(c.lock);
    activity.swap(c.pending);
  }
  if (!activity) return;
  // To clear, the message goes out with the process id and no "activity" key.
  json args = {{"pid", processId()}};
  if (!activity->is_null()) args["activity"] = *activity;
  json message = {{"cmd", "SET_ACTIVITY"}, {"args", args}, {"nonce", std::to_string(++c.nonce)}};
  if (c.pipe.write(frameBytes(OpFrame, dumpJson(message)))) return;
  {
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.pending) c.pending = std::move(activity);
  }
  dropConnection(c, DiscordRpc_PipeClosed, "Pipe closed");
}

// No activity still fills `pending`, with a null json, so that the clearing is sent; `last`
// becomes empty, so a reconnection brings nothing back.
void handOver(std::optional<json> activity) {
  Client& c = client();
  std::lock_guard<std::mutex> guard(c.lock);
  c.pending = activity ? *activity : json(nullptr);
  c.last = std::move(activity);
}

}  // namespace

void Discord_Initialize(const char* applicationId, DiscordEventHandlers* handlers, int autoRegister,
                        const char* optionalSteamId) {
  (void)autoRegister;
  (void)optionalSteamId;
  Client& c = client();
  // A second call while initialized changes nothing, not even the handlers. `pending` is left
  // alone below, so a presence set before this call is still sent.
  if (c.initialized || !applicationId || !*applicationId) return;
  c.applicationId = applicationId;
  c.handlers = handlers ? *handlers : DiscordEventHandlers{};
  c.ready = false;
  c.inbox.clear();
  c.events.clear();
  c.initialized = true;
}

void Discord_Shutdown() {
  Client& c = client();
  if (!c.initialized) return;
  if (c.pipe.isOpen()) c.pipe.write(frameBytes(OpClose, "{}"));
  c.pipe.close();
  c.inbox.clear();
  c.events.clear();
  c.ready = false;
  c.handlers = DiscordEventHandlers{};
  c.initialized = false;
  // The lock covers only what other threads share. An activity still waiting is dropped unsent,
  // while the folder override is kept for the next start.
  std::lock_guard<std::mutex> guard(c.lock);
  c.pending.reset();
  c.last.reset();
}

void Discord_RunCallbacks() {
  Client& c = client();
  if (!c.initialized) return;
  // Until READY arrives the read may wait 500 ms, so a fresh connection can often finish its
  // handshake within one call. Once ready, the wait is 0 and the read takes only what is already
  // there.
  int waitMs = 0;
  if (!c.pipe.isOpen()) {
    connect(c);
    waitMs = kHandshakeWaitMs;
  } else if (!c.ready) {
    waitMs = kHandshakeWaitMs;
  }
  if (c.pipe.isOpen()) {
    if (c.pipe.read(c.inbox, waitMs))
      readFrames(c);
    else
      dropConnection(c, DiscordRpc_PipeClosed, "Pipe closed");
  }
  // Runs before the send, so a presence set by the ready handler goes out in this same call.
  runHandlers(c);
  if (c.pipe.isOpen() && c.ready) sendPending(c);
}

void Discord_UpdatePresence(const DiscordRichPresence* presence) {
  if (!presence) {
    Discord_ClearPresence();
    return;
  }
  json activity = json::object();
  putText(activity, "details", presence->details);
  putText(activity, "state", presence->state);
  json times = json::object();
  // Times of 0 or below are left out, so a negative end has the same effect as none.
  if (presence->startTimestamp > 0) times["start"] = presence->startTimestamp;
  if (presence->endTimestamp > 0) times["end"] = presence->endTimestamp;
  if (!times.empty()) activity["timestamps"] = times;
  json assets = json::object();
  putText(assets, "large_image", presence->largeImageKey);
  putText(assets, "large_text", presence->largeImageText);
  putText(assets, "small_image", presence->smallImageKey);
  putText(assets, "small_text", presence->smallImageText);
  if (!assets.empty()) activity["assets"] = assets;
  // With every field empty there is nothing to show, so this clears the activity instead of
  // sending an empty one.
  if (activity.empty())
    handOver(std::nullopt);
  else
    handOver(std::move(activity));
}

void Discord_ClearPresence() { handOver(std::nullopt); }

// The override comes first, then the first variable that is set and not empty, then /tmp. It takes
// the client's lock itself, so it must not be called with that lock held.
std::string DiscordRpc_RuntimeFolder() {
  std::string folder;
  {
    Client& c = client();
    std::lock_guard<std::mutex> guard(c.lock);
    folder = c.folderOverride;
  }
  if (folder.empty()) {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
      const char* value = std::getenv(name);
      if (value && *value) {
        folder = value;
        break;
      }
    }
  }
  // Trailing slashes are cut because `open` adds its own: "/run/user/1000/" becomes
  // "/run/user/1000", while a lone "/" stays.
  if (folder.empty()) folder = "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Takes effect at the next connection attempt; an open connection stays where it is. An empty
// folder brings back the search through the environment.
void DiscordRpc_SetRuntimeFolder(const std::string& folder) {
  Client& c = client();
  std::lock_guard<std::mutex> guard(c.lock);
  c.folderOverride = folder;
}

}  // namespace brisko
