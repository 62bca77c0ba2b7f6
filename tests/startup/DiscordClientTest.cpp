// Rich presence against a fake chat client: a Unix socket server on its own thread, in a temporary
// runtime folder, that records every frame our client sends and can answer, ping, or vanish.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <future>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/Log.h"
#include "kit/Reflect.h"
#include "menus/MainMenuState.h"
#include "startup/DiscordClient.h"
#include "startup/DiscordRpc.h"

using brisko::DiscordClient;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

constexpr const char* kAppId = "1234567890";

// Builds a frame as it travels on the socket: opcode, then length, each four bytes with the lowest
// first, then the body. Opcode 1 with length 300 starts 01 00 00 00 2C 01 00 00. The length is
// passed apart from the body so that a test can announce more bytes than it sends.
std::string frameBytes(uint32_t op, const std::string& body, uint32_t length) {
  std::string out(8, '\0');
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<char>((op >> (8 * i)) & 0xFF);
    out[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  }
  return out + body;
}
std::string frameBytes(uint32_t op, const std::string& body) {
  return frameBytes(op, body, static_cast<uint32_t>(body.size()));
}

struct Frame {
  uint32_t op = 0;
  std::string body;
  // Exceptions are switched off, so a body that is not JSON gives a discarded value instead of
  // throwing out of the test.
  json parsed() const { return json::parse(body, nullptr, false); }
};

// The server thread accepts, reads and cuts the stream into frames; the test thread takes them out
// with next() and writes with send(). lock_ guards the connection, the inbox, the frame queue and
// both counters. One client is served at a time, and a newer connection replaces the older. Queue
// and counters survive stop() and listen(), so frames from an earlier connection are still
// delivered first.
class FakePeer {
 public:
  explicit FakePeer(const std::string& folder) : path_(folder + "/discord-ipc-0") { listen(); }
  ~FakePeer() { stop(); }

  // While set, takeFrames() answers an opcode 0 frame with READY by itself, so tests get past the
  // handshake without sending anything.
  bool autoReady = true;

  // May be called again to bring the peer back. It stops a running server first, because assigning
  // over a std::thread that is still joinable ends the program.
  void listen() {
    stop();
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof(addr.sun_path) - 1);
    ::unlink(path_.c_str());
    // The socket file has to be gone by now, since bind refuses a path that already exists.
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listenFd_, 4) != 0)
      ADD_FAILURE() << "cannot listen on " << path_;
    // Set before the thread starts; otherwise serve() could see false and leave its loop at once.
    running_ = true;
    thread_ = std::thread([this] { serve(); });
  }

  // The peer goes away: the connection and the socket are closed and the socket file removed.
  void stop() {
    // A joinable thread doubles as the sign that the peer is up, so a repeated stop(), such as the
    // destructor's after a test's own, does nothing.
    if (!thread_.joinable()) return;
    running_ = false;
    // Joined before lock_ is taken: serve() takes the lock in each round, and waiting for it with
    // the lock held could deadlock.
    thread_.join();
    std::lock_guard<std::mutex> guard(lock_);
    closeClient();
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(path_.c_str());
  }

  // The next frame the client sent.
  std::optional<Frame> next(std::chrono::milliseconds timeout = 5s) {
    std::unique_lock<std::mutex> guard(lock_);
    // The condition is checked before waiting, so a frame that is already queued is returned at
    // once. The timeout is only the longest wait, and running out of it gives nullopt.
    if (!arrived_.wait_for(guard, timeout, [&] { return !frames_.empty(); })) return std::nullopt;
    Frame f = frames_.front();
    frames_.pop_front();
    return f;
  }

  // The next SET_ACTIVITY frame's activity (null when the frame had none).
  std::optional<json> nextActivity() {
    // Three outcomes to keep apart: nullopt when no frame came in time, a JSON null when the frame
    // carried no activity, otherwise the activity itself. A wrong opcode or command is reported as
    // a failure but does not stop the read.
    std::optional<Frame> f = next();
    if (!f) return std::nullopt;
    EXPECT_EQ(f->op, 1u) << f->body;
    json j = f->parsed();
    EXPECT_EQ(j.value("cmd", ""), "SET_ACTIVITY") << f->body;
    if (!j.contains("args") || !j["args"].contains("activity")) return json();
    return j["args"]["activity"];
  }

  void sendRaw(const std::string& bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    // Without a client the bytes are dropped. MSG_NOSIGNAL turns a write to a closed connection
    // into an error return; a SIGPIPE would end the whole test program.
    if (clientFd_ >= 0) ::send(clientFd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  void send(uint32_t op, const std::string& body) { sendRaw(frameBytes(op, body)); }

  int connections() {
    std::lock_guard<std::mutex> guard(lock_);
    return connections_;
  }
  // Waits until the client has closed its end.
  bool waitForHangUp(std::chrono::milliseconds timeout = 5s) {
    std::unique_lock<std::mutex> guard(lock_);
    // Counts hang-ups seen by recv over the peer's whole life. Connections the peer closes itself,
    // in stop() or for a newer client, are not included.
    return arrived_.wait_for(guard, timeout, [&] { return hangUps_ > 0; });
  }

 private:
  // The caller holds lock_. Clearing the inbox throws away a half-received frame, so the next
  // connection starts on a frame boundary.
  void closeClient() {
    if (clientFd_ >= 0) ::close(clientFd_);
    clientFd_ = -1;
    inbox_.clear();
  }

  void serve() {
    while (running_) {
      // poll skips a negative descriptor, so the second entry stays quiet while no client is
      // connected.
      pollfd fds[2] = {{listenFd_, POLLIN, 0}, {-1, POLLIN, 0}};
      {
        std::lock_guard<std::mutex> guard(lock_);
        fds[1].fd = clientFd_;
      }
      // Waits without the lock, which lets the test thread send and read meanwhile. The 10 ms
      // limit is what makes the loop notice that running_ was cleared.
      if (::poll(fds, 2, 10) <= 0) continue;
      std::lock_guard<std::mutex> guard(lock_);
      if (fds[0].revents & POLLIN) {
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd >= 0) {
          closeClient();
          clientFd_ = fd;
          ++connections_;
        }
        // The second entry may describe the connection that was just replaced, so its events are
        // left for a fresh poll.
        continue;
      }
      // Any event counts, hang-up and error included: recv then returns 0 or less, and that is
      // recorded as the client leaving.
      if (fds[1].revents && clientFd_ == fds[1].fd) {
        char buffer[4096];
        ssize_t n = ::recv(clientFd_, buffer, sizeof(buffer), 0);
        if (n <= 0) {
          closeClient();
          ++hangUps_;
          arrived_.notify_all();
          continue;
        }
        inbox_.append(buffer, static_cast<size_t>(n));
        takeFrames();
      }
    }
  }

  // Called with lock_ held. One recv may bring several frames or only part of one: whole frames
  // are taken in a loop and the rest waits in the inbox. With 20 bytes there and a length of 30,
  // 38 are needed, so nothing is removed yet.
  void takeFrames() {
    while (inbox_.size() >= 8) {
      // The step through unsigned char matters where char is signed: 0xFF would otherwise widen to
      // 0xFFFFFFFF and spoil the other bytes of the number.
      auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(inbox_[i])); };
      uint32_t op = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
      uint32_t length = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
      if (inbox_.size() < 8 + length) return;
      Frame f{op, inbox_.substr(8, length)};
      inbox_.erase(0, 8 + length);
      if (op == 0 && autoReady) {
        std::string ready = R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1,"user":{"id":"7","username":"tester"}},"nonce":null})";
        // Written straight to the socket, because send() would take lock_ again, and this thread
        // already holds it.
        std::string bytes = frameBytes(1, ready);
        ::send(clientFd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      }
      frames_.push_back(std::move(f));
      arrived_.notify_all();
    }
  }

  std::string path_;
  int listenFd_ = -1;
  std::thread thread_;
  // Atomic because the test thread writes it while the server thread reads it outside lock_.
  std::atomic<bool> running_{false};
  std::mutex lock_;
  std::condition_variable arrived_;
  int clientFd_ = -1;
  std::string inbox_;
  std::deque<Frame> frames_;
  int connections_ = 0;
  int hangUps_ = 0;
};

json assetsWith(const std::string& largeText, const std::string& smallImage = "") {
  json assets = {{"large_image", "icon"}, {"large_text", largeText}};
  // The key is left out rather than sent empty, so the comparisons also check that no empty small
  // image is sent.
  if (!smallImage.empty()) assets["small_image"] = smallImage;
  return assets;
}

// The greeting's large text differs from versionText(), which changed presences carry. That lets a
// test tell a greeting from a change with the same details.
json menuPresence() { return {{"details", "In the Menus"}, {"assets", assetsWith("Brisko' Ovrel")}}; }

std::string versionText() { return "Ovrel Version: " + brisko::MainMenuState::ovrelVersion; }

class DiscordClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/brisko-presence-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    useHook(kAppId);
  }
  void TearDown() override {
    // The client is stopped first, while its hook and folder still exist. Tests that already shut
    // it down rely on a second shutdown doing nothing.
    DiscordClient::shutdown();
    DiscordClient::setTestHook(std::nullopt);
    kit::setLogSink(nullptr);
    std::filesystem::remove_all(folder_);
  }

  void useHook(const std::string& id) {
    // Takes effect for an initialize() that follows. The short interval keeps reconnects quick, so
    // the sleeps of 100 ms and 200 ms span several ticks.
    DiscordClient::setTestHook(DiscordClient::TestHook{id, folder_, 20ms});
  }

  // Starts the client against `peer` and checks the greeting: the handshake with our id, then the
  // menu presence once the peer is ready.
  void connect(FakePeer& peer) {
    // Uses up both greeting frames, so the next one a test reads is caused by the test itself. A
    // failed ASSERT in here leaves only this helper, not the calling test.
    DiscordClient::initialize();
    std::optional<Frame> hello = peer.next();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->op, 0u);
    EXPECT_EQ(hello->parsed(), json({{"v", 1}, {"client_id", kAppId}}));
    std::optional<json> activity = peer.nextActivity();
    ASSERT_TRUE(activity);
    EXPECT_EQ(*activity, menuPresence());
  }

  std::string folder_;
};

// Reads the raw frames instead of using connect(), because it also checks what surrounds the
// activity: our process id and a nonce that is a non-empty string.
TEST_F(DiscordClientTest, HandshakeThenMenuPresenceOnReady) {
  FakePeer peer(folder_);
  DiscordClient::initialize();
  EXPECT_TRUE(DiscordClient::isRunning());
  std::optional<Frame> hello = peer.next();
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->op, 0u);
  EXPECT_EQ(hello->parsed(), json({{"v", 1}, {"client_id", kAppId}}));

  std::optional<Frame> set = peer.next();
  ASSERT_TRUE(set);
  EXPECT_EQ(set->op, 1u);
  json j = set->parsed();
  EXPECT_EQ(j["cmd"], "SET_ACTIVITY");
  EXPECT_EQ(j["args"]["pid"], static_cast<int>(::getpid()));
  EXPECT_EQ(j["args"]["activity"], menuPresence());
  ASSERT_TRUE(j["nonce"].is_string());
  EXPECT_FALSE(j["nonce"].get<std::string>().empty());
}

TEST_F(DiscordClientTest, EachChangeSendsOneActivityWithItsFields) {
  FakePeer peer(folder_);
  connect(peer);

  struct Case {
    const char* name;
    std::string details;
    std::optional<std::string> state;
    std::optional<std::string> smallImage;
    bool startNow;
    double endMs;
    json expected;  // "timestamps" of the startNow case is checked against the clock
  };
  std::string longAccents;
  for (int i = 0; i < 100; ++i) longAccents += "\xC3\xA9";  // 200 bytes of "é"
  std::string clipped;
  // 64 two-byte characters make 128 bytes, the part of the 200-byte text that is expected to
  // survive. No character is cut in half.
  for (int i = 0; i < 64; ++i) clipped += "\xC3\xA9";
  // endMs is in milliseconds and is sent in whole seconds: 90000 becomes 90 and 1999.9 becomes 1.
  // With -5000 the whole timestamps object is absent, as it is with 0. The stray byte FF comes
  // back as EF BF BD, the UTF-8 replacement character.
  const std::vector<Case> cases = {
      {"details only", "Options Menu", std::nullopt, std::nullopt, false, 0,
       {{"details", "Options Menu"}, {"assets", assetsWith(versionText())}}},
      {"state and small image", "Character Editor", "Character: bf", "icon-bf", false, 0,
       {{"details", "Character Editor"}, {"state", "Character: bf"}, {"assets", assetsWith(versionText(), "icon-bf")}}},
      {"start now, 90 s to go", "Chart Editor", std::nullopt, std::nullopt, true, 90000, json()},
      {"90 s without start", "Loading Song", std::nullopt, std::nullopt, false, 90000,
       {{"details", "Loading Song"}, {"timestamps", {{"end", 90}}}, {"assets", assetsWith(versionText())}}},
      {"fraction of a second dropped", "Loading Song", std::nullopt, std::nullopt, false, 1999.9,
       {{"details", "Loading Song"}, {"timestamps", {{"end", 1}}}, {"assets", assetsWith(versionText())}}},
      {"negative end not sent", "Freeplay", "x", std::nullopt, false, -5000,
       {{"details", "Freeplay"}, {"state", "x"}, {"assets", assetsWith(versionText())}}},
      {"long text clipped on a character", longAccents, std::nullopt, std::nullopt, false, 0,
       {{"details", clipped}, {"assets", assetsWith(versionText())}}},
      {"broken UTF-8 replaced", "ab\xFF", std::nullopt, std::nullopt, false, 0,
       {{"details", "ab\xEF\xBF\xBD"}, {"assets", assetsWith(versionText())}}},
  };
  std::vector<std::string> nonces;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The client reads the clock itself, so its start is only known to lie between two readings
    // taken around the call, even if the second changes in between.
    int64_t before = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    DiscordClient::changePresence(c.details, c.state, c.smallImage, c.startNow, c.endMs);
    int64_t after = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
    std::optional<json> activity = peer.nextActivity();
    ASSERT_TRUE(activity);
    if (c.startNow) {
      int64_t start = (*activity)["timestamps"]["start"];
      int64_t end = (*activity)["timestamps"]["end"];
      EXPECT_GE(start, before);
      EXPECT_LE(start, after);
      // Start and end have to come from the same clock reading, or they could differ by 91
      // seconds.
      EXPECT_EQ(end, start + 90);
      EXPECT_EQ((*activity)["details"], c.details);
      EXPECT_FALSE(activity->contains("state"));
    } else {
      EXPECT_EQ(*activity, c.expected);
    }
  }
  // A marker right after the table: nothing else was sent in between.
  DiscordClient::changePresence("Editors Main Menu");
  // Frames come out in the order they arrived, so an extra one from the table would be read here
  // in place of the marker.
  std::optional<json> marker = peer.nextActivity();
  ASSERT_TRUE(marker);
  EXPECT_EQ((*marker)["details"], "Editors Main Menu");
}

TEST_F(DiscordClientTest, ScriptsChangeThePresenceOnAnyState) {
  FakePeer peer(folder_);
  connect(peer);
  // A state no script host owns: the registration alone makes the function.
  lua_State* lua = luaL_newstate();
  DiscordClient::addLuaCallbacks(lua);
  // luaL_dostring returns 0 on success. On failure the message lies on top of the stack, which is
  // what gets printed.
  ASSERT_EQ(luaL_dostring(lua, "changePresence('Playing', 'Tutorial (Hard)')"), 0) << lua_tostring(lua, -1);
  std::optional<json> activity = peer.nextActivity();
  ASSERT_TRUE(activity);
  EXPECT_EQ(*activity, json({{"details", "Playing"}, {"state", "Tutorial (Hard)"}, {"assets", assetsWith(versionText())}}));
  lua_close(lua);
}

// Works on the pure calculation with a fixed clock, so it needs neither a peer nor the fixture.
TEST(DiscordClientTimestamps, FollowTheRecordRules) {
  const int64_t now = 1700000000123;
  struct Case {
    bool startNow;
    double endMs;
    int64_t start, end;
  };
  // Milliseconds are cut to seconds, so the clock's last 123 are lost. A positive end is counted
  // from the start when there is one: 1700000000 + 90. A negative end is not: -1500 gives -1
  // either way, cut towards zero. NaN, infinity and 1e300 fit no integer and give 0.
  const Case cases[] = {
      {false, 0, 0, 0},
      {true, 0, 1700000000, 0},
      {true, 90000, 1700000000, 1700000090},
      {false, 90000, 0, 90},
      {false, -1500, 0, -1},
      {true, -1500, 1700000000, -1},
      {false, 1999.9, 0, 1},
      {false, std::nan(""), 0, 0},
      {false, std::numeric_limits<double>::infinity(), 0, 0},
      {false, 1e300, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "startNow " << c.startNow << ", end " << c.endMs);
    DiscordClient::Timestamps t = DiscordClient::timestampsFor(c.startNow, c.endMs, now);
    EXPECT_EQ(t.start, c.start);
    EXPECT_EQ(t.end, c.end);
  }
}

TEST_F(DiscordClientTest, AnswersPingWithPong) {
  FakePeer peer(folder_);
  connect(peer);
  // Opcode 3 is the ping and 4 the pong, which has to return the ping's body unchanged.
  peer.send(3, R"({"nonce":"ping-1"})");
  std::optional<Frame> pong = peer.next();
  ASSERT_TRUE(pong);
  EXPECT_EQ(pong->op, 4u);
  EXPECT_EQ(pong->body, R"({"nonce":"ping-1"})");
}

TEST_F(DiscordClientTest, ClearPresenceSendsNoActivity) {
  FakePeer peer(folder_);
  connect(peer);
  brisko::Discord_ClearPresence();
  std::optional<json> activity = peer.nextActivity();
  ASSERT_TRUE(activity);
  // The check above rules out a missing frame; null here means that a frame did arrive, with its
  // activity null or left out.
  EXPECT_TRUE(activity->is_null());
}

TEST_F(DiscordClientTest, ShutdownJoinsTheThreadAndClosesTheConnection) {
  FakePeer peer(folder_);
  connect(peer);
  DiscordClient::shutdown();
  EXPECT_FALSE(DiscordClient::isRunning());
  // The goodbye, opcode 2, comes before the hang-up. Both are waited for, as the peer's thread may
  // still be reading when shutdown() returns.
  std::optional<Frame> bye = peer.next();
  ASSERT_TRUE(bye);
  EXPECT_EQ(bye->op, 2u);
  EXPECT_TRUE(peer.waitForHangUp());
  DiscordClient::shutdown();  // a second time is harmless
  EXPECT_FALSE(DiscordClient::isRunning());
}

TEST_F(DiscordClientTest, SecondInitializeKeepsTheOneClient) {
  FakePeer peer(folder_);
  DiscordClient::initialize();
  DiscordClient::initialize();
  std::optional<Frame> hello = peer.next();
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->op, 0u);
  ASSERT_TRUE(peer.nextActivity());
  // The first repeat may come before the connection is up, this one comes after it. A renewed
  // greeting would be read below in place of "Story Mode".
  DiscordClient::initialize();
  DiscordClient::changePresence("Story Mode");
  std::optional<json> activity = peer.nextActivity();
  ASSERT_TRUE(activity);
  EXPECT_EQ((*activity)["details"], "Story Mode");
  EXPECT_EQ(peer.connections(), 1);
}

TEST_F(DiscordClientTest, PeerThatDisappearsIsReconnectedWhenItComesBack) {
  std::vector<std::string> messages;
  // Installed before connecting, so the final check covers the loss of the peer and the reconnect
  // as well.
  kit::setLogSink([&](const std::string& m) { messages.push_back(m); });
  FakePeer peer(folder_);
  connect(peer);

  peer.stop();
  // stop() has returned, so nobody can receive this change; the client has to keep it until the
  // peer is back.
  DiscordClient::changePresence("Loading Song", "Tutorial");
  std::this_thread::sleep_for(100ms);  // several ticks with nobody listening
  EXPECT_TRUE(DiscordClient::isRunning());

  peer.listen();
  std::optional<Frame> hello = peer.next();
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->op, 0u);
  // The game's latest presence is shown again, not the greeting of a fresh start.
  std::optional<json> activity = peer.nextActivity();
  ASSERT_TRUE(activity);
  EXPECT_EQ(*activity, json({{"details", "Loading Song"}, {"state", "Tutorial"}, {"assets", assetsWith(versionText())}}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(DiscordClientTest, BrokenFramesDropTheConnectionQuietly) {
  FakePeer peer(folder_);
  connect(peer);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The first case announces 67108864 bytes and sends none of them, so the client has to give up
  // on the length alone. The unknown opcode carries valid JSON, which leaves the opcode as the
  // only reason to drop it.
  const Case cases[] = {
      {"oversized frame", frameBytes(1, "", 64 * 1024 * 1024)},
      {"not JSON", frameBytes(1, "{nope")},
      {"unknown opcode", frameBytes(9, "{}")},
      {"handshake from the peer", frameBytes(0, R"({"v":1})")},
      {"close from the peer", frameBytes(2, R"({"code":4000,"message":"bye"})")},
  };
  int connections = peer.connections();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peer.sendRaw(c.bytes);
    // The client hangs up and comes back with a new handshake on a later tick.
    std::optional<Frame> hello = peer.next();
    ASSERT_TRUE(hello);
    // The queue spans connections, so a goodbye frame sent on the dropped connection would turn up
    // here and fail the check.
    EXPECT_EQ(hello->op, 0u);
    // Exactly one new connection is allowed for each case. The count is already up to date,
    // because the peer accepts before it can read the handshake.
    EXPECT_EQ(peer.connections(), ++connections);
    std::optional<json> again = peer.nextActivity();
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, menuPresence());
  }
  EXPECT_TRUE(DiscordClient::isRunning());
}

// A peer whose socket listens but never accepts (its queue is full) never holds the client up: it
// keeps running, and shutting it down (as the game does at exit) returns.
TEST_F(DiscordClientTest, APeerThatNeverAcceptsHoldsNothingUp) {
  const std::string path = folder_ + "/discord-ipc-0";
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  // Asks for the shortest queue, so that few connections fill it.
  ASSERT_EQ(::listen(listener, 0), 0);
  // Fill the accept queue with connections nobody takes, until one more would have to wait.
  std::vector<int> queued;
  for (int i = 0; i < 64; ++i) {
    // Non-blocking, so that connecting to a full queue fails at once instead of stopping the test
    // here.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
      ::close(fd);
      break;
    }
    queued.push_back(fd);
  }
  // If all 64 had been queued there would still be room for the client, and the test would prove
  // nothing.
  ASSERT_LT(queued.size(), 64u) << "the queue never filled";

  DiscordClient::initialize();
  DiscordClient::changePresence("In the Menus");
  std::this_thread::sleep_for(200ms);  // several ticks against the full queue
  EXPECT_TRUE(DiscordClient::isRunning());
  // Runs on another thread so that the wait can be limited to 10 s; a direct call that hung would
  // hang the test with it.
  auto stopped = std::async(std::launch::async, [] { DiscordClient::shutdown(); });
  bool returned = stopped.wait_for(10s) == std::future_status::ready;
  EXPECT_TRUE(returned) << "shutdown is held up by a connection that never completes";
  // Closing the socket ends a connect that still waits, so a failing run does not hang here.
  ::close(listener);
  for (int fd : queued) ::close(fd);
  // Lets a late shutdown finish before the state is read and before TearDown calls shutdown()
  // again.
  stopped.wait();
  EXPECT_FALSE(DiscordClient::isRunning());
}

TEST_F(DiscordClientTest, NoPeerStaysIdleAndSilentUntilOneAppears) {
  std::vector<std::string> messages;
  kit::setLogSink([&](const std::string& m) { messages.push_back(m); });
  // Catches text written directly to stderr, which the log sink would not see.
  testing::internal::CaptureStderr();
  DiscordClient::initialize();
  DiscordClient::changePresence("In the Menus");
  std::this_thread::sleep_for(100ms);  // several ticks with nobody listening
  EXPECT_TRUE(DiscordClient::isRunning());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  FakePeer peer(folder_);
  std::optional<Frame> hello = peer.next();
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->op, 0u);
  std::optional<json> activity = peer.nextActivity();
  ASSERT_TRUE(activity);
  // This is the greeting, not the earlier change, whose large text would be versionText(). Before
  // the first connection the greeting wins; after a lost one the latest presence is shown again.
  EXPECT_EQ(*activity, menuPresence());
}

TEST_F(DiscordClientTest, EmptyIdKeepsPresenceOff) {
  // Replaces the hook from SetUp before the client starts. The peer is listening all the same, so
  // a count of 0 is not due to a missing socket.
  useHook("");
  FakePeer peer(folder_);
  DiscordClient::initialize();
  EXPECT_FALSE(DiscordClient::isRunning());
  DiscordClient::changePresence("In the Menus");
  EXPECT_EQ(peer.connections(), 0);
}

TEST_F(DiscordClientTest, ScriptsReachTheStaticsByName) {
  const kit::ClassInfo* cls = kit::Reflect::findClass("DiscordClient");
  ASSERT_NE(cls, nullptr);
  for (const char* name : {"initialize", "shutdown", "changePresence", "onReady", "onError", "onDisconnected"})
    EXPECT_NE(cls->findStatic(name), nullptr) << name;

  FakePeer peer(folder_);
  std::string error;
  kit::Reflect::callStatic("DiscordClient", "initialize", {}, &error);
  ASSERT_TRUE(peer.next());
  ASSERT_TRUE(peer.nextActivity());
  kit::Reflect::callStatic("DiscordClient", "changePresence", {kit::Value("Week Editor"), kit::Value("Editting: week1")},
                           &error);
  std::optional<json> activity = peer.nextActivity();
  ASSERT_TRUE(activity);
  EXPECT_EQ(*activity,
            json({{"details", "Week Editor"}, {"state", "Editting: week1"}, {"assets", assetsWith(versionText())}}));
  kit::Reflect::callStatic("DiscordClient", "onError", {kit::Value(4000), kit::Value("x")}, &error);
  kit::Reflect::callStatic("DiscordClient", "shutdown", {}, &error);
  EXPECT_FALSE(DiscordClient::isRunning());
  EXPECT_EQ(error, "");
}

TEST(DiscordRuntimeFolder, FollowsTheEnvironment) {
  const char* names[] = {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"};
  std::vector<std::optional<std::string>> saved;
  for (const char* n : names) {
    const char* v = std::getenv(n);
    // Copied into a string, since changing the environment may invalidate getenv's pointer.
    // nullopt records a variable that was not set, so that it is unset again at the end.
    saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
  }
  struct Case {
    std::vector<std::string> values;  // XDG_RUNTIME_DIR, TMPDIR, TMP, TEMP ("" = unset)
    std::string folder;
  };
  // The first variable that is set wins, in the order listed, and /tmp is used when none is. The
  // trailing slash of "/a/" is dropped.
  const Case cases[] = {
      {{"/run/user/1000", "/a", "/b", "/c"}, "/run/user/1000"},
      {{"", "/a/", "/b", "/c"}, "/a"},
      {{"", "", "/b", "/c"}, "/b"},
      {{"", "", "", "/c"}, "/c"},
      {{"", "", "", ""}, "/tmp"},
  };
  // An empty folder means no override, so the table really tests the environment.
  brisko::DiscordRpc_SetRuntimeFolder("");
  for (const Case& c : cases) {
    for (size_t i = 0; i < 4; ++i) {
      if (c.values[i].empty())
        ::unsetenv(names[i]);
      else
        ::setenv(names[i], c.values[i].c_str(), 1);
    }
    EXPECT_EQ(brisko::DiscordRpc_RuntimeFolder(), c.folder);
  }
  // An explicit folder goes before the environment, which after the last case would give /tmp.
  brisko::DiscordRpc_SetRuntimeFolder("/somewhere/else");
  EXPECT_EQ(brisko::DiscordRpc_RuntimeFolder(), "/somewhere/else");
  brisko::DiscordRpc_SetRuntimeFolder("");
  for (size_t i = 0; i < 4; ++i) {
    if (saved[i])
      ::setenv(names[i], saved[i]->c_str(), 1);
    else
      ::unsetenv(names[i]);
  }
}

}  // namespace
