// Chart editor costs, headless: a 10,000-note chart (holds, typed notes, events) against a 100-note
// chart of the same density, in the same run. Three figures, each as large / small: opening the
// editor through its first frame, a change to a late section, and one frame (update and draw) there.
// The section change and the frame should stay near 1: the editor's work follows the section shown.
// Also a click over a stack of 100 notes against one over a single note (the stack goes in one
// rebuild of the grid, so the ratio stays near 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "core/Song.h"
#include "editors/ChartingState.h"
#include "kit/Camera.h"
#include "kit/G.h"
#include "play/PlayState.h"
#include "support/HiddenGame.h"
#include "support/ScratchHome.h"

namespace {

const bench_support::ScratchHome environment("chart-editor");

using Clock = std::chrono::steady_clock;
using brisko::ChartingState;

constexpr int kNotesPerSection = 8;

// n notes, eight to a 4-beat section at 150 BPM: every fourth a hold, every fifth typed, an event
// every second section.
std::shared_ptr<brisko::SongChart> chart(int notes) {
  auto c = std::make_shared<brisko::SongChart>();
  c->song = "Bench Chart";
  c->bpm = 150;
  c->events = std::vector<brisko::ChartEventRow>{};
  c->player1 = "bf";
  c->player2 = "dad";
  const double sectionMs = 4 * 60000.0 / 150;
  const int sections = (notes + kNotesPerSection - 1) / kNotesPerSection;
  int made = 0;
  for (int s = 0; s < sections; ++s) {
    auto section = std::make_shared<brisko::ChartSection>();
    section->sectionBeats = 4;
    section->mustHitSection = s % 2 == 0;
    section->bpm = 150;
    for (int k = 0; k < kNotesPerSection && made < notes; ++k, ++made) {
      const double t = s * sectionMs + k * sectionMs / kNotesPerSection;
      const double hold = made % 4 == 0 ? sectionMs / 8 : 0;
      kit::Value type = made % 5 == 0 ? kit::Value("Hurt Note") : kit::Value("");
      section->sectionNotes.emplace_back(t, k, hold, type);
    }
    if (s % 2 == 0) c->events->emplace_back(s * sectionMs + 100, "Hey!", "bf", "0.6");
    c->notes.push_back(section);
  }
  return c;
}

struct Figures {
  double open = 0, change = 0, frame = 0, update = 0;
};

// The game with the built-in content, the chart put back and the game closed at the end.
struct EditorGame : bench_support::LoopbackSound, bench_support::HiddenGame {
  EditorGame() : HiddenGame(true) {}
  ~EditorGame() {
    brisko::PlayState::SONG = nullptr;
    game.reset();
    window.reset();
  }
};

struct EditorScene : EditorGame {

  Figures run(int notes, int frames) {
    Figures f;
    brisko::PlayState::SONG = chart(notes);
    ChartingState::curSec = 0;
    ChartingState::lastSong = "";
    const int late = static_cast<int>(brisko::PlayState::SONG->notes.size()) - 3;

    auto start = Clock::now();
    brisko::FlxTransitionableState::skipNextTransOut = true;
    auto editor = std::make_shared<ChartingState>();
    kit::G::switchState(editor);
    game->step(1.0 / 60);
    game->draw();
    f.open = std::chrono::duration<double>(Clock::now() - start).count();

    for (int i = 0; i < 5; ++i) {
      game->step(1.0 / 60);
      game->draw();
    }
    start = Clock::now();
    editor->changeSection(late);
    f.change = std::chrono::duration<double>(Clock::now() - start).count();

    for (int i = 0; i < 5; ++i) {
      game->step(1.0 / 60);
      game->draw();
    }
    start = Clock::now();
    for (int i = 0; i < frames; ++i) {
      game->step(1.0 / 60);
      game->draw();
    }
    f.frame = std::chrono::duration<double>(Clock::now() - start).count() / frames;
    // The update alone: the editor's own work, without the software renderer's share.
    start = Clock::now();
    for (int i = 0; i < frames; ++i) game->step(1.0 / 60);
    f.update = std::chrono::duration<double>(Clock::now() - start).count() / frames;

    kit::G::switchState(std::make_shared<kit::State>());
    game->step(0);
    return f;
  }
};

void BM_ChartEditor10000To100Notes(benchmark::State& state) {
  EditorScene scene;
  Figures small, large;
  for (auto _ : state) {
    small = scene.run(100, 120);
    large = scene.run(10000, 120);
  }
  state.counters["open_ms_100"] = small.open * 1e3;
  state.counters["open_ms_10000"] = large.open * 1e3;
  state.counters["open_ratio"] = large.open / small.open;
  state.counters["change_us_100"] = small.change * 1e6;
  state.counters["change_us_10000"] = large.change * 1e6;
  state.counters["change_ratio"] = large.change / small.change;
  state.counters["frame_us_100"] = small.frame * 1e6;
  state.counters["frame_us_10000"] = large.frame * 1e6;
  state.counters["frame_ratio"] = large.frame / small.frame;
  state.counters["update_us_100"] = small.update * 1e6;
  state.counters["update_us_10000"] = large.update * 1e6;
  state.counters["update_ratio"] = large.update / small.update;
}
BENCHMARK(BM_ChartEditor10000To100Notes)->Unit(benchmark::kMillisecond)->Iterations(3);

struct ClickScene : EditorGame {
  // Seconds of the frame that handles a click over `stacked` notes in one cell (lane 1 at 1000 ms),
  // the best of `rounds` clicks.
  double click(int stacked, int rounds) {
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
      auto c = chart(16);
      for (int i = 0; i < stacked; ++i) c->notes[0]->sectionNotes.emplace_back(1000.0, 1, 0.0);
      brisko::PlayState::SONG = c;
      ChartingState::curSec = 0;
      ChartingState::lastSong = "";
      brisko::FlxTransitionableState::skipNextTransOut = true;
      auto editor = std::make_shared<ChartingState>();
      kit::G::switchState(editor);
      for (int i = 0; i < 60; ++i) game->step(1.0 / 60);  // the camera settles on the grid
      kit::Camera* cam = kit::G::camera();
      const double x = 100 - (cam ? cam->scroll.x : 0), y = 410 - (cam ? cam->scroll.y : 0);
      mouse(platform::EventType::MouseMove, x, y);
      game->step(1.0 / 60);
      mouse(platform::EventType::MouseDown, x, y);
      const auto start = Clock::now();
      game->step(1.0 / 60);
      best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
      mouse(platform::EventType::MouseUp, x, y);
      game->step(1.0 / 60);
      if (c->notes[0]->sectionNotes.size() != kNotesPerSection) best = 1e9;  // the click must take the whole stack
      kit::G::switchState(std::make_shared<kit::State>());
      game->step(0);
    }
    return best;
  }
};

void BM_ChartEditorClickOver100StackedTo1Note(benchmark::State& state) {
  ClickScene scene;
  double one = 0, stack = 0;
  for (auto _ : state) {
    one = scene.click(1, 5);
    stack = scene.click(100, 5);
  }
  state.counters["click_us_1"] = one * 1e6;
  state.counters["click_us_100"] = stack * 1e6;
  state.counters["click_ratio"] = stack / one;
}
BENCHMARK(BM_ChartEditorClickOver100StackedTo1Note)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
