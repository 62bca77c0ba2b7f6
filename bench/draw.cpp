// Draw cost: 10,000 animated sprites from one sheet in one camera, headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Renderer.h"
#include "kit/Sprite.h"
#include "platform/Window.h"
#include "support/HiddenGame.h"

namespace {

using Scene = bench_support::HiddenGame;

// Fills a hidden game with sprites that share one sheet, then measures stepping and drawing them.
// makeScene paints the sheet, describes its frames in Sparrow XML and adds the sprites to the
// current state. The returned scene holds the game, so it has to stay alive through the benchmark
// loop.
Scene makeScene(int count) {
  Scene s;
  // One 8-frame sheet of 32×32 frames.
  auto bmp = kit::Bitmap::create(256, 32, 0xFFFFFFFF);
  for (int f = 0; f < 8; ++f) bmp->fillRect(kit::Rect(f * 32 + 4, 4, 24, 24), kit::argb(255, f * 30, 100, 200));
  auto g = kit::G::bitmap().addBitmap(bmp, false, "bench-sheet");
  std::string xml = "<TextureAtlas>";
  for (int f = 0; f < 8; ++f) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "<SubTexture name=\"spin%04d\" x=\"%d\" y=\"0\" width=\"32\" height=\"32\"/>", f, f * 32);
    xml += buf;
  }
  xml += "</TextureAtlas>";
  auto frames = kit::FrameCollection::fromSparrow(g, xml, "bench.xml");
  for (int i = 0; i < count; ++i) {
    // Positions follow from the index, so every run draws the same picture: sprite 40 sits at
    // (240, 50).
    auto sp = std::make_shared<kit::Sprite>((i * 37) % 1240, (i * 53) % 690);
    sp->setFrames(frames);
    sp->animation.addByPrefix("spin", "spin", 24, true);
    // Starting at frame i % 8 makes neighbouring sprites show different parts of the sheet.
    sp->animation.play("spin", true, false, i % 8);
    sp->angle = i % 360;
    s.game->state()->add(sp);
  }
  return s;
}

void BM_DrawAnimatedSprites(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Scene s = makeScene(count);
  // The renderer's count is a running total, so the loop's share is the difference from this
  // reading.
  long callsBefore = s.game->renderer()->drawCalls();
  long frames = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    s.game->step(1.0 / 60);
    s.game->draw();
    ++frames;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  long calls = s.game->renderer()->drawCalls() - callsBefore;
  state.counters["fps"] = frames / seconds;
  // For example, 100 frames of 10,000 sprites in 2 s give 2 microseconds per sprite.
  state.counters["us_per_sprite"] = seconds * 1e6 / (static_cast<double>(frames) * count);
  // The camera's quads, the camera composite and the window blit: one call per texture run.
  state.counters["draw_calls_per_frame"] = frames ? static_cast<double>(calls) / frames : 0;
}

}  // namespace

BENCHMARK(BM_DrawAnimatedSprites)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
