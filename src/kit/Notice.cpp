#include "kit/Notice.h"

#include <algorithm>
#include <cmath>

#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Log.h"

namespace kit {

std::string Notice::line_;
double Notice::shownAtMs_ = 0;
std::weak_ptr<Notice> Notice::installed_;

namespace {
constexpr int kSize = 20;
constexpr double kMarginBottom = 14;
}  // namespace

void notice(const std::string& text) { Notice::show(text); }

Notice::Notice() : Text(0, 0, 0, "", kSize) {
  scrollFactor.set(0, 0);
  setColor(colors::WHITE);
  setBorderStyle(BorderStyle::Outline, colors::BLACK, 2);
}

void Notice::show(const std::string& text) {
  logMessage(text);
  line_ = text;
  shownAtMs_ = G::ticks();
  if (!G::game) return;
  // One drawable per game object: a new game (a test, a restart) gets its own.
  auto line = installed_.lock();
  auto& overlays = G::game->overlays;
  if (!line || std::find(overlays.begin(), overlays.end(), line) == overlays.end()) {
    line = std::make_shared<Notice>();
    overlays.push_back(line);
    installed_ = line;
  }
  line->setText(line_);
  line->place();
}

double Notice::currentAlpha() {
  if (line_.empty()) return 0;
  const double age = (G::ticks() - shownAtMs_) / 1000.0;
  if (age < 0) return 1;
  if (age <= kShowSeconds) return 1;
  return std::clamp(1.0 - (age - kShowSeconds) / kFadeSeconds, 0.0, 1.0);
}

std::string Notice::current() { return currentAlpha() > 0 ? line_ : std::string(); }

void Notice::clear() { line_.clear(); }

void Notice::place() {
  // Overlays are drawn in window pixels: centred near the bottom of the zoomed game area.
  const double w = G::width * G::initialZoom;
  const double h = G::height * G::initialZoom;
  x = std::floor((w - width) / 2);
  y = std::floor(h - height - kMarginBottom);
}

void Notice::draw() {
  const double a = currentAlpha();
  if (a <= 0 || line_.empty()) return;
  if (text() != line_) {
    setText(line_);
    place();
  }
  setAlpha(a);
  Text::draw();
}

}  // namespace kit
