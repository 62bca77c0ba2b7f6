// Data files past their size bound are refused from the size the file system gives, before any of
// them is read: a mod's 200 MB chart never lands in memory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "core/Song.h"
#include "core/WeekData.h"
#include "kit/Log.h"
#include "kit/Save.h"
#include "platform/Image.h"

using brisko::Paths;
namespace fs = std::filesystem;

namespace {

// Bytes this process has read from files so far (Linux); -1 where unknown.
long long bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

class DataFileSize : public core_tests::ScratchRootTest {
 protected:
  // A file of `bytes` bytes that takes no room on the disk (a hole).
  void huge(const std::string& path, uintmax_t bytes) {
    fs::path p = root_ / path;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << "{";
    fs::resize_file(p, bytes);
  }

};

}  // namespace

TEST_F(DataFileSize, FilesPastTheBoundAreRefusedUnread) {
  constexpr uintmax_t k200MB = 200ull << 20;
  struct Case {
    const char* file;
    std::function<bool()> loads;  // true when the reader took the file
  };
  const Case cases[] = {
      {"mods/data/huge/huge.json", [] { return brisko::Song::loadFromJson("huge", "huge") != nullptr; }},
      {"mods/weeks/huge.json", [] { return brisko::WeekData::getWeekFile("mods/weeks/huge.json").has_value(); }},
      {"mods/data/huge.txt", [] { return !brisko::CoolUtil::coolTextFile("mods/data/huge.txt").empty(); }},
      {"mods/images/huge.xml", [] { return Paths::sparrowFrames("huge") != nullptr; }},
      {"mods/images/big.png",
       [this] {
         platform::ImageData image;
         std::string error;
         bool ok = platform::loadImageFile((root_ / "mods/images/big.png").string(), image, error);
         if (!ok) kit::logMessage(error);
         return ok;
       }},
      {"saves/huge.json",
       [this] {
         std::string savedRoot = kit::Save::storageRoot();
         kit::Save::setStorageRoot((root_ / "saves").string());
         kit::Save::forgetLoaded();
         kit::Save s;
         bool took = s.bind("huge") && s.data.size() > 0;
         kit::Save::forgetLoaded();
         kit::Save::setStorageRoot(savedRoot);
         return took;
       }},
  };
  const long long before = bytesRead();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    huge(c.file, std::string(c.file).ends_with(".png") ? 2 * k200MB : k200MB);
    messages_.clear();
    EXPECT_FALSE(c.loads());
    bool said = false;
    for (const auto& m : messages_) said = said || m.find("too large") != std::string::npos;
    EXPECT_TRUE(said) << "a clear line says why";
  }
  if (before >= 0) EXPECT_LT(bytesRead() - before, 1ll << 20) << "the files were read";
  EXPECT_TRUE(fs::exists(root_ / "saves/huge.json")) << "an oversized save is left where it is";
}
