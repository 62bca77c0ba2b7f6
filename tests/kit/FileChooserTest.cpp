// The game's own file chooser, as a player without a system dialog meets it: headless, keys only
// (and one mouse case). It lists "..", the folders, then the files the filter lets through, each
// sorted by name; it opens folders and goes up; a save proposes its name, writes the file and asks
// before replacing one; Escape cancels. A frame of it is saved as build/file-chooser.png.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/FileChooser.h"
#include "kit/FileReference.h"
#include "kit/Keyboard.h"
#include "platform/Event.h"
#include "platform/NativeFileDialog.h"
#include "support/ScriptedFileDialog.h"
#include "support/TestGame.h"

namespace fs = std::filesystem;
using kit::FileReference;
namespace Key = kit::Key;

namespace {

class FileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brisko-chooser-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    file("a.json", "{\"a\": 1}");
    file("b.txt", "b");
    // No system dialog is tried without a display; the maker tells if it were.
    savedNative = kit::FileDialogs::setNativeBackend([this] {
      ++nativeTried;
      return std::shared_ptr<kit::FileDialogBackend>();
    });
    startIn(dir);
  }
  void TearDown() override {
    kit::FileDialogs::setNativeBackend(savedNative);
    kit::FileDialogs::forgetLastFolder();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void file(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // The chooser starts in the folder of the last chosen file: choose one there first.
  void startIn(const fs::path& folder) {
    testing_support::ScriptedFileDialog scripted;
    FileReference ref;
    ref.browse();
    scripted.answerPath(folder / "x.json");
    step();
    // Never anywhere else: the saves below would land there.
    ASSERT_EQ(kit::FileDialogs::lastFolder(), folder.string());
  }
  void step(int n = 1) { game.step(1.0 / 60, n); }
  void press(int code) {
    platform::Event e;
    e.type = platform::EventType::KeyDown;
    e.keyCode = code;
    game.game->injectEvent(e);
    e.type = platform::EventType::KeyUp;
    game.game->injectEvent(e);
    step();
  }
  void type(const std::string& text) {
    platform::Event e;
    e.type = platform::EventType::TextInput;
    e.text = text;
    game.game->injectEvent(e);
    step();
  }
  void listen(FileReference& ref) {
    for (const char* type : {"select", "cancel", "complete", "ioError"})
      ref.addEventListener(type, [this](const kit::FileEvent& e) { heard.push_back(e.type); });
  }
  fs::path dir;
  int nativeTried = 0;
  std::function<std::shared_ptr<kit::FileDialogBackend>()> savedNative;
  std::vector<std::string> heard;
  testing_support::TestGame game;
};

TEST_F(FileChooserTest, KeysOnlyBrowseListsFoldersThenJsonFilesAndSelectsOne) {
  FileReference ref;
  listen(ref);
  ASSERT_TRUE(ref.browse({kit::FileFilter("JSON", "json")}));
  EXPECT_EQ(nativeTried, 0) << "no display: the game's own chooser";
  // What the player sees: "..", "sub/", "a.json" (b.txt filtered out).
  game.draw();
  if (const char* out = std::getenv("BRISKO_BINARY_DIR")) {
    EXPECT_TRUE(game.game->captureToPng(std::string(out) + "/file-chooser.png"));
  }
  press(Key::DOWN);
  press(Key::DOWN);
  press(Key::ENTER);
  step();
  EXPECT_EQ(heard, std::vector<std::string>{"select"});
  EXPECT_EQ(ref.name(), "a.json");
  EXPECT_EQ(ref.path(), (dir / "a.json").string());
  EXPECT_FALSE(kit::FileDialogs::pending());
}

TEST_F(FileChooserTest, ASaveProposingItsNameWritesItAndAsksBeforeReplacing) {
  FileReference ref;
  listen(ref);
  ASSERT_TRUE(ref.save("{\n\t\"x\": 1\n}", "dad.json"));
  press(Key::ENTER);
  step();
  EXPECT_EQ(heard, std::vector<std::string>{"complete"});
  EXPECT_EQ(read(dir / "dad.json"), "{\n\t\"x\": 1\n}");

  // Again: the file is there, so it asks. No keeps the chooser open, yes replaces.
  ASSERT_TRUE(ref.save("second", "dad.json"));
  press(Key::ENTER);
  EXPECT_TRUE(kit::FileDialogs::pending()) << "the question waits";
  game.draw();
  if (const char* out = std::getenv("BRISKO_BINARY_DIR")) {
    EXPECT_TRUE(game.game->captureToPng(std::string(out) + "/file-chooser-save.png"));
  }
  press(Key::N);
  EXPECT_TRUE(kit::FileDialogs::pending());
  EXPECT_EQ(read(dir / "dad.json"), "{\n\t\"x\": 1\n}");
  press(Key::ENTER);
  press(Key::Y);
  step();
  EXPECT_EQ(heard, (std::vector<std::string>{"complete", "complete"}));
  EXPECT_EQ(read(dir / "dad.json"), "second");

  // A typed name: Backspace edits it; Escape cancels without writing.
  ASSERT_TRUE(ref.save("third", "dad.json"));
  for (int i = 0; i < 8; ++i) press(Key::BACKSPACE);
  type("mom.json");
  press(Key::ESCAPE);
  step();
  EXPECT_EQ(heard.back(), "cancel");
  EXPECT_FALSE(fs::exists(dir / "mom.json"));
  ASSERT_TRUE(ref.save("third", "dad.json"));
  for (int i = 0; i < 8; ++i) press(Key::BACKSPACE);
  type("mom.json");
  press(Key::ENTER);
  step();
  EXPECT_EQ(heard.back(), "complete");
  EXPECT_EQ(read(dir / "mom.json"), "third");
}

// The listing itself: filter in any case, hidden entries left out, folders first, each sorted by
// name regardless of case; "..", Backspace and Enter move between folders.
TEST_F(FileChooserTest, ListingOrderFilterAndFolders) {
  fs::create_directories(dir / "Zed");
  fs::create_directories(dir / "alpha");
  fs::create_directories(dir / ".git");
  file("B.JSON", "{}");
  file(".hidden.json", "{}");
  file("c.jsonx", "{}");
  kit::FileChooser c;
  kit::FileDialogRequest r;
  r.filters = {kit::FileFilter("JSON", "json")};
  r.startFolder = dir.string();
  ASSERT_TRUE(c.open(r));
  std::vector<std::string> shown;
  for (auto& e : c.entries()) shown.push_back(e.label);
  EXPECT_EQ(shown, (std::vector<std::string>{"..", "alpha/", "sub/", "Zed/", "a.json", "B.JSON"}));

  auto key = [&](int code) {
    platform::Event e;
    e.type = platform::EventType::KeyDown;
    e.keyCode = code;
    c.handleEvent(e);
  };
  key(Key::DOWN);
  key(Key::DOWN);
  key(Key::ENTER);  // into sub/
  EXPECT_EQ(c.folder(), (dir / "sub").string());
  EXPECT_EQ(c.entries().size(), 1u) << "only ..";
  key(Key::ENTER);  // .. back up
  EXPECT_EQ(c.folder(), dir.string());
  key(Key::BACKSPACE);  // up once more
  EXPECT_EQ(c.folder(), dir.parent_path().string());
  key(Key::ESCAPE);
  EXPECT_EQ(c.poll().kind, kit::FileDialogAnswer::Kind::Cancel);
  // A folder that cannot be read keeps the listing and says why.
  kit::FileChooser d;
  r.startFolder = (dir / "missing").string();
  ASSERT_TRUE(d.open(r));
  EXPECT_FALSE(d.enter((dir / "missing").string()));
  EXPECT_NE(d.status().find("cannot open"), std::string::npos) << d.status();
}

TEST_F(FileChooserTest, ClickSelectsASecondClickOpens) {
  kit::FileChooser c;
  kit::FileDialogRequest r;
  r.filters = {kit::FileFilter("JSON", "json")};
  r.startFolder = dir.string();
  ASSERT_TRUE(c.open(r));
  // Rows start 76 px below the panel top (6 % of the height) and are 26 px apart.
  const int x = 400, rowY = static_cast<int>(720 * 0.06) + 76 + 2 * 26 + 10;  // the third row: a.json
  platform::Event e;
  e.type = platform::EventType::MouseDown;
  e.button = platform::MouseLeft;
  e.x = x;
  e.y = rowY;
  c.handleEvent(e);
  EXPECT_EQ(c.selected(), 2);
  EXPECT_EQ(c.poll().kind, kit::FileDialogAnswer::Kind::Open);
  c.handleEvent(e);
  auto a = c.poll();
  EXPECT_EQ(a.kind, kit::FileDialogAnswer::Kind::Path);
  EXPECT_EQ(a.path, (dir / "a.json").string());
}

}  // namespace

namespace {

TEST(NativeFileDialog, StartingTheToolkitKeepsNumbersWithTheirPointAndFiltersTakeAnyCase) {
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  platform::NativeFileDialog::startToolkit();  // without a display it does not start; the locale is kept either way
  ::unsetenv("LC_ALL");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  EXPECT_STREQ(text, "1.5");
  struct Case {
    const char* extension;
    const char* pattern;
  } cases[] = {{"json", "*.[jJ][sS][oO][nN]"}, {"mp4", "*.[mM][pP]4"}, {"", ""}, {"a*b", ""}, {"[x]", ""}};
  for (const Case& c : cases) EXPECT_EQ(platform::NativeFileDialog::anyCasePattern(c.extension), c.pattern) << c.extension;
}

}  // namespace
