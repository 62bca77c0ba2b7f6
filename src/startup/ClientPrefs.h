#pragma once
// Every user setting of the game and the key bindings, as statics with built-in defaults. Other
// screens read the fields directly; the options menus and scripts reach them by name.
//
// The settings are kept in the main save ("brisko", bound by the title screen) and the bindings in
// the save "controls_v2", both in the folder CoolUtil::getSavePath().
#include <string>
#include <vector>

#include "kit/Value.h"

namespace brisko {

class ClientPrefs {
 public:
  ClientPrefs() = delete;

  static bool downScroll;
  static bool middleScroll;
  static bool showFPS;
  static bool flashing;
  static bool globalAntialiasing;
  static bool noteSplashes;
  static bool lowQuality;
  static int framerate;
  static bool violence;  // never saved nor loaded
  static bool camZooms;
  static bool hideHud;
  static int noteOffset;
  static std::vector<std::vector<int>> arrowHSV;  // per lane: hue (degrees), saturation and brightness (percent)
  static bool imagesPersist;                      // saved but never read back
  static bool ghostTapping;
  static std::string timeBarType;
  static bool scoreZoom;
  static bool noReset;
  static double healthBarAlpha;
  static bool controllerMode;
  static bool vanillaColors;
  static double noteScale;
  static bool borderlessWindow;
  static bool fullscreen;
  static std::string resolution;
  static bool comboStacking;
  static kit::Value gameplaySettings;   // map: "scrollspeed", "scrolltype", "songspeed", ...
  static std::vector<int> comboOffset;  // rating x, y, combo x, y
  static int ratingOffset;
  static int sickWindow;
  static int goodWindow;
  static int badWindow;
  static double safeFrames;
  static kit::Value keyBinds;     // map: binding id → list of key codes, in table order
  static kit::Value defaultKeys;  // null until loadDefaultKeys

  // Keeps a copy of the bindings as they stand now as the defaults (called once by Main before
  // any saved binding is loaded).
  static void loadDefaultKeys();
  // Writes the settings to the main save and the bindings to "controls_v2", flushing both. False
  // when a save could not be written (the save logs why, and so does `why` when given; the previous
  // file stays as it was).
  static bool saveSettings(std::string* why = nullptr);
  // Reads the settings present in the main save (a value of the wrong kind gives the key's
  // default), applies the frame rate, the counter's visibility, volume and mute, then merges the
  // saved bindings and rebinds the controls when there are any.
  static void loadPrefs();
  // Rebinds the first player's keyboard and the volume keys from keyBinds.
  static void reloadControls();
  // The codes of the list in order, without the empty slots (-1).
  static std::vector<int> copyKey(const std::vector<int>& keys);
  static std::vector<int> copyKey(const kit::Value& keys);

  // The key codes of one binding (empty when the id is unknown).
  static std::vector<int> keysOf(const std::string& id);
  // Frame-rate changes: a higher rate than the current draw rate sets the update rate first, any
  // other the draw rate first (the update rate never falls below the draw rate on the way).
  static bool updateRateFirst(int newRate, int drawRate) { return newRate > drawRate; }
  // Runs the game at `rate` updates and draws per second, in the order updateRateFirst gives.
  static void applyFramerate(int rate);
  // Every setting and binding back to its built-in default (defaultKeys back to null).
  static void resetToDefaults();
  // The built-in key-binding table.
  static kit::Value defaultKeyBinds();
  static kit::Value defaultGameplaySettings();
};

}  // namespace brisko
