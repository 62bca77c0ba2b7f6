// Writes manifest/<library>.json for the eight built-in asset libraries from the assets/ folders
// of the working directory (paths in the manifests stay relative to it).
#include <cstdio>
#include <string>
#include <vector>

#include "kit/Assets.h"

int main() {
  const std::string root;
  const std::vector<std::string> libraries = {"videos", "songs", "shared", "week1", "week2", "week3", "week4"};
  std::string error;
  int failures = 0;
  for (const auto& lib : libraries) {
    if (!kit::Assets::writeManifest(lib, root + "assets/" + lib, {}, root + "manifest/" + lib + ".json", &error)) {
      std::fprintf(stderr, "manifest %s: %s\n", lib.c_str(), error.c_str());
      ++failures;
    }
  }
  // The preload library is everything else under assets/.
  if (!kit::Assets::writeManifest("default", root + "assets", libraries, root + "manifest/default.json", &error)) {
    std::fprintf(stderr, "manifest default: %s\n", error.c_str());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
