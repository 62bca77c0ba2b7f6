/*
 * Shows a volume panel with a row of bars when a volume key is used, then slides it off the top of
 * the screen and stores the setting. The sound controls' hook finds or makes the tray among the
 * game's overlays and calls show(), which takes a snapshot of the volume and plays a beep. From
 * then on the service's beginFrame() drives advance(), which first runs down the display time and
 * then moves the panel up until hidden() writes volume and mute to the save. The overlay list owns
 * the tray; the service holds only a weak pointer.
 */
#include "kit/SoundTray.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Log.h"
#include "kit/Save.h"
#include "kit/Service.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"

namespace kit {

namespace {

constexpr Color kPanel = 0xB0000000;
constexpr Color kBar = colors::WHITE;
constexpr double kUnlitAlpha = 0.3;

// Steps the tray with the window's frame time (the game clock's advance between two frames) and
// gives the sound controls their tray.
class SoundTrayService : public Service {
 public:
  static SoundTrayService& instance() {
    static SoundTrayService s;
    return s;
  }
  int order() const override { return 210; }
  void beginFrame() override {
    Game* game = G::game;
    if (!game) return;
    const double now = game->ticks();
    // The first frame of a new game object counts as 0 ms, since its clock is unrelated to the
    // last one; a clock that steps back also gives 0.
    const double ms = game == game_ && haveTicks_ ? std::max(0.0, now - lastTicks_) : 0;
    game_ = game;
    lastTicks_ = now;
    haveTicks_ = true;
    if (auto t = tray.lock()) t->advance(ms);
  }

  std::weak_ptr<SoundTray> tray;
  SoundAssetPtr beep;
  bool beepTried = false;

 private:
  Game* game_ = nullptr;
  double lastTicks_ = 0;
  bool haveTicks_ = false;
};

// Made with every game object: a sound controls' hook left empty (by a test, say) is taken again.
ServiceRegistrar registrar([] {
  SoundFrontEnd& sound = SoundFrontEnd::instance();
  if (!sound.showSoundTray) {
    sound.showSoundTray = [](bool up) {
      if (auto t = SoundTray::current()) t->show(up);
    };
  }
  return &SoundTrayService::instance();
});

void playBeep() {
  SoundTrayService& s = SoundTrayService::instance();
  if (!s.beepTried) {
    // Set before the load, so a missing file is tried and logged once and not at each key press.
    s.beepTried = true;
    std::string error;
    s.beep = SoundAsset::fromFile(SoundTray::kBeepPath, SoundAsset::Mode::Decoded, &error);
    if (!s.beep) logMessage(std::string("The volume beep \"") + SoundTray::kBeepPath + "\" could not be loaded: " + error);
  }
  if (s.beep) G::sound().play(s.beep);
}

}  // namespace

SoundTray::SoundTray() {
  visible = false;
  active = false;
  panel_ = std::make_shared<Sprite>();
  panel_->makeGraphic(kWidth, kHeight, kPanel);
  for (int i = 0; i < kBars; ++i) {
    auto bar = std::make_shared<Sprite>();
    // Heights grow by 3 per bar: 6, 9, 12 and so on.
    bar->makeGraphic(kBarWidth, 6 + 3 * i, kBar);
    bars_.push_back(bar);
  }
  label_ = std::make_shared<Text>(0, 0, kWidth, "VOLUME", 14);
  label_->setAlignment(TextAlign::Center);
  panel_->scrollFactor.set(0, 0);
  label_->scrollFactor.set(0, 0);
  for (auto& b : bars_) b->scrollFactor.set(0, 0);
}

SoundTray::~SoundTray() = default;

std::shared_ptr<SoundTray> SoundTray::current() {
  Game* game = G::game;
  if (!game) return nullptr;
  SoundTrayService& s = SoundTrayService::instance();
  if (auto t = s.tray.lock()) {
    // A tray can outlive its place in the overlays or belong to an earlier game; it would then not
    // be drawn, so a new one is made.
    if (std::find(game->overlays.begin(), game->overlays.end(), t) != game->overlays.end()) return t;
  }
  auto t = std::make_shared<SoundTray>();
  game->overlays.push_back(t);
  s.tray = t;
  return t;
}

void SoundTray::show(bool up) {
  (void)up;  // the same beep either way
  const SoundFrontEnd& sound = G::sound();
  // Rounded to the nearest bar: volume 1 lights all kBars, and mute lights none whatever the
  // volume.
  lit_ = sound.muted() ? 0 : static_cast<int>(std::lround(sound.volume() * kBars));
  timer_ = kShownSeconds;
  // Brings a tray that is already sliding out back to the top edge.
  y_ = 0;
  place();
  visible = true;
  active = true;
  playBeep();
}

void SoundTray::advance(double ms) {
  if (!visible || !exists) return;
  // A second's worth of frames ends the second, whatever the rounding of their lengths.
  if (timer_ > 1e-9) {
    timer_ -= ms / 1000;
    return;
  }
  if (y_ > -kHeight) {
    // Two screen heights per second: with a height of 720, a 16 ms frame moves it about 23 pixels.
    y_ -= ms / 1000 * G::height * 2;
    if (y_ <= -kHeight) hidden();
  }
}

void SoundTray::hidden() {
  y_ = -kHeight;
  visible = false;
  active = false;
  // Kept for the next start, in whatever save the game bound (none bound: nothing to keep it in).
  Save& save = G::save();
  if (!save.isBound()) return;
  if (!save.data.isMap()) save.data = Value::map();
  save.data.set("volume", Value(G::sound().volume()));
  save.data.set("mute", Value(G::sound().muted()));
  save.flush();
}

void SoundTray::place() {
  x_ = std::floor((G::width * G::initialZoom - kWidth) / 2);
  panel_->x = x_;
  panel_->y = y_;
  const int barsWidth = kBars * kBarWidth + (kBars - 1) * kBarGap;
  for (int i = 0; i < kBars; ++i) {
    Sprite& b = *bars_[static_cast<size_t>(i)];
    b.x = x_ + (kWidth - barsWidth) / 2 + i * (kBarWidth + kBarGap);
    // Subtracting the height lines up the bars' lower edges.
    b.y = y_ + kBarBottom - b.height;
    b.setAlpha(i < lit_ ? 1 : kUnlitAlpha);
  }
  label_->x = x_;
  label_->y = y_ + kBarBottom + 4;
}

void SoundTray::draw() {
  if (!visible || !exists) return;
  // advance() changes only y_, so the sprites are moved to it here.
  place();
  panel_->cameras = cameras;
  panel_->draw();
  for (auto& b : bars_) {
    b->cameras = cameras;
    b->draw();
  }
  label_->cameras = cameras;
  label_->draw();
}

void SoundTray::destroy() {
  if (panel_) panel_->destroy();
  for (auto& b : bars_) b->destroy();
  if (label_) label_->destroy();
  Basic::destroy();
}

}  // namespace kit
