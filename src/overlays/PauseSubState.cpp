/*
 * Builds the pause menu, runs its input and carries out the chosen row; PlayState::openPauseMenu
 * and the script bindings at the end belong to the same feature. The constructor starts the
 * opening tweens, and canSelect stays false until the right-hand bar's tween ends. From then on
 * update() reads keys and pointer, changeSelection() moves and repaints the highlight, and
 * accept() acts on the label of the selected row. Callbacks that use the menu check life_ first,
 * and destroy() drops that token before it cancels tweens and flickers, so they do nothing once
 * the menu has gone.
 */
#include "overlays/PauseSubState.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "core/CoolUtil.h"
#include "core/MusicBeatState.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "kit/Camera.h"
#include "kit/Ease.h"
#include "kit/Flicker.h"
#include "kit/G.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"

namespace brisko {

// A label serves twice: the constructor uses it as the picture's file name and accept() compares
// it to pick the action. The empty label has to stay at index 5, the value of kSettingsRow.
const std::vector<std::string> PauseSubState::kRowLabels = {"Resume", "Restart", "Botplay", "Practice", "Exit", ""};

namespace {

constexpr double kOpenTime = 0.4;      // s: the slides and fades of the opening
constexpr double kRowDelayStep = 0.1;  // s between the starts of two rows' slides
constexpr double kColourTime = 0.2;    // s of a highlight change
// Starting from the 0.5 set in the constructor, the music needs (1 - 0.5) / 0.05 = 10 s to reach
// full volume.
constexpr double kMusicRamp = 0.05;    // volume per second
constexpr int kSettingsRow = 5;
constexpr const char* kFont = "Android 101.ttf";

// A texture-packer JSON atlas: the picture and its description, both mods first.
kit::FramesPtr texturePackerFrames(const std::string& key) {
  kit::GraphicPtr graphic = Paths::returnGraphic(key);
  const std::string file = "images/" + key + ".json";
  std::optional<std::string> description = Paths::getTextFromFile(file);
  if (!graphic || !description) return nullptr;
  return kit::FrameCollection::fromTexturePackerJson(graphic, *description, file);
}

// A missing picture still yields a sprite at the given place, so callers can position, tween and
// add it without a null check.
std::shared_ptr<kit::Sprite> pictureSprite(double x, double y, const std::string& key) {
  auto s = std::make_shared<kit::Sprite>(x, y);
  if (auto g = Paths::returnGraphic(key)) s->loadGraphic(g);
  return s;
}

std::shared_ptr<kit::Sprite> atlasSprite(double x, double y, const std::string& key, const std::string& prefix) {
  auto s = std::make_shared<kit::Sprite>(x, y);
  if (auto frames = texturePackerFrames(key)) {
    s->setFrames(frames);
    s->animation.addByPrefix("idle", prefix, 24, true);
  }
  return s;
}

// The getter and setter hold a raw pointer, so the sprite has to outlive the tween. Callers pass
// the shared_ptr of the same sprite as the tween's first argument.
kit::TweenField alphaTo(kit::Sprite* s, double to) {
  return kit::TweenField{"alpha", [s] { return s->alpha(); }, [s](double v) { s->setAlpha(v); }, to};
}

}  // namespace

PauseSubState::PauseSubState(double, double) {
  canSelect = false;
  curSelected = 0;
  menuItemsOG = kRowLabels;
  menuItems = menuItemsOG;
  const bool aa = ClientPrefs::globalAntialiasing;
  const double W = kit::G::width;
  const double H = kit::G::height;
  // Callbacks copy this weak token and test it before they touch `this`; it tells them whether
  // destroy() has run.
  std::weak_ptr<int> life = life_;

  if (auto track = Paths::musicSound(kPauseMusic)) {
    pauseMusic = kit::G::sound().load(track, 0.5, true, nullptr, true, false);
    if (pauseMusic) pauseMusic->play(true);
  }

  bg = std::make_shared<kit::Sprite>(0, 0);
  bg->makeGraphic(static_cast<int>(W), static_cast<int>(H), kit::colors::BLACK);
  bg->setAlpha(0);

  cosadeabajo = pictureSprite(0, H, "pause/la cosa esa de abajo del menu de pausa");
  cosadeabajo->setAlpha(0);

  disco = atlasSprite(370, 665, "pause/cd", "cd");
  disco->animation.play("idle");
  disco->setAlpha(0);

  const std::string song = PlayState::SONG && PlayState::SONG->song ? *PlayState::SONG->song : std::string();
  levelInfo = std::make_shared<kit::Text>(-140, 673, W, "" + song, 17);
  levelInfo->setFormat(Paths::fontPath(kFont), 17, kPlain, kit::TextAlign::Center);
  levelInfo->updateHitbox();
  levelInfo->setAlpha(0);

  wawa = atlasSprite(-380, H, "pause/wawa", "wawa");
  wawa->animation.play("idle", true);

  barraderecha = pictureSprite(W, -3, "pause/cpsa");
  barraderecha->setAlpha(0);
  barraderecha->flipX = true;

  grpMenuShit = std::make_shared<kit::TypedGroup<kit::Sprite>>();

  // The drawing offset shifts the button into view: it appears at 1550 - 425 = 1125 across and 720
  // - 140 = 580 down. pointerOnSettings() repeats this subtraction.
  bot = pictureSprite(1550, 720, "pause/buttons/settings");
  bot->updateHitbox();
  bot->offset.set(425, 140);

  for (kit::Sprite* s : {bg.get(), cosadeabajo.get(), disco.get(), static_cast<kit::Sprite*>(levelInfo.get()),
                         wawa.get(), barraderecha.get(), bot.get()}) {
    s->scrollFactor.set(0, 0);
    if (s != bg.get()) s->antialiasing = aa;
  }
  add(bg);
  add(cosadeabajo);
  add(disco);
  add(levelInfo);
  add(wawa);
  add(barraderecha);
  add(grpMenuShit);

  rowColourTweens_.resize(menuItems.size());
  for (size_t i = 0; i < menuItems.size(); ++i) {
    const std::string& label = menuItems[i];
    // The settings slot has no picture of its own and is never shown.
    auto row = label.empty() ? std::make_shared<kit::Sprite>(845, 90 + 120.0 * i)
                             : pictureSprite(845, 90 + 120.0 * i, "pause/buttons/" + label);
    row->scrollFactor.set(0, 0);
    row->antialiasing = aa;
    // The five rows with an entry in kRowBaseX are shown and slide in; the sixth goes to the else
    // branch, where it stays hidden but remains in the group so the keyboard can select it.
    if (i < std::size(kRowBaseX)) {
      if (row->frameWidth > 0 && row->frameHeight > 0) row->setGraphicSize(436, 86);
      row->x = kRowBaseX[i];
      row->flipX = true;
      // Row 0 starts at 845 + 1000 = 1845 and comes to rest at 1845 - 1015 = 830.
      row->x += 1000;
      kit::TweenOptions slide;
      slide.ease = kit::ease::backOut;
      // Row 4 waits 0.4 s and lands at 0.8 s, so input already opens while the lower rows are
      // still sliding.
      slide.startDelay = kRowDelayStep * static_cast<double>(i);
      // Step 0 keeps the selection but plays the scroll sound and repaints the highlight as the
      // row lands. After Resume, closing_ stops this, so no new colour tween starts while the rows
      // fade out.
      slide.onComplete = [this, life](kit::Tween&) {
        if (!life.expired() && !closing_) changeSelection();
      };
      const double restX = row->x - 1015;
      openTweens_.push_back(
          kit::Tween::tween(std::shared_ptr<void>(row), {kit::TweenField::of("x", row->x, restX)}, kOpenTime, slide));
    } else {
      row->visible = false;
    }
    row->updateHitbox();
    row->ID = static_cast<int>(i);
    grpMenuShit->add(row);
  }

  add(bot);

  kit::TweenOptions open;
  open.ease = kit::ease::quartInOut;
  auto fade = [&](const std::shared_ptr<kit::Sprite>& s, std::vector<kit::TweenField> fields,
                  kit::TweenOptions options) {
    openTweens_.push_back(
        kit::Tween::tween(std::shared_ptr<void>(s), std::move(fields), kOpenTime, std::move(options)));
  };
  fade(bg, {alphaTo(bg.get(), 0.6)}, open);
  fade(levelInfo, {alphaTo(levelInfo.get(), 1)}, open);
  fade(cosadeabajo,
       {kit::TweenField::of("y", cosadeabajo->y, cosadeabajo->y - cosadeabajo->height), alphaTo(cosadeabajo.get(), 1)},
       open);
  fade(disco, {alphaTo(disco.get(), 1)}, open);
  fade(wawa, {kit::TweenField::of("y", wawa->y, wawa->y - wawa->height), kit::TweenField::of("x", wawa->x, -5)}, open);
  kit::TweenOptions last = open;
  last.onComplete = [this, life](kit::Tween&) {
    if (!life.expired() && !leaving_) canSelect = true;
  };
  fade(barraderecha,
       {kit::TweenField::of("x", barraderecha->x, barraderecha->x - barraderecha->width),
        alphaTo(barraderecha.get(), 1)},
       last);

  kit::G::mouse().visible = true;
  const auto& list = kit::G::cameras().list;
  if (!list.empty()) cameras = {list.back()};
}

PauseSubState::~PauseSubState() = default;

void PauseSubState::destroy() {
  // The token goes first, so a callback triggered by the cancelling below finds it expired and
  // does nothing.
  life_.reset();
  for (auto& t : openTweens_)
    if (t && !t->finished) t->cancel();
  for (auto& t : rowColourTweens_)
    if (t && !t->finished) t->cancel();
  if (botColourTween_ && !botColourTween_->finished) botColourTween_->cancel();
  openTweens_.clear();
  rowColourTweens_.clear();
  botColourTween_.reset();
  if (grpMenuShit)
    for (auto& row : grpMenuShit->members)
      if (row) kit::Flicker::stopFlickering(row.get());
  if (pauseMusic) {
    pauseMusic->destroy();
    pauseMusic.reset();
  }
  MusicBeatSubstate::destroy();
}

void PauseSubState::update(double elapsed) {
  if (pauseMusic && pauseMusic->volume() < 1) pauseMusic->setVolume(pauseMusic->volume() + kMusicRamp * elapsed);

  MusicBeatSubstate::update(elapsed);
  if (leaving_) return;

  Controls& c = controls();
  if (c.UI_UP_P() && canSelect) changeSelection(-1);
  if (c.UI_DOWN_P() && canSelect) changeSelection(1);

  // Hovering enlarges the button and leaving it restores it. The tests on scale.x keep the colour
  // tween from being restarted on every frame, and while the settings row is selected by keyboard
  // its highlight is left to changeSelection().
  if (bot) {
    if (canSelect && pointerOnSettings()) {
      if (bot->scale.x != 1.1 && curSelected != kSettingsRow) settings(1.1, kHighlight);
      if (kit::G::mouse().justPressed() && openOptions()) canSelect = false;
    } else if (bot->scale.x != 1 && curSelected != kSettingsRow) {
      settings(1, kPlain);
    }
  }

  // Read after the pointer: a click that opened the options has already cleared canSelect, so
  // accept in the same frame cannot start a second screen change.
  if (c.ACCEPT() && canSelect) accept();
}

void PauseSubState::accept() {
  // Scripts can write curSelected and menuItems, so the index is checked before use.
  if (curSelected < 0 || static_cast<size_t>(curSelected) >= menuItems.size()) return;
  const std::string& label = menuItems[static_cast<size_t>(curSelected)];
  PlayState* play = PlayState::instance.get();

  // The choice goes by the label's text, not by the row's number. A script that reorders menuItems
  // changes what a row does, while its picture stays the one loaded in the constructor.
  if (label == "Resume") {
    leaveWithResume();
  } else if (label == "Restart") {
    leaving_ = true;
    canSelect = false;
    kit::G::mouse().visible = false;
    restartSong();
  } else if (label == "Botplay") {
    if (play) {
      // The menu stays open after this toggle. Switching twice restores cpuControlled, yet
      // changedDifficulty remains set; Exit clears it.
      play->cpuControlled = !play->cpuControlled;
      if (play->comboTxt) play->comboTxt->visible = !play->cpuControlled;
      if (play->botplayTxt) {
        play->botplayTxt->visible = play->cpuControlled;
        play->botplayTxt->setAlpha(1);
      }
      play->botplaySine = 0;
    }
    PlayState::changedDifficulty = true;
  } else if (label == "Practice") {
    if (play) play->practiceMode = !play->practiceMode;
    PlayState::changedDifficulty = true;
  } else if (label == "Exit") {
    leaving_ = true;
    canSelect = false;
    kit::G::mouse().visible = false;
    if (play) play->backOutfromOptions = false;
    PlayState::deathCounter = 0;
    PlayState::seenCutscene = false;
    MusicBeatState::switchState(songMenuScreen());
    if (auto menuMusic = Paths::musicSound("freakyMenu")) kit::G::sound().playMusic(menuMusic, 1, true);
    PlayState::changedDifficulty = false;
    PlayState::chartingMode = false;
  } else if (label.empty()) {
    openOptions();
  }
}

// Closing happens in the flicker's callback: the selected row blinks for 1 s while the others fade
// in 0.4 s, then close() runs. That makes a row whose ID equals curSelected necessary. leaving_
// stays false here; the cleared canSelect holds back input and closing_ holds back late row
// callbacks.
void PauseSubState::leaveWithResume() {
  canSelect = false;
  closing_ = true;
  kit::G::mouse().visible = false;
  playSound("confirmMenu", 1);
  std::weak_ptr<int> life = life_;
  for (auto& row : grpMenuShit->members) {
    if (!row) continue;
    if (row->ID == curSelected) {
      kit::Flicker::flicker(row, 1, 0.06, false, false, [this, life](kit::Flicker&) {
        if (!life.expired()) close();
      });
    } else {
      kit::TweenOptions out;
      out.ease = kit::ease::quadOut;
      std::weak_ptr<kit::Sprite> weakRow = row;
      out.onComplete = [weakRow](kit::Tween&) {
        if (auto r = weakRow.lock()) r->kill();
      };
      openTweens_.push_back(kit::Tween::tween(std::shared_ptr<void>(row), {alphaTo(row.get(), 0)}, kOpenTime, out));
    }
  }
}

bool PauseSubState::openOptions() {
  // The screen is made before any flag changes, so a null result leaves the menu as it was and
  // still usable.
  auto options = optionsScreen();
  if (!options) return false;  // the options hub does not exist yet: the button does nothing
  leaving_ = true;
  canSelect = false;
  if (PlayState::instance) PlayState::instance->backOutfromOptions = true;
  PlayState::seenCutscene = true;
  kit::G::mouse().visible = false;
  MusicBeatState::switchState(std::move(options));
  return true;
}

// Moves the selection, then repaints the whole group. Wrapping jumps to the opposite end instead
// of taking a remainder: from row 5 a step of 1 gives 6 and then 0, and from row 4 a step of 3
// gives 7 and also 0. Step 0 is a plain repaint with sound.
void PauseSubState::changeSelection(int step) {
  curSelected += step;
  playSound("scrollMenu", 0.5);
  const int count = static_cast<int>(menuItems.size());
  if (curSelected < 0) curSelected = count - 1;
  if (curSelected >= count) curSelected = 0;

  if (!grpMenuShit) return;
  if (rowColourTweens_.size() < grpMenuShit->members.size()) rowColourTweens_.resize(grpMenuShit->members.size());
  for (size_t i = 0; i < grpMenuShit->members.size(); ++i) {
    const auto& row = grpMenuShit->members[i];
    if (!row) continue;
    if (row->ID == curSelected) {
      if (curSelected == kSettingsRow && bot) {
        bot->scale.set(1.1, 1.1);
        tweenColour(bot, botColourTween_, kHighlight);
      }
      tweenColour(row, rowColourTweens_[i], kHighlight);
    } else {
      // Runs for every unselected row and resets the settings button. When row 5 is selected its
      // turn comes last, after rows 0 to 4 have reset the button, and so its enlarged, highlighted
      // look stands. Moving that row forward in the group would undo this.
      settings(1, kPlain);
      tweenColour(row, rowColourTweens_[i], kPlain);
    }
  }
}

void PauseSubState::settings(double scale, kit::Color colour) {
  if (!bot) return;
  bot->scale.set(scale, scale);
  tweenColour(bot, botColourTween_, colour);
}

void PauseSubState::tweenColour(const std::shared_ptr<kit::Sprite>& sprite, std::shared_ptr<kit::Tween>& slot,
                                kit::Color to) {
  if (!sprite) return;
  // One colour change at a time per sprite: a newer one replaces the running one, so the last
  // choice is the colour it ends in.
  if (slot && !slot->finished) slot->cancel();
  // Packs the sprite's opacity into the top byte of the start colour: alpha 0.5 gives
  // lround(127.5) = 128, so a white sprite starts from 0x80FFFFFF. The clamp keeps the value
  // within one byte, as a larger one would lose bits in the shift.
  const auto opacity = static_cast<kit::Color>(std::lround(std::clamp(sprite->alpha(), 0.0, 1.0) * 255));
  const kit::Color from = (opacity << 24) | (sprite->color() & 0x00FFFFFF);
  slot = kit::Tween::color(sprite, kColourTime, from, to);
}

void PauseSubState::beatHit() {
  if (wawa) wawa->animation.play("idle", true);
}

bool PauseSubState::pointerOnSettings() const {
  if (!bot || !bot->exists || !bot->visible) return false;
  // Where the button is shown: its place less its drawing offset (the hit box itself lies off
  // screen), in the view of the camera the menu draws on.
  const kit::Camera* cam = cameras.empty() ? nullptr : cameras.front().get();
  const kit::Point p = kit::G::mouse().getScreenPosition(cam);
  const double left = bot->x - bot->offset.x;
  const double top = bot->y - bot->offset.y;
  return p.x >= left && p.x < left + bot->width && p.y >= top && p.y < top + bot->height;
}

void PauseSubState::restartSong(bool withoutFade) {
  // The local shared_ptr keeps the play screen alive until this function ends, even if the switch
  // below releases PlayState::instance.
  auto play = PlayState::instance;
  if (play) play->paused = true;
  if (auto& music = kit::G::sound().music) music->setVolume(0);
  if (play && play->vocals) play->vocals->setVolume(0);
  if (withoutFade) {
    FlxTransitionableState::skipNextTransOut = true;
    // A new play screen at once (the game's own reset would make its first screen instead).
    kit::G::switchState(std::make_shared<PlayState>());
  } else {
    MusicBeatState::resetState();
  }
}

std::shared_ptr<kit::State> PauseSubState::songMenuScreen() {
  return Screens::make(PlayState::isStoryMode ? "StoryMenuStateDemo" : "FreeplayState");
}

std::shared_ptr<kit::State> PauseSubState::optionsScreen() { return Screens::tryMake("options.OptionsState"); }

// ---------------------------------------------------------------------------------------------------
// The play screen's side of the pause

void PlayState::openPauseMenu() {
  persistentUpdate = false;
  persistentDraw = true;
  paused = true;
  if (auto& music = kit::G::sound().music) {
    music->pause();
    if (vocals) vocals->pause();
  }
  const kit::Point at = boyfriend ? boyfriend->getScreenPosition() : kit::Point{};
  openSubState(std::make_shared<PauseSubState>(at.x, at.y));
  presence(detailsPausedText, false);
}

// ---------------------------------------------------------------------------------------------------
// Names for scripts

KIT_REFLECT_CLASS(PauseSubState, "PauseSubState") {
  using P = PauseSubState;
  cls.base<MusicBeatSubstate>();
  cls.readonly("grpMenuShit", [](P& p) { return kit::Value::object(p.grpMenuShit); });
  cls.field("menuItems", &P::menuItems);
  cls.field("menuItemsOG", &P::menuItemsOG);
  cls.field("curSelected", &P::curSelected);
  cls.readonly("pauseMusic", [](P& p) { return kit::Value::object(p.pauseMusic); });
  cls.readonly("bg", [](P& p) { return kit::Value::object(p.bg); });
  cls.readonly("levelInfo", [](P& p) { return kit::Value::object(p.levelInfo); });
  cls.readonly("cosadeabajo", [](P& p) { return kit::Value::object(p.cosadeabajo); });
  cls.readonly("disco", [](P& p) { return kit::Value::object(p.disco); });
  cls.readonly("wawa", [](P& p) { return kit::Value::object(p.wawa); });
  cls.readonly("barraderecha", [](P& p) { return kit::Value::object(p.barraderecha); });
  cls.field("canSelect", &P::canSelect);
  cls.readonly("bot", [](P& p) { return kit::Value::object(p.bot); });
  cls.method("changeSelection", [](P& p, int step) { p.changeSelection(step); });
  // Scripts pass the colour as a signed int; the cast keeps its bits, so -1 becomes 0xFFFFFFFF,
  // which is kPlain.
  cls.method("settings", [](P& p, double scale, int colour) { p.settings(scale, static_cast<kit::Color>(colour)); });
  cls.method("beatHit", [](P& p) { p.beatHit(); });
  // Just a boolean true skips the fade. No argument, or one of another type, gives the normal
  // restart.
  cls.staticMethod("restartSong", [](std::vector<kit::Value>& a) {
    PauseSubState::restartSong(!a.empty() && a[0].isBool() && a[0].asBool());
  });
  cls.constructor([](double x, double y) { return std::make_shared<PauseSubState>(x, y); });
}

}  // namespace brisko
