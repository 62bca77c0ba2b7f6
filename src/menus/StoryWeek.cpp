/*
 * Looks weeks up by their place in WeekData::weeksList and carries a chosen week from the menu
 * into play. prepareMenu comes first, because it reloads the list that the index lookups read.
 * useWeekDifficulties then replaces the shared CoolUtil::difficulties, over which stepDifficulty
 * wraps. To start a week, firstChart has to return a chart before handOver writes the PlayState
 * statics, and leaveForPlay switches the state a second later.
 */
#include "menus/StoryWeek.h"

#include <algorithm>
#include <cctype>

#include "core/CoolUtil.h"
#include "core/LoadingState.h"
#include "core/Paths.h"
#include "kit/Sprite.h"
#include "core/Song.h"
#include "core/WeekData.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Notice.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/Timer.h"
#include "menus/FreeplayState.h"
#include "menus/StoryMenuState.h"
#include "play/PlayState.h"

namespace brisko::story {

void prepareMenu(kit::State& screen, int& curWeek) {
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  PlayState::isStoryMode = true;
  WeekData::reloadWeekFiles(true);
  // Checked after the reload, since the new list may be shorter: index 6 with four weeks left
  // becomes 0. An empty list also gives 0, for which weekAt returns null.
  if (curWeek < 0 || static_cast<size_t>(curWeek) >= WeekData::weeksList.size()) curWeek = 0;
  screen.persistentUpdate = true;
  screen.persistentDraw = true;
}

std::shared_ptr<WeekData> weekAt(int index) {
  const auto& list = WeekData::weeksList;
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  // A listed name without a loaded entry gives null too, so an index inside the list still needs a
  // null check.
  auto it = WeekData::weeksLoaded.find(list[static_cast<size_t>(index)]);
  return it == WeekData::weeksLoaded.end() ? nullptr : it->second;
}

std::string weekNameAt(int index) {
  const auto& list = WeekData::weeksList;
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : std::string();
}

std::vector<std::string> playlistOf(const WeekData& week) {
  std::vector<std::string> out;
  out.reserve(week.songs.size());
  for (const auto& row : week.songs) out.push_back(row.songName());
  return out;
}

int indexIn(const std::vector<std::string>& list, const std::string& name) {
  auto it = std::find(list.begin(), list.end(), name);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::string upper(std::string s) {
  // std::toupper is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

namespace {
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

bool weekLocked(int index) {
  auto week = weekAt(index);
  if (!week || week->startUnlocked || week->weekBefore.empty()) return false;
  // find is used so that asking does not insert an entry; a week missing from the map counts as
  // not completed.
  auto it = StoryMenuState::weekCompleted.find(week->weekBefore);
  return it == StoryMenuState::weekCompleted.end() || !it->second;
}

int stepDifficulty(int current, int change) {
  const int count = static_cast<int>(CoolUtil::difficulties.size());
  int next = current + change;
  // With three entries, 0 - 1 wraps to 2 and 2 + 1 wraps to 0. Larger steps stop at the opposite
  // end instead of wrapping by remainder: 1 - 5 also gives 2.
  if (next < 0) next = std::max(0, count - 1);
  if (next >= count) next = 0;
  return next;
}

int useWeekDifficulties(const std::shared_ptr<WeekData>& week, const std::string& lastName) {
  CoolUtil::difficulties = CoolUtil::difficultiesFromText(week ? week->difficulties : "");
  // indexIn returns -1 for a missing name, which max turns into 0.
  int index = std::max(0, indexIn(CoolUtil::defaultDifficulties, CoolUtil::defaultDifficulty));
  if (int at = indexIn(CoolUtil::difficulties, lastName); at >= 0) index = at;
  return index;
}

bool openOverlay(kit::State& screen, const char* name, std::vector<kit::Value> args) {
  const kit::ClassInfo* cls = kit::Reflect::findClass(name);
  std::shared_ptr<kit::SubState> sub;
  if (cls && cls->canConstruct()) sub = kit::Reflect::create(cls, std::move(args)).as<kit::SubState>();
  if (!sub) {
    kit::logMessage(std::string("No overlay \"") + name + "\" yet: nothing opens");
    return false;
  }
  // Turned off only once the overlay exists, so a failed lookup leaves the screen updating.
  screen.persistentUpdate = false;
  screen.openSubState(sub);
  return true;
}

std::shared_ptr<SongChart> firstChart(int index, int difficulty) {
  auto week = weekAt(index);
  if (!week) return nullptr;
  const std::vector<std::string> playlist = playlistOf(*week);
  // This reason is the one reported for an empty playlist, where no load is attempted.
  std::string error = "the week has no songs";
  std::shared_ptr<SongChart> chart;
  if (!playlist.empty()) {
    const std::string first = lower(playlist.front());
    chart = Song::loadFromJson(first + CoolUtil::getDifficultyFilePath(difficulty), first, &error);
  }
  if (!chart) {
    playSound("cancelMenu");
    kit::notice("Cannot start \"" + (week->storyName.empty() ? weekNameAt(index) : week->storyName) + "\": " + error);
  }
  return chart;
}

void handOver(const WeekData& week, int difficulty, std::shared_ptr<SongChart> chart) {
  PlayState::storyPlaylist = playlistOf(week);
  PlayState::isStoryMode = true;
  PlayState::storyDifficulty = difficulty;
  PlayState::SONG = std::move(chart);
  PlayState::campaignScore = 0;
  PlayState::campaignMisses = 0;
}

std::shared_ptr<kit::Timer> leaveForPlay(std::weak_ptr<int> life) {
  return kit::Timer::after(1.0, [life](kit::Timer&) {
    // The timer holds only a weak reference, so it does not keep the menu alive; if the menu is
    // gone within the second, no switch happens.
    if (life.expired()) return;
    kit::G::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), true));
    FreeplayState::destroyFreeplayVocals();
  });
}

std::shared_ptr<kit::Sprite> picture(double x, double y, const std::string& key) {
  auto s = std::make_shared<kit::Sprite>(x, y);
  // The sprite is returned even without its picture, so callers get a non-null pointer.
  if (auto g = Paths::returnGraphic(key)) s->loadGraphic(g);
  return s;
}

std::shared_ptr<kit::Sprite> atlas(double x, double y, const std::string& key) {
  auto s = std::make_shared<kit::Sprite>(x, y);
  if (auto frames = Paths::sparrowFrames(key)) s->setFrames(frames);
  return s;
}

}  // namespace brisko::story
