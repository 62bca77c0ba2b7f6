// Every test program runs headless, with saves kept in a home folder of its own: set before anything
// else starts (a static initialiser of the test program itself). Under CTest every test is its own
// process, so tests running side by side never share a save. A child process a test starts keeps its
// parent's home (BRISKO_TEST_HOME), so the two see the same saves.
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRISKO_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BRISKO_TEST_SANITIZED 1
#endif

namespace {

#ifdef BRISKO_TEST_SANITIZED
// The GL driver is loaded on demand and unloaded at exit, before the leak check runs, which would
// leave what it keeps with no name to tell it by. Kept loaded, its frames carry its library's name
// and the suppressions of tests/support/leak-suppressions.supp match them (and nothing else).
void keepGlDriverLoaded() {
  for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libLLVM-15.so.1",
                          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                          "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
    ::dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
}
#endif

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
#ifdef BRISKO_TEST_SANITIZED
    keepGlDriverLoaded();
#endif
  }
  ~TestEnvironment() {
    std::error_code ec;
    if (!ownHome.empty()) std::filesystem::remove_all(ownHome, ec);
  }
};

const TestEnvironment environment;

}  // namespace
