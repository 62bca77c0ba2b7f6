/*
 * Builds the notice over a black backdrop; the first accept or back press opens the releases page,
 * fades the text and switches to the main menu when the fade ends.
 */
#include "menus/OutdatedState.h"

#include "core/CoolUtil.h"
#include "core/Screens.h"
#include "kit/Reflect.h"
#include "kit/Text.h"
#include "menus/MainMenuState.h"
#include "menus/TextScreen.h"
#include "menus/TitleState.h"
#include "startup/Controls.h"

namespace brisko {

std::string OutdatedState::noticeText() {
  return textScreen::joinLines({"Sup bro, looks like you're running an   ",
                                "outdated version of Vexto Engine (" + MainMenuState::vextoEngineVersion + "),",
                                "please update to " + TitleState::updateVersion + "!", "",
                                "Thank you for using the Engine!"});
}

void OutdatedState::create() {
  MusicBeatState::create();
  add(textScreen::blackBackdrop());
  txt = textScreen::centredNotice(noticeText(), "VCR OSD Mono");
  add(txt);
}

void OutdatedState::update(double elapsed) {
  if (!leftState && (controls().ACCEPT() || controls().BACK())) {
    // Set before the rest, so that further presses during the fade open no second page and start
    // no second fade.
    leftState = true;
    CoolUtil::browserLoad(releasesPage);
    textScreen::playSound("cancelMenu");
    // The fade can end after this state is gone: the weak handle then reads expired and no switch
    // is made.
    std::weak_ptr<int> life = life_;
    textScreen::fadeOut(txt, 1, [life] {
      if (!life.expired()) MusicBeatState::switchState(Screens::make("MainMenuState"));
    });
  }
  MusicBeatState::update(elapsed);
}

KIT_REFLECT_CLASS(OutdatedState, "OutdatedState") {
  cls.base<MusicBeatState>();
  cls.staticVar("leftState", &OutdatedState::leftState);
  cls.constructorOf<>();
}

}  // namespace brisko
