/*
 * Sweeps a black rectangle with a gradient edge down the view to cover or uncover a screen change.
 * The constructor builds both pictures and starts one tween that moves the gradient alone; update
 * keeps the black attached to it through placeBlack. When the tween ends, a fade-in closes itself
 * and a fade-out calls the shared finishCallback through runFinish. If a fade-out is destroyed
 * earlier, destroy makes that call instead.
 */
#include "core/CustomFadeTransition.h"

#include <algorithm>

#include "kit/Color.h"
#include "kit/G.h"
#include "kit/Gradient.h"
#include "kit/Reflect.h"

namespace brisko {

std::function<void()> CustomFadeTransition::finishCallback;
std::shared_ptr<kit::Camera> CustomFadeTransition::nextCamera;

CustomFadeTransition::CustomFadeTransition(double duration, bool transIn) : isTransIn(transIn), duration_(duration) {
  double zoom = kit::G::camera() ? kit::G::camera()->zoom() : 1.0;
  // A zoomed-out camera shows more than the game size, so the pictures grow by 1 / zoom: at 0.5 a
  // 1280 wide game needs 2560, and x below becomes -640 to stay centred. Zooms above 1 count as 1.
  zoom = std::clamp(zoom, 0.05, 1.0);
  int width = static_cast<int>(kit::G::width / zoom);
  int height = static_cast<int>(kit::G::height / zoom);

  std::vector<kit::Color> colors = isTransIn ? std::vector<kit::Color>{0x00000000, kit::colors::BLACK}
                                             : std::vector<kit::Color>{kit::colors::BLACK, 0x00000000};
  // Both pictures vary only downwards, so each is one pixel wide and stretched across: the same
  // look without a picture of the whole (possibly zoomed-out, so very large) view.
  transGradient = kit::Gradient::createGradientSprite(1, height, colors, 1, 90, true);
  transGradient->scale.x = width;
  transGradient->updateHitbox();
  transGradient->scrollFactor = {0, 0};
  add(transGradient);

  transBlack = std::make_shared<kit::Sprite>(0, 0);
  transBlack->makeGraphic(1, 1, kit::colors::BLACK);
  transBlack->scale = {static_cast<double>(width), static_cast<double>(height + 400)};
  transBlack->updateHitbox();
  transBlack->scrollFactor = {0, 0};
  add(transBlack);

  transGradient->x -= (width - kit::G::width) * 0.5;
  transBlack->x = transGradient->x;

  // The tween callbacks hold a raw this, so they test this token first; destroy resets life_, and
  // a late callback then returns without touching the object.
  std::weak_ptr<int> alive = life_;
  kit::TweenOptions options;  // linear
  if (isTransIn) {
    // With height 720 the gradient starts at -1120, so placeBlack puts the 1120 high black at -400
    // to 720, hiding the whole view at the start.
    transGradient->y = transBlack->y - transBlack->height;
    options.onComplete = [this, alive](kit::Tween&) {
      if (alive.expired()) return;
      close();
    };
    double target = transGradient->height + 50;
    inTween_ = kit::Tween::tween(transGradient, {kit::TweenField::of("y", transGradient->y, target)}, duration,
                                 std::move(options));
  } else {
    transGradient->y = -transGradient->height;
    transBlack->y = transGradient->y - transBlack->height + 50;
    options.onComplete = [this, alive](kit::Tween&) {
      if (alive.expired()) return;
      runFinish();
    };
    // With height 720 the gradient stops at 770, where the black above it spans -350 to 770 and
    // covers the view.
    double target = transGradient->height + 50;
    leTween = kit::Tween::tween(transGradient, {kit::TweenField::of("y", transGradient->y, target)}, duration,
                                std::move(options));
  }

  if (nextCamera) {
    transBlack->cameras = {nextCamera};
    transGradient->cameras = {nextCamera};
  }
  nextCamera = nullptr;
}

CustomFadeTransition::~CustomFadeTransition() = default;

void CustomFadeTransition::runFinish() {
  finishRan_ = true;
  if (finishCallback) {
    auto callback = finishCallback;  // it may replace itself while it runs
    callback();
  }
}

void CustomFadeTransition::placeBlack() {
  if (!transBlack || !transGradient) return;
  if (isTransIn)
    transBlack->y = transGradient->y + transGradient->height;
  else
    transBlack->y = transGradient->y - transBlack->height;
}

void CustomFadeTransition::update(double elapsed) {
  // Placed on both sides of the base update, so no gap opens whether the gradient moved before it
  // or during it.
  placeBlack();
  MusicBeatSubstate::update(elapsed);
  placeBlack();
}

void CustomFadeTransition::destroy() {
  if (destroyed_) return;
  // Set before runFinish, so a destroy reached again from inside the callback returns at once.
  destroyed_ = true;
  if (leTween) {
    if (!finishRan_) runFinish();
    leTween->cancel();
  }
  if (inTween_) {
    inTween_->cancel();
    inTween_ = nullptr;
  }
  life_.reset();
  MusicBeatSubstate::destroy();
}

KIT_REFLECT_CLASS(CustomFadeTransition, "CustomFadeTransition") {
  cls.base<MusicBeatSubstate>();
  cls.readonly("leTween", [](CustomFadeTransition& t) { return kit::Value::object(t.leTween); });
  cls.field("isTransIn", &CustomFadeTransition::isTransIn);
  cls.readonly("transBlack", [](CustomFadeTransition& t) { return kit::Value::object(t.transBlack); });
  cls.readonly("transGradient", [](CustomFadeTransition& t) { return kit::Value::object(t.transGradient); });
  cls.staticField("nextCamera", [] { return kit::Value::object(CustomFadeTransition::nextCamera); },
                  [](const kit::Value& v) { CustomFadeTransition::nextCamera = v.as<kit::Camera>(); });
}

}  // namespace brisko
