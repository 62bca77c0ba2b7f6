// Painting a laid-out text: glyph and border masks stamped into premultiplied layers, composed
// into the picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "kit/TextGlyphs.h"

namespace kit {

namespace {
// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. Shifting a position by a whole number of pixels therefore never changes how it rounds.
inline int roundHalfUp(double v) { return Text::toPixels(std::floor(v + 0.5)); }
}  // namespace

namespace {
// The area touched by stamps. paint() starts it inside out as {W, H, 0, 0}, so the first add()
// sets all four edges and an untouched box shows as x1 <= x0.
struct Box {
  int x0, y0, x1, y1;  // x1/y1 exclusive
  void add(int ax, int ay, int bx, int by) {
    x0 = std::min(x0, ax);
    y0 = std::min(y0, ay);
    x1 = std::max(x1, bx);
    y1 = std::max(y1, by);
  }
};

// x / 255, rounded, for x in [0, 255 * 255].
inline int div255(int x) {
  // Exact at both ends without a division: 65025 gives (65153 + 254) >> 8 = 255. It rounds at the
  // half: 127 gives 0 and 128 gives 1.
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Draws an 8-bit mask at (px, py) in colour (r, g, b) over a premultiplied RGBA layer.
void stamp(uint8_t* layer, int W, int H, const uint8_t* mask, int mw, int mh, int px, int py, int r, int g, int b,
           Box& box) {
  // Clip in mask coordinates. With px = -3 the first column read is 3, which lands on layer column
  // 0.
  int sx0 = std::max(0, -px), sy0 = std::max(0, -py);
  int sx1 = std::min(mw, W - px), sy1 = std::min(mh, H - py);
  // Return before box.add(), since a mask wholly outside the layer would otherwise stretch the box
  // with inverted edges.
  if (sx1 <= sx0 || sy1 <= sy0) return;
  box.add(px + sx0, py + sy0, px + sx1, py + sy1);
  for (int y = sy0; y < sy1; ++y) {
    const uint8_t* m = mask + static_cast<size_t>(y) * mw;
    // From the first column inside the picture: a mask may start left of it (px < 0).
    uint8_t* d = layer + (static_cast<size_t>(py + y) * W + static_cast<size_t>(px + sx0)) * 4;
    for (int x = sx0; x < sx1; ++x) {
      int a = m[x];
      if (!a) continue;
      uint8_t* p = d + static_cast<size_t>(x - sx0) * 4;
      // Full coverage gives the same result as the blend below, because ia would be 0, so the
      // division is skipped.
      if (a == 255) {
        p[0] = static_cast<uint8_t>(r);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(b);
        p[3] = 255;
        continue;
      }
      int ia = 255 - a;
      // Source-over on premultiplied values. The weights a and ia add up to 255, which keeps each
      // sum within div255's range. For example, r = 255 with a = 128 on an empty pixel stores 128
      // in both red and alpha.
      p[0] = static_cast<uint8_t>(div255(r * a + p[0] * ia));
      p[1] = static_cast<uint8_t>(div255(g * a + p[1] * ia));
      p[2] = static_cast<uint8_t>(div255(b * a + p[2] * ia));
      p[3] = static_cast<uint8_t>(div255(255 * a + p[3] * ia));
    }
  }
}

// 255 * 65536 / a, for turning premultiplied colour back into straight colour.
const std::array<uint32_t, 256>& unpremultiplyTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    // Entry 0 stays 0 and is not read, because paint() skips pixels without alpha. Entry 128 is
    // 130560, which turns a premultiplied 128 back into 255.
    for (int a = 1; a < 256; ++a) t[static_cast<size_t>(a)] = static_cast<uint32_t>((255u * 65536u + a / 2) / a);
    return t;
  }();
  return table;
}
}  // namespace

// Works in two passes: every glyph is stamped into a border layer and a fill layer, then the two
// are merged into the bitmap. Separate layers keep the border of one glyph from covering the fill
// of its neighbour.
void Text::paint() {
  paintDirty_ = false;
  if (!bitmap_) return;
  ++paintCount_;
  const int W = bitmap_->width(), H = bitmap_->height();
  const size_t bytes = static_cast<size_t>(W) * H * 4;
  fillLayer_.assign(bytes, 0);
  const bool bordered = borderStyle_ != BorderStyle::None && borderSize_ > 0;
  if (bordered) borderLayer_.assign(bytes, 0);
  Box box{W, H, 0, 0};

  // Glyphs' own offset: with a shadow they move back by the shadow offset.
  double gx = 0, gy = 0;
  if (borderStyle_ == BorderStyle::Shadow) {
    gx = (1 - shadowOffset_.x) * borderSize_;
    gy = (1 - shadowOffset_.y) * borderSize_;
  }
  // Splitting with floor keeps the fraction in [0, 1), as splat() requires, for negative offsets
  // too: -0.5 becomes -1 plus 0.5.
  const double gfx = gx - std::floor(gx), gfy = gy - std::floor(gy);
  const int gix = toPixels(std::floor(gx)), giy = toPixels(std::floor(gy));
  const bool fractionalFill = gfx != 0 || gfy != 0;

  // Two pixels are kept free on each side; the pen and baseline sums below add the left and top
  // ones.
  const double avail = boxWidth_ - 4;
  std::vector<int> acc;
  for (size_t li = 0; li < lines_.size(); ++li) {
    const Line& line = lines_[li];
    double offset = 0, extraPerSpace = 0;
    // A line wider than the room keeps offset 0 and so starts at the left edge under every
    // alignment.
    if (line.width <= avail) {
      switch (alignment_) {
        case TextAlign::Center: offset = roundHalfUp((avail - line.width) / 2); break;
        case TextAlign::Right: offset = roundHalfUp(avail - line.width); break;
        case TextAlign::Justify:
          // The slack is shared among the spaces of wrapped lines: 12 spare pixels over 4 spaces
          // add 3 to each. Unwrapped lines stay left-aligned.
          if (line.wrapped && line.spaces > 0) extraPerSpace = (avail - line.width) / line.spaces;
          break;
        default: break;
      }
    }
    // Computed from the line index rather than summed up, so rounding errors do not build up down
    // the text.
    const int baseline = roundHalfUp(2 + static_cast<double>(li) * lineHeight_ + ascent_);
    int spacesSeen = 0;
    for (int k = 0; k < line.count; ++k) {
      const Glyph& g = glyphs_[static_cast<size_t>(line.first + k)];
      if (g.cp == ' ') {
        ++spacesSeen;
        continue;
      }
      if (!g.atlas) continue;
      const int pen = roundHalfUp(2 + offset + g.x + extraPerSpace * spacesSeen);
      const Color fill = g.rangedFill ? g.fill : textColor_;
      const Color border = g.rangedBorder ? g.border : borderColor_;
      if (bordered) {
        // Looked up per glyph because each atlas keeps its own border sets, and the glyphs of one
        // line may come from different atlases. The border is stamped without gix and giy; under a
        // shadow only the fill moves.
        auto& set = g.atlas->borderSet(borderStyle_, borderSize_, borderQuality_);
        const auto& m = g.atlas->borderMask(set, g.cp);
        if (m.w > 0)
          stamp(borderLayer_.data(), W, H, g.atlas->pixels(m), m.w, m.h, pen + m.left, baseline - m.top,
                redOf(border), greenOf(border), blueOf(border), box);
      }
      const auto& m = g.atlas->mask(g.cp);
      if (m.w == 0) continue;
      if (!fractionalFill) {
        stamp(fillLayer_.data(), W, H, g.atlas->pixels(m), m.w, m.h, pen + m.left + gix, baseline - m.top + giy,
              redOf(fill), greenOf(fill), blueOf(fill), box);
      } else {
        // A fractional shift spills into one more column and row, hence the larger picture.
        const int aw = m.w + 1, ah = m.h + 1;
        acc.assign(static_cast<size_t>(aw) * ah + static_cast<size_t>(aw) + 1, 0);
        textdetail::splat(g.atlas->pixels(m), m.w, m.h, gfx, gfy, acc, aw, 0, 0);
        shiftScratch_.resize(static_cast<size_t>(aw) * ah);
        // The sums carry 8 fractional bits: a full pixel at half weight is 255 * 128 = 32640,
        // which becomes 128.
        for (size_t i = 0; i < shiftScratch_.size(); ++i)
          shiftScratch_[i] = static_cast<uint8_t>(std::min(255, (acc[i] + 128) >> 8));
        stamp(fillLayer_.data(), W, H, shiftScratch_.data(), aw, ah, pen + m.left + gix, baseline - m.top + giy,
              redOf(fill), greenOf(fill), blueOf(fill), box);
      }
    }
  }

  // Compose: glyphs over the border layer (whose opacity is the border colour's alpha).
  std::vector<uint8_t>& px = bitmap_->rgbaMutable();
  // Cleared before the early return below, so a text without visible glyphs ends up transparent
  // instead of keeping its previous picture.
  std::memset(px.data(), 0, px.size());
  if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
  // One alpha serves the whole border layer, ranged borders included, as stamp() takes only red,
  // green and blue.
  const int ba = bordered ? alphaOf(borderColor_) : 0;
  const auto& inv = unpremultiplyTable();
  for (int y = box.y0; y < box.y1; ++y) {
    size_t row = (static_cast<size_t>(y) * W) * 4;
    for (int x = box.x0; x < box.x1; ++x) {
      size_t i = row + static_cast<size_t>(x) * 4;
      const uint8_t* f = &fillLayer_[i];
      int r = f[0], g = f[1], b = f[2], a = f[3];
      if (ba && a < 255) {
        const uint8_t* bl = &borderLayer_[i];
        if (bl[3]) {
          // The border layer, at the border colour's opacity, under the glyphs.
          int k = div255(ba * (255 - a));
          // k is the part the fill leaves uncovered, scaled by the border opacity. With fill alpha
          // 128 and an opaque border, k is 127 and the alpha adds up to 255.
          r += div255(bl[0] * k);
          g += div255(bl[1] * k);
          b += div255(bl[2] * k);
          a += div255(bl[3] * k);
        }
      }
      if (!a) continue;
      uint8_t* o = &px[i];
      if (a >= 255) {
        o[0] = static_cast<uint8_t>(std::min(255, r));
        o[1] = static_cast<uint8_t>(std::min(255, g));
        o[2] = static_cast<uint8_t>(std::min(255, b));
        o[3] = 255;
      } else {
        // The layers are premultiplied but the bitmap takes straight colour: red 64 at alpha 128
        // is written as 128. The clamp catches sums that rounding pushed above the alpha.
        uint32_t m = inv[static_cast<size_t>(a)];
        o[0] = static_cast<uint8_t>(std::min<uint32_t>(255, (static_cast<uint32_t>(r) * m + 32768) >> 16));
        o[1] = static_cast<uint8_t>(std::min<uint32_t>(255, (static_cast<uint32_t>(g) * m + 32768) >> 16));
        o[2] = static_cast<uint8_t>(std::min<uint32_t>(255, (static_cast<uint32_t>(b) * m + 32768) >> 16));
        o[3] = static_cast<uint8_t>(a);
      }
    }
  }
}

// With force set, the picture is rebuilt even when nothing is marked as changed.
void Text::drawFrame(bool force) {
  if (force || paintDirty_) paint();
}

void Text::draw() {
  // Painting must come before Sprite::draw(), or the sprite would be drawn with the picture from
  // before the last change.
  if (paintDirty_) paint();
  Sprite::draw();
}

}  // namespace kit
