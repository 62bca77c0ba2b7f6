/*
 * Draws buttons from one sheet of three or six stacked frames, painted from nine-slice skins and
 * shared through the bitmap cache. Loading a skin or resizing leads to redraw(), which finds or
 * paints the sheet, names its frames and centres the label; placeLabel() then adds position,
 * centring and status offset. Input reaches the handler overrides, which run the core's handler
 * and then raise the matching event. The constructors create the label before loading a skin,
 * because redraw() already measures it.
 */
#include "kit/ui/UIButton.h"

#include <algorithm>
#include <cmath>

#include "kit/G.h"
#include "kit/Reflect.h"

namespace kit {

namespace {

constexpr const char* kButtonSkin = "flixel/flixel-ui/img/button.png";
constexpr const char* kButtonToggleSkin = "flixel/flixel-ui/img/button_toggle.png";
constexpr NineSliceSprite::Slice kButtonSlice{5, 5, 13, 13};

// Turns a wanted side into whole pixels from 1 to kMaxSide: 0 takes the fallback, while 0.3 rounds
// to 0 and is raised to 1. The upper limit comes before the cast because an int cannot hold an
// infinite or huge double.
int side(double v, double fallback) {
  if (!(v > 0)) v = fallback;  // also NaN
  if (v > NineSliceSprite::kMaxSide) v = NineSliceSprite::kMaxSide;
  return std::max(1, static_cast<int>(std::round(v)));
}

// Paints the three states of `skin` (stacked in its picture) into frames first … first + 2 of a
// sheet of w × h frames stacked top to bottom.
void paintStates(const ButtonSkin& skin, Bitmap& sheet, int first, int w, int h) {
  if (!skin.source || !skin.source->bitmap) return;
  const Bitmap& src = *skin.source->bitmap;
  // A 60 px high picture gives states of 20 px at 0, 20 and 40. One under 3 px high cannot be
  // divided, so the whole of it serves for each state.
  const int stateHeight = src.height() >= 3 ? src.height() / 3 : src.height();
  for (int i = 0; i < 3; ++i) {
    const int from = src.height() >= 3 ? i * stateHeight : 0;
    NineSliceSprite::paint(src, Rect(0, from, src.width(), stateHeight), skin.slice, skin.tile, sheet, 0,
                           (first + i) * h, w, h);
  }
}

// Whatever changes the painted result must be part of this key, since redraw() reuses a sheet
// whose key matches. No skin and a skin without a source both give "clear", as both paint nothing.
std::string skinKey(const std::optional<ButtonSkin>& skin) {
  if (!skin || !skin->source) return "clear";
  std::string k = skin->source->key;
  for (int v : skin->slice) k += "," + std::to_string(v);
  return k + (skin->tile ? ",tiled" : "");
}

}  // namespace

ButtonSkin ButtonSkin::file(const std::string& path, NineSliceSprite::Slice slice) {
  return ButtonSkin{NineSliceSprite::loadSource(path), slice, false};
}
ButtonSkin ButtonSkin::stacked(const std::string& normal, const std::string& highlight, const std::string& pressed,
                               NineSliceSprite::Slice slice) {
  // The slice stays out of the key because painting this sheet does not use it; it travels in the
  // ButtonSkin and enters the button's own key through skinKey().
  const std::string key = "kit/stacked-skin/" + normal + "|" + highlight + "|" + pressed;
  if (auto g = G::bitmap().get(key)) return ButtonSkin{g, slice, false};
  GraphicPtr states[] = {NineSliceSprite::loadSource(normal), NineSliceSprite::loadSource(highlight),
                         NineSliceSprite::loadSource(pressed)};
  // Starting at 1 keeps the sheet from being empty when no picture loads. States of 80 × 20, 80 ×
  // 20 and 90 × 24 share a 90 × 24 cell, so the sheet is 90 × 72.
  int w = 1, h = 1;
  for (const auto& s : states) {
    if (!s || !s->bitmap) continue;
    w = std::max(w, s->bitmap->width());
    h = std::max(h, s->bitmap->height());
  }
  auto sheet = Bitmap::create(w, h * 3);
  for (int i = 0; i < 3; ++i) {
    const auto& s = states[i];
    if (!s || !s->bitmap) continue;
    const Bitmap& b = *s->bitmap;
    // Each state is stretched to the common cell, so the slice grid means the same in all three.
    NineSliceSprite::paint(b, Rect(0, 0, b.width(), b.height()), {}, false, *sheet, 0, i * h, w, h);
  }
  return ButtonSkin{G::bitmap().addBitmap(sheet, false, key), slice, false};
}

ButtonSkin ButtonSkin::standard() { return file(kButtonSkin, kButtonSlice); }
ButtonSkin ButtonSkin::standardToggled() { return file(kButtonToggleSkin, kButtonSlice); }

// ---------------------------------------------------------------------------------------------------

UITypedButton::UITypedButton(double x, double y) : TypedButton(x, y) {
  labelOffsets = {{{0, 0}, {0, 0}, {0, 1}}};
  labelAlphas = {{1, 1, 1}};
}

bool UITypedButton::takesInput() const { return !skipButtonUpdate && TypedButton::takesInput(); }

void UITypedButton::setAllLabelOffsets(double x, double y) {
  for (auto& o : labelOffsets) o = {x, y};
}

void UITypedButton::loadSkins(ButtonSkin normal, std::optional<ButtonSkin> toggledSkin, double w, double h) {
  skin_ = std::move(normal);
  toggledSkin_ = std::move(toggledSkin);
  // Set but not cleared here: a later load without a toggled skin leaves the button a toggle, and
  // animationName() then falls back to the plain frames.
  if (toggledSkin_) has_toggle = true;
  redraw(w, h);
}

void UITypedButton::loadBlank(double w, double h) {
  skin_ = ButtonSkin{};
  toggledSkin_.reset();
  redraw(w, h);
}

void UITypedButton::resize(double w, double h) {
  redraw(w, h);
  // redraw() has centred the label at its old size, so a resized label needs centring again. It
  // gets the button's own width and height, since w and h may have been replaced by defaults.
  if (autoResizeLabel) resizeLabel(width, height);
  autoCenterLabel();
}

void UITypedButton::redraw(double w, double h) {
  const int pw = side(w, kDefaultWidth), ph = side(h, kDefaultHeight);
  const int frames = toggledSkin_ ? 6 : 3;
  // Buttons of one look and size share their sheet.
  const std::string key = "kit/ui/button/" + skinKey(skin_) + "/" + skinKey(toggledSkin_) + "/" + std::to_string(pw) +
                          "x" + std::to_string(ph) + "x" + std::to_string(frames);
  GraphicPtr sheet = G::bitmap().get(key);
  if (!sheet) {
    auto bmp = Bitmap::create(pw, ph * frames);
    if (skin_) paintStates(*skin_, *bmp, 0, pw, ph);
    if (toggledSkin_) paintStates(*toggledSkin_, *bmp, 3, pw, ph);
    sheet = G::bitmap().addBitmap(bmp, false, key);
  }
  loadGraphic(sheet, true, pw, ph);
  static const char* const names[] = {"normal", "highlight", "pressed", "normal_toggled", "highlight_toggled",
                                      "pressed_toggled"};
  for (int i = 0; i < frames; ++i) animation.add(names[i], {i}, 30, false);
  showStatus(true);
  autoCenterLabel();
}

void UITypedButton::autoCenterLabel() {
  Sprite* l = labelSprite();
  if (!l) return;
  // Half the spare room: an 80 px button with a 50 px label gives 15. A label larger than the
  // button gets a negative offset and sticks out evenly.
  center_ = {(width - l->width) / 2, (height - l->height) / 2};
  placeLabel();
}

const char* UITypedButton::animationName() const {
  // A sheet of three frames has no toggled animations, so their names may be used only with six.
  const bool t = has_toggle && toggled && numFrames() >= 6;
  if (status == PRESSED) return t ? "pressed_toggled" : "pressed";
  if (status == HIGHLIGHT) return t ? "highlight_toggled" : "highlight";
  return t ? "normal_toggled" : "normal";
}

void UITypedButton::placeLabel() {
  Sprite* l = labelSprite();
  if (!l) return;
  // A status outside 0 to 2 counts as NORMAL, so it cannot index past the three-entry arrays
  // below.
  const auto s = static_cast<size_t>(status >= 0 && status < 3 ? status : NORMAL);
  double lx = x + center_.x + labelOffsets[s].x, ly = y + center_.y + labelOffsets[s].y;
  if (round_labels) {
    lx = std::round(lx);
    ly = std::round(ly);
  }
  l->setPosition(lx, ly);
  l->scrollFactor = scrollFactor;
  l->setAlpha(alpha() * labelAlphas[s]);
  l->cameras = cameras;
  const bool t = has_toggle && toggled;
  const std::optional<Color>* colors[] = {&up_color, &over_color, &down_color};
  const std::optional<Color>* toggleColors[] = {&up_toggle_color, &over_toggle_color, &down_toggle_color};
  const std::optional<Color>& c = *(t ? toggleColors : colors)[s];
  // An unset colour leaves the tint of the previous status in place, whereas alpha and visibility
  // are overwritten on each call, so setting those on the label directly does not last.
  if (c) l->setColor(*c);
  const bool shown[] = {up_visible, over_visible, down_visible};
  const bool toggleShown[] = {up_toggle_visible, over_toggle_visible, down_toggle_visible};
  l->visible = (t ? toggleShown : shown)[s];
}

void UITypedButton::raiseAfter(const std::function<void()>& handler, const char* event) {
  // The handler's callback may switch screens or destroy the button: it stays alive through the
  // call, and the event goes out with what it held before.
  auto keep = weak_from_this().lock();
  // Copies just the UIWidget part, the broadcast flag and params, so a callback that changes
  // either does not alter this event.
  const UIWidget before = *this;
  handler();
  ui::raise(before, event, this);
}

void UITypedButton::onDownHandler() {
  // The qualified call reaches the core's handler; a plain onDownHandler() would come back to this
  // override and recurse without end.
  raiseAfter([this] { TypedButton::onDownHandler(); }, DOWN_EVENT);
}
void UITypedButton::onOverHandler() {
  raiseAfter([this] { TypedButton::onOverHandler(); }, OVER_EVENT);
}
void UITypedButton::onOutHandler() {
  raiseAfter([this] { TypedButton::onOutHandler(); }, OUT_EVENT);
}
void UITypedButton::onUpHandler() {
  if (has_toggle) toggled = !toggled;  // before the callback, which reads it
  raiseAfter([this] { TypedButton::onUpHandler(); }, CLICK_EVENT);
}

void UITypedButton::forceStateHandler(const std::string& event) {
  if (event == OUT_EVENT) {
    onOutHandler();
  } else if (event == OVER_EVENT) {
    onOverHandler();
  } else if (event == DOWN_EVENT) {
    onDownHandler();
  } else if (event == CLICK_EVENT) {
    onUpHandler();
  } else {
    return;
  }
  if (!destroyed()) showStatus();
}

// ---------------------------------------------------------------------------------------------------

UIButton::UIButton(double x, double y, const std::string& text, std::function<void()> onClick,
                   bool loadDefaultGraphics, bool blank, Color color)
    : UITypedButton(x, y) {
  // The label comes first, as the loads below centre it. With both flags off no sheet is drawn,
  // and the caller has to load one.
  label = std::make_shared<Text>(x, y, 80, text, 8);
  label->setFormat("", 8, 0xFF333333, TextAlign::Center);
  label->scrollFactor.set(0, 0);
  onUp.callback = std::move(onClick);
  if (loadDefaultGraphics) {
    loadSkins(ButtonSkin::standard(), std::nullopt, kDefaultWidth, kDefaultHeight);
  } else if (blank) {
    loadBlank(kDefaultWidth, kDefaultHeight);
  }
  setColor(color);
  autoCenterLabel();
}

void UIButton::setText(const std::string& text) {
  // The centring offset is not worked out again here, so text that changes the label's size needs
  // autoCenterLabel() or a resize after it.
  if (label) label->setText(text);
}

void UIButton::resizeLabel(double w, double h) {
  (void)h;
  if (label) label->setFieldWidth(w);
}

UISpriteButton::UISpriteButton(double x, double y, SpritePtr asset, std::function<void()> onClick)
    : UITypedButton(x, y) {
  label = std::move(asset);
  if (label) label->scrollFactor.set(0, 0);
  onUp.callback = std::move(onClick);
  loadSkins(ButtonSkin::standard(), std::nullopt, kDefaultWidth, kDefaultHeight);
}

KIT_REFLECT_CLASS(kit::UIButton, "flixel.addons.ui.FlxUIButton") {
  cls.base<kit::Sprite>();
  // The members of UITypedButton are listed one by one under this class, so a new one is not
  // reflected until it is added here.
  cls.readonly("label", [](kit::UIButton& b) { return kit::Value::object(b.label); });
  cls.property("text", [](kit::UIButton& b) { return b.text(); }, [](kit::UIButton& b, std::string t) { b.setText(t); });
  cls.field("name", &kit::UIButton::name);
  cls.field("status", &kit::UIButton::status);
  cls.field("toggled", &kit::UIButton::toggled);
  cls.field("has_toggle", &kit::UIButton::has_toggle);
  cls.field("skipButtonUpdate", &kit::UIButton::skipButtonUpdate);
  cls.field("broadcastToFlxUI", &kit::UIButton::broadcastToFlxUI);
  cls.method("setAllLabelOffsets", [](kit::UIButton& b, double x, double y) { b.setAllLabelOffsets(x, y); });
  cls.method("resize", [](kit::UIButton& b, double w, double h) { b.resize(w, h); });
}

}  // namespace kit
