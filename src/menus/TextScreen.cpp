/*
 * Builds the black backdrop, the centred text, the sound and the fade that simple text screens are
 * made of; the functions keep no state between calls.
 */
#include "menus/TextScreen.h"

#include "core/Paths.h"
#include "kit/G.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Tween.h"

namespace brisko::textScreen {

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The break goes only between lines: one line gets none, and an empty list gives "".
    if (i > 0) out += "\n\r\n\t\t\t";
    out += lines[i];
  }
  return out;
}

std::shared_ptr<kit::Sprite> blackBackdrop() {
  auto bg = std::make_shared<kit::Sprite>();
  bg->makeGraphic(kit::G::width, kit::G::height, 0xFF000000);
  return bg;
}

std::shared_ptr<kit::Text> centredNotice(const std::string& text, const std::string& font) {
  auto t = std::make_shared<kit::Text>(0, 0, kit::G::width, text, 32);
  t->setFormat(font, 32, kit::colors::WHITE, kit::TextAlign::Center);
  // The text box spans the whole width, so alignment centres it horizontally and only Y is left to
  // place.
  t->screenCenter(kit::Axes::Y);
  return t;
}

void playSound(const std::string& key, const std::string& library) {
  if (auto asset = Paths::sound(key, library)) kit::G::sound().play(asset, 1);
}

void fadeOut(const std::shared_ptr<kit::Text>& text, double seconds, std::function<void()> done) {
  kit::Text* t = text.get();
  kit::TweenOptions options;
  options.onComplete = [done = std::move(done)](kit::Tween&) {
    // Calling an empty std::function would throw, so `done` may be left empty.
    if (done) done();
  };
  kit::Tween::tween(std::shared_ptr<void>(text),
                    {kit::TweenField{"alpha", [t] { return t->alpha(); }, [t](double v) { t->setAlpha(v); }, 0}},
                    seconds, std::move(options));
}

}  // namespace brisko::textScreen
