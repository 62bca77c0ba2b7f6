/*
 * Shows a value within a range as a bar made of two pictures: the sprite's own graphic is the
 * empty bar, and a second frame, clipped to filledRect_, is drawn over it. Values come from
 * setValue(), setPercent() or, on each update, a getter or a field of the parent found by
 * reflection. They all pass through setValue(), which clamps, runs the callbacks and has
 * updateFilledBar() recompute the clip. Generated pictures are shared through the bitmap cache
 * under keys built from their size and colours. The end of the file binds the class and its fill
 * directions for scripts.
 */
#include "kit/Bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "kit/Frames.h"
#include "kit/G.h"
#include "kit/Gradient.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Value.h"

namespace kit {

namespace {
// Eight digits for each colour, so that colours joined into a cache key cannot run together
// ambiguously.
std::string hex(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(c));
  return buf;
}

bool horizontal(BarFillDirection d) {
  switch (d) {
    case BarFillDirection::LEFT_TO_RIGHT:
    case BarFillDirection::RIGHT_TO_LEFT:
    case BarFillDirection::HORIZONTAL_INSIDE_OUT:
    case BarFillDirection::HORIZONTAL_OUTSIDE_IN: return true;
    default: return false;
  }
}
}  // namespace

Bar::Bar(double x_, double y_, BarFillDirection direction, int width_, int height_, std::shared_ptr<Basic> parent,
         const std::string& variable, double min, double max, bool showBorder)
    : Sprite(x_, y_), direction_(direction) {
  // At least 1, because a length of 0 would make the step in updateFilledBar() 0 and divide by it.
  // The size must be set before createFilledBar(), which draws pictures of that size.
  barWidth_ = std::max(1, width_);
  barHeight_ = std::max(1, height_);
  createFilledBar(0xFF005100, 0xFF00F400, showBorder);
  if (parent) setParent(std::move(parent), variable);
  // Comes last and gives the bar its first value, the minimum; the parent's value is read at the
  // first update.
  setRange(min, max);
}

Bar::~Bar() {
  // destroy() clears the pointer after giving up its use, so the count drops once whether or not
  // destroy() ran.
  if (fillGraphic_) fillGraphic_->decrementUseCount();
}

// Keeps the present value where it fits: 80 under a new range of 0 to 50 becomes 50. Since this
// ends in setValue(), the callbacks and killOnEmpty can take effect here too.
void Bar::setRange(double min, double max) {
  // Written as a negated comparison so that NaN is refused as well. It throws before any field
  // changes, so the old range survives.
  if (!(max > min)) throw std::invalid_argument("FlxBar: max cannot be less than or equal to min");
  min_ = min;
  max_ = max;
  range_ = max - min;
  // The amount of value that makes one percent, used by setPercent().
  pct_ = range_ / 100;
  setValue(haveValue_ ? std::clamp(value_, min_, max_) : min_);
}

// Clamps and stores the value first, so the callbacks see the new state. They run on every call
// that lands on an end of the range, not just on arriving there.
void Bar::setValue(double v) {
  // std::clamp would let NaN through, and it would then spread into the clip rectangle.
  if (std::isnan(v)) return;
  value_ = std::clamp(v, min_, max_);
  haveValue_ = true;
  if (value_ == min_ && emptyCallback) {
    // Runs a copy, because the callback may replace or clear the member, as destroy() does, while
    // it is still executing.
    auto cb = emptyCallback;
    cb();
  }
  if (value_ == max_ && filledCallback) {
    auto cb = filledCallback;
    cb();
  }
  if (value_ == min_ && killOnEmpty) kill();
  updateFilledBar();
}

double Bar::percent() const {
  if (value_ > max_) return 100;
  // Rounds down, so a value of 1 in a range of 0 to 200 is 0.5 and reports 0. Both
  // updateFilledBar() and draw() treat that as empty.
  return std::floor((value_ - min_) / range_ * 100);
}

void Bar::setPercent(double p) {
  // Values outside 0 to 100, and NaN, are ignored rather than clamped. In a range of 50 to 250, 25
  // percent sets 50 + 2 * 25 = 100.
  if (p >= 0 && p <= 100) setValue(min_ + pct_ * p);
}

void Bar::setNumDivisions(int n) {
  // The number of steps the fill moves in: 10 divisions on a 200 pixel bar make it jump by 20
  // pixels. Zero or less selects 100, which also keeps the division in updateFilledBar() valid.
  numDivisions_ = n <= 0 ? 100 : n;
  updateFilledBar();
}

void Bar::setFillDirection(BarFillDirection d) {
  direction_ = d;
  updateFilledBar();
}

void Bar::setParent(std::shared_ptr<Basic> parent, const std::string& variable, bool track, double ox, double oy) {
  // Held weakly, so the bar does not keep its parent alive; hasParent_ records that one was given.
  parent_ = parent;
  hasParent_ = parent != nullptr;
  parentVariable_ = variable;
  // Lets a wrong field name on the new parent be logged again, once.
  reportedBadField_ = false;
  if (track) trackParent(ox, oy);
  // Skipped until a first value exists: the constructor calls this before setRange(), when there
  // are no limits yet to clamp to.
  if (haveValue_) updateValueFromParent();
}

void Bar::trackParent(double ox, double oy) {
  fixedPosition = false;
  positionOffset.set(ox, oy);
  // The scroll factor is copied once, here; the position is copied on each update.
  if (auto* o = dynamic_cast<Object*>(parent_.lock().get())) scrollFactor = o->scrollFactor;
}

void Bar::stopTrackingParent(double px, double py) {
  fixedPosition = true;
  x = px;
  y = py;
}

// An empty function leaves the earlier callback in place, so this cannot remove one. The kill flag
// is overwritten each time.
void Bar::setCallbacks(std::function<void()> onEmpty, std::function<void()> onFilled, bool kill) {
  if (onEmpty) emptyCallback = std::move(onEmpty);
  if (onFilled) filledCallback = std::move(onFilled);
  killOnEmpty = kill;
}

// A getter takes precedence over the parent's field. If the parent is gone or the field is no
// number, the bar keeps its last value, and a bad field is logged once instead of on every update.
void Bar::updateValueFromParent() {
  std::shared_ptr<Basic> p;
  double v = 0;
  bool have = false;
  if (parentGetter_) {
    v = parentGetter_();
    have = true;
  } else if (hasParent_ && !parentVariable_.empty()) {
    p = parent_.lock();
    if (p) {
      Value r = Reflect::getField(Value::object(p), parentVariable_);
      if (r.isNumber()) {
        v = r.asNumber();
        have = true;
      } else if (!reportedBadField_) {
        reportedBadField_ = true;
        logMessage("Bar: the parent has no number field \"" + parentVariable_ + "\"");
      }
    }
  }
  // An unchanged value is not set again, so a bar resting on an end of its range does not repeat
  // its callback.
  if (have && v != value_) setValue(v);
  if (!fixedPosition && hasParent_) {
    // Not locked yet when the value came from the getter or no field name is set. The cast below
    // yields null for an expired parent, and the bar then stays where it was.
    if (!p) p = parent_.lock();
    if (auto* o = dynamic_cast<Object*>(p.get())) {
      x = o->x + positionOffset.x;
      y = o->y + positionOffset.y;
    }
  }
}

void Bar::updateFilledBar() {
  if (percent() <= 0) return;  // under 1 %: nothing is drawn, the previous clip stays
  const double f = (value_ - min_) / range_;
  const bool horiz = horizontal(direction_);
  const double along = horiz ? barWidth_ : barHeight_;
  const double step = along / numDivisions_;
  // Cuts the fill to whole divisions, then rounds to a pixel. With 150 pixels, 20 divisions and a
  // fraction of 0.37, the step is 7.5, 55.5 / 7.5 = 7.4 becomes 7, and 52.5 rounds to 53.
  const double filled = std::trunc(std::floor(std::trunc(f * along / step) * step + 0.5));
  const double W = barWidth_, H = barHeight_;
  switch (direction_) {
    case BarFillDirection::LEFT_TO_RIGHT: filledRect_ = Rect(0, 0, filled, H); break;
    case BarFillDirection::RIGHT_TO_LEFT: filledRect_ = Rect(W - filled, 0, filled, H); break;
    case BarFillDirection::TOP_TO_BOTTOM: filledRect_ = Rect(0, 0, W, filled); break;
    case BarFillDirection::BOTTOM_TO_TOP: filledRect_ = Rect(0, H - filled, W, filled); break;
    case BarFillDirection::HORIZONTAL_INSIDE_OUT:
      // Centres the fill, dropping the half pixel: width 150 with 53 filled starts at 48.
      filledRect_ = Rect(std::trunc(W / 2 - filled / 2), 0, filled, H);
      break;
    case BarFillDirection::VERTICAL_INSIDE_OUT:
      filledRect_ = Rect(0, std::trunc(H / 2 - filled / 2), W, filled);
      break;
    case BarFillDirection::HORIZONTAL_OUTSIDE_IN: filledRect_ = Rect(0, 0, std::trunc(along - filled), H); break;
    case BarFillDirection::VERTICAL_OUTSIDE_IN: filledRect_ = Rect(0, 0, W, std::trunc(along - filled)); break;
  }
}

void Bar::update(double elapsed) {
  // Comes before the base update so that it already works with the position taken from the parent.
  updateValueFromParent();
  Sprite::update(elapsed);
}

// Draws the sprite twice: first as the empty bar, then with frame_ and clipRect_ swapped for the
// filled picture, so both share position, scale and colour. The two members must be put back
// afterwards, or the next draw would show the fill as the empty bar.
void Bar::draw() {
  Sprite::draw();
  // Needed although updateFilledBar() makes the same test, because that leaves the earlier clip in
  // filledRect_.
  if (percent() <= 0 || !fillFrame_ || !fillGraphic_) return;
  // The filled picture, cut to the filled part, with the bar's own transform.
  FramePtr ownFrame = frame_;
  std::optional<Rect> ownClip = clipRect_;
  Rect clip = filledRect_;
  // Intersects the fill with the clip set on the bar: a fill from 0 to 53 and a clip from 20 to 40
  // leave 20 to 40. Rectangles that do not meet would give a negative size, hence the limit of 0.
  if (ownClip) {
    double l = std::max(clip.x, ownClip->x), t = std::max(clip.y, ownClip->y);
    double r = std::min(clip.x + clip.width, ownClip->x + ownClip->width);
    double b = std::min(clip.y + clip.height, ownClip->y + ownClip->height);
    clip = Rect(l, t, std::max(0.0, r - l), std::max(0.0, b - t));
  }
  frame_ = fillFrame_;
  clipRect_ = clip;
  Sprite::draw();
  frame_ = ownFrame;
  clipRect_ = ownClip;
}

// Gives up the fill picture and drops the callbacks and the getter, which releases whatever they
// had captured.
void Bar::destroy() {
  if (fillGraphic_) fillGraphic_->decrementUseCount();
  fillGraphic_ = nullptr;
  fillFrame_ = nullptr;
  emptyCallback = nullptr;
  filledCallback = nullptr;
  parentGetter_ = nullptr;
  parent_.reset();
  hasParent_ = false;
  Sprite::destroy();
}

// ---- pictures ----

void Bar::setEmptyGraphic(const GraphicPtr& g) {
  if (g) loadGraphic(g);
}

void Bar::setFillGraphic(const GraphicPtr& g) {
  if (!g) return;
  // Setting the same graphic again must not count a second use. For a new one, the use is added
  // before the old one is given up.
  if (g != fillGraphic_) {
    g->incrementUseCount();
    if (fillGraphic_) fillGraphic_->decrementUseCount();
    fillGraphic_ = g;
  }
  auto frames = g->imageFrame();
  // Without a frame the pointer becomes null, and draw() shows the empty bar alone.
  fillFrame_ = frames && frames->numFrames() > 0 ? frames->frames[0] : nullptr;
  updateFilledBar();
}

// Returns the cached picture when one exists, so bars of equal size and colours share it. Anything
// that alters the pixels must be in the key; a plain 100 by 10 bar gets "bar:100x10:FF005100".
GraphicPtr Bar::solidPicture(Color c, bool showBorder, Color border) {
  std::string key = "bar:" + std::to_string(barWidth_) + "x" + std::to_string(barHeight_) + ":" + hex(c);
  if (showBorder) key += ":border:" + hex(border);
  if (auto g = G::bitmap().get(key)) return g;
  BitmapPtr bmp;
  if (showBorder) {
    bmp = Bitmap::create(barWidth_, barHeight_, border);
    bmp->fillRect(Rect(1, 1, barWidth_ - 2, barHeight_ - 2), c);
  } else {
    bmp = Bitmap::create(barWidth_, barHeight_, c);
  }
  return G::bitmap().addBitmap(bmp, false, key);
}

GraphicPtr Bar::gradientPicture(const std::vector<Color>& colors, int chunkSize, double rotation, bool showBorder,
                                Color border) {
  std::string key = "bargradient:" + std::to_string(barWidth_) + "x" + std::to_string(barHeight_);
  // The colours enter the key in order, since the reversed list makes a different gradient.
  for (Color c : colors) key += ":" + hex(c);
  key += ":chunk" + std::to_string(chunkSize) + ":rot" + std::to_string(rotation);
  if (showBorder) key += ":border:" + hex(border);
  if (auto g = G::bitmap().get(key)) return g;
  BitmapPtr bmp;
  if (showBorder) {
    bmp = Bitmap::create(barWidth_, barHeight_, border);
    // The border takes one pixel on each side, so the gradient needs at least 3 pixels both ways;
    // smaller bars are border colour throughout.
    if (barWidth_ > 2 && barHeight_ > 2) {
      auto inner = Gradient::createGradientBitmap(barWidth_ - 2, barHeight_ - 2, colors, chunkSize, rotation);
      bmp->copyPixels(*inner, Rect(0, 0, inner->width(), inner->height()), 1, 1);
    }
  } else {
    bmp = Gradient::createGradientBitmap(barWidth_, barHeight_, colors, chunkSize, rotation);
  }
  return G::bitmap().addBitmap(bmp, false, key);
}

Bar& Bar::createFilledBar(Color empty, Color fill, bool showBorder, Color border) {
  createColoredEmptyBar(empty, showBorder, border);
  createColoredFilledBar(fill, showBorder, border);
  return *this;
}

Bar& Bar::createColoredEmptyBar(Color empty, bool showBorder, Color border) {
  setEmptyGraphic(solidPicture(empty, showBorder, border));
  return *this;
}

Bar& Bar::createColoredFilledBar(Color fill, bool showBorder, Color border) {
  setFillGraphic(solidPicture(fill, showBorder, border));
  return *this;
}

Bar& Bar::createGradientBar(const std::vector<Color>& empty, const std::vector<Color>& fill, int chunkSize,
                            double rotation, bool showBorder, Color border) {
  createGradientEmptyBar(empty, chunkSize, rotation, showBorder, border);
  createGradientFilledBar(fill, chunkSize, rotation, showBorder, border);
  return *this;
}

Bar& Bar::createGradientEmptyBar(const std::vector<Color>& empty, int chunkSize, double rotation, bool showBorder,
                                 Color border) {
  setEmptyGraphic(gradientPicture(empty, chunkSize, rotation, showBorder, border));
  return *this;
}

Bar& Bar::createGradientFilledBar(const std::vector<Color>& fill, int chunkSize, double rotation, bool showBorder,
                                  Color border) {
  setFillGraphic(gradientPicture(fill, chunkSize, rotation, showBorder, border));
  return *this;
}

// The empty picture sets the bar's size, or the fill picture when there is no empty one. That has
// to happen before either picture is set, because a plain substitute is drawn at barWidth_ by
// barHeight_: a lone 300 by 20 fill gets a 300 by 20 background.
Bar& Bar::createImageBar(const std::string& empty, const std::string& fill, Color emptyBackground,
                         Color fillBackground) {
  GraphicPtr e = empty.empty() ? nullptr : G::bitmap().add(empty);
  GraphicPtr f = fill.empty() ? nullptr : G::bitmap().add(fill);
  if (e) {
    barWidth_ = e->width();
    barHeight_ = e->height();
  } else if (f) {
    barWidth_ = f->width();
    barHeight_ = f->height();
  }
  if (e)
    setEmptyGraphic(e);
  else
    createColoredEmptyBar(emptyBackground);
  if (f)
    setFillGraphic(f);
  else
    createColoredFilledBar(fillBackground);
  return *this;
}

Bar& Bar::createImageEmptyBar(const std::string& empty, Color emptyBackground) {
  GraphicPtr e = empty.empty() ? nullptr : G::bitmap().add(empty);
  if (!e) return createColoredEmptyBar(emptyBackground);
  barWidth_ = e->width();
  barHeight_ = e->height();
  setEmptyGraphic(e);
  // The size may have changed while the fill picture did not, so the clip has to be recomputed
  // here.
  updateFilledBar();
  return *this;
}

// Leaves barWidth_ and barHeight_ alone, so the clip is still measured on the present bar size.
Bar& Bar::createImageFilledBar(const std::string& fill, Color fillBackground) {
  GraphicPtr f = fill.empty() ? nullptr : G::bitmap().add(fill);
  if (!f) return createColoredFilledBar(fillBackground);
  setFillGraphic(f);
  return *this;
}

// ---- script names ----

namespace {
// Has no content; it gives the reflection macro a type to hang the direction constants on.
struct FillDirectionNames {};
// An entry's index is cast to BarFillDirection, so the order must match the enum's values.
const char* const kDirectionNames[] = {"LEFT_TO_RIGHT",         "RIGHT_TO_LEFT",       "TOP_TO_BOTTOM",
                                       "BOTTOM_TO_TOP",         "HORIZONTAL_INSIDE_OUT", "HORIZONTAL_OUTSIDE_IN",
                                       "VERTICAL_INSIDE_OUT",   "VERTICAL_OUTSIDE_IN"};

// Accepts a number or an exact name. Numbers are limited to the table, so 12 becomes 7 and -3
// becomes 0; anything else means LEFT_TO_RIGHT.
BarFillDirection directionOf(const Value& v) {
  if (v.isNumber()) return static_cast<BarFillDirection>(std::clamp<int64_t>(v.asInt(), 0, 7));
  if (v.isString())
    for (int i = 0; i < 8; ++i)
      if (v.asString() == kDirectionNames[i]) return static_cast<BarFillDirection>(i);
  return BarFillDirection::LEFT_TO_RIGHT;
}

// Skips entries that are not numbers, and gives an empty list for a value that is not an array.
std::vector<Color> colorsOf(const Value& v) {
  std::vector<Color> out;
  if (v.isArray())
    for (const Value& c : *v.arrayItems())
      if (c.isNumber()) out.push_back(static_cast<Color>(c.asInt()));
  return out;
}

Color colorOf(const Value& v, Color def) { return v.isNumber() ? static_cast<Color>(v.asInt()) : def; }

// Lets the create methods return the bar for chaining in scripts. Locking the weak pointer gives
// null, not an exception, when no shared_ptr owns the bar.
Value selfValue(Bar& b) {
  auto p = std::dynamic_pointer_cast<Bar>(b.weak_from_this().lock());
  return p ? Value::object(p) : Value();
}
}  // namespace

KIT_REFLECT_CLASS(FillDirectionNames, "flixel.ui.FlxBarFillDirection") {
  for (int i = 0; i < 8; ++i) cls.staticReadonly(kDirectionNames[i], [i] { return i; });
}

KIT_REFLECT_CLASS(Bar, "flixel.ui.FlxBar") {
  cls.base<Sprite>();
  cls.property("value", [](Bar& b) { return b.value(); }, [](Bar& b, double v) { b.setValue(v); });
  cls.property("percent", [](Bar& b) { return b.percent(); }, [](Bar& b, double p) { b.setPercent(p); });
  cls.property("numDivisions", [](Bar& b) { return b.numDivisions(); }, [](Bar& b, int n) { b.setNumDivisions(n); });
  // Reads as a number but can be set by number or name, through directionOf().
  cls.property("fillDirection", [](Bar& b) { return static_cast<int>(b.fillDirection()); },
               [](Bar& b, const Value& v) { b.setFillDirection(directionOf(v)); });
  cls.readonly("min", [](Bar& b) { return b.min(); });
  cls.readonly("max", [](Bar& b) { return b.max(); });
  cls.readonly("range", [](Bar& b) { return b.range(); });
  cls.readonly("barWidth", [](Bar& b) { return b.barWidth(); });
  cls.readonly("barHeight", [](Bar& b) { return b.barHeight(); });
  cls.readonly("parentVariable", [](Bar& b) { return b.parentVariable(); });
  cls.field("fixedPosition", &Bar::fixedPosition);
  cls.field("killOnEmpty", &Bar::killOnEmpty);
  cls.field("positionOffset", &Bar::positionOffset);
  cls.method("setRange", [](Bar& b, double min, double max) {
    // Checked here as well so that a script gets a ReflectError instead of the
    // std::invalid_argument thrown by Bar::setRange().
    if (!(max > min)) throw ReflectError("FlxBar: max cannot be less than or equal to min");
    b.setRange(min, max);
  });
  cls.method("setParent", [](Bar& b, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    b.setParent(at(0).as<Basic>(), at(1).asString(), at(2).asBool(), at(3).asNumber(), at(4).asNumber());
  });
  cls.method("trackParent", [](Bar& b, double ox, double oy) { b.trackParent(ox, oy); });
  cls.method("stopTrackingParent", [](Bar& b, double px, double py) { b.stopTrackingParent(px, py); });
  cls.method("createFilledBar", [](Bar& b, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    b.createFilledBar(colorOf(at(0), 0), colorOf(at(1), 0), at(2).asBool(), colorOf(at(3), colors::WHITE));
    return selfValue(b);
  });
  cls.method("createGradientBar", [](Bar& b, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    // Left-out arguments mean a chunk size of 1, a rotation of 180, no border and white as the
    // border colour.
    b.createGradientBar(colorsOf(at(0)), colorsOf(at(1)), static_cast<int>(at(2).asInt(1)), at(3).asNumber(180),
                        at(4).asBool(), colorOf(at(5), colors::WHITE));
    return selfValue(b);
  });
  cls.method("createImageBar", [](Bar& b, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    b.createImageBar(at(0).asString(), at(1).asString(), colorOf(at(2), colors::BLACK), colorOf(at(3), colors::LIME));
    return selfValue(b);
  });
  cls.constructor([](std::vector<Value>& a) -> Value {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    // The range defaults to 0 to 100 and is checked before the bar is built, again to raise the
    // script error type. The size defaults to 100 by 10.
    double min = at(7).asNumber(0), max = at(8).asNumber(100);
    if (!(max > min)) throw ReflectError("FlxBar: max cannot be less than or equal to min");
    return Value::object(std::make_shared<Bar>(at(0).asNumber(), at(1).asNumber(), directionOf(at(2)),
                                               static_cast<int>(at(3).asInt(100)), static_cast<int>(at(4).asInt(10)),
                                               at(5).as<Basic>(), at(6).asString(), min, max, at(9).asBool()));
  });
}

}  // namespace kit
