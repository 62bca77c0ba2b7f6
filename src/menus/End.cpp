/*
 * Shows a white screen with a picture and a pulsing prompt until accept is pressed, then switches
 * to the main menu. create() stores the seen flag before it builds anything, and update() drives
 * the pulse and the exit.
 */
#include "menus/End.h"

#include <cmath>

#include "core/Highscore.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"

namespace brisko {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void End::create() {
  MusicBeatState::create();

  // Written to disk at once: quitting right away must not bring the ending back.
  kit::Save& save = Highscore::save();
  // Data that is not a map cannot take a named entry, so it is replaced by an empty map first.
  if (!save.data.isMap()) save.data = kit::Value::map();
  save.data.set("sawThisShit", kit::Value(true));
  save.flush();

  auto backdrop = std::make_shared<kit::Sprite>(0, 0);
  backdrop->makeGraphic(1280, 720, 0xFFFFFFFF);
  add(backdrop);

  auto picture = std::make_shared<kit::Sprite>(0, 0);
  // Without the image the sprite stays empty and the screen still works.
  if (auto g = Paths::returnGraphic("see_ya_soon")) picture->loadGraphic(g);
  picture->screenCenter();
  picture->antialiasing = ClientPrefs::globalAntialiasing;
  add(picture);

  continuePls = std::make_shared<kit::Text>(810, 680, 465, "PRESS ENTER TO CONTINUE", 32);
  continuePls->setFormat(Paths::fontPath("Roadway.ttf"), 32, kit::colors::WHITE, kit::TextAlign::Center,
                         kit::BorderStyle::None);
  continuePls->scrollFactor.set(0, 0);
  add(continuePls);
}

void End::update(double elapsed) {
  MusicBeatState::update(elapsed);
  continuePlsSine += 180 * elapsed;
  // One cycle lasts 360 / 180 = 2 seconds. The alpha is 1 at 0 degrees and 0 at 90; from 180 to
  // 360 the value passed is above 1.
  if (continuePls) continuePls->setAlpha(1 - std::sin(continuePlsSine * kPi / 180));
  if (controls().ACCEPT()) {
    if (auto cancel = Paths::sound("cancelMenu")) kit::G::sound().play(cancel);
    MusicBeatState::switchState(Screens::make("MainMenuState"));
  }
}

KIT_REFLECT_CLASS(End, "End") {
  cls.base<MusicBeatState>();
  cls.field("continuePlsSine", &End::continuePlsSine);
  cls.readonly("continuePls", [](End& e) { return kit::Value::object(e.continuePls); });
  cls.constructorOf<>();
}

}  // namespace brisko
