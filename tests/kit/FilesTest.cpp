// Whole files written atomically: the new text or the old one, never half; a failed write keeps the
// old bytes, says why and leaves no temporary file behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kit/Files.h"
#include "support/FilePermissions.h"
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own, named after the process and the test, and removes it
// afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("brisko-files-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // Two of the tests leave the folder without its write right; it must come back before the
    // contents can be deleted.
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  // A missing file reads as empty, so a check for empty text does not prove that the file exists.
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  fs::path dir;
};

TEST_F(FilesTest, WritesTheWholeTextAsItStands) {
  const std::string file = (dir / "list.txt").string();
  // All three go to the same path, so the later ones replace a file. The empty text must leave
  // nothing of "A|1\nB|0" behind, and the last one shows that a carriage return is kept.
  for (const std::string& text : {std::string("A|1\nB|0"), std::string(), std::string("x\r\ny")}) {
    std::string error;
    ASSERT_TRUE(kit::writeFileAtomically(file, text, &error)) << error;
    EXPECT_EQ(read(file), text);
  }
  EXPECT_FALSE(fs::exists(kit::temporaryPathFor(file)));
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldBytesAndLeavesNoTemporaryFile) {
  const std::string file = (dir / "list.txt").string();
  ASSERT_TRUE(kit::writeFileAtomically(file, "old"));
  // The temporary file cannot be made (its place is taken).
  fs::create_directories(kit::temporaryPathFor(file));
  std::string error;
  EXPECT_FALSE(kit::writeFileAtomically(file, "new", &error));
  // The wording tells which stage failed: "cannot create" for the temporary file, "cannot replace"
  // for the rename.
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  EXPECT_EQ(read(file), "old");
  // Must go before the last case, which writes to the same file; otherwise that write would fail
  // because the place is taken and not because of the folder's rights.
  fs::remove(kit::temporaryPathFor(file));
  // The rename cannot replace the target (a folder stands there): the temporary file goes.
  const std::string folder = (dir / "taken").string();
  fs::create_directories(fs::path(folder) / "inside");
  // Emptied so that the message of the earlier failure cannot satisfy the next check.
  error.clear();
  EXPECT_FALSE(kit::writeFileAtomically(folder, "new", &error));
  EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
  // Here the temporary file was made before the rename failed, so the writer has to delete it
  // itself.
  EXPECT_FALSE(fs::exists(kit::temporaryPathFor(folder)));
  EXPECT_TRUE(fs::is_directory(folder));
  // A folder that may not be written (unless the tests run with every right).
  if (::geteuid() != 0) {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(kit::writeFileAtomically(file, "new", &error));
    EXPECT_EQ(read(file), "old");
  }
}

// Keeps the permission, set-id and sticky bits and drops the file type. It follows links, so for a
// link it gives the mode of the target. If the file cannot be examined the result is 0.
mode_t modeOf(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// The mask can only be read by setting another one, so it is changed for a moment and put back. It
// belongs to the whole process: a file made by another thread in between would get 022.
mode_t currentUmask() {
  mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

TEST_F(FilesTest, ANewFileGetsItsModeAReplacedOneKeepsIts) {
  struct Case {
    const char* what;
    kit::NewFileMode mode;
    int existing;  // -1: no file yet
    mode_t expected;
  };
  // With a mask of 022 this is 0666 without the write bits of group and others, 0644.
  const mode_t shared = 0666 & ~currentUmask();
  const Case cases[] = {
      {"new file, as any program makes one", kit::NewFileMode::Shared, -1, shared},
      {"new save, the owner's only", kit::NewFileMode::Private, -1, 0600},
      {"replaced file keeps its mode", kit::NewFileMode::Shared, 0640, 0640},
      {"replaced save keeps its mode too", kit::NewFileMode::Private, 0604, 0604},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / "f.json";
    // Without this the second case would find the first one's file and keep its mode instead of
    // making a new one with 0600. Removing a file that is not there is no error.
    fs::remove(file);
    // The mode is set with chmod because the process's mask does not apply to it, so the file has
    // exactly the mode of the case. For 0604 the private mode must not take the others' read bit
    // away.
    if (c.existing >= 0) {
      ASSERT_TRUE(kit::writeFileAtomically(file.string(), "old"));
      ::chmod(file.c_str(), static_cast<mode_t>(c.existing));
    }
    std::string error;
    ASSERT_TRUE(kit::writeFileAtomically(file.string(), "new", &error, c.mode)) << c.what << ": " << error;
    EXPECT_EQ(read(file), "new") << c.what;
    EXPECT_EQ(modeOf(file), c.expected) << c.what << std::oct << " got " << modeOf(file);
  }
}

TEST_F(FilesTest, ALinkIsWrittenThroughAndStaysALink) {
  fs::create_directories(dir / "real");
  const fs::path real = dir / "real" / "week.json";
  ASSERT_TRUE(kit::writeFileAtomically(real.string(), "old"));
  ::chmod(real.c_str(), 0640);
  const fs::path link = dir / "week.json";
  // The target is relative, so it must be resolved from the folder of the link and not from the
  // working directory.
  fs::create_symlink(fs::path("real") / "week.json", link);
  std::string error;
  ASSERT_TRUE(kit::writeFileAtomically(link.string(), "new", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read(real), "new");
  // The mode kept is that of the file behind the link, although the path given was the link's.
  EXPECT_EQ(modeOf(real), 0640u);
  // A link whose file is not there yet: the file is made where it points.
  const fs::path dangling = dir / "later.json";
  // The folder "real" exists and only the file in it is missing, so the write has a place to put
  // it.
  fs::create_symlink(fs::path("real") / "later.json", dangling);
  ASSERT_TRUE(kit::writeFileAtomically(dangling.string(), "made", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(read(dir / "real" / "later.json"), "made");
  // A loop of links is refused, nothing is written.
  fs::create_symlink("loop-b", dir / "loop-a");
  // Each link names the other, so following them never arrives at a file.
  fs::create_symlink("loop-a", dir / "loop-b");
  EXPECT_FALSE(kit::writeFileAtomically((dir / "loop-a").string(), "x", &error));
  EXPECT_NE(error.find("links"), std::string::npos) << error;
}

// With Replace the link itself is the thing overwritten. What it points to is neither written nor
// created, in contrast to the default, which follows the link.
TEST_F(FilesTest, ALinkReplacedOnRequestLeavesWhatItNamedAlone) {
  fs::create_directories(dir / "outside");
  const fs::path victim = dir / "outside" / "victim.txt";
  ASSERT_TRUE(kit::writeFileAtomically(victim.string(), "precious"));
  ::chmod(victim.c_str(), 0640);
  const fs::path link = dir / "week1.json";
  fs::create_symlink(victim, link);
  std::string error;
  ASSERT_TRUE(kit::writeFileAtomically(link.string(), "saved", &error, kit::NewFileMode::Shared,
                                       kit::LinkAtPath::Replace))
      << error;
  // Checked on the entry itself, since the regular-file test on the next line follows links and
  // would also pass for a link to the victim.
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_regular_file(link));
  EXPECT_EQ(read(link), "saved");
  EXPECT_EQ(read(victim), "precious");
  EXPECT_EQ(modeOf(victim), 0640u);
  EXPECT_NE(modeOf(link) & 0044, 0u) << "a new shared file, not the target's mode";
  // A dangling link is replaced too, nothing is made where it pointed.
  const fs::path dangling = dir / "later.json";
  fs::create_symlink(dir / "outside" / "later.json", dangling);
  ASSERT_TRUE(kit::writeFileAtomically(dangling.string(), "made", &error, kit::NewFileMode::Shared,
                                       kit::LinkAtPath::Replace));
  EXPECT_FALSE(fs::is_symlink(dangling));
  EXPECT_FALSE(fs::exists(dir / "outside" / "later.json"));
  // A plain file is replaced as ever, keeping its mode.
  ::chmod(link.c_str(), 0600);
  // Replace makes a difference only for links. For this plain file the existing 0600 wins over the
  // shared mode asked for, as it does by default.
  ASSERT_TRUE(kit::writeFileAtomically(link.string(), "again", &error, kit::NewFileMode::Shared,
                                       kit::LinkAtPath::Replace));
  EXPECT_EQ(read(link), "again");
  EXPECT_EQ(modeOf(link), 0600u);
}

TEST_F(FilesTest, ALinkPlantedWhereTheTemporaryFileGoesIsNeverWrittenThrough) {
  const fs::path victim = dir / "victim.txt";
  ASSERT_TRUE(kit::writeFileAtomically(victim.string(), "precious"));
  const std::string file = (dir / "list.txt").string();
  ASSERT_TRUE(kit::writeFileAtomically(file, "old"));
  // The temporary path can be computed from the target's path, which lets the test occupy it
  // beforehand.
  fs::create_symlink(victim, kit::temporaryPathFor(file));
  std::string error;
  // The write fails instead of following the link or removing it, so both the victim and the old
  // file keep their text.
  EXPECT_FALSE(kit::writeFileAtomically(file, "new", &error));
  EXPECT_EQ(read(victim), "precious");
  EXPECT_EQ(read(file), "old");
  // A leftover regular file of an earlier run with this process id is replaced.
  fs::remove(kit::temporaryPathFor(file));
  { std::ofstream(kit::temporaryPathFor(file)) << "stale"; }
  // The stream above lived only inside its braces, so its text is in the file before this write
  // begins.
  ASSERT_TRUE(kit::writeFileAtomically(file, "new", &error)) << error;
  EXPECT_EQ(read(file), "new");
  EXPECT_FALSE(fs::exists(kit::temporaryPathFor(file)));
}

// The folder can still be listed and entered but takes no new entries, so the write fails at its
// first stage, making the temporary file.
TEST_F(FilesTest, AReadOnlyFolderGivesAnErrorKeepsTheOldFileAndLeavesNothing) {
  const std::string file = (dir / "dad.json").string();
  ASSERT_TRUE(kit::writeFileAtomically(file, "old"));
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  testing_support::PermissionsEnforced enforced;
  if (!enforced.active()) GTEST_SKIP() << "permissions cannot be enforced here";
  std::string error;
  EXPECT_FALSE(kit::writeFileAtomically(file, "new", &error));
  // The path named is that of the temporary file, because creating it is the step that was
  // refused.
  EXPECT_NE(error.find(kit::temporaryPathFor(file)), std::string::npos) << "names the path: " << error;
  EXPECT_NE(error.find("ermission"), std::string::npos) << "and why: " << error;
  EXPECT_EQ(read(file), "old");
  EXPECT_FALSE(fs::exists(kit::temporaryPathFor(file)));
  size_t entries = 0;
  // Counting the entries would also find a leftover under some other name than the expected
  // temporary one. Listing works because the read right was kept.
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
