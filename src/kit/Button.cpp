#include "kit/Button.h"

#include "kit/Bitmap.h"
#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Graphic.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"

namespace kit {

namespace {

// The standard look: an 80 × 20 sheet of three frames, light, lighter and darker grey, each with
// a dark rim.
GraphicPtr buttonSheet() {
  const std::string key = "kit/button";
  if (auto g = G::bitmap().get(key)) return g;
  auto bmp = Bitmap::create(240, 20, 0xFF606060);
  const Color faces[] = {0xFFDADADA, 0xFFF4F4F4, 0xFFA8A8A8};
  for (int f = 0; f < 3; ++f) bmp->fillRect(Rect(f * 80 + 1, 1, 78, 18), faces[f]);
  auto g = G::bitmap().addBitmap(bmp, false, key);
  if (g) g->persist = true;
  return g;
}

}  // namespace

Button::Button(double x, double y, const std::string& text, std::function<void()> onClick) : Sprite(x, y) {
  loadGraphic(buttonSheet(), true, 80, 20);
  animation.add("normal", {0}, 30, false);
  animation.add("highlight", {1}, 30, false);
  animation.add("pressed", {2}, 30, false);
  animation.play("normal");
  scrollFactor.set(0, 0);
  label = std::make_shared<Text>(x, y, 80, text, 8);
  label->setFormat("", 8, 0xFF333333, TextAlign::Center);
  label->scrollFactor.set(0, 0);
  onUp.callback = std::move(onClick);
  placeLabel();
}

Button::~Button() {
  if (upListener_) G::mouse().removeListener(upListener_);
}

void Button::setText(const std::string& text) {
  if (label) label->setText(text);
}

void Button::listen() {
  if (upListener_) return;
  std::weak_ptr<Basic> self = weak_from_this();
  upListener_ = G::mouse().addMouseUpListener([self](const MouseEvent& e) {
    if (e.button != MouseButtonID::LEFT) return;
    auto alive = self.lock();
    if (!alive) return;
    auto& b = static_cast<Button&>(*alive);
    if (b.visible && b.exists && b.active && b.status == PRESSED && b.pressedOnThis_ && b.pointerOver()) b.click();
  });
}

bool Button::pointerOver() const {
  for (const auto& cam : drawCameras()) {
    if (!cam) continue;
    const Point p = G::mouse().getScreenPosition(cam.get());
    const double left = x - cam->scroll.x * scrollFactor.x;
    const double top = y - cam->scroll.y * scrollFactor.y;
    if (p.x >= left && p.x < left + width && p.y >= top && p.y < top + height) return true;
  }
  return false;
}

void Button::fire(Event& e) {
  // The callback may end the screen: the sound is taken first, nothing of the button is read after.
  SoundAssetPtr sound = e.sound;
  if (e.callback) {
    auto callback = e.callback;
    callback();
  }
  if (sound) G::sound().play(sound);
}

void Button::click() {
  status = NORMAL;
  pressedOnThis_ = false;
  fire(onUp);
}

void Button::update(double elapsed) {
  Sprite::update(elapsed);
  listen();
  if (visible) {
    Mouse& mouse = G::mouse();
    const bool over = mouse.enabled && pointerOver();
    if (over) {
      if (mouse.justPressed()) {
        status = PRESSED;
        pressedOnThis_ = true;
        fire(onDown);
      } else if (mouse.justReleased() && status == PRESSED && pressedOnThis_) {
        click();  // the release was not heard as it came (no listener yet)
      } else if (status == NORMAL) {
        if (allowSwiping && mouse.pressed()) {
          status = PRESSED;
        } else {
          status = HIGHLIGHT;
          fire(onOver);
        }
      }
    } else if (status != NORMAL) {
      status = NORMAL;
      fire(onOut);
    }
    if (!mouse.pressed() && !mouse.justReleased()) pressedOnThis_ = pressedOnThis_ && status == PRESSED;
  }
  if (status != shownStatus_) {
    shownStatus_ = status;
    animation.play(status == PRESSED ? "pressed" : status == HIGHLIGHT ? "highlight" : "normal");
  }
  placeLabel();
}

void Button::placeLabel() {
  if (!label) return;
  const int s = status >= 0 && status < 3 ? status : NORMAL;
  label->setPosition(x + labelOffsets[static_cast<size_t>(s)].x, y + labelOffsets[static_cast<size_t>(s)].y);
  label->scrollFactor = scrollFactor;
  label->setAlpha(alpha() * labelAlphas[static_cast<size_t>(s)]);
  label->cameras = cameras;
}

void Button::draw() {
  Sprite::draw();
  if (label && label->visible) {
    placeLabel();
    label->draw();
  }
}

void Button::destroy() {
  if (upListener_) {
    G::mouse().removeListener(upListener_);
    upListener_ = 0;
  }
  if (label) label->destroy();
  Sprite::destroy();
}

KIT_REFLECT_CLASS(kit::Button, "flixel.ui.FlxButton") {
  cls.base<kit::Sprite>();
  cls.readonly("label", [](kit::Button& b) { return kit::Value::object(b.label); });
  cls.field("status", &kit::Button::status);
  cls.field("allowSwiping", &kit::Button::allowSwiping);
  cls.property("text", [](kit::Button& b) { return b.text(); }, [](kit::Button& b, std::string t) { b.setText(t); });
}

}  // namespace kit
