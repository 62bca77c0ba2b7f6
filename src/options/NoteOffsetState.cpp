/*
 * Shows a small stage with music where the player sets the note delay by eye and ear. create()
 * builds the cameras, scene and bar and starts the track. update() then changes barPercent from
 * the keys, and updateNoteDelay() rounds it into ClientPrefs::noteOffset and the text, while the
 * bar reads barPercent directly. beatHit() marks the rhythm with dancing, a camera bump and a
 * fading text. Tween and bar callbacks hold weak pointers, so they do nothing once the state is
 * gone.
 */
#include "options/NoteOffsetState.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Conductor.h"
#include "core/CustomFadeTransition.h"
#include "core/Paths.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "objects/Alphabet.h"
#include "objects/BGSprite.h"
#include "objects/Character.h"
#include "options/OptionsState.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"

namespace brisko {

namespace {

constexpr const char* kScene = "week2";
constexpr kit::Color kTint = 0xFFFFFB7F;
constexpr double kZoom = 0.7, kBumpZoom = 0.85;

// Uses the same limits as the bar, so the value cannot run past either end of it.
double clampDelay(double v) {
  return std::clamp(v, static_cast<double>(NoteOffsetState::delayMin), static_cast<double>(NoteOffsetState::delayMax));
}

// Makes the line without adding it: the caller picks the moment, and with it the place in the draw
// order.
std::shared_ptr<kit::Text> hudLine(double y, const kit::CameraList& cams) {
  auto text = std::make_shared<kit::Text>(0, y, kit::G::width, "", 32);
  text->setFormat(Paths::fontPath("vcr.ttf"), 32, kit::colors::WHITE, kit::TextAlign::Center);
  text->scrollFactor.set(0, 0);
  text->cameras = cams;
  return text;
}

}  // namespace

void NoteOffsetState::create() {
  camGame = std::make_shared<kit::Camera>();
  camHUD = std::make_shared<kit::Camera>();
  camOther = std::make_shared<kit::Camera>();
  // The two cameras laid over the game camera need a clear background, or they would cover the
  // stage beneath them.
  camHUD->bgColor = 0;
  camOther->bgColor = 0;
  kit::G::cameras().reset(camGame);
  kit::G::cameras().add(camHUD, false);
  kit::G::cameras().add(camOther, false);
  // Members without cameras of their own, such as the stage and the beat text, are drawn by
  // camGame. HUD items name camHUD themselves.
  kit::G::cameras().setDefaultDrawTarget(camGame, true);
  CustomFadeTransition::nextCamera = camOther;

  persistentUpdate = true;
  kit::G::sound().pause();

  camFollow = std::make_shared<kit::Object>(1400, 550, 1, 1);
  camFollowPos = std::make_shared<kit::Object>(1400, 550, 1, 1);
  camFollow->visible = false;
  camFollowPos->visible = false;
  add(camFollow);
  add(camFollowPos);
  camGame->follow(camFollowPos, kit::FollowStyle::LockOn, 1);
  camGame->setZoom(kZoom);

  add(std::make_shared<BGSprite>("BG", kScene, 0, 0, 1, 1));
  add(std::make_shared<BGSprite>("Eatingtable", kScene, 0, 0, 1, 1));
  gf = std::make_shared<Character>(960, 130, "justGf", false);
  // Each character carries its own position offset, added to the stage position given above.
  gf->setPosition(gf->x + gf->positionArray[0], gf->y + gf->positionArray[1]);
  gf->scrollFactor.set(0.95, 0.95);
  add(gf);
  boyfriend = std::make_shared<Character>(1400, 200, "bf", true);
  boyfriend->setPosition(boyfriend->x + boyfriend->positionArray[0], boyfriend->y + boyfriend->positionArray[1]);
  add(boyfriend);
  gf->setColor(kTint);
  boyfriend->setColor(kTint);
  // Added after the characters so that it is drawn in front of them. Its scroll factor of 1.15
  // makes it shift more than they do as the camera moves.
  add(std::make_shared<BGSprite>("tables", kScene, 50, 50, 1.15, 1.15));
  auto overlay = std::make_shared<BGSprite>("overlayMexicano", kScene, 0, 0, 1, 1);
  overlay->blend = kit::BlendMode::Overlay;
  overlay->setAlpha(0.16);
  add(overlay);

  const kit::CameraList hud{camHUD};
  auto bars = std::make_shared<kit::Sprite>();
  if (auto g = Paths::returnGraphic("movieBars", "shared")) bars->loadGraphic(g);
  bars->screenCenter();
  bars->antialiasing = ClientPrefs::globalAntialiasing;
  bars->cameras = hud;
  add(bars);

  beatText = std::make_shared<Alphabet>(0, 0, "Beat Hit!", true, false, 0.05, 0.6);
  beatText->setAlpha(0);
  beatText->acceleration.y = 250;
  beatText->scrollFactor.set(0, 0);
  add(beatText);

  // Made before the bar because the bar's height on screen is worked out from it, but added after
  // the bar so that the text is drawn on top.
  timeTxt = hudLine(600, hud);
  timeTxt->setBorderStyle(kit::BorderStyle::Outline, kit::colors::BLACK, 2);

  // Starts from the saved offset. updateNoteDelay() writes to timeTxt, so that text has to exist
  // by now.
  barPercent = ClientPrefs::noteOffset;
  updateNoteDelay();

  timeBarBG = std::make_shared<kit::Sprite>(0, timeTxt->y + 8);
  if (auto g = Paths::returnGraphic("timeBar")) timeBarBG->loadGraphic(g);
  timeBarBG->setGraphicSize(static_cast<int>(timeBarBG->width * 1.2));
  timeBarBG->updateHitbox();
  timeBarBG->screenCenter(kit::Axes::X);
  timeBarBG->cameras = hud;

  // The bar is 8 px smaller than its background both ways and starts 4 px down, leaving an even
  // border. The lower limit of 1 keeps the size valid if the background is 8 px or less.
  timeBar = std::make_shared<kit::Bar>(0, timeBarBG->y + 4, kit::BarFillDirection::LEFT_TO_RIGHT,
                                       std::max(1, static_cast<int>(timeBarBG->width - 8)),
                                       std::max(1, static_cast<int>(timeBarBG->height - 8)), nullptr, "", delayMin,
                                       delayMax);
  // The state owns the bar and the bar keeps this getter, so a shared pointer here would form a
  // cycle and neither would be freed. shared_from_this() also requires the state to be held by a
  // shared_ptr already.
  std::weak_ptr<NoteOffsetState> self = std::static_pointer_cast<NoteOffsetState>(shared_from_this());
  timeBar->setParentGetter([self] {
    auto s = self.lock();
    return s ? s->barPercent : 0.0;
  });
  timeBar->createFilledBar(kit::colors::BLACK, kit::colors::WHITE);
  timeBar->setNumDivisions(800);
  timeBar->scrollFactor.set(0, 0);
  timeBar->screenCenter(kit::Axes::X);
  timeBar->cameras = hud;
  add(timeBarBG);
  add(timeBar);
  add(timeTxt);

  auto band = std::make_shared<kit::Sprite>();
  band->makeGraphic(kit::G::width, 40, kit::colors::BLACK);
  band->setAlpha(0.6);
  band->scrollFactor.set(0, 0);
  band->cameras = hud;
  add(band);
  changeModeText = hudLine(4, hud);
  add(changeModeText);

  // Has to follow the creation of changeModeText, which updateMode() uses without a null check.
  updateMode();

  // The track's beats alone: no tempo change of a song played before applies here.
  Conductor::bpmChangeMap.clear();
  Conductor::changeBPM(kBpm);
  kit::G::sound().playMusic(Paths::musicSound("offsetSong"), 1, true);
  MusicBeatState::create();
}

void NoteOffsetState::updateNoteDelay() {
  // Rounds to the nearest whole millisecond, with halves going up: 12.5 becomes 13 and -12.5
  // becomes -12. barPercent keeps its fraction, so small steps while a key is held still add up.
  ClientPrefs::noteOffset = static_cast<int>(std::floor(barPercent + 0.5));
  timeTxt->setText("Current offset: " + std::to_string(ClientPrefs::noteOffset) + " ms");
}

void NoteOffsetState::updateMode() {
  // Only reads onComboMenu, so code that changes the flag must call this method for the display to
  // follow.
  for (kit::Basic* delay : {static_cast<kit::Basic*>(timeBarBG.get()), static_cast<kit::Basic*>(timeBar.get()),
                            static_cast<kit::Basic*>(timeTxt.get()), static_cast<kit::Basic*>(beatText.get())})
    if (delay) delay->visible = !onComboMenu;
  std::string title = onComboMenu ? "< Combo Offset (Press Accept to Switch) >" : "Note/Beat Delay";
  std::transform(title.begin(), title.end(), title.begin(), [](unsigned char ch) { return std::toupper(ch); });
  changeModeText->setText(title);
  kit::G::mouse().visible = onComboMenu;
}

void NoteOffsetState::update(double elapsed) {
  Controls& c = controls();
  if (c.UI_LEFT_P()) {
    // A tap steps from the rounded offset, not from barPercent: at 12.4 the offset is 12, so a tap
    // to the left gives exactly 11.
    barPercent = clampDelay(ClientPrefs::noteOffset - 1);
    updateNoteDelay();
  } else if (c.UI_RIGHT_P()) {
    barPercent = clampDelay(ClientPrefs::noteOffset + 1);
    updateNoteDelay();
  }
  // Left wins when both directions are held.
  double direction = 1;
  if (c.UI_LEFT() || c.UI_RIGHT()) {
    holdTime += elapsed;
    if (c.UI_LEFT()) direction = -1;
  }
  if (c.UI_LEFT_R() || c.UI_RIGHT_R()) {
    holdTime = 0;
  } else if (holdTime > 0.5) {
    // After half a second of holding, the value runs at 100 ms per second whatever the frame rate:
    // a frame of 0.02 s moves it by 2.
    barPercent = clampDelay(barPercent + 100 * elapsed * direction);
    updateNoteDelay();
  }
  if (c.RESET()) {
    holdTime = 0;
    barPercent = 0;
    updateNoteDelay();
  }
  if (c.BACK()) {
    // Both tweens are stopped before leaving, so neither goes on changing the zoom or the text
    // during the switch.
    if (zoomTween) zoomTween->cancel();
    if (beatTween) beatTween->cancel();
    zoomTween = nullptr;
    beatTween = nullptr;
    CustomFadeTransition::nextCamera = camOther;
    persistentUpdate = false;
    MusicBeatState::switchState(std::make_shared<OptionsState>());
    kit::G::sound().playMusic(Paths::musicSound("freakyMenu"), 1, true);
    kit::G::mouse().visible = false;
  }

  // Set before the base update so that it works with this frame's music time. With no music the
  // last position stays.
  if (auto& music = kit::G::sound().music) Conductor::songPosition = music->time();
  MusicBeatState::update(elapsed);
}

void NoteOffsetState::beatHit() {
  MusicBeatState::beatHit();
  // A beat reported twice in a row is handled once, so the bump and the dance do not restart.
  if (lastBeatHit == curBeat) return;
  if (curBeat % 2 == 0) {
    if (boyfriend) boyfriend->dance();
    if (gf) gf->dance();
  }
  // True on beats 2, 6, 10 and so on, one beat in four, and always on a beat where the characters
  // dance too.
  if (curBeat % 4 == 2) {
    std::weak_ptr<NoteOffsetState> self = std::static_pointer_cast<NoteOffsetState>(shared_from_this());
    camGame->setZoom(kBumpZoom);
    // A bump still running would fight the new one over the zoom, so it is cancelled first.
    if (zoomTween) zoomTween->cancel();
    kit::TweenOptions zoom;
    zoom.ease = kit::ease::circOut;
    zoom.onComplete = [self](kit::Tween&) {
      if (auto s = self.lock()) s->zoomTween = nullptr;
    };
    std::weak_ptr<kit::Camera> cam = camGame;
    zoomTween = kit::Tween::num(kBumpZoom, kZoom, 1, std::move(zoom), [cam](double v) {
      if (auto c = cam.lock()) c->setZoom(v);
    });

    beatText->setAlpha(1);
    // Position and speed are both set again because the acceleration of 250 has been pulling the
    // text down since the last time. From 320 it rises about 45 px in 0.6 s, then sinks back while
    // the one-second fade hides it.
    beatText->y = 320;
    beatText->velocity.y = -150;
    if (beatTween) beatTween->cancel();
    kit::TweenOptions fade;
    fade.ease = kit::ease::sineIn;
    fade.onComplete = [self](kit::Tween&) {
      // Clearing the finished tween's handle leaves nothing for a later beat or the way out to
      // cancel.
      if (auto s = self.lock()) s->beatTween = nullptr;
    };
    std::weak_ptr<Alphabet> text = beatText;
    beatTween = kit::Tween::num(1, 0, 1, std::move(fade), [text](double v) {
      if (auto t = text.lock()) t->setAlpha(v);
    });
  }
  lastBeatHit = curBeat;
}

KIT_REFLECT_CLASS(NoteOffsetState, "options.NoteOffsetState") {
  using N = NoteOffsetState;
  cls.base<MusicBeatState>();
  cls.readonly("boyfriend", [](N& s) { return kit::Value::object(s.boyfriend); });
  cls.readonly("gf", [](N& s) { return kit::Value::object(s.gf); });
  cls.readonly("camHUD", [](N& s) { return kit::Value::object(s.camHUD); });
  cls.readonly("camGame", [](N& s) { return kit::Value::object(s.camGame); });
  cls.readonly("camOther", [](N& s) { return kit::Value::object(s.camOther); });
  // Writing this field from outside moves the bar, but the saved offset and the text follow only
  // after updateNoteDelay().
  cls.field("barPercent", &N::barPercent);
  cls.readonly("timeBarBG", [](N& s) { return kit::Value::object(s.timeBarBG); });
  cls.readonly("timeBar", [](N& s) { return kit::Value::object(s.timeBar); });
  cls.readonly("timeTxt", [](N& s) { return kit::Value::object(s.timeTxt); });
  cls.readonly("beatText", [](N& s) { return kit::Value::object(s.beatText); });
  cls.readonly("changeModeText", [](N& s) { return kit::Value::object(s.changeModeText); });
  cls.field("holdTime", &N::holdTime);
  cls.field("onComboMenu", &N::onComboMenu);
  cls.field("lastBeatHit", &N::lastBeatHit);
  cls.method("updateNoteDelay", [](N& s) { s.updateNoteDelay(); });
  cls.method("updateMode", [](N& s) { s.updateMode(); });
  cls.constructor([](std::vector<kit::Value>&) { return std::make_shared<NoteOffsetState>(); });
}

}  // namespace brisko
