#pragma once
// Where the game's files come from: short asset keys ("menuDesat", "confirmMenu") turned into the
// file or asset id to load, searching the mod folders under mods/ before the built-in assets/
// folder and its asset libraries, plus the graphic and sound caches every screen loads through.
//
// Two worlds are asked: the disk (mods/ is always read from disk) and the asset system (libraries
// described by the manifests, ids "assets/<path>" for the preload library and "L:assets/L/<path>"
// for a library L).
//
// Safety: every key, folder and library name that comes from data, mod lists or scripts is joined
// through checkedJoin, which refuses empty, ".", "..", absolute, backslash, drive (":") and NUL
// segments. A path under mods/ must also lead inside mods/ or assets/ once every link in it is
// followed (a mod may link within its own files; a link to the user's other files is refused, with
// one line per path). A refused join gives "" and the lookup counts as "not found", so the caller's
// fallback runs. The disk operations below refuse such paths the same way. The active mod folder only
// ever holds a plain folder name.
//
// All of it runs on the main thread.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Assets.h"
#include "kit/Frames.h"
#include "kit/Graphic.h"
#include "kit/Sound.h"

namespace brisko {

class Paths {
 public:
  Paths() = delete;

  // Folder names under mods/ that are content folders of the mods root, never mod folders.
  static std::vector<std::string> ignoreModFolders;
  // Keys the two release operations never free.
  static std::vector<std::string> dumpExclusions;
  // Keys requested since the last clearStoredMemory, one entry per request. Graphics record their
  // image key, sounds the path they are cached under.
  static std::vector<std::string> localTrackedAssets;
  // Graphics loaded through returnGraphic, by bare image key.
  static std::map<std::string, kit::GraphicPtr> currentTrackedAssets;
  // Sounds loaded through returnSound, by the path they were read from (relative to the content root).
  static std::map<std::string, kit::SoundAssetPtr> currentTrackedSounds;
  // Mod folders searched after the active mod, in order (entries that are no plain folder name are
  // skipped).
  static std::vector<std::string> globalMods;

  // The active mod folder under mods/ ("" = none).
  static const std::string& currentModDirectory() { return currentModDirectory_; }
  // Accepts "" or a plain folder name (one path segment); anything else is refused (false, with a
  // message) and the active mod stays as it was.
  static bool setCurrentModDirectory(const std::string& name);

  // The asset library of the coming stage; unset until setCurrentLevel.
  static const std::optional<std::string>& currentLevel() { return currentLevel_; }
  static void setCurrentLevel(const std::string& name);  // stored lower-cased
  static void clearCurrentLevel();

  // --- Content root (tests point it at a fixture tree) --------------------------------------------
  // The folder that holds mods/ and assets/; "" = the working directory. Results of the operations
  // below stay relative to it ("mods/x", "assets/x"); only disk access prepends it.
  static void setContentRoot(std::string root);
  static const std::string& contentRoot() { return contentRoot_; }
  // `path` on disk: the content root prepended to a relative path.
  static std::string diskPath(const std::string& path);
  // Exists on disk (a file or a folder) / is a regular file / reads a whole file, under the root.
  static bool existsOnDisk(const std::string& path);
  static bool fileOnDisk(const std::string& path);
  static std::optional<std::string> readDiskText(const std::string& path);
  // `path` (on disk, or relative to the root) leads inside the root's mods/ or assets/ folder once
  // every link in it is followed.
  static bool leadsInsideContent(const std::string& path);

  // --- The checked join ---------------------------------------------------------------------------
  // base + "/" + key, where base must start with the segment "mods" or "assets" and every segment
  // of base and key is plain (see the top of this file). An empty key gives the folder itself
  // ("mods/"), and a key may end in "/". Anything refused gives "".
  static std::string checkedJoin(std::string_view base, std::string_view key);
  // One path segment: not empty, not "." or "..", without "/", "\" or NUL, and not a drive
  // ("C:", "c:name"); ":" elsewhere is fine ("Re:Mix").
  static bool isPlainSegment(std::string_view s);

  // --- Paths and ids ------------------------------------------------------------------------------
  static std::string assetsPath(const std::string& file);  // "assets/" + file
  // library + ":assets/" + library + "/" + file
  static std::string libraryAssetPath(const std::string& file, const std::string& library);
  // "preload", "default" and "" give assetsPath(file); other libraries the library form.
  static std::string getLibraryPath(const std::string& file, const std::string& library = "preload");
  // The id the asset system is asked for: the given library's form; else (with a current level)
  // the level's library then "shared" when the asset system lists the id with that type; else
  // assetsPath(file) untested. `library` "" = none.
  static std::string getPath(const std::string& file, kit::AssetType type, const std::string& library = "");
  static std::string modsPath(const std::string& key);  // "mods/" + key
  // First existing on disk of: the active mod's file, each global mod's file; else "mods/" + key
  // untested.
  static std::string modFolders(const std::string& key);
  // The mod folders under mods/ (sorted by name), without ignoreModFolders and without links that
  // lead outside mods/ and assets/; empty without mods/.
  static std::vector<std::string> getModDirectories();
  static const std::vector<std::string>& getGlobalMods() { return globalMods; }

  // Whole text of a file: the mods first (unless skipMods), then assets/ on disk, then the asset
  // system in the getPath order. Nothing found → nullopt.
  static std::optional<std::string> getTextFromFile(const std::string& key, bool skipMods = false);
  static std::string dataJsonPath(const std::string& key, const std::string& library = "");
  static std::string modDataJsonPath(const std::string& key);
  static std::string dataTextPath(const std::string& key, const std::string& library = "");
  static std::string shaderFragmentPath(const std::string& name);  // under assets/ only
  static std::string fontPath(const std::string& key);
  // The file a font name from data or scripts opens (the texts' font locator, set with the asset
  // libraries). A path under mods/ goes through the checked join, so one whose links lead outside
  // mods/ and assets/ gives "" and loads nothing; an asset id gives its file; anything else is the
  // path it names.
  static std::string fontFile(const std::string& name);
  static std::string video(const std::string& key);

  // --- Graphics and sheets ------------------------------------------------------------------------
  // The cached graphic of an image key (mods first, then the asset system), or null. The cache key
  // is the bare image key: whichever image was loaded first under it is served until released.
  static kit::GraphicPtr returnGraphic(const std::string& key, const std::string& library = "");
  // Sparrow (XML) and packer (text) sheets. The description is looked up mods-first like the
  // image; a missing description is reported once and gives null.
  static kit::FramesPtr sparrowFrames(const std::string& key, const std::string& library = "");
  static kit::FramesPtr packerFrames(const std::string& key, const std::string& library = "");

  // --- Sounds -------------------------------------------------------------------------------------
  // folder + "/" + key + ".ogg": mods first, then the disk folder of the getPath result. Cached by
  // the path read; a missing or unreadable sound gives null and is not cached.
  static kit::SoundAssetPtr returnSound(const std::string& folder, const std::string& key,
                                        const std::string& library = "");
  static kit::SoundAssetPtr sound(const std::string& key, const std::string& library = "");
  static kit::SoundAssetPtr musicSound(const std::string& key, const std::string& library = "");
  static kit::SoundAssetPtr songInstSound(const std::string& song);
  static kit::SoundAssetPtr songVoicesSound(const std::string& song);
  // The path a returnSound call reads (mods first), without loading it; "" when refused.
  static std::string soundPath(const std::string& folder, const std::string& key, const std::string& library = "");
  // Lower-cased, every " " turned into "-".
  static std::string songFolderName(const std::string& name);

  // The active mod's file, the mods root's file, or the asset system's id (global mods are not
  // searched).
  static bool assetFileExists(const std::string& key, kit::AssetType type);

  // --- Release ------------------------------------------------------------------------------------
  // Frees every cached graphic that is not tracked, drops tracked sounds not requested since the
  // last call, and starts a new request list.
  static void clearStoredMemory();
  // Frees every tracked graphic not requested since the last clearStoredMemory.
  // Graphics still shown by a live object (use count above 0) are kept by both.
  static void clearUnusedMemory();

  // Back to the start-up state: caches emptied (their graphics removed from the graphic cache),
  // lists reset, no mod, no level. For tests.
  static void resetForTests();

 private:
  static std::string currentModDirectory_;
  static std::optional<std::string> currentLevel_;
  static std::string contentRoot_;
};

}  // namespace brisko
