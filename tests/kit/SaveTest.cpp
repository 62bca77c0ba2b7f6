/*
 * Checks kit::Save against real files, down to the bytes left on disk after failures, kills and
 * erases. The SaveTest fixture points the storage root at a new folder, drops the records held in
 * memory and collects log messages, so a test can assert on the disk and on the log together. A
 * record stays in memory once it is bound, so the tests call Save::forgetLoaded before a bind that
 * has to read the file. The SaveChild tests are the far side of the multi-process cases and share
 * nothing with the parent but the folder.
 */
#include "kit/Files.h"
#include "kit/Save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "kit/Json.h"
#include "kit/Log.h"

namespace fs = std::filesystem;
using kit::Save;
using kit::Value;

// Some tests run this same program again in a child process (a new process reading what another
// wrote, a process killed in the middle of a flush). The child runs one of the SaveChild tests below,
// chosen with a gtest filter and told what to do by these environment variables.
namespace {

constexpr const char* kChildEnv = "BRISKO_SAVE_CHILD";
// Carries the parent fixture's root_, so that both processes work on the same files.
constexpr const char* kRootEnv = "BRISKO_SAVE_ROOT";

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, the same as an empty file, so existence has to be checked separately.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // can be read as soon as the function returns.
  std::ofstream(p, std::ios::binary) << text;
}

// Forks, then replaces the child with a new run of this executable, so the child starts without
// the records the parent has in memory. The caller has to reap the returned pid with waitChild.
pid_t spawnChild(const std::string& test, const std::string& mode, const fs::path& root) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv(kChildEnv, mode.c_str(), 1);
    setenv(kRootEnv, root.c_str(), 1);
    std::string filter = "--gtest_filter=SaveChild." + test;
    execl("/proc/self/exe", "test_kit", filter.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied from
    // the parent, and 127 makes the wait status nonzero.
    _exit(127);
  }
  return pid;
}

// Returns the raw wait status, not an exit code: 0 means a normal exit with code 0, and a kill is
// told apart with WIFSIGNALED. A child whose test skips itself also exits with 0.
int waitChild(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

bool childMode(const char* mode) {
  const char* m = std::getenv(kChildEnv);
  return m && std::string(m) == mode;
}

// The record the writer stores and the reader expects.
Value sampleRecord() {
  Value d = Value::map();
  d.set("volume", 0.7);
  d.set("mute", false);
  // A whole number beside the fractional volume: the Read child checks that the first comes back
  // as an int and the second as a float.
  d.set("framerate", 120);
  d.set("name", "Ovrel \xC3\xA9");
  Value scores = Value::map();
  scores.set("tutorial-hard", 123456);
  scores.set("bopeebo", 0);
  d.set("songScores", scores);
  d.set("arrowHSV", Value::array({Value::array({Value(0), Value(0), Value(0)}), Value::array({Value(-10.5), Value(20), Value(0)})}));
  d.set("nothing", Value());
  return d;
}

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::path base = std::getenv("BRISKO_BINARY_DIR") ? fs::path(std::getenv("BRISKO_BINARY_DIR")) / "test-home"
                                                      : fs::temp_directory_path();
    // The process id and the test name keep test processes running at the same time out of each
    // other's folders.
    root_ = base / ("save-test-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    Save::setStorageRoot(root_.string());
    Save::forgetLoaded();
    kit::setLogSink([this](const std::string& m) { messages_.push_back(m); });
  }
  void TearDown() override {
    // The sink captured this fixture, so it has to go before the fixture is destroyed.
    kit::setLogSink(nullptr);
    Save::forgetLoaded();
    std::error_code ec;
    // The error_code overload does not throw, so a failed cleanup does not fail the test.
    fs::remove_all(root_, ec);
  }

  fs::path root_;
  std::vector<std::string> messages_;
};

}  // namespace

// ---- child processes

TEST(SaveChild, Write) {
  if (!childMode("write")) GTEST_SKIP() << "runs only as a child process";
  Save::setStorageRoot(std::getenv(kRootEnv));
  Save s;
  ASSERT_TRUE(s.bind("brisko", "briskoOvrel"));
  Value record = sampleRecord();
  for (const auto& [k, v] : record.entries()) s.data.set(k, v);
  ASSERT_TRUE(s.flush());
}

TEST(SaveChild, Read) {
  if (!childMode("read")) GTEST_SKIP() << "runs only as a child process";
  Save::setStorageRoot(std::getenv(kRootEnv));
  Save s;
  ASSERT_TRUE(s.bind("brisko", "briskoOvrel"));
  EXPECT_EQ(kit::toJson(s.data), kit::toJson(sampleRecord()));
  EXPECT_TRUE(s.data.get("framerate").isInt());
  EXPECT_TRUE(s.data.get("volume").isFloat());
}

// Flushes rounds of a large record until it is killed.
TEST(SaveChild, FlushForever) {
  if (!childMode("flush")) GTEST_SKIP() << "runs only as a child process";
  fs::path root = std::getenv(kRootEnv);
  Save::setStorageRoot(root.string());
  Save s;
  ASSERT_TRUE(s.bind("big"));
  for (int round = 1;; ++round) {
    s.data.set("round", round);
    // 3 MiB of a single letter derived from the round: round 1 gives 'b', round 26 gives 'a'. The
    // parent can work out the letter from the stored round, so a file mixing two rounds would
    // show.
    s.data.set("payload", std::string(size_t(3) << 20, static_cast<char>('a' + round % 26)));
    ASSERT_TRUE(s.flush());
    // Written after the first flush has returned, so once the marker exists a complete round from
    // this child is on disk.
    if (round == 1) writeFile(root / "started", "1");
  }
}

// ---- tests

TEST_F(SaveTest, RoundTripThroughANewProcess) {
  ASSERT_EQ(waitChild(spawnChild("Write", "write", root_)), 0);
  EXPECT_TRUE(fs::exists(root_ / "briskoOvrel" / "brisko.json"));
  EXPECT_EQ(waitChild(spawnChild("Read", "read", root_)), 0);
  // This process never held the record: it reads the same from disk.
  Save s;
  ASSERT_TRUE(s.bind("brisko", "briskoOvrel"));
  EXPECT_EQ(kit::toJson(s.data), kit::toJson(sampleRecord()));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(SaveTest, KillingAFlushKeepsAReadableSave) {
  {
    Save s;
    ASSERT_TRUE(s.bind("big"));
    // The child's rounds start at 1, so finding 0 later would mean that no child flush reached the
    // file.
    s.data.set("round", 0);
    s.data.set("payload", "first");
    ASSERT_TRUE(s.flush());
  }
  std::mt19937 rng(12345);
  for (int attempt = 0; attempt < 4; ++attempt) {
    // A marker left by the previous attempt would end the wait below before the new child had
    // flushed.
    fs::remove(root_ / "started");
    pid_t pid = spawnChild("FlushForever", "flush", root_);
    // Waits at most 2000 times 5 ms, about 10 seconds.
    for (int i = 0; i < 2000 && !fs::exists(root_ / "started"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fs::exists(root_ / "started")) << "the child never flushed";
    // The varied delay lets the kill land at different points of a flush; the fixed seed repeats
    // the same delays on each run.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 40)(rng)));
    kill(pid, SIGKILL);
    // Reaping the child first guarantees that it no longer writes while the save is read below.
    int status = waitChild(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

    Save::forgetLoaded();
    Save s;
    ASSERT_TRUE(s.bind("big"));
    ASSERT_TRUE(messages_.empty()) << messages_.front();
    // A missing or non-numeric round falls back to -1 and fails the next check.
    std::int64_t round = s.data.get("round").asInt(-1);
    ASSERT_GE(round, 1);
    std::string payload = s.data.get("payload").asString();
    ASSERT_EQ(payload.size(), size_t(3) << 20);
    // For round 27 the letter is 'a' + 1, so a character other than 'b' would mean the payload and
    // the round number come from different flushes.
    EXPECT_EQ(payload.find_first_not_of(static_cast<char>('a' + round % 26)), std::string::npos);
  }
  for (const auto& e : fs::directory_iterator(root_))
    EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
}

TEST_F(SaveTest, FailedFlushKeepsTheOldFile) {
  Save s;
  ASSERT_TRUE(s.bind("settings"));
  s.data.set("a", 1);
  ASSERT_TRUE(s.flush());
  std::string before = readFile(root_ / "settings.json");
  fs::create_directories(kit::temporaryPathFor((root_ / "settings.json").string()));  // the temporary file cannot be created
  s.data.set("a", 2);
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(readFile(root_ / "settings.json"), before);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("previous save is kept"), std::string::npos) << messages_[0];
  fs::remove(kit::temporaryPathFor((root_ / "settings.json").string()));
  // Nothing is set again after the failure, so this flush succeeds in storing 2 only if the failed
  // one left the change pending in memory.
  EXPECT_TRUE(s.flush());
  Save::forgetLoaded();
  Save again;
  ASSERT_TRUE(again.bind("settings"));
  EXPECT_EQ(again.data.get("a").asInt(), 2);
}

TEST_F(SaveTest, UnreadableSavesAreMovedAsideNeverDeleted) {
  // Each pair is the file's text and a description of its defect; a null description marks text
  // that has to load.
  const std::pair<const char*, const char*> cases[] = {
      {"{\"volume\": 0.5,", "cut short"},
      {"[1, 2]", "not a record"},
      {"\xEF\xBB\xBF{\"ok\": true}", nullptr},  // a BOM is fine
  };
  int moved = 0;
  for (const auto& [text, what] : cases) {
    SCOPED_TRACE(text);
    messages_.clear();
    writeFile(root_ / "f" / "slot.json", text);
    Save::forgetLoaded();
    Save s;
    ASSERT_TRUE(s.bind("slot", "f"));
    ASSERT_TRUE(s.data.isMap());
    if (!what) {
      EXPECT_TRUE(s.data.get("ok").asBool());
      EXPECT_TRUE(messages_.empty());
      continue;
    }
    ++moved;
    EXPECT_EQ(s.data.size(), 0u);
    ASSERT_EQ(messages_.size(), 1u) << what;
    // The first bad file is kept as corrupt-1, and because it still exists the second one becomes
    // corrupt-2.
    fs::path aside = root_ / "f" / ("slot.json.corrupt-" + std::to_string(moved));
    EXPECT_NE(messages_[0].find(aside.filename().string()), std::string::npos) << messages_[0];
    EXPECT_EQ(readFile(aside), text);
    EXPECT_FALSE(fs::exists(root_ / "f" / "slot.json"));
    s.data.set("fresh", 1);  // the game goes on with a new record
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(readFile(aside), text);
  }
  EXPECT_EQ(moved, 2);
}

TEST_F(SaveTest, BadNamesAreRefused) {
  // The name with a NUL inside is built with an explicit length of 5; without it the string would
  // end at "nul", which is an acceptable name. The last entries pair a good name with a bad
  // folder, so both arguments are covered.
  const std::pair<std::string, std::string> refused[] = {
      {"", ""},         {"a/b", ""},         {"..", ""},         {".", ""},
      {"a b", ""},      {"a\\b", ""},        {"x:y", ""},        {"na#me", ""},
      {"q?", ""},       {"semi;", ""},       {"quote'", ""},     {std::string("nul\0x", 5), ""},
      {"tab\t", ""},    {std::string(201, 'n'), ""},             {"ok", "a/b"},
      {"ok", ".."},     {"ok", "../up"},     {"ok", "/abs"},     {"ok", "c:"},
  };
  for (const auto& [name, folder] : refused) {
    SCOPED_TRACE("name \"" + name + "\" folder \"" + folder + "\"");
    Save s;
    messages_.clear();
    EXPECT_FALSE(s.bind(name, folder));
    EXPECT_FALSE(s.isBound());
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_FALSE(s.flush());
  }
  Save good;
  EXPECT_TRUE(good.bind("controls_v2", "briskoOvrel"));
  // Binds the same object to a second name without closing it first. Dots, hyphens and UTF-8 bytes
  // go into the file name unchanged.
  EXPECT_TRUE(good.bind("caf\xC3\xA9-1.2"));
  EXPECT_EQ(good.filePath(), (root_ / "caf\xC3\xA9-1.2.json").string());
  // Nothing was created outside the storage root.
  EXPECT_FALSE(fs::exists(root_.parent_path() / "up.json"));
}

TEST_F(SaveTest, SlotsAreSharedEraseAndClose) {
  Save a, b;
  ASSERT_TRUE(a.bind("shared"));
  EXPECT_TRUE(a.flush());  // an empty record with no file writes nothing
  EXPECT_FALSE(fs::exists(root_ / "shared.json"));
  a.data.set("x", 1);
  ASSERT_TRUE(b.bind("shared"));
  EXPECT_EQ(b.data.get("x").asInt(), 1);  // one record per (folder, name) in a process
  ASSERT_TRUE(b.flush());
  ASSERT_TRUE(fs::exists(root_ / "shared.json"));

  EXPECT_TRUE(a.erase());
  EXPECT_FALSE(fs::exists(root_ / "shared.json"));
  EXPECT_EQ(a.data.size(), 0u);
  EXPECT_EQ(b.data.size(), 0u);
  a.data.set("after", true);  // written after erase, and persisted
  // There is no flush after the last change, so the value read back through c below shows that
  // close wrote the record before detaching.
  a.close();
  EXPECT_FALSE(a.isBound());
  EXPECT_TRUE(a.data.isNull());
  EXPECT_FALSE(a.flush());
  EXPECT_FALSE(a.erase());
  Save::forgetLoaded();
  Save c;
  ASSERT_TRUE(c.bind("shared"));
  EXPECT_TRUE(c.data.get("after").asBool());

  // Emptying a record that has a file writes the empty record.
  c.data.erase("after");
  EXPECT_TRUE(c.flush());
  Save::forgetLoaded();
  Save d;
  ASSERT_TRUE(d.bind("shared"));
  EXPECT_EQ(d.data.size(), 0u);
  EXPECT_EQ(readFile(root_ / "shared.json"), "{}");
}
