// Start-up: window configuration, the meta values and save folder, the asset libraries, the game
// root's zoom and size, and the last line of error handling.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "StartupFixture.h"
#include "kit/Assets.h"
#include "kit/FpsCounter.h"
#include "kit/Game.h"
#include "kit/Graphic.h"
#include "kit/Reflect.h"
#include "menus/TitleState.h"
#include "platform/Event.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "startup/ApplicationMain.h"
#include "startup/Boot.h"
#include "startup/Main.h"
#include "startup/ManifestResources.h"

using brisko::ApplicationMain;
using brisko::Main;
using brisko::ManifestResources;
using kit::Value;
using startup_test::Fresh;

// Checks the steps a launch goes through: a config value becomes window attributes, the meta
// values pick the save folder, the manifest root gives each asset library its path, and the stage
// size gives the zoom and logical size. These parts are first tested alone as plain tests, and the
// fixture test then runs Main as a whole and steps the resulting game. Much of the state sits in
// statics of Main, ManifestResources, kit::Assets and kit::Graphic, so the manifest and launch
// tests end by undoing what they set. The last test covers what happens when the guarded run
// throws.
class MainRoot : public Fresh {};

namespace {

// Builds a config map in one expression, so a test can give just the field it is about and leave
// the others to their defaults.
Value record(std::initializer_list<std::pair<const char*, Value>> fields) {
  Value m = Value::map();
  for (const auto& [k, v] : fields) m.set(k, v);
  return m;
}

}  // namespace

TEST(ApplicationMainConfig, DefaultWindowAndOverrides) {
  // A null config is accepted and stands for no overrides at all.
  const auto a = ApplicationMain::windowAttributes(Value());
  EXPECT_EQ(a.width, 1280);
  EXPECT_EQ(a.height, 720);
  EXPECT_TRUE(a.resizable);
  EXPECT_FALSE(a.borderless);
  EXPECT_FALSE(a.fullscreen);
  EXPECT_FALSE(a.hidden);
  EXPECT_EQ(a.title, "Brisko' Ovrel");
  EXPECT_FALSE(a.x.has_value());
  EXPECT_FALSE(a.frameRate.has_value());
  EXPECT_EQ(a.context.background, 0u);
  EXPECT_EQ(a.context.colorDepth, 32);
  EXPECT_TRUE(a.context.depth);
  EXPECT_TRUE(a.context.stencil);
  EXPECT_TRUE(a.context.hardware);
  EXPECT_EQ(a.context.antialiasing, 0);
  EXPECT_FALSE(a.context.vsync);
  platform::WindowAttributes p;
  // The conversion fills in what the attributes leave open: background 0 becomes 0xFF000000, with
  // the top byte set, and an x without a value becomes -1.
  ApplicationMain::toPlatform(a, p);
  EXPECT_EQ(p.background, 0xFF000000u);
  EXPECT_EQ(p.x, -1);
  EXPECT_FALSE(p.vsync);
  EXPECT_TRUE(p.depth && p.stencil);

  std::vector<std::string> messages;
  kit::setLogSink([&](const std::string& m) { messages.push_back(m); });
  EXPECT_EQ(ApplicationMain::windowAttributes(record({{"width", Value(800)}})).width, 800);
  EXPECT_EQ(ApplicationMain::windowAttributes(record({{"width", Value(800)}})).height, 720);
  EXPECT_TRUE(ApplicationMain::windowAttributes(record({{"vsync", Value(true)}})).context.vsync);
  // An unknown field is ignored without a message, unlike a known field with a bad value.
  const auto foo = ApplicationMain::windowAttributes(record({{"foo", Value(1)}}));
  EXPECT_EQ(foo.width, 1280);
  EXPECT_FALSE(foo.context.vsync);
  EXPECT_TRUE(messages.empty());
  // A value of the wrong kind keeps the attribute and says so.
  EXPECT_EQ(ApplicationMain::windowAttributes(record({{"width", Value("wide")}})).width, 1280);
  // Zero is a number, but it is refused as a height: 720 stays and a second message is logged,
  // after the one for the width.
  EXPECT_EQ(ApplicationMain::windowAttributes(record({{"height", Value(0)}})).height, 720);
  EXPECT_EQ(messages.size(), 2u);
  // The sink captured the local vector by reference, so it must be removed before the vector is
  // destroyed; a later log call would otherwise write to a dead object.
  kit::setLogSink({});
}

TEST(ApplicationMainConfig, MetaValuesNameTheSaveFolder) {
  ApplicationMain::configure(Value());
  const Value& meta = ApplicationMain::meta;
  EXPECT_EQ(meta.keys(), (std::vector<std::string>{"build", "company", "file", "name", "packageName", "version"}));
  EXPECT_EQ(meta.get("build").asString(), "81");
  EXPECT_EQ(meta.get("company").asString(), "briskoOvrel");
  EXPECT_EQ(meta.get("file").asString(), "Brisko' Ovrel");
  EXPECT_EQ(meta.get("version").asString(), "0.5.0");
  // The expected path comes from the same platform call, fed with the company and file values, so
  // the test does not depend on the machine. The check for an empty result keeps two empty strings
  // from passing as a match.
  std::string expected = platform::userDataFolder("briskoOvrel", "Brisko' Ovrel");
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(kit::Save::storageRoot(), expected);
}

TEST(ManifestResourcesInit, RootPathAndLibraryOrder) {
  // Libraries loaded earlier would land in preloadLibraries instead of preloadLibraryNames, so the
  // test starts with none.
  kit::Assets::unloadAll();
  // The order matters: the names are compared by position, and a later check drops the last entry
  // and relies on it being "default".
  const std::vector<std::string> order = {"videos", "songs", "shared", "week1", "week2", "week3", "week4", "default"};
  ManifestResources::init(Value());
  EXPECT_EQ(ManifestResources::rootPath, "./");
  EXPECT_EQ(kit::Assets::manifestPaths().at("videos"), "./manifest/videos.json");
  EXPECT_EQ(ManifestResources::preloadLibraryNames, order);
  EXPECT_TRUE(ManifestResources::preloadLibraries.empty());
  // A rootPath that is present but null counts as absent.
  ManifestResources::init(record({{"rootPath", Value()}}));
  EXPECT_EQ(ManifestResources::rootPath, "./");
  // The root is put in front as given, so it must bring its own slash: "data/" and "songs" give
  // data/manifest/songs.json.
  ManifestResources::init(record({{"rootPath", Value("data/")}}));
  for (const auto& lib : order) EXPECT_EQ(kit::Assets::manifestPaths().at(lib), "data/manifest/" + lib + ".json");

  // A library the asset system holds already is taken as it is.
  auto dir = std::filesystem::temp_directory_path() / ("brisko-manifest-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "files");
  std::ofstream(dir / "files" / "a.txt") << "a";
  ASSERT_TRUE(kit::Assets::writeManifest("default", (dir / "files").string(), {},
                                         (dir / "manifest" / "default.json").string()));
  // This first call makes the manifest path point into the temporary folder, which loadLibrary
  // needs. The second call then finds "default" loaded and moves it from the names to the
  // libraries.
  ManifestResources::init(record({{"rootPath", Value(dir.string() + "/")}}));
  ASSERT_TRUE(kit::Assets::loadLibrary("default"));
  ManifestResources::init(record({{"rootPath", Value(dir.string() + "/")}}));
  ASSERT_EQ(ManifestResources::preloadLibraries.size(), 1u);
  EXPECT_EQ(ManifestResources::preloadLibraries[0]->name, "default");
  EXPECT_EQ(ManifestResources::preloadLibraryNames, std::vector<std::string>(order.begin(), order.end() - 1));
  EXPECT_EQ(kit::Reflect::getStatic("ManifestResources", "preloadLibraries").at(0).asString(), "default");
  // The library is unloaded before its files are deleted, and the last init puts the default paths
  // back for later tests.
  kit::Assets::unloadAll();
  std::filesystem::remove_all(dir);
  ManifestResources::init(Value());
}

// With a preset of -1 the zoom is the smaller of stageW / 1280 and stageH / 720, and the logical
// size grows to fill the other direction. For 2560x1080 that is min(2.0, 1.5) = 1.5, and 2560 /
// 1.5 = 1706.67 gives a width of 1707. For 800x600 it is 0.625, and 600 / 0.625 = 960. A preset
// zoom is kept and the size stays 1280x720.
TEST(MainZoom, FitsTheLogicalSizeToTheStage) {
  struct Case {
    int stageW, stageH;
    double presetZoom;
    double zoom;
    int width, height;
  } cases[] = {{1280, 720, -1, 1.0, 1280, 720},
               {1920, 1080, -1, 1.5, 1280, 720},
               {2560, 1080, -1, 1.5, 1707, 720},
               {800, 600, -1, 0.625, 1280, 960},
               {1920, 1080, 2.0, 2.0, 1280, 720}};
  for (const Case& c : cases) {
    Main::GameRecord g;
    g.zoom = c.presetZoom;
    Main::fitToStage(g, c.stageW, c.stageH);
    EXPECT_DOUBLE_EQ(g.zoom, c.zoom) << c.stageW << "x" << c.stageH;
    EXPECT_EQ(g.width, c.width) << c.stageW << "x" << c.stageH;
    EXPECT_EQ(g.height, c.height) << c.stageW << "x" << c.stageH;
  }
}

TEST_F(MainRoot, MainSetsTheGameUp) {
  // The flag is global and Main turns it on, so the old value is kept here and restored at the
  // end.
  const bool persist = kit::Graphic::defaultPersist;
  brisko::ClientPrefs::showFPS = false;
  // The stage must be set before main runs, because the zoom and size are worked out from it.
  Main::stage = brisko::Stage{nullptr, 2560, 1080};
  Main::main();
  Main::main();  // one root per process
  ASSERT_NE(Main::root(), nullptr);
  kit::Game* game = Main::root()->gameObject();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(kit::G::width, 1707);
  EXPECT_EQ(kit::G::height, 720);
  EXPECT_DOUBLE_EQ(game->config().zoom, 1.5);
  EXPECT_EQ(game->updateFramerate(), 60);
  EXPECT_EQ(game->drawFramerate(), 60);
  EXPECT_TRUE(kit::Graphic::defaultPersist);
  EXPECT_EQ(brisko::ClientPrefs::defaultKeys.size(), 17u);
  ASSERT_TRUE(Main::fpsVar);
  EXPECT_FALSE(Main::fpsVar->visible);
  EXPECT_EQ(Main::fpsVar->x, 10);
  EXPECT_EQ(Main::fpsVar->y, 3);
  game->step(1.0 / 60);
  EXPECT_NE(dynamic_cast<brisko::TitleState*>(game->state()), nullptr);
  // The sound controls hear the keyboard: the mute key toggles the sound when released.
  for (auto type : {platform::EventType::KeyDown, platform::EventType::KeyUp}) {
    platform::Event e;
    e.type = type;
    e.keyCode = 48;
    // Each event gets a frame of its own, so the press and the release are seen as two separate
    // changes.
    game->injectEvent(e);
    game->step(1.0 / 60);
  }
  EXPECT_TRUE(kit::G::sound().muted());
  // A saved showFPS reaches the counter once it exists.
  writeSave("brisko", R"({"showFPS": true})");
  brisko::ClientPrefs::loadPrefs();
  EXPECT_TRUE(Main::fpsVar->visible);
  EXPECT_EQ(kit::Reflect::getStatic("Main", "noteWidth").asNumber(), 160);
  EXPECT_DOUBLE_EQ(kit::Reflect::getStatic("Main", "noteDefScale").asNumber(), 0.7);
  Main::shutdown();
  EXPECT_FALSE(Main::fpsVar);
  kit::Graphic::defaultPersist = persist;
}

TEST(TopLevel, AnErrorShowsTheErrorBoxAndExitsWithMinusOne) {
  testing::internal::CaptureStderr();
  // The exception must not leave runGuarded: it becomes exit code -1 and a line on stderr, while a
  // normal return value passes through unchanged.
  int code = brisko::runGuarded([]() -> int { throw std::runtime_error("title screen broke"); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, -1);
  EXPECT_NE(err.find("Error: title screen broke"), std::string::npos) << err;
  EXPECT_EQ(brisko::runGuarded([] { return 0; }), 0);
}
