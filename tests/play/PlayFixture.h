/*
 * Once per suite the content tree and one manifest per asset library are written, and each test
 * then clears the path and asset state and loads the libraries again from those manifests. A test
 * calls start(), which hands the chart over through the static PlayState::SONG and builds the game
 * around it, and then moves time forward with step(). The content root and the manifest list are
 * static, so a file that one test adds stays for the later tests of its suite unless it is
 * removed. At the end the game goes before the settings and libraries it was using.
 */
#pragma once
// A play screen over the game's own content: a temporary content root whose assets/ is the game's
// and whose mods/ holds the few stage files the tests need, the asset libraries loaded from
// manifests written there, and a headless game (logic only, or with a window for captured frames)
// whose first screen is a PlayState for the chart the test gives. Settings and play statics the
// tests touch are put back afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Conductor.h"
#include "core/Paths.h"
#include "core/Song.h"
#include "kit/Assets.h"
#include "kit/G.h"
#include "kit/Graphic.h"
#include "kit/Log.h"
#include "kit/Sound.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "support/TestGame.h"

namespace play_tests {

namespace fs = std::filesystem;

// An unset or empty variable falls back to the current directory, which must then be the one that
// holds assets/.
inline std::string sourceDir() {
  const char* s = std::getenv("BRISKO_SOURCE_DIR");
  return s && *s ? std::string(s) : fs::current_path().string();
}

// Collects kit messages while alive.
struct Messages {
  std::vector<std::string> list;
  Messages() {
    // The sink keeps a pointer to this object, so the object must stay where it was made and must
    // not be copied.
    kit::setLogSink([this](const std::string& m) { list.push_back(m); });
  }
  // This removes whichever sink is set, so two collectors should not be alive at once: the end of
  // one would silence the other.
  ~Messages() { kit::setLogSink({}); }
};

// A derived fixture that overrides SetUp or TearDown has to call these as well, because the
// settings saved by the one are put back by the other.
class PlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The static members are shared by every suite derived from this class in the same program, so
    // the list may still hold the entries of the suite before.
    manifests_.clear();
    // The process id keeps test programs that run at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("brisko-play-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(root_ / "mods" / "stages");
    // The assets are linked, not copied: anything a test writes below assets/ would land in the
    // source tree, so added files belong under mods/.
    fs::create_directory_symlink(fs::path(sourceDir()) / "assets", root_ / "assets");
    writeFile("mods/stages/zoomed.json",
              R"({"defaultZoom": 0.7, "boyfriend": [900, 50], "girlfriend": [450, 140], "opponent": [80, 60],
                  "camera_bf_zoom": 1.2, "camera_dad_zoom": 0.8})");
    writeFile("mods/stages/quick.json", R"({"camera_speed": 2, "camera_boyfriend": [10, -20]})");
    writeFile("mods/stages/nogf.json", R"({"hide_girlfriend": true})");
    const std::string assets = (root_ / "assets").string() + "/";
    const std::vector<std::string> libs{"shared", "songs", "videos", "week1", "week2", "week3", "week4"};
    // The default library leaves out the folders that have a library of their own; the loop then
    // writes one manifest for each of those.
    manifest("default", assets, libs);
    for (const auto& lib : libs) manifest(lib, assets + lib, {});
  }

  static void TearDownTestSuite() {
    std::error_code ec;
    // remove_all does not follow symbolic links, so this deletes the link to the assets and not
    // the assets themselves.
    fs::remove_all(root_, ec);
  }

  void SetUp() override {
    // The settings are saved before anything can fail or change them, since TearDown also runs
    // after a failed SetUp and restores whatever is held here.
    saved_ = Saved::take();
    brisko::Paths::resetForTests();
    kit::G::bitmap().reset();
    kit::Assets::unloadAll();
    brisko::Paths::setContentRoot(root_.string() + "/");
    for (const auto& [lib, path] : manifests_) {
      kit::Assets::setManifestPath(lib, path);
      std::string error;
      // A fatal failure here leaves SetUp, and the test body is then not run.
      ASSERT_TRUE(kit::Assets::loadLibrary(lib, &error)) << error;
    }
    brisko::ClientPrefs::controllerMode = false;
    // Sound positions follow the game's steps, not the wall clock.
    ASSERT_TRUE(kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback));
  }

  void TearDown() override {
    game.reset();
    // The static pointer would otherwise keep the last play screen alive beyond its test, while
    // the bitmaps and libraries are cleared below.
    brisko::PlayState::instance.reset();
    saved_.restore();
    brisko::Paths::resetForTests();
    brisko::Paths::setContentRoot("");
    kit::G::bitmap().reset();
    kit::Assets::unloadAll();
  }

  // A built-in chart: data/<song>/<song>.json.
  static std::shared_ptr<brisko::SongChart> builtIn(const std::string& song) {
    std::string error;
    auto chart = brisko::Song::loadFromJson(song, song, &error);
    // This check does not stop the test: when loading fails, the failure is recorded and a null
    // chart is returned.
    EXPECT_TRUE(chart) << error;
    return chart;
  }

  // A chart made here, without notes.
  static std::shared_ptr<brisko::SongChart> chart(const std::string& song, const std::string& stage,
                                                  const std::string& opponent = "dad", const std::string& gf = "gf") {
    auto c = std::make_shared<brisko::SongChart>();
    c->song = song;
    // An empty name leaves the stage unset instead of storing an empty text.
    if (!stage.empty()) c->stage = stage;
    c->player1 = "bf";
    c->player2 = opponent;
    c->gfVersion = gf;
    c->bpm = 120;
    // The event list is present but empty, which differs from a chart that has none set.
    c->events = std::vector<brisko::ChartEventRow>{};
    return c;
  }

  // Creates the play screen for `song` as the game's first screen.
  brisko::PlayState& start(std::shared_ptr<brisko::SongChart> song, bool withWindow = false) {
    game.reset();  // one game object at a time: an old one's end clears the kit's globals
    // The chart has to be in place before the game is built, because the factory below passes
    // nothing to the play screen.
    brisko::PlayState::SONG = std::move(song);
    game = std::make_unique<testing_support::TestGame>([] { return std::make_shared<brisko::PlayState>(); },
                                                       withWindow);
    EXPECT_TRUE(brisko::PlayState::instance);
    // The reference holds until the next start() or the end of the test; after another start() the
    // new one must be used.
    return *brisko::PlayState::instance;
  }

  void step(double seconds = 1.0 / 60, int times = 1) { game->step(seconds, times); }

  std::unique_ptr<testing_support::TestGame> game;

 private:
  static void writeFile(const std::string& rel, const std::string& text) {
    std::ofstream(root_ / rel) << text;
  }
  static void manifest(const std::string& lib, const std::string& folder, const std::vector<std::string>& exclude) {
    std::string out = (root_ / "manifest" / (lib + ".json")).string();
    std::string error;
    ASSERT_TRUE(kit::Assets::writeManifest(lib, folder, exclude, out, &error)) << error;
    // The order of the entries is the order in which SetUp loads the libraries, with the default
    // one first.
    manifests_.emplace_back(lib, out);
  }

  // Settings and statics a test may change.
  struct Saved {
    bool downScroll, middleScroll, hideHud, controllerMode, vanillaColors, scoreZoom, persist;
    std::string timeBarType;
    kit::Value gameplaySettings;
    std::shared_ptr<brisko::SongChart> song;
    bool storyMode, seenCutscene, pixel;
    int difficulty, week;
    double songPosition, safeZone;
    bool fixedTimestep;
    static Saved take() {
      using brisko::ClientPrefs;
      // The values are matched to the fields by position, so their order must be the order of
      // declaration. Two swapped flags would still compile. The settings map is cloned, so that
      // entries a test sets in place do not reach the saved copy.
      return {ClientPrefs::downScroll,    ClientPrefs::middleScroll,   ClientPrefs::hideHud,
              ClientPrefs::controllerMode, ClientPrefs::vanillaColors, ClientPrefs::scoreZoom,
              kit::Graphic::defaultPersist, ClientPrefs::timeBarType,  ClientPrefs::gameplaySettings.clone(),
              brisko::PlayState::SONG,    brisko::PlayState::isStoryMode, brisko::PlayState::seenCutscene,
              brisko::PlayState::isPixelStage, brisko::PlayState::storyDifficulty,
              brisko::PlayState::storyWeek,       brisko::Conductor::songPosition, brisko::Conductor::safeZoneOffset, kit::G::fixedTimestep};
    }
    void restore() const {
      using brisko::ClientPrefs;
      ClientPrefs::downScroll = downScroll;
      ClientPrefs::middleScroll = middleScroll;
      ClientPrefs::hideHud = hideHud;
      ClientPrefs::controllerMode = controllerMode;
      ClientPrefs::vanillaColors = vanillaColors;
      ClientPrefs::scoreZoom = scoreZoom;
      kit::Graphic::defaultPersist = persist;
      ClientPrefs::timeBarType = timeBarType;
      ClientPrefs::gameplaySettings = gameplaySettings;
      brisko::PlayState::SONG = song;
      brisko::PlayState::isStoryMode = storyMode;
      brisko::PlayState::seenCutscene = seenCutscene;
      brisko::PlayState::isPixelStage = pixel;
      brisko::PlayState::storyDifficulty = difficulty;
      brisko::PlayState::storyWeek = week;
      brisko::Conductor::songPosition = songPosition;
      brisko::Conductor::safeZoneOffset = safeZone;
      kit::G::fixedTimestep = fixedTimestep;
    }
  };
  Saved saved_{};

  static inline fs::path root_;
  static inline std::vector<std::pair<std::string, std::string>> manifests_;
};

}  // namespace play_tests
