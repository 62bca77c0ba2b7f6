// Paths over the fixture content root: id forms, the search order of every kind of content, the
// graphic and sound caches with their release pair, and lookups that try to leave the content
// folders.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "ContentFixture.h"
#include "core/Paths.h"
#include "core/WeekData.h"
#include "kit/Assets.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "platform/Font.h"
#include "startup/ManifestResources.h"
#include "support/Scratch.h"

using brisko::Paths;
using core_tests::ContentTest;
using core_tests::Messages;
using kit::AssetType;

namespace {

// A missing graphic or one without a bitmap reads as 0, fully transparent black. None of the
// expected colours is 0, so a failed load shows up as a colour mismatch instead of a crash.
kit::Color pixelOf(const kit::GraphicPtr& g) { return g && g->bitmap ? g->bitmap->getPixel32(0, 0) : 0; }

// Counts repeats, because the request list keeps a key once per request. std::count returns a
// signed number; the cast lets it be compared with literals such as 2u without a sign mismatch.
size_t countOf(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<size_t>(std::count(v.begin(), v.end(), s));
}

}  // namespace

// Uses no fixture: these calls only build strings, so the files named need not exist. An empty
// library, "preload" and "default" all mean the plain assets/ folder, while another library puts
// its name in front, as in "shared:assets/shared/...".
TEST(PathsForms, LibraryPathsAndFolderNames) {
  struct Case {
    std::string got, want;
  };
  // The song folder rows fix the rule that each space becomes one hyphen and letters are lowered,
  // with nothing collapsed or stripped: the two spaces in "What Is  This?" give two hyphens and
  // the question mark stays.
  const Case cases[] = {
      {Paths::getLibraryPath("images/x.png"), "assets/images/x.png"},
      {Paths::getLibraryPath("images/x.png", "preload"), "assets/images/x.png"},
      {Paths::getLibraryPath("images/x.png", "default"), "assets/images/x.png"},
      {Paths::getLibraryPath("images/x.png", ""), "assets/images/x.png"},
      {Paths::getLibraryPath("images/x.png", "shared"), "shared:assets/shared/images/x.png"},
      {Paths::getLibraryPath("sounds/y.ogg", "week1"), "week1:assets/week1/sounds/y.ogg"},
      {Paths::libraryAssetPath("a/b.txt", "songs"), "songs:assets/songs/a/b.txt"},
      {Paths::assetsPath("data/x.json"), "assets/data/x.json"},
      {Paths::assetsPath(""), "assets/"},
      {Paths::modsPath("images/x.png"), "mods/images/x.png"},
      {Paths::modsPath(""), "mods/"},
      {Paths::songFolderName("Sine Walk"), "sine-walk"},
      {Paths::songFolderName("What Is  This?"), "what-is--this?"},
      {Paths::songFolderName("already-fine"), "already-fine"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(ContentTest, GetPathTriesTheLevelThenSharedThenAssets) {
  // An absent level is a case of its own, apart from any level name, hence the optional.
  struct Case {
    std::optional<std::string> level;
    std::string file, library, want;
  };
  // The fixture files are named after the places that hold them, so a row can be checked by its
  // key. "Week1" in the third row also shows that the level name is lowered before it goes into
  // the id.
  const Case cases[] = {
      // Without a level nothing is tested: the plain assets/ id.
      {std::nullopt, "images/levelOnly.png", "", "assets/images/levelOnly.png"},
      {std::nullopt, "images/sharedOnly.png", "", "assets/images/sharedOnly.png"},
      // With a level: the level's library, then "shared", then assets/.
      {"Week1", "images/levelOnly.png", "", "week1:assets/week1/images/levelOnly.png"},
      {"week1", "images/both.png", "", "week1:assets/week1/images/both.png"},
      {"week1", "images/sharedOnly.png", "", "shared:assets/shared/images/sharedOnly.png"},
      {"week1", "images/menuDesat.png", "", "assets/images/menuDesat.png"},
      // Level "shared" only tries "shared".
      {"shared", "images/levelOnly.png", "", "assets/images/levelOnly.png"},
      {"shared", "images/both.png", "", "shared:assets/shared/images/both.png"},
      // A given library wins, tested or not.
      {"week1", "images/sharedOnly.png", "week1", "week1:assets/week1/images/sharedOnly.png"},
      {"week1", "images/levelOnly.png", "preload", "assets/images/levelOnly.png"},
  };
  for (const auto& c : cases) {
    // The level is static state that outlives a row, so a row without one has to clear it;
    // otherwise it would run with the level of the row before.
    if (c.level)
      Paths::setCurrentLevel(*c.level);
    else
      Paths::clearCurrentLevel();
    EXPECT_EQ(Paths::getPath(c.file, AssetType::Image, c.library), c.want) << c.file << " level " << c.level.value_or("-");
  }
  // The stored level itself is lowered, not just the ids built from it, so code that reads it back
  // gets "week1".
  Paths::setCurrentLevel("WEEK1");
  EXPECT_EQ(Paths::currentLevel().value_or(""), "week1");
}

TEST_F(ContentTest, ModFoldersTriesTheActiveModThenTheGlobalModsThenTheRoot) {
  // The key is the path below a mod folder. The result is the first candidate that exists on disk,
  // or the path in the mods root when no candidate does, so a non-empty result does not prove that
  // the file is there.
  struct Case {
    std::string mod;
    std::vector<std::string> global;
    std::string key, want;
  };
  // For example, with modB active and modA global, images/modSheet.png is not in modB, so the
  // search goes on to modA. With both in play, images/rootOnly.png is in neither and comes from
  // the mods root.
  const Case cases[] = {
      {"", {}, "images/menuDesat.png", "mods/images/menuDesat.png"},  // untested root fallback
      {"", {}, "data/nothing.json", "mods/data/nothing.json"},
      {"modA", {}, "images/menuDesat.png", "mods/modA/images/menuDesat.png"},
      {"", {"modB"}, "images/menuDesat.png", "mods/modB/images/menuDesat.png"},
      {"modA", {"modB"}, "images/menuDesat.png", "mods/modA/images/menuDesat.png"},
      {"modB", {"modA"}, "images/modSheet.png", "mods/modA/images/modSheet.png"},
      {"modA", {"modB"}, "images/rootOnly.png", "mods/images/rootOnly.png"},
      {"modA", {"bad/../name", "modB"}, "images/menuDesat.png", "mods/modA/images/menuDesat.png"},
  };
  for (const auto& c : cases) {
    // The setter answers whether it took the name, and the empty name is taken as "no active mod".
    // A refusal would leave the mod of the row before in place and make the rest of this row
    // meaningless, so the test stops here.
    ASSERT_TRUE(Paths::setCurrentModDirectory(c.mod));
    Paths::globalMods = c.global;
    EXPECT_EQ(Paths::modFolders(c.key), c.want) << c.mod << " " << c.key;
  }
  // modA is still the active mod from the last row, yet the result is the path in the mods root.
  EXPECT_EQ(Paths::modDataJsonPath("x"), "mods/data/x.json");
}

TEST_F(ContentTest, ImagesComeFromTheModsFirstThenTheAssetSystem) {
  struct Case {
    std::string mod, level, key, library;
    kit::Color want;
  };
  // Colours are written as alpha, red, green, blue. The copies of menuDesat differ in colour: blue
  // in assets/, red in modA, green in modB. The first pixel therefore tells which file was loaded,
  // which the key alone cannot.
  const Case cases[] = {
      {"", "", "menuDesat", "", 0xFF0000FF},           // assets/
      {"modA", "", "menuDesat", "", 0xFFFF0000},       // the active mod
      {"modB", "", "menuDesat", "", 0xFF00FF00},
      {"modA", "", "rootOnly", "", 0xFFFFFFFF},        // the mods root
      {"", "week1", "sharedOnly", "", 0xFFFFFF00},     // "shared" through the level lookup
      {"", "week1", "both", "", 0xFF00FF00},           // the level's library before "shared"
      {"", "", "sharedOnly", "shared", 0xFFFFFF00},    // a given library
  };
  for (const auto& c : cases) {
    // Both caches must be emptied for every row. Graphics are kept under the bare key, so the
    // second row's menuDesat would otherwise get the blue graphic that the first row loaded and
    // never look in modA.
    Paths::resetForTests();
    kit::G::bitmap().reset();
    Paths::setCurrentModDirectory(c.mod);
    if (!c.level.empty()) Paths::setCurrentLevel(c.level);
    kit::GraphicPtr g = Paths::returnGraphic(c.key, c.library);
    ASSERT_TRUE(g) << c.key;
    EXPECT_EQ(pixelOf(g), c.want) << c.key << " mod " << c.mod;
    EXPECT_EQ(kit::G::bitmap().get(c.key), g) << "registered under the bare key";
    // Indexing with a key that is absent inserts an empty entry, so a graphic that was not tracked
    // fails this comparison rather than throwing.
    EXPECT_EQ(Paths::currentTrackedAssets[c.key], g);
  }
  // Missing: none, nothing recorded.
  Paths::resetForTests();
  // A failed lookup returns null before it records anything. If the key entered either container,
  // later release passes would work on an asset that was never loaded.
  EXPECT_EQ(Paths::returnGraphic("nothing"), nullptr);
  EXPECT_EQ(Paths::returnGraphic("levelOnly"), nullptr);  // only in a library nobody asked for
  EXPECT_TRUE(Paths::currentTrackedAssets.empty());
  EXPECT_TRUE(Paths::localTrackedAssets.empty());
}

TEST_F(ContentTest, TheSameKeyTwiceIsOneGraphicRequestedTwice) {
  kit::GraphicPtr a = Paths::returnGraphic("menuDesat");
  kit::GraphicPtr b = Paths::returnGraphic("menuDesat");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  // The two containers answer different questions: the list holds one entry per request, so the
  // key is there twice, while the map holds each loaded graphic once. The release functions
  // compare the two.
  EXPECT_EQ(countOf(Paths::localTrackedAssets, "menuDesat"), 2u);
  EXPECT_EQ(Paths::currentTrackedAssets.size(), 1u);
}

TEST_F(ContentTest, AModImageSurvivesAModSwitchUntilReleased) {
  Paths::setCurrentModDirectory("modA");
  kit::GraphicPtr first = Paths::returnGraphic("menuDesat");
  ASSERT_EQ(pixelOf(first), 0xFFFF0000u);

  // Switching the mod releases nothing by itself. The red graphic from modA goes on answering for
  // this key under modB and with no mod at all, until the release pair has run.
  Paths::setCurrentModDirectory("modB");
  EXPECT_EQ(Paths::returnGraphic("menuDesat"), first) << "the cache key is the bare image key";
  Paths::setCurrentModDirectory("");
  EXPECT_EQ(Paths::returnGraphic("menuDesat"), first);

  // The order matters. The first call empties the request list, and the second frees tracked
  // graphics that are not on that list. The other way round, the three requests above would still
  // be listed and menuDesat would be kept.
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  // The graphic is destroyed although this test still holds a pointer to it, so holding a pointer
  // is not enough to keep it. The pointer remains usable for reading the flag and for telling the
  // old graphic from the new one.
  EXPECT_TRUE(first->destroyed);
  EXPECT_EQ(kit::G::bitmap().get("menuDesat"), nullptr);

  Paths::setCurrentModDirectory("modB");
  kit::GraphicPtr second = Paths::returnGraphic("menuDesat");
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(pixelOf(second), 0xFF00FF00u);
}

TEST_F(ContentTest, TheReleasePair) {
  // Four graphics for four fates: one requested again, one not, one excluded by key, and one made
  // straight in the bitmap cache, so that Paths does not track it.
  kit::GraphicPtr kept = Paths::returnGraphic("menuDesat");
  kit::GraphicPtr dropped = Paths::returnGraphic("sheet");
  kit::GraphicPtr excluded = Paths::returnGraphic("packed");
  kit::GraphicPtr stray = kit::G::bitmap().create(2, 2, 0xFF123456, false, "stray");
  Paths::dumpExclusions = {"packed"};

  // Stored memory: untracked graphics go, tracked ones stay, the request list starts again.
  Paths::clearStoredMemory();
  EXPECT_TRUE(stray->destroyed);
  EXPECT_FALSE(kit::G::bitmap().checkCache("stray"));
  EXPECT_TRUE(kit::G::bitmap().checkCache("menuDesat"));
  EXPECT_TRUE(kit::G::bitmap().checkCache("sheet"));
  EXPECT_TRUE(Paths::localTrackedAssets.empty());

  // Unused memory: tracked graphics not requested again go, unless excluded.
  Paths::returnGraphic("menuDesat");
  // At this point the request list holds just menuDesat. That spares menuDesat, the exclusion
  // spares packed, and sheet is the one tracked graphic left to free. It has to leave both the
  // tracking map and the bitmap cache, or a later request would be handed a destroyed graphic.
  Paths::clearUnusedMemory();
  EXPECT_FALSE(kept->destroyed);
  EXPECT_TRUE(dropped->destroyed);
  EXPECT_FALSE(excluded->destroyed);
  EXPECT_EQ(Paths::currentTrackedAssets.count("sheet"), 0u);
  EXPECT_FALSE(kit::G::bitmap().checkCache("sheet"));
  EXPECT_EQ(Paths::currentTrackedAssets.count("packed"), 1u);

  // Both at once free every tracked graphic but the excluded one.
  Paths::clearStoredMemory();
  // This time menuDesat was not requested between the two calls, so its earlier survival does not
  // help it. One entry remains in the map, the excluded packed.
  Paths::clearUnusedMemory();
  EXPECT_TRUE(kept->destroyed);
  EXPECT_FALSE(excluded->destroyed);
  EXPECT_EQ(Paths::currentTrackedAssets.size(), 1u);
}

TEST_F(ContentTest, AGraphicStillShownIsNotFreed) {
  kit::GraphicPtr g = Paths::returnGraphic("menuDesat");
  auto sprite = std::make_shared<kit::Sprite>();
  // Being loaded into a sprite is what counts as in use here. It protects the graphic even though
  // the request list is empty when the unused ones are freed.
  sprite->loadGraphic(g);
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  EXPECT_FALSE(g->destroyed);
  // The same pointer comes back, so the graphic also kept its cache entry. This call puts the key
  // on the request list again, which is why the pair below must start with clearStoredMemory for
  // the graphic to go.
  EXPECT_EQ(Paths::returnGraphic("menuDesat"), g);
  // Destroying the sprite ends its use of the graphic. The next release pair can then free it,
  // which shows that the protection lasts no longer than the sprite.
  sprite->destroy();
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  EXPECT_TRUE(g->destroyed);
}

TEST_F(ContentTest, SoundsAreReadFromDiskAndCachedByPath) {
  struct Case {
    std::string mod, level, folder, key, library, path;
  };
  // Sounds are tracked under the file path, not the bare key that graphics use, so the same sound
  // name in two mods makes two entries. The path has no library prefix: library week1 gives
  // "assets/week1/sounds/levelSound.ogg", without "week1:" in front.
  const Case cases[] = {
      {"", "", "sounds", "confirmMenu", "", "assets/sounds/confirmMenu.ogg"},
      {"modA", "", "sounds", "confirmMenu", "", "mods/modA/sounds/confirmMenu.ogg"},
      {"", "", "sounds", "levelSound", "week1", "assets/week1/sounds/levelSound.ogg"},
      {"", "week1", "sounds", "levelSound", "", "assets/week1/sounds/levelSound.ogg"},
      {"", "", "songs", "test-song/Inst", "", "assets/songs/test-song/Inst.ogg"},
  };
  for (const auto& c : cases) {
    Paths::resetForTests();
    Paths::setCurrentModDirectory(c.mod);
    if (!c.level.empty()) Paths::setCurrentLevel(c.level);
    kit::SoundAssetPtr s = Paths::returnSound(c.folder, c.key, c.library);
    ASSERT_TRUE(s) << c.key;
    EXPECT_EQ(Paths::soundPath(c.folder, c.key, c.library), c.path);
    // The count is checked before the map is indexed, since indexing would itself create the entry
    // it is meant to find.
    ASSERT_EQ(Paths::currentTrackedSounds.count(c.path), 1u) << c.path;
    EXPECT_EQ(Paths::currentTrackedSounds[c.path], s);
    EXPECT_EQ(Paths::returnSound(c.folder, c.key, c.library), s) << "served from the cache";
    // Two, for the two returnSound calls in this row. Asking soundPath for the path is not a
    // request and adds nothing, and a sound served from the cache is still recorded as requested.
    EXPECT_EQ(countOf(Paths::localTrackedAssets, c.path), 2u);
  }
  Paths::resetForTests();
  EXPECT_EQ(Paths::songInstSound("Test Song"), Paths::currentTrackedSounds["assets/songs/test-song/Inst.ogg"]);
  EXPECT_TRUE(Paths::sound("confirmMenu"));
  EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/sounds/confirmMenu.ogg"));
}

TEST_F(ContentTest, AMissingSoundIsNotCached) {
  EXPECT_EQ(Paths::sound("nothing"), nullptr);
  // This song has an Inst file but no voices in the fixture. A song without voices is an ordinary
  // case and gives null, not an error.
  EXPECT_EQ(Paths::songVoicesSound("Test Song"), nullptr);
  EXPECT_TRUE(Paths::currentTrackedSounds.empty());
  EXPECT_TRUE(Paths::localTrackedAssets.empty());
}

TEST_F(ContentTest, TrackedSoundsSurviveTheClearThatFollowsTheirRequest) {
  // Sounds need only clearStoredMemory, unlike graphics, which take both calls. Each run drops the
  // sounds missing from the request list and then empties the list, so a sound requested once
  // outlives the first run and goes in the second.
  kit::SoundAssetPtr s = Paths::sound("confirmMenu");
  Paths::clearStoredMemory();  // requested since the last clear: kept
  EXPECT_EQ(Paths::currentTrackedSounds.count("assets/sounds/confirmMenu.ogg"), 1u);
  Paths::clearStoredMemory();  // not requested again: dropped
  EXPECT_TRUE(Paths::currentTrackedSounds.empty());

  Paths::sound("confirmMenu");
  // For a sound the exclusion is the whole file path, because that is its cache key; for a graphic
  // it is the bare image key. Two clears follow, since one would spare the sound even without the
  // exclusion.
  Paths::dumpExclusions = {"assets/sounds/confirmMenu.ogg"};
  Paths::clearStoredMemory();
  Paths::clearStoredMemory();
  EXPECT_EQ(Paths::currentTrackedSounds.count("assets/sounds/confirmMenu.ogg"), 1u);
}

TEST_F(ContentTest, SheetDescriptionsAreLookedUpModsFirst) {
  auto sparrow = Paths::sparrowFrames("sheet");
  ASSERT_TRUE(sparrow);
  EXPECT_EQ(sparrow->numFrames(), 2u);
  EXPECT_TRUE(sparrow->getByName("a0001"));

  auto packer = Paths::packerFrames("packed");
  ASSERT_TRUE(packer);
  EXPECT_EQ(packer->numFrames(), 2u);
  EXPECT_TRUE(packer->getByName("right"));

  Paths::setCurrentModDirectory("modA");
  auto modSheet = Paths::sparrowFrames("modSheet");
  ASSERT_TRUE(modSheet);
  EXPECT_EQ(modSheet->numFrames(), 2u);
  EXPECT_TRUE(modSheet->getByName("mod0001"));
  // The frames point at the very graphic that is tracked under the sheet's key, not at a second
  // copy, so the release rules for that graphic apply to the sheet too.
  EXPECT_EQ(modSheet->parent, Paths::currentTrackedAssets["modSheet"]);
}

TEST_F(ContentTest, AMissingDescriptionIsReportedNotParsed) {
  Paths::setCurrentModDirectory("modA");
  for (const char* key : {"noDescription", "nothing"}) {
    // A new collector for each key starts the count at zero. Two lines are then expected, one per
    // reader and in the order of the calls: the .xml description first, then the .txt one.
    Messages messages;
    EXPECT_EQ(Paths::sparrowFrames(key), nullptr) << key;
    EXPECT_EQ(Paths::packerFrames(key), nullptr) << key;
    ASSERT_EQ(messages.list.size(), 2u) << key;
    EXPECT_NE(messages.list[0].find(std::string("images/") + key + ".xml"), std::string::npos) << messages.list[0];
    EXPECT_NE(messages.list[1].find(std::string("images/") + key + ".txt"), std::string::npos) << messages.list[1];
  }
}

TEST_F(ContentTest, TextFilesSearchTheModsThenAssetsThenTheAssetSystem) {
  Paths::setCurrentModDirectory("modA");
  EXPECT_EQ(Paths::getTextFromFile("data/lines.txt").value_or("?"), "mod text\n");
  // The second argument leaves the mods out, so the same name now gives the text under assets/
  // although modA has its own. Missing files turn into "?", which no expected text equals.
  EXPECT_EQ(Paths::getTextFromFile("data/lines.txt", true).value_or("?").substr(0, 10), "first line");
  EXPECT_EQ(Paths::getTextFromFile("data/builtin.txt").value_or("?"), "built-in text\n");
  EXPECT_FALSE(Paths::getTextFromFile("data/sharedText.txt"));
  // The same file goes from absent to found just by setting a level, because the "shared" library
  // is searched only when there is one.
  Paths::setCurrentLevel("week1");
  EXPECT_EQ(Paths::getTextFromFile("data/sharedText.txt").value_or("?"), "shared text\n");
  EXPECT_FALSE(Paths::getTextFromFile("data/nothing.txt"));
}

TEST_F(ContentTest, FontsVideosShadersAndExistenceTests) {
  Paths::setCurrentModDirectory("modA");
  EXPECT_EQ(Paths::fontPath("modFont.ttf"), "mods/modA/fonts/modFont.ttf");
  EXPECT_EQ(Paths::fontPath("vcr.ttf"), "assets/fonts/vcr.ttf");
  EXPECT_EQ(Paths::video("intro"), "mods/modA/videos/intro.mp4");
  EXPECT_EQ(Paths::video("other"), "assets/videos/other.mp4");
  EXPECT_EQ(Paths::shaderFragmentPath("red"), "assets/shaders/red.frag");
  EXPECT_EQ(Paths::dataJsonPath("x"), "assets/data/x.json");
  EXPECT_EQ(Paths::dataTextPath("x", "shared"), "shared:assets/shared/data/x.txt");

  struct Case {
    std::string mod, key;
    bool want;
  };
  const Case cases[] = {
      {"modA", "images/menuDesat.png", true},    // the active mod
      {"", "images/rootOnly.png", true},         // the mods root
      {"", "images/sheet.xml", true},            // the asset system
      {"modA", "images/nothing.png", false},
      {"", "images/modSheet.png", false},        // another mod is not searched
  };
  for (const auto& c : cases) {
    Paths::setCurrentModDirectory(c.mod);
    EXPECT_EQ(Paths::assetFileExists(c.key, AssetType::Text), c.want) << c.key;
  }
  // The last row left no mod active, so modA can be reached only as a global mod. modFolders would
  // find the sheet there; the existence test does not, so the two can disagree about the same key.
  Paths::globalMods = {"modA"};
  EXPECT_FALSE(Paths::assetFileExists("images/modSheet.png", AssetType::Image)) << "global mods are not searched";
}

TEST_F(ContentTest, PathsThatTryToLeaveTheContentFoldersAreNotFound) {
  // secret.txt exists beside assets/ and mods/; no lookup may read it.
  ASSERT_TRUE(std::filesystem::exists(root_ + "secret.txt"));
  const std::string absolute = root_ + "secret.txt";
  // Keys that climb out with either kind of slash, absolute paths, and drive forms with and
  // without a slash. The one with a zero byte needs its length, 14 + 1 + 2 = 17, or the string
  // would end at the zero and become a valid name. The last three point at a file that exists, yet
  // are refused because of the empty or "." part.
  const std::string keys[] = {
      "../secret.txt",
      "data/../../secret.txt",
      "..\\secret.txt",
      "data\\..\\..\\secret.txt",
      "/etc/hostname",
      absolute,
      "C:/secret.txt",
      "C:secret.txt",
      std::string("data/lines.txt\0/x", 17),
      "data//lines.txt",
      "./data/lines.txt",
      "data/./lines.txt",
  };
  Paths::setCurrentModDirectory("modA");
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    // An empty string is the sign of refusal. It differs from an ordinary miss, where modFolders
    // still returns a path in the mods root, so callers can tell the two apart.
    EXPECT_EQ(Paths::modFolders(key), "");
    EXPECT_EQ(Paths::getPath(key, AssetType::Text), "");
    EXPECT_EQ(Paths::getPath(key, AssetType::Text, "shared"), "");
    EXPECT_FALSE(Paths::getTextFromFile(key));
    EXPECT_FALSE(Paths::assetFileExists(key, AssetType::Text));
    EXPECT_EQ(Paths::checkedJoin("assets", key), "");
  }
  // These keys get a folder in front and an extension behind, so they are written to escape from
  // there. The second would lead from mods/images/ to a picture that exists in modB; it is refused
  // for its ".." even though it stays inside mods/.
  const std::string imageKeys[] = {"../../secret", "../modB/images/menuDesat", "..\\x", "/tmp/x", "C:x"};
  for (const auto& key : imageKeys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Paths::returnGraphic(key), nullptr);
    EXPECT_EQ(Paths::sound(key), nullptr);
    EXPECT_EQ(Paths::sparrowFrames(key), nullptr);
  }
  // Libraries, levels and folders from data go through the same check.
  EXPECT_EQ(Paths::getPath("secret.txt", AssetType::Text, ".."), "");
  EXPECT_EQ(Paths::getPath("x.txt", AssetType::Text, "a/b"), "");
  EXPECT_EQ(Paths::sound("levelSound", "../.."), nullptr);
  EXPECT_EQ(Paths::sound("levelSound", "week1/../.."), nullptr);
  EXPECT_EQ(Paths::returnSound("..", "secret"), nullptr);
  // A bad level is treated differently from a bad library. It does not make the lookup fail: the
  // level is passed over and the plain assets/ id comes back, whereas a bad library gives an empty
  // string.
  Paths::setCurrentLevel("../..");
  EXPECT_EQ(Paths::getPath("images/menuDesat.png", AssetType::Image), "assets/images/menuDesat.png");
  EXPECT_TRUE(Paths::currentTrackedSounds.empty());
  EXPECT_TRUE(Paths::currentTrackedAssets.empty());
}

TEST(PathsModDirectory, OnlyPlainFolderNamesAreAccepted) {
  Paths::resetForTests();
  ASSERT_TRUE(Paths::setCurrentModDirectory("modA"));
  // A colon is refused only where the name looks like a drive, one letter and then the colon, as
  // in "C:" and "c:lab". "Re:Mix" and "Mix 2:" in the accepted list below have more in front of
  // it. The name with a zero byte is given its length so that the byte is really part of it.
  const std::string refused[] = {"../x", "..", ".", "a/b", "a\\b", "C:", "c:lab", "/abs", std::string("a\0b", 3), "mods/"};
  for (const auto& name : refused) {
    Messages messages;
    EXPECT_FALSE(Paths::setCurrentModDirectory(name)) << name;
    // A refusal leaves the earlier mod active instead of clearing it, and tells of it in exactly
    // one line.
    EXPECT_EQ(Paths::currentModDirectory(), "modA");
    EXPECT_EQ(messages.list.size(), 1u);
  }
  for (const std::string name : {"", "My Mod", "Re:Mix", "Mix 2:", "mod.v2"}) {
    EXPECT_TRUE(Paths::setCurrentModDirectory(name));
    EXPECT_EQ(Paths::currentModDirectory(), name);
  }
  // Written by name (scripts, data readers): the same setter.
  Messages messages;
  // Access by name goes through the same check and reports a refusal as false. The value stays
  // "mod.v2", the last name accepted in the loop above, and a number is refused as well.
  EXPECT_FALSE(kit::Reflect::setStatic("Paths", "currentModDirectory", kit::Value("../../etc")));
  EXPECT_EQ(Paths::currentModDirectory(), "mod.v2");
  EXPECT_FALSE(kit::Reflect::setStatic("Paths", "currentModDirectory", kit::Value(3)));
  EXPECT_TRUE(kit::Reflect::setStatic("Paths", "currentModDirectory", kit::Value("modB")));
  EXPECT_EQ(kit::Reflect::getStatic("Paths", "currentModDirectory").asString(), "modB");
  Paths::resetForTests();
}

TEST(PathsModDirectory, ListsModFoldersWithoutTheReservedNames) {
  namespace fs = std::filesystem;
  fs::path root = testing_support::makeScratchFolder("brisko-paths-moddirs");
  ASSERT_FALSE(root.empty());
  Paths::resetForTests();
  Paths::setContentRoot(root.string());
  EXPECT_TRUE(Paths::getModDirectories().empty()) << "no mods/ folder";

  // Images and images are two folders here, which takes a file system that tells case apart. Only
  // the lower-case one is reserved, so the other is listed as a mod.
  for (const char* d : {"modA", "icons", "Images", "images", "data", "sounds", "achievements", "Zed"})
    fs::create_directories(root / "mods" / d);
  std::ofstream(root / "mods" / "notAFolder.txt") << "x";
  // The order is by byte value, which puts capitals first: Images and Zed before icons and modA.
  // The plain file in mods/ is left out because it is no folder.
  EXPECT_EQ(Paths::getModDirectories(), (std::vector<std::string>{"Images", "Zed", "icons", "modA"}));
  EXPECT_EQ(Paths::ignoreModFolders.size(), 15u);

  kit::Value byName = kit::Reflect::callStatic("Paths", "getModDirectories", {});
  EXPECT_EQ(byName.size(), 4u);
  Paths::setContentRoot("");
  fs::remove_all(root);
}

TEST_F(ContentTest, ReachableByName) {
  using kit::Reflect;
  using kit::Value;
  // By name, the asset type is given as text, and a result without a value arrives as null, as the
  // refused path below shows.
  EXPECT_EQ(Reflect::callStatic("Paths", "getPath", {Value("images/x.png"), Value("IMAGE"), Value("shared")}).asString(),
            "shared:assets/shared/images/x.png");
  EXPECT_EQ(Reflect::callStatic("Paths", "getTextFromFile", {Value("data/builtin.txt")}).asString(), "built-in text\n");
  EXPECT_TRUE(Reflect::callStatic("Paths", "getTextFromFile", {Value("../secret.txt")}).isNull());
  EXPECT_TRUE(Reflect::getStatic("Paths", "currentLevel").isNull());
  EXPECT_TRUE(Reflect::setStatic("Paths", "dumpExclusions", Value::array({Value("a")})));
  EXPECT_EQ(Paths::dumpExclusions, std::vector<std::string>{"a"});
  EXPECT_EQ(Reflect::getStatic("Paths", "ignoreModFolders").size(), 15u);
  Value g = Reflect::callStatic("Paths", "returnGraphic", {Value("menuDesat")});
  EXPECT_TRUE(g.isObject());
  // The one entry comes from the returnGraphic call just above, so calls by name are tracked like
  // direct ones.
  EXPECT_EQ(Reflect::getStatic("Paths", "localTrackedAssets").size(), 1u);
}

namespace {

// A scratch content root of its own (unique per process and test), removed afterwards.
class PathsLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique ending over the six X's in place, so it needs the string's own
    // writable buffer, and the string holds the real folder name only after the call.
    std::string tmpl = (std::filesystem::temp_directory_path() / "brisko-paths-links-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    Paths::resetForTests();
    Paths::setContentRoot(root_.string());
  }
  void TearDown() override {
    Paths::resetForTests();
    Paths::setContentRoot("");
    std::error_code ec;
    // remove_all deletes a symbolic link itself and does not follow it, so the links made by these
    // tests do not lead the clean-up elsewhere. With the error code it reports a failure there
    // instead of throwing.
    std::filesystem::remove_all(root_, ec);
  }
  void write(const std::string& path, const std::string& text) {
    std::filesystem::path p = root_ / path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  void link(const std::string& path, const std::filesystem::path& target) {
    std::filesystem::path p = root_ / path;
    std::filesystem::create_directories(p.parent_path());
    // The target is stored as given and need not exist yet. A relative one is resolved from the
    // folder that holds the link: "../outside/secret.txt" in mods/ leads to outside/ in the
    // scratch root.
    std::filesystem::create_symlink(target, p);
  }
  std::filesystem::path root_;
};

}  // namespace

// A link inside mods/ (to a file or a folder) that leads outside mods/ and assets/ is refused with a
// line; one that stays inside still works.
TEST_F(PathsLinks, LinksOutOfTheContentFoldersAreRefused) {
  write("outside/secret.txt", "secret");
  write("outside/folder/data/x.txt", "secret");
  write("outside/folder/weeks/w.json", "{}");
  write("mods/realmod/data/x.txt", "inside");
  write("assets/data/shared.txt", "built in");
  link("mods/escape.txt", "../outside/secret.txt");
  link("mods/absolute.txt", root_ / "outside/secret.txt");
  link("mods/evil", "../outside/folder");
  // From mods/data, two steps up reach the scratch root, so deep stands for outside/. Here the
  // link is in the middle of the path asked for, not at its end.
  link("mods/data/deep", "../../outside");
  link("mods/alias", "realmod");
  link("mods/data/inner.txt", "../realmod/data/x.txt");
  link("mods/data/builtin.txt", "../../assets/data/shared.txt");

  Messages messages;
  for (const char* key : {"escape.txt", "absolute.txt", "data/deep/secret.txt"}) {
    SCOPED_TRACE(key);
    // Each key is read twice on purpose: the check further down that no line appears twice has
    // nothing to catch unless a refusal is repeated.
    EXPECT_FALSE(Paths::getTextFromFile(key).has_value());
    EXPECT_FALSE(Paths::getTextFromFile(key).has_value());
    EXPECT_EQ(Paths::modFolders(key), "");
  }
  EXPECT_FALSE(Paths::fileOnDisk("mods/escape.txt"));
  EXPECT_FALSE(Paths::readDiskText("mods/evil/data/x.txt").has_value());
  EXPECT_EQ(Paths::getModDirectories(), (std::vector<std::string>{"alias", "realmod"}));
  // The name itself is plain, so the setter accepts it; the setter judges the form of the name,
  // not where the folder leads. The refusal comes when a file below it is read.
  ASSERT_TRUE(Paths::setCurrentModDirectory("evil"));
  EXPECT_FALSE(Paths::getTextFromFile("data/x.txt").has_value());
  EXPECT_FALSE(brisko::WeekData::getWeekFile("mods/evil/weeks/w.json").has_value());
  for (const char* path : {"mods/escape.txt", "mods/absolute.txt", "mods/data/deep/", "mods/evil"}) {
    bool named = false;
    // The search text has the opening quote but no closing one, so "mods/data/deep/ also matches a
    // line that names a longer path below that folder.
    for (const auto& m : messages.list) named = named || m.find(std::string("\"") + path) != std::string::npos;
    EXPECT_TRUE(named) << path << ": a clear line";
  }
  std::set<std::string> distinct(messages.list.begin(), messages.list.end());
  EXPECT_EQ(distinct.size(), messages.list.size()) << "each refused path is told once";

  messages.list.clear();
  ASSERT_TRUE(Paths::setCurrentModDirectory("alias"));
  EXPECT_EQ(Paths::getTextFromFile("data/x.txt").value_or(""), "inside");
  // The active mod has no inner.txt, so this is found as a link in the mods root and followed into
  // realmod. The next one leads from mods/ into assets/, which is allowed too.
  EXPECT_EQ(Paths::getTextFromFile("data/inner.txt").value_or(""), "inside");
  EXPECT_EQ(Paths::getTextFromFile("data/builtin.txt").value_or(""), "built in");
  EXPECT_TRUE(messages.list.empty());
}

// A font a script names by path inside mods/ (the text's font, system font or format) opens only
// when its links stay inside mods/ and assets/: a planted link to a font elsewhere gives the default
// font, and a mod's own font still loads.
TEST_F(PathsLinks, FontsNamedInsideModsFollowNoLinkOutside) {
  namespace fs = std::filesystem;
  // Made absolute now, because the working folder changes below and the relative path would then
  // point into the scratch root.
  const fs::path vcr = fs::absolute("assets/fonts/vcr.ttf");
  fs::create_directories(root_ / "outside");
  fs::create_directories(root_ / "mods/fonts");
  // Both copies are the same font, so its family name shows whether a file was opened: the planted
  // link must not yield it, and the mod's own file must.
  fs::copy_file(vcr, root_ / "outside/secret.ttf");
  fs::copy_file(vcr, root_ / "mods/fonts/own.ttf");
  link("mods/fonts/planted.ttf", "../../outside/secret.ttf");
  // Texts open font files from the working folder, as the game does from its own: the scratch root
  // stands in for it for the length of the test.
  struct WorkingFolder {
    // The old folder is saved before the constructor body changes it. The destructor puts it back
    // even when an ASSERT leaves the test early, and does so before TearDown removes the scratch
    // root.
    fs::path before = fs::current_path();
    explicit WorkingFolder(const fs::path& to) { fs::current_path(to); }
    ~WorkingFolder() { fs::current_path(before); }
  } working(root_);
  Paths::setContentRoot("");
  kit::Text::resetFontCache();
  brisko::ManifestResources::init();
  std::string error;
  const auto vcrFont = platform::Font::open(vcr.string(), error);
  ASSERT_TRUE(vcrFont) << error;
  const std::string vcrFamily = vcrFont->familyName();

  // Three spellings of one file: the extra "./" and the doubled slash must not get past the link
  // check.
  for (const char* name : {"mods/fonts/planted.ttf", "./mods/fonts/planted.ttf", "mods//fonts/planted.ttf"})
    EXPECT_EQ(Paths::fontFile(name), "") << name;
  EXPECT_EQ(Paths::fontFile("mods/fonts/own.ttf"), Paths::diskPath("mods/fonts/own.ttf"));

  using kit::Value;
  // Sets the font by name, as a script would: setFormat is a method that also takes a size, while
  // the other two are fields.
  const auto setVia = [](const std::shared_ptr<kit::Text>& t, const std::string& how, const std::string& font) {
    const Value self = Value::object(t);
    if (how == "setFormat")
      kit::Reflect::callMethod(self, "setFormat", {Value(font), Value(16)});
    else
      kit::Reflect::setField(self, how, Value(font));
  };
  for (const char* how : {"font", "systemFont", "setFormat"}) {
    SCOPED_TRACE(how);
    auto t = std::make_shared<kit::Text>(0, 0, 0, "x", 16);
    setVia(t, how, "mods/fonts/planted.ttf");
    EXPECT_NE(t->fontFamily(), vcrFamily);
    // The same text object is used again, so a refused font must not keep a later valid one from
    // loading.
    setVia(t, how, "mods/fonts/own.ttf");
    EXPECT_EQ(t->fontFamily(), vcrFamily);
  }
  // The locator and the font cache are shared by all texts, so they are cleared here, before the
  // scratch fonts are deleted.
  kit::Text::setFontLocator(nullptr);
  kit::Text::resetFontCache();
}

TEST(PathsColonNames, FoldersWithAColonAreReadAndAssetIdsKeepTheirLibrary) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("brisko-colon-" + std::to_string(::getpid()));
  // Process numbers are used again over time, so a folder left by an earlier run may have this
  // name; it is removed first.
  fs::remove_all(root);
  fs::create_directories(root / "mods/Re:Mix/data");
  fs::create_directories(root / "assets/songs/re:mix");
  std::ofstream(root / "mods/Re:Mix/data/lines.txt") << "from the mod";
  std::ofstream(root / "assets/songs/re:mix/notes.txt") << "from the assets";
  Paths::resetForTests();
  Paths::setContentRoot(root.string() + "/");
  ASSERT_TRUE(Paths::setCurrentModDirectory("Re:Mix"));
  EXPECT_EQ(Paths::modFolders("data/lines.txt"), "mods/Re:Mix/data/lines.txt");
  EXPECT_EQ(Paths::getTextFromFile("data/lines.txt").value_or(""), "from the mod");
  EXPECT_EQ(Paths::getTextFromFile("songs/re:mix/notes.txt").value_or(""), "from the assets");
  // A library name never holds "/" or ":", so a plain path with a colon is no library id.
  struct Id {
    const char* id;
    const char* library;
    const char* path;
  };
  // A colon marks a library only if the text before it is non-empty and has no slash. In
  // "assets/songs/re:mix/a.ogg" that text is "assets/songs/re", so the whole string is the path;
  // ":x" has nothing before the colon and also stays whole.
  for (const Id& c : {Id{"week1:assets/week1/a.png", "week1", "assets/week1/a.png"},
                      Id{"assets/songs/re:mix/a.ogg", "", "assets/songs/re:mix/a.ogg"},
                      Id{"assets/a.png", "", "assets/a.png"}, Id{":x", "", ":x"}}) {
    EXPECT_EQ(kit::Assets::libraryOf(c.id), c.library) << c.id;
    EXPECT_EQ(kit::Assets::pathOf(c.id), c.path) << c.id;
  }
  EXPECT_EQ(Paths::libraryAssetPath("a.png", "we:ek"), "");
  Paths::resetForTests();
  Paths::setContentRoot("");
  fs::remove_all(root);
}
