/*
 * Prepares the built-in fonts and asset libraries from a configuration value. init() settles the
 * root path first, because each manifest path is built from it, then registers fonts and manifests
 * and finally splits the libraries by whether the asset system already holds them. The results
 * stay in static members that scripts can read but not assign.
 */
#include "startup/ManifestResources.h"

#include "core/Paths.h"
#include "kit/Assets.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Text.h"

namespace brisko {

// Borrowed pointers: the asset system hands them out, and nothing here frees them.
std::vector<const kit::AssetLibrary*> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;
std::string ManifestResources::rootPath;

// This order decides the order of both preload lists, since init() walks the table from front to
// back. The table is built on first use and the returned reference stays valid until the program
// ends.
const std::vector<std::string>& ManifestResources::libraryNames() {
  static const std::vector<std::string> names = {"videos", "songs", "shared", "week1",
                                                 "week2",  "week3", "week4",  "default"};
  return names;
}

std::string ManifestResources::manifestFile(const std::string& library) { return "manifest/" + library + ".json"; }

const std::vector<std::string>& ManifestResources::fontPaths() {
  static const std::vector<std::string> fonts = {
      "assets/fonts/Android 101.ttf",      "assets/fonts/LiquidCrystal-Normal.otf",
      "assets/fonts/Note this.ttf",        "assets/fonts/pixel.otf",
      "assets/fonts/Roadway.ttf",          "assets/fonts/RunMedium-2VJo.ttf",
      "assets/fonts/SecretWurps-YeWy.otf", "assets/fonts/vcr.ttf",
      "flixel/fonts/kit-sans.ttf",         "flixel/fonts/kit-mono.ttf"};
  return fonts;
}

void ManifestResources::init(const kit::Value& config) {
  // Starting empty means a second init() does not append the same libraries again or keep an
  // earlier root path.
  preloadLibraries.clear();
  preloadLibraryNames.clear();
  rootPath.clear();
  bool haveRoot = false;
  // A missing or null entry falls back to "./" silently; an entry of another type does the same
  // but is logged.
  if (const kit::Value* root = config.find("rootPath"); root && !root->isNull()) {
    if (root->isString()) {
      rootPath = root->asString();
      haveRoot = true;
    } else {
      kit::logMessage("The configuration's rootPath is not a text; \"./\" is used");
    }
  }
  if (!haveRoot) rootPath = "./";

  // Texts name these fonts by their asset path; two of them also by their family name.
  for (const std::string& font : fontPaths()) kit::Text::registerFont(font, font);
  // These aliases point at files already registered above under their paths, so both spellings
  // reach the same font. Font paths are not prefixed with rootPath.
  kit::Text::registerFont("VCR OSD Mono", "assets/fonts/vcr.ttf");
  kit::Text::registerFont("Pixel Arial 11 Bold", "assets/fonts/pixel.otf");
  // Font names from mods and scripts reach the disk only through Paths' checks.
  kit::Text::setFontLocator(&Paths::fontFile);

  // The pieces are joined without adding a separator, so rootPath has to end in one: "./" gives
  // "./manifest/songs.json" for "songs".
  for (const std::string& lib : libraryNames()) kit::Assets::setManifestPath(lib, rootPath + manifestFile(lib));
  for (const std::string& lib : libraryNames()) {
    // Each library lands in exactly one of the two lists: a pointer when held, otherwise its name
    // for loading later.
    if (kit::Assets::hasLibrary(lib)) {
      preloadLibraries.push_back(kit::Assets::library(lib));
    } else {
      preloadLibraryNames.push_back(lib);
    }
  }
}

KIT_REFLECT_CLASS(ManifestResources, "ManifestResources") {
  // Scripts receive a new array of library names, not the library objects, so changing it leaves
  // the C++ list untouched.
  cls.staticReadonly("preloadLibraries", [] {
    std::vector<kit::Value> names;
    for (const kit::AssetLibrary* lib : ManifestResources::preloadLibraries)
      if (lib) names.emplace_back(lib->name);
    return kit::Value::array(std::move(names));
  });
  // Read-only for scripts: where the manifests are read from is the program's own business.
  cls.staticVar("preloadLibraryNames", &ManifestResources::preloadLibraryNames).readonly();
  cls.staticVar("rootPath", &ManifestResources::rootPath).readonly();
}

}  // namespace brisko
