// Baking a texture atlas into frames: a 60-frame main timeline with three labels placing 20
// symbols (nested graphics with their own loops, rotations, scales and colour effects) over a
// 20-rectangle sheet. Reports the time per baked frame, for the whole load (files, parse, bake)
// and for composing and drawing alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/G.h"
#include "kit/Json.h"
#include "objects/animateatlas/AtlasFrameMaker.h"
#include "objects/animateatlas/SpriteAnimationLibrary.h"
#include "objects/animateatlas/SpriteMovieClip.h"
#include "platform/Image.h"

namespace fs = std::filesystem;
using brisko::animateatlas::AtlasFrameMaker;
using brisko::animateatlas::SpriteAnimationLibrary;

namespace {

// Generates a small texture atlas in code and times how fast AtlasFrameMaker turns it into frames.
// The builders must agree: animationJson places symbols, symbolJson refers to rectangles by name,
// and spritemapJson and sheetImage lay those rectangles out on the same 5 by 4 grid.
// BM_ConstructAtlas goes through the files from writeAtlas, while BM_BakeFrames parses the same
// text in memory once and repeats only the bake. Both remove the baked graphics from the shared
// bitmap store with the clock paused, so they do not pile up between iterations.
constexpr int kSymbols = 20, kFrames = 60, kRects = 20, kRect = 40;

// Returns a single JSON member, so the caller supplies the braces around it. The angle is in
// degrees and the translation goes to m30 and m31; at 90 degrees and scale 1, m00, m01, m10 and
// m11 come out as 0, 1, -1 and 0.
std::string matrix(double angleDeg, double scale, double tx, double ty) {
  double r = angleDeg * 3.14159265358979 / 180, c = std::cos(r) * scale, s = std::sin(r) * scale;
  char buf[256];
  // snprintf cuts off text that outgrows the buffer, which would lose the closing brace and spoil
  // the JSON, so enlarge buf when adding fields.
  std::snprintf(buf, sizeof buf,
                R"("Matrix3D": {"m00": %.6f, "m01": %.6f, "m02": 0, "m03": 0, "m10": %.6f, "m11": %.6f, "m12": 0,)"
                R"( "m13": 0, "m20": 0, "m21": 0, "m22": 1, "m23": 0, "m30": %.3f, "m31": %.3f, "m32": 0, "m33": 1})",
                c, s, -s, c, tx, ty);
  return buf;
}

std::string spriteElement(int rect, int x, int y) {
  return R"({"ATLAS_SPRITE_instance": {"name": "r)" + std::to_string(rect) + R"(", "Position": {"x": )" +
         std::to_string(x) + R"(, "y": )" + std::to_string(y) + "}}}";
}

// Symbol i: two layers over 6 frames, a rectangle that moves each frame and one that stays.
std::string symbolJson(int i) {
  std::string moving;
  // The rectangle number wraps to stay within the sprite map: symbol 18 shows r18, r19, r0, r1, r2
  // and r3.
  for (int f = 0; f < 6; ++f) {
    moving += std::string(f ? "," : "") + R"({"index": )" + std::to_string(f) + R"(, "duration": 1, "elements": [)" +
              spriteElement((i + f) % kRects, f * 3, f * 2) + "]}";
  }
  return R"({"SYMBOL_name": "S)" + std::to_string(i) + R"(", "TIMELINE": {"LAYERS": [
    {"Layer_name": "move", "Frames": [)" + moving + R"(]},
    {"Layer_name": "body", "Frames": [{"index": 0, "duration": 6, "elements": [)" +
         spriteElement(i % kRects, 8, 8) + "]}]}]}}";
}

std::string animationJson() {
  std::string layers;
  for (int l = 0; l < 4; ++l) {
    std::string frames;
    // A keyframe every 5 frames; labels on the first layer at 0, 20 and 40.
    for (int k = 0; k < kFrames / 5; ++k) {
      std::string elements;
      for (int e = 0; e < kSymbols / 4; ++e) {
        // Each layer gets its own five symbols, e.g. 10 to 14 on layer 2, which needs kSymbols to
        // be a multiple of 4.
        int sym = l * (kSymbols / 4) + e;
        std::string color = (sym % 3 == 0) ? R"(, "color": {"mode": "Advanced", "RedMultiplier": 0.8, "greenMultiplier": 0.9, "blueMultiplier": 1, "alphaMultiplier": 0.9, "redOffset": 10, "greenOffset": 0, "blueOffset": 0, "AlphaOffset": 0})"
                                           : "";
        // At k = 4, symbol 0 is both turned by 28 degrees and scaled by 1.25, while symbol 14 gets
        // neither. Adding k to y shifts every instance by a pixel per keyframe, so its matrix
        // differs each time.
        elements += std::string(e ? "," : "") + R"({"SYMBOL_Instance": {"SYMBOL_name": "S)" + std::to_string(sym) +
                    R"(", "symbolType": "graphic", "loop": "loop", "firstFrame": )" + std::to_string(e % 6) + ", " +
                    matrix((sym % 4 == 0) ? k * 7.0 : 0, (sym % 5 == 0) ? 1.25 : 1, 20 + e * 55, 20 + l * 60 + k) +
                    color + "}}";
      }
      // BM_BakeFrames asks for these three names, so a label renamed here must change there too.
      std::string label = (l == 0 && k % 4 == 0) ? std::string(R"("name": ")") + (k == 0 ? "idle" : k == 4 ? "singLEFT" : "singRIGHT") + "\", "
                                                 : "";
      // The last keyframe, k = 11, starts at 55 and lasts 5 frames, which ends the timeline at the
      // 60 that BM_ConstructAtlas checks for.
      frames += std::string(k ? "," : "") + "{" + label + R"("index": )" + std::to_string(k * 5) +
                R"(, "duration": 5, "elements": [)" + elements + "]}";
    }
    layers += std::string(l ? "," : "") + R"({"Layer_name": "L)" + std::to_string(l) + R"(", "Frames": [)" + frames + "]}";
  }
  std::string dictionary;
  for (int i = 0; i < kSymbols; ++i) dictionary += std::string(i ? "," : "") + symbolJson(i);
  return R"({"ANIMATION": {"SYMBOL_name": "Main", "TIMELINE": {"LAYERS": [)" + layers +
         R"(]}}, "SYMBOL_DICTIONARY": {"Symbols": [)" + dictionary + R"(]}, "metadata": {"framerate": 24}})";
}

std::string spritemapJson() {
  std::string sprites;
  for (int i = 0; i < kRects; ++i) {
    // Rectangle 7 lands at x 80, y 40 and is one of the five marked rotated. Since the cells are
    // square, w and h read the same either way.
    int x = (i % 5) * kRect, y = (i / 5) * kRect;
    sprites += std::string(i ? "," : "") + R"({"SPRITE": {"name": "r)" + std::to_string(i) + R"(", "x": )" +
               std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "w": )" + std::to_string(kRect) +
               R"(, "h": )" + std::to_string(kRect) + R"(, "rotated": )" + (i % 4 == 3 ? "true" : "false") + "}}";
  }
  // The text starts with a three-byte UTF-8 byte order mark. It goes into the file as it is, so
  // the timed load meets it, while BM_BakeFrames strips it first.
  return "\xEF\xBB\xBF" R"({"ATLAS": {"SPRITES": [)" + sprites + "]}}";
}

platform::ImageData sheetImage() {
  platform::ImageData img;
  img.width = 5 * kRect;
  img.height = 4 * kRect;
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
      // Numbers the cells as spritemapJson does. Pixel (85, 45) is in cell 7 at local (5, 5); its
      // squared distance from the centre is 450, not below 361, so it is transparent.
      int cell = (y / kRect) * 5 + x / kRect, lx = x % kRect, ly = y % kRect;
      bool inside = (lx - 20) * (lx - 20) + (ly - 20) * (ly - 20) < 19 * 19;  // round shapes, soft-free edges
      p[0] = static_cast<uint8_t>(cell * 12);
      p[1] = static_cast<uint8_t>(lx * 6);
      p[2] = static_cast<uint8_t>(ly * 6);
      p[3] = inside ? (cell % 2 ? 255 : 200) : 0;
    }
  return img;
}

fs::path writeAtlas() {
  fs::path dir = fs::temp_directory_path() / ("brisko-atlas-bench-" + std::to_string(::getpid())) / "bench";
  fs::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed by the end of the statement,
  // before anything reads it.
  std::ofstream(dir / "Animation.json") << animationJson();
  std::ofstream(dir / "spritemap.json") << spritemapJson();
  platform::savePng((dir / "spritemap.png").string(), sheetImage());
  return dir;
}

void dropFrames(const kit::FramesPtr& frames) {
  if (!frames) return;
  for (auto& f : frames->frames) kit::G::bitmap().remove(f->parent);
}

void BM_ConstructAtlas(benchmark::State& state) {
  fs::path dir = writeAtlas();
  // The hook is static and outlives this call, so the lambda holds its own copy of the root. The
  // key "bench" then resolves to the folder writeAtlas made.
  AtlasFrameMaker::resolveFolder = [root = dir.parent_path()](const std::string& key) { return (root / key).string(); };
  size_t baked = 0;
  for (auto _ : state) {
    auto frames = AtlasFrameMaker::construct("bench");
    if (!frames || frames->numFrames() != kFrames) {
      state.SkipWithError("the bench atlas did not bake 60 frames");
      break;
    }
    baked += frames->numFrames();
    state.PauseTiming();
    dropFrames(frames);
    state.ResumeTiming();
  }
  state.counters["frames"] = static_cast<double>(baked);
  // Inverting the rate gives seconds per frame: 600 frames in 3 s is 200 per second, reported as
  // 0.005.
  state.counters["time_per_frame"] = benchmark::Counter(static_cast<double>(baked),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  fs::remove_all(dir.parent_path());
}
BENCHMARK(BM_ConstructAtlas)->Unit(benchmark::kMillisecond);

void BM_BakeFrames(benchmark::State& state) {
  auto sheet = std::make_shared<kit::Bitmap>();
  {
    platform::ImageData img = sheetImage();
    sheet = kit::Bitmap::create(img.width, img.height);
    sheet->rgbaMutable() = img.rgba;
  }
  std::string map = spritemapJson().substr(3);
  // Library and clip are built before the loop, which keeps parsing out of the measured time.
  auto library = SpriteAnimationLibrary::create(kit::parseJson(animationJson()), kit::parseJson(map), sheet);
  auto clip = library->createAnimation();
  size_t baked = 0;
  for (auto _ : state) {
    for (const char* label : {"idle", "singLEFT", "singRIGHT"}) {
      auto frames = AtlasFrameMaker::getFramesArray(*clip, label);
      baked += frames.size();
      state.PauseTiming();
      for (auto& f : frames) kit::G::bitmap().remove(f->parent);
      state.ResumeTiming();
    }
  }
  state.counters["time_per_frame"] = benchmark::Counter(static_cast<double>(baked),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BakeFrames)->Unit(benchmark::kMillisecond);

}  // namespace
