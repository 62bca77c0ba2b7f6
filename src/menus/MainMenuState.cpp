/*
 * Runs the main menu screen: create builds the layers from bottom to top, update eases them into
 * place and reads input, and confirm plays the exit effect before dispatch switches screens. The
 * options exist twice, index for index: `btt` holds the buttons on show, while `menuItems` holds
 * sprites at scale zero that carry the animation state, the camera target and the callback that
 * ends a confirm. `curSelected` indexes both lists as well as `optionShit`. One character row,
 * chosen in create, decides the portrait, its after-images and the tint passed along in `color`.
 * Once `selectedSomethin` is set, update reads no more input.
 */
#include "menus/MainMenuState.h"

#include <algorithm>
#include <cmath>

#include "core/CoolUtil.h"
#include "core/LoadingState.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "kit/Ease.h"
#include "kit/Flicker.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Random.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/Tween.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"

namespace brisko {

// Static, so the highlighted row survives leaving and reopening the menu; changeItem(0) in create
// brings it back into range for the current list.
int MainMenuState::curSelected = 0;
// Only registered for reflection here; the version line on screen is built from `ovrelVersion`.
std::string MainMenuState::vextoEngineVersion = "0.5.1";
// A value from 0 to the last row picks that character; anything else, such as this -1, leaves the
// choice to chance.
int MainMenuState::forcedCharRow = -1;

// The order matters: a name's index is also its index in kRowTints, so the two lists must grow and
// be reordered together. Each name is also part of a picture path, "menu/char/<name>", with "-o"
// added for the after-image.
const std::vector<std::string> MainMenuState::kCharNames = {"dad", "rival", "robot", "ghost", "gf", "bf"};

namespace {

// The tint of each menu-character row; the alternating row's entry is unused (red / black).
constexpr kit::Color kRowTints[] = {0xFFFE7501, 0xFFFF0000, 0xFF32D7A8, 0xFF0FAD59, 0xFFFA4087, 0xFF0CB67A};
// The two colours tintPass swaps between on the alternating row.
constexpr kit::Color kRed = 0xFFFF0000;
constexpr kit::Color kBlack = 0xFF000000;

constexpr double kMusicTarget = 0.8;
constexpr double kTrailEvery = 0.5;  // s between two after-images
constexpr double kSelectedShift = 90;
constexpr double kConfirmZoom = 1.03;
constexpr const char* kVersionFont = "RunMedium-2VJo.ttf";

}  // namespace

MainMenuState::MainMenuState()
    : optionShit{"story_mode", "freeplay", "options", "credits"}, sc(2.0 / 3.0), charName(kCharNames) {}

// Makes a picture that stays put when the camera moves, because its scroll factor is zero. When
// the graphic isn't found the sprite is still returned, just without an image, so callers need no
// null check but must not count on a frame size.
std::shared_ptr<kit::Sprite> MainMenuState::picture(double x, double y, const std::string& key) {
  auto s = std::make_shared<kit::Sprite>(x, y);
  if (auto g = Paths::returnGraphic(key)) s->loadGraphic(g);
  s->antialiasing = ClientPrefs::globalAntialiasing;
  s->scrollFactor.set(0, 0);
  return s;
}

// Called just before each tinted piece is coloured, so that on the alternating row neighbours
// differ. With `tintToggle` false at the start of create, the tag turns black, the bars red and
// the four buttons black, red, black, red. On other rows it does nothing and `color` keeps the
// row's tint.
void MainMenuState::tintPass() {
  if (charRow_ != kAlternatingRow) return;
  tintToggle = !tintToggle;
  color = tintToggle ? kBlack : kRed;
}

void MainMenuState::create() {
  const double W = kit::G::width;
  const double H = kit::G::height;
  const int rows = static_cast<int>(charName.size());

  // 1. The menu character and its tint.
  charRow_ = forcedCharRow >= 0 && forcedCharRow < rows ? forcedCharRow : kit::G::random().intRange(0, rows - 1);
  choosenChar = charName[static_cast<size_t>(charRow_)];
  // On the alternating row this value is flipped by tintPass before the tag, the first tinted
  // piece, takes it.
  color = charRow_ == kAlternatingRow ? (tintToggle ? kBlack : kRed) : kRowTints[charRow_];

  // 2-5. Presence, debug keys, the camera, updates under overlays.
  DiscordClient::changePresence("In the Menus");
  debugKeys = ClientPrefs::copyKey(ClientPrefs::keyBinds.get("debug_1"));
  camGame = std::make_shared<kit::Camera>();
  kit::G::cameras().reset(camGame);
  kit::G::cameras().setDefaultDrawTarget(camGame, true);
  persistentUpdate = true;
  persistentDraw = true;

  // 6. The layers, bottom to top.
  auto white = picture(0, 0, "menu/white");
  white->screenCenter();
  add(white);

  grid = std::make_shared<kit::Backdrop>(Paths::returnGraphic("menu/grid"), 1, 1, true, true);
  grid->antialiasing = ClientPrefs::globalAntialiasing;
  grid->scrollFactor.set(0, 0);
  grid->scale.set(sc, sc);
  grid->updateHitbox();
  grid->velocity.set(100, 100);
  grid->screenCenter();
  add(grid);

  tintPass();
  tag = picture(0, 0, "menu/tag");
  // The width is rounded down to whole pixels: a 1000 px frame at a scale of 2/3 becomes 666. The
  // guard skips resizing when no image was loaded.
  if (tag->frameWidth > 0) tag->setGraphicSize(static_cast<int>(std::floor(tag->frameWidth * sc)));
  // The hitbox has to be refreshed before `height` is read below, or the bottom edge would be
  // worked out from the unscaled size.
  tag->updateHitbox();
  tag->y = H - tag->height;
  tag->setColor(color);
  add(tag);

  auto text = picture(0, 0, "menu/text");
  if (text->frameWidth > 0) text->setGraphicSize(static_cast<int>(std::floor(text->frameWidth * sc)));
  text->updateHitbox();
  text->y = H - text->height;
  add(text);

  tintPass();
  bars = picture(60, 160, "menu/bars");
  bars->setColor(color);
  bars->scale.set(sc, sc);
  bars->updateHitbox();
  add(bars);

  // Added before the portrait so that after-images, which join this group later, are drawn behind
  // it.
  oGroup = std::make_shared<kit::TypedGroup<BBTrail>>();
  add(oGroup);

  bigBoy = picture(0, 0, "menu/char/" + choosenChar);
  bigBoy->scale.set(sc, sc);
  bigBoy->updateHitbox();
  // Starts just past the right edge; update then slides it in until its right side meets the
  // screen's.
  bigBoy->x = W;
  bigBoy->y = H - bigBoy->height;
  add(bigBoy);

  for (size_t i = 0; i < optionShit.size(); ++i) {
    tintPass();
    const int bx = 250 + 25 * static_cast<int>(i);
    const int by = 150 + 100 * static_cast<int>(i);
    auto button = picture(bx, by, "menu/" + optionShit[i]);
    button->scale.set(sc, sc);
    button->updateHitbox();
    button->setColor(color);
    add(button);
    btt.push_back(button);
    // The resting place is kept apart from the sprite because update and changeItem keep moving
    // the sprite's x. The entry must stay at the same index as its button; the third one, for
    // example, rests at (300, 350).
    bttPos.push_back({bx, by});
  }

  camFollow = std::make_shared<kit::Object>(0, 0, 1, 1);
  camFollowPos = std::make_shared<kit::Object>(0, 0, 1, 1);

  menuItems = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  add(menuItems);
  for (size_t i = 0; i < optionShit.size(); ++i) {
    const std::string& item = optionShit[i];
    auto sprite = std::make_shared<kit::Sprite>(0, 108 + 140.0 * static_cast<double>(i));
    // Scale zero keeps these sprites from showing; the buttons above are what the player sees.
    // They are still needed, since confirm hangs its screen change on them and changeItem takes
    // the camera target from them.
    sprite->scale.set(0, 0);
    if (auto frames = Paths::sparrowFrames("mainmenu/menu_" + item)) sprite->setFrames(frames);
    sprite->animation.addByPrefix("idle", item + " basic", 24, true);
    sprite->animation.addByPrefix("selected", item + " white", 24, true);
    sprite->animation.play("idle");
    // The ID ties the sprite to its option; changeItem and confirm compare it with `curSelected`.
    sprite->ID = static_cast<int>(i);
    sprite->screenCenter(kit::Axes::X);
    sprite->antialiasing = ClientPrefs::globalAntialiasing;
    sprite->scrollFactor.set(0, 0);
    menuItems->add(sprite);
    sprite->updateHitbox();
  }

  camGame->follow(camFollowPos, kit::FollowStyle::LockOn, 1);

  versionShit = std::make_shared<kit::Text>(12, H - 24, 0, "Brisko' Ovrel v" + ovrelVersion, 12);
  versionShit->scrollFactor.set(0, 0);
  versionShit->antialiasing = ClientPrefs::globalAntialiasing;
  versionShit->setFormat(Paths::fontPath(kVersionFont), 16, kit::colors::WHITE, kit::TextAlign::Left,
                         kit::BorderStyle::Outline, kit::colors::BLACK);
  versionShit->screenCenter(kit::Axes::X);
  add(versionShit);

  // 7-9.
  changeItem(0);
  // Added after the other layers so that the scanlines lie over them, the version text included.
  auto scanlines = picture(0, 0, "menu/scanlines");
  scanlines->scale.set(sc, sc);
  scanlines->updateHitbox();
  scanlines->screenCenter();
  add(scanlines);
  MusicBeatState::create();
}

// Leaves a copy of the portrait's "-o" picture at the portrait's present position. The timer
// restarts from zero rather than keeping the excess, so a long frame yields one after-image, not
// several.
void MainMenuState::spawnTrail() {
  auto trail = std::make_shared<BBTrail>(0, 0, Paths::returnGraphic("menu/char/" + choosenChar + "-o"));
  oTimer = 0;
  trail->antialiasing = ClientPrefs::globalAntialiasing;
  trail->scrollFactor.set(0, 0);
  trail->scale.set(sc, sc);
  trail->updateHitbox();
  trail->x = bigBoy ? bigBoy->x : 0;
  trail->y = bigBoy ? bigBoy->y : 0;
  // The alternating row flips the tint again for each after-image, one row keeps the picture's own
  // colours, and the rest use the row's tint.
  if (charRow_ == kAlternatingRow) {
    tintPass();
    trail->setColor(color);
  } else if (charRow_ != kUntintedTrailRow) {
    trail->setColor(color);
  }
  oGroup->add(trail);
}

void MainMenuState::update(double elapsed) {
  // Elapsed time in sixtieths of a second, so the easing factors below read as amounts per frame
  // at 60 fps.
  const double frames = elapsed * 60;
  const double W = kit::G::width;

  // 1. The menu music rises toward 0.8.
  if (auto& music = kit::G::sound().music)
    if (music->volume() < kMusicTarget) music->setVolume(music->volume() + 0.5 * elapsed);

  // 2-3. The bars ease back to their scale, the character to the right edge.
  if (bars) {
    // The height recovers about twice as fast as the width (a sixth against a thirteenth of the
    // gap), after the squeeze changeItem gives both.
    bars->scale.x += (sc - bars->scale.x) / 13 * frames;
    bars->scale.y += (sc - bars->scale.y) / 6 * frames;
  }
  if (bigBoy) bigBoy->x += (W - bigBoy->width - bigBoy->x) * 0.125 * frames;

  // 4. An after-image every half second.
  oTimer += elapsed;
  if (oTimer > kTrailEvery && oGroup) spawnTrail();

  // 5. The buttons glide to their places, the selected one 90 px further right.
  for (size_t i = 0; i < btt.size() && i < bttPos.size(); ++i) {
    double target = bttPos[i][0];
    if (static_cast<int>(i) == curSelected) target += kSelectedShift;
    // Covers a fifth of the remaining gap per 60 fps frame. A newly selected first button is put
    // at 230 by changeItem and aims for 340, so its next frame moves it 22 px to 252.
    btt[i]->x += (target - btt[i]->x) / 5 * frames;
  }

  // 6. The camera point.
  if (camFollow && camFollowPos) {
    // An eighth of the gap at 60 fps; the clamp makes a very long frame land on the target instead
    // of passing it.
    const double ratio = std::clamp(elapsed * 7.5, 0.0, 1.0);
    camFollowPos->setPosition(camFollowPos->x + (camFollow->x - camFollowPos->x) * ratio,
                              camFollowPos->y + (camFollow->y - camFollowPos->y) * ratio);
  }

  // 7. Input, from the first frame (also under the fade-in).
  if (!selectedSomethin) {
    Controls& c = controls();
    if (c.UI_UP_P()) {
      playSound("scrollMenu", 0.5);
      changeItem(-1);
    }
    if (c.UI_DOWN_P()) {
      playSound("scrollMenu", 0.5);
      changeItem(1);
    }
    if (c.BACK()) {
      selectedSomethin = true;
      playSound("cancelMenu", 1);
      MusicBeatState::switchState(Screens::make("TitleState"));
    }
    if (c.ACCEPT()) {
      confirm();
    } else if (!debugKeys.empty() && kit::G::keys().anyJustPressed(debugKeys)) {
      selectedSomethin = true;
      MusicBeatState::switchState(Screens::make("editors.MasterEditorMenu"));
    }
  }

  // 8. The base screen (and the members: the after-images move, fade and die here).
  MusicBeatState::update(elapsed);

  // Dead after-images leave the group, so it holds only the few live ones however long the menu
  // stays open.
  if (oGroup) {
    auto& m = oGroup->members;
    // Done after the base update, which walks the members; erasing during that walk would shift
    // the elements under it.
    m.erase(std::remove_if(m.begin(), m.end(), [](const std::shared_ptr<BBTrail>& t) { return !t || !t->alive; }),
            m.end());
  }

  // 9.
  if (menuItems)
    for (auto& item : menuItems->members)
      if (item) item->screenCenter(kit::Axes::X);
}

void MainMenuState::confirm() {
  // A weak copy of the screen's life token. The flicker callback holds a bare `this`, so it checks
  // the token first and does nothing once destroy has reset it.
  std::weak_ptr<int> life = life_;
  if (camGame) {
    kit::TweenOptions zoom;
    zoom.type = kit::TweenType::PERSIST;
    zoom.ease = kit::ease::quadOut;
    // The getter and setter use this bare pointer, so they must not run after the camera is gone.
    kit::Camera* cam = camGame.get();
    kit::Tween::tween(std::shared_ptr<void>(camGame),
                      {kit::TweenField{"zoom", [cam] { return cam->zoom(); }, [cam](double v) { cam->setZoom(v); },
                                       kConfirmZoom}},
                      0.3, zoom);
    // With flashing turned off in the preferences the flash is still played, but at about half
    // opacity.
    camGame->flash(ClientPrefs::flashing ? 0xFFFFFFFF : 0x80FFFFFF, 0.5);
  }
  selectedSomethin = true;
  playSound("confirmMenu", 1);

  if (!menuItems) return;
  for (auto& item : menuItems->members) {
    if (!item) continue;
    if (item->ID == curSelected) {
      if (curSelected >= 0 && static_cast<size_t>(curSelected) < btt.size())
        kit::Flicker::flicker(btt[static_cast<size_t>(curSelected)], 1, 0.06, false, false);
      // Only this flicker carries the callback, so the button and its hidden twin blink together
      // but the screen changes once.
      kit::Flicker::flicker(item, 1, 0.06, false, false, [this, life](kit::Flicker&) {
        if (!life.expired()) dispatch();
      });
    } else {
      kit::TweenOptions out;
      out.ease = kit::ease::quadOut;
      std::weak_ptr<kit::Sprite> weak = item;
      // Holds the sprite weakly, so a fade that ends after the sprite is gone has nothing to kill.
      // The fade touches only the hidden items; the buttons that weren't chosen stay visible.
      out.onComplete = [weak](kit::Tween&) {
        if (auto s = weak.lock()) s->kill();
      };
      kit::Sprite* raw = item.get();
      kit::Tween::tween(std::shared_ptr<void>(item),
                        {kit::TweenField{"alpha", [raw] { return raw->alpha(); }, [raw](double v) { raw->setAlpha(v); },
                                         0}},
                        0.4, out);
    }
  }
}

// Reads `curSelected` when the flicker ends, not when accept was pressed. A name without a branch
// changes nothing. "mods" and "awards" aren't in the default list, but `optionShit` is open to
// reflection; create builds buttons from it, so names must be added before then.
void MainMenuState::dispatch() {
  if (curSelected < 0 || static_cast<size_t>(curSelected) >= optionShit.size()) return;
  const std::string& item = optionShit[static_cast<size_t>(curSelected)];
  if (item == "story_mode") {
    MusicBeatState::switchState(Screens::make("StoryMenuStateDemo"));
  } else if (item == "freeplay") {
    MusicBeatState::switchState(Screens::make("FreeplayState"));
  } else if (item == "credits") {
    MusicBeatState::switchState(Screens::make("CreditsState"));
  } else if (item == "options") {
    LoadingState::loadAndSwitchState(Screens::make("options.OptionsState"), false, false);
  } else if (item == "mods") {
    MusicBeatState::switchState(Screens::make("ModsMenuState"));
  } else if (item == "awards") {
    MusicBeatState::switchState(Screens::make("AchievementsMenuState"));
  }
}

// Moves the selection by `step` and wraps at both ends: with four items, 3 + 1 gives 0 and 0 - 1
// gives 3. A step of 0 moves nothing but still checks the range and refreshes the animations and
// camera target, which is how create uses it.
void MainMenuState::changeItem(int step) {
  const int count = menuItems ? menuItems->length() : 0;
  curSelected += step;
  if (curSelected >= count) curSelected = 0;
  if (curSelected < 0) curSelected = count - 1;

  // Shrinks from the present scale, so quick presses add up: two in a row give about 0.90 of the
  // size, less what update has eased back.
  if (bars) bars->scale.set(bars->scale.x * 0.95, bars->scale.y * 0.95);
  // Starts the new button 20 px left of its resting place so that it visibly swings out to the
  // selected position. Step 0 skips this, leaving the buttons where create put them.
  if (step != 0 && curSelected >= 0 && static_cast<size_t>(curSelected) < btt.size())
    btt[static_cast<size_t>(curSelected)]->x = bttPos[static_cast<size_t>(curSelected)][0] - 20;

  if (!menuItems) return;
  for (auto& item : menuItems->members) {
    if (!item) continue;
    item->animation.play("idle");
    item->updateHitbox();
    if (item->ID == curSelected) {
      item->animation.play("selected");
      if (camFollow) {
        const kit::Point mid = item->getGraphicMidpoint();
        camFollow->setPosition(mid.x, mid.y);
      }
      item->centerOffsets();
    }
  }
}

// The life token goes first, so a callback that still runs while the flickers are being stopped
// finds it expired and won't switch screens.
void MainMenuState::destroy() {
  life_.reset();
  if (menuItems)
    for (auto& item : menuItems->members)
      if (item) kit::Flicker::stopFlickering(item.get());
  for (auto& b : btt)
    if (b) kit::Flicker::stopFlickering(b.get());
  MusicBeatState::destroy();
}

// Plain values are registered by member pointer, while sprites, groups and cameras go through
// read-only getters, so reflection can reach those objects but not swap them for others. The
// string names are what outside users look up and must stay as they are when a member is renamed.
KIT_REFLECT_CLASS(MainMenuState, "MainMenuState") {
  using M = MainMenuState;
  cls.base<MusicBeatState>();
  cls.staticVar("curSelected", &M::curSelected);
  cls.staticVar("vextoEngineVersion", &M::vextoEngineVersion);
  cls.staticVar("ovrelVersion", &M::ovrelVersion);
  cls.field("color", &M::color);
  cls.readonly("menuItems", [](M& m) { return kit::Value::object(m.menuItems); });
  cls.readonly("camGame", [](M& m) { return kit::Value::object(m.camGame); });
  cls.field("optionShit", &M::optionShit);
  cls.readonly("camFollow", [](M& m) { return kit::Value::object(m.camFollow); });
  cls.readonly("camFollowPos", [](M& m) { return kit::Value::object(m.camFollowPos); });
  cls.field("debugKeys", &M::debugKeys);
  cls.readonly("grid", [](M& m) { return kit::Value::object(m.grid); });
  cls.readonly("bars", [](M& m) { return kit::Value::object(m.bars); });
  cls.field("sc", &M::sc);
  cls.readonly("bigBoy", [](M& m) { return kit::Value::object(m.bigBoy); });
  cls.readonly("oGroup", [](M& m) { return kit::Value::object(m.oGroup); });
  cls.field("oTimer", &M::oTimer);
  cls.field("choosenChar", &M::choosenChar);
  cls.field("tintToggle", &M::tintToggle);
  cls.field("charName", &M::charName);
  cls.field("selectedSomethin", &M::selectedSomethin);
  cls.method("changeItem", [](M& m, int step) { m.changeItem(step); });
  cls.constructorOf<>();
}

// Registers just the base and the constructor, with no members of its own; dispatch asks Screens
// for this same name when "awards" is chosen.
KIT_REFLECT_CLASS(AchievementsMenuState, "AchievementsMenuState") {
  cls.base<MusicBeatState>();
  cls.constructorOf<>();
}

}  // namespace brisko
