// A new player's memory: the game started on a fresh save, headless, every frame drawn, walked from
// the flashing-lights warning through the title, the main menu and the story menu into Week 1, whose
// song then plays for 20 s. Reports the kit's byte counts by kind (pictures, text pictures, textures,
// drawing surfaces, decoded and streamed sounds) after the play screen's creation and after the 20 s,
// the process's resident memory then and its peak, and the mean drawn frame of the song. (The drawn
// frame with pictures keeping their pixels against letting them go is bench/play.cpp's
// BM_PlaySongDrawnKeepVersusRelease30s.)
//
// The peak is the process's, so run one benchmark a process, from the source root:
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null <build>/bench_memory --benchmark_filter=BM_WalkToWeek1
// On the software GL driver the peak moves by about 1 MB from run to run.
// With BRISKO_MEMORY_LOG=1 every screen switch logs the counts; with BRISKO_MEMORY_DUMP=1 the walk
// ends with a list of the cached pictures (size, pixels held or let go, uses). With BRISKO_CAPTURE_DIR set,
// BM_CaptureScreens saves the title, the story menu, the song, the pause menu and the game-over
// screen there as PNG (to compare two builds byte for byte); BRISKO_CAPTURE_SMOOTHING=0 draws them
// with smoothing off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "kit/Bitmap.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Log.h"
#include "kit/Memory.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "menus/FlashingState.h"
#include "menus/MainMenuState.h"
#include "menus/StoryMenuStateDemo.h"
#include "menus/TitleState.h"
#include "platform/Event.h"
#include "platform/Window.h"
#include "overlays/GameOverSubstate.h"
#include "overlays/PauseSubState.h"
#include "play/PlayState.h"
#include "startup/ApplicationMain.h"
#include "startup/ClientPrefs.h"
#include "startup/Main.h"
#include "startup/ManifestResources.h"
#include "support/ScratchHome.h"

namespace {

const bench_support::ScratchHome environment("memory");

constexpr double kFrame = 1.0 / 60;
constexpr int kEnter = 13;

using kit::memory::Kind;

// The game as the program starts it (the root on a hidden 1280 × 720 stage), on a save folder of its
// own that is empty: the first start.
struct FreshGame {
  std::unique_ptr<platform::Window> window;
  kit::Game* game = nullptr;
  bool draw = true;
  // Drawn frames of the play screen, with their time.
  long playFrames = 0;
  double playDrawSeconds = 0;

  FreshGame() {
    kit::Save::setStorageRoot((environment.home / "saves").string());
    kit::Save::forgetLoaded();
    kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback);
    brisko::ManifestResources::init();
    brisko::ApplicationMain::preload();
    platform::WindowAttributes a;
    a.hidden = true;
    window = std::make_unique<platform::Window>(a);
    brisko::Main::stage = brisko::Stage{window.get(), 1280, 720};
    brisko::Main::main();
    game = brisko::Main::root()->gameObject();
    if (const char* smooth = std::getenv("BRISKO_CAPTURE_SMOOTHING"); smooth && std::string(smooth) == "0")
      brisko::ClientPrefs::globalAntialiasing = false;
  }
  ~FreshGame() {
    brisko::Main::shutdown();
    window.reset();
    kit::Save::forgetLoaded();
  }

  void frame() {
    game->step(kFrame);
    if (!draw) return;
    const bool playing = dynamic_cast<brisko::PlayState*>(game->state()) != nullptr && !game->state()->subState;
    auto t0 = std::chrono::steady_clock::now();
    game->draw();
    if (playing) {
      ++playFrames;
      playDrawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void press(int key) {
    for (auto type : {platform::EventType::KeyDown, platform::EventType::KeyUp}) {
      platform::Event e;
      e.type = type;
      e.keyCode = key;
      game->injectEvent(e);
      frame();
    }
  }
  bool until(const std::function<bool()>& done, int most = 600) {
    for (int i = 0; i < most && !done(); ++i) frame();
    return done();
  }
  template <class Screen>
  Screen* at() {
    return dynamic_cast<Screen*>(game->state());
  }
  void capture(const char* name) {
    const char* dir = std::getenv("BRISKO_CAPTURE_DIR");
    if (!dir) return;
    game->draw();
    game->captureToPng(std::string(dir) + "/" + name + ".png");
  }

  // Warning → title → main menu → story menu → Week 1's play screen, created and shown once.
  // False (with a message) when a screen does not come.
  bool walkToWeek1(const std::function<void(const char*)>& atScreen = {}) {
    auto fail = [](const char* what) {
      kit::logMessage(std::string("The walk stopped: ") + what);
      return false;
    };
    if (!until([&] { return at<brisko::FlashingState>() != nullptr; })) return fail("no warning");
    frames(30);
    press(kEnter);
    brisko::TitleState* title = nullptr;
    if (!until([&] { return (title = at<brisko::TitleState>()) && title->titleText; })) return fail("no title");
    press(kEnter);  // past the intro
    frames(90);
    if (atScreen) atScreen("title");
    press(kEnter);
    if (!until([&] { return at<brisko::MainMenuState>() != nullptr; })) return fail("no main menu");
    frames(60);
    press(kEnter);  // story mode
    if (!until([&] { return at<brisko::StoryMenuStateDemo>() != nullptr; })) return fail("no story menu");
    frames(240);  // the first week's padlock opens
    if (atScreen) atScreen("story-menu");
    press(kEnter);  // the first week
    if (!until([&] { return at<brisko::PlayState>() != nullptr; }, 1200)) return fail("no play screen");
    return true;
  }
};

double mb(int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void putCounts(benchmark::State& state, const std::string& when) {
  const auto c = kit::memory::counts();
  const std::pair<Kind, const char*> kinds[] = {
      {Kind::Picture, "pictures"},          {Kind::TextPicture, "text_pictures"},
      {Kind::Texture, "textures"},          {Kind::RenderTarget, "surfaces"},
      {Kind::DecodedSound, "decoded_sounds"}, {Kind::StreamedSound, "streamed_sounds"}};
  for (auto& [kind, name] : kinds) state.counters[when + "_" + name + "_MB"] = mb(c[kind]);
  state.counters[when + "_resident_MB"] = mb(kit::memory::residentBytes());
  std::printf("%s: %s\n", when.c_str(), kit::memory::describe().c_str());
}

// The walk and 20 s of the song, every frame drawn.
void BM_WalkToWeek1(benchmark::State& state) {
  for (auto _ : state) {
    FreshGame g;
    if (!g.walkToWeek1([](const char* screen) { std::printf("%s: %s\n", screen, kit::memory::describe().c_str()); })) {
      state.SkipWithError("the walk did not reach the song");
      return;
    }
    putCounts(state, "created");
    g.frames(20 * 60);
    putCounts(state, "after20s");
    if (std::getenv("BRISKO_MEMORY_DUMP"))
      kit::G::bitmap().forEach([](const std::string& key, const kit::GraphicPtr& gr) {
        if (!gr || !gr->bitmap) return;
        std::printf("  %-50s %5dx%-5d %7.1f MB %s uses %d\n", key.c_str(), gr->width(), gr->height(),
                    gr->width() * 4.0 * gr->height() / 1048576, gr->bitmap->pixelsReleased() ? "released" : "HELD",
                    gr->useCount());
      });
    state.counters["peak_resident_MB"] = mb(kit::memory::peakResidentBytes());
    state.counters["mean_play_draw_ms"] = g.playFrames ? g.playDrawSeconds * 1000 / g.playFrames : 0;
  }
}

// The screens a player sees, saved for comparison between builds (BRISKO_CAPTURE_DIR).
void BM_CaptureScreens(benchmark::State& state) {
  for (auto _ : state) {
    FreshGame g;
    if (!g.walkToWeek1([&g](const char* screen) { g.capture(screen); })) {
      state.SkipWithError("the walk did not reach the song");
      return;
    }
    g.frames(10 * 60);
    g.capture("song");
    auto* play = g.at<brisko::PlayState>();
    if (!play) {
      state.SkipWithError("the song ended early");
      return;
    }
    play->openPauseMenu();
    g.frames(60);
    g.capture("pause-menu");
    g.press(kEnter);  // resume
    g.frames(10);
    play->health = 0;
    g.until([&] { return play->subState && dynamic_cast<brisko::GameOverSubstate*>(play->subState.get()); });
    g.frames(120);
    g.capture("game-over");
  }
}

}  // namespace

BENCHMARK(BM_WalkToWeek1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CaptureScreens)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
