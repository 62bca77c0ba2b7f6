// The chart editor's waveform drawn into its own bitmap: a 150 BPM chart over a generated stereo
// track (a fast square wave for two beats, then silence) shows blue bars on the first half of the
// section's rows, behind a note placed over them; the keys that choose the sources, sections past
// the audio, a source without samples, and the grid's height after a zoom or beat change.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "editors/ChartEditorTabsFixture.h"
#include "kit/Graphic.h"

namespace chart_editor_tests {
namespace {

constexpr kit::Color kBar = 0xFF0000FF;
constexpr int kRate = 44100;

// Stereo at 44.1 kHz: `loudMs` of a square wave (10 frames a half period) at `level`, then silence
// up to `totalMs`.
kit::SoundAssetPtr squareTrack(double loudMs, double totalMs, int16_t level) {
  const auto frames = static_cast<size_t>(totalMs * kRate / 1000), loud = static_cast<size_t>(loudMs * kRate / 1000);
  std::vector<int16_t> s(frames * 2, 0);
  for (size_t f = 0; f < loud; ++f) {
    const int16_t v = (f / 10) % 2 ? static_cast<int16_t>(-level) : level;
    s[2 * f] = s[2 * f + 1] = v;
  }
  return kit::SoundAsset::fromSamples(2, kRate, std::move(s), "square");
}

// The blue pixels of one bitmap row: how many, and the first one's column (-1 without).
struct RowBar {
  int count = 0, first = -1;
};
RowBar barOf(const kit::Bitmap& b, int y) {
  RowBar r;
  for (int x = 0; x < b.width(); ++x)
    if (b.getPixel32(x, y) == kBar) {
      if (r.first < 0) r.first = x;
      ++r.count;
    }
  return r;
}
int blueRows(const kit::Bitmap& b) {
  int n = 0;
  for (int y = 0; y < b.height(); ++y) n += barOf(b, y).count > 0;
  return n;
}

class ChartEditorWaveform : public ChartTabsTest {
 protected:
  bool withWindow() const override { return true; }
  void TearDown() override {
    ChartingState::curSec = 0;
    ChartTabsTest::TearDown();
  }
  // An editor on a 150 BPM chart of a song without audio files, the track as its instrumental
  // (paused at the start), the chosen keys in the save.
  std::shared_ptr<ChartingState> editorOver(const kit::SoundAssetPtr& track, bool inst, bool voices = false) {
    kit::G::save().data.set("chart_waveformInst", kit::Value(inst));
    kit::G::save().data.set("chart_waveformVoices", kit::Value(voices));
    auto e = editor(chartOf(150, 8, "Waveform Song"));
    kit::G::sound().playMusic(track, 1, false);
    kit::G::sound().music->pause();
    e->updateWaveform();
    return e;
  }
  static kit::Bitmap& bitmapOf(ChartingState& e) { return *e.waveformSprite->graphic()->bitmap; }
};

TEST_F(ChartEditorWaveform, BarsBetweenTheGridAndTheNotesOnTheLoudHalf) {
  auto e = editorOver(squareTrack(800, 8000, 16384), true);
  ASSERT_TRUE(e->waveformPrinted);
  const kit::GraphicPtr graphic = e->waveformSprite->graphic();
  ASSERT_TRUE(graphic && graphic->unique) << "a bitmap of the sprite's own";
  EXPECT_EQ(graphic->width(), 320);
  ASSERT_EQ(graphic->height(), 640);
  const kit::Bitmap& b = *graphic->bitmap;
  // Row 0 holds frame 0 alone (a multiple of the row's 110 frames), so only its maximum shows.
  EXPECT_EQ(barOf(b, 0).first, 160);
  for (int y : {1, 100, 319}) {
    const RowBar bar = barOf(b, y);
    EXPECT_NEAR(bar.count, 143, 2) << y;
    EXPECT_NEAR(bar.first + bar.count / 2.0, 160, 1.5) << "on the middle column, row " << y;
  }
  EXPECT_NEAR(blueRows(b), 320, 2);
  for (int y = 322; y < 640; ++y) ASSERT_EQ(barOf(b, y).count, 0) << "silent row " << y;

  // Layers: the grid, then the waveform, then the notes.
  const auto& members = e->members;
  auto at = [&](const kit::BasicPtr& m) { return std::find(members.begin(), members.end(), m) - members.begin(); };
  EXPECT_LT(at(e->gridLayer), at(e->waveformSprite));
  EXPECT_LT(at(e->waveformSprite), at(e->curRenderedNotes));

  // A note over the bars (lane 2 at 400 ms: the grid's cell (3, 4)).
  e->_song->notes[0]->sectionNotes.emplace_back(400.0, 2, 0.0);
  e->updateGrid();
  step(1.0 / 60);
  auto frame = game().draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
    game().game->captureToPng(std::string(dir) + "/chart-editor-waveform.png");
  kit::Camera* cam = kit::G::camera();
  ASSERT_TRUE(cam);
  auto screenAt = [&](double wx, double wy) -> uint32_t {
    const int x = static_cast<int>(wx - cam->scroll.x), y = static_cast<int>(wy - cam->scroll.y);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < frame.width && y < frame.height) << "off the frame: " << x << ", " << y;
    return x >= 0 && y >= 0 && x < frame.width && y < frame.height ? frame.at(x, y) : 0u;
  };
  const double left = e->waveformSprite->x, top = e->waveformSprite->y;
  EXPECT_EQ(screenAt(left + 160, top + 100), 0xFF0000FFu) << "a bar on the middle column";
  EXPECT_NE(screenAt(left + 160, top + 340), 0xFF0000FFu) << "no bar on the silent half (its first rows on screen)";
  ASSERT_EQ(e->curRenderedNotes->members.size(), 1u);
  const auto& note = e->curRenderedNotes->members[0];
  EXPECT_NE(screenAt(note->x + note->width / 2, note->y + note->height / 2), 0xFF0000FFu) << "the note on top";

  // Unticked: the bars go, the envelope stays.
  const auto rows = e->wavData;
  kit::G::save().data.set("chart_waveformInst", kit::Value(false));
  e->updateWaveform();
  EXPECT_EQ(blueRows(bitmapOf(*e)), 0);
  EXPECT_EQ(e->wavData, rows);
  EXPECT_FALSE(e->waveformPrinted);
  const uint64_t version = bitmapOf(*e).version();
  e->updateWaveform();
  EXPECT_EQ(bitmapOf(*e).version(), version) << "cleared once";
}

// Over a built-in song's own instrumental the bars follow the music: their lengths vary from row
// to row (a waveform, not a block), they keep inside the grid, and the notes over them show.
TEST_F(ChartEditorWaveform, ABuiltInInstrumentalReadsAsAWaveformUnderTheNotes) {
  kit::G::save().data.set("chart_waveformInst", kit::Value(true));
  ChartingState::curSec = 2;
  ChartingState::lastSong = "test";
  auto e = editor(testChart());
  stepFor(0.2);
  ASSERT_TRUE(e->waveformPrinted);
  const kit::Bitmap& b = bitmapOf(*e);
  std::set<int> lengths;
  int rows = 0;
  for (int y = 0; y < b.height(); ++y) {
    const RowBar bar = barOf(b, y);
    if (bar.count == 0) continue;
    ++rows;
    lengths.insert(bar.count / 8);
    EXPECT_GE(bar.first, 0);
  }
  EXPECT_GT(rows, b.height() / 4) << "the music shows on the section's rows";
  EXPECT_GE(lengths.size(), 5u) << "bars of many lengths, as the music's loudness goes";
  auto frame = game().draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
    game().game->captureToPng(std::string(dir) + "/chart-editor-waveform-song.png");
  kit::Camera* cam = kit::G::camera();
  ASSERT_TRUE(cam);
  ASSERT_FALSE(e->curRenderedNotes->members.empty());
  for (const auto& note : e->curRenderedNotes->members) {
    const int x = static_cast<int>(note->x + note->width / 2 - cam->scroll.x);
    const int y = static_cast<int>(note->y + note->height / 2 - cam->scroll.y);
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
    EXPECT_NE(frame.at(x, y), 0xFF0000FFu) << "a note under the bars at " << x << ", " << y;
  }
}

TEST_F(ChartEditorWaveform, TheBoxesUntickEachOtherAndRedraw) {
  auto e = editorOver(squareTrack(800, 8000, 16384), false);
  EXPECT_EQ(blueRows(bitmapOf(*e)), 0);
  click<kit::CheckBox>(*e, "Charting", "Waveform for Voices");
  EXPECT_TRUE(e->waveformPrinted) << "drawn: the vocals of a song without a vocals file show nothing";
  EXPECT_EQ(blueRows(bitmapOf(*e)), 0);
  click<kit::CheckBox>(*e, "Charting", "Waveform for Instrumental");
  EXPECT_FALSE(find<kit::CheckBox>(*e, "Charting", "Waveform for Voices")->checked);
  EXPECT_NEAR(blueRows(bitmapOf(*e)), 320, 2);
  click<kit::CheckBox>(*e, "Charting", "Waveform for Instrumental");
  EXPECT_EQ(blueRows(bitmapOf(*e)), 0);
  EXPECT_FALSE(e->waveformPrinted);
}

TEST_F(ChartEditorWaveform, SectionsPastTheAudioDrawNothing) {
  // One second of loud stereo: 44,100 frames, a walk bound of 176,399 (the bytes less one).
  auto e = editorOver(squareTrack(1000, 1000, 16384), true);
  struct Case {
    int section;  // 1.6 s each
    bool rows;    // silent rows below the bound, none past it
  };
  for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{7, false}}) {
    ChartingState::curSec = c.section;
    e->updateWaveform();
    EXPECT_TRUE(e->waveformPrinted) << c.section;
    EXPECT_EQ(blueRows(bitmapOf(*e)), 0) << c.section;
    EXPECT_EQ(!e->wavData[0][0].empty(), c.rows) << c.section;
  }
}

TEST_F(ChartEditorWaveform, BothSourcesAddUpAndOneWithoutSamplesIsSkipped) {
  const auto full = squareTrack(1600, 2000, 32767);
  // The vocals of a song without a vocals file: an empty sound. The instrumental still draws.
  auto e = editorOver(full, true, true);
  ASSERT_FALSE(e->vocals && e->vocals->asset());
  // Full scale: 0.5 × 320 ÷ 1.12 × 0.5 ≈ 71.4 px a channel a side, 4 of them.
  EXPECT_NEAR(barOf(bitmapOf(*e), 50).count, 285, 2);

  // The same track as vocals: the sum reaches the clamp, the bar fills the bitmap.
  e->vocals = std::make_shared<kit::Sound>();
  e->vocals->loadEmbedded(full);
  e->updateWaveform();
  EXPECT_EQ(barOf(bitmapOf(*e), 50).count, 320);
  EXPECT_EQ(barOf(bitmapOf(*e), 50).first, 0);

  // The vocals alone.
  kit::G::save().data.set("chart_waveformInst", kit::Value(false));
  e->updateWaveform();
  EXPECT_NEAR(barOf(bitmapOf(*e), 50).count, 285, 2);
}

TEST_F(ChartEditorWaveform, TheBitmapFollowsTheGridsHeight) {
  auto e = editorOver(squareTrack(800, 8000, 16384), true);
  std::weak_ptr<kit::Graphic> first = e->waveformSprite->graphic();
  const uint64_t version = bitmapOf(*e).version();
  e->updateWaveform();
  EXPECT_EQ(e->waveformSprite->graphic(), first.lock()) << "the same height: cleared, not made again";
  EXPECT_NE(bitmapOf(*e).version(), version);

  press(Key::X);  // zoom in: 2×
  ASSERT_EQ(e->zoom(), 2);
  EXPECT_EQ(bitmapOf(*e).height(), static_cast<int>(e->gridBG->height));
  EXPECT_EQ(bitmapOf(*e).height(), 1280);
  EXPECT_NEAR(blueRows(bitmapOf(*e)), 640, 3);
  EXPECT_TRUE(first.expired() || first.lock()->destroyed) << "the old bitmap is let go";

  press(Key::Z);
  e->_song->notes[0]->sectionBeats = 2;
  e->chartChanged();
  e->reloadGridLayer();
  EXPECT_EQ(bitmapOf(*e).height(), 320);
  EXPECT_EQ(static_cast<int>(e->gridBG->height), 320);
}

}  // namespace
}  // namespace chart_editor_tests
