/*
 * Resolves asset ids to files through one JSON manifest per library, and can write such a manifest
 * from a folder. A manifest path is registered first, loadLibrary then parses it into a table, and
 * the lookups search only tables loaded so far. Both the registered paths and the loaded libraries
 * live in static maps shared by the whole program, without locking.
 */
#include "kit/Assets.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "kit/Log.h"
#include "platform/FileRead.h"

namespace kit {

namespace fs = std::filesystem;

namespace {
// Built on the first call, so code that runs during static initialization already finds a
// constructed map.
std::map<std::string, std::string>& manifestTable() {
  static std::map<std::string, std::string> t;
  return t;
}
std::map<std::string, AssetLibrary>& libraries() {
  static std::map<std::string, AssetLibrary> l;
  return l;
}
std::string lower(std::string s) {
  // The cast matters because tolower is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// Ignores case, so it reads back what assetTypeName writes; an unknown name becomes Binary.
AssetType assetTypeFromName(const std::string& name) {
  std::string n = lower(name);
  if (n == "text") return AssetType::Text;
  if (n == "image") return AssetType::Image;
  if (n == "sound") return AssetType::Sound;
  if (n == "music") return AssetType::Music;
  if (n == "font") return AssetType::Font;
  return AssetType::Binary;
}

const char* assetTypeName(AssetType t) {
  switch (t) {
    case AssetType::Text: return "TEXT";
    case AssetType::Image: return "IMAGE";
    case AssetType::Sound: return "SOUND";
    case AssetType::Music: return "MUSIC";
    case AssetType::Font: return "FONT";
    case AssetType::Binary: return "BINARY";
  }
  return "BINARY";
}

// Judges by the extension alone, ignoring case; the content is not opened. An .ogg counts as Sound
// even if it holds music, which is why exists accepts either of the two for the other.
AssetType assetTypeOfFile(const std::string& path) {
  std::string ext = lower(fs::path(path).extension().string());
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp") return AssetType::Image;
  if (ext == ".ogg" || ext == ".wav") return AssetType::Sound;
  if (ext == ".mp3") return AssetType::Music;
  if (ext == ".ttf" || ext == ".otf") return AssetType::Font;
  if (ext == ".txt" || ext == ".json" || ext == ".xml" || ext == ".frag" || ext == ".vert" || ext == ".lua" ||
      ext == ".hx" || ext == ".csv")
    return AssetType::Text;
  return AssetType::Binary;
}

// Only records the path. A library that is already loaded keeps its entries until loadLibrary runs
// again.
void Assets::setManifestPath(const std::string& lib, const std::string& path) { manifestTable()[lib] = path; }
const std::map<std::string, std::string>& Assets::manifestPaths() { return manifestTable(); }

// Fills a local table and stores it as the last step, so a missing or malformed manifest leaves an
// earlier load of the library in place. The error pointer may be null.
bool Assets::loadLibrary(const std::string& lib, std::string* error) {
  auto it = manifestTable().find(lib);
  if (it == manifestTable().end()) {
    if (error) *error = "no manifest registered for library \"" + lib + "\"";
    return false;
  }
  std::string text, why;
  if (platform::readWholeFile(it->second, platform::kMaxDataFileBytes, text, why) != platform::FileRead::Ok) {
    if (error) *error = "missing manifest \"" + it->second + "\" (it " + why + ")";
    return false;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // check catches.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("assets") || !doc["assets"].is_array()) {
    if (error) *error = "malformed manifest \"" + it->second + "\"";
    return false;
  }
  AssetLibrary l;
  l.name = lib;
  l.rootPath = doc.value("rootPath", std::string());
  for (const auto& a : doc["assets"]) {
    // An entry without a string id and path is skipped, and the rest of the manifest still loads.
    if (!a.is_object() || !a.contains("id") || !a["id"].is_string() || !a.contains("path") || !a["path"].is_string())
      continue;
    AssetEntry e;
    e.type = assetTypeFromName(a.value("type", std::string("BINARY")));
    e.file = a["path"].get<std::string>();
    // When an id appears twice, the later entry wins.
    l.entries[a["id"].get<std::string>()] = e;
  }
  libraries()[lib] = std::move(l);
  return true;
}

bool Assets::hasLibrary(const std::string& lib) { return libraries().count(lib) != 0; }

// The pointer refers into the shared map: unloadAll ends its life, and loading the library again
// replaces the contents behind it.
const AssetLibrary* Assets::library(const std::string& lib) {
  auto it = libraries().find(lib);
  return it == libraries().end() ? nullptr : &it->second;
}

void Assets::unloadAll() { libraries().clear(); }

// Gives "songs" for "songs:assets/songs/a.ogg". The result is empty without a colon, with a
// leading colon, or when a slash comes before the colon, as in "assets/a:b.txt". The view points
// into the caller's id and must not outlive it.
std::string_view Assets::libraryOf(std::string_view id) {
  const size_t colon = id.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view lib = id.substr(0, colon);
  return lib.find('/') == std::string_view::npos ? lib : std::string_view{};
}

std::string_view Assets::pathOf(std::string_view id) {
  const std::string_view lib = libraryOf(id);
  // The extra 1 skips the colon.
  return lib.empty() ? id : id.substr(lib.size() + 1);
}

namespace {
const AssetEntry* findEntry(const std::string& id) {
  const std::string_view library = Assets::libraryOf(id);
  if (!library.empty()) {
    auto lib = libraries().find(std::string(library));
    if (lib == libraries().end()) return nullptr;
    // Searches with the whole id, library prefix included, because the manifest's ids are stored
    // that way. There is no fallback to another library.
    auto e = lib->second.entries.find(id);
    return e == lib->second.entries.end() ? nullptr : &e->second;
  }
  // Ids without a prefix belong to the "default" library.
  auto lib = libraries().find("default");
  if (lib == libraries().end()) return nullptr;
  auto e = lib->second.entries.find(id);
  return e == lib->second.entries.end() ? nullptr : &e->second;
}
}  // namespace

// Tells whether a loaded manifest lists the id with a fitting type; the disk is not checked.
// Binary and Text accept an entry of any type, since every file can be read as bytes.
bool Assets::exists(const std::string& id, AssetType type) {
  const AssetEntry* e = findEntry(id);
  if (!e) return false;
  if (type == AssetType::Binary || type == AssetType::Text) return true;
  if (type == AssetType::Music) return e->type == AssetType::Music || e->type == AssetType::Sound;
  if (type == AssetType::Sound) return e->type == AssetType::Sound || e->type == AssetType::Music;
  return e->type == type;
}

std::string Assets::filePath(const std::string& id) {
  const AssetEntry* e = findEntry(id);
  return e ? e->file : std::string();
}

// An unknown id fails silently, while a listed file that cannot be read is logged.
bool Assets::getText(const std::string& id, std::string& out) {
  const AssetEntry* e = findEntry(id);
  if (!e) return false;
  std::string why;
  if (platform::readWholeFile(e->file, platform::kMaxDataFileBytes, out, why) == platform::FileRead::Ok) return true;
  logMessage("Could not read \"" + e->file + "\": it " + why);
  return false;
}

// Matches the exact type, unlike exists: asking for Sound leaves out Music entries.
std::vector<std::string> Assets::list(AssetType type) {
  std::vector<std::string> out;
  for (auto& [name, lib] : libraries())
    for (auto& [id, e] : lib.entries)
      if (e.type == type) out.push_back(id);
  return out;
}

bool Assets::writeManifest(const std::string& lib, const std::string& folder, const std::vector<std::string>& exclude,
                           const std::string& outPath, std::string* error) {
  std::vector<std::string> files;
  std::error_code ec;
  fs::path base(folder);
  // A folder that does not exist yields a manifest with an empty asset list, not an error.
  if (fs::is_directory(base, ec)) {
    for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      std::string rel = fs::relative(it->path(), base, ec).generic_string();
      bool skip = false;
      for (auto& ex : exclude)
        if (rel == ex || rel.rfind(ex + "/", 0) == 0) skip = true;
      if (skip) {
        // Without this the walk would still enter the excluded folder and test each file in it.
        if (it->is_directory(ec)) it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file(ec)) files.push_back(rel);
    }
  }
  // Directory order is unspecified, so sorting gives the same manifest for the same files.
  std::sort(files.begin(), files.end());
  std::string root = base.generic_string();
  if (!root.empty() && root.back() != '/') root += '/';
  nlohmann::ordered_json doc;
  doc["name"] = lib;
  doc["rootPath"] = root;
  doc["assets"] = nlohmann::ordered_json::array();
  for (auto& rel : files) {
    // The id uses "assets/" + path for the preload library, "L:assets/L/" + path for the others.
    std::string id = lib == "default" ? "assets/" + rel : lib + ":assets/" + lib + "/" + rel;
    // The path already includes the root, and loadLibrary uses it unchanged.
    doc["assets"].push_back({{"id", id}, {"path", root + rel}, {"type", assetTypeName(assetTypeOfFile(rel))}});
  }
  fs::create_directories(fs::path(outPath).parent_path(), ec);
  // Written beside the target and renamed afterwards, so the previous manifest stays in place
  // while the new text is being written.
  std::ofstream out(outPath + ".tmp", std::ios::binary);
  if (!out) {
    if (error) *error = "cannot write \"" + outPath + "\"";
    return false;
  }
  out << doc.dump(1, '\t') << "\n";
  out.close();
  fs::rename(outPath + ".tmp", outPath, ec);
  if (ec) {
    if (error) *error = "cannot write \"" + outPath + "\": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace kit
