// Cost of a camera's shader filters, each frame drawn and finished (the GL pipeline drained, so the
// rasteriser's work counts): one 1280x720 camera with a full-screen picture. The unfiltered frame is
// the baseline; the last row reports every other figure as a ratio to it, and the four play cameras
// at rest (each with its raymarch filter) against four cameras without filters. Headless, Mesa
// rasterises on the CPU: the figures are those of a software renderer.
//
// Run from the source root: SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null <build>/bench_shaders
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "kit/Bitmap.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Graphic.h"
#include "kit/Renderer.h"
#include "kit/Sprite.h"
#include "objects/OvrelCamera.h"
#include "platform/Window.h"
#include "shaders/EffectShaders.h"
#include "shaders/RaymarchEffect.h"
#include "support/ScratchHome.h"

namespace {

const bench_support::ScratchHome environment("shaders");

// A full-screen picture: stripes of colour, so every filter has something to work on.
struct Picture : kit::State {
  void create() override {
    auto bmp = kit::Bitmap::create(kit::G::width, kit::G::height, 0xFF203040);
    for (int i = 0; i < 16; ++i)
      bmp->fillRect({double(i * kit::G::width / 16), 0.0, double(kit::G::width / 32), double(kit::G::height)}, 0xFF000000u | (0x1F3D5Bu * (i + 1)));
    auto s = std::make_shared<kit::Sprite>(0, 0);
    s->loadGraphic(std::make_shared<kit::Graphic>("bench-shaders-picture", bmp));
    add(s);
  }
};

struct Rig {
  Rig() {
    platform::WindowAttributes a;
    a.title = "bench";
    a.width = 1280;
    a.height = 720;
    a.hidden = true;
    window = std::make_unique<platform::Window>(a);
    kit::GameConfig c;
    c.width = 1280;
    c.height = 720;
    c.initialState = [] { return std::make_shared<Picture>(); };
    game = std::make_unique<kit::Game>(c, window.get());
    game->step(0);
  }
  void frame() {
    game->draw();
    game->renderer()->finish();
  }
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<kit::Game> game;
};

Rig& rig() {
  static Rig r;
  return r;
}

std::map<std::string, double> msPerFrame;

void measure(benchmark::State& state, const std::string& key, const std::function<void()>& setUp) {
  Rig& r = rig();
  kit::G::cameras().reset(std::make_shared<kit::Camera>(0, 0, 1280, 720));
  setUp();
  r.frame();  // compiles the programs
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) r.frame();
  msPerFrame[key] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
}

void filtered(benchmark::State& state, const std::string& key, kit::ShaderPtr shader) {
  measure(state, key, [&] { kit::G::camera()->setFilters({shader}); });
}

}  // namespace

static void BM_Unfiltered(benchmark::State& s) { measure(s, "unfiltered", [] {}); }
static void BM_RaymarchAtRest(benchmark::State& s) {
  brisko::RaymarchEffect e;
  filtered(s, "raymarch at rest", e.shader);
}
static void BM_RaymarchYaw20(benchmark::State& s) {
  brisko::RaymarchEffect e;
  e.setYaw(20);
  filtered(s, "raymarch yaw 20", e.shader);
}
static void BM_Greyscale(benchmark::State& s) { filtered(s, "greyscale", std::make_shared<brisko::GreyscaleShader>()); }
static void BM_VCRDistortion(benchmark::State& s) {
  filtered(s, "vcr", std::make_shared<brisko::VCRDistortionShader>());
}
static void BM_FuckingTriangle(benchmark::State& s) {
  filtered(s, "triangle", std::make_shared<brisko::FuckingTriangle>());
}
// The play screen's four cameras at rest: the world and three transparent ones, each an OvrelCamera
// with its raymarch filter; against the same four without filters.
static void fourCameras(benchmark::State& s, const std::string& key, bool raymarch) {
  measure(s, key, [&] {
    auto& cams = kit::G::cameras();
    for (int i = 0; i < 4; ++i) {
      auto cam = std::make_shared<brisko::OvrelCamera>(0, 0, 1280, 720);
      if (i > 0) cam->bgColor = 0;
      if (!raymarch) {
        cam->useRaymarcher = false;
        cam->setFilters({});
      }
      if (i == 0)
        cams.reset(cam);
      else
        cams.add(cam, false);
    }
  });
}
static void BM_FourPlayCamerasAtRest(benchmark::State& s) { fourCameras(s, "four play cameras", true); }
static void BM_FourPlainCameras(benchmark::State& s) { fourCameras(s, "four plain cameras", false); }

static void BM_Ratios(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(msPerFrame.size());
  double base = msPerFrame["unfiltered"];
  for (const auto& [key, ms] : msPerFrame) {
    std::string name = key;
    for (char& c : name)
      if (c == ' ') c = '_';
    state.counters[name + "_ms"] = ms;
    if (base > 0 && key != "unfiltered" && key.rfind("four", 0) != 0) state.counters[name + "_x"] = ms / base;
  }
  if (msPerFrame["four plain cameras"] > 0)
    state.counters["four_play_vs_plain_x"] = msPerFrame["four play cameras"] / msPerFrame["four plain cameras"];
}

BENCHMARK(BM_Unfiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaymarchAtRest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaymarchYaw20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Greyscale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VCRDistortion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuckingTriangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourPlayCamerasAtRest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourPlainCameras)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->Iterations(1);
