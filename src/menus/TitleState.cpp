/*
 * Starts the game up and runs the title screen. create loads the save and settings, then either
 * leaves for FlashingState or sets a one-second timer for startIntro, which builds the layers.
 * beatHit steps through a counted script of credits over a black cover until skipIntro removes it,
 * at count 28 or on an earlier press. The next press runs confirm, which flickers the prompt and
 * switches screen. The static `initialized` makes later visits skip the intro, while
 * `skippedIntro` and `transitioning` decide what a press does.
 */
#include "menus/TitleState.h"

#include <cstdlib>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/Highscore.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "core/WeekData.h"
#include "kit/Assets.h"
#include "kit/Ease.h"
#include "kit/Flicker.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Gamepad.h"
#include "kit/Keyboard.h"
#include "kit/Mouse.h"
#include "kit/Random.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Timer.h"
#include "kit/Tween.h"
#include "kit/WindowControls.h"
#include "menus/FlashingState.h"
#include "menus/OutdatedState.h"
#include "menus/StoryMenuState.h"
#include "menus/StoryMenuStateDemo.h"
#include "menus/TextScreen.h"
#include "shaders/SugarShader.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"
#include "startup/PlayerSettings.h"
#include "startup/WindowsAPI.h"

namespace brisko {

namespace {

constexpr double kBpm = 138;
constexpr const char* kFont = "Android 101.ttf";
// Intro texts of more characters than this are drawn smaller.
constexpr size_t kLongText = 30;
// The intro text file is our own short phrases; anything far bigger is not an intro text.
constexpr size_t kMaxIntroFile = 1 << 20;

struct Resolution {
  const char* text;
  int width, height;
  bool large;  // shown maximized
};
constexpr Resolution kResolutions[] = {
    {"640x360", 640, 360, false},      {"768x432", 768, 432, false},    {"896x504", 896, 504, false},
    {"1024x576", 1024, 576, false},    {"1152x648", 1152, 648, false},  {"1280x720", 1280, 720, true},
    {"1920x1080", 1920, 1080, true},   {"2560x1440", 2560, 1440, true}, {"3840x2160", 3840, 2160, true},
};

// With flashing turned off the flash is still white, but its alpha is 0x80, about half.
kit::Color flashColor() { return ClientPrefs::flashing ? 0xFFFFFFFF : 0x80FFFFFF; }

void flashCamera(double seconds) {
  if (kit::Camera* cam = kit::G::camera()) cam->flash(flashColor(), seconds);
}

std::shared_ptr<kit::Sprite> picture(double x, double y, const std::string& key) {
  auto s = std::make_shared<kit::Sprite>(x, y);
  if (auto g = Paths::returnGraphic(key)) s->loadGraphic(g);
  s->antialiasing = ClientPrefs::globalAntialiasing;
  return s;
}

// A sheet with one animation from a prefix, drawn at the given size.
std::shared_ptr<kit::Sprite> sheet(const std::string& key, const std::string& anim, const std::string& prefix,
                                   int width, int height, double x, double y) {
  auto s = std::make_shared<kit::Sprite>();
  if (auto frames = Paths::sparrowFrames(key)) s->setFrames(frames);
  s->antialiasing = ClientPrefs::globalAntialiasing;
  s->animation.addByPrefix(anim, prefix, 24, false);
  // A missing sheet leaves the frame size at zero, with nothing to scale from. The hitbox is
  // refreshed after the resize so that it takes in the new size.
  if (s->frameWidth > 0 && s->frameHeight > 0) s->setGraphicSize(width, height);
  s->updateHitbox();
  s->x = x;
  s->y = y;
  return s;
}

// The accessors hold a raw pointer, so the sprite must live as long as the tween; callers here
// pass the owning shared_ptr as the tween's target.
kit::TweenField alphaTo(kit::Sprite* s, double to) {
  return kit::TweenField{"alpha", [s] { return s->alpha(); }, [s](double v) { s->setAlpha(v); }, to};
}

// The result has at least one piece: "a--b" split on "--" gives {"a", "b"}, "a--" gives {"a", ""}
// and "" gives {""}. create relies on this when it picks a random line.
std::vector<std::string> splitAll(const std::string& text, const std::string& sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + sep.size())
    out.push_back(text.substr(start, at - start));
  out.push_back(text.substr(start));
  return out;
}

// Changes ASCII letters only; other bytes, such as those of accented UTF-8 letters, pass through
// unchanged.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

// --- Creating the screen -----------------------------------------------------------------------------

void TitleState::applySavedWindow(const kit::Value& data, kit::WindowControls& window) {
  if (!data.isMap()) return;
  const kit::Value* fullscreen = data.find("fullscreen");
  // Only a stored true has an effect; false, a missing key or another type leaves the window as it
  // is.
  if (fullscreen && fullscreen->isBool() && fullscreen->asBool()) window.setFullscreen(true);
  const kit::Value* borderless = data.find("borderlessWindow");
  if (borderless && borderless->isBool() && borderless->asBool()) window.setBorderless(true);
  const kit::Value* resolution = data.find("resolution");
  if (!resolution || !resolution->isString()) return;
  for (const Resolution& r : kResolutions) {
    // The saved text must match a table entry exactly; an unknown one ends the loop with the
    // window size untouched.
    if (resolution->asString() != r.text) continue;
    // One side below the minimum is enough: with a minimum of 960x540, "896x504" falls back to the
    // default while "1024x576" is accepted. Each resize is paired with measureGameArea on the same
    // numbers, to keep the game area in step with the window.
    if (r.width < window.minimumWidth() || r.height < window.minimumHeight()) {
      // The window cannot be that small: the default size, shown normally.
      window.resize(1280, 720);
      kit::G::measureGameArea(1280, 720);
      window.restore();
    } else if (r.large) {
      window.resize(r.width, r.height);
      kit::G::measureGameArea(r.width, r.height);
      window.setMinimized(false);
      window.setMaximized(true);
    } else {
      // A small window is shown at its size (not minimized, which would hide it at every start).
      window.resize(r.width, r.height);
      kit::G::measureGameArea(r.width, r.height);
      window.restore();
    }
    return;
  }
}

void TitleState::create() {
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  WeekData::loadTheFirstEnabledMod();
  HeaderCompilationBypass::darkMode();

  if (kit::G::game) kit::G::game->setFocusLostFramerate(60);
  kit::SoundFrontEnd& sound = kit::G::sound();
  sound.muteKeys = muteKeys;
  sound.volumeDownKeys = volumeDownKeys;
  sound.volumeUpKeys = volumeUpKeys;
  kit::G::keys().preventDefaultKeys = {kit::Key::TAB};

  PlayerSettings::init();
  const auto lines = getIntroTextShit();
  // The range includes both ends, hence the - 1. getIntroTextShit returns at least one row, so the
  // upper bound is never negative.
  curWacky = lines[static_cast<size_t>(kit::G::random().intRange(0, static_cast<int>(lines.size()) - 1))];

  MusicBeatState::create();

  kit::Save& save = kit::G::save();
  // The save is bound before its data is read: the window settings, the unlock flags and the
  // completed weeks below all come from it.
  save.bind("brisko", CoolUtil::getSavePath());
  // `initialized` is still false until startIntro has run once, so coming back to the title later
  // does not undo a window size changed in the meantime.
  if (!initialized && save.data.isMap() && save.data.size() > 0) {
    if (kit::WindowControls* window = kit::G::window()) applySavedWindow(save.data, *window);
  }

  ClientPrefs::loadPrefs();
  StoryMenuStateDemo::loadUnlockeds();
  Highscore::load();
  if (const kit::Value* done = save.data.isMap() ? save.data.find("weekCompleted") : nullptr)
    StoryMenuState::setWeekCompleted(*done);

  kit::G::mouse().visible = false;

  const kit::Value* flashing = save.data.isMap() ? save.data.find("flashing") : nullptr;
  // An absent or null "flashing" means the choice has not been stored yet. leftState keeps the
  // warning from coming up again after it was left without a stored choice. The early return also
  // skips the timer below, so no intro starts behind the warning.
  if ((!flashing || flashing->isNull()) && !FlashingState::leftState) {
    FlxTransitionableState::skipNextTransIn = true;
    FlxTransitionableState::skipNextTransOut = true;
    MusicBeatState::switchState(std::make_shared<FlashingState>());
    return;
  }

  // One presence client for the whole run, said goodbye to when the program ends.
  static bool presenceStarted = false;
  if (!presenceStarted) {
    presenceStarted = true;
    DiscordClient::initialize();
    // Registered only when the client runs, and once per program run because of the static flag.
    if (DiscordClient::isRunning()) std::atexit([] { DiscordClient::shutdown(); });
  }
  std::weak_ptr<int> life = life_;
  // The callback uses `this`, so it first checks that life_ has not expired with the screen.
  kit::Timer::after(1, [this, life](kit::Timer&) {
    if (!life.expired()) startIntro();
  });
}

std::vector<std::vector<std::string>> TitleState::getIntroTextShit() {
  std::string text;
  const std::string id = Paths::getPath("data/introText.txt", kit::AssetType::Text);
  // An unreadable or oversized file is treated as empty text, which yields one row holding one
  // empty string; the script then shows blank texts.
  if (!kit::Assets::getText(id, text) || text.size() > kMaxIntroFile) text.clear();
  std::vector<std::vector<std::string>> out;
  // Each line is one entry and "--" parts its pieces: "hello--world" becomes {"hello", "world"},
  // with the first piece shown at count 15 and the second at 18.
  for (const std::string& line : splitAll(text, "\n")) out.push_back(splitAll(line, "--"));
  return out;
}

// --- Building the title ------------------------------------------------------------------------------

void TitleState::startIntro() {
  kit::SoundFrontEnd& sound = kit::G::sound();
  // Music already playing is left alone. Otherwise it starts silent and rises to 0.7 over four
  // seconds.
  if (!initialized && !sound.music) {
    if (auto menuMusic = Paths::musicSound("freakyMenu")) {
      sound.playMusic(menuMusic, 0, true);
      if (sound.music) sound.music->fadeIn(4, 0, 0.7);
    }
  }
  // At 138 beats per minute a beat lasts 60 / 138, about 0.435 s, so 28 beats take roughly 12 s.
  Conductor::changeBPM(kBpm);
  persistentUpdate = true;

  add(picture(0, 0, "title/fondo"));
  circulo = sheet("title/circulo", "idle", "efecto asi bakan", 896, 968, 542, -124);
  add(circulo);
  bfDance = sheet("title/ovrel_bf_main", "idle", "bf main", 664, 720, 658, 0);
  add(bfDance);
  logoBl = sheet("title/logo", "bump", "logo bumpin", 774, 425, -44, 71);
  logoBl->animation.play("bump");
  add(logoBl);

  titleText = std::make_shared<kit::Sprite>(0, 555);
  if (auto frames = Paths::sparrowFrames("press_enter_anim")) titleText->setFrames(frames);
  titleText->antialiasing = ClientPrefs::globalAntialiasing;
  titleText->animation.addByPrefix("idle", "press_enter", 0, false);
  titleText->animation.addByPrefix("press", "press_enter_confirm", 0, false);
  titleText->shader = CoolUtil::shader("colorSwap");
  titleText->animation.play("idle");
  titleText->updateHitbox();
  titleText->screenCenter(kit::Axes::X);
  add(titleText);

  auto lines = picture(0, 0, "title/lineas");
  lines->screenCenter();
  add(lines);

  // The order of the add calls is the drawing order. This group comes after the title layers, so
  // its black cover hides them until skipIntro, while the logos and the line of text added later
  // stay visible above it.
  credGroup = std::make_shared<kit::Group>();
  add(credGroup);
  // Not added to the screen: it records which texts in credGroup belong to the script, so that
  // addMoreText can count rows and deleteCoolText can remove them without touching the cover.
  textGroup = std::make_shared<kit::Group>();

  blackScreen = std::make_shared<kit::Sprite>();
  blackScreen->makeGraphic(kit::G::width, kit::G::height, 0xFF000000);
  credGroup->add(blackScreen);

  portalLogo = picture(0, kit::G::height * 0.52, portalLogoKey);
  portalLogo->visible = false;
  // Halves the picture, unless it is missing and has no size to scale.
  if (portalLogo->frameWidth > 0) portalLogo->setGraphicSize(static_cast<int>(portalLogo->width * 0.5));
  portalLogo->updateHitbox();
  portalLogo->screenCenter(kit::Axes::X);
  add(portalLogo);

  // Placed 100 pixels below its final position, as is the text after it; the beat script raises
  // both while fading them in.
  crewLogo = picture(0, 125 + 100, "Ovrel_Crew_logo");
  crewLogo->setAlpha(0);
  crewLogo->screenCenter(kit::Axes::X);
  add(crewLogo);

  presentationTxt = std::make_shared<kit::Text>(107, 33 + 100, 1066, "AN EPIC AUDIOVISUAL EXPERIENCE PROVIDED BY:", 60);
  presentationTxt->setFormat(Paths::fontPath(kFont), 60, kit::colors::WHITE, kit::TextAlign::Center);
  presentationTxt->antialiasing = ClientPrefs::globalAntialiasing;
  presentationTxt->setAlpha(0);
  add(presentationTxt);

  // Has to come after all layers are added, since skipIntro removes some of them again. The first
  // visit only sets the flag and lets the beats run the intro.
  if (initialized) {
    skipIntro();
  } else {
    initialized = true;
  }
}

// --- Intro texts -------------------------------------------------------------------------------------

std::shared_ptr<kit::Text> TitleState::introText(const std::string& text, int row, double offset) const {
  // Width 0 lets the text take its own width, so centring waits until font and size are set.
  auto t = std::make_shared<kit::Text>(0, 0, 0, text);
  // size() counts bytes, so an accented letter in UTF-8 counts as two or more. "Partially
  // Asociated with" has 24 and gets size 70.
  t->setFormat(Paths::fontPath(kFont), text.size() > kLongText ? 45 : 70, kit::colors::WHITE,
               kit::TextAlign::Center);
  t->antialiasing = ClientPrefs::globalAntialiasing;
  t->screenCenter(kit::Axes::X);
  // Rows are 60 pixels apart from 200 down: row 2 with offset -40 lands at 200 + 120 - 40 = 280.
  t->y = 200 + 60.0 * row + offset;
  return t;
}

void TitleState::createCoolText(const std::vector<std::string>& textArray, double offset) {
  // Rows start at 0 on each call whatever is already shown, unlike addMoreText, so the script
  // clears earlier texts first.
  for (size_t i = 0; i < textArray.size(); ++i) {
    if (!credGroup || !textGroup) return;
    auto t = introText(textArray[i], static_cast<int>(i), offset);
    credGroup->add(t);
    textGroup->add(t);
  }
}

void TitleState::addMoreText(const std::string& text, double offset) {
  if (!credGroup || !textGroup) return;
  // The current number of texts is the next free row. After the clearing at count 21, the texts of
  // counts 24, 26 and 27 get rows 0, 1 and 2, at y 160, 220 and 280.
  auto t = introText(text, textGroup->length(), offset);
  credGroup->add(t);
  textGroup->add(t);
}

void TitleState::deleteCoolText() {
  if (!credGroup || !textGroup) return;
  while (textGroup->length() > 0) {
    // The copy keeps the text alive through both removals. The loop ends because each pass
    // shortens textGroup.
    auto first = textGroup->members.front();
    credGroup->remove(first, true);
    textGroup->remove(first, true);
  }
}

// --- The beat script ---------------------------------------------------------------------------------

void TitleState::beatHit() {
  MusicBeatState::beatHit();
  if (!closedState) {
    // `n` is the count before the increment, so the first beat runs case 0. Once closedState is
    // set the count stands still and the script stops, while the animations below keep playing.
    const int n = sickBeats++;
    kit::TweenOptions expoOut;
    expoOut.ease = kit::ease::expoOut;
    switch (n) {
      case 0:
        // The layers are null until startIntro has run, and a beat may come earlier, hence the
        // checks here and in the other cases.
        if (presentationTxt) {
          kit::Text* p = presentationTxt.get();
          // The end position is taken from the current one: the text starts at y 133 and rises to
          // 33 while its alpha goes to 1.
          kit::Tween::tween(std::shared_ptr<void>(presentationTxt),
                            {kit::TweenField::of("y", p->y, p->y - 100), alphaTo(p, 1)}, 1.5, expoOut);
        }
        break;
      case 3:
        if (crewLogo) {
          kit::Sprite* c = crewLogo.get();
          kit::Tween::tween(std::shared_ptr<void>(crewLogo), {kit::TweenField::of("y", c->y, c->y - 100), alphaTo(c, 1)},
                            1.5, expoOut);
          kit::Tween::tween(std::shared_ptr<void>(crewLogo),
                            {kit::TweenField::of("scale.x", c->scale.x, 1.05), kit::TweenField::of("scale.y", c->scale.y, 1.05)},
                            5);
        }
        break;
      case 8:
        if (presentationTxt) presentationTxt->setAlpha(0);
        if (crewLogo) crewLogo->setAlpha(0);
        break;
      case 9: createCoolText({"Partially Asociated with", upper(portalName)}, -40); break;
      case 11:
        if (portalLogo) portalLogo->visible = true;
        break;
      case 12:
        deleteCoolText();
        if (portalLogo) portalLogo->visible = false;
        break;
      case 15: createCoolText({curWacky.empty() ? std::string() : curWacky[0]}); break;
      // A line without "--" has a single piece, so an empty text takes the second row.
      case 18: addMoreText(curWacky.size() < 2 ? std::string() : curWacky[1]); break;
      case 21: deleteCoolText(); break;
      case 24: addMoreText("Brisko", -40); break;
      case 26: addMoreText("Ovrel", -40); break;
      case 27: addMoreText("Demo", -40); break;
      // After an earlier press the script still counts on, changing layers that are no longer
      // drawn, and this call then returns at once.
      case 28: skipIntro(); break;
      default: break;
    }
  }
  if (logoBl) logoBl->animation.play("bump", true);
  // sickBeats has already been increased here: while it counts from 0, bfDance restarts on the
  // second, fourth and sixth beat, and circulo on every fourth.
  if (sickBeats % 2 == 0 && bfDance) bfDance->animation.play("idle", true);
  if (sickBeats % 4 == 0 && circulo) circulo->animation.play("idle", true);
}

void TitleState::skipIntro() {
  // Reached from a press, from the script and from startIntro on later visits; the guard keeps the
  // flash and the removals to one time per screen.
  if (skippedIntro) return;
  remove(portalLogo);
  remove(presentationTxt);
  remove(crewLogo);
  flashCamera(4);
  // Takes the black cover and any script texts still showing away together, which uncovers the
  // title.
  remove(credGroup);
  skippedIntro = true;
}

// --- Each frame --------------------------------------------------------------------------------------

void TitleState::update(double elapsed) {
  kit::SoundFrontEnd& sound = kit::G::sound();
  // Updated before MusicBeatState::update at the end, so that the base class works with this
  // frame's time.
  if (sound.music) Conductor::songPosition = sound.music->time();

  bool pressedEnter = kit::G::keys().justPressed(kit::Key::ENTER) || controls().ACCEPT();
  if (auto pad = kit::G::gamepads().lastActive(); pad && pad->justPressed(kit::GamepadInputID::START))
    pressedEnter = true;

  // Before the layers exist there is nothing to skip or confirm yet.
  if (pressedEnter && titleText) {
    // One press does one thing: the first skips the intro, the next confirms. While
    // `transitioning` is set further presses do nothing, so confirm cannot start twice.
    if (!transitioning && skippedIntro) {
      confirm();
    } else if (!skippedIntro) {
      skipIntro();
    }
  }

  kit::Keyboard& keys = kit::G::keys();
  // D toggles the static isDebug while SHIFT is held; justPressed limits it to one toggle per
  // press.
  if (keys.pressed(kit::Key::SHIFT) && keys.justPressed(kit::Key::D)) {
    isDebug = !isDebug;
    textScreen::playSound("confirmMenu", "preload");
  }

  MusicBeatState::update(elapsed);
}

void TitleState::confirm() {
  titleText->animation.play("press");
  flashCamera(1);
  textScreen::playSound("confirmMenu");
  // Set before the flicker starts, so presses during its 1.5 seconds are ignored.
  transitioning = true;
  std::weak_ptr<int> life = life_;
  kit::Flicker::flicker(titleText, 1.5, 0.03, true, false, [this, life](kit::Flicker&) {
    // The screen may be gone before the flicker ends; members are touched only after this check.
    if (life.expired()) return;
    kit::TweenOptions slide;
    slide.ease = kit::ease::expoInOut;
    kit::Tween::tween(std::shared_ptr<void>(titleText), {kit::TweenField::of("y", titleText->y, titleText->y + 150)},
                      1, slide);
    if (mustUpdate) {
      MusicBeatState::switchState(std::make_shared<OutdatedState>());
    } else {
      MusicBeatState::switchState(Screens::make("MainMenuState"));
    }
    // Static, so it outlives this screen: on later visits beatHit no longer runs the script, and
    // startIntro skips the intro itself.
    closedState = true;
  });
}

// Makes the class available by name: the static variables are shared by all title screens, the
// fields belong to one instance, and it is constructed without arguments.
KIT_REFLECT_CLASS(TitleState, "TitleState") {
  cls.base<MusicBeatState>();
  cls.staticVar("muteKeys", &TitleState::muteKeys);
  cls.staticVar("volumeDownKeys", &TitleState::volumeDownKeys);
  cls.staticVar("volumeUpKeys", &TitleState::volumeUpKeys);
  cls.staticVar("initialized", &TitleState::initialized);
  cls.staticVar("closedState", &TitleState::closedState);
  cls.staticVar("isDebug", &TitleState::isDebug);
  cls.staticVar("updateVersion", &TitleState::updateVersion);
  cls.field("mustUpdate", &TitleState::mustUpdate);
  cls.field("transitioning", &TitleState::transitioning);
  cls.field("sickBeats", &TitleState::sickBeats);
  cls.field("skippedIntro", &TitleState::skippedIntro);
  cls.method("skipIntro", [](TitleState& t, std::vector<kit::Value>&) { t.skipIntro(); });
  cls.constructorOf<>();
}

}  // namespace brisko
