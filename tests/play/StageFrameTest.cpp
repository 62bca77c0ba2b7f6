// Captured frames of the built-in stages: every layer shows, nothing of it lands outside its own
// box, and each layer is covered wherever a layer added after it is opaque (the draw order is the
// build's order, foreground included).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/FrameChecks.h"
#include "StageFixture.h"

using brisko::PlayState;
using testing_support::Capture;

namespace play_tests {

using testing_support::onScreen;

namespace {

class StageFrame : public StageTest {
 protected:
  struct Layer {
    std::shared_ptr<kit::Sprite> sprite;
    kit::Rect box;             // in window pixels
    std::vector<bool> opaque;  // per window pixel: well inside an opaque part of the picture
  };

  // A visible change: the filters the cameras draw through may move a colour by a few units.
  static bool differs(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24) return true;
    return false;
  }


  // Texels whose whole square of radius r is opaque (so smoothing and rounding cannot reach past it).
  static std::vector<bool> erodedOpacity(const kit::Bitmap& bmp, int r) {
    const int w = bmp.width(), h = bmp.height();
    std::vector<bool> rows(static_cast<size_t>(w) * h), out(static_cast<size_t>(w) * h);
    std::vector<int> clear(static_cast<size_t>(std::max(w, h)) + 1);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) clear[x + 1] = clear[x] + (kit::alphaOf(bmp.getPixel32(x, y)) != 255);
      for (int x = r; x < w - r; ++x) rows[static_cast<size_t>(y) * w + x] = clear[x + r + 1] == clear[x - r];
    }
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h; ++y) clear[y + 1] = clear[y] + !rows[static_cast<size_t>(y) * w + x];
      for (int y = r; y < h - r; ++y) out[static_cast<size_t>(y) * w + x] = clear[y + r + 1] == clear[y - r];
    }
    return out;
  }

  static Layer measure(const std::shared_ptr<kit::Sprite>& s, const kit::Camera& cam, int W, int H) {
    Layer l{s, onScreen(*s, cam), std::vector<bool>(static_cast<size_t>(W) * H, false)};
    // Only a fully opaque, unblended layer hides what is under it.
    if (s->alpha() < 1 || s->blend != kit::BlendMode::Normal) return l;
    const auto& bmp = *s->graphic()->bitmap;
    const double fw = s->frameWidth, fh = s->frameHeight;
    // Three window pixels and a texel: past any smoothing of the cameras.
    const auto solid = erodedOpacity(bmp, static_cast<int>(std::ceil(3.0 * fw / l.box.width + 1)));
    const int x0 = std::max(0, static_cast<int>(l.box.x)), y0 = std::max(0, static_cast<int>(l.box.y));
    const int x1 = std::min(W, static_cast<int>(l.box.x + l.box.width));
    const int y1 = std::min(H, static_cast<int>(l.box.y + l.box.height));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        double u = (x + 0.5 - l.box.x) / l.box.width * fw, v = (y + 0.5 - l.box.y) / l.box.height * fh;
        if (s->flipX) u = fw - u;
        const int tu = static_cast<int>(u), tv = static_cast<int>(v);
        if (tu >= 0 && tv >= 0 && tu < bmp.width() && tv < bmp.height())
          l.opaque[static_cast<size_t>(y) * W + x] = solid[static_cast<size_t>(tv) * bmp.width() + tu];
      }
    return l;
  }
};

}  // namespace

TEST_F(StageFrame, EachBuiltInStageShowsItsLayersInOrder) {
  for (const char* stage : {"stage", "laFonda", "dumpyard"}) {
    SCOPED_TRACE(stage);
    PlayState& play = start(chart("Plain", stage), true);
    step(1.0 / 60, 60);  // past the fade-in
    // The stage alone: no characters, no HUD, no bars, no title card.
    for (auto& g : {play.gfGroup, play.dadGroup, play.boyfriendGroup}) g->visible = false;
    for (auto& cam : {play.camBars, play.camHUD, play.camOther}) cam->visible = false;
    // Zoomed out over the world's origin, so that every layer is in view.
    play.camGame->setZoom(0.45);
    play.camGame->scroll.set(0, 0);

    std::vector<std::shared_ptr<kit::Sprite>> sprites;
    for (const auto& m : play.members) {
      if (m == play.movieGrid || m == play.songTitleTween) break;  // the stage ends there
      if (auto s = std::dynamic_pointer_cast<kit::Sprite>(m); s && s->graphic() && !s->graphic()->assetPath.empty())
        sprites.push_back(s);
    }
    ASSERT_GE(sprites.size(), 3u);

    Capture all = game->draw();
    const int W = all.width, H = all.height;
    std::vector<Layer> layers;
    for (const auto& s : sprites) layers.push_back(measure(s, *play.camGame, W, H));

    for (size_t i = 0; i < layers.size(); ++i) {
      SCOPED_TRACE(layers[i].sprite->graphic()->key + " #" + std::to_string(i));
      layers[i].sprite->visible = false;
      Capture without = game->draw();
      layers[i].sprite->visible = true;
      const kit::Rect& b = layers[i].box;
      int shown = 0, stray = 0, coveredFromAbove = 0, overBelow = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          if (!differs(all.at(x, y), without.at(x, y))) continue;
          ++shown;
          if (x < b.x - 2 || y < b.y - 2 || x > b.x + b.width + 2 || y > b.y + b.height + 2) ++stray;
          const size_t at = static_cast<size_t>(y) * W + x;
          for (size_t j = i + 1; j < layers.size(); ++j) coveredFromAbove += layers[j].opaque[at];
          for (size_t k = 0; k < i; ++k) overBelow += layers[k].opaque[at];
        }
      EXPECT_GT(shown, 0);
      EXPECT_EQ(stray, 0);
      // Where a later layer is opaque, this one never shows through.
      EXPECT_EQ(coveredFromAbove, 0);
      // And every layer but the first is drawn over an earlier one somewhere.
      if (i > 0) {
        EXPECT_GT(overBelow, 0);
      }
    }
  }
}

}  // namespace play_tests
