// Loading a chart from disk into PlayState::SONG: a 10,000-note chart with events, written as the
// editor writes it (tab-indented) into a temporary content folder, loaded through the chart loader
// (read, clean, parse, typed rows, stage directory, old-chart check), against a plain read and
// kit::parseJson of the same file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/Paths.h"
#include "core/Song.h"
#include "kit/Json.h"
#include "play/PlayState.h"

namespace fs = std::filesystem;
using kit::Value;

namespace {

constexpr int kNotes = 10000;

// The chart: sections of 4 beats at 150 BPM with up to 16 notes each (some holds, some typed by
// name or by index), a tempo change now and then, and an event row every few sections.
std::string makeChart() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  const double stepMs = 60000.0 / 150 / 4;
  Value notes = Value::array();
  Value events = Value::array();
  double time = 0;
  int made = 0;
  for (int section = 0; made < kNotes; ++section) {
    Value rows = Value::array();
    for (int step = 0; step < 16 && made < kNotes; ++step, time += stepMs) {
      if (u(rng) < 0.1) continue;
      double hold = u(rng) < 0.15 ? stepMs * (1 + static_cast<int>(u(rng) * 6)) : 0;
      Value type = u(rng) < 0.05 ? Value("Hurt Note") : u(rng) < 0.05 ? Value(3) : Value("");
      rows.push(Value::array({Value(time), Value(static_cast<int>(u(rng) * 8)), Value(hold), type}));
      ++made;
    }
    Value sec = Value::map();
    sec.set("sectionNotes", rows);
    sec.set("sectionBeats", 4.0);
    sec.set("mustHitSection", section % 2 == 0);
    sec.set("gfSection", false);
    sec.set("altAnim", false);
    sec.set("changeBPM", section % 40 == 39);
    sec.set("bpm", section % 40 == 39 ? 160.0 : 150.0);
    sec.set("typeOfSection", 0);
    notes.push(sec);
    if (section % 4 == 0) {
      Value hey = Value::array({Value("Hey!"), Value("BF"), Value("0.6")});
      Value flash = Value::array({Value("Flash Camera"), Value(""), Value("")});
      events.push(Value::array({Value(time), Value::array({hey, flash})}));
    }
  }
  Value song = Value::map();
  song.set("song", "Bench Song");
  song.set("notes", notes);
  song.set("events", events);
  song.set("bpm", 150.0);
  song.set("needsVoices", true);
  song.set("speed", 2.2);
  song.set("player1", "bf");
  song.set("player2", "dad");
  song.set("gfVersion", "gf");
  song.set("stage", "stage");
  song.set("arrowSkin", "");
  song.set("splashSkin", "noteSplashes");
  song.set("validScore", false);
  Value doc = Value::map();
  doc.set("song", song);
  return kit::toJson(doc, true) + "\n";
}

// A temporary content folder holding the chart and the stage file; made once per run.
struct ContentFolder {
  fs::path root;
  std::string chartPath;
  size_t bytes = 0;

  ContentFolder() {
    root = fs::temp_directory_path() / ("brisko-bench-chart-" + std::to_string(::getpid()));
    fs::create_directories(root / "assets/data/bench-song");
    fs::create_directories(root / "assets/stages");
    std::string text = makeChart();
    bytes = text.size();
    chartPath = (root / "assets/data/bench-song/bench-song.json").string();
    std::ofstream(chartPath, std::ios::binary) << text;
    std::ofstream(root / "assets/stages/stage.json", std::ios::binary) << "{\"directory\": \"\", \"defaultZoom\": 0.9}";
    brisko::Paths::setContentRoot(root.string());
  }
  ~ContentFolder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

ContentFolder& content() {
  static ContentFolder folder;
  return folder;
}

void BM_LoadChartIntoSong(benchmark::State& state) {
  ContentFolder& c = content();
  size_t rows = 0;
  for (auto _ : state) {
    std::string error;
    brisko::PlayState::SONG = brisko::Song::loadFromJson("bench-song", "Bench Song", &error);
    if (!brisko::PlayState::SONG) {
      state.SkipWithError(error.c_str());
      return;
    }
    rows = 0;
    for (const auto& s : brisko::PlayState::SONG->notes) rows += s->sectionNotes.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["notes"] = static_cast<double>(rows);
  state.counters["file_MB"] = static_cast<double>(c.bytes) / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.bytes));
}
BENCHMARK(BM_LoadChartIntoSong)->Unit(benchmark::kMillisecond);

void BM_PlainParseOfTheSameFile(benchmark::State& state) {
  ContentFolder& c = content();
  for (auto _ : state) {
    std::ifstream in(c.chartPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    kit::JsonError error;
    Value doc;
    if (!kit::parseJson(text, doc, error)) {
      state.SkipWithError(error.message.c_str());
      return;
    }
    benchmark::DoNotOptimize(doc);
  }
  state.counters["file_MB"] = static_cast<double>(c.bytes) / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.bytes));
}
BENCHMARK(BM_PlainParseOfTheSameFile)->Unit(benchmark::kMillisecond);

}  // namespace
