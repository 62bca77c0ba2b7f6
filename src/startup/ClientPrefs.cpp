/*
 * Keeps the user's settings and key bindings in static fields and moves them to and from two
 * saves. The fields start from kDefaults; loadPrefs then overwrites them through the table in
 * loadOrder, which checks the kind of each saved value, and saveSettings writes them back. Key
 * bindings take a separate path: loadPrefs merges them into keyBinds, and reloadControls hands
 * them to the first player's controls and the volume keys. The reflection block at the end gives
 * access to the same fields by name. Changing a field does not by itself alter the running game;
 * applyFramerate and reloadControls do that.
 */
#include "startup/ClientPrefs.h"

#include <climits>
#include <cmath>
#include <functional>
#include <optional>

#include "core/CoolUtil.h"
#include "core/MenuStatics.h"
#include "kit/FpsCounter.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "startup/Achievements.h"
#include "startup/Main.h"
#include "startup/PlayerSettings.h"

namespace brisko {

using kit::Value;

namespace {

// The built-in defaults, in one place: the statics start from them and a saved value that cannot
// be read falls back to them.
struct Defaults {
  bool downScroll = false;
  bool middleScroll = false;
  bool showFPS = true;
  bool flashing = true;
  bool globalAntialiasing = true;
  bool noteSplashes = true;
  bool lowQuality = false;
  int framerate = 60;
  bool violence = true;
  bool camZooms = true;
  bool hideHud = false;
  int noteOffset = 0;
  // Four rows of three numbers, the same shape that convert demands of a saved table.
  std::vector<std::vector<int>> arrowHSV{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  bool imagesPersist = false;
  bool ghostTapping = true;
  std::string timeBarType = "Time Left";
  bool scoreZoom = true;
  bool noReset = false;
  double healthBarAlpha = 1.0;
  bool controllerMode = false;
  bool vanillaColors = false;
  double noteScale = 1.0;
  bool borderlessWindow = false;
  bool fullscreen = false;
  std::string resolution = "1280x720";
  bool comboStacking = true;
  // Four entries, matching the length the "comboOffset" loader asks for.
  std::vector<int> comboOffset{0, 0, 0, 0};
  int ratingOffset = 0;
  int sickWindow = 45;
  int goodWindow = 90;
  int badWindow = 135;
  double safeFrames = 10.0;
};
// The static members further down copy from this object while the program starts. Initialisation
// within one source file runs from top to bottom, so this definition has to stay above them.
const Defaults kDefaults;

// Gives the built-in bindings the same form as keyListFrom gives saved ones, an array of ints, so
// both can sit in keyBinds.
Value keyList(std::initializer_list<int> codes) {
  std::vector<Value> items;
  for (int c : codes) items.emplace_back(c);
  return Value::array(std::move(items));
}

// Conversions of saved values: numbers cross between int and float (a float for an int is truncated
// toward zero, held to the int range); anything else of the wrong kind is refused.
bool toInt(const Value& v, int& out) {
  double d;
  if (v.isInt()) {
    // Ints go through double as well, so that one clamp below serves both kinds.
    d = static_cast<double>(v.asInt());
  } else if (v.isFloat() && std::isfinite(v.asNumber())) {
    // Truncation drops the fraction on either side of zero: 59.9 becomes 59 and -3.7 becomes -3.
    // NaN and infinities were already turned away by the isfinite test.
    d = std::trunc(v.asNumber());
  } else {
    return false;
  }
  // The clamp must come before the cast, since converting a double outside the int range is
  // undefined behaviour. A saved 3000000000.0 ends as 2147483647.
  if (d < static_cast<double>(INT_MIN)) d = INT_MIN;
  if (d > static_cast<double>(INT_MAX)) d = INT_MAX;
  out = static_cast<int>(d);
  return true;
}
// Whole numbers are accepted too, so a noteScale saved as 1 loads as 1.0.
bool toFloat(const Value& v, double& out) {
  if (!v.isNumber()) return false;
  out = v.asNumber();
  return true;
}
// The convert overloads let loadInto pick the rule from the field's type. They write to `out` only
// on success. A bool is taken only from a bool: a saved 1 is refused, not read as true.
bool convert(const Value& v, bool& out) {
  if (!v.isBool()) return false;
  out = v.asBool();
  return true;
}
bool convert(const Value& v, int& out) { return toInt(v, out); }
bool convert(const Value& v, double& out) { return toFloat(v, out); }
bool convert(const Value& v, std::string& out) {
  if (!v.isString()) return false;
  out = v.asString();
  return true;
}
// A list of exactly `n` numbers.
bool convert(const Value& v, std::vector<int>& out, size_t n) {
  const auto* items = v.arrayItems();
  if (!items || items->size() != n) return false;
  // Filled on the side, so a bad item halfway through leaves `out` as it was.
  std::vector<int> result(n);
  for (size_t i = 0; i < n; ++i)
    if (!toInt((*items)[i], result[i])) return false;
  out = std::move(result);
  return true;
}
// Takes exactly four rows of three numbers. One bad cell refuses the whole table, so loadInto then
// restores all four default rows and never mixes saved and default rows.
bool convert(const Value& v, std::vector<std::vector<int>>& out) {
  const auto* rows = v.arrayItems();
  if (!rows || rows->size() != 4) return false;
  std::vector<std::vector<int>> result(4);
  for (size_t i = 0; i < 4; ++i)
    if (!convert((*rows)[i], result[i], 3)) return false;
  out = std::move(result);
  return true;
}

// A refused value puts the field back to its default, not to what it held before the call. A key
// absent from the save is different: loadPrefs does not call the loader, and the field keeps its
// current value.
template <class T>
void loadInto(const Value& v, T& field, const T& def) {
  if (!convert(v, field)) field = def;
}

// A key list as saved: an array of numbers (floats truncated); nullopt for anything else.
std::optional<Value> keyListFrom(const Value& v) {
  // One item that is not a number refuses the whole list, so a binding is never half loaded. Empty
  // slots (-1) are ordinary numbers here and are kept, and an empty array gives an empty list,
  // which counts as valid.
  const auto* items = v.arrayItems();
  if (!items) return std::nullopt;
  std::vector<Value> codes;
  codes.reserve(items->size());
  for (const Value& item : *items) {
    int code;
    if (!toInt(item, code)) return std::nullopt;
    codes.emplace_back(code);
  }
  return Value::array(std::move(codes));
}

// The reverse of the list form of convert; saveSettings uses it for comboOffset and for each row
// of arrowHSV.
Value intList(const std::vector<int>& v) {
  std::vector<Value> items;
  items.reserve(v.size());
  for (int i : v) items.emplace_back(i);
  return Value::array(std::move(items));
}

// A saved entry of the gameplay modifiers takes the kind of the built-in entry of that key.
Value gameplayValue(const Value& saved, const Value& def) {
  if (def.isNull()) return saved;  // a key of our own: kept as saved
  // Numbers are rebuilt through asNumber, so an entry saved as the int 2 for "songspeed" becomes
  // 2.0 like its default, while a string saved there gives the default 1.0.
  if (def.isFloat() || def.isInt()) return saved.isNumber() ? Value(saved.asNumber()) : def;
  if (def.isBool()) return saved.isBool() ? saved : def;
  if (def.isString()) return saved.isString() ? saved : def;
  return saved;
}

// Pairs a key of the main save with the code that applies its value. loadPrefs skips absent and
// null entries, so `load` can count on a value being there.
struct Loaded {
  const char* key;
  std::function<void(const Value&)> load;
};

// One name serves as the save key, the static member and the member of Defaults. Renaming a
// setting therefore also changes the key it is read from, and saveSettings must change with it. It
// suits types that have a two-argument convert; settings with side effects or a length check are
// written out by hand.
#define PREF(name)                                                                \
  Loaded {                                                                        \
#name, [](const Value& v) { loadInto(v, ClientPrefs::name, kDefaults.name); } \
  }

// The settings read back by loadPrefs, in their order.
const std::vector<Loaded>& loadOrder() {
  // Built on the first call and shared afterwards. A setting that saveSettings writes but that has
  // no entry here would not come back on the next start.
  static const std::vector<Loaded> order = {
      PREF(vanillaColors),
      PREF(downScroll),
      PREF(middleScroll),
      {"showFPS",
       [](const Value& v) {
         loadInto(v, ClientPrefs::showFPS, kDefaults.showFPS);
         // The counter may not exist yet, hence the null check. Without this line a loaded value
         // would change the field but not what is on screen.
         if (Main::fpsVar) Main::fpsVar->visible = ClientPrefs::showFPS;
       }},
      PREF(flashing),
      PREF(globalAntialiasing),
      PREF(noteSplashes),
      PREF(lowQuality),
      {"framerate",
       [](const Value& v) {
         loadInto(v, ClientPrefs::framerate, kDefaults.framerate);
         // Storing the number does not change the running rate, so the value is passed on at once,
         // whether it came from the save or from the default.
         ClientPrefs::applyFramerate(ClientPrefs::framerate);
       }},
      PREF(camZooms),
      PREF(hideHud),
      PREF(noteOffset),
      PREF(arrowHSV),
      PREF(ghostTapping),
      PREF(timeBarType),
      PREF(scoreZoom),
      PREF(noReset),
      PREF(healthBarAlpha),
      {"comboOffset",
       [](const Value& v) {
         // The required length is an extra argument that loadInto cannot pass, so its fallback is
         // repeated here: a saved list of three numbers gives the default four zeros.
         if (!convert(v, ClientPrefs::comboOffset, 4)) ClientPrefs::comboOffset = kDefaults.comboOffset;
       }},
      PREF(ratingOffset),
      PREF(sickWindow),
      PREF(goodWindow),
      PREF(badWindow),
      PREF(safeFrames),
      PREF(controllerMode),
      PREF(noteScale),
      PREF(borderlessWindow),
      PREF(fullscreen),
      PREF(resolution),
      PREF(comboStacking),
      {"gameplaySettings",
       [](const Value& v) {
         // Anything but a map is ignored and the current modifiers stay, unlike the plain
         // settings, which go back to their default.
         if (!v.isMap()) return;
         // The field is public and may hold something else by now; it has to be a map before
         // entries can be set.
         if (!ClientPrefs::gameplaySettings.isMap())
           ClientPrefs::gameplaySettings = ClientPrefs::defaultGameplaySettings();
         const Value defaults = ClientPrefs::defaultGameplaySettings();
         // Entries are merged one by one, so a modifier the save does not mention keeps its
         // current value. A save holding only "botplay" changes that entry and leaves
         // "scrollspeed" alone.
         for (const auto& [key, saved] : v.entries())
           ClientPrefs::gameplaySettings.set(key, gameplayValue(saved, defaults.get(key)));
       }},
      {"volume",
       [](const Value& v) {
         // Volume and mute live in the sound front end and have no entry in Defaults, so a value
         // of the wrong kind leaves the current state untouched. saveSettings does not write these
         // two keys.
         if (v.isNumber()) kit::G::sound().setVolume(v.asNumber());
       }},
      {"mute",
       [](const Value& v) {
         if (v.isBool()) kit::G::sound().setMuted(v.asBool());
       }},
  };
  return order;
}
#undef PREF

}  // namespace

// A new setting needs a member in Defaults, a definition here and a line in resetToDefaults. To be
// kept between runs it also needs a line in saveSettings and an entry in loadOrder, and to be
// reached by name a line in the reflection block.
bool ClientPrefs::downScroll = kDefaults.downScroll;
bool ClientPrefs::middleScroll = kDefaults.middleScroll;
bool ClientPrefs::showFPS = kDefaults.showFPS;
bool ClientPrefs::flashing = kDefaults.flashing;
bool ClientPrefs::globalAntialiasing = kDefaults.globalAntialiasing;
bool ClientPrefs::noteSplashes = kDefaults.noteSplashes;
bool ClientPrefs::lowQuality = kDefaults.lowQuality;
int ClientPrefs::framerate = kDefaults.framerate;
bool ClientPrefs::violence = kDefaults.violence;
bool ClientPrefs::camZooms = kDefaults.camZooms;
bool ClientPrefs::hideHud = kDefaults.hideHud;
int ClientPrefs::noteOffset = kDefaults.noteOffset;
std::vector<std::vector<int>> ClientPrefs::arrowHSV = kDefaults.arrowHSV;
bool ClientPrefs::imagesPersist = kDefaults.imagesPersist;
bool ClientPrefs::ghostTapping = kDefaults.ghostTapping;
std::string ClientPrefs::timeBarType = kDefaults.timeBarType;
bool ClientPrefs::scoreZoom = kDefaults.scoreZoom;
bool ClientPrefs::noReset = kDefaults.noReset;
double ClientPrefs::healthBarAlpha = kDefaults.healthBarAlpha;
bool ClientPrefs::controllerMode = kDefaults.controllerMode;
bool ClientPrefs::vanillaColors = kDefaults.vanillaColors;
double ClientPrefs::noteScale = kDefaults.noteScale;
bool ClientPrefs::borderlessWindow = kDefaults.borderlessWindow;
bool ClientPrefs::fullscreen = kDefaults.fullscreen;
std::string ClientPrefs::resolution = kDefaults.resolution;
bool ClientPrefs::comboStacking = kDefaults.comboStacking;
Value ClientPrefs::gameplaySettings = ClientPrefs::defaultGameplaySettings();
std::vector<int> ClientPrefs::comboOffset = kDefaults.comboOffset;
int ClientPrefs::ratingOffset = kDefaults.ratingOffset;
int ClientPrefs::sickWindow = kDefaults.sickWindow;
int ClientPrefs::goodWindow = kDefaults.goodWindow;
int ClientPrefs::badWindow = kDefaults.badWindow;
double ClientPrefs::safeFrames = kDefaults.safeFrames;
Value ClientPrefs::keyBinds = ClientPrefs::defaultKeyBinds();
Value ClientPrefs::defaultKeys;

// Builds a new map on each call, so changing the returned one does not alter later defaults. The
// kinds matter as much as the values: gameplayValue compares saved entries with them, so turning a
// number into a string here would make saved numbers be refused.
Value ClientPrefs::defaultGameplaySettings() {
  Value m = Value::map();
  m.set("scrollspeed", Value(1.0));
  m.set("scrolltype", Value("multiplicative"));
  m.set("songspeed", Value(1.0));
  m.set("healthgain", Value(1.0));
  m.set("healthloss", Value(1.0));
  m.set("instakill", Value(false));
  m.set("practice", Value(false));
  m.set("botplay", Value(false));
  m.set("opponentplay", Value(false));
  return m;
}

// Each list has two slots, with -1 for an empty one. The ids are looked up by exact name:
// Controls::setKeyboardScheme reads the ui, note, accept, back, pause and reset entries, and
// reloadControls the three volume entries. Renaming one here without its reader leaves that
// control with no keys.
Value ClientPrefs::defaultKeyBinds() {
  Value m = Value::map();
  m.set("note_left", keyList({65, 37}));
  m.set("note_down", keyList({83, 40}));
  m.set("note_up", keyList({87, 38}));
  m.set("note_right", keyList({68, 39}));
  m.set("ui_left", keyList({65, 37}));
  m.set("ui_down", keyList({83, 40}));
  m.set("ui_up", keyList({87, 38}));
  m.set("ui_right", keyList({68, 39}));
  m.set("accept", keyList({32, 13}));
  m.set("back", keyList({8, 27}));
  m.set("pause", keyList({13, 27}));
  m.set("reset", keyList({82, -1}));
  m.set("volume_mute", keyList({48, -1}));
  m.set("volume_up", keyList({107, 187}));
  m.set("volume_down", keyList({109, 189}));
  m.set("debug_1", keyList({55, -1}));
  m.set("debug_2", keyList({56, -1}));
  return m;
}

// Changes the values in memory and nothing else. The saves, the running frame rate, the counter
// and the bound keys stay as they are until saveSettings, applyFramerate or reloadControls is
// called or the counter is set.
void ClientPrefs::resetToDefaults() {
  downScroll = kDefaults.downScroll;
  middleScroll = kDefaults.middleScroll;
  showFPS = kDefaults.showFPS;
  flashing = kDefaults.flashing;
  globalAntialiasing = kDefaults.globalAntialiasing;
  noteSplashes = kDefaults.noteSplashes;
  lowQuality = kDefaults.lowQuality;
  framerate = kDefaults.framerate;
  violence = kDefaults.violence;
  camZooms = kDefaults.camZooms;
  hideHud = kDefaults.hideHud;
  noteOffset = kDefaults.noteOffset;
  arrowHSV = kDefaults.arrowHSV;
  imagesPersist = kDefaults.imagesPersist;
  ghostTapping = kDefaults.ghostTapping;
  timeBarType = kDefaults.timeBarType;
  scoreZoom = kDefaults.scoreZoom;
  noReset = kDefaults.noReset;
  healthBarAlpha = kDefaults.healthBarAlpha;
  controllerMode = kDefaults.controllerMode;
  vanillaColors = kDefaults.vanillaColors;
  noteScale = kDefaults.noteScale;
  borderlessWindow = kDefaults.borderlessWindow;
  fullscreen = kDefaults.fullscreen;
  resolution = kDefaults.resolution;
  comboStacking = kDefaults.comboStacking;
  gameplaySettings = defaultGameplaySettings();
  comboOffset = kDefaults.comboOffset;
  ratingOffset = kDefaults.ratingOffset;
  sickWindow = kDefaults.sickWindow;
  goodWindow = kDefaults.goodWindow;
  badWindow = kDefaults.badWindow;
  safeFrames = kDefaults.safeFrames;
  keyBinds = defaultKeyBinds();
  // After this, loadDefaultKeys has to run again before defaultKeys can be used as a map.
  defaultKeys = Value();
}

void ClientPrefs::loadDefaultKeys() {
  Value copy = Value::map();
  // Each list is cloned so that the defaults hold lists of their own, and a later change to a
  // binding's list does not reach them.
  for (const auto& [id, keys] : keyBinds.entries()) copy.set(id, keys.clone());
  defaultKeys = copy;
}

// For code that wants real keys only: {82, -1} becomes {82}, and a list of empty slots becomes an
// empty list.
std::vector<int> ClientPrefs::copyKey(const std::vector<int>& keys) {
  std::vector<int> out;
  out.reserve(keys.size());
  for (int k : keys)
    if (k != -1) out.push_back(k);
  return out;
}

// More lenient than keyListFrom: an item that is not a number is skipped and the rest is kept, and
// a value that is not a list gives an empty result.
std::vector<int> ClientPrefs::copyKey(const Value& keys) {
  std::vector<int> out;
  if (const auto* items = keys.arrayItems()) {
    out.reserve(items->size());
    for (const Value& item : *items) {
      int code;
      if (toInt(item, code) && code != -1) out.push_back(code);
    }
  }
  return out;
}

// Unlike copyKey this keeps the -1 slots, so "reset" gives {82, -1} by default. Controls::bindKeys
// does its own skipping of kit::Key::NONE.
std::vector<int> ClientPrefs::keysOf(const std::string& id) {
  std::vector<int> out;
  if (const auto* items = keyBinds.get(id).arrayItems()) {
    out.reserve(items->size());
    for (const Value& item : *items) {
      int code;
      if (toInt(item, code)) out.push_back(code);
    }
  }
  return out;
}

void ClientPrefs::applyFramerate(int rate) {
  // Going from 60 to 120, the update rate becomes 120 first and the draw rate follows. Going from
  // 120 to 60, the draw rate drops first. With the order swapped, updates would for a moment be
  // slower than drawing. Equal rates take the second branch, where the order makes no difference.
  if (updateRateFirst(rate, kit::G::drawFramerate())) {
    kit::G::setUpdateFramerate(rate);
    kit::G::setDrawFramerate(rate);
  } else {
    kit::G::setDrawFramerate(rate);
    kit::G::setUpdateFramerate(rate);
  }
}

bool ClientPrefs::saveSettings(std::string* why) {
  kit::Save& save = kit::G::save();
  // Entries can be set on a map only, so anything else in the save is replaced by an empty map.
  if (!save.data.isMap()) save.data = Value::map();
  Value& d = save.data;
  d.set("vanillaColors", Value(vanillaColors));
  d.set("downScroll", Value(downScroll));
  d.set("middleScroll", Value(middleScroll));
  d.set("showFPS", Value(showFPS));
  d.set("flashing", Value(flashing));
  d.set("globalAntialiasing", Value(globalAntialiasing));
  d.set("noteSplashes", Value(noteSplashes));
  d.set("lowQuality", Value(lowQuality));
  d.set("framerate", Value(framerate));
  d.set("camZooms", Value(camZooms));
  d.set("noteOffset", Value(noteOffset));
  d.set("hideHud", Value(hideHud));
  {
    std::vector<Value> rows;
    for (const auto& row : arrowHSV) rows.push_back(intList(row));
    d.set("arrowHSV", Value::array(std::move(rows)));
  }
  d.set("imagesPersist", Value(imagesPersist));
  d.set("ghostTapping", Value(ghostTapping));
  d.set("timeBarType", Value(timeBarType));
  d.set("scoreZoom", Value(scoreZoom));
  d.set("noReset", Value(noReset));
  d.set("healthBarAlpha", Value(healthBarAlpha));
  d.set("comboOffset", intList(comboOffset));
  // The achievement state shares this save, so it is written along with the settings. The
  // loadOrder table has no entry for these two keys, so loadPrefs does not restore them.
  d.set("achievementsMap", Achievements::achievementsMap.clone());
  d.set("henchmenDeath", Value(Achievements::henchmenDeath));
  d.set("ratingOffset", Value(ratingOffset));
  d.set("sickWindow", Value(sickWindow));
  d.set("goodWindow", Value(goodWindow));
  d.set("badWindow", Value(badWindow));
  d.set("safeFrames", Value(safeFrames));
  // Cloned so that the save keeps its own map, apart from the one the game goes on changing.
  d.set("gameplaySettings", gameplaySettings.clone());
  d.set("controllerMode", Value(controllerMode));
  d.set("comboStacking", Value(comboStacking));
  d.set("noteScale", Value(noteScale));
  d.set("borderlessWindow", Value(borderlessWindow));
  d.set("fullscreen", Value(fullscreen));
  d.set("resolution", Value(resolution));
  // The save reports a failed write itself and keeps its previous file.
  std::string mainWhy, controlsWhy;
  // The result is kept instead of returned at once, so the key bindings are still written when the
  // main save fails.
  const bool mainSaved = save.flush(&mainWhy);

  kit::Save controls;
  bool controlsSaved = controls.bind("controls_v2", CoolUtil::getSavePath());
  if (controlsSaved) {
    controls.data.set("customControls", keyBinds.clone());
    // One flag covers both steps: it is true only when the save could be opened and then written.
    controlsSaved = controls.flush(&controlsWhy);
  } else {
    controlsWhy = "the key bindings' save \"controls_v2\" could not be opened";
  }
  if (why) {
    // Cleared first, so old text does not survive and a full success leaves it empty. When both
    // saves fail, the two reasons are joined as "first; second"; when one fails, its reason stands
    // alone.
    why->clear();
    if (!mainSaved) *why = mainWhy;
    if (!controlsSaved) *why += (why->empty() ? "" : "; ") + controlsWhy;
  }
  return mainSaved && controlsSaved;
}

// Two independent stages: a main save without a map skips the settings, but the key bindings are
// still read.
void ClientPrefs::loadPrefs() {
  const Value& data = kit::G::save().data;
  if (data.isMap()) {
    for (const Loaded& entry : loadOrder()) {
      const Value* v = data.find(entry.key);
      // Absent and null mean "not saved", so the current value stays; only a value that is present
      // but of the wrong kind resets a plain setting.
      if (!v || v->isNull()) continue;
      entry.load(*v);
    }
  }

  kit::Save controls;
  // The early returns here and below also skip reloadControls, as keyBinds has not changed by
  // then.
  if (!controls.bind("controls_v2", CoolUtil::getSavePath())) return;
  const Value* saved = controls.data.find("customControls");
  if (!saved || saved->isNull()) return;
  if (!saved->isMap()) {
    kit::logMessage("The saved key bindings are not a map of binding ids; the current bindings are kept");
    return;
  }
  if (!keyBinds.isMap()) keyBinds = defaultKeyBinds();
  // Merged by id, so a binding missing from the save keeps its current keys. If the save has only
  // "accept", the "back" binding remains as it was. A list that cannot be read is logged and costs
  // that one id, not the others.
  for (const auto& [id, list] : saved->entries()) {
    if (auto keys = keyListFrom(list)) {
      keyBinds.set(id, *keys);
    } else {
      kit::logMessage("The saved key binding \"" + id + "\" is not a list of key codes; its current keys are kept");
    }
  }
  reloadControls();
}

void ClientPrefs::reloadControls() {
  // There may be no first player yet, in which case just the volume keys are refreshed. Passing
  // true removes the old keyboard keys first; otherwise a replaced key would go on working beside
  // the new one. The Solo scheme reads keyBinds through keysOf, so keyBinds must be up to date
  // before this call.
  if (PlayerSettings::player1) PlayerSettings::player1->controls->setKeyboardScheme(KeyboardScheme::Solo(), true);
  // copyKey drops the empty slots, so the default {48, -1} for mute arrives as {48}.
  TitleStatics::muteKeys = copyKey(keyBinds.get("volume_mute"));
  TitleStatics::volumeDownKeys = copyKey(keyBinds.get("volume_down"));
  TitleStatics::volumeUpKeys = copyKey(keyBinds.get("volume_up"));
  kit::SoundFrontEnd& sound = kit::G::sound();
  // The sound front end has key lists of its own. They are set from the lists refreshed just
  // above, so this has to come after those assignments.
  sound.muteKeys = TitleStatics::muteKeys;
  sound.volumeDownKeys = TitleStatics::volumeDownKeys;
  sound.volumeUpKeys = TitleStatics::volumeUpKeys;
}

namespace {

// A map member: writes by name take maps only (`allowNull` for defaultKeys, null before it is set).
auto mapSetter(Value& field, bool allowNull) {
  // The setter holds a reference to the field, which therefore has to outlive it; the static
  // members passed below do. It returns false and leaves the field alone when the kind is wrong.
  return [&field, allowNull](const Value& v) {
    if (!v.isMap() && !(allowNull && v.isNull())) return false;
    field = v;
    return true;
  };
}

}  // namespace

// The strings are the names by which scripts and the options menus find these members, so renaming
// one breaks those lookups. A write by name sets the field alone: a new "framerate" or "keyBinds"
// takes effect in the running game after applyFramerate or reloadControls.
KIT_REFLECT_CLASS(ClientPrefs, "ClientPrefs") {
  using P = ClientPrefs;
  cls.staticVar("downScroll", &P::downScroll);
  cls.staticVar("middleScroll", &P::middleScroll);
  cls.staticVar("showFPS", &P::showFPS);
  cls.staticVar("flashing", &P::flashing);
  cls.staticVar("globalAntialiasing", &P::globalAntialiasing);
  cls.staticVar("noteSplashes", &P::noteSplashes);
  cls.staticVar("lowQuality", &P::lowQuality);
  cls.staticVar("framerate", &P::framerate);
  cls.staticVar("violence", &P::violence);
  cls.staticVar("camZooms", &P::camZooms);
  cls.staticVar("hideHud", &P::hideHud);
  cls.staticVar("noteOffset", &P::noteOffset);
  cls.staticVar("arrowHSV", &P::arrowHSV);
  cls.staticVar("imagesPersist", &P::imagesPersist);
  cls.staticVar("ghostTapping", &P::ghostTapping);
  cls.staticVar("timeBarType", &P::timeBarType);
  cls.staticVar("scoreZoom", &P::scoreZoom);
  cls.staticVar("noReset", &P::noReset);
  cls.staticVar("healthBarAlpha", &P::healthBarAlpha);
  cls.staticVar("controllerMode", &P::controllerMode);
  cls.staticVar("vanillaColors", &P::vanillaColors);
  cls.staticVar("noteScale", &P::noteScale);
  cls.staticVar("borderlessWindow", &P::borderlessWindow);
  cls.staticVar("fullscreen", &P::fullscreen);
  cls.staticVar("resolution", &P::resolution);
  cls.staticVar("comboStacking", &P::comboStacking);
  // The map members use a checked setter, because code here calls entries, get and set on them and
  // relies on their being maps.
  cls.staticField(
      "gameplaySettings", [] { return P::gameplaySettings; }, mapSetter(P::gameplaySettings, false));
  cls.staticVar("comboOffset", &P::comboOffset);
  cls.staticVar("ratingOffset", &P::ratingOffset);
  cls.staticVar("sickWindow", &P::sickWindow);
  cls.staticVar("goodWindow", &P::goodWindow);
  cls.staticVar("badWindow", &P::badWindow);
  cls.staticVar("safeFrames", &P::safeFrames);
  cls.staticField(
      "keyBinds", [] { return P::keyBinds; }, mapSetter(P::keyBinds, false));
  cls.staticField(
      "defaultKeys", [] { return P::defaultKeys; }, mapSetter(P::defaultKeys, true));
  cls.staticMethod("loadDefaultKeys", [](std::vector<Value>&) { P::loadDefaultKeys(); });
  // Called by name, this returns only success or failure; the reasons go to the log, not to the
  // caller.
  cls.staticMethod("saveSettings", [](std::vector<Value>&) { return P::saveSettings(); });
  cls.staticMethod("loadPrefs", [](std::vector<Value>&) { P::loadPrefs(); });
  cls.staticMethod("reloadControls", [](std::vector<Value>&) { P::reloadControls(); });
  // Without an argument it works on a null value, which copyKey turns into an empty list.
  cls.staticMethod("copyKey",
                   [](std::vector<Value>& args) { return intList(P::copyKey(args.empty() ? Value() : args[0])); });
}

}  // namespace brisko
