#include "menus/TitleState.h"

#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "core/WeekData.h"
#include "core/Highscore.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "kit/Text.h"
#include "menus/Alphabet.h"
#include "menus/StoryMenuState.h"
#include "menus/StoryMenuStateDemo.h"
#include "startup/ClientPrefs.h"
#include "startup/DiscordClient.h"
#include "startup/PlayerSettings.h"
#include "startup/WindowsAPI.h"

namespace brisko {

std::vector<int> TitleState::muteKeys{48};
std::vector<int> TitleState::volumeDownKeys{109, 189};
std::vector<int> TitleState::volumeUpKeys{107, 187};

void TitleState::lateStartUp() {
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  WeekData::loadTheFirstEnabledMod();
  HeaderCompilationBypass::darkMode();
  PlayerSettings::init();
  MusicBeatState::create();
  kit::G::save().bind("brisko", CoolUtil::getSavePath());
  ClientPrefs::loadPrefs();
  Highscore::load();
  StoryMenuStateDemo::loadUnlockeds();
  if (const kit::Value* done = kit::G::save().data.find("weekCompleted")) StoryMenuState::setWeekCompleted(*done);
  DiscordClient::initialize();
}

void TitleState::create() {
  lateStartUp();
  auto title = std::make_shared<Alphabet>(0, 120, "Brisko Ovrel", true);
  title->screenCenter(kit::Axes::X);
  add(title);
  auto hint = std::make_shared<kit::Text>(0, 600, 0, "ENTER: main menu", 24);
  hint->setFont(Paths::fontPath("vcr.ttf"));
  hint->screenCenter(kit::Axes::X);
  add(hint);
  auto& sound = kit::G::sound();
  if (!sound.music || !sound.music->playing())
    if (auto music = Paths::musicSound("freakyMenu")) sound.playMusic(music, 0);
  DiscordClient::changePresence("In the Menus");
}

void TitleState::update(double elapsed) {
  if (!leaving_ && controls().ACCEPT()) {
    leaving_ = true;
    MusicBeatState::switchState(Screens::make("MainMenuState"));
  }
  MusicBeatState::update(elapsed);
}

KIT_REFLECT_CLASS(TitleState, "TitleState") {
  cls.base<MusicBeatState>();
  cls.staticVar("muteKeys", &TitleState::muteKeys);
  cls.staticVar("volumeDownKeys", &TitleState::volumeDownKeys);
  cls.staticVar("volumeUpKeys", &TitleState::volumeUpKeys);
  cls.staticVar("isDebug", &TitleState::isDebug);
  cls.constructorOf<>();
}

}  // namespace brisko
