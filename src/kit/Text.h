#pragma once
// A text object (the framework's FlxText): a sprite whose picture is the laid-out text, rendered from
// a glyph cache kept per font and size.
//
// Measurement follows the text engine the game was designed against: glyphs start at a 2-pixel gutter;
// the box is textWidth + 4 wide when sized automatically (else the field width) and textHeight + 4
// tall; borders are drawn under the glyphs and never enlarge the picture.
//
// Texts of any length and any box: the picture is never larger than maxPictureSide() on either side
// (the largest texture the GPU takes); what lies past it is not drawn, while the measurements
// (`textWidth()`, `textHeight()`, `fieldWidth()`) stay those of the whole text.
//
// Layout is done as soon as the text or a format changes, so `width`, `height`, `textWidth()` and
// `fieldWidth()` are right at once; the picture itself is painted lazily, at the next draw (or
// `drawFrame()`), and only when something changed.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Sprite.h"
#include "kit/Utf8.h"

namespace kit {

enum class TextAlign { Left, Center, Right, Justify };
// "left", "center"/"centre", "right", "justify" (any case); anything else gives Left.
TextAlign textAlignFromString(const std::string& name);
std::string textAlignName(TextAlign align);

enum class BorderStyle { None, Shadow, Outline, OutlineFast };
// "none", "shadow", "outline", "outline_fast" (any case); anything else gives None.
BorderStyle borderStyleFromString(const std::string& name);

// A format applied to a range of characters (the framework's FlxTextFormat).
struct TextFormat {
  TextFormat() = default;
  explicit TextFormat(std::optional<Color> fontColor, std::optional<bool> bold = std::nullopt,
                      std::optional<bool> italic = std::nullopt, Color borderColor = colors::TRANSPARENT)
      : fontColor(fontColor), bold(bold), italic(italic), borderColor(borderColor) {}
  std::optional<Color> fontColor;  // RGB used; unset keeps the text's colour
  std::optional<bool> bold, italic;
  // The border of the range is drawn in this colour's RGB (alpha ignored: unset gives black).
  Color borderColor = colors::TRANSPARENT;
};
using TextFormatPtr = std::shared_ptr<TextFormat>;

struct TextFormatRange {
  TextFormatPtr format;
  int start = 0, end = 0;  // character indices, end exclusive
};

// A markup rule: text between successive occurrences of `marker` gets `format`.
struct TextMarkupRule {
  TextFormatPtr format;
  std::string marker;
};

namespace textdetail {
struct FontFace;
struct GlyphAtlas;
}  // namespace textdetail

class Text : public Sprite {
 public:
  // fieldWidth <= 0 sizes the box to the text; a positive width wraps words inside it.
  Text(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "", int size = 8,
       bool embeddedFont = true);
  ~Text() override;

  // ---- Content and format (each change marks the picture for repainting) ----
  const std::string& text() const { return text_; }
  void setText(const std::string& text);

  int size() const { return size_; }
  void setSize(int size);
  // The glyph fill colour (RGB); on a text this is not a multiply tint.
  Color color() const { return textColor_; }
  void setColor(Color c) override;

  // A font file path or a registered family name; empty restores the default font.
  const std::string& font() const { return font_; }
  void setFont(const std::string& nameOrPath);
  // The family name of the font in use (after any fallback).
  std::string fontFamily() const;
  // A non-embedded font chosen by family name (looked up like a registered name).
  const std::string& systemFont() const { return font_; }
  void setSystemFont(const std::string& name);
  bool embedded() const { return embedded_; }

  TextAlign alignment() const { return alignment_; }
  void setAlignment(TextAlign a);
  void setAlignment(const std::string& a) { setAlignment(textAlignFromString(a)); }
  bool bold() const { return bold_; }
  void setBold(bool b);
  bool italic() const { return italic_; }
  void setItalic(bool i);
  // Extra advance after every character, in pixels.
  double letterSpacing() const { return letterSpacing_; }
  void setLetterSpacing(double s);
  // Extra space between lines, in pixels (0 by default).
  double leading() const { return leading_; }
  void setLeading(double l);

  // The box width: the automatic width while auto-sized.
  double fieldWidth() const { return boxWidth_; }
  void setFieldWidth(double w);
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool on);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);

  BorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyleOnly(BorderStyle s);
  Color borderColor() const { return borderColor_; }
  void setBorderColor(Color c);
  double borderSize() const { return borderSize_; }
  void setBorderSize(double s);
  double borderQuality() const { return borderQuality_; }
  void setBorderQuality(double q);  // clamped to [0, 1]
  Point shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(double x, double y);

  Text& setFormat(const std::string& font, int size = 8, Color color = colors::WHITE,
                  std::optional<TextAlign> alignment = std::nullopt, BorderStyle borderStyle = BorderStyle::None,
                  Color borderColor = colors::TRANSPARENT, bool embedded = true);
  Text& setBorderStyle(BorderStyle style, Color color = colors::TRANSPARENT, double size = 1, double quality = 1);

  // Range formats (character indices; -1 = start / end of the text).
  Text& addFormat(const TextFormatPtr& format, int start = -1, int end = -1);
  Text& removeFormat(const TextFormatPtr& format, int start = -1, int end = -1);
  Text& clearFormats();
  const std::vector<TextFormatRange>& formats() const { return formats_; }
  // Clears the formats, applies the rules' ranges and sets the text without its markers.
  virtual Text& applyMarkup(const std::string& input, const std::vector<TextMarkupRule>& rules);

  // ---- Measurement ----
  double textWidth() const { return textWidth_; }
  double textHeight() const { return textHeight_; }
  int numLines() const { return static_cast<int>(lines_.size()); }
  // Number of lines `text` would take in this field with the current format.
  int countLines(const std::string& text);
  // For a one-line text: where character `index` begins, in pixels from the first glyph (the gutter
  // and the alignment not counted); an index at or past the end gives the end of the text.
  double characterX(int index) const;

  // The widest border drawn, in pixels (a wider one is drawn this wide; borderSize() keeps the value).
  static constexpr double kMaxBorderSize = 64;
  // The largest side of a text's picture: the renderer's largest texture (4096 without a GPU).
  static int maxPictureSide();
  // The largest font size glyphs are made at (a larger size() is drawn and measured at this one):
  // a glyph larger than the largest picture is never shown whole, and each glyph costs its size
  // squared, so no more than the picture bound without a GPU either.
  static int maxGlyphSize();
  // The size glyphs and line metrics use: size() within 1 … maxGlyphSize().
  int glyphSize() const { return glyphSize_; }
  // A length in pixels as a whole number, clamped far past any picture (NaN gives 0), so no length
  // from a script or a file turns into an undefined conversion.
  static int toPixels(double v);

  // Paints the picture now if it is out of date (or always with `force`).
  void drawFrame(bool force = false);
  // True when the next draw will repaint.
  bool paintPending() const { return paintDirty_; }
  // How many times the picture was painted (tests and benchmarks).
  long paintCount() const { return paintCount_; }

  void draw() override;
  void destroy() override;
  void updateHitbox() override;

  // ---- Fonts ----
  // Registers a family name for a font file, so texts can name it.
  static void registerFont(const std::string& family, const std::string& path);
  // Opens a font file and registers it under its own family name (unless another file has that name
  // already) and under "family style"; returns the family name ("" on failure). Any font file a
  // text loads is registered the same way.
  static std::string registerFontFile(const std::string& path);
  // Turns a font name from data or scripts into a file path. Without a locator, a name listed in the
  // asset libraries gives its file, and anything else is used as a path.
  static void setFontLocator(std::function<std::string(const std::string&)> locator);
  // The kit's default font and the system fonts tried when even that one is missing.
  static const char* const kDefaultFontPath;
  static std::vector<std::string>& systemFallbackFonts();
  // Forgets loaded fonts, glyph caches, registered names and reported failures (tests).
  static void resetFontCache();

 protected:
  // Lays out the text again (after any change); resizes the picture when its size changes.
  void relayout();
  virtual void onTextLaidOut() {}

 private:
  struct Glyph {
    float x = 0;  // pen position from the line start, before alignment
    float advance = 0;
    uint32_t cp = 0;
    Color fill = 0, border = 0;  // colours of the range formats, when `ranged`
    bool rangedFill = false, rangedBorder = false;
    textdetail::GlyphAtlas* atlas = nullptr;
  };
  struct Line {
    int first = 0, count = 0;  // into glyphs_
    double width = 0;
    int spaces = 0;            // stretchable spaces (justify)
    bool wrapped = false;      // ended by a wrap, not by a line break or the end
  };

  void markPaint() { paintDirty_ = true; }
  void changed();  // layout + paint
  textdetail::FontFace* face();
  void layoutInto(const std::vector<uint32_t>& cps, std::vector<Glyph>& glyphs, std::vector<Line>& lines,
                  double& maxWidth);
  void paint();
  void ensureBitmap(int w, int h, int most);

  std::string text_;
  std::vector<uint32_t> codepoints_;
  int size_ = 8;
  int glyphSize_ = 8;  // size_ within the glyph bound, set at each layout
  Color textColor_ = colors::WHITE;
  std::string font_;
  bool embedded_ = true;
  TextAlign alignment_ = TextAlign::Left;
  bool bold_ = false, italic_ = false;
  double letterSpacing_ = 0, leading_ = 0;
  bool autoSize_ = true, wordWrap_ = false;
  double boxWidth_ = 4;
  BorderStyle borderStyle_ = BorderStyle::None;
  Color borderColor_ = colors::TRANSPARENT;
  double borderSize_ = 1, borderQuality_ = 1;
  Point shadowOffset_{1, 1};
  std::vector<TextFormatRange> formats_;

  std::shared_ptr<textdetail::FontFace> face_;
  bool faceResolved_ = false;
  double ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  double textWidth_ = 0, textHeight_ = 0;
  int imageHeight_ = 0;  // kept for empty text
  std::vector<Glyph> glyphs_;
  std::vector<Line> lines_;
  std::vector<uint32_t> scratchCps_;
  std::vector<Glyph> scratchGlyphs_;
  std::vector<Line> scratchLines_;
  bool paintDirty_ = true;
  bool constructing_ = true;
  long paintCount_ = 0;
  BitmapPtr bitmap_;
  std::vector<uint8_t> fillLayer_, borderLayer_;  // premultiplied RGBA
  std::vector<uint8_t> shiftScratch_;
};

using TextPtr = std::shared_ptr<Text>;

}  // namespace kit
