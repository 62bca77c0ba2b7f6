// Countdown and song start: the title card, the receptor rows, the four beats of "three, two,
// one, go" with the characters dancing, and the start of the music when the clock reaches zero.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/DiscordClient.h"

namespace brisko {

namespace {

// Songs whose time bar and presence use a fixed length (ms) instead of the music's, by song path
// name; an empty name matches no song.
struct FixedSongLength {
  std::string_view song;
  double lengthMs;
};
constexpr FixedSongLength kFixedSongLengths[] = {{"", 77144}};

// The countdown pictures ("ready", "set", "go") of the two styles.
constexpr const char* kCountdownImages[2][3] = {
    {"ready", "set", "go"},
    {"pixelUI/ready-pixel", "pixelUI/set-pixel", "pixelUI/date-pixel"},
};
// The tick sounds in tick order (the stage's intro suffix goes after each).
constexpr const char* kCountdownSounds[4] = {"intro3", "intro2", "intro1", "introGo"};

// Beats between two dances: a divisor of 0 acts as 1, a negative one as its size.
int danceDivisor(double beats) {
  // Rounds to the nearest whole number, halves upward: 2.5 gives 3, -2.5 gives -2 and so a divisor
  // of 2, and 0.4 gives 0 and so 1. The result is used with %, so it must never be 0.
  const double r = std::floor(beats + 0.5);
  if (!std::isfinite(r)) return 1;
  const double a = std::fabs(r);
  if (a < 1) return 1;
  // The cap keeps the cast inside the int range, where a larger double would be undefined
  // behaviour.
  return a > 1e9 ? 1000000000 : static_cast<int>(a);
}

bool startsWith(const std::string& s, std::string_view head) { return s.compare(0, head.size(), head) == 0; }

// A character dances on this tick: every `divisor` remaining loops, unless stunned, without an
// animation, or singing.
bool dancesNow(const Character& c, int loopsLeft, int divisor) {
  // With a divisor of 2 the character dances when 4, 2 or 0 loops are left; 0 passes for every
  // divisor, so the last tick suits all rhythms.
  if (loopsLeft % divisor != 0 || c.stunned) return false;
  const kit::Animation* anim = c.animation.curAnim();
  return anim && !startsWith(anim->name, "sing");
}

}  // namespace

void PlayState::startCountdown() {
  auto weakSelf = std::weak_ptr<PlayState>(std::static_pointer_cast<PlayState>(shared_from_this()));

  // The title card shows on every call and slides away two seconds later.
  if (songTitleTween) {
    songTitleTween->visible = true;
    // The timer holds the state weakly, so it neither keeps a closed state alive nor touches one.
    // The start x is read when the timer fires, and the card moves 400 to the right from there
    // while fading out.
    kit::Timer::after(2, [weakSelf](kit::Timer&) {
      auto self = weakSelf.lock();
      if (!self || !self->songTitleTween) return;
      auto card = self->songTitleTween;
      kit::TweenOptions options;
      options.ease = kit::ease::quartInOut;
      options.onComplete = [weakSelf, card](kit::Tween&) {
        if (auto p = weakSelf.lock()) p->remove(card, true);
      };
      // The raw pointer in the alpha accessors stays valid because onComplete holds a shared
      // pointer to the card.
      kit::Sprite* c = card.get();
      kit::Tween::tween(std::shared_ptr<void>(card),
                        {kit::TweenField::of("x", card->x, card->x + 400),
                         kit::TweenField{"alpha", [c] { return c->alpha(); }, [c](double v) { c->setAlpha(v); }, 0}},
                        0.7, options);
    });
  }

  // Counts the onStartCountdown hooks now running; startAndEnd reads the count to put off its
  // work. The destructor lowers it on every way out, including the early return when a script
  // stops the countdown.
  struct InHooks {
    int& depth;
    explicit InHooks(int& d) : depth(d) { ++depth; }
    ~InHooks() { --depth; }
  };
  // Once the countdown has started, a further call only runs the hooks again, ignoring their
  // results: no receptors, clock or timer are made a second time.
  if (startedCountdown) {
    InHooks hooks(countdownHookDepth_);
    callOnLuas("onStartCountdown", {});
    callOnHScript("onStartCountdown", {});
    return;
  }

  inCutscene = false;
  {
    InHooks hooks(countdownHookDepth_);
    callOnHScript("onStartCountdown", {});
    // Only the Lua result can stop the countdown; the HScript one is dropped. On a stop
    // startedCountdown is still false, so a later call goes through the whole start again.
    if (isStopResult(callOnLuas("onStartCountdown", {}))) return;
  }

  generateStaticArrows(0);
  generateStaticArrows(1);
  auto publishRow = [this](const std::shared_ptr<kit::TypedGroup<StrumNote>>& row, const std::string& prefix) {
    if (!row) return;
    // The index is the slot number, so an empty slot leaves a gap and the later names keep their
    // numbers: player slot 2 becomes defaultPlayerStrumX2 and defaultPlayerStrumY2.
    for (size_t i = 0; i < row->members.size(); ++i) {
      const auto& strum = row->members[i];
      if (!strum) continue;
      const std::string x = prefix + "X" + std::to_string(i), y = prefix + "Y" + std::to_string(i);
      setOnLuas(x, strum->x);
      setOnLuas(y, strum->y);
      setOnHScript(x, strum->x);
      setOnHScript(y, strum->y);
    }
  };
  publishRow(playerStrums, "defaultPlayerStrum");
  publishRow(opponentStrums, "defaultOpponentStrum");

  // Set before the callbacks below, so that a call of startCountdown from onCountdownStarted takes
  // the short branch above and does not build a second countdown.
  startedCountdown = true;
  Conductor::songPosition = -5 * Conductor::crochet;
  setOnLuas("startedCountdown", true);
  callOnLuas("onCountdownStarted", {});
  setOnHScript("startedCountdown", true);
  callOnHScript("onCountdownStarted", {});

  // The tick counter is shared by the timer's callbacks (the timer calls a copy of its callback).
  auto counter = std::make_shared<int>(0);
  // The full countdown puts the clock five beats before zero, with ticks due at -4, -3, -2, -1 and
  // 0 beats. Skipping leaves one beat and starts the counter at 3, so the first tick is already
  // "go".
  if (skipCountdown) {
    Conductor::songPosition = -Conductor::crochet;
    *counter = 3;
  }

  // The timer is kept in a field, and its callback locks the state anew on each tick, doing
  // nothing once the state is gone.
  startTimer = kit::Timer::create();
  startTimer->start(
      Conductor::crochet / 1000,
      [weakSelf, counter](kit::Timer& timer) {
        auto self = weakSelf.lock();
        if (!self) return;
        PlayState& p = *self;
        if (p.onStartCountdown) p.onStartCountdown();

        const int loopsLeft = timer.loopsLeft();
        // The girlfriend's rhythm is scaled by gfSpeed: a speed of 2 with a dance every 2 beats
        // gives a divisor of 4, so she dances with 4 and 0 loops left.
        if (p.gf &&
            dancesNow(*p.gf, loopsLeft, danceDivisor(static_cast<double>(p.gfSpeed) * p.gf->danceEveryNumBeats)))
          p.gf->dance();
        if (p.boyfriend && dancesNow(*p.boyfriend, loopsLeft, danceDivisor(p.boyfriend->danceEveryNumBeats)))
          p.boyfriend->dance();
        if (p.dad && dancesNow(*p.dad, loopsLeft, danceDivisor(p.dad->danceEveryNumBeats))) p.dad->dance();

        const bool pixel = isPixelStage;
        const auto& images = kCountdownImages[pixel ? 1 : 0];
        const bool smooth = pixel ? false : ClientPrefs::globalAntialiasing;

        // Shows one countdown picture, fading out over a beat, and returns it.
        auto show = [&](int index) {
          auto sprite = std::make_shared<kit::Sprite>();
          if (auto graphic = Paths::returnGraphic(images[index])) sprite->loadGraphic(graphic);
          sprite->scrollFactor.set(0, 0);
          // Picture 0 takes its hitbox before the pixel scaling and the others after it, so the
          // order of these lines decides the size that the hitbox has when the sprite is centred.
          if (index == 0) sprite->updateHitbox();
          if (pixel) sprite->setGraphicSize(static_cast<int>(sprite->width * daPixelZoom));
          if (index != 0) sprite->updateHitbox();
          sprite->screenCenter();
          sprite->antialiasing = smooth;
          p.add(sprite);
          kit::TweenOptions options;
          options.ease = kit::ease::cubeInOut;
          // The callback owns the sprite until the fade ends, even if the state has gone by then;
          // it is destroyed in both cases but removed only from a living state.
          options.onComplete = [weakSelf, sprite](kit::Tween&) {
            if (auto q = weakSelf.lock()) q->remove(sprite, true);
            sprite->destroy();
          };
          kit::Sprite* s = sprite.get();
          kit::Tween::tween(
              std::shared_ptr<void>(sprite),
              {kit::TweenField{"alpha", [s] { return s->alpha(); }, [s](double v) { s->setAlpha(v); }, 0}},
              Conductor::crochet / 1000, options);
          return sprite;
        };
        auto sound = [&](const std::string& name) {
          if (auto asset = Paths::sound(name + p.introSoundsSuffix)) kit::G::sound().play(asset, 0.6);
        };

        // Tick 0 has a sound but no picture, so the picture index is one behind the counter: tick
        // 1 shows picture 0. Past 3 there is neither, though the dances, note alphas and script
        // calls go on.
        switch (*counter) {
          case 0: break;
          case 1: p.countdownReady = show(0); break;
          case 2: p.countdownSet = show(1); break;
          case 3: p.countdownGo = show(2); break;
          default: break;
        }
        if (*counter >= 0 && *counter < 4) sound(kCountdownSounds[*counter]);

        if (p.notes) {
          // The alpha is reset from multAlpha before halving, so repeated ticks do not fade a note
          // further: an opponent note with multAlpha 0.6 is at 0.3 after every tick in middle
          // scroll.
          p.notes->forEachAlive([](const std::shared_ptr<Note>& note) {
            note->copyAlpha = false;
            note->setAlpha(note->multAlpha);
            if (ClientPrefs::middleScroll && !note->mustPress) note->setAlpha(note->alpha() * 0.5);
          });
        }

        p.callOnLuas("onCountdownTick", {kit::Value(*counter)});
        p.callOnHScript("onCountdownTick", {kit::Value(*counter)});
        ++*counter;
      },
      5);
}

void PlayState::precacheCountdown() {
  // The ticks then find their pictures and sounds in the caches: no tick reads a file mid-song.
  for (const char* image : kCountdownImages[isPixelStage ? 1 : 0]) Paths::returnGraphic(image);
  // The names must match those built by the ticks, so isPixelStage and introSoundsSuffix have to
  // be final before this runs.
  for (const char* sound : kCountdownSounds) CoolUtil::precacheSound(sound + introSoundsSuffix);
}

void PlayState::startSong() {
  // From here on endSong charges health for notes left unplayed, which it skips while this flag is
  // set.
  startingSong = false;
  previousFrameTime = static_cast<int>(kit::G::ticks());
  lastReportedPlayheadPosition = 0;

  const std::string name = SONG && SONG->song ? *SONG->song : curSong;
  const std::string key = Paths::songFolderName(name);
  auto& front = kit::G::sound();
  auto inst = Paths::returnSound("songs", key + "/Inst");
  if (!inst) kit::logMessage("The instrumental of \"" + name + "\" is missing: the song has no music.");
  front.playMusic(inst, 1, false);
  auto weakSelf = std::weak_ptr<PlayState>(std::static_pointer_cast<PlayState>(shared_from_this()));
  // Without music there is no end callback to lead to finishSong, and the length below starts from
  // 0.
  if (front.music) {
    front.music->onComplete = [weakSelf] {
      if (auto self = weakSelf.lock()) self->finishSong();
    };
  }

  if (vocals) vocals->play();
  // The tracks are started first and then paused, so a song that begins during a pause is held
  // near its start.
  if (paused) {
    if (front.music) front.music->pause();
    if (vocals) vocals->pause();
  }

  // endSong also measures against this length when it counts unplayed notes, so a fixed length
  // moves that limit too. It has to be settled before the presence and the scripts receive it.
  songLength = front.music ? front.music->length() : 0;
  for (const auto& fixed : kFixedSongLengths)
    if (!fixed.song.empty() && fixed.song == key) songLength = fixed.lengthMs;

  kit::TweenOptions fadeIn;
  fadeIn.ease = kit::ease::circOut;
  for (kit::Sprite* s : {static_cast<kit::Sprite*>(timeBar.get()), static_cast<kit::Sprite*>(timeTxt.get())}) {
    if (!s) continue;
    std::shared_ptr<void> keep = s == timeBar.get() ? std::shared_ptr<void>(timeBar) : std::shared_ptr<void>(timeTxt);
    kit::Tween::tween(keep,
                      {kit::TweenField{"alpha", [s] { return s->alpha(); }, [s](double v) { s->setAlpha(v); }, 1}}, 0.5,
                      fadeIn);
  }

  std::optional<std::string> image;
  if (iconP2) image = iconP2->getCharacter();
  DiscordClient::changePresence(detailsText, name + " (" + storyDifficultyText + ")", image, true, songLength);

  setOnLuas("songLength", songLength);
  callOnLuas("onSongStart", {});
  setOnHScript("songLength", songLength);
  callOnHScript("onSongStart", {});
}

void PlayState::startAndEnd() {
  // Inside an onStartCountdown hook startedCountdown may still be false, and starting directly
  // would run the hook again from within itself. The zero-delay timer retries after the hook,
  // provided the state is still live, and the retry checks the depth afresh.
  if (countdownHookDepth_ > 0) {
    std::weak_ptr<PlayState> weakSelf = std::static_pointer_cast<PlayState>(shared_from_this());
    kit::Timer::after(0, [weakSelf](kit::Timer&) {
      if (auto p = weakSelf.lock(); p && p->isLive()) p->startAndEnd();
    });
    return;
  }
  if (endingSong)
    endSong();
  else
    startCountdown();
}

}  // namespace brisko
