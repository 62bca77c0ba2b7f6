#pragma once
// The built-in asset libraries and fonts: registers the fonts and the libraries' manifest paths
// under the root path, and sorts the libraries into those the asset system already holds and
// those still to be loaded.
#include <string>
#include <vector>

#include "kit/Value.h"

namespace kit {
class AssetLibrary;
}

namespace brisko {

class ManifestResources {
 public:
  ManifestResources() = delete;

  static std::vector<const kit::AssetLibrary*> preloadLibraries;  // already held, in table order
  static std::vector<std::string> preloadLibraryNames;            // still to load, in table order
  static std::string rootPath;                                    // "./" unless the configuration names one

  // `config` may be null, or a record whose "rootPath" (a string) replaces "./".
  static void init(const kit::Value& config = kit::Value());

  // The libraries in registration and preload order, and their manifest files (under rootPath).
  static const std::vector<std::string>& libraryNames();
  static std::string manifestFile(const std::string& library);
  // The fonts stored with the program: asset path of each.
  static const std::vector<std::string>& fontPaths();
};

}  // namespace brisko
