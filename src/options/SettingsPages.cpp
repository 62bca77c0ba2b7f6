/*
 * Builds the rows of four settings pages and applies some of the settings to the running game as
 * soon as their rows change. Each constructor sets the titles, adds its rows from top to bottom
 * through row() and numbers(), and calls build() last, when the row list is complete. The key
 * handling in RowPage stores a new value first and then calls the row's change(), so the handlers
 * take no argument and read the result from ClientPrefs. A reset calls change() on every row, so a
 * handler also runs for settings that did not move. The blocks at the end register the pages by
 * name.
 */
#include "options/SettingsPages.h"

#include <optional>

#include "kit/FpsCounter.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Text.h"
#include "kit/WindowControls.h"
#include "objects/Alphabet.h"
#include "startup/ClientPrefs.h"
#include "startup/Main.h"

namespace brisko {

using kit::Value;

namespace {

// A row as the page tables give it: label, setting, type, default, description.
std::shared_ptr<Option> row(const std::string& name, const std::string& variable, const std::string& type,
                            Value def, const std::string& description,
                            std::optional<std::vector<std::string>> options = std::nullopt) {
  // Option's constructor takes the description second, while the tables below give it last. Name,
  // setting, type and description are all strings, so two swapped arguments would still compile.
  return std::make_shared<Option>(name, description, variable, type, std::move(def), std::move(options));
}

// A number row's keys: limits, step, hold speed, decimals, format.
void numbers(Option& o, double min, double max, double step, double speed, const std::string& format,
             int decimals = 1) {
  // A key press moves the value by changeValue; a key held for more than half a second moves it by
  // scrollSpeed times the elapsed seconds on each frame. The speed is thus in units of the setting
  // per second and independent of the step.
  o.minValue = min;
  o.maxValue = max;
  o.changeValue = step;
  o.scrollSpeed = speed;
  o.displayFormat = format;
  o.decimals = decimals;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

VisualsUISubState::VisualsUISubState() {
  title = "Visuals and UI";
  rpcTitle = "Visuals & UI Settings Menu";
  addOption(row("Note Splashes", "noteSplashes", "bool", Value(true),
                "If unchecked, hitting \"Sick!\" notes won't show particles."));
  addOption(row("Hide HUD", "hideHud", "bool", Value(false), "If checked, hides most HUD elements."));
  // The default is one of the four choices, and the choices are identified by their text, so
  // rewording one also changes the value the setting takes.
  addOption(row("Time Bar:", "timeBarType", "string", Value("Time Left"), "What should the Time Bar display?",
                std::vector<std::string>{"Time Left", "Time Elapsed", "Song Name", "Disabled"}));
  addOption(row("Flashing Lights", "flashing", "bool", Value(true),
                "Uncheck this if you're sensitive to flashing lights!"));
  addOption(row("Camera Zooms", "camZooms", "bool", Value(true),
                "If unchecked, the camera won't zoom in on a beat hit."));
  addOption(row("Score Text Zoom on Hit", "scoreZoom", "bool", Value(true),
                "If unchecked, disables the Score text zooming\neverytime you hit a note."));
  auto alpha = row("Health Bar Transparency", "healthBarAlpha", "percent", Value(1),
                   "How much transparent should the health bar and icons be.");
  // Held, the key crosses the range from 0 to 1 in about 0.6 seconds (1 / 1.6); a single press
  // moves a tenth.
  numbers(*alpha, 0, 1, 0.1, 1.6, "%v%");
  addOption(alpha);
  auto fps = row("FPS Counter", "showFPS", "bool", Value(true), "If unchecked, hides FPS Counter.");
  // The one row of this page with a handler; the others add no change function here.
  fps->onChange = bound(&VisualsUISubState::onChangeFPSCounter);
  addOption(fps);
  addOption(row("Combo Stacking", "comboStacking", "bool", Value(true),
                "If unchecked, Ratings and Combo won't stack, saving on System Memory and making them easier to "
                "read"));
  build();
}

// fpsVar may be null; then there is no counter to show or hide and only the setting has changed.
void VisualsUISubState::onChangeFPSCounter() {
  if (Main::fpsVar) Main::fpsVar->visible = ClientPrefs::showFPS;
}

// ---------------------------------------------------------------------------------------------------

GraphicsSettingsSubState::GraphicsSettingsSubState() {
  title = "Graphics";
  rpcTitle = "Graphics Settings Menu";
  addOption(row("Low Quality", "lowQuality", "bool", Value(false),
                "If checked, disables some background details,\ndecreases loading times and improves performance."));
  auto aa = row("Anti-Aliasing", "globalAntialiasing", "bool", Value(true),
                "If unchecked, disables anti-aliasing, increases performance\nat the cost of sharper visuals.");
  aa->showBoyfriend = true;
  aa->onChange = bound(&GraphicsSettingsSubState::onChangeAntiAliasing);
  addOption(aa);
  auto rate = row("Framerate", "framerate", "int", Value(60), "Pretty self explanatory, isn't it?");
  // From 60 to 240 a held key needs 180 / 50 = 3.6 seconds, and the handler runs on each frame of
  // that run, not just at its end.
  numbers(*rate, 60, 240, 1, 50, "%v FPS");
  rate->onChange = bound(&GraphicsSettingsSubState::onChangeFramerate);
  addOption(rate);
  build();
}

void GraphicsSettingsSubState::onChangeAntiAliasing() {
  for (auto& member : members) {
    // An empty slot and a member that is not a sprite both come out of the cast as null and are
    // skipped together.
    auto* sprite = dynamic_cast<kit::Sprite*>(member.get());
    // A text is a sprite too, so it needs its own test to keep its flag.
    if (!sprite || dynamic_cast<kit::Text*>(sprite)) continue;
    sprite->antialiasing = ClientPrefs::globalAntialiasing;
    // A text of letters passes the flag on to its letters, whatever its own flag was.
    if (auto* letters = dynamic_cast<Alphabet*>(sprite))
      for (auto& letter : letters->members())
        if (letter) letter->antialiasing = ClientPrefs::globalAntialiasing;
  }
}

void GraphicsSettingsSubState::onChangeFramerate() { ClientPrefs::applyFramerate(ClientPrefs::framerate); }

// ---------------------------------------------------------------------------------------------------

GameplaySettingsSubState::GameplaySettingsSubState() {
  title = "Gameplay Settings";
  rpcTitle = "Gameplay Settings Menu";
  addOption(row("Downscroll", "downScroll", "bool", Value(false),
                "If checked, notes go Down instead of Up, simple enough."));
  addOption(row("Middlescroll", "middleScroll", "bool", Value(false), "If checked, your notes get centered."));
  auto scale = row("Noteskin Scale", "noteScale", "float", Value(1.0),
                   "Changes how big the HUD receptors and notes are.\nDefault is 1.");
  // No decimals are passed, so the default of one applies, which fits the step of 0.1.
  numbers(*scale, 0.6, 1.2, 0.1, 20, "x%v");
  addOption(scale);
  addOption(row("Ghost Tapping", "ghostTapping", "bool", Value(true),
                "If checked, you won't get misses from pressing keys\nwhile there are no notes able to be hit."));
  addOption(row("Disable Reset Button", "noReset", "bool", Value(false),
                "If checked, pressing Reset won't do anything."));
  addOption(row("Controller Mode", "controllerMode", "bool", Value(false),
                "Check this if you want to play with\na controller instead of using your Keyboard."));
  addOption(row("Old Healthbar Colors", "vanillaColors", "bool", Value(false),
                "If checked, healthbar colors will be green and red just like in the original game."));
  auto offset = row("Rating Offset", "ratingOffset", "int", Value(0),
                    "Changes how late/early you have to hit for a \"Sick!\"\nHigher values mean you have to hit "
                    "later.");
  // The only number row on these pages whose range goes below zero.
  numbers(*offset, -30, 30, 1, 20, "%vms");
  addOption(offset);
  // The three hit windows: from 15 ms up to their default.
  const struct {
    const char* name;
    const char* variable;
    int max;
    double speed;
    const char* rating;
  } windows[] = {
      {"Sick! Hit Window", "sickWindow", 45, 15, "\"Sick!\""},
      {"Good Hit Window", "goodWindow", 90, 30, "\"Good\""},
      {"Bad Hit Window", "badWindow", 135, 60, "\"Bad\""},
  };
  // Rows are added in table order. The speeds grow with the ranges: held, the first runs from 45
  // to 15 in 30 / 15 = 2 seconds, the second from 90 in 75 / 30 = 2.5 and the third from 135 in
  // 120 / 60 = 2.
  for (const auto& w : windows) {
    // The upper limit doubles as the default, so a reset brings back the widest window.
    auto hit = row(w.name, w.variable, "int", Value(w.max),
                   std::string("Changes the amount of time you have\nfor hitting a ") + w.rating + " in milliseconds.");
    numbers(*hit, 15, w.max, 1, w.speed, "%vms");
    addOption(hit);
  }
  auto safe = row("Safe Frames", "safeFrames", "float", Value(10),
                  "Changes how many frames you have for\nhitting a note earlier or late.");
  // Steps of 0.1 between 2 and 10 make 80 presses from end to end, or 8 / 5 = 1.6 seconds held.
  numbers(*safe, 2, 10, 0.1, 5, "%v");
  addOption(safe);
  build();
}

// ---------------------------------------------------------------------------------------------------

const std::vector<std::string> VsyncSubState::kResolutions{"640x360",   "768x432",   "896x504",
                                                           "1024x576",  "1152x648",  "1280x720",
                                                           "1920x1080", "2560x1440", "3840x2160"};

// Each of the three rows has a handler, so a reset reapplies border, full screen and size one
// after the other, in row order.
VsyncSubState::VsyncSubState() {
  title = "Misc";
  rpcTitle = "Misc Settings Menu";
  auto border = row("Borderless Window", "borderlessWindow", "bool", Value(false),
                    "If checked, the border of the application's window will dissappear.");
  border->onChange = bound(&VsyncSubState::borderlessWindow);
  addOption(border);
  auto full = row("Fullscreen", "fullscreen", "bool", Value(false), "If checked, the window will be in fullscreen.");
  full->onChange = bound(&VsyncSubState::fullscreen);
  addOption(full);
  // The default is an entry of kResolutions, so changeResolution() finds it in the list after a
  // reset.
  auto size = row("Change Resolution", "resolution", "string", Value("1280x720"),
                  "Change the window resolution\nPress \"ENTER\" to apply.", kResolutions);
  // A left or right step runs this handler only where the page's changesOnStep() allows it; accept
  // on a row that is not yes/no arrives through accepted() instead. A reset runs it in either
  // case.
  size->onChange = bound(&VsyncSubState::changeResolution);
  addOption(size);
  build();
}

void VsyncSubState::borderlessWindow() {
  kit::WindowControls* window = kit::G::window();
  if (!window) return;
  window->setBorderless(ClientPrefs::borderlessWindow);
  // A new frame: a maximized window fills the screen again, a minimized one stays down.
  if (window->maximized()) {
    // The window already reports this state; it is set again after the border change, with the
    // opposite state cleared first.
    window->setMinimized(false);
    window->setMaximized(true);
  } else if (window->minimized()) {
    window->setMaximized(false);
    window->setMinimized(true);
  }
}

// Passes the stored value rather than toggling, so a repeated call, as on a reset, asks for the
// same mode again.
void VsyncSubState::fullscreen() { kit::G::setFullscreen(ClientPrefs::fullscreen); }

void VsyncSubState::changeResolution() {
  for (const std::string& size : kResolutions) {
    // Only a text from the list gets past this test, so the parsing below can count on two numbers
    // around an x and std::stoi has no reason to throw.
    if (ClientPrefs::resolution != size) continue;
    // For 1280x720 the x is at index 4, which gives 1280 from the first four characters and 720
    // from index 5 on.
    const size_t cross = size.find('x');
    const int w = std::stoi(size.substr(0, cross));
    const int h = std::stoi(size.substr(cross + 1));
    kit::G::resizeWindow(w, h);
    kit::G::measureGameArea(w, h);
    return;
  }
}

// ---------------------------------------------------------------------------------------------------

KIT_REFLECT_CLASS(VisualsUISubState, "options.VisualsUISubState") {
  // The hub's entryScreens refers to pages by their registered name, so a change to the quoted
  // name has to be made there as well.
  cls.base<BaseOptionsMenu>();
  cls.method("onChangeFPSCounter", [](VisualsUISubState& p) { p.onChangeFPSCounter(); });
  // Arguments passed by the caller are ignored; the page takes none.
  cls.constructor([](std::vector<Value>&) { return std::make_shared<VisualsUISubState>(); });
}

KIT_REFLECT_CLASS(GraphicsSettingsSubState, "options.GraphicsSettingsSubState") {
  cls.base<BaseOptionsMenu>();
  cls.method("onChangeAntiAliasing", [](GraphicsSettingsSubState& p) { p.onChangeAntiAliasing(); });
  cls.method("onChangeFramerate", [](GraphicsSettingsSubState& p) { p.onChangeFramerate(); });
  cls.constructor([](std::vector<Value>&) { return std::make_shared<GraphicsSettingsSubState>(); });
}

// Registers no handlers, as none of this page's rows has one.
KIT_REFLECT_CLASS(GameplaySettingsSubState, "options.GameplaySettingsSubState") {
  cls.base<BaseOptionsMenu>();
  cls.constructor([](std::vector<Value>&) { return std::make_shared<GameplaySettingsSubState>(); });
}

KIT_REFLECT_CLASS(VsyncSubState, "options.VsyncSubState") {
  cls.base<BaseOptionsMenu>();
  // These call the handlers directly, so a script applies the setting as stored and does not
  // change it.
  cls.method("borderlessWindow", [](VsyncSubState& p) { p.borderlessWindow(); });
  cls.method("fullscreen", [](VsyncSubState& p) { p.fullscreen(); });
  cls.method("changeResolution", [](VsyncSubState& p) { p.changeResolution(); });
  cls.constructor([](std::vector<Value>&) { return std::make_shared<VsyncSubState>(); });
}

}  // namespace brisko
