/*
 * Plays the player's death over the stopped play screen and leads on to a retry or the menu. The
 * constructor sets up the character, sound and camera, create publishes `instance` and tells the
 * scripts, and update then drives everything from the input and the current animation. Accept
 * starts a chain of timer, camera fade and state reset; back cancels that chain and switches to
 * the menu. The chain's callbacks check life_, and destroy drops it after cancelPending, so none
 * acts on a dead screen. The statics are read at the moment each is needed, and a registrar at the
 * end connects the screen to PlayState's factory.
 */
#include "overlays/GameOverSubstate.h"

#include <algorithm>

#include "core/Conductor.h"
#include "core/MusicBeatState.h"
#include "core/Paths.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Service.h"
#include "kit/Sound.h"
#include "kit/Tween.h"
#include "objects/OvrelCamera.h"
#include "overlays/PauseSubState.h"
#include "play/PlayState.h"
#include "startup/Controls.h"

namespace brisko {

std::shared_ptr<GameOverSubstate> GameOverSubstate::instance;
std::string GameOverSubstate::characterName = "bf";
std::string GameOverSubstate::deathSoundName = "brk_loss_sfx";
std::string GameOverSubstate::loopSoundName = "gameOver";
std::string GameOverSubstate::endSoundName = "gameOverEnd";

namespace {

// Held as strings because callHook takes one, so the two per-frame hooks build no new string each
// time.
const std::string kOnGameOverStart = "onGameOverStart";
const std::string kOnUpdate = "onUpdate";
const std::string kOnUpdatePost = "onUpdatePost";
const std::string kOnGameOverConfirm = "onGameOverConfirm";
constexpr const char* kFirstDeath = "firstDeath";

// A character file may give fewer than two position numbers; a missing one moves nothing.
double entry(const std::vector<double>& list, size_t i) { return i < list.size() ? list[i] : 0.0; }

void callHook(const std::string& name, const std::vector<kit::Value>& args) {
  if (auto play = PlayState::instance) play->callOnLuas(name, args);
}

}  // namespace

void GameOverSubstate::resetVariables() {
  auto play = PlayState::instance;
  // Without a play screen or its player the previous characterName stays, while the three sounds
  // are reset in either case.
  if (play && play->boyfriend) characterName = play->boyfriend->curCharacter;
  deathSoundName = "brk_loss_sfx";
  loopSoundName = "gameOver";
  endSoundName = "gameOverEnd";
}

GameOverSubstate::GameOverSubstate(double x, double y, double, double) {
  isFollowingAlready = false;
  isEnding = false;
  updateCamera = false;

  if (auto play = PlayState::instance) play->setOnLuas("inGameOver", kit::Value(true));
  Conductor::songPosition = 0;

  boyfriend = std::make_shared<Boyfriend>(x, y, characterName);
  boyfriend->x += entry(boyfriend->positionArray, 0);
  boyfriend->y += entry(boyfriend->positionArray, 1);
  add(boyfriend);

  // Taken after the position offsets are added, so the glide aims at where the character really
  // stands. It is a copy and does not follow later moves of the character.
  const kit::Point mid = boyfriend->getGraphicMidpoint();
  camFollow = std::make_shared<kit::Point>(mid.x, mid.y);

  if (auto sound = Paths::sound(deathSoundName)) kit::G::sound().play(sound, 1);
  // The game-over music gets its own tempo in place of the song's: at 100 BPM a beat lasts 600 ms.
  Conductor::changeBPM(100);

  // With the scroll at (0, 0) world and screen coordinates agree: the character stands where the
  // player stood on screen.
  kit::Camera* cam = kit::G::camera();
  if (cam) {
    // The play camera rebuilds its visible scroll from its own position and an offset each frame.
    if (auto* play = dynamic_cast<OvrelCamera*>(cam)) {
      play->_scroll.set(0, 0);
      play->scrollOffset.set(0, 0);
    }
    cam->scroll.set(0, 0);
    // Lets go of whatever the play screen had the camera follow, so that it does not pull the
    // scroll away from (0, 0).
    cam->target.reset();
  }

  boyfriend->playAnim(kFirstDeath);

  camFollowPos = std::make_shared<kit::Object>(0, 0, 1, 1);
  camFollowPos->visible = false;
  // The point starts at the centre of the view, (640, 360) for a 1280 × 720 camera, so the picture
  // does not jump when the camera begins to follow it.
  if (cam) camFollowPos->setPosition(cam->scroll.x + cam->width() * 0.5, cam->scroll.y + cam->height() * 0.5);
  add(camFollowPos);
}

GameOverSubstate::~GameOverSubstate() = default;

void GameOverSubstate::create() {
  // shared_from_this does not work inside a constructor, so the screen is published here, ahead of
  // the start hook, whose scripts may look it up.
  instance = std::static_pointer_cast<GameOverSubstate>(shared_from_this());
  callHook(kOnGameOverStart, {});
  MusicBeatSubstate::create();
}

void GameOverSubstate::update(double elapsed) {
  MusicBeatSubstate::update(elapsed);
  frameArgs_[0] = kit::Value(elapsed);
  callHook(kOnUpdate, frameArgs_);

  // Tested before the animation check below sets the flag, so the glide begins one frame after the
  // follow does.
  if (updateCamera) glideCamera(elapsed);

  if (!leaving_) {
    Controls& c = controls();
    // Accept and back in the same frame start the retry and cancel it again; scripts then get
    // onGameOverConfirm with true and afterwards with false.
    if (c.ACCEPT()) endBullshit();
    // Back is read after accept and whether or not the retry has begun.
    if (c.BACK()) leaveToMenu();
  }

  // Read after the input, so a confirm in this frame is already seen. Once another animation has
  // replaced the first death, neither the follow nor the death music can start from here.
  const kit::Animation* anim = boyfriend ? boyfriend->animation.curAnim() : nullptr;
  if (anim && anim->name == kFirstDeath) {
    // At or past the frame, not exactly on it, because a slow frame can step over number 12.
    if (anim->curFrame() >= kFollowFromFrame && !isFollowingAlready) {
      if (kit::Camera* cam = kit::G::camera()) cam->follow(camFollowPos, kit::FollowStyle::LockOn, 1);
      updateCamera = true;
      isFollowingAlready = true;
    }
    // Once: a character without a death loop stays on its finished first death.
    if (anim->finished && !boyfriend->startedDeath) {
      coolStartDeath();
      boyfriend->startedDeath = true;
    }
  }

  if (auto& music = kit::G::sound().music; music && music->playing()) Conductor::songPosition = music->time();

  callHook(kOnUpdatePost, frameArgs_);
}

void GameOverSubstate::glideCamera(double elapsed) {
  if (!camFollowPos || !camFollow) return;
  // At 60 frames per second t is 0.01, so a point 300 pixels away moves 3. The clamp matters for
  // very long frames: 2 s would give 1.2 and overshoot the target.
  const double t = std::clamp(elapsed * kGlidePerSecond, 0.0, 1.0);
  const double x = camFollowPos->x;
  const double y = camFollowPos->y;
  camFollowPos->setPosition(x + (camFollow->x - x) * t, y + (camFollow->y - y) * t);
}

void GameOverSubstate::coolStartDeath(double volume) {
  if (auto track = Paths::musicSound(loopSoundName)) kit::G::sound().playMusic(track, volume, true);
}

void GameOverSubstate::endBullshit() {
  // A second accept would otherwise start another timer and replay the end sound.
  if (isEnding) return;
  isEnding = true;
  if (boyfriend) boyfriend->playAnim("deathConfirm", true);
  if (auto& music = kit::G::sound().music) music->stop();
  if (auto end = Paths::musicSound(endSoundName)) kit::G::sound().play(end, 1);

  // Captured weakly: holding life_ itself would keep the token alive and defeat the expired()
  // checks.
  std::weak_ptr<int> life = life_;
  retryTimer_ = kit::Timer::after(kRetryDelay, [this, life](kit::Timer&) {
    if (life.expired()) return;
    kit::Camera* cam = kit::G::camera();
    if (!cam) return;
    fadeCamera_ = std::static_pointer_cast<kit::Camera>(cam->weak_from_this().lock());
    // Set before the fade starts, so retryPending stays true from the timer to the fade, and
    // cancelPending knows that the running fade is its own.
    fadePending_ = true;
    cam->fade(kit::colors::BLACK, kRetryFade, false, [this, life] {
      if (life.expired()) return;
      fadePending_ = false;
      MusicBeatState::resetState();
    });
  });

  callHook(kOnGameOverConfirm, {kit::Value(true)});
}

void GameOverSubstate::leaveToMenu() {
  leaving_ = true;
  // Must come before the switch, or the waiting retry could reset the state after the player has
  // left.
  cancelPending();
  if (auto& music = kit::G::sound().music) music->stop();
  PlayState::deathCounter = 0;
  PlayState::seenCutscene = false;
  MusicBeatState::switchState(PauseSubState::songMenuScreen());
  if (auto menuMusic = Paths::musicSound("freakyMenu")) kit::G::sound().playMusic(menuMusic, 1, true);
  callHook(kOnGameOverConfirm, {kit::Value(false)});
}

// Clears each handle it cancels, so the second call, from destroy after leaveToMenu, finds no
// timer or fade left. stopFX runs only for a pending retry fade, which leaves other camera effects
// alone.
void GameOverSubstate::cancelPending() {
  if (retryTimer_) {
    retryTimer_->cancel();
    retryTimer_.reset();
  }
  if (fadePending_) {
    fadePending_ = false;
    if (auto cam = fadeCamera_.lock()) cam->stopFX();
  }
  fadeCamera_.reset();
  if (boyfriend) kit::Tween::cancelTweensOf(boyfriend);
  if (camFollowPos) kit::Tween::cancelTweensOf(camFollowPos);
}

void GameOverSubstate::destroy() {
  cancelPending();
  life_.reset();
  // Another screen may have been published since; its entry must not be cleared.
  if (instance.get() == this) instance.reset();
  MusicBeatSubstate::destroy();
}

// ---------------------------------------------------------------------------------------------------
// The play screen's side of the death

namespace {

// The play screen's death check opens the game-over screen through its factory hook. The hook is
// filled when a game starts (every file's statics are set up by then), unless something else
// already holds it.
kit::ServiceRegistrar connectGameOver([]() -> kit::Service* {
  if (!PlayState::makeGameOver)
    PlayState::makeGameOver = [](double x, double y, double camX, double camY) -> std::shared_ptr<kit::SubState> {
      return std::make_shared<GameOverSubstate>(x, y, camX, camY);
    };
  // There is no service to hand over; the registrar is used for the moment at which it runs.
  return nullptr;
});

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Names for scripts

KIT_REFLECT_CLASS(GameOverSubstate, "GameOverSubstate") {
  using G = GameOverSubstate;
  cls.base<MusicBeatSubstate>();
  cls.field("boyfriend", &G::boyfriend);
  cls.field("camFollow", &G::camFollow);
  cls.field("camFollowPos", &G::camFollowPos);
  cls.field("updateCamera", &G::updateCamera);
  cls.field("isFollowingAlready", &G::isFollowingAlready);
  cls.field("isEnding", &G::isEnding);
  cls.method("coolStartDeath", [](G& g, std::vector<kit::Value>& a) {
    // A missing or non-number argument means full volume.
    g.coolStartDeath(!a.empty() && a[0].isNumber() ? a[0].asNumber() : 1.0);
  });
  cls.method("endBullshit", [](G& g) { g.endBullshit(); });
  cls.staticReadonly("instance", [] { return kit::Value::object(GameOverSubstate::instance); });
  // Scripts write straight into the statics. The character and death sound are read by the
  // constructor, so changing them later has no effect on an open screen; the loop and end sounds
  // are read when they start and can still be changed.
  cls.staticVar("characterName", &G::characterName);
  cls.staticVar("deathSoundName", &G::deathSoundName);
  cls.staticVar("loopSoundName", &G::loopSoundName);
  cls.staticVar("endSoundName", &G::endSoundName);
  cls.staticMethod("resetVariables", [](std::vector<kit::Value>&) { GameOverSubstate::resetVariables(); });
}

}  // namespace brisko
