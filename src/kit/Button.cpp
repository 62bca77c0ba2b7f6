/*
 * Runs a clickable sprite with a label, turning mouse state into a status, events, an animation
 * and a label position. Each update registers the mouse-up listener if needed, works out the
 * status, then shows it. A click can arrive through that listener or through updateButton(); both
 * require pressedOnThis_, which onUpHandler() clears, so one release clicks once. Since handlers
 * run user callbacks that may destroy the button, destroyed_ is checked after them.
 */
#include "kit/Button.h"

#include "kit/Bitmap.h"
#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Graphic.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"
#include "kit/ui/UIEvents.h"

namespace kit {

namespace {

// The standard look: an 80 × 20 sheet of three frames, light, lighter and darker grey, each with
// a dark rim; drawn here when the kit's picture cannot be read.
GraphicPtr buttonSheet() {
  const std::string key = "kit/button";
  if (auto g = G::bitmap().get(key)) return g;
  if (auto bmp = Bitmap::fromFile("flixel/flixel-ui/img/plain_button.png");
      bmp && bmp->width() == 80 && bmp->height() == 60) {
    auto g = G::bitmap().addBitmap(bmp, false, key);
    if (g) g->persist = true;
    return g;
  }
  auto bmp = Bitmap::create(240, 20, 0xFF606060);
  const Color faces[] = {0xFFDADADA, 0xFFF4F4F4, 0xFFA8A8A8};
  // Each face is inset by one pixel, leaving the background as the rim: frame 1 fills columns 81
  // to 158, so 80 and 159 stay dark.
  for (int f = 0; f < 3; ++f) bmp->fillRect(Rect(f * 80 + 1, 1, 78, 18), faces[f]);
  auto g = G::bitmap().addBitmap(bmp, false, key);
  if (g) g->persist = true;
  return g;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The core

TypedButton::TypedButton(double x, double y) : Sprite(x, y) { scrollFactor.set(0, 0); }

TypedButton::~TypedButton() {
  // Covers a button dropped without destroy(), which zeroes the id after removing the listener.
  if (upListener_) G::mouse().removeListener(upListener_);
}

void TypedButton::listen() {
  if (upListener_) return;
  // Registration waits for the first update because weak_from_this() is still empty during
  // construction. The weak pointer also keeps the listener from holding the button alive.
  std::weak_ptr<Basic> self = weak_from_this();
  upListener_ = G::mouse().addMouseUpListener([self](const MouseEvent& e) {
    if (e.button != MouseButtonID::LEFT) return;
    auto alive = self.lock();  // kept through the click
    if (!alive) return;
    auto& b = static_cast<TypedButton&>(*alive);
    if (b.visible && b.exists && b.active && b.status == PRESSED && b.pressedOnThis_ && b.pointerOver() && b.takesInput())
      b.onUpHandler();
  });
}

bool TypedButton::pointerOver() const {
  for (const auto& cam : drawCameras()) {
    if (!cam) continue;
    const Point p = G::mouse().getScreenPosition(cam.get());
    // The button's place on screen depends on its scroll factor: at 0, as the constructor sets it,
    // camera scroll has no effect. The right and bottom edges are excluded, so x 10 with width 80
    // covers 10 up to but not including 90.
    const double left = x - cam->scroll.x * scrollFactor.x;
    const double top = y - cam->scroll.y * scrollFactor.y;
    if (p.x >= left && p.x < left + width && p.y >= top && p.y < top + height) return true;
  }
  return false;
}

void TypedButton::fire(Event& e) {
  // The callback may end the screen or the button: the sound is taken first, and the button is
  // held alive (when shared) until the call returns.
  SoundAssetPtr sound = e.sound;
  if (e.callback) {
    auto keep = weak_from_this().lock();
    // A copy is called because the callback may replace e.callback while it is still running.
    auto callback = e.callback;
    callback();
  }
  if (sound) G::sound().play(sound);
}

void TypedButton::onDownHandler() {
  status = PRESSED;
  pressedOnThis_ = true;
  fire(onDown);
}

void TypedButton::onOverHandler() {
  // The status changes before the event fires, so the callback already sees the new one.
  status = HIGHLIGHT;
  fire(onOver);
}

void TypedButton::onOutHandler() {
  // pressedOnThis_ is left set, so a press dragged off and back on can still click.
  status = NORMAL;
  fire(onOut);
}

void TypedButton::onUpHandler() {
  status = NORMAL;
  pressedOnThis_ = false;
  fire(onUp);
}

bool TypedButton::takesInput() const { return ui::inputAllowed(inputOwner ? inputOwner : this); }

void TypedButton::updateButton() {
  // A hidden or blocked button keeps its last status, and no out event fires.
  if (!visible || !takesInput()) return;
  Mouse& mouse = G::mouse();
  const bool over = mouse.enabled && pointerOver();
  if (over) {
    if (mouse.justPressed()) {
      onDownHandler();
    } else if (mouse.justReleased() && status == PRESSED && pressedOnThis_) {
      onUpHandler();  // the release was not heard as it came (no listener yet)
    } else if (status == NORMAL) {
      if (allowSwiping && mouse.pressed()) {
        // Swiping in changes the look alone: onDown does not fire and pressedOnThis_ is not set,
        // so a press begun elsewhere does not click here.
        status = PRESSED;
      } else {
        onOverHandler();
      }
    }
  } else if (status != NORMAL) {
    onOutHandler();
  }
  if (destroyed_) return;
  // The press is forgotten once the mouse is idle, not while it is held or on the release itself.
  // Releasing off the button therefore drops it on a later update.
  if (!mouse.pressed() && !mouse.justReleased()) pressedOnThis_ = pressedOnThis_ && status == PRESSED;
}

const char* TypedButton::animationName() const {
  return status == PRESSED ? "pressed" : status == HIGHLIGHT ? "highlight" : "normal";
}

void TypedButton::showStatus(bool force) {
  const char* name = animationName();
  // Playing on change alone keeps the current animation from being restarted each update.
  if (!force && shownAnimation_ == name) return;
  shownAnimation_ = name;
  animation.play(name);
}

void TypedButton::update(double elapsed) {
  Sprite::update(elapsed);
  listen();
  updateButton();
  if (destroyed_) return;
  showStatus();
  placeLabel();
}

void TypedButton::placeLabel() {
  Sprite* l = labelSprite();
  if (!l) return;
  // status is public and writable through reflection, so a value outside 0 to 2 falls back to
  // NORMAL before indexing. With the default offsets, a pressed button at (100, 50) puts its label
  // at (99, 54) with half its alpha.
  const auto s = static_cast<size_t>(status >= 0 && status < 3 ? status : NORMAL);
  l->setPosition(x + labelOffsets[s].x, y + labelOffsets[s].y);
  l->scrollFactor = scrollFactor;
  l->setAlpha(alpha() * labelAlphas[s]);
  l->cameras = cameras;
}

void TypedButton::draw() {
  Sprite::draw();
  if (destroyed_) return;
  // Placed again in case the button moved after its update; otherwise the label would trail it by
  // a frame.
  placeLabel();
  Sprite* l = labelSprite();
  if (l && l->visible) l->draw();
}

void TypedButton::destroy() {
  destroyed_ = true;
  if (upListener_) {
    G::mouse().removeListener(upListener_);
    upListener_ = 0;
  }
  if (Sprite* l = labelSprite()) l->destroy();
  Sprite::destroy();
}

// ---------------------------------------------------------------------------------------------------
// The plain button

Button::Button(double x, double y, const std::string& text, std::function<void()> onClick) : TypedButton(x, y) {
  loadGraphic(buttonSheet(), true, 80, 20);
  animation.add("normal", {0}, 30, false);
  animation.add("highlight", {1}, 30, false);
  animation.add("pressed", {2}, 30, false);
  showStatus();
  label = std::make_shared<Text>(x, y, 80, text, 8);
  label->setFormat("", 8, 0xFF333333, TextAlign::Center);
  label->scrollFactor.set(0, 0);
  // Marks the first sheet as already fitted, so the label keeps its width of 80 until another
  // graphic is shown.
  labelFittedTo_ = graphic().get();
  onUp.callback = std::move(onClick);
  placeLabel();
}

void Button::setText(const std::string& text) {
  if (label) label->setText(text);
}

void Button::placeLabel() {
  if (label && graphic() && graphic().get() != labelFittedTo_) {
    labelFittedTo_ = graphic().get();
    label->setFieldWidth(width);
  }
  TypedButton::placeLabel();
}

KIT_REFLECT_CLASS(kit::Button, "flixel.ui.FlxButton") {
  cls.base<kit::Sprite>();
  cls.readonly("label", [](kit::Button& b) { return kit::Value::object(b.label); });
  cls.field("status", &kit::Button::status);
  cls.field("allowSwiping", &kit::Button::allowSwiping);
  cls.property("text", [](kit::Button& b) { return b.text(); }, [](kit::Button& b, std::string t) { b.setText(t); });
}

}  // namespace kit
