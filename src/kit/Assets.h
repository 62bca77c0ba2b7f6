#pragma once
// The asset system: named asset libraries described by manifests (generated at build time from
// the assets/ folders), asked by asset id. A file of the preload library ("default") has the id
// "assets/<path>"; a file of any other library L has the id "L:assets/L/<path>".
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

enum class AssetType { Text, Image, Sound, Music, Font, Binary };

// "TEXT", "IMAGE", "SOUND", "MUSIC", "FONT", "BINARY" (case-insensitive); unknown → Binary.
AssetType assetTypeFromName(const std::string& name);
const char* assetTypeName(AssetType t);
// The type a file is listed under, from its extension.
AssetType assetTypeOfFile(const std::string& path);

struct AssetEntry {
  AssetType type;
  std::string file;  // path on disk, relative to the working directory
};

class AssetLibrary {
 public:
  std::string name;
  std::string rootPath;  // e.g. "assets/shared/"
  std::map<std::string, AssetEntry> entries;  // by id
};

class Assets {
 public:
  // Manifest paths by library name (registered at start-up, loaded on demand or by preload).
  static void setManifestPath(const std::string& library, const std::string& manifestPath);
  static const std::map<std::string, std::string>& manifestPaths();
  // Loads a library from its manifest; false (with `error`) when the file is missing or malformed.
  static bool loadLibrary(const std::string& library, std::string* error = nullptr);
  static bool hasLibrary(const std::string& library);
  static const AssetLibrary* library(const std::string& library);
  static void unloadAll();

  // Presence of an id with a type: MUSIC also accepts sounds, BINARY and TEXT accept any file.
  static bool exists(const std::string& id, AssetType type);
  // The file on disk for an id ("" when the id is not listed).
  static std::string filePath(const std::string& id);
  // The whole text of a listed file; false when unlisted or unreadable.
  static bool getText(const std::string& id, std::string& out);
  static std::vector<std::string> list(AssetType type);
  // The library of an id of the form library + ":" + path ("" for a plain path, which may itself
  // hold ":" in a file or folder name: a library name has no "/"), and the path without it.
  static std::string_view libraryOf(std::string_view id);
  static std::string_view pathOf(std::string_view id);

  // Writes the manifest of one library: every file under `folder` (recursively, sorted), with the
  // folders in `exclude` (relative to `folder`) left out. Used by the build's manifest generator.
  static bool writeManifest(const std::string& library, const std::string& folder,
                            const std::vector<std::string>& exclude, const std::string& outPath,
                            std::string* error = nullptr);
};

}  // namespace kit
