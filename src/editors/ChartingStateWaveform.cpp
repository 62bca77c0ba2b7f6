// The chart editor's waveform: the envelope of the current section's instrumental and/or vocals,
// one blue bar per pixel row, drawn into a bitmap of the waveform sprite's own between the grid
// and the notes. The save keys chart_waveformInst and chart_waveformVoices choose the sources.
#include <algorithm>
#include <cmath>

#include "core/Conductor.h"
#include "editors/ChartingState.h"
#include "editors/Waveform.h"
#include "kit/G.h"
#include "kit/Graphic.h"
#include "kit/Save.h"
#include "kit/Sound.h"

namespace brisko {

namespace {

constexpr kit::Color kClear = 0x00FFFFFF;
constexpr kit::Color kBar = 0xFF0000FF;

bool saveKey(const char* key) {
  const kit::Value& data = kit::G::save().data;
  return data.isMap() && data.get(key).asBool(false);
}

// The track a sound plays, when its samples can be had.
const kit::SoundAsset* trackOf(const kit::Sound* sound) {
  return sound && sound->asset() ? sound->asset().get() : nullptr;
}

double rowValue(const std::vector<double>& list, size_t i) { return i < list.size() ? list[i] : 0.0; }

}  // namespace

void ChartingState::updateWaveform() {
  if (!waveformSprite || !gridBG) return;
  const int width = static_cast<int>(GRID_SIZE * 8);
  const int height = std::max(1, static_cast<int>(gridBG->height));
  // The sprite's bitmap is its own (a bitmap of the cache's would be shared by every sprite of that
  // size and colour): made again only when the grid's height changed, else cleared.
  auto ownBitmap = [&](bool clear) -> kit::Bitmap* {
    const kit::GraphicPtr& g = waveformSprite->graphic();
    const bool fits = g && g->unique && g->bitmap && g->width() == width && g->height() == height;
    if (!fits) {
      waveformSprite->makeGraphic(width, height, kClear, true);
    } else if (clear) {
      g->bitmap->fillRect(kit::Rect(0, 0, gridBG->width, gridBG->height), kClear);
    }
    return waveformSprite->graphic() ? waveformSprite->graphic()->bitmap.get() : nullptr;
  };

  if (waveformPrinted) ownBitmap(true);
  waveformPrinted = false;

  const bool inst = saveKey("chart_waveformInst"), voices = saveKey("chart_waveformVoices");
  if (!inst && !voices) return;

  wavData = {{{}, {}}, {{}, {}}};
  const double steps = std::floor(getSectionBeats() * 4 + 0.5);
  const double st = sectionStartTime();
  const double et = st + Conductor::stepCrochet * steps;
  // A source without samples is skipped: it neither draws nor takes the other source's rows.
  auto addTrack = [&](const kit::SoundAsset* track) {
    if (!track) return;
    const WaveformSource source = WaveformSource::of(*track);
    if (!source.usable()) return;
    wavData = waveformData(source, st, et, 1, std::move(wavData), height);
  };
  if (inst) addTrack(trackOf(kit::G::sound().music.get()));
  if (voices) addTrack(trackOf(vocals.get()));

  kit::Bitmap* bitmap = ownBitmap(false);
  if (bitmap) {
    const int gSize = width;
    const int hSize = static_cast<int>(gSize * 0.5);
    const double scale = gSize / 1.12;
    auto extent = [&](double v) { return std::clamp(v * scale, -static_cast<double>(hSize), static_cast<double>(hSize)) * 0.5; };
    size_t rows = 0;
    for (const auto& side : wavData)
      for (const auto& list : side) rows = std::max(rows, list.size());
    rows = std::min(rows, static_cast<size_t>(height));  // rows below the bitmap would be clipped
    const auto list = [&](size_t side, size_t which) -> const std::vector<double>& { return wavData[side][which]; };
    for (size_t i = 0; i < rows; ++i) {
      const double lmin = extent(rowValue(list(0, 0), i)), lmax = extent(rowValue(list(0, 1), i));
      const double rmin = extent(rowValue(list(1, 0), i)), rmax = extent(rowValue(list(1, 1), i));
      bitmap->fillRect(kit::Rect(hSize - (lmin + rmin), static_cast<double>(i), (lmin + rmin) + (lmax + rmax), 1), kBar);
    }
  }
  waveformPrinted = true;
}

}  // namespace brisko
