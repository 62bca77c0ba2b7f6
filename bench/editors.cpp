// Editor widget costs, headless: the frame (update and draw) of an open 1,000-entry dropdown against
// an open 10-entry one (entries off screen cost nothing), and the dropdown's setData per entry, for
// new entries and for relabelled ones. The game's own file chooser over a folder of 5,000 files: the
// listing per entry, and its frame against one over a folder of 10 (rows off screen cost nothing).
// The character editor: its character list over 5,000 files (per file), and one arrow nudge on a
// 100-animation character with its offsets list rebuilt (per animation). The week editor's freeplay
// tab: a frame (update and draw, the selection moving) with a week of 2,000 songs against one of 10.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "core/Paths.h"
#include "editors/CharacterEditorState.h"
#include "editors/WeekEditorFreeplayState.h"
#include "editors/FlxUIDropDownMenuCustom.h"
#include "kit/Assets.h"
#include "kit/FileChooser.h"
#include "kit/Json.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Graphic.h"
#include "kit/Keyboard.h"
#include "kit/Sound.h"
#include "kit/ui/UIEvents.h"
#include "platform/Event.h"
#include "platform/Window.h"
#include "startup/ManifestResources.h"
#include "startup/PlayerSettings.h"
#include "support/HiddenGame.h"
#include "support/ScratchHome.h"

namespace {

const bench_support::ScratchHome environment("editors");

using Clock = std::chrono::steady_clock;
using brisko::FlxUIDropDownMenuCustom;

struct DropDownScene : bench_support::LoopbackSound, bench_support::HiddenGame {
  DropDownScene() : HiddenGame(false, [] { return std::make_shared<kit::UIState>(); }) {
    brisko::ManifestResources::init();
  }
  static FlxUIDropDownMenuCustom::DataList entries(int n, const std::string& stem = "entry") {
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) texts.push_back(stem + std::to_string(i));
    return FlxUIDropDownMenuCustom::makeStrIdLabelArray(texts, true);
  }
  struct FrameCost {
    double frame = 0, update = 0;  // seconds: update and draw, update alone
  };
  // Seconds per frame with an open dropdown of n entries on the screen.
  FrameCost openFrame(int n, int frames) {
    auto d = std::make_shared<FlxUIDropDownMenuCustom>(100, 50, entries(n));
    kit::G::state()->add(d);
    d->showList(true);
    for (int i = 0; i < 10; ++i) {
      game->step(1.0 / 60);
      game->draw();
    }
    FrameCost cost;
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
      game->step(1.0 / 60);
      game->draw();
    }
    cost.frame = std::chrono::duration<double>(Clock::now() - start).count() / frames;
    start = Clock::now();
    for (int i = 0; i < frames; ++i) game->step(1.0 / 60);
    cost.update = std::chrono::duration<double>(Clock::now() - start).count() / frames;
    kit::G::state()->remove(d, true);
    d->destroy();
    return cost;
  }
};

void BM_DropDownOpenFrame1000To10(benchmark::State& state) {
  DropDownScene scene;
  DropDownScene::FrameCost small, large;
  for (auto _ : state) {
    small = scene.openFrame(10, 300);
    large = scene.openFrame(1000, 300);
  }
  state.counters["us_per_frame_10"] = small.frame * 1e6;
  state.counters["us_per_frame_1000"] = large.frame * 1e6;
  state.counters["ratio_1000_to_10"] = small.frame > 0 ? large.frame / small.frame : 0;
  // The update alone, without the window's draw that dominates a frame.
  state.counters["us_per_update_10"] = small.update * 1e6;
  state.counters["us_per_update_1000"] = large.update * 1e6;
  state.counters["update_ratio_1000_to_10"] = small.update > 0 ? large.update / small.update : 0;
}
BENCHMARK(BM_DropDownOpenFrame1000To10)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// setData onto an empty dropdown (every entry a new button) and onto a full one (every entry relabelled).
void BM_DropDownSetDataPerEntry(benchmark::State& state) {
  DropDownScene scene;
  const int n = 1000;
  const auto first = DropDownScene::entries(n), second = DropDownScene::entries(n, "other");
  double fresh = 0, reused = 0;
  int runs = 0;
  for (auto _ : state) {
    auto d = std::make_shared<FlxUIDropDownMenuCustom>(100, 50, FlxUIDropDownMenuCustom::DataList{});
    kit::G::state()->add(d);
    auto start = Clock::now();
    d->setData(first);
    fresh += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    d->setData(second);
    reused += std::chrono::duration<double>(Clock::now() - start).count();
    ++runs;
    state.PauseTiming();
    kit::G::state()->remove(d, true);
    d->destroy();
    state.ResumeTiming();
  }
  state.counters["us_per_new_entry"] = runs ? fresh * 1e6 / (runs * n) : 0;
  state.counters["us_per_relabelled_entry"] = runs ? reused * 1e6 / (runs * n) : 0;
}
BENCHMARK(BM_DropDownSetDataPerEntry)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A folder of n JSON files (and as many others the filter leaves out), removed afterwards.
struct ChooserFolder {
  std::filesystem::path dir;
  ChooserFolder(int n, const char* tag) {
    dir = std::filesystem::temp_directory_path() / ("brisko-bench-chooser-" + std::string(tag));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (int i = 0; i < n; ++i) {
      std::ofstream(dir / ("week" + std::to_string(i) + ".json")) << "{}";
      std::ofstream(dir / ("note" + std::to_string(i) + ".txt")) << "";
    }
  }
  ~ChooserFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  kit::FileDialogRequest request() const {
    kit::FileDialogRequest r;
    r.filters = {kit::FileFilter("JSON", "json")};
    r.startFolder = dir.string();
    return r;
  }
};

// Opening the chooser on a folder of 5,000 JSON files among 5,000 others: read, filter, sort.
void BM_FileChooserListingPerEntry(benchmark::State& state) {
  DropDownScene scene;
  ChooserFolder folder(5000, "listing");
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    kit::FileChooser c;
    const auto start = Clock::now();
    c.open(folder.request());
    total += std::chrono::duration<double>(Clock::now() - start).count();
    ++runs;
    benchmark::DoNotOptimize(c.entries().size());
    c.close();
  }
  state.counters["us_per_file"] = runs ? total * 1e6 / (runs * 10000.0) : 0;
  state.counters["ms_per_open"] = runs ? total * 1e3 / runs : 0;
}
BENCHMARK(BM_FileChooserListingPerEntry)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame (update and draw, one key that moves the selection) with the chooser open over 5,000 files
// against 10.
void BM_FileChooserFrame5000To10(benchmark::State& state) {
  DropDownScene scene;
  ChooserFolder big(5000, "big"), small(10, "small");
  auto frame = [&](const ChooserFolder& f) {
    kit::FileChooser c;
    c.open(f.request());
    platform::Event down;
    down.type = platform::EventType::KeyDown;
    down.keyCode = kit::Key::DOWN;
    const int frames = 60;
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
      c.handleEvent(down);
      scene.game->step(1.0 / 60);
      scene.game->draw();
    }
    const double s = std::chrono::duration<double>(Clock::now() - start).count() / frames;
    c.close();
    return s;
  };
  double a = 0, b = 0;
  for (auto _ : state) {
    a = frame(small);
    b = frame(big);
  }
  state.counters["us_per_frame_10"] = a * 1e6;
  state.counters["us_per_frame_5000"] = b * 1e6;
  state.counters["ratio_5000_to_10"] = a > 0 ? b / a : 0;
}
BENCHMARK(BM_FileChooserFrame5000To10)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
// The character editor over a content root of its own: the game's assets linked in, a mods folder
// the benchmark fills. Run from the source root.
struct CharacterEditorScene {
  std::filesystem::path root;
  std::unique_ptr<kit::Game> game;

  CharacterEditorScene() {
    kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback);
    brisko::ManifestResources::init();
    for (const std::string& lib : brisko::ManifestResources::libraryNames()) kit::Assets::loadLibrary(lib);
    root = std::filesystem::temp_directory_path() / ("brisko-bench-chared-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "mods" / "characters");
    std::filesystem::create_directory_symlink(std::filesystem::current_path() / "assets", root / "assets");
    brisko::Paths::setContentRoot(root.string() + "/");
    kit::GameConfig c;
    c.width = 1280;
    c.height = 720;
    c.initialState = [] { return std::make_shared<kit::UIState>(); };
    game = std::make_unique<kit::Game>(c, nullptr);
    game->step(0);
  }
  ~CharacterEditorScene() {
    game.reset();
    brisko::Paths::setContentRoot("");
    brisko::Paths::resetForTests();
    kit::G::bitmap().reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
  std::shared_ptr<brisko::CharacterEditorState> open(const std::string& name) {
    auto e = std::make_shared<brisko::CharacterEditorState>(name, false);
    kit::G::switchState(e);
    game->step(0);
    return e;
  }
};

void BM_CharacterListPerFile(benchmark::State& state) {
  CharacterEditorScene scene;
  const int files = 5000;
  for (int i = 0; i < files; ++i) scene.write("mods/characters/c" + std::to_string(i) + ".json", "{}");
  auto editor = scene.open("dad");
  double seconds = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    editor->reloadCharacterDropDown();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++runs;
  }
  state.counters["files"] = static_cast<double>(editor->characterList.size());
  state.counters["us_per_file"] = runs ? seconds * 1e6 / (runs * static_cast<double>(editor->characterList.size())) : 0;
}
BENCHMARK(BM_CharacterListPerFile)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CharacterNudgePerAnimation(benchmark::State& state) {
  CharacterEditorScene scene;
  const int count = 100;
  const char* prefixes[] = {"Dad idle dance", "Dad Sing Note LEFT", "Dad Sing Note DOWN", "Dad Sing Note UP",
                            "Dad Sing Note RIGHT"};
  std::string file = R"({"image": "characters/DAD", "position": [0, 380], "animations": [)";
  for (int i = 0; i < count; ++i) {
    file += std::string(i ? "," : "") + R"({"anim": "pose)" + std::to_string(i) + R"(", "name": ")" +
            prefixes[i % 5] + R"(", "fps": 24, "offsets": [0, 0]})";
  }
  file += "]}";
  scene.write("mods/characters/hundred.json", file);
  auto editor = scene.open("hundred");
  double seconds = 0;
  int nudges = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < 50; ++i) editor->nudgeOffset(i % 4, 1);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    nudges += 50;
  }
  state.counters["animations"] = static_cast<double>(editor->char_->animationsArray.size());
  state.counters["us_per_animation"] = nudges ? seconds * 1e6 / (nudges * static_cast<double>(count)) : 0;
}
BENCHMARK(BM_CharacterNudgePerAnimation)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The week editor's freeplay tab over the built-in pictures, with a hidden window so frames draw.
// Run from the source root.
struct WeekFreeplayScene : bench_support::LoopbackSound, bench_support::HiddenGame {
  WeekFreeplayScene() : HiddenGame(true, [] { return std::make_shared<kit::UIState>(); }) {
    brisko::PlayerSettings::init();
  }
  struct FrameCost {
    double frame = 1e9, update = 1e9;  // seconds: update and draw, update alone
  };
  // Seconds per frame over 120 frames with `songs` rows, DOWN tapped every tenth frame.
  FrameCost frame(int songs) {
    std::string text = "[";
    for (int i = 0; i < songs; ++i) text += std::string(i ? "," : "") + R"(["Song )" + std::to_string(i) + R"(","dad",[146,113,253]])";
    kit::Value week = brisko::weekRecord::newWeek();
    week.set("songs", kit::parseJson(text + "]"));
    brisko::FlxTransitionableState::skipNextTransOut = true;
    brisko::FlxTransitionableState::skipNextTransIn = true;
    kit::G::switchState(std::make_shared<brisko::WeekEditorFreeplayState>(week));
    game->step(0);
    for (int i = 0; i < 10; ++i) {
      game->step(1.0 / 60);
      game->draw();
    }
    const int frames = 120;
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
      if (i % 10 == 0) key(true, kit::Key::DOWN);
      if (i % 10 == 1) key(false, kit::Key::DOWN);
      game->step(1.0 / 60);
      game->draw();
    }
    FrameCost cost;
    cost.frame = std::chrono::duration<double>(Clock::now() - start).count() / frames;
    const auto updates = Clock::now();
    for (int i = 0; i < frames; ++i) {
      if (i % 10 == 0) key(true, kit::Key::DOWN);
      if (i % 10 == 1) key(false, kit::Key::DOWN);
      game->step(1.0 / 60);
    }
    cost.update = std::chrono::duration<double>(Clock::now() - updates).count() / frames;
    kit::G::switchState(std::make_shared<kit::UIState>());
    game->step(0);
    return cost;
  }
};

void BM_WeekEditorFreeplayFrame2000To10(benchmark::State& state) {
  WeekFreeplayScene scene;
  scene.frame(10);  // pictures and fonts read once before anything is timed
  WeekFreeplayScene::FrameCost small, large;
  for (auto _ : state) {
    // Alternating runs, the quickest of each kept: the machine is shared, the noise is one-sided.
    for (int rep = 0; rep < 3; ++rep) {
      for (auto [songs, best] : {std::pair<int, WeekFreeplayScene::FrameCost*>{10, &small},
                                 std::pair<int, WeekFreeplayScene::FrameCost*>{2000, &large}}) {
        const WeekFreeplayScene::FrameCost c = scene.frame(songs);
        best->frame = std::min(best->frame, c.frame);
        best->update = std::min(best->update, c.update);
      }
    }
  }
  state.counters["us_per_frame_10"] = small.frame * 1e6;
  state.counters["us_per_frame_2000"] = large.frame * 1e6;
  state.counters["ratio_2000_to_10"] = large.frame / small.frame;
  // The update alone, without the window's draw that dominates a frame.
  state.counters["us_per_update_10"] = small.update * 1e6;
  state.counters["us_per_update_2000"] = large.update * 1e6;
  state.counters["update_ratio_2000_to_10"] = large.update / small.update;
}
BENCHMARK(BM_WeekEditorFreeplayFrame2000To10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
