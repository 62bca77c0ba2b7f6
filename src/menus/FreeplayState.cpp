#include "menus/FreeplayState.h"

#include "core/CoolUtil.h"
#include "core/LoadingState.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "core/Song.h"
#include "core/WeekData.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/Text.h"
#include "kit/Keyboard.h"
#include "menus/Alphabet.h"
#include "overlays/GameplayChangersSubstate.h"
#include "overlays/ResetScoreSubState.h"
#include "play/PlayState.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"

namespace brisko {

std::shared_ptr<kit::Sound> FreeplayState::vocals;

void FreeplayState::destroyFreeplayVocals() {
  if (auto v = vocals) {
    vocals = nullptr;
    v->stop();
    v->destroy();
    kit::G::sound().list.remove(v, true);
  }
  vocals = nullptr;
}

void FreeplayState::create() {
  PlayState::isStoryMode = false;
  WeekData::reloadWeekFiles(false);
  for (size_t w = 0; w < WeekData::weeksList.size(); ++w) {
    auto it = WeekData::weeksLoaded.find(WeekData::weeksList[w]);
    if (it == WeekData::weeksLoaded.end() || !it->second) continue;
    for (const auto& row : it->second->songs) entries_.push_back({row.songName(), static_cast<int>(w), row.character()});
  }

  auto title = std::make_shared<Alphabet>(0, 120, "Freeplay", true);
  title->screenCenter(kit::Axes::X);
  add(title);
  songText_ = std::make_shared<Alphabet>(0, 330, "", true);
  add(songText_);
  auto hint = std::make_shared<kit::Text>(0, 600, 0, "LEFT/RIGHT: song  ENTER: play  CTRL: modifiers  R: reset score  ESC: back", 24);
  hint->setFont(Paths::fontPath("vcr.ttf"));
  hint->screenCenter(kit::Axes::X);
  add(hint);
  changeSelection(0);
  DiscordClient::changePresence("In the Menus");
  MusicBeatState::create();
}

void FreeplayState::changeSelection(int by) {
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

int FreeplayState::useDefaultDifficulty() {
  // The default difficulty ("Normal") of the default list, as for a week without its own.
  CoolUtil::difficulties = CoolUtil::defaultDifficulties;
  int difficulty = 0;
  for (size_t i = 0; i < CoolUtil::difficulties.size(); ++i)
    if (CoolUtil::difficulties[i] == CoolUtil::defaultDifficulty) difficulty = static_cast<int>(i);
  return difficulty;
}

void FreeplayState::playSelected() {
  if (entries_.empty() || leaving_) return;
  const Entry& e = entries_[static_cast<size_t>(selected_)];
  PlayState::storyWeek = e.week;
  WeekData::setDirectoryFromWeek(WeekData::getCurrentWeek());
  const int difficulty = useDefaultDifficulty();
  std::string folder = Paths::songFolderName(e.song);
  std::string error;
  auto chart = Song::loadFromJson(folder + CoolUtil::getDifficultyFilePath(difficulty), folder, &error);
  if (!chart) {
    kit::logMessage("Cannot play \"" + e.song + "\": " + error);
    return;
  }
  leaving_ = true;
  PlayState::storyDifficulty = difficulty;
  PlayState::SONG = chart;
  PlayState::isStoryMode = false;
  LoadingState::loadAndSwitchState(std::make_shared<PlayState>());
}

void FreeplayState::update(double elapsed) {
  if (auto& music = kit::G::sound().music)
    if (music->volume() < 0.7) music->setVolume(music->volume() + 0.5 * elapsed);
  Controls& c = controls();
  if (!leaving_) {
    if (c.UI_LEFT_P()) changeSelection(-1);
    if (c.UI_RIGHT_P()) changeSelection(1);
    if (c.BACK()) {
      leaving_ = true;
      if (auto cancel = Paths::sound("cancelMenu")) kit::G::sound().play(cancel);
      MusicBeatState::switchState(Screens::make("MainMenuState"));
    } else if (kit::G::keys().justPressed(kit::Key::CONTROL)) {
      persistentUpdate = false;
      openSubState(std::make_shared<GameplayChangersSubstate>());
    } else if (c.RESET() && !entries_.empty()) {
      persistentUpdate = false;
      const Entry& e = entries_[static_cast<size_t>(selected_)];
      openSubState(std::make_shared<ResetScoreSubState>(e.song, useDefaultDifficulty(), e.character));
    } else if (c.ACCEPT()) {
      playSelected();
    }
  }
  MusicBeatState::update(elapsed);
}

KIT_REFLECT_CLASS(FreeplayState, "FreeplayState") {
  cls.base<MusicBeatState>();
  cls.staticField("vocals", [] { return FreeplayState::vocals; }, nullptr);
  cls.staticMethod("destroyFreeplayVocals", [](std::vector<kit::Value>&) {
    FreeplayState::destroyFreeplayVocals();
    return kit::Value();
  });
  cls.method("changeSelection", [](FreeplayState& f, int by) { f.changeSelection(by); });
  cls.constructorOf<>();
}

}  // namespace brisko
