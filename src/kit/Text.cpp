/*
 * Turns a string and its formatting into positioned glyphs and lines, measures them and keeps a
 * bitmap of matching size as the sprite's picture. Setters that can move a glyph go through
 * changed() to relayout(), while those that alter just the look call markPaint() and leave the
 * layout alone. relayout() fixes the glyph size first, because layoutInto() reads it, then derives
 * the measurements and hands the pixel size to ensureBitmap(). Methods that change several
 * settings raise constructing_ so that the setters skip their own layouts, and must lower it and
 * call relayout() themselves.
 */
#include "kit/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "kit/Frames.h"
#include "kit/Graphic.h"
#include "kit/TextGlyphs.h"
#include "kit/display/Draw.h"
#include "platform/Gl.h"

namespace kit {

using textdetail::FontFace;
using textdetail::GlyphAtlas;

// ---------------------------------------------------------------------------------------------
// Names

namespace textdetail {
std::string lower(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}
}  // namespace textdetail

using textdetail::lower;

TextAlign textAlignFromString(const std::string& name) {
  std::string n = lower(name);
  if (n == "center" || n == "centre") return TextAlign::Center;
  if (n == "right") return TextAlign::Right;
  if (n == "justify") return TextAlign::Justify;
  return TextAlign::Left;
}

std::string textAlignName(TextAlign a) {
  switch (a) {
    case TextAlign::Center: return "center";
    case TextAlign::Right: return "right";
    case TextAlign::Justify: return "justify";
    default: return "left";
  }
}

BorderStyle borderStyleFromString(const std::string& name) {
  std::string n = lower(name);
  if (n == "shadow") return BorderStyle::Shadow;
  if (n == "outline") return BorderStyle::Outline;
  if (n == "outline_fast" || n == "outlinefast") return BorderStyle::OutlineFast;
  return BorderStyle::None;
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {
int uniqueTextId = 0;
}  // namespace

int Text::toPixels(double v) {
  // Far past any picture, yet a few of them summed stay inside the int range.
  constexpr double kFar = 1 << 28;
  // Written as a negated comparison because NaN fails the test and so lands here too, before it
  // can reach a cast.
  if (!(v > -kFar)) return std::isnan(v) ? 0 : -static_cast<int>(kFar);
  if (v >= kFar) return static_cast<int>(kFar);
  return static_cast<int>(v);
}

int Text::maxPictureSide() {
  // Asked at every layout: the renderer's answer is kept once a context gives it.
  static int withRenderer = 0;
  if (withRenderer > 0) return withRenderer;
  if (!platform::gl::contextCurrent()) return display::maxBitmapSize();
  withRenderer = display::maxBitmapSize();
  return withRenderer;
}

namespace {
int glyphBound(int pictureSide) { return std::min(pictureSide, 4096); }
}  // namespace

int Text::maxGlyphSize() { return glyphBound(maxPictureSide()); }

// A NaN or non-positive fieldWidth leaves the auto-sized defaults. The layout runs inside the
// constructor, so its onTextLaidOut() call reaches Text's own version even when a derived class
// overrides it.
Text::Text(double x_, double y_, double fieldWidth, const std::string& text, int size, bool embeddedFont)
    : Sprite(x_, y_) {
  moves = false;
  allowCollisions = dir::NONE;
  size_ = std::max(1, size);
  embedded_ = embeddedFont;
  text_ = text;
  decodeUtf8(text_, codepoints_);
  if (fieldWidth > 0) {
    autoSize_ = false;
    wordWrap_ = true;
    boxWidth_ = fieldWidth;
  }
  constructing_ = false;
  relayout();
}

Text::~Text() = default;

// The flag stays set when no font is found, so a failed lookup is not repeated at each layout;
// setFont() and setSystemFont() clear it. Callers have to check for null.
FontFace* Text::face() {
  if (!faceResolved_) {
    faceResolved_ = true;
    face_ = textdetail::resolveFont(font_);
  }
  return face_.get();
}

std::string Text::fontFamily() const {
  auto* self = const_cast<Text*>(this);
  FontFace* f = self->face();
  return f ? f->font->familyName() : "";
}

void Text::changed() {
  if (constructing_) return;
  relayout();
}

void Text::setText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  decodeUtf8(text_, codepoints_);
  changed();
}

void Text::setSize(int s) {
  s = std::max(1, s);
  if (s == size_) return;
  size_ = s;
  changed();
}

void Text::setColor(Color c) {
  Color old = textColor_;
  textColor_ = c;
  if ((old & 0xFFFFFF) != (c & 0xFFFFFF)) markPaint();
}

// Has no early exit for an unchanged name: the lookup runs again, so a repeated call can pick up a
// family registered in the meantime.
void Text::setFont(const std::string& nameOrPath) {
  font_ = nameOrPath;
  embedded_ = true;
  faceResolved_ = false;
  changed();
}

void Text::setSystemFont(const std::string& name) {
  font_ = name;
  embedded_ = false;
  faceResolved_ = false;
  changed();
}

// Glyph positions are stored before alignment, so the layout stays valid and a repaint is enough.
void Text::setAlignment(TextAlign a) {
  if (a == alignment_) return;
  alignment_ = a;
  markPaint();
}

void Text::setBold(bool b) {
  if (b == bold_) return;
  bold_ = b;
  changed();
}

void Text::setItalic(bool i) {
  if (i == italic_) return;
  italic_ = i;
  changed();
}

// NaN is refused because it equals nothing, itself included: it would defeat the equality test and
// spread through the pen positions.
void Text::setLetterSpacing(double s) {
  if (std::isnan(s) || s == letterSpacing_) return;
  letterSpacing_ = s;
  changed();
}

void Text::setLeading(double l) {
  if (std::isnan(l) || l == leading_) return;
  leading_ = l;
  changed();
}

// Switches auto-sizing and wrapping together. On the way back to an automatic width boxWidth_ is
// left as it is, since relayout() recomputes it from the text.
void Text::setFieldWidth(double w) {
  if (std::isnan(w) || w <= 0) {
    wordWrap_ = false;
    autoSize_ = true;
  } else {
    autoSize_ = false;
    wordWrap_ = true;
    boxWidth_ = w;
  }
  changed();
}

void Text::setAutoSize(bool on) {
  if (on == autoSize_) return;
  autoSize_ = on;
  changed();
}

void Text::setWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  changed();
}

void Text::setBorderStyleOnly(BorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  markPaint();
}

void Text::setBorderColor(Color c) {
  if (c == borderColor_) return;
  borderColor_ = c;
  markPaint();
}

void Text::setBorderSize(double s) {
  if (std::isnan(s) || s == borderSize_) return;
  borderSize_ = s;
  markPaint();
}

void Text::setBorderQuality(double q) {
  q = std::isnan(q) ? 1 : std::clamp(q, 0.0, 1.0);
  if (q == borderQuality_) return;
  borderQuality_ = q;
  markPaint();
}

void Text::setShadowOffset(double sx, double sy) {
  if (shadowOffset_.x == sx && shadowOffset_.y == sy) return;
  shadowOffset_.set(sx, sy);
  markPaint();
}

// An empty font name means two things: with embedded set it selects the default font, without it
// the current font stays. An absent alignment is left alone, but the border arguments are applied
// regardless, so a call that omits them removes an earlier border.
Text& Text::setFormat(const std::string& font, int size, Color color, std::optional<TextAlign> alignment,
                      BorderStyle borderStyle, Color borderColor, bool embedded) {
  constructing_ = true;  // one layout for the whole change
  if (embedded)
    setFont(font);
  else if (!font.empty())
    setSystemFont(font);
  setSize(size);
  setColor(color);
  if (alignment) setAlignment(*alignment);
  setBorderStyle(borderStyle, borderColor);
  constructing_ = false;
  relayout();
  return *this;
}

Text& Text::setBorderStyle(BorderStyle style, Color color, double size, double quality) {
  setBorderStyleOnly(style);
  setBorderColor(color);
  setBorderSize(size);
  setBorderQuality(quality);
  return *this;
}

// Ranges may overlap or repeat; where they do, the one added later wins in layoutInto(). The
// format is shared, not copied, and editing it afterwards has no effect until the next layout.
Text& Text::addFormat(const TextFormatPtr& format, int start, int end) {
  if (!format) return *this;
  formats_.push_back({format, start, end});
  changed();
  return *this;
}

// A negative start or end matches ranges with any value there. Other values must equal the stored
// ones exactly: a range added with start -1 is not found by start 0.
Text& Text::removeFormat(const TextFormatPtr& format, int start, int end) {
  size_t before = formats_.size();
  formats_.erase(std::remove_if(formats_.begin(), formats_.end(),
                                [&](const TextFormatRange& r) {
                                  return r.format == format && (start < 0 || r.start == start) &&
                                         (end < 0 || r.end == end);
                                }),
                 formats_.end());
  if (formats_.size() != before) changed();
  return *this;
}

Text& Text::clearFormats() {
  if (formats_.empty()) return *this;
  formats_.clear();
  changed();
  return *this;
}

// Finds the markers, strips them while noting where each one falls in the output, then pairs them
// per rule into ranges. With the marker * the input "a *b* c" has hits at 2 and 4; the output is
// "a b c", the positions become 2 and 3, and the range [2, 3) covers the b. A marker without a
// partner formats the rest of the output.
Text& Text::applyMarkup(const std::string& input, const std::vector<TextMarkupRule>& rules) {
  std::vector<uint32_t> in;
  decodeUtf8(input, in);
  struct Hit {
    size_t pos, len;
    size_t rule;
  };
  std::vector<Hit> hits;
  std::vector<char> taken(in.size(), 0);
  std::vector<std::vector<uint32_t>> markers(rules.size());
  // Earlier rules claim their characters first, and taken keeps later rules off them. A rule for
  // ** therefore has to come before one for *, which would otherwise claim both characters.
  for (size_t r = 0; r < rules.size(); ++r) {
    if (!rules[r].format || rules[r].marker.empty()) continue;
    decodeUtf8(rules[r].marker, markers[r]);
    const auto& m = markers[r];
    for (size_t i = 0; i + m.size() <= in.size();) {
      bool match = true;
      for (size_t k = 0; k < m.size() && match; ++k) match = !taken[i + k] && in[i + k] == m[k];
      if (!match) {
        ++i;
        continue;
      }
      for (size_t k = 0; k < m.size(); ++k) taken[i + k] = 1;
      hits.push_back({i, m.size(), r});
      i += m.size();
    }
  }
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.pos < b.pos; });
  // Output text without the markers; each marker's position in the output.
  std::string out;
  std::vector<size_t> outPos(hits.size());
  size_t removed = 0, h = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    if (h < hits.size() && hits[h].pos == i) {
      outPos[h] = i - removed;
      removed += hits[h].len;
      i += hits[h].len - 1;
      ++h;
      continue;
    }
    appendUtf8(out, in[i]);
  }
  size_t outLen = in.size() - removed;
  constructing_ = true;
  formats_.clear();
  for (size_t r = 0; r < rules.size(); ++r) {
    if (!rules[r].format || rules[r].marker.empty()) continue;
    bool open = false;
    size_t start = 0;
    for (size_t k = 0; k < hits.size(); ++k) {
      if (hits[k].rule != r) continue;
      if (!open) {
        start = outPos[k];
        open = true;
      } else {
        formats_.push_back({rules[r].format, static_cast<int>(start), static_cast<int>(outPos[k])});
        open = false;
      }
    }
    if (open) formats_.push_back({rules[r].format, static_cast<int>(start), static_cast<int>(outLen)});
  }
  text_.clear();  // force the assignment below to count as a change
  setText(out);
  constructing_ = false;
  relayout();
  return *this;
}

double Text::characterX(int index) const {
  if (index <= 0 || glyphs_.empty()) return 0;
  if (static_cast<size_t>(index) < glyphs_.size()) return glyphs_[static_cast<size_t>(index)].x;
  const Glyph& last = glyphs_.back();
  return static_cast<double>(last.x) + last.advance;
}

// Places characters at a moving pen and closes a line at each break or overflow. Results go to the
// vectors passed in, which lets countLines() measure another string without disturbing the real
// layout.
void Text::layoutInto(const std::vector<uint32_t>& cps, std::vector<Glyph>& glyphs, std::vector<Line>& lines,
                      double& maxWidth) {
  glyphs.clear();
  lines.clear();
  maxWidth = 0;
  FontFace* f = face();
  const bool wrap = wordWrap_;
  const double avail = boxWidth_ - 4;
  const int n = static_cast<int>(cps.size());

  Line cur;
  cur.first = 0;
  double pen = 0;
  unsigned prevIndex = 0;
  int breakAt = -1;  // glyph index of the first space of the last space run after some content
  bool seenContent = false;
  // Closes the line [cur.first, end). The next line provisionally starts at the end of glyphs; the
  // wrap code corrects that, as some glyphs already belong to it.
  auto finishLine = [&](int end, bool wrapped) {
    cur.count = end - cur.first;
    cur.wrapped = wrapped;
    cur.width = cur.count > 0 ? glyphs[static_cast<size_t>(end - 1)].x + glyphs[static_cast<size_t>(end - 1)].advance : 0;
    cur.spaces = 0;
    for (int i = cur.first; i < end - 1; ++i)
      if (glyphs[static_cast<size_t>(i)].cp == ' ') ++cur.spaces;
    maxWidth = std::max(maxWidth, cur.width);
    lines.push_back(cur);
    cur = Line{};
    cur.first = static_cast<int>(glyphs.size());
  };

  const int gsize = glyphSize_;
  GlyphAtlas* baseAtlas = f ? f->atlas(gsize, bold_, italic_) : nullptr;
  for (int i = 0; i < n; ++i) {
    uint32_t cp = cps[static_cast<size_t>(i)];
    if (cp == '\r' || cp == '\n') {
      if (cp == '\r' && i + 1 < n && cps[static_cast<size_t>(i) + 1] == '\n') ++i;
      finishLine(static_cast<int>(glyphs.size()), false);
      pen = 0;
      prevIndex = 0;
      breakAt = -1;
      seenContent = false;
      continue;
    }
    // Effective format of this character.
    Color fill = 0, border = 0;
    bool rangedFill = false, rangedBorder = false;
    bool b = bold_, it = italic_;
    for (const auto& r : formats_) {
      // Ranges count characters of the source, line breaks included, so they are tested against i.
      // Glyph indices would drift, since breaks make no glyph and wrapping erases spaces.
      int s = r.start < 0 ? 0 : r.start, e = r.end < 0 ? n : r.end;
      if (i < s || i >= e) continue;
      if (r.format->fontColor) {
        fill = *r.format->fontColor;
        rangedFill = true;
      }
      if (r.format->bold) b = *r.format->bold;
      if (r.format->italic) it = *r.format->italic;
      border = r.format->borderColor;
      rangedBorder = true;
    }
    GlyphAtlas* atlas = (!f) ? nullptr : (b == bold_ && it == italic_) ? baseAtlas : f->atlas(gsize, b, it);
    Glyph g;
    g.cp = cp == '\t' ? ' ' : cp;
    g.atlas = atlas;
    g.fill = fill;
    g.border = border;
    g.rangedFill = rangedFill;
    g.rangedBorder = rangedBorder;
    unsigned index = 0;
    if (atlas) {
      auto& e = atlas->glyph(g.cp);
      index = e.index;
      // A tab becomes a space four times as wide, with letter spacing added once: an advance of 3
      // and a spacing of 1 give 13.
      g.advance = static_cast<float>(e.advance * (cp == '\t' ? 4 : 1) + letterSpacing_);
      if (prevIndex && f->font->hasKerning())
        pen += static_cast<double>(f->font->kerning(prevIndex, index)) * gsize / f->font->unitsPerEM();
    }
    g.x = static_cast<float>(pen);
    glyphs.push_back(g);
    pen += g.advance;
    prevIndex = index;
    const int gi = static_cast<int>(glyphs.size()) - 1;
    if (g.cp == ' ') {
      // Remembers the first space of a run, so the whole run is dropped on a wrap. Leading spaces
      // are not break points, as nothing before them could form a line.
      if (seenContent && (gi == cur.first || glyphs[static_cast<size_t>(gi) - 1].cp != ' ')) breakAt = gi;
      continue;  // spaces hang at the end of a line
    }
    seenContent = true;
    // A glyph at the start of a line stays there even when it is wider than the box; without this
    // test a very narrow box would put out empty lines.
    if (!wrap || pen <= avail + 1e-6 || gi == cur.first) continue;
    // Overflow: wrap at the last space run, or before this character when the word fills the line.
    int next;
    // With advances of 10 and 50 available, "aa bb cc" overflows at the first c, where the pen
    // reaches 70. The line closes before the space at index 5 with width 50, that space is erased,
    // and c moves from 60 to 0 on the next line.
    if (breakAt > cur.first) {
      int runEnd = breakAt;
      while (runEnd < gi && glyphs[static_cast<size_t>(runEnd)].cp == ' ') ++runEnd;
      finishLine(breakAt, true);
      glyphs.erase(glyphs.begin() + breakAt, glyphs.begin() + runEnd);
      next = breakAt;
    } else {
      finishLine(gi, true);
      next = gi;
    }
    cur.first = next;
    double base = glyphs[static_cast<size_t>(next)].x;
    for (size_t k = static_cast<size_t>(next); k < glyphs.size(); ++k) glyphs[k].x -= static_cast<float>(base);
    pen = glyphs.back().x + glyphs.back().advance;
    // The old index is stale after the erase and the new line start, so the break point is
    // searched again among the carried glyphs.
    breakAt = -1;
    for (size_t k = static_cast<size_t>(next); k < glyphs.size(); ++k) {
      if (glyphs[k].cp == ' ' && k > static_cast<size_t>(next) && glyphs[k - 1].cp != ' ') breakAt = static_cast<int>(k);
    }
  }
  // Runs for empty input as well, so there is at least one line.
  finishLine(static_cast<int>(glyphs.size()), false);
}

int Text::countLines(const std::string& t) {
  decodeUtf8(t, scratchCps_);
  double w = 0;
  layoutInto(scratchCps_, scratchGlyphs_, scratchLines_, w);
  return static_cast<int>(scratchLines_.size());
}

// With an ascender of 900, a descender of -300 and 1000 units per em, size 20 gives an ascent of
// 18 and a descent of 6. Three lines without leading then take 2 * 24 + 24 = 72 pixels, and the
// picture is 76 high.
void Text::relayout() {
  FontFace* f = face();
  const int most = maxPictureSide();  // asked once: without a renderer the question is not free
  const int gsize = glyphSize_ = std::clamp(size_, 1, glyphBound(most));
  if (f) {
    const platform::Font& pf = *f->font;
    ascent_ = static_cast<double>(pf.ascender()) / pf.unitsPerEM() * gsize;
    descent_ = std::fabs(static_cast<double>(pf.descender())) / pf.unitsPerEM() * gsize;
  } else {
    ascent_ = gsize * 0.8;
    descent_ = gsize * 0.2;
  }
  lineHeight_ = std::ceil(ascent_ + descent_ + leading_);
  double maxW = 0;
  layoutInto(codepoints_, glyphs_, lines_, maxW);
  if (codepoints_.empty()) {
    textWidth_ = 0;
    textHeight_ = 0;
  } else {
    textWidth_ = maxW;
    size_t n = lines_.size();
    textHeight_ = std::ceil(static_cast<double>(n - 1) * lineHeight_ + ascent_ + descent_ +
                            (n == 1 && leading_ > 0 ? leading_ : 0));
  }
  // Has to follow layoutInto(), which supplies the text width; without wrapping, that result does
  // not depend on boxWidth_.
  if (autoSize_ && !wordWrap_) boxWidth_ = textWidth_ + 4;
  int h;
  if (codepoints_.empty()) {
    // An empty text keeps the height it had (a new one has the height of one line).
    h = imageHeight_ > 0 ? imageHeight_ : toPixels(std::ceil(ascent_ + descent_ + (leading_ > 0 ? leading_ : 0))) + 4;
  } else {
    h = toPixels(textHeight_) + 4;
  }
  int w = toPixels(boxWidth_);
  imageHeight_ = h;
  ensureBitmap(w, h, most);
  markPaint();
  onTextLaidOut();
}

void Text::ensureBitmap(int w, int h, int most) {
  // What lies past the largest picture the GPU takes (`most`) is not drawn.
  w = std::clamp(w, 1, most);
  h = std::clamp(h, 1, most);
  // An unchanged size keeps the bitmap and its graphic, so such a relayout allocates no new
  // picture.
  if (bitmap_ && graphic_ && bitmap_->width() == w && bitmap_->height() == h) return;
  bitmap_ = Bitmap::create(w, h, colors::TRANSPARENT);
  bitmap_->countAs(memory::Kind::TextPicture);
  auto g = std::make_shared<Graphic>("text:" + std::to_string(++uniqueTextId), bitmap_);
  g->destroyOnNoUse = false;
  setFrames(FrameCollection::fromImage(g));
}

void Text::updateHitbox() { Sprite::updateHitbox(); }

void Text::destroy() {
  Sprite::destroy();
  bitmap_ = nullptr;
  // clear() keeps the capacity; shrink_to_fit() asks for the memory to be given back.
  fillLayer_.clear();
  fillLayer_.shrink_to_fit();
  borderLayer_.clear();
  borderLayer_.shrink_to_fit();
  glyphs_.clear();
  lines_.clear();
}

}  // namespace kit
