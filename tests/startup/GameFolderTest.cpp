// Finding the game's folders from wherever the program is started.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "startup/GameFolder.h"

namespace fs = std::filesystem;
using brisko::GameFolder;

namespace {

struct Scratch {
  fs::path root = fs::temp_directory_path() / ("brisko-gamefolder-" + std::to_string(::getpid()));
  Scratch() {
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::create_directories(root / "game/assets");
    fs::create_directories(root / "other");
  }
  ~Scratch() { fs::remove_all(root); }
  std::string at(const char* name) const { return (root / name).string() + "/"; }
};

}  // namespace

TEST(GameFolder, TheFirstCandidateWithAssetsWins) {
  Scratch s;
  std::vector<std::string> looked;
  EXPECT_EQ(GameFolder::find({s.at("bin"), "", s.at("game"), s.at("other")}, &looked), s.at("game"));
  EXPECT_EQ(looked, (std::vector<std::string>{s.at("bin"), s.at("game")}));
  looked.clear();
  EXPECT_EQ(GameFolder::find({s.at("bin"), s.at("other")}, &looked), std::nullopt);
  EXPECT_EQ(looked.size(), 2u);
}

TEST(GameFolder, StartedFromAnotherFolderTheGameStillFindsItsOwn) {
  Scratch s;
  const fs::path before = fs::current_path();
  fs::current_path(s.root / "other");
  std::string message;
  const bool entered = GameFolder::enter(&message);
  const fs::path now = fs::current_path();
  fs::current_path(before);
  ASSERT_TRUE(entered) << message;
  // This test program sits in the build folder: the game folder is the source tree it was built from.
  EXPECT_TRUE(fs::is_directory(now / "assets"));
  EXPECT_TRUE(fs::is_directory(now / "src/startup"));
  EXPECT_EQ(fs::canonical(now), fs::canonical(before));
}
