#pragma once
// The song the play benchmarks share: three minutes at 150 BPM with 2,000 notes (every third one a
// hold of one to four steps) alternating sections between the two sides, and its instrumental of
// quiet, put where the song's music is looked up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "core/Song.h"
#include "kit/Sound.h"

namespace bench_song {

constexpr const char* kSong = "Bench Song";
constexpr double kBpm = 150;          // a step is 100 ms
constexpr double kLengthMs = 180000;  // the music
constexpr int kNotes = 2000;

inline std::shared_ptr<brisko::SongChart> benchChart(int noteCount) {
  auto chart = std::make_shared<brisko::SongChart>();
  chart->song = kSong;
  chart->bpm = kBpm;
  chart->speed = 2.6;
  chart->player1 = "bf";
  chart->player2 = "dad";
  chart->gfVersion = "gf";
  chart->events = std::vector<brisko::ChartEventRow>{};
  const double sectionMs = 4 * 60000 / kBpm;
  const double first = 2000, spacing = (kLengthMs - 4000) / kNotes;
  const int sections = static_cast<int>(kLengthMs / sectionMs) + 1;
  for (int s = 0; s < sections; ++s) {
    auto section = std::make_shared<brisko::ChartSection>();
    section->mustHitSection = s % 2 == 1;
    chart->notes.push_back(section);
  }
  for (int i = 0; i < noteCount; ++i) {
    const double time = first + i * spacing;
    const double hold = i % 3 == 0 ? 100.0 * (1 + i % 4) : 0;  // one to four steps
    auto& section = *chart->notes[static_cast<size_t>(time / sectionMs)];
    section.sectionNotes.emplace_back(time, i % 8, hold);
  }
  return chart;
}

// The song's instrumental: three minutes of quiet, put where the song's music is looked up.
inline void provideMusic() {
  const int rate = 22050;
  std::vector<int16_t> samples(static_cast<size_t>(kLengthMs / 1000 * rate));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 200) < 100 ? 300 : -300);
  const std::string key = brisko::Paths::songFolderName(kSong) + "/Inst";
  const std::string path = brisko::Paths::soundPath("songs", key);
  brisko::Paths::currentTrackedSounds[path] = kit::SoundAsset::fromSamples(1, rate, std::move(samples), path);
  brisko::Paths::localTrackedAssets.push_back(path);
}

}  // namespace bench_song
