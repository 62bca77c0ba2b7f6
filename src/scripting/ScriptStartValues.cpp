/*
 * Reads the song chart, the conductor, the preferences and the running game screen, and passes
 * what it finds to the caller's callback as name and value pairs. It keeps nothing between calls,
 * so the pairs show the game as it stood at the moment of the call. Facts of the chart become null
 * without a chart, while numbers of the game screen fall back to constants. The host decides which
 * of the few host-specific names are passed and how the bot's flag is spelled.
 */
#include "scripting/ScriptStartValues.h"

#include <cctype>
#include <memory>
#include <optional>
#include <vector>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/WeekData.h"
#include "kit/G.h"
#include "menus/MainMenuState.h"
#include "play/PlayState.h"
#include "scripting/BriskoLua.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {

// Narrows the range [b, e) from both ends, so a text of nothing but whitespace ends with b equal
// to e and gives "". The cast matters because isspace is undefined for negative char values.
std::string trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// The sign is tested before the cast, since -1 as a size_t would be a huge number. With three
// entries, index 2 gives the last one, while 3 and -1 give null.
kit::Value entryOrNull(const std::vector<std::string>& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return {};
  return kit::Value(list[static_cast<size_t>(index)]);
}

kit::Value textOrNull(const std::optional<std::string>& s) { return s ? kit::Value(*s) : kit::Value(); }

}  // namespace

void copyScriptStartValues(ScriptHost host, const PlayState* play,
                           const std::function<void(const std::string&, const kit::Value&)>& set) {
  const bool lua = host == ScriptHost::Lua;
  // Holding a shared_ptr of its own keeps the chart alive until the last chart value has been
  // passed.
  const std::shared_ptr<SongChart> chart = PlayState::SONG;
  set("curBpm", Conductor::bpm);
  set("bpm", chart ? kit::Value(chart->bpm) : kit::Value());
  set("scrollSpeed", chart ? kit::Value(chart->speed) : kit::Value());
  set("crochet", Conductor::crochet);
  set("stepCrochet", Conductor::stepCrochet);
  {
    // Without loaded music the length is 0.0, not null, so scripts can calculate with it at once.
    auto& music = kit::G::sound().music;
    set("songLength", music ? music->length() : 0.0);
  }
  set("songName", chart ? textOrNull(chart->song) : kit::Value());
  set("startedCountdown", false);
  set("isStoryMode", PlayState::isStoryMode);
  set("difficulty", PlayState::storyDifficulty);
  set("difficultyName", entryOrNull(CoolUtil::difficulties, PlayState::storyDifficulty));
  set("weekRaw", PlayState::storyWeek);
  set("week", entryOrNull(WeekData::weeksList, PlayState::storyWeek));
  set("seenCutscene", PlayState::seenCutscene);
  if (lua) {
    // The sandbox's word on the libraries it left out.
    set("require", false);
    set("os", false);
  }
  set("cameraX", 0);
  set("cameraY", 0);
  set("screenWidth", kit::G::width);
  set("screenHeight", kit::G::height);
  set("curBeat", 0);
  set("curStep", 0);
  if (!lua) {
    set("curDecBeat", 0);
    set("curDecStep", 0);
  }
  // These counters start at 0 whatever the running game has reached; nothing is read from `play`
  // here.
  for (const char* counter : {"score", "misses", "hits", "rating"}) set(counter, 0);
  set("ratingName", "");
  set("ratingFC", "");
  if (lua) set("version", trimmed(MainMenuState::vextoEngineVersion));
  for (const char* flag : {"inGameOver", "mustHitSection", "altAnim", "gfSection"}) set(flag, false);
  set("healthGainMult", play ? kit::Value(play->healthGain) : kit::Value(1.0));
  set("healthLossMult", play ? kit::Value(play->healthLoss) : kit::Value(1.0));
  set("instakillOnMiss", play ? play->instakillOnMiss : false);
  // Lua scripts have always read the bot's flag as "botPlay", song scripts as "botplay".
  set(lua ? "botPlay" : "botplay", play ? play->cpuControlled : false);
  set("practice", play ? play->practiceMode : false);
  if (!lua) set("noteScale", ClientPrefs::noteScale);
  // Passes sixteen names, grouped by digit: defaultPlayerStrumX0 to defaultOpponentStrumY0 come
  // first, then the four ending in 1, and so on up to 3.
  for (int i = 0; i < 4; ++i) {
    const std::string digit = std::to_string(i);
    for (const char* row : {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX", "defaultOpponentStrumY"})
      set(row + digit, 0);
  }
  set("defaultBoyfriendX", play ? play->BF_X : 0.0);
  set("defaultBoyfriendY", play ? play->BF_Y : 0.0);
  set("defaultOpponentX", play ? play->DAD_X : 0.0);
  set("defaultOpponentY", play ? play->DAD_Y : 0.0);
  set("defaultGirlfriendX", play ? play->GF_X : 0.0);
  set("defaultGirlfriendY", play ? play->GF_Y : 0.0);
  set("boyfriendName", chart ? textOrNull(chart->player1) : kit::Value());
  set("dadName", chart ? textOrNull(chart->player2) : kit::Value());
  set("gfName", chart ? textOrNull(chart->gfVersion) : kit::Value());
  set("downscroll", ClientPrefs::downScroll);
  set("middlescroll", ClientPrefs::middleScroll);
  set("framerate", ClientPrefs::framerate);
  set("ghostTapping", ClientPrefs::ghostTapping);
  set("hideHud", ClientPrefs::hideHud);
  set("timeBarType", ClientPrefs::timeBarType);
  set("scoreZoom", ClientPrefs::scoreZoom);
  set("cameraZoomOnBeat", ClientPrefs::camZooms);
  set("flashingLights", ClientPrefs::flashing);
  set("noteOffset", ClientPrefs::noteOffset);
  set("healthBarAlpha", ClientPrefs::healthBarAlpha);
  set("noResetButton", ClientPrefs::noReset);
  set("lowQuality", ClientPrefs::lowQuality);
  set("buildTarget", BriskoLua::buildTarget());
}

}  // namespace brisko
