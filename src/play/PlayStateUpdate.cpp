// The frame update: script frame hooks, stage work, camera easing, the rolling score, pause and
// editor keys, the health icons, the song clock and time text, zoom easing, spawning notes shortly
// before they are due and moving every spawned note toward its receptor, auto-hits, hold clipping,
// late misses, and the developer keys.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/Conductor.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "menus/TitleState.h"
#include "play/NoteLanes.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"

namespace brisko {

namespace {

// Hook and global names, made once (the frame passes them every frame).
const std::string kOnUpdate = "onUpdate";
const std::string kOnUpdatePost = "onUpdatePost";
const std::string kOnPause = "onPause";
const std::string kCurDecStep = "curDecStep";
const std::string kCurDecBeat = "curDecBeat";
const std::string kCameraX = "cameraX";
const std::string kCameraY = "cameraY";
const std::string kBotPlay = "botPlay";

// The judgement text's first word, by `lastJudgement`.
constexpr std::string_view kJudgementTexts[] = {"SHIT", "BAD", "GOOD!", "SICK!!", "MISS...", "GOOD JOB!!"};

// Spawned notes are taken this far (ms) ahead of their time; further for slow scrolling.
constexpr double kSpawnHorizon = 3000;

constexpr double kPi = 3.14159265358979323846;

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Rounds halves up.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

bool startsWith(const std::string& s, std::string_view head) { return s.compare(0, head.size(), head) == 0; }
bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
const std::string& animName(const kit::Sprite& sprite) {
  static const std::string none;
  const kit::Animation* a = sprite.animation.curAnim();
  return a ? a->name : none;
}

void appendInt(std::string& out, long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Whole seconds as minutes, ":" and two-digit seconds ("1:05").
std::string minutesSeconds(double seconds) {
  double whole = std::floor(seconds);
  if (!(whole > 0)) whole = 0;  // NaN too
  const long long s = static_cast<long long>(std::min(whole, 1e12));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
  return buf;
}

// One argument list for the frame hooks, reused from frame to frame.
std::vector<kit::Value>& elapsedArgs(double elapsed) {
  static std::vector<kit::Value> args(1);
  args.resize(1);
  args[0] = kit::Value(elapsed);
  return args;
}

// The per-note step of the frame for one living spawned note.
void updateNote(PlayState& p, const std::shared_ptr<Note>& note, double beatMs) {
  Note& n = *note;
  StrumNote* strum = lanes::receptorOf(n, p.playerStrums.get(), p.opponentStrums.get());
  const double songPos = Conductor::songPosition;

  // 1-6. Distance to the receptor and the copies of its place, angle and alpha.
  if (strum) {
    const double bpm = PlayState::SONG ? PlayState::SONG->bpm : Conductor::bpm;
    lanes::followReceptor(n, *strum, songPos, p.songSpeed, beatMs, bpm);
  }

  // 7-8. The opponent's notes hit themselves; in auto-play the player's do too.
  if (!n.mustPress && n.wasGoodHit && !n.hitByOpponent && !n.ignoreNote) p.opponentNoteHit(note);
  if (n.mustPress && p.cpuControlled) {
    if (n.isSustainNote) {
      if (n.canBeHit) p.goodNoteHit(note);
    } else if (songPos >= n.strumTime) {
      p.goodNoteHit(note);
    }
  }
  if (!n.exists) return;  // a hit took it away

  // 9. A held piece is cut at the receptor's centre.
  if (strum) lanes::clipAtReceptor(n, *strum);

  // 10. Past its time by the removal delay: a late player note is a miss, and the note goes.
  if (songPos > p.noteKillOffset + n.strumTime) {
    if (n.mustPress && !p.cpuControlled && !n.ignoreNote && !p.endingSong && (n.tooLate || !n.wasGoodHit))
      p.noteMiss(note);
    n.active = false;
    n.visible = false;
    n.kill();
    p.notes->remove(note, true);
    n.destroy();
  }
}

}  // namespace

void PlayState::update(double elapsed) {
  auto& keys = kit::Keyboard::instance();

  // 1-2. The scripts' frame hook, the stage's per-frame function.
  callOnLuas(kOnUpdate, elapsedArgs(elapsed));
  callOnHScript(kOnUpdate, elapsedArgs(elapsed));
  stageElapsed = elapsed;
  if (onUpdateCase) onUpdateCase(elapsed);

  // 3. The stage's own moving parts.
  updateStage(elapsed);

  // 4. The camera eases toward its target; the player's idle time.
  if (!inCutscene) {
    if (camFollow && camFollowPos) {
      const double f = clamp01(elapsed * 2.4 * cameraSpeed);
      camFollowPos->setPosition(camFollowPos->x + (camFollow->x - camFollowPos->x) * f,
                                camFollowPos->y + (camFollow->y - camFollowPos->y) * f);
    }
    if (!startingSong && !endingSong && boyfriend && startsWith(animName(*boyfriend), "idle")) {
      boyfriendIdleTime += elapsed;
      if (boyfriendIdleTime >= 0.15) boyfriendIdled = true;
    } else {
      boyfriendIdleTime = 0;
    }
  }

  // 5. The tracks play at the song's pitch.
  auto& music = kit::G::sound().music;
  if (music && music->playing() && music->pitch() != songPitch) music->setPitch(songPitch);
  if (vocals && vocals->playing() && vocals->pitch() != songPitch) vocals->setPitch(songPitch);

  // 6-7. Steps, beats and sections; every member's own update.
  MusicBeatState::update(elapsed);
  setOnLuas(kCurDecStep, curDecStep);
  setOnLuas(kCurDecBeat, curDecBeat);

  // 8. The rolling score and the judgement text.
  if (!notes || notes->countLiving() <= 0) vScoreTarget = songScore;
  {
    const double gap = static_cast<double>(vScoreTarget) - visibleScore;
    const double step = std::max(10.0, roundHalfUp(gap / 20 * elapsed * 60));
    if (visibleScore < vScoreTarget) {
      visibleScore = static_cast<int>(std::min<double>(visibleScore + step, 2147483647.0));
      if (visibleScore < static_cast<double>(vScoreTarget) - 30000) visibleScore = vScoreTarget - 30000;
    } else if (visibleScore > vScoreTarget) {
      visibleScore = vScoreTarget;
    }
  }
  if (comboTxt) {
    static std::string line;
    line.clear();
    if (lastJudgement >= 0 && lastJudgement < static_cast<int>(std::size(kJudgementTexts)))
      line.append(kJudgementTexts[lastJudgement]);
    line.append(" x");
    appendInt(line, currentTurnCombo);
    line.append("\n+");
    appendInt(line, static_cast<long long>(songScore) - visibleScore);
    comboTxt->setText(line);
  }

  // 9. The nickname some stages show on one beat.
  updateStageEasterEgg();

  // 10. The auto-play label pulses.
  if (botplayTxt && botplayTxt->visible) {
    botplaySine += 180 * elapsed;
    botplayTxt->setAlpha(1 - std::sin(botplaySine * kPi / 180));
  }

  // 11. Pause, unless a script holds it off (the song's hscript hears it first).
  if (controls().PAUSE() && startedCountdown && canPause) {
    callOnHScript(kOnPause, {});
    if (!isStopResult(callOnLuas(kOnPause, {}))) openPauseMenu();
  }

  // 12. The chart editor key.
  if (!debugKeysChart.empty() && keys.anyJustPressed(debugKeysChart) && !endingSong && !inCutscene) {
    openChartEditor();
  }

  // 13-16. Health icons: bounce back, sit on the bar at the health, clamp health, pick frames.
  const double iconEase = clamp01(1 - elapsed * 9);
  for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
    if (!icon) continue;
    const double s = 1 + (icon->scale.x - 1) * iconEase;
    icon->scale.set(s, s);
    icon->updateHitbox();
  }
  if (healthBar) {
    const double p = healthBar->percent();
    const double along = healthBar->x + healthBar->width * ((100 - p) * 0.01);
    if (iconP1) {
      const double extra = iconP1->positionArray.empty() ? 0 : iconP1->positionArray[0];
      iconP1->x = along + (150 * iconP1->scale.x - 150) / 2 - 26 + extra;
    }
    if (iconP2) {
      const double extra = iconP2->positionArray.empty() ? 0 : iconP2->positionArray[0];
      iconP2->x = (dad ? dad->daIconOffsets : 0) + along - (150 * iconP2->scale.x) / 2 - 52 + extra;
    }
  }
  health = std::clamp(health, 0.0, 2.0);
  healthDisplay = std::clamp(healthDisplay, 0.0, 2.0);
  if (healthBar) {
    const double p = healthBar->percent();
    if (iconP1) iconP1->playAnim(p < 25 ? "lose" : (p > 80 ? "win" : "idle"));
    if (iconP2) iconP2->playAnim(p > 80 ? "lose" : (p < 25 ? "win" : "idle"));
  }

  // 17. The character editor key, for the chart's opponent.
  if (!debugKeysCharacter.empty() && keys.anyJustPressed(debugKeysCharacter) && !endingSong && !inCutscene) {
    openCharacterEditor();
  }

  // 18. The song clock, the music start, the time bar and text.
  if (startingSong) {
    if (startedCountdown) {
      Conductor::songPosition += elapsed * 1000 * songPitch;
      if (Conductor::songPosition >= 0) startSong();
    }
  } else {
    Conductor::songPosition += elapsed * 1000 * songPitch;
    if (!paused) {
      const int now = static_cast<int>(kit::G::ticks());
      songTime += now - previousFrameTime;
      previousFrameTime = now;
      if (Conductor::songPosition != Conductor::lastSongPos) {
        songTime = (songTime + Conductor::songPosition) / 2;
        Conductor::lastSongPos = Conductor::songPosition;
      }
      if (updateTime) {
        const double t = std::max(0.0, Conductor::songPosition - ClientPrefs::noteOffset);
        songPercent = songLength > 0 ? t / songLength : 0;
        const double shown = ClientPrefs::timeBarType == "Time Elapsed" ? t : songLength - t;
        if (timeTxt && ClientPrefs::timeBarType != "Song Name") timeTxt->setText(minutesSeconds(shown / 1000));
      }
    }
  }

  // 19. The zooms ease back to rest.
  if (camZooming) {
    const double f = clamp01(1 - elapsed * 3.125);
    if (camGame) camGame->setZoom(defaultCamZoom + (camGame->zoom() - defaultCamZoom) * f);
    if (camHUD) camHUD->setZoom(1 + (camHUD->zoom() - 1) * f);
  }

  // 20-21. The reset key, the death check.
  if (!ClientPrefs::noReset && controls().RESET() && !inCutscene && !endingSong) health = 0;
  doDeathCheck();

  // 22. Notes due within the horizon join the spawned notes, from the front of the sorted list.
  if (notes) lanes::spawnDue(*notes, unspawnNotes, kSpawnHorizon, songSpeed);

  // 23. Every spawned note moves toward its receptor, hits itself when due, is clipped and removed.
  if (generatedMusic && notes) {
    const double bpm = SONG ? SONG->bpm : Conductor::bpm;
    const double beatMs = bpm > 0 ? 1000 * (60 / bpm) : Conductor::crochet;
    lanes::forEachLiving(*notes, [&](const std::shared_ptr<Note>& note) { updateNote(*this, note, beatMs); });
  }

  // 24. Chart events that are due.
  checkEventNote();

  // 25. The player's keys, or in auto-play the player's return to the dance after a note.
  if (!inCutscene) {
    if (!cpuControlled) {
      keyShit();
    } else if (boyfriend) {
      const std::string& anim = animName(*boyfriend);
      if (boyfriend->holdTimer > Conductor::stepCrochet * 0.001 * boyfriend->singDuration && startsWith(anim, "sing") &&
          !endsWith(anim, "miss"))
        boyfriend->dance();
    }
  }

  // 26. Developer keys.
  if (TitleState::isDebug && keys.pressed(kit::Key::CONTROL)) updateDeveloperKeys();

  // 27. The scripts' last look at the frame.
  const double camX = camFollowPos ? camFollowPos->x : 0, camY = camFollowPos ? camFollowPos->y : 0;
  setOnLuas(kCameraX, camX);
  setOnLuas(kCameraY, camY);
  setOnLuas(kBotPlay, cpuControlled);
  callOnLuas(kOnUpdatePost, elapsedArgs(elapsed));
  setOnHScript(kCameraX, camX);
  setOnHScript(kCameraY, camY);
  setOnHScript(kBotPlay, cpuControlled);
  callOnHScript(kOnUpdatePost, elapsedArgs(elapsed));
}

}  // namespace brisko
