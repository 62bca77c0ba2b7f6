// End of the song and death: the wait for the note offset after the music, the charge for notes
// left unplayed, the score save, and the way out (the chart editor, the next song of a story week,
// the end of a week with its saves and unlocks, freeplay); the death check and the game-over
// overlay; the chart editor key.
//
// Every way out names its screen (the story menu, the ending, freeplay, the chart editor) and is
// made through the screen lookup, which leads to the main menu while a screen is not in the game.
#include <cmath>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/CustomFadeTransition.h"
#include "core/Highscore.h"
#include "core/LoadingState.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "core/Song.h"
#include "core/WeekData.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "kit/Timer.h"
#include "menus/StoryMenuState.h"
#include "menus/StoryMenuStateDemo.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/DiscordClient.h"

namespace brisko {

std::function<std::shared_ptr<kit::SubState>(double, double, double, double)> PlayState::makeGameOver;

namespace {

// The song (path name) after which the screen goes dark before the next story song; the name is
// content, and the built-in songs have none.
constexpr std::string_view kBlackoutSong = "";

// The story week whose end may open the ending screen.
constexpr int kEndingWeek = 3;

// The screens the end of a song leads to, and the editors.
constexpr const char* kStoryMenu = "StoryMenuStateDemo";
constexpr const char* kEnding = "End";
constexpr const char* kFreeplay = "FreeplayState";
constexpr const char* kChartEditor = "editors.ChartingState";
constexpr const char* kCharacterEditor = "editors.CharacterEditorState";

std::shared_ptr<kit::State> storyMenuScreen() { return Screens::make(kStoryMenu); }
std::shared_ptr<kit::State> endingScreen() { return Screens::make(kEnding); }
std::shared_ptr<kit::State> freeplayScreen() { return Screens::make(kFreeplay); }

void playMenuMusic() {
  if (auto music = Paths::musicSound("freakyMenu")) kit::G::sound().playMusic(music);
}

// A gameplay modifier flag; a missing key (or one of another kind) is off.
bool modifierOn(const char* key) {
  const kit::Value* v = ClientPrefs::gameplaySettings.find(key);
  return v && v->isBool() && v->asBool();
}

std::string songName() { return PlayState::SONG && PlayState::SONG->song ? *PlayState::SONG->song : std::string(); }

}  // namespace

void PlayState::finishSong() {
  // The finishing action is the end of the song.
  updateTime = false;
  if (auto& music = kit::G::sound().music) music->setVolume(0);
  if (vocals) {
    vocals->setVolume(0);
    vocals->pause();
  }
  if (ClientPrefs::noteOffset < 1) {
    endSong();
    return;
  }
  std::weak_ptr<kit::Basic> self = weak_from_this();
  finishTimer = kit::Timer::after(ClientPrefs::noteOffset / 1000.0, [self](kit::Timer&) {
    if (auto s = self.lock()) static_cast<PlayState&>(*s).endSong();
  });
}

void PlayState::endSong() {
  // Notes left before the end cost health, whoever's they are; that can kill.
  if (!startingSong) {
    const double limit = songLength - Conductor::safeZoneOffset;
    long long left = 0;
    if (notes)
      for (const auto& n : notes->members)
        if (n && n->exists && n->strumTime < limit) ++left;
    for (const auto& n : unspawnNotes)
      if (n && n->strumTime < limit) ++left;
    if (left > 0) healthChange(-(0.05 * healthLoss) * static_cast<double>(left));
    if (doDeathCheck()) return;
  }

  for (kit::Sprite* s : {static_cast<kit::Sprite*>(timeBarBG.get()), static_cast<kit::Sprite*>(timeBar.get()),
                         static_cast<kit::Sprite*>(timeTxt.get())})
    if (s) s->visible = false;
  canPause = false;
  endingSong = true;
  camZooming = false;
  inCutscene = false;
  updateTime = false;
  deathCounter = 0;
  seenCutscene = false;

  callOnHScript("onEndSong", {});
  if (isStopResult(callOnLuas("onEndSong", {})) || transitioning) return;

  if (SONG && SONG->validScore) {
    const double accuracy = std::isnan(ratingPercent) ? 0 : ratingPercent;
    Highscore::saveScore(songName(), songScore, storyDifficulty, accuracy);
  }

  if (chartingMode) {
    openChartEditor();
    return;
  }

  auto& sound = kit::G::sound();
  if (isStoryMode) {
    // A script may have brought the counts to the ends of the int range: the sums stop there.
    campaignScore = kit::math::addClamped(campaignScore, songScore);
    campaignMisses = kit::math::addClamped(campaignMisses, songMisses);
    if (!storyPlaylist.empty()) storyPlaylist.erase(storyPlaylist.begin());

    std::shared_ptr<SongChart> next;
    if (!storyPlaylist.empty()) {
      std::string error;
      const std::string& nextName = storyPlaylist.front();
      next = Song::loadFromJson(nextName + CoolUtil::getDifficultyFilePath(storyDifficulty), nextName, &error);
      if (!next) kit::logMessage("The next song of the week, \"" + nextName + "\", cannot be played: " + error);
    }

    if (next) {
      // The next song of the week, without the fade, the camera carried over.
      const bool blackout = !kBlackoutSong.empty() && Paths::songFolderName(songName()) == kBlackoutSong;
      if (blackout) {
        const double zoom = camGame ? camGame->zoom() : 1;
        auto black = std::make_shared<kit::Sprite>(-kit::G::width * zoom, -kit::G::height * zoom);
        black->makeGraphic(kit::G::width * 3, kit::G::height * 3, 0xFF000000);
        black->scrollFactor.set(0, 0);
        add(black);
        if (camHUD) camHUD->visible = false;
        if (auto off = Paths::sound("Lights_Shut_off")) sound.play(off);
      }
      FlxTransitionableState::skipNextTransIn = true;
      FlxTransitionableState::skipNextTransOut = true;
      prevCamFollow = camFollow;
      prevCamFollowPos = camFollowPos;
      SONG = next;
      if (sound.music) sound.music->stop();

      auto goOn = [] {
        cancelMusicFadeTween();
        MusicBeatState::switchState(LoadingState::getNextState(std::make_shared<PlayState>()));
      };
      if (blackout)
        kit::Timer::after(1.5, [goOn](kit::Timer&) { goOn(); });
      else
        goOn();
    } else if (storyPlaylist.empty()) {
      // The end of the week.
      playMenuMusic();
      cancelMusicFadeTween();
      if (FlxTransitionableState::skipNextTransIn) CustomFadeTransition::nextCamera = nullptr;
      kit::Save& save = Highscore::save();
      const bool sawEnding = save.data.get("sawThisShit").asBool();
      MusicBeatState::switchState(storyWeek == kEndingWeek && !sawEnding ? endingScreen() : storyMenuScreen());

      if (!modifierOn("practice") && !modifierOn("botplay")) {
        const auto& weeks = WeekData::weeksList;
        const bool known = storyWeek >= 0 && static_cast<size_t>(storyWeek) < weeks.size();
        if (known) {
          const std::string& week = weeks[static_cast<size_t>(storyWeek)];
          StoryMenuState::weekCompleted[week] = true;
          if (SONG && SONG->validScore) Highscore::saveWeekScore(week, campaignScore, storyDifficulty);
        }
        if (storyWeek != kEndingWeek) StoryMenuStateDemo::setFlag(StoryMenuStateDemo::unlockedThis, storyWeek + 1LL, true);
        if (!save.data.isMap()) save.data = kit::Value::map();
        save.data.set("weekCompleted", StoryMenuState::weekCompletedValue());
        StoryMenuStateDemo::saveUnlockeds();
      }
      changedDifficulty = false;
    } else {
      // The next song's chart is missing: back to the menu, the week left unfinished.
      cancelMusicFadeTween();
      if (FlxTransitionableState::skipNextTransIn) CustomFadeTransition::nextCamera = nullptr;
      MusicBeatState::switchState(storyMenuScreen());
      playMenuMusic();
      changedDifficulty = false;
    }
  } else {
    cancelMusicFadeTween();
    if (FlxTransitionableState::skipNextTransIn) CustomFadeTransition::nextCamera = nullptr;
    MusicBeatState::switchState(freeplayScreen());
    playMenuMusic();
    changedDifficulty = false;
  }
  transitioning = true;
}

void PlayState::exitToMenu() {
  cancelMusicFadeTween();
  CustomFadeTransition::nextCamera = FlxTransitionableState::skipNextTransIn ? nullptr : camOther;
  MusicBeatState::switchState(isStoryMode ? storyMenuScreen() : freeplayScreen());
  playMenuMusic();
  changedDifficulty = false;
  chartingMode = false;
  transitioning = true;
}

bool PlayState::doDeathCheck(bool skipHealthCheck) {
  const bool dies = ((skipHealthCheck && instakillOnMiss) || (health <= 0 && canDie)) && !practiceMode && !isDead;
  if (!dies) return false;

  callOnHScript("onGameOver", {});
  if (isStopResult(callOnLuas("onGameOver", {}))) return false;

  if (boyfriend) boyfriend->stunned = true;
  ++deathCounter;
  paused = true;
  persistentUpdate = false;
  persistentDraw = false;
  if (vocals) vocals->stop();
  if (auto& music = kit::G::sound().music) music->stop();

  double x = 0, y = 0;
  if (boyfriend) {
    const kit::Point at = boyfriend->getScreenPosition();
    const auto& pos = boyfriend->positionArray;
    x = at.x - (pos.size() > 0 ? pos[0] : 0);
    y = at.y - (pos.size() > 1 ? pos[1] : 0);
  }
  openGameOver(x, y, camFollowPos ? camFollowPos->x : 0, camFollowPos ? camFollowPos->y : 0);

  // The scripts' tweens and timers go on under the overlay (opening it while paused froze them).
  for (auto& [tag, tween] : modchartTweens)
    if (tween) tween->active = true;
  for (auto& [tag, timer] : modchartTimers)
    if (timer) timer->active = true;

  std::optional<std::string> image;
  if (iconP2) image = iconP2->getCharacter();
  DiscordClient::changePresence("Game Over - " + detailsText, songName() + " (" + storyDifficultyText + ")", image);

  isDead = true;
  return true;
}

void PlayState::openGameOver(double x, double y, double camX, double camY) {
  if (!makeGameOver) return;
  if (auto overlay = makeGameOver(x, y, camX, camY)) openSubState(overlay);
}

void PlayState::openChartEditor() {
  persistentUpdate = false;
  paused = true;
  cancelMusicFadeTween();
  // Without the editor the player lands on the main menu, and nothing meant for the editor stays set.
  const bool editor = Screens::has(kChartEditor);
  MusicBeatState::switchState(Screens::make(kChartEditor));
  chartingMode = editor;
  if (!editor) return;
  DiscordClient::changePresence("Chart Editor", std::nullopt, std::nullopt, true);
}

void PlayState::openCharacterEditor() {
  persistentUpdate = false;
  paused = true;
  cancelMusicFadeTween();
  const std::string opponent = SONG && SONG->player2 ? *SONG->player2 : std::string();
  MusicBeatState::switchState(Screens::make(kCharacterEditor, {kit::Value(opponent), kit::Value(true)}));
}

}  // namespace brisko
