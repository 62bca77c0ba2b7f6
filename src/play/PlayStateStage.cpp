// The stages of the game, built in code for `curStage`, and the small stage effects that the beat
// hooks, the events and scripts (by name) call. Stages that ship without pictures still build: a
// piece whose picture is missing is skipped, and every effect leaves alone the pieces that no build
// or script made.
#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "core/StageData.h"
#include "kit/Emitter.h"
#include "kit/G.h"
#include "kit/Random.h"
#include "kit/Sound.h"
#include "play/PlayContent.h"
#include "play/PlayState.h"
#include "play/StageContent.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace sc = stage_content;

namespace {

// ---- Pieces ----------------------------------------------------------------------------------

std::string str(std::string_view s) { return std::string(s); }

// A stage sprite, or null when its picture is missing.
std::shared_ptr<BGSprite> piece(const std::string& image, std::string_view library, double x = 0, double y = 0,
                                double scrollX = 1, double scrollY = 1, const std::vector<std::string>& anims = {},
                                bool loop = false) {
  const std::string lib(library);
  // The picture is looked up before the sprite is made, and a sprite that ends up with no frame is
  // dropped as well, so a non-null result can be drawn.
  if (!Paths::returnGraphic(image, lib)) return nullptr;
  auto s = std::make_shared<BGSprite>(image, lib, x, y, scrollX, scrollY, anims, loop);
  return s->frame() ? s : nullptr;
}

// Resizes to a factor of the picture's width, keeping the aspect ratio (the width cut to whole pixels).
void widthTimes(const std::shared_ptr<kit::Sprite>& s, double factor, bool updateHitbox = false) {
  // Null passes through here and through addIf, so a build can chain piece, widthTimes and addIf
  // without testing each picture.
  if (!s) return;
  // The cast drops the fraction: a frame 1001 wide at 0.85 gives 850.85, which becomes 850.
  s->setGraphicSize(static_cast<int>(s->frameWidth * factor));
  if (updateHitbox) s->updateHitbox();
}

void addIf(PlayState& p, const std::shared_ptr<kit::Basic>& b) {
  if (b) p.add(b);
}

// Colours whichever of the three characters exist. They must be created before the stage build
// runs, because a null one is skipped and not coloured later.
void tint(PlayState& p, kit::Color c) {
  for (kit::Sprite* s : {static_cast<kit::Sprite*>(p.dad.get()), static_cast<kit::Sprite*>(p.gf.get()),
                         static_cast<kit::Sprite*>(p.boyfriend.get())})
    if (s) s->setColor(c);
}

std::string songPathName() {
  if (!PlayState::SONG || !PlayState::SONG->song) return "";
  return Paths::songFolderName(*PlayState::SONG->song);
}

std::string songLower() {
  if (!PlayState::SONG || !PlayState::SONG->song) return "";
  std::string s = *PlayState::SONG->song;
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // plain char can hold for non-ASCII letters.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// An empty name matches nothing. Otherwise it would equal the empty string that songPathName
// returns when no song is loaded. The name has to be in the folder form of the song name.
bool isSong(std::string_view name) { return !name.empty() && songPathName() == name; }

// Unlike isSong, this compares the lower-cased song name and not its folder form, so the constant
// has to be written in lower case.
bool isAlleyVariantSong() {
  return !play_content::kAlleyVariantSong.empty() && songLower() == play_content::kAlleyVariantSong;
}

std::vector<std::string> lyricPieces(const std::array<std::string_view, 4>& words) {
  return {str(words[0]), str(words[1]), str(words[2]), str(words[3])};
}

// A sound of the stage, when it exists.
void playSound(const std::string& key, double volume = 1) {
  if (auto asset = Paths::sound(key)) kit::G::sound().play(asset, volume);
}

// The main camera (the game camera during play).
std::shared_ptr<kit::Camera> mainCamera() {
  // Null when there are no cameras, so callers test the result before using it.
  auto& list = kit::G::cameras().list;
  return list.empty() ? nullptr : list.front();
}

template <class T>
void fadeTo(const std::shared_ptr<T>& s, double alpha, double duration) {
  // Converting to the base pointer lets bars, icons and texts of different types share one tween
  // call; a null pointer stays null and is skipped.
  const std::shared_ptr<kit::Sprite> sprite = s;
  if (sprite) kit::Tween::tween(sprite, {{"alpha", alpha}}, duration);
}

// The sprites come last so that a call can list any number of them, of mixed types. Null ones are
// skipped by fadeTo.
template <class... T>
void fadeAll(double alpha, double duration, const std::shared_ptr<T>&... sprites) {
  (fadeTo(sprites, alpha, duration), ...);
}

template <class T>
void fadeMembers(const std::shared_ptr<kit::TypedGroup<T>>& group, double alpha, double duration) {
  if (!group) return;
  for (const auto& m : group->members) fadeTo(m, alpha, duration);
}

// The four stages that give the time bar fixed colours do it once the HUD exists.
std::function<void()> recolourTimeBar(PlayState& p, kit::Color first, kit::Color second) {
  // The returned function looks at timeBar when it is called, not when it is made, so a build can
  // set it before the bar exists. It refers to the screen itself, so it must not outlive it.
  return [&p, first, second] {
    if (p.timeBar) p.timeBar->createGradientBar({0xFF87A3AD}, {first, second}, 1, 90);
  };
}

// ---- Stage builds -------------------------------------------------------------------------------

void heatEmitters(PlayState& p, double y, double endScale, double minInterval, double maxInterval, bool addNow) {
  auto particle = Paths::returnGraphic(str(sc::kHeatParticle), str(sc::kAlleyLibrary));
  // Without the particle picture no group is made and onFinalLayer is left as it was.
  if (!particle) return;
  auto group = std::make_shared<kit::TypedGroup<kit::Emitter>>();
  auto& random = kit::G::random();
  for (int i = 0; i < 6; ++i) {
    // All six emitters share one place and width, from x -1000 to 2500. They differ in the random
    // interval passed to start, which keeps them from emitting in step.
    auto e = std::make_shared<kit::Emitter>(-1000, y);
    e->loadParticles(particle, 500, 16, false);
    e->width = 3500;
    e->launchMode = kit::EmitterMode::Square;
    e->velocity.set(-50, -150, 50, -750, -100, 0, 100, -100);
    e->lifespan.set(3, 5);
    e->alpha.set(1, 1, 0, 0);
    // Particles grow from nothing to endScale while the alpha above falls from 1 to 0.
    e->scale.set(0, 0, 0, 0, 0, 0, endScale, endScale);
    e->drag.set(0, 0, 0, 0, 5, 5, 10, 10);
    e->start(false, random.floatRange(minInterval, maxInterval), 100000);
    group->add(e);
  }
  if (addNow) {
    p.add(group);
  } else {
    // The handler already set is copied before it is replaced, then called after the group is
    // added. Whatever it adds therefore lands above the emitters. Calling it by reference through
    // p would make the new handler call itself.
    auto previous = p.onFinalLayer;
    p.onFinalLayer = [&p, group, previous] {
      p.add(group);
      if (previous) previous();
    };
  }
}

void buildAlley(PlayState& p) {
  // The variant song changes the picture, the scroll factors and the tint, and it alone gets the
  // dancer, the grid and the emitters.
  const bool variant = isAlleyVariantSong();
  p.onCreatePost = recolourTimeBar(p, 0xFF5A4F3C, 0xFF382D1A);
  if (!variant) tint(p, 0xFF89ABAE);

  auto street = piece(variant ? "street" + str(sc::kAlleyVariantStreetSuffix) : "street", sc::kAlleyLibrary, -600, -200,
                      variant ? 0.85 : 1, variant ? 0.85 : 1);
  widthTimes(street, 1.3);
  addIf(p, street);
  // The plain alley is finished here and sets no beat or countdown hook.
  if (!variant) return;

  // The character is only made transparent; p.gf stays non-null for other code that uses it.
  if (p.gf) p.gf->setAlpha(0);
  auto dancer = piece("sus", sc::kAlleyLibrary, -771.63, -355.17, 0.85, 0.85, {"sussy baka"});
  widthTimes(dancer, 1.3);
  addIf(p, dancer);
  // Scroll factors of 0 keep the grid fixed on the screen, so centring it once is enough.
  auto grid = piece("grid", sc::kAlleyLibrary, 0, 0, 0, 0);
  if (grid) grid->screenCenter(kit::Axes::XY);

  // The option is read on each call, and the captured pointer keeps the dancer alive as long as a
  // hook holds it.
  auto dance = [dancer] {
    if (dancer && !ClientPrefs::lowQuality) dancer->dance(true);
  };
  p.curBeatSection = dance;
  p.onStartCountdown = dance;
  // Low quality stops before the final layer is set, so the grid made above is not added either.
  if (ClientPrefs::lowQuality) return;

  heatEmitters(p, 900, 0.55, 0.1, 0.2, true);
  // The front emitters and the grid go above the characters.
  p.onFinalLayer = [&p, grid] { addIf(p, grid); };
  // This call must follow the assignment above: it wraps the grid's handler. In the other order
  // the assignment would discard the front emitters.
  heatEmitters(p, 950, 0.6, 0.2, 0.3, false);
}

void buildInitials(PlayState& p) {
  const double bgX = -600;
  // The plain rectangle, twice the screen in each direction, goes in first so that the picture
  // covers it. It is there even when the picture is missing.
  auto floor = std::make_shared<kit::Sprite>(bgX, 500);
  floor->makeGraphic(kit::G::width * 2, kit::G::height * 2, 0xFF797979);
  p.add(floor);
  auto bg = piece("epicBg", sc::kInitialsLibrary, bgX, -200);
  widthTimes(bg, 1.15);
  addIf(p, bg);
}

void buildDumpyard(PlayState& p) {
  const std::string folder = str(sc::kDumpyardFolder) + "/";
  // Added back to front. The lower scroll factors of the first two make them move less than the
  // camera, which gives depth.
  addIf(p, piece(folder + "sky", sc::kDumpyardLibrary, 0, 0, 0.75, 0.75));
  addIf(p, piece(folder + "wall", sc::kDumpyardLibrary, 0, 0, 0.8, 0.8));
  addIf(p, piece(folder + "walls", sc::kDumpyardLibrary, 0, 0, 1, 1));
}

void buildWeekCharacter(PlayState& p) {
  struct Layer {
    std::string image;
    double x, y, scroll, width;
  };
  // The order of this table is the drawing order, back to front. The width column is a factor for
  // widthTimes, not a pixel size.
  const Layer layers[] = {
      {str(sc::kWeekCharacterSky), -520, -200, 0.3, 1.4},
      {"ground", -520, -200, 0.5, 1.4},
      {"trees-n-stuff", -600, -200, 0.6, 1.2},
      {"squares1", -600, -200, 0.7, 1.2},
      {"squares2", -600, -200, 0.6, 1.2},
      {"floor", -560, -140, 1, 1.3},
  };
  for (const Layer& l : layers) {
    auto s = piece(l.image, sc::kWeekCharacterLibrary, l.x, l.y, l.scroll, l.scroll);
    widthTimes(s, l.width);
    addIf(p, s);
  }
  // These trees scroll faster than the camera, at 1.5, and wait for the final layer so that they
  // pass in front of the characters.
  auto trees = piece("trees1", sc::kWeekCharacterLibrary, -1400, -200, 1.5, 1.5);
  widthTimes(trees, 1.2);
  p.onFinalLayer = [&p, trees] { addIf(p, trees); };
}

void buildLaFonda(PlayState& p) {
  // The tint's colour value is kept without its alpha byte; the sprites stay fully visible.
  tint(p, 0xFFFFFB7F);
  addIf(p, piece("BG", sc::kLaFondaLibrary));
  // The overlay is prepared here but added last, in the final layer, because its blend acts on
  // what is already drawn beneath it.
  auto overlay = piece("overlayMexicano", sc::kLaFondaLibrary);
  if (overlay) {
    overlay->blend = kit::BlendMode::Overlay;
    overlay->setAlpha(0.16);
  }
  addIf(p, piece("Eatingtable", sc::kLaFondaLibrary));
  auto tables = piece("tables", sc::kLaFondaLibrary, 50, 50, 1.15, 1.15);
  if (tables) {
    // Only the horizontal scale grows, so the tables get wider but not taller.
    tables->scale.x += 0.1;
    tables->x += 10;
  }
  p.onFinalLayer = [&p, tables, overlay] {
    // Tables first, then the overlay, so the overlay colours the tables too.
    addIf(p, tables);
    addIf(p, overlay);
  };
  p.onCreatePost = recolourTimeBar(p, 0xFFBDB825, 0xFF9B9603);
}

// While the scripted plaza song is between beats 176 and 181 the camera is held on the opponent.
void cameraHold(PlayState& p) {
  // Both ends of the range are included. Two stages call this on their update hook, so outside
  // this one song it has to return at once.
  if (!isSong(sc::kPlazaScriptedSong) || p.curBeat < 176 || p.curBeat > 181 || !p.dad) return;
  const kit::Point mid = p.dad->getGraphicMidpoint();
  if (p.camFollow) p.camFollow->set(mid.x, mid.y);
  // The follow target and the followed position are set to the same point, which leaves no
  // distance for the camera to glide over.
  if (p.camFollowPos) p.camFollowPos->setPosition(mid.x, mid.y);
  if (auto cam = mainCamera()) cam->setZoom(1.2);
  p.defaultCamZoom = 1.2;
}

// A number member of the screen tweened from its value; the tween lets go of a screen that ended.
void tweenMember(PlayState& p, double PlayState::*member, double to, double duration) {
  // The tween watches the screen through the weak pointer and writes through the raw one, since
  // the weak pointer only knows the base type. The member pointer lets one helper serve both
  // defaultCamZoom and songLength.
  std::weak_ptr<kit::Basic> weak = p.weak_from_this();
  PlayState* raw = &p;
  kit::Tween::num(p.*member, to, duration, {}, [weak, raw, member](double v) {
    if (weak.lock()) raw->*member = v;
  });
}

void buildFastFood(PlayState& p) {
  addIf(p, piece("wall", sc::kFastFoodLibrary));
  addIf(p, piece("floor", sc::kFastFoodLibrary));
  auto tables = piece("daTables", sc::kFastFoodLibrary, 200, -70, 1.5, 1);
  p.onFinalLayer = [&p, tables] { addIf(p, tables); };
  p.onCreatePost = recolourTimeBar(p, 0xFF32D7A8, 0xFF10B586);
  p.onUpdateCase = [&p](double) { cameraHold(p); };
  p.curBeatSection = [&p] {
    if (!isSong(sc::kFastFoodScriptedSong)) return;
    // The scripted scene lasts three beats: beat 133 fades the HUD out and moves in on the
    // opponent, beat 136 fades the HUD back in. The player's strums are not touched.
    if (p.curBeat == 133) {
      fadeAll(0, 0.3, p.healthBar, p.healthBarBG, p.iconP1, p.iconP2, p.scoreTxt, p.timeBar, p.timeBarBG, p.timeTxt,
              p.comboTxt);
      fadeMembers(p.opponentStrums, 0, 0.3);
      if (p.dad && p.camFollow) {
        const kit::Point mid = p.dad->getGraphicMidpoint();
        p.camFollow->set(mid.x, mid.y - 50);
      }
      tweenMember(p, &PlayState::defaultCamZoom, 1.1, 0.3);
      std::weak_ptr<kit::Basic> weak = p.weak_from_this();
      PlayState* raw = &p;
      // The timer can fire after the screen has ended, so it checks the weak pointer before it
      // uses the raw one.
      kit::Timer::after(0.17, [weak, raw](kit::Timer&) {
        // The colour does not fit a signed int and is passed as a negative number, -16450933.
        // addLyrics casts it back to kit::Color, which restores the same bits.
        if (weak.lock()) raw->addLyrics(lyricPieces(sc::kFastFoodLyrics), false, static_cast<int>(0xFF04FA8B));
      });
    } else if (p.curBeat == 136) {
      fadeAll(1, 0.3, p.healthBarBG, p.scoreTxt, p.timeBar, p.timeBarBG, p.timeTxt, p.comboTxt);
      fadeMembers(p.opponentStrums, 1, 0.3);
      // The health bar and icons return to the player's chosen opacity, not to 1, so they are
      // faded apart from the rest.
      fadeAll(ClientPrefs::healthBarAlpha, 0.3, p.healthBar, p.iconP1, p.iconP2);
    }
  };
}

void buildForest(PlayState& p, bool dark) {
  addIf(p, piece(dark ? "enchantedForestDark" : "enchantedForest", sc::kForestLibrary));
}

// One set of window lights: invisible until a beat lights one.
std::shared_ptr<kit::TypedGroup<BGSprite>> phillyLights(double x, double y) {
  auto group = std::make_shared<kit::TypedGroup<BGSprite>>();
  for (int i = 0; i < 5; ++i) {
    auto light = piece("win" + std::to_string(i), sc::kPhillyLibrary, x, y, 0.3, 0.3);
    // A missing picture leaves the group shorter than five and moves the later ones down: without
    // win2, win3 sits at index 2. Users of the group must go by its length, not by picture number.
    if (!light) continue;
    light->visible = false;
    widthTimes(light, 0.85, true);
    group->add(light);
  }
  return group;
}

void buildPhilly(PlayState& p) {
  if (!ClientPrefs::lowQuality) addIf(p, piece("sky", sc::kPhillyLibrary, -100, 0, 0.1, 0.1));
  const double cityX = -10, cityY = 0;
  auto city = piece("City", sc::kPhillyLibrary, cityX, cityY, 0.3, 0.3);
  widthTimes(city, 0.85, true);
  addIf(p, city);

  // The lights use the city's position so that they line up with its windows. Without the city
  // they fall back to the same starting numbers.
  p.phillyCityLights = phillyLights(city ? city->x : cityX, city ? city->y : cityY);
  p.add(p.phillyCityLights);
  if (!ClientPrefs::lowQuality) addIf(p, piece("behindDaTrain", sc::kPhillyLibrary, -40, 50));
  addIf(p, piece("street", sc::kPhillyLibrary, -40, 50));

  // The colours are worked out once at build time. A null member still gets an entry, so that
  // indexes match those of the group.
  std::vector<kit::Color> colours;
  for (const auto& light : p.phillyCityLights->members)
    colours.push_back(light ? CoolUtil::dominantColor(*light) : kit::colors::WHITE);

  p.curBeatSection = [&p, colours] {
    auto& random = kit::G::random();
    // Counts beats without a train. After a pass it restarts between -4 and 0, so it takes 9 to 13
    // beats to exceed 8 again.
    if (!p.trainMoving) p.trainCooldown += 1;
    auto& lights = p.phillyCityLights;
    if (p.curBeat % 4 == 0 && lights && !lights->members.empty()) {
      for (const auto& light : lights->members)
        if (light) light->visible = false;
      const int count = lights->length();
      // The current light is excluded so that the same one does not come up twice running. With a
      // single light nothing would be left to draw, so index 0 is used directly.
      p.curLight = count > 1 ? random.intRange(0, count - 1, {p.curLight}) : 0;
      if (const auto& lit = lights->members[static_cast<size_t>(p.curLight)]) {
        lit->visible = true;
        lit->setAlpha(1);
        if (p.timeBar) {
          // The colours are a copy from build time, while the group can change later, so an index
          // beyond them falls back to white.
          const kit::Color c = static_cast<size_t>(p.curLight) < colours.size()
                                   ? colours[static_cast<size_t>(p.curLight)]
                                   : kit::colors::WHITE;
          p.timeBar->createGradientBar({0xFF111111}, {c, c - 0x222222}, 1, 90);
        }
      }
    }
    // A train can start only on beats 4, 12, 20 and so on, with a 30 percent chance once the
    // cooldown is over.
    if (p.curBeat % 8 == 4 && random.floatRange(0, 100) < 30 && !p.trainMoving && p.trainCooldown > 8) {
      p.trainCooldown = random.intRange(-4, 0);
      p.trainStart();
    }
  };
}

void buildPlaza(PlayState& p) {
  auto arcade = piece("outsidethearcade", sc::kPlazaLibrary, -600, -200);
  if (arcade) arcade->scale.set(1.6, 1.6);
  addIf(p, arcade);
  const double firstX = p.DAD_X - 740;
  auto first = piece(str(sc::kPlazaFirstDancer), sc::kPlazaLibrary, firstX, p.DAD_Y - 370, 1, 1,
                     {str(sc::kPlazaFirstDancerAnim)});
  addIf(p, first);
  // The second dancer stands 460 to the right of the first. With the first one missing this works
  // out to DAD_X - 280.
  auto second = piece(str(sc::kPlazaSecondDancer), sc::kPlazaLibrary, (first ? first->x : firstX) + 460, p.DAD_Y, 1, 1,
                      {str(sc::kPlazaSecondDancerAnim)});

  auto dance = [first, second] {
    if (ClientPrefs::lowQuality) return;
    if (first) first->dance(true);
    if (second) second->dance(true);
  };
  // The first dancer is already in, but this one waits for the layer after gf and so is drawn in
  // front of her.
  p.afterGFLayer = [&p, second] { addIf(p, second); };
  p.onCreatePost = recolourTimeBar(p, 0xFFF6646C, 0xFFD4424A);
  p.onStartCountdown = dance;
  p.onUpdateCase = [&p](double) { cameraHold(p); };
  p.curBeatSection = [&p, dance] {
    // Dancing comes before the song check, so the dancers move on even beats in every song.
    if (p.curBeat % 2 == 0) dance();
    if (!isSong(sc::kPlazaScriptedSong)) return;
    if (p.curBeat == 176) {
      fadeAll(0, 0.3, p.healthBar, p.healthBarBG, p.iconP1, p.iconP2, p.scoreTxt, p.comboTxt);
      fadeMembers(p.opponentStrums, 0, 0.3);
      fadeMembers(p.playerStrums, 0, 0.3);
      if (p.dad) {
        const kit::Point mid = p.dad->getGraphicMidpoint();
        // Beat 176 snaps the camera to the opponent, and cameraHold then keeps it there each frame
        // through beat 181.
        p.snapCamFollowToPos(mid.x, mid.y);
      }
      if (auto cam = mainCamera()) cam->setZoom(1.2);
      p.defaultCamZoom = p.dadZoom = p.bfZoom = p.originZoom = 1.2;
      std::weak_ptr<kit::Basic> weak = p.weak_from_this();
      PlayState* raw = &p;
      kit::Timer::after(0.9, [weak, raw](kit::Timer&) {
        if (weak.lock()) raw->addLyrics(lyricPieces(sc::kPlazaLyricsFirst), false, static_cast<int>(0xFFFA2249));
      });
    } else if (p.curBeat == 182) {
      // Beat 182 is the first one that cameraHold leaves alone. Any earlier, it would put
      // defaultCamZoom back to 1.2 each frame and undo the tween below. The two character zooms
      // were overwritten at beat 176, so they are read again from the stage file.
      const auto file = StageData::getStageFile(PlayState::curStage);
      p.dadZoom = file && file->camera_dad_zoom ? *file->camera_dad_zoom : 0;
      p.bfZoom = file && file->camera_bf_zoom ? *file->camera_bf_zoom : 0;
      tweenMember(p, &PlayState::defaultCamZoom, p.dadZoom, 0.86);
      p.originZoom = 0.620719199061609;
      // The length runs from its present value to that of the music, so the change is gradual.
      // Without music it is left alone.
      if (const auto& music = kit::G::sound().music) tweenMember(p, &PlayState::songLength, music->length(), 0.86);
      fadeAll(1, 0.86, p.healthBarBG, p.scoreTxt, p.comboTxt);
      fadeMembers(p.opponentStrums, 1, 0.86);
      fadeMembers(p.playerStrums, 1, 0.86);
      fadeAll(ClientPrefs::healthBarAlpha, 0.86, p.healthBar, p.iconP1, p.iconP2);
      // Passing true wipes the first line, so the second one starts from an empty text.
      p.addLyrics(lyricPieces(sc::kPlazaLyricsSecond), true, static_cast<int>(0xFFFA2249));
    }
  };
}

void buildGenericStage(PlayState& p) {
  addIf(p, piece("stageback", sc::kStageLibrary, -600, -200, 0.9, 0.9));
  auto front = piece("stagefront", sc::kStageLibrary, -650, 600, 0.9, 0.9);
  widthTimes(front, 1.1, true);
  addIf(p, front);
  auto lightLeft = piece("stage_light", sc::kStageLibrary, -125, -100, 0.9, 0.9);
  widthTimes(lightLeft, 1.1, true);
  addIf(p, lightLeft);
  auto lightRight = piece("stage_light", sc::kStageLibrary, 1225, -100, 0.9, 0.9);
  widthTimes(lightRight, 1.1, true);
  // The right light is the same picture as the left one, mirrored.
  if (lightRight) lightRight->flipX = true;
  addIf(p, lightRight);
  auto curtains = piece("stagecurtains", sc::kStageLibrary, -500, -300, 1.3, 1.3);
  widthTimes(curtains, 0.9, true);
  addIf(p, curtains);
}

// The three woods stages share this layout and differ only in the picture folder. The vertical
// scroll factor is 1 throughout, so the layers shift against each other only sideways.
void buildWoods(PlayState& p, std::string_view folder) {
  const std::string f(folder);
  addIf(p, piece(f + "/Woods2", sc::kWoodsLibrary, -610, -200, 0.7, 1));
  addIf(p, piece(f + "/Woods", sc::kWoodsLibrary, -600, -200, 0.8, 1));
  addIf(p, piece(f + "/Ground", sc::kWoodsLibrary, -600, -200));
  addIf(p, piece(f + "/Trees", sc::kWoodsLibrary, -600, -200));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Builds

void PlayState::buildStage() {
  using Build = void (*)(PlayState&);
  // Matched in this order; the first key that matches builds.
  static const std::pair<std::string_view, Build> builds[] = {
      {sc::kAlley, buildAlley},
      {sc::kInitials, buildInitials},
      {sc::kDumpyard, buildDumpyard},
      {sc::kWeekCharacter, buildWeekCharacter},
      {sc::kLaFonda, buildLaFonda},
      {play_content::kFastFoodStage, buildFastFood},
      {sc::kForest, [](PlayState& p) { buildForest(p, false); }},
      {sc::kForestDark, [](PlayState& p) { buildForest(p, true); }},
      {sc::kPhilly, buildPhilly},
      {sc::kPlaza, buildPlaza},
      {sc::kStage, buildGenericStage},
      {sc::kWoods, [](PlayState& p) { buildWoods(p, "firstStage"); }},
      {sc::kWoodsNegative, [](PlayState& p) { buildWoods(p, "thirdStage"); }},
      {sc::kWoodsNoon, [](PlayState& p) { buildWoods(p, "secondStage"); }},
  };
  for (const auto& [key, build] : builds) {
    if (curStage == key) {
      build(*this);
      // Returning here keeps it to one build even if two keys hold the same text. A stage that
      // matches no key builds nothing.
      return;
    }
  }
}

void PlayState::buildStageEventLights() {
  if (curStage != sc::kPhilly) return;
  // A second set, separate from phillyCityLights, so the event can light its windows without
  // disturbing the beat's choice. It is not added to the screen here.
  phillyCityLightsEvent = phillyLights(-10, 0);
}

// ---------------------------------------------------------------------------------------------------
// Effects

void PlayState::lightningStrikeShit() {
  auto& random = kit::G::random();
  playSound("thunder_" + std::to_string(random.intRange(1, 2)));
  if (!ClientPrefs::lowQuality && halloweenBG) halloweenBG->animation.play("halloweem bg lightning strike");
  lightningStrikeBeat = curBeat;
  lightningOffset = random.intRange(8, 24);

  // An entry in animOffsets shows that a character has the scared animation; the others go on with
  // what they are doing.
  for (Character* c : {static_cast<Character*>(boyfriend.get()), gf.get()})
    if (c && c->animOffsets.count("scared")) c->playAnim("scared", true);

  if (ClientPrefs::camZooms) {
    auto cam = mainCamera();
    if (cam) cam->setZoom(cam->zoom() + 0.015);
    if (camHUD) camHUD->setZoom(camHUD->zoom() + 0.03);
    // The bump is undone here only while camZooming is off.
    if (!camZooming) {
      if (cam) kit::Tween::tween(cam, {{"zoom", defaultCamZoom}}, 0.5);
      if (camHUD) kit::Tween::tween(camHUD, {{"zoom", 1.0}}, 0.5);
    }
  }
  if (ClientPrefs::flashing && halloweenWhite) {
    halloweenWhite->setAlpha(0.4);
    kit::Tween::tween(halloweenWhite, {{"alpha", 0.5}}, 0.075);
    kit::TweenOptions later;
    // The flash jumps to 0.4 and reaches 0.5 after 0.075 seconds. The delay of 0.15 lets that
    // tween finish before the fade starts, which ends at 0.4 seconds.
    later.startDelay = 0.15;
    kit::Tween::tween(halloweenWhite, {{"alpha", 0.0}}, 0.25, later);
  }
}

void PlayState::fastCarDrive() {
  if (!fastCar) return;
  auto& random = kit::G::random();
  playSound("carPass" + std::to_string(random.intRange(0, 1)), 0.7);
  // The pass is as fast as the frame it starts in is long; a zero-length frame counts as a normal one.
  double frame = kit::G::elapsed;
  // The negated test also catches a value that is not a number, and the minimum of 1 prevents a
  // division by zero.
  if (!(frame > 0)) frame = 1.0 / std::max(1, kit::G::updateFramerate());
  // For example, a draw of 200 in a frame of 1/60 second gives 200 * 60 * 3 = 36000 pixels a
  // second.
  fastCar->velocity.x = random.intRange(170, 220) / frame * 3;
  fastCarCanDrive = false;
  // A timer left from an earlier pass would otherwise reset the car in the middle of this one.
  if (carTimer) carTimer->cancel();
  std::weak_ptr<kit::Basic> weak = weak_from_this();
  carTimer = kit::Timer::after(2, [weak, this](kit::Timer&) {
    if (!weak.lock()) return;
    resetFastCar();
    carTimer = nullptr;
  });
}

void PlayState::resetFastCar() {
  if (!fastCar) return;
  fastCar->x = -12600;
  fastCar->y = kit::G::random().intRange(140, 250);
  fastCar->velocity.x = 0;
  // The car is parked far off to the left at a new height before it may drive again.
  fastCarCanDrive = true;
}

void PlayState::killHenchmen() {
  // A state of 1 or more means the sequence is already running, and it must not be started over.
  if (ClientPrefs::lowQuality || !ClientPrefs::violence || curStage != "limo" || limoKillingState >= 1) return;
  if (!limoMetalPole || !limoLight || !limoCorpse || !limoCorpseTwo) return;
  limoMetalPole->x = -400;
  limoMetalPole->visible = true;
  limoLight->visible = true;
  limoCorpse->visible = false;
  limoCorpseTwo->visible = false;
  // From here updateStage moves the sequence on, frame by frame, until the state is back at 0. The
  // two corpses stay hidden until their dancers are hit.
  limoKillingState = 1;
}

void PlayState::resetLimoKill() {
  if (curStage != "limo") return;
  // Only the four pieces are put away. The state is left alone, and updateStage sets the next one
  // itself after this call.
  for (BGSprite* s : {limoMetalPole.get(), limoLight.get(), limoCorpse.get(), limoCorpseTwo.get()}) {
    if (!s) continue;
    s->x = -500;
    s->visible = false;
  }
}

// While this is set the beat hook neither counts the cooldown nor starts another train; trainReset
// clears it.
void PlayState::trainStart() { trainMoving = true; }

void PlayState::trainReset() {
  if (gf) {
    gf->danced = false;
    gf->playAnim("hairFall");
    gf->specialAnim = true;
  }
  if (phillyTrain) phillyTrain->x = kit::G::width + 200;
  trainMoving = false;
  trainCars = 8;
  trainFinishing = false;
  startedMoving = false;
}

void PlayState::updateTrainPos() {}

void PlayState::easterEgg(const std::string& text) {
  if (!scoreTxt) return;
  scoreTxt->setText(text);
  std::weak_ptr<kit::Basic> weak = weak_from_this();
  // After a second updateScore takes the score line over again, so the text needs no saved copy of
  // what it replaced.
  kit::Timer::after(1, [weak, this](kit::Timer&) {
    if (weak.lock()) updateScore();
  });
}

void PlayState::snapCamZoomToValue(double value) {
  if (auto cam = mainCamera()) cam->setZoom(value);
  // The default is changed too, so effects that return to defaultCamZoom come back to this value.
  defaultCamZoom = value;
}

void PlayState::addLyrics(const std::vector<std::string>& pieces, bool clear, int color) {
  if (!swagDialogue) return;
  if (clear) swagDialogue->setText("");
  // The fade that ends a line leaves the text at alpha 0, so each new line has to make it visible
  // again.
  swagDialogue->setAlpha(1);
  swagDialogue->setColor(static_cast<kit::Color>(color));

  std::vector<std::string> words = pieces;
  // Exactly four entries, whatever the caller passed, so the indexes used in the timer are valid.
  words.resize(4);
  auto line = swagDialogue;
  // One step every 0.14 seconds, five in all: four add a piece each and the fifth starts the fade,
  // 0.7 seconds after the call. The timer holds the text itself and does not need the screen.
  kit::Timer::after(
      3.5 * 0.04,
      [line, words](kit::Timer&) {
        const std::string& now = line->text();
        std::string joined;
        size_t next = 0;
        bool complete = false;
        // The shown text is the only record of progress: it is compared with the first piece, the
        // first two, and so on. An empty text matches none of them, so next stays 0 and the first
        // piece is added.
        for (size_t i = 0; i < 4; ++i) {
          joined += words[i];
          if (now == joined) {
            complete = i == 3;
            next = i + 1;
            break;
          }
        }
        if (complete) {
          kit::TweenOptions later;
          later.startDelay = 0.15;
          kit::Tween::tween(line, {{"alpha", 0.0}}, 0.3, later);
          // next can be 4 only when the line is complete, so this return also keeps words[next] in
          // range below.
          return;
        }
        line->setText(now + words[next]);
        // Each added piece changes the width, so the line is centred again after the text is set.
        line->x = (kit::G::width - line->width) / 2;
      },
      5);
}

}  // namespace brisko
