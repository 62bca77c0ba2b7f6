/*
 * Turns asset names into mod files, asset-library ids or assets/ paths, and caches the graphics
 * and sounds loaded from them. Mod files come first: the current mod, then the global mods, then
 * mods/ itself, and after those the asset system. Joined paths go through checkedJoin, which
 * answers with an empty string when it refuses one. Each successful load notes its key in
 * localTrackedAssets. clearStoredMemory empties that list, so a later clearUnusedMemory can drop
 * the graphics not asked for in between.
 */
#include "core/Paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "kit/FileReference.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Memory.h"
#include "kit/Reflect.h"

namespace brisko {

namespace fs = std::filesystem;

// Folders directly under mods/ that hold content of one kind; getModDirectories does not list them
// as mods.
std::vector<std::string> Paths::ignoreModFolders = {
    "characters", "custom_events", "custom_notetypes", "data",  "songs",  "music",  "sounds",      "shaders",
    "videos",     "images",        "stages",           "weeks", "fonts",  "scripts", "achievements"};
// Keys that both clear functions keep even when nothing has asked for them: sound paths in
// clearStoredMemory, graphic keys in clearUnusedMemory.
std::vector<std::string> Paths::dumpExclusions;
// Holds graphic keys and sound paths together. It gets an entry for each request, so the same key
// can appear many times.
std::vector<std::string> Paths::localTrackedAssets;
std::map<std::string, kit::GraphicPtr> Paths::currentTrackedAssets;
std::map<std::string, kit::SoundAssetPtr> Paths::currentTrackedSounds;
std::vector<std::string> Paths::globalMods;
std::string Paths::currentModDirectory_;
// Without a value, getPath skips the level and "shared" libraries altogether.
std::optional<std::string> Paths::currentLevel_;
// Either empty or ending in "/", which setContentRoot ensures and diskPath relies on.
std::string Paths::contentRoot_;

namespace {

// The file dialogs start in the current mod's folder, else in mods/ (when no file was chosen yet).
[[maybe_unused]] const bool dialogsStartInTheModFolder = [] {
  // Only the registration happens at program start. The inner function reads the mod folder when
  // it is called, so it follows later changes of mod.
  kit::FileDialogs::setStartFolder([] {
    const std::string folder = Paths::currentModDirectory().empty()
                                   ? std::string("mods/")
                                   : Paths::checkedJoin("mods", Paths::currentModDirectory() + "/");
    return folder.empty() ? std::string() : Paths::diskPath(folder);
  });
  return true;
}();

std::string lowerAscii(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be in a plain char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Every segment of `path` is plain; a single trailing "/" is allowed when `allowTrailingSlash`.
bool segmentsPlain(std::string_view path, bool allowTrailingSlash) {
  // Walks the path one segment at a time. "a/b/" passes only with allowTrailingSlash, while "/a"
  // and "a//b" fail because they contain an empty segment; absolute paths are refused that way
  // too.
  if (path.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (slash == std::string_view::npos) return Paths::isPlainSegment(seg);
    if (!Paths::isPlainSegment(seg)) return false;
    start = slash + 1;
    if (start == path.size()) return allowTrailingSlash;
  }
}

// These names all mean the plain assets/ folder, whose ids carry no library prefix.
bool isPreload(const std::string& library) { return library.empty() || library == "preload" || library == "default"; }

// The text of an asset id: the asset system's, or (for a plain "assets/..." id the manifests do not
// list) the file on disk.
std::optional<std::string> assetText(const std::string& id) {
  if (id.empty()) return std::nullopt;
  std::string text;
  if (kit::Assets::getText(id, text)) return text;
  if (kit::Assets::libraryOf(id).empty() && Paths::fileOnDisk(id)) return Paths::readDiskText(id);
  return std::nullopt;
}

// A description for a sheet image: mods first, then the asset system. Missing → nullopt.
std::optional<std::string> sheetDescription(const std::string& file, const std::string& library) {
  std::string modFile = Paths::modFolders(file);
  if (!modFile.empty() && Paths::fileOnDisk(modFile)) {
    // A mod file that exists but cannot be read falls through to the asset system.
    if (auto t = Paths::readDiskText(modFile)) return t;
  }
  return assetText(Paths::getPath(file, kit::AssetType::Text, library));
}

bool inUse(const kit::GraphicPtr& g) { return g && g->useCount() > 0; }

// A path under mods/ leads, once every link in it is followed, to a place inside the content root's
// mods/ or assets/ folder. Paths that do not exist resolve as far as they exist.
bool resolvesInside(const std::string& path) {
  std::error_code ec;
  // weakly_canonical also accepts a path whose last parts do not exist yet. An error while
  // resolving counts as outside.
  fs::path real = fs::weakly_canonical(fs::path(Paths::diskPath(path)), ec);
  if (ec) return false;
  const std::string r = real.string();
  // assets/ is accepted as well, so a link inside a mod may point at the game's own files.
  for (const char* top : {"mods", "assets"}) {
    fs::path base = fs::weakly_canonical(fs::path(Paths::diskPath(top)), ec);
    if (ec) continue;
    std::string b = base.string();
    while (b.size() > 1 && b.back() == '/') b.pop_back();
    // The character after the base must be a slash; otherwise a neighbouring folder such as
    // "mods2" would pass as being inside "mods".
    if (r == b || (r.size() > b.size() && r.compare(0, b.size(), b) == 0 && r[b.size()] == '/')) return true;
  }
  return false;
}

// Paths refused for leading outside, each told once.
std::set<std::string>& toldOutside() {
  static std::set<std::string> told;
  return told;
}

// False (with one line per path) for a path under mods/ that a link leads outside mods/ and assets/.
// Paths under assets/ are the game's own and are not resolved.
bool staysInside(std::string_view path) {
  if (path.substr(0, path.find('/')) != "mods") return true;
  std::string p(path);
  if (resolvesInside(p)) return true;
  // insert reports whether the path was new, which limits the message to the first refusal
  // although lookups may repeat every frame.
  if (toldOutside().insert(p).second)
    kit::logMessage("Refused \"" + p + "\": a link in it leads outside mods/ and assets/");
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Active mod and level

bool Paths::setCurrentModDirectory(const std::string& name) {
  // An empty name is accepted and means that no mod is active. A refused name leaves the previous
  // mod in place.
  if (!name.empty() && !isPlainSegment(name)) {
    kit::logMessage("Refused mod folder name \"" + name + "\": it must be a plain folder name");
    return false;
  }
  currentModDirectory_ = name;
  return true;
}

// Stored in lower case, so "Shared" also matches the "shared" comparison in getPath.
void Paths::setCurrentLevel(const std::string& name) { currentLevel_ = lowerAscii(name); }
void Paths::clearCurrentLevel() { currentLevel_.reset(); }

// ---------------------------------------------------------------------------------------------------
// Content root and disk

void Paths::setContentRoot(std::string root) {
  if (!root.empty() && root.back() != '/') root += '/';
  contentRoot_ = std::move(root);
}

std::string Paths::diskPath(const std::string& path) {
  // Absolute paths are returned unchanged. With the root "/game/", "mods/a.png" becomes
  // "/game/mods/a.png".
  if (contentRoot_.empty() || path.empty() || path.front() == '/') return path;
  return contentRoot_ + path;
}

bool Paths::leadsInsideContent(const std::string& path) { return resolvesInside(path); }

bool Paths::existsOnDisk(const std::string& path) {
  if (path.empty() || !staysInside(path)) return false;
  std::error_code ec;
  // True for folders as well as files. The error_code overload does not throw on a file-system
  // error; the answer is then false.
  return fs::exists(diskPath(path), ec);
}

bool Paths::fileOnDisk(const std::string& path) {
  if (path.empty() || !staysInside(path)) return false;
  std::error_code ec;
  // Regular files only, so a folder that happens to have the asset's name is not taken for it.
  return fs::is_regular_file(diskPath(path), ec);
}

std::optional<std::string> Paths::readDiskText(const std::string& path) {
  if (path.empty() || !staysInside(path)) return std::nullopt;
  std::string out, error;
  if (!kit::readTextFile(diskPath(path), out, &error)) {
    // The reader's message continues the sentence after "it". A failure without a message is not
    // logged.
    if (!error.empty()) kit::logMessage("Could not read \"" + path + "\": it " + error);
    return std::nullopt;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------
// The checked join

bool Paths::isPlainSegment(std::string_view s) {
  // The empty segment is refused here, which is what catches doubled and leading slashes. Below,
  // the backslash is refused because it separates folders on Windows, and the zero byte because it
  // would end the path early in C calls.
  if (s.empty() || s == "." || s == "..") return false;
  for (char c : s)
    if (c == '/' || c == '\\' || c == '\0') return false;
  // A drive ("C:", "c:folder") would leave the folder it is joined to on some systems.
  const bool letter = (s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z');
  return !(letter && s.size() >= 2 && s[1] == ':');
}

std::string Paths::checkedJoin(std::string_view base, std::string_view key) {
  // The base may not end in a slash but the key may. ("mods/foo", "images/a.png") gives
  // "mods/foo/images/a.png", an empty key gives "mods/foo/", and ("mods", "../x") gives "".
  if (!segmentsPlain(base, false)) return "";
  std::string_view first = base.substr(0, base.find('/'));
  if (first != "mods" && first != "assets") return "";
  if (!key.empty() && !segmentsPlain(key, true)) return "";
  std::string out;
  out.reserve(base.size() + 1 + key.size());
  out.append(base).push_back('/');
  out.append(key);
  // The link check comes last because it has to resolve the whole joined path.
  return staysInside(out) ? out : "";
}

// ---------------------------------------------------------------------------------------------------
// Paths and ids

std::string Paths::assetsPath(const std::string& file) { return checkedJoin("assets", file); }

std::string Paths::libraryAssetPath(const std::string& file, const std::string& library) {
  // A colon separates library and path in an id, so a library name containing one would make the
  // id ambiguous. "images/a.png" in "week1" becomes "week1:assets/week1/images/a.png".
  if (!isPlainSegment(library) || library.find(':') != std::string::npos) return "";
  std::string joined = checkedJoin("assets/" + library, file);
  return joined.empty() ? "" : library + ":" + joined;
}

std::string Paths::getLibraryPath(const std::string& file, const std::string& library) {
  return isPreload(library) ? assetsPath(file) : libraryAssetPath(file, library);
}

std::string Paths::getPath(const std::string& file, kit::AssetType type, const std::string& library) {
  // A named library is taken at its word: no search and no check that the asset exists.
  if (!library.empty()) return getLibraryPath(file, library);
  if (currentLevel_) {
    // "shared" is tried next in any case, so it is skipped here to avoid asking twice.
    if (*currentLevel_ != "shared") {
      std::string id = libraryAssetPath(file, *currentLevel_);
      if (!id.empty() && kit::Assets::exists(id, type)) return id;
    }
    std::string id = libraryAssetPath(file, "shared");
    if (!id.empty() && kit::Assets::exists(id, type)) return id;
  }
  // The fallback is returned without checking that it exists, so callers must test the result. It
  // is empty when the name is refused.
  return assetsPath(file);
}

std::string Paths::modsPath(const std::string& key) { return checkedJoin("mods", key); }

std::string Paths::modFolders(const std::string& key) {
  std::string root = modsPath(key);
  // A key refused under mods/ would be refused under each mod as well, so the search ends here.
  if (root.empty()) return "";
  if (!currentModDirectory_.empty()) {
    std::string p = checkedJoin("mods/" + currentModDirectory_, key);
    if (existsOnDisk(p)) return p;
  }
  for (const std::string& m : globalMods) {
    // Scripts can assign globalMods as a whole list without any check of the names, so each is
    // tested before it becomes part of a path.
    if (!isPlainSegment(m)) continue;
    std::string p = checkedJoin("mods/" + m, key);
    if (existsOnDisk(p)) return p;
  }
  // Returned even when nothing exists there, so a non-empty result does not mean that the file was
  // found.
  return root;
}

std::vector<std::string> Paths::getModDirectories() {
  std::vector<std::string> out;
  std::error_code ec;
  fs::path folder(diskPath("mods/"));
  if (!fs::is_directory(folder, ec)) return out;
  std::vector<std::string> names;
  // increment(ec) ends the loop on a read error where ++ would throw. Each entry's own check uses
  // a separate error code, so one unreadable entry does not stop the listing.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code dirEc;
    if (it->is_directory(dirEc)) names.push_back(it->path().filename().string());
  }
  // Directory iteration has no defined order; sorting makes the list the same on every system.
  std::sort(names.begin(), names.end());
  for (auto& n : names)
    if (isPlainSegment(n) && !contains(ignoreModFolders, n) && !contains(out, n) && staysInside("mods/" + n))
      out.push_back(n);
  return out;
}

std::optional<std::string> Paths::getTextFromFile(const std::string& key, bool skipMods) {
  if (!skipMods) {
    std::string p = modFolders(key);
    // Each source is used only if its text can really be read, so an unreadable mod file falls
    // back to assets/ and then to the asset system.
    if (fileOnDisk(p))
      if (auto t = readDiskText(p)) return t;
  }
  std::string a = assetsPath(key);
  if (fileOnDisk(a))
    if (auto t = readDiskText(a)) return t;
  std::string id = getPath(key, kit::AssetType::Text);
  std::string text;
  if (!id.empty() && kit::Assets::getText(id, text)) return text;
  return std::nullopt;
}

std::string Paths::dataJsonPath(const std::string& key, const std::string& library) {
  return getPath("data/" + key + ".json", kit::AssetType::Text, library);
}
std::string Paths::modDataJsonPath(const std::string& key) { return modFolders("data/" + key + ".json"); }
std::string Paths::dataTextPath(const std::string& key, const std::string& library) {
  return getPath("data/" + key + ".txt", kit::AssetType::Text, library);
}
std::string Paths::shaderFragmentPath(const std::string& name) {
  // Naming "preload" bypasses the level search, so the path is the one under assets/ whatever the
  // current level is.
  return getPath("shaders/" + name + ".frag", kit::AssetType::Text, "preload");
}

std::string Paths::fontPath(const std::string& key) {
  std::string p = modFolders("fonts/" + key);
  // modFolders also returns paths that do not exist, hence the check before preferring the mod's
  // font.
  if (existsOnDisk(p)) return p;
  return assetsPath("fonts/" + key);
}

std::string Paths::fontFile(const std::string& name) {
  // Normalising first lets a roundabout spelling be recognised: "assets/../mods/a.ttf" becomes
  // "mods/a.ttf" and then has to pass checkedJoin. The comparison ignores case because some file
  // systems do.
  const std::string normal = fs::path(name).lexically_normal().generic_string();
  const size_t slash = normal.find('/');
  if (lowerAscii(normal.substr(0, slash)) == "mods") {
    const std::string checked =
        slash == std::string::npos ? "" : checkedJoin("mods", std::string_view(normal).substr(slash + 1));
    return checked.empty() ? "" : diskPath(checked);
  }
  std::string file = kit::Assets::filePath(name);
  // A name the asset system has no file for is returned as it was given.
  return file.empty() ? name : file;
}

std::string Paths::video(const std::string& key) {
  std::string file = "videos/" + key + ".mp4";
  std::string p = modFolders(file);
  if (existsOnDisk(p)) return p;
  // The assets/ path is not checked, so the caller has to deal with a missing video.
  return assetsPath(file);
}

// ---------------------------------------------------------------------------------------------------
// Graphics

kit::GraphicPtr Paths::returnGraphic(const std::string& key, const std::string& library) {
  // Gives the graphic already tracked under this key, or null when it has to be fetched again. The
  // stale entry is erased, so currentTrackedAssets does not go on holding a destroyed graphic.
  auto tracked = [&key]() -> kit::GraphicPtr {
    auto it = currentTrackedAssets.find(key);
    if (it == currentTrackedAssets.end()) return nullptr;
    // A graphic destroyed behind our back (not persistent over a screen switch) is loaded again.
    if (!it->second || it->second->destroyed) {
      currentTrackedAssets.erase(it);
      return nullptr;
    }
    return it->second;
  };
  std::string file = "images/" + key + ".png";

  std::string modFile = modFolders(file);
  // A mod's image replaces the game's image of the same name. If it exists but cannot be decoded
  // the result is null; the asset system is not tried.
  if (!modFile.empty() && fileOnDisk(modFile)) {
    kit::GraphicPtr g = tracked();
    if (!g) {
      // The engine's bitmap cache may already hold the graphic although it is not tracked here;
      // reusing it avoids decoding the file again.
      g = kit::G::bitmap().get(key);
      if (!g || g->destroyed) {
        kit::BitmapPtr bmp = kit::Bitmap::fromFile(diskPath(modFile));
        if (!bmp) return nullptr;
        g = kit::G::bitmap().addBitmap(bmp, false, key);
        if (!g) return nullptr;
        g->assetPath = modFile;
      }
      currentTrackedAssets[key] = g;
    }
    // Noted on cache hits too. Without this, a graphic in the cache but used again after
    // clearStoredMemory could be dropped by clearUnusedMemory.
    localTrackedAssets.push_back(key);
    return g;
  }

  std::string id = getPath(file, kit::AssetType::Image, library);
  if (!id.empty() && kit::Assets::exists(id, kit::AssetType::Image)) {
    kit::GraphicPtr g = tracked();
    if (!g) {
      g = kit::G::bitmap().get(key);
      // A destroyed graphic may still sit in the bitmap cache, so it is removed before the file is
      // loaded under the same key.
      if (g && g->destroyed) {
        kit::G::bitmap().removeByKey(key);
        g = nullptr;
      }
      if (!g) g = kit::G::bitmap().add(kit::Assets::filePath(id), false, key);
      if (!g) return nullptr;
      currentTrackedAssets[key] = g;
    }
    localTrackedAssets.push_back(key);
    return g;
  }
  return nullptr;
}

kit::FramesPtr Paths::sparrowFrames(const std::string& key, const std::string& library) {
  // The image is fetched before the description is looked for, so it is cached and noted as
  // requested even when the XML turns out to be missing.
  kit::GraphicPtr g = returnGraphic(key, library);
  auto xml = sheetDescription("images/" + key + ".xml", library);
  if (!xml) {
    kit::logMessage("Missing Sparrow description \"images/" + key + ".xml\"");
    return nullptr;
  }
  return kit::FrameCollection::fromSparrow(g, *xml, "images/" + key + ".xml");
}

kit::FramesPtr Paths::packerFrames(const std::string& key, const std::string& library) {
  kit::GraphicPtr g = returnGraphic(key, library);
  auto txt = sheetDescription("images/" + key + ".txt", library);
  if (!txt) {
    kit::logMessage("Missing sprite-sheet description \"images/" + key + ".txt\"");
    return nullptr;
  }
  return kit::FrameCollection::fromSpriteSheetPacker(g, *txt, "images/" + key + ".txt");
}

// ---------------------------------------------------------------------------------------------------
// Sounds

std::string Paths::soundPath(const std::string& folder, const std::string& key, const std::string& library) {
  std::string file = folder + "/" + key + ".ogg";
  std::string modFile = modFolders(file);
  // modFolders is empty only for a refused key, and then assets/ is not tried either.
  if (modFile.empty()) return "";
  if (fileOnDisk(modFile)) return modFile;
  // Only the path part of the id is kept, because the result serves both as cache key and as a
  // path to open on disk.
  return std::string(kit::Assets::pathOf(getPath(file, kit::AssetType::Sound, library)));
}

kit::SoundAssetPtr Paths::returnSound(const std::string& folder, const std::string& key, const std::string& library) {
  std::string path = soundPath(folder, key, library);
  if (path.empty()) return nullptr;
  auto it = currentTrackedSounds.find(path);
  // Sounds are cached by resolved path and graphics by bare key, so the same sound name in two
  // mods makes two entries. A null entry counts as not loaded.
  if (it == currentTrackedSounds.end() || !it->second) {
    if (!fileOnDisk(path)) return nullptr;
    std::string error;
    kit::SoundAssetPtr asset = kit::SoundAsset::fromFile(diskPath(path), kit::SoundAsset::Mode::Auto, &error);
    if (!asset) {
      kit::logMessage("Could not load sound \"" + path + "\": " + error);
      return nullptr;
    }
    // insert_or_assign also replaces an existing null entry, which a plain insert would leave as
    // it is.
    it = currentTrackedSounds.insert_or_assign(path, std::move(asset)).first;
  }
  // This note is what keeps the sound through the next clearStoredMemory.
  localTrackedAssets.push_back(path);
  return it->second;
}

kit::SoundAssetPtr Paths::sound(const std::string& key, const std::string& library) {
  return returnSound("sounds", key, library);
}
kit::SoundAssetPtr Paths::musicSound(const std::string& key, const std::string& library) {
  return returnSound("music", key, library);
}
kit::SoundAssetPtr Paths::songInstSound(const std::string& song) {
  return returnSound("songs", songFolderName(song) + "/Inst");
}
kit::SoundAssetPtr Paths::songVoicesSound(const std::string& song) {
  return returnSound("songs", songFolderName(song) + "/Voices");
}

std::string Paths::songFolderName(const std::string& name) {
  std::string out = lowerAscii(name);
  // "My Song" becomes "my-song", so its instrumental is looked for as "songs/my-song/Inst.ogg".
  // Other punctuation is left alone.
  std::replace(out.begin(), out.end(), ' ', '-');
  return out;
}

bool Paths::assetFileExists(const std::string& key, kit::AssetType type) {
  // Looks in the current mod, then in mods/, then in the asset system; the global mods are not
  // consulted. The type matters only for the asset system, since on disk anything with that name
  // counts.
  std::string active = currentModDirectory_.empty() ? modsPath(key) : checkedJoin("mods/" + currentModDirectory_, key);
  if (existsOnDisk(active)) return true;
  if (existsOnDisk(modsPath(key))) return true;
  std::string id = getPath(key, type);
  return !id.empty() && kit::Assets::exists(id, type);
}

// ---------------------------------------------------------------------------------------------------
// Release

void Paths::clearStoredMemory() {
  // Keys are collected first and removed afterwards, so the cache does not change while forEach
  // walks it.
  std::vector<std::string> untracked;
  kit::G::bitmap().forEach([&](const std::string& key, const kit::GraphicPtr& g) {
    if (g && !currentTrackedAssets.count(key) && !inUse(g)) untracked.push_back(key);
  });
  for (auto& key : untracked) kit::G::bitmap().removeByKey(key);

  for (auto it = currentTrackedSounds.begin(); it != currentTrackedSounds.end();) {
    // Drops the sounds not requested since the previous call, unless they are excluded. erase
    // returns the next entry, which keeps the loop valid.
    if (!contains(localTrackedAssets, it->first) && !contains(dumpExclusions, it->first))
      it = currentTrackedSounds.erase(it);
    else
      ++it;
  }
  // Must follow the sound loop, which reads the list. From here on it records only what the next
  // screen asks for.
  localTrackedAssets.clear();
  kit::memory::returnFreedMemory();
}

void Paths::clearUnusedMemory() {
  for (auto it = currentTrackedAssets.begin(); it != currentTrackedAssets.end();) {
    const std::string& key = it->first;
    // A graphic stays if it was requested since clearStoredMemory, is excluded, or is still in
    // use. Calling this before the new screen has loaded its images would drop those it is about
    // to reuse.
    if (contains(localTrackedAssets, key) || contains(dumpExclusions, key) || inUse(it->second)) {
      ++it;
      continue;
    }
    kit::GraphicPtr g = it->second;
    if (g) {
      // Another graphic may have taken over this key in the bitmap cache, so it is removed only if
      // it is the same one.
      if (kit::G::bitmap().get(key) == g) kit::G::bitmap().remove(g);
      g->destroy();
    }
    // `key` refers into this entry, so the entry is erased only after its last use.
    it = currentTrackedAssets.erase(it);
  }
  kit::memory::returnFreedMemory();
}

void Paths::resetForTests() {
  // Graphics leave the bitmap cache before the map that names them is cleared. The content root
  // and ignoreModFolders keep their values.
  for (auto& [key, g] : currentTrackedAssets)
    if (g && kit::G::bitmap().get(key) == g) kit::G::bitmap().remove(g);
  currentTrackedAssets.clear();
  currentTrackedSounds.clear();
  localTrackedAssets.clear();
  dumpExclusions.clear();
  globalMods.clear();
  currentModDirectory_.clear();
  currentLevel_.reset();
  toldOutside().clear();
}

// ---------------------------------------------------------------------------------------------------
// Scripts and data readers reach Paths by name.

namespace {

std::string argString(const std::vector<kit::Value>& args, size_t i, const std::string& def = "") {
  // A missing argument, or one of another kind, becomes the default, so a script's wrong call ends
  // as a failed lookup.
  return i < args.size() && args[i].isString() ? args[i].asString() : def;
}
kit::AssetType argType(const std::vector<kit::Value>& args, size_t i) {
  return kit::assetTypeFromName(argString(args, i, "TEXT"));
}
kit::Value stringList(const std::vector<std::string>& v) {
  std::vector<kit::Value> items;
  items.reserve(v.size());
  for (auto& s : v) items.emplace_back(s);
  return kit::Value::array(std::move(items));
}
bool setStringList(std::vector<std::string>& target, const kit::Value& v) {
  if (!v.isArray()) return false;
  std::vector<std::string> out;
  for (size_t i = 0; i < v.size(); ++i) {
    // One item that is no string rejects the whole list, and the target keeps its old contents
    // because it is replaced only after the loop.
    if (!v.at(i).isString()) return false;
    out.push_back(v.at(i).asString());
  }
  target = std::move(out);
  return true;
}
kit::Value optionalText(const std::optional<std::string>& s) { return s ? kit::Value(*s) : kit::Value(); }

}  // namespace

KIT_REFLECT_CLASS(Paths, "Paths") {
  // Scripts receive a fresh copy of each list, so changing an element of it has no effect here;
  // they must assign the whole list.
  cls.staticField(
      "ignoreModFolders", [] { return stringList(Paths::ignoreModFolders); },
      [](const kit::Value& v) { return setStringList(Paths::ignoreModFolders, v); });
  cls.staticField(
      "dumpExclusions", [] { return stringList(Paths::dumpExclusions); },
      [](const kit::Value& v) { return setStringList(Paths::dumpExclusions, v); });
  cls.staticField(
      "globalMods", [] { return stringList(Paths::globalMods); },
      [](const kit::Value& v) { return setStringList(Paths::globalMods, v); });
  cls.staticReadonly("localTrackedAssets", [] { return stringList(Paths::localTrackedAssets); });
  cls.staticReadonly("currentTrackedAssets", [] { return kit::detail::toValue(Paths::currentTrackedAssets); });
  cls.staticReadonly("currentTrackedSounds", [] { return kit::detail::toValue(Paths::currentTrackedSounds); });
  cls.staticField(
      "currentModDirectory", [] { return Paths::currentModDirectory(); },
      [](const kit::Value& v) { return v.isString() && Paths::setCurrentModDirectory(v.asString()); });
  cls.staticReadonly("currentLevel", [] { return optionalText(Paths::currentLevel()); });

  cls.staticMethod("assetsPath", [](std::vector<kit::Value>& a) { return Paths::assetsPath(argString(a, 0)); });
  cls.staticMethod("libraryAssetPath", [](std::vector<kit::Value>& a) {
    return Paths::libraryAssetPath(argString(a, 0), argString(a, 1));
  });
  cls.staticMethod("getLibraryPath", [](std::vector<kit::Value>& a) {
    // Without a library this means plain assets/, whereas getPath below defaults to an empty name
    // and so searches the current level.
    return Paths::getLibraryPath(argString(a, 0), argString(a, 1, "preload"));
  });
  cls.staticMethod("getPath", [](std::vector<kit::Value>& a) {
    return Paths::getPath(argString(a, 0), argType(a, 1), argString(a, 2));
  });
  cls.staticMethod("modsPath", [](std::vector<kit::Value>& a) { return Paths::modsPath(argString(a, 0)); });
  cls.staticMethod("modFolders", [](std::vector<kit::Value>& a) { return Paths::modFolders(argString(a, 0)); });
  cls.staticMethod("getModDirectories", [](std::vector<kit::Value>&) { return stringList(Paths::getModDirectories()); });
  cls.staticMethod("getGlobalMods", [](std::vector<kit::Value>&) { return stringList(Paths::getGlobalMods()); });
  cls.staticMethod("getTextFromFile", [](std::vector<kit::Value>& a) {
    bool skip = a.size() > 1 && a[1].asBool(false);
    return optionalText(Paths::getTextFromFile(argString(a, 0), skip));
  });
  cls.staticMethod("dataJsonPath", [](std::vector<kit::Value>& a) {
    return Paths::dataJsonPath(argString(a, 0), argString(a, 1));
  });
  cls.staticMethod("modDataJsonPath", [](std::vector<kit::Value>& a) { return Paths::modDataJsonPath(argString(a, 0)); });
  cls.staticMethod("dataTextPath", [](std::vector<kit::Value>& a) {
    return Paths::dataTextPath(argString(a, 0), argString(a, 1));
  });
  cls.staticMethod("shaderFragmentPath",
                   [](std::vector<kit::Value>& a) { return Paths::shaderFragmentPath(argString(a, 0)); });
  cls.staticMethod("fontPath", [](std::vector<kit::Value>& a) { return Paths::fontPath(argString(a, 0)); });
  cls.staticMethod("video", [](std::vector<kit::Value>& a) { return Paths::video(argString(a, 0)); });
  cls.staticMethod("returnGraphic", [](std::vector<kit::Value>& a) {
    return kit::Value::object(Paths::returnGraphic(argString(a, 0), argString(a, 1)));
  });
  cls.staticMethod("sparrowFrames", [](std::vector<kit::Value>& a) {
    return kit::Value::object(Paths::sparrowFrames(argString(a, 0), argString(a, 1)));
  });
  cls.staticMethod("packerFrames", [](std::vector<kit::Value>& a) {
    return kit::Value::object(Paths::packerFrames(argString(a, 0), argString(a, 1)));
  });
  cls.staticMethod("returnSound", [](std::vector<kit::Value>& a) {
    return kit::Value::object(Paths::returnSound(argString(a, 0), argString(a, 1), argString(a, 2)));
  });
  cls.staticMethod("sound", [](std::vector<kit::Value>& a) {
    return kit::Value::object(Paths::sound(argString(a, 0), argString(a, 1)));
  });
  cls.staticMethod("musicSound", [](std::vector<kit::Value>& a) {
    return kit::Value::object(Paths::musicSound(argString(a, 0), argString(a, 1)));
  });
  cls.staticMethod("songInstSound",
                   [](std::vector<kit::Value>& a) { return kit::Value::object(Paths::songInstSound(argString(a, 0))); });
  cls.staticMethod("songVoicesSound", [](std::vector<kit::Value>& a) {
    return kit::Value::object(Paths::songVoicesSound(argString(a, 0)));
  });
  cls.staticMethod("songFolderName", [](std::vector<kit::Value>& a) { return Paths::songFolderName(argString(a, 0)); });
  cls.staticMethod("assetFileExists", [](std::vector<kit::Value>& a) {
    return Paths::assetFileExists(argString(a, 0), argType(a, 1));
  });
  cls.staticMethod("setCurrentLevel", [](std::vector<kit::Value>& a) {
    // Anything but a string leaves the current level as it is.
    if (a.empty() || !a[0].isString()) return;
    Paths::setCurrentLevel(a[0].asString());
  });
  cls.staticMethod("clearStoredMemory", [](std::vector<kit::Value>&) { Paths::clearStoredMemory(); });
  cls.staticMethod("clearUnusedMemory", [](std::vector<kit::Value>&) { Paths::clearUnusedMemory(); });
}

}  // namespace brisko
