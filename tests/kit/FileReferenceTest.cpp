// The file dialogs as a screen meets them: answers arrive as events at the start of a later step,
// never inside the call and in the order they came; one dialog at a time; the screens below hear
// no input while one is open; a save writes the text whole or keeps the old file and says why.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/FileReference.h"
#include "kit/Files.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Log.h"
#include "kit/Mouse.h"
#include "platform/Event.h"
#include "support/FilePermissions.h"
#include "support/ScriptedFileDialog.h"
#include "support/TestGame.h"

namespace fs = std::filesystem;
using kit::FileReference;
using testing_support::ScriptedFileDialog;

namespace {

// Collects the events of several references in one list, so a test can check the order between
// references and not just within one. The listeners hold a pointer to this object, so it must stay
// in place for as long as events can still reach them.
struct Heard {
  std::vector<std::string> events;  // "<who>:<type>"
  // Adds one listener for each of the four event types, so an unexpected type shows up in the list
  // as well. The label is copied into each listener; a select heard by "first" is stored as
  // "first:select".
  void listen(FileReference& ref, const std::string& who) {
    for (const char* type : {"select", "cancel", "complete", "ioError"})
      ref.addEventListener(type, [this, who](const kit::FileEvent& e) { events.push_back(who + ":" + e.type); });
  }
};

struct CountingState : kit::State {
  int updates = 0;
  // Counts first, then runs the base update so the screen still behaves as an ordinary state.
  void update(double elapsed) override {
    ++updates;
    kit::State::update(elapsed);
  }
};

// The members are built in the order they are declared: the screen exists before the game whose
// factory hands it out, and the dialog comes last. They are destroyed the other way round, so the
// dialog goes before the game.
class FileDialogsTest : public ::testing::Test {
 protected:
  // Runs after the game and the dialog have been built, so messages logged while building them are
  // not in the log. The process id and test name keep the folders of parallel runs apart, and a
  // leftover folder is cleared first.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brisko-dialogs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    kit::setLogSink([this](const std::string& m) { log.push_back(m); });
  }
  void TearDown() override {
    // The sink points into this fixture, so it is taken out before the fixture is destroyed.
    kit::setLogSink(nullptr);
    std::error_code ec;
    // A test may have taken away the right to write in the folder, and without that right its
    // entries cannot be removed. The error code keeps a failed clean-up from throwing.
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  // Reads in binary, so line ends are compared as they were written. A file that cannot be opened
  // reads as an empty string.
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  void step(int n = 1) { game.step(1.0 / 60, n); }

  fs::path dir;
  std::vector<std::string> log;
  std::shared_ptr<CountingState> screen = std::make_shared<CountingState>();
  // The factory returns the fixture's own screen, so the tests can read the update count of the
  // very state the game runs.
  testing_support::TestGame game{[this] { return screen; }, false};
  ScriptedFileDialog dialog;
};

TEST(FileFilters, ExtensionsInAnyCaseAndPlainNames) {
  const kit::FileFilter json("JSON", "json");
  // The extension must follow the last dot and have something before that dot: "d.json.txt" ends
  // in txt, "f_json" has no dot, and ".json" has no name in front.
  struct Case {
    const char* name;
    bool passes;
  } files[] = {{"a.json", true}, {"B.JSON", true}, {"c.Json", true}, {"json", false},
               {".json", false}, {"d.json.txt", false}, {"e.jsonx", false}, {"f_json", false}};
  for (const Case& c : files) EXPECT_EQ(json.matches(c.name), c.passes) << c.name;
  EXPECT_TRUE(kit::FileFilter("Any", "*").matches("x.bin"));
  // One filter can hold several patterns, separated by a semicolon with or without a space after
  // it, and the pattern's own case does not matter either: "a.json" passes through "*.JSON".
  const kit::FileFilter two("Text", "*.txt; *.JSON");
  EXPECT_TRUE(two.matches("a.json"));
  EXPECT_TRUE(two.matches("a.TXT"));
  EXPECT_FALSE(two.matches("a.png"));
  // An empty filter list lets every name through, while a list with entries refuses a name that
  // none of them matches.
  EXPECT_TRUE(kit::passesFilters({}, "anything"));
  EXPECT_FALSE(kit::passesFilters({json}, "b.txt"));

  // Separators and control characters are dropped, not replaced, and leading dots go too, so
  // "../../etc/passwd" ends as "etcpasswd". The limit is 255 bytes: 254 letters and a two-byte
  // character make 256, and cutting at 255 would split that character, so all of it goes.
  struct Named {
    std::string proposed, plain;
  } names[] = {
      {"dad.json", "dad.json"},
      {"../../etc/passwd", "etcpasswd"},
      {"..\\mods\\x.json", "modsx.json"},
      {".hidden.json", "hidden.json"},
      {"line\nbreak\t\x7f.json", "linebreak.json"},
      {"week 1 (remix).json", "week 1 (remix).json"},
      {std::string(300, 'a'), std::string(255, 'a')},
      {std::string(254, 'a') + "\xc3\xa9", std::string(254, 'a')},  // never half a character
  };
  for (const Named& n : names) EXPECT_EQ(kit::plainFileName(n.proposed), n.plain) << n.proposed;
}

TEST_F(FileDialogsTest, AnswersArriveAtTheStartOfALaterStepInOrder) {
  FileReference first, second;
  Heard heard;
  heard.listen(first, "first");
  heard.listen(second, "second");
  EXPECT_TRUE(first.browse({kit::FileFilter("JSON", "json")}));
  EXPECT_TRUE(first.pending());
  // Another request while one is pending opens nothing and hears "cancel", later.
  EXPECT_FALSE(second.save("{}", "dad.json"));
  EXPECT_TRUE(heard.events.empty()) << "never inside the call";
  // The refused save never reached the dialog; only the browse did.
  ASSERT_EQ(dialog.requests().size(), 1u);
  EXPECT_EQ(dialog.requests()[0].kind, kit::FileDialogRequest::Kind::Browse);
  ASSERT_EQ(dialog.requests()[0].filters.size(), 1u);
  EXPECT_EQ(dialog.requests()[0].filters[0].description, "JSON");
  EXPECT_EQ(dialog.requests()[0].filters[0].extension, "json");

  // No such file is on the disk: a browse reports the chosen path without needing the file to
  // exist.
  dialog.answerPath(dir / "week1.json");
  step();
  // The refused save queued its cancel before the dialog was answered, so it is heard first
  // although its request came second.
  EXPECT_EQ(heard.events, (std::vector<std::string>{"second:cancel", "first:select"}));
  EXPECT_EQ(first.name(), "week1.json");
  EXPECT_EQ(first.path(), (dir / "week1.json").string());
  EXPECT_FALSE(first.pending());
  EXPECT_EQ(kit::FileDialogs::lastFolder(), dir.string());
  EXPECT_EQ(dialog.requests()[0].startFolder, "mods/") << "no folder chosen yet, no current mod";

  // The next dialog starts where the last file was chosen.
  EXPECT_TRUE(second.browse());
  EXPECT_EQ(dialog.requests().back().startFolder, dir.string());
  dialog.answerCancel();
  step();
  EXPECT_EQ(heard.events.back(), "second:cancel");
  // This time the answer is set before the dialog is opened, and the event is looked for after the
  // step as before.
  dialog.answerError("disk on fire");
  EXPECT_TRUE(second.browse());
  step();
  EXPECT_EQ(heard.events.back(), "second:ioError");
  step(3);
  // The four are second:cancel, first:select, second:cancel and second:ioError; the three further
  // steps add none.
  EXPECT_EQ(heard.events.size(), 4u) << "each answer is heard once";
}

TEST_F(FileDialogsTest, RemovedListenersAndWithdrawnDialogsHearNothing) {
  FileReference ref;
  std::vector<std::string> heard;
  // The number returned here is what removeEventListener needs to find this one listener again.
  const int select = ref.addEventListener("select", [&](const kit::FileEvent&) { heard.push_back("select"); });
  ref.addEventListener("cancel", [&](const kit::FileEvent&) { heard.push_back("cancel"); });
  ref.browse();
  dialog.answerPath(dir / "a.json");
  // The answer has been given but not yet delivered, so removal must still take effect. The cancel
  // listener stays, which shows that the answer does not turn into a cancel either.
  ref.removeEventListener("select", select);
  EXPECT_FALSE(ref.hasEventListener("select"));
  step();
  EXPECT_TRUE(heard.empty());

  // A reference that goes away takes its dialog with it; the next one opens.
  {
    // Held by pointer so that the reference can be destroyed at a chosen moment, while its dialog
    // is still open.
    auto gone = std::make_unique<FileReference>();
    gone->addEventListener("select", [&](const kit::FileEvent&) { heard.push_back("gone"); });
    gone->browse();
    EXPECT_TRUE(kit::FileDialogs::pending());
    gone.reset();
    EXPECT_FALSE(kit::FileDialogs::pending());
    EXPECT_EQ(dialog.closedWithoutAnswer(), 1);
  }
  step();
  EXPECT_TRUE(heard.empty()) << "no earlier listener fires";

  // A screen switch withdraws the pending dialog; nothing reaches the new screen's document.
  ref.addEventListener("select", [&](const kit::FileEvent&) { heard.push_back("select"); });
  // The cancel listener from the start of the test is still attached, so the empty list below
  // shows that the switch sends neither a select nor a cancel.
  EXPECT_TRUE(ref.browse());
  kit::G::switchState(std::make_shared<kit::State>());
  step();
  EXPECT_FALSE(kit::FileDialogs::pending());
  dialog.answerPath(dir / "late.json");
  step(2);
  EXPECT_TRUE(heard.empty());
}

TEST_F(FileDialogsTest, TheScreenBelowHearsNoInputWhileADialogIsOpen) {
  auto key = [](bool down, int code) {
    platform::Event e;
    e.type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
    e.keyCode = code;
    return e;
  };
  platform::Event wheel;
  wheel.type = platform::EventType::MouseWheel;
  wheel.value = 1;
  platform::Event click;
  click.type = platform::EventType::MouseDown;
  click.button = platform::MouseLeft;

  FileReference ref;
  ASSERT_TRUE(ref.browse());
  // Taken with the dialog already open, so a higher count later can only come from updates made
  // while it is showing.
  const int before = screen->updates;
  game.game->injectEvent(key(true, kit::Key::A));
  game.game->injectEvent(wheel);
  game.game->injectEvent(click);
  step();
  EXPECT_GT(screen->updates, before) << "the screen goes on";
  EXPECT_FALSE(kit::G::keys().pressed(kit::Key::A));
  EXPECT_FALSE(kit::G::mouse().pressed());
  EXPECT_EQ(kit::G::mouse().wheel, 0);

  dialog.answerCancel();
  step();
  EXPECT_FALSE(kit::FileDialogs::pending());
  // The same key goes down again with no release in between; the press swallowed earlier must not
  // stop this one from counting as new.
  game.game->injectEvent(key(true, kit::Key::A));
  step();
  EXPECT_TRUE(kit::G::keys().justPressed(kit::Key::A)) << "input comes back with the dialog gone";
}

TEST_F(FileDialogsTest, ASaveWritesTheTextUnderAPlainNameAndTellsComplete) {
  FileReference ref;
  Heard heard;
  heard.listen(ref, "ref");
  // The text holds line breaks and a tab so that a change to white space would show, both in the
  // request and in the file.
  ASSERT_TRUE(ref.save("{\n\t\"a\": 1\n}", "../dad.json"));
  ASSERT_EQ(dialog.requests().size(), 1u);
  EXPECT_EQ(dialog.requests()[0].kind, kit::FileDialogRequest::Kind::Save);
  EXPECT_EQ(dialog.requests()[0].proposedName, "dad.json");
  EXPECT_EQ(dialog.requests()[0].text, "{\n\t\"a\": 1\n}");
  dialog.answerPath(dir / "dad.json");
  step();
  EXPECT_EQ(heard.events, (std::vector<std::string>{"ref:complete"}));
  EXPECT_EQ(read(dir / "dad.json"), "{\n\t\"a\": 1\n}");
  EXPECT_EQ(ref.name(), "dad.json");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "dad.json").c_str(), &st), 0);
  // 0044 is the read bit for the group and for others; one of them is enough to pass.
  EXPECT_NE(st.st_mode & 0044, 0u) << "a new file others may read, not a save's 0600";
}

// A mod's file that is a link to a file outside the game's folders: saving there from an editor
// replaces the link with the saved file and leaves the outside file as it was.
TEST_F(FileDialogsTest, ASaveAnsweredWithALinkReplacesTheLinkNotItsTarget) {
  fs::create_directories(dir / "outside");
  fs::create_directories(dir / "mods" / "evil" / "weeks");
  const fs::path victim = dir / "outside" / "bashrc";
  ASSERT_TRUE(kit::writeFileAtomically(victim.string(), "precious"));
  const fs::path link = dir / "mods" / "evil" / "weeks" / "week1.json";
  fs::create_symlink(victim, link);
  FileReference ref;
  Heard heard;
  heard.listen(ref, "ref");
  ASSERT_TRUE(ref.save("{\"weekName\": \"x\"}", "week1.json"));
  dialog.answerPath(link);
  step();
  EXPECT_EQ(heard.events, (std::vector<std::string>{"ref:complete"}));
  // Writing through the link would have put the new text here.
  EXPECT_EQ(read(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(link));
  // Reading follows links, so this proves the text is in the link's own place only together with
  // the check above that no link is left.
  EXPECT_EQ(read(link), "{\"weekName\": \"x\"}");
}

TEST_F(FileDialogsTest, AFailedWriteKeepsTheOldFileAndIsToldOnceWithPathAndReason) {
  const fs::path file = dir / "dad.json";
  ASSERT_TRUE(kit::writeFileAtomically(file.string(), "old"));
  // The old file stays writable itself, but no new entry can be made in the folder, and the atomic
  // write needs one for its temporary file.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  testing_support::PermissionsEnforced enforced;
  // A process that ignores permission bits, such as one run by root, would write successfully and
  // the checks below would not apply.
  if (!enforced.active()) GTEST_SKIP() << "permissions cannot be enforced here";
  FileReference ref;
  std::vector<std::string> errors;
  ref.addEventListener("ioError", [&](const kit::FileEvent& e) { errors.push_back(e.text); });
  // Goes into the same list as the errors, so the count of one below also rules out a false
  // complete.
  ref.addEventListener("complete", [&](const kit::FileEvent&) { errors.push_back("complete?"); });
  ASSERT_TRUE(ref.save("new", "dad.json"));
  dialog.answerPath(file);
  // Cleared after the answer is set, so that only messages from the steps are counted.
  log.clear();
  step(3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  // The first letter is left out so that either case of it matches.
  EXPECT_NE(errors[0].find("ermission"), std::string::npos) << errors[0];
  ASSERT_EQ(log.size(), 1u) << "told once";
  EXPECT_NE(log[0].find(file.string()), std::string::npos) << log[0];
  EXPECT_EQ(read(file), "old");
  EXPECT_FALSE(fs::exists(kit::temporaryPathFor(file.string())));
  // A failed save does not give the reference the name of the chosen file.
  EXPECT_TRUE(ref.name().empty());
}

TEST_F(FileDialogsTest, AnswersArriveWhileTheGamePausesForLostFocus) {
  // The system's dialog takes the focus from the game's window; the game pauses, the dialog is
  // still asked every frame and its answer delivered.
  FileReference ref;
  Heard heard;
  heard.listen(ref, "ref");
  ASSERT_TRUE(ref.browse());
  game.game->setFocused(false);
  // Read after the focus is lost, so a single update during the pause would break the equality
  // below.
  const int updates = screen->updates;
  dialog.answerPath(dir / "a.json");
  game.game->frame(1000.0 / 60);
  EXPECT_EQ(heard.events, std::vector<std::string>{"ref:select"});
  EXPECT_EQ(screen->updates, updates) << "the game itself stays paused";
  game.game->setFocused(true);
}

}  // namespace
