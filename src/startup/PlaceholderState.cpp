/*
 * Shows four coloured squares and a rotating sprite that plays a sheet animation, or is a plain
 * white square when the sheet can't be read.
 */
#include "startup/PlaceholderState.h"

#include "kit/G.h"
#include "kit/Sprite.h"

void PlaceholderState::create() {
  const kit::Color lanes[4] = {0xFFC24B99, 0xFF00FFFF, 0xFF12FA05, 0xFFF9393F};
  for (int i = 0; i < 4; ++i) {
    // Left edges fall at 340, 500, 660 and 820, leaving 40 between squares 120 wide.
    auto s = std::make_shared<kit::Sprite>(340 + i * 160, 300);
    s->makeGraphic(120, 120, lanes[i]);
    add(s);
  }
  spinner_ = std::make_shared<kit::Sprite>(0, 0);
  const std::string sheet = "assets/images/NOTE_assets";
  auto g = kit::G::bitmap().add(sheet + ".png");
  std::string xml;
  if (g && kit::readTextFile(sheet + ".xml", xml)) {
    spinner_->setFrames(kit::FrameCollection::fromSparrow(g, xml, sheet + ".xml"));
    spinner_->animation.addByPrefix("spin", "arrowLEFT", 24, true);
    spinner_->animation.play("spin");
  } else {
    spinner_->makeGraphic(80, 80, kit::colors::WHITE);
  }
  // Centring comes after the graphic is set because it depends on the sprite's size, and before
  // the fixed y, which it would otherwise overwrite.
  spinner_->screenCenter();
  spinner_->y = 120;
  add(spinner_);
}

void PlaceholderState::update(double elapsed) {
  kit::State::update(elapsed);
  // Scaled by elapsed time, so the speed doesn't depend on frame rate: half a second adds 45.
  // Needs create() to have made the sprite.
  spinner_->angle += 90 * elapsed;
}
