/*
 * Builds and tears down the game root. Construction fills the game record and either sets the game
 * up at once or waits for addedToStage(), depending on `onStage`. Setup fits the record to the
 * stage, loads key defaults, copies the record into the kit's configuration and creates the game
 * object, then the frame-rate counter. The counter is a static shared with scripts, so the root
 * that owns the game object clears it on destruction.
 */
#include "startup/Main.h"

#include <cmath>

#include "core/Screens.h"
#include "kit/FpsCounter.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Graphic.h"
#include "kit/Keyboard.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "startup/ClientPrefs.h"

namespace brisko {

std::shared_ptr<kit::FpsCounter> Main::fpsVar;
double Main::noteWidth = 160;
double Main::noteDefScale = 0.7;
Stage Main::stage;
bool Main::onStage = false;
std::shared_ptr<Main> Main::root_;

namespace {

// The first screen, made from the class the title screen registered for scripts.
constexpr const char* kFirstScreen = "TitleState";

}  // namespace

Main::Main() {
  game = GameRecord{};
  // Stored as a function so that the screen is made only when this is called, not while the root
  // is being constructed.
  game.initialState = [] { return Screens::make(kFirstScreen); };
  if (onStage) {
    init();
  } else {
    waitingForStage_ = true;
  }
}

// A root that never finished setup has no game object and leaves the shared counter alone, as it
// may belong to another root.
Main::~Main() {
  if (gameObject_) {
    gameObject_.reset();
    fpsVar = nullptr;
  }
}

void Main::main() {
  if (root_) {
    kit::logMessage("The game's root already exists; Main.main does nothing");
    return;
  }
  // Must be set before the root is constructed, because the constructor reads it to decide whether
  // to set up now. root_ is assigned only after construction returns, so root() is still null
  // during that setup.
  onStage = true;
  root_ = std::make_shared<Main>();
}

Main* Main::root() { return root_.get(); }

void Main::shutdown() {
  root_ = nullptr;
  onStage = false;
}

void Main::addedToStage() {
  // Does nothing when the constructor already ran init(), so a subclass may call this
  // unconditionally.
  if (waitingForStage_) init();
}

void Main::init() {
  waitingForStage_ = false;
  setupGame();
}

void Main::fitToStage(GameRecord& g, int stageWidth, int stageHeight) {
  if (g.zoom != -1.0) return;
  const double ratioX = static_cast<double>(stageWidth) / g.width;
  const double ratioY = static_cast<double>(stageHeight) / g.height;
  g.zoom = ratioX < ratioY ? ratioX : ratioY;
  g.width = static_cast<int>(std::ceil(stageWidth / g.zoom));
  g.height = static_cast<int>(std::ceil(stageHeight / g.zoom));
}

void Main::setupGame() {
  // Scripts can call init and setupGame by name; the flag keeps a repeated call from replacing the
  // running game object.
  if (setUp_) {
    kit::logMessage("The game is already set up");
    return;
  }
  setUp_ = true;
  fitToStage(game, stage.width, stage.height);
  ClientPrefs::loadDefaultKeys();
  // Screen switches never free cached graphics; the asset cache frees them itself.
  kit::Graphic::defaultPersist = true;

  // The sound controls hear the keyboard for their mute and volume keys.
  kit::G::sound().keysJustReleased = [](const std::vector<int>& keys) { return kit::G::keys().anyJustReleased(keys); };

  // Filled after fitToStage, so it carries the computed zoom and size rather than the -1 marker.
  // Later changes to the record's numbers do not alter this copy.
  kit::GameConfig config;
  config.width = game.width;
  config.height = game.height;
  config.initialState = game.initialState;
  config.zoom = game.zoom;
  config.updateFramerate = game.framerate;
  config.drawFramerate = game.framerate;
  config.skipSplash = game.skipSplash;
  config.startFullscreen = game.startFullscreen;
  gameObject_ = std::make_unique<kit::Game>(config, stage.window);

  // Drawn after the game, over every camera. The kit keeps the stage at its pixel size and does
  // the zooming itself, which is what a top-left, unscaled stage asks for.
  fpsVar = kit::FpsCounter::install(*gameObject_);
  if (fpsVar) fpsVar->visible = ClientPrefs::showFPS;
}

KIT_REFLECT_CLASS(Main::GameRecord, "Main.GameRecord") {
  cls.field("width", &Main::GameRecord::width);
  cls.field("height", &Main::GameRecord::height);
  cls.field("zoom", &Main::GameRecord::zoom);
  cls.field("framerate", &Main::GameRecord::framerate);
  cls.field("skipSplash", &Main::GameRecord::skipSplash);
  cls.field("startFullscreen", &Main::GameRecord::startFullscreen);
  // Scripts see the screen's name as text, or an empty text when no function is set; the function
  // itself is not exposed.
  cls.readonly("initialState",
               [](Main::GameRecord& g) { return g.initialState ? std::string(kFirstScreen) : std::string(); });
}

KIT_REFLECT_CLASS(Main, "Main") {
  cls.field("game", &Main::game);
  cls.method("init", [](Main& m, std::vector<kit::Value>&) { m.init(); });
  cls.method("setupGame", [](Main& m, std::vector<kit::Value>&) { m.setupGame(); });
  cls.staticMethod("main", [](std::vector<kit::Value>&) { Main::main(); });
  cls.staticVar("fpsVar", &Main::fpsVar).nullable();
  cls.staticVar("noteWidth", &Main::noteWidth);
  cls.staticVar("noteDefScale", &Main::noteDefScale);
}

}  // namespace brisko
