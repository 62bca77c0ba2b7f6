// Whole files written atomically: the new text or the old one, never half; a failed write keeps the
// old bytes, says why and leaves no temporary file behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kit/Files.h"

namespace fs = std::filesystem;

namespace {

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
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  fs::path dir;
};

TEST_F(FilesTest, WritesTheWholeTextAsItStands) {
  const std::string file = (dir / "list.txt").string();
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
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  EXPECT_EQ(read(file), "old");
  fs::remove(kit::temporaryPathFor(file));
  // The rename cannot replace the target (a folder stands there): the temporary file goes.
  const std::string folder = (dir / "taken").string();
  fs::create_directories(fs::path(folder) / "inside");
  error.clear();
  EXPECT_FALSE(kit::writeFileAtomically(folder, "new", &error));
  EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(kit::temporaryPathFor(folder)));
  EXPECT_TRUE(fs::is_directory(folder));
  // A folder that may not be written (unless the tests run with every right).
  if (::geteuid() != 0) {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(kit::writeFileAtomically(file, "new", &error));
    EXPECT_EQ(read(file), "old");
  }
}

}  // namespace
