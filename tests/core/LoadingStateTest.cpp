// The loading screen: the library choice of getNextState, the song-audio and library checks, the
// counted loads and their ids, the progress bar, the "songs" library, and leaving exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/LoadingState.h"
#include "core/Paths.h"
#include "core/Song.h"
#include "core/StageData.h"
#include "core/WeekData.h"
#include "kit/Assets.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Timer.h"
#include "play/PlayState.h"
#include "support/Scratch.h"
#include "support/TestGame.h"

using brisko::LibraryFuture;
using brisko::LoadingState;
using brisko::MultiCallback;
using brisko::Paths;
using brisko::PlayState;
using brisko::StageData;
using testing_support::TestGame;

namespace loading_tests {

namespace fs = std::filesystem;

// -------------------------------------------------------------------------------------------------
// MultiCallback

TEST(MultiCallbackIds, IdsCountFromZeroWithTheGivenName) {
  int done = 0;
  // The completion function should run when the last added function has been called, not earlier,
  // so done stays 0 through the first three calls below.
  auto counter = std::make_shared<MultiCallback>([&] { ++done; });
  auto intro = counter->add("introComplete");
  auto a = counter->add();
  auto b = counter->add();
  // An id is the running number, a colon and the name. Unnamed functions share "untitled" and are
  // told apart by their number, and a name may hold a colon itself, as in "3:library:shared".
  auto lib = counter->add("library:shared");
  EXPECT_EQ(counter->getUnfired(),
            (std::vector<std::string>{"0:introComplete", "1:untitled", "2:untitled", "3:library:shared"}));
  EXPECT_EQ(counter->length, 4);
  EXPECT_EQ(counter->numRemaining, 4);

  b();
  b();  // a second call of the same function does nothing
  EXPECT_EQ(counter->numRemaining, 3);
  // Fired ids are listed in the order of the calls, so the third function added comes first here.
  EXPECT_EQ(counter->getFired(), std::vector<std::string>{"2:untitled"});
  lib();
  a();
  EXPECT_EQ(done, 0);
  intro();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(counter->getFired(),
            (std::vector<std::string>{"2:untitled", "3:library:shared", "1:untitled", "0:introComplete"}));
  EXPECT_TRUE(counter->getUnfired().empty());
  intro();
  EXPECT_EQ(done, 1);

  // One added after the completion leads to another completion.
  auto late = counter->add("late");
  EXPECT_EQ(counter->getUnfired(), std::vector<std::string>{"4:late"});
  late();
  EXPECT_EQ(done, 2);

  // Functions that outlive their counter do nothing.
  auto orphan = counter->add();
  // The orphan is the one function still waiting. If it could reach its counter, calling it would
  // complete the count and raise done to 3.
  counter.reset();
  orphan();
  EXPECT_EQ(done, 2);
}

// -------------------------------------------------------------------------------------------------
// The screen over a small content tree of its own

struct Messages {
  std::vector<std::string> list;
  Messages() {
    // The sink keeps a pointer to this object, so the destructor must put an empty sink back
    // before the list goes away.
    kit::setLogSink([this](const std::string& m) { list.push_back(m); });
  }
  ~Messages() { kit::setLogSink({}); }
  bool has(const std::string& text) const {
    for (const auto& m : list)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
};

// Serves as the destination of a load. The static counter counts create() calls, so a 1 at the end
// of a test shows that the game arrived once.
class TargetScreen : public kit::State {
 public:
  void create() override { ++created; }
  static inline int created = 0;
};

// Builds a scratch content tree with one song and two small libraries, and registers a manifest
// for each folder. The state it prepares is process-wide (song, forced directory, library paths,
// transition flags), so reset() runs both before and after a test.
class Loading : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::makeScratchFolder("brisko-loading");
    ASSERT_FALSE(root_.empty());
    const char* src = std::getenv("BRISKO_SOURCE_DIR");
    // getenv gives null for an unset variable, so src is tested before it is read. If it is unset
    // or empty, the working directory stands in as the source root.
    fs::path tone = fs::path(src && *src ? src : fs::current_path().string()) / "tests/fixtures/audio/tone880_mono.ogg";
    fs::create_directories(root_ / "assets/songs/test-song");
    fs::copy_file(tone, root_ / "assets/songs/test-song/Inst.ogg");
    fs::copy_file(tone, root_ / "assets/songs/test-song/Voices.ogg");
    for (const char* lib : {"shared", "week1"}) {
      fs::create_directories(root_ / "assets" / lib / "data");
      std::ofstream(root_ / "assets" / lib / "data/readme.txt") << lib;
    }
    reset();
    Paths::setContentRoot(root_.string() + "/");
    writeManifest("shared", "assets/shared");
    writeManifest("week1", "assets/week1");
    writeManifest("songs", "assets/songs");
  }
  void TearDown() override {
    reset();
    Paths::setContentRoot("");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static void reset() {
    Paths::resetForTests();
    kit::Assets::unloadAll();
    PlayState::SONG = nullptr;
    StageData::forceNextDirectory = std::nullopt;
    TargetScreen::created = 0;
    brisko::FlxTransitionableState::skipNextTransIn = false;
    brisko::FlxTransitionableState::skipNextTransOut = false;
  }
  // The manifest is written beside the assets folder, so a library rooted there does not list it.
  // ASSERT_TRUE returns from this helper alone; the caller goes on after a failure.
  void writeManifest(const std::string& name, const std::string& folder, const std::vector<std::string>& exclude = {}) {
    std::string out = (root_ / ("manifest-" + name + ".json")).string();
    std::string error;
    ASSERT_TRUE(kit::Assets::writeManifest(name, (root_ / folder).string(), exclude, out, &error)) << error;
    kit::Assets::setManifestPath(name, out);
  }
  // The title "Test Song" leads to the folder test-song made in SetUp. needsVoices decides whether
  // Voices.ogg counts as something to load.
  static void setSong(bool needsVoices) {
    auto chart = std::make_shared<brisko::SongChart>();
    chart->song = "Test Song";
    chart->needsVoices = needsVoices;
    PlayState::SONG = chart;
  }
  // Gives null for another kind of state, which is how the tests tell a loading screen from a
  // target handed straight back.
  static std::shared_ptr<LoadingState> asLoading(const std::shared_ptr<kit::State>& s) {
    return std::dynamic_pointer_cast<LoadingState>(s);
  }

  fs::path root_;
};

// A missing and an empty forced directory both fall back to "shared". Choosing also sets the
// current level and uses up the forced value, so it acts on one switch.
TEST_F(Loading, GetNextStateChoosesTheLibraryAndClearsTheForcedOne) {
  struct Case {
    std::optional<std::string> forced;
    std::string directory;
  } cases[] = {{std::nullopt, "shared"}, {"", "shared"}, {"week1", "week1"}};
  for (const Case& c : cases) {
    StageData::forceNextDirectory = c.forced;
    auto target = std::make_shared<TargetScreen>();
    auto next = asLoading(LoadingState::getNextState(target));
    ASSERT_TRUE(next) << "without a chart there is always a loading screen";
    EXPECT_EQ(next->directory, c.directory);
    EXPECT_EQ(next->target, target);
    EXPECT_FALSE(StageData::forceNextDirectory.has_value());
    EXPECT_EQ(Paths::currentLevel(), std::optional<std::string>(c.directory));

    // The first call cleared the forced directory, so it is set again. getNextState2 returns the
    // target itself even with nothing loaded, yet has the same effect on the directory and the
    // level.
    StageData::forceNextDirectory = c.forced;
    EXPECT_EQ(LoadingState::getNextState2(target), target);
    EXPECT_FALSE(StageData::forceNextDirectory.has_value());
    EXPECT_EQ(Paths::currentLevel(), std::optional<std::string>(c.directory));
  }
}

TEST_F(Loading, ALoadedSongAndLibrariesSkipTheLoadingScreen) {
  setSong(true);
  ASSERT_TRUE(kit::Assets::loadLibrary("shared"));
  ASSERT_TRUE(kit::Assets::loadLibrary("week1"));
  StageData::forceNextDirectory = "week1";
  auto target = std::make_shared<TargetScreen>();

  EXPECT_EQ(LoadingState::songInstKey(), "assets/songs/test-song/Inst.ogg");
  EXPECT_FALSE(LoadingState::isSoundLoaded(LoadingState::songInstKey()));
  ASSERT_TRUE(LoadingState::getSongPath());
  EXPECT_TRUE(LoadingState::isSoundLoaded(LoadingState::songInstKey()));
  EXPECT_TRUE(asLoading(LoadingState::getNextState(target))) << "the voices are not loaded yet";

  ASSERT_TRUE(LoadingState::getVocalPath());
  // getNextState above used up the forced directory. Without this line the choice would fall to
  // "shared" and week1 would not be part of the check.
  StageData::forceNextDirectory = "week1";
  EXPECT_EQ(LoadingState::getNextState(target), target);

  // Without voices only the instrumental counts; a library that is not loaded still needs the screen.
  PlayState::SONG->needsVoices = false;
  kit::Assets::unloadAll();
  EXPECT_TRUE(asLoading(LoadingState::getNextState(target)));
}

// Follows one load from the first frame to the target. Id 0 is a hold of 1.5 s that the file loads
// do not fire, and a separate 1.0 s timer makes the screen leave, so the switch comes while the
// hold is still open.
TEST_F(Loading, TheScreenLoadsTheSongAndLibrariesThenLeavesOnce) {
  setSong(true);
  StageData::forceNextDirectory = "week1";
  Messages messages;
  TestGame tg(nullptr, false);
  auto target = std::make_shared<TargetScreen>();
  auto screen = asLoading(LoadingState::getNextState(target));
  ASSERT_TRUE(screen);
  kit::G::switchState(screen);
  tg.step();  // created; the "songs" library is loaded at its first update, then the loads start
  ASSERT_TRUE(screen->callbacks);
  EXPECT_TRUE(kit::Assets::hasLibrary("songs"));
  const std::string inst = "song:assets/songs/test-song/Inst.ogg";
  const std::string voices = "song:assets/songs/test-song/Voices.ogg";
  // The order is fixed: the hold, the instrumental, the voices, "shared", then the chosen
  // directory.
  EXPECT_EQ(screen->callbacks->getUnfired(), (std::vector<std::string>{"0:introComplete", "1:" + inst, "2:" + voices,
                                                                        "3:library:shared", "4:library:week1"}));
  EXPECT_EQ(screen->loadBar->scale.x, 0);

  tg.step(1.0 / 60, 4);  // one load per frame
  EXPECT_EQ(screen->callbacks->getFired(),
            (std::vector<std::string>{"1:" + inst, "2:" + voices, "3:library:shared", "4:library:week1"}));
  EXPECT_TRUE(LoadingState::isSoundLoaded(LoadingState::songInstKey()));
  EXPECT_TRUE(LoadingState::isSoundLoaded(LoadingState::songVoicesKey()));
  EXPECT_TRUE(kit::Assets::hasLibrary("shared"));
  EXPECT_TRUE(kit::Assets::hasLibrary("week1"));
  EXPECT_EQ(screen->loadBar->scale.x, 4);  // four fired over the one left (the intro hold)
  // getNextState had set the level to "week1"; loading leaves it at "shared".
  EXPECT_EQ(Paths::currentLevel(), std::optional<std::string>("shared"));

  // One leave timer and the 1.5 s intro hold, not a new timer every frame.
  tg.step(1.0 / 60, 20);
  std::vector<double> times;
  // time is the full length of a timer, not what is left of it, so the values are exact even after
  // 24 frames. The visiting order is not relied on, hence the sort.
  kit::TimerManager::global().forEach([&](kit::Timer& t) { times.push_back(t.time); });
  std::sort(times.begin(), times.end());
  EXPECT_EQ(times, (std::vector<double>{1.0, 1.5}));
  EXPECT_EQ(screen->callbacks->getUnfired(), std::vector<std::string>{"0:introComplete"});
  EXPECT_EQ(tg.game->state(), screen.get());

  // 4 + 20 + 40 frames at 1/60 s make about 1.07 s: past the 1.0 s leave timer, short of the 1.5 s
  // hold.
  tg.step(1.0 / 60, 40);  // about one second after the first frame
  EXPECT_EQ(tg.game->state(), target.get());
  // One more second takes the run past the hold too, and its end must not create the target again.
  tg.step(1.0 / 60, 60);
  EXPECT_EQ(TargetScreen::created, 1);
  EXPECT_FALSE(messages.has("Missing library"));
}

TEST_F(Loading, LoadAndSwitchStateGoesThroughTheScreenOnlyWhenNeeded) {
  setSong(false);
  TestGame tg(nullptr, false);
  auto target = std::make_shared<TargetScreen>();
  LoadingState::loadAndSwitchState(target);
  tg.step();
  EXPECT_NE(dynamic_cast<LoadingState*>(tg.game->state()), nullptr);

  ASSERT_TRUE(LoadingState::getSongPath());
  ASSERT_TRUE(kit::Assets::loadLibrary("shared"));
  LoadingState::loadAndSwitchState(target);
  tg.step();
  EXPECT_EQ(tg.game->state(), target.get());

  auto other = std::make_shared<TargetScreen>();
  LoadingState::loadAndSwitchState2(other);
  tg.step();
  EXPECT_EQ(tg.game->state(), other.get());
}

TEST_F(Loading, TheScreenShowsTheBackdropTheWeekPictureAndTheBar) {
  const char* src = std::getenv("BRISKO_SOURCE_DIR");
  fs::path sourceRoot = src && *src ? src : fs::current_path().string();
  fs::create_directories(root_ / "assets/images/loading");
  fs::copy_file(sourceRoot / "assets/images/loading/week1.png", root_ / "assets/images/loading/week1.png");
  // The default library covers assets without the three folders that have their own manifests.
  writeManifest("default", "assets", {"shared", "week1", "songs"});
  // reset() does not touch these two, so they are saved here and put back at the end.
  auto savedWeeks = brisko::WeekData::weeksList;
  int savedWeek = PlayState::storyWeek;

  struct Case {
    bool hasLoad;
    std::vector<std::string> weeks;
  } cases[] = {{true, {"week1"}}, {true, {}}, {false, {"week1"}}};
  for (const Case& c : cases) {
    kit::Assets::unloadAll();  // "shared" is loaded by the screen each time: the bar ends full
    ASSERT_TRUE(kit::Assets::loadLibrary("default"));
    // An empty list has no week at storyWeek 0, so bg gets no graphic.
    brisko::WeekData::weeksList = c.weeks;
    PlayState::storyWeek = 0;
    TestGame tg;
    auto screen = std::make_shared<LoadingState>(std::make_shared<TargetScreen>(), false, "shared", c.hasLoad);
    kit::G::switchState(screen);
    tg.step(1.0 / 60, 40);  // past the camera's fade-in, before the screen leaves
    ASSERT_EQ(tg.game->state(), screen.get());
    // With hasLoad false the bar is the lone member. bg still holds its picture then but is not
    // drawn, which is why the pixel above the bar is black.
    EXPECT_EQ(screen->length(), c.hasLoad ? 3 : 1);
    EXPECT_EQ(screen->members.back(), screen->loadBar);
    EXPECT_EQ(screen->loadBar->y, 700);
    EXPECT_EQ(screen->loadBar->x, 0);
    if (!c.weeks.empty()) {
      ASSERT_TRUE(screen->bg->graphic());
      EXPECT_DOUBLE_EQ(screen->bg->width, 1280);
      EXPECT_DOUBLE_EQ(screen->bg->height, 720);
    } else {
      EXPECT_FALSE(screen->bg->graphic());
    }
    auto cap = tg.draw();
    EXPECT_EQ(cap.at(640, 705), 0xFFFF16D2u) << "the bar";
    if (!c.hasLoad) {
      EXPECT_EQ(cap.at(640, 100), 0xFF000000u) << "nothing behind the bar";
    } else if (c.weeks.empty()) {
      EXPECT_EQ(cap.at(640, 100), 0xFF83FF00u) << "the backdrop shows without a picture";
    } else {
      EXPECT_NE(cap.at(640, 100), 0xFF83FF00u) << "the picture covers the backdrop";
    }
  }
  brisko::WeekData::weeksList = savedWeeks;
  PlayState::storyWeek = savedWeek;
}

TEST_F(Loading, WhenEveryLoadCompletesTheScreenLeavesAtOnce) {
  setSong(false);
  TestGame tg(nullptr, false);
  auto target = std::make_shared<TargetScreen>();
  auto screen = asLoading(LoadingState::getNextState(target));
  kit::G::switchState(screen);
  tg.step(1.0 / 60, 4);
  ASSERT_TRUE(screen->callbacks);
  ASSERT_EQ(screen->pendingLoads(), 0u);
  // Complete the intro hold by hand: nothing is left, the screen asks to leave and the bar stays finite.
  auto unfired = screen->callbacks->unfired;
  for (auto& [id, fn] : unfired) fn();
  EXPECT_TRUE(screen->leaving());
  // Nothing remains now, so fired over remaining would divide by zero; the bar must show its full
  // width instead.
  screen->update(0);
  EXPECT_EQ(screen->loadBar->scale.x, 1);
  // 80 frames also outlast the 1.0 s leave timer, which must not switch a second time.
  tg.step(1.0 / 60, 80);
  EXPECT_EQ(tg.game->state(), target.get());
  EXPECT_EQ(TargetScreen::created, 1);
}

TEST_F(Loading, AMissingLibraryIsReportedAndCountsAsLoaded) {
  Messages messages;
  StageData::forceNextDirectory = "nolib-loading-test";
  TestGame tg(nullptr, false);
  auto target = std::make_shared<TargetScreen>();
  auto screen = asLoading(LoadingState::getNextState(target));
  ASSERT_TRUE(screen);
  kit::G::switchState(screen);
  tg.step(1.0 / 60, 3);
  ASSERT_TRUE(screen->callbacks);
  EXPECT_TRUE(messages.has("Missing library: nolib-loading-test"));
  // The missing library gets no id at all: there is no chart, so "shared" is 1 and nothing follows
  // it.
  EXPECT_EQ(screen->callbacks->getUnfired(), std::vector<std::string>{"0:introComplete"});
  EXPECT_EQ(screen->callbacks->getFired(), std::vector<std::string>{"1:library:shared"});
  tg.step(1.0 / 60, 70);
  EXPECT_EQ(tg.game->state(), target.get());
}

TEST_F(Loading, TheSongsLibraryFailsWithAClearMessage) {
  struct Case {
    const char* content;  // null: no manifest file
    const char* message;
  } cases[] = {
      {nullptr, "Cannot parse asset manifest for library \"songs\""},
      {"{ not json", "Cannot open library \"songs\""},
  };
  for (const Case& c : cases) {
    fs::path file = root_ / "broken-songs.json";
    // remove accepts a file that is not there. The null case then runs with a manifest path that
    // leads nowhere.
    fs::remove(file);
    if (c.content) std::ofstream(file) << c.content;
    kit::Assets::setManifestPath("songs", file.string());
    auto future = LoadingState::initSongsManifest();
    EXPECT_EQ(future->status, LibraryFuture::Status::Pending);
    std::string failure;
    // The handlers must be set before poll(), which does the work and settles the future. FAIL()
    // leaves the lambda alone but still marks the test as failed.
    future->onSettled([] { FAIL() << "completed"; }, [&](const std::string& m) { failure = m; });
    future->poll();
    EXPECT_TRUE(future->isFailed());
    EXPECT_EQ(failure, c.message);
  }

  // A failed "songs" library starts no loads; the screen still leaves through its timer.
  Messages messages;
  TestGame tg(nullptr, false);
  auto target = std::make_shared<TargetScreen>();
  // The manifest path still points at the broken JSON from the last case above, which is where the
  // message checked below comes from.
  kit::G::switchState(LoadingState::getNextState(target));
  tg.step(1.0 / 60, 3);
  auto* screen = dynamic_cast<LoadingState*>(tg.game->state());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->callbacks, nullptr);
  EXPECT_EQ(screen->loadBar->scale.x, 1);  // full width until loads start
  EXPECT_TRUE(messages.has("Cannot open library \"songs\""));
  tg.step(1.0 / 60, 70);
  EXPECT_EQ(tg.game->state(), target.get());

  // Loaded already: settled at once.
  writeManifest("songs", "assets/songs");
  ASSERT_TRUE(kit::Assets::loadLibrary("songs"));
  EXPECT_TRUE(LoadingState::initSongsManifest()->isComplete());
}

}  // namespace loading_tests
