/*
 * Asks one question and leaves for the title whatever the answer. update() listens until answer()
 * sets the static leftState, which blocks a second answer while the closing effects run. The
 * switch itself happens in callbacks that fire after those effects.
 */
#include "menus/FlashingState.h"

#include "core/Paths.h"
#include "kit/Flicker.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Timer.h"
#include "kit/Tween.h"
#include "menus/TextScreen.h"
#include "menus/TitleState.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"

namespace brisko {

std::string FlashingState::warningText() {
  return textScreen::joinLines({"Hey, watch out!", "This Mod contains some flashing lights!",
                              "Press ENTER to disable them now or go to Options Menu.",
                              "Press ESCAPE to ignore this message.", "You've been warned!"});
}

void FlashingState::create() {
  MusicBeatState::create();
  add(textScreen::blackBackdrop());
  warnText = textScreen::centredNotice(warningText(), Paths::fontPath("Android 101.ttf"));
  warnText->antialiasing = ClientPrefs::globalAntialiasing;
  add(warnText);
}

void FlashingState::update(double elapsed) {
  if (!leftState) {
    // BACK is read first and passed on, so pressing both keys in one frame counts as BACK and
    // changes no setting.
    const bool back = controls().BACK();
    if (controls().ACCEPT() || back) answer(back);
  }
  MusicBeatState::update(elapsed);
}

void FlashingState::answer(bool back) {
  leftState = true;
  FlxTransitionableState::skipNextTransIn = true;
  FlxTransitionableState::skipNextTransOut = true;
  // The callbacks can fire after this screen is gone; an expired token then stops them from
  // switching states.
  std::weak_ptr<int> life = life_;
  auto toTitle = [life] {
    if (!life.expired()) MusicBeatState::switchState(std::make_shared<TitleState>());
  };
  if (!back) {
    ClientPrefs::flashing = false;
    ClientPrefs::saveSettings();
    textScreen::playSound("confirmMenu");
    // The title follows after 1 second of flicker and a further 0.5 second wait.
    kit::Flicker::flicker(warnText, 1, 0.1, false, true, [toTitle](kit::Flicker&) {
      kit::Timer::after(0.5, [toTitle](kit::Timer&) { toTitle(); });
    });
  } else {
    textScreen::playSound("cancelMenu");
    textScreen::fadeOut(warnText, 1, toTitle);
  }
}

KIT_REFLECT_CLASS(FlashingState, "FlashingState") {
  cls.base<MusicBeatState>();
  cls.staticVar("leftState", &FlashingState::leftState);
  cls.constructorOf<>();
}

}  // namespace brisko
