// Key presses and hit judging: the note keys turned into hits and misses, every hit into a
// judgement, score, health, animation, receptor light, splash, camera nudge and script hook; the
// opponent's notes playing themselves; the developer keys of the frame.
//
// A press is judged at the music's position at the moment the key went down (the event's time
// stamp on the game clock, against the music's played position), not at the frame that follows.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/Conductor.h"
#include "core/Paths.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Random.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/Tween.h"
#include "play/NoteLanes.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"

namespace brisko {

namespace {

// Hook names, made once (hits pass them for every note).
const std::string kOnKeyPress = "onKeyPress";
const std::string kOnKeyRelease = "onKeyRelease";
const std::string kGoodNoteHit = "goodNoteHit";
const std::string kOpponentNoteHit = "opponentNoteHit";
const std::string kNoteMiss = "noteMiss";
const std::string kNoteMissPress = "noteMissPress";

// Note types with an effect here.
constexpr std::string_view kHurtNote = "Hurt Note";
constexpr std::string_view kBulletNote = "Bullet Note";
constexpr std::string_view kAltAnimation = "Alt Animation";
constexpr std::string_view kHey = "Hey!";

// The gunshot of a bullet note: a sound of one of the week libraries.
constexpr const char* kGunshotSound = "gunshot";
constexpr const char* kGunshotLibrary = "week4";

using lanes::kStackedMs;
// Highest combo counted.
constexpr int kMaxCombo = 9999;
// How long the judgement text stays before its fade, and the fade.
constexpr double kTurnHold = 2;
constexpr double kTurnFade = 0.2;

bool isType(const Note& n, std::string_view type) { return n.noteType && *n.noteType == type; }

const std::string& animName(const kit::Sprite& sprite) {
  static const std::string none;
  const kit::Animation* a = sprite.animation.curAnim();
  return a ? a->name : none;
}
bool startsWith(const std::string& s, std::string_view head) { return s.compare(0, head.size(), head) == 0; }
bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
bool hasAnim(const Character* c, const std::string& name) { return c && c->animation.exists(name); }

double entry(const std::vector<double>& pair, size_t i) { return i < pair.size() ? pair[i] : 0.0; }

// The lane of a direction value as the sing and receptor tables index it: the integer part of its
// size; -1 for a value that is no lane.
int laneOf(double noteData) {
  const double a = std::fabs(noteData);
  if (!std::isfinite(a) || a > 1e6) return -1;
  return static_cast<int>(a);
}

// The sing animation of a lane; empty for a lane outside the table.
std::string singAnim(const PlayState& p, double noteData) {
  const int lane = laneOf(noteData);
  if (lane < 0 || static_cast<size_t>(lane) >= p.singAnimations.size()) return {};
  return p.singAnimations[static_cast<size_t>(lane)];
}

template <class T>
T* memberAt(const std::shared_ptr<kit::TypedGroup<T>>& group, long long i) {
  if (!group || i < 0 || static_cast<unsigned long long>(i) >= group->members.size()) return nullptr;
  return group->members[static_cast<size_t>(i)].get();
}

// The index of a note in the spawned notes' member list (-1 when it is not there), for the hooks.
int indexInNotes(const PlayState& p, const Note* note) {
  if (!p.notes) return -1;
  const auto& m = p.notes->members;
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i].get() == note) return static_cast<int>(i);
  return -1;
}

void dropNote(PlayState& p, const std::shared_ptr<Note>& note) { lanes::dropNote(p.notes.get(), note); }

kit::Value typeValue(const Note& n) { return n.noteType ? kit::Value(*n.noteType) : kit::Value(); }

// The chart section of that index; null outside the chart.
const ChartSection* sectionAt(int index) {
  if (!PlayState::SONG || index < 0) return nullptr;
  const auto& sections = PlayState::SONG->notes;
  return static_cast<size_t>(index) < sections.size() ? sections[static_cast<size_t>(index)].get() : nullptr;
}

// The game camera: camGame once made, else the main camera.
kit::Camera* gameCamera(const PlayState& p) { return p.camGame ? p.camGame.get() : kit::G::camera(); }

void setVoiceVolume(const PlayState& p, double v) {
  if (p.vocals) p.vocals->setVolume(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Keys

int PlayState::getKeyFromEvent(int key) { return lanes::keyFromEvent(keysArray, key); }

void PlayState::onKeyPress(const kit::KeyEvent& event) {
  const int key = getKeyFromEvent(event.keyCode);
  if (cpuControlled || paused || key < 0) return;
  // Auto-repeat of a held key is no press.
  if (!ClientPrefs::controllerMode && !kit::Keyboard::instance().justPressed(event.keyCode)) return;

  if (boyfriend && !boyfriend->stunned && generatedMusic && !endingSong) {
    const double lastTime = Conductor::songPosition;
    const double at = lanes::musicTimeAt(startingSong, event.timeMs);
    Conductor::songPosition = at;

    const lanes::PressOutcome press =
        lanes::judgePress(notes.get(), key, at, [this](const std::shared_ptr<Note>& note) { goodNoteHit(note); });
    if (!press.hitAny && (press.noteInReach || !ClientPrefs::ghostTapping)) {
      noteMissPress(key);
      callOnLuas(kNoteMissPress, {kit::Value(key)});
      callOnHScript(kNoteMissPress, {kit::Value(key)});
    }

    if (static_cast<size_t>(key) < keysPressed.size()) keysPressed[static_cast<size_t>(key)] = true;
    Conductor::songPosition = lastTime;
  }

  if (StrumNote* strum = memberAt(playerStrums, key)) {
    if (animName(*strum) != "confirm") {
      strum->playAnim("pressed");
      strum->resetAnim = 0;
    }
  }
  callOnLuas(kOnKeyPress, {kit::Value(key)});
  callOnHScript(kOnKeyPress, {kit::Value(key)});
}

void PlayState::onKeyRelease(const kit::KeyEvent& event) {
  const int key = getKeyFromEvent(event.keyCode);
  if (cpuControlled || paused || key < 0) return;
  if (StrumNote* strum = memberAt(playerStrums, key)) {
    strum->playAnim("static");
    strum->resetAnim = 0;
  }
  callOnLuas(kOnKeyRelease, {kit::Value(key)});
  callOnHScript(kOnKeyRelease, {kit::Value(key)});
}

void PlayState::keyShit() {
  Controls& c = controls();
  const bool held[4] = {c.NOTE_LEFT(), c.NOTE_DOWN(), c.NOTE_UP(), c.NOTE_RIGHT()};

  // Controller mode: the actions' presses become key events, judged like the keyboard's.
  auto madeUp = [this](int lane) {
    kit::KeyEvent e;
    const auto* keys = static_cast<size_t>(lane) < keysArray.size() ? &keysArray[static_cast<size_t>(lane)] : nullptr;
    e.keyCode = keys && !keys->empty() ? keys->front() : 0;
    e.timeMs = kit::G::ticks();
    return e;
  };
  if (ClientPrefs::controllerMode) {
    const bool justPressed[4] = {c.NOTE_LEFT_P(), c.NOTE_DOWN_P(), c.NOTE_UP_P(), c.NOTE_RIGHT_P()};
    for (int lane = 0; lane < 4; ++lane)
      if (justPressed[lane]) onKeyPress(madeUp(lane));
  }

  if (boyfriend && !boyfriend->stunned && generatedMusic) {
    // Hold pieces in range while their key is down.
    lanes::hitHeldPieces(notes.get(), held, [this](const std::shared_ptr<Note>& note) { goodNoteHit(note); });
    const bool anyHeld = held[0] || held[1] || held[2] || held[3];
    if (!anyHeld || endingSong) {
      const std::string& anim = animName(*boyfriend);
      if (boyfriend->holdTimer > Conductor::stepCrochet * 0.001 * boyfriend->singDuration && startsWith(anim, "sing") &&
          !endsWith(anim, "miss"))
        boyfriend->dance();
    }
  }

  if (ClientPrefs::controllerMode) {
    const bool justReleased[4] = {c.NOTE_LEFT_R(), c.NOTE_DOWN_R(), c.NOTE_UP_R(), c.NOTE_RIGHT_R()};
    for (int lane = 0; lane < 4; ++lane)
      if (justReleased[lane]) onKeyRelease(madeUp(lane));
  }
}

// ---------------------------------------------------------------------------------------------------
// Hits and misses

namespace {

// The camera's move toward the hitter of a note, when the section is the hitter's.
void nudgeCamera(PlayState& p, bool player, int noteData) {
  double dx = 0, dy = 0;
  switch (noteData) {
    case 0: dx = -20; break;
    case 1: dy = 20; break;
    case 2: dy = -20; break;
    case 3: dx = 20; break;
    default: break;
  }
  if (p.curStep < 1) return;
  const ChartSection* section = sectionAt(p.curSection);
  if (!section || section->mustHitSection != player) return;
  p.isCameraOnForcedPos = true;

  if (p.camFollow) {
    if (section->gfSection && p.gf) {
      const Character& g = *p.gf;
      const kit::Point mid = g.getMidpoint();
      p.camFollow->set(mid.x + 150 + entry(g.cameraPosition, 0) + entry(p.girlfriendCameraOffset, 0) + dx,
                       mid.y - 100 + entry(g.cameraPosition, 1) + entry(p.girlfriendCameraOffset, 1) + dy);
    } else if (player && p.boyfriend) {
      const Character& b = *p.boyfriend;
      const kit::Point mid = b.getMidpoint();
      p.camFollow->set(mid.x - 100 - entry(b.cameraPosition, 0) - entry(p.boyfriendCameraOffset, 0) + dx,
                       mid.y - 100 + entry(b.cameraPosition, 1) + entry(p.boyfriendCameraOffset, 1) + dy);
    } else if (!player && p.dad) {
      const Character& d = *p.dad;
      const kit::Point mid = d.getMidpoint();
      p.camFollow->set(mid.x + 150 + entry(d.cameraPosition, 0) + entry(p.opponentCameraOffset, 0) + dx,
                       mid.y - 100 + entry(d.cameraPosition, 1) + entry(p.opponentCameraOffset, 1) + dy);
    }
  }

  // The side's own zoom, over one beat.
  const double z = player ? p.bfZoom : p.dadZoom;
  if (z == p.originZoom) return;
  const double target = z != 0 ? z : p.originZoom;
  std::weak_ptr<kit::Basic> self = p.weak_from_this();
  kit::Tween::num(p.defaultCamZoom, target, Conductor::stepCrochet * 4 / 1000, {}, [self](double v) {
    if (auto s = self.lock()) static_cast<PlayState*>(s.get())->defaultCamZoom = v;
  });
}

}  // namespace

void PlayState::goodNoteHit(const std::shared_ptr<Note>& note) {
  if (!note || note->wasGoodHit) return;
  Note& n = *note;
  if (cpuControlled && (n.ignoreNote || n.hitCausesMiss)) return;

  if (n.hitCausesMiss) {
    noteMiss(note);
    if (!n.isSustainNote && !n.noteSplashDisabled) spawnNoteSplashOnNote(note);
    if (isType(n, kHurtNote) && hasAnim(boyfriend.get(), "hurt")) {
      boyfriend->playAnim("hurt", true);
      boyfriend->specialAnim = true;
    }
    n.wasGoodHit = true;
    if (!n.isSustainNote) dropNote(*this, note);
    return;
  }

  if (!n.isSustainNote) {
    ++currentTurnCombo;
    ++combo;
    popUpScore(note);
    if (combo > kMaxCombo) combo = kMaxCombo;
  }
  healthChange(n.hitHealth * healthGain);

  if (!n.noAnimation) {
    nudgeCamera(*this, true, n.noteData);
    // A girlfriend's note on a stage without her is sung by the note's owner.
    Character* singer = n.gfNote && gf ? gf.get() : static_cast<Character*>(boyfriend.get());
    const std::string anim = singAnim(*this, n.noteData);
    if (singer && !anim.empty()) {
      singer->playAnim(anim + (isType(n, kAltAnimation) ? "-alt" : ""), true);
      singer->holdTimer = 0;
    }
    if (isType(n, kHey)) {
      if (hasAnim(boyfriend.get(), "hey")) {
        boyfriend->playAnim("hey", true);
        boyfriend->specialAnim = true;
        boyfriend->heyTimer = 0.6;
      }
      if (hasAnim(gf.get(), "cheer")) {
        gf->playAnim("cheer", true);
        gf->specialAnim = true;
        gf->heyTimer = 0.6;
      }
    }
  }

  if (isType(n, kBulletNote)) {
    kit::Camera* cam = gameCamera(*this);
    if (!n.isSustainNote) {
      if (auto shot = Paths::sound(kGunshotSound, kGunshotLibrary)) kit::G::sound().play(shot, 0.2);
      if (ClientPrefs::flashing && cam) cam->flash(0xFFFFFFFF, 0.15);
    }
    if (cam) cam->shake(0.015, 0.15);
    if (hasAnim(boyfriend.get(), "dodge")) {
      boyfriend->playAnim("dodge", true);
      boyfriend->specialAnim = true;
    }
  }

  const int lane = laneOf(n.noteData);
  if (cpuControlled) {
    const double time = n.isSustainNote && !endsWith(animName(n), "end") ? 0.3 : 0.15;
    StrumPlayAnim(false, lane < 0 ? -1 : lane % 4, time);
  } else if (playerStrums) {
    for (const auto& strum : playerStrums->members)
      if (strum && strum->ID == std::abs(n.noteData)) strum->playAnim("confirm", true);
  }

  n.wasGoodHit = true;
  setVoiceVolume(*this, 1);

  const int index = indexInNotes(*this, &n);
  const std::vector<kit::Value> args{kit::Value(index), kit::Value(lane), typeValue(n), kit::Value(n.isSustainNote)};
  callOnLuas(kGoodNoteHit, args);
  callOnHScript(kGoodNoteHit, args);

  if (!n.isSustainNote) dropNote(*this, note);
}

void PlayState::opponentNoteHit(const std::shared_ptr<Note>& note) {
  if (!note) return;
  Note& n = *note;
  nudgeCamera(*this, false, n.noteData);

  const std::string anim = singAnim(*this, n.noteData);
  if (isType(n, kHey) && hasAnim(dad.get(), "hey")) {
    dad->playAnim("hey", true);
    dad->specialAnim = true;
    dad->heyTimer = 0.6;
  } else if (!n.noAnimation) {
    const ChartSection* section = sectionAt(curSection);
    const bool alt = section && (section->altAnim || isType(n, kAltAnimation));
    Character* singer = n.gfNote && gf ? gf.get() : dad.get();
    if (singer && !anim.empty()) {
      singer->playAnim(anim + (alt ? "-alt" : ""), true);
      singer->holdTimer = 0;
    }
  }

  if (SONG && SONG->needsVoices) setVoiceVolume(*this, 1);

  const int lane = laneOf(n.noteData);
  if (StrumNote* strum = memberAt(strumLineNotes, lane < 0 ? -1 : lane % 4)) {
    strum->playAnim("confirm", true);
    strum->resetAnim = n.isSustainNote && !endsWith(animName(n), "end") ? 0.3 : 0.15;
  }

  n.hitByOpponent = true;
  const int index = indexInNotes(*this, &n);
  const std::vector<kit::Value> args{kit::Value(index), kit::Value(std::fabs(static_cast<double>(n.noteData))),
                                     typeValue(n), kit::Value(n.isSustainNote)};
  callOnLuas(kOpponentNoteHit, args);
  callOnHScript(kOpponentNoteHit, args);

  if (!n.isSustainNote) dropNote(*this, note);
}

void PlayState::noteMiss(const std::shared_ptr<Note>& note) {
  if (!note) return;
  Note& n = *note;

  // Notes of the player stacked on this one (same lane and kind, less than 1 ms away) go with it,
  // uncounted: a stack costs one miss. The opponent's notes are left alone.
  if (n.mustPress && notes) {
    std::vector<std::shared_ptr<Note>> stacked;
    for (const auto& other : notes->members) {
      if (!other || other == note || !other->exists || !other->alive) continue;
      if (other->mustPress && other->noteData == n.noteData && other->isSustainNote == n.isSustainNote &&
          std::fabs(other->strumTime - n.strumTime) < kStackedMs)
        stacked.push_back(other);
    }
    for (const auto& other : stacked) dropNote(*this, other);
  }

  combo = 0;
  lastJudgement = 4;
  healthChange(-(n.missHealth * healthLoss));
  if (instakillOnMiss) {
    setVoiceVolume(*this, 0);
    doDeathCheck(true);
  }

  songMisses = kit::math::addClamped(songMisses, 1);
  setVoiceVolume(*this, 0);
  if (!practiceMode) songScore = kit::math::addClamped(songScore, -10);
  ++totalPlayed;
  vScoreTarget = songScore;
  RecalculateRating(true);

  Character* singer = n.gfNote && gf ? gf.get() : static_cast<Character*>(boyfriend.get());
  const std::string anim = singAnim(*this, n.noteData);
  if (singer && singer->hasMissAnimations && !anim.empty())
    singer->playAnim(anim + "miss" + (isType(n, kAltAnimation) ? "-alt" : ""), true);

  if (isType(n, kBulletNote)) {
    if (hasAnim(boyfriend.get(), "hurt")) {
      boyfriend->playAnim("hurt", true);
      boyfriend->specialAnim = true;
    }
    if (kit::Camera* cam = gameCamera(*this)) cam->shake(0.01, 0.05);
    if (camHUD) camHUD->shake(0.05, 0.05);
  }

  const std::vector<kit::Value> args{kit::Value(indexInNotes(*this, &n)), kit::Value(n.noteData), typeValue(n),
                                     kit::Value(n.isSustainNote)};
  callOnLuas(kNoteMiss, args);
  callOnHScript(kNoteMiss, args);
}

void PlayState::noteMissPress(int direction) {
  if (!boyfriend || !boyfriend->stunned) {
    healthChange(-(0.05 * healthLoss));
    if (instakillOnMiss) {
      setVoiceVolume(*this, 0);
      doDeathCheck(true);
    }
    // With ghost tapping a stray press only costs the health.
    if (ClientPrefs::ghostTapping) return;

    if (combo >= 5 && hasAnim(gf.get(), "sad")) gf->playAnim("sad", true);
    combo = 0;
    currentTurnCombo = 0;
    if (!practiceMode) songScore = kit::math::addClamped(songScore, -10);
    if (!endingSong) songMisses = kit::math::addClamped(songMisses, 1);
    ++totalPlayed;
    RecalculateRating(true);

    auto& random = kit::G::random();
    const int which = random.intRange(1, 3);
    const double volume = random.floatRange(0.1, 0.2);
    if (auto miss = Paths::sound("missnote" + std::to_string(which))) kit::G::sound().play(miss, volume);

    const std::string anim = singAnim(*this, direction);
    if (boyfriend && boyfriend->hasMissAnimations && !anim.empty()) boyfriend->playAnim(anim + "miss", true);
    setVoiceVolume(*this, 0);
  }
  callOnLuas(kNoteMissPress, {kit::Value(direction)});
  callOnHScript(kNoteMissPress, {kit::Value(direction)});
}

void PlayState::popUpScore(const std::shared_ptr<Note>& note) {
  if (!note) return;
  Note& n = *note;
  const double diff = std::fabs(n.strumTime - Conductor::songPosition + ClientPrefs::ratingOffset);
  noteDiff = diff;
  setVoiceVolume(*this, 1);

  std::shared_ptr<Rating> rating = Conductor::judgeNote(ratingsData, diff);
  if (!rating) return;  // no rating table: nothing to judge with

  totalNotesHit += rating->ratingMod;
  n.ratingMod = rating->ratingMod;
  if (!n.ratingDisabled) {
    // The four counters of the table by hand; a script's own row counts through its counter's name.
    if (rating->counter == "sicks")
      ++sicks;
    else if (rating->counter == "goods")
      ++goods;
    else if (rating->counter == "bads")
      ++bads;
    else if (rating->counter == "shits")
      ++shits;
    else
      rating->increaseOn(kit::Value::object(std::static_pointer_cast<PlayState>(shared_from_this())));
  }
  n.rating = rating->name;

  if (!cpuControlled) {
    if (rating->name == "bad")
      lastJudgement = 1;
    else if (rating->name == "good")
      lastJudgement = 2;
    else if (rating->name == "shit")
      lastJudgement = 0;
    else if (rating->name == "sick")
      lastJudgement = 3;
  }

  if (rating->noteSplash && !n.noteSplashDisabled) spawnNoteSplashOnNote(note);

  if (!practiceMode && !cpuControlled) {
    songScore = kit::math::addClamped(songScore, rating->score);
    // One turn of hits is shown until two seconds pass without a judged hit; then the text fades
    // and the turn and the combo end.
    if (comboTxt) {
      comboTxt->setAlpha(1);
      if (!paused) {
        if (comboTxtTween) comboTxtTween->cancel();
        std::weak_ptr<kit::Basic> self = weak_from_this();
        kit::TweenOptions options;
        options.startDelay = kTurnHold;
        options.onComplete = [self](kit::Tween&) {
          auto s = self.lock();
          if (!s) return;
          auto& p = static_cast<PlayState&>(*s);
          p.currentTurnCombo = 0;
          p.combo = 0;
          p.vScoreTarget = p.songScore;
        };
        kit::Text* text = comboTxt.get();
        comboTxtTween = kit::Tween::tween(
            std::shared_ptr<void>(comboTxt),
            {kit::TweenField{"alpha", [text] { return text->alpha(); }, [text](double v) { text->setAlpha(v); }, 0}},
            kTurnFade, std::move(options));
      }
    }
    if (!n.ratingDisabled) {
      songHits = kit::math::addClamped(songHits, 1);
      ++totalPlayed;
      RecalculateRating(false);
    }
  }
}

void PlayState::StrumPlayAnim(bool isDad, int id, double time) {
  lanes::StrumPlayAnim(isDad ? strumLineNotes.get() : playerStrums.get(), id, time);
}

void PlayState::spawnNoteSplashOnNote(const std::shared_ptr<Note>& note) {
  lanes::spawnNoteSplashOnNote(grpNoteSplashes.get(), playerStrums.get(), note);
}

void PlayState::spawnNoteSplash(double x, double y, int data, const std::shared_ptr<Note>& note) {
  lanes::spawnNoteSplash(grpNoteSplashes.get(), x, y, data, note);
}

// ---------------------------------------------------------------------------------------------------
// Developer keys

void PlayState::updateDeveloperKeys() {
  auto& keys = kit::Keyboard::instance();
  auto& music = kit::G::sound().music;
  const bool shift = keys.pressed(kit::Key::SHIFT), alt = keys.pressed(kit::Key::ALT);

  // 1: the song ends now.
  if (keys.justPressed(kit::Key::ONE)) {
    KillNotes();
    if (music && music->onComplete) {
      auto complete = music->onComplete;  // it may replace itself
      complete();
    }
  }

  // 2 and 3: ten seconds back or ahead; notes left behind go, the health fills.
  for (int key : {kit::Key::TWO, kit::Key::THREE}) {
    if (!keys.justPressed(key)) continue;
    if (music) music->pause();
    if (vocals) vocals->pause();
    Conductor::songPosition += key == kit::Key::TWO ? -10000 : 10000;
    const double now = Conductor::songPosition;
    if (notes) {
      std::vector<std::shared_ptr<Note>> passed;
      notes->forEachAlive([&](const std::shared_ptr<Note>& n) {
        if (now > n->strumTime + 800) passed.push_back(n);
      });
      for (const auto& n : passed) {
        n->active = false;
        n->visible = false;
        dropNote(*this, n);
      }
    }
    size_t gone = 0;
    for (const size_t pending = unspawnNotes.size(); gone < pending; ++gone) {
      const auto& n = unspawnNotes[gone];
      if (!n || !(n->strumTime + 800 < now)) break;
      n->active = false;
      n->visible = false;
      n->kill();
      n->destroy();
    }
    unspawnNotes.erase(unspawnNotes.begin(), unspawnNotes.begin() + static_cast<std::ptrdiff_t>(gone));
    if (music) {
      music->setTime(now);
      music->play();
    }
    if (vocals) {
      vocals->setTime(now);
      vocals->play();
    }
    healthChange(2);
  }

  // Z, X: health down, up.
  if (keys.pressed(kit::Key::Z)) {
    health -= 0.01;
    healthDisplay -= 0.01;
  }
  if (keys.pressed(kit::Key::X)) {
    health += 0.01;
    healthDisplay += 0.01;
  }

  // N, M: slower, faster (Shift ten times as much; Alt back to normal).
  for (auto [key, sign] : {std::pair{kit::Key::N, -1.0}, std::pair{kit::Key::M, 1.0}}) {
    if (!keys.pressed(key)) continue;
    if (shift)
      songPitch += sign * 0.01;
    else if (alt)
      songPitch = 1;
    else
      songPitch += sign * 0.001;
  }

  // L, K: the HUD's yaw (Shift ten degrees; Alt sets 1).
  for (auto [key, sign] : {std::pair{kit::Key::L, 1.0}, std::pair{kit::Key::K, -1.0}}) {
    if (!keys.pressed(key) || !camHUD) continue;
    if (shift)
      camHUD->set_yaw(camHUD->yaw + sign * 10);
    else if (alt)
      camHUD->set_yaw(1);
    else
      camHUD->set_yaw(camHUD->yaw + sign);
  }
}

}  // namespace brisko
