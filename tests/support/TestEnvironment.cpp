// Every test program runs headless, with saves kept in a home folder of its own: set before anything
// else starts (a static initialiser of the test program itself). Under CTest every test is its own
// process, so tests running side by side never share a save. A child process a test starts keeps its
// parent's home (BRISKO_TEST_HOME), so the two see the same saves.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TestEnvironment {
  std::string ownHome;  // made by this process, removed when it ends

  TestEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string home;
    if (const char* inherited = std::getenv("BRISKO_TEST_HOME"); inherited && *inherited) {
      home = inherited;
    } else {
      const std::string parent = std::string(BRISKO_TEST_BINARY_DIR) + "/test-home";
      std::error_code ec;
      std::filesystem::create_directories(parent, ec);
      std::string pattern = parent + "/run-XXXXXX";
      if (::mkdtemp(pattern.data())) home = ownHome = pattern;
      else home = parent;
      setenv("BRISKO_TEST_HOME", home.c_str(), 1);
    }
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    // Rich presence looks for the chat client's socket here: tests never reach a real one.
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    setenv("BRISKO_SOURCE_DIR", BRISKO_TEST_SOURCE_DIR, 0);
    setenv("BRISKO_BINARY_DIR", BRISKO_TEST_BINARY_DIR, 0);
  }
  ~TestEnvironment() {
    std::error_code ec;
    if (!ownHome.empty()) std::filesystem::remove_all(ownHome, ec);
  }
};

const TestEnvironment environment;

}  // namespace
