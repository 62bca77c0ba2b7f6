#pragma once
// Scratch folders for tests: each one made fresh in the temporary folder under a name no other
// process or test can hold (mkdtemp), and removed with everything in it.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

// A new empty folder "<temp>/<prefix>-XXXXXX"; empty path when none can be made.
inline std::filesystem::path makeScratchFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

// Owns one scratch folder for its lifetime.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) : path_(makeScratchFolder(prefix)) {}
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
