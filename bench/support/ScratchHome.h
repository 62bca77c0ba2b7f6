#pragma once
// The start of a benchmark program: headless (an offscreen window, no sound device) and with a
// home folder of its own in the temporary folder, so nothing is saved or read from the user's;
// the folder and everything in it is removed when the program ends.
//
// One per program, as a namespace-scope constant, so it is in place before anything starts:
//   const bench_support::ScratchHome environment("menus");
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench_support {

struct ScratchHome {
  // "<temp>/brisko-bench-<name>-<process id>".
  explicit ScratchHome(const std::string& name) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    home = std::filesystem::temp_directory_path() / ("brisko-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
  }
  ~ScratchHome() {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  std::filesystem::path home;
};

}  // namespace bench_support
