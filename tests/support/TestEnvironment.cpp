// Every test program runs headless, with saves kept inside the build folder: set before anything
// else starts (a static initialiser of the test program itself).
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string home = std::string(BRISKO_TEST_BINARY_DIR) + "/test-home";
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("BRISKO_SOURCE_DIR", BRISKO_TEST_SOURCE_DIR, 0);
    setenv("BRISKO_BINARY_DIR", BRISKO_TEST_BINARY_DIR, 0);
  }
};

const TestEnvironment environment;

}  // namespace
