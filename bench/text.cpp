// Text re-rendering: the play screen's score line (40 characters, 20 px, centred in a 1280-pixel
// field, black outline 1.25) gets a new text every frame. Reported: microseconds per re-render and
// the share of a 60 Hz frame (16.7 ms). "relayout" only lays the text out again (the measurements
// and the picture's size, bounded by the largest texture); "cpu" also paints the picture; "gpu" also
// uploads it as a texture in a hidden window, as a frame does before drawing. Run from the source
// root so the game's font is found.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Graphic.h"
#include "kit/Text.h"
#include "platform/Window.h"

namespace {

// The score line's own font when the content is there, else a system font of the same kind.
std::string fontPath() {
  const char* game = "assets/fonts/Android 101.ttf";
  if (FILE* f = std::fopen(game, "rb")) {
    std::fclose(f);
    return game;
  }
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::shared_ptr<kit::Text> scoreLine() {
  auto t = std::make_shared<kit::Text>(0, 600, 1280, "", 20);
  t->setFormat(fontPath(), 20, 0xFFFFFFFF, kit::TextAlign::Center, kit::BorderStyle::Outline, 0xFF000000);
  t->setBorderSize(1.25);
  return t;
}

// 40 characters, different every frame.
void scoreText(char* buf, size_t size, long frame) {
  std::snprintf(buf, size, "Score: %07ld | Misses: %03ld | Acc: %5.2f%%", frame * 350 % 10000000, frame / 97 % 1000,
                100.0 - static_cast<double>(frame % 1000) / 100);
}

// The score line showing its first text, drawn once so that its glyph caches are filled.
std::shared_ptr<kit::Text> warmScoreLine(char* buf, size_t size, long& frame) {
  auto text = scoreLine();
  scoreText(buf, size, frame++);
  text->setText(buf);
  text->drawFrame();
  return text;
}

void report(benchmark::State& state, double seconds, long frames) {
  double us = seconds * 1e6 / static_cast<double>(frames);
  state.counters["us_per_rerender"] = us;
  state.counters["pct_of_60Hz_frame"] = us / (1e6 / 60) * 100;
}

void BM_ScoreLineRelayout(benchmark::State& state) {
  char buf[64];
  long frame = 0;
  auto text = warmScoreLine(buf, sizeof buf, frame);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scoreText(buf, sizeof buf, frame++);
    text->setText(buf);
    benchmark::DoNotOptimize(text->textWidth());
  }
  std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  state.counters["us_per_relayout"] = spent.count() * 1e6 / static_cast<double>(frame - 1);
}
BENCHMARK(BM_ScoreLineRelayout);

void BM_ScoreLineRerenderCpu(benchmark::State& state) {
  char buf[64];
  long frame = 0;
  auto text = warmScoreLine(buf, sizeof buf, frame);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scoreText(buf, sizeof buf, frame++);
    text->setText(buf);
    text->drawFrame();
    benchmark::DoNotOptimize(text->graphic()->bitmap->rgba().data());
  }
  std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  report(state, spent.count(), frame - 1);
}
BENCHMARK(BM_ScoreLineRerenderCpu);

void BM_ScoreLineRerenderWithUpload(benchmark::State& state) {
  platform::WindowAttributes a;
  a.hidden = true;
  platform::Window window(a);
  kit::GameConfig c;
  c.width = 1280;
  c.height = 720;
  auto game = std::make_unique<kit::Game>(c, &window);
  game->step(0);
  auto text = scoreLine();
  char buf[64];
  long frame = 0;
  scoreText(buf, sizeof buf, frame++);
  text->setText(buf);
  text->drawFrame();
  text->graphic()->texture();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scoreText(buf, sizeof buf, frame++);
    text->setText(buf);
    text->drawFrame();
    benchmark::DoNotOptimize(text->graphic()->texture());
  }
  std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  report(state, spent.count(), frame - 1);
  text->destroy();
  text = nullptr;
  game = nullptr;
}
BENCHMARK(BM_ScoreLineRerenderWithUpload);

}  // namespace
