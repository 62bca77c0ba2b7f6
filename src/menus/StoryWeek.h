#pragma once
// What both story menus share about the weeks of the story mode: the week at an index of the
// catalogue, its playlist, the lock by its file against the week-completed map, the difficulty list
// of the current week and the start of a week (the first chart loaded before anything changes, a
// refusal with its reason on the notice line, the hand-over to play one second later).
#include <memory>
#include <string>
#include <vector>

#include "kit/Reflect.h"
#include "kit/State.h"
#include "kit/Value.h"
#include "core/CoolUtil.h"

namespace kit {
class Sprite;
class Timer;
}

namespace brisko {

struct SongChart;
class WeekData;

namespace story {

// The start of a story menu's create: caches cleared, story mode on, the story weeks reloaded,
// `curWeek` brought back inside the list, the screen kept updating and drawing under overlays.
void prepareMenu(kit::State& screen, int& curWeek);

// The week at `index` of WeekData::weeksList, from WeekData::weeksLoaded; null outside the list.
std::shared_ptr<WeekData> weekAt(int index);
// Its name; "" outside the list.
std::string weekNameAt(int index);
// The first element of each of the week's songs, in order.
std::vector<std::string> playlistOf(const WeekData& week);
int indexIn(const std::vector<std::string>& list, const std::string& name);
std::string upper(std::string s);

// The week does not start unlocked, names a week before it, and that week is not completed. False
// for an index outside the list.
bool weekLocked(int index);

// CoolUtil::difficulties from the week's `difficulties` text (the defaults when it names none);
// returns the index to select: the default difficulty's index in the default list, or the index of
// `lastName` when the week lists it.
int useWeekDifficulties(const std::shared_ptr<WeekData>& week, const std::string& lastName);
// The difficulty index `change` steps from `current`, wrapping over CoolUtil::difficulties (0 when
// the list is empty).
int stepDifficulty(int current, int change);

// A menu sound ("scrollMenu", "confirmMenu", "cancelMenu").
using brisko::playSound;

// Opens the overlay registered under `name` over the screen (its persistentUpdate turned off), or
// logs one line when there is none yet. True when it opened.
bool openOverlay(kit::State& screen, const char* name, std::vector<kit::Value> args);

// The first chart of week `index` at `difficulty`: null with "cancelMenu" and the reason on the
// notice line when it cannot be loaded (nothing else changes).
std::shared_ptr<SongChart> firstChart(int index, int difficulty);
// The play statics for the week: playlist, story mode, difficulty, chart, campaign score and misses.
void handOver(const WeekData& week, int difficulty, std::shared_ptr<SongChart> chart);
// One second later: the play screen (through the loading screen when it must load, the menu music
// stopped) and the freeplay preview ended, unless `life` expired first.
std::shared_ptr<kit::Timer> leaveForPlay(std::weak_ptr<int> life);

// A whole-number argument of a call by name, `def` when absent or no number.
inline int intArg(const std::vector<kit::Value>& a, size_t i, int def = 0) {
  return i < a.size() && a[i].isNumber() ? static_cast<int>(a[i].asInt()) : def;
}

// The operations both story menus offer by name: create, update, closeSubState, changeWeek,
// changeDifficulty, selectWeek, updateText, updateScoreText and weekIsLocked.
template <class S>
void registerMenuMethods(kit::ClassBuilder<S>& cls) {
  using Args = std::vector<kit::Value>;
  cls.method("create", [](S& s, Args&) { s.create(); });
  cls.method("update", [](S& s, Args& a) { s.update(!a.empty() && a[0].isNumber() ? a[0].asNumber() : 0); });
  cls.method("closeSubState", [](S& s, Args&) { s.closeSubState(); });
  cls.method("changeWeek", [](S& s, Args& a) { s.changeWeek(intArg(a, 0)); });
  cls.method("changeDifficulty", [](S& s, Args& a) { s.changeDifficulty(intArg(a, 0)); });
  cls.method("selectWeek", [](S& s, Args&) { s.selectWeek(); });
  cls.method("updateText", [](S& s, Args&) { s.updateText(); });
  cls.method("updateScoreText", [](S& s, Args&) { s.updateScoreText(); });
  cls.method("weekIsLocked", [](S& s, Args& a) { return s.weekIsLocked(intArg(a, 0, -1)); });
}

// A sprite at (x, y) showing the picture `key`, or the sparrow sheet `key` (nothing shown when the
// content lacks it).
std::shared_ptr<kit::Sprite> picture(double x, double y, const std::string& key);
std::shared_ptr<kit::Sprite> atlas(double x, double y, const std::string& key);

}  // namespace story
}  // namespace brisko
