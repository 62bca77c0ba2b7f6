// The text classes and their names as scripts see them.
#include <algorithm>
#include <optional>

#include "kit/Reflect.h"
#include "kit/Text.h"

namespace kit {

namespace {
// Empty types that give the registrations below a C++ type to hang the script constants on; they
// hold no data.
struct TextAlignNames {};
struct BorderStyleNames {};
// The script-side form of a markup rule. applyMarkup copies each pair into a TextMarkupRule, and
// the format may be null.
struct MarkerPair {
  TextFormatPtr format;
  std::string marker;
};

// Takes a name or a number. Numbers are clamped to 0..3 before the cast, so 7 becomes 3 and -1
// becomes 0; null and other types give def.
TextAlign alignOf(const Value& v, TextAlign def) {
  if (v.isString()) return textAlignFromString(v.asString());
  if (v.isNumber()) return static_cast<TextAlign>(std::clamp<int64_t>(v.asInt(), 0, 3));
  return def;
}

// Same rules as alignOf, except that a value which is neither string nor number means no border.
BorderStyle borderStyleOf(const Value& v) {
  if (v.isString()) return borderStyleFromString(v.asString());
  if (v.isNumber()) return static_cast<BorderStyle>(std::clamp<int64_t>(v.asInt(), 0, 3));
  return BorderStyle::None;
}

Color colorOf(const Value& v, Color def) { return v.isNumber() ? static_cast<Color>(v.asInt()) : def; }

// Lets script calls be chained by returning the same object. weak_from_this() yields an empty
// pointer when no shared pointer owns the text, and the result is then null instead of an
// exception. The cast is needed because the pointer comes back as a base type.
Value selfValue(Text& t) {
  auto p = std::dynamic_pointer_cast<Text>(t.weak_from_this().lock());
  return p ? Value::object(p) : Value();
}
}  // namespace

KIT_REFLECT_CLASS(TextAlignNames, "flixel.text.FlxTextAlign") {
  cls.staticReadonly("LEFT", [] { return std::string("left"); });
  cls.staticReadonly("CENTER", [] { return std::string("center"); });
  cls.staticReadonly("RIGHT", [] { return std::string("right"); });
  cls.staticReadonly("JUSTIFY", [] { return std::string("justify"); });
  // Goes through the enum and back, so the result is always a name that textAlignName produces.
  cls.staticMethod("fromOpenFL", [](std::string s) { return textAlignName(textAlignFromString(s)); });
}

// These constants are numbers, while the alignments above are strings. They come back through the
// numeric branch of borderStyleOf.
KIT_REFLECT_CLASS(BorderStyleNames, "flixel.text.FlxTextBorderStyle") {
  cls.staticReadonly("NONE", [] { return static_cast<int>(BorderStyle::None); });
  cls.staticReadonly("SHADOW", [] { return static_cast<int>(BorderStyle::Shadow); });
  cls.staticReadonly("OUTLINE", [] { return static_cast<int>(BorderStyle::Outline); });
  cls.staticReadonly("OUTLINE_FAST", [] { return static_cast<int>(BorderStyle::OutlineFast); });
}

KIT_REFLECT_CLASS(TextFormat, "flixel.text.FlxTextFormat") {
  // An unset colour reads as null, which keeps it distinct from the colour 0.
  cls.property("fontColor", [](TextFormat& f) { return f.fontColor ? Value(static_cast<int64_t>(*f.fontColor)) : Value(); },
               [](TextFormat& f, const Value& v) {
                 // Null is what unsets the colour; another value that is not a number is stored as
                 // 0 by colorOf.
                 if (v.isNull()) f.fontColor.reset();
                 else f.fontColor = colorOf(v, 0);
               });
  cls.property("bold", [](TextFormat& f) { return f.bold ? Value(*f.bold) : Value(); },
               [](TextFormat& f, const Value& v) {
                 // Stricter than fontColor: anything but a boolean unsets the flag, so writing 1
                 // leaves bold undecided rather than on.
                 if (v.isBool()) f.bold = v.asBool();
                 else f.bold.reset();
               });
  cls.property("italic", [](TextFormat& f) { return f.italic ? Value(*f.italic) : Value(); },
               [](TextFormat& f, const Value& v) {
                 if (v.isBool()) f.italic = v.asBool();
                 else f.italic.reset();
               });
  // Unlike the three properties above, this one has no unset state.
  cls.property("borderColor", [](TextFormat& f) { return static_cast<int64_t>(f.borderColor); },
               [](TextFormat& f, int64_t c) { f.borderColor = static_cast<Color>(c); });
  // Arguments are positional and optional. One that is missing, or a colour, bold or italic of the
  // wrong type, leaves the member as TextFormat sets it up.
  cls.constructor([](std::vector<Value>& a) {
    auto f = std::make_shared<TextFormat>();
    if (a.size() > 0 && a[0].isNumber()) f->fontColor = colorOf(a[0], 0);
    if (a.size() > 1 && a[1].isBool()) f->bold = a[1].asBool();
    if (a.size() > 2 && a[2].isBool()) f->italic = a[2].asBool();
    // A border argument that is present but not a number, null included, becomes TRANSPARENT.
    if (a.size() > 3) f->borderColor = colorOf(a[3], colors::TRANSPARENT);
    return f;
  });
}

KIT_REFLECT_CLASS(MarkerPair, "flixel.text.FlxTextFormatMarkerPair") {
  cls.field("format", &MarkerPair::format).nullable();
  cls.field("marker", &MarkerPair::marker);
  cls.constructor([](std::vector<Value>& a) {
    auto p = std::make_shared<MarkerPair>();
    if (!a.empty()) p->format = a[0].as<TextFormat>();
    if (a.size() > 1) p->marker = a[1].asString();
    return p;
  });
}

namespace {
// Checks the text of the name alone and does not touch the disk. "fonts/a.ttf" passes and
// "fonts/../a.ttf" fails. An empty name passes, and setFormat passes on an empty name in place of
// a refused one.
bool fontNameStaysInside(const std::string& font) {
  if (font.empty()) return true;
  // front() needs the empty check above. Colons and back-slashes are refused at any position
  // because Windows gives them a meaning in paths. A zero byte would end the name early in C file
  // functions, so the name opened would differ from the one checked.
  if (font.front() == '/' || font.find('\\') != std::string::npos || font.find(':') != std::string::npos ||
      font.find('\0') != std::string::npos)
    return false;
  // Compares whole segments, so "a..b" passes. The <= lets the loop see an empty last segment
  // after a trailing slash; compare() accepts a start equal to the size. For "a/.." the second
  // round starts at 2 and finds the "..".
  for (size_t start = 0; start <= font.size();) {
    const size_t slash = std::min(font.find('/', start), font.size());
    if (font.compare(start, slash - start, "..") == 0) return false;
    start = slash + 1;
  }
  return true;
}
}  // namespace

KIT_REFLECT_CLASS(Text, "flixel.text.FlxText") {
  cls.base<Sprite>();
  // Other types are turned into text, so a script may assign a number directly.
  cls.property("text", [](Text& t) { return t.text(); }, [](Text& t, const Value& v) { t.setText(v.isString() ? v.asString() : v.toString()); });
  cls.property("size", [](Text& t) { return t.size(); }, [](Text& t, int s) { t.setSize(s); });
  cls.property("color", [](Text& t) { return static_cast<int64_t>(t.color()); },
               [](Text& t, int64_t c) { t.setColor(static_cast<Color>(c)); });
  // Fonts written by name are names or relative file paths that stay below the game folder:
  // absolute paths, drives, back-slashes and ".." are refused (scripts come with downloaded mods);
  // setFormat falls back to the default font for them.
  cls.property("font", [](Text& t) { return t.font(); },
               [](Text& t, const Value& v) {
                 // A value that is not a string counts as the empty name, which passes the check
                 // and reaches setFont().
                 const std::string font = v.isString() ? v.asString() : std::string();
                 if (!fontNameStaysInside(font)) return false;
                 t.setFont(font);
                 return true;
               });
  cls.property("systemFont", [](Text& t) { return t.systemFont(); },
               [](Text& t, const Value& v) {
                 // Differs from font: a value that is not a string is refused here and changes
                 // nothing.
                 if (!v.isString() || !fontNameStaysInside(v.asString())) return false;
                 t.setSystemFont(v.asString());
                 return true;
               });
  // Unusable types fall back to Left, so assigning null resets the alignment.
  cls.property("alignment", [](Text& t) { return textAlignName(t.alignment()); },
               [](Text& t, const Value& v) { t.setAlignment(alignOf(v, TextAlign::Left)); });
  cls.property("bold", [](Text& t) { return t.bold(); }, [](Text& t, bool b) { t.setBold(b); });
  cls.property("italic", [](Text& t) { return t.italic(); }, [](Text& t, bool b) { t.setItalic(b); });
  cls.property("fieldWidth", [](Text& t) { return t.fieldWidth(); }, [](Text& t, double w) { t.setFieldWidth(w); });
  cls.property("autoSize", [](Text& t) { return t.autoSize(); }, [](Text& t, bool b) { t.setAutoSize(b); });
  cls.property("wordWrap", [](Text& t) { return t.wordWrap(); }, [](Text& t, bool b) { t.setWordWrap(b); });
  // Passes on the style alone; the setBorderStyle method below also sets colour, size and quality.
  cls.property("borderStyle", [](Text& t) { return static_cast<int>(t.borderStyle()); },
               [](Text& t, const Value& v) { t.setBorderStyleOnly(borderStyleOf(v)); });
  cls.property("borderColor", [](Text& t) { return static_cast<int64_t>(t.borderColor()); },
               [](Text& t, int64_t c) { t.setBorderColor(static_cast<Color>(c)); });
  cls.property("borderSize", [](Text& t) { return t.borderSize(); }, [](Text& t, double s) { t.setBorderSize(s); });
  cls.property("borderQuality", [](Text& t) { return t.borderQuality(); },
               [](Text& t, double q) { t.setBorderQuality(q); });
  cls.property("letterSpacing", [](Text& t) { return t.letterSpacing(); },
               [](Text& t, double s) { t.setLetterSpacing(s); });
  cls.readonly("textWidth", [](Text& t) { return t.textWidth(); });
  cls.readonly("textHeight", [](Text& t) { return t.textHeight(); });
  cls.method("setFormat", [](Text& t, std::vector<Value>& a) {
    // Missing arguments read as null, so the type tests below supply the defaults: a call with
    // just a font name gives size 8, white and no border. The explicit reference return type
    // avoids copying a Value on each access.
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    std::optional<TextAlign> align;
    // Stays empty when the argument is null or missing, so setFormat can tell "not given" from an
    // explicit left.
    if (!at(3).isNull()) align = alignOf(at(3), TextAlign::Left);
    const std::string font = at(0).isString() ? at(0).asString() : std::string();
    t.setFormat(fontNameStaysInside(font) ? font : std::string(), at(1).isNumber() ? static_cast<int>(at(1).asInt()) : 8,
                colorOf(at(2), colors::WHITE), align, borderStyleOf(at(4)), colorOf(at(5), colors::TRANSPARENT),
                at(6).isBool() ? at(6).asBool() : true);
    return selfValue(t);
  });
  cls.method("setBorderStyle", [](Text& t, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    // Without a colour the border becomes TRANSPARENT, and paint() leaves out a border layer whose
    // alpha is 0. Size and quality default to 1.
    t.setBorderStyle(borderStyleOf(at(0)), colorOf(at(1), colors::TRANSPARENT), at(2).asNumber(1), at(3).asNumber(1));
    return selfValue(t);
  });
  cls.method("addFormat", [](Text& t, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    // A missing start or end is passed on as -1. removeFormat uses the same defaults, so equal
    // arguments name the same range in both calls.
    t.addFormat(at(0).as<TextFormat>(), static_cast<int>(at(1).asInt(-1)), static_cast<int>(at(2).asInt(-1)));
    return selfValue(t);
  });
  cls.method("removeFormat", [](Text& t, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    t.removeFormat(at(0).as<TextFormat>(), static_cast<int>(at(1).asInt(-1)), static_cast<int>(at(2).asInt(-1)));
    return selfValue(t);
  });
  cls.method("clearFormats", [](Text& t) { t.clearFormats(); });
  cls.method("applyMarkup", [](Text& t, std::vector<Value>& a) {
    // Entries that are not marker pairs are skipped and the others keep their order. Without an
    // array the rule list is empty, yet the text is still applied.
    std::vector<TextMarkupRule> rules;
    if (a.size() > 1 && a[1].isArray())
      for (const Value& r : *a[1].arrayItems())
        if (auto p = r.as<MarkerPair>()) rules.push_back({p->format, p->marker});
    t.applyMarkup(!a.empty() ? a[0].asString() : std::string(), rules);
    return selfValue(t);
  });
  cls.method("drawFrame", [](Text& t, bool force) { t.drawFrame(force); });
  cls.constructor([](std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    // The text must be made by make_shared: selfValue finds the owner through weak_from_this().
    // The default size of 8 matches setFormat.
    return std::make_shared<Text>(at(0).asNumber(), at(1).asNumber(), at(2).asNumber(),
                                  at(3).isString() ? at(3).asString() : std::string(),
                                  at(4).isNumber() ? static_cast<int>(at(4).asInt()) : 8,
                                  at(5).isBool() ? at(5).asBool() : true);
  });
}

}  // namespace kit
