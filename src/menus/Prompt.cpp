/*
 * Puts a question with two buttons over the current screen and reports the choice through one of
 * two callbacks. The constructor stores the callbacks and makes the buttons, and create() builds
 * the panels and places everything. Both buttons lead to answer(), which acts once and closes the
 * prompt. The rounded panels come from static helpers that need only a sprite or a bitmap, so
 * other menus can call them without a prompt.
 */
#include "menus/Prompt.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "kit/G.h"
#include "kit/Graphic.h"
#include "kit/Reflect.h"
#include "kit/Text.h"

namespace brisko {

Prompt::Prompt(std::optional<std::string> question, int initialChoice, std::function<void()> onAccept,
               std::function<void()> onCancel, bool skipPrompt, std::optional<std::string> acceptLabel,
               std::optional<std::string> cancelLabel)
    : selected(initialChoice),
      okc(std::move(onAccept)),
      cancelc(std::move(onCancel)),
      theText(question.value_or("")),
      goAnyway(skipPrompt) {
  // The button positions given here are provisional; create() centres both buttons and then moves
  // them to the panel's lower edge.
  cornerSize = 10;
  buttonAccept = std::make_shared<kit::Button>(473.3, 450, acceptLabel.value_or("OK"), [this] { answer(true); });
  buttonNo = std::make_shared<kit::Button>(633.3, 450, cancelLabel.value_or("CANCEL"), [this] { answer(false); });
}

void Prompt::answer(bool accepted) {
  if (answered_) return;
  // Set before the callback runs, so a second click, or a callback that leads back here, returns
  // at once.
  answered_ = true;
  // The callback may open or close screens: it runs last but for the close, which only asks.
  auto callback = accepted ? okc : cancelc;
  // Called through a local copy, so a callback that replaces okc or cancelc does not destroy the
  // function being run.
  if (callback) callback();
  close();
}

void Prompt::paintRoundCorner(kit::Bitmap& bitmap, int corner, bool mirrorX, bool mirrorY, kit::Color fill) {
  const int W = bitmap.width();
  const int H = bitmap.height();
  struct R {
    int x0, d, w, h;
  };
  // Shaped for a corner of about 10 pixels: on the left each strip ends at column 10 (1 + 10, 2 +
  // 9, 8 + 3 all give 11), while `corner` only moves the strips on the right.
  static const R rects[] = {{1, 8, 10, 3}, {2, 6, 9, 2}, {3, 5, 8, 1}, {4, 4, 7, 1},
                            {5, 3, 6, 1},  {6, 2, 5, 1}, {8, 1, 3, 1}};
  // At the bottom a strip's top is base - d, and base grows by one at each of the next two strips
  // because their heights fall from 3 to 2 to 1. With H = 150 the strips start at 139, 142, 144
  // and so on to 148, without a gap.
  int base = mirrorY ? H - 3 : 0;
  for (size_t k = 0; k < std::size(rects); ++k) {
    if (mirrorY && (k == 1 || k == 2)) ++base;
    const R& r = rects[k];
    bitmap.fillRect(kit::Rect(mirrorX ? W - corner : r.x0, std::abs(base - r.d), r.w, r.h), fill);
  }
}

void Prompt::roundedPanel(kit::Sprite& target, int width, int height, int corner, kit::Color fill) {
  target.makeGraphic(width, height, fill, true);
  auto bmp = target.graphic() ? target.graphic()->bitmap : nullptr;
  if (!bmp) return;
  const bool corners[4][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : corners) {
    // The square is cleared first, as the solid fill would otherwise hide the curve.
    bmp->fillRect(kit::Rect(c[0] ? width - corner : 0, c[1] ? height - corner : 0, corner, corner), 0x00000000);
    paintRoundCorner(*bmp, corner, c[0], c[1], fill);
  }
}

void Prompt::makeSelectorGraphic(kit::Sprite& target, int width, int height, kit::Color fillColour) {
  roundedPanel(target, width, height, cornerSize, fillColour);
}

void Prompt::drawCircleCornerOnSelector(kit::Sprite& target, bool mirrorX, bool mirrorY, kit::Color fillColour) {
  if (auto bmp = target.graphic() ? target.graphic()->bitmap : nullptr)
    paintRoundCorner(*bmp, cornerSize, mirrorX, mirrorY, fillColour);
}

void Prompt::create() {
  MusicBeatSubstate::create();
  if (goAnyway) {
    // Nothing is built on this path, so panel and panelbg stay null.
    answered_ = true;
    if (okc) okc();
    close();
    return;
  }
  panel = std::make_shared<kit::Sprite>(0, 0);
  panelbg = std::make_shared<kit::Sprite>(0, 0);
  makeSelectorGraphic(*panel, 300, 150, 0xFF999999);
  // Centred on the same point, the black panel shows 1 pixel at each side and 7.5 above and below.
  makeSelectorGraphic(*panelbg, 302, 165, 0xFF000000);
  for (auto* s : {panel.get(), panelbg.get()}) {
    s->scrollFactor.set(0, 0);
    s->screenCenter();
  }
  add(panelbg);
  add(panel);
  add(buttonAccept);
  add(buttonNo);

  auto text = std::make_shared<kit::Text>(buttonNo->width * 2, panel->y, 300, theText, 16);
  text->setAlignment(kit::TextAlign::Center);
  add(text);
  text->screenCenter();
  text->scrollFactor.set(0, 0);

  buttonAccept->screenCenter();
  buttonNo->screenCenter();
  // Both shifts use the cancel button's width: at 80 pixels each button moves 53.3 from the
  // centre.
  buttonAccept->x -= buttonNo->width / 1.5;
  buttonNo->x += buttonNo->width / 1.5;
  buttonAccept->y = panel->y + panel->height - 30;
  buttonNo->y = panel->y + panel->height - 30;
}

KIT_REFLECT_CLASS(Prompt, "Prompt") {
  cls.base<MusicBeatSubstate>();
  cls.field("selected", &Prompt::selected);
  cls.field("theText", &Prompt::theText);
  cls.field("goAnyway", &Prompt::goAnyway);
  cls.field("cornerSize", &Prompt::cornerSize);
  cls.readonly("panel", [](Prompt& p) { return kit::Value::object(p.panel); });
  cls.readonly("panelbg", [](Prompt& p) { return kit::Value::object(p.panelbg); });
  cls.readonly("buttonAccept", [](Prompt& p) { return kit::Value::object(p.buttonAccept); });
  cls.readonly("buttonNo", [](Prompt& p) { return kit::Value::object(p.buttonNo); });
}

}  // namespace brisko
