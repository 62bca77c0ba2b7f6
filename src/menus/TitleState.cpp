#include "menus/TitleState.h"

#include "core/CoolUtil.h"
#include "core/LoadingState.h"
#include "core/Paths.h"
#include "core/Song.h"
#include "core/WeekData.h"
#include "core/Highscore.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "kit/Text.h"
#include "menus/Alphabet.h"
#include "menus/StoryMenuState.h"
#include "play/PlayState.h"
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
  if (const kit::Value* done = kit::G::save().data.find("weekCompleted")) StoryMenuState::setWeekCompleted(*done);
  DiscordClient::initialize();
}

void TitleState::create() {
  lateStartUp();
  PlayState::isStoryMode = false;
  WeekData::reloadWeekFiles(false);
  for (size_t w = 0; w < WeekData::weeksList.size(); ++w) {
    auto it = WeekData::weeksLoaded.find(WeekData::weeksList[w]);
    if (it == WeekData::weeksLoaded.end() || !it->second) continue;
    for (const auto& row : it->second->songs) entries_.push_back({row.songName(), static_cast<int>(w)});
  }

  auto title = std::make_shared<Alphabet>(0, 120, "Brisko Ovrel", true);
  title->screenCenter(kit::Axes::X);
  add(title);
  songText_ = std::make_shared<Alphabet>(0, 330, "", true);
  add(songText_);
  auto hint = std::make_shared<kit::Text>(0, 600, 0, "LEFT / RIGHT: song     ENTER: play", 24);
  hint->setFont(Paths::fontPath("vcr.ttf"));
  hint->screenCenter(kit::Axes::X);
  add(hint);
  changeSelection(0);
  DiscordClient::changePresence("In the Menus");
}

void TitleState::changeSelection(int by) {
  if (entries_.empty()) {
    songText_->changeText("No songs");
    songText_->screenCenter(kit::Axes::X);
    return;
  }
  int n = static_cast<int>(entries_.size());
  selected_ = ((selected_ + by) % n + n) % n;
  songText_->changeText(entries_[static_cast<size_t>(selected_)].song);
  songText_->screenCenter(kit::Axes::X);
}

void TitleState::playSelected() {
  if (entries_.empty() || leaving_) return;
  const Entry& e = entries_[static_cast<size_t>(selected_)];
  PlayState::storyWeek = e.week;
  WeekData::setDirectoryFromWeek(WeekData::getCurrentWeek());
  // The default difficulty ("Normal") of the default list, as freeplay picks for a week without its own.
  CoolUtil::difficulties = CoolUtil::defaultDifficulties;
  int difficulty = 0;
  for (size_t i = 0; i < CoolUtil::difficulties.size(); ++i)
    if (CoolUtil::difficulties[i] == CoolUtil::defaultDifficulty) difficulty = static_cast<int>(i);
  PlayState::storyDifficulty = difficulty;
  std::string folder = Paths::songFolderName(e.song);
  std::string error;
  auto chart = Song::loadFromJson(folder + CoolUtil::getDifficultyFilePath(difficulty), folder, &error);
  if (!chart) {
    kit::logMessage("Cannot play \"" + e.song + "\": " + error);
    return;
  }
  leaving_ = true;
  PlayState::SONG = chart;
  PlayState::isStoryMode = false;
  LoadingState::loadAndSwitchState(std::make_shared<PlayState>());
}

void TitleState::update(double elapsed) {
  auto& controls = PlayerSettings::player1 ? *PlayerSettings::player1->controls : this->controls();
  if (!leaving_) {
    if (controls.UI_LEFT_P()) changeSelection(-1);
    if (controls.UI_RIGHT_P()) changeSelection(1);
    if (controls.ACCEPT()) playSelected();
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
