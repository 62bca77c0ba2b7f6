// Camera, beat and section: where the camera looks (the singer of the section, or the girlfriend),
// the zoom that each side asks for, the beat work of the characters and icons, and the section
// work: the camera move, the zoom bump, tempo changes and the section globals for scripts.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/Conductor.h"
#include "core/Paths.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Tween.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {

// The song whose camera jumps in (to 1.3) on the opponent and back out (to 1) on the player, in
// time with the beat.
constexpr const char* kBeatZoomSong = "caca";

// The zoom above which no bump is added.
constexpr double kMaxBumpZoom = 1.35;

double entry(const std::vector<double>& pair, size_t i) { return i < pair.size() ? pair[i] : 0.0; }

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string songPathName() {
  if (!PlayState::SONG || !PlayState::SONG->song) return {};
  return Paths::songFolderName(*PlayState::SONG->song);
}

// The chart section of that index; null when the chart has none there.
const ChartSection* sectionAt(int index) {
  if (!PlayState::SONG || index < 0) return nullptr;
  const auto& sections = PlayState::SONG->notes;
  if (static_cast<size_t>(index) >= sections.size()) return nullptr;
  return sections[static_cast<size_t>(index)].get();
}

// Whether a beat falls on a dancer's rhythm of one dance every `every` beats. A negative count acts
// like its size; a count of 0 (an empty "Set GF Speed", or a script writing 0) dances on every beat,
// as a count of 1 does.
bool onRhythm(int beat, long long every) {
  every = std::llabs(every);
  if (every <= 1) return true;
  return beat % every == 0;
}

// A dancer dances on its beat unless it is singing, stunned or has no animation playing.
bool mayDance(const Character& c) {
  const auto* anim = c.animation.curAnim();
  return anim && !startsWith(anim->name, "sing") && !c.stunned;
}

// The game camera: `camGame` once the set-up made it, else the main camera.
std::shared_ptr<kit::Camera> gameCameraOf(const PlayState& p) {
  if (p.camGame) return p.camGame;
  kit::Camera* main = kit::G::camera();
  for (const auto& cam : kit::G::cameras().list)
    if (cam.get() == main) return cam;
  return nullptr;
}

// A tween of the game camera's zoom to `zoom` over one beat, kept in cameraTwn until it ends.
void beatZoomTween(PlayState& p, double zoom) {
  auto cam = gameCameraOf(p);
  if (!cam || p.cameraTwn || cam->zoom() == zoom) return;
  std::weak_ptr<kit::Basic> self = p.weak_from_this();
  kit::Camera* raw = cam.get();
  kit::TweenField field{"zoom", [raw] { return raw->zoom(); }, [raw](double v) { raw->setZoom(v); }, zoom, raw};
  kit::TweenOptions options;
  options.ease = kit::ease::elasticInOut;
  options.onComplete = [self](kit::Tween&) {
    if (auto s = self.lock()) static_cast<PlayState*>(s.get())->cameraTwn = nullptr;
  };
  p.cameraTwn = kit::Tween::tween(std::shared_ptr<void>(cam), {std::move(field)},
                                  Conductor::stepCrochet * 4 / 1000, std::move(options));
}

// The height a note is sorted by; a position that is no number sorts below every other.
double sortY(const Note& n) { return std::isnan(n.y) ? -HUGE_VAL : n.y; }

}  // namespace

void PlayState::moveCameraSection() {
  const ChartSection* section = sectionAt(curSection);
  if (!section) return;

  if (gf && section->gfSection) {
    if (camFollow) {
      const kit::Point mid = gf->getMidpoint();
      camFollow->set(mid.x + entry(gf->cameraPosition, 0) + entry(girlfriendCameraOffset, 0),
                     mid.y + entry(gf->cameraPosition, 1) + entry(girlfriendCameraOffset, 1));
    }
    tweenCamIn();
    callOnLuas("onMoveCamera", {kit::Value("gf")});
    callOnHScript("onMoveCamera", {kit::Value("gf")});
    return;
  }

  const bool player = section->mustHitSection;
  moveCamera(!player);
  const kit::Value who(player ? "boyfriend" : "dad");
  callOnLuas("onMoveCamera", {who});
  callOnHScript("onMoveCamera", {who});
}

void PlayState::moveCamera(bool isDad) {
  camZooming = true;
  if (isDad) {
    if (dad && camFollow) {
      const kit::Point mid = dad->getMidpoint();
      camFollow->set(mid.x + 150 + entry(dad->cameraPosition, 0) + entry(opponentCameraOffset, 0),
                     mid.y - 100 + entry(dad->cameraPosition, 1) + entry(opponentCameraOffset, 1));
    }
    tweenCamIn();
  } else if (boyfriend && camFollow) {
    const kit::Point mid = boyfriend->getMidpoint();
    camFollow->set(mid.x - 100 - entry(boyfriend->cameraPosition, 0) - entry(boyfriendCameraOffset, 0),
                   mid.y - 100 + entry(boyfriend->cameraPosition, 1) + entry(boyfriendCameraOffset, 1));
  }

  // Each side may ask for its own zoom; a side without one goes back to the stage's.
  const double sideZoom = isDad ? dadZoom : bfZoom;
  if (sideZoom != originZoom) {
    const double target = sideZoom != 0 ? sideZoom : originZoom;
    std::weak_ptr<kit::Basic> self = weak_from_this();
    kit::Tween::num(defaultCamZoom, target, 0.3, {}, [self](double v) {
      if (auto s = self.lock()) static_cast<PlayState*>(s.get())->defaultCamZoom = v;
    });
  } else if (isDad) {
    return;
  }

  if (!isDad && songPathName() == kBeatZoomSong) beatZoomTween(*this, 1);
}

void PlayState::tweenCamIn() {
  if (songPathName() == kBeatZoomSong) beatZoomTween(*this, 1.3);
}

void PlayState::snapCamFollowToPos(double x, double y) {
  if (camFollow) camFollow->set(x, y);
  if (camFollowPos) camFollowPos->setPosition(x, y);
}

void PlayState::beatHit() {
  if (lastBeatHit >= curBeat) return;

  if (curBeatSection) curBeatSection();

  // Notes nearer the receptors draw on top.
  if (generatedMusic && notes) {
    const bool down = ClientPrefs::downScroll;
    std::sort(notes->members.begin(), notes->members.end(),
              [down](const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) {
                if (!a || !b) return a && !b;  // empty slots last
                return down ? sortY(*a) < sortY(*b) : sortY(*a) > sortY(*b);
              });
  }

  for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
    if (!icon) continue;
    icon->scale.set(1.2, 1.2);
    icon->updateHitbox();
  }

  if (gf && onRhythm(curBeat, static_cast<long long>(gf->danceEveryNumBeats) * gfSpeed) && mayDance(*gf))
    gf->dance();
  for (Character* c : {static_cast<Character*>(boyfriend.get()), dad.get()})
    if (c && onRhythm(curBeat, c->danceEveryNumBeats) && mayDance(*c)) c->dance();

  lastBeatHit = curBeat;
  setOnLuas("curBeat", curBeat);
  callOnLuas("onBeatHit", {});
  setOnHScript("curBeat", curBeat);
  callOnHScript("onBeatHit", {});
}

void PlayState::sectionHit() {
  MusicBeatState::sectionHit();

  if (const ChartSection* section = sectionAt(curSection)) {
    if (generatedMusic && !endingSong && !isCameraOnForcedPos) moveCameraSection();

    auto cam = gameCameraOf(*this);
    if (camZooming && cam && cam->zoom() < kMaxBumpZoom && ClientPrefs::camZooms) {
      cam->setZoom(cam->zoom() + 0.015);
      if (camHUD) camHUD->setZoom(camHUD->zoom() + 0.03);
    }

    if (section->changeBPM) {
      // A section without a usable tempo keeps the current one.
      Conductor::changeBPM(section->bpm.value_or(0));
      setOnLuas("curBpm", Conductor::bpm);
      setOnLuas("crochet", Conductor::crochet);
      setOnLuas("stepCrochet", Conductor::stepCrochet);
    }
    setOnLuas("mustHitSection", section->mustHitSection);
    setOnLuas("altAnim", section->altAnim);
    setOnLuas("gfSection", section->gfSection);
  }

  setOnLuas("curSection", curSection);
  callOnLuas("onSectionHit", {});
}

}  // namespace brisko
